/*
 * Looks a target up by its name in one constant table; a fuzz function can be found by name only
 * once it has a row here.
 */
#include "FuzzTargets.h"

#include <array>

namespace {

struct NamedEntry
{
    QStringView name;
    FuzzEntry entry;
};

// Constant-initialized, so it is ready even when another file's static initializer calls the
// lookup.
constexpr std::array entries{
    NamedEntry{u"media_commands", &fuzzMediaCommands},
    NamedEntry{u"media_file", &fuzzMediaFile},
    NamedEntry{u"lenient_number", &fuzzLenientNumber},
    NamedEntry{u"multi_file_name", &fuzzMultiFileName},
    NamedEntry{u"frame_index", &fuzzFrameIndex},
    NamedEntry{u"fast_scan", &fuzzFastScan},
    NamedEntry{u"mp3_header", &fuzzMp3Header},
    NamedEntry{u"id3v2_length", &fuzzId3v2Length},
    NamedEntry{u"id3v2_tag", &fuzzId3v2Tag},
    NamedEntry{u"cue_sheet", &fuzzCueSheet},
};

} // namespace

FuzzEntry fuzzEntry(QStringView target)
{
    for (const NamedEntry& named : entries) {
        if (named.name == target)
            return named.entry;
    }
    return nullptr;
}
