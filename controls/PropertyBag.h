#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

// The stored settings of a control: named values, each with a default. A value equal to
// its default is not stored and a missing key reads as its default, so a bag holds only
// what differs. Keys keep the order they were first written in and are matched without
// regard to case.
class PropertyBag
{
public:
    using Entry = std::pair<QString, QVariant>;

    PropertyBag() = default;
    PropertyBag(std::initializer_list<Entry> entries);

    // The stored value of a key, or the default when the key is missing.
    QVariant read(const QString& key, const QVariant& defaultValue) const;

    // Stores the value, or removes the key when the value equals the default.
    void write(const QString& key, const QVariant& value, const QVariant& defaultValue);

    bool contains(const QString& key) const;
    QStringList keys() const;
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    qsizetype indexOf(const QString& key) const;

    QList<Entry> m_entries;
};
