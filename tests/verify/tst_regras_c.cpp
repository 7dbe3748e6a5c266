// Rules over funding, donations, lawsuits, imports and exports, real estate,
// RAIS, activities, budget, governance and taxes. One table row per case: a
// report built from a few values, the rules run, and the pendencies they
// must add ("Tipo|Campo|Mensagem|Problema", texts as cut for the list).

#include "fixture_verificacao.h"

namespace {

// What a case puts into a fresh report before the rules run.
struct Caso {
    // Year passed to NovaPrestacao; rows that never call Ano build a 2019 report. Several blocks
    // below expect different pendencies for 2016, 2017, 2018, 2019 and 2020 from the same values.
    int ano = 2019;
    // Definir merges into this map, so several calls on one table add up to a single row. A column
    // given twice keeps the last value.
    QVariantMap definir;    // single-row table -> {column -> value}
    // Order of insertion is kept. executar strips the "@tabela" key again before handing the row
    // to the fixture.
    QVariantList inserir;   // list rows, each with its table under "@tabela"
    // A QVariantMap, so a second Conta call on the same account replaces the amount instead of
    // adding to it.
    QVariantMap contas;     // statement account -> amount

    // Returns *this like the other setters, so a case can be built in one chained expression such
    // as Caso().Ano(2018).Cadastro(...).
    Caso &Ano(int a)
    {
        ano = a;
        return *this;
    }
    // Copies the table's current map, overlays the new values and stores it back. For example,
    // Definir("X", {{a,1}}) then Definir("X", {{a,3},{b,2}}) leaves X as {a:3, b:2}.
    Caso &Definir(const QString &tabela, const QVariantMap &valores)
    {
        QVariantMap m = definir.value(tabela).toMap();
        m.insert(valores);
        definir[tabela] = m;
        return *this;
    }
    // Shorthand for the DadosCadastrais table, which holds most of the yes/no flags tested below.
    Caso &Cadastro(const QVariantMap &valores) { return Definir(QStringLiteral("DadosCadastrais"), valores); }
    // valores is taken by value, so tagging it with "@tabela" never touches the caller's map. This
    // lets one complete row, such as acao, be inserted into two tables.
    Caso &Inserir(const QString &tabela, QVariantMap valores)
    {
        valores[QStringLiteral("@tabela")] = tabela;
        inserir.append(valores);
        return *this;
    }
    // Records the amount for one statement account; executar posts it through f->Conta.
    Caso &Conta(const QString &conta, double valor)
    {
        contas[conta] = valor;
        return *this;
    }
};

// Returns a copy of base with mudancas laid over it. For example, com(contrato, {{"Objeto",
// kNulo}}) keeps every column of contrato but Objeto, which is now present with an invalid value
// rather than removed.
QVariantMap com(QVariantMap base, const QVariantMap &mudancas)
{
    base.insert(mudancas);
    return base;
}

// Builds the rule identifiers from de to ate inclusive, zero-padded to at least two digits.
// ids(1,3) gives V-C01, V-C02, V-C03, while ids(120,121) gives V-C120, V-C121. The result is empty
// when de > ate.
QStringList ids(int de, int ate)
{
    QStringList r;
    for (int i = de; i <= ate; ++i)
        r.append(QStringLiteral("V-C%1").arg(i, 2, 10, QLatin1Char('0')));
    return r;
}

// Default-constructed, invalid QVariant; every table uses it for a field or answer left empty.
const QVariant kNulo;

} // namespace

// Lets QTest::addColumn<Caso> and QFETCH carry the whole builder through the data tables. Caso
// must therefore stay default-constructible and copyable.
Q_DECLARE_METATYPE(Caso)

class TstRegrasC : public QObject
{
    Q_OBJECT
    FixtureVerificacao *f = nullptr;

    // Declares the three data columns; every _data function must call it before adding rows.
    void colunas();
    // Shared body of every test slot.
    void executar();

private slots:
    // One fixture serves every row of every slot; each row starts its own report through
    // NovaPrestacao in executar. f stays null until here, and cleanupTestCase deletes it.
    void initTestCase()
    {
        f = new FixtureVerificacao;
        VERIFICAR_FIXTURE(*f);
    }
    void cleanupTestCase() { delete f; }

    // QtTest calls each _data function to fill the table, then runs the matching slot once per
    // row. That slot only forwards to executar.
    void financiamentos_data();
    void financiamentos() { executar(); }
    void datasDoContrato_data();
    void datasDoContrato() { executar(); }
    void doacoesMantenedores_data();
    void doacoesMantenedores() { executar(); }
    void acoesJudiciais_data();
    void acoesJudiciais() { executar(); }
    void comercioVoluntariosImoveis_data();
    void comercioVoluntariosImoveis() { executar(); }
    void rais_data();
    void rais() { executar(); }
    void atividadesOrcamento_data();
    void atividadesOrcamento() { executar(); }
    void governancaTributos_data();
    void governancaTributos() { executar(); }
};

// The names and types here must match the QFETCH calls in executar exactly, or QFETCH fails at run
// time.
void TstRegrasC::colunas()
{
    QTest::addColumn<Caso>("caso");
    QTest::addColumn<QStringList>("regras");
    QTest::addColumn<QStringList>("esperado");
}

// Order matters. First it opens a report for the year, then it fills single-row tables, then list
// rows, then accounts, and only then runs the rules. A failing QVERIFY returns early, so Rodar is
// never reached on a setup failure.
void TstRegrasC::executar()
{
    QFETCH(Caso, caso);
    QFETCH(QStringList, regras);
    QFETCH(QStringList, esperado);
    // NovaPrestacao must return a positive value for the case to go on.
    QVERIFY(f->NovaPrestacao(caso.ano) > 0);
    // definir is a QVariantMap, so single-row tables are written in key order, not in the order
    // the builder calls were made.
    for (auto it = caso.definir.cbegin(); it != caso.definir.cend(); ++it)
        QVERIFY(f->Definir(it.key(), it.value().toMap()));
    // List rows are inserted in call order. Expected lists such as the two-row management contract
    // case rely on the first inserted row being reported first.
    for (const QVariant &x : caso.inserir) {
        QVariantMap m = x.toMap();
        // take removes the table tag, so Inserir sees only real columns.
        const QString tabela = m.take(QStringLiteral("@tabela")).toString();
        QVERIFY(f->Inserir(tabela, m) > 0);
    }
    // Accounts are posted in key order, with each amount converted back to double.
    for (auto it = caso.contas.cbegin(); it != caso.contas.cend(); ++it)
        QVERIFY(f->Conta(it.key(), it.value().toDouble()));
    // Compares whole lists, so the order, count and duplicates of pendencies all matter, not just
    // which texts appear.
    QCOMPARE(f->Rodar(regras), esperado);
}

