// The sample report: consistent statements on every plan year as the
// program's own recomputation sees them, registration data the letter needs,
// the large mode filling every carried table and surviving a backup and a
// restore, and nothing left behind when it fails.

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/demonstrativos.h"
#include "store/schema.h"
#include "text/texto.h"
#include "transfer/copia.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// The query is built by plain substitution; the column defaults to Valor and IdConta is matched as
// text, for example '01.'.
double conta(BancoTeste &b, int id, const char *idConta, const char *coluna = "Valor")
{
    return b.valor(QStringLiteral("SELECT %1 FROM ContasDemonstrativos WHERE IdPrestacao = %2 AND IdConta = '%3'")
                       .arg(QLatin1String(coluna)).arg(id).arg(QLatin1String(idConta)))
        .toDouble();
}

// Returns the report's first registration row, or an empty record when there is none.
QSqlRecord cadastro(BancoTeste &b, int id)
{
    const auto l = LerLinhas(b.db(), u"SELECT * FROM DadosCadastrais WHERE IdPrestacao = :id"_s, {{u"id"_s, id}});
    return l.isEmpty() ? QSqlRecord() : l.first();
}

} // namespace

class TstAmostra : public QObject
{
    Q_OBJECT
private slots:
    void demonstrativosFechamNoBanco_data();
    void demonstrativosFechamNoBanco();
    void dadosCadastrais();
    void sedeNoEstadoConfigurado_data();
    void sedeNoEstadoConfigurado();
    void grandePreencheTudoEVoltaDoBackup();
    void falhaNaoDeixaPrestacao();
    void pdfBemFormado();
    void identificadoresValidos();
};

// One row per base year, named by the year.
void TstAmostra::demonstrativosFechamNoBanco_data()
{
    QTest::addColumn<int>("anoBase");
    for (int ano : {2008, 2010, 2013, 2014, 2015, 2022})
        QTest::newRow(qPrintable(QString::number(ano))) << ano;
}

