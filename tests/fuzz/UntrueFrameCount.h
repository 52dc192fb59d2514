#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The file's header frame tells more audio frames than the frames found after it. Where its byte
// count says the file is whole, a reading that stops early trusts that count, as it cannot see the
// frames it does not read: its clock starts after the encoder's delay, as the header frame tells.
// Read whole, the frames are found missing and the library then trims nothing. Only an untrue
// header frame makes the two differ.
bool countsMissingFrames(QByteArrayView file, qint64 framesFound);
