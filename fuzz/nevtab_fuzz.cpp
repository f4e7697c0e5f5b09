// nevtab_'s work on any counts, order and tables: see fuzz_interpolation.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    fuzz::fuzz_interpolation(in, false);
    return 0;
}
