// Backup, restore, previous-year recovery, and the statements' totals over
// the test plan.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/demonstrativos.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "text/texto.h"
#include "transfer/arquivo_dpc.h"
#include "transfer/copia.h"
#include "text/lista_ini.h"
#include "transfer/paradox.h"
#include "zip_teste.h"

#include <QRegularExpression>

#include <QDir>
#include <QSysInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>

#include <sqlite3.h>

namespace {

// Tests the archive transfer layer end to end. Each test builds a report with CriarPrestacao in a
// fresh BancoTeste database and writes it through GravarArquivo, via the backup helper, into a
// temporary folder. It then reads the archive back with LerArquivo in restore or recovery mode and
// compares the stored rows. Many tests unpack the archive with ExtrairArquivoDpc, change or
// replace Paradox tables, and repack them with CompactarPastaDpc using kSenha. A bad archive must
// be refused without adding a report or leaving anything in the work folder. Because init runs
// before every test, no test sees another's database or files.
const QString kSenha = QStringLiteral("71.605.284/2317-92");

// A small chart of our own in plan years 2013 and 2017, so the tests do not
// depend on the shipped charts.
void planoDeTeste(BancoTeste &b)
{
    // One plan row: account id, name, multiplier, the optional account it mirrors ("igual") and
    // the sequence; an empty igual is written as NULL below.
    struct C { const char *id, *nome; int mult; const char *igual; const char *seq; };
    // The same eleven accounts serve both plan years. "02." names "14." as its mirror, which
    // recalcularTotais relies on when it expects "14." to carry the totals of "02.".
    const C contas[] = {
        {"01.", "ATIVO", 1, "", "T01"},
        {"01.01.", "Circulante", 2, "", "T01.01"},
        {"01.01.01", "Disponível", 3, "", "T01.01.01"},
        {"01.01.01.01", "Caixa", 4, "", "T01.01.01.01"},
        {"01.01.01.02", "Bancos", 4, "", "T01.01.01.02"},
        {"01.01.01.03", "(-) Provisão", 4, "", "T01.01.01.03"},
        {"02.", "PASSIVO", 1, "14.", "T02"},
        {"02.01.01.01", "Fornecedores", 4, "", "T02.01.01.01"},
        {"06.01.01.01", "Patrimônio inicial", 4, "", "T06.01"},
        {"06.08.01.01", "Patrimônio final", 4, "", "T06.08"},
        // a mirror target is a posting account: a total would be recomputed
        // by its own statement
        {"14.", "Patrimônio (espelho)", 4, "", "T14"},
    };
    // INSERT OR REPLACE lets a row with the same key already in the table be replaced rather than
    // fail. A failed QVERIFY here records the failure and returns only from this helper, not from
    // the calling test.
    for (int ano : {2013, 2017})
        for (const C &c : contas)
            QVERIFY(Executar(b.db(), QStringLiteral("INSERT OR REPLACE INTO PlanoDemonstrativos (IdConta, Ano, NomeConta, "
                                                    "Multiplicador, IdContaIgual, Sequencia) VALUES (:i, :a, :n, :m, :g, :s)"),
                             {{"i", c.id}, {"a", ano}, {"n", c.nome}, {"m", c.mult},
                              {"g", QString::fromLatin1(c.igual).isEmpty() ? QVariant() : QVariant(c.igual)}, {"s", c.seq}}));
}

// A value for any column, different per row, with accents, zeros and NULLs.
QVariant valorExemplo(const Coluna &c, int linha)
{
    // Rows 4, 9, 14 and so on get NULL in every column but the auto-increment key. The full
    // round-trip test only uses rows 1 and 2.
    if (linha % 5 == 4 && c.tipo != TipoColuna::AutoInc)
        return {};                                  // some NULLs
    switch (c.tipo) {
    // Auto-increment columns are left empty so the database assigns the key.
    case TipoColuna::AutoInc: return {};
    case TipoColuna::Inteiro:
    // Every third row stores 0, the others 7n+1: row 2 gives 15.
    case TipoColuna::Pequeno: return linha % 3 == 0 ? 0 : linha * 7 + 1;
    // Row 1 gives 1234.55 and row 2 gives 2469.11, so the cents survive the copy.
    case TipoColuna::Real: return linha % 3 == 0 ? 0.0 : 1234.56 * linha - 0.01;
    // Month and day vary with the row: row 2 gives 2020-03-03.
    case TipoColuna::Data: return QDate(2020, 1 + linha % 12, 1 + linha % 28);
    case TipoColuna::DataHora: return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    case TipoColuna::Texto: {
        // The row number and column name make each value distinct. Truncation keeps it within the
        // column's width, or within 100 characters when the column declares none.
        const QString s = QStringLiteral("Ação São José nº %1 — ").arg(linha) + c.nome;
        return s.left(c.largura > 0 ? c.largura : 100);
    }
    // Fifty repetitions give a long multi-line memo with a cedilla and a euro sign in every line.
    case TipoColuna::Memo: return QStringLiteral("Linha 1 ç\nLinha 2 € %1\n").arg(linha).repeated(50);
    case TipoColuna::MemoFormatado: return RtfDeTextoSimples(QStringLiteral("Relatório %1 — atenção").arg(linha));
    // The explicit length keeps the embedded NUL and the 0xff byte, so a byte-exact binary round
    // trip is checked.
    case TipoColuna::Anexo: return QByteArray("%PDF-1.4\n\0\xff", 11);
    case TipoColuna::Binario: return QByteArray("\x89PNG", 4);
    }
    return {};
}

// Boundary values of a column: 0 the largest or widest, 1 the smallest or
// shortest, 2 NULL.
QVariant valorLimite(const Coluna &c, int variante)
{
    // Variant 2 yields NULL for every column type.
    if (variante == 2)
        return {};
    const bool maior = variante == 0;
    switch (c.tipo) {
    case TipoColuna::AutoInc: return {};
    // The lower bound is the negated maximum, not INT_MIN. backupRecusaValorQueNaoCabe expects
    // -2147483648 to be refused.
    case TipoColuna::Inteiro: return maior ? 2147483647 : -2147483647;
    // As for Inteiro, the 16-bit range is used symmetrically: ±32767.
    case TipoColuna::Pequeno: return maior ? 32767 : -32767;
    // The largest finite double and the smallest negative subnormal test both ends of the range.
    case TipoColuna::Real: return maior ? 1.7976931348623157e308 : -4.9406564584124654e-324;
    // Dates span year 1 to year 9999, the whole range of four-digit years.
    case TipoColuna::Data: return maior ? QDate(9999, 12, 31) : QDate(1, 1, 1);
    // Only the date varies; the time of day is the last second in both variants.
    case TipoColuna::DataHora: return QDateTime(maior ? QDate(9999, 12, 31) : QDate(1, 1, 1), QTime(23, 59, 59));
    case TipoColuna::Texto: {
        // Every accented letter and the typographic signs Windows-1252 has.
        const QString letras = QStringLiteral("ÇçÃãÕõÁáÉéÍíÓóÚúÂâÊêÔôÀàÜü“”‘’–—€ºª§°");
        // Without a declared width, 255 characters are used.
        const int largura = c.largura > 0 ? c.largura : 255;
        // The letter string is repeated enough times to cover the width, then cut to exactly that
        // many characters. The smallest value is the single character "ã".
        return maior ? letras.repeated(largura / letras.size() + 1).left(largura) : QStringLiteral("ã");
    }
    case TipoColuna::Memo:
        // The largest value is 200 lines ended by CRLF; the smallest is a bare CRLF, a memo that
        // holds only a line break.
        return maior ? QStringLiteral("Linha com acentuação – “aspas” €\r\n").repeated(200) : QStringLiteral("\r\n");
    case TipoColuna::MemoFormatado:
        // The largest value mixes RTF escapes with raw single bytes. idaEVoltaComValoresLimite
        // later finds them as "çã “x”" in the readable text. The closing brace is appended after
        // the 100 repetitions.
        return maior ? QByteArray("{\\rtf1\\ansi Rela\\'e7\\'e3o \xe7\xe3 \x93x\x94\\par\r\n").repeated(100) + "}"
                     : QByteArray("{\\rtf1 }");
    case TipoColuna::Anexo:
    case TipoColuna::Binario: {
        QByteArray b("%PDF-1.4\n");
        // Starting from the 9-byte header, the loop appends i*37 mod 256 until the size is
        // reached. The smallest value therefore gets three more bytes (0, 37, 74) and ends at 12
        // bytes; the largest ends at 5000.
        for (int i = 0; b.size() < (maior ? 5000 : 12); ++i)
            b.append(char(i * 37 % 256));
        return b;
    }
    }
    return {};
}

// Columns whose value a copy does not keep: row keys, the report key, the
// employees' link and the plan keys of the grids.
bool naoComparada(const Tabela &t, const Coluna &c)
{
    // A column that is true here is left out twice: valorLimite gives it no value when rows are
    // filled, and guardado leaves it out when reports are compared.
    return c.tipo == TipoColuna::AutoInc || c.nome.compare("IdPrestacao", Qt::CaseInsensitive) == 0
           || c.nome.compare("IdRAIS", Qt::CaseInsensitive) == 0
           || (t.nome == "ContasAreas" && c.nome == "IDCONTA")
           || (t.tipo == TipoTabela::GradePlano && (c.nome.compare("IdConta", Qt::CaseInsensitive) == 0
                                                    || c.nome.compare("IdQuestao", Qt::CaseInsensitive) == 0));
}

// Each compared column of a report's rows as SQLite holds it: type and value.
QStringList guardado(BancoTeste &b, const Tabela &t, int id)
{
    // Each compared column contributes a pair of SQLite expressions: its storage class from
    // typeof() and its literal form from quote(). Together they catch a value that changes type,
    // such as an integer coming back as text.
    QStringList cols;
    for (const Coluna &c : t.colunas)
        if (!naoComparada(t, c))
            cols << QStringLiteral("typeof(\"%1\"), quote(\"%1\")").arg(c.nome);
    QStringList saida;
    // Rows are ordered by the table's key so that the nth row of one report lines up with the nth
    // row of the other.
    for (const QSqlRecord &r : LerLinhas(b.db(), QStringLiteral("SELECT %1 FROM \"%2\" WHERE IdPrestacao = :id ORDER BY \"%3\"")
                                                     .arg(cols.join(", "), t.nome, t.chave), {{"id", id}}))
        for (int i = 0; i < r.count(); i += 2)
            saida << QStringLiteral("%1.%2: %3 %4").arg(t.nome, r.fieldName(i + 1).mid(7).chopped(2),
                                                     r.value(i).toString(), r.value(i + 1).toString().left(80));
    return saida;
}

// Counts one table's rows for a report. The id and table name are placed directly into the SQL
// text.
int contar(BancoTeste &b, const QString &tabela, int id)
{
    return b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(tabela).arg(id));
}

