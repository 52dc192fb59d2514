#pragma once

#include <QObject>
#include <functional>

class EditModel;
class RemoveCommand;
class QWidget;
class UserPrompts;

// The question before ranges to remove that no file holds yet are lost: when another file plays,
// when the file's entry leaves the playlist, when the window closes. Save saves them first and
// then goes on; Discard lets them go; Cancel stays.
class UnsavedRemovals : public QObject
{
    Q_OBJECT

public:
    UnsavedRemovals(QWidget* owner, UserPrompts& prompts, EditModel& edits, RemoveCommand& remove,
                    QObject* parent = nullptr);

    // True when nothing is lost by going on now (nothing unsaved, or Discard); false to stay,
    // after Cancel, or after Save, whose copy runs then next once the ranges are saved.
    bool mayLeave(std::function<void()> next);

private:
    QWidget* owner;
    UserPrompts& prompts;
    EditModel& edits;
    RemoveCommand& remove;
};
