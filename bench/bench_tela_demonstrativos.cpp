// The statement screen on the largest statement (plan 2017 assets) of the
// large sample report: opening the screen through the main window's index
// as the user does (the entry selected: the section created, its rows read
// and totalled, shown and painted; a group entry selected between two
// openings), typing one value (the keystroke's recomputation through the
// grid's model) and saving it, each as a ratio against running the
// statement's query alone in the same run; the opening also against an
// empty panel shown in the same place. Also the paste window showing 500
// pasted rows (read, checked, columns sized, painted) against only
// splitting the same text at lines and tabs.
//
//   QT_QPA_PLATFORM=offscreen bench_tela_demonstrativos [repeticoes]   (default 100)

#include "apoio_bench.h"
#include "medida_bench.h"
#include "app/campos.h"
#include "app/colar.h"
#include "app/principal.h"
#include "painel_bench.h"
#include "sections/statements/demonstrativos.h"
#include "store/demonstrativos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWindow>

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

    // Opening through the index, painted.
    TfMain principal;
    principal.resize(1024, 768);
    principal.show();
    for (QElapsedTimer e; !principal.windowHandle() || !principal.windowHandle()->isExposed();) {
        if (!e.isValid())
            e.start();
        if (e.elapsed() > 5000)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!principal.AbrirPrestacao(id))
        FalharBench(QStringLiteral("não abriu a prestação"));
    QTreeWidgetItem *grupo = nullptr, *entrada = nullptr;
    for (QTreeWidgetItemIterator it(principal.tvIndice); *it; ++it) {
        const QString classe = (*it)->data(0, Qt::UserRole).toString().trimmed();
        if (classe.isEmpty() && !grupo)
            grupo = *it;
        if (classe == u"TscfDemonstrativoAtivo")
            entrada = *it;
    }
    if (!grupo || !entrada)
        FalharBench(QStringLiteral("entrada do Ativo não encontrada no índice"));
    Medida abrir, painel;
    for (int i = 0; i < repeticoes + 1; ++i) {
        principal.tvIndice->setCurrentItem(grupo);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        double c = CpuFioMs();
        QElapsedTimer t;
        t.start();
        auto *w = new QWidget(principal.hostSecao);
        auto *l = new QVBoxLayout(w);
        l->addWidget(new QLabel(QStringLiteral("Seção")));
        principal.hostSecao->layout()->addWidget(w);
        w->show();
        QCoreApplication::processEvents();
        const double msPainel = double(t.nsecsElapsed()) / 1e6, cpuPainel = CpuFioMs() - c;
        delete w;
        c = CpuFioMs();
        t.restart();
        principal.tvIndice->setCurrentItem(entrada);
        QCoreApplication::processEvents();
        if (i > 0) {   // the first opening reads the reference lists once
            abrir.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            abrir.cpu.push_back(CpuFioMs() - c);
            painel.ms.push_back(msPainel);
            painel.cpu.push_back(cpuPainel);
        }
    }
    principal.tvIndice->setCurrentItem(grupo);
    QCoreApplication::processEvents();

    Medida tecla, gravar;
    for (int i = 0; i < repeticoes; ++i) {
        auto *s = new TCustomDemonstrativos(ativo);
        s->AbrirDados(id);
        const int pos = s->Contas().Posicao(QStringLiteral("01.01.01.02"));
        const double v = s->Contas()[pos].Valor + ((i % 2) ? 1 : -1);
        QElapsedTimer t;
        t.start();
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
    janela.show();
    QCoreApplication::processEvents();
    const Medida colar = Medir(repeticoes, [&](int) {
        if (!janela.Ler(texto))
            FalharBench(janela.Erro());
        janela.repaint();
    });
    if (janela.QuantidadeLinhas() != 500)
        FalharBench(QStringLiteral("a janela não leu as 500 linhas"));
    // The same with the grid measuring every cell to size its columns (Qt's
    // default), as the window did before.
    janela.Grade()->horizontalHeader()->setResizeContentsPrecision(1000);
    const Medida colarTodas = Medir(repeticoes, [&](int) {
        if (!janela.Ler(texto))
            FalharBench(janela.Erro());
        janela.repaint();
    });

    std::printf("consulta do Ativo (base)           mediana %8.3f ms  p95 %8.3f ms\n", consulta.quantil(0.5),
                consulta.quantil(0.95));
    Linha("abrir a tela pelo índice (pintada)", abrir, consulta);
    Linha("  ... contra o painel vazio", abrir, painel);
    Linha("uma tecla (totais)", tecla, consulta);
    Linha("gravar", gravar, consulta);
    std::printf("dividir 500 linhas (base)          mediana %8.3f ms  p95 %8.3f ms\n", dividir.quantil(0.5),
                dividir.quantil(0.95));
    Linha("colar 500 linhas na janela (pintada)", colar, dividir);
    Linha("  ... medindo todas as células", colarTodas, dividir);
    std::printf("janela de colar: p95 %.1f ms (meta <= 50 ms); processador p95 %.1f ms, medindo todas as células "
                "%.1f ms\n", colar.quantil(0.95), colar.quantilCpu(0.95), colarTodas.quantilCpu(0.95));
    return pecas > 0 ? 0 : 1;
}
