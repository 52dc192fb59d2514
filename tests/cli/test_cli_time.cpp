/*
 * Feeds texts to parseCliTime and checks what comes back: an optional holding seconds as a double,
 * or an empty one for a refused text. Qt Test runs each of the two tests once for every row its
 * _data twin adds, and QFETCH picks the values up by column name. The first table fixes the
 * accepted forms and their values, the second the texts that must give no value.
 */
#include "cli/CliTime.h"

#include <QTest>

// Times on the command line are read strictly: a typing slip is refused, never read as another
// time.
class TestCliTime : public QObject
{
    Q_OBJECT

private slots:
    void timesThatParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("seconds") << "75" << 75.0;
        QTest::newRow("seconds with a fraction") << "75.5" << 75.5;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("zero padded") << "007" << 7.0;
        QTest::newRow("minutes and seconds") << "1:15" << 75.0;
        QTest::newRow("minutes and seconds with a fraction") << "1:15.5" << 75.5;
        QTest::newRow("no minutes") << "0:05" << 5.0;
        // The leading field has no upper limit, while a field after a colon stops at 59. Here 125
        // * 60 + 59.25 = 7559.25.
        QTest::newRow("many minutes") << "125:59.25" << 7559.25;
        QTest::newRow("long fraction") << "2.125" << 2.125;
        QTest::newRow("a day of seconds") << "86400" << 86400.0;
        QTest::newRow("hours, minutes and seconds") << "1:02:03" << 3723.0;
        QTest::newRow("hours with a fraction") << "1:02:03.5" << 3723.5;
        QTest::newRow("no hours") << "0:00:07" << 7.0;
        QTest::newRow("many hours") << "30:59:59.99" << 111599.99;
    }
    void timesThatParse()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        const std::optional<double> time = parseCliTime(text);
        // QVERIFY leaves the function when it fails, so the next line never dereferences an empty
        // optional.
        QVERIFY(time.has_value());
        QCOMPARE(*time, seconds);
    }

    void textsThatAreNoTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("word") << "abc";
        QTest::newRow("digits then a word") << "75s";
        QTest::newRow("negative") << "-5";
        QTest::newRow("plus sign") << "+5";
        QTest::newRow("blank before") << " 75";
        QTest::newRow("blank after") << "75 ";
        QTest::newRow("point without digits after") << "75.";
        QTest::newRow("point without digits before") << ".5";
        QTest::newRow("comma as point") << "75,5";
        QTest::newRow("exponent") << "1e3";
        QTest::newRow("sixty seconds after a colon") << "1:60";
        QTest::newRow("one digit after a colon") << "1:5";
        QTest::newRow("three digits after a colon") << "1:015";
        QTest::newRow("no minutes before a colon") << ":15";
        QTest::newRow("sixty minutes after hours") << "1:60:00";
        QTest::newRow("sixty seconds after hours") << "1:00:60";
        QTest::newRow("one digit of minutes after hours") << "1:2:03";
        QTest::newRow("one digit of seconds after hours") << "1:02:3";
        QTest::newRow("no hours before a colon") << ":02:03";
        QTest::newRow("days") << "1:00:00:00";
        QTest::newRow("fraction on the hours") << "1.5:02:03";
        QTest::newRow("fraction on the minutes") << "1.5:15";
        QTest::newRow("two points") << "1.5.5";
        QTest::newRow("infinity") << "inf";
        QTest::newRow("not a number") << "nan";
        // Unicode counts these as digits and QChar::isDigit accepts them; here only 0 to 9 may
        // pass.
        QTest::newRow("other script's digits") << QString::fromUtf8("٧٥");
        // Four hundred nines exceed the largest double, about 1.8e308; the result must be empty,
        // not infinity.
        QTest::newRow("too large to hold") << QString(400, u'9');
    }
    void textsThatAreNoTime()
    {
        QFETCH(QString, text);
        QVERIFY(!parseCliTime(text).has_value());
    }
};

QTEST_GUILESS_MAIN(TestCliTime)
#include "test_cli_time.moc"
