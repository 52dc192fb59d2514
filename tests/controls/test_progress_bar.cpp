/*
 * Checks the progress bar by painting it into an image and counting or sampling pixels, next to
 * what its getters report. The tests share one bar, which QTest has rebuilt before a test function
 * or data row and dropped after it, so no setting carries over. The pixel counts rest on the 200
 * by 20 size it is given there. Where a test sets both a scale and a value, the scale goes first,
 * because a later change of Max rescales Value.
 */
#include "controls/Colors.h"
#include "controls/ProgressBar.h"
#include "controls/PropertyBag.h"

#include <QAccessible>
#include <QTest>

namespace {

constexpr int InnerWidth = 198; // 200 pixels less the one-pixel border on each side

// How many pixels of the inner width, along the middle row, are not the background.
int filledPixels(ProgressBar& bar)
{
    const QImage image = bar.grab().toImage();
    // Resolved through the bar's own palette, since BackColor may hold a system colour such as
    // 0x8000000F, which has no fixed RGB.
    const QRgb background = colorFromNumber(bar.BackColor(), bar.palette()).rgb();
    int filled = 0;
    // Columns 0 and 199 belong to the border and are left out. Setting the alpha bits makes the
    // comparison one of red, green and blue alone, as rgb() returns an opaque colour.
    for (int x = 1; x <= InnerWidth; ++x)
        filled += (image.pixel(x, bar.height() / 2) | 0xff000000u) != background;
    return filled;
}

} // namespace

class ProgressBarTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgressBar> bar;

