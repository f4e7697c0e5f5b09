// A host's batch over threads: the engine called on ranges of points. A
// point's answer never depends on the other points, so every split, and so
// every thread count, gives the same bits. The main and status libraries
// never include this; only the R and Python packages do.
#ifndef NEVTABD_THREADS_H
#define NEVTABD_THREADS_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "interp/engine.h"
#include "interp/refusal.h"

namespace nevtabd::engine {

// Points a range holds: long enough that a thread's start and the engine's
// checks do not show, short enough that an interrupt is seen within
// milliseconds.
inline constexpr std::int64_t points_per_range = std::int64_t(1) << 16;

// More threads than this are not started.
inline constexpr int max_threads = 1024;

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
    refusal beyond, refused;  // of the ranges first_beyond and first_refused
    std::mutex refusals;
    const auto keep = [&](const refusal& r, std::int64_t k) {
        const std::lock_guard<std::mutex> hold(refusals);
        const bool is_beyond = r.code == out_of_range;
        std::atomic<std::int64_t>& bound = is_beyond ? first_beyond : first_refused;
        if (k >= bound.load()) return;
        (is_beyond ? beyond : refused) = r;
        bound.store(k);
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
                keep(r, k);
            }
        }
    };
    // On the stack, not in a vector: the R package's objects may then ask
    // of macOS's oldest libc++ only what its threads need.
    std::thread pool[max_threads - 1];
    const std::int64_t extra = std::min<std::int64_t>(std::min(threads, max_threads), ranges) - 1;
    std::int64_t started = 0;
    try {
        for (; started < extra; ++started) pool[started] = std::thread(work, false);
    } catch (const std::system_error&) {
        // The threads started carry the batch.
    }
    work(true);
    for (std::int64_t i = 0; i < started; ++i) pool[i].join();
    res.interrupted = stopping.load();
    if (first_beyond.load() < ranges)
        res.why = beyond;
    else if (first_refused.load() < ranges)
        res.why = refused;
    return res;
}

}  // namespace nevtabd::engine

#endif
