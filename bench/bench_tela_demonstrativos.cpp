// The statement screen on the largest statement (plan 2017 assets) of the
// large sample report: opening the screen (rows read, totalled, grid
// model reset), typing one value (the keystroke's recomputation through the
// grid's model) and saving it, each as a ratio against running the
// statement's query alone in the same run. Also reading 500 pasted rows in
// the paste window against only splitting the same text at lines and tabs.
//
//   QT_QPA_PLATFORM=offscreen bench_tela_demonstrativos [repeticoes]   (default 100)

#include "apoio_bench.h"
#include "medida_bench.h"
#include "app/campos.h"
#include "app/colar.h"
#include "sections/statements/demonstrativos.h"
#include "store/demonstrativos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>


int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int repeticoes = std::max(10, argc > 1 ? std::atoi(argv[1]) : 100);
    OpcoesExemplo opcoes;
    opcoes.grande = true;
    QTemporaryDir pasta;
    const int id = PrestacaoDeBench(pasta, opcoes);
    QSqlDatabase db = Dados().db();
    RegistrarSecoesDemonstrativos();
    DefinirAvisoCampo([](QWidget *, const QString &t) { FalharBench(t); });

    const MembroDemonstrativo &ativo = *MembroPorClasse(QStringLiteral("TscfDemonstrativoAtivo"));
    const QString sql = ConsultaDemonstrativo(&ativo);
    const Medida consulta = Medir(repeticoes, [&](int) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":ano"), 2017);
        q.bindValue(QStringLiteral(":IdPrestacao"), id);
        q.exec();
        while (q.next())
            for (int c = 0; c < 10; ++c)
                q.value(c);
    });

    Medida abrir, tecla, gravar;
    for (int i = 0; i < repeticoes; ++i) {
        QElapsedTimer t;
        t.start();
        auto *s = new TCustomDemonstrativos(ativo);
        s->AbrirDados(id);
        abrir.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        const int pos = s->Contas().Posicao(QStringLiteral("01.01.01.02"));
        const double v = s->Contas()[pos].Valor + ((i % 2) ? 1 : -1);
        t.restart();
        s->Modelo()->setData(s->Modelo()->index(pos, ModeloDemonstrativo::Valor), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2));
        tecla.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        s->GravarDados();
        gravar.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (s->HaAlteracoes())
            FalharBench(QStringLiteral("não gravou"));
        delete s;
    }

    // 500 rows of a funding list as a spreadsheet copies them.
    QString texto;
    for (int i = 0; i < 500; ++i)
        texto += QStringLiteral("CONVÊNIO %1\t%2.345,67\t(%3,50)\t31/12/2022\r\n").arg(i).arg(i % 900 + 1).arg(i);
    const QList<ColunaColar> colunas{{QStringLiteral("Nome"), {}, TipoColado::Texto, 60},
                                     {QStringLiteral("Valor"), {}, TipoColado::Real, 0},
                                     {QStringLiteral("Ajuste"), {}, TipoColado::Real, 0},
                                     {QStringLiteral("Data"), {}, TipoColado::Data, 0}};
    qsizetype pecas = 0;
    const Medida dividir = Medir(repeticoes, [&](int) {
        for (const QString &l : texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            pecas += l.split(QLatin1Char('\t')).size();
    });
    TfColar janela(colunas);
    const Medida colar = Medir(repeticoes, [&](int) {
        if (!janela.Ler(texto) || janela.Linhas().size() != 500)
            FalharBench(janela.Erro());
    });

    std::printf("consulta do Ativo (base)           mediana %8.3f ms  p95 %8.3f ms\n", consulta.quantil(0.5),
                consulta.quantil(0.95));
    Linha("abrir a tela", abrir, consulta);
    Linha("uma tecla (totais)", tecla, consulta);
    Linha("gravar", gravar, consulta);
    std::printf("dividir 500 linhas (base)          mediana %8.3f ms  p95 %8.3f ms\n", dividir.quantil(0.5),
                dividir.quantil(0.95));
    Linha("colar 500 linhas na janela", colar, dividir);
    return pecas > 0 ? 0 : 1;
}
