// Rules over the financial statements and the accounting information. One
// table row per case: the base year, what the report holds, the rules run
// and the pendencies they must add ("Tipo|Campo|Mensagem|Problema").
//
// What the report holds is a map: a key that begins with a digit is a
// statement account and its amount ("01." -> 1000.0); "Tabela.Coluna" is a
// column of a single-row table of the report. Accounts named in `ausentes`
// are removed from the report, so they are not found.

#include "fixture_verificacao.h"

#include "amostra/amostra.h"

#include <QRegularExpression>

namespace {

// The pendency each rule adds, as the user reads it (texts already cut to
// 30/50/60/5 characters).
const QHash<QString, QString> &textos()
{
    // Built once on first call and shared by every row. Keys are rule identifiers and values are
    // the exact pendency lines the rules must produce. V-B19 has no entry, because its lines name
    // the account, so composicao_data builds those lines itself with det.
    static const QHash<QString, QString> t{
        {"V-B01", "Balanço|Ativo|Não informado|Erro"},
        {"V-B02", "Balanço|Passivo|Não informado|Erro"},
        {"V-B03", "Balanço|Ativo e Passivo|Possuem totais diferentes|Erro"},
        {"V-B04", "Espelho da DIPJ|Ativo|Total Ativo DIPJ difere Total Ativo Demonstrativo|Erro"},
        {"V-B05", "Espelho da DIPJ|Ativo|Não informado|Aviso"},
        {"V-B06", "Espelho da DIPJ|Passivo|Total Passivo DIPJ difere Total Passivo Demonstrativo|Erro"},
        {"V-B07", "Espelho da DIPJ|Passivo|Não informado|Aviso"},
        {"V-B08", "Espelho da DIPJ|Ativo e Passivo|Possuem totais diferentes|Erro"},
        {"V-B09", "Espelho da DIPJ/DIRF|Apresenta a DIRF|Não informado|Erro"},
        {"V-B10", "Demon. Valor Adic.|Apuração|Não informado|Aviso"},
        {"V-B11", "Demon. Valor Adic.|Destinação|Não informada|Aviso"},
        {"V-B12", "Demon. Valor Adic.|Apuração e Destinação|Possuem totais diferentes|Erro"},
        {"V-B13", "Voluntariado|Grau Instrução|Difere do total de voluntários|Aviso"},
        {"V-B14", "Voluntariado|Sexo|Difere do total de voluntários|Aviso"},
        {"V-B15", "Voluntariado|Faixa Etária|Difere do total de voluntários|Aviso"},
        {"V-B16", "Voluntariado|Ocupação|Difere do total de voluntários|Aviso"},
        {"V-B17", "Voluntariado|Horas doadas|Difere do total de voluntários|Aviso"},
        {"V-B18", "Voluntariado|Tipo Atividade|Difere do total de voluntários|Aviso"},
        {"V-B20", "Balanço|Receitas|Não informadas|Aviso"},
        {"V-B21", "Balanço|Despesas|Não informadas|Aviso"},
        {"V-B22", "Demonstrativos e DIPJ|Superávit ou déficit|Possuem valores diferentes|Aviso"},
        {"V-B23", "Balanço|Superávit ou Déficit do exercício|Não informado|Aviso"},
        {"V-B24", "Superávit/Déficit|Demonst. Financ. Superávit/Déficit|Não informado|Erro"},
        {"V-B25", "DFC|Demonstrativo de Fluxo de Caixa|Não informado|Aviso"},
        {"V-B26", "Fontes de Recursos|Valor total|Não informado|Aviso"},
        // "Comp. Analítica Ativo Não Circ." and "Comp. An. de Contas Ativo
        // Circulante" do not fit in 30 characters.
        {"V-B27", "Comp. Analítica Ativo Não Circ|TOTAL|Difere do Ativo não circulante|Erro"},
        {"V-B28", "Comp. An. de Contas Ativo Circ|Total|Difere Ativo n.circ(-)Ativo Realizável L.Prz|Aviso"},
        {"V-B29", "Responsável/Contador|Nome|Não informado|Erro"},
        {"V-B30", "Responsável/Contador|CPF|Não informado|Erro"},
        {"V-B31", "Responsável/Contador|CRC|Não informado|Erro"},
        {"V-B32", "Responsável/Contador|UF|Não informado|Erro"},
        {"V-B33", "Notas Explicativas|Ano|Não informado|Erro"},
        {"V-B34", "Composição do Ativo Permanente|Valor em Ativos e Composição|Possuem valores diferentes|Aviso"},
        {"V-B35", "Empregabilidade|Sped|Não informado|Erro"},
        {"V-B36", "Empregabilidade|Regime Contábil|Não informado|Aviso"},
        {"V-B37", "Empregabilidade|No. Empreg. Exerc.|Não informado|Erro"},
        {"V-B38", "Empregabilidade|No. Empreg. 31/12|Não informado|Erro"},
        {"V-B39", "Empregabilidade|No. Empreg. 31/12 maior que Empreg. Exerc.|Incompatibilidade|Erro"},
        {"V-B40", "Pareceres|Parecer Órgão Contr Interno|Não informado|Erro"},
        {"V-B41", "Pareceres|Parecer Auditoria Externa|Não informado|Aviso"},
        {"V-B42", "Pareceres|Parecer do Órgão Superior|Não informado|Aviso"},
        {"V-B43", "Informações do Balanço|Forma Registro Cartorio|Não informado|Erro"},
        {"V-B44", "Informações do Balanço|Número do Registro do Diário|Não informado|Aviso"},
        {"V-B45", "Informações do Balanço|Nome do Cartório do Registro do Diário|Não informado|Aviso"},
        {"V-B46", "Informações do Balanço|Data do Registro do Balanço|Não Informada|Aviso"},
        {"V-B47", "Informações do Balanço|Transmissão ECD|Não informado|Erro"},
        {"V-B48", "Informações do Balanço|Balanço ECD pdf|Não informado|Erro"},
        {"V-B49", "Informações do Balanço|DRE ECD pdf|Não informado|Erro"},
        {"V-B50", "Informações do Balanço|Recibo ECD pdf|Não informado|Erro"},
        {"V-B51", "Informações do Balanço|Livro Enc. pdf|Não informado|Erro"},
        {"V-B52", "Informações do Balanço|Livro Abert. pdf|Não informado|Erro"},
        {"V-B53", "Informações do Balanço|Publicou o balanço|Não informado|Aviso"},
        {"V-B54", "Auditorias|Verificação por Auditor Externo|Não Informada|Aviso"},
        {"V-B55", "Auditorias|Nome|Não informado|Erro"},
        {"V-B56", "Auditorias|Logradouro|Não informado|Erro"},
        {"V-B57", "Auditorias|UF|Não informado|Erro"},
        {"V-B58", "Auditorias|Município|Não informado|Erro"},
        {"V-B59", "Auditorias|CEP|Não informado|Erro"},
        {"V-B60", "Auditorias|Registro na CVM|Não informado|Erro"},
        {"V-B61", "Auditorias|N. Registro CNAI|Não informado|Erro"},
        {"V-B62", "Auditorias|Verificação pelo Tribunal de Contas|Não Informada|Aviso"},
        {"V-B63", "Auditorias|Órgão Tribunal de Contas|Não definido|Erro"},
    };
    return t;
}

// The pendencies of the given rules, in that order.
QStringList P(const QStringList &ids)
{
    // Looks each id up in textos and keeps the order of ids, so the expected list can be compared
    // as a whole with what f.Rodar returns.
    QStringList r;
    for (const QString &id : ids)
        r.append(textos().value(id, QStringLiteral("sem texto para ") + id));
    return r;
}

// "V-B44".."V-B46"
QStringList faixa(int de, int ate)
{
    // Builds the ids from de to ate inclusive. If de is greater than ate, the list is empty.
    QStringList r;
    for (int i = de; i <= ate; ++i)
        r.append(QStringLiteral("V-B%1").arg(i, 2, 10, QLatin1Char('0')));
    return r;
}

// Bytes stored in a pdf column wherever a row needs that file to be present.
const QByteArray kPdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");

} // namespace