// Every funding section: its flag, its empty list, and each row rule on a
// row that is complete but for one field.
void TstRegrasC::financiamentos_data()
{
    colunas();

    // One row rule: its identifier (used as the row name), the column to spoil, the bad value, and
    // the single pendency expected when only that column is bad.
    struct Campo {
        const char *id;
        const char *coluna;
        QVariant valor;
        const char *pendencia;
    };
    // One funding section: its flag column in DadosCadastrais, its list table, its rule block, the
    // texts for unanswered and empty, a complete row and its row rules.
    struct Secao {
        const char *nome;
        const char *flag;
        const char *tabela;
        int primeira, ultima;   // identifiers of the block
        // semResposta is expected when the flag is null or 0; semLinhas is expected when it is 1
        // and the list is empty.
        const char *semResposta;
        const char *semLinhas;
        QVariantMap completa;
        QList<Campo> campos;
    };

    // A row no auxílios rule flags; the subvenções section reuses it with the same columns.
    const QVariantMap auxilio{{"Orgao", "SECRETARIA DE SAUDE"}, {"Data", QDate(2019, 3, 1)}, {"Valor", 1000.0},
                              {"ValorProjeto", 2000.0}, {"RecebidoNoAno", 500.0}, {"Objeto", "REFORMA DA SEDE"}};
    // Convênio rows carry three amount columns of their own (received, applied, counterpart) on
    // top of the shared ones.
    const QVariantMap convenio{{"Orgao", "MINISTERIO DA SAUDE"}, {"Data", QDate(2019, 1, 2)},
                               {"DataInicio", QDate(2019, 1, 10)}, {"DataFim", QDate(2019, 12, 31)},
                               {"Valor", 5000.0}, {"ValorRecebido", 4000.0}, {"ValorAplicado", 3000.0},
                               {"ContrapartidaInstituicao", 100.0}, {"Objeto", "ATENDIMENTO"}};
    // One complete row shared by five sections, since management contracts, partnerships,
    // contracts, fostering and collaboration terms use the same columns.
    const QVariantMap contrato{{"Orgao", "PREFEITURA"}, {"Data", QDate(2019, 1, 2)},
                               {"DataInicio", QDate(2019, 1, 10)}, {"DataFim", QDate(2019, 12, 31)},
                               {"Valor", 8000.0}, {"RecebidoNoAno", 2000.0}, {"Objeto", "GESTAO DE CRECHE"}};
    // Acordos de colaboração have no amount columns, so their block has no value rules.
    const QVariantMap acordo{{"Orgao", "PREFEITURA"}, {"Data", QDate(2019, 1, 2)}, {"DataInicio", QDate(2019, 1, 10)},
                             {"DataFim", QDate(2019, 12, 31)}, {"Objeto", "CESSAO DE ESPACO"}};
    // Later than every DataFim (2019-12-31) in the complete rows, so putting it in DataInicio
    // alone reverses the dates.
    const QDate depoisDoFim(2020, 1, 5);

    // Bad values include "AB" and " X " as well as null and 0.0. The expectations show that
    // two-letter text, and text with one character once trimmed, count as not informed. Within
    // each section, campos must be listed in the order the rules report, because the blank-row
    // case expects them in that order.
    const QList<Secao> secoes{
        {"auxílios", "TemAuxilios", "FinanciamentoAuxilios", 1, 8,
         "Financiamentos|Auxílios e contribuições|Não informado|Erro",
         "Financiamentos|Auxílios e contribuições|Nenhum registro informado|Erro", auxilio,
         {{"V-C03", "Orgao", "AB", "Auxílios e contribuições|Órgão|Não informado|Erro"},
          {"V-C04", "Data", kNulo, "Auxílios e contribuições|Data de assinatura|Não informado|Erro"},
          {"V-C05", "Valor", 0.0, "Auxílios e contribuições|Valor recebido|Não informado|Aviso"},
          {"V-C06", "ValorProjeto", kNulo, "Auxílios e contribuições|Valor do projeto|Não informado|Aviso"},
          {"V-C07", "RecebidoNoAno", 0.0, "Auxílios e contribuições|Valor recebido no ano|Não informado|Aviso"},
          {"V-C08", "Objeto", " X ", "Auxílios e contribuições|Objeto|Não informado|Erro"}}},
        {"subvenções", "TemSubvencoes", "FinanciamentoSubvencoes", 9, 16,
         "Financiamentos|Subvenções sociais|Não informado|Erro",
         "Financiamentos|Subvenções|Nenhum registro informado|Erro", auxilio,
         {{"V-C11", "Orgao", kNulo, "Subvenções|Órgão|Não informado|Erro"},
          {"V-C12", "Data", kNulo, "Subvenções|Data de assinatura|Não informado|Erro"},
          {"V-C13", "Valor", kNulo, "Subvenções|Valor recebido|Não informado|Aviso"},
          {"V-C14", "ValorProjeto", 0.0, "Subvenções|Valor do projeto|Não informado|Aviso"},
          {"V-C15", "RecebidoNoAno", kNulo, "Subvenções|Valor recebido no ano|Não informado|Aviso"},
          {"V-C16", "Objeto", "AB", "Subvenções|Objeto|Não informado|Erro"}}},
        {"convênios", "TemConvenios", "FinanciamentoConvenio", 17, 28,
         "Financiamentos|Convênios, acordos ou ajustes|Não informado|Erro",
         "Financiamentos|Convênios|Nenhum registro informado|Erro", convenio,
         {{"V-C19", "Orgao", "AB", "Convênios|Órgão|Não informado|Erro"},
          {"V-C20", "Data", kNulo, "Convênios|Data de assinatura|Não informado|Erro"},
          {"V-C21", "DataInicio", kNulo, "Convênios|Data de início|Não informado|Erro"},
          {"V-C22", "DataFim", kNulo, "Convênios|Data de término|Não informado|Erro"},
          {"V-C23", "DataInicio", depoisDoFim, "Convênios|Data de início e término|Início posterior ao fim|Erro"},
          {"V-C24", "Valor", 0.0, "Convênios|Valor do Convênio|Não informado|Aviso"},
          {"V-C25", "ValorRecebido", kNulo, "Convênios|Valor recebido|Não informado|Aviso"},
          {"V-C26", "ValorAplicado", 0.0, "Convênios|Valor aplicado|Não informado|Aviso"},
          {"V-C27", "ContrapartidaInstituicao", kNulo, "Convênios|Contrapartida|Não informado|Aviso"},
          {"V-C28", "Objeto", kNulo, "Convênios|Objeto|Não informado|Erro"}}},
        {"contratos de gestão", "TemContratosGestao", "FinanciamentoGestao", 29, 38,
         "Financiamentos|Contratos de gestão|Não informado|Erro",
         "Financiamentos|Contratos de gestão|Nenhum registro informado|Erro", contrato,
         {{"V-C31", "Orgao", "AB", "Contratos de gestão|Órgão|Não informado|Erro"},
          {"V-C32", "Data", kNulo, "Contratos de gestão|Data do contrato|Não informado|Erro"},
          {"V-C33", "DataInicio", kNulo, "Contratos de gestão|Data de início|Não informado|Erro"},
          {"V-C34", "DataFim", kNulo, "Contratos de gestão|Data de término|Não informado|Erro"},
          {"V-C35", "DataInicio", depoisDoFim,
           "Contratos de gestão|Data de início e término|Início posterior ao fim|Erro"},
          {"V-C36", "Valor", 0.0, "Contratos de gestão|Valor do contrato|Não informado|Erro"},
          {"V-C37", "RecebidoNoAno", 0.0, "Contratos de gestão|Valor Recebido no ano|Não informado|Aviso"},
          {"V-C38", "Objeto", "AB", "Contratos de gestão|Objeto do contrato|Não informado|Erro"}}},
        {"termos de parceria", "TemParcerias", "FinanciamentoParceria", 39, 48,
         "Financiamentos|Termos de parceria|Não informado|Erro",
         "Financiamentos|Termos de parcerias|Nenhum registro informado|Erro", contrato,
         {{"V-C41", "Orgao", "AB", "Termos de parcerias|Órgão|Não informado|Erro"},
          {"V-C42", "Data", kNulo, "Termos de parcerias|Data do contrato|Não informado|Erro"},
          {"V-C43", "DataInicio", kNulo, "Termos de parcerias|Data de início|Não informado|Erro"},
          {"V-C44", "DataFim", kNulo, "Termos de parcerias|Data de término|Não informado|Erro"},
          {"V-C45", "DataInicio", depoisDoFim,
           "Termos de parcerias|Data de início e término|Início posterior ao fim|Erro"},
          {"V-C46", "Valor", 0.0, "Termos de parcerias|Valor do contrato|Não informado|Aviso"},
          {"V-C47", "Objeto", "AB", "Termos de parcerias|Objeto do contrato|Não informado|Erro"},
          {"V-C48", "RecebidoNoAno", kNulo, "Termos de parcerias|Valor recebido no ano|Não informado|Aviso"}}},
        {"contratos", "TemContratos", "FinanciamentoContratos", 49, 58,
         "Financiamentos|Contratos|Não informado|Erro", "Financiamentos|Contratos|Nenhum registro informado|Erro",
         contrato,
         {{"V-C51", "Orgao", "AB", "Contratos|Órgão|Não informado|Erro"},
          {"V-C52", "Data", kNulo, "Contratos|Data do contrato|Não informado|Erro"},
          {"V-C53", "DataInicio", kNulo, "Contratos|Data de início|Não informado|Erro"},
          {"V-C54", "DataFim", kNulo, "Contratos|Data de término|Não informado|Erro"},
          {"V-C55", "DataInicio", depoisDoFim, "Contratos|Data de início e término|Início posterior ao fim|Erro"},
          {"V-C56", "Valor", 0.0, "Contratos|Valor do contrato|Não informado|Erro"},
          {"V-C57", "Objeto", kNulo, "Contratos|Objeto do contrato|Não informado|Erro"},
          {"V-C58", "RecebidoNoAno", 0.0, "Contratos|Valor recebido no ano|Não informado|Aviso"}}},
        {"termos de fomento", "TEMFOMENTO", "FinanciamentoFomento", 59, 68,
         "Financiamentos|Termo Fomento|Não informado|Erro",
         "Financiamentos|Termo Fomento|Nenhum registro informado|Erro", contrato,
         {{"V-C61", "Orgao", "AB", "Termo de Fomento|Órgão|Não informado|Erro"},
          {"V-C62", "Data", kNulo, "Termo de Fomento|Data|Não informado|Erro"},
          {"V-C63", "DataInicio", kNulo, "Termo de Fomento|Data de início|Não informado|Erro"},
          {"V-C64", "DataFim", kNulo, "Termo de Fomento|Data de término|Não informado|Erro"},
          {"V-C65", "DataInicio", depoisDoFim,
           "Termo de Fomento|Data de início e término|Início posterior ao fim|Erro"},
          {"V-C66", "Valor", kNulo, "Termo de Fomento|Valor|Não informado|Erro"},
          {"V-C67", "Objeto", "AB", "Termo de Fomento|Objeto|Não informado|Erro"},
          {"V-C68", "RecebidoNoAno", 0.0, "Termo de Fomento|Valor recebido no ano|Não informado|Aviso"}}},
        {"termos de colaboração", "TEMCOLABORACAO", "FINANCIAMENTOCOLABORACAO", 69, 78,
         "Financiamentos|Termo Colaboração|Não informado|Erro",
         "Financiamentos|Termo Colaboração|Nenhum registro informado|Erro", contrato,
         {{"V-C71", "Orgao", "AB", "Termo de Colaboração|Órgão|Não informado|Erro"},
          {"V-C72", "Data", kNulo, "Termo de Colaboração|Data|Não informado|Erro"},
          {"V-C73", "DataInicio", kNulo, "Termo de Colaboração|Data de início|Não informado|Erro"},
          {"V-C74", "DataFim", kNulo, "Termo de Colaboração|Data de término|Não informado|Erro"},
          {"V-C75", "DataInicio", depoisDoFim,
           "Termo de Colaboração|Data de início e término|Início posterior ao fim|Erro"},
          {"V-C76", "Valor", 0.0, "Termo de Colaboração|Valor|Não informado|Erro"},
          {"V-C77", "Objeto", "AB", "Termo de Colaboração|Objeto|Não informado|Erro"},
          {"V-C78", "RecebidoNoAno", kNulo, "Termo de Colaboração|Valor recebido no ano|Não informado|Aviso"}}},
        {"acordos de colaboração", "TEMACORDOCOLAB", "FINANCIAMENTOACORCOLAB", 79, 86,
         "Financiamentos|Acordo Colaboração|Não informado|Erro",
         "Financiamentos|Acordo Colaboração|Nenhum registro informado|Erro", acordo,
         {{"V-C81", "Orgao", "AB", "Acordo Colaboração|Órgão|Não informado|Erro"},
          {"V-C82", "Data", kNulo, "Acordo Colaboração|Data|Não informado|Erro"},
          {"V-C83", "DataInicio", kNulo, "Acordo Colaboração|Data início|Não informado|Erro"},
          {"V-C84", "DataFim", kNulo, "Acordo Colaboração|Data término|Não informado|Erro"},
          {"V-C85", "DataInicio", depoisDoFim, "Acordo Colaboração|Data início e término|Início posterior ao fim|Erro"},
          {"V-C86", "Objeto", "AB", "Acordo Colaboração|Objeto|Não informado|Erro"}}},
    };

    // Generates the same family of rows for every section, so each section's rules are held to one
    // pattern.
    for (const Secao &s : secoes) {
        const QString tabela = QString::fromLatin1(s.tabela);
        // The whole block is run, including identifiers not listed in campos. The expected list
        // therefore also proves that the rest of the block stays silent. For example, auxílios
        // runs V-C01 to V-C08.
        const QStringList bloco = ids(s.primeira, s.ultima);
        // Has exactly the columns of the complete row, all null. Rules thus see a typed-in but
        // empty row, not a row missing its columns.
        QVariantMap branca;   // a row with nothing typed in it
        for (auto it = s.completa.cbegin(); it != s.completa.cend(); ++it)
            branca.insert(it.key(), QVariant());
        // Builds a fresh Caso holding only this section's flag. It captures s by reference, so it
        // is valid only inside this loop iteration.
        auto caso = [&](const QVariant &resposta) { return Caso().Cadastro({{s.flag, resposta}}); };
        // Prefixes each row name with the section name; addRow formats it printf-style.
        auto linha = [&](const char *nome) -> QTestData & { return QTest::addRow("%s: %s", s.nome, nome); };

        // An unanswered flag yields only the unanswered pendency.
        linha("não respondida") << caso(kNulo) << bloco << QStringList{s.semResposta};
        // Even with a blank row present, an unanswered flag still yields only the unanswered
        // pendency: row rules are not applied.
        linha("não respondida, linha esquecida") << caso(kNulo).Inserir(tabela, branca) << bloco
                                                 << QStringList{s.semResposta};
        // Answer 1 means yes; with no rows only the empty-list pendency appears.
        linha("sim, nenhuma linha") << caso(1) << bloco << QStringList{s.semLinhas};
        linha("sim, linha completa") << caso(1).Inserir(tabela, s.completa) << bloco << QStringList{};
        // Answer 2 means no. A blank row left in the list then raises nothing, showing that rows
        // are checked only when the flag is yes.
        linha("não, linha esquecida") << caso(2).Inserir(tabela, branca) << bloco << QStringList{};

        QStringList todas;   // a blank row: every rule but the reversed dates, in identifier order
        for (const Campo &c : s.campos) {
            // Each field case spoils exactly one column of an otherwise complete row and expects
            // exactly that rule's pendency.
            QTest::addRow("%s: %s", s.nome, c.id)
                << caso(1).Inserir(tabela, com(s.completa, {{c.coluna, c.valor}})) << bloco
                << QStringList{c.pendencia};
            // The reversed-dates rule is left out of the blank-row list because both dates are
            // null there; datasDoContrato_data shows that rule needs both dates.
            if (!QString::fromUtf8(c.pendencia).contains(QStringLiteral("posterior")))
                todas.append(c.pendencia);
        }
        // A blank row under a yes answer collects every remaining row pendency once, in campos
        // order.
        linha("sim, linha em branco") << caso(1).Inserir(tabela, branca) << bloco << todas;
    }
    // Answer 0 behaves like no answer at all, not like yes or no.
    QTest::newRow("auxílios: resposta zero")
        << Caso().Cadastro({{"TemAuxilios", 0}}) << ids(1, 8)
        << QStringList{"Financiamentos|Auxílios e contribuições|Não informado|Erro"};
    // Rows are checked one after the other, each with all its rules.
    QTest::newRow("contratos de gestão: duas linhas")
        << Caso()
               .Cadastro({{"TemContratosGestao", 1}})
               .Inserir("FinanciamentoGestao", com(contrato, {{"Objeto", kNulo}, {"RecebidoNoAno", 0.0}}))
               .Inserir("FinanciamentoGestao", com(contrato, {{"Orgao", kNulo}}))
        << ids(29, 38)
        << QStringList{"Contratos de gestão|Valor Recebido no ano|Não informado|Aviso",
                       "Contratos de gestão|Objeto do contrato|Não informado|Erro",
                       "Contratos de gestão|Órgão|Não informado|Erro"};
}

