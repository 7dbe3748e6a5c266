// Start-up of the program's windows and the index entry change, as ratios
// against a baseline measured in the same run.
//
//   bench_inicio [execucoes]   (default 15; offscreen unless QT_QPA_PLATFORM is set)
//
// - start-up, whole processes, on the working database of the large sample
//   (what `zelpa-cli exemplo 2022 --grande` makes): `zelpa --pasta P` from
//   its start to the main window shown (ZELPA_SAIR_AO_MOSTRAR=1: the
//   initial screen answered as soon as it is shown, the end as soon as the
//   main window has been shown), and to the end of the work queued right
//   after it is shown (ZELPA_SAIR_AO_MOSTRAR=2: the report area, and the
//   reading of every page for damage unless the last session closed the
//   file cleanly), both after a clean close and after a session that ended
//   without closing — each against base_janela, a bare QMainWindow with one
//   label ending as soon as it is shown; the runs alternate;
// - entry change: selecting "Cadastro" after another entry (save the section
//   shown, close it, create the registration section and load its rows) —
//   against creating, showing and deleting a plain QWidget with a label in
//   the same host.
// Medians of the runs; ratio = ours / baseline.

#include "amostra/amostra.h"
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
#include <QFile>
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
    OpcoesExemplo grande;
    grande.grande = true;
    const int id = CriarPrestacaoExemplo(Dados().db(), 2022, grande, &erro);
    const QString arquivoBanco = ArquivoBancoTrabalho(Programa().PastaDados);
    Dados().FecharBanco();
    if (id < 0) {
        std::fprintf(stderr, "prestação: %s\n", qPrintable(erro));
        return 1;
    }

    // Start-up, as processes started the same way.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString zelpa = QDir(dir).filePath(QStringLiteral("../src/zelpa/zelpa"));
    const QString janelaSimples = QDir(dir).filePath(QStringLiteral("base_janela"));
    if (!QFileInfo::exists(zelpa) || !QFileInfo::exists(janelaSimples))
        FalharBench(QStringLiteral("são necessários zelpa e base_janela"));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    if (!ambiente.contains(QStringLiteral("QT_QPA_PLATFORM")))
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcessEnvironment mostrada = ambiente, comFila = ambiente;
    mostrada.insert(QStringLiteral("ZELPA_SAIR_AO_MOSTRAR"), QStringLiteral("1"));
    comFila.insert(QStringLiteral("ZELPA_SAIR_AO_MOSTRAR"), QStringLiteral("2"));
    const QStringList args{QStringLiteral("--pasta"), pasta.path()};
    const QString marca = ArquivoMarcaFechamentoLimpo(arquivoBanco);
    std::vector<double> base, nosso, limpo, conferido;
    for (int i = 0; i < execucoes + 1; ++i) {
        // Each mode leaves the file closed cleanly for the next run
        // (ZELPA_SAIR_AO_MOSTRAR=1 ends without closing: mark it again).
        const double b = MsProcesso(janelaSimples, {}, {}, ambiente);
        const double n = MsProcesso(zelpa, args, {}, mostrada);
        MsProcesso(zelpa, args, {}, comFila);   // closes cleanly, for the next one
        if (!QFileInfo::exists(marca))
            FalharBench(QStringLiteral("zelpa não marcou o fechamento limpo"));
        const double l = MsProcesso(zelpa, args, {}, comFila);
        QFile::remove(marca);                   // as after a session that did not close
        const double c = MsProcesso(zelpa, args, {}, comFila);
        if (i > 0) {   // the first run warms the caches
            base.push_back(b);
            nosso.push_back(n);
            limpo.push_back(l);
            conferido.push_back(c);
        }
    }
    const double mb = Mediana(base), mn = Mediana(nosso), ml = Mediana(limpo), mc = Mediana(conferido);
    std::printf("banco de trabalho da amostra grande: %.1f MB\n", double(QFileInfo(arquivoBanco).size()) / (1 << 20));
    std::printf("início até a janela principal mostrada (processos): zelpa %.1f ms, QMainWindow simples %.1f ms, "
                "razão %.2f\n", mn, mb, mn / mb);
    std::printf("  ... e o trabalho posto na fila ao mostrar, após fechamento limpo: %.1f ms, razão %.2f "
                "(meta <= 1,5)\n", ml, ml / mb);
    std::printf("  ... e o trabalho posto na fila, após sessão não fechada (conferência das páginas): %.1f ms, "
                "razão %.2f\n", mc, mc / mb);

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
