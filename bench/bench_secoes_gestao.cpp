// Opening each governance, institution, accounting, lawsuit and informational
// section on the large sample report, against opening an empty panel in the
// same run.
//
//   bench_secoes_gestao [execucoes] [Classe]   (default 40 runs of every section,
//                                              at least 40 for a 95th percentile
//                                              that is not the maximum; offscreen
//                                              unless QT_QPA_PLATFORM is set)
//
// The sample is the large one as created by `zelpa-cli exemplo 2023 --grande`
// (20,000 RAIS employees).
//
// One opening: create the section, load the report's rows, show it and let
// it paint; the baseline creates, shows and paints a QWidget with a label.
// Reports the 95th percentile of each, in ms, and the ratio ours / baseline;
// beside it the median and the 95th percentile of the thread's own CPU time,
// which a machine shared with other work disturbs far less than wall time.

#include "apoio_bench.h"
#include "painel_bench.h"
#include "app/secao.h"
#include "sections/registration/gestao.h"
#include "amostra/amostra.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double cpuUltima = 0;   // CPU time of the last opening

double AbrirSecao(const QString &classe, int id)
{
    const double cpu = CpuMs();
    QElapsedTimer t;
    t.start();
    TCustomZelpaChildForm *s = CriarSecao(classe, nullptr);
    s->AbrirDados(id);
    s->resize(1000, 700);
    s->show();
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    cpuUltima = CpuMs() - cpu;
    delete s;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(40, atoi(argv[1])) : 40;
    RegistrarSecoesGestao();

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro)) {
        std::fprintf(stderr, "preparo: %s\n", qPrintable(erro));
        return 1;
    }
    OpcoesExemplo o;
    o.grande = true;
    const int id = CriarPrestacaoExemplo(Dados().db(), 2023, o, &erro);
    if (id < 0) {
        std::fprintf(stderr, "prestação: %s\n", qPrintable(erro));
        return 1;
    }
    Prestacao().PrestacaoAtual = id;
    Prestacao().AnoPrestacao = 2023;

    const char *const classes[] = {
        "TscfInformacoesOrgaos", "TscfMembrosOrgaos", "TscfGovernanca", "TscfInstituicao", "TscfIdentificacao",
        "TscfFinalidade", "TscfRegistros", "TscfResponsavelDemonstrativos", "TscfInformacoesBalanco",
        "TscfAuditoria", "TscfPareceres", "TscfAcoesJudiciais", "TscfAcoesJudiciais2", "TscfAtividadesLivre",
        "TscfResponsavelPreenchimento", "TscfObservacoes", "TscfQuestionarioOpiniaoPrestacao", "TscfApresentacao",
        "TscfManuaEstado", "TscfAnoBasePrestContas"};
    AbrirPainel();
    int acima = 0;
    const QString so = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const char *c : classes) {
        const QString classe = QString::fromLatin1(c);
        if (!so.isEmpty() && classe != so)
            continue;
        AbrirSecao(classe, id);   // warm-up (reference lists read once)
        std::vector<double> base, nosso, cpu;
        for (int i = 0; i < execucoes; ++i) {
            base.push_back(AbrirPainel());
            nosso.push_back(AbrirSecao(classe, id));
            cpu.push_back(cpuUltima);
        }
        const double pb = P95(base), pn = P95(nosso);
        acima += pn >= 50.0;
        std::printf("%-34s p95 %7.2f ms, painel vazio %6.2f ms, razão %6.1f; mediana %6.2f ms, CPU p95 %6.2f ms%s\n",
                    c, pn, pb, pn / pb, Percentil(nosso, 0.5), P95(cpu), pn >= 50.0 ? "  (acima de 50 ms)" : "");
    }
    Dados().FecharBanco();
    return acima == 0 ? 0 : 2;
}