// Fetches every column of a report's rows in key order, for a field-by-field comparison by column
// name.
QList<QSqlRecord> linhasDe(BancoTeste &b, const Tabela &t, int id)
{
    return LerLinhas(b.db(), QStringLiteral("SELECT * FROM \"%1\" WHERE IdPrestacao = :id ORDER BY \"%2\"").arg(t.nome, t.chave),
                     {{"id", id}});
}

} // namespace

// QtTest test class: the private slots run in declaration order, init runs before each one, and
// each slot named with _data supplies the rows of the slot that shares its name. The database and
// the destination folder are owned here and replaced per test.
class TstCopia : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void backupERestauracaoCompletos();
    void anexosGrandesIdaEVolta_data();
    void anexosGrandesIdaEVolta();
    void idaEVoltaComValoresLimite();
    void nomeEAssinatura();
    void cnpjIncompletoSoNaEntrega();
    void backupRecusaValorQueNaoCabe_data();
    void backupRecusaValorQueNaoCabe();
    void backupRecusaTextoQueNaoEhUtf8();
    void retificadoraVaziaFicaVazia();
    void nomeDesconhecidoIgnorado();
    void anoBaseDoArquivo_data();
    void anoBaseDoArquivo();
    void sobrasRemovidasNaTransferencia();
    void linhasQueNadaAcrescentam();
    void restauracaoDeTabelasMutadas();
    void restaurarDuasVezes();
    void retificadoraDaAssinatura();
    void entregaGravaRetificadora();
    void outraTransferenciaEmAndamento();
    void arquivoAntigoSemTabelasEColunas();
    void arquivoRuimNaoMudaNada_data();
    void arquivoRuimNaoMudaNada();
    void valorQueNaoCabeFicaVazio();
    void falhaNoMeioNaoDeixaPrestacao();
    void contasForaDoPlanoECompletadas();
    void recuperacaoDoAnoAnterior();
    void recuperacaoAte2013RecriaContas();
    void recalcularTotais();

private:
    // The working database of the current test, recreated by init.
    std::unique_ptr<BancoTeste> b;
    // A fresh folder for the archives a test writes, so counts of files in it start from zero.
    std::unique_ptr<QTemporaryDir> destino;
    // Writes a report in the given mode and returns the archive path. It returns an empty string
    // after printing the error.
    QString backup(int id, int modo = ModoBackup, int retificadora = 0);
};

void TstCopia::init()
{
    b.reset();      // one working database at a time
    b = std::make_unique<BancoTeste>();
    VERIFICAR_BANCO(*b);
    // Every test starts with the 2013 and 2017 charts of planoDeTeste loaded.
    planoDeTeste(*b);
    // Replacing the pointer deletes the previous test's folder with its archives.
    destino = std::make_unique<QTemporaryDir>();
}

QString TstCopia::backup(int id, int modo, int retificadora)
{
    ResultadoGravacao r;
    QString erro;
    // On failure only a warning is printed and an empty path is returned, so each caller checks
    // for an empty result itself.
    if (!GravarArquivo(modo, id, destino->path(), retificadora, &r, &erro)) {
        qWarning("%s", qPrintable(erro));
        return {};
    }
    return r.arquivo;
}

// Fills every carried table of a 2021 report, plus large attachments and 300 employees, backs it
// up and restores it. It then requires every non-key value to match, the employee links to follow
// the new declaration keys, and the archive to pass unzip with the password.
void TstCopia::backupERestauracaoCompletos()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(id > 0);
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81' WHERE IdPrestacao = %1").arg(id)));
    // This UPDATE has no WHERE, so it sets these columns on every report in the database.
    QVERIFY(b->exec("UPDATE Prestacoes SET RETIFICADORA = 0, PROCESSO = 'Processo nº 1', DATALEITURA = '2022-05-06'"));
    // Two rows in every list table, every column filled (some NULL), and the
    // single-row tables filled too.
    for (const QString &nome : Esquema::OrdemCopia()) {
        const Tabela &t = Esquema::Obter(nome);
        // Grids are skipped, and DadosRAIS1 is filled separately below with two declarations that
        // the employees point to.
        if (t.tipo == TipoTabela::GradePlano || nome.compare("DADOSRAIS1", Qt::CaseInsensitive) == 0)
            continue;
        const bool unica = t.tipo == TipoTabela::LinhaUnica;
        // Single-row tables get one update; list tables get two inserted rows, built from rows 1
        // and 2 of valorExemplo.
        for (int linha = 1; linha <= (unica ? 1 : 2); ++linha) {
            QVariantMap v;
            // IdPrestacao and keys are left out of the generated values. So are the single-row
            // CNPJ, set earlier, and ContasAreas.IDCONTA, which the copy does not keep.
            for (const Coluna &c : t.colunas)
                if (!c.nome.compare("IdPrestacao", Qt::CaseInsensitive) == 0 && c.tipo != TipoColuna::AutoInc
                    && !(unica && c.nome.compare("CNPJ", Qt::CaseInsensitive) == 0)
                    && !(t.nome == "ContasAreas" && c.nome == "IDCONTA"))
                    v.insert(c.nome, valorExemplo(c, linha));
            v.insert("IdPrestacao", id);
            if (unica) {
                // The single row already exists after CriarPrestacao, so its key is looked up and
                // the row is updated in place.
                QVERIFY2(AtualizarLinha(b->db(), t, b->valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdPrestacao = %3")
                                                              .arg(t.chave, t.nome).arg(id)), v, &erro), qPrintable(erro));
            } else {
                QVERIFY2(InserirLinha(b->db(), t, v, nullptr, &erro), qPrintable(t.nome + ": " + erro));
            }
        }
    }
    // A 3 MB PDF in an attachment column.
    QByteArray pdf = "%PDF-1.4\n";
    // The unsigned multiplication wraps modulo 2^32, and its base-36 text is appended until the
    // buffer passes 3 MB, giving a deterministic, varied payload.
    while (pdf.size() < 3 * 1024 * 1024)
        pdf += QByteArray::number(pdf.size() * 2654435761u, 36);
    QVERIFY(Executar(b->db(), "UPDATE DadosCadastrais SET CNPJ_PDF = :p WHERE IdPrestacao = :id", {{"p", pdf}, {"id", id}}));
    // Beside it, attachments on either side of the size read from the row
    // in pieces (64 KB), and one just past a piece of the blob file (512 KB).
    const QList<std::pair<const char *, int>> anexos = {
        {"LeiPdf", 64 * 1024 - 1}, {"DecretoPDF", 64 * 1024}, {"AutorizacaoPDF", 512 * 1024 + 5}};
    // Each attachment is the tail of the large PDF cut to the given size: one byte under 64 KB,
    // exactly 64 KB, and 512 KB plus 5.
    for (const auto &[coluna, tamanho] : anexos)
        QVERIFY(Executar(b->db(), QStringLiteral("UPDATE DadosCadastrais SET %1 = :p WHERE IdPrestacao = :id").arg(coluna),
                         {{"p", pdf.right(tamanho)}, {"id", id}}));
    // Two declarations, 300 employees on the second.
    qint64 d1 = 0, d2 = 0;
    QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"DadosRAIS1"), {{"IdPrestacao", id}, {"CNPJ", "11222333000181"}}, &d1, &erro));
    QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"DadosRAIS1"), {{"IdPrestacao", id}, {"CNPJ", "11222333000262"}}, &d2, &erro));
    // Only the first employee points to d1; the other 299 point to d2, the count checked after the
    // restore.
    for (int i = 0; i < 300; ++i)
        QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"DadosRAIS2"),
                             {{"IdPrestacao", id}, {"IdRAIS", i == 0 ? d1 : d2}, {"NomeEmpregado", QStringLiteral("EMPREGADO %1 Ç").arg(i)},
                              {"SalJaneiro", 1500.5 + i}, {"DataAdmissao", QDate(2019, 3, 1)}}, nullptr, &erro));
    QVERIFY(b->exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 10.25, ValorAnterior = 0, "
                                   "NotaExplicativa = 'nota', Perc = 0.5 WHERE IdPrestacao = %1").arg(id)));

    const QString arquivo = backup(id);
    QVERIFY(!arquivo.isEmpty());
    const int novo = LerArquivo(ModoRestauracao, arquivo, &erro);
    // A restore always creates a new report, so its key must be larger than the source's.
    QVERIFY2(novo > id, qPrintable(erro));

    // Every value identical, apart from the row keys and the report key.
    for (const Tabela &t : Esquema::Tabelas()) {
        // Tables the transfer does not carry are expected to differ and are skipped.
        if (!t.transferida)
            continue;
        const auto a = linhasDe(*b, t, id), c = linhasDe(*b, t, novo);
        QVERIFY2(a.size() == c.size(), qPrintable(QStringLiteral("%1: %2 x %3").arg(t.nome).arg(a.size()).arg(c.size())));
        for (int r = 0; r < a.size(); ++r)
            for (const Coluna &col : t.colunas) {
                // The same key columns as naoComparada are skipped. The grid plan keys are still
                // compared here because grids were not filled.
                if (col.tipo == TipoColuna::AutoInc || col.nome.compare("IdPrestacao", Qt::CaseInsensitive) == 0
                    || col.nome.compare("IdRAIS", Qt::CaseInsensitive) == 0
                    || (t.nome == "ContasAreas" && col.nome == "IDCONTA"))
                    continue;
                QVERIFY2(a[r].value(col.nome) == c[r].value(col.nome),
                         qPrintable(QStringLiteral("%1.%2 linha %3: %4 x %5").arg(t.nome, col.nome).arg(r)
                                        .arg(a[r].value(col.nome).toString().left(30), c[r].value(col.nome).toString().left(30))));
            }
    }
    // Employees point to the keys their declarations received.
    QCOMPARE(b->contar(QStringLiteral("FROM DadosRAIS2 e JOIN DadosRAIS1 d ON d.IdRais = e.IdRAIS AND d.IdPrestacao = %1 "
                                      "WHERE e.IdPrestacao = %1 AND d.CNPJ = '11222333000262'").arg(novo)), 299);
    // The 3 MB attachment must come back at full length.
    QCOMPARE(b->valor(QStringLiteral("SELECT length(CNPJ_PDF) FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toInt(),
             pdf.size());
    // Restoring writes Resultado.txt in the data folder, and the work folder must hold no files
    // afterwards.
    QVERIFY(QFile::exists(Programa().PastaDados + "/Resultado.txt"));
    QVERIFY(QDir(PastaTemporaria()).entryList(QDir::Files).isEmpty());

    // Info-ZIP reads the archive with the password.
    if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
        // The check runs only where unzip is on the PATH. -t tests every entry with the given
        // password and fails on a wrong CRC or password, within a 60-second limit.
        QProcess p;
        p.start("unzip", {"-P", kSenha, "-t", arquivo});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }
}

