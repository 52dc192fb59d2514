/*
 * Checks the skin bitmaps in the Qt resources from three sides: the names and sizes the catalogue
 * gives, the raw header bytes of the stored files, and the decoded pixels. The Expected table and
 * the name lists built beside it feed the data slots, each of which fills the rows for the test
 * slot of the same name. The last test compares the stored files byte for byte with what the
 * painter draws. The tests share no changing state, so each can run alone.
 */
#include "resources/Skin.h"
#include "resources/SkinCatalog.h"
#include "resources/painter/SkinPainter.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// The skin as the program must carry it, written out independently of the catalogue.
struct ExpectedFamily
{
    // The ids 11 to 20 are absent because the digits are added by loops, and 25 because the tab
    // family has no stored bitmap.
    int id;
    QString storedStem; // upper case
    // True means three files, the stem followed by each of LookNames; false means one file under
    // the bare stem that serves every look.
    bool threeLooks;
    // Empty for a family without a mask, in which case skinMaskName() must return an empty name
    // too.
    QString mask;
    QSize size;
};

const QList<ExpectedFamily> Expected = {
    {0, "FORWARD", true, "CIRCLEMASK", {37, 39}},
    {1, "REWIND", true, "CIRCLEMASK", {37, 39}},
    {2, "PLAY", true, "CIRCLEMASK", {37, 39}},
    {3, "STOP", true, "CIRCLEMASK", {37, 39}},
    {4, "PAUSE", true, "CIRCLEMASK", {37, 39}},
    {5, "OPEN", true, "CIRCLEMASK", {37, 39}},
    {6, "TRACKPOS", true, "TRACKPOSMASK", {19, 20}},
    {7, "STARTLINE", false, "STARTLINEMASK", {25, 54}},
    {8, "ENDLINE", false, "ENDLINEMASK", {25, 54}},
    {9, "CLOSEAPP", true, "CLOSEMASK", {15, 15}},
    {10, "MINIMIZED", true, "MINIMIZEDMASK", {15, 15}},
    {21, "COLON", false, "", {14, 20}},
    {22, "VOLUMEHANDLE", false, "", {14, 11}},
    {23, "NEGATIVE", false, "", {14, 20}},
    {24, "BLANKSPACE", false, "", {14, 20}},
};

// The position is the look number: 0 is up, 1 is over, 2 is down.
const QStringList LookNames = {"UP", "OVER", "DOWN"};