// After the program's recomputation of the totals, the stored balance sheet
// balances and the result is revenues minus expenses; the recomputation
// changes none of the totals the sample stored.
void TstAmostra::demonstrativosFechamNoBanco()
{
    QFETCH(int, anoBase);
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacaoExemplo(b.db(), anoBase, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // The sample stores one account row for each entry of the chart for the plan year that the
    // base year maps to.
    QCOMPARE(b.contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1").arg(id)),
             b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano = %1").arg(AnoPlanoContas(anoBase))));

    // This builds a fingerprint such as "01.=123.45/NULL;02.=...". Ordering by IdConta keeps it
    // stable, and quote() shows NULL and full numeric text, so any change to any total shows up.
    const QString antes = u"SELECT group_concat(IdConta || '=' || quote(Valor) || '/' || quote(ValorAnterior), ';') "
                          "FROM (SELECT * FROM ContasDemonstrativos WHERE IdPrestacao = %1 ORDER BY IdConta)"_s.arg(id);
    const QString guardado = b.valor(antes).toString();
    // The program's recomputation must leave the fingerprint untouched.
    QVERIFY2(RecalcularDemonstrativos(b.db(), id, &erro), qPrintable(erro));
    QCOMPARE(b.valor(antes).toString(), guardado);

    // Account 01. must be large, so an all-zero statement cannot pass the balance checks below.
    QVERIFY(conta(b, id, "01.") > 100000);
    // All totals are compared through Centavos rather than as raw doubles.
    QCOMPARE(Centavos(conta(b, id, "01.")), Centavos(conta(b, id, "02.")));
    QCOMPARE(Centavos(conta(b, id, "01.", "ValorAnterior")), Centavos(conta(b, id, "02.", "ValorAnterior")));
    // 05.04.99 must equal 03. minus 04.
    QCOMPARE(Centavos(conta(b, id, "05.04.99")), Centavos(conta(b, id, "03.")) - Centavos(conta(b, id, "04.")));
    QCOMPARE(Centavos(conta(b, id, "06.08.01.01")), Centavos(conta(b, id, "02.04.")));
    // Every mirror account holds what its source holds.
    QCOMPARE(b.contar(QStringLiteral(
                 "FROM ContasDemonstrativos c JOIN PlanoDemonstrativos p ON (p.IdConta = c.IdConta AND p.Ano = %2) "
                 "JOIN ContasDemonstrativos o ON (o.IdPrestacao = c.IdPrestacao AND o.IdConta = p.IdContaIgual) "
                 "WHERE c.IdPrestacao = %1 AND (round(o.Valor, 2) IS NOT round(c.Valor, 2) "
                 "OR round(o.ValorAnterior, 2) IS NOT round(c.ValorAnterior, 2))")
                 .arg(id).arg(AnoPlanoContas(anoBase))),
             0);
}

// What the representation letter and the protocol read.
void TstAmostra::dadosCadastrais()
{
    // This test uses 2022 as its base year.
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacaoExemplo(b.db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    const QSqlRecord c = cadastro(b, id);
    QVERIFY(CnpjValido(c.value(u"CNPJ"_s).toString()));
    QCOMPARE(c.value(u"CNPJ"_s).toString().size(), 18);             // stored with its mask
    // EPUFCNPJ must hold the same masked string as CNPJ.
    QCOMPARE(c.value(u"EPUFCNPJ"_s).toString(), c.value(u"CNPJ"_s).toString());
    QVERIFY(c.value(u"NomeEntidade"_s).toString().contains(u"ASSISTÊNCIA"_s));
    QCOMPARE(c.value(u"ClassificacaoSociedade"_s).toInt(), 2);
    QVERIFY(!c.value(u"NomeRepresentanteLegal"_s).toString().isEmpty());
    // Both codes must exist in their catalog tables.
    QVERIFY(b.contar(QStringLiteral("FROM NaturezaJuridica WHERE CoNaturezaJuridica = '%1'")
                         .arg(c.value(u"CodigoNaturezaJuridica"_s).toString())) > 0);
    QVERIFY(b.contar(QStringLiteral("FROM Cnae WHERE CoCnae = '%1'")
                         .arg(c.value(u"CodigoAtividadeEconomica"_s).toString())) > 0);
    // Governing bodies and members whose body is one of the report's.
    QVERIFY(b.contar(QStringLiteral("FROM DadosMembros WHERE IdPrestacao = %1").arg(id)) >= 3);
    // The join is only on IdPrestacao, so a member passes when its Orgao matches any of the three
    // denominations of the report's governing-body rows.
    QCOMPARE(b.contar(QStringLiteral("FROM DadosMembros m JOIN DadosOrgaosGestao g ON (g.IdPrestacao = m.IdPrestacao) "
                                     "WHERE m.IdPrestacao = %1 AND m.Orgao NOT IN (g.ODDenominacao, g.OGDenominacao, "
                                     "g.OCIDenominacao)").arg(id)),
             0);
    // Every member's CPF must pass the check-digit test, and the failing CPF is printed.
    for (const QSqlRecord &m : LerLinhas(b.db(), u"SELECT CPF FROM DadosMembros WHERE IdPrestacao = :id"_s, {{u"id"_s, id}}))
        QVERIFY2(CpfValido(m.value(0).toString()), qPrintable(m.value(0).toString()));
    // The small mode fills a few lists: each answer is "yes" exactly when its list has rows.
    const QList<QPair<QString, QString>> listas = {
        {u"FinanciamentoConvenio"_s, u"TemConvenios"_s}, {u"FinanciamentoAuxilios"_s, u"TemAuxilios"_s},
        {u"FinanciamentoSubvencoes"_s, u"TemSubvencoes"_s}, {u"OutrasMantenedores"_s, u"TemMantenedores"_s},
        {u"OutrasDoacoes"_s, u"TemDoacoes"_s}, {u"OutrasExportacoes"_s, u"TemExportacoes"_s}};
    // The stored answer is 1 when the table has rows for the report and 2 when it has none.
    for (const auto &[tabela, resposta] : listas) {
        const int linhas = b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(tabela).arg(id));
        QCOMPARE(c.value(resposta).toInt(), linhas > 0 ? 1 : 2);
    }
}

// Each row gives the configured state, its UF code and the expected municipality code.
void TstAmostra::sedeNoEstadoConfigurado_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("idUF");
    QTest::addColumn<QString>("municipio");
    QTest::newRow("RJ") << u"RJ"_s << u"33"_s << u"3304557"_s;
    QTest::newRow("SP") << u"SP"_s << u"35"_s << u"3550308"_s;
    QTest::newRow("PA") << u"PA"_s << u"15"_s << u"1501402"_s;
}

void TstAmostra::sedeNoEstadoConfigurado()
{
    QFETCH(QString, estado);
    QFETCH(QString, idUF);
    QFETCH(QString, municipio);
    // The test database is built for the given state.
    BancoTeste b(estado);
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacaoExemplo(b.db(), 2020, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    const QSqlRecord c = cadastro(b, id);
    // All three UF columns and all three municipality columns must agree with the configured
    // state.
    for (const char *uf : {"SedeUF", "EPUFUF", "RLUF"})
        QCOMPARE(c.value(QString::fromLatin1(uf)).toString(), idUF);
    for (const char *m : {"SedeMunicipio", "EPUFMunicipio", "RLMunicipio"})
        QCOMPARE(c.value(QString::fromLatin1(m)).toString(), municipio);
}

// Every carried table has rows, and a backup restores with the same rows.
void TstAmostra::grandePreencheTudoEVoltaDoBackup()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    OpcoesExemplo o;
    o.grande = true;
    o.funcionarios = 900;            // the full 20,000 belong to the benchmark
    // 3 << 20 is 3 MiB per PDF attachment.
    o.bytesPdf = qint64(3) << 20;
    QString erro;
    const int id = CriarPrestacaoExemplo(b.db(), 2022, o, &erro);
    QVERIFY2(id > 0, qPrintable(erro));

    QHash<QString, int> linhas;
    // The row counts are kept per table, for comparison after the restore.
    for (const QString &t : Esquema::OrdemCopia() + QStringList{u"DadosRAIS2"_s}) {
        linhas[t] = b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(t).arg(id));
        QVERIFY2(linhas[t] > 0, qPrintable(t));
    }
    // Employee rows match the funcionarios option exactly.
    QCOMPARE(linhas[u"DadosRAIS2"_s], 900);
    // Tables that transfers do not carry get nothing: a backup would lose it.
    for (const Tabela &t : Esquema::Tabelas())
        if (t.ehDaPrestacao() && t.tipo != TipoTabela::Catalogo && !t.transferida)
            QVERIFY2(b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(t.nome).arg(id)) == 0, qPrintable(t.nome));
    // More than one declaration is required, so the membership check below has several parents to
    // choose from.
    QVERIFY(linhas[u"DADOSRAIS1"_s] > 1);
    // Every employee belongs to one of the report's declarations.
    QCOMPARE(b.contar(QStringLiteral("FROM DadosRAIS2 f LEFT JOIN DadosRAIS1 d ON (d.IdRais = f.IdRAIS) "
                                     "WHERE f.IdPrestacao = %1 AND d.IdPrestacao IS NOT %1").arg(id)),
             0);
    // NULLs and accents in the lists; the PDF bytes over the attachment columns.
    QVERIFY(b.contar(QStringLiteral("FROM OutrasDoacoes WHERE IdPrestacao = %1 AND Valor IS NULL").arg(id)) > 0
            || b.contar(QStringLiteral("FROM OutrasDoacoes WHERE IdPrestacao = %1 AND CNPJ IS NULL").arg(id)) > 0);
    QVERIFY(b.contar(QStringLiteral("FROM FinanciamentoConvenio WHERE IdPrestacao = %1 AND Orgao LIKE '%ç%'").arg(id)) > 0
            || b.contar(QStringLiteral("FROM FinanciamentoConvenio WHERE IdPrestacao = %1 AND Orgao LIKE '%Ç%'").arg(id)) > 0);
    // SQLite addition with a NULL yields NULL, which toLongLong turns into 0. So this fails unless
    // all four attachments are present.
    const qint64 pdf = b.valor(QStringLiteral(
        "SELECT (SELECT length(BalancoPDF) + length(DrePDF) FROM DadosBalanco WHERE IdPrestacao = %1) + "
        "(SELECT length(AtividadesPdf) FROM DadosOutros WHERE IdPrestacao = %1) + "
        "(SELECT length(CNPJ_PDF) FROM DadosCadastrais WHERE IdPrestacao = %1)").arg(id)).toLongLong();
    QVERIFY(pdf > 0);
    // The first eight bytes of the stored attachment are the PDF header.
    QVERIFY(b.valor(QStringLiteral("SELECT substr(CNPJ_PDF, 1, 8) FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id))
                .toByteArray() == "%PDF-1.4");
    // The large mode answers "yes" to the list sections.
    QCOMPARE(cadastro(b, id).value(u"TemConvenios"_s).toInt(), 1);

    // The backup is written to a temporary folder, and r.arquivo names the file that is then
    // restored as a new report, novo.
    QTemporaryDir destino;
    ResultadoGravacao r;
    QVERIFY2(GravarArquivo(ModoBackup, id, destino.path(), 0, &r, &erro), qPrintable(erro));
    const int novo = LerArquivo(ModoRestauracao, r.arquivo, &erro);
    QVERIFY2(novo > 0, qPrintable(erro));
    // Every table counted before must have the same number of rows under the restored id.
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it)
        QVERIFY2(b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(it.key()).arg(novo)) == it.value(),
                 qPrintable(it.key()));
    // One storage per column kind, in the sample and in its restored copy.
    for (const Tabela &t : Esquema::Tabelas()) {
        // Only report tables are checked; catalogs are skipped.
        if (!t.ehDaPrestacao())
            continue;
        for (const Coluna &c : t.colunas) {
            if (!c.ehTexto() && !c.ehBytes())
                continue;
            // A text column must never hold a blob, and a byte column never text, in either the
            // original or the restored report.
            const QString outro = c.ehTexto() ? u"blob"_s : u"text"_s;
            QVERIFY2(b.contar(QStringLiteral("FROM \"%1\" WHERE IdPrestacao IN (%2, %3) AND typeof(\"%4\") = '%5'")
                                  .arg(t.nome).arg(id).arg(novo).arg(c.nome, outro)) == 0,
                     qPrintable(t.nome + u'.' + c.nome));
        }
    }
    // Hex output compares the attachments byte for byte.
    const QString pdfs = u"SELECT hex(CNPJ_PDF) || hex(LeiPdf) FROM DadosCadastrais WHERE IdPrestacao = %1"_s;
    QCOMPARE(b.valor(pdfs.arg(novo)).toString(), b.valor(pdfs.arg(id)).toString());
    // The totals of the restored report are recomputed before its balance is checked against the
    // original.
    QVERIFY2(RecalcularDemonstrativos(b.db(), novo, &erro), qPrintable(erro));
    QCOMPARE(Centavos(conta(b, novo, "01.")), Centavos(conta(b, id, "02.")));
}

