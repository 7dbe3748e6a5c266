// Opening every index entry of the large sample reports of 2011 and 2022
// through the main window's index, as the user does: select the entry (the
// section shown is saved and closed, the entry's section is created, loads
// the report's rows and is painted), each against opening an empty panel in
// the same host.
//
//   QT_QPA_PLATFORM=offscreen bench_entradas [execucoes] [ano...] [--entrada TEXTO]
//   (default 40 openings of every entry, years 2011 and 2022; --entrada
//   measures only the entries whose caption contains TEXTO)
//
// For each entry: the 95th percentile of the wall time and of the processor
// time of this thread (goals: under 50 ms of wall time on a quiet machine,
// under 35 ms of processor time), the median, and the ratio of the wall p95
// to the empty panel's. Between two openings a group entry is selected, so
// each opening starts from no section. Exits 2 when an entry misses a goal.

#include "apoio_bench.h"
#include "painel_bench.h"
#include "app/principal.h"
#include "app/secao.h"
#include "sections/financial/secoes_financeiras.h"
#include "sections/rais/secoes_rais.h"
#include "sections/registration/gestao.h"
#include "sections/registration/secoes_cadastro.h"
#include "sections/statements/demonstrativos.h"
#include "amostra/amostra.h"
#include "store/dados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int gModaisFechadas = 0;

void Esperar(QWidget *w)
{
    QElapsedTimer t;
    t.start();
    while ((!w->windowHandle() || !w->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

double PainelNoHost(QWidget *host, double *cpu)
{
    const double c0 = ProcessadorMs();
    QElapsedTimer t;
    t.start();
    auto *w = new QWidget(host);
    auto *l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("Seção")));
    host->layout()->addWidget(w);
    w->show();
    QCoreApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *cpu = ProcessadorMs() - c0;
    delete w;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(5, atoi(argv[1])) : 40;
    QList<int> anos;
    QString so;
    for (int i = 2; i < argc; ++i) {
        if (qstrcmp(argv[i], "--entrada") == 0 && i + 1 < argc)
            so = QString::fromLocal8Bit(argv[++i]);
        else
            anos << atoi(argv[i]);
    }
    if (anos.isEmpty())
        anos = {2011, 2022};
    RegistrarSecoesCadastro();
    RegistrarSecoesRais();
    RegistrarSecoesFinanceiras();
    RegistrarSecoesDemonstrativos();
    RegistrarSecoesGestao();
    // A window that would wait for an answer is closed and counted.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            ++gModaisFechadas;
            m->close();
        }
    });
    vigia.start(200);

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        FalharBench(erro);
    int falhas = 0;
    for (const int ano : anos) {
        OpcoesExemplo o;
        o.grande = true;
        const int id = CriarPrestacaoExemplo(Dados().db(), ano, o, &erro);
        if (id < 0)
            FalharBench(erro);
        TfMain principal;
        principal.resize(1024, 768);
        principal.show();
        Esperar(&principal);
        if (!principal.AbrirPrestacao(id))
            FalharBench(QStringLiteral("não abriu a prestação %1").arg(id));
        QCoreApplication::processEvents();
        QTreeWidgetItem *grupo = nullptr;
        QList<QTreeWidgetItem *> entradas;
        for (QTreeWidgetItemIterator it(principal.tvIndice); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString().trimmed().isEmpty()) {
                if (!grupo)
                    grupo = *it;
            } else if (so.isEmpty() || (*it)->text(0).contains(so, Qt::CaseInsensitive)) {
                entradas << *it;
            }
        }
        if (!grupo || entradas.isEmpty())
            FalharBench(QStringLiteral("índice sem entradas"));
        std::printf("%d, amostra grande: %lld entradas; %d aberturas de cada; tempo p95 / processador p95 "
                    "(mediana do tempo)\n", ano, static_cast<long long>(entradas.size()), execucoes);
        std::vector<double> todosP95, todosCpu;
        for (QTreeWidgetItem *item : entradas) {
            std::vector<double> ms, cpu, base, cpuBase;
            for (int i = 0; i < execucoes + 1; ++i) {
                principal.tvIndice->setCurrentItem(grupo);
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                double cb = 0;
                const double b = PainelNoHost(principal.hostSecao, &cb);
                const double c0 = ProcessadorMs();
                QElapsedTimer t;
                t.start();
                principal.tvIndice->setCurrentItem(item);
                QCoreApplication::processEvents();
                const double n = double(t.nsecsElapsed()) / 1e6;
                const double cn = ProcessadorMs() - c0;
                if (i > 0) {   // the first opening reads the reference lists once
                    ms.push_back(n);
                    cpu.push_back(cn);
                    base.push_back(b);
                    cpuBase.push_back(cb);
                }
            }
            const double p = P95(ms), pc = P95(cpu);
            const bool falhou = p >= 50.0 || pc >= 35.0;
            falhas += falhou;
            todosP95.push_back(p);
            todosCpu.push_back(pc);
            std::printf("  %-60s %7.1f / %6.1f ms (%6.1f)  painel %5.1f ms, razão %5.1f%s\n",
                        qPrintable(item->text(0).trimmed().left(60)), p, pc, Percentil(ms, 0.5), P95(base),
                        p / P95(base), falhou ? "  (acima da meta)" : "");
        }
        std::printf("%d: maior p95 do tempo %.1f ms, maior p95 de processador %.1f ms\n", ano,
                    *std::max_element(todosP95.begin(), todosP95.end()),
                    *std::max_element(todosCpu.begin(), todosCpu.end()));
        principal.FecharPrestacao();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (gModaisFechadas)
        std::printf("janelas modais fechadas pelo bench: %d\n", gModaisFechadas);
    std::printf("entradas acima da meta (50 ms de tempo ou 35 ms de processador): %d\n", falhas);
    Dados().FecharBanco();
    return falhas == 0 ? 0 : 2;
}
