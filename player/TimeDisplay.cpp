#include "player/TimeDisplay.h"

#include "base/LenientNumber.h"
#include "controls/CustomControl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FirstDigitPicture = 11; // pictures 11 to 20 are the digits 0 to 9
constexpr int ColonPicture = 21;
constexpr int MinusPicture = 23;
constexpr int BlankPicture = 24;
constexpr short LeftButton = 1;

qint64 wholeSeconds(float ms)
{
    return static_cast<qint64>(roundHalfEven(double(ms))) / 1000;
}

QString twoDigits(qint64 n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString ClockText(float ms)
{
    // A remaining time read from a file whose length changed under it never shows below zero.
    const qint64 s = std::max<qint64>(wholeSeconds(ms), 0);
    return twoDigits(s / 60) + twoDigits(s % 60);
}

QString LengthTag(float ms)
{
    const QString text = ClockText(ms);
    return " - [" + text.left(text.size() - 2) + ":" + text.right(2) + "]";
}

TimeDisplay::TimeDisplay(const Cells& cells, QObject* parent) : QObject(parent), cells(cells)
{
    cells.Colon->setPictureId(ColonPicture);
    cells.Negative->setPictureId(MinusPicture);
    cells.BlankSpace->setPictureId(BlankPicture);
    for (CustomControl* cell : cells.MusicTime)
        cell->setPictureId(FirstDigitPicture);

    for (CustomControl* cell : cells.MusicTime)
        connect(cell, &CustomControl::MouseDown, this,
                [this](short button, short, float, float) { onCellMouseDown(button); });
    connect(cells.Colon, &CustomControl::MouseDown, this,
            [this](short button, short, float, float) { onCellMouseDown(button); });
    connect(cells.Negative, &CustomControl::MouseDown, this,
            [this](short button, short, float, float) { onCellMouseDown(button); });
    connect(cells.BlankSpace, &CustomControl::Click, this, &TimeDisplay::TimeSetting);
}

void TimeDisplay::ShowClock(const QString& text)
{
    lastShown = text;
    QString digits = text;
    if (digits.size() > 4) {
        // Minutes need three digits or more: show hours and minutes instead, at most 99:59.
        const qint64 minutes =
            std::min<qint64>(digits.left(digits.size() - 2).toLongLong(), 99 * 60 + 59);
        digits = twoDigits(minutes / 60) + twoDigits(minutes % 60);
    }
    // A changed cell schedules its own repaint. The clock turns no event loop: a tick may come
    // in the middle of any other handler, which must not see input handled under it.
    for (qsizetype i = 0; i < digits.size() && i < 4; ++i) {
        const int picture = FirstDigitPicture + digits[i].digitValue();
        if (cells.MusicTime[i]->PictureId() != picture)
            cells.MusicTime[i]->setPictureId(picture);
    }
}

void TimeDisplay::setShowElapsed(bool elapsed)
{
    showElapsed = elapsed;
    cells.Negative->setVisible(!elapsed);
    emit modeChanged(showElapsed);
}

void TimeDisplay::TimeSetting()
{
    cells.Negative->setVisible(cells.Negative->isHidden());
    showElapsed = !showElapsed;
    emit modeChanged(showElapsed);
}

void TimeDisplay::onCellMouseDown(short button)
{
    if (button == LeftButton)
        TimeSetting();
    else
        emit menuRequested();
}
