/*
 * Serves the decoder library's reads and seeks from a byte window, both moving one position that
 * counts from m_start. Exceptions end here: read keeps them and returns -1, and throwReadError
 * raises them again later.
 */
#include "mp3/ByteWindowSource.h"

#include "mp3/ByteWindow.h"

#include <cstring>

ssize_t ByteWindowSource::read(void* to, size_t bytes)
{
    try {
        qint64 done = 0;
        // One view may give less than asked, so pieces are joined until the request is met or the
        // bytes end.
        while (done < qint64(bytes)) {
            const QByteArrayView piece = m_bytes.view(m_start + m_position, qint64(bytes) - done);
            if (piece.isEmpty())
                break;
            std::memcpy(static_cast<char*>(to) + done, piece.data(), size_t(piece.size()));
            done += piece.size();
            m_position += piece.size();
        }
        return ssize_t(done);
    } catch (...) {
        m_error = std::current_exception();
        return -1;
    }
}

off_t ByteWindowSource::seek(off_t offset, int whence)
{
    const qint64 size = m_bytes.size() - m_start;
    const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m_position : size;
    const qint64 position = base + offset;
    // The end itself is a valid position; a refused seek leaves the old one.
    if (position < 0 || position > size)
        return -1;
    m_position = position;
    return off_t(position);
}

void ByteWindowSource::throwReadError() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}
