/*
 * Reads fixture lists, text files with one fixture per line, into records with full paths. The
 * list is read anew on each call, and one that cannot be opened gives no fixtures.
 */
#include "Mp3Fixtures.h"

#include <QFile>
#include <QTextStream>

QString fixturePath(const QString& name)
{
    return QStringLiteral(VARNOSK_FIXTURES "/") + name;
}

QList<Mp3Fixture> mp3Fixtures()
{
    return mp3FixturesListedIn(QStringLiteral("sample-counts.txt"));
}

QList<Mp3Fixture> mp3FixturesListedIn(const QString& list)
{
    QList<Mp3Fixture> fixtures;
    QFile file(fixturePath(list));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fixtures;
    // "sub/list.txt" gives "sub/"; a list without a slash gives an empty folder, as -1 + 1 is 0.
    const QString folder = list.left(list.lastIndexOf(u'/') + 1);
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // A name containing a space would make a fifth field, and its line would be skipped.
        if (line.startsWith(u'#') || fields.size() != 4)
            continue;
        fixtures.append({fields[0], fixturePath(folder + fields[0]), fields[1].toInt(),
                         fields[2].toInt(), fields[3].toLongLong()});
    }
    return fixtures;
}

Mp3Fixture mp3Fixture(const QString& name)
{
    for (const Mp3Fixture& fixture : mp3Fixtures()) {
        if (fixture.name == name)
            return fixture;
    }
    // Test the name before calling lengthMs(), which divides by the rate, 0 here.
    return {};
}
