#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

struct mpg123_handle_struct;

// Where a stream's bytes come from, with the behaviour of POSIX read and lseek.
class StreamSource
{
public:
    virtual ~StreamSource() = default;
    // Fills `to` as far as the source goes; 0 at the end, -1 on a read error.
    virtual ssize_t read(void* to, size_t bytes) = 0;
    // The new position, or -1.
    virtual off_t seek(off_t offset, int whence) = 0;
};

// An MPEG audio stream opened with the decoder library the way the player plays it: quiet,
// trimmed gaplessly, and patient with junk before the first frame. The player's decoder and the
// frame index open their streams here and nowhere else, so that a cut lands on the very frames the
// player plays.
class Mpg123Stream
{
public:
    // Whether the library keeps the offset of every frame (for the frame index) or thins its
    // index as the file grows (for playing, whose memory must not grow with the file).
    enum class Index
    {
        Thinned,
        EveryFrame,
    };

    // Null when the library finds no MPEG audio in source. The source must outlive the stream.
    static std::unique_ptr<Mpg123Stream> open(StreamSource& source, Index index = Index::Thinned);
    ~Mpg123Stream();
    Mpg123Stream(const Mpg123Stream&) = delete;
    Mpg123Stream& operator=(const Mpg123Stream&) = delete;

    struct Format
    {
        int rate = 0;
        int channels = 0;
    };
    // The format of the first frame.
    std::optional<Format> format();
    // From now on every frame decodes to interleaved 16-bit samples in this one format, even where
    // joined streams differ.
    bool decodeAs16Bit(const Format& format);

    // Reads the whole stream once, so that the length, the frame count and the index are exact.
    bool scan();
    // Reads the frames that follow without decoding them, until count frames in all are in the
    // index of a stream opened with Index::EveryFrame; false when the stream ends (or breaks off)
    // before. For a look at the start of a long stream without reading all of it.
    bool skimFrames(qint64 count);
    // The decoded samples the player skips before its clock starts (none, or its own delay and
    // the encoder's), as the library places the start of the given frame, among those it has
    // read, on its clock. Nothing when it cannot tell.
    std::optional<qint64> skippedSamplesBefore(qint64 frame);
    // What the player plays, in samples per channel, the encoder's delay and padding trimmed; 0
    // or less when the library cannot tell.
    qint64 lengthSamples();
    // The frames the player plays (a Xing or Info frame is not one).
    qint64 frameCount();
    int samplesPerFrame();
    // From the LAME extension; -1 when the stream tells none.
    int encoderDelay();
    // Where each frame starts, after scan() of a stream opened with Index::EveryFrame; nothing
    // when the library kept a thinned index.
    std::optional<std::vector<qint64>> frameOffsets();

    // Sample-accurate: the next read starts at exactly this sample.
    bool seek(qint64 sample);
    // Decodes into `to`: the bytes of samples it holds, 0 at the end or when decoding cannot go on.
    size_t read(void* to, size_t bytes);

    // The samples of one frame as the player plays them (trimmed where the player trims), in the
    // format decodeAs16Bit set; valid until the next call.
    struct DecodedFrame
    {
        qint64 number = 0; // among the frames the player plays
        const std::int16_t* samples = nullptr;
        qsizetype count = 0; // values, all channels together
    };
    // Decodes the next frame; nothing at the end or when decoding cannot go on.
    std::optional<DecodedFrame> decodeFrame();

private:
    struct HandleDeleter
    {
        void operator()(mpg123_handle_struct* handle) const;
    };
    explicit Mpg123Stream(mpg123_handle_struct* handle) : m_handle(handle) {}

    std::unique_ptr<mpg123_handle_struct, HandleDeleter> m_handle;
};
