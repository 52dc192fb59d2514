/*
 * Stores named settings in a plain list, where reading, writing and lookup share indexOf, a search
 * from the front that ignores case, so the first of two equal keys is the one found.
 */
#include "controls/PropertyBag.h"

PropertyBag::PropertyBag(std::initializer_list<Entry> entries) : m_entries(entries) {}

QVariant PropertyBag::read(const QString& key, const QVariant& defaultValue) const
{
    const qsizetype index = indexOf(key);
    return index < 0 ? defaultValue : m_entries[index].second;
}

void PropertyBag::write(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    const qsizetype index = indexOf(key);
    // Going back to the default drops the entry, so a later different value is appended at the
    // end. Replacing a stored value keeps the key's place and its first spelling.
    if (value == defaultValue) {
        if (index >= 0)
            m_entries.removeAt(index);
        return;
    }
    if (index >= 0)
        m_entries[index].second = value;
    else
        m_entries.append({key, value});
}

bool PropertyBag::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

QStringList PropertyBag::keys() const
{
    QStringList keys;
    for (const Entry& entry : m_entries)
        keys << entry.first;
    return keys;
}

qsizetype PropertyBag::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