// Qt Test object. Each X_data slot fills a table, and the slot X runs once per row of that table.
// All slots share the fixture f, and each row starts its own report before setting values.
class TstRegrasB : public QObject
{
    Q_OBJECT
    FixtureVerificacao f;

    // A fresh report of `ano` with `valores` set and `ausentes` removed.
    bool preparar(int ano, const QVariantMap &valores, const QStringList &ausentes = {});
    // Declares the five columns that conferir reads. totais_data, balanco_data and auditorias_data
    // call it first, because Qt Test needs the columns declared before any row is added.
    void colunas();
    // The common body of totais, balanco and auditorias: it builds the row's report, runs its
    // rules and compares the lines.
    void conferir();
    // The share of an account in its group, in percent.
    bool definirPerc(const QString &conta, double perc)
    {
        // Sets Perc on a row that must already exist for this report. Callers therefore call
        // f.Conta first, or the UPDATE changes nothing. On failure it returns false and leaves the
        // error text in f.erro.
        return Executar(f.db(),
                        QStringLiteral("UPDATE ContasDemonstrativos SET Perc = :p WHERE IdPrestacao = :i AND IdConta = :c"),
                        {{QStringLiteral("p"), perc}, {QStringLiteral("i"), f.id}, {QStringLiteral("c"), conta}},
                        &f.erro);
    }

private slots:
    // Runs once, before any other slot.
    void initTestCase() { VERIFICAR_FIXTURE(f); }

    void catalogo();
    void totais_data();
    // Qt pairs totais_data with totais by name, so this runs once per row of that table.
    void totais() { conferir(); }
    void composicao_data();
    // Has its own columns and is not driven by colunas.
    void composicao();
    // Has no data table; it builds one report with several accounts.
    void composicaoVariasContas();
    void balanco_data();
    void balanco() { conferir(); }
    void auditorias_data();
    void auditorias() { conferir(); }
    void amostraSemErros_data();
    void amostraSemErros();
};

// Each key that starts with a digit is set as an account. Every other key is split at its first
// dot into table and column, and columns of the same table are gathered into one map. For example,
// "DadosBalanco.CRNome" and "DadosBalanco.CRUF" both land in tabelas["DadosBalanco"], which is set
// by a single f.Definir call. Accounts in ausentes are deleted last, after all values are set.
bool TstRegrasB::preparar(int ano, const QVariantMap &valores, const QStringList &ausentes)
{
    // Any failure stops preparation and returns false, so conferir's QVERIFY fails before a rule
    // runs on a half-built report.
    if (f.NovaPrestacao(ano) < 0)
        return false;
    QHash<QString, QVariantMap> tabelas;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        // Account codes such as "05.04.99" start with a digit; table names do not.
        if (it.key().front().isDigit()) {
            if (!f.Conta(it.key(), it.value().toDouble()))
                return false;
            continue;
        }
        // Only the first dot separates table from column; everything after it is kept as the
        // column name.
        const qsizetype ponto = it.key().indexOf(QLatin1Char('.'));
        tabelas[it.key().left(ponto)].insert(it.key().mid(ponto + 1), it.value());
    }
    // QHash iteration order is unspecified, so the tables are set in no fixed order; each table is
    // written on its own.
    for (auto it = tabelas.cbegin(); it != tabelas.cend(); ++it)
        if (!f.Definir(it.key(), it.value()))
            return false;
    for (const QString &conta : ausentes) {
        QSqlQuery q(f.db());
        q.prepare(QStringLiteral("DELETE FROM ContasDemonstrativos WHERE IdPrestacao = ? AND IdConta = ?"));
        q.addBindValue(f.id);
        q.addBindValue(conta);
        // Exactly one row must be deleted. A code that does not exist in that year's chart, or is
        // misspelled in ausentes, therefore fails the row instead of passing as an account that
        // was simply not found.
        if (!q.exec() || q.numRowsAffected() != 1) {
            qWarning("conta %s não removida", qPrintable(conta));
            return false;
        }
    }
    return true;
}

void TstRegrasB::colunas()
{
    // Base year of the report, passed to f.NovaPrestacao.
    QTest::addColumn<int>("ano");
    // Accounts and table columns, in the key format that preparar splits.
    QTest::addColumn<QVariantMap>("valores");
    // Account codes deleted from the report after the values are set.
    QTest::addColumn<QStringList>("ausentes");
    // Rule ids handed to f.Rodar.
    QTest::addColumn<QStringList>("regras");
    // Pendency lines expected, in order; an empty list means the rules add nothing.
    QTest::addColumn<QStringList>("esperado");
}

void TstRegrasB::conferir()
{
    QFETCH(int, ano);
    QFETCH(QVariantMap, valores);
    QFETCH(QStringList, ausentes);
    QFETCH(QStringList, regras);
    QFETCH(QStringList, esperado);
    // QVERIFY returns from the slot on failure, so f.Rodar is never reached with a report that
    // failed to build.
    QVERIFY(preparar(ano, valores, ausentes));
    // Compares whole lists, so the order and the count of the lines both matter.
    QCOMPARE(f.Rodar(regras), esperado);
}

// Every rule over the statements and the accounting information is in the catalogue once, in identifier order
// right after the registration rules.
void TstRegrasB::catalogo()
{
    // Gathers the id of every rule in RegrasB.
    QStringList ids;
    for (const Regra &r : RegrasB())
        ids.append(r.id);
    // Sorting as text works only because of the two-digit padding: "V-B09" sorts before "V-B10".
    // Equality with faixa(1, 63) means each id from 1 to 63 appears once, with none missing and
    // none extra.
    ids.sort();
    QCOMPARE(ids, faixa(1, 63));

    // Not sorted: the V-B ids taken from Catalogo must already come out in identifier order.
    QStringList ordem;
    for (const Regra &r : Catalogo())
        if (r.id.startsWith(QLatin1String("V-B")))
            ordem.append(r.id);
    QCOMPARE(ordem, faixa(1, 63));
}

