// Two zelpa-cli commands as whole processes, against baselines run as
// processes the same way, medians of alternating runs; ratio = our time /
// baseline time (below 1 is faster):
//
// - `zelpa-cli --pasta VAZIA --estado RJ nova ANO` on an empty folder
//   (configuration, working database with every reference table, one
//   report) against the sqlite3 shell creating the same schema and
//   importing the same reference CSV files (`.import`) in one run;
// - `zelpa-cli carta ID CODIGO SAIDA.pdf` on the sample report against
//   base_carta, a tiny process drawing the same text through a plain
//   QPdfWriter in one face and size, and against the same process drawing
//   it in the faces and sizes the letter uses (`--faces`).
//
//   bench_nova_carta [execucoes]   (default 11)

#include "apoio_bench.h"
#include "delivery/carta.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextDocument>

namespace {

// The sqlite3 script, one transaction like the program's: the schema, then
// each reference CSV imported into a scratch table and copied into its own
// columns (empty fields as NULL, as the program stores them).
QByteArray ScriptSqlite(const QString &pastaRef)
{
    QByteArray s = ".bail on\nBEGIN;\n";
    for (const QString &sql : Esquema::ScriptCriacaoSqlite())
        s += sql.toUtf8() + ";\n";
    for (const QFileInfo &f : QDir(pastaRef).entryInfoList({QStringLiteral("*.csv")}, QDir::Files)) {
        const Tabela *t = Esquema::Procurar(f.completeBaseName());
        if (!t || t->ehDaPrestacao())
            continue;
        QFile csv(f.filePath());
        if (!csv.open(QIODevice::ReadOnly))
            FalharBench(csv.fileName());
        const QStringList cab = QString::fromUtf8(csv.readLine()).trimmed().split(u',');
        QStringList colunas, valores;
        for (const QString &c : cab) {
            colunas << u'"' + c + u'"';
            valores << QStringLiteral("NULLIF(\"%1\",'')").arg(c);
        }
        s += QStringLiteral(".import --csv '%1' imp\nINSERT INTO \"%2\" (%3) SELECT %4 FROM imp;\nDROP TABLE imp;\n")
                 .arg(f.filePath(), f.completeBaseName(), colunas.join(u','), valores.join(u','))
                 .toUtf8();
    }
    return s + "COMMIT;\n";
}

// What the letter prints, as plain lines: the filled model, a page break,
// the protocol's heading, organisation and totals.
QByteArray TextoCarta(const QString &pasta, int id)
{
    QString erro;
    bool criada = false;
    if (!PrepararConfiguracao(pasta, &criada, &erro) || !AjustarPastaDados(&erro) || !Dados().AbrirBanco(&erro))
        FalharBench(erro);
    QStringList texto;
    {
        TCartaRepresentacao c;
        if (!c.Preparar(Dados().db(), id, QStringLiteral("123456"), &erro))
            FalharBench(erro);
        for (const QString &par : c.Carta()->toPlainText().split(u'\n'))
            for (int i = 0; i < par.size() || i == 0; i += 95)
                texto << par.mid(i, 95);
        const DadosCarta &d = c.Informacoes();
        texto << QStringLiteral("\f") << QStringLiteral("Protocolo de entrega de Prestação de Contas Anual")
              << OrgaoRecebedor(d.Ano, d.SiglaEstado) << d.CNPJ << d.NomeEntidade << d.Endereco << d.Cidade
              << QStringLiteral("Código do arquivo: 123456");
        for (const TotalProtocolo &t : TotaisProtocolo(d.Ano))
            texto << t.Legenda + QStringLiteral("  ") + ValorProtocolo(d, t.Conta);
    }
    Dados().FecharBanco();
    return texto.join(u'\n').toUtf8();
}

void Linha(const char *nome, const std::vector<double> &nosso, const char *nomeBase, const std::vector<double> &base)
{
    const double n = Mediana(nosso), b = Mediana(base);
    std::printf("%-28s %8.1f ms | %-34s %8.1f ms | razão %.2f\n", nome, n, nomeBase, b, n / b);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int execucoes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 11);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString cli = QDir(dir).filePath(QStringLiteral("../src/cli/zelpa-cli"));
    const QString baseCarta = QDir(dir).filePath(QStringLiteral("base_carta"));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty() || !QFileInfo::exists(cli) || !QFileInfo::exists(baseCarta))
        FalharBench(QStringLiteral("são necessários sqlite3, zelpa-cli e base_carta"));
    QTemporaryDir tmp;
    const QByteArray script = ScriptSqlite(QDir(PastaArquivosInstalados()).filePath(QStringLiteral("ref")));

    std::vector<double> nova, sqlite;
    for (int i = 0; i < execucoes + 1; ++i) {
        const QString vazia = tmp.filePath(QStringLiteral("nova%1").arg(i));
        QDir().mkpath(vazia);
        const double n = MsProcesso(cli, {QStringLiteral("--pasta"), vazia, QStringLiteral("--estado"),
                                          QStringLiteral("RJ"), QStringLiteral("nova"), QStringLiteral("2024")});
        const double b = MsProcesso(sqlite3, {QStringLiteral("-batch"), tmp.filePath(QStringLiteral("base%1.db").arg(i))},
                                    script);
        if (i > 0) {   // the first run warms the caches
            nova.push_back(n);
            sqlite.push_back(b);
        }
        QDir(vazia).removeRecursively();
    }
    Linha("zelpa-cli nova", nova, "sqlite3: esquema + .import", sqlite);

    // The letter: the sample report of 2022 in its own program folder.
    const QString pasta = tmp.filePath(QStringLiteral("carta"));
    QDir().mkpath(pasta);
    MsProcesso(cli, {QStringLiteral("--pasta"), pasta, QStringLiteral("--estado"), QStringLiteral("RJ"),
                     QStringLiteral("exemplo"), QStringLiteral("2022")});
    const QByteArray texto = TextoCarta(pasta, 1);
    const QString arquivoTexto = tmp.filePath(QStringLiteral("carta.txt"));
    QFile f(arquivoTexto);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size())
        FalharBench(arquivoTexto);
    f.close();
    std::vector<double> carta, simples, comFaces;
    for (int i = 0; i < execucoes + 1; ++i) {
        const double n = MsProcesso(cli, {QStringLiteral("--pasta"), pasta, QStringLiteral("carta"), QStringLiteral("1"),
                                          QStringLiteral("123456"), tmp.filePath(QStringLiteral("nossa.pdf"))});
        const double b = MsProcesso(baseCarta, {arquivoTexto, tmp.filePath(QStringLiteral("base.pdf"))});
        const double f = MsProcesso(baseCarta, {arquivoTexto, tmp.filePath(QStringLiteral("faces.pdf")),
                                                QStringLiteral("--faces")});
        if (i > 0) {
            carta.push_back(n);
            simples.push_back(b);
            comFaces.push_back(f);
        }
    }
    Linha("zelpa-cli carta", carta, "base_carta (QPdfWriter simples)", simples);
    // The same text in the letter's two faces and eleven sizes: what is left
    // above it is the program's own work (database, layout, the protocol).
    Linha("zelpa-cli carta", carta, "base_carta --faces (faces da carta)", comFaces);
    return 0;
}