// A chart missing from the database, or a year out of range: -1, a message,
// and no report left behind.
void TstAmostra::falhaNaoDeixaPrestacao()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // This is the report count to compare against after the failures.
    const int antes = b.contar(u"FROM Prestacoes"_s);
    QString erro;
    // A base year of 1800 has no plan year.
    QCOMPARE(CriarPrestacaoExemplo(b.db(), 1800, false, &erro), -1);
    QVERIFY(!erro.isEmpty());
    // With one account gone from the 2017 chart, creation for 2022 fails with a message naming
    // that account.
    QVERIFY(b.exec(u"DELETE FROM PlanoDemonstrativos WHERE Ano = 2017 AND IdConta = '02.04.01.01'"_s));
    erro.clear();
    QCOMPARE(CriarPrestacaoExemplo(b.db(), 2022, true, &erro), -1);
    QVERIFY2(erro.contains(u"02.04.01.01"_s), qPrintable(erro));
    // With the whole 2017 chart gone, creation fails too.
    QVERIFY(b.exec(u"DELETE FROM PlanoDemonstrativos WHERE Ano = 2017"_s));
    erro.clear();
    QCOMPARE(CriarPrestacaoExemplo(b.db(), 2022, false, &erro), -1);
    QVERIFY(!erro.isEmpty());
    // No report, registration, account or employee row survives the failed attempts.
    QCOMPARE(b.contar(u"FROM Prestacoes"_s), antes);
    QCOMPARE(b.contar(u"FROM DadosCadastrais"_s), 0);
    QCOMPARE(b.contar(u"FROM ContasDemonstrativos"_s), 0);
    QCOMPARE(b.contar(u"FROM DadosRAIS2"_s), 0);
}

