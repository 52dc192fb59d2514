/*
 * Checks the two clock writers against one table of times, so that both must give the same text
 * for the same moment, one from milliseconds and the other from hundredths of a second.
 */
#include "base/ClockText.h"

#include <QTest>

// Every time the program writes reads m:ss.hh, and h:mm:ss.hh from an hour on.
class TestClockText : public QObject
{
    Q_OBJECT

private slots:
    void timesAreWrittenWithHoursFromAnHourOn_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0:00.00";
        QTest::newRow("a hundredth") << qint64(10) << "0:00.01";
        QTest::newRow("below a hundredth is cut") << qint64(9) << "0:00.00";
        QTest::newRow("a cut of 90.5 s") << qint64(90500) << "1:30.50";
        QTest::newRow("a join of 5:12.4") << qint64(312400) << "5:12.40";
        QTest::newRow("hundredths are cut, not rounded") << qint64(312409) << "5:12.40";
        // This row and the next stand on either side of the switch: 10 ms more than 59:59.99
        // brings in the hour field.
        QTest::newRow("last time without hours") << qint64(3599990) << "59:59.99";
        QTest::newRow("an hour") << qint64(3600000) << "1:00:00.00";
        QTest::newRow("hours, minutes and seconds") << qint64(3723450) << "1:02:03.45";
        QTest::newRow("ten hours") << qint64(36000000) << "10:00:00.00";
        QTest::newRow("more than a day") << qint64(90061010) << "25:01:01.01";
    }
    void timesAreWrittenWithHoursFromAnHourOn()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(clockTextOfMs(milliseconds), text);
        // Whole division drops the last digit, as the text must: 312409 ms becomes 31240
        // hundredths, which reads 5:12.40, and 9 ms becomes 0.
        QCOMPARE(clockText(milliseconds / 10), text);
    }
};

QTEST_GUILESS_MAIN(TestClockText)
#include "test_clock_text.moc"