// The reversed-dates rule needs both dates; equal dates are not reversed.
void TstRegrasC::datasDoContrato_data()
{
    // Runs only the management-contract block, with every other column complete, so only the date
    // rules can fire.
    colunas();
    // Has no dates, so the caso lambda supplies DataInicio and DataFim for each row.
    const QVariantMap contrato{{"Orgao", "PREFEITURA"}, {"Data", QDate(2019, 1, 2)}, {"Valor", 8000.0},
                               {"RecebidoNoAno", 2000.0}, {"Objeto", "GESTAO DE CRECHE"}};
    auto caso = [&](const QVariant &inicio, const QVariant &fim) {
        return Caso()
            .Cadastro({{"TemContratosGestao", 1}})
            .Inserir("FinanciamentoGestao", com(contrato, {{"DataInicio", inicio}, {"DataFim", fim}}));
    };
    // V-C29 to V-C38 is the management-contract block, the same as in financiamentos_data.
    const QStringList bloco = ids(29, 38);
    // 2019-07-01 after 2019-06-30 gives exactly one pendency; the missing-date rules stay silent.
    QTest::newRow("início depois do fim") << caso(QDate(2019, 7, 1), QDate(2019, 6, 30)) << bloco
                                          << QStringList{"Contratos de gestão|Data de início e término|Início posterior ao fim|Erro"};
    // With the end missing, only the missing-end pendency appears and no reversed-dates pendency,
    // since the comparison needs both dates.
    QTest::newRow("fim vazio") << caso(QDate(2019, 7, 1), kNulo) << bloco
                               << QStringList{"Contratos de gestão|Data de término|Não informado|Erro"};
    QTest::newRow("início vazio") << caso(kNulo, QDate(2019, 6, 30)) << bloco
                                  << QStringList{"Contratos de gestão|Data de início|Não informado|Erro"};
    // Equal dates raise nothing, so only a start strictly after the end counts as reversed.
    QTest::newRow("mesmo dia") << caso(QDate(2019, 7, 1), QDate(2019, 7, 1)) << bloco << QStringList{};
    // The whole date is compared, so 2018-12-31 is correctly before 2019-01-01 across the year
    // boundary.
    QTest::newRow("anos diferentes") << caso(QDate(2018, 12, 31), QDate(2019, 1, 1)) << bloco << QStringList{};
}