// Statement totals and the accounts compared with them.
void TstRegrasB::totais_data()
{
    colunas();
    using M = QVariantMap;
    using L = QStringList;
    // Used both as "no accounts removed" and as "no pendency expected".
    const L nada;

    // Balance sheet.
    QTest::newRow("B01 ativo zero") << 2015 << M{} << nada << L{"V-B01"} << P({"V-B01"});
    // An amount below half a cent counts as zero: 0.004 fires B01 just like an untouched asset.
    QTest::newRow("B01 ativo abaixo de meio centavo") << 2015 << M{{"01.", 0.004}} << nada << L{"V-B01"} << P({"V-B01"});
    QTest::newRow("B01 ativo informado") << 2015 << M{{"01.", 1000.0}} << nada << L{"V-B01"} << nada;
    // With the account removed, B01 adds nothing; an absent account is not treated as a zero one.
    QTest::newRow("B01 sem a conta") << 2015 << M{} << L{"01."} << L{"V-B01"} << nada;
    // B02 fires only together with a nonzero asset. Here the asset is 10 and the liability is
    // untouched; the next two rows show a lone liability, or a removed asset, both stay quiet.
    QTest::newRow("B02 passivo zero") << 2015 << M{{"01.", 10.0}} << nada << L{"V-B02"} << P({"V-B02"});
    QTest::newRow("B02 passivo informado") << 2015 << M{{"02.", 10.0}} << nada << L{"V-B02"} << nada;
    QTest::newRow("B02 sem o ativo") << 2015 << M{} << L{"01."} << L{"V-B02"} << nada;
    // 1000.00 against 999.99 is one cent apart, which is enough for B03.
    QTest::newRow("B03 totais diferentes") << 2015 << M{{"01.", 1000.0}, {"02.", 999.99}} << nada << L{"V-B03"}
                                           << P({"V-B03"});
    // 1000.004 and 1000.0 agree to the cent, so no pendency.
    QTest::newRow("B03 mesmos centavos") << 2015 << M{{"01.", 1000.004}, {"02.", 1000.0}} << nada << L{"V-B03"}
                                         << nada;
    // With a zero asset and a liability of 500, only B01 fires. B03 does not compare the totals
    // when the asset is zero.
    QTest::newRow("B01-B03 ativo zero") << 2015 << M{{"02.", 500.0}} << nada << L{"V-B01", "V-B02", "V-B03"}
                                        << P({"V-B01"});
    QTest::newRow("B03 sem o passivo") << 2015 << M{{"01.", 1000.0}} << L{"02."} << L{"V-B03"} << nada;

    // Tax-return mirror (up to 2013, plan and mirror of the same year).
    const L espelho = faixa(4, 8);
    // Statement asset 01. is 1000, while mirror asset 18. is 900.
    QTest::newRow("B04 ativo DIPJ difere") << 2013 << M{{"01.", 1000.0}, {"18.", 900.0}} << nada << L{"V-B04"}
                                           << P({"V-B04"});
    QTest::newRow("B04 ativo DIPJ igual") << 2013 << M{{"01.", 1000.0}, {"18.", 1000.0}} << nada << L{"V-B04"}
                                          << nada;
    // The 2008 base year still runs the mirror comparison.
    QTest::newRow("B04 plano 2009") << 2008 << M{{"01.", 1000.0}, {"18.", 10.0}} << nada << L{"V-B04"}
                                    << P({"V-B04"});
    // On an empty report only the "not informed" warnings B05 and B07 appear; the comparisons B04,
    // B06 and B08 stay quiet while the mirror totals are zero.
    QTest::newRow("B04-B08 mirror vazio") << 2013 << M{} << nada << espelho << P({"V-B05", "V-B07"});
    QTest::newRow("B05 ativo DIPJ informado") << 2013 << M{{"18.", 5.0}} << nada << L{"V-B05"} << nada;
    QTest::newRow("B06 passivo DIPJ difere") << 2013 << M{{"18.", 1.0}, {"19.", 900.0}, {"02.", 1000.0}} << nada
                                             << L{"V-B06"} << P({"V-B06"});
    QTest::newRow("B06 passivo DIPJ igual") << 2013 << M{{"18.", 1.0}, {"19.", 1000.0}, {"02.", 1000.0}} << nada
                                            << L{"V-B06"} << nada;
    // With mirror asset 18. removed, B06 is silent even though 19. (900) and 02. (1000) differ,
    // and B07 is silent too.
    QTest::newRow("B06 B07 sem ativo DIPJ") << 2013 << M{{"19.", 900.0}, {"02.", 1000.0}} << L{"18."}
                                            << L{"V-B06", "V-B07"} << nada;
    // A mirror asset of 1 with no mirror liability fires B07.
    QTest::newRow("B07 passivo DIPJ zero") << 2013 << M{{"18.", 1.0}} << nada << L{"V-B07"} << P({"V-B07"});
    QTest::newRow("B08 DIPJ diferente") << 2013 << M{{"18.", 1000.0}, {"19.", 999.99}} << nada << L{"V-B08"}
                                        << P({"V-B08"});
    // B08 needs a nonzero mirror liability before it compares the two mirror totals.
    QTest::newRow("B08 passivo DIPJ zero") << 2013 << M{{"18.", 1000.0}} << nada << L{"V-B08"} << nada;
    QTest::newRow("B08 DIPJ igual") << 2013 << M{{"18.", 7.0}, {"19.", 7.0}} << nada << L{"V-B08"} << nada;
    // From base 2014 the mirror rules and B09 add nothing, even with an asset of 1000 against a
    // liability of 1.
    QTest::newRow("B04-B09 em 2014 nada") << 2014 << M{{"01.", 1000.0}, {"02.", 1.0}} << nada << faixa(4, 9)
                                          << nada;

    // Value added.
    QTest::newRow("B10 apuração zero") << 2015 << M{} << nada << L{"V-B10"} << P({"V-B10"});
    QTest::newRow("B10 apuração informada") << 2015 << M{{"10.99", 5.0}} << nada << L{"V-B10"} << nada;
    // As with B01, removing the account silences the rule.
    QTest::newRow("B10 sem a conta") << 2015 << M{} << L{"10.99"} << L{"V-B10"} << nada;
    QTest::newRow("B11 destinação zero") << 2015 << M{} << nada << L{"V-B11"} << P({"V-B11"});
    QTest::newRow("B11 destinação informada") << 2015 << M{{"11.99", 5.0}} << nada << L{"V-B11"} << nada;
    QTest::newRow("B12 diferentes") << 2015 << M{{"10.99", 100.0}, {"11.99", 90.0}} << nada << L{"V-B12"}
                                    << P({"V-B12"});
    QTest::newRow("B12 iguais") << 2015 << M{{"10.99", 100.0}, {"11.99", 100.0}} << nada << L{"V-B12"} << nada;
    // B12 compares only when both value-added totals are nonzero; this row and the next each leave
    // one side at zero.
    QTest::newRow("B12 destinação zero") << 2015 << M{{"10.99", 100.0}} << nada << L{"V-B12"} << nada;
    QTest::newRow("B12 apuração zero") << 2015 << M{{"11.99", 100.0}} << nada << L{"V-B12"} << nada;
    QTest::newRow("B12 sem destinação") << 2015 << M{{"10.99", 100.0}} << L{"11.99"} << L{"V-B12"} << nada;

    // Volunteers.
    const L voluntarios = faixa(13, 18);
    // 16.1. is the total of volunteers and 16.2. to 16.7. are its six breakdowns; every breakdown
    // agrees with the total of 10.
    M todos{{"16.1.", 10.0}, {"16.2.", 10.0}, {"16.3.", 10.0}, {"16.4.", 10.0},
            {"16.5.", 10.0}, {"16.6.", 10.0}, {"16.7.", 10.0}};
    QTest::newRow("B13-B18 conferem") << 2015 << todos << nada << voluntarios << nada;
    // With a total of 10 and every breakdown zero, each of the six rules fires once, in id order.
    QTest::newRow("B13-B18 quebras zero") << 2015 << M{{"16.1.", 10.0}} << nada << voluntarios << P(voluntarios);
    // Breakdown account 16.i. belongs to rule V-B(11+i): i = 2 gives V-B13 and i = 7 gives V-B18.
    // insert replaces that breakdown's 10 with 9, so only that rule fires.
    for (int i = 2; i <= 7; ++i) {
        M um = todos;
        um.insert(QStringLiteral("16.%1.").arg(i), 9.0);
        const QString id = QStringLiteral("V-B%1").arg(11 + i);
        // id.mid(2) drops "V-", so the row is named, for example, "B13 difere".
        QTest::addRow("%s difere", qPrintable(id.mid(2))) << 2015 << um << nada << voluntarios << P({id});
        // The breakdown account is removed while the total is 10; only that breakdown's rule runs,
        // and it adds nothing.
        QTest::addRow("%s sem a conta", qPrintable(id.mid(2)))
            << 2015 << M{{"16.1.", 10.0}} << L{QStringLiteral("16.%1.").arg(i)} << L{id} << nada;
    }
    // Nonzero breakdowns with no total (16.1. untouched) fire nothing; a negative total and a
    // removed total behave the same way.
    QTest::newRow("B13-B18 sem voluntários") << 2015 << M{{"16.2.", 5.0}, {"16.7.", 3.0}} << nada << voluntarios
                                             << nada;
    QTest::newRow("B13-B18 total negativo") << 2015 << M{{"16.1.", -3.0}} << nada << voluntarios << nada;
    QTest::newRow("B13-B18 sem o total") << 2015 << M{{"16.2.", 5.0}} << L{"16.1."} << voluntarios << nada;

    // Revenues, expenses, surplus.
    QTest::newRow("B20 receitas zero") << 2015 << M{} << nada << L{"V-B20"} << P({"V-B20"});
    QTest::newRow("B20 receitas") << 2015 << M{{"03.", 1.0}} << nada << L{"V-B20"} << nada;
    QTest::newRow("B21 despesas zero") << 2015 << M{} << nada << L{"V-B21"} << P({"V-B21"});
    QTest::newRow("B21 despesas") << 2015 << M{{"04.", 1.0}} << nada << L{"V-B21"} << nada;
    // The surplus 05.04.99 of 100 against mirror 20. of 90 in 2013 fires B22.
    QTest::newRow("B22 difere da DIPJ") << 2013 << M{{"05.04.99", 100.0}, {"20.", 90.0}} << nada << L{"V-B22"}
                                        << P({"V-B22"});
    QTest::newRow("B22 igual à DIPJ") << 2013 << M{{"05.04.99", 100.0}, {"20.", 100.0}} << nada << L{"V-B22"}
                                      << nada;
    // B22 needs a nonzero mirror value, and from 2015 it adds nothing at all.
    QTest::newRow("B22 DIPJ zero") << 2013 << M{{"05.04.99", 100.0}} << nada << L{"V-B22"} << nada;
    QTest::newRow("B22 sem espelho") << 2015 << M{{"05.04.99", 100.0}} << nada << L{"V-B22"} << nada;
    // All result accounts are zero, and the rule adds its pendency only once.
    QTest::newRow("B23 tudo zero uma vez") << 2015 << M{} << nada << L{"V-B23"} << P({"V-B23"});
    // 0.004 is below half a cent, so it still counts as no result.
    QTest::newRow("B23 abaixo de meio centavo") << 2015 << M{{"05.01.01", 0.004}} << nada << L{"V-B23"}
                                               << P({"V-B23"});
    QTest::newRow("B23 déficit") << 2015 << M{{"05.04.99", -5.0}} << nada << L{"V-B23"} << nada;
    QTest::newRow("B23 primeira conta") << 2015 << M{{"05.01.01", 1.0}} << nada << L{"V-B23"} << nada;
    QTest::newRow("B23 conta do meio") << 2015 << M{{"05.03.05.01", 1.0}} << nada << L{"V-B23"} << nada;
    // +5 and -5 cancel out, yet B23 adds nothing, so it tests each account for a nonzero value
    // rather than testing their sum.
    QTest::newRow("B23 valores opostos") << 2015 << M{{"05.01.99", 5.0}, {"05.02.99", -5.0}} << nada << L{"V-B23"}
                                         << nada;
    QTest::newRow("B23 outra conta não conta") << 2015 << M{{"05.01.02.01", 5.0}} << nada << L{"V-B23"}
                                               << P({"V-B23"});
    QTest::newRow("B24 resultado não informado") << 2015 << M{{"06.06.01.01", 50.0}} << nada << L{"V-B24"}
                                                 << P({"V-B24"});
    QTest::newRow("B24 resultado informado") << 2015 << M{{"06.06.01.01", 50.0}, {"05.04.99", 50.0}} << nada
                                             << L{"V-B24"} << nada;
    QTest::newRow("B24 sem mutação") << 2015 << M{} << nada << L{"V-B24"} << nada;
    // With 05.04.99 removed, B24 adds nothing, even though the mutation is 50.
    QTest::newRow("B24 sem a conta do resultado") << 2015 << M{{"06.06.01.01", 50.0}} << L{"05.04.99"}
                                                  << L{"V-B24"} << nada;
    // An asset of 1000 with no cash-flow amount in 22.01. fires B25.
    QTest::newRow("B25 sem fluxo de caixa") << 2015 << M{{"01.", 1000.0}} << nada << L{"V-B25"} << P({"V-B25"});
    QTest::newRow("B25 fluxo informado") << 2015 << M{{"01.", 1000.0}, {"22.01.", 5.0}} << nada << L{"V-B25"}
                                         << nada;
    // With a zero asset, B25 does not ask for the cash flow.
    QTest::newRow("B25 ativo zero") << 2015 << M{} << nada << L{"V-B25"} << nada;
    QTest::newRow("B25 plano sem a conta") << 2008 << M{{"01.", 1000.0}} << nada << L{"V-B25"} << nada;
    QTest::newRow("B26 fontes zero") << 2015 << M{} << nada << L{"V-B26"} << P({"V-B26"});
    QTest::newRow("B26 fontes") << 2015 << M{{"08.", 1.0}} << nada << L{"V-B26"} << nada;

    // Composition of non-current assets: the newer layout from the 2013 plan.
    const L b27b28{"V-B27", "V-B28"};
    // In 2015, non-current asset 01.01.99 of 500 against composition 07. of 400 fires B27.
    QTest::newRow("B27 difere") << 2015 << M{{"01.01.99", 500.0}, {"07.", 400.0}} << nada << b27b28
                                << P({"V-B27"});
    QTest::newRow("B27 confere") << 2015 << M{{"01.01.99", 500.0}, {"07.", 500.0}} << nada << b27b28 << nada;
    QTest::newRow("B27 mesmos centavos") << 2015 << M{{"01.01.99", 500.004}, {"07.", 500.0}} << nada << b27b28
                                         << nada;
    QTest::newRow("B28 difere") << 2009 << M{{"01.01.99", 500.0}, {"01.03.01.01", 100.0}, {"07.", 500.0}} << nada
                                << b27b28 << P({"V-B28"});
    QTest::newRow("B28 confere") << 2009 << M{{"01.01.99", 500.0}, {"01.03.01.01", 100.0}, {"07.", 400.0}} << nada
                                 << b27b28 << nada;
    QTest::newRow("B28 sem o realizável") << 2009 << M{{"01.01.99", 500.0}, {"07.", 500.0}} << L{"01.03.01.01"}
                                          << b27b28 << nada;
    // The values of the B27 row above fire B28 instead once 07.00.00 is removed, so that account's
    // presence decides which of the two rules compares.
    QTest::newRow("B28 layout novo removido") << 2015 << M{{"01.01.99", 500.0}, {"07.", 400.0}} << L{"07.00.00"}
                                              << b27b28 << P({"V-B28"});
    QTest::newRow("B27 B28 sem não circulante") << 2015 << M{{"07.", 400.0}} << L{"01.01.99"} << b27b28 << nada;

    // Permanent assets, 2004 to 2008.
    const M permanente{{"01.03.", 100.0}, {"07.", 90.0}};
    QTest::newRow("B34 2004 difere") << 2004 << permanente << nada << L{"V-B34"} << P({"V-B34"});
    QTest::newRow("B34 2008 difere") << 2008 << permanente << nada << L{"V-B34"} << P({"V-B34"});
    QTest::newRow("B34 2003 nada") << 2003 << permanente << nada << L{"V-B34"} << nada;
    QTest::newRow("B34 2004 confere") << 2004 << M{{"01.03.", 90.0}, {"07.", 90.0}} << nada << L{"V-B34"} << nada;
    QTest::newRow("B34 2009 plano sem a conta") << 2009 << M{{"07.", 90.0}} << nada << L{"V-B34"} << nada;
}

