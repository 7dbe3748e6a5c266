// Opening the RAIS section on the large sample report (20,000 bonds over four
// establishments; the first one's 5,000 bonds are loaded), and scrolling its
// bond grid from top to bottom, as ratios against baselines measured in the
// same run.
//
//   bench_secao_rais [execucoes]   (default 20 openings and 3 scrolls;
//                                   offscreen unless QT_QPA_PLATFORM is set)
//
// - opening: creating the section, loading the establishments and the bonds
//   of the first one (with their occupation names, joined through the index
//   on CBO), showing it — p95 against opening an empty panel (goal: under
//   50 ms; exits 2 above it), and the median against reading directly what
//   the section reads: the keys of the establishment's bonds in the grid's
//   order, then one page of bonds (every column, occupation joined) into
//   rows of named values;
//   the processor time of both openings too (the wall time of a shared
//   machine includes waiting for a core);
// - scrolling: painting the bond grid page by page to its end — against a
//   QTableWidget of the same size holding the same texts, scrolled the same way.
// Medians of the runs; ratio = ours / baseline.

#include "amostra/amostra.h"
#include "apoio_bench.h"
#include "painel_bench.h"
#include "rais/exemplo_rais.h"
#include "sections/rais/rais.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/schema.h"

#include "app/grade.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {


// What the section reads on opening, read directly: the keys of the
// establishment's bonds in the grid's order, then the first page of bonds
// (every column, the occupation joined) into rows of named values.
double AbrirBase(qint64 idRais, const QString &chave)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(Dados().db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM DadosRAIS2 WHERE IdRAIS = :id ORDER BY NomeEmpregado, %1").arg(chave));
    q.bindValue(QStringLiteral(":id"), idRais);
    q.exec();
    QList<QVariant> chaves;
    while (q.next())
        chaves.append(q.value(0));
    QStringList marcas;
    for (int k = 0; k < kVinculosPorPagina; ++k)
        marcas << QStringLiteral("?");
    QSqlQuery p(Dados().db());
    p.setForwardOnly(true);
    p.prepare(QStringLiteral("SELECT t.*, c.Nome AS Cargo FROM DadosRAIS2 t LEFT JOIN CBO c ON c.CBO = t.CBO "
                             "WHERE t.%1 IN (%2)").arg(chave, marcas.join(u',')));
    for (int k = 0; k < kVinculosPorPagina; ++k)
        p.addBindValue(chaves.value(k));
    p.exec();
    QList<QVariantMap> linhas;
    while (p.next()) {
        QVariantMap m;
        const QSqlRecord r = p.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        linhas.append(m);
    }
    return t.nsecsElapsed() / 1e6;
}

double Rolar(QTableView *v)
{
    QElapsedTimer t;
    t.start();
    QScrollBar *b = v->verticalScrollBar();
    b->setValue(0);
    while (b->value() < b->maximum()) {
        b->setValue(b->value() + b->pageStep());
        v->viewport()->repaint();
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro)) {
        std::fprintf(stderr, "banco: %s\n", qPrintable(erro));
        return 1;
    }
    OpcoesExemplo o;
    o.grande = true;
    o.bytesPdf = 0;
    o.rais = ImportarRaisExemplo;
    const int id = CriarPrestacaoExemplo(Dados().db(), 2021, o, &erro);
    if (id < 0) {
        std::fprintf(stderr, "amostra: %s\n", qPrintable(erro));
        return 1;
    }
    Prestacao().PrestacaoAtual = id;
    Prestacao().AnoPrestacao = 2021;

    std::vector<double> abrir, abrirBase, painel, rolar, rolarBase, abrirCpu, painelCpu;
    int vinculos = 0;
    AbrirPainel(1100, 720);
    // Each measurement has its own phase: the direct query's rows and
    // the plain table's items are freed in bulk, and glibc merges such freed
    // blocks at the next large request, which would land on whichever
    // opening came after them.
    qint64 idRais = 0;
    for (int i = 0; i < execucoes; ++i) {
        double cpuPainel = 0;
        painel.push_back(AbrirPainel(1100, 720, &cpuPainel));
        painelCpu.push_back(cpuPainel);
        const double cpu = ProcessadorMs();
        QElapsedTimer t;
        t.start();
        auto *s = new TscfRAIS;
        s->resize(1100, 720);
        s->AbrirDados(id);
        s->show();
        QCoreApplication::processEvents();
        abrir.push_back(t.nsecsElapsed() / 1e6);
        abrirCpu.push_back(ProcessadorMs() - cpu);
        vinculos = s->GradeVinculos()->Modelo()->rowCount();
        idRais = s->Estabelecimentos()->Valor(0, QStringLiteral("IdRais")).toLongLong();
        delete s;
    }
    for (int i = 0; i < execucoes; ++i)
        abrirBase.push_back(AbrirBase(idRais, Esquema::Obter(u"DadosRAIS2").chave));
    for (int i = 0; i < std::min(execucoes, 3); ++i) {
        auto *s = new TscfRAIS;
        s->resize(1100, 720);
        s->AbrirDados(id);
        s->show();
        QCoreApplication::processEvents();
        rolar.push_back(Rolar(s->GradeVinculos()->Grade()));

        // The same texts in a plain table, scrolled the same way.
        auto *modelo = s->GradeVinculos()->Modelo();
        QTableWidget base(modelo->rowCount(), modelo->columnCount());
        for (int r = 0; r < modelo->rowCount(); ++r)
            for (int c = 0; c < modelo->columnCount(); ++c)
                base.setItem(r, c, new QTableWidgetItem(modelo->Texto(r, c)));
        base.verticalHeader()->setDefaultSectionSize(s->GradeVinculos()->Grade()->verticalHeader()->defaultSectionSize());
        base.resize(s->GradeVinculos()->Grade()->size());
        base.show();
        QCoreApplication::processEvents();
        rolarBase.push_back(Rolar(&base));
        delete s;
    }
    const double a = Mediana(abrir), ab = Mediana(abrirBase), r = Mediana(rolar), rb = Mediana(rolarBase);
    const double a95 = P95(abrir), p95 = P95(painel);
    std::printf("vínculos no estabelecimento: %d\n", vinculos);
    std::printf("abrir a seção: p95 %.1f ms; painel vazio p95 %.1f ms; razão %.1f%s\n", a95, p95, a95 / p95,
                a95 >= 50.0 ? "  (acima de 50 ms)" : "");
    std::printf("abrir a seção: mediana %.1f ms; leitura direta (chaves e uma página): %.1f ms; razão %.2f\n", a, ab, a / ab);
    std::printf("abrir a seção, tempo de processador: p95 %.1f ms, mediana %.1f ms; painel vazio p95 %.1f ms; "
                "razão %.1f\n",
                P95(abrirCpu), Mediana(abrirCpu), P95(painelCpu), P95(abrirCpu) / P95(painelCpu));
    std::printf("rolar a grade até o fim: %.1f ms; base: %.1f ms; razão %.2f\n", r, rb, r / rb);
    Dados().FecharBanco();
    return P95(abrir) < 50.0 ? 0 : 2;
}
