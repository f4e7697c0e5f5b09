// nevtabd_, with counts on both sides of its two limits.
#include "fuzz/harness.h"
#include "include/nevtabd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    fuzz::fuzz_interpolation(in, nevtabd_, true);
    return 0;
}
