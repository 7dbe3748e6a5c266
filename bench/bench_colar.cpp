// A long paste into a list section, as ratios against a baseline measured in
// the same run, with peak memory.
//
//   bench_colar [linhas] [execucoes]   (default 200000 rows, 3 runs; offscreen)
//
// The text: `linhas` spreadsheet rows of a public funding list (body name,
// date, amount, project amount, purpose, amount received in the year).
// - conferência: every cell read and checked (what the paste window does
//   before it shows the rows);
// - gravação: the rows written in one transaction (GravarColagem);
// - colagem inteira: the list grid's paste without the window (check, write
//   and reading the list again into the grid's cache);
// - baseline: a bulk insert of the same rows, already typed, through one
//   prepared statement in one transaction.
// Peak memory (VmHWM, restarted before each step through /proc/self/clear_refs)
// is printed above the resident size before the step, and for the text itself.

#include "apoio_bench.h"
#include "app/colar.h"
#include "app/grade.h"
#include "store/banco.h"
#include "store/prestacoes.h"
#include "store/schema.h"

#include <QApplication>
#include <QDate>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

// Time (ms) and peak memory above the resident size before (MB) of one step.
struct Etapa {
    std::vector<double> ms;
    long picoKb = 0;
};

template <typename F>
void medir(Etapa &e, F &&f)
{
    ZerarPicoMemoria();
    const long antes = CampoStatusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    f();
    e.ms.push_back(Ms(t));
    e.picoKb = std::max(e.picoKb, CampoStatusKb("VmHWM") - antes);
}

const QStringList kColunas{QStringLiteral("ORGAO"),        QStringLiteral("DATA"),   QStringLiteral("VALOR"),
                           QStringLiteral("VALORPROJETO"), QStringLiteral("OBJETO"), QStringLiteral("RECEBIDONOANO")};

QString textoColado(int linhas)
{
    QString t;
    t.reserve(qsizetype(linhas) * 80);
    for (int i = 0; i < linhas; ++i)
        t += QStringLiteral("SECRETARIA MUNICIPAL %1\t%2/%3/2023\t%4.%5,25\t%6,00\tPROJETO NUMERO %1\t%7,50\r\n")
                 .arg(i % 997)
                 .arg(i % 28 + 1)
                 .arg(i % 12 + 1)
                 .arg(i % 900 + 1)
                 .arg(i % 1000, 3, 10, QLatin1Char('0'))
                 .arg(i % 5000 + 10)
                 .arg(i % 700 + 1);
    return t;
}

bool limpar(int id)
{
    return Executar(Dados().db(), QStringLiteral("DELETE FROM FinanciamentoAuxilios WHERE IdPrestacao = :id"),
                    {{QStringLiteral("id"), id}});
}

// The same rows, typed beforehand, through one prepared statement.
bool insercaoEmMassa(int id, int linhas, QString *erro)
{
    return EmTransacao(Dados().db(), [&](QString *e) {
        ComandoEmMassa c;
        if (!c.preparar(Dados().db(),
                        QStringLiteral("INSERT INTO FinanciamentoAuxilios (IDPRESTACAO, ORGAO, DATA, VALOR, VALORPROJETO, "
                                       "OBJETO, RECEBIDONOANO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        e))
            return false;
        for (int i = 0; i < linhas; ++i) {
            c.ligar(0, id);
            c.ligar(1, QStringLiteral("SECRETARIA MUNICIPAL %1").arg(i % 997));
            c.ligar(2, QDate(2023, i % 12 + 1, i % 28 + 1).toString(Qt::ISODate));
            c.ligar(3, double(i % 900 + 1) * 1000 + i % 1000 + 0.25);
            c.ligar(4, double(i % 5000 + 10));
            c.ligar(5, QStringLiteral("PROJETO NUMERO %1").arg(i % 997));
            c.ligar(6, double(i % 700 + 1) + 0.5);
            if (!c.executar(e))
                return false;
        }
        return true;
    }, erro);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int linhas = argc > 1 ? std::max(1000, atoi(argv[1])) : 200000;
    const int execucoes = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        FalharBench(erro);
    const int id = CriarPrestacao(Dados().db(), 2023, &erro);
    if (id < 0)
        FalharBench(erro);
    if (!ZerarPicoMemoria())
        FalharBench(QStringLiteral("/proc/self/clear_refs não aceita a escrita: sem pico por etapa"));

    const Tabela &tabela = Esquema::Obter(QStringLiteral("FinanciamentoAuxilios"));
    TabelaCache cache(QStringLiteral("FinanciamentoAuxilios"), kColunas);
    if (!cache.Abrir(Dados().db(), id, &erro))
        FalharBench(erro);
    DefGrade g;
    for (const QString &c : kColunas)
        g.colunas << ColunaGrade{c, c};
    g.colunas[1].tipo = TipoCampo::Data;
    g.colunas[2].tipo = g.colunas[3].tipo = g.colunas[5].tipo = TipoCampo::Moeda;
    g.colunas[4].tipo = TipoCampo::Memo;
    g.edicaoNaCelula = false;
    GradeEditavel grade(g, &cache);
    const QList<ColunaColar> colunas = grade.ColunasColagem();

    ZerarPicoMemoria();
    const long antesTexto = CampoStatusKb("VmRSS");
    const QString texto = textoColado(linhas);
    const long textoKb = CampoStatusKb("VmHWM") - antesTexto;

    Etapa base, conferencia, gravacao, inteira;
    for (int n = 0; n < execucoes; ++n) {
        medir(base, [&] {
            if (!insercaoEmMassa(id, linhas, &erro))
                FalharBench(erro);
        });
        limpar(id);
        medir(conferencia, [&] {
            const TextoColado t(texto);
            QList<ColunaColagem> cc;
            for (const ColunaColar &c : colunas)
                cc.append({c.titulo, c.tipo, c.largura});
            ConferenciaColagem r;
            if (!ConferirColagem(t, cc, &r, {}, 1000,
                                 [&](int k, QVariant *v, QString *m) { return colunas[k].ajustar(*v, v, m); }))
                FalharBench(MensagemCelulasRecusadas(r, cc));
        });
        medir(gravacao, [&] {
            const TextoColado t(texto);
            if (!GravarColagem(Dados().db(), tabela, id, colunas, t, false, &erro))
                FalharBench(erro);
        });
        limpar(id);
        cache.Abrir(Dados().db(), id);
        medir(inteira, [&] {
            if (!grade.ColarTexto(texto))
                FalharBench(QStringLiteral("a colagem foi recusada"));
        });
        if (cache.Linhas() != linhas)
            FalharBench(QStringLiteral("a lista tem %1 linhas, não %2").arg(cache.Linhas()).arg(linhas));
        limpar(id);
        cache.Abrir(Dados().db(), id);
    }
    const double b = Mediana(base.ms);
    std::printf("%d linhas coladas, %d execuções (medianas); texto colado: %.1f MB\n", linhas, execucoes,
                double(textoKb) / 1024);
    std::printf("%-42s %9.1f ms  pico +%6.1f MB\n", "base: inserção em massa das mesmas linhas", b,
                double(base.picoKb) / 1024);
    for (const auto &[nome, e] : {std::pair{"conferência de todas as células", &conferencia},
                                  std::pair{"gravação (uma transação)", &gravacao},
                                  std::pair{"colagem inteira (conferir, gravar, reler)", &inteira}})
        std::printf("%-42s %9.1f ms  pico +%6.1f MB  razão %5.2f\n", nome, Mediana(e->ms),
                    double(e->picoKb) / 1024, Mediana(e->ms) / b);
    Dados().FecharBanco();
    return 0;
}
