// Concurrent calls on distinct output arrays give, bit for bit, what one
// thread gives alone: the routines keep nothing between or across calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "nevtabd.h"

namespace {

constexpr int thread_count = 8;
constexpr int rounds = 20;

// Tables and points shared, read-only, by every thread.
struct inputs {
    std::vector<double> x, y, x0;
    std::vector<int> guess;
    inputs() {
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> u(0, 1);
        const int nxy = 2000, nx0y0 = 3000;
        for (int i = 0; i < nxy; ++i) {
            x.push_back(i * 0.5 + 0.25 * u(rng));
            y.push_back(std::sin(x.back()) + u(rng) * 1e-3);
        }
        // Half sorted, half scattered, so the hunt takes both long and short paths.
        for (int i = 0; i < nx0y0; ++i)
            x0.push_back(i < nx0y0 / 2 ? x.front() + (x.back() - x.front()) * i / (nx0y0 / 2)
                                       : x.front() + (x.back() - x.front()) * u(rng));
        for (int i = 0; i < nx0y0; ++i) guess.push_back(int(u(rng) * (nxy + 2)) - 1);
    }
};

const inputs& in() {
    static const inputs data;
    return data;
}

// Every routine's success path once, into out; the same bytes for equal runs.
std::vector<double> work() {
    const inputs& d = in();
    const int nxy = int(d.x.size()), nx0y0 = int(d.x0.size());
    std::vector<double> out;
    std::vector<double> y0(d.x0.size());
    for (int order = -1; order <= 9; ++order) {
        nevtabd_(d.x.data(), d.y.data(), d.x0.data(), y0.data(), &nxy, &nx0y0, &order);
        out.insert(out.end(), y0.begin(), y0.end());
        nevtab_(d.x.data(), d.y.data(), d.x0.data(), y0.data(), &nxy, &nx0y0, &order);
        out.insert(out.end(), y0.begin(), y0.end());
    }
    for (int i = 0; i < nx0y0; ++i) {
        const int j = huntf_(d.x.data(), &nxy, &d.x0[std::size_t(i)], &d.guess[std::size_t(i)]);
        out.push_back(double(j));
        // A window of up to ten points around the bracket, straight to polint.
        const int n = 1 + i % 10;
        const int k = std::min(std::max(j - n / 2, 0), nxy - n);
        double dy = 0;
        out.push_back(polint_(&d.x[std::size_t(k)], &d.y[std::size_t(k)], &n,
                              &d.x0[std::size_t(i)], &dy));
        out.push_back(dy);
    }
    return out;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Threads, EightConcurrentCallersMatchOneThread) {
    const std::vector<double> alone = work();
    std::atomic<int> ready{0};
    std::vector<int> mismatches(thread_count, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            // Start together, so the calls overlap rather than run in turn.
            ready.fetch_add(1);
            while (ready.load() < thread_count) std::this_thread::yield();
            for (int r = 0; r < rounds; ++r)
                if (!same_bits(work(), alone)) ++mismatches[std::size_t(t)];
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < thread_count; ++t)
        EXPECT_EQ(mismatches[std::size_t(t)], 0) << "thread " << t;
}

}  // namespace