// Generic accounts of 10 % or more of their group must be itemised. Plan
// 2016 (base 2015) unless the row says otherwise.
void TstRegrasB::composicao_data()
{
    // These rows set one account directly, so they use their own columns rather than colunas.
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<double>("valor");
    // Perc is written after the account exists, by definirPerc.
    QTest::addColumn<double>("perc");
    // Itemisation text: items end with '#', and a '|' separates description from amount.
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QStringList>("esperado");

    const QString outros = QStringLiteral("01.01.02.08");
    // Builds the single expected line for a statement label and account name; fromUtf8 keeps the
    // accented names intact.
    auto det = [](const char *campo, const char *nome) {
        return QStringList{QStringLiteral("Demonstrativos|%1|Detalhar %2|Erro")
                               .arg(QString::fromUtf8(campo), QString::fromUtf8(nome))};
    };
    const QStringList ativo = det("ATIVO", "Outros créditos");
    const QStringList nada;

    // The limit is inclusive: 10 % fires, 9.99 % does not, and neither does a negative share or a
    // zero amount.
    QTest::newRow("10% sem detalhe") << 2015 << outros << 100.0 << 10.0 << QString() << ativo;
    QTest::newRow("9,99% sem detalhe") << 2015 << outros << 100.0 << 9.99 << QString() << nada;
    QTest::newRow("-15% sem detalhe") << 2015 << outros << 100.0 << -15.0 << QString() << nada;
    QTest::newRow("valor zero sem detalhe") << 2015 << outros << 0.0 << 50.0 << QString() << nada;
    // The rule adds nothing for base 2013 and fires for base 2014.
    QTest::newRow("base 2013") << 2013 << outros << 100.0 << 50.0 << QString() << nada;
    QTest::newRow("base 2014") << 2014 << outros << 100.0 << 50.0 << QString() << ativo;
    QTest::newRow("conta comum") << 2015 << QStringLiteral("01.01.02.01") << 100.0 << 50.0 << QString() << nada;
    // The comma is the decimal separator: 10,5 + 3 = 13.5 matches the amount. The next row's 13.51
    // is one cent off and fires.
    QTest::newRow("detalhe confere") << 2015 << outros << 13.5 << 10.0 << "Aluguel|10,5#Diversos|3#" << nada;
    QTest::newRow("detalhe difere um centavo") << 2015 << outros << 13.51 << 10.0 << "Aluguel|10,5#Diversos|3#"
                                               << ativo;
    // Blanks around items and amounts are ignored. "B|  " adds nothing, and the blanks after the
    // last '#' are not an item, so 2,25 alone matches 2.25.
    QTest::newRow("detalhe entre brancos") << 2015 << outros << 2.25 << 10.0 << "  A| 2,25 #B|  #  " << nada;
    // Only the text after '|' is read as an amount, so the digits in the description are ignored.
    QTest::newRow("descrição com números") << 2015 << outros << 5.0 << 10.0 << "Taxa 1.000,00 (2024)|5#" << nada;
    // An item with no '|' is read entirely as its amount.
    QTest::newRow("valor sem descrição") << 2015 << outros << 5.0 << 10.0 << "5#" << nada;
    // "B|7" has no closing '#', so it is dropped and only 5 is summed.
    QTest::newRow("após o último # ignorado") << 2015 << outros << 5.0 << 10.0 << "A|5#B|7" << nada;
    // The sum 0,125 is expected to agree with 0.12, so the half cent goes down to the even cent
    // here.
    QTest::newRow("meio centavo para o par") << 2015 << outros << 0.12 << 10.0 << "A|0,125#" << nada;
    // 1,5E3 is 1500, and 1500 - 10 = 1490, so exponents and signs are accepted.
    QTest::newRow("negativo e expoente") << 2015 << outros << 1490.0 << 10.0 << "A|1,5E3#B|-10#" << nada;
    QTest::newRow("passivo") << 2015 << QStringLiteral("02.01.01.03") << 1.0 << 10.0 << QString()
                             << det("PASSIVO", "Outras contas a pagar");
    QTest::newRow("receitas") << 2015 << QStringLiteral("03.05.03") << 1.0 << 10.0 << QString()
                              << det("RECEITAS", "Outras receitas");
    QTest::newRow("despesas") << 2015 << QStringLiteral("04.07.04") << 1.0 << 10.0 << QString()
                              << det("DESPESAS", "Outras despesas");
    QTest::newRow("composição do ativo") << 2015 << QStringLiteral("07.01.06") << 1.0 << 10.0 << QString()
                                         << det("COMP.AN.ATIVO N CIRC", "Outros valores realizáveis a longo prazo");
    QTest::newRow("fontes") << 2015 << QStringLiteral("08.01.05") << 1.0 << 10.0 << QString()
                            << det("FONTE RECURSOS", "Outros recursos próprios");
    // The 14. statement in base 2014 has an empty field label.
    QTest::newRow("outro demonstrativo") << 2014 << QStringLiteral("14.01.04") << 1.0 << 10.0 << QString()
                                         << det("", "Outros imóveis");
    // With the dot not a decimal separator, "10.5" is not a number, so the run stops with an error
    // line naming the account and the text.
    QTest::newRow("ponto não é decimal") << 2015 << outros << 10.5 << 10.0 << "Aluguel|10.5#"
                                         << QStringList{"ERRO: 01.01.02.08 10.5"};
    QTest::newRow("milhar não é número") << 2015 << outros << 1000.5 << 10.0 << "A|1.000,50#"
                                         << QStringList{"ERRO: 01.01.02.08 1.000,50"};
    QTest::newRow("texto não é número") << 2015 << outros << 1.0 << 10.0 << "A|um real#"
                                        << QStringList{"ERRO: 01.01.02.08 um real"};
    // At 5 % the account is not examined, so its unreadable note never produces an error.
    QTest::newRow("conta fora do exame não é lida") << 2015 << outros << 1.0 << 5.0 << "A|um real#" << nada;
}

