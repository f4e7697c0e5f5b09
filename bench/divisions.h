// The division floor: divisions in the kernels' lanes L, independent of
// each other and as many in flight as a divider takes, nothing else.
// Included once per lanes type, in a namespace that names it L and, for
// AVX2, inside that type's region, so that the divisions are the
// instructions its kernels run. (No include guard: each inclusion is its
// own copy.)

constexpr int chains = 8;

// `rounds` (even) rounds of `chains` divisions of L::lanes doubles.
NEVTABD_NOINLINE void divisions(std::int64_t rounds) {
    using V = L::V;
    // Dividing by b and then by its reciprocal keeps every quotient near 1,
    // far from the subnormals that some dividers take longer over. The
    // compiler is not told the numbers, or it would do the work itself.
    double one = 1, step = 1.0 + 1.0 / 4096;
    benchmark::DoNotOptimize(one);
    benchmark::DoNotOptimize(step);
    V a[chains];
    for (int i = 0; i < chains; ++i) a[i] = L::splat(one + i / 1024.0);
    const V b = L::splat(step), ib = L::div(L::splat(one), b);
    for (std::int64_t r = 0; r < rounds; r += 2) {
        NEVTABD_ROLLED
        for (int i = 0; i < chains; ++i) a[i] = L::div(a[i], b);
        NEVTABD_ROLLED
        for (int i = 0; i < chains; ++i) a[i] = L::div(a[i], ib);
    }
    benchmark::DoNotOptimize(a);
}
