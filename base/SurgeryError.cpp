/*
 * Builds the errors that the file jobs throw or report. fileError takes an errno value, lets
 * causeOf choose the number and the reason, and puts verb's word for the action, the path and the
 * reason into one sentence. currentFailure does the same for an exception already in flight,
 * whatever its type. Both return the error and leave throwing it to the caller.
 */
#include "base/SurgeryError.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <new>

// m_what is made from m_description, not from the parameter, which has been moved from by then;
// this relies on m_description being declared before m_what. Keeping the UTF-8 bytes as a member
// lets what() return a pointer that lasts as long as the error.
SurgeryError::SurgeryError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

namespace {

QString verb(FileAction action)
{
    switch (action) {
    case FileAction::Read:
        return QStringLiteral("read");
    case FileAction::Write:
        return QStringLiteral("write");
    case FileAction::Create:
        return QStringLiteral("create");
    case FileAction::Sync:
        return QStringLiteral("save to disk");
    case FileAction::Replace:
        return QStringLiteral("replace");
    case FileAction::Trash:
        return QStringLiteral("trash");
    }
    // Reached only by a value outside the enumeration, as each action returns above.
    return {};
}

struct Cause
{
    int number;
    QString reason;
};

// A file that is only read must exist; a file that is written is created when missing, so
// there a missing entry always means a missing folder.
Cause missingCause(const QString& path, FileAction action)
{
    // Reading "/music/a.mp3" gives FileNotFound when /music is a folder and PathNotFound when it
    // is not. Writing the same path gives PathNotFound either way.
    const bool folderExists = QFileInfo(QFileInfo(path).absolutePath()).isDir();
    const bool createsFile = action == FileAction::Write || action == FileAction::Create;
    if (folderExists && !createsFile)
        return {SurgeryError::FileNotFound, QStringLiteral("the file does not exist")};
    return {SurgeryError::PathNotFound, QStringLiteral("its folder does not exist")};
}

Cause causeOf(int systemError, const QString& path, FileAction action)
{
    // Several system errors share a number where only the reason differs, so the number alone does
    // not tell a full disk from a used-up quota.
    switch (systemError) {
    case ENOENT:
        return missingCause(path, action);
    case ENOTDIR:
        return {SurgeryError::PathNotFound, QStringLiteral("a part of its path is not a folder")};
    case EACCES:
    case EPERM:
        return {SurgeryError::PermissionDenied, QStringLiteral("permission denied")};
    case EROFS:
        return {SurgeryError::PermissionDenied, QStringLiteral("the disk is read-only")};
    case ENOSPC:
        return {SurgeryError::DiskFull, QStringLiteral("the disk is full")};
    case EDQUOT:
        return {SurgeryError::DiskFull, QStringLiteral("the disk quota is used up")};
    case EIO:
        return {SurgeryError::DeviceIo,
                QStringLiteral("the device reported an input/output error")};
    case EBUSY:
    case ETXTBSY:
        return {SurgeryError::FileAccess, QStringLiteral("it is in use by another program")};
    case EISDIR:
        return {SurgeryError::FileAccess, QStringLiteral("it is a folder, not a file")};
    default: {
        // The system's own text arrives in the local encoding. Its first letter is lowered because
        // it follows a colon inside fileError's sentence.
        QString reason = QString::fromLocal8Bit(std::strerror(systemError));
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        return {SurgeryError::FileAccess, reason};
    }
    }
}

} // namespace

SurgeryError fileError(int systemError, const QString& path, FileAction action)
{
    const Cause cause = causeOf(systemError, path, action);
    // All three texts go into one arg call, so a "%1" or "%2" within a path is kept as it is and
    // not filled in.
    return SurgeryError(
        cause.number,
        QStringLiteral("Cannot %1 \"%2\": %3.").arg(verb(action), path, cause.reason));
}

SurgeryError currentFailure(const QString& file)
{
    const auto cannotWrite = [&file](int number, const QString& reason) {
        return SurgeryError(number, QStringLiteral("Cannot write \"%1\": %2.").arg(file, reason));
    };
    try {
        // Rethrows the exception being handled so that the clauses below can sort it by type. With
        // none in flight this ends the program, hence the call from a catch block only.
        throw;
    } catch (const SurgeryError& error) {
        // Must stay ahead of the std::exception clause, which would also catch a SurgeryError, its
        // subclass, and replace its number with Internal.
        return error;
    } catch (const std::bad_alloc&) {
        return cannotWrite(SurgeryError::OutOfMemory, QStringLiteral("out of memory"));
    } catch (const std::exception& error) {
        return cannotWrite(SurgeryError::Internal,
                           QStringLiteral("an unexpected error occurred (%1)")
                               .arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        return cannotWrite(SurgeryError::Internal, QStringLiteral("an unexpected error occurred"));
    }
}