// Each row names a table, its attachment columns in order, an assignment for the columns after
// them, and how many leading attachments count toward the memory limit.
void TstCopia::anexosGrandesIdaEVolta_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QStringList>("anexos");
    QTest::addColumn<QString>("depois");         // the columns stored after the attachments
    QTest::addColumn<int>("montados");   // the first attachments, which SQLite builds into the row
    const QStringList balanco{"ParecerAEpdf", "ParecerOCIpdf", "ParecerOSpdf", "AutenticacaoPDF", "BalancoPDF",
                              "DrePDF", "ReciboPDF", "LivroAberturaPDF", "LivroEncerraPDF"};
    const QStringList cadastro{"CNPJ_PDF", "LeiPdf", "DecretoPDF", "AutorizacaoPDF", "EscrituraPDF",
                               "CebasAssSocpdf", "CebasEducPdf", "CebasSaudePdf"};
    // Seven of the nine balance attachments count toward the memory limit here, and the two later
    // values are set to non-empty values.
    QTest::newRow("entre outros valores") << "DadosBalanco" << balanco << "AnoNotasExpl = 2022, AdotaSped = 2" << 7;
    // With only the two last attachments and nothing after them, no attachment counts, so the
    // limit stays at 2 MB.
    QTest::newRow("no fim da linha") << "DadosBalanco" << QStringList{"LivroAberturaPDF", "LivroEncerraPDF"}
                                     << "AnoNotasExpl = 2022" << 0;
    QTest::newRow("seguidos de 1 e nulos") << "DadosCadastrais" << cadastro
                                           << "Caracteristica = 1, CaracteristicaOutro = NULL, TemEsocial = NULL" << 0;
    QTest::newRow("seguidos de um texto") << "DadosCadastrais" << cadastro << "Caracteristica = 7, TemEsocial = 'S'"
                                          << 8;
}

// Many attachments in one row, of sizes around and above the piece written
// at a time, come back byte for byte; SQLite never holds more than the row
// it builds (each attachment was held twice), nothing when only empty
// values follow them.
void TstCopia::anexosGrandesIdaEVolta()
{
    QFETCH(QString, tabela);
    QFETCH(QStringList, anexos);
    QFETCH(QString, depois);
    QFETCH(int, montados);
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(id > 0);
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81' WHERE IdPrestacao = %1").arg(id)));
    QList<QByteArray> pdfs;
    qint64 soma = 0, montada = 0;
    for (int i = 0; i < anexos.size(); ++i) {
        QByteArray pdf = "%PDF-1.4\n";
        // Sizes shrink with the index: attachment 0 gets 28*65536+136 = 1835144 bytes, and
        // attachment 8 gets exactly 4*65536 = 262144. No two sizes fall on the same boundary.
        const qsizetype tamanho = (qsizetype(4 + 3 * (8 - i)) << 16) + 17 * (8 - i);   // the ninth: one piece
        while (pdf.size() < tamanho)
            pdf += QByteArray::number((pdf.size() + i) * 2654435761u, 36);
        pdf.truncate(tamanho);
        pdfs << pdf;
        soma += pdf.size();
        // montada adds up only the sizes of the first `montados` attachments, the bytes expected
        // to be held at once.
        montada += i < montados ? pdf.size() : 0;
        QVERIFY(Executar(b->db(), QStringLiteral("UPDATE %1 SET %2 = :p WHERE IdPrestacao = :id").arg(tabela, anexos[i]),
                         {{"p", pdf}, {"id", id}}, &erro));
    }
    // The columns after the attachments are set as the data row gives them, which decides whether
    // SQLite must build the whole row.
    QVERIFY(b->exec(QStringLiteral("UPDATE %1 SET %2 WHERE IdPrestacao = %3").arg(tabela, depois).arg(id)));
    const QString arquivo = backup(id);
    QVERIFY(!arquivo.isEmpty());

    // sqlite3_memory_used reports 0 when SQLite keeps no memory statistics; the test then skips
    // the memory check after checking the content.
    const bool medida = sqlite3_memory_used() > 0;
    const sqlite3_int64 antes = sqlite3_memory_used();
    // Resetting the high-water mark makes the peak read afterwards cover only this restore.
    sqlite3_memory_highwater(1);
    const int novo = LerArquivo(ModoRestauracao, arquivo, &erro);
    // The peak during the restore minus the usage before it, in MB.
    const double acrescimo = double(sqlite3_memory_highwater(0) - antes) / (1 << 20);
    QVERIFY2(novo > id, qPrintable(erro));
    for (int i = 0; i < anexos.size(); ++i)
        QVERIFY2(b->valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdPrestacao = %3").arg(anexos[i], tabela).arg(novo))
                         .toByteArray() == pdfs[i],
                 qPrintable(anexos[i]));
    // Every compared column of the table must have the same storage class and literal value in
    // both reports, not only the attachments.
    QCOMPARE(guardado(*b, Esquema::Obter(tabela), novo), guardado(*b, Esquema::Obter(tabela), id));
    if (!medida)
        QSKIP("SQLite sem contagem de memória");
    // The limit is 1.3 times the attachments counted in montados plus 2 MB. Four attachments of 1
    // MB each would allow 7.2 MB.
    const double mb = double(soma) / (1 << 20), limite = double(montada) / (1 << 20) * 1.3 + 2.0;
    QVERIFY2(acrescimo < limite, qPrintable(QStringLiteral("SQLite chegou a %1 MB a mais com %2 MB de anexos (limite %3 MB)")
                                                .arg(acrescimo, 0, 'f', 1).arg(mb, 0, 'f', 1).arg(limite, 0, 'f', 1)));
}

