// Start-up of the program's windows and the index entry change, as ratios
// against a baseline measured in the same run.
//
//   bench_inicio [execucoes]   (default 15; offscreen unless QT_QPA_PLATFORM is set)
//
// - start-up: from nothing to the main window shown and exposed, with the
//   working database opened (already created), its version checked and the
//   splash shown and closed — against a bare QMainWindow with one label
//   shown and exposed;
// - entry change: selecting "Cadastro" after another entry (save the section
//   shown, close it, create the registration section and load its rows) —
//   against creating, showing and deleting a plain QWidget with a label in
//   the same host.
// Medians of the runs; ratio = ours / baseline.

#include "apoio_bench.h"
#include "app/principal.h"
#include "app/secao.h"
#include "app/splash.h"
#include "sections/registration/secoes_cadastro.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void EsperarExposta(QWidget *w)
{
    QElapsedTimer t;
    t.start();
    while ((!w->windowHandle() || !w->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

double InicioBase()
{
    QElapsedTimer t;
    t.start();
    auto *w = new QMainWindow;
    w->setCentralWidget(new QLabel(QStringLiteral("Zelpa")));
    w->show();
    EsperarExposta(w);
    const double ms = t.nsecsElapsed() / 1e6;
    delete w;
    return ms;
}

double InicioPrograma()
{
    QElapsedTimer t;
    t.start();
    auto *principal = new TfMain;
    QString erro;
    if (!Dados().AbrirBanco(&erro) || !Dados().VersaoCorreta()) {
        std::fprintf(stderr, "banco: %s\n", qPrintable(erro));
        std::exit(1);
    }
    auto *splash = new TfSplash;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    splash->close();
    principal->show();
    EsperarExposta(principal);
    const double ms = t.nsecsElapsed() / 1e6;
    delete principal;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Dados().FecharBanco();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    RegistrarSecoesCadastro();

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro)) {
        std::fprintf(stderr, "preparo: %s\n", qPrintable(erro));
        return 1;
    }
    const int id = CriarPrestacao(Dados().db(), AnoBaseMaximo(), &erro);
    Dados().FecharBanco();
    if (id < 0) {
        std::fprintf(stderr, "prestação: %s\n", qPrintable(erro));
        return 1;
    }

    InicioBase();       // warm-up of fonts and styles for both
    InicioPrograma();
    std::vector<double> base, nosso;
    for (int i = 0; i < execucoes; ++i) {
        base.push_back(InicioBase());
        nosso.push_back(InicioPrograma());
    }
    const double mb = Mediana(base), mn = Mediana(nosso);
    std::printf("início até a janela exposta: zelpa %.1f ms, QMainWindow simples %.1f ms, razão %.2f\n", mn, mb,
                mn / mb);

    // Entry change.
    if (!Dados().AbrirBanco(&erro))
        return 1;
    TfMain principal;
    principal.resize(1280, 800);
    principal.show();
    EsperarExposta(&principal);
    principal.AbrirPrestacao(id);
    QTreeWidgetItem *cadastro = principal.ItemDoIndice(QStringLiteral("Cadastro"));
    QTreeWidgetItem *grupo = principal.ItemDoIndice(QStringLiteral("Dados Cadastrais"));
    if (!cadastro || !grupo || !SecaoRegistrada(QStringLiteral("TscfCadastro"))) {
        std::fprintf(stderr, "seção Cadastro indisponível\n");
        return 1;
    }
    std::vector<double> troca, simples;
    for (int i = 0; i < execucoes + 1; ++i) {
        principal.tvIndice->setCurrentItem(grupo);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QElapsedTimer t;
        t.start();
        principal.tvIndice->setCurrentItem(cadastro);
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;

        t.restart();
        auto *w = new QWidget(principal.hostSecao);
        auto *l = new QVBoxLayout(w);
        l->addWidget(new QLabel(QStringLiteral("Cadastro")));
        principal.hostSecao->layout()->addWidget(w);
        w->show();
        QCoreApplication::processEvents();
        delete w;
        const double msBase = t.nsecsElapsed() / 1e6;
        if (i > 0) {         // the first run warms up
            troca.push_back(ms);
            simples.push_back(msBase);
        }
    }
    const double mt = Mediana(troca), ms = Mediana(simples);
    std::printf("troca de entrada (gravar + fechar + abrir Cadastro): %.2f ms, painel simples %.2f ms, razão %.1f\n",
                mt, ms, mt / ms);
    principal.FecharPrestacao();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Dados().FecharBanco();
    return 0;
}
