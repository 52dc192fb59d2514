#include "DecodedAudio.h"
#include "GeneratedFiles.h"
#include "SampleCut.h"
#include "StepsSignal.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/CutMarkSamples.h"
#include "mp3/Mp3FrameIndex.h"
#include "playback/cMCI.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

// The whole road of a cut on the real media service (SDL's silent dummy output): add a file,
// play it, mark a range while it plays, save the range.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    static QByteArray fixture(const QString& name)
    {
        return readFile(QString(VARNOSK_FIXTURES) + "/" + name);
    }

    static QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }

private slots:
    void cutWhatWasMarkedWhilePlaying()
    {
        QTemporaryDir dir;
        // Two copies of a 2.5 s stream back to back: about five seconds of sound.
        const QByteArray frames = fixture("tone440-cbr128-frames-only.mp3");
        QVERIFY(!frames.isEmpty());
        const QByteArray source = frames + frames;
        const QString path = write(dir, "song with blanks.mp3", source);
        const QString target = dir.filePath("cut.mp3");

        RealMediaWindowRig rig;
        const CutPanel& cut = rig.window.cutPanel();
        rig.prompts.answerOpen({path});
        cut.OpenFiles->click();
        cut.Play->click();
        QCOMPARE(qint64(cut.Pos->Length()) / 1000, 5);

        QTRY_VERIFY_WITH_TIMEOUT(cut.Pos->Value() >= 1000, 4000);
        cut.optClipMark[0]->click();
        QTRY_VERIFY_WITH_TIMEOUT(cut.Pos->Value() >= 3000, 4000);
        cut.optClipMark[1]->click();

        const CutMarkSamples& marks = rig.window.cutMarks();
        // The bar shows the mark kept in samples.
        QCOMPARE(cut.Pos->ClipMarkLeft(), float(marks.edgeMs(CutMarkSamples::Edge::Start)));
        QCOMPARE(cut.Pos->ClipMarkWidth(), float(marks.edgeMs(CutMarkSamples::Edge::End) -
                                                 marks.edgeMs(CutMarkSamples::Edge::Start)));
        drive::cutTo(rig.window, rig.prompts, target);

        QCOMPARE(rig.prompts.messages().size(), 1);
        // The mark is set while playing: the cut's length is read from the file written.
        const qint64 ms = Mp3FrameIndex::ofFile(target).lengthMs();
        QCOMPARE(rig.prompts.messages()[0].text,
                 QString("Part of music has been saved successfully\nSaved \"%1\" (0:%2.%3).")
                     .arg(QFileInfo(target).fileName())
                     .arg(ms / 1000, 2, 10, QChar(u'0'))
                     .arg(ms % 1000 / 10, 2, 10, QChar(u'0')));
        QCOMPARE(rig.prompts.messages()[0].title, QString("Finish"));
        // From the mark's first sample to its last.
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(source);
        QCOMPARE(marks.sampleRate(), index.sampleRate());
        const DecodedAudio written = decodeMp3File(target);
        QCOMPARE(written.length(), marks.end() - marks.start());
        QCOMPARE(readFile(target), sampleCutBytes(path, marks.start(), marks.end()));
    }

    // Half-way through second 1 of the stepped tone, then of second 2: each press marks the sound
    // heard at that moment, and the saved cut decodes to the mark the bar shows.
    void aPressMarksTheMomentHeardAndTheCutHoldsIt()
    {
        QTemporaryDir dir;
        const QString path = write(dir, "steps.mp3", fixture("steps/steps-cbr128.mp3"));
        const QString target = dir.filePath("cut.mp3");
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const qint64 frame = index.samplesPerFrame();
        const int rate = index.sampleRate();

        RealMediaWindowRig rig;
        const CutPanel& cut = rig.window.cutPanel();
        const CutMarkSamples& marks = rig.window.cutMarks();
        rig.prompts.answerOpen({path});
        cut.OpenFiles->click();
        cut.Play->click();
        // The sound heard, asked of the media service around the press.
        const auto heardSample = [rate] {
            return qint64(cMCI().Position().trimmed().toLongLong()) * rate / 1000;
        };
        const auto pressAt = [&](int button, qint64 ms, const std::function<qint64()>& edge) {
            QTRY_VERIFY_WITH_TIMEOUT(heardSample() >= ms * rate / 1000, 5000);
            const qint64 before = heardSample();
            cut.optClipMark[button]->click();
            const qint64 after = heardSample();
            QVERIFY2(edge() >= before - frame && edge() <= after + frame,
                     qPrintable(QString("%1 heard %2 to %3").arg(edge()).arg(before).arg(after)));
        };
        pressAt(0, 1500, [&] { return marks.start(); });
        pressAt(1, 2500, [&] { return marks.end(); });
        QCOMPARE(marks.sampleRate(), rate);

        drive::cutTo(rig.window, rig.prompts, target);
        QCOMPARE(rig.prompts.messages().size(), 1);
        QCOMPARE(rig.prompts.messages()[0].title, QString("Finish"));

        const DecodedAudio audio = decodeMp3File(target);
        QCOMPARE(audio.rate, rate);
        QVERIFY2(std::abs(audio.length() - (marks.end() - marks.start())) <= 2 * frame,
                 qPrintable(QString::number(audio.length())));
        // Where the tone steps from second 1 to second 2 in the cut tells where the cut starts.
        constexpr qint64 window = 1024;
        qint64 step = 0;
        while (step + window <= audio.length() &&
               StepsSignal::secondAt(audio, step, window, 3) != 2)
            step += window / 8;
        const qint64 cutStart = 2 * qint64(rate) - (step + window / 2);
        QVERIFY2(
            std::abs(cutStart - marks.start()) <= 2 * frame,
            qPrintable(QString("cut from %1, marked from %2").arg(cutStart).arg(marks.start())));
    }

    void trackPlaysToItsEndAndRestsStoppedAtZero()
    {
        QTemporaryDir dir;
        const QString path = write(dir, "tone.mp3", fixture("tone440-cbr128-stereo.mp3"));

        RealMediaWindowRig rig;
        const CutPanel& cut = rig.window.cutPanel();
        rig.prompts.answerOpen({path});
        cut.OpenFiles->click();
        cut.Play->click();
        QVERIFY(rig.window.Timer1()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(cut.Pos->Value() >= 1, 3000);

        QTRY_VERIFY_WITH_TIMEOUT(!rig.window.Timer1()->isActive(), 6000);
        QCOMPARE(cut.Pos->Value(), 0.0f);
        QCOMPARE(rig.digits(), QString("0000"));
        QVERIFY(cMCI().Mode().startsWith("stopped"));
        QCOMPARE(cut.lstPlayList->item(0)->text(), QString("1. tone.mp3 - [00:02]"));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
