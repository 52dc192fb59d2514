// The libFuzzer side of one target; VARNOSK_FUZZ_TARGET names it.
#include "FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const FuzzEntry entry = fuzzEntry(QStringLiteral(VARNOSK_FUZZ_TARGET));

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!entry) {
        std::fprintf(stderr, "no fuzz target is called %s\n", VARNOSK_FUZZ_TARGET);
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fault = entry(QByteArrayView(data, qsizetype(size)));
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(fault));
        std::abort(); // a finding: libFuzzer keeps the input
    }
    return 0;
}
