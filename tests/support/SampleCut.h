#pragma once

#include <QByteArray>
#include <QString>

// What the cut of source from sample start to end (on the player's clock) writes, the same for
// the window and varnosk-cli: the bytes a cut of the window must equal.
QByteArray sampleCutBytes(const QString& source, qint64 start, qint64 end);
