#pragma once

#include <QStringList>
#include <deque>
#include <functional>

class QListWidget;
class cCommonDLG;

// The playlist held in two parallel lists: lstPlayList shows "n. name" for each file and
// lstPlayListPath, never shown, holds the file's full path at the same index.
//
// The removal scan and the renumbering let the event loop run now and then. A change of the
// lists that arrives meanwhile (another removal, an addition) waits until they are done, so
// no change ever works from a count that another one has made stale.
class Playlist
{
public:
    // Positions and counts stay within 16-bit signed numbers.
    static constexpr int MaxEntries = 32767;

    Playlist(QListWidget* lstPlayList, QListWidget* lstPlayListPath, cCommonDLG& dialog);

    // The add command: asks for one or several files and appends them. A cancel ends quietly.
    void OpenFiles();
    // Appends the files as the add command does, then makes the first entry current. Stops
    // quietly, without moving the current entry, once the list is full. Returns false then;
    // an addition that waits for a running change returns true and stops at the cap later.
    bool addFiles(const QStringList& fullPaths);

    // Removes every entry whose selection state equals SelectedState (every entry when
    // RemoveAll); the others keep their order and selection.
    void RemoveEntries(bool SelectedState, bool RemoveAll);
    // Numbers the entries 1, 2, 3... again, keeping the text after "n. ".
    void RenumberPlayList();
    // Called after every removal that took entries away.
    void whenEntriesRemoved(std::function<void()> removed) { m_removed = std::move(removed); }
    // Asked before a removal takes the entries of paths away: false keeps them, perhaps to run
    // retry later.
    using RemovalCheck = std::function<bool(const QStringList& paths, std::function<void()> retry)>;
    void checkRemovalsWith(RemovalCheck check) { m_check = std::move(check); }

private:
    // Runs the change now, or after the changes already running or waiting.
    void inTurn(std::function<void()> change);
    void openFilesNow();
    bool addFilesNow(const QStringList& fullPaths);
    void removeEntriesNow(bool SelectedState, bool RemoveAll);
    void renumberNow();
    // Both lists hold exactly these entries afterwards, none of them selected.
    void replaceEntries(const QStringList& texts, const QStringList& paths);

    QListWidget* m_display;
    QListWidget* m_paths;
    cCommonDLG& m_dialog;
    std::deque<std::function<void()>> m_waiting;
    bool m_changing = false;
    std::function<void()> m_removed;
    RemovalCheck m_check;
};
