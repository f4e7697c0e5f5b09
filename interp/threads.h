// A host's batch over threads: the engine called on ranges of points. A
// point's answer never depends on the other points, so every split, and so
// every thread count, gives the same bits. The main and status libraries
// never include this; only the R and Python packages do.
#ifndef NEVTABD_THREADS_H
#define NEVTABD_THREADS_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include "interp/engine.h"
#include "interp/refusal.h"

namespace nevtabd::engine {

// Points a range holds: long enough that a thread's start and the engine's
// checks do not show, short enough that an interrupt is seen within
// milliseconds.
inline constexpr std::int64_t points_per_range = std::int64_t(1) << 16;

struct threaded_result {
    refusal why;               // of the first refused point of the batch
    bool interrupted = false;  // `stop` said so: the results are unfinished
};

// interpolate(t, x0, n0, o, out) on `threads` threads (1 or more; fewer if
// the system will not start them), the calling thread one of them, range
// after range. Between its ranges the calling thread asks `stop()` (a host's
// interrupt check; it must not unwind) whether to give up, with one thread
// too. The refusal is the one call's, but results from the refused point on
// may be written. Set o.strictly_monotonic once the table is checked, or
// each range looks at the whole table again.
template <class Stop>
threaded_result interpolate_threads(const table& t, const double* x0, std::int64_t n0,
                                    const options& o, const output& out, int threads,
                                    Stop&& stop) {
    threaded_result res;
    const std::int64_t ranges = n0 / points_per_range + (n0 % points_per_range != 0);
    if (ranges <= 1) {
        res.why = interpolate(t, x0, n0, o, out);
        return res;
    }
    // One call refuses a point beyond the table before any other: a range
    // past one refused so needs no work, and one past a collapse only the
    // look for such a point (no columns).
    std::atomic<std::int64_t> next{0}, first_beyond{ranges}, first_refused{ranges};
    std::atomic<bool> stopping{false};
    auto why = std::vector<refusal>(std::size_t(ranges));
    const auto lower = [](std::atomic<std::int64_t>& bound, std::int64_t k) {
        std::int64_t seen = bound.load();
        while (k < seen && !bound.compare_exchange_weak(seen, k)) {
        }
    };
    auto work = [&](bool polls) {
        for (bool first = true;; first = false) {
            if (polls && !first && stop()) stopping.store(true);
            if (stopping.load(std::memory_order_relaxed)) return;
            const std::int64_t k = next.fetch_add(1);
            if (k >= ranges || k > first_beyond.load()) return;
            const std::int64_t b = k * points_per_range;
            table part_t = t;
            if (k > first_refused.load()) part_t.columns = 0;
            output part = out;
            part.y0 += b;
            if (part.dy0) part.dy0 += b;
            refusal r = interpolate(part_t, x0 + b, std::min(points_per_range, n0 - b), o, part);
            if (r) {
                if (r.point >= 0) r.point += b;
                why[std::size_t(k)] = r;
                lower(r.code == out_of_range ? first_beyond : first_refused, k);
            }
        }
    };
    std::vector<std::thread> pool;
    const std::int64_t extra = std::min<std::int64_t>(threads, ranges) - 1;
    if (extra > 0) pool.reserve(std::size_t(extra));
    try {
        for (std::int64_t i = 0; i < extra; ++i) pool.emplace_back(work, false);
    } catch (const std::system_error&) {
        // The threads started carry the batch.
    }
    work(true);
    for (auto& th : pool) th.join();
    res.interrupted = stopping.load();
    const std::int64_t k = first_beyond.load() < ranges ? first_beyond.load() : first_refused.load();
    if (k < ranges) res.why = why[std::size_t(k)];
    return res;
}

}  // namespace nevtabd::engine

#endif
