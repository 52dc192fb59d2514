#include "window/Playlist.h"

#include "dialogs/cCommonDLG.h"

#include <QCoreApplication>
#include <QListWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr int entriesBetweenYields = 256;

// Lets the window repaint during long lists. Input waits until both lists agree again; a
// change that reaches the playlist anyway (from a timer, a queued call) waits its turn.
void yieldNowAndThen(int index)
{
    if (index % entriesBetweenYields == entriesBetweenYields - 1)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QStringList chosenPaths(const QStringList& dialogResult)
{
    if (dialogResult.size() == 1)
        return dialogResult;

    QString folder = dialogResult.first();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    QStringList paths;
    for (qsizetype i = 1; i < dialogResult.size(); ++i)
        paths.append(folder + dialogResult[i]);
    return paths;
}

// Asking each entry whether it is selected searches the whole selection every time.
std::vector<bool> selectionStates(const QListWidget& list)
{
    std::vector<bool> selected(list.count(), false);
    for (const QItemSelectionRange& range : list.selectionModel()->selection())
        std::fill(selected.begin() + range.top(), selected.begin() + range.bottom() + 1, true);
    return selected;
}

QString displayText(int number, const QString& name)
{
    return QString::number(number) + ". " + name;
}

// The text after "n. ": everything past the first "." and the one blank after it.
QString textAfterNumber(const QString& text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return text;
    const qsizetype blank = dot + 1;
    return text.mid(blank < text.size() && text[blank] == u' ' ? blank + 1 : blank);
}

} // namespace

Playlist::Playlist(QListWidget* lstPlayList, QListWidget* lstPlayListPath, cCommonDLG& dialog)
    : m_display(lstPlayList), m_paths(lstPlayListPath), m_dialog(dialog)
{
    m_display->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every entry is one line in the list's one font. Without this the view measures the text
    // of every entry again after each change, which makes long lists slow.
    m_display->setUniformItemSizes(true);
    m_paths->hide();
}

void Playlist::inTurn(std::function<void()> change)
{
    m_waiting.push_back(std::move(change));
    if (m_changing)
        return;
    m_changing = true;
    while (!m_waiting.empty()) {
        const std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
    m_changing = false;
}

void Playlist::OpenFiles()
{
    inTurn([this] { openFilesNow(); });
}

bool Playlist::addFiles(const QStringList& fullPaths)
{
    if (m_changing) {
        inTurn([this, fullPaths] { addFilesNow(fullPaths); });
        return true;
    }
    bool allAdded = true;
    inTurn([&] { allAdded = addFilesNow(fullPaths); });
    return allAdded;
}

void Playlist::RemoveEntries(bool SelectedState, bool RemoveAll)
{
    inTurn([=, this] { removeEntriesNow(SelectedState, RemoveAll); });
}

void Playlist::RenumberPlayList()
{
    inTurn([this] { renumberNow(); });
}

void Playlist::openFilesNow()
{
    m_dialog.setHWnd(m_display->window());
    m_dialog.setFlags("528896");
    m_dialog.ShowOpen();

    QStringList dialogResult;
    if (!cCommonDLG::ParseMultiFileName(m_dialog.FileName(), dialogResult) ||
        dialogResult.isEmpty())
        return;
    addFilesNow(chosenPaths(dialogResult));
}

bool Playlist::addFilesNow(const QStringList& fullPaths)
{
    for (const QString& path : fullPaths) {
        if (m_display->count() >= MaxEntries)
            return false;
        m_paths->addItem(path);
        m_display->addItem(
            displayText(m_display->count() + 1, path.mid(path.lastIndexOf(u'/') + 1)));
    }
    // The first entry of the whole list becomes current; the user's selection stays.
    m_display->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    return true;
}

void Playlist::removeEntriesNow(bool SelectedState, bool RemoveAll)
{
    if (m_check) {
        QStringList going;
        const std::vector<bool> selected = selectionStates(*m_display);
        for (int i = 0; i < m_paths->count(); ++i) {
            if (RemoveAll || selected[size_t(i)] == SelectedState)
                going.append(m_paths->item(i)->text());
        }
        if (!going.isEmpty() &&
            !m_check(going, [=, this] { RemoveEntries(SelectedState, RemoveAll); }))
            return;
    }
    if (RemoveAll) {
        replaceEntries({}, {});
        if (m_removed)
            m_removed();
        return;
    }

    // One pass decides every entry; both lists are then rebuilt at once. Removing entries one by
    // one would cost a model change, and a selection update, per entry.
    const int count = m_display->count();
    const int currentRow = m_display->currentRow();
    const std::vector<bool> selected = selectionStates(*m_display);
    QStringList keptTexts;
    QStringList keptPaths;
    int keptCurrentRow = -1;
    for (int i = 0; i < count; ++i) {
        if (selected[i] != SelectedState) {
            if (i == currentRow)
                keptCurrentRow = int(keptTexts.size());
            keptTexts.append(m_display->item(i)->text());
            keptPaths.append(m_paths->item(i)->text());
        }
        yieldNowAndThen(i);
    }
    if (keptTexts.size() == count)
        return;

    replaceEntries(keptTexts, keptPaths);
    // Every entry that stays had the selection state opposite to SelectedState.
    if (!SelectedState)
        m_display->selectAll();
    if (keptCurrentRow >= 0)
        m_display->setCurrentRow(keptCurrentRow, QItemSelectionModel::NoUpdate);
    if (m_removed)
        m_removed();
}

void Playlist::replaceEntries(const QStringList& texts, const QStringList& paths)
{
    // The view repaints once at the end instead of working out what each change touched.
    m_display->setUpdatesEnabled(false);
    m_display->clear();
    m_paths->clear();
    m_display->addItems(texts);
    m_paths->addItems(paths);
    m_display->setUpdatesEnabled(true);
}

void Playlist::renumberNow()
{
    // The new texts are worked out first and set without a turn of the event loop in between:
    // a view that lays itself out between two changed texts makes long lists slow.
    QStringList renumbered;
    renumbered.reserve(m_display->count());
    for (int i = 0; i < m_display->count(); ++i) {
        renumbered.append(displayText(i + 1, textAfterNumber(m_display->item(i)->text())));
        yieldNowAndThen(i);
    }
    for (int i = 0; i < renumbered.size(); ++i)
        m_display->item(i)->setText(renumbered[i]);
}
