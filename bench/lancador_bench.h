#pragma once
// Whole processes measured from a launcher: each child's wall time,
// processor time and peak resident memory (ru_maxrss through wait4).
// IniciarLancador() must run first thing in main, before anything is loaded.

#include "apoio_bench.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

// Children are started by a launcher forked before anything is loaded: a
// child's ru_maxrss counts the resident memory of the process it was forked
// from, so forking from the bench itself (which holds the sample report)
// would hide the child's own peak.
struct Filho {
    double ms = 0;
    double cpuMs = 0;   // user + system time of the child
    double maxMb = 0;
    QByteArray saida;
};

inline int gPedidos = -1, gRespostas = -1;

inline bool LerTudo(int fd, void *p, size_t n)
{
    auto *c = static_cast<char *>(p);
    while (n > 0) {
        const ssize_t r = ::read(fd, c, n);
        if (r <= 0)
            return false;
        c += r;
        n -= size_t(r);
    }
    return true;
}

inline bool GravarTudo(int fd, const void *p, size_t n)
{
    const auto *c = static_cast<const char *>(p);
    while (n > 0) {
        const ssize_t r = ::write(fd, c, n);
        if (r <= 0)
            return false;
        c += r;
        n -= size_t(r);
    }
    return true;
}

inline bool GravarTexto(int fd, const std::string &s)
{
    const quint32 n = quint32(s.size());
    return GravarTudo(fd, &n, sizeof n) && GravarTudo(fd, s.data(), n);
}

inline bool LerTexto(int fd, std::string *s)
{
    quint32 n = 0;
    if (!LerTudo(fd, &n, sizeof n))
        return false;
    s->resize(n);
    return n == 0 || LerTudo(fd, s->data(), n);
}

// The launcher's loop: a request is the folder and the arguments; the answer
// the exit status, the time, ru_maxrss and what the child printed.
[[noreturn]] inline void Lancador(int pedidos, int respostas)
{
    for (;;) {
        quint32 n = 0;
        if (!LerTudo(pedidos, &n, sizeof n))
            ::_exit(0);
        std::vector<std::string> partes(n);
        for (std::string &p : partes)
            if (!LerTexto(pedidos, &p))
                ::_exit(1);
        std::vector<char *> argv;
        for (size_t i = 1; i < partes.size(); ++i)
            argv.push_back(partes[i].data());
        argv.push_back(nullptr);
        int tubo[2];
        if (::pipe(tubo) != 0)
            ::_exit(1);
        timespec t0{}, t1{};
        ::clock_gettime(CLOCK_MONOTONIC, &t0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(tubo[1], 1);
            ::close(tubo[0]);
            ::close(tubo[1]);
            if (!partes[0].empty() && ::chdir(partes[0].c_str()) != 0)
                ::_exit(127);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(tubo[1]);
        std::string saida;
        char buf[4096];
        for (ssize_t r; (r = ::read(tubo[0], buf, sizeof buf)) > 0;)
            saida.append(buf, size_t(r));
        ::close(tubo[0]);
        int estado = 0;
        struct rusage uso {};
        const bool terminou = pid > 0 && ::wait4(pid, &estado, 0, &uso) == pid && WIFEXITED(estado);
        ::clock_gettime(CLOCK_MONOTONIC, &t1);
        const double ms = double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6;
        const qint64 kb = uso.ru_maxrss;
        const double cpu = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3
                           + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
        const qint32 codigo = terminou ? WEXITSTATUS(estado) : -1;
        if (!GravarTudo(respostas, &codigo, sizeof codigo) || !GravarTudo(respostas, &ms, sizeof ms)
            || !GravarTudo(respostas, &cpu, sizeof cpu)
            || !GravarTudo(respostas, &kb, sizeof kb) || !GravarTexto(respostas, saida))
            ::_exit(1);
    }
}

inline void IniciarLancador()
{
    int ida[2], volta[2];
    if (::pipe(ida) != 0 || ::pipe(volta) != 0)
        std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ida[1]);
        ::close(volta[0]);
        Lancador(ida[0], volta[1]);
    }
    ::close(ida[0]);
    ::close(volta[1]);
    gPedidos = ida[1];
    gRespostas = volta[0];
}

// Runs `programa` (in `pasta` when given) through the launcher; exits the
// bench when it fails (ends abnormally, or with a code other than 0 and
// than `outroCodigo`).
inline Filho RodarMedindo(const QString &programa, const QStringList &args, const QString &pasta = QString(),
                          int outroCodigo = 0)
{
    std::vector<std::string> partes{QFile::encodeName(pasta).toStdString(), QFile::encodeName(programa).toStdString()};
    for (const QString &a : args)
        partes.push_back(a.toLocal8Bit().toStdString());
    const quint32 n = quint32(partes.size());
    bool ok = GravarTudo(gPedidos, &n, sizeof n);
    for (const std::string &p : partes)
        ok = ok && GravarTexto(gPedidos, p);
    qint32 codigo = 1;
    Filho f;
    qint64 kb = 0;
    std::string saida;
    ok = ok && LerTudo(gRespostas, &codigo, sizeof codigo) && LerTudo(gRespostas, &f.ms, sizeof f.ms)
         && LerTudo(gRespostas, &f.cpuMs, sizeof f.cpuMs)
         && LerTudo(gRespostas, &kb, sizeof kb) && LerTexto(gRespostas, &saida);
    if (!ok || (codigo != 0 && codigo != outroCodigo))
        FalharBench(QStringLiteral("%1 %2 falhou").arg(programa, args.join(u' ')));
    f.maxMb = double(kb) / 1024.0;
    f.saida = QByteArray::fromStdString(saida);
    return f;
}