// Stores the extreme values of every column type (largest, smallest and NULL) in every carried
// table, backs up and restores. It requires no warnings, identical storage classes and literal
// values, and rich text that is both searchable and byte-identical.
void TstCopia::idaEVoltaComValoresLimite()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(id > 0);
    const Tabela &cat = Esquema::Obter(u"Prestacoes");
    QVariantMap vc;
    // The catalogue row gets the largest values except ANO, which keeps the report's year and so a
    // valid base year.
    for (const Coluna &c : cat.colunas)
        if (c.tipo != TipoColuna::AutoInc && c.nome != "ANO")
            vc.insert(c.nome, valorLimite(c, 0));
    QVERIFY2(AtualizarLinha(b->db(), cat, id, vc, &erro), qPrintable(erro));
    // Every column of every carried table: single rows and grids with the
    // largest values, lists with a row of each kind.
    qint64 declaracao = -1;
    for (const Tabela &t : Esquema::Tabelas()) {
        // Catalogue tables are skipped because Prestacoes was set above.
        if (!t.transferida || t.tipo == TipoTabela::Catalogo)
            continue;
        for (int variante = 0; variante < 3; ++variante) {
            QVariantMap v;
            for (const Coluna &c : t.colunas)
                if (!naoComparada(t, c))
                    v.insert(c.nome, valorLimite(c, variante));
            // Single-row tables and grids already have their rows, so only variant 0 is applied,
            // by an UPDATE built from the map keys. Each value is converted with ValorParaGravar
            // before it is bound.
            if (t.tipo == TipoTabela::LinhaUnica || t.tipo == TipoTabela::GradePlano) {
                if (variante == 0)
                    QVERIFY2(Executar(b->db(), QStringLiteral("UPDATE \"%1\" SET %2 WHERE IdPrestacao = :IdPrestacao")
                                                   .arg(t.nome, [&] { QStringList l; for (const QString &k : v.keys()) l << k + " = :" + k; return l.join(", "); }()),
                                      [&] { QVariantMap m; for (auto it = v.cbegin(); it != v.cend(); ++it)
                                                m.insert(it.key(), ValorParaGravar(*t.coluna(it.key()), it.value()));
                                            m.insert("IdPrestacao", id); return m; }(), &erro),
                             qPrintable(erro));
                continue;
            }
            v.insert("IdPrestacao", id);
            // Employees point to the declaration inserted with variant 0. Until DadosRAIS1 has
            // been handled in the table order, declaracao is still -1.
            if (t.nome == "DadosRAIS2")
                v.insert("IdRAIS", declaracao);
            qint64 chave = -1;
            QVERIFY2(InserirLinha(b->db(), t, v, &chave, &erro), qPrintable(t.nome + ": " + erro));
            if (t.nome == "DadosRAIS1" && variante == 0)
                declaracao = chave;
        }
    }
    const QString arquivo = backup(id);
    QVERIFY(!arquivo.isEmpty());
    QStringList avisos;
    // Any warning means a value was changed on the way, which must not happen for values within
    // the limits.
    const int novo = LerArquivo(ModoRestauracao, arquivo, &erro, {}, &avisos);
    QVERIFY2(novo > id, qPrintable(erro));
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
    for (const Tabela &t : Esquema::Tabelas()) {
        if (!t.transferida)
            continue;
        const QStringList antes = guardado(*b, t, id), depois = guardado(*b, t, novo);
        QCOMPARE(depois.size(), antes.size());
        for (int i = 0; i < antes.size(); ++i)
            QCOMPARE(depois[i], antes[i]);
    }
    // Rich text reads back as text, searchable, and as the same RTF bytes.
    QCOMPARE(b->contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = %1 AND Ressalvas LIKE '%o çã “x”%'").arg(novo)), 1);
    const Tabela &outros = Esquema::Obter(u"DadosOutros");
    // ValorLido turns the stored value back into RTF bytes, which must equal the original largest
    // RTF.
    QCOMPARE(ValorLido(*outros.coluna(u"Ressalvas"),
                       b->valor(QStringLiteral("SELECT Ressalvas FROM DadosOutros WHERE IdPrestacao = %1").arg(novo))).toByteArray(),
             valorLimite(*outros.coluna(u"Ressalvas"), 0).toByteArray());
}

// Checks the backup file name, the archive's entries and their order, and the signature list. A
// table whose rows are not copied still appears, empty, and the catalogue keeps the report's
// original key.
void TstCopia::nomeEAssinatura()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '12.345.678/0001-95', NomeEntidade = 'Fundação Ação'"));
    // The endowment rows are not copied: the archive's table stays empty.
    QVERIFY(b->exec(QStringLiteral("INSERT INTO OUTRASDOTACAO (IDPRESTACAO, VALOR) VALUES (%1, 10)").arg(id)));
    const QString arquivo = backup(id);
    const QString nome = QFileInfo(arquivo).fileName();
    // The name is "bk", the year, the 14 CNPJ digits, six more digits, then ".dpc".
    QVERIFY2(QRegularExpression("^bk202212345678000195\\d{6}\\.dpc$").match(nome).hasMatch(), qPrintable(nome));
    QTemporaryDir x;
    QStringList nomes;
    // NomesArquivoPrestacao restricts the extraction, and nomes receives the entries in archive
    // order.
    QVERIFY(ExtrairArquivoDpc(arquivo, kSenha, x.path(), NomesArquivoPrestacao(), &nomes, &erro));
    QVERIFY(nomes.contains("Zelpa.sgn"));
    QVERIFY(nomes.contains("DadosCadastrais.DB"));
    QVERIFY(nomes.contains("OUTRASDOTACAO.DB"));
    // Entries in the order of their names, every table of the copy database there.
    QStringList ordenados = nomes;
    std::sort(ordenados.begin(), ordenados.end());
    // Entries must be stored sorted by name, so this comparison fails on any other order.
    QCOMPARE(nomes, ordenados);
    for (const Tabela &t : Esquema::Tabelas())
        if (t.naCopia)
            QVERIFY2(nomes.contains(t.nome + QStringLiteral(".DB")), qPrintable(t.nome));
    TabelaParadox dotacao;
    QVERIFY(LerTabelaParadox(x.filePath("OUTRASDOTACAO.DB"), &dotacao, &erro));
    // Although a row was inserted, the archive's OUTRASDOTACAO table holds none.
    QCOMPARE(dotacao.linhas.size(), 0);
    QStringList sgn;
    QVERIFY(LerArquivoLista(x.filePath("Zelpa.sgn"), &sgn, &erro));
    QCOMPARE(ValorLista(sgn, "Arquivo"), QStringLiteral("Backup"));
    // The six digits at position 20 of the file name ("bk" + 4-digit year + 14 digits = 20
    // characters) must equal the Assinatura entry.
    QCOMPARE(ValorLista(sgn, "Assinatura"), nome.mid(20, 6));
    QCOMPARE(ValorLista(sgn, "CNPJ"), QStringLiteral("12345678000195"));
    QCOMPARE(ValorLista(sgn, "Instituicao"), QStringLiteral("Fundação Ação"));
    TabelaParadox cat;
    QVERIFY(LerTabelaParadox(x.filePath("Prestacoes.DB"), &cat, &erro));
    QCOMPARE(cat.linhas.size(), 1);
    QCOMPARE(cat.linhas[0][0].toInt(), id);     // the archive keeps the report's key
}

// A backup works without a full CNPJ and is named by the digits present, but a delivery is refused
// until there are 14 digits.
void TstCopia::cnpjIncompletoSoNaEntrega()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    // A new report without CNPJ, then one half typed: backups named by the digits there are.
    for (const QString &cnpj : {QString(), QStringLiteral("12.345.6")}) {
        QVERIFY(Executar(b->db(), "UPDATE DadosCadastrais SET CNPJ = :c", {{"c", cnpj.isEmpty() ? QVariant() : QVariant(cnpj)}}));
        const QString arquivo = backup(id);
        const QString nome = QFileInfo(arquivo).fileName();
        // SoDigitos of the empty CNPJ is empty, so the expected name becomes bk2022 followed by
        // six digits; "12.345.6" gives bk2022123456.
        QVERIFY2(QRegularExpression(QStringLiteral("^bk2022%1\\d{6}\\.dpc$").arg(SoDigitos(cnpj))).match(nome).hasMatch(),
                 qPrintable(nome));
        QVERIFY(LerArquivo(ModoRestauracao, arquivo, &erro) > id);
    }
    ResultadoGravacao r;
    QVERIFY(!GravarArquivo(ModoEntrega, id, destino->path(), 0, &r, &erro));
    QVERIFY2(erro.contains("14 dígitos"), qPrintable(erro));
    // Only the two backups are in the folder; the refused delivery wrote nothing.
    QCOMPARE(QDir(destino->path()).entryList(QDir::Files).size(), 2);
}

void TstCopia::backupRecusaValorQueNaoCabe_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("inteiro acima") << "DadosCadastrais" << "EstatutoNumeroReformas" << QVariant(qint64(3000000000))
                                   << "o número 3000000000 está fora";
    // This value fits in a signed 32-bit integer, yet the backup must refuse it, and the message
    // must quote the number.
    QTest::newRow("inteiro no marcador de nulo") << "DadosCadastrais" << "EstatutoNumeroReformas"
                                                 << QVariant(qint64(-2147483648LL)) << "-2147483648";
    QTest::newRow("texto em coluna inteira") << "DadosCadastrais" << "EstatutoNumeroReformas" << QVariant("3a")
                                             << "o valor \"3a\" não é um número inteiro";
    QTest::newRow("texto em coluna real") << "DadosBalanco" << "RecursosTotais" << QVariant("muito")
                                          << "\"muito\" não é um número";
    QTest::newRow("data impossível") << "DadosCadastrais" << "PAMPDATA" << QVariant("2022-13-45")
                                     << "\"2022-13-45\" não é uma data válida";
    QTest::newRow("ômega em texto") << "DadosCadastrais" << "NomeEntidade" << QVariant("Ação Ω “aspas” €")
                                    << "o caractere \"Ω\"";
    QTest::newRow("emoji em memo") << "DadosCadastrais" << "MISSAO" << QVariant("Missão 😀") << "o caractere \"😀\"";
    QTest::newRow("ômega em rich text") << "DadosOutros" << "Ressalvas" << QVariant("{\\rtf1 Ω}") << "o caractere \"Ω\"";
    QTest::newRow("texto mais largo") << "DadosCadastrais" << "Sigla" << QVariant(QString(300, 'x'))
                                      << "tem 300 caracteres";
    // One byte over kMaiorMemorandoParadox is enough to be refused.
    QTest::newRow("anexo acima do limite") << "DadosCadastrais" << "LeiPdf"
                                           << QVariant(QByteArray(kMaiorMemorandoParadox + 1, 'p'))
                                           << "excede o limite";
}

