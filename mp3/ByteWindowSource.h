#pragma once

#include "mp3/Mpg123Stream.h"

#include <exception>

class ByteWindow;

// A file's bytes as the decoder library reads them, through a byte window. A read error is kept
// to be thrown once the decoder is out of the way, since an exception must not pass through its
// C code.
class ByteWindowSource : public StreamSource
{
public:
    explicit ByteWindowSource(ByteWindow& bytes) : m_bytes(bytes) {}

    ssize_t read(void* to, size_t bytes) override;
    off_t seek(off_t offset, int whence) override;

    // Throws the read error met, if any.
    void throwReadError() const;

protected:
    qint64 position() const { return m_position; }

private:
    ByteWindow& m_bytes;
    qint64 m_position = 0;
    std::exception_ptr m_error;
};
