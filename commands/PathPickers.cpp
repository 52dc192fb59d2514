/*
 * Connects the browse buttons to the file and folder pickers and puts the chosen path into the box
 * that belongs to each. The file pickers leave a box as it was when no path comes back. Choosing
 * file 1 of the join also asks for its analysis, so that a later merge in the middle mode may find
 * the length ready.
 */
#include "commands/PathPickers.h"

#include "base/SurgeryError.h"
#include "controls/MorphButton.h"
#include "dialogs/cBrowseForFolder.h"
#include "dialogs/cCommonDLG.h"
#include "mp3/Mp3Analyses.h"
#include "panels/Panels.h"

#include <QLineEdit>

namespace {

const QString OpenOneFile = "528384"; // explorer, file must exist

QString beforeFirstNul(const QString& text)
{
    // Whatever follows a NUL is dropped: "a.mp3", NUL, "b.mp3" gives "a.mp3".
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

void analyseAhead(const QString& path)
{
    try {
        // The result is dropped: the call only gets the analysis going, and an error here must not
        // disturb the choice of a path.
        Mp3Analyses::shared().of(path);
    } catch (const SurgeryError&) {
        // Reported when the file is used.
    }
}

} // namespace

PathPickers::PathPickers(const CommandServices& services, const DividePanel& divide,
                         const JoinPanel& join, QObject* parent)
    : QObject(parent), s(services), divide(divide), join(join)
{
    for (int index = 0; index < 2; ++index)
        connect(join.fltBrowse[index], &MorphButton::Click, this,
                [this, index] { fltBrowse_Click(index); });
    connect(divide.fltBrowse3, &MorphButton::Click, this, &PathPickers::fltBrowse3_Click);
    connect(divide.fltBrowse1, &MorphButton::Click, this, &PathPickers::fltBrowse1_Click);
    connect(divide.fltBrowseCue, &MorphButton::Click, this, &PathPickers::fltBrowseCue_Click);
}

QString PathPickers::pickExistingFile()
{
    // The dialog is shared with the save picker, which sets other flags, so owner and flags are
    // set before each showing.
    s.dialog->setHWnd(s.owner);
    s.dialog->setFlags(OpenOneFile);
    s.dialog->ShowOpen();
    return beforeFirstNul(s.dialog->FileName());
}

void PathPickers::fltBrowse_Click(int index)
{
    const QString path = pickExistingFile();
    if (path.isEmpty())
        return;
    (index == 0 ? join.txtSource : join.txtDest)->setText(path);
    // The middle mode will ask for file 1's length: its analysis starts now.
    if (index == 0)
        analyseAhead(path);
}

void PathPickers::fltBrowse3_Click()
{
    const QString path = pickExistingFile();
    if (!path.isEmpty())
        divide.txtSourcediv->setText(path);
}

void PathPickers::fltBrowse1_Click()
{
    cBrowseForFolder picker(*s.prompts);
    divide.txtDir->setText(picker.BrowseForFolder(s.owner));
}

void PathPickers::fltBrowseCue_Click()
{
    s.dialog->setHWnd(s.owner);
    s.dialog->setFlags(OpenOneFile);
    s.dialog->ShowOpenCueSheet();
    const QString path = beforeFirstNul(s.dialog->FileName());
    if (!path.isEmpty())
        divide.txtCue->setText(path);
}
