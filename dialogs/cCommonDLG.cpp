/*
 * Turns the program's option text into a picker request, runs the picker through the prompts and
 * keeps the answer as path text in m_fileName. Open and save share nextRequest, which also finds
 * the starting folder. A choice stores its folder for the next time, while a cancel stores nothing
 * and empties the result. ParseMultiFileName takes an open result apart again, so its splitting
 * must match what openResult builds.
 */
#include "dialogs/cCommonDLG.h"

#include "dialogs/Settings.h"
#include "dialogs/UserPrompts.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString mp3Filter = QStringLiteral("Mp3 File (*.[mM][pP]3)");
const QString cueFilter = QStringLiteral("Cue Sheet (*.[cC][uU][eE])");
const QString allFilesFilter = QStringLiteral("All Files (*)");

const QChar nul = u'\0';

// Needs at least one file, which open checks first. "/m/a.mp3" and "/m/b.mp3" become "/m", "a.mp3"
// and "b.mp3", each followed by a NUL, then one more NUL.
QString openResult(const QStringList& files)
{
    if (files.size() == 1)
        return files.first() + nul + nul;

    const QDir folder = QFileInfo(files.first()).dir();
    QString result = folder.path() + nul;
    for (const QString& file : files)
        result += folder.relativeFilePath(file) + nul;
    return result + nul;
}

// Looks at the three letters after the last point of the name itself, never of a folder.
bool hasMp3Extension(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot + 1, 3).compare(u"mp3", Qt::CaseInsensitive) == 0;
}

} // namespace

cCommonDLG::cCommonDLG(UserPrompts& prompts) : m_prompts(prompts) {}

FilePickerRequest cCommonDLG::nextRequest(const QStringList& nameFilters, PickerFolder folder,
                                          const QString& firstFolder)
{
    bool isNumber = false;
    // "4608" is 512 + 4096: several files may be picked and they must exist, with no overwrite
    // prompt.
    const quint32 bits = m_flags.trimmed().toUInt(&isNumber);
    if (isNumber)
        m_optionBits = bits;

    FilePickerRequest request;
    request.owner = m_owner;
    request.nameFilters = nameFilters;
    request.multipleSelection = m_optionBits & AllowMultiSelect;
    request.fileMustExist = m_optionBits & FileMustExist;
    request.overwritePrompt = m_optionBits & OverwritePrompt;
    request.startFolder = readStoredPickerFolder(folder, firstFolder);
    return request;
}

void cCommonDLG::ShowOpen()
{
    open({mp3Filter, allFilesFilter});
}

void cCommonDLG::ShowOpenCueSheet()
{
    open({cueFilter, allFilesFilter});
}

void cCommonDLG::open(const QStringList& nameFilters)
{
    const QStringList files = m_prompts.pickOpenFiles(nextRequest(nameFilters, PickerFolder::Open));
    if (!files.isEmpty())
        writeStoredPickerFolder(PickerFolder::Open, QFileInfo(files.first()).absolutePath());
    m_fileName = files.isEmpty() ? QString() : openResult(files);
}

void cCommonDLG::ShowSave(const QString& firstFolder)
{
    const QString chosen =
        m_prompts.pickSaveFile(nextRequest({mp3Filter}, PickerFolder::Save, firstFolder));
    // Stored before completedSaveName can ask about replacing, so a No there still keeps the
    // folder.
    if (!chosen.isEmpty())
        writeStoredPickerFolder(PickerFolder::Save, QFileInfo(chosen).absolutePath());
    m_fileName = chosen.isEmpty() ? QString() : completedSaveName(chosen);
}

QString cCommonDLG::completedSaveName(const QString& chosen) const
{
    if (hasMp3Extension(chosen))
        return chosen;

    // The dialog asked about the name as chosen, not about the name completed here.
    const QString completed = chosen + ".mp3";
    // "take.wav" becomes "take.wav.mp3", which may exist though "take.wav" does not. A No returns
    // an empty name, as a cancel does.
    if (QFileInfo::exists(completed) &&
        !m_prompts.askYesNo(m_owner,
                            QFileInfo(completed).fileName() +
                                " already exists.\nDo you want to replace it?",
                            "Confirm Save As"))
        return {};
    return completed;
}

bool cCommonDLG::ParseMultiFileName(const QString& sFileName, QStringList& dFiles)
{
    if (sFileName.size() < 4)
        return true;
    const qsizetype end = sFileName.indexOf(QString(2, nul));
    if (end < 0)
        return false;
    // Cutting before the pair of NULs keeps split from adding empty entries at the end; a single
    // file gives a list of one.
    dFiles = sFileName.left(end).split(nul);
    return true;
}
