// nevtabd_'s work, with counts on both sides of its two limits.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    fuzz::fuzz_interpolation(in, true);
    return 0;
}
