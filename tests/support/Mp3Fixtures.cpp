#include "Mp3Fixtures.h"

#include <QFile>
#include <QTextStream>

QString fixturePath(const QString& name)
{
    return QStringLiteral(VARNOSK_FIXTURES "/") + name;
}

QList<Mp3Fixture> mp3Fixtures()
{
    QList<Mp3Fixture> fixtures;
    QFile file(fixturePath(QStringLiteral("sample-counts.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fixtures;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (line.startsWith(u'#') || fields.size() != 4)
            continue;
        fixtures.append({fields[0], fixturePath(fields[0]), fields[1].toInt(), fields[2].toInt(),
                         fields[3].toLongLong()});
    }
    return fixtures;
}

Mp3Fixture mp3Fixture(const QString& name)
{
    for (const Mp3Fixture& fixture : mp3Fixtures()) {
        if (fixture.name == name)
            return fixture;
    }
    return {};
}
