// Editing through the window with the real media service: the strip draws the mark where it lies
// and follows every edge key, the zoom keys centre on the active edge; a drag and Delete make
// ranges to remove, which Ctrl+Z and Ctrl+Shift+Z take back and do again, Delete in a range takes
// it back, the readout and the big button say what a save does, and Remove and Save As writes what
// varnosk-cli remove writes; playback skips the ranges; leaving them unsaved asks first; a join is
// undone from the menu.
#include "CliProcess.h"
#include "GeneratedFiles.h"
#include "PausedRecording.h"
#include "RunFfmpeg.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "base/ClockText.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/EditModel.h"
#include "mp3/Mp3Analyses.h"
#include "mp3/Mp3Analysis.h"
#include "mp3/Mp3FrameIndex.h"
#include "player/Player.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(UnsavedAnswer)

namespace {

const QColor ActiveEdgeColour(140, 170, 255);

// The window shown and active, so that the cut panel's keys reach it, the file playing and then
// paused once its analysis has its length.
void openPaused(RealMediaWindowRig& rig, const QString& file)
{
    const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(file);
    rig.window.show();
    rig.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    drive::addAndPlay(rig.window, rig.prompts, file);
    QTRY_VERIFY_WITH_TIMEOUT(analysis->indexed(), 20000);
    QTRY_VERIFY(rig.window.edits().lengthSamples() > 0);
    rig.cut().Pause->click();
    rig.cut().Pos->setFocus();
}

// Adds the file and plays its entry as a double-click does.
void playAnother(RealMediaWindowRig& rig, const QString& file)
{
    rig.prompts.answerOpen({file});
    rig.cut().OpenFiles->click();
    rig.cut().lstPlayList->setCurrentRow(rig.cut().lstPlayList->count() - 1);
    rig.window.playerController().PlaylistDoubleClicked();
}

LevelStrip* stripOf(const frmMain& window)
{
    return window.findChild<LevelStrip*>("LevelStrip");
}

// Drags across the strip from one time to another, in seconds.
void dragAcross(LevelStrip* strip, double from, double to)
{
    const int y = LevelStrip::StripHeight / 2;
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(strip->xOfSeconds(from), y));
    QTest::mouseMove(strip, QPoint(strip->xOfSeconds(to), y));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->xOfSeconds(to), y));
}

// The ranges to remove, in seconds to the hundredth, as "2.00-4.00 10.00-11.00".
QString rangesOf(const EditModel& edits)
{
    QStringList ranges;
    for (const SampleRange& range : edits.removed())
        ranges << QStringLiteral("%1-%2")
                      .arg(double(range.start) / edits.sampleRate(), 0, 'f', 2)
                      .arg(double(range.end) / edits.sampleRate(), 0, 'f', 2);
    return ranges.join(u' ');
}

