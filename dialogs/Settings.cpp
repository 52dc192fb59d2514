/*
 * Keeps the user's settings as text in one INI store, which each call opens anew. Reads go through
 * storedText and are then parsed leniently, so that a missing or unreadable value ends in a
 * default, not an error. Writes put text back under the same keys. A picker's folder is also
 * checked on disk before it is used, with other folders to fall back on.
 */
#include "dialogs/Settings.h"

#include "base/LenientNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QString volumeKey = QStringLiteral("Setting/Volume");
const QString timeElapsedKey = QStringLiteral("Setting/TimeElapsed");
const QString windowWidthKey = QStringLiteral("Setting/WindowWidth");
const QString windowHeightKey = QStringLiteral("Setting/WindowHeight");

QString pickerFolderKey(PickerFolder picker)
{
    switch (picker) {
    case PickerFolder::Open:
        return QStringLiteral("Setting/OpenFolder");
    case PickerFolder::Save:
        return QStringLiteral("Setting/SaveFolder");
    case PickerFolder::Browse:
        return QStringLiteral("Setting/BrowseFolder");
    }
    return {};
}

// QSettings can be neither copied nor moved; the returned object is built directly in the caller's
// place.
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Varnosk", "Varnosk");
}

// The value as the text that was stored: an INI value with commas reads back as a list.
QString storedText(const QString& key, const QString& fallback)
{
    const QVariant value = store().value(key, fallback);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace

double readStoredVolume()
{
    return leadingNumber(storedText(volumeKey, "500"));
}

bool readStoredTimeElapsed()
{
    const QString text = storedText(timeElapsedKey, "True").trimmed();
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    // Any other number counts as a truth value: "0" gives false, "1" and "-1" give true. Text that
    // is no number gives true, as if never stored.
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber ? number != 0.0 : true;
}

void writeStoredSettings(double volume, bool timeElapsed)
{
    QSettings settings = store();
    settings.setValue(timeElapsedKey, timeElapsed ? "True" : "False");
    // Rounds down, so 730.9 is stored as "730".
    settings.setValue(volumeKey, QString::number(std::floor(volume), 'f', 0));
}

namespace {

int storedPixels(const QString& key)
{
    bool isNumber = false;
    // Empty text, as when nothing is stored, and "800.5" both fail to parse and give 0; "-20"
    // parses but is raised to 0.
    const int pixels = storedText(key, QString()).trimmed().toInt(&isNumber);
    return isNumber ? std::max(pixels, 0) : 0;
}

} // namespace

int readStoredWindowWidth()
{
    return storedPixels(windowWidthKey);
}

void writeStoredWindowWidth(int width)
{
    store().setValue(windowWidthKey, QString::number(width));
}

int readStoredWindowHeight()
{
    return storedPixels(windowHeightKey);
}

void writeStoredWindowHeight(int height)
{
    store().setValue(windowHeightKey, QString::number(height));
}

QString readStoredPickerFolder(PickerFolder picker, const QString& firstFolder)
{
    // A folder of a removed disk or a deleted album is no place to start.
    const QString folder = storedText(pickerFolderKey(picker), QString());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    if (!firstFolder.isEmpty() && QFileInfo(firstFolder).isDir())
        return firstFolder;
    // The inner call asks for Open, so it goes only one level deep, and it passes no firstFolder,
    // so the stored open folder or the defaults below come back.
    if (picker != PickerFolder::Open)
        return readStoredPickerFolder(PickerFolder::Open);
    // Before any file was picked: the user's music, else home, rather than an empty view.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QFileInfo(music).isDir() ? music : QDir::homePath();
}

void writeStoredPickerFolder(PickerFolder picker, const QString& folder)
{
    store().setValue(pickerFolderKey(picker), folder);
}

QString settingsStorePath()
{
    return store().fileName();
}
