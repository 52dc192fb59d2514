// Kills joins, cuts and divides with SIGKILL at random moments and checks what each kill leaves
// behind: every file in sight holds exactly its old content or exactly its whole new content (a
// new target is absent or whole), and the only other files are hidden ones of the killed workers,
// which the next run removes.
#include "CrashJobs.h"
#include "CrashRounds.h"
#include "GeneratedFiles.h"
#include "TrashContents.h"
#include "surgery/Trash.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Seven jobs with eight kills each: 56 kills in all.
constexpr int killsPerJob = 8;
// The kills of the divide over many parts, whose work is mostly the trash and the renames.
constexpr int trashKills = 50;
// Bounds the test when the worker keeps finishing before its kill.
constexpr int mostRunsPerJob = 60;

// A few MiB each, so that every job moves several chunks.
constexpr qint64 length1 = 3200000;
constexpr qint64 length2 = 1500000;

quint64 randomSeed()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("VARNOSK_CRASH_SEED").toULongLong(&ok);
    return ok ? seed : 20240611;
}

// The source bytes the cut keeps: positions 640,000 to 2,239,999 (from 1), 20 % to 70 %.
QByteArray cutOf(const QByteArray& source)
{
    return source.mid(640000 - 1, 2240000 - 640000);
}

// The divide's parts of a source: length div count bytes each, the last one with the rest.
QList<QByteArray> partsOf(const QByteArray& source)
{
    const qint64 size = source.size() / divideParts;
    QList<QByteArray> parts;
    for (int part = 0; part < divideParts; ++part)
        parts.append(source.mid(part * size, part + 1 < divideParts ? size : -1));
    return parts;
}

QString partName(int part)
{
    return QStringLiteral("Varnosk%1.mp3").arg(part + 1);
}

