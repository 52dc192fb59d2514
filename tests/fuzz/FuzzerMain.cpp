// The libFuzzer side of one target; VARNOSK_FUZZ_TARGET names it.
#include "FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzEntry entry = fuzzEntry(QStringLiteral(VARNOSK_FUZZ_TARGET));
    const QString fault = entry(QByteArrayView(data, qsizetype(size)));
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(fault));
        std::abort(); // a finding: libFuzzer keeps the input
    }
    return 0;
}
