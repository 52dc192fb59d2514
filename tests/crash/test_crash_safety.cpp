// Kills joins and cuts with SIGKILL at random moments and checks what each kill leaves behind:
// file 1 holds exactly its old content or exactly the whole result, and the only other files are
// replacements of ended processes, which the next run removes.
#include "CrashRounds.h"
#include "GeneratedFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Five jobs with twelve kills each: sixty kills in all.
constexpr int killsPerJob = 12;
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

    // Each job draws its own moments, so that one job replays alone with the same seed.
    CrashRounds roundsOf(const QStringList& arguments, std::function<void()> restore) const
    {
        std::seed_seq seed{randomSeed(), quint64(qHash(QByteArray(QTest::currentDataTag())))};
        return CrashRounds(arguments, std::move(restore), seed);
    }

    void report(const QString& job, const Tally& tally)
    {
        m_totalKills += tally.kills;
        qInfo("%s: %d kills in %d runs; left as before %d, whole result %d, partial %d",
              qPrintable(job), tally.kills, tally.runs, tally.asBefore, tally.whole, tally.partial);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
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

    // A cut into a file of its own: the source is never touched, and the target holds nothing
    // but the start of the cut.
    void aKilledCutLeavesItsSourceAlone()
    {
        const QString folder = m_dir.filePath(QStringLiteral("cut-to-new-file"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/one.mp3");
        const QString target = folder + QStringLiteral("/part.mp3");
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
                if (!result.startsWith(now))
                    return QStringLiteral("the target holds bytes that are not the start of the "
                                          "cut");
                left = now == result ? Left::Whole : Left::Partial;
            }
            return strayFailure(
                rounds.strayIn(folder, {QStringLiteral("one.mp3"), QStringLiteral("part.mp3")}));
        });
        report(QStringLiteral("cut to a new file"), tally);
        QVERIFY2(tally.failure.isEmpty(), qPrintable(tally.failure));
        QCOMPARE(tally.kills, killsPerJob);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
