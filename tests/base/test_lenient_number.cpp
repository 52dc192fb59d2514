/*
 * Pins two number helpers with tables of input and expected result: one reads the number a text
 * begins with and gives 0 where there is none, the other rounds to a whole number with ties going
 * to the even neighbour.
 */
#include "base/LenientNumber.h"

#include <QTest>

class TestLenientNumber : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "2" << 2.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("digits then word") << "7 parts" << 7.0;
        QTest::newRow("digits glued to letters") << "750abc" << 750.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("fraction") << "2.5" << 2.5;
        QTest::newRow("leading blanks") << "  12" << 12.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e9" << 1e9;
        // An e with no digits after it is not part of the number.
        QTest::newRow("bare exponent letter") << "2e" << 2.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("zero padded") << "00" << 0.0;
        // A number too large for a double counts as 0, not as infinity.
        QTest::newRow("overflowing exponent") << "1e999" << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The leading :: picks the function under test; the bare name would find this slot
        // instead.
        QCOMPARE(::leadingNumber(text), expected);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5 down") << 2.5 << 2.0;
        QTest::newRow("3.5 up") << 3.5 << 4.0;
        QTest::newRow("0.5 to 0") << 0.5 << 0.0;
        QTest::newRow("0.4") << 0.4 << 0.0;
        // -2.5 lies midway between -3 and -2, and -2 is the even one.
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(::roundHalfEven(value), expected);
    }
};

QTEST_GUILESS_MAIN(TestLenientNumber)
#include "test_lenient_number.moc"
