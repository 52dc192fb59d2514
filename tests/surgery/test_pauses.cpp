// Pauses found on per-frame peak levels: where they are, where the boundary in each falls, which
// parts a minimum length merges, and where boundaries move to find one. Frames of 0.1 s here.
#include "surgery/Pauses.h"

#include <QList>
#include <QTest>

using Frames = std::vector<std::ptrdiff_t>;
// Test columns are stored by meta type, so the row type of each column has to be known to Qt.
Q_DECLARE_METATYPE(Frames)
Q_DECLARE_METATYPE(std::vector<float>)

namespace {

// At this length a pause of 1.0 s is 10 frames and a minimum part of 2.0 s is 20, which the rows
// below count on.
constexpr double frameSeconds = 0.1;

// Runs of frames of one level, one after another; then single frames set to their own level.
std::vector<float> levels(const QList<std::pair<int, float>>& runs,
                          const QList<std::pair<int, float>>& frames = {})
{
    std::vector<float> all;
    for (const auto& [count, level] : runs)
        all.insert(all.end(), size_t(count), level);
    // These positions count from the start of the whole list, not of a run, and must lie within
    // the frames the runs have made.
    for (const auto& [frame, level] : frames)
        all[size_t(frame)] = level;
    return all;
}

// The two lie on either side of -40, the level most rows use.
constexpr float loud = -10;
constexpr float quiet = -60;

} // namespace

// Each data function pairs small hand-made inputs with the frames expected, and its test makes one
// call and compares. The steps are tested apart: finding pauses, choosing boundaries in them,
// moving given boundaries to them, and snapping a single edge, so a failure points at one step.
class TestPauses : public QObject
{
    Q_OBJECT

private slots:
    void boundariesFallInPauses_data()
    {
        QTest::addColumn<std::vector<float>>("levels");
        QTest::addColumn<double>("minPause");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("minPart");
        QTest::addColumn<Frames>("boundaries");
        // The first pause is frames 10 to 21, with its lowest level at 15; the second has 5
        // frames, fewer than the 10 needed.
        QTest::newRow("the quietest frame of a pause; a short pause passed over")
            << levels({{10, loud}, {12, quiet}, {10, loud}, {5, quiet}, {10, loud}}, {{15, -80}})
            << 1.0 << -40.0 << 0.0 << Frames{15};
        // Frames 10 to 19 are just long enough. Their middle is 14.5, and of the two frames
        // equally near it the earlier, 14, is taken.
        QTest::newRow("exactly the shortest pause counts, a frame less does not")
            << levels({{10, loud}, {10, quiet}, {10, loud}, {9, quiet}, {10, loud}}) << 1.0 << -40.0
            << 0.0 << Frames{14};
        QTest::newRow("equally quiet: the middle of the pause")
            << levels({{5, loud}, {11, quiet}, {5, loud}}) << 1.0 << -40.0 << 0.0 << Frames{10};
        // Only levels strictly below the threshold are quiet.
        QTest::newRow("a frame at the level is no pause")
            << levels({{5, loud}, {20, -40}, {5, loud}}) << 1.0 << -40.0 << 0.0 << Frames{};
        // Only the pause between loud frames counts, 30 to 49, whose middle of 39.5 gives 39. A
        // boundary in the outer ones would cut off a part of mere silence.
        QTest::newRow("silence at the start and the end makes no part")
            << levels({{20, quiet}, {10, loud}, {20, quiet}, {10, loud}, {20, quiet}}) << 1.0
            << -40.0 << 0.0 << Frames{39};
        QTest::newRow("a lower level finds fewer pauses")
            << levels({{10, loud}, {15, -50}, {10, loud}, {15, -70}, {10, loud}}) << 1.0 << -60.0
            << 0.0 << Frames{42};
        // 3.0 s is 30 frames: the run of 15 is too short, and the run from 35 to 69 has its middle
        // at 52.
        QTest::newRow("a longer pause length finds fewer pauses")
            << levels({{10, loud}, {15, quiet}, {10, loud}, {35, quiet}, {10, loud}}) << 3.0
            << -40.0 << 0.0 << Frames{52};
        // The pauses offer 14, 34 and 94. A boundary at 14 would leave a first part under 20
        // frames, so it is dropped; 34 is measured from the start, and the last part, 94 to 120,
        // has 26.
        QTest::newRow("a minimum part passes over pauses too early")
            << levels({{10, loud},
                       {10, quiet},
                       {10, loud},
                       {10, quiet},
                       {50, loud},
                       {10, quiet},
                       {20, loud}})
            << 1.0 << -40.0 << 2.0 << Frames{34, 94};
        // Ten loud frames fewer at the end leave 110 - 94 = 16 frames, under the minimum of 20, so
        // the boundary at 94 goes and its part joins the one before.
        QTest::newRow("a minimum part merges a short last part")
            << levels({{10, loud},
                       {10, quiet},
                       {10, loud},
                       {10, quiet},
                       {50, loud},
                       {10, quiet},
                       {10, loud}})
            << 1.0 << -40.0 << 2.0 << Frames{34};
        // One run that touches both the start and the end has no sound to divide.
        QTest::newRow("nothing loud: no pause")
            << levels({{50, quiet}}) << 1.0 << -40.0 << 0.0 << Frames{};
        QTest::newRow("no frames") << levels({}) << 1.0 << -40.0 << 0.0 << Frames{};
    }
    void boundariesFallInPauses()
    {
        QFETCH(std::vector<float>, levels);
        QFETCH(double, minPause);
        QFETCH(double, level);
        QFETCH(double, minPart);
        // QTEST compares with the current row's column of that name, so the name must match the
        // one added above.
        QTEST(pauseBoundaries(levels, frameSeconds, {minPause, level, minPart}), "boundaries");
    }