QString markOf(const EditModel& edits)
{
    const CutMarkSamples& mark = edits.mark();
    if (!mark.isSet())
        return QStringLiteral("none");
    return QStringLiteral("%1-%2")
        .arg(double(mark.start()) / mark.sampleRate(), 0, 'f', 2)
        .arg(double(mark.end()) / mark.sampleRate(), 0, 'f', 2);
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_recording; // 20.6 s of tones between pauses, 128 kbit/s, with a tag

    // A copy of the recording in a folder of its own.
    QString recordingCopy(const QString& name = QStringLiteral("talk.mp3"))
    {
        const QString path = freshFolder(m_dir.path()) + u'/' + name;
        QFile::copy(m_recording, path);
        return path;
    }

private slots:
    void initTestCase()
    {
        m_recording = PausedRecording::make(m_dir.path(), "recording.mp3", {"-b:a", "128k"});
    }

    // The strip draws the mark where it lies near the end of an hour, zooms around its active
    // edge, and moves the edge's line at every key.
    void theStripDrawsTheMarkWhereItLiesAndFollowsTheKeys()
    {
        const QString hour = m_dir.filePath("hour.mp3");
        QVERIFY(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=3600", "-ac", "1",
                           "-ar", "8000", "-b:a", "8k", hour}));
        RealMediaWindowRig rig;
        openPaused(rig, hour);
        LevelStrip* strip = stripOf(rig.window);
        drive::markCut(rig.window, 58 * 60 + 40, 59 * 60 + 40);
        QCOMPARE(markOf(rig.window.edits()), "3520.00-3580.00");
        // The thumb elsewhere, not over the edges.
        rig.cut().Pos->ScrollTo(1000'000);
        QImage drawn = strip->grab().toImage();
        QCOMPARE(drawn.pixelColor(strip->xOfSeconds(3580), 1), ActiveEdgeColour);
        QCOMPARE(drawn.pixelColor(strip->xOfSeconds(3520), 1), QColor(0, 0, 255));

        // Ten zoom steps from the whole hour: 3.5 s around the end, 13 ms a pixel.
        for (int step = 0; step < 10; ++step)
            QTest::keyClick(rig.cut().Pos, Qt::Key_Equal, Qt::ControlModifier);
        QVERIFY2(strip->firstSeconds() < 3580 && strip->endSeconds() > 3580 &&
                     strip->endSeconds() - strip->firstSeconds() < 4,
                 qPrintable(strip->accessibleDescription()));
        for (const auto& [key, modifiers, seconds] :
             {std::tuple{Qt::Key_Left, Qt::ControlModifier, 3579.9},
              std::tuple{Qt::Key_Left, Qt::ControlModifier, 3579.8},
              std::tuple{Qt::Key_Right, Qt::ShiftModifier, 3579.8 + 576.0 / 8000}}) {
            QTest::keyClick(rig.cut().Pos, key, modifiers);
            QCOMPARE(double(rig.window.edits().mark().end()) / 8000, seconds);
            drawn = strip->grab().toImage();
            QCOMPARE(drawn.pixelColor(strip->xOfSeconds(seconds), 1), ActiveEdgeColour);
        }
    }

    // While the end still follows playback, Ctrl+= zooms around the mark's start, not around
    // where the sound is.
    void theZoomKeysCentreOnTheActiveEdgeWhilePlaying()
    {
        RealMediaWindowRig rig;
        openPaused(rig, recordingCopy());
        rig.cut().Pos->ScrollTo(3000);
        rig.cut().optClipMark[0]->click();
        rig.cut().Pos->ScrollTo(15000);
        rig.cut().Play->click();
        QVERIFY(rig.window.edits().mark().endFollows());
        QTest::keyClick(rig.cut().Pos, Qt::Key_Equal, Qt::ControlModifier);
        LevelStrip* strip = stripOf(rig.window);
        QVERIFY2(strip->firstSeconds() <= 3.0 && strip->endSeconds() >= 3.0 &&
                     strip->endSeconds() < 15.0,
                 qPrintable(strip->accessibleDescription()));
    }

    void removingUndoingAndTakingBack()
    {
        RealMediaWindowRig rig;
        openPaused(rig, recordingCopy());
        EditModel& edits = rig.window.edits();
        LevelStrip* strip = stripOf(rig.window);
        auto* readout = rig.window.findChild<QLabel*>("lblMark");
        const double perPixel = (strip->endSeconds() - strip->firstSeconds()) / strip->width();
        const auto near = [perPixel](const QString& shown, double from, double to) {
            const QStringList parts = shown.split(u'-');
            return parts.size() == 2 && std::abs(parts[0].toDouble() - from) <= perPixel &&
                   std::abs(parts[1].toDouble() - to) <= perPixel;
        };

        dragAcross(strip, 2, 4);
        QVERIFY(near(markOf(edits), 2, 4));
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        QVERIFY2(near(rangesOf(edits), 2, 4), qPrintable(rangesOf(edits)));
        QCOMPARE(markOf(edits), "none");
        const QString first = rangesOf(edits);
        dragAcross(strip, 10, 11);
        QCOMPARE(rig.cut().fltCutAndSave->Caption(), "&Cut and Save As");
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        QCOMPARE(edits.removed().size(), size_t(2));
        const QString both = rangesOf(edits);
        QCOMPARE(rig.cut().fltCutAndSave->Caption(), "Remove and Save As");
        const qint64 rate = edits.sampleRate();
        const auto centi = [rate](qint64 samples) {
            return clockText(samples / rate * 100 + samples % rate * 100 / rate);
        };
        QCOMPARE(readout->text(),
                 QStringLiteral("2 removed (%1) \u00b7 plays %2")
                     .arg(centi(edits.removedSamples()), centi(edits.remainingSamples())));
        QVERIFY2(
            strip->accessibleDescription().contains(QStringLiteral("; No mark; Removed %1 \u2013 ")
                                                        .arg(centi(edits.removed().front().start))),
            qPrintable(strip->accessibleDescription()));

        QTest::keyClick(rig.cut().Pos, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rangesOf(edits), first);
        QVERIFY(near(markOf(edits), 10, 11));
        QTest::keyClick(rig.cut().Pos, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rangesOf(edits), first);
        QCOMPARE(markOf(edits), "none"); // before the drag
        QTest::keyClick(rig.cut().Pos, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rangesOf(edits), both);
        QCOMPARE(markOf(edits), "none");

        // Delete with the play position in a range takes that range back; elsewhere, nothing.
        rig.cut().Pos->ScrollTo(7000);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        QCOMPARE(rangesOf(edits), both);
        rig.cut().Pos->ScrollTo(10500);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        QCOMPARE(rangesOf(edits), first);
        // In the playlist, Delete is the list's.
        rig.cut().lstPlayList->setFocus();
        rig.cut().Pos->ScrollTo(3000);
        QTest::keyClick(rig.cut().lstPlayList, Qt::Key_Delete);
        QCOMPARE(rangesOf(edits), first);
    }

    // What the window saves is what varnosk-cli remove writes for the same ranges, and the
    // closing box says so.
    void removeAndSaveAsWritesWhatTheCommandLineWrites()
    {
        RealMediaWindowRig rig;
        const QString source = recordingCopy();
        openPaused(rig, source);
        EditModel& edits = rig.window.edits();
        LevelStrip* strip = stripOf(rig.window);
        dragAcross(strip, 0.5, 1.5);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        dragAcross(strip, 12, 14);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        QVERIFY(edits.hasUnsavedRemovals());

        const QString saved = QFileInfo(source).path() + "/talk-clean.mp3";
        rig.prompts.answerSave(saved);
        rig.cut().fltCutAndSave->click();
        drive::awaitCopy(rig.window);
        QVERIFY(!edits.hasUnsavedRemovals());

        QStringList arguments{"remove", source, QFileInfo(source).path() + "/by-cli.mp3", "-q"};
        const int rate = edits.sampleRate();
        for (const SampleRange& range : edits.removed())
            arguments << "--range"
                      << QStringLiteral("%1-%2")
                             .arg(double(range.start) / rate, 0, 'f', 9)
                             .arg(double(range.end) / rate, 0, 'f', 9);
        QCOMPARE(runCli(arguments).exitCode, 0);
        QCOMPARE(readFile(saved), readFile(QFileInfo(source).path() + "/by-cli.mp3"));
        const Mp3FrameIndex written = Mp3FrameIndex::ofFile(saved);
        const qint64 removedMs = edits.removedSamples() * 1000 / rate;
        QCOMPARE(rig.prompts.messageSummaries(),
                 QStringList{finishBox(
                     QStringLiteral("The ranges have been removed and the rest saved\nRemoved 2 "
                                    "ranges (%1) from \"talk.mp3\"; \"talk-clean.mp3\" plays %2.")
                         .arg(clockTextOfMs(removedMs), clockTextOfMs(written.lengthMs())))});
    }

    void playbackSkipsTheRanges()
    {
        RealMediaWindowRig rig;
        openPaused(rig, recordingCopy());
        dragAcross(stripOf(rig.window), 2, 6);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        const SampleRange removed = rig.window.edits().removed().front();
        const int rate = rig.window.edits().sampleRate();
        rig.cut().Pos->ScrollTo(float(removed.start * 1000 / rate - 300));
        rig.cut().Play->click();
        QList<float> shown;
        QElapsedTimer waited;
        waited.start();
        while (rig.cut().Pos->Value() < float(removed.end * 1000 / rate + 200) &&
               waited.elapsed() < 10000) {
            QTest::qWait(5);
            shown << rig.cut().Pos->Value();
        }
        rig.cut().Pause->click();
        QVERIFY(waited.elapsed() < 10000);
        // Within a tick of the range's start (and what a busy machine adds to it), playing goes on
        // from its end.
        for (const float ms : shown)
            QVERIFY2(ms < float(removed.start * 1000 / rate + 300) ||
                         ms >= float(removed.end * 1000 / rate),
                     qPrintable(QString::number(ms)));
    }

    void leavingUnsavedRangesAsksFirst_data()
    {
        QTest::addColumn<UnsavedAnswer>("answer");
        QTest::newRow("Cancel stays") << UnsavedAnswer::Cancel;
        QTest::newRow("Discard lets them go") << UnsavedAnswer::Discard;
        QTest::newRow("Save saves, then plays the other file") << UnsavedAnswer::Save;
    }
    void leavingUnsavedRangesAsksFirst()
    {
        QFETCH(UnsavedAnswer, answer);
        RealMediaWindowRig rig;
        const QString first = recordingCopy();
        const QString other = recordingCopy("other.mp3");
        openPaused(rig, first);
        EditModel& edits = rig.window.edits();
        dragAcross(stripOf(rig.window), 2, 3);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);

        rig.prompts.answerUnsaved(answer);
        const QString saved = QFileInfo(first).path() + "/kept.mp3";
        rig.prompts.answerSave(saved);
        playAnother(rig, other);
        drive::awaitCopy(rig.window);
        QCOMPARE(rig.prompts.questions().size(), 1);
        QCOMPARE(rig.prompts.questions().first().text,
                 "1 range marked for removal from \"talk.mp3\" is not saved yet. Save the file "
                 "without it first?");
        QCOMPARE(rig.prompts.questions().first().title, "Unsaved Removals");
        if (answer == UnsavedAnswer::Cancel) {
            QCOMPARE(edits.file(), first);
            QCOMPARE(edits.removed().size(), size_t(1));
            QVERIFY(!fileExists(saved));
            return;
        }
        QTRY_COMPARE(edits.file(), other);
        QVERIFY(edits.removed().empty());
        QCOMPARE(fileExists(saved), answer == UnsavedAnswer::Save);
    }

    void closingTheWindowWithUnsavedRangesAsks()
    {
        RealMediaWindowRig rig;
        openPaused(rig, recordingCopy());
        dragAcross(stripOf(rig.window), 2, 3);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Delete);
        QVERIFY(!rig.window.close()); // Cancel, unanswered
        QVERIFY(rig.window.isVisible());
        rig.prompts.answerUnsaved(UnsavedAnswer::Discard);
        QVERIFY(rig.window.close());
    }

    void aJoinIsUndoneFromTheMenu()
    {
        RealMediaWindowRig rig;
        const QString file1 = recordingCopy("one.mp3");
        const QString file2 = recordingCopy("two.mp3");
        const QByteArray before = readFile(file1);
        drive::showPanel(rig.window, "cmdJoin");
        drive::pickJoin(rig.window, rig.prompts, file1, file2);
        rig.join().fltMerge->click();
        drive::awaitCopy(rig.window);
        QVERIFY(readFile(file1) != before);
        QAction* undo = rig.window.menuBar()->findChild<QAction*>("mnuUndoReplace");
        QVERIFY(undo && undo->isVisible());
        QCOMPARE(undo->text(), "Undo Replace of \"one.mp3\"");
        QVERIFY(undo->shortcut().isEmpty());

        rig.prompts.answerYesNo(true);
        undo->trigger();
        drive::awaitCopy(rig.window);
        QCOMPARE(readFile(file1), before);
        QCOMPARE(rig.prompts.questions().last().text,
                 "Put the earlier \"one.mp3\" back from the trash? What is there now goes to the "
                 "trash.");
        QVERIFY2(rig.prompts.messageSummaries().last().startsWith(finishBox(
                     "The replace of \"one.mp3\" has been undone\nRestored \"one.mp3\" as "
                     "it was on ")),
                 qPrintable(rig.prompts.messageSummaries().last()));
        QVERIFY(!undo->isVisible());
    }
};

QTEST_MAIN(TestEditing)
#include "test_editing.moc"