// Reads the file without loadSkinBitmap(), so that the header checks see the bytes as stored.
// Resource paths are case-sensitive, so name must be in the stored upper case. A missing file
// gives an empty array.
QByteArray storedBytes(const QString& name)
{
    QFile file(":/skin/" + name + ".bmp");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does no bounds check: the caller must know that two bytes from offset on exist.
quint16 word(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 dword(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Each mask is listed once although six families share CIRCLEMASK, because the painter test
// compares this list with the painted names, duplicates included.
QStringList everyMaskName()
{
    return {"CIRCLEMASK",  "TRACKPOSMASK", "STARTLINEMASK",
            "ENDLINEMASK", "CLOSEMASK",    "MINIMIZEDMASK"};
}

// Nine families with three looks give 27 names, six with one look give 6, and the digits give 10:
// 43 in all.
QStringList everyLookName()
{
    QStringList names;
    for (const ExpectedFamily& family : Expected) {
        if (family.threeLooks) {
            for (const QString& look : LookNames)
                names << family.storedStem + look;
        } else {
            names << family.storedStem;
        }
    }
    for (int digit = 0; digit <= 9; ++digit)
        names << "NUM" + QString::number(digit);
    return names;
}

bool isBlack(QRgb pixel)
{
    // QImage::pixel() also returns alpha, which is 0xff for an opaque pixel, so only the colour
    // bits are compared.
    return (pixel & 0xffffff) == 0;
}

} // namespace

class SkinTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureIdNamesABitmapOfItsFamilySize_data()
    {
        QTest::addColumn<int>("pictureId");
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QSize>("size");
        for (const ExpectedFamily& family : Expected) {
            // Single-look families get three rows as well, all expecting the same name: the look
            // must make no difference to them.
            for (int look = 0; look < 3; ++look) {
                const QString stored =
                    family.storedStem + (family.threeLooks ? LookNames[look] : QString());
                QTest::addRow("%d look %d", family.id, look)
                    << family.id << look << stored << family.mask << family.size;
            }
        }
        // A digit's id is 11 plus its value, so digit 7 is id 18 and is stored as NUM7.
        for (int digit = 0; digit <= 9; ++digit) {
            for (int look = 0; look < 3; ++look) {
                QTest::addRow("%d look %d", 11 + digit, look)
                    << 11 + digit << look << "NUM" + QString::number(digit) << QString()
                    << QSize(14, 20);
            }
        }
    }

    void everyPictureIdNamesABitmapOfItsFamilySize()
    {
        QFETCH(int, pictureId);
        QFETCH(int, look);
        QFETCH(QString, stored);
        QFETCH(QString, mask);
        QFETCH(QSize, size);

        const QString name = skinBitmapName(pictureId, look);
        // The catalogue may spell a name in mixed case, so only the upper-case form is compared,
        // while the load below uses the spelling as returned.
        QCOMPARE(name.toUpper(), stored);
        QCOMPARE(loadSkinBitmap(name).size(), size);
        QCOMPARE(skinMaskName(pictureId).toUpper(), mask);
        if (!mask.isEmpty())
            QCOMPARE(loadSkinBitmap(skinMaskName(pictureId)).size(), size);
    }

    void namesAreFoundWithoutRegardToCase()
    {
        const QImage upper = loadSkinBitmap("FORWARDUP");
        // Two null images compare equal, so without this check the next two comparisons would pass
        // on a missing bitmap.
        QVERIFY(!upper.isNull());
        QCOMPARE(loadSkinBitmap("ForwardUp"), upper);
        QCOMPARE(loadSkinBitmap("forwardup"), upper);
        QCOMPARE(loadSkinBitmap("CircleMask"), loadSkinBitmap("CIRCLEMASK"));
    }

    void theTabFamilyAndUnknownIdsNameNothingTheSkinCarries()
    {
        QCOMPARE(skinBitmapName(25, 0), QString("TabUp"));
        QVERIFY(loadSkinBitmap(skinBitmapName(25, 0)).isNull());
        QVERIFY(loadSkinBitmap("TabMask").isNull());
        QVERIFY(skinBitmapName(26, 0).isEmpty());
        QVERIFY(skinBitmapName(-1, 0).isEmpty());
        // Look 3 is past the last one and yields the bare stem, which no stored file of this
        // family has.
        QVERIFY(skinBitmapName(0, 3).compare("Forward", Qt::CaseInsensitive) == 0);
        QVERIFY(loadSkinBitmap(skinBitmapName(0, 3)).isNull());
        QVERIFY(loadSkinBitmap("").isNull());
        // Followed as a path, this name would lead back to a stored bitmap, so a null image shows
        // that it is not.
        QVERIFY(loadSkinBitmap("../skin/FORWARDUP").isNull());
    }

    void storedFilesAreUncompressedBitmapsOfTheirDepth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bitsPerPixel");
        for (const QString& name : everyLookName() + everyMaskName()) {
            const bool paletted = name == "OPENDOWN" || name == "TRACKPOSDOWN";
            QTest::newRow(qPrintable(name)) << name << (paletted ? 8 : 24);
        }
    }

    void storedFilesAreUncompressedBitmapsOfTheirDepth()
    {
        QFETCH(QString, name);
        QFETCH(int, bitsPerPixel);
        const QByteArray bytes = storedBytes(name);
        // The file header takes 14 bytes and the information header 40, so pixels begin after 54
        // at the earliest. This also covers the reads below, the last of which ends at byte 34.
        QVERIFY2(bytes.size() > 54, qPrintable(name + " is not carried"));
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(dword(bytes, 2), quint32(bytes.size()));
        QCOMPARE(dword(bytes, 14), 40u); // plain information header
        QCOMPARE(word(bytes, 28), quint16(bitsPerPixel));
        QCOMPARE(dword(bytes, 30), 0u); // no compression
        const QImage image = loadSkinBitmap(name);
        QCOMPARE(int(dword(bytes, 18)), image.width());
        // A bitmap stored top-down has a negative height here, so this also requires the rows to
        // be stored bottom-up.
        QCOMPARE(int(dword(bytes, 22)), image.height());
        if (bitsPerPixel == 8) {
            QCOMPARE(image.format(), QImage::Format_Indexed8);
            // More than 16 colours means that a palette of 4 bits per pixel would not do.
            QVERIFY(image.colorCount() > 16);
            QVERIFY(image.colorCount() <= 256);
        }
    }

    void masksAreExactBlackAndWhite_data()
    {
        QTest::addColumn<QString>("mask");
        for (const QString& mask : everyMaskName())
            QTest::newRow(qPrintable(mask)) << mask;
    }

    void masksAreExactBlackAndWhite()
    {
        QFETCH(QString, mask);
        const QImage image = loadSkinBitmap(mask);
        int seeThrough = 0, solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y) & 0xffffff;
                QVERIFY2(pixel == 0 || pixel == 0xffffff,
                         qPrintable(QString("%1 at %2,%3").arg(pixel, 6, 16).arg(x).arg(y)));
                (pixel == 0 ? seeThrough : solid)++;
            }
        }
        // Black counts as see-through and white as solid. A mask that failed to load has no
        // pixels, leaves both counts at 0 and fails here.
        QVERIFY(seeThrough > 0);
        QVERIFY(solid > 0);
    }

    void masksHaveTheShapesOfTheirFamilies_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QPoint>("solidAt");
        QTest::addColumn<QPoint>("seeThroughAt");
        QTest::newRow("disc: middle solid, corner open")
            << "CircleMask" << QPoint(18, 19) << QPoint(1, 1);
        // From the middle at 18,19 the solid point is 16 pixels up, while 4,5 lies 14 across and
        // 14 up, nearly 20 away and so outside the circle.
        QTest::newRow("disc: edge of the circle") << "CircleMask" << QPoint(18, 3) << QPoint(4, 5);
        QTest::newRow("thumb: flat left edge, open top right")
            << "TrackPosMask" << QPoint(0, 10) << QPoint(17, 1);
        QTest::newRow("thumb: tip at the middle")
            << "TrackPosMask" << QPoint(16, 10) << QPoint(16, 17);
        QTest::newRow("cross: middle solid, top middle open")
            << "CloseMask" << QPoint(7, 7) << QPoint(7, 2);
        QTest::newRow("down triangle: top middle solid, bottom corners open")
            << "MinimizedMask" << QPoint(7, 5) << QPoint(1, 13);
        QTest::newRow("start bracket: stem solid, open on the right")
            << "StartLineMask" << QPoint(5, 27) << QPoint(20, 27);
        QTest::newRow("end bracket: stem solid, open on the left")
            << "EndLineMask" << QPoint(19, 27) << QPoint(4, 27);
    }

    void masksHaveTheShapesOfTheirFamilies()
    {
        QFETCH(QString, mask);
        QFETCH(QPoint, solidAt);
        QFETCH(QPoint, seeThroughAt);
        const QImage image = loadSkinBitmap(mask);
        QVERIFY(!isBlack(image.pixel(solidAt)));
        QVERIFY(isBlack(image.pixel(seeThroughAt)));
    }

    // Flips left to right only. In a width of 25, column x goes to 24 - x, so the start stem at
    // 5,27 lands on the end stem at 19,27.
    void endBracketMirrorsTheStartBracket()
    {
        QCOMPARE(loadSkinBitmap("ENDLINEMASK"),
                 loadSkinBitmap("STARTLINEMASK").mirrored(true, false));
    }

    void threeLookFamiliesHaveDistinctLooks_data()
    {
        QTest::addColumn<QString>("stem");
        for (const ExpectedFamily& family : Expected) {
            if (family.threeLooks)
                QTest::newRow(qPrintable(family.storedStem)) << family.storedStem;
        }
    }

    void threeLookFamiliesHaveDistinctLooks()
    {
        QFETCH(QString, stem);
        // The down looks of OPEN and TRACKPOS are paletted. One common format makes sure that a
        // difference comes from the pixels and not from the way they are stored.
        const QImage up = loadSkinBitmap(stem + "UP").convertToFormat(QImage::Format_RGB32);
        const QImage over = loadSkinBitmap(stem + "OVER").convertToFormat(QImage::Format_RGB32);
        const QImage down = loadSkinBitmap(stem + "DOWN").convertToFormat(QImage::Format_RGB32);
        QVERIFY(up != over);
        QVERIFY(up != down);
        QVERIFY(over != down);
    }

    void digitsAreLitOnBlack()
    {
        for (int digit = 0; digit <= 9; ++digit) {
            const QImage cell = loadSkinBitmap("NUM" + QString::number(digit));
            // The two points are opposite corners of the 14 by 20 cell.
            QVERIFY(isBlack(cell.pixel(0, 0)));
            QVERIFY(isBlack(cell.pixel(13, 19)));
        }
        // Eight lights every segment; one lights only the two on the right.
        const QImage eight = loadSkinBitmap("NUM8");
        const QImage one = loadSkinBitmap("NUM1");
        const QPoint middleSegment(7, 10);
        // The limits leave a gap between lit and unlit, so an unlit segment may still be drawn
        // dimly.
        QVERIFY(qGreen(eight.pixel(middleSegment)) > 200);
        QVERIFY(qGreen(one.pixel(middleSegment)) < 100);
    }

    void committedSkinIsWhatThePainterDraws()
    {
        const QList<SkinFile> painted = paintSkin();
        QStringList paintedNames;
        for (const SkinFile& file : painted) {
            paintedNames << file.name;
            // A painted file that is not stored compares against an empty array and fails here.
            // Any change to the painter's output needs the stored files drawn again.
            QVERIFY2(file.bytes == storedBytes(file.name),
                     qPrintable(file.name + " differs from its drawing: run redraw-skin"));
        }
        QStringList expected = everyLookName() + everyMaskName();
        expected.sort();
        paintedNames.sort();
        // Sorting makes the painter's order irrelevant. The lists must then match exactly, 43
        // looks and 6 masks, so a missing, extra or repeated file fails.
        QCOMPARE(paintedNames, expected);
    }
};

QTEST_MAIN(SkinTest)
#include "test_skin.moc"
