#include "cli/CliProgram.h"
#include "surgery/ChunkFiles.h"

#include <QCoreApplication>
#include <cerrno>
#include <unistd.h>

namespace {

// The first write of the job waits for a byte on stdin, which never comes: a call that would wait
// for ever, with the job's outputs begun. The call's error, if it ends with one, fails the write.
class WriteThatWaits : public IoFaults
{
public:
    int failure(FileAction action, const QString&) override
    {
        if (action != FileAction::Write || m_waited)
            return 0;
        m_waited = true;
        char byte = 0;
        return ::read(STDIN_FILENO, &byte, 1) < 0 ? errno : 0;
    }

private:
    bool m_waited = false;
};

} // namespace

// varnosk-cli as shipped, but for the write that waits.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    WriteThatWaits faults;
    return runCliProgram(QCoreApplication::arguments().mid(1), &faults);
}