// Runs V-B19 on a report with one generic account set; an "ERRO: <code>
// <amount>" row expects the verification to stop naming both.
void TstRegrasB::composicao()
{
    QFETCH(int, ano);
    QFETCH(QString, conta);
    QFETCH(double, valor);
    QFETCH(double, perc);
    QFETCH(QString, nota);
    QFETCH(QStringList, esperado);
    // Each row gets its own report, so accounts from earlier rows do not add lines.
    QVERIFY(f.NovaPrestacao(ano) > 0);
    QVERIFY(f.Conta(conta, valor, nota));
    // Must follow f.Conta, because the UPDATE only touches an existing row.
    QVERIFY(definirPerc(conta, perc));
    const QStringList r = f.Rodar({QStringLiteral("V-B19")});
    if (!esperado.isEmpty() && esperado.first().startsWith(QLatin1String("ERRO: "))) {
        QCOMPARE(r.size(), 1);
        QVERIFY2(r.first().startsWith(QLatin1String("ERRO: ")), qPrintable(r.first()));
        for (const QString &parte : esperado.first().mid(6).split(QLatin1Char(' ')))
            QVERIFY2(r.first().contains(parte), qPrintable(r.first()));
        return;
    }
    // Otherwise the whole list must match, including an empty one.
    QCOMPARE(r, esperado);
}

