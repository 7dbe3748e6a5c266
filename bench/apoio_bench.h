#pragma once
// What the benchmarks share: a working database in a temporary program
// folder (configured for Rio de Janeiro) holding the large sample report.

#include "store/amostra.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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
    bool criada = false;
    if (!pasta.isValid() || !PrepararConfiguracao(pasta.path(), &criada, &erro)
        || !GravarEstado(QStringLiteral("RJ"), &erro) || !AjustarPastaDados(&erro) || !Dados().AbrirBanco(&erro))
        FalharBench(erro);
    const int id = CriarPrestacaoExemplo(Dados().db(), 2022, opcoes, &erro);
    if (id < 0)
        FalharBench(erro);
    return id;
}