void TstRegrasC::doacoesMantenedores_data()
{
    colunas();
    // Block V-C87 to V-C92: donations made, donations received and sponsors.
    const QStringList regras = ids(87, 92);
    // All three flags live in DadosCadastrais and are set together for each case.
    auto flags = [](const QVariant &doacoes, const QVariant &recebidas, const QVariant &mantenedores) {
        return Caso().Cadastro(
            {{"TemDoacoes", doacoes}, {"TemDoacoesRec", recebidas}, {"TemMantenedores", mantenedores}});
    };
    // Severities differ when unanswered: donations made is an error, while donations received and
    // sponsors are warnings.
    QTest::newRow("não respondidas") << flags(kNulo, kNulo, kNulo) << regras
                                     << QStringList{"Relatório de atividades|Doações realizadas|Não informado|Erro",
                                                    "Fontes de Recursos|Doações recebidas|Não informado|Aviso",
                                                    "Fontes de Recursos|Mantenedores|Não informado|Aviso"};
    // With yes and empty lists, sponsors becomes an error while donations received stays a
    // warning.
    QTest::newRow("sim, listas vazias")
        << flags(1, 1, 1) << regras
        << QStringList{"Relatório de atividades|Doações realizadas|Nenhum registro informado|Erro",
                       "Fontes de Recursos|Doações recebidas|Nenhum registro informado|Aviso",
                       "Fontes de Recursos|Mantenedores|Nenhum registro informado|Erro"};
    // A single row with two columns in each list is enough. No row in this block is checked field
    // by field.
    QTest::newRow("sim, com linhas") << flags(1, 1, 1)
                                            .Inserir("OutrasDoacoes", {{"DESTINATARIO", "ASILO"}, {"VALOR", 10.0}})
                                            .Inserir("OutrasDoacoesRec", {{"DOADOR", "EMPRESA"}, {"VALOR", 20.0}})
                                            .Inserir("OutrasMantenedores", {{"NOME", "IGREJA"}, {"VALOR", 30.0}})
                                     << regras << QStringList{};
    // With all three answered no, nothing is raised even though no lists exist.
    QTest::newRow("não") << flags(2, 2, 2) << regras << QStringList{};
    // A row in OutrasDoacoes does not count for sponsors. Donations are answered no here, so that
    // row raises nothing either.
    QTest::newRow("só mantenedores sem linhas")
        << flags(2, 2, 1).Inserir("OutrasDoacoes", {{"DESTINATARIO", "ASILO"}}) << regras
        << QStringList{"Fontes de Recursos|Mantenedores|Nenhum registro informado|Erro"};
}