// Every examined account adds its own pendency, in the order of the
// report's rows; an amount that is not a number stops the walk there,
// keeping what came before it.
void TstRegrasB::composicaoVariasContas()
{
    // One report holds every account below, so the lines must come out in report order.
    QVERIFY(f.NovaPrestacao(2015) > 0);
    // Five generic accounts: the first has no note, the second matches its amount, the third sums
    // 1 against 2, the fourth holds a non-number, and the fifth is never reached.
    const struct {
        const char *conta;
        double valor;
        const char *nota;
    } contas[] = {
        {"01.01.02.08", 7.0, ""},
        {"02.01.01.03", 4.0, "A|4#"},
        {"03.05.03", 2.0, "A|1#"},
        {"04.07.04", 1.0, "A|x#"},
        {"08.01.05", 1.0, ""},
    };
    for (const auto &c : contas) {
        QVERIFY(f.Conta(QString::fromLatin1(c.conta), c.valor, QString::fromLatin1(c.nota)));
        // Each is put at 50 %, well above the 10 % limit, so every account is examined.
        QVERIFY(definirPerc(QString::fromLatin1(c.conta), 50));
    }
    const QStringList r = f.Rodar({QStringLiteral("V-B19")});
    // Two pendencies come before the error, and the 02. account adds none because 4 matches 4.
    // Nothing comes from 08.01.05 because the walk stopped at 04.07.04.
    QCOMPARE(r.size(), 3);
    QCOMPARE(r.mid(0, 2), QStringList({"Demonstrativos|ATIVO|Detalhar Outros créditos|Erro",
                                       "Demonstrativos|RECEITAS|Detalhar Outras receitas|Erro"}));
    QVERIFY2(r[2].startsWith(QLatin1String("ERRO: ")) && r[2].contains(QLatin1String("04.07.04")), qPrintable(r[2]));

    // With the amount mended the walk reaches the last account.
    QVERIFY(f.Conta(QStringLiteral("04.07.04"), 1.0, QStringLiteral("A|1#")));
    QCOMPARE(f.Rodar({QStringLiteral("V-B19")}),
             QStringList({"Demonstrativos|ATIVO|Detalhar Outros créditos|Erro",
                          "Demonstrativos|RECEITAS|Detalhar Outras receitas|Erro",
                          "Demonstrativos|FONTE RECURSOS|Detalhar Outros recursos próprios|Erro"}));
}

