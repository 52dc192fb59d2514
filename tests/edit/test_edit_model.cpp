// The edit model without a widget: each action of the person is one step that undo takes back and
// redo does again, a drag's moves make one step, playback's following is no step; Delete puts the
// mark among the ranges to remove, merged, and takes a range back; a new file starts empty; the
// ranges count as unsaved until the stack's clean state says otherwise.
#include "edit/EditModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int Rate = 44100;

using Ranges = std::vector<SampleRange>;

// The mark as text, for comparisons that show what differs: "none", "3000-6000 end", "following
// from 3000 at 4000".
QString markOf(const EditModel& edits)
{
    const CutMarkSamples& mark = edits.mark();
    if (!mark.isSet())
        return QStringLiteral("none");
    if (mark.endFollows())
        return QStringLiteral("following from %1 at %2").arg(mark.start()).arg(mark.end());
    return QStringLiteral("%1-%2 %3")
        .arg(mark.start())
        .arg(mark.end())
        .arg(mark.activeEdge() == CutMarkSamples::Edge::Start ? "start" : "end");
}

} // namespace

class TestEditModel : public QObject
{
    Q_OBJECT

private slots:
    void eachActionIsOneStep()
    {
        EditModel edits;
        edits.openFile("/music/show.mp3");
        edits.pressStart(3000, Rate);
        edits.follow(3500);
        edits.follow(4000); // playback: no step
        edits.pressEnd(4410);
        edits.moveEdge(CutMarkSamples::Edge::Start, 2000);
        QCOMPARE(edits.steps().count(), 3);
        QCOMPARE(markOf(edits), "2000-4410 start");

        edits.steps().undo();
        QCOMPARE(markOf(edits), "3000-4410 end");
        edits.steps().undo();
        // The end follows again, from where it was when it was pressed.
        QCOMPARE(markOf(edits), "following from 3000 at 4000");
        edits.steps().undo();
        QCOMPARE(markOf(edits), "none");
        edits.steps().redo();
        edits.steps().redo();
        edits.steps().redo();
        QCOMPARE(markOf(edits), "2000-4410 start");
    }

    void aDragIsOneStep()
    {
        EditModel edits;
        edits.placeMark(1000, 9000, Rate);
        edits.takeEdge(CutMarkSamples::Edge::Start);
        for (const qint64 to : {1200, 1500, 2500})
            edits.dragEdge(to);
        edits.takeEdge(CutMarkSamples::Edge::End);
        edits.dragEdge(8000);
        QCOMPARE(edits.steps().count(), 3);
        QCOMPARE(markOf(edits), "2500-8000 end");
        edits.steps().undo();
        QCOMPARE(markOf(edits), "2500-9000 end");
        edits.steps().undo();
        QCOMPARE(markOf(edits), "1000-9000 start");
    }

    void deleteRemovesTheMarkAndTakesARangeBack()
    {
        EditModel edits;
        QSignalSpy removedChanged(&edits, &EditModel::removedChanged);
        edits.placeMark(10 * Rate, 20 * Rate, Rate);
        QVERIFY(edits.removeMarkOrTakeBack(0));
        QCOMPARE(edits.removed(), (Ranges{{10 * Rate, 20 * Rate}}));
        QCOMPARE(markOf(edits), "none");
        // A second range touching the first one merges with it.
        edits.placeMark(20 * Rate, 25 * Rate, Rate);
        QVERIFY(edits.removeMarkOrTakeBack(0));
        edits.placeMark(40 * Rate, 41 * Rate, Rate);
        QVERIFY(edits.removeMarkOrTakeBack(0));
        QCOMPARE(edits.removed(), (Ranges{{10 * Rate, 25 * Rate}, {40 * Rate, 41 * Rate}}));
        QCOMPARE(edits.removedSamples(), 16 * Rate);
        QCOMPARE(edits.removedRangeAt(24 * Rate), (SampleRange{10 * Rate, 25 * Rate}));
        QVERIFY(!edits.removedRangeAt(25 * Rate));

        // Without a mark, outside the ranges nothing happens; inside, the range comes back.
        QVERIFY(!edits.removeMarkOrTakeBack(30 * Rate));
        QVERIFY(edits.removeMarkOrTakeBack(40 * Rate + 5));
        QCOMPARE(edits.removed(), (Ranges{{10 * Rate, 25 * Rate}}));
        edits.steps().undo();
        QCOMPARE(edits.removed(), (Ranges{{10 * Rate, 25 * Rate}, {40 * Rate, 41 * Rate}}));
        edits.steps().undo();
        QCOMPARE(markOf(edits), QStringLiteral("%1-%2 end").arg(40 * Rate).arg(41 * Rate));
        QCOMPARE(edits.removed(), (Ranges{{10 * Rate, 25 * Rate}}));
        QVERIFY(removedChanged.count() >= 5);
    }

    // A mark whose end still follows playback is no range yet.
    void aFollowingMarkIsNotRemoved()
    {
        EditModel edits;
        edits.pressStart(1000, Rate);
        edits.follow(5000);
        QVERIFY(!edits.removeMarkOrTakeBack(0));
        QVERIFY(edits.removed().empty());
    }

    void anotherFileStartsEmpty()
    {
        EditModel edits;
        edits.openFile("/music/a.mp3");
        edits.setLength(60 * Rate, Rate);
        edits.placeMark(Rate, 2 * Rate, Rate);
        edits.removeMarkOrTakeBack(0);
        QVERIFY(edits.hasUnsavedRemovals());
        QCOMPARE(edits.remainingSamples(), 59 * Rate);
        edits.openFile("/music/a.mp3"); // the same file plays on
        QCOMPARE(edits.removed().size(), size_t(1));
        edits.openFile("/music/b.mp3");
        QVERIFY(edits.removed().empty());
        QCOMPARE(markOf(edits), "none");
        QCOMPARE(edits.steps().count(), 0);
        QCOMPARE(edits.lengthSamples(), 0);
    }

    void savedRangesAreNotUnsaved()
    {
        EditModel edits;
        edits.placeMark(Rate, 2 * Rate, Rate);
        QVERIFY(!edits.hasUnsavedRemovals()); // a mark alone loses nothing
        edits.removeMarkOrTakeBack(0);
        QVERIFY(edits.hasUnsavedRemovals());
        edits.steps().setClean();
        QVERIFY(!edits.hasUnsavedRemovals());
        edits.steps().undo();
        edits.steps().redo();
        QVERIFY(!edits.hasUnsavedRemovals());
        edits.placeMark(3 * Rate, 4 * Rate, Rate);
        QVERIFY(edits.hasUnsavedRemovals());
    }
};

QTEST_GUILESS_MAIN(TestEditModel)
#include "test_edit_model.moc"
