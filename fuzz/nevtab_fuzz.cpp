// nevtab_ on any counts, order and tables: see fuzz_interpolation.
#include "fuzz/harness.h"
#include "include/nevtabd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    fuzz::fuzz_interpolation(in, nevtab_, false);
    return 0;
}
