#pragma once

#include "mp3/Mpg123Stream.h"

#include <QtGlobal>
#include <exception>

class ByteWindow;

// A file's bytes as the decoder library reads them, through a byte window, from start on (the
// library's position 0). A read error is kept to be thrown once the decoder is out of the way,
// since an exception must not pass through its C code.
class ByteWindowSource : public StreamSource
{
public:
    explicit ByteWindowSource(ByteWindow& bytes, qint64 start = 0) : m_bytes(bytes), m_start(start)
    {
    }

    ssize_t read(void* to, size_t bytes) override;
    off_t seek(off_t offset, int whence) override;

    // Throws the read error met, if any.
    void throwReadError() const;

protected:
    qint64 position() const { return m_position; }

private:
    ByteWindow& m_bytes;
    const qint64 m_start;
    qint64 m_position = 0;
    std::exception_ptr m_error;
};
