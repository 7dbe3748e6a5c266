#pragma once
// The baseline of the section benchmarks: opening an empty panel (a widget
// with one label, shown and painted), and the quantiles they report.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <vector>

inline double Percentil(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

inline double P95(const std::vector<double> &v)
{
    return Percentil(v, 0.95);
}

// Processor time of this thread so far, in milliseconds: on a shared
// machine it tells the work done apart from the time spent waiting for a core.
inline double ProcessadorMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Milliseconds from creating the panel to its first paint (and, in
// *processador, the processor time it took).
inline double AbrirPainel(int largura = 1000, int altura = 700, double *processador = nullptr)
{
    const double cpu = ProcessadorMs();
    QElapsedTimer t;
    t.start();
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("Seção")));
    w->resize(largura, altura);
    w->show();
    QCoreApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (processador)
        *processador = ProcessadorMs() - cpu;
    delete w;
    return ms;
}
