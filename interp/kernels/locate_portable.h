// The search primitives of the portable kernels (see locate.h for what a
// search type gives): the guesses one point at a time, and sorted blocks
// by the plain hunt; no far searches.
#ifndef NEVTABD_KERNELS_LOCATE_PORTABLE_H
#define NEVTABD_KERNELS_LOCATE_PORTABLE_H

#include <cstdint>

#include "interp/kernels/locate.h"

namespace nevtabd::kernels {

// L, the lanes type, only gives each unit's instantiation its own linkage.
template <class L>
struct plain_search {
    static constexpr bool far_searches = false;

    // The guesses (see spacing), one point at a time.
    static std::int32_t guesses(const locator<plain_search>& t, const double* x0,
                                std::int32_t count, std::int32_t* k, std::uint64_t* in) {
        const spacing sp(t);
        std::int32_t good = 0;
        for (std::int32_t w = 0; w < count / 64; ++w) {
            std::uint64_t bits = 0;
            for (int l = 0; l < 64; ++l) {
                const std::int32_t p = 64 * w + l;
                const double x = x0[p];
                const std::int32_t g = sp.index(x) + 1;
                const double a = t.x[g - 1], b = t.x[g];
                const bool s = t.ascnd ? (a < x) & (x < b) : (b < x) & (x < a);
                k[p] = g;
                bits |= std::uint64_t(s) << l;
                good += s;
            }
            in[w] = bits;
        }
        return good;
    }

    template <bool ascnd>
    static std::int32_t bucket_guesses(const locator<plain_search>& t,
                                       const knot_index<plain_search>& ix, const double* x0,
                                       std::int32_t* cand, std::uint64_t* in) {
        return plain_bucket_guesses<ascnd>(t, ix, x0, cand, in);
    }

    template <bool ascnd>
    static std::int32_t near(const locator<plain_search>& t, const double* x0, std::int32_t kk,
                             bool, near_state&, std::int32_t* j) {
        return plain_near<ascnd>(t, x0, block, kk, j);
    }
};

}  // namespace nevtabd::kernels

#endif
