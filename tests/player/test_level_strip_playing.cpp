// The level strip in the window, on the real media service: it shows the levels of the file that
// plays, silences low and sound high, and shows them again at once when the file plays again.
// Room is made for it below the seek bar without the window growing.
#include "MusicLikeMp3.h"
#include "StripPixels.h"
#include "WindowRig.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "mp3/Mp3Analyses.h"

#include <QAccessible>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

class TestLevelStripPlaying : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static LevelStrip* strip(RealMediaWindowRig& rig)
    {
        return rig.window.findChild<LevelStrip*>("LevelStrip");
    }

    static int heightAt(RealMediaWindowRig& rig, double seconds)
    {
        const QImage image = strip(rig)->grab().toImage();
        return levelHeight(image, strip(rig)->xOfSeconds(seconds));
    }

    static void waitForLevels(const QString& path)
    {
        const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(path);
        QTRY_VERIFY_WITH_TIMEOUT(analysis->indexed() && analysis->levels()->complete(), 20000);
    }

private slots:
    void roomBelowTheSeekBar()
    {
        RealMediaWindowRig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        const CutPanel& cut = rig.cut();
        QVERIFY(strip(rig));
        const QRect line = cut.Pos->geometry();
        const int stripHeight = LevelStrip::StripHeight + LevelStrip::RulerHeight;
        QCOMPARE(strip(rig)->geometry(),
                 QRect(line.x(), line.bottom() + 1, line.width(), stripHeight));
        // The mark's figures lie under the strip and its ruler.
        const int room = stripHeight + rig.window.findChild<QWidget*>("lblMark")->height();
        QCOMPARE(cut.optClipMark[0]->y(), 84 + room);
        QCOMPARE(cut.Play->y(), 172 + room);
        QCOMPARE(cut.lstPlayList->geometry(), QRect(8, 232 + room, 276, 180 - room));
        QCOMPARE(cut.fltRemove->y(), 418);
        QCOMPARE(rig.window.centralWidget()->size(),
                 QSize(frmMain::ClientWidth, frmMain::ClientHeight));
        QCOMPARE(QAccessible::queryAccessibleInterface(strip(rig))->text(QAccessible::Name),
                 QStringLiteral("Sound level"));
    }

    void showsTheLevelsOfTheFileThatPlays()
    {
        const QString path = MusicLike::writeMp3(m_dir.path(), "music-like.mp3");
        QVERIFY2(!path.isEmpty(), "ffmpeg could not write the music-like file");
        RealMediaWindowRig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.prompts.answerOpen({path});
        rig.cut().OpenFiles->click();
        rig.cut().Play->click();
        waitForLevels(path);
        QTRY_VERIFY(heightAt(rig, 7.8) > 0);

        for (double sound : {1.0, 3.5, 6.0, 7.0})
            QVERIFY2(heightAt(rig, sound) >= LevelStrip::StripHeight / 2,
                     qPrintable(QString::number(sound)));
        for (double silence : {2.2, 2.3, 5.15})
            QVERIFY2(heightAt(rig, silence) == 0, qPrintable(QString::number(silence)));

        // Played again, the file's analysis is there: the strip shows it with the next pass of
        // the event loop.
        rig.cut().Stop->click();
        rig.cut().lstPlayList->setCurrentRow(0);
        QMetaObject::invokeMethod(rig.cut().lstPlayList, "itemDoubleClicked",
                                  Q_ARG(QListWidgetItem*, rig.cut().lstPlayList->item(0)));
        QCOMPARE(heightAt(rig, 7.0), 0);
        QCoreApplication::processEvents();
        QVERIFY(heightAt(rig, 7.0) >= LevelStrip::StripHeight / 2);
    }
};

QTEST_MAIN(TestLevelStripPlaying)
#include "test_level_strip_playing.moc"
