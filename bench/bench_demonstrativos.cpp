// The largest statement (plan 2017 assets) of the large sample report: the
// cost of opening it (its rows read and totalled in memory), of one
// keystroke's recomputation (a value changed, the walk, shares and mirrors)
// and of saving (the changed rows and mirrors written in one transaction),
// each as a ratio against running the statement's query alone (prepare,
// execute, read every row) in the same run. Also the whole report's
// recomputation.
//
//   bench_demonstrativos [repeticoes] [empregados]   (defaults 200 and 20000)

#include "apoio_bench.h"
#include "medida_bench.h"
#include "store/demonstrativos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>


int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repeticoes = std::max(10, argc > 1 ? std::atoi(argv[1]) : 200);
    OpcoesExemplo opcoes;
    opcoes.grande = true;
    if (argc > 2)
        opcoes.funcionarios = std::max(0, std::atoi(argv[2]));

    QTemporaryDir pasta;
    const int id = PrestacaoDeBench(pasta, opcoes);
    QSqlDatabase db = Dados().db();
    QString erro;

    const MembroDemonstrativo &ativo = *MembroPorClasse(QStringLiteral("TscfDemonstrativoAtivo"));
    const QString sql = ConsultaDemonstrativo(&ativo);

    // Baseline: the statement's query alone.
    int linhas = 0;
    const Medida consulta = Medir(repeticoes, [&](int) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":ano"), 2017);
        q.bindValue(QStringLiteral(":IdPrestacao"), id);
        q.exec();
        linhas = 0;
        while (q.next()) {
            for (int c = 0; c < 10; ++c)
                q.value(c);
            ++linhas;
        }
    });

    ContasDemonstrativos contas;
    const Medida abrir = Medir(repeticoes, [&](int) {
        if (!LerContas(db, id, &ativo, contas, &erro))
            FalharBench(erro);
        CalcularTotais(ativo, contas, MomentoTotais::Abertura);
    });

    // One keystroke: an account's value changes and the statement follows.
    const int pos = contas.Posicao(QStringLiteral("01.01.01.02"));
    const double original = contas[pos].Valor;
    ResultadoTotais ultimo;
    const Medida tecla = Medir(repeticoes, [&](int i) {
        contas[pos].Valor = original + (i % 7);
        ultimo = CalcularTotais(ativo, contas, MomentoTotais::AposEdicao, pos);
    });

    // Saving what a keystroke changed.
    const Medida gravar = Medir(repeticoes, [&](int i) {
        contas[pos].Valor = original + (i % 2);
        const ResultadoTotais r = CalcularTotais(ativo, contas, MomentoTotais::AposEdicao, pos);
        QList<ContaDemonstrativo> alteradas{contas[pos]};
        for (int k : r.alteradas)
            alteradas.append(contas[k]);
        if (!GravarContas(db, id, alteradas, r.espelhos, &erro))
            FalharBench(erro);
    });

    const Medida recalcular = Medir(std::max(10, repeticoes / 10), [&](int) {
        if (!RecalcularDemonstrativos(db, id, &erro))
            FalharBench(erro);
    });

    std::printf("Ativo do plano 2017 na prestação de exemplo grande: %d linhas, %d repetições\n", linhas,
                repeticoes);
    std::printf("%-34s mediana %8.3f ms  p95 %8.3f ms\n", "consulta sozinha (base)", consulta.quantil(0.5),
                consulta.quantil(0.95));
    Linha("abrir (ler + totalizar)", abrir, consulta);
    Linha("uma tecla (recalcular na memória)", tecla, consulta);
    Linha("gravar (tecla + transação)", gravar, consulta);
    Linha("recalcular a prestação inteira", recalcular, consulta);
    std::printf("linhas alteradas por tecla: %lld, espelhos: %lld\n", qlonglong(ultimo.alteradas.size()),
                qlonglong(ultimo.espelhos.size()));
    db = QSqlDatabase();
    Dados().FecharBanco();
    return 0;
}
