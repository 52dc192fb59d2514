// Runs one file-surgery job for the crash-safety test, which kills it with SIGKILL at a random
// moment:  crash_worker join-start|join-end|join-middle|cut|divide|divide-many <file 1 or source>
//          <file 2, target or folder>
// It prints "go" just before the work starts and "done" just after it ends, so that the test can
// time its kills by the work alone, not by the start and end of the process.
#include "CrashJobs.h"
#include "RecordingProgress.h"
#include "base/SurgeryError.h"
#include "surgery/ChunkFiles.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

void run(const char* job, const QString& first, const QString& second)
{
    const ChunkFiles files;
    RecordingProgress bar;
    std::puts("go");
    std::fflush(stdout);
    if (std::strcmp(job, "join-start") == 0)
        Join(first, second, {JoinMode::Start}, bar, files);
    else if (std::strcmp(job, "join-end") == 0)
        Join(first, second, {JoinMode::End}, bar, files);
    else if (std::strcmp(job, "join-middle") == 0)
        Join(first, second, middleInsert, bar, files);
    else if (std::strcmp(job, "divide") == 0)
        Divide(first, second, divideParts, bar, files);
    else if (std::strcmp(job, "divide-many") == 0)
        Divide(first, second, manyParts, bar, files);
    else
        CutSeconds(first, second, cutTimes.from, cutTimes.to, cutTimes.playSeconds, bar, files);
}

} // namespace

int main(int argc, char* argv[])
{
    const char* jobs[] = {"join-start", "join-end", "join-middle", "cut", "divide", "divide-many"};
    if (argc != 4 || std::none_of(std::begin(jobs), std::end(jobs), [&](const char* job) {
            return std::strcmp(job, argv[1]) == 0;
        })) {
        std::fprintf(stderr,
                     "usage: crash_worker join-start|join-end|join-middle|cut|divide|divide-many "
                     "FILE PATH\n");
        return 64;
    }
    try {
        run(argv[1], QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
        std::puts("done");
        std::fflush(stdout);
    } catch (const SurgeryError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
