/*
 * Checks how seconds of a recording become byte positions, which insert times are accepted, and
 * how part file names are built. Qt Test runs the private slots, and a slot with a _data partner
 * runs once per row of the table that partner fills. Failures are expected as a SurgeryError,
 * tested by number and text. The class holds no fields and the tests create no files, so the slots
 * can run in any order or alone.
 */
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"
#include "surgery/TimeToBytes.h"

#include <QTest>
#include <limits>

class TestTimeToBytes : public QObject
{
    Q_OBJECT

private slots:
    void scaledLengthIsExactAndRoundsHalfToEven_data()
    {
        // Columns must exist before the first row. A streamed value must have exactly its column's
        // type, hence the f and LL suffixes: a plain 5 is an int and would not match qint64.
        QTest::addColumn<float>("seconds");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole") << 10.0f << 4000000LL << 40000000LL;
        // 0.5 * 5 = 2.5 lies midway between 2 and 3 and goes to the even 2, while 0.5 * 3 = 1.5 in
        // the next row goes up to 2. Rounding halves upwards would give 3 here.
        QTest::newRow("a half rounds down to even") << 0.5f << 5LL << 2LL;
        QTest::newRow("a half rounds up to even") << 0.5f << 3LL << 2LL;
        QTest::newRow("above a half") << 0.75f << 3LL << 2LL;
        QTest::newRow("below a half") << 0.25f << 5LL << 1LL;
        // 2,140,000,000 still fits in a signed 32-bit integer, whose maximum is 2,147,483,647; the
        // next row, one second later, does not. Both must come out exact.
        QTest::newRow("107 s of 20,000,000 bytes") << 107.0f << 20000000LL << 2140000000LL;
        QTest::newRow("108 s of 20,000,000 bytes") << 108.0f << 20000000LL << 2160000000LL;
        // A float near 5,000,000,000 can only hold multiples of 512, so converting the length to
        // float would lose the final 123.
        QTest::newRow("beyond single precision") << 3000.0f << 5000000123LL << 15000000369000LL;
        QTest::newRow("negative") << -2.0f << 7LL << -14LL;
        QTest::newRow("zero") << 0.0f << 123LL << 0LL;
        QTest::newRow("tiny factor") << 1e-30f << 1000LL << 0LL;
        // 0.1f is 13421773 / 2^27 exactly.
        QTest::newRow("0.1 in single precision") << 0.1f << 134217728LL << 13421773LL;
    }
    void scaledLengthIsExactAndRoundsHalfToEven()
    {
        QFETCH(float, seconds);
        QFETCH(qint64, length);
        QFETCH(qint64, expected);
        QCOMPARE(scaledLength(seconds, length, "a.mp3"), expected);
    }

