#pragma once

#include <QFont>
#include <QObject>
#include <QString>

class CutMarkSamples;
class LevelStrip;
class QLabel;

// The cut mark in figures, "Mark 0:02.47 – 0:05.61 (3.14 s)", in a line under the level strip;
// the strip's accessible description reads the span it shows and then the mark, "Showing 0:00.00 –
// 0:10.00; Mark ..." or "...; No mark". The line underlines the figure of the edge the keys move,
// and the strip draws that edge brighter. A mark's figures wider than the line (a mark past the
// first hour) take a smaller type.
class MarkReadout : public QObject
{
    Q_OBJECT

public:
    MarkReadout(CutMarkSamples& marks, QLabel& line, LevelStrip& strip, QObject* parent = nullptr);

    // The line for a mark, the active edge's figure put into activeFormat's %1 while the mark is
    // fixed; empty while there is none.
    static QString text(const CutMarkSamples& marks,
                        const QString& activeFormat = QStringLiteral("%1"));
    static QString stripDescription(double firstSeconds, double endSeconds,
                                    const CutMarkSamples& marks);

private:
    void show();
    void describeStrip();

    CutMarkSamples& marks;
    QLabel& line;
    LevelStrip& strip;
    const QFont font; // the line's own type
};
