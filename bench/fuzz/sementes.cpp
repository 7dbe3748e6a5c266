// Writes the seed corpus of every target into CORPUS/<target>/ (small valid
// inputs: tables of every column kind, encrypted archives made by the
// program's own writer, configuration files, CSV and RTF samples).
//
//   gerar_sementes CORPUS

#include "alvos.h"

#include "transfer/arquivo_dpc.h"
#include "transfer/paradox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Corpus root taken from the command line in main; semente builds every path from it.
QString raiz;

// Writes one seed to raiz/alvo/nome, creating the folder first; a file that cannot be opened is
// skipped silently.
void semente(const char *alvo, const QString &nome, const QByteArray &bytes)
{
    const QString pasta = raiz + QLatin1Char('/') + QLatin1String(alvo);
    QDir().mkpath(pasta);
    QFile f(pasta + QLatin1Char('/') + nome);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Ten fields, each with a different type letter, so the tables hold one column of every kind
// listed; only the 'A' field has a width, 20.
QList<CampoParadox> campos()
{
    return {{QStringLiteral("Id"), '+', 0},     {QStringLiteral("Nome"), 'A', 20},
            {QStringLiteral("Valor"), 'N', 0},  {QStringLiteral("Qtd"), 'I', 0},
            {QStringLiteral("Data"), 'D', 0},   {QStringLiteral("Texto"), 'M', 0},
            {QStringLiteral("Rico"), 'F', 0},   {QStringLiteral("Doc"), 'B', 0},
            {QStringLiteral("Curto"), 'S', 0},  {QStringLiteral("Ok"), 'L', 0}};
}

// n rows in campos() order, varied by i: row 2 gets Valor 20.5, Qtd 6, date 2020-03-03, a
// 40-character memo and a 60-byte blob of 'c'. Odd rows get a null memo. Months stay in 1–12 and
// days in 1–28, so every date is valid.
QList<QVariantList> linhas(int n)
{
    QList<QVariantList> r;
    for (int i = 1; i <= n; ++i)
        r << QVariantList{i, QStringLiteral("Ação %1").arg(i), i * 10.25, i * 3, QDate(2020, 1 + i % 12, 1 + i % 28),
                          i % 2 ? QVariant() : QVariant(QString(i * 20, QLatin1Char('m'))),
                          QByteArray("{\\rtf1 x}"), QByteArray(i * 30, char('a' + i % 26)), i, i % 2 == 0};
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the corpus root; anything else prints the usage and exits with code 2.
    if (argc != 2) {
        std::fputs("uso: gerar_sementes CORPUS\n", stderr);
        return 2;
    }
    raiz = QString::fromLocal8Bit(argv[1]);
    QString erro;

    // Paradox tables: with and without a key, empty, with memos in the .MB.
    ArquivosParadox p;
    int n = 0;
    // Three tables: keyed with 3 rows, unkeyed with 5, keyed and empty. n counts only the tables
    // built, so names stay consecutive; each call overwrites p.
    for (const auto &[chave, qtd] : {std::pair{true, 3}, std::pair{false, 5}, std::pair{true, 0}}) {
        if (MontarTabelaParadox(QStringLiteral("Fuzz"), campos(), linhas(qtd), chave, &p, &erro))
            semente("paradox", QStringLiteral("tabela%1").arg(++n), JuntarParadox(p.db, p.mb));
    }
    const QList<CampoParadox> simples{{QStringLiteral("IdPrestacao"), 'I', 0}, {QStringLiteral("Ano"), 'I', 0},
                                      {QStringLiteral("Nome"), 'A', 40}};
    // When built, p holds this table's files, and its .DB is the one placed in the archive folder
    // below; the second row has a null name.
    if (MontarTabelaParadox(QStringLiteral("Prestacoes"), simples,
                            {{1, 2024, QStringLiteral("FUNDAÇÃO EXEMPLO")}, {2, 2023, QVariant()}}, false, &p, &erro))
        semente("paradox", QStringLiteral("prestacoes"), JuntarParadox(p.db, p.mb));

    // Archives as the program writes them: deflated, encrypted.
    QTemporaryDir d;
    // Lives inside the temporary directory, which is removed when d goes out of scope.
    const QString pasta = d.filePath(QStringLiteral("dados"));
    QDir().mkpath(pasta);
    // True only when the whole byte array was written; the results are not checked below.
    auto gravar = [](const QString &f, const QByteArray &b) {
        QFile a(f);
        return a.open(QIODevice::WriteOnly) && a.write(b) == b.size();
    };
    gravar(pasta + QStringLiteral("/Prestacoes.DB"), p.db);
    gravar(pasta + QStringLiteral("/Zelpa.sgn"),
           "[ASSINATURA DE ARQUIVO DE PRESTACAO DE CONTAS]\r\nArquivo=Backup\r\nAssinatura=123456\r\n"
           "[PRESTAÇÃO DE CONTAS]\r\nAno=2024\r\nCNPJ=12345678000195\r\n");
    // The same password encrypts both archives.
    const QString senha = QStringLiteral("71.605.284/2317-92");
    // The archive is read back as a seed only when compacting succeeds.
    if (CompactarPastaDpc(pasta, d.filePath(QStringLiteral("a.dpc")), senha, &erro)) {
        QFile f(d.filePath(QStringLiteral("a.dpc")));
        f.open(QIODevice::ReadOnly);
        semente("arquivo", QStringLiteral("backup"), f.readAll());
    }
    ArquivosParadox m;
    // The folder still holds Prestacoes.DB and Zelpa.sgn, so backup-memos also carries those
    // beside the new .DB and .MB.
    if (MontarTabelaParadox(QStringLiteral("DadosRAIS2"), campos(), linhas(4), true, &m, &erro)) {
        gravar(pasta + QStringLiteral("/DadosRAIS2.DB"), m.db);
        gravar(pasta + QStringLiteral("/DadosRAIS2.MB"), m.mb);
        if (CompactarPastaDpc(pasta, d.filePath(QStringLiteral("b.dpc")), senha, &erro)) {
            QFile f(d.filePath(QStringLiteral("b.dpc")));
            f.open(QIODevice::ReadOnly);
            semente("arquivo", QStringLiteral("backup-memos"), f.readAll());
        }
    }

    // Configuration files.
    semente("configuracao", QStringLiteral("padrao"),
            "[Configuração do Programa]\nEstado=UF\n[Configuração dos Dados]\n1stExec=0\nDatabasePath=.\\\n");
    // Section names in single bytes rather than UTF-8, with CRLF line ends.
    semente("configuracao", QStringLiteral("windows"),
            QByteArray("[Configura\xe7\xe3o do Programa]\r\nEstado=RJ\r\n[Configura\xe7\xe3o dos Dados]\r\n"
                       "1stExec=1\r\nDatabasePath=C:\\Zelpa\\\r\nUltimoDir=D:\\\r\nad=1\r\n"));
    // Starts with the UTF-8 byte-order mark.
    semente("configuracao", QStringLiteral("utf8-bom"), "\xEF\xBB\xBF[A]\nEstado=SP\nDatabasePath=/home/usuário/zelpa\n");

    // CSV as the shipped data use it.
    semente("csv", QStringLiteral("simples"), "IdUF,UF,Sigla\n33,Rio de Janeiro,RJ\n35,São Paulo,SP\n");
    // Quoted fields with a comma, an embedded line break and doubled quotes, and a row of empty
    // trailing fields.
    semente("csv", QStringLiteral("aspas"),
            "Id,Texto,Mostrar\n1,\"linha com, vírgula\",0\n2,\"duas\nlinhas e \"\"aspas\"\"\",1\n3,,\n");

    // RTF: what the program writes and small hand-made documents.
    semente("rtf", QStringLiteral("simples"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Rela\\'e7\\'e3o "
                                              "{\\b negrito}\\par\\pard\\qc centro\\par}");
    semente("rtf", QStringLiteral("tabela"), "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\trowd\\cellx2000"
                                             "\\cellx4000 a\\cell\\cf1 b\\cell\\row\\u8364?\\par}");
    // Clipboard text: first byte the column count less one, then one byte per
    // column (kind = byte % 5: text, whole, short, real, date; text width =
    // byte / 5 % 12 * 5), then the text as a spreadsheet copies it.
    semente("colagem", QStringLiteral("planilha"),
            QByteArray("\x04") + QByteArray("\x32\x03\x04\x01\x02", 5)
                + "Aluguel da sede\t1.234,56\t31/12/2024\t12\t-3\r\nÁgua\t\t2024-01-05\t1.000\t7\r\n");
    // 0x01 gives two columns; 0x00 is text of width 0, and 0x0f (15) is kind 15 % 5 = 0, text, of
    // width 15 / 5 % 12 * 5 = 15. In the sheet seed above, 0x32 (50) is text of width 50, then
    // real, date, whole and short, matching its columns.
    semente("colagem", QStringLiteral("texto"),
            QByteArray("\x01") + QByteArray("\x00\x0f", 2) + "Fundação São José\tCoração\n\nlinha \"com\" aspas\t\n");
    // Reports where the seeds went; the exit code is 0 even when some seeds could not be built.
    std::printf("sementes em %s\n", qPrintable(raiz));
    return 0;
}
