#include "FuzzTargets.h"
#include "dialogs/cCommonDLG.h"

// Checks the promises of the split: a text shorter than four characters leaves the list alone;
// a text without two NULs in a row is refused; otherwise the list holds the parts before the
// first two NULs, none with a NUL in it.
QString fuzzMultiFileName(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    const QStringList before{QStringLiteral("kept")};
    QStringList files = before;
    const bool parsed = cCommonDLG::ParseMultiFileName(text, files);

    const QChar nul(u'\0');
    const qsizetype end = text.indexOf(QString(2, nul));
    if (text.size() < 4) {
        if (!parsed || files != before)
            return QStringLiteral("a cancel changed the list");
        return {};
    }
    if (end < 0)
        return parsed ? QStringLiteral("a text without two NULs in a row was accepted") : QString();
    if (!parsed)
        return QStringLiteral("a text with two NULs in a row was refused");
    if (files.join(nul) != text.left(end))
        return QStringLiteral("the parts do not make up the text before the two NULs");
    for (const QString& file : files) {
        if (file.contains(nul))
            return QStringLiteral("a part holds a NUL");
    }
    return {};
}
