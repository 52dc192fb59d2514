// The level strip zoomed in the window, on the real media service with files of known content:
// speech reads as sound at the whole file, known silences show once they fill columns, the wheel
// and the zoom keys zoom around the pointer's time and the active edge, the ruler labels the span,
// and the span follows playback page by page until the user pans. What the strip shows is read
// from its image and its accessible description.
#include "DecodedAudio.h"
#include "PausedRecording.h"
#include "SpeechLikeMp3.h"
#include "StripPixels.h"
#include "StripWheel.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/EditModel.h"
#include "player/Player.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

namespace {

LevelStrip* stripOf(RealMediaWindowRig& rig)
{
    return rig.window.findChild<LevelStrip*>("LevelStrip");
}

// Folds the colon-separated fields from left to right, each step lifting the sum by a factor of
// 60: "1:02:03.50" goes 1, 62, 3723.5. A plain "12.25" has one field and comes back as it is.
double secondsOf(const QString& figures)
{
    double seconds = 0;
    for (const QString& part : figures.split(u':'))
        seconds = seconds * 60 + part.toDouble();
    return seconds;
}

// The span "Showing A – B; ..." reads, in seconds.
std::pair<double, double> describedSpan(const LevelStrip* strip)
{
    // Anchored at both ends, so a change in the description's wording, its dash or its mark part
    // stops the tests instead of giving wrong figures.
    static const QRegularExpression showing(
        QStringLiteral("^Showing ([\\d:.]+) \u2013 ([\\d:.]+); (No mark|Mark .*)$"));
    const QRegularExpressionMatch match = showing.match(strip->accessibleDescription());
    // The function returns a value, so QVERIFY, which leaves with a bare return, has no place
    // here; qFatal ends the whole test run.
    if (!match.hasMatch())
        qFatal("the strip's description reads %s", qPrintable(strip->accessibleDescription()));
    return {secondsOf(match.captured(1)), secondsOf(match.captured(2))};
}

} // namespace

// Each case opens its own window, so zoom, mark and playback do not carry over from one to the
// next. The recording with the silences is made once and shared.
class TestStripZoom : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the recording with known silences, inside m_dir and removed with it.
    QString m_paused;

    void openPaused(RealMediaWindowRig& rig, const QString& path)
    {
        drive::openPausedWithLevels(rig.window, rig.prompts, path);
    }

