#pragma once

#include <QList>
#include <QString>

// The MP3 files in tests/fixtures, with what an independent decoder found in each
// (sample-counts.txt, written by scripts/make-fixtures).
struct Mp3Fixture
{
    QString name;
    QString path;
    int rate = 0;
    int channels = 0;
    qint64 samples = 0; // per channel

    // Whole milliseconds, as the media service reports a length.
    qint64 lengthMs() const { return samples * 1000 / rate; }
};

QString fixturePath(const QString& name);
QList<Mp3Fixture> mp3Fixtures();
// The files a list in tests/fixtures names, each beside its list, in the format of
// sample-counts.txt.
QList<Mp3Fixture> mp3FixturesListedIn(const QString& list);
Mp3Fixture mp3Fixture(const QString& name); // an empty name when the list does not hold it
