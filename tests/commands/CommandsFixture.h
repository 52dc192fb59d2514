#pragma once

#include "AnalysisGate.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "ThrowingWrites.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "commands/CopyJobs.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "controls/SeekLine.h"
#include "edit/CutMarkSamples.h"
#include "mp3/Mp3Analyses.h"
#include "mp3/Mp3FrameIndex.h"
#include "player/Player.h"
#include "surgery/CopyRunner.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <sys/stat.h>

Q_DECLARE_METATYPE(SimulatedMediaService::State)

// What the tests of the cut, divide and join commands share: they meet the commands as the user
// does, through the buttons of the real window, on real files, with the pickers answered and
// every message recorded.
struct CommandsFixture
{
    // The window, its simulated player and a folder of files made for one test.
    struct Rig : WindowRig
    {
        QTemporaryDir dir;

        QString path(const QString& name) const { return dir.filePath(name); }
        QStringList messages() const { return prompts.messageSummaries(); }
        FolderSnapshot snapshot() const { return FolderSnapshot(dir.path()); }

        QString makeFile(const QString& name, qint64 size, quint64 seed = 1)
        {
            writeFile(path(name), patternBytes(size, seed));
            return path(name);
        }
        // An MP3 file that plays 200.17 s: a stream of 2.53 s, 79 times back to back.
        QString makeLongMp3(const QString& name)
        {
            writeFile(path(name), longMp3());
            return path(name);
        }
        // The file, as long as the player is told it plays, added to the playlist and playing.
        void play(const QString& file, qint64 lengthMs)
        {
            media.addFile(file, lengthMs);
            drive::addAndPlay(window, prompts, file);
        }
        void mark(float from, float to) { drive::markCut(window, from, to); }
        void cutTo(const QString& target) { drive::cutTo(window, prompts, target); }
        // Activates the window with one panel showing, so that focus moves can be seen.
        void showActive(const char* panel)
        {
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            drive::showPanel(window, panel);
        }
    };

    static QByteArray longMp3()
    {
        return readFile(fixturePath("tone440-cbr128-frames-only.mp3")).repeated(79);
    }

    static const inline QString Saved = "Part of music has been saved successfully";
    static const inline QString Divided = "Your file has been divided successfully";
    // The closing box of a cut to part.mp3 where the decoder finds no audio: a data file, or a
    // single frame.
    static const inline QString SavedPart = Saved + "\nSaved \"part.mp3\".";
    // The closing box of a join at the start or end of the data file one.mp3.
    static QString joinedOne(const QString& finished)
    {
        return finished + "\n\"one.mp3\" is joined." + InTrash.arg("one.mp3");
    }
    // The closing box of a divide into the folder "parts".
    static QString dividedInto(int parts)
    {
        return Divided + QString("\nWrote %1 parts into \"parts\".").arg(parts);
    }
    // The closing message's line for a replaced file.
    static const inline QString InTrash = "\nThe earlier \"%1\" is in the trash.";
    static const inline QString AnotherCopyRuns =
        "Another cut, divide or join is still running. Try again when it has finished.";
};
