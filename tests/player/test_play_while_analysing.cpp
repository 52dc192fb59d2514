// Play never waits for the analysis of a file: sound, clock and marks go on while it runs, and
// the exact length, the playlist's length tag and any job wait for it instead. A gate holds the
// analyses back until the test lets them go, so the order of events is fixed, not a race.
#include "AnalysisGate.h"
#include "GeneratedFiles.h"
#include "SampleCut.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "commands/CopyJobs.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "controls/SeekLine.h"
#include "edit/CutMarkSamples.h"
#include "mp3/Mp3Analyses.h"
#include "mp3/Mp3FrameIndex.h"
#include "player/TimeDisplay.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fixture(const QString& name)
{
    return readFile(QString(VARNOSK_FIXTURES) + "/" + name);
}

} // namespace

class TestPlayWhileAnalysing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Four copies of a 2.5 s stream back to back: ten seconds without tags or header frame.
    QString tenSeconds(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, fixture("tone440-cbr128-frames-only.mp3").repeated(4));
        return path;
    }

    static void play(RealMediaWindowRig& rig, const QString& path)
    {
        rig.prompts.answerOpen({path});
        rig.cut().OpenFiles->click();
        rig.cut().Play->click();
    }

    // Marks two seconds from where the thumb stands after the first, while it plays.
    static void markTwoSeconds(RealMediaWindowRig& rig)
    {
        const CutPanel& cut = rig.cut();
        QTRY_VERIFY_WITH_TIMEOUT(cut.Pos->Value() >= 1000, 8000);
        const float start = cut.Pos->Value();
        cut.optClipMark[0]->click();
        QTRY_VERIFY_WITH_TIMEOUT(cut.Pos->Value() >= start + 2000, 8000);
        cut.optClipMark[1]->click();
    }

    // The play length of a cut written, as its closing box names it: the mark is set while
    // playing, so its length is read from the file.
    static QString lengthText(const QString& file)
    {
        const qint64 ms = Mp3FrameIndex::ofFile(file).lengthMs();
        return QString("0:%1.%2")
            .arg(ms / 1000, 2, 10, QChar(u'0'))
            .arg(ms % 1000 / 10, 2, 10, QChar(u'0'));
    }

    static QString entry(RealMediaWindowRig& rig) { return rig.cut().lstPlayList->item(0)->text(); }

    // The cut of the mark's samples.
    static QByteArray markedBytes(const QString& source, const CutMarkSamples& marks)
    {
        return sampleCutBytes(source, marks.start(), marks.end());
    }

private slots:
    void playGoesOnWhileTheAnalysisRuns()
    {
        const QString path = tenSeconds("ten seconds.mp3");
        const qint64 exactMs = Mp3FrameIndex::ofFile(path).lengthMs();
        RealMediaWindowRig rig;
        AnalysisGate gate;

        play(rig, path);
        // Back in the test, so Play has returned, and the analysis has not ended.
        const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(path);
        QVERIFY(!analysis->indexed());
        QCOMPARE(entry(rig), QString("1. ten seconds.mp3"));

        markTwoSeconds(rig);
        const float markLeft = rig.cut().Pos->ClipMarkLeft();
        const float markWidth = rig.cut().Pos->ClipMarkWidth();
        QVERIFY(rig.digits() != "0000");
        QVERIFY(!analysis->indexed());
        QCOMPARE(entry(rig), QString("1. ten seconds.mp3"));

        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(entry(rig), "1. ten seconds.mp3" + LengthTag(float(exactMs)),
                                  8000);
        QCOMPARE(rig.cut().Pos->Length(), float(exactMs));
        // The mark keeps its place.
        QCOMPARE(rig.cut().Pos->ClipMarkLeft(), markLeft);
        QCOMPARE(rig.cut().Pos->ClipMarkWidth(), markWidth);
    }

    void aCutPressedWhileTheAnalysisRunsHoldsTheMarkedAudio()
    {
        const QString path = tenSeconds("cut while analysing.mp3");
        const QString target = m_dir.filePath("cut.mp3");
        RealMediaWindowRig rig;
        AnalysisGate gate;
        play(rig, path);
        markTwoSeconds(rig);

        rig.prompts.answerSave(target);
        rig.cut().fltCutAndSave->click();
        // The cut waits for the analysis on the copy thread, its bar shown.
        QVERIFY(rig.window.surgery().copyRunning());
        QVERIFY(!Mp3Analyses::shared().of(path)->indexed());
        QVERIFY(!rig.join().Progress->isHidden());
        // It shows that it works though it cannot tell how far, by a block that moves.
        QTRY_VERIFY(rig.join().Progress->isWorking());
        const QImage before = rig.join().Progress->grab().toImage();
        QTRY_VERIFY(rig.join().Progress->grab().toImage() != before);
        gate.release();
        drive::awaitCopy(rig.window);
        QVERIFY(!rig.join().Progress->isWorking());

        QCOMPARE(rig.prompts.messages().size(), 1);
        QCOMPARE(rig.prompts.messages()[0].text,
                 QString("Part of music has been saved successfully\nSaved \"cut.mp3\" (%1).")
                     .arg(lengthText(target)));
        QCOMPARE(readFile(target), markedBytes(path, rig.window.cutMarks()));
    }

    // The file played is replaced under its name before the cut: the cut is placed by the frames
    // of the file it copies, analysed anew, not by those of the file that played.
    void aFileReplacedBetweenPlayAndCutIsAnalysedAgain()
    {
        const QString path = tenSeconds("replaced.mp3");
        const QString target = m_dir.filePath("cut of replaced.mp3");
        RealMediaWindowRig rig;
        play(rig, path);
        const std::shared_ptr<Mp3Analysis> played = Mp3Analyses::shared().of(path);
        played->index();
        markTwoSeconds(rig);

        // Junk before the frames moves every frame of the new file.
        const QByteArray replacement = QByteArray(1000, '\0') + readFile(path);
        const QString other = m_dir.filePath("replacement.mp3");
        writeFile(other, replacement);
        QVERIFY(::rename(qPrintable(other), qPrintable(path)) == 0);
        drive::cutTo(rig.window, rig.prompts, target);

        QCOMPARE(rig.prompts.messages().size(), 1);
        QCOMPARE(
            rig.prompts.messages()[0].text,
            QString(
                "Part of music has been saved successfully\nSaved \"cut of replaced.mp3\" (%1).")
                .arg(lengthText(target)));
        QVERIFY(Mp3Analyses::shared().of(path) != played);
        QCOMPARE(readFile(target), markedBytes(path, rig.window.cutMarks()));
    }
};

QTEST_MAIN(TestPlayWhileAnalysing)
#include "test_play_while_analysing.moc"