// The accountant, notes, employment, opinions, registration and
// publication of the balance sheet.
void TstRegrasB::balanco_data()
{
    colunas();
    using M = QVariantMap;
    using L = QStringList;
    const L nada;

    QTest::newRow("B29 sem nome") << 2015 << M{} << nada << L{"V-B29"} << P({"V-B29"});
    // The name is trimmed before its length is checked: " AB " counts as two characters and fires,
    // while "ANA" passes.
    QTest::newRow("B29 nome curto") << 2015 << M{{"DadosBalanco.CRNome", " AB "}} << nada << L{"V-B29"}
                                    << P({"V-B29"});
    QTest::newRow("B29 nome") << 2015 << M{{"DadosBalanco.CRNome", "ANA"}} << nada << L{"V-B29"} << nada;
    QTest::newRow("B30 sem CPF") << 2015 << M{} << nada << L{"V-B30"} << P({"V-B30"});
    QTest::newRow("B30 CPF") << 2015 << M{{"DadosBalanco.CRCPF", "111.444.777-35"}} << nada << L{"V-B30"} << nada;
    // A two-character CRC fires, like the short name.
    QTest::newRow("B31 CRC curto") << 2015 << M{{"DadosBalanco.CRCRC", "12"}} << nada << L{"V-B31"} << P({"V-B31"});
    QTest::newRow("B31 CRC") << 2015 << M{{"DadosBalanco.CRCRC", "RJ-012345/O"}} << nada << L{"V-B31"} << nada;
    // A UF of blanks counts as not informed.
    QTest::newRow("B32 UF em branco") << 2015 << M{{"DadosBalanco.CRUF", "  "}} << nada << L{"V-B32"}
                                      << P({"V-B32"});
    QTest::newRow("B32 sem UF") << 2015 << M{} << nada << L{"V-B32"} << P({"V-B32"});
    QTest::newRow("B32 UF") << 2015 << M{{"DadosBalanco.CRUF", "33"}} << nada << L{"V-B32"} << nada;
    // B33 asks for the year of the notes only from base 2017; a year of 0 counts as missing, and
    // base 2016 is not checked.
    QTest::newRow("B33 2017 sem ano") << 2017 << M{} << nada << L{"V-B33"} << P({"V-B33"});
    QTest::newRow("B33 2017 ano zero") << 2017 << M{{"DadosBalanco.AnoNotasExpl", 0}} << nada << L{"V-B33"}
                                       << P({"V-B33"});
    QTest::newRow("B33 2017 com ano") << 2017 << M{{"DadosBalanco.AnoNotasExpl", 2017}} << nada << L{"V-B33"}
                                      << nada;
    QTest::newRow("B33 2016") << 2016 << M{} << nada << L{"V-B33"} << nada;

    const L empregos = faixa(35, 38);
    // V-B35 to V-B38; with all four columns empty, each fires.
    QTest::newRow("B35-B38 vazios") << 2015 << M{} << nada << empregos << P(empregos);
    // An answer of 0 counts as informed, so none of the four fires.
    QTest::newRow("B35-B38 zero é informado")
        << 2015
        << M{{"DadosBalanco.AdotaSped", 0}, {"DadosBalanco.RegimeContabil", 0},
             {"DadosBalanco.NumeroEmpregados", 0}, {"DadosBalanco.NumeroEmpregadosFim", 0}}
        << nada << empregos << nada;
    // Only the accounting regime is missing, so only its warning appears.
    QTest::newRow("B36 só o regime") << 2015
                                     << M{{"DadosBalanco.AdotaSped", 1}, {"DadosBalanco.NumeroEmpregados", 3},
                                          {"DadosBalanco.NumeroEmpregadosFim", 3}}
                                     << nada << empregos << P({"V-B36"});
    // Six employees at year end against five in the year fires B39.
    QTest::newRow("B39 mais no fim") << 2015
                                     << M{{"DadosBalanco.NumeroEmpregados", 5}, {"DadosBalanco.NumeroEmpregadosFim", 6}}
                                     << nada << L{"V-B39"} << P({"V-B39"});
    QTest::newRow("B39 iguais") << 2015
                                << M{{"DadosBalanco.NumeroEmpregados", 6}, {"DadosBalanco.NumeroEmpregadosFim", 6}}
                                << nada << L{"V-B39"} << nada;
    // With the year's count missing and the year-end count at 3, B39 fires. With the year-end
    // count missing (row 520), it adds nothing.
    QTest::newRow("B39 exercício vazio") << 2015 << M{{"DadosBalanco.NumeroEmpregadosFim", 3}} << nada
                                         << L{"V-B39"} << P({"V-B39"});
    QTest::newRow("B39 fim vazio") << 2015 << M{{"DadosBalanco.NumeroEmpregados", 3}} << nada << L{"V-B39"} << nada;

    // Opinions.
    const QString naoPrevisto = QStringLiteral("NÃO PREVISTO NO ESTATUTO");
    // An internal control body without its opinion pdf fires B40, and so does no body at all.
    QTest::newRow("B40 conselho sem parecer") << 2015 << M{{"DadosOrgaosGestao.OCIDenominacao", "CONSELHO FISCAL"}}
                                              << nada << L{"V-B40"} << P({"V-B40"});
    QTest::newRow("B40 sem órgão sem parecer") << 2015 << M{} << nada << L{"V-B40"} << P({"V-B40"});
    QTest::newRow("B40 conselho com parecer")
        << 2015 << M{{"DadosOrgaosGestao.OCIDenominacao", "CONSELHO FISCAL"}, {"DadosBalanco.ParecerOCIpdf", kPdf}}
        << nada << L{"V-B40"} << nada;
    QTest::newRow("B40 não previsto") << 2015 << M{{"DadosOrgaosGestao.OCIDenominacao", naoPrevisto}} << nada
                                      << L{"V-B40"} << nada;
    // The name is trimmed and its ASCII letters are uppercased before comparison with naoPrevisto.
    // "NÃo previsto" therefore matches, since its Ã is already uppercase.
    QTest::newRow("B40 não previsto entre brancos, minúsculas ascii")
        << 2015 << M{{"DadosOrgaosGestao.OCIDenominacao", QStringLiteral("  NÃo previsto no estatuto ")}} << nada
        << L{"V-B40"} << nada;
    // The lowercase ã is not uppercased, so the text does not match and the opinion is required.
    QTest::newRow("B40 ã minúsculo não é maiusculado")
        << 2015 << M{{"DadosOrgaosGestao.OCIDenominacao", QStringLiteral("não previsto no estatuto")}} << nada
        << L{"V-B40"} << P({"V-B40"});
    // B41 asks for the external audit opinion only when Auditoria is 1.
    QTest::newRow("B41 auditada sem parecer") << 2015 << M{{"DadosOutros.Auditoria", 1}} << nada << L{"V-B41"}
                                              << P({"V-B41"});
    QTest::newRow("B41 auditada com parecer")
        << 2015 << M{{"DadosOutros.Auditoria", 1}, {"DadosBalanco.ParecerAEpdf", kPdf}} << nada << L{"V-B41"} << nada;
    QTest::newRow("B41 não auditada") << 2015 << M{{"DadosOutros.Auditoria", 2}} << nada << L{"V-B41"} << nada;
    // With an audit and an approval answer other than 1, the superior body's opinion pdf is
    // required. With answer 1 it is not, and without an audit (row 552) B42 adds nothing.
    QTest::newRow("B42 órgão superior sem parecer")
        << 2015 << M{{"DadosOutros.Auditoria", 1}, {"DadosBalanco.ParecerOSAprovacao", 2}} << nada << L{"V-B42"}
        << P({"V-B42"});
    QTest::newRow("B42 aprovação 1") << 2015 << M{{"DadosOutros.Auditoria", 1}, {"DadosBalanco.ParecerOSAprovacao", 1}}
                                     << nada << L{"V-B42"} << nada;
    QTest::newRow("B42 com parecer")
        << 2015
        << M{{"DadosOutros.Auditoria", 1}, {"DadosBalanco.ParecerOSAprovacao", 3}, {"DadosBalanco.ParecerOSpdf", kPdf}}
        << nada << L{"V-B42"} << nada;
    QTest::newRow("B42 sem auditoria") << 2015 << M{{"DadosBalanco.ParecerOSAprovacao", 2}} << nada << L{"V-B42"}
                                       << nada;

    // Registration of the balance sheet.
    const L registro = faixa(43, 46);
    // With no form of registration, only B43 fires; the registry details are not asked for.
    QTest::newRow("B43 sem forma") << 2015 << M{} << nada << registro << P({"V-B43"});
    // Form 1 asks for all three registry details.
    QTest::newRow("B44-B46 cartório sem dados") << 2015 << M{{"DadosBalanco.FormaRegistro", 1}} << nada << registro
                                                << P(faixa(44, 46));
    QTest::newRow("B44-B46 cartório com dados")
        << 2015
        << M{{"DadosBalanco.FormaRegistro", 1}, {"DadosBalanco.NumeroRegistroDiario", "123"},
             {"DadosBalanco.CartorioRegistroBalanco", "2º OFÍCIO"},
             {"DadosBalanco.DataRegistroBalanco", QDate(2016, 3, 1)}}
        << nada << registro << nada;
    // A number made only of blanks counts as missing, while the other two details are present.
    QTest::newRow("B44 número em branco")
        << 2015
        << M{{"DadosBalanco.FormaRegistro", 1}, {"DadosBalanco.NumeroRegistroDiario", "  "},
             {"DadosBalanco.CartorioRegistroBalanco", "X"}, {"DadosBalanco.DataRegistroBalanco", QDate(2016, 3, 1)}}
        << nada << registro << P({"V-B44"});
    // Form 2 asks for nothing further.
    QTest::newRow("B43-B46 forma 2") << 2015 << M{{"DadosBalanco.FormaRegistro", 2}} << nada << registro << nada;

    // V-B47 to V-B52.
    const L digital = faixa(47, 52);
    // Without an answer, only B47 fires; the five pdfs are asked for only when the answer is 1.
    QTest::newRow("B47 sem ECD") << 2015 << M{} << nada << digital << P({"V-B47"});
    QTest::newRow("B48-B52 ECD sem arquivos") << 2015 << M{{"DadosBalanco.EscrituracaoDigital", 1}} << nada
                                              << digital << P(faixa(48, 52));
    QTest::newRow("B48-B52 ECD com arquivos")
        << 2015
        << M{{"DadosBalanco.EscrituracaoDigital", 1}, {"DadosBalanco.BalancoPDF", kPdf}, {"DadosBalanco.DrePDF", kPdf},
             {"DadosBalanco.ReciboPDF", kPdf}, {"DadosBalanco.LivroEncerraPDF", kPdf},
             {"DadosBalanco.LivroAberturaPDF", kPdf}}
        << nada << digital << nada;
    // Four of the five pdfs are present, so only the receipt's rule fires.
    QTest::newRow("B50 só o recibo falta")
        << 2015
        << M{{"DadosBalanco.EscrituracaoDigital", 1}, {"DadosBalanco.BalancoPDF", kPdf}, {"DadosBalanco.DrePDF", kPdf},
             {"DadosBalanco.LivroEncerraPDF", kPdf}, {"DadosBalanco.LivroAberturaPDF", kPdf}}
        << nada << digital << P({"V-B50"});
    QTest::newRow("B47-B52 sem ECD 2") << 2015 << M{{"DadosBalanco.EscrituracaoDigital", 2}} << nada << digital
                                       << nada;
    QTest::newRow("B53 não respondido") << 2015 << M{} << nada << L{"V-B53"} << P({"V-B53"});
    // Answer 2 counts as answered.
    QTest::newRow("B53 não publicou") << 2015 << M{{"DadosBalanco.PublicouBalanco", 2}} << nada << L{"V-B53"}
                                      << nada;

    // The DIRF answer of the registration row, up to 2013.
    QTest::newRow("B09 2013 sem resposta") << 2013 << M{} << nada << L{"V-B09"} << P({"V-B09"});
    QTest::newRow("B09 2013 respondido") << 2013 << M{{"DadosCadastrais.TemDIRF", 2}} << nada << L{"V-B09"} << nada;
    QTest::newRow("B09 2014") << 2014 << M{} << nada << L{"V-B09"} << nada;
}

