#pragma once

#include "surgery/ChunkFiles.h"

#include <new>
#include <stdexcept>

// Throws what a test chooses from the second write of a copy on, as a failing allocation or a
// fault in a library would, through the copies' fault seam.
class ThrowingWrites : public IoFaults
{
public:
    enum class Thrown
    {
        OutOfMemory,
        LibraryFault,
        Unknown,
    };
    explicit ThrowingWrites(Thrown thrown) : m_thrown(thrown) {}

    int failure(FileAction action, const QString&) override
    {
        if (action != FileAction::Write || ++m_writes < 2)
            return 0;
        switch (m_thrown) {
        case Thrown::OutOfMemory:
            throw std::bad_alloc();
        case Thrown::LibraryFault:
            throw std::runtime_error("vector too long");
        case Thrown::Unknown:
            throw 42;
        }
        return 0;
    }

private:
    Thrown m_thrown;
    int m_writes = 0;
};
