// The level strip under the seek bar: its columns over tone, quiet passages, speech and
// silences, its filling in, its zoom, pan and paging, the waveform, the ruler, the mark over it,
// where it lies and how assistive technology names it.
#include "StripPixels.h"
#include "StripWheel.h"
#include "controls/LevelStrip.h"
#include "controls/RulerTicks.h"
#include "controls/SeekLine.h"
#include "mp3/FrameLevels.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace {

constexpr double frameSeconds = 1152.0 / 44100;
constexpr double fileSeconds = 60;
constexpr int peakOfMinus6Db = 16423; // 0.501 of full scale
constexpr int peakOfMinus40Db = 328;
constexpr int peakOfMinus70Db = 10;

struct Stretch
{
    double from;
    double to;
    int peak;
};

// A minute of steady tone at -6 dBFS with, in order: a silence of exactly 0.3 s, a quieter
// passage, a long near-silence, and a silence of 0.1 s.
const Stretch stretches[] = {
    {10.0, 10.3, 0}, {20.0, 25.0, peakOfMinus40Db}, {30.0, 35.0, peakOfMinus70Db}, {45.0, 45.1, 0}};

std::shared_ptr<FrameLevels> levelsOf(const std::function<int(double)>& peakAt,
                                      double publishedSeconds = fileSeconds)
{
    const auto frames = qsizetype(std::ceil(fileSeconds / frameSeconds));
    auto levels = std::make_shared<FrameLevels>(frames);
    for (qsizetype k = 0; k < frames; ++k)
        levels->setPeak(k, peakAt(double(k) * frameSeconds));
    levels->publish(std::min(frames, qsizetype(publishedSeconds / frameSeconds)));
    return levels;
}

std::shared_ptr<FrameLevels> minuteOfLevels(double publishedSeconds = fileSeconds)
{
    return levelsOf(
        [](double at) {
            for (const Stretch& s : stretches)
                if (at >= s.from && at + frameSeconds <= s.to + 1e-9)
                    return s.peak;
            return peakOfMinus6Db;
        },
        publishedSeconds);
}

// Words of 0.25 s at -6 dBFS, each followed by 0.3 s of digital silence.
std::shared_ptr<FrameLevels> speechLevels()
{
    return levelsOf([](double at) { return std::fmod(at, 0.55) < 0.25 ? peakOfMinus6Db : 0; });
}

const QColor NotYetKnown(72, 72, 72);

} // namespace

class TestLevelStrip : public QObject
{
    Q_OBJECT

    QWidget m_panel;
    SeekLine* m_line = nullptr;
    LevelStrip* m_strip = nullptr;