void TstRegrasC::acoesJudiciais_data()
{
    colunas();
    // V-C93 to V-C110 covers both lawsuit lists.
    const QStringList regras = ids(93, 110);
    // Unfavourable lawsuits go in this table and favourable ones in the table with the trailing 2.
    // Both take the same columns.
    const QString desf = QStringLiteral("OutrasAcoesJudiciais");
    const QString fav = QStringLiteral("OutrasAcoesJudiciais2");
    // A complete lawsuit row that raises nothing in either list.
    const QVariantMap acao{{"NATUREZA", "TRABALHISTA"}, {"SITUACAO", "EM ANDAMENTO"}, {"RISCO", 1},
                           {"VALOR", 5000.0}, {"UF", "33"}, {"VARA", "1A VARA"}, {"PROCESSO", "0001"},
                           {"DATA_AUTUACAO", QDate(2018, 5, 10)}};
    // The two flags sit in different tables: DadosCadastrais for unfavourable and DadosOutros2 for
    // favourable.
    auto flags = [](const QVariant &desfavoraveis, const QVariant &favoraveis) {
        return Caso()
            .Cadastro({{"TemAcoesJudiciais", desfavoraveis}})
            .Definir("DadosOutros2", {{"TEMACOESJUDICIAIS2", favoraveis}});
    };

    // Unanswered flags are errors for both lists, worded "Não Informadas".
    QTest::newRow("não respondidas") << flags(kNulo, kNulo) << regras
                                     << QStringList{"Demonstrativos Financeiros|Ações Judiciais Desfavoráveis|Não Informadas|Erro",
                                                    "Demonstrativos Financeiros|Ações Judiciais Favoráveis|Não Informadas|Erro"};
    // Unlike the funding sections, yes with no rows raises nothing here.
    QTest::newRow("sim, sem linhas") << flags(1, 1) << regras << QStringList{};
    QTest::newRow("sim, linhas completas") << flags(1, 1).Inserir(desf, acao).Inserir(fav, acao) << regras
                                           << QStringList{};
    // Rows left in lists answered no are not checked, even with a zero value.
    QTest::newRow("não, linhas em branco") << flags(2, 2).Inserir(desf, {{"VALOR", 0.0}}).Inserir(fav, {{"VALOR", 0.0}})
                                           << regras << QStringList{};

    // Each list has its own flag: a blank row of the list answered "no" is not checked.
    const QVariantMap branca{{"VALOR", 0.0}};
    // Built from one template list so both expected lists follow the rule order: nature,
    // situation, risk, value, UF, court, process, filing date.
    QStringList desfavoraveis, favoraveis;
    for (const char *campo : {"Natureza de Ações Judiciais %1|Não informada linha 1",
                              "Situação Ações Judiciais %1|Não informada linha 1",
                              "Risco Ações Judiciais %1|Não informado linha 1",
                              "Valor Ações Judiciais %1|Não informado linha 1", "UF Judiciais %1|Não informado linha 1",
                              "VARA Judiciais %1|Não informado linha 1", "PROCESSO Judiciais %1|Não informado linha 1",
                              "Data Autuação Judiciais %1|Não informado linha 1"}) {
        // Wraps the template with the type prefix and severity, then arg fills %1. The UF entry
        // becomes "Demonstrativos Financeiros|UF Judiciais Desfavoráveis|Não informado linha
        // 1|Erro".
        const QString t = QStringLiteral("Demonstrativos Financeiros|") + QString::fromUtf8(campo) + QStringLiteral("|Erro");
        desfavoraveis.append(t.arg(QStringLiteral("Desfavoráveis")));
        favoraveis.append(t.arg(QStringLiteral("Favoráveis")));
    }
    // Flags (1, 2) check only the unfavourable list, so the blank favourable row adds nothing.
    QTest::newRow("só desfavoráveis, linhas em branco") << flags(1, 2).Inserir(desf, branca).Inserir(fav, branca)
                                                        << regras << desfavoraveis;
    QTest::newRow("só favoráveis, linhas em branco") << flags(2, 1).Inserir(desf, branca).Inserir(fav, branca)
                                                     << regras << favoraveis;

    // One lawsuit column: the bad value and the expected pendency text for each list.
    struct Campo {
        const char *coluna;
        QVariant valor;
        const char *desfavoravel;
        const char *favoravel;
    };
    // VALOR is spoiled with 0.0 rather than null, which shows a zero amount counts as not
    // informed.
    const QList<Campo> campos{
        {"NATUREZA", kNulo, "Natureza de Ações Judiciais Desfavoráveis|Não informada linha 1",
         "Natureza de Ações Judiciais Favoráveis|Não informada linha 1"},
        {"SITUACAO", kNulo, "Situação Ações Judiciais Desfavoráveis|Não informada linha 1",
         "Situação Ações Judiciais Favoráveis|Não informada linha 1"},
        {"RISCO", kNulo, "Risco Ações Judiciais Desfavoráveis|Não informado linha 1",
         "Risco Ações Judiciais Favoráveis|Não informado linha 1"},
        {"VALOR", 0.0, "Valor Ações Judiciais Desfavoráveis|Não informado linha 1",
         "Valor Ações Judiciais Favoráveis|Não informado linha 1"},
        {"UF", kNulo, "UF Judiciais Desfavoráveis|Não informado linha 1", "UF Judiciais Favoráveis|Não informado linha 1"},
        {"VARA", kNulo, "VARA Judiciais Desfavoráveis|Não informado linha 1",
         "VARA Judiciais Favoráveis|Não informado linha 1"},
        {"PROCESSO", kNulo, "PROCESSO Judiciais Desfavoráveis|Não informado linha 1",
         "PROCESSO Judiciais Favoráveis|Não informado linha 1"},
        {"DATA_AUTUACAO", kNulo, "Data Autuação Judiciais Desfavoráveis|Não informado linha 1",
         "Data Autuação Judiciais Favoráveis|Não informado linha 1"},
    };
    const QString tipo = QStringLiteral("Demonstrativos Financeiros|");
    const QString erro = QStringLiteral("|Erro");
    // For each column, one list gets the spoiled row while the other stays complete, so exactly
    // one pendency is expected per row.
    for (const Campo &c : campos) {
        const QVariantMap falha = com(acao, {{c.coluna, c.valor}});
        QTest::addRow("desfavorável sem %s", c.coluna)
            << flags(1, 1).Inserir(desf, falha).Inserir(fav, acao) << regras
            << QStringList{tipo + QString::fromUtf8(c.desfavoravel) + erro};
        QTest::addRow("favorável sem %s", c.coluna)
            << flags(1, 1).Inserir(desf, acao).Inserir(fav, falha) << regras
            << QStringList{tipo + QString::fromUtf8(c.favoravel) + erro};
    }

    // Rows are numbered in the order of their process numbers, not of typing.
    QTest::newRow("três processos, o segundo sem vara")
        << flags(1, 2)
               .Inserir(desf, com(acao, {{"PROCESSO", "0003"}}))
               .Inserir(desf, com(acao, {{"PROCESSO", "0002"}, {"VARA", kNulo}}))
               .Inserir(desf, com(acao, {{"PROCESSO", "0001"}}))
        << regras << QStringList{"Demonstrativos Financeiros|VARA Judiciais Desfavoráveis|Não informado linha 2|Erro"};
    QTest::newRow("desfavoráveis antes das favoráveis")
        << flags(1, 1)
               .Inserir(fav, com(acao, {{"UF", kNulo}}))
               .Inserir(desf, com(acao, {{"PROCESSO", "0001"}}))
               .Inserir(desf, com(acao, {{"PROCESSO", "0002"}, {"NATUREZA", kNulo}, {"RISCO", kNulo}}))
        << regras
        << QStringList{"Demonstrativos Financeiros|Natureza de Ações Judiciais Desfavoráveis|Não informada linha 2|Erro",
                       "Demonstrativos Financeiros|Risco Ações Judiciais Desfavoráveis|Não informado linha 2|Erro",
                       "Demonstrativos Financeiros|UF Judiciais Favoráveis|Não informado linha 1|Erro"};
}

