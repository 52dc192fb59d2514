// The level strip under the seek bar: its columns over tone, quiet passages and silences, its
// gaps, its filling in, the mark over it, where it lies and how assistive technology names it.
#include "StripPixels.h"
#include "controls/LevelStrip.h"
#include "controls/SeekLine.h"
#include "mp3/FrameLevels.h"

#include <QAccessible>
#include <QTest>
#include <cmath>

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
// passage, a long near-silence, and a silence too short to show.
const Stretch stretches[] = {
    {10.0, 10.3, 0}, {20.0, 25.0, peakOfMinus40Db}, {30.0, 35.0, peakOfMinus70Db}, {45.0, 45.1, 0}};

std::shared_ptr<FrameLevels> minuteOfLevels(double publishedSeconds = fileSeconds)
{
    const auto frames = qsizetype(std::ceil(fileSeconds / frameSeconds));
    auto levels = std::make_shared<FrameLevels>(frames);
    for (qsizetype k = 0; k < frames; ++k) {
        const double at = double(k) * frameSeconds;
        int peak = peakOfMinus6Db;
        for (const Stretch& s : stretches)
            if (at >= s.from && at + frameSeconds <= s.to + 1e-9)
                peak = s.peak;
        levels->setPeak(k, peak);
    }
    levels->publish(std::min(frames, qsizetype(publishedSeconds / frameSeconds)));
    return levels;
}

} // namespace

class TestLevelStrip : public QObject
{
    Q_OBJECT

    QWidget m_panel;
    SeekLine* m_line = nullptr;
    LevelStrip* m_strip = nullptr;

    int columnAt(double seconds) const { return m_line->pixelOf(float(seconds)); }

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
        QCOMPARE(m_strip->geometry(), QRect(8, 78, 276, LevelStrip::StripHeight));
        m_line->setGeometry(10, 40, 200, 20);
        QCOMPARE(m_strip->geometry(), QRect(10, 60, 200, LevelStrip::StripHeight));
    }

    void toneHighQuietPassagesLowSilencesEmpty()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        const QImage image = m_strip->grab().toImage();
        for (double at : {2.0, 15.0, 40.0, 55.0})
            QVERIFY2(greenHeight(image, columnAt(at)) >= 0.8 * LevelStrip::StripHeight,
                     qPrintable(QString::number(at)));
        const int quiet = greenHeight(image, columnAt(22.5));
        QVERIFY2(quiet > 0 && quiet <= LevelStrip::StripHeight / 2,
                 qPrintable(QString::number(quiet)));
        for (double at = 30.5; at < 34.5; at += 0.5)
            QCOMPARE(greenHeight(image, columnAt(at)), 0);
    }

    // The 0.3 s silence is narrower than a column (about 0.23 s here), yet shows.
    void aSilenceOfAThirdOfASecondShowsAsAGap()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        const QImage image = m_strip->grab().toImage();
        int gaps = 0;
        for (int x = columnAt(10.0) - 1; x <= columnAt(10.3) + 1; ++x)
            gaps += greenHeight(image, x) == 0;
        QVERIFY(gaps >= 1);
        // Its neighbours are tone.
        QVERIFY(greenHeight(image, columnAt(10.0) - 3) >= 0.8 * LevelStrip::StripHeight);
        QVERIFY(greenHeight(image, columnAt(10.3) + 3) >= 0.8 * LevelStrip::StripHeight);
    }

    void fillsInAsTheLevelsArrive()
    {
        const std::shared_ptr<FrameLevels> levels = minuteOfLevels(15);
        m_strip->setLevels(levels, frameSeconds, 0);
        QImage image = m_strip->grab().toImage();
        QVERIFY(greenHeight(image, columnAt(5)) > 0);
        QCOMPARE(greenHeight(image, columnAt(40)), 0);

        levels->publish(levels->frameCount());
        m_strip->levelsGrew();
        image = m_strip->grab().toImage();
        QVERIFY(greenHeight(image, columnAt(40)) >= 0.8 * LevelStrip::StripHeight);
    }

    void theCutMarkLiesOverIt()
    {
        m_strip->setLevels(minuteOfLevels(), frameSeconds, 0);
        m_line->SeekTo(40);
        m_line->setStartClipMark(true);
        m_line->SeekTo(50);
        m_line->setStartClipMark(false);
        const QImage image = m_strip->grab().toImage();
        const QColor inside = image.pixelColor(columnAt(45), 0);
        const QColor outside = image.pixelColor(columnAt(55), 0);
        QVERIFY2(inside.blue() > 80 && inside.green() == 0, qPrintable(inside.name()));
        QCOMPARE(outside, QColor(Qt::black));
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
