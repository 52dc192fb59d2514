// The ways to divide as the user meets them on the divide panel: which boxes each way uses, the
// parts a press of "Divide Mp3 File" writes for each, and the refusals of boxes that hold no
// usable value. Where the parts start is checked on the engine's side; here, that the panel asks
// for the right division and reports it in one message.
#include "DecodedAudio.h"
#include "FfprobeTags.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "PausedRecording.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/MorphButton.h"
#include "surgery/CutOrDivide.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// The boxes filled before a press, by object name, and what each is filled with.
using Boxes = QMap<QString, QString>;

// The slots share one temporary folder and one recording, made once in initTestCase and only used
// as a source afterwards. What a row writes goes into a fresh folder, so rows do not see each
// other's parts and can run in any order or alone.
class TestDividePanel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_recording;

    struct Rig : WindowRig
    {
        // Picks the source and a new folder for the parts, and checks one of the four ways.
        QString pick(const QString& source, const QString& parent, int way)
        {
            // A folder of its own lets a row count its parts by counting the folder's entries.
            const QString folder = freshFolder(parent);
            drive::pickDivide(window, prompts, source, folder);
            divide().optDivide[size_t(way)]->click();
            return folder;
        }
        void press()
        {
            // The division goes on after click() has returned, so messages and files may be read
            // only once the copy is awaited.
            divide().fltDivide->click();
            drive::awaitCopy(window);
        }
    };

    QString cueSheet(const QByteArray& text)
    {
        // The sheet lies in a folder apart from the parts, where it cannot be counted as one of
        // them.
        const QString path = freshFolder(m_dir.path()) + "/album.cue";
        writeFile(path, text);
        return path;
    }

