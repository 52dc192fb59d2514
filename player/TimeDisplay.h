#pragma once

#include <QObject>
#include <QString>
#include <array>

class CustomControl;

// A clock reading: the minutes, at least two digits, then the seconds in two digits.
// 0 ms reads "0000", 754,000 ms "1234", 6,000,000 ms "10000".
QString ClockText(float ms);

// The playlist's length tag for a play length: " - [mm:ss]". From 100 minutes on the minutes
// keep all their digits, so the tag stays true (" - [100:00]").
QString LengthTag(float ms);

// The digit clock of the cut panel: four digit cells, a colon, a minus sign in front of them in
// remaining-time mode, and a blank cell behind the minus sign.
class TimeDisplay : public QObject
{
    Q_OBJECT

public:
    struct Cells
    {
        std::array<CustomControl*, 4> MusicTime;
        CustomControl* Colon;
        CustomControl* Negative;
        CustomControl* BlankSpace;
    };

    TimeDisplay(const Cells& cells, QObject* parent = nullptr);

    // Puts a reading into the digit cells, touching only the cells whose digit changes. A reading
    // of 100 minutes or more shows hours and minutes, so the four cells stay truthful.
    void ShowClock(const QString& text);
    // The reading last shown.
    const QString& shown() const { return lastShown; }

    bool ShowElapsed() const { return showElapsed; }
    // Sets the mode without toggling: used once at start-up.
    void setShowElapsed(bool elapsed);
    // Switches between elapsed and remaining time.
    void TimeSetting();

signals:
    // The mode changed; the menu follows with its check marks.
    void modeChanged(bool showElapsed);
    // A button other than the left one was pressed on a cell: the owner opens the mode menu.
    void menuRequested();

private:
    void onCellMouseDown(short button);

    Cells cells;
    bool showElapsed = true;
    QString lastShown = QStringLiteral("0000");
};
