/*
 * Checks how colours are turned into numbers and back, how numbers that mean a system colour are
 * looked up in a palette, and how stored numbers are read from a variant. The first two groups of
 * checks are driven by data rows.
 */
#include "controls/Colors.h"

#include <QTest>

class ColorsTest : public QObject
{
    Q_OBJECT

private slots:
    void numberIsBlueGreenRed_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("white") << 0xFFFFFFu << QColor(255, 255, 255);
        // Blue is the high byte and red the low one: 0x0080FF is blue 0, green 0x80 = 128 and red
        // 0xFF = 255.
        QTest::newRow("orange") << 0x0080FFu << QColor(255, 128, 0);
        QTest::newRow("blue") << 0xFF0000u << QColor(0, 0, 255);
        QTest::newRow("light green") << 0x80FF80u << QColor(128, 255, 128);
        QTest::newRow("grey") << 0x808080u << QColor(128, 128, 128);
        QTest::newRow("black") << 0u << QColor(0, 0, 0);
    }

    void numberIsBlueGreenRed()
    {
        QFETCH(quint32, number);
        QFETCH(QColor, colour);
        QCOMPARE(colorFromNumber(number), colour);
        QCOMPARE(numberFromColor(colour), number);
        QCOMPARE(rgbNumber(colour.red(), colour.green(), colour.blue()), number);
    }

    void systemColoursComeFromThePalette_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<int>("role");
        QTest::newRow("button face") << SystemColor::ButtonFace << int(QPalette::Button);
        QTest::newRow("window") << SystemColor::Window << int(QPalette::Base);
        QTest::newRow("window text") << SystemColor::WindowText << int(QPalette::Text);
        QTest::newRow("window frame") << SystemColor::WindowFrame << int(QPalette::Shadow);
        // Built by hand from the flag and an index, to show that the index alone picks the palette
        // role.
        QTest::newRow("button text") << (SystemColor::Flag | 18) << int(QPalette::ButtonText);
    }

    void systemColoursComeFromThePalette()
    {
        QFETCH(quint32, number);
        QFETCH(int, role);
        QPalette palette;
        // An unusual colour, so that a default palette entry or black cannot pass by chance.
        const QColor distinct(12, 34, 56);
        palette.setColor(QPalette::Active, QPalette::ColorRole(role), distinct);
        QCOMPARE(colorFromNumber(number, palette), distinct);
    }

    void unknownSystemIndexIsBlack()
    {
        // An index with no palette role gives black.
        QCOMPARE(colorFromNumber(SystemColor::Flag | 200), QColor(0, 0, 0));
    }

    void storedColourNumbersReadSignedOrUnsigned()
    {
        QCOMPARE(colorNumberFromVariant(QVariant(0x8000000Fu)), 0x8000000Fu);
        // As a signed number this is -2147483633; reading it must bring back the same 32 bits.
        QCOMPARE(colorNumberFromVariant(QVariant(qint32(0x8000000Fu))), 0x8000000Fu);
        QCOMPARE(colorNumberFromVariant(QVariant(0x80FF80)), 0x80FF80u);
    }
};

QTEST_MAIN(ColorsTest)
#include "test_colors.moc"