    int columnAt(double seconds) const { return m_strip->xOfSeconds(seconds); }
    double secondsPerColumn() const
    {
        return (m_strip->endSeconds() - m_strip->firstSeconds()) / m_strip->width();
    }
    QImage image() const { return m_strip->grab().toImage(); }

private slots:
    void initTestCase()
    {
        m_panel.resize(300, 200);
        m_panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_panel));
    }

    void init()
    {
        m_line = new SeekLine(&m_panel);
        m_line->setGeometry(8, 58, 276, 20);
        m_line->setLength(float(fileSeconds));
        m_strip = new LevelStrip(*m_line, &m_panel);
        m_line->show();
        m_strip->show();
    }

    void cleanup()
    {
        delete m_strip;
        delete m_line;
    }

    void liesUnderTheLineAsWideAsIt()
    {
        const int height = LevelStrip::StripHeight + LevelStrip::RulerHeight;
        QCOMPARE(m_strip->geometry(), QRect(8, 78, 276, height));
        m_line->setGeometry(10, 40, 200, 20);
        QCOMPARE(m_strip->geometry(), QRect(10, 60, 200, height));
    }

    void toneHighQuietPassagesLowNearSilenceEmpty()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        const QImage drawn = image();
        for (double at : {2.0, 15.0, 40.0, 55.0})
            QVERIFY2(levelHeight(drawn, columnAt(at)) >= 0.8 * LevelStrip::StripHeight,
                     qPrintable(QString::number(at)));
        const int quiet = levelHeight(drawn, columnAt(22.5));
        QVERIFY2(quiet > 0 && quiet <= LevelStrip::StripHeight / 2,
                 qPrintable(QString::number(quiet)));
        for (double at = 30.5; at < 34.5; at += 0.5)
            QCOMPARE(levelHeight(drawn, columnAt(at)), 0);
        // The last column is the file's end, and it holds tone.
        QVERIFY(levelHeight(drawn, m_strip->width() - 1) >= 0.8 * LevelStrip::StripHeight);
    }

    // A taller strip scales its levels to its height, the ruler staying under them.
    void aTallerStripScalesItsLevels()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        const int tall = 4 * LevelStrip::StripHeight;
        m_strip->setLevelsHeight(tall);
        QCOMPARE(m_strip->height(), tall + LevelStrip::RulerHeight);
        const QImage drawn = m_strip->grab().toImage();
        int loud = 0;
        for (int y = 0; y < tall; ++y)
            loud += drawn.pixelColor(columnAt(15), y) != QColor(Qt::black);
        QVERIFY2(loud >= 0.8 * tall && loud <= tall, qPrintable(QString::number(loud)));
        int quiet = 0;
        for (int y = 0; y < tall; ++y)
            quiet += drawn.pixelColor(columnAt(22.5), y) != QColor(Qt::black);
        QVERIFY2(quiet > 0 && quiet <= tall / 2, qPrintable(QString::number(quiet)));
        m_strip->setLevelsHeight(1);
        QCOMPARE(m_strip->levelsHeight(), LevelStrip::StripHeight);
    }

    // A column that holds a short silence shows the tone around it; zoomed so that the silence
    // fills columns, those columns are empty.
    void aShortSilenceShowsOnceItFillsAColumn()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        QVERIFY(secondsPerColumn() < 0.3);
        QVERIFY(levelHeight(image(), columnAt(10.15)) > 0);

        m_strip->zoomAround(10.15, 0.05); // 3 s over the strip, about 11 ms a column
        QVERIFY(secondsPerColumn() < 0.02);
        const QImage zoomed = image();
        for (double at = 10.05; at < 10.25; at += 0.02)
            QVERIFY2(levelHeight(zoomed, columnAt(at)) == 0, qPrintable(QString::number(at)));
        QVERIFY(levelHeight(zoomed, columnAt(9.9)) >= 0.8 * LevelStrip::StripHeight);
        QVERIFY(levelHeight(zoomed, columnAt(10.4)) >= 0.8 * LevelStrip::StripHeight);
    }

    // Speech at half a second a column, as a few minutes of it at the whole file: every column
    // reads as sound, and where a column holds a pause, its mean (the brighter part) is below
    // its loudest frame.
    void speechReadsAsSound()
    {
        m_line->setGeometry(8, 58, 120, 20);
        m_strip->setLevels(speechLevels(), frameSeconds, 0);
        const QImage drawn = image();
        int shown = 0;
        int lowerMean = 0;
        for (int x = 0; x < m_strip->width(); ++x) {
            const int level = levelHeight(drawn, x);
            shown += level > 0;
            lowerMean += brightHeight(drawn, x) < level;
        }
        QVERIFY2(shown >= 0.9 * m_strip->width(), qPrintable(QString::number(shown)));
        QVERIFY2(lowerMean >= m_strip->width() / 2, qPrintable(QString::number(lowerMean)));
    }

    void steadyToneIsBrightToItsTop()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        const QImage drawn = image();
        QCOMPARE(brightHeight(drawn, columnAt(5)), levelHeight(drawn, columnAt(5)));
    }

    void levelsNotYetMadeAreGreyThenFillIn()
    {
        const std::shared_ptr<FrameLevels> levels = minuteOfLevels(15);
        m_strip->setLevels(levels, frameSeconds, 0);
        QImage drawn = image();
        QVERIFY(levelHeight(drawn, columnAt(5)) > 0);
        QCOMPARE(levelHeight(drawn, columnAt(40)), 0);
        QCOMPARE(drawn.pixelColor(columnAt(40), 0), NotYetKnown);
        QCOMPARE(drawn.pixelColor(columnAt(40), LevelStrip::StripHeight - 1), NotYetKnown);

        levels->publish(levels->frameCount());
        m_strip->levelsGrew();
        drawn = image();
        QVERIFY(levelHeight(drawn, columnAt(40)) >= 0.8 * LevelStrip::StripHeight);
    }

    // A file of data, or of another layer, has no levels: an empty strip with its ruler.
    void withoutLevelsAnEmptyStripWithItsRuler()
    {
        m_strip->setLevels(nullptr, 0, 0);
        const QImage drawn = image();
        // Right of the thumb, at 0:00.
        for (int x = 5; x < m_strip->width(); x += 5)
            QCOMPARE(drawn.pixelColor(x, LevelStrip::StripHeight / 2), QColor(Qt::black));
        // The first tick, at 0:00.
        QCOMPARE(drawn.pixelColor(0, LevelStrip::StripHeight + 1),
                 m_strip->palette().color(QPalette::WindowText));
        m_strip->zoomAround(30, 0.1);
        QCOMPARE(m_strip->endSeconds() - m_strip->firstSeconds(), 6.0);
    }

    // The wheel zooms around the pointer: the time under it stays under it, down to the closest
    // zoom, and back out to the whole file.
    void theWheelZoomsAroundThePointer()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        QSignalSpy spans(m_strip, &LevelStrip::spanChanged);
        const int x = 200;
        const double under = m_strip->secondsAtX(x);
        for (int turn = 0; turn < 60; ++turn) {
            turnWheel(m_strip, x, 1);
            QVERIFY2(std::abs(m_strip->secondsAtX(x) - under) < 1e-6,
                     qPrintable(QString::number(m_strip->secondsAtX(x) - under)));
        }
        QVERIFY(spans.count() > 10);
        QCOMPARE(secondsPerColumn(), LevelStrip::closestSecondsPerPixel);
        QVERIFY(m_strip->wantsWaveform());
        QVERIFY(!m_strip->isFollowing());
        for (int turn = 0; turn < 80; ++turn)
            turnWheel(m_strip, x, -1);
        QCOMPARE(m_strip->firstSeconds(), 0.0);
        QCOMPARE(m_strip->endSeconds(), fileSeconds);
    }

    void shiftWheelPans()
    {
        m_strip->zoomAround(30, 0.1);
        const double first = m_strip->firstSeconds();
        turnWheel(m_strip, 100, -1, Qt::ShiftModifier);
        QCOMPARE(m_strip->firstSeconds(), first + 0.6);
        turnWheel(m_strip, 100, 2, Qt::ShiftModifier);
        QCOMPARE(m_strip->firstSeconds(), first - 0.6);
        // Never past the file's ends.
        for (int turn = 0; turn < 100; ++turn)
            turnWheel(m_strip, 100, 1, Qt::ShiftModifier);
        QCOMPARE(m_strip->firstSeconds(), 0.0);
        QCOMPARE(m_strip->endSeconds(), 6.0);
    }

    // Closer than a frame a pixel, the waveform handed over for the span shown is drawn.
    void theWaveformOfTheSpanShown()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        m_strip->zoomAround(5, 0.005); // 0.3 s, about 1 ms a column
        QVERIFY(m_strip->wantsWaveform());
        std::vector<WaveformColumn> wave(size_t(m_strip->width()));
        wave[100] = {-1, 1};
        wave[150] = {0, 0.5};
        // A waveform of another span is not drawn.
        m_strip->setWaveform(m_strip->firstSeconds() + 0.1, m_strip->endSeconds() + 0.1, wave);
        QVERIFY(levelHeight(image(), 100) >= 0.8 * LevelStrip::StripHeight);
        QVERIFY(levelHeight(image(), 150) >= 0.8 * LevelStrip::StripHeight);

        m_strip->setWaveform(m_strip->firstSeconds(), m_strip->endSeconds(), wave);
        const QImage drawn = image();
        QCOMPARE(brightHeight(drawn, 100), LevelStrip::StripHeight);
        const int half = brightHeight(drawn, 150);
        QVERIFY2(half >= LevelStrip::StripHeight / 4 && half <= LevelStrip::StripHeight / 4 + 2,
                 qPrintable(QString::number(half)));
        QVERIFY(drawn.pixelColor(150, 1) == QColor(Qt::black)); // above the peak
        QCOMPARE(brightHeight(drawn, 120), 1);                  // a flat column: the middle line
    }

    void followsThePlayPositionPageByPage()
    {
        m_strip->zoomAround(0, 1.0 / 6); // 0:00 to 0:10
        QCOMPARE(m_strip->firstSeconds(), 0.0);
        m_strip->showPlayPosition(9.9);
        QCOMPARE(m_strip->firstSeconds(), 0.0);
        m_strip->showPlayPosition(10.0);
        QCOMPARE(m_strip->firstSeconds(), 10.0);
        m_strip->showPlayPosition(35);
        QCOMPARE(m_strip->firstSeconds(), 30.0);
        // A pan by the user stops the following; resumed, it follows again.
        turnWheel(m_strip, 10, 1, Qt::ShiftModifier);
        const double panned = m_strip->firstSeconds();
        m_strip->showPlayPosition(50);
        QCOMPARE(m_strip->firstSeconds(), panned);
        m_strip->resumeFollowing();
        m_strip->showPlayPosition(50);
        QCOMPARE(m_strip->firstSeconds(), panned + 20);
        QCOMPARE(m_strip->endSeconds(), panned + 30);
    }

    void theCutMarkLiesOverItAsZoomed()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        m_strip->setMark(LevelStrip::Seconds{40, 50});
        QImage drawn = image();
        QColor inside = drawn.pixelColor(columnAt(45), 0);
        QVERIFY2(inside.blue() > 80 && inside.green() == 0, qPrintable(inside.name()));
        QCOMPARE(drawn.pixelColor(columnAt(55), 0), QColor(Qt::black));

        // Zoomed to 0:44 - 0:46, the mark covers the whole strip.
        m_strip->zoomAround(45, 2.0 / 60);
        drawn = image();
        for (int x : {0, m_strip->width() / 2, m_strip->width() - 1}) {
            inside = drawn.pixelColor(x, 0);
            QVERIFY2(inside.blue() > 80 && inside.green() == 0, qPrintable(inside.name()));
        }
    }

    // Whatever is drawn in a column stands out from its background at least 3:1 (WCAG's
    // contrast of relative luminances), inside the mark against its blue as outside it against
    // the black: the loudest and the mean level, and the waveform.
    void theLevelsStandOutInsideAndOutsideTheMark_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("levels") << "levels";
        QTest::newRow("waveform") << "waveform";
    }
    void theLevelsStandOutInsideAndOutsideTheMark()
    {
        QFETCH(QString, shown);
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        if (shown == "waveform") {
            m_strip->zoomAround(30, 0.001 * m_strip->width() / fileSeconds);
            std::vector<WaveformColumn> wave(size_t(m_strip->width()));
            for (size_t x = 0; x < wave.size(); ++x)
                wave[x] = {-0.5f, 0.5f};
            m_strip->setWaveform(m_strip->firstSeconds(), m_strip->endSeconds(), std::move(wave));
        }
        const double first = m_strip->firstSeconds();
        const double span = m_strip->endSeconds() - first;
        m_strip->setMark(LevelStrip::Seconds{first + span * 0.25, first + span * 0.75});
        const QImage drawn = image();
        const auto luminance = [](const QColor& colour) {
            const auto linear = [](double c) {
                return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
                   0.0722 * linear(colour.blueF());
        };
        for (const double at : {0.1, 0.5, 0.9}) {
            const int x = m_strip->xOfSeconds(first + span * at);
            const QColor background = drawn.pixelColor(x, 0);
            int drawnPixels = 0;
            for (int y = 0; y < LevelStrip::StripHeight; ++y) {
                const QColor pixel = drawn.pixelColor(x, y);
                if (pixel == background)
                    continue;
                ++drawnPixels;
                const double lighter = std::max(luminance(pixel), luminance(background));
                const double darker = std::min(luminance(pixel), luminance(background));
                QVERIFY2((lighter + 0.05) / (darker + 0.05) >= 3,
                         qPrintable(QStringLiteral("%1 on %2 at %3 of the span")
                                        .arg(pixel.name(), background.name())
                                        .arg(at)));
            }
            QVERIFY2(drawnPixels > 0, qPrintable(QString::number(at)));
            QCOMPARE(background, at == 0.5 ? QColor(0, 0, 160) : QColor(Qt::black));
        }
    }

    // The seek bar shows the span as a bracket; at the whole file, none.
    void theSeekBarBracketsTheSpan()
    {
        const auto frameColourAt = [this](int x) {
            return m_line->grab().toImage().pixelColor(x, m_line->height() / 2).rgb();
        };
        m_line->setBackColor(rgbNumber(255, 255, 255));
        const QRgb frame = colorFromNumber(SystemColor::WindowFrame, m_line->palette()).rgb();
        const int left = m_line->pixelOf(20);
        QVERIFY(frameColourAt(left) != frame);
        m_strip->zoomAround(24, 1.0 / 6); // where 0:24 is, 0.4 of the way along
        QCOMPARE(m_strip->firstSeconds(), 20.0);
        QCOMPARE(frameColourAt(left), frame);
        QCOMPARE(frameColourAt(m_line->pixelOf(30)), frame);
        m_strip->showWholeFile();
        QVERIFY(frameColourAt(left) != frame);
    }

    void rulerSteps_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("firstLabel");
        QTest::newRow("ten hours") << 0.0 << 36000.0 << 10800.0 << "0:00";
        QTest::newRow("38 minutes") << 0.0 << 2318.2 << 600.0 << "0:00";
        QTest::newRow("ten seconds") << 1080.0 << 1090.0 << 2.0 << "18:00";
        QTest::newRow("a second") << 61.3 << 62.3 << 0.2 << "1:01.4";
        QTest::newRow("a tenth") << 3.0 << 3.1 << 0.02 << "0:03.00";
        QTest::newRow("past the hour") << 3600.0 << 3600.3 << 0.1 << "1:00:00.0";
    }
    void rulerSteps()
    {
        QFETCH(double, first);
        QFETCH(double, end);
        QFETCH(double, step);
        QFETCH(QString, firstLabel);
        // Labels 6 pixels a character on 276 pixels.
        const RulerTicks ruler =
            rulerTicks(first, end, 276, [](const QString& text) { return 6 * int(text.size()); });
        QCOMPARE(ruler.stepSeconds, step);
        QVERIFY(!ruler.ticks.empty());
        QCOMPARE(ruler.ticks.front().label, firstLabel);
        for (const RulerTick& tick : ruler.ticks)
            QVERIFY(tick.seconds >= first && tick.seconds < end);
    }

    void namedSoundLevel()
    {
        QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(m_strip);
        QVERIFY(strip);
        QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Sound level"));
        QCOMPARE(strip->role(), QAccessible::Graphic);
    }
};

QTEST_MAIN(TestLevelStrip)
#include "test_level_strip.moc"