// The attachment is a well-formed PDF: its cross-reference table points at
// its objects.
void TstAmostra::pdfBemFormado()
{
    // The sizes tried are 100 bytes, 5000 bytes and 1 MiB.
    for (qsizetype tamanho : {qsizetype(100), qsizetype(5000), qsizetype(1) << 20}) {
        const QByteArray pdf = PdfExemplo(tamanho, 3);
        QVERIFY(pdf.startsWith("%PDF-1.4\n"));
        QVERIFY(pdf.endsWith("%%EOF\n"));
        // Only requests over 1000 bytes must land within 3100 bytes of the requested size; the
        // 100-byte one may overshoot.
        if (tamanho > 1000)
            QVERIFY(qAbs(pdf.size() - tamanho) < 3100);
        // The xref offset is the number on the line after "startxref\n", which is 10 characters
        // long.
        const qsizetype sx = pdf.lastIndexOf("startxref\n");
        const qsizetype xref = pdf.mid(sx + 10).split('\n').first().toLongLong();
        // The table must cover six objects: the free object 0 plus objects 1 to 5.
        QVERIFY(pdf.mid(xref).startsWith("xref\n0 6\n"));
        // The lines "xref", "0 6" and object 0's entry are skipped, leaving five entries whose
        // first 10 characters are byte offsets.
        const QList<QByteArray> entradas = pdf.mid(xref).split('\n').mid(3, 5);
        // Each offset must land exactly on "N 0 obj" for objects 1 to 5.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(pdf.mid(entradas[i].left(10).toLongLong()).startsWith(QByteArray::number(i + 1) + " 0 obj"),
                     entradas[i].constData());
        QCOMPARE(PdfExemplo(tamanho, 3), pdf);           // deterministic
        // A different seed must change the bytes.
        QVERIFY(PdfExemplo(tamanho, 4) != pdf);
    }
}

void TstAmostra::identificadoresValidos()
{
    QSet<QString> cnpjs, cpfs;
    // The generated identifiers must be valid and masked, 18 characters for a CNPJ and 14 for a
    // CPF, across 3000 indices.
    for (int n = 0; n < 3000; ++n) {
        const QString cnpj = CnpjExemplo(n), cpf = CpfExemplo(n);
        QVERIFY2(CnpjValido(cnpj) && cnpj.size() == 18, qPrintable(cnpj));
        QVERIFY2(CpfValido(cpf) && cpf.size() == 14, qPrintable(cpf));
        cnpjs.insert(cnpj);
        cpfs.insert(cpf);
    }
    // The set sizes prove that no two indices gave the same number.
    QCOMPARE(cnpjs.size(), 3000);
    QCOMPARE(cpfs.size(), 3000);
}

QTEST_GUILESS_MAIN(TstAmostra)
#include "tst_amostra.moc"
