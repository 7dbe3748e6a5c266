// Start-up of the program's windows and the index entry change, as ratios
// against a baseline measured in the same run.
//
//   bench_inicio [execucoes]   (default 15; offscreen unless QT_QPA_PLATFORM is set)
//
// - start-up, whole processes: `zelpa --pasta P` from its start to the main
//   window shown (ZELPA_SAIR_AO_MOSTRAR: the initial screen answered as soon
//   as it is shown, the end as soon as the main window has been shown; the
//   working database already created) — against base_janela, a bare
//   QMainWindow with one label ending the same way;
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
#include <QDir>
#include <QFileInfo>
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

    // Start-up, as processes started the same way.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString zelpa = QDir(dir).filePath(QStringLiteral("../src/app/zelpa"));
    const QString janelaSimples = QDir(dir).filePath(QStringLiteral("base_janela"));
    if (!QFileInfo::exists(zelpa) || !QFileInfo::exists(janelaSimples))
        FalharBench(QStringLiteral("são necessários zelpa e base_janela"));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ZELPA_SAIR_AO_MOSTRAR"), QStringLiteral("1"));
    if (!ambiente.contains(QStringLiteral("QT_QPA_PLATFORM")))
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<double> base, nosso;
    for (int i = 0; i < execucoes + 1; ++i) {
        const double b = MsProcesso(janelaSimples, {}, {}, ambiente);
        const double n = MsProcesso(zelpa, {QStringLiteral("--pasta"), pasta.path()}, {}, ambiente);
        if (i > 0) {   // the first run warms the caches
            base.push_back(b);
            nosso.push_back(n);
        }
    }
    const double mb = Mediana(base), mn = Mediana(nosso);
    std::printf("início até a janela principal mostrada (processos): zelpa %.1f ms, QMainWindow simples %.1f ms, "
                "razão %.2f\n", mn, mb, mn / mb);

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
