/*
 * Compares canonical paths only when both files exist: a missing file's canonical path is empty,
 * so two missing files would seem the same.
 */
#include "base/SameFile.h"

#include <QDir>
#include <QFileInfo>

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}