    void pausesTellTheirFrames()
    {
        // The empty braces take the default settings, under which these 12 frames must count as a
        // pause.
        const std::vector<Pause> pauses =
            findPauses(levels({{10, loud}, {12, quiet}, {10, loud}}, {{13, -70}, {19, -70}}),
                       frameSeconds, {});
        // A failed comparison leaves the test here, so the element below is read only if it
        // exists.
        QCOMPARE(pauses.size(), size_t(1));
        QCOMPARE(pauses[0].first, std::ptrdiff_t(10));
        // The last frame is inclusive: 12 frames from 10 end at 21.
        QCOMPARE(pauses[0].last, std::ptrdiff_t(21));
        // Of the two quietest frames, the one nearer the middle (15.5).
        QCOMPARE(pauses[0].quietest, std::ptrdiff_t(13));
    }

    void boundariesMoveToTheNearestPause_data()
    {
        QTest::addColumn<Frames>("boundaries");
        QTest::addColumn<Frames>("quietest"); // of the pauses, in order
        // Counted in frames, not seconds.
        QTest::addColumn<int>("window");
        QTest::addColumn<Frames>("moved");
        QTest::addColumn<int>("unmoved");
        QTest::newRow("one moves, one finds none within the window")
            << Frames{50, 100} << Frames{45, 130} << 10 << Frames{45, 100} << 1;
        QTest::newRow("the nearer of two") << Frames{50} << Frames{42, 55} << 10 << Frames{55} << 0;
        QTest::newRow("at the window's edge") << Frames{50} << Frames{40} << 10 << Frames{40} << 0;
        // Both pauses are 11 frames away, one more than the window, so the boundary stays and is
        // counted as unmoved.
        QTest::newRow("a frame beyond it") << Frames{50} << Frames{39, 61} << 10 << Frames{50} << 1;
        // Both boundaries are 1 frame from the pause. If both took it, they would coincide at 51
        // with an empty part between them.
        QTest::newRow("a pause is taken once")
            << Frames{50, 52} << Frames{51} << 5 << Frames{51, 52} << 1;
        QTest::newRow("no pauses") << Frames{30, 60} << Frames{} << 10 << Frames{30, 60} << 2;
    }
    void boundariesMoveToTheNearestPause()
    {
        QFETCH(Frames, boundaries);
        QFETCH(Frames, quietest);
        QFETCH(int, window);
        std::vector<Pause> pauses;
        // Only the quietest frame varies between rows; the pause is given two frames on either
        // side of it.
        for (const std::ptrdiff_t frame : quietest)
            pauses.push_back({frame - 2, frame + 2, frame});
        const MovedBoundaries moved = moveToNearestPauses(boundaries, pauses, window);
        QTEST(moved.frames, "moved");
        QTEST(moved.unmoved, "unmoved");
    }

    void anEdgeSnapsToTheQuietestFrameNearIt_data()
    {
        QTest::addColumn<std::vector<float>>("levels");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("snapped");
        // Three dips in 20 loud frames: a deep one at 3 and two equal ones at 8 and 12.
        const std::vector<float> dips = levels({{20, loud}}, {{3, -50}, {8, -30}, {12, -30}});
        // The search covers frames 1 to 11, where depth outweighs distance: 3 wins although 8 is
        // nearer.
        QTest::newRow("the quietest within the radius") << dips << 6 << 5 << 3;
        // Frames 13 to 17 are equally loud, so the nearest is the edge itself.
        QTest::newRow("beyond the radius it stays") << dips << 15 << 2 << 15;
        QTest::newRow("equally quiet: the nearer") << dips << 9 << 5 << 8;
        QTest::newRow("equally quiet and equally near: the earlier") << dips << 10 << 2 << 8;
        // The range is cut off at frame 0, which leaves 0 to 6.
        QTest::newRow("near the start") << dips << 1 << 5 << 3;
        // Frame 25 is first brought back to 19, the last one, so the search covers 9 to 19 and
        // finds 12 but not 8.
        QTest::newRow("past the end: the last frame's neighbourhood") << dips << 25 << 10 << 12;
    }
    void anEdgeSnapsToTheQuietestFrameNearIt()
    {
        QFETCH(std::vector<float>, levels);
        QFETCH(int, frame);
        QFETCH(int, radius);
        // The cast matches the column's type, as QTEST needs both sides to be the same.
        QTEST(int(quietestFrameNear(levels, frame, radius)), "snapped");
    }
};

QTEST_GUILESS_MAIN(TestPauses)
#include "test_pauses.moc"