QString strayFailure(const QString& stray)
{
    return stray.isEmpty() ? QString() : stray + QStringLiteral(" is left behind");
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_totalKills = 0;

    // Each job draws its own moments, so that one job replays alone with the same seed. Every
    // run starts with an empty trash.
    CrashRounds roundsOf(const QStringList& arguments, std::function<void()> restore) const
    {
        std::seed_seq seed{randomSeed(), quint64(qHash(QByteArray(QTest::currentDataTag())))};
        return CrashRounds(
            arguments,
            [restore = std::move(restore)] {
                restore();
                QDir(homeTrashFolder()).removeRecursively();
            },
            seed);
    }

    void report(const QString& job, const Tally& tally)
    {
        m_totalKills += tally.kills;
        qInfo("%s: %d kills in %d runs; left as before %d, whole result %d, mixed %d",
              qPrintable(job), tally.kills, tally.runs, tally.asBefore, tally.whole, tally.mixed);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The workers put what they replace in a trash of the test's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qInfo("random seed %llu (VARNOSK_CRASH_SEED=%llu replays it)", randomSeed(), randomSeed());
    }

    void cleanupTestCase() { qInfo("%d kills in all", m_totalKills); }

    void aKilledJobLeavesFile1OldOrWhole_data()
    {
        const QByteArray first = patternBytes(length1, 11);
        const QByteArray second = patternBytes(length2, 12);
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("inPlace"); // a cut of file 1 into itself
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("join-start") << "join-start" << false << first << second << second + first;
        QTest::newRow("join-end") << "join-end" << false << first << second << first + second;
        QTest::newRow("join-middle") << "join-middle" << false << first << second
                                     << first.left(960000) + second + first.mid(960000);
        QTest::newRow("cut-in-place") << "cut" << true << first << QByteArray() << cutOf(first);
    }

    void aKilledJobLeavesFile1OldOrWhole()
    {
        QFETCH(QString, job);
        QFETCH(bool, inPlace);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, result);
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString file1 = folder + QStringLiteral("/one.mp3");
        const QString file2 = inPlace ? file1 : folder + QStringLiteral("/two.mp3");
        const QStringList names =
            inPlace ? QStringList{QStringLiteral("one.mp3")}
                    : QStringList{QStringLiteral("one.mp3"), QStringLiteral("two.mp3")};
        if (!inPlace)
            writeFile(file2, second);
        CrashRounds rounds = roundsOf({job, file1, file2}, [&] { writeFile(file1, first); });

        const Tally tally = rounds.killRepeatedly(killsPerJob, mostRunsPerJob, [&](Left& left) {
            const QByteArray now = readFile(file1);
            if (now != first && now != result)
                return QStringLiteral("file 1 holds %1 bytes, neither its old content nor the "
                                      "whole result")
                    .arg(now.size());
            left = now == first ? Left::AsBefore : Left::Whole;
            if (!inPlace && readFile(file2) != second)
                return QStringLiteral("file 2 changed");
            return strayFailure(rounds.strayIn(folder, names));
        });
        report(QString::fromLatin1(QTest::currentDataTag()), tally);
        QVERIFY2(tally.failure.isEmpty(), qPrintable(tally.failure));
        QCOMPARE(tally.kills, killsPerJob);
        QVERIFY2(tally.asBefore > 0, "no kill came before file 1 was replaced");

        // The next run removes every replacement the killed ones left.
        const QString failure = rounds.runToTheEnd();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(readFile(file1), result);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), names);
    }

    // A cut into a file of its own: the source is never touched, and the target is either not
    // there yet or whole.
    void aKilledCutLeavesNoHalfTarget()
    {
        const QString folder = m_dir.filePath(QStringLiteral("cut-to-new-file"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/one.mp3");
        const QString target = folder + QStringLiteral("/part.mp3");
        const QStringList names{QStringLiteral("one.mp3"), QStringLiteral("part.mp3")};
        const QByteArray first = patternBytes(length1, 13);
        const QByteArray result = cutOf(first);
        writeFile(source, first);
        CrashRounds rounds =
            roundsOf({QStringLiteral("cut"), source, target}, [&] { QFile::remove(target); });

        const Tally tally = rounds.killRepeatedly(killsPerJob, mostRunsPerJob, [&](Left& left) {
            if (readFile(source) != first)
                return QStringLiteral("the source changed");
            if (fileExists(target)) {
                const QByteArray now = readFile(target);
                if (now != result)
                    return QStringLiteral("the target holds %1 bytes, not the whole cut")
                        .arg(now.size());
                left = Left::Whole;
            }
            return strayFailure(rounds.strayIn(folder, names));
        });
        report(QStringLiteral("cut to a new file"), tally);
        QVERIFY2(tally.failure.isEmpty(), qPrintable(tally.failure));
        QCOMPARE(tally.kills, killsPerJob);

        const QString failure = rounds.runToTheEnd();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(readFile(target), result);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), names);
    }

    void aKilledDivideLeavesEveryPartOldOrNew_data()
    {
        QTest::addColumn<bool>("oldParts"); // parts of an earlier divide are in the folder
        QTest::newRow("divide-into-empty-folder") << false;
        QTest::newRow("divide-over-old-parts") << true;
    }

    // Each part in sight is whole: its old content (or not there, if it was not) or its new.
    void aKilledDivideLeavesEveryPartOldOrNew()
    {
        QFETCH(bool, oldParts);
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/song.mp3");
        const QByteArray song = patternBytes(length1, 14);
        writeFile(source, song);
        const QList<QByteArray> parts = partsOf(song);
        QStringList names{QStringLiteral("song.mp3")};
        QList<QByteArray> old;
        for (int part = 0; part < divideParts; ++part) {
            names.append(partName(part));
            old.append(oldParts ? patternBytes(1000 + part, 20 + part) : QByteArray());
        }
        const auto restore = [&] {
            for (int part = 0; part < divideParts; ++part) {
                const QString path = folder + '/' + partName(part);
                if (oldParts)
                    writeFile(path, old[part]);
                else
                    QFile::remove(path);
            }
        };
        CrashRounds rounds = roundsOf({QStringLiteral("divide"), source, folder}, restore);

        const Tally tally = rounds.killRepeatedly(killsPerJob, mostRunsPerJob, [&](Left& left) {
            if (readFile(source) != song)
                return QStringLiteral("the source changed");
            int placed = 0;
            for (int part = 0; part < divideParts; ++part) {
                const QString path = folder + '/' + partName(part);
                const bool there = fileExists(path);
                const QByteArray now = there ? readFile(path) : QByteArray();
                if (there && now == parts[part])
                    ++placed;
                else if (there != oldParts || now != old[part])
                    return QStringLiteral("%1 holds %2 bytes, neither its old content nor the "
                                          "new part")
                        .arg(partName(part))
                        .arg(now.size());
            }
            left = placed == 0 ? Left::AsBefore : placed == divideParts ? Left::Whole : Left::Mixed;
            return strayFailure(rounds.strayIn(folder, names));
        });
        report(QString::fromLatin1(QTest::currentDataTag()), tally);
        QVERIFY2(tally.failure.isEmpty(), qPrintable(tally.failure));
        QCOMPARE(tally.kills, killsPerJob);
        QVERIFY2(tally.asBefore > 0, "no kill came before the parts were put in place");

        const QString failure = rounds.runToTheEnd();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (int part = 0; part < divideParts; ++part)
            QCOMPARE(readFile(folder + '/' + partName(part)), parts[part]);
        names.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    }

    // Killed while the old parts go to the trash and the new ones take their names, a divide
    // loses no old part: each is at its name or in the trash, whole. The clean-up of the next
    // copy leaves no info without its file, and no second copy of a part that kept its name.
    void aKilledTrashStepLosesNoFile()
    {
        const QString folder = m_dir.filePath(QStringLiteral("trash-step"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/song.mp3");
        const QByteArray song = patternBytes(manyParts * 4096, 30);
        writeFile(source, song);
        QStringList names{QStringLiteral("song.mp3")};
        QList<QByteArray> old;
        QList<QByteArray> parts;
        for (int part = 0; part < manyParts; ++part) {
            names.append(partName(part));
            old.append(patternBytes(3000 + part, 40 + part));
            parts.append(song.mid(part * 4096, 4096));
        }
        const auto pathOf = [&](int part) { return folder + '/' + partName(part); };
        const auto restore = [&] {
            for (int part = 0; part < manyParts; ++part)
                writeFile(pathOf(part), old[part]);
        };
        CrashRounds rounds = roundsOf({QStringLiteral("divide-many"), source, folder}, restore);

        int midTrash = 0; // kills that left the trash step half-done
        const Tally tally = rounds.killRepeatedly(trashKills, 4 * trashKills, [&](Left& left) {
            midTrash += !TrashContents(homeTrashFolder()).hiddenFiles.isEmpty();
            // What the next copy does first.
            removeDeadTrashEntries(folder);
            const TrashContents trash(homeTrashFolder());
            if (!trash.orphans().isEmpty())
                return QStringLiteral("the info %1 has no file").arg(trash.orphans().first());
            if (!trash.hiddenFiles.isEmpty())
                return trash.hiddenFiles.first() + QStringLiteral(" is left in the trash");
            int placed = 0;
            for (int part = 0; part < manyParts; ++part) {
                const QByteArray now = readFile(pathOf(part));
                const int inTrash = trash.holding(pathOf(part), old[part]);
                if (now == parts[part] && inTrash == 1)
                    ++placed;
                else if (now != old[part] || inTrash != 0)
                    return QStringLiteral("%1 holds %2 bytes and the trash %3 whole old copies")
                        .arg(partName(part))
                        .arg(now.size())
                        .arg(inTrash);
            }
            if (trash.entries.size() != placed)
                return QStringLiteral("the trash holds %1 entries for %2 parts replaced")
                    .arg(trash.entries.size())
                    .arg(placed);
            left = placed == 0 ? Left::AsBefore : placed == manyParts ? Left::Whole : Left::Mixed;
            return strayFailure(rounds.strayIn(folder, names));
        });
        report(QStringLiteral("divide over many parts"), tally);
        qInfo("%d kills came while the trash step was half-done", midTrash);
        QVERIFY2(tally.failure.isEmpty(), qPrintable(tally.failure));
        QCOMPARE(tally.kills, trashKills);
        QVERIFY2(midTrash > 0, "no kill came during the trash step");
        QVERIFY2(tally.asBefore > 0, "no kill came before the parts were put in place");

        const QString failure = rounds.runToTheEnd();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const TrashContents trash(homeTrashFolder());
        QCOMPARE(trash.orphans(), QStringList());
        QCOMPARE(trash.hiddenFiles, QStringList());
        for (int part = 0; part < manyParts; ++part) {
            QCOMPARE(readFile(pathOf(part)), parts[part]);
            QCOMPARE(trash.holding(pathOf(part), old[part]), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