// Plants one value the archive cannot hold and expects the backup to fail. The message must name
// the table, the column (in any case) and the reason, with no archive in the destination and
// nothing in the work folder.
void TstCopia::backupRecusaValorQueNaoCabe()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensagem);
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    // Written as another program or an earlier version could have left it.
    QVERIFY(Executar(b->db(), QStringLiteral("UPDATE %1 SET %2 = :v WHERE IdPrestacao = :id").arg(tabela, coluna),
                     {{"v", valor}, {"id", id}}, &erro));
    ResultadoGravacao r;
    QVERIFY(!GravarArquivo(ModoBackup, id, destino->path(), 0, &r, &erro));
    QVERIFY2(erro.contains(tabela) && erro.contains(coluna, Qt::CaseInsensitive) && erro.contains(mensagem),
             qPrintable(erro));
    QVERIFY(QDir(destino->path()).isEmpty());
    QVERIFY(QDir(PastaTemporaria()).isEmpty());
}

// Text bytes another program left that are not UTF-8: refused like any
// character the archive cannot carry, never written as they are.
void TstCopia::backupRecusaTextoQueNaoEhUtf8()
{
    // Invalid UTF-8 becomes U+FFFD when read as text, so the error must name that character.
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = CAST(X'41C3A7C3' AS TEXT) "
                                   "WHERE IdPrestacao = %1").arg(id)));
    ResultadoGravacao r;
    QVERIFY(!GravarArquivo(ModoBackup, id, destino->path(), 0, &r, &erro));
    QVERIFY2(erro.contains("DadosCadastrais") && erro.contains("NomeEntidade", Qt::CaseInsensitive)
                 && erro.contains(QStringLiteral("o caractere \"\uFFFD\"")),
             qPrintable(erro));
    QVERIFY(QDir(destino->path()).isEmpty());
}

// The amending flag must come back exactly as stored: NULL stays NULL rather than becoming 0, and
// 0 and 1 keep their values.
void TstCopia::retificadoraVaziaFicaVazia()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    for (const QVariant &v : {QVariant(), QVariant(0), QVariant(1)}) {
        QVERIFY(Executar(b->db(), "UPDATE Prestacoes SET RETIFICADORA = :r WHERE IdPrestacao = :id", {{"r", v}, {"id", id}}));
        const int novo = LerArquivo(ModoRestauracao, backup(id), &erro);
        QVERIFY2(novo > 0, qPrintable(erro));
        QCOMPARE(b->valor(QStringLiteral("SELECT quote(RETIFICADORA) FROM Prestacoes WHERE IdPrestacao = %1").arg(novo)).toString(),
                 v.isNull() ? QStringLiteral("NULL") : v.toString());
    }
}

// Adds an unknown file to a real archive. The restore still succeeds, and a warning names the
// file, which is not left in the work folder.
void TstCopia::nomeDesconhecidoIgnorado()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(backup(id), kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    QFile f(x.filePath("Leiame.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("de uma versão mais nova");
    f.close();
    const QString arquivo = destino->filePath("novo.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), arquivo, kSenha, &erro));
    QStringList avisos;
    const int novo = LerArquivo(ModoRestauracao, arquivo, &erro, {}, &avisos);
    QVERIFY2(novo > id, qPrintable(erro));
    QVERIFY2(avisos.join('\n').contains("Leiame.txt"), qPrintable(avisos.join('\n')));
    QVERIFY(QDir(PastaTemporaria()).isEmpty());
}

void TstCopia::anoBaseDoArquivo_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("mensagem");     // empty: accepted
    // The accepted range runs from 2000 to AnoBaseMaximo, and the refusal message quotes it.
    const QString aceitos = QStringLiteral("anos-base de 2000 a %1").arg(AnoBaseMaximo());
    QTest::newRow("restaurar 9999") << int(ModoRestauracao) << 9999 << "O arquivo é do ano-base 9999. O programa aceita "
                                                                       "prestações de contas dos " + aceitos;
    QTest::newRow("restaurar 1899") << int(ModoRestauracao) << 1899 << "ano-base 1899. O programa aceita prestações de "
                                                                       "contas dos " + aceitos;
    QTest::newRow("restaurar 2000") << int(ModoRestauracao) << 2000 << "";
    // Recovery creates the following year, so recovering the last accepted year is refused, and
    // the message names the year it would create.
    QTest::newRow("recuperar o último ano") << int(ModoRecuperacao) << AnoBaseMaximo()
                                            << QStringLiteral("a recuperação criaria a prestação de contas do ano-base %1")
                                                   .arg(AnoBaseMaximo() + 1);
    // Recovering 1999 creates 2000, the first accepted year, so it is allowed.
    QTest::newRow("recuperar 1999") << int(ModoRecuperacao) << 1999 << "";
}

void TstCopia::anoBaseDoArquivo()
{
    QFETCH(int, modo);
    QFETCH(int, ano);
    QFETCH(QString, mensagem);
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(backup(id), kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    TabelaParadox cat;
    QVERIFY(LerTabelaParadox(x.filePath("Prestacoes.DB"), &cat, &erro));
    // Only the catalogue's ANO is changed before the tables are repacked into a new archive.
    cat.linhas[0][Esquema::Obter(u"Prestacoes").indice(u"ANO")] = ano;
    QVERIFY(EscreverTabelaParadox(x.path(), "Prestacoes", cat.campos, cat.linhas, false, &erro));
    const QString arquivo = destino->filePath("ano.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), arquivo, kSenha, &erro));
    const int antes = b->contar("FROM Prestacoes");
    const int novo = LerArquivo(modo, arquivo, &erro);
    if (mensagem.isEmpty()) {
        QVERIFY2(novo > id, qPrintable(erro));
        // Recovery stores the year after the archive's; a restore keeps the archive's year.
        QCOMPARE(b->valor(QStringLiteral("SELECT Ano FROM Prestacoes WHERE IdPrestacao = %1").arg(novo)).toInt(),
                 modo == ModoRecuperacao ? ano + 1 : ano);
    } else {
        // A refused year returns -1 and adds no catalogue row.
        QCOMPARE(novo, -1);
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        QCOMPARE(b->contar("FROM Prestacoes"), antes);
    }
}

void TstCopia::sobrasRemovidasNaTransferencia()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    // The check counts hidden and system entries too, because the leftover extraction folder
    // starts with a dot.
    const auto tudo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (int modo : {int(ModoBackup), int(ModoRestauracao)}) {
        // What an interrupted extraction leaves behind.
        QVERIFY(QDir().mkpath(PastaTemporaria() + "/.extracao-Ab12Cd"));
        QFile f(PastaTemporaria() + "/.extracao-Ab12Cd/DadosRAIS2.DB");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'x'));
        f.close();
        const QString arquivo = backup(id);
        QVERIFY(!arquivo.isEmpty());
        if (modo == ModoRestauracao) {
            // For the restore the folder is recreated, since the backup just before may already
            // have removed it.
            QVERIFY(QDir().mkpath(PastaTemporaria() + "/.extracao-Ab12Cd"));
            QVERIFY(LerArquivo(ModoRestauracao, arquivo, &erro) > id);
        }
        QVERIFY(QDir(PastaTemporaria()).entryList(tudo).isEmpty());
    }
}

// An archive with a table of no known columns and a single-row table with three rows restores
// cleanly. The unknown rows are dropped and only the first single row is kept. Two tables within
// their own limits but over the report's total are refused.
void TstCopia::linhasQueNadaAcrescentam()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(backup(id), kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    // Many one-byte records of a column no table has, and a single-row table
    // with three rows.
    for (const QString &f : QDir(x.path()).entryList({"OutrasDoacoes.*", "DadosOutros2.*"}, QDir::Files))
        QFile::remove(x.filePath(f));
    // 60000 one-byte records in a column OutrasDoacoes does not have: none may be stored.
    QVERIFY(EscreverTabelaParadox(x.path(), "OutrasDoacoes", {{"X", 'A', 1}}, QList<QVariantList>(60000, {"a"}), false, &erro));
    // DadosOutros2 is a single-row table written with three rows; only the first, with IPI_V 1.0,
    // may survive.
    QVERIFY(EscreverTabelaParadox(x.path(), "DadosOutros2", {{"IDOUTRO", '+', 0}, {"IDPRESTACAO", 'I', 0}, {"IPI_V", 'N', 0}},
                                  {{1, id, 1.0}, {2, id, 2.0}, {3, id, 3.0}}, true, &erro));
    const QString arquivo = destino->filePath("x.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), arquivo, kSenha, &erro));
    const int novo = LerArquivo(ModoRestauracao, arquivo, &erro);
    QVERIFY2(novo > id, qPrintable(erro));
    QCOMPARE(contar(*b, "OutrasDoacoes", novo), 0);
    QCOMPARE(b->valor(QStringLiteral("SELECT group_concat(IPI_V) FROM DadosOutros2 WHERE IdPrestacao = %1").arg(novo)).toString(),
             QStringLiteral("1.0"));

    // Tables each within their ceiling that add up to more than a report may hold.
    const int metade = int(kMaximoRegistrosParadox / 2) + 1;
    for (const char *t : {"OutrasDoacoes", "OutrasExportacoes"}) {
        for (const QString &f : QDir(x.path()).entryList({QLatin1String(t) + ".*"}, QDir::Files))
            QFile::remove(x.filePath(f));
        QVERIFY(EscreverTabelaParadox(x.path(), QLatin1String(t), {{"Valor", 'A', 1}}, QList<QVariantList>(metade, {"a"}),
                                      false, &erro));
    }
    const QString grande = destino->filePath("grande.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), grande, kSenha, &erro));
    const int antes = b->contar("FROM Prestacoes");
    // The refused archive adds no report and leaves the work folder empty.
    QCOMPARE(LerArquivo(ModoRestauracao, grande, &erro), -1);
    QVERIFY2(erro.contains("o máximo aceito é 1000000"), qPrintable(erro));
    QCOMPARE(b->contar("FROM Prestacoes"), antes);
    QVERIFY(QDir(PastaTemporaria()).isEmpty());
}

void TstCopia::restauracaoDeTabelasMutadas()
{
    // Bytes changed at random in the tables of a real backup (fixed seed,
    // bounded time): each restore either creates a whole report or refuses
    // with a message and creates nothing; the work folder is left empty.
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET NomeEntidade = 'Fundação', EstatutoNumeroReformas = 3, MISSAO = 'ação'"));
    QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"DadosMembros"), {{"IdPrestacao", id}, {"Nome", "Ana"},
                         {"InicioMandato", QDate(2020, 1, 1)}}, nullptr, &erro));
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(backup(id), kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    const QStringList alvos = {"Prestacoes.DB", "DadosCadastrais.DB", "DadosCadastrais.MB", "DadosMembros.DB",
                               "ContasDemonstrativos.DB"};
    QHash<QString, QByteArray> originais;
    for (const QString &a : alvos) {
        QFile f(x.filePath(a));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(a));
        originais.insert(a, f.readAll());
    }
    // The fixed seed makes the same mutations happen on every run.
    QRandomGenerator g(20261213);
    int criadas = 0, recusadas = 0;
    QElapsedTimer relogio;
    relogio.start();
    // At most 60 mutated archives, and no more started after 6 seconds.
    for (int i = 0; i < 60 && relogio.elapsed() < 6000; ++i) {
        const QString alvo = alvos[g.bounded(int(alvos.size()))];
        QByteArray bytes = originais.value(alvo);
        // Between one and eight random bytes of the chosen file are overwritten with random
        // values.
        for (int k = 0, n = 1 + g.bounded(8); k < n; ++k)
            bytes[g.bounded(int(bytes.size()))] = char(g.bounded(256));
        QFile f(x.filePath(alvo));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QString arquivo = destino->filePath(QStringLiteral("m%1.dpc").arg(i));
        QVERIFY(CompactarPastaDpc(x.path(), arquivo, kSenha, &erro));
        const int antes = b->contar("FROM Prestacoes");
        const int novo = LerArquivo(ModoRestauracao, arquivo, &erro);
        if (novo < 0) {
            ++recusadas;
            QVERIFY(!erro.isEmpty());
            QCOMPARE(b->contar("FROM Prestacoes"), antes);
        } else {
            ++criadas;
            QCOMPARE(b->contar("FROM Prestacoes"), antes + 1);
            // A restored report must be whole: it holds as many human-resources accounts as the
            // plan has.
            QCOMPARE(contar(*b, "ContasRecursosHumanos", novo), b->contar("FROM PlanoRecursosHumanos"));
        }
        QVERIFY(QDir(PastaTemporaria()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        // The file is restored to its original bytes so each round mutates only the original.
        QFile o(x.filePath(alvo));
        QVERIFY(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
        o.write(originais.value(alvo));
    }
    // The run must produce both outcomes, or the mutations tested only one path.
    QVERIFY2(criadas > 0 && recusadas > 0, qPrintable(QStringLiteral("%1 criadas, %2 recusadas").arg(criadas).arg(recusadas)));
}

void TstCopia::restaurarDuasVezes()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    const QString arquivo = backup(id);
    const int a = LerArquivo(ModoRestauracao, arquivo, &erro);
    const int c = LerArquivo(ModoRestauracao, arquivo, &erro);
    // Restored reports take consecutive keys after the source, and restoring twice gives two
    // separate reports, each with its single DadosCadastrais row.
    QCOMPARE(a, id + 1);
    QCOMPARE(c, id + 2);
    QCOMPARE(contar(*b, "DadosCadastrais", c), 1);
}

// Two archives of the same report, one with the amending flag 1 and one with 0. Each restored
// report takes the flag from its own archive.
void TstCopia::retificadoraDaAssinatura()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'; ")));
    QVERIFY(b->exec(QStringLiteral("UPDATE Prestacoes SET RETIFICADORA = 1 WHERE IdPrestacao = %1").arg(id)));
    const QString amending = backup(id);
    QVERIFY(b->exec(QStringLiteral("UPDATE Prestacoes SET RETIFICADORA = 0 WHERE IdPrestacao = %1").arg(id)));
    const QString regular = backup(id);
    const int r1 = LerArquivo(ModoRestauracao, amending, &erro);
    // A later archive with 0 does not inherit the earlier archive's 1.
    const int r2 = LerArquivo(ModoRestauracao, regular, &erro);
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(r1)).toInt(), 1);
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(r2)).toInt(), 0);
}

