#pragma once
// Seeded random numbers that are the same on every platform: the raw output
// of std::mt19937_64 is fixed by the C++ standard, and every distribution
// here is our own integer arithmetic (the standard library's distributions
// differ between implementations).

#include <QtGlobal>

#include <cstdint>
#include <random>

namespace divuv::dbgen {

class Prng {
public:
    explicit Prng(quint64 seed) : m_engine(seed) {}

    quint64 next() { return m_engine(); }

    // Uniform integer in [lo, hi] (hi >= lo), without modulo bias.
    qint64 between(qint64 lo, qint64 hi)
    {
        const quint64 span = quint64(hi - lo) + 1;
        if (span == 0)
            return qint64(next());
        const quint64 limit = UINT64_MAX - (UINT64_MAX % span);
        quint64 x;
        do
            x = next();
        while (x >= limit);
        return lo + qint64(x % span);
    }

    // True with the given probability in percent.
    bool chance(int percent) { return between(0, 99) < percent; }

    // An element of a container with size() and operator[].
    template <class C> const auto &pick(const C &c) { return c[qsizetype(between(0, qint64(c.size()) - 1))]; }

private:
    std::mt19937_64 m_engine;
};

} // namespace divuv::dbgen