// External audit and audit by a court of accounts.
void TstRegrasB::auditorias_data()
{
    colunas();
    using M = QVariantMap;
    using L = QStringList;
    const L nada;
    // V-B55 to V-B61.
    const L externa = faixa(55, 61);
    // An audited report with every audit column filled in; each row of falhas spoils one column of
    // this report.
    const M completa{{"DadosOutros.Auditoria", 1},
                     {"DadosOutros.AuditoriaNome", "AUDITORES ASSOCIADOS"},
                     {"DadosOutros.AuditoriaLogradouro", "RUA DA ALFÂNDEGA"},
                     {"DadosOutros.AuditoriaUF", "33"},
                     {"DadosOutros.AuditoriaMunicipio", "3304557"},
                     {"DadosOutros.AuditoriaCEP", "20070-000"},
                     {"DadosOutros.AuditoriaCVM", 1},
                     {"DadosOutros.AuditoriaCNAI", "1234"}};

    // Only a missing answer fires B54; answer 2 is accepted.
    QTest::newRow("B54 sem resposta") << 2015 << M{} << nada << L{"V-B54"} << P({"V-B54"});
    QTest::newRow("B54 respondido") << 2015 << M{{"DadosOutros.Auditoria", 2}} << nada << L{"V-B54"} << nada;
    // When audited with no details, all seven fire. When not audited or not answered, none do.
    QTest::newRow("B55-B61 auditada sem dados") << 2015 << M{{"DadosOutros.Auditoria", 1}} << nada << externa
                                                << P(externa);
    QTest::newRow("B55-B61 auditada completa") << 2015 << completa << nada << externa << nada;
    QTest::newRow("B55-B61 não auditada") << 2015 << M{{"DadosOutros.Auditoria", 2}} << nada << externa << nada;
    QTest::newRow("B55-B61 sem resposta") << 2015 << M{} << nada << externa << nada;
    // Each entry holds a rule, the column it checks and a value that must make only that rule
    // fire.
    const struct {
        const char *id, *coluna;
        QVariant valor;
    } falhas[] = {
        {"V-B55", "AuditoriaNome", "AB"},      {"V-B56", "AuditoriaLogradouro", " R "},
        {"V-B57", "AuditoriaUF", " "},         {"V-B58", "AuditoriaMunicipio", "33"},
        {"V-B59", "AuditoriaCEP", "2"},        {"V-B60", "AuditoriaCVM", 0},
        {"V-B61", "AuditoriaCNAI", "12"},
    };
    for (const auto &falha : falhas) {
        M m = completa;
        // insert replaces the good value of completa for that column.
        m.insert(QStringLiteral("DadosOutros.") + QLatin1String(falha.coluna), falha.valor);
        // falha.id + 2 skips "V-", so the row is named, for example, "B55 AuditoriaNome".
        QTest::addRow("%s %s", falha.id + 2, falha.coluna) << 2015 << m << nada << externa << P({falha.id});
    }

    const L tc{"V-B62", "V-B63"};
    // Inside the lambda, tc is the answer to the court-of-accounts question and hides the list of
    // rule ids above.
    auto tribunal = [](QVariant tc, QVariant m, QVariant e, QVariant u) {
        return M{{"DadosOutros.AuditoriaTC", tc}, {"DadosOutros.AuditoriaTCMunicipio", m},
                 {"DadosOutros.AuditoriaTCEstado", e}, {"DadosOutros.AuditoriaTCUniao", u}};
    };
    // An empty report fires only B62; B63 is not checked without that answer.
    QTest::newRow("B62 sem resposta") << 2015 << M{} << nada << tc << P({"V-B62"});
    // Audited by a court, but municipal, state and federal are all 2, so B63 fires. Any one of
    // them at 1 satisfies it, and leaving all three unanswered adds nothing.
    QTest::newRow("B63 nenhum tribunal") << 2015 << tribunal(1, 2, 2, 2) << nada << tc << P({"V-B63"});
    QTest::newRow("B63 tribunal da União") << 2015 << tribunal(1, 2, 2, 1) << nada << tc << nada;
    QTest::newRow("B63 tribunal municipal") << 2015 << tribunal(1, 1, 2, 2) << nada << tc << nada;
    QTest::newRow("B63 não respondidos") << 2015 << tribunal(1, QVariant(), QVariant(), QVariant()) << nada << tc
                                         << nada;
    // An answer of 2 does not ask which court.
    QTest::newRow("B63 sem auditoria do tribunal") << 2015 << tribunal(2, 2, 2, 2) << nada << tc << nada;
}

// The sample report, whose statements balance and whose accounting
// information is filled in, gets no error from these rules in any layout
// of the chart of accounts.
void TstRegrasB::amostraSemErros_data()
{
    QTest::addColumn<int>("ano");
    // Years spread over the layouts of the chart of accounts, one row each.
    for (int ano : {2003, 2008, 2010, 2013, 2014, 2015, 2016, 2022})
        QTest::addRow("%d", ano) << ano;
}

void TstRegrasB::amostraSemErros()
{
    QFETCH(int, ano);
    // Builds the sample report in place of f.NovaPrestacao and sets f.id so that f.Rodar reads it;
    // on failure, f.erro holds the reason printed by QVERIFY2.
    f.id = CriarPrestacaoExemplo(f.db(), ano, false, &f.erro);
    QVERIFY2(f.id > 0, qPrintable(f.erro));
    QStringList ids;
    // Runs every rule of RegrasB, including V-B19.
    for (const Regra &r : RegrasB())
        ids.append(r.id);
    QStringList erros;
    // Only lines ending in "|Aviso" are dropped. Every "Erro" pendency, and any "ERRO: " line from
    // a stopped run, stays and fails the comparison.
    for (const QString &p : f.Rodar(ids))
        if (!p.endsWith(QLatin1String("|Aviso")))
            erros.append(p);
    QCOMPARE(erros, QStringList());
}

// Builds main with a console application and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstRegrasB)
#include "tst_regras_b.moc"