void TstRegrasC::comercioVoluntariosImoveis_data()
{
    colunas();
    // V-C111 to V-C115: imports, exports and external volunteering.
    const QStringList comercio = ids(111, 115);
    // All three flags live in DadosCadastrais.
    auto flags = [](const QVariant &importacoes, const QVariant &exportacoes, const QVariant &voluntarios) {
        return Caso().Cadastro(
            {{"TemImportacoes", importacoes}, {"TemExportacoes", exportacoes}, {"TemVoluntarios", voluntarios}});
    };
    // Unanswered imports and exports are warnings; unanswered volunteering is an error.
    QTest::newRow("não respondidas") << flags(kNulo, kNulo, kNulo) << comercio
                                     << QStringList{"Importações/Exportações|Importações|Não informado|Aviso",
                                                    "Importações/Exportações|Exportações|Não informado|Aviso",
                                                    "Informações sociais|Voluntariado externo|Não informado|Erro"};
    // With yes and empty lists, imports and exports become errors while volunteering raises
    // nothing, since it has no list rule in this block.
    QTest::newRow("sim, listas vazias")
        << flags(1, 1, 1) << comercio
        << QStringList{"Importações/Exportações|Importações|Nenhum registro informado|Erro",
                       "Importações/Exportações|Exportações|Nenhum registro informado|Erro"};
    // One row with a single column is enough to clear the empty-list rule for each list.
    QTest::newRow("sim, com linhas") << flags(1, 1, 1)
                                            .Inserir("OutrasImportacoes", {{"DISCRIMINACAO", "EQUIPAMENTO"}})
                                            .Inserir("OutrasExportacoes", {{"PRODUTO", "ARTESANATO"}})
                                     << comercio << QStringList{};
    QTest::newRow("não") << flags(2, 2, 2) << comercio << QStringList{};

    // V-C116 to V-C119: real estate flag, empty list, registration number and notary office.
    const QStringList imoveis = ids(116, 119);
    const QString tabela = QStringLiteral("OutrosImoveis");
    // A complete property row; no rule flags it in the years tested.
    const QVariantMap imovel{{"DESCRICAO", "SEDE"}, {"MATRICULA", "12345"}, {"CARTORIO", "2O OFICIO"}};
    // The real-estate flag lives in DadosOutros2. The year is a parameter because the row rules
    // depend on it.
    auto temImoveis = [](const QVariant &resposta, int ano) {
        return Caso().Ano(ano).Definir("DadosOutros2", {{"TemImoveis", resposta}});
    };
    QTest::newRow("imóveis não respondido") << temImoveis(kNulo, 2019) << imoveis
                                            << QStringList{"Bens imóveis|Possui bens imóveis|Não informado|Erro"};
    QTest::newRow("imóveis sim, nenhum") << temImoveis(1, 2019) << imoveis
                                         << QStringList{"Bens imóveis|Bens imóveis|Nenhum registro informado|Erro"};
    QTest::newRow("imóveis sim, completo") << temImoveis(1, 2019).Inserir(tabela, imovel) << imoveis
                                           << QStringList{};
    // A registration number of "12" counts as not informed, so short text fails just like null.
    QTest::newRow("imóveis 2018 sem matrícula")
        << temImoveis(1, 2018).Inserir(tabela, com(imovel, {{"MATRICULA", "12"}})) << imoveis
        << QStringList{"Bens imóveis|Bens imóveis|Matrícula imóvel não informada|Erro"};
    QTest::newRow("imóveis 2018 sem cartório")
        << temImoveis(1, 2018).Inserir(tabela, com(imovel, {{"CARTORIO", kNulo}})) << imoveis
        << QStringList{"Bens imóveis|Bens imóveis|Nome Cartório não informado|Erro"};
    // Two blank rows each raise the registration and notary pair, in insertion order, for four
    // entries.
    QTest::newRow("imóveis 2018, dois em branco")
        << temImoveis(1, 2018).Inserir(tabela, {{"DESCRICAO", "A"}}).Inserir(tabela, {{"DESCRICAO", "B"}})
        << imoveis
        << QStringList{"Bens imóveis|Bens imóveis|Matrícula imóvel não informada|Erro",
                       "Bens imóveis|Bens imóveis|Nome Cartório não informado|Erro",
                       "Bens imóveis|Bens imóveis|Matrícula imóvel não informada|Erro",
                       "Bens imóveis|Bens imóveis|Nome Cartório não informado|Erro"};
    // In 2017 the registration and notary rules do not fire, while 2018 rows with the same gaps
    // do.
    QTest::newRow("imóveis 2017 em branco") << temImoveis(1, 2017).Inserir(tabela, {{"DESCRICAO", "A"}})
                                            << imoveis << QStringList{};
    // Answered no, a blank row raises nothing in 2019.
    QTest::newRow("imóveis não, 2019 em branco") << temImoveis(2, 2019).Inserir(tabela, {{"DESCRICAO", "A"}})
                                                 << imoveis << QStringList{};
}