// A delivery with retificadora 1 writes a "pc" archive with a six-character code. The flag goes
// into the signature list and the archive's catalogue row, while the report in the database keeps
// 0.
void TstCopia::entregaGravaRetificadora()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    ResultadoGravacao r;
    QVERIFY2(GravarArquivo(ModoEntrega, id, destino->path(), 1, &r, &erro), qPrintable(erro));
    // Deliveries are named pc followed by the year, unlike backups, which start with bk.
    QVERIFY(QFileInfo(r.arquivo).fileName().startsWith("pc2022"));
    QCOMPARE(r.codigo.size(), 6);
    // The archive carries the answer; the report takes it only with the
    // delivery's record, when the archive is final (verify/entrega).
    QCOMPARE(b->valor(QStringLiteral("SELECT IFNULL(RETIFICADORA, 0) FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 0);
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(r.arquivo, kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    QStringList sgn;
    QVERIFY(LerArquivoLista(x.filePath("Zelpa.sgn"), &sgn, &erro));
    QCOMPARE(ValorLista(sgn, "Arquivo"), QStringLiteral("Prestação de Contas"));
    QCOMPARE(ValorLista(sgn, "Retificadora"), QStringLiteral("1"));
    TabelaParadox cat;
    QVERIFY(LerTabelaParadox(x.filePath("Prestacoes.DB"), &cat, &erro));
    QCOMPARE(cat.linhas[0][Esquema::Obter(u"Prestacoes").indice(u"RETIFICADORA")].toInt(), 1);
}

void TstCopia::outraTransferenciaEmAndamento()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    const QString arquivo = backup(id);
    QVERIFY(!arquivo.isEmpty());
    // The transfer lock file in the data folder, which each transfer takes.
    const QString trava = QDir(Programa().PastaDados).filePath("Dados/Transferencia.lck");
    const QString deOutra = QDir(PastaTemporaria()).filePath("temp.tmp");
    const auto retificadora = [&] {
        return b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(id));
    };
    const QVariant retificadoraAntes = retificadora();
    const int prestacoes = b->contar("FROM Prestacoes");
    {
        // Another instance on the same data path is writing its archive.
        QLockFile outra(trava);
        QVERIFY(outra.tryLock(0));
        QVERIFY(QDir().mkpath(PastaTemporaria()));
        // temp.tmp stands for the file another transfer is writing; a refused transfer must leave
        // it alone.
        QFile f(deOutra);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("meio arquivo") > 0);
        f.close();
        QTemporaryDir pasta;
        ResultadoGravacao r;
        // Both writing modes must be refused while the lock is held, each with the same message.
        for (int modo : {int(ModoEntrega), int(ModoBackup)}) {
            erro.clear();
            QVERIFY(!GravarArquivo(modo, id, pasta.path(), 1, &r, &erro));
            QVERIFY2(erro.startsWith("Outra cópia do programa"), qPrintable(erro));
        }
        // Both reading modes must be refused too, returning -1.
        for (int modo : {int(ModoRestauracao), int(ModoRecuperacao)}) {
            erro.clear();
            QCOMPARE(LerArquivo(modo, arquivo, &erro), -1);
            QVERIFY2(erro.startsWith("Outra cópia do programa"), qPrintable(erro));
        }
        // Nothing changed: not the amending flag, not the catalogue, not the
        // other transfer's file, no archive written.
        QCOMPARE(retificadora(), retificadoraAntes);
        QCOMPARE(b->contar("FROM Prestacoes"), prestacoes);
        QVERIFY(QFile::exists(deOutra));
        QVERIFY(QDir(pasta.path()).isEmpty());
    }
    // That transfer ended; one whose program was killed leaves its lock
    // behind, which the next transfer takes over.
    QVERIFY(LerArquivo(ModoRestauracao, arquivo, &erro) > id);
    QVERIFY(!QFile::exists(deOutra));
    QFile morta(trava);
    QVERIFY(morta.open(QIODevice::WriteOnly));
    // Written in QLockFile's format (process id, application name, host name) for this host, with
    // a process id the test expects no running process to have.
    morta.write("2147483646\nzelpa\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    morta.close();
    QVERIFY2(!backup(id).isEmpty(), qPrintable(erro));
    // The backup takes over that lock and removes the file when it ends.
    QVERIFY(!QFile::exists(trava));
}

// An archive lacking two tables and the last five columns of DadosCadastrais still restores. The
// kept values come back, the dropped TemEsocial becomes NULL and the missing DadosOutros2 yields
// no rows.
void TstCopia::arquivoAntigoSemTabelasEColunas()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81', NomeEntidade = 'Antiga', TemEsocial = 'S'"));
    const QString arquivo = backup(id);
    // An older version's archive: no DadosOutros2 or OutrosImoveis, and a
    // DadosCadastrais without its newest columns.
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(arquivo, kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    for (const QString &f : QDir(x.path()).entryList({"DadosOutros2.*", "OutrosImoveis.*"}, QDir::Files))
        QVERIFY(QFile::remove(x.filePath(f)));
    TabelaParadox cad;
    QVERIFY(LerTabelaParadox(x.filePath("DadosCadastrais.DB"), &cad, &erro));
    // corte drops the last five fields from both the field list and every row, keeping the two
    // aligned.
    const int corte = cad.campos.size() - 5;
    cad.campos = cad.campos.mid(0, corte);
    for (QVariantList &l : cad.linhas)
        l = l.mid(0, corte);
    for (const QString &f : QDir(x.path()).entryList({"DadosCadastrais.*"}, QDir::Files))
        QFile::remove(x.filePath(f));
    // Written under an upper-case name after the old files are removed, so the restore must find
    // the table whatever the case of its name.
    QVERIFY2(EscreverTabelaParadox(x.path(), "DADOSCADASTRAIS", cad.campos, cad.linhas, true, &erro), qPrintable(erro));
    const QString antigo = destino->filePath("antigo.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), antigo, kSenha, &erro));
    const int novo = LerArquivo(ModoRestauracao, antigo, &erro);
    QVERIFY2(novo > 0, qPrintable(erro));
    QCOMPARE(b->valor(QStringLiteral("SELECT NomeEntidade FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toString(),
             QStringLiteral("Antiga"));
    QVERIFY(b->valor(QStringLiteral("SELECT TemEsocial IS NULL FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toBool());
    QCOMPARE(contar(*b, "DadosOutros2", novo), 0);
}

void TstCopia::arquivoRuimNaoMudaNada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("senha errada") << "senha";
    QTest::newRow("truncado") << "truncado";
    QTest::newRow("lixo") << "lixo";
    QTest::newRow("nome com caminho") << "caminho";
    QTest::newRow("sem catálogo") << "semcatalogo";
    QTest::newRow("tabela danificada") << "danificada";
}

// Each case builds a broken archive from a good backup. The restore must return -1 with the common
// extraction message and add nothing to Prestacoes or DadosCadastrais. It must also leave no file
// in the work folder and none outside it.
void TstCopia::arquivoRuimNaoMudaNada()
{
    QFETCH(QString, caso);
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    const QString bom = backup(id);
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(bom, kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    const QString ruim = destino->filePath("ruim.dpc");
    if (caso == "senha") {
        // The same tables packed with another password.
        QVERIFY(CompactarPastaDpc(x.path(), ruim, "outra senha", &erro));
    } else if (caso == "truncado" || caso == "lixo") {
        QFile f(bom);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // "truncado" keeps the first half of the bytes. "lixo" replaces every byte with (i*7919) &
        // 0xFF, so nothing of the zip remains.
        if (caso == "truncado")
            bytes.truncate(bytes.size() / 2);
        else
            for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) & 0xFF);
        QFile g(ruim);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(bytes);
    } else if (caso == "caminho") {
        QFile f(x.filePath("Zelpa.sgn"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One entry whose name climbs out of the extraction folder. It must not be written beside
        // the work folder.
        QVERIFY(teste::CriarZip(ruim, {{"../Zelpa.sgn", f.readAll()}}, kSenha.toLatin1()));
    } else if (caso == "semcatalogo") {
        for (const QString &f : QDir(x.path()).entryList({"Prestacoes.*"}, QDir::Files))
            QFile::remove(x.filePath(f));
        QVERIFY(CompactarPastaDpc(x.path(), ruim, kSenha, &erro));
    } else {
        QFile f(x.filePath("DadosCadastrais.DB"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Eight 0xFF bytes written at offset 6 of the DadosCadastrais table file.
        f.seek(6);
        f.write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
        f.close();
        QVERIFY(CompactarPastaDpc(x.path(), ruim, kSenha, &erro));
    }
    const int antes = b->contar("FROM Prestacoes");
    const int linhas = b->contar("FROM DadosCadastrais");
    erro.clear();
    QCOMPARE(LerArquivo(ModoRestauracao, ruim, &erro), -1);
    QVERIFY2(erro.startsWith("Houve um problema na extração dos dados."), qPrintable(erro));
    QCOMPARE(b->contar("FROM Prestacoes"), antes);
    QCOMPARE(b->contar("FROM DadosCadastrais"), linhas);
    QVERIFY(QDir(PastaTemporaria()).entryList(QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(QDir(PastaTemporaria()).filePath("../Zelpa.sgn")));
}

// A members table whose start date holds text and whose name exceeds the column width. The bad
// date is left empty and the name is cut to the width. The other fields are kept, and a warning
// names the table, column and row, the same text written to Resultado.txt.
void TstCopia::valorQueNaoCabeFicaVazio()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81', NomeEntidade = 'Fica'"));
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(backup(id), kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    // Members whose start of term holds text, whose number of reforms is
    // "3a" and whose name is wider than the column.
    QList<CampoParadox> campos = {{"IDPESSOA", '+', 0}, {"IDPRESTACAO", 'I', 0}, {"NOME", 'A', 255},
                                  {"INICIOMANDATO", 'A', 10}, {"CARGO", 'A', 20}};
    for (const QString &f : QDir(x.path()).entryList({"DadosMembros.*"}, QDir::Files))
        QFile::remove(x.filePath(f));
    // 40 repetitions of a 6-character word give 240 characters, more than the Nome column's width.
    const QString longo = QStringLiteral("Maria ").repeated(40);
    QVERIFY(EscreverTabelaParadox(x.path(), "DadosMembros", campos,
                                  {{1, id, "Ana", "2020-01-01", "Presidente"}, {2, id, longo, "ontem", "Vice"}}, true, &erro));
    const QString ruim = destino->filePath("ruim.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), ruim, kSenha, &erro));
    QStringList avisos;
    const int novo = LerArquivo(ModoRestauracao, ruim, &erro, {}, &avisos);
    QVERIFY2(novo > id, qPrintable(erro));
    const auto m = LerLinhas(b->db(), QStringLiteral("SELECT Nome, InicioMandato, Cargo FROM DadosMembros WHERE IdPrestacao = %1 "
                                                     "ORDER BY IdPessoa").arg(novo));
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0].value(1).toString(), QStringLiteral("2020-01-01"));
    QVERIFY(m[1].value(1).isNull());
    QCOMPARE(m[1].value(2).toString(), QStringLiteral("Vice"));
    const int largura = Esquema::Obter(u"DadosMembros").coluna(u"Nome")->largura;
    QCOMPARE(m[1].value(0).toString(), longo.left(largura));
    QCOMPARE(b->valor(QStringLiteral("SELECT NomeEntidade FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toString(),
             QStringLiteral("Fica"));
    const QString texto = avisos.join('\n');
    QVERIFY2(texto.contains("DadosMembros, coluna INICIOMANDATO, linha 2: \"ontem\" (ficou vazio)"), qPrintable(texto));
    QVERIFY2(texto.contains("DadosMembros, coluna NOME, linha 2"), qPrintable(texto));
    // Row 1 holds only valid values and must produce no warning.
    QVERIFY(!texto.contains("linha 1"));
    QFile resultado(Programa().PastaDados + "/Resultado.txt");
    QVERIFY(resultado.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(resultado.readAll()).trimmed(), texto.trimmed());
}

// A trigger makes inserts into OutrosImoveis fail partway through the restore. The error must name
// the table and the trigger's message, and no report or accounts may remain from the attempt.
void TstCopia::falhaNoMeioNaoDeixaPrestacao()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"OutrosImoveis"), {{"IdPrestacao", id}, {"MATRICULA", "1"}}, nullptr, &erro));
    const QString arquivo = backup(id);
    // The trigger is created after the backup so only the restore hits it.
    QVERIFY(b->exec("CREATE TRIGGER falha BEFORE INSERT ON OutrosImoveis BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    const int antes = b->contar("FROM Prestacoes");
    const int contas = b->contar("FROM ContasDemonstrativos");
    QCOMPARE(LerArquivo(ModoRestauracao, arquivo, &erro), -1);
    QVERIFY2(erro.contains("OutrosImoveis") && erro.contains("disco cheio"), qPrintable(erro));
    QCOMPARE(b->contar("FROM Prestacoes"), antes);
    QCOMPARE(b->contar("FROM ContasDemonstrativos"), contas);
}

// Restoring completes the accounts against the plan of the report's year. An account outside the
// plan is dropped and a missing one is added with zeros. One stored with a trailing blank counts
// as present and keeps its value.
void TstCopia::contasForaDoPlanoECompletadas()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    QVERIFY(b->exec(QStringLiteral("DELETE FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '01.01.01.02'").arg(id)));
    QVERIFY(b->exec(QStringLiteral("INSERT INTO ContasDemonstrativos (IdPrestacao, IdConta, Valor) VALUES (%1, '77.77', 5)").arg(id)));
    // An account stored with a trailing blank is the plan's account: kept
    // as it is, and not added again.
    QVERIFY(b->exec(QStringLiteral("UPDATE ContasDemonstrativos SET IdConta = '01.01.01.01 ', Valor = 7 "
                                   "WHERE IdPrestacao = %1 AND IdConta = '01.01.01.01'").arg(id)));
    const int novo = LerArquivo(ModoRestauracao, backup(id), &erro);
    QVERIFY2(novo > 0, qPrintable(erro));
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND trim(IdConta) = '01.01.01.01'")
                           .arg(novo)), 1);
    QCOMPARE(b->valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 "
                                     "AND IdConta = '01.01.01.01 '").arg(novo)).toDouble(), 7.0);
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '77.77'").arg(novo)), 0);
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '01.01.01.02' "
                                      "AND Valor = 0 AND ValorAnterior = 0").arg(novo)), 1);
    // A 2022 report is checked against the 2017 plan rows, and the human-resources accounts
    // against the whole human-resources plan.
    QCOMPARE(contar(*b, "ContasDemonstrativos", novo), b->contar("FROM PlanoDemonstrativos WHERE Ano = 2017"));
    QCOMPARE(contar(*b, "ContasRecursosHumanos", novo), b->contar("FROM PlanoRecursosHumanos"));
}

// Recovers a 2021 report into 2022 and checks what is carried and what is reset. The year and
// recovery flag are set, the amending flag and signature cleared, and some list tables kept while
// others are emptied. The forecasts shift, and account amounts move to last year's column with the
// closing equity opening the new year. The source report is left unchanged.
void TstCopia::recuperacaoDoAnoAnterior()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81', NomeEntidade = 'Instituto', SedeUF = '33'"));
    QVERIFY(b->exec("UPDATE DadosOutros SET ReceitasPrevistasProx = 100.5, DespesasPrevistasProx = 90.25, "
                    "ReceitasPrevistasAnt = 1, IPI = 1, Observacoes = x'7B7D'"));
    QVERIFY(b->exec("UPDATE DadosOutros2 SET IPI_V = 55, TEMIMOVEIS = 1"));
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 7, ValorAnterior = 3"));
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 999.99 WHERE IdConta = '06.08.01.01'"));
    QVERIFY(b->exec("UPDATE Prestacoes SET RETIFICADORA = 1, ASSINATURA = '123456'"));
    // One otherwise empty row in each list table, enough to see which tables recovery carries and
    // which it empties.
    for (const char *t : {"DadosInstituidores", "DadosMembros", "OutrasDoacoes", "OutrasDoacoesRec", "OutrasImportacoes",
                          "OutrasExportacoes", "OutrasMantenedores", "FinanciamentoFomento", "FinanciamentoAuxilios",
                          "DadosRAIS1", "OutrosImoveis"})
        QVERIFY(InserirLinha(b->db(), Esquema::Obter(QString::fromLatin1(t)), {{"IdPrestacao", id}}, nullptr, &erro));
    const int novo = LerArquivo(ModoRecuperacao, backup(id), &erro);
    QVERIFY2(novo > 0, qPrintable(erro));

    const QSqlRecord p = LerLinhas(b->db(), QStringLiteral("SELECT * FROM Prestacoes WHERE IdPrestacao = %1").arg(novo)).first();
    QCOMPARE(p.value("ANO").toInt(), 2022);
    QCOMPARE(p.value("Recuperacao").toInt(), 1);
    QCOMPARE(p.value("RETIFICADORA").toInt(), 0);
    QVERIFY(p.value("ASSINATURA").isNull());
    QCOMPARE(b->valor(QStringLiteral("SELECT NomeEntidade FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toString(),
             QStringLiteral("Instituto"));
    for (const char *t : {"DadosInstituidores", "DadosMembros", "FinanciamentoAuxilios", "OutrosImoveis"})
        QCOMPARE(contar(*b, QLatin1String(t), novo), 1);
    for (const char *t : {"OutrasDoacoes", "OutrasDoacoesRec", "OutrasImportacoes", "OutrasExportacoes",
                          "OutrasMantenedores", "FinanciamentoFomento", "DadosRAIS1", "DadosRAIS2"})
        QCOMPARE(contar(*b, QLatin1String(t), novo), 0);
    // Budget: last year's forecast for the next year is this year's; no new forecast.
    const QSqlRecord o = LerLinhas(b->db(), QStringLiteral("SELECT * FROM DadosOutros WHERE IdPrestacao = %1").arg(novo)).first();
    QCOMPARE(o.value("ReceitasPrevistasAnt").toDouble(), 100.5);
    QCOMPARE(o.value("DespesasPrevistasAnt").toDouble(), 90.25);
    QVERIFY(o.value("ReceitasPrevistasProx").isNull());
    QVERIFY(o.value("Observacoes").isNull());
    QCOMPARE(o.value("IPI").toInt(), 1);     // a legacy flag named in the list
    QVERIFY(b->valor(QStringLiteral("SELECT IPI_V IS NULL FROM DadosOutros2 WHERE IdPrestacao = %1").arg(novo)).toBool());
    QCOMPARE(b->valor(QStringLiteral("SELECT TEMIMOVEIS FROM DadosOutros2 WHERE IdPrestacao = %1").arg(novo)).toInt(), 1);
    // Accounts: last year's amounts move to VALORANOANT; the year opens with last year's closing equity.
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta <> '06.01.01.01' "
                                      "AND (Valor <> 0 OR ValorAnoAnt NOT IN (7, 999.99))").arg(novo)), 0);
    // The opening equity of 2022 is the 999.99 closing equity of 2021.
    QCOMPARE(b->valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '06.01.01.01'")
                          .arg(novo)).toDouble(), 999.99);
    QVERIFY(b->valor(QStringLiteral("SELECT ValorAnterior IS NULL FROM ContasDemonstrativos WHERE IdPrestacao = %1 "
                                    "AND IdConta = '01.01.01.01'").arg(novo)).toBool());
    QCOMPARE(b->valor(QStringLiteral("SELECT Recuperacao FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 0);
}

// A 2012 report recovered into 2013 gets all its accounts from the 2013 plan, at 0 and with no
// previous-year amount, instead of carrying the 7s.
void TstCopia::recuperacaoAte2013RecriaContas()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2012, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 7"));
    const int novo = LerArquivo(ModoRecuperacao, backup(id), &erro);
    QVERIFY2(novo > 0, qPrintable(erro));
    QCOMPARE(contar(*b, "ContasDemonstrativos", novo), b->contar("FROM PlanoDemonstrativos WHERE Ano = 2013"));
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND Valor = 0 AND ValorAnoAnt IS NULL").arg(novo)),
             contar(*b, "ContasDemonstrativos", novo));
}

