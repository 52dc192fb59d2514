#pragma once

#include "mp3/Mpg123Stream.h"

#include <sys/types.h>
#include <vector>

// A file opened for reading, read through a buffer of its own with the behaviour of POSIX
// read and lseek. The decoder asks for a few bytes at a time (a frame header, then the
// frame); a system call for each would cost more than the decoding.
class BufferedFile : public StreamSource
{
public:
    explicit BufferedFile(int fd); // takes ownership
    ~BufferedFile() override;
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    // Fills `to` as far as the file goes; 0 at the end, -1 on a read error.
    ssize_t read(void* to, size_t bytes) override;
    // The new position, or -1.
    off_t seek(off_t offset, int whence) override;

private:
    bool refill();

    int m_fd;
    std::vector<char> m_buffer;
    size_t m_next = 0;    // first unread byte in the buffer
    size_t m_end = 0;     // end of the valid bytes in the buffer
    off_t m_bufferAt = 0; // file position of the buffer's first byte
};