private slots:
    void initTestCase()
    {
        // If either step here fails, Qt Test runs none of the other slots.
        QVERIFY(m_dir.isValid());
        m_recording = PausedRecording::make(m_dir.path(), "lecture.mp3", {"-b:a", "128k"});
    }

    void eachWayEnablesOnlyTheBoxesItUses_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("nearPause");
        // Enabled: parts count, length, pause boxes, cue picker, near-pause check, its box.
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("equal parts")
            << 0 << false << QList<bool>{true, false, false, false, true, false};
        QTest::newRow("equal parts, near a pause")
            << 0 << true << QList<bool>{true, false, false, false, true, true};
        QTest::newRow("length, near a pause")
            << 1 << true << QList<bool>{false, true, false, false, true, true};
        // The near-pause check is set in this row, yet it and its box must be disabled: parts that
        // already start at pauses have no use for it.
        QTest::newRow("at pauses")
            << 2 << true << QList<bool>{false, false, true, false, false, false};
        QTest::newRow("cue sheet")
            << 3 << false << QList<bool>{false, false, false, true, false, false};
    }
    void eachWayEnablesOnlyTheBoxesItUses()
    {
        QFETCH(int, way);
        QFETCH(bool, nearPause);
        QFETCH(QList<bool>, enabled);
        Rig rig;
        const DividePanel& p = rig.divide();
        // The panel opens on equal parts. Clicking that way again changes no choice, so in the
        // rows for way 0 the near-pause box has to follow the check alone; in the others the check
        // is set first and the change of way must respect it.
        QVERIFY(p.optDivide[0]->isChecked());
        p.chkNearPause->setChecked(nearPause);
        p.optDivide[size_t(way)]->click();
        // The groups stand in the order of the enabled column, as the index pairs them.
        const QList<QList<QWidget*>> groups{
            {p.Label0, p.txtNumDivide},
            {p.txtPartTime[0], p.txtPartTime[1], p.lblPartTime[0], p.lblPartTime[1]},
            {p.txtPauseLength, p.txtPauseLevel, p.txtShortestPart, p.lblShortestPart},
            {p.fltBrowseCue},
            {p.chkNearPause},
            {p.txtNearPause, p.lblNearSeconds}};
        for (qsizetype group = 0; group < groups.size(); ++group) {
            for (QWidget* input : groups[group])
                QVERIFY2(input->isEnabled() == enabled[group], qPrintable(input->objectName()));
        }
        // The join's insert time stays the join's, whatever way divides.
        QVERIFY(rig.join().optMerge[1]->isChecked());
        QVERIFY(p.txtTime[0]->isEnabled());
    }

    void eachWayWritesItsParts_data()
    {
        QTest::addColumn<int>("way");
        // The boxes filled before the press, by object name.
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<QByteArray>("cue");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<QString>("message");
        const QString divided = "Your file has been divided successfully";
        // Box (0) takes minutes and box (1) seconds. Three parts of 7 seconds mean that the
        // recording plays more than 14 and at most 21 seconds.
        QTest::newRow("parts of 7 seconds")
            << 1 << Boxes{{"txtPartTime(0)", "0"}, {"txtPartTime(1)", "7"}} << QByteArray() << 3
            << "Lecture (1/3)" << divided;
        // 0.1 minutes are 6 seconds, and with 1 more the length is again 7, so the result equals
        // the row above. The blanks around the 1 must not matter.
        QTest::newRow("parts of 0.1 minutes and 1 second, empty boxes as 0")
            << 1 << Boxes{{"txtPartTime(0)", "0.1"}, {"txtPartTime(1)", " 1 "}} << QByteArray() << 3
            << "Lecture (1/3)" << divided;
        // No box is filled, so this row checks the values the panel opens with.
        QTest::newRow("at pauses of 1 second below -40 dB")
            << 2 << Boxes{} << QByteArray() << 3 << "Lecture (1/3)" << divided;
        QTest::newRow("at pauses of 0.5 s, parts of 5 s at least")
            << 2 << Boxes{{"txtPauseLength", "0.5"}, {"txtShortestPart", "5"}} << QByteArray() << 2
            << "Lecture (1/2)" << divided;
        // Cue times are minutes, seconds and frames, so the second track starts at 7 seconds. It
        // has no title, which is why its part is named "Track 02" below.
        QTest::newRow("at the tracks of a cue sheet")
            << 3 << Boxes{}
            << QByteArray("FILE \"lecture.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Welcome\"\n"
                          "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:07:00\n")
            << 2 << "Welcome" << divided;
        // Four parts have three inner boundaries. The one without a pause within reach still
        // divides where it was, so the count stays 4 and only a note is added. The "on" is never
        // read: being listed is enough to set the check.
        QTest::newRow("4 equal parts moved into pauses within 3 s")
            << 0 << Boxes{{"txtNumDivide", "4"}, {"chkNearPause", "on"}, {"txtNearPause", "3"}}
            << QByteArray() << 4 << "Lecture (1/4)"
            << divided + "\n1 of the 3 boundaries found no pause within 3 seconds and stayed "
                         "where it was.";
    }
    void eachWayWritesItsParts()
    {
        QFETCH(int, way);
        QFETCH(Boxes, boxes);
        QFETCH(QByteArray, cue);
        QFETCH(int, parts);
        QFETCH(QString, message);
        Rig rig;
        const QString folder = rig.pick(m_recording, m_dir.path(), way);
        if (!cue.isEmpty()) {
            // The answer has to be waiting before the click, because the picker asks for it during
            // the click.
            rig.prompts.answerOpen({cueSheet(cue)});
            rig.divide().fltBrowseCue->click();
            QCOMPARE(rig.prompts.openRequests().last().nameFilters,
                     QStringList({"Cue Sheet (*.[cC][uU][eE])", "All Files (*)"}));
        }
        for (auto box = boxes.begin(); box != boxes.end(); ++box) {
            // findChild looks for name and type together, so a line edit's name gives null here
            // and falls through to setText. A key must name one of these two kinds inside
            // PicDivide.
            if (auto* check = rig.divide().PicDivide->findChild<QCheckBox*>(box.key()))
                check->setChecked(true);
            else
                rig.divide().PicDivide->findChild<QLineEdit*>(box.key())->setText(box.value());
        }
        rig.press();

        // The closing box names the parts written on its second line, before any note.
        QStringList lines = message.split(u'\n');
        // Index 1 puts the line after the first, so a note that was second in the row's message
        // moves to third place.
        lines.insert(
            1, QString("Wrote %1 parts into \"%2\".").arg(parts).arg(QFileInfo(folder).fileName()));
        QCOMPARE(rig.prompts.messageSummaries(), QStringList{finishBox(lines.join(u'\n'))});
        QCOMPARE(folderEntries(folder).size(), parts);
        // The parts end at their samples: played in a row they give the recording's samples.
        // A cue sheet's parts are named by their number and title, the others' by their number.
        const QStringList names =
            way == 3 ? QStringList{folder + "/01 Welcome.mp3", folder + "/02 Track 02.mp3"}
                     : partFileNames(folder, parts);
        // Comparing the decoded sound finds samples lost or doubled at any boundary, which a count
        // of files would miss. An empty text means no difference beyond one step of the sample
        // values.
        const QString difference =
            differenceBeyondOneLsb(decodedInARow(names), decodeMp3File(m_recording).samples);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // QTEST fetches the firstTitle column itself, so it needs no QFETCH above.
        QTEST(ffprobeTags(names.first()).value("title"), "firstTitle");
    }

    void boxesWithoutAUsableValueWriteNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<QString>("message"); // %1: the source
        QTest::newRow("minutes that are no number")
            << 1 << Boxes{{"txtPartTime(0)", "1x"}}
            << "Cannot divide \"%1\" into parts of a length: \"1x\" is not a number of minutes.";
        // The empty seconds box counts as 0, so the refusal is for the sum of 0 and not for
        // unreadable text.
        QTest::newRow("a length of zero")
            << 1 << Boxes{{"txtPartTime(0)", "0"}, {"txtPartTime(1)", ""}}
            << "Cannot divide \"%1\" into parts of 0 seconds: a part must be longer than 0 "
               "seconds.";
        QTest::newRow("a level below -90 dB")
            << 2 << Boxes{{"txtPauseLevel", "-120"}}
            << "Cannot divide \"%1\" at pauses: the level -120 dB lies outside -90 to 0 dB.";
        QTest::newRow("a level that is no number")
            << 2 << Boxes{{"txtPauseLevel", "quiet"}}
            << "Cannot divide \"%1\" at pauses: \"quiet\" is not a level in dB.";
        // The value is valid here; it is the search that finds nothing. This too must end in an
        // error box and leave no files.
        QTest::newRow("pauses longer than any")
            << 2 << Boxes{{"txtPauseLength", "5"}}
            << "Found no pause of at least 5.0 seconds below -40 dB in \"%1\"; nothing was "
               "written.";
        // The only message without %1; arg() returns it unchanged below.
        QTest::newRow("no cue sheet picked")
            << 3 << Boxes{} << "Please specify cue sheet file name";
        QTest::newRow("a near-pause reach that is no number")
            << 0 << Boxes{{"txtNearPause", "far"}}
            << "Cannot divide \"%1\" into 2 parts: \"far\" is not a number of seconds to look "
               "for a pause.";
    }
    void boxesWithoutAUsableValueWriteNothing()
    {
        QFETCH(int, way);
        QFETCH(Boxes, boxes);
        QFETCH(QString, message);
        Rig rig;
        const QString folder = rig.pick(m_recording, m_dir.path(), way);
        // The reach is used only while the check is set, so the check goes on just for the row
        // that fills that box.
        rig.divide().chkNearPause->setChecked(boxes.contains("txtNearPause"));
        for (auto box = boxes.begin(); box != boxes.end(); ++box)
            rig.divide().PicDivide->findChild<QLineEdit*>(box.key())->setText(box.value());
        // Taken after pick() has made the new folder, which would otherwise count as a change.
        const FolderSnapshot before(m_dir.path());
        rig.press();
        QCOMPARE(rig.prompts.messageSummaries(), QStringList{errorBox(message.arg(m_recording))});
        QCOMPARE(before.changesTo(FolderSnapshot(m_dir.path())), QStringList());
        QVERIFY(folderEntries(folder).isEmpty());
    }
};

QTEST_MAIN(TestDividePanel)
#include "test_divide_panel.moc"