    void onlyAGenuineOverflowIsRefused_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::addColumn<qint64>("length");
        // Both factors fit in 64 bits, but their product of about 1.6e19 exceeds the signed
        // maximum of about 9.22e18.
        QTest::newRow("product beyond 64 bits") << 4e18f << 4LL;
        QTest::newRow("huge mark") << 1e30f << 1LL;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 1LL;
        // Comparisons with NaN are false, so a check that only asks whether the product is too
        // large would let it through.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 1LL;
    }
    void onlyAGenuineOverflowIsRefused()
    {
        QFETCH(float, seconds);
        QFETCH(qint64, length);
        try {
            scaledLength(seconds, length, "/music/a.mp3");
            // QFAIL leaves the test function, so a call that returns normally is reported as a
            // failure here.
            QFAIL("no error");
        } catch (const SurgeryError& error) {
            QCOMPARE(error.number(), int(SurgeryError::Overflow));
            // The number between the two checked pieces differs from row to row and is left
            // uncompared.
            QVERIFY(error.description().startsWith("The byte position at "));
            QVERIFY(error.description().endsWith(
                " seconds of \"/music/a.mp3\" is too large to compute."));
        }
    }

    // The marks 1 and 3 also lie past a length of 0 seconds, so this fixes which problem is
    // reported: the zero length.
    void cutRangeOfALengthUnderOneSecondIsADivisionByZero()
    {
        try {
            ::proportionalCutRange(1, 3, 4000000, 0, "/music/a.mp3");
            QFAIL("no error");
        } catch (const SurgeryError& error) {
            QCOMPARE(error.number(), int(SurgeryError::DivisionByZero));
            QCOMPARE(error.description(), "\"/music/a.mp3\" plays for less than one second, so no "
                                          "time in it can be turned into a byte position.");
        }
    }

    void insertTimeChecks_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0:00") << 0.0 << 0.0 << false;
        QTest::newRow("-1:30") << -1.0 << 30.0 << false;
        // The sum, 60 - 5 = 55 seconds, would lie within the 200 seconds, yet the time is refused:
        // a negative field is not offset by the other one.
        QTest::newRow("1:-5") << 1.0 << -5.0 << false;
        QTest::newRow("one second beyond the end") << 3.0 << 21.0 << false;
        // 3:20 is 200 seconds, exactly the length passed by the test, so the upper bound is
        // inclusive; 3:21 is refused.
        QTest::newRow("the end itself") << 3.0 << 20.0 << true;
        QTest::newRow("1:40") << 1.0 << 40.0 << true;
        // The text itself is not passed in: the row stands for it with 0 minutes, leaving 30
        // seconds.
        QTest::newRow("abc minutes, 30 seconds") << 0.0 << 30.0 << true;
        QTest::newRow("a fraction") << 0.5 << 0.0 << true;
        // Seconds are not limited to 59; only the total counts, here 150 of 200.
        QTest::newRow("seconds alone past a minute") << 0.0 << 150.0 << true;
    }
    void insertTimeChecks()
    {
        QFETCH(double, minutes);
        QFETCH(double, seconds);
        QFETCH(bool, accepted);
        QCOMPARE(insertTimeAccepted(minutes, seconds, 200), accepted);
    }

    void insertByte_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("playSeconds");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("100 s of 4,000,000 bytes") << 100.0f << 4000000LL << 200LL << 2000000LL;
        QTest::newRow("the end") << 200.0f << 4000000LL << 200LL << 4000000LL;
        // 0.5 * 4,000,001 / 200 = 10,000.0025, which gives byte 10,000.
        QTest::newRow("fraction of a second") << 0.5f << 4000001LL << 200LL << 10000LL;
        // The length and the intermediate product exceed 32 bits, and the result exceeds the
        // signed 32-bit range.
        QTest::newRow("beyond 4 GiB") << 1800.0f << 6000000000LL << 3600LL << 3000000000LL;
    }
    void insertByte()
    {
        QFETCH(float, seconds);
        QFETCH(qint64, length);
        QFETCH(qint64, playSeconds);
        QFETCH(qint64, expected);
        // The leading :: is needed because this slot has the same name: inside the class, a plain
        // insertByte would find the slot, which takes no arguments.
        QCOMPARE(::insertByte(seconds, length, playSeconds, "a.mp3"), expected);
    }

    // One second past the end is enough to be refused, whereas 200 of 200 seconds is a valid
    // position in the table above.
    void insertByteRefusesATimeBeyondTheEnd()
    {
        try {
            ::insertByte(201, 4000000, 200, "/music/a.mp3");
            QFAIL("no error");
        } catch (const SurgeryError& error) {
            QCOMPARE(error.number(), int(SurgeryError::InvalidArgument));
            QCOMPARE(error.description(),
                     "Cannot insert at 201 seconds: \"/music/a.mp3\" plays for 200 seconds.");
        }
    }

    // The separator is added only when the folder does not already end in one, so the root gives
    // "/Varnosk3.mp3" and not a double slash. Part numbers are not padded with zeros.
    void partNames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder without slash") << "/music" << 12 << "/music/Varnosk12.mp3";
        QTest::newRow("folder with slash") << "/music/" << 1 << "/music/Varnosk1.mp3";
        QTest::newRow("root") << "/" << 3 << "/Varnosk3.mp3";
        QTest::newRow("largest part") << "/m" << 32767 << "/m/Varnosk32767.mp3";
    }
    void partNames()
    {
        QFETCH(QString, folder);
        QFETCH(int, part);
        QFETCH(QString, name);
        QCOMPARE(partFileName(folder, part), name);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file must be included
// after the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTimeToBytes)
#include "test_time_to_bytes.moc"
