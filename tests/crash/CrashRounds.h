#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <random>

// What a kill left in the files, as a check of the test reads them.
enum class Left
{
    AsBefore, // nothing replaced or created yet
    Whole,    // the whole result in place
    Mixed,    // some parts of a divide in place, the others not yet
};

struct Tally
{
    int kills = 0;
    int runs = 0;
    int asBefore = 0;
    int whole = 0;
    int mixed = 0;
    QString failure; // why the rounds stopped early, if they did
};

// Runs the crash worker on one job again and again, each time on files put back by restore(),
// and kills it with SIGKILL at a random moment of its work.
class CrashRounds
{
public:
    using Check = std::function<QString(Left& left)>; // the failure, or an empty text

    CrashRounds(QStringList arguments, std::function<void()> restore, std::seed_seq& seed);

    // Runs until the worker has been killed `kills` times, or gives up after mostRuns runs;
    // check() looks at the files after every run.
    Tally killRepeatedly(int kills, int mostRuns, const Check& check);

    // One run to its end, with no kill; the failure, or an empty text.
    QString runToTheEnd();

    // A file in folder that is neither expected nor a hidden file left by one of the workers,
    // which the next run removes.
    QString strayIn(const QString& folder, const QStringList& expected) const;

private:
    using microseconds = std::chrono::microseconds;
    struct Run
    {
        bool killed = false;
        microseconds workTime{0}; // of a run that was not killed
        QString failure;
    };

    Run run(std::optional<microseconds> killAfter);
    Run timedRun();

    QStringList m_arguments;
    std::function<void()> m_restore;
    std::mt19937_64 m_random;
    QList<qint64> m_workers; // process ids of every worker started
};