void TstRegrasC::rais_data()
{
    colunas();
    // V-C120 to V-C123: eSocial exemption, salaries without bonds, bond count mismatch, RAIS
    // missing.
    const QStringList regras = ids(120, 123);
    const QString c120 = QStringLiteral("Recursos Humanos|RAIS|Desobrigada a declarar a RAIS|Aviso");
    const QString c121 = QStringLiteral("Demonstrativos financeiros|Despesas com salários|Inconsistência RAIS negat.|Aviso");
    const QString c122 = QStringLiteral("Informações sobre o porte|Número de vínculos|Difere da RAIS|Aviso");
    const QString c123 = QStringLiteral("Recursos Humanos|RAIS|Não informado|Erro");
    // The statement account whose amount these rows compare against an empty RAIS bond list.
    const QString salarios = QStringLiteral("04.01.01.01");

    // Always inserts one DadosRAIS1 row, so RAIS counts as informed, plus one DadosRAIS2 row per
    // bond. The balance sheet's employee count is set separately, so the two can differ.
    auto rais = [](int ano, const QVariant &esocial, int vinculos, const QVariant &empregados) {
        Caso c = Caso().Ano(ano).Cadastro({{"TemEsocial", esocial}}).Definir("DadosBalanco",
                                                                            {{"NumeroEmpregados", empregados}});
        // Inserir returns a reference that is ignored here; c itself is changed, and the loop
        // below adds to the same object.
        c.Inserir("DadosRAIS1", {{"CNPJ", "12345678000195"}});
        for (int i = 0; i < vinculos; ++i)
            c.Inserir("DadosRAIS2", {{"NomeEmpregado", QStringLiteral("EMPREGADO %1").arg(i)}});
        return c;
    };

    // With eSocial "S" in 2019 and no RAIS, the result is the exemption warning, not the
    // missing-RAIS error.
    QTest::newRow("eSocial 2019 sem RAIS") << Caso().Cadastro({{"TemEsocial", "S"}}) << regras << QStringList{c120};
    // The same answer in 2018 gives the missing-RAIS error, so the exemption applies from 2019 in
    // these rows.
    QTest::newRow("eSocial 2018 sem RAIS") << Caso().Ano(2018).Cadastro({{"TemEsocial", "S"}}) << regras
                                           << QStringList{c123};
    QTest::newRow("sem eSocial 2019 sem RAIS") << Caso().Cadastro({{"TemEsocial", "N"}}) << regras
                                               << QStringList{c123};
    // With eSocial in 2019, the warning replaces both comparisons: 0 bonds against 4 employees and
    // 1000.0 of salaries raise nothing else.
    QTest::newRow("eSocial 2019 com RAIS divergente") << rais(2019, "S", 0, 4).Conta(salarios, 1000.0) << regras
                                                      << QStringList{c120};
    // No bonds, 3 employees and 1000.0 of salaries raise both the salary inconsistency and the
    // count mismatch, in rule order.
    QTest::newRow("sem vínculos com salários") << rais(2019, kNulo, 0, 3).Conta(salarios, 1000.0) << regras
                                               << QStringList{c121, c122};
    // Zero employees equals zero bonds, so only the salary inconsistency remains.
    QTest::newRow("sem vínculos com salários, sem empregados") << rais(2019, "N", 0, 0).Conta(salarios, 1000.0)
                                                               << regras << QStringList{c121};
    // 0.01 is enough to raise the salary rule. A null employee count raises no count mismatch.
    QTest::newRow("sem vínculos, um centavo") << rais(2016, kNulo, 0, kNulo).Conta(salarios, 0.01) << regras
                                              << QStringList{c121};
    // 0.004 raises nothing, so amounts below a cent are not treated as salaries.
    QTest::newRow("sem vínculos, menos de meio centavo") << rais(2016, kNulo, 0, kNulo).Conta(salarios, 0.004)
                                                         << regras << QStringList{};
    // Exactly 0.005 also raises nothing, per the row name; 0.01 is the smallest amount here that
    // counts.
    QTest::newRow("sem vínculos, meio centavo arredonda a zero")
        << rais(2016, kNulo, 0, kNulo).Conta(salarios, 0.005) << regras << QStringList{};
    // 2 bonds against 2 employees match. eSocial "S" in 2018 gives no exemption warning either.
    QTest::newRow("vínculos conferem") << rais(2018, "S", 2, 2).Conta(salarios, 1000.0) << regras << QStringList{};
    // 2 bonds against 3 employees raise only the count mismatch.
    QTest::newRow("vínculos diferem") << rais(2019, kNulo, 2, 3).Conta(salarios, 1000.0) << regras
                                      << QStringList{c122};
}

