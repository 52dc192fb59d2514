#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class UserPrompts;
enum class PickerFolder;
struct FilePickerRequest;

// The open and save dialogs as the rest of the program uses them: option bits set as decimal
// text, and results as path text. An open result is a full path followed by two NULs, or a
// folder, a NUL, each name followed by a NUL, and one more NUL. Each dialog opens in the folder
// its kind was last used in, also in an earlier run.
class cCommonDLG
{
public:
    // Option bits the dialogs honour.
    static constexpr quint32 OverwritePrompt = 2;
    static constexpr quint32 AllowMultiSelect = 512;
    static constexpr quint32 FileMustExist = 4096;

    explicit cCommonDLG(UserPrompts& prompts);

    QWidget* hWnd() const { return m_owner; }
    void setHWnd(QWidget* owner) { m_owner = owner; }

    QString Flags() const { return m_flags; }
    void setFlags(const QString& flags) { m_flags = flags; }

    // The result of the last dialog; empty when nothing was chosen.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    void ShowOpen();
    // One existing cue sheet; the result reads as ShowOpen's.
    void ShowOpenCueSheet();
    // The chosen path, with ".mp3" appended when the name has another extension or none. Until a
    // file has been saved, the picker opens in firstFolder where one is given.
    void ShowSave(const QString& firstFolder = QString());

    // Splits an open result into the full path of the one file, or the folder followed by the
    // names. Returns false when the text has no two NULs in a row; a text shorter than four
    // characters (a cancel) leaves dFiles as it was.
    static bool ParseMultiFileName(const QString& sFileName, QStringList& dFiles);

private:
    void open(const QStringList& nameFilters);
    FilePickerRequest nextRequest(const QStringList& nameFilters, PickerFolder folder,
                                  const QString& firstFolder = QString());
    QString completedSaveName(const QString& chosen) const;

    UserPrompts& m_prompts;
    QWidget* m_owner = nullptr;
    QString m_flags;
    QString m_fileName;
    // The bits of the last dialog: a Flags text that is no number leaves them in force.
    quint32 m_optionBits = 0;
};