private slots:
    void init()
    {
        bar = std::make_unique<ProgressBar>();
        bar->resize(200, 20);
    }

    void cleanup() { bar.reset(); }

    void filledPartIsValueOverTheSpan_data()
    {
        QTest::addColumn<float>("min");
        QTest::addColumn<float>("max");
        QTest::addColumn<float>("value");
        QTest::addColumn<double>("fraction");
        QTest::newRow("25 of 100") << 0.0f << 100.0f << 25.0f << 0.25;
        QTest::newRow("150 of 100: full, cut off") << 0.0f << 100.0f << 150.0f << 1.0;
        QTest::newRow("100 of 100") << 0.0f << 100.0f << 100.0f << 1.0;
        QTest::newRow("nothing yet") << 0.0f << 100.0f << 0.0f << 0.0;
        // Value is an amount above Min, not a position on the scale: 20 / (100 - 20) = 0.25, and
        // 49.5 pixels round to 50.
        QTest::newRow("20 of 80 from Min 20") << 20.0f << 100.0f << 20.0f << 0.25;
        // 1048576000 / 4000000000 = 0.262144, which makes 51.9 and so 52 pixels.
        QTest::newRow("a chunk of a big file") << 0.0f << 4e9f << 1048576.0f * 1000 << 0.262144;
    }

    void filledPartIsValueOverTheSpan()
    {
        QFETCH(float, min);
        QFETCH(float, max);
        QFETCH(float, value);
        QFETCH(double, fraction);
        bar->setMin(min);
        bar->setMax(max);
        bar->setValue(value);
        QCOMPARE(filledPixels(*bar), qRound(fraction * InnerWidth));
    }

    void newBarIsHalfFilledBlueOnButtonFaceWithABorder()
    {
        QCOMPARE(bar->BorderStyle(), 1);
        // Colour numbers keep red in the low byte, so 0xFF0000 is blue, as the pixel at x = 50
        // confirms.
        QCOMPARE(bar->ForeColor(), 0xFF0000u);
        QCOMPARE(bar->BackColor(), 0x8000000Fu);
        QCOMPARE(filledPixels(*bar), 100); // half the outer width
        const QImage image = bar->grab().toImage();
        QCOMPARE(image.pixel(50, 10), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(150, 10), bar->palette().color(QPalette::Button).rgb());
        QCOMPARE(image.pixel(0, 0), bar->palette().color(QPalette::Shadow).rgb());
    }

    void maxZeroIsIgnored()
    {
        bar->setMin(0);
        bar->setMax(100);
        bar->setMax(0);
        QCOMPARE(bar->Max(), 100.0f);
    }

    void minMovesOnlyTheLeftEnd()
    {
        bar->setMin(20);
        bar->setMax(100);
        QCOMPARE(bar->Min(), 20.0f);
        QCOMPARE(bar->Max(), 100.0f);
        // Max was set after Min above, so only this second call shows that writing Min leaves an
        // existing Max alone.
        bar->setMin(20);
        QCOMPARE(bar->Max(), 100.0f);
    }

    void valueReadsBackAsWritten()
    {
        bar->setMin(0);
        bar->setMax(100);
        bar->setValue(37.5f);
        QCOMPARE(bar->Value(), 37.5f);
    }

    void newScaleKeepsTheFilledPartOnScreen()
    {
        bar->setMin(0);
        bar->setMax(100);
        bar->setValue(50);
        const int filled = filledPixels(*bar);
        // Doubling Max takes Value from 50 to 100, so the ratio stays one half and the same pixels
        // stay filled.
        bar->setMax(200);
        QCOMPARE(bar->Value(), 100.0f);
        QCOMPARE(filledPixels(*bar), filled);
    }

    void barStoredWithoutScaleRunsFromZeroToOne_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("filled");
        QTest::newRow("1: full") << 1.0f << InnerWidth;
        QTest::newRow("3: full") << 3.0f << InnerWidth;
        QTest::newRow("0.5: half") << 0.5f << InnerWidth / 2;
        QTest::newRow("missing: empty") << 0.0f << 0;
    }

    void barStoredWithoutScaleRunsFromZeroToOne()
    {
        QFETCH(float, value);
        QFETCH(int, filled);
        PropertyBag stored;
        // A value of 0 equals the default given here and is not stored, which is how the last row
        // gets a bag without Value.
        stored.write("Value", value, 0.0f);
        bar->ReadProperties(stored);
        QCOMPARE(bar->Min(), 0.0f);
        QCOMPARE(bar->Max(), 1.0f);
        QCOMPARE(filledPixels(*bar), filled);
    }

    void writtenPropertiesFollowTheOrderAndLeaveOutDefaults()
    {
        // Reading an empty bag puts the properties at the defaults WriteProperties compares with,
        // so the bag written next stays empty.
        bar->ReadProperties(PropertyBag());
        PropertyBag defaults;
        bar->WriteProperties(defaults);
        QVERIFY(defaults.isEmpty());

        bar->setMax(100);
        bar->setValue(40);
        bar->setBorderStyle(0);
        bar->setForeColor(0x00FF00);
        PropertyBag changed;
        bar->WriteProperties(changed);
        // The keys come in the order WriteProperties uses, not in that of the setter calls above,
        // which began with Max. Min and BackColor are still at their defaults and so are missing.
        QCOMPARE(changed.keys(), QStringList({"ForeColor", "BorderStyle", "Max", "Value"}));
        QCOMPARE(changed.read("Max", 1.0f).toFloat(), 100.0f);
        QCOMPARE(changed.read("Value", 0.0f).toFloat(), 40.0f);
    }

    void readPropertiesWritesEveryProperty()
    {
        bar->ReadProperties(PropertyBag{{"ForeColor", 0x00FF00u},
                                        {"BackColor", 0xFFFFFFu},
                                        {"BorderStyle", 0},
                                        {"Min", 10.0f},
                                        {"Max", 110.0f},
                                        {"Value", 25.0f}});
        QCOMPARE(bar->ForeColor(), 0x00FF00u);
        QCOMPARE(bar->BackColor(), 0xFFFFFFu);
        QCOMPARE(bar->BorderStyle(), 0);
        QCOMPARE(bar->Min(), 10.0f);
        QCOMPARE(bar->Max(), 110.0f);
        QCOMPARE(bar->Value(), 25.0f);
        // 25 over a span of 110 - 10 = 100 fills a quarter, so x = 5 lies in the fill. Without a
        // border the last column, 199, shows the background.
        const QImage image = bar->grab().toImage();
        QCOMPARE(image.pixel(0, 0), bar->palette().color(QPalette::Text).rgb()); // its outline
        QCOMPARE(image.pixel(5, 10), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(199, 10), qRgb(255, 255, 255));
    }

    void unknownBorderStyleIsIgnored()
    {
        bar->setBorderStyle(7);
        QCOMPARE(bar->BorderStyle(), 1);
    }

    void accessibleAsAProgressBarWithItsPercentage()
    {
        bar->setMin(0);
        bar->setMax(100);
        bar->setValue(25);
        bar->setAccessibleName("Join progress");
        QAccessibleInterface* progress = QAccessible::queryAccessibleInterface(bar.get());
        QVERIFY(progress);
        QCOMPARE(progress->role(), QAccessible::ProgressBar);
        QCOMPARE(progress->text(QAccessible::Name), QString("Join progress"));
        QCOMPARE(progress->text(QAccessible::Value), QString("25%"));
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(ProgressBarTest)
#include "test_progress_bar.moc"