void TstRegrasC::atividadesOrcamento_data()
{
    colunas();
    // V-C124 to V-C128: activities report, its year, next year's revenue and expense, and the
    // responsible person's name.
    const QStringList regras = ids(124, 128);
    const QString c124 = QStringLiteral("Relatório das Atividades Desen|Relatório das Atividades|Não informado|Erro");
    const QString c125 = QStringLiteral("Relatório das Atividades Desen|Ano|Não informado|Erro");
    const QString c126 = QStringLiteral("Orçamento|Receita prevista próximo ano|Não Informada|Aviso");
    const QString c127 = QStringLiteral("Orçamento|Despesa prevista próximo ano|Não Informada|Aviso");
    const QString c128 = QStringLiteral("Responsável pelas informações|Nome|Não informado|Erro");
    // A short non-empty byte array stored as the report. These rows only contrast it with the
    // empty QByteArray in the last row.
    const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", 15);

    // Sets the four DadosOutros columns and the responsible name in DadosCadastrais with one call
    // per case.
    auto caso = [&](int ano, const QVariant &relatorio, const QVariant &anoRelativo, const QVariant &receitas,
                    const QVariant &despesas, const QVariant &responsavel) {
        return Caso()
            .Ano(ano)
            .Definir("DadosOutros", {{"AtividadesPdf", relatorio},
                                     {"AnoRelativ", anoRelativo},
                                     {"ReceitasPrevistasProx", receitas},
                                     {"DespesasPrevistasProx", despesas}})
            .Cadastro({{"NomeResponsavelInformacao", responsavel}});
    };
    QTest::newRow("completo") << caso(2019, pdf, 2019, 1000.0, 900.0, "JOSE DA SILVA") << regras << QStringList{};
    // In 2017, with nothing informed, all five rules fire in identifier order.
    QTest::newRow("nada informado 2017") << caso(2017, kNulo, kNulo, kNulo, kNulo, kNulo) << regras
                                         << QStringList{c124, c125, c126, c127, c128};
    // In 2016 the report-year rule is absent, so it starts in 2017 per these rows.
    QTest::newRow("nada informado 2016") << caso(2016, kNulo, kNulo, kNulo, kNulo, kNulo) << regras
                                         << QStringList{c124, c126, c127, c128};
    // Zero year, zero amounts and " JO " all count as not informed, while the report itself is
    // accepted.
    QTest::newRow("valores zero, nome curto") << caso(2019, pdf, 0, 0.0, 0.0, " JO ") << regras
                                              << QStringList{c125, c126, c127, c128};
    // An empty byte array counts as a missing report; the other four fields pass.
    QTest::newRow("só o relatório falta") << caso(2019, QByteArray(), 2019, 1.0, 1.0, "ANA") << regras
                                          << QStringList{c124};
}

void TstRegrasC::governancaTributos_data()
{
    colunas();
    // One governance or tax column and the pendency expected when only it is empty.
    struct Campo {
        const char *id;
        const char *coluna;
        const char *pendencia;
    };
    // Listed in identifier order, which is also the order the rules report when several fire.
    const QList<Campo> campos{
        {"V-C129", "PrevConselho", "Governança|Conselho Independente|Não informado|Erro"},
        {"V-C130", "AuditoriaInterna", "Governança|Auditoria Interna|Não informado|Erro"},
        {"V-C131", "Compliance", "Governança|Compliance|Não informado|Erro"},
        {"V-C132", "CondutaForn", "Governança|Conduta Fornecedor|Não informado|Erro"},
        {"V-C133", "Anticorrupcao", "Governança|Anticorrupção|Não informado|Erro"},
        {"V-C134", "EticaRespSoc", "Governança|Ética resp.|Não informado|Erro"},
        {"V-C135", "ManualCompras", "Governança|Manual compras|Não informado|Erro"},
        {"V-C136", "RecHumanos", "Governança|Recursos Humanos|Não informado|Erro"},
        {"V-C137", "IRPJ_V", "Tributos|IRPJ|Não informado|Erro"},
        {"V-C138", "IR_APLIC_FIN_V", "Tributos|IR Aplic Fin|Não informado|Erro"},
        {"V-C139", "IOF_V", "Tributos|IOF|Não informado|Erro"},
        {"V-C140", "ITR_V", "Tributos|ITR|Não informado|Erro"},
        {"V-C141", "II_V", "Tributos|II|Não informado|Erro"},
        {"V-C142", "IE_V", "Tributos|IE|Não informado|Erro"},
        {"V-C143", "IPI_V", "Tributos|IPI|Não informado|Erro"},
        {"V-C144", "ICMS_V", "Tributos|ICMS|Não informado|Erro"},
        {"V-C145", "ITCMD_V", "Tributos|ITCMD|Não informado|Erro"},
        {"V-C146", "IPVA_V", "Tributos|IPVA|Não informado|Erro"},
        {"V-C147", "ISS_V", "Tributos|ISS|Não informado|Erro"},
        {"V-C148", "ITBI_V", "Tributos|ITBI|Não informado|Erro"},
        {"V-C149", "INSSPATRONAL_V", "Tributos|INSS PATRONAL|Não informado|Erro"},
        {"V-C150", "CSLL_N", "Tributos|CSLL|Não informado|Erro"},
        {"V-C151", "PIS_V", "Tributos|PIS|Não informado|Erro"},
        {"V-C152", "COFINS_V", "Tributos|COFINS|Não informado|Erro"},
    };
    // V-C129 to V-C152, one rule per entry in campos.
    const QStringList regras = ids(129, 152);
    QVariantMap zeros, respondido;   // amounts typed as 0; answers given
    QStringList todas;
    for (const Campo &c : campos) {
        // Tax columns contain an underscore and governance columns do not; this picks an amount or
        // an answer value for each.
        const bool tributo = QString::fromLatin1(c.coluna).contains(QLatin1Char('_'));
        // Governance answered 2 and taxes 0.0: a no answer and a zero tax both count as informed.
        respondido.insert(c.coluna, tributo ? QVariant(0.0) : QVariant(2));
        // The same columns with governance answered 1; used for the 2020 row.
        zeros.insert(c.coluna, tributo ? QVariant(0.0) : QVariant(1));
        todas.append(c.pendencia);
    }
    // A 2019 report with nothing set raises all 24 pendencies in campos order.
    QTest::newRow("2019 nada informado") << Caso() << regras << todas;
    // In 2018 the same empty report raises nothing, so these rules start in 2019 per these rows.
    QTest::newRow("2018 nada informado") << Caso().Ano(2018) << regras << QStringList{};
    // Unlike funding amounts, 0.0 taxes are accepted here.
    QTest::newRow("2019 tudo informado, tributos zero")
        << Caso().Definir("DadosOutros2", respondido) << regras << QStringList{};
    // The rules still apply in 2020 and accept answer 1 for governance.
    QTest::newRow("2020 tudo informado") << Caso().Ano(2020).Definir("DadosOutros2", zeros) << regras
                                         << QStringList{};
    // Nulling one column of an otherwise answered set raises exactly that column's pendency. Row
    // names pair the identifier with the column.
    for (const Campo &c : campos)
        QTest::addRow("%s sem %s", c.id, c.coluna)
            << Caso().Definir("DadosOutros2", com(respondido, {{c.coluna, kNulo}})) << regras
            << QStringList{c.pendencia};
}

// Generates main with a QCoreApplication, since these tests need no GUI.
QTEST_GUILESS_MAIN(TstRegrasC)
#include "tst_regras_c.moc"
