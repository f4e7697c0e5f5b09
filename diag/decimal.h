// Decimal digits for the record layouts, exact and self-contained: no C
// library formatting (which follows the locale and may allocate), no heap
// (the records are written on the way to the process end), and the same
// code on every platform (the system's std::to_chars for doubles is missing
// from older macOS).
#ifndef NEVTABD_DECIMAL_H
#define NEVTABD_DECIMAL_H

#include <cstddef>
#include <cstdint>

namespace nevtabd::diag {

// Every real is first expanded to this many significant digits, correctly
// rounded with ties to even, then rounded again (half away from zero) to the
// digits a field shows. The double rounding is the layout's definition.
inline constexpr std::size_t expanded_digits = 23;

struct decimal {
    char d[expanded_digits];  // significant digits '0'..'9', d[0] != '0'
    int exp;                  // value = d[0].d[1]d[2]... x 10^exp, -324 <= exp <= 308
};

// a finite and > 0 (subnormals included).
decimal expand(double a);

// The decimal digits of v at p, a minus sign first when v < 0; returns the
// end. Writes at most 11 characters.
char* put_int(char* p, std::int32_t v);

}  // namespace nevtabd::diag

#endif
