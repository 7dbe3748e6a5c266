// Opening a list section and moving between its rows, as ratios against a
// baseline measured in the same run.
//
//   bench_grade [execucoes]   (default 30; offscreen unless QT_QPA_PLATFORM is set)
//
// - open: a list section over a table of 200 and of 20,000 rows (grid with
//   a totals footer and a detail panel), from its creation to shown and
//   painted with its first rows (the rest is read in parts while idle) —
//   against creating, loading and painting an empty section panel;
// - row change: choosing another row in the grid (the detail panel loads
//   it), then the frame that follows — against repainting the same grid and
//   panel without moving;
// - reading the 20,000 rows into the cache alone (where opening spends).
// p95 of the runs; ratio = ours / baseline.

#include "apoio_bench.h"
#include "app/declaracao.h"
#include "app/grade.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double P95(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

DefGrade definicao()
{
    DefGrade g;
    ColunaGrade valor{QStringLiteral("VALOR"), QStringLiteral("Valor")};
    valor.tipo = TipoCampo::Moeda;
    valor.total = true;
    ColunaGrade data{QStringLiteral("DATA"), QStringLiteral("Data")};
    data.tipo = TipoCampo::Data;
    g.colunas = {valor, data, {QStringLiteral("MOEDA"), QStringLiteral("Moeda")}};
    g.detalhe = {{QStringLiteral("gbDetalhe"), QString(),
                  {campo(QStringLiteral("VALOR"), QStringLiteral("Valor"), TipoCampo::Moeda),
                   campo(QStringLiteral("DATA"), QStringLiteral("Data"), TipoCampo::Data),
                   texto(QStringLiteral("MOEDA"), QStringLiteral("Moeda"))}}};
    return g;
}

bool preencher(int id, int linhas)
{
    QString erro;
    return EmTransacao(Dados().db(), [&](QString *e) {
        QSqlQuery q(Dados().db());
        if (!q.prepare(QStringLiteral("INSERT INTO OUTRASDOTACAO (IDPRESTACAO, VALOR, DATA, MOEDA) VALUES (?, ?, ?, ?)")))
            return false;
        for (int i = 0; i < linhas; ++i) {
            q.addBindValue(id);
            q.addBindValue(double(i % 1000) + 0.25);
            q.addBindValue(QStringLiteral("2023-%1-10").arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("R"));
            if (!q.exec()) {
                *e = QStringLiteral("insert");
                return false;
            }
        }
        return true;
    }, &erro);
}

struct Medidas {
    double abrir = 0, mudar = 0, quadro = 0, repintar = 0;
};

Medidas medir(int id, int execucoes, bool vazio)
{
    std::vector<double> aberturas, mudancas, quadros, parados;
    for (int n = 0; n < execucoes; ++n) {
        QElapsedTimer t;
        t.start();
        TCustomZelpaChildForm *s = vazio ? new TCustomZelpaChildForm
                                         : new TSecaoLista(QStringLiteral("Dotações"), QStringLiteral("OUTRASDOTACAO"),
                                                           definicao(), nullptr);
        s->resize(1000, 700);
        s->AbrirDados(id);
        s->show();
        s->repaint();
        QCoreApplication::processEvents();
        aberturas.push_back(ms(t));
        if (n == 0) {
            auto *lista = qobject_cast<TSecaoLista *>(s);
            if (lista)
                lista->Linhas()->TerminarLeitura();     // rows are chosen among all of them
            for (int k = 0; k < 400 && lista; ++k) {
                QTableView *v = lista->Grade()->Grade();
                QElapsedTimer r;
                r.start();
                if (k % 2 == 0) {
                    const int alvo = int(QRandomGenerator::global()->bounded(v->model()->rowCount()));
                    v->setCurrentIndex(v->model()->index(alvo, 0));
                    v->scrollTo(v->currentIndex());
                    mudancas.push_back(ms(r));
                } else {
                    // Odd runs: the same grid and panel repainted without moving (the baseline).
                    v->viewport()->update();
                    lista->Grade()->update();
                }
                r.restart();
                QCoreApplication::processEvents();
                (k % 2 == 0 ? quadros : parados).push_back(ms(r));
            }
        }
        delete s;
        QCoreApplication::processEvents();
    }
    if (mudancas.empty())
        return {P95(aberturas), 0, 0, 0};
    return {P95(aberturas), P95(mudancas), P95(quadros), P95(parados)};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(3, atoi(argv[1])) : 30;
    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    const int vazia = CriarPrestacao(Dados().db(), 2023, &erro);
    const int pequena = CriarPrestacao(Dados().db(), 2023, &erro);
    const int grande = CriarPrestacao(Dados().db(), 2023, &erro);
    if (vazia < 0 || pequena < 0 || grande < 0 || !preencher(pequena, 200) || !preencher(grande, 20000)) {
        std::fprintf(stderr, "não foi possível preparar o banco: %s\n", qPrintable(erro));
        return 1;
    }
    {
        // Where the time of opening goes: reading the rows alone.
        std::vector<double> leituras;
        for (int n = 0; n < execucoes; ++n) {
            TabelaCache t(QStringLiteral("OUTRASDOTACAO"), {QStringLiteral("VALOR"), QStringLiteral("DATA"), QStringLiteral("MOEDA")});
            QElapsedTimer r;
            r.start();
            t.Abrir(Dados().db(), grande);
            leituras.push_back(ms(r));
        }
        std::printf("leitura das 20.000 linhas (cache): p95 %.2f ms\n", P95(leituras));
    }
    const Medidas base = medir(vazia, execucoes, true);
    const Medidas m200 = medir(pequena, execucoes, false);
    const Medidas m20k = medir(grande, execucoes, false);
    std::printf("base (painel vazio): abrir p95 %.2f ms\n", base.abrir);
    for (const auto &[nome, m] : {std::pair{"   200", m200}, std::pair{"20.000", m20k}})
        std::printf("lista de %s linhas: abrir p95 %7.2f ms (%.1fx o painel vazio); mudar de linha p95 %.2f ms "
                    "+ quadro seguinte p95 %.2f ms (%.2fx repintar sem mudar, %.2f ms)\n",
                    nome, m.abrir, m.abrir / base.abrir, m.mudar, m.quadro, m.quadro / m.repintar, m.repintar);
    std::printf("20.000 / 200 linhas: abrir %.2fx, mudar de linha %.2fx\n", m20k.abrir / m200.abrir,
                m20k.mudar / m200.mudar);
    Dados().FecharBanco();
    return 0;
}
