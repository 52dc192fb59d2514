/*
 * Prints JSON lines about message boxes and the playlist to standard output. ReportedPrompts
 * stands in front of another UserPrompts and passes every call on, and PlaylistReport listens to
 * the visible list's model and prints through a timer. Both write through printLine, which flushes
 * after each object.
 */
#include "window/WindowReport.h"

#include "window/frmMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

namespace {

void printLine(const QJsonObject& line)
{
    // Compact JSON holds no line breaks, since those inside strings are escaped, so one object is
    // exactly one line.
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    // The reader waits for each line as it happens.
    std::fflush(stdout);
}

} // namespace

bool windowReport::wanted()
{
    // Being set is enough, even to an empty value.
    return qEnvironmentVariableIsSet("VARNOSK_REPORT");
}

void ReportedPrompts::showMessage(QWidget* owner, const QString& text, const QString& title,
                                  MessageIcon icon)
{
    // Printed before the call below, which may not return until the user has closed the box.
    printLine({{"message",
                QJsonObject{{"title", title}, {"icon", messageIconName(icon)}, {"text", text}}}});
    m_shown.showMessage(owner, text, title, icon);
}

bool ReportedPrompts::askYesNo(QWidget* owner, const QString& text, const QString& title)
{
    // Questions and pickers pass through without a line; only showMessage prints.
    return m_shown.askYesNo(owner, text, title);
}

UnsavedAnswer ReportedPrompts::askSaveDiscardCancel(QWidget* owner, const QString& text,
                                                    const QString& title)
{
    return m_shown.askSaveDiscardCancel(owner, text, title);
}

QStringList ReportedPrompts::pickOpenFiles(const FilePickerRequest& request)
{
    return m_shown.pickOpenFiles(request);
}

QString ReportedPrompts::pickSaveFile(const FilePickerRequest& request)
{
    return m_shown.pickSaveFile(request);
}

QString ReportedPrompts::pickFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder)
{
    return m_shown.pickFolder(owner, title, startFolder);
}

PlaylistReport::PlaylistReport(frmMain& window)
    : QObject(&window), m_window(window), m_pending(new QTimer(this))
{
    // An add of many files changes the list once per file; one line tells the end of it.
    m_pending->setSingleShot(true);
    // Fires when control is back in the event loop, and each further change restarts it: 20 rows
    // inserted in one go give one line.
    m_pending->setInterval(0);
    connect(m_pending, &QTimer::timeout, this, &PlaylistReport::print);
    const QAbstractItemModel* entries = window.cutPanel().lstPlayList->model();
    const auto later = qOverload<>(&QTimer::start);
    connect(entries, &QAbstractItemModel::rowsInserted, m_pending, later);
    connect(entries, &QAbstractItemModel::rowsRemoved, m_pending, later);
    connect(entries, &QAbstractItemModel::dataChanged, m_pending, later);
    connect(entries, &QAbstractItemModel::modelReset, m_pending, later);
    // The opening state goes out directly, without the timer.
    print();
}

void PlaylistReport::print()
{
    const QListWidget* texts = m_window.cutPanel().lstPlayList;
    const QListWidget* paths = m_window.lstPlayListPath();
    QJsonArray entries;
    // Row i of both lists is the same entry; a path row that does not exist is printed as empty
    // text.
    for (int i = 0; i < texts->count(); ++i)
        entries.append(QJsonObject{{"text", texts->item(i)->text()},
                                   {"path", paths->item(i) ? paths->item(i)->text() : QString()}});
    printLine({{"playlist", entries}});
}