void TstCopia::recalcularTotais()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    // Sets an account's amount and makes its previous amount double, so both columns can be
    // checked.
    auto valor = [&](const char *conta, double v) {
        QVERIFY(Executar(b->db(), "UPDATE ContasDemonstrativos SET Valor = :v, ValorAnterior = :p WHERE IdPrestacao = :id AND IdConta = :c",
                         {{"v", v}, {"p", v * 2}, {"id", id}, {"c", conta}}));
    };
    valor("01.01.01.01", 0.125);
    valor("01.01.01.02", 0.375);
    valor("01.01.01.03", 0.10);      // a deducting account
    valor("02.01.01.01", 5.0);
    // RecalcularDemonstrativos recomputes the totals of every summing account from its posting
    // accounts.
    QVERIFY2(RecalcularDemonstrativos(b->db(), id, &erro), qPrintable(erro));
    auto total = [&](const char *conta, const char *coluna) {
        return b->valor(QStringLiteral("SELECT %1 FROM ContasDemonstrativos WHERE IdPrestacao = %2 AND IdConta = '%3'")
                            .arg(coluna).arg(id).arg(conta)).toDouble();
    };
    // 0.125 -> 0.12 and 0.375 -> 0.38 (cents, ties to even), minus 0.10.
    QCOMPARE(total("01.01.01", "Valor"), 0.40);
    QCOMPARE(total("01.01.", "Valor"), 0.40);
    QCOMPARE(total("01.", "Valor"), 0.40);
    // The previous amounts are 0.25 + 0.75 - 0.20 = 0.80; they are already whole cents, so
    // rounding changes nothing.
    QCOMPARE(total("01.", "ValorAnterior"), 0.80);
    QCOMPARE(total("02.", "Valor"), 5.0);
    QCOMPARE(total("14.", "Valor"), 5.0);            // mirror of "02."
    QCOMPARE(total("14.", "ValorAnterior"), 10.0);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstCopia)
#include "tst_copia.moc"
