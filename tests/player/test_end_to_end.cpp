#include "GeneratedFiles.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "playback/cMCI.h"
#include "mp3/Mp3FrameIndex.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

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
        const float playSeconds = cut.Pos->Length();
        QCOMPARE(playSeconds, 5.0f);

        // The thumb moves once a second to the whole seconds played; on a busy machine a tick
        // can come late and skip a second, so the marks are taken where the thumb stands.
        QTRY_VERIFY_WITH_TIMEOUT(cut.Pos->Value() >= 1, 4000);
        const float markedStart = cut.Pos->Value();
        cut.optClipMark[0]->click();
        QTRY_VERIFY_WITH_TIMEOUT(cut.Pos->Value() >= markedStart + 2, 4000);
        const float markedEnd = cut.Pos->Value();
        cut.optClipMark[1]->click();

        const float left = cut.Pos->ClipMarkLeft();
        const float width = cut.Pos->ClipMarkWidth();
        QCOMPARE(left, markedStart);
        QCOMPARE(width, markedEnd - markedStart);
        drive::cutTo(rig.window, rig.prompts, target);

        QCOMPARE(rig.prompts.messages().size(), 1);
        QCOMPARE(rig.prompts.messages()[0].text,
                 QString("Part of music has been saved successfully"));
        QCOMPARE(rig.prompts.messages()[0].title, QString("Finish"));
        // From the frame that holds the start second to the frame that holds the end second.
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(source);
        const qint64 start = index.byteAtMs(qint64(std::floor(left)) * 1000);
        const qint64 end = index.byteAtMs(qint64(std::floor(left + width)) * 1000);
        QCOMPARE(readFile(target), source.mid(start, end - start));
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
