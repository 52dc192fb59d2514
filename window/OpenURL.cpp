#include "window/OpenURL.h"

#include <QDesktopServices>
#include <QUrl>

QString sourceCodePageAddress()
{
    return QStringLiteral(VARNOSK_SOURCE_URL);
}

// The desktop decides where the browser appears; the owner window has no say in it.
void OpenURL(const QString& urlADD, [[maybe_unused]] QWidget* sourceHWND)
{
    QDesktopServices::openUrl(QUrl(urlADD));
}
