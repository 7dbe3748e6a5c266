#pragma once
// Timing helpers of the statement benchmarks: repeated runs in
// milliseconds, their quantiles and a line with the ratios to a baseline.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

struct Medida {
    std::vector<double> ms;
    double quantil(double q) const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    }
};

template <typename F>
Medida Medir(int repeticoes, F &&f)
{
    Medida m;
    for (int i = 0; i < repeticoes; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        m.ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return m;
}

inline void Linha(const char *nome, const Medida &m, const Medida &base)
{
    const double med = m.quantil(0.5), p95 = m.quantil(0.95);
    std::printf("%-34s mediana %8.3f ms  p95 %8.3f ms  razão %7.2f (p95 %7.2f)\n", nome, med, p95,
                med / base.quantil(0.5), p95 / base.quantil(0.95));
}
