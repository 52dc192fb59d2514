/*
 * Plays short scripts against a cut mark and checks where it ends up: whether it is set, whether
 * its end still follows playback, its two edges in samples, and how many times it signalled a
 * change. Each row of steps_data() is one script, which steps() runs on a fresh object. The signal
 * count shows which steps were ignored, since an ignored one stays silent. The conversion to
 * milliseconds has its own test.
 */
#include "edit/CutMarkSamples.h"

#include <QSignalSpy>
#include <QTest>

// The mark the start and end buttons set, step by step: B begins at a sample, F follows playback
// to one, X fixes the end at one, S and E set the start or the end edge, C clears it.
class TestCutMarkSamples : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("follows");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<int>("changes");

        QTest::newRow("nothing") << "" << false << false << 0LL << 0LL << 0;
        // Beginning sets both edges to the same sample, so the mark is empty until the end moves
        // on.
        QTest::newRow("begun") << "B1000" << true << true << 1000LL << 1000LL << 1;
        QTest::newRow("the end follows") << "B1000 F5000" << true << true << 1000LL << 5000LL << 2;
        // Playback jumped to 400, before the start at 1000. Both edges go there and the end goes
        // on following, so start never exceeds end.
        QTest::newRow("back past the start, it starts again there")
            << "B1000 F400" << true << true << 400LL << 400LL << 2;
        // The end is the sample passed with the press, 5210, although the last follow had only
        // reached 5000.
        QTest::newRow("fixed where pressed, not where it followed to")
            << "B1000 F5000 X5210" << true << false << 1000LL << 5210LL << 3;
        // Two changes for three steps: the follow after the fix is ignored.
        QTest::newRow("a fixed end follows no more")
            << "B1000 X5000 F9000" << true << false << 1000LL << 5000LL << 2;
        QTest::newRow("an end press without a start marks nothing")
            << "X5000 F9000" << false << false << 0LL << 0LL << 0;
        QTest::newRow("a second end press keeps the mark")
            << "B1000 X5000 X7000" << true << false << 1000LL << 5000LL << 2;
        QTest::newRow("begun again")
            << "B1000 X5000 B8000" << true << true << 8000LL << 8000LL << 3;
        QTest::newRow("the start moved")
            << "B1000 X5000 S2152" << true << false << 2152LL << 5000LL << 3;
        // Moving the start to 6000 would leave it behind the end at 5000, so the end is set to
        // 6000 too. The next row is the mirror case.
        QTest::newRow("the start moved past the end takes it along")
            << "B1000 X5000 S6000" << true << false << 6000LL << 6000LL << 3;
        QTest::newRow("the end moved before the start takes it along")
            << "B1000 X5000 E500" << true << false << 500LL << 500LL << 3;
        QTest::newRow("no edge to move without a mark")
            << "S500 E900" << false << false << 0LL << 0LL << 0;
        // Clearing only unsets the mark; the edges keep their old numbers. Code that reads start()
        // or end() has to ask isSet() first.
        QTest::newRow("cleared") << "B1000 X5000 C" << false << false << 1000LL << 5000LL << 3;
        // Told even so, so that what shows a mark (the buttons' captions) lets go of it.
        QTest::newRow("nothing to clear") << "C" << false << false << 0LL << 0LL << 1;
        QTest::newRow("a sample before the file is its first")
            << "B-20" << true << true << 0LL << 0LL << 1;
        // Both samples are beyond the range of 32 bits and lie one apart, so passing them through
        // an int or a float anywhere would show up as a wrong edge.
        QTest::newRow("far past 4 h 39 min, every sample kept")
            << "B2000000000001 X2000000000002" << true << false << 2000000000001LL
            << 2000000000002LL << 2;
    }
    void steps()
    {
        QFETCH(QString, steps);
        QFETCH(bool, set);
        QFETCH(bool, follows);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(int, changes);

        CutMarkSamples marks;
        // Attached before the first step, so that the count covers the whole script.
        QSignalSpy changed(&marks, &CutMarkSamples::changed);
        // Without SkipEmptyParts the empty script would give one empty step, and step[0] below
        // would read past its end.
        for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
            // "B1000" gives 1000 and "B-20" gives -20. "C" has no number and gives 0, which
            // clear() does not use.
            const qint64 sample = step.mid(1).toLongLong();
            switch (step[0].toLatin1()) {
            case 'B':
                // The sample rate enters only here; the later steps pass bare samples.
                marks.begin(sample, 44100);
                break;
            case 'F':
                marks.follow(sample);
                break;
            case 'X':
                marks.fix(sample);
                break;
            case 'S':
                marks.setEdge(CutMarkSamples::Edge::Start, sample);
                break;
            case 'E':
                marks.setEdge(CutMarkSamples::Edge::End, sample);
                break;
            // C ends up here, and so would any mistyped letter in a script.
            default:
                marks.clear();
            }
        }

        QCOMPARE(marks.isSet(), set);
        QCOMPARE(marks.endFollows(), follows);
        QCOMPARE(marks.start(), start);
        QCOMPARE(marks.end(), end);
        QCOMPARE(changed.count(), changes);
    }

    void edgesInMilliseconds()
    {
        CutMarkSamples marks;
        // 66150 / 44100 = 1.5 s and 110250 / 44100 = 2.5 s, so both edges come out as exact
        // milliseconds.
        marks.begin(66150, 44100);
        marks.fix(110250);
        QCOMPARE(marks.sampleRate(), 44100);
        QCOMPARE(marks.edgeMs(CutMarkSamples::Edge::Start), 1500.0);
        QCOMPARE(marks.edgeMs(CutMarkSamples::Edge::End), 2500.0);
    }
};

QTEST_MAIN(TestCutMarkSamples)
#include "test_cut_mark_samples.moc"
