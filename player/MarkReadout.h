#pragma once

#include <QFont>
#include <QObject>
#include <QString>

class EditModel;
class LevelStrip;
class QLabel;

// The edit in figures, in a line under the level strip: the cut mark, "Mark 0:02.47 – 0:05.61
// (3.14 s)", or without a mark the ranges to remove and what the file then plays, "2 removed
// (1:12.40) · plays 36:32.10". The strip's accessible description reads the span it shows, the
// mark and the ranges: "Showing 0:00.00 – 0:10.00; Mark ...; Removed 0:01.00 – 0:02.00". The
// line underlines the figure of the edge the keys move. Figures wider than the line (a mark past
// the first hour) take a smaller type.
class MarkReadout : public QObject
{
    Q_OBJECT

public:
    MarkReadout(const EditModel& edits, QLabel& line, LevelStrip& strip, QObject* parent = nullptr);

    // The line for the edit, the active edge's figure put into activeFormat's %1 while the mark
    // is fixed; empty while there is neither a mark nor a range to remove.
    static QString text(const EditModel& edits, const QString& activeFormat = QStringLiteral("%1"));
    static QString stripDescription(double firstSeconds, double endSeconds, const EditModel& edits);

private:
    void show();
    void describeStrip();

    const EditModel& edits;
    QLabel& line;
    LevelStrip& strip;
    const QFont font; // the line's own type
};
