#pragma once
// What the benchmarks share: medians and times (of code and of whole
// processes), a working database in a temporary program folder (configured
// for Rio de Janeiro, built as a first start builds it), optionally holding
// the large sample report.

#include "amostra/amostra.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <vector>

inline double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

inline double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), -1 when unreadable.
inline long CampoStatusKb(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray nome = QByteArray(campo) + ':';
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(nome))
            return l.mid(nome.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Makes VmHWM start again from the current resident size.
inline bool ZerarPicoMemoria()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// False (and the message) when the folder or the database cannot be made.
inline bool AbrirBancoDeBench(const QTemporaryDir &pasta, QString *erro)
{
    bool criada = false;
    return pasta.isValid() && PrepararConfiguracao(pasta.path(), &criada, erro)
           && GravarEstado(QStringLiteral("RJ"), erro) && AjustarPastaDados(erro) && Dados().AbrirBanco(erro);
}

[[noreturn]] inline void FalharBench(const QString &erro)
{
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    std::exit(1);
}

// Opens the working database in `pasta` and creates the sample report of
// base year 2022 with `opcoes`; returns its key (exits on failure).
inline int PrestacaoDeBench(QTemporaryDir &pasta, const OpcoesExemplo &opcoes)
{
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        FalharBench(erro);
    const int id = CriarPrestacaoExemplo(Dados().db(), 2022, opcoes, &erro);
    if (id < 0)
        FalharBench(erro);
    return id;
}

// Wall time of one whole process (start to exit) in milliseconds, with
// `entrada` on its standard input and its output discarded; exits the bench
// when the process fails.
inline double MsProcesso(const QString &programa, const QStringList &args, const QByteArray &entrada = {},
                         const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    if (!entrada.isEmpty()) {
        p.write(entrada);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        FalharBench(QStringLiteral("%1 %2 falhou: %3").arg(programa, args.join(u' '),
                                                         QString::fromLocal8Bit(p.readAllStandardError())));
    return double(t.nsecsElapsed()) / 1e6;
}
