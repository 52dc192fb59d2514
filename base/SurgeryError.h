#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one failure of the file surgery: a number the commands can test and a description they
// show as it stands. The numbers are the classic run-time error numbers the commands know.
class SurgeryError : public std::exception
{
public:
    enum Number : int
    {
        InvalidArgument = 5,
        Overflow = 6,
        OutOfMemory = 7,
        DivisionByZero = 11,
        TypeMismatch = 13,
        UserInterrupt = 18,
        Internal = 51,
        FileNotFound = 53,
        DeviceIo = 57,
        DiskFull = 61,
        ReadPastEnd = 62,
        PermissionDenied = 70,
        FileAccess = 75,
        PathNotFound = 76,
        InvalidFormat = 321,
    };

    SurgeryError(int number, QString description);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// What was being done to a file when the system refused it.
enum class FileAction
{
    Read,
    Write,
    Create,
    Sync,
    Replace,
    Trash, // keeping a replaced file in the desktop's trash
};

// Turns a system error (errno) met while doing action to path into the matching SurgeryError,
// whose description names the file and the reason in plain words.
SurgeryError fileError(int systemError, const QString& path, FileAction action);

// The exception in flight, called from a catch block, as the failure of a job that writes file: a
// SurgeryError as it stands, anything else (memory running out among them) as a failure to write
// file, so that no exception leaves a job unreported.
SurgeryError currentFailure(const QString& file);
