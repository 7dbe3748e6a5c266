#pragma once
// Timing helpers of the statement benchmarks: repeated runs in
// milliseconds (wall time, and the processor time of this thread, which a
// machine shared with other work disturbs far less), their quantiles and a
// line with the ratios to a baseline.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

inline double CpuFioMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Medida {
    std::vector<double> ms;
    std::vector<double> cpu;
    static double q(std::vector<double> v, double p)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
    }
    double quantil(double p) const { return q(ms, p); }
    double quantilCpu(double p) const { return q(cpu, p); }
};

template <typename F>
Medida Medir(int repeticoes, F &&f)
{
    Medida m;
    for (int i = 0; i < repeticoes; ++i) {
        const double c = CpuFioMs();
        QElapsedTimer t;
        t.start();
        f(i);
        m.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        m.cpu.push_back(CpuFioMs() - c);
    }
    return m;
}

inline void Linha(const char *nome, const Medida &m, const Medida &base)
{
    const double med = m.quantil(0.5), p95 = m.quantil(0.95);
    std::printf("%-34s mediana %8.3f ms  p95 %8.3f ms  razão %7.2f (p95 %7.2f)", nome, med, p95,
                med / base.quantil(0.5), p95 / base.quantil(0.95));
    if (!m.cpu.empty() && !base.cpu.empty())
        std::printf("  processador: p95 %7.3f ms, razão das medianas %7.2f", m.quantilCpu(0.95),
                    m.quantilCpu(0.5) / base.quantilCpu(0.5));
    std::printf("\n");
}