private slots:
    void initTestCase()
    {
        m_paused = PausedRecording::make(m_dir.path(), "paused.mp3", {"-b:a", "128k"});
    }

    void speechShowsAtTheWholeFile()
    {
        const QString speech = SpeechLike::writeMp3(m_dir.path(), "speech.mp3");
        QVERIFY2(!speech.isEmpty(), "espeak-ng or ffmpeg could not write the speech");
        RealMediaWindowRig rig;
        openPaused(rig, speech);
        LevelStrip* strip = stripOf(rig);
        const auto [first, end] = describedSpan(strip);
        QCOMPARE(first, 0.0);
        // The length in milliseconds is rounded to the hundredths the description shows: 125340
        // becomes 12534, then 125.34.
        QCOMPARE(end, double(std::llround(rig.cut().Pos->Length() / 10)) / 100);
        QVERIFY(end > 120);
        QVERIFY(strip->accessibleDescription().endsWith(QStringLiteral("; No mark")));
        const QImage image = strip->grab().toImage();
        int shown = 0;
        for (int x = 0; x < strip->width(); ++x)
            shown += levelHeight(image, x) > 0;
        // A tenth of the columns may stay empty.
        QVERIFY2(shown >= 0.9 * strip->width(), qPrintable(QString::number(shown)));
    }

    void knownSilencesEmptyOnceTheyFillColumns()
    {
        RealMediaWindowRig rig;
        openPaused(rig, m_paused);
        LevelStrip* strip = stripOf(rig);
        for (const auto& [from, to] : PausedRecording::silences()) {
            // zoomAround's factor works on the span now shown, so each silence starts from the
            // whole file; otherwise the second one would zoom into the 2 s left by the first.
            strip->showWholeFile();
            strip->zoomAround((from + to) / 2, 2 / strip->fileSeconds()); // 2 s over the strip
            const QImage image = strip->grab().toImage();
            // Two frames' width from either end, where a frame holds tone and silence both.
            const double first = strip->firstSeconds();
            // The scan is cut to the shown span as well, because a column outside it has no pixel
            // to read. The same holds for the two tones beyond the silence, which are skipped when
            // out of view.
            const double end = strip->endSeconds();
            for (double at = std::max(from + 0.05, first); at < std::min(to - 0.05, end);
                 at += 0.01)
                QVERIFY2(levelHeight(image, strip->xOfSeconds(at)) == 0,
                         qPrintable(QStringLiteral("%1 in %2").arg(at).arg(from)));
            for (double tone : {from - 0.2, to + 0.2})
                if (tone > first && tone < end)
                    QVERIFY2(levelHeight(image, strip->xOfSeconds(tone)) >=
                                 LevelStrip::StripHeight / 2,
                             qPrintable(QString::number(tone)));
        }
    }

    // The time under a pixel stays under it, as the description reads the span, down to the
    // closest zoom, where the strip draws the waveform.
    void theWheelZoomsAroundThePixelsTime()
    {
        RealMediaWindowRig rig;
        openPaused(rig, m_paused);
        LevelStrip* strip = stripOf(rig);
        const int x = 180;
        const double width = strip->width();
        // Interpolates between the described ends: for 10 s to 14 s over 720 pixels, pixel 180
        // reads 11 s.
        const auto timeAtX = [&] {
            const auto [first, end] = describedSpan(strip);
            return first + x * (end - first) / width;
        };
        const double under = timeAtX();
        // Counts through both loops, so that the wheel turns 100 times in all, wherever the
        // waveform begins.
        int turns = 0;
        for (; turns < 100 && !strip->wantsWaveform(); ++turns) {
            turnWheel(strip, x, 1);
            // Each described end is off by up to 0.005 s from rounding, and so is a time
            // interpolated between them. Two such readings can differ by 0.01 s without any drift.
            QVERIFY2(std::abs(timeAtX() - under) <= 0.011,
                     qPrintable(QStringLiteral("%1 s after %2 turns").arg(timeAtX()).arg(turns)));
        }
        // Shows that the loop ended at the waveform and not at its cap of turns. The next check
        // bounds where that happened: a frame of 1152 samples at 44100 Hz lasts 26.1 ms, so a
        // pixel still covers more than 20.9 ms.
        QVERIFY(strip->wantsWaveform());
        // One frame a pixel came before.
        QVERIFY((strip->endSeconds() - strip->firstSeconds()) / width > 1152.0 / 44100 * 0.8);
        // The turns left over run into the closest zoom, where the span must stop shrinking and
        // the time under the pixel must still hold.
        for (; turns < 100; ++turns)
            turnWheel(strip, x, 1);
        const auto [first, end] = describedSpan(strip);
        QVERIFY2(std::abs(end - first - width * LevelStrip::closestSecondsPerPixel) <= 0.011,
                 qPrintable(strip->accessibleDescription()));
        QVERIFY(std::abs(timeAtX() - under) <= 0.011);

        // The waveform arrives, each column's peaks within a pixel of where the player's own
        // decode of those samples puts them.
        const DecodedAudio audio = decodeMp3File(m_paused);
        // The iterators below step by sample position, which equals the index into the samples
        // only with one channel.
        QCOMPARE(audio.channels, 1);
        // Taken from the strip's exact span, since a described end may be 0.005 s off, about 220
        // samples.
        const qint64 firstSample = std::llround(strip->firstSeconds() * audio.rate);
        const qint64 endSample = std::llround(strip->endSeconds() * audio.rate);
        const double middle = (LevelStrip::StripHeight - 1) / 2.0;
        // Row 0 is the top, so louder positive samples get smaller rows: with a middle of 20,
        // sample 16384 lands on row 10 and -16384 on row 30.
        const auto rowOf = [middle](qint16 sample) {
            return int(std::lround(middle - sample / 32768.0 * middle));
        };
        // First and last row of the waveform's colour in a column; both stay -1 where none is
        // drawn.
        const auto drawnRows = [](const QImage& image, int x) {
            int top = -1;
            int bottom = -1;
            for (int y = 0; y < LevelStrip::StripHeight; ++y)
                if (image.pixelColor(x, y) == ClockGreen) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            return std::pair{top, bottom};
        };
        const auto matchesTheDecode = [&] {
            const QImage image = strip->grab().toImage();
            for (int x = 0; x < strip->width(); ++x) {
                // Multiplying before dividing spreads the remainder, so neighbouring columns meet
                // without gap or overlap: 1000 samples over 300 columns give 0 to 3, 3 to 6, 6 to
                // 10.
                const qint64 from = firstSample + x * (endSample - firstSample) / strip->width();
                const qint64 to =
                    firstSample + (x + 1) * (endSample - firstSample) / strip->width();
                const auto [low, high] =
                    std::minmax_element(audio.samples.begin() + from, audio.samples.begin() + to);
                const auto [top, bottom] = drawnRows(image, x);
                if (std::abs(top - rowOf(*high)) > 1 || std::abs(bottom - rowOf(*low)) > 1)
                    return false;
            }
            return true;
        };
        // The waveform comes some time after the zoom, so every try grabs a new image and compares
        // all columns again.
        QTRY_VERIFY_WITH_TIMEOUT(matchesTheDecode(), 5000);
    }

    // Object names of the widgets that hold the focus in turn; the zoom keys must reach the strip
    // from each of them.
    void zoomKeysAroundTheActiveEdge_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("on the seek bar") << "Pos";
        QTest::newRow("on the volume bar") << "Volume";
        QTest::newRow("on the playlist") << "lstPlayList";
    }
    void zoomKeysAroundTheActiveEdge()
    {
        QFETCH(QString, focus);
        RealMediaWindowRig rig;
        openPaused(rig, m_paused);
        LevelStrip* strip = stripOf(rig);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        // Marks count samples, so these are 5 s and 12 s at 44100 Hz. The end is pressed last,
        // which makes it the active edge that the keys zoom around.
        edits.pressStart(5 * 44100, 44100);
        edits.pressEnd(12 * 44100);
        QCOMPARE(marks.activeEdge(), CutMarkSamples::Edge::End);
        auto* focused = rig.cut().PicCut->findChild<QWidget*>(focus);
        focused->setFocus();
        // Kept to show at the end that the focused control did not take the keys for itself.
        const float thumb = rig.cut().Pos->Value();
        const float volume = rig.cut().Volume->Value();
        // Where the active edge stands before any zoom; it must keep this pixel through the
        // presses below.
        const int edgeX = strip->xOfSeconds(12);
        const double whole = strip->fileSeconds();

        for (int press = 1; press <= 3; ++press)
            QTest::keyClick(focused, Qt::Key_Equal, Qt::ControlModifier);
        // Not const, because std::tie assigns later spans to the same two variables.
        auto [first, end] = describedSpan(strip);
        // Each press halves the span, so three leave an eighth of the file; the minus key below
        // doubles it back to a quarter.
        QVERIFY2(std::abs(end - first - whole / 8) <= 0.011, qPrintable(QString::number(end)));
        QVERIFY2(std::abs(strip->xOfSeconds(12) - edgeX) <= 1,
                 qPrintable(QString::number(strip->xOfSeconds(12))));
        QVERIFY(strip->accessibleDescription().endsWith(
            QStringLiteral("; Mark 0:05.00 \u2013 0:12.00 (7.00 s)")));

        QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
        std::tie(first, end) = describedSpan(strip);
        QVERIFY(std::abs(end - first - whole / 4) <= 0.011);
        QVERIFY(std::abs(strip->xOfSeconds(12) - edgeX) <= 1);

        // The other edge, once active, is what the keys zoom around.
        edits.moveEdge(CutMarkSamples::Edge::Start, 5 * 44100);
        // Factor 1 keeps the span's length and moves it only, so the next key press has to bring
        // the active edge back into view. Moving the start to where it already stood changed which
        // edge is active, not the mark.
        strip->zoomAround(15, 1); // 5 s out of view
        QTest::keyClick(focused, Qt::Key_Equal, Qt::ControlModifier);
        std::tie(first, end) = describedSpan(strip);
        QVERIFY2(first < 5 && end > 5, qPrintable(strip->accessibleDescription()));

        QTest::keyClick(focused, Qt::Key_0, Qt::ControlModifier);
        std::tie(first, end) = describedSpan(strip);
        QCOMPARE(first, 0.0);
        // The start is exactly 0 here, so only the rounding of one end, 0.005 s, has to be allowed
        // for.
        QVERIFY(std::abs(end - whole) <= 0.006);
        // The keys were the strip's alone.
        QCOMPARE(rig.cut().Pos->Value(), thumb);
        QCOMPARE(rig.cut().Volume->Value(), volume);
        QCOMPARE(rig.cut().lstPlayList->currentRow(), 0);
        QCOMPARE(marks.start(), qint64(5 * 44100));
        QCOMPARE(marks.end(), qint64(12 * 44100));
    }

    // The ticks stand at the times their labels name, within the span, and nowhere else; the
    // time under the pointer shows in the ruler.
    void theRulerLabelsTheSpan()
    {
        RealMediaWindowRig rig;
        openPaused(rig, m_paused);
        LevelStrip* strip = stripOf(rig);
        strip->zoomAround(10, 3 / strip->fileSeconds());
        const auto [first, end] = describedSpan(strip);
        const RulerTicks ruler = strip->ruler();
        // Three seconds in half-second steps give about six ticks.
        QCOMPARE(ruler.stepSeconds, 0.5);
        QVERIFY(ruler.ticks.size() >= 5);
        const QImage image = strip->grab().toImage();
        const QColor ink = strip->palette().color(QPalette::WindowText);
        int inked = 0;
        // Reads the row just below the levels, the first of the ruler. One inked pixel per tick
        // means that ticks are one pixel wide and nothing else there has the text colour.
        for (int x = 0; x < strip->width(); ++x)
            inked += image.pixelColor(x, LevelStrip::StripHeight) == ink;
        QCOMPARE(inked, int(ruler.ticks.size()));
        for (const RulerTick& tick : ruler.ticks) {
            // The described start may be rounded up past the real one, hence the allowance on that
            // side.
            QVERIFY(tick.seconds >= first - 0.005 && tick.seconds < end);
            QCOMPARE(image.pixelColor(strip->xOfSeconds(tick.seconds), LevelStrip::StripHeight),
                     ink);
            QCOMPARE(tick.label, rulerLabel(tick.seconds, 0.5));
        }
        // The first half second at or after the exact start: 8.6 doubles to 17.2, rounds up to 18
        // and gives 9.0.
        QCOMPARE(ruler.ticks.front().seconds, std::ceil(strip->firstSeconds() * 2) / 2);

        QTest::mouseMove(strip, QPoint(100, LevelStrip::StripHeight / 2));
        const QImage pointed = strip->grab().toImage();
        // The pixel lies straight below the pointer, in the row where the ticks were counted.
        QCOMPARE(pointed.pixelColor(100, LevelStrip::StripHeight), QColor(Qt::black));
    }

    void followsPlaybackPageByPageUntilPanned()
    {
        RealMediaWindowRig rig;
        openPaused(rig, m_paused);
        LevelStrip* strip = stripOf(rig);
        // Playback starts at the beginning, so that the first page holds the position and its end
        // is still ahead.
        rig.cut().Pos->ScrollTo(0);
        rig.cut().Pos->setFocus();
        rig.cut().Play->click();
        for (int press = 1; press <= 3; ++press)
            QTest::keyClick(rig.cut().Pos, Qt::Key_Equal, Qt::ControlModifier);
        const auto [first, end] = describedSpan(strip);
        // A page under 3 s lets playback reach its end well within the 6 s the next wait allows.
        QVERIFY2(first < 1 && end - first < 3, qPrintable(strip->accessibleDescription()));
        // The next page begins where this one ends.
        QTRY_VERIFY_WITH_TIMEOUT(describedSpan(strip).first > first, 6000);
        QVERIFY(std::abs(describedSpan(strip).first - end) <= 0.011);

        // Panned, it stays where the user put it.
        turnWheel(strip, 10, 1, Qt::ShiftModifier);
        const auto panned = describedSpan(strip);
        // Waits until the position, in milliseconds, is 0.3 s beyond the panned span, where a
        // following strip would have turned the page; only then does an unchanged span prove
        // anything.
        QTRY_VERIFY_WITH_TIMEOUT(rig.cut().Pos->Value() / 1000 > panned.second + 0.3, 6000);
        QCOMPARE(describedSpan(strip), panned);

        // Played again, it follows again.
        rig.cut().Pause->click();
        rig.cut().Play->click();
        QTRY_VERIFY(describedSpan(strip).first > panned.second - 0.011);
        // Read before the span while playback runs on. A page turned between the two reads can
        // begin just after this position, which the 0.1 s below allows for.
        const double at = rig.cut().Pos->Value() / 1000;
        const auto [again, againEnd] = describedSpan(strip);
        QVERIFY2(
            at >= again - 0.1 && at <= againEnd,
            qPrintable(QStringLiteral("%1 in %2").arg(at).arg(strip->accessibleDescription())));
    }
};

QTEST_MAIN(TestStripZoom)
#include "test_strip_zoom.moc"
