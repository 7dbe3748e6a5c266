// Rules over the registration and governance sections. One table row per
// case: the report's base year, what is written into it, the rules run and
// the pendencies they must add ("Tipo|Campo|Mensagem|Problema").

#include "fixture_verificacao.h"

#include "amostra/amostra.h"

#include <QRegularExpression>

// One write into the report: a single-row table is updated, a list table
// gets a new row.
struct Passo {
    // Name of a schema table. rodar asks Esquema for the table's type to choose between updating
    // and inserting.
    QString tabela;
    // Column name to value. A column that is not listed is not written by this step.
    QVariantMap valores;
};
// Lets QTest carry Passo, and so Passos, as a value in a data column.
Q_DECLARE_METATYPE(Passo)
using Passos = QList<Passo>;

namespace {

Passo cad(const QVariantMap &v) { return {QStringLiteral("DadosCadastrais"), v}; }
Passo outros(const QVariantMap &v) { return {QStringLiteral("DadosOutros"), v}; }
Passo orgaos(const QVariantMap &v) { return {QStringLiteral("DadosOrgaosGestao"), v}; }
// Used for list tables such as OutrosEnderecos or DadosMembros, where each step adds one row.
Passo linha(const char *tabela, const QVariantMap &v) { return {QString::fromLatin1(tabela), v}; }

// Builds the same "Tipo|Campo|Mensagem|Erro" text that the fixture's Rodar returns, so expected
// and actual findings are compared as plain strings.
QString erro(const QString &tipo, const QString &campo, const QString &mensagem)
{
    return tipo + QLatin1Char('|') + campo + QLatin1Char('|') + mensagem + QLatin1String("|Erro");
}

// Same layout as erro, with the "Aviso" severity at the end.
QString aviso(const QString &tipo, const QString &campo, const QString &mensagem)
{
    return tipo + QLatin1Char('|') + campo + QLatin1Char('|') + mensagem + QLatin1String("|Aviso");
}

// Returns a copy of base with each entry of mudancas written over it, and a change wins on a
// repeated key. For example, com({A:1, B:2}, {B:3}) gives {A:1, B:3}. Because base is taken by
// value, the caller's map is left as it was.
QVariantMap com(QVariantMap base, const QVariantMap &mudancas)
{
    for (auto it = mudancas.cbegin(); it != mudancas.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Written over a filled column through com, so one field of an otherwise complete block becomes
// empty.
const QVariant nada;   // a field left empty

// Every _data function declares these four columns, and rodar fetches them by the same names.
void colunas()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<Passos>("passos");
    QTest::addColumn<QStringList>("regras");
    QTest::addColumn<QStringList>("esperado");
}

void caso(const char *nome, int ano, const Passos &passos, const QStringList &regras, const QStringList &esperado)
{
    QTest::newRow(nome) << ano << passos << regras << esperado;
}

// Shorthand for the common case: base year 2015 and a single rule.
void caso(const char *nome, const Passos &passos, const char *regra, const QStringList &esperado)
{
    caso(nome, 2015, passos, {QString::fromLatin1(regra)}, esperado);
}

// ids(9, 14) gives V-A09 to V-A14. The width of 2 pads only numbers below 10, so ids(130, 133)
// gives V-A130 to V-A133.
QStringList ids(int de, int ate)
{
    QStringList r;
    for (int i = de; i <= ate; ++i)
        r.append(QStringLiteral("V-A%1").arg(i, 2, 10, QLatin1Char('0')));
    return r;
}

// An attached PDF document.
QByteArray pdf() { return PdfExemplo(2000, 7); }

// A text of exactly n characters, used to probe length limits such as the 300 needed by V-A57.
QString texto(int n) { return QString(n, QLatin1Char('E')); }

} // namespace

// Each data-driven slot runs through rodar against one shared verification fixture. The remaining
// slots build their reports by hand.
class TstRegrasA : public QObject
{
    Q_OBJECT
    FixtureVerificacao *f = nullptr;

    // Shared body of every data-driven slot. It reads the current data row, builds the report and
    // compares the findings.
    void rodar();

private slots:
    // The fixture is built once for the whole class. VERIFICAR_FIXTURE stops the test case if the
    // fixture could not be set up.
    void initTestCase()
    {
        f = new FixtureVerificacao;
        VERIFICAR_FIXTURE(*f);
    }
    void cleanupTestCase() { delete f; }

    void catalogo();

    void cadastro_data();
    // Each slot below takes its rows from the _data function of the same name and runs them
    // through rodar.
    void cadastro() { rodar(); }
    void outrosEnderecos_data();
    void outrosEnderecos() { rodar(); }
    void instituicao_data();
    void instituicao() { rodar(); }
    void identificacao_data();
    void identificacao() { rodar(); }
    void registros_data();
    void registros() { rodar(); }
    void representanteEOrgaos_data();
    void representanteEOrgaos() { rodar(); }
    void membros_data();
    void membros() { rodar(); }
    void contagemMembros_data();
    void contagemMembros() { rodar(); }

    // Swaps the shared fixture for one configured with another state, and restores the default one
    // at the end.
    void enderecoPrincipalNoEstadoConfigurado();

    void prestacaoNovaEExemplo_data();
    void prestacaoNovaEExemplo();
};

void TstRegrasA::rodar()
{
    QFETCH(int, ano);
    QFETCH(Passos, passos);
    QFETCH(QStringList, regras);
    QFETCH(QStringList, esperado);
    // Each data row starts from a new report for its own base year. A non-positive id fails the
    // row before anything is written.
    QVERIFY(f->NovaPrestacao(ano) > 0);
    for (const Passo &p : passos) {
        // Steps run in their listed order. On a single-row table each step updates that one row.
        // On a list table each step adds one row, so two endereco steps give two addresses.
        if (Esquema::Obter(p.tabela).tipo == TipoTabela::LinhaUnica)
            QVERIFY(f->Definir(p.tabela, p.valores));
        else
            QVERIFY(f->Inserir(p.tabela, p.valores) > 0);
    }
    // The lists are compared as lists, so both the number of findings and their order must match.
    QCOMPARE(f->Rodar(regras), esperado);
}

// Every rule of the part is there once, in identifier order.
void TstRegrasA::catalogo()
{
    // Collects the part's rule ids in catalogue order, so a missing, repeated or misplaced id
    // makes the comparison fail.
    QStringList nossas;
    for (const Regra &r : Catalogo())
        if (r.id.startsWith(QLatin1String("V-A")))
            nossas.append(r.id);
    QStringList esperadas;
    for (int i = 1; i <= 133; ++i)
        esperadas.append(QStringLiteral("V-A%1").arg(i, 2, 10, QLatin1Char('0')));
    QCOMPARE(nossas, esperadas);
    // RegrasA must hold the same 133 rules.
    QCOMPARE(RegrasA().size(), 133);
}

// The registration row, the seat and the main address in the state.
void TstRegrasA::cadastro_data()
{
    // Unless a year is given, cases run with base year 2015 and a single rule.
    colunas();
    const QString sede = QStringLiteral("Endereço da Sede/Matriz");
    const QString principal = QStringLiteral("Endereço principal no estado");
    const QString cadastro = QStringLiteral("Cadastro");
    const QString ni = QStringLiteral("Não informado");

    // Both an empty value and 0 count as no classification, while 1 and 2 are accepted.
    caso("V-A01 sem classificação", {cad({{"ClassificacaoSociedade", nada}})}, "V-A01",
         {erro(cadastro, "Classificação", "Não selecionada")});
    caso("V-A01 zero", {cad({{"ClassificacaoSociedade", 0}})}, "V-A01",
         {erro(cadastro, "Classificação", "Não selecionada")});
    caso("V-A01 fundação", {cad({{"ClassificacaoSociedade", 1}})}, "V-A01", {});
    // Runs in 2003 to show that V-A01 does not depend on the base year.
    caso("V-A01 associação", 2003, {cad({{"ClassificacaoSociedade", 2}})}, {"V-A01"}, {});

    caso("V-A02 vazio", {}, "V-A02", {erro(cadastro, "Nome Empresarial", "Não informado")});
    // "  AB   " holds only two letters once the blanks are removed, so it counts as empty. "ABC"
    // is enough.
    caso("V-A02 curto entre brancos", {cad({{"NomeEntidade", "  AB   "}})}, "V-A02",
         {erro(cadastro, "Nome Empresarial", "Não informado")});
    caso("V-A02 três letras", {cad({{"NomeEntidade", "ABC"}})}, "V-A02", {});

    caso("V-A03 vazio", {}, "V-A03", {erro(sede, "Logradouro", ni)});
    caso("V-A03 informado", {cad({{"SedeLogradouro", "RUA DO OUVIDOR"}})}, "V-A03", {});
    caso("V-A04 vazio", {}, "V-A04", {erro(sede, "UF", ni)});
    // A single blank counts as a filled state here. The blank in V-A08 below still counts as
    // unanswered.
    caso("V-A04 um branco não é vazio", {cad({{"SedeUF", " "}})}, "V-A04", {});
    caso("V-A04 informado", {cad({{"SedeUF", "33"}})}, "V-A04", {});
    caso("V-A05 vazio", {}, "V-A05", {erro(sede, "Município", ni)});
    caso("V-A05 informado", {cad({{"SedeMunicipio", "3304557"}})}, "V-A05", {});
    // "20" is too short to be a postal code and is reported as not informed.
    caso("V-A06 curto", {cad({{"SedeCep", "20"}})}, "V-A06", {erro(sede, "CEP", ni)});
    caso("V-A06 informado", {cad({{"SedeCep", "20010-000"}})}, "V-A06", {});
    // The telephone is the only seat field whose absence is a warning rather than an error.
    caso("V-A07 vazio", {}, "V-A07", {aviso(sede, "Telefone", ni)});
    caso("V-A07 informado", {cad({{"SedeTelefone", "(21) 2222-3333"}})}, "V-A07", {});
    caso("V-A08 vazio", {}, "V-A08", {erro(cadastro, "Mudança de sede?", ni)});
    // The change-of-seat answer is trimmed before it is checked, so " " is the same as no answer.
    caso("V-A08 branco", {cad({{"Mudanca_ender", " "}})}, "V-A08", {erro(cadastro, "Mudança de sede?", ni)});
    caso("V-A08 respondido", {cad({{"Mudanca_ender", "N"}})}, "V-A08", {});

    // The main address in the state is asked only of an organisation seated elsewhere.
    const QVariantMap fora{{"SedeUF", "35"}};
    // A complete main-address block for a seat outside the state. Each case below empties or
    // shortens one of its fields.
    const QVariantMap enderecoPrincipal{{"SedeUF", "35"},
                                        {"EPUFLogradouro", "AV. RIO BRANCO"},
                                        {"EPUFUF", "33"},
                                        {"EPUFMunicipio", "3304557"},
                                        {"EPUFCEP", "20090-000"},
                                        {"EPUFTelefone", "(21) 3333-4444"},
                                        {"EPUFCNPJ", CnpjExemplo(2)}};
    const QVariantMap noEstado{{"SedeUF", "33"}};
    // One entry per rule: the rule, the column it reads, the label it reports, whether its finding
    // is an error or a warning, and a value that counts as missing.
    const struct {
        const char *regra, *coluna, *campo;
        bool erro;
        QVariant curto;
    } principais[] = {
        {"V-A09", "EPUFLogradouro", "Logradouro", true, "AV"},
        {"V-A10", "EPUFUF", "UF", true, nada},
        {"V-A11", "EPUFMunicipio", "Município", true, nada},
        {"V-A12", "EPUFCEP", "CEP", true, "2"},
        {"V-A13", "EPUFTelefone", "Telefone", false, nada},
        {"V-A14", "EPUFCNPJ", "CNPJ", true, nada},
    };
    // Three rows per rule. A missing field with the seat outside the state gives the finding, a
    // complete block gives none, and a missing field with the seat inside the state also gives
    // none.
    for (const auto &p : principais) {
        const QString campo = QString::fromUtf8(p.campo);
        const QString pendencia = p.erro ? erro(principal, campo, ni) : aviso(principal, campo, ni);
        // For example, for V-A09 this sets EPUFLogradouro to "AV", which is too short and is
        // reported as an empty street.
        const QVariantMap faltando = com(enderecoPrincipal, {{p.coluna, p.curto}});
        caso(qPrintable(QStringLiteral("%1 sede fora do estado").arg(p.regra)), {cad(faltando)}, p.regra,
             {pendencia});
        caso(qPrintable(QStringLiteral("%1 informado").arg(p.regra)), {cad(enderecoPrincipal)}, p.regra, {});
        // Setting SedeUF to 33 over the faulty block shows that the whole group is skipped for a
        // seat in the state.
        caso(qPrintable(QStringLiteral("%1 sede no estado").arg(p.regra)),
             {cad(com(faltando, noEstado))}, p.regra, {});
    }
    caso("V-A09..14 sede no estado, bloco vazio", 2015, {cad(noEstado)}, ids(9, 14), {});
    // With an empty block, all six rules fire and their findings come out in rule order.
    caso("V-A09..14 sede fora, bloco vazio", 2015, {cad(fora)}, ids(9, 14),
         {erro(principal, "Logradouro", ni), erro(principal, "UF", ni), erro(principal, "Município", ni),
          erro(principal, "CEP", ni), aviso(principal, "Telefone", ni), erro(principal, "CNPJ", ni)});
}

// Other addresses in the country and abroad.
void TstRegrasA::outrosEnderecos_data()
{
    colunas();
    const QString oe = QStringLiteral("Outros endereços");
    const QString ni = QStringLiteral("Não informado");
    // The answer 1 means yes and 2 means no. The registration CNPJ is CnpjExemplo(1), which V-A21
    // compares each address against.
    const QVariantMap sim{{"OutrosEnderecosPais", 1}, {"CNPJ", CnpjExemplo(1)}};
    const QVariantMap nao{{"OutrosEnderecosPais", 2}, {"CNPJ", CnpjExemplo(1)}};
    // A complete address whose CNPJ, CnpjExemplo(3), differs from the main one, so V-A21 stays
    // quiet unless a case overrides it.
    const QVariantMap completo{{"Logradouro", "RUA DA ASSEMBLEIA"}, {"UF", "33"},
                               {"Municipio", "3304557"}, {"CEP", "20011-000"},
                               {"CNPJ", CnpjExemplo(3)}};
    // Each call appends one more OutrosEnderecos row: the complete address with the given columns
    // overridden.
    auto endereco = [&](const QVariantMap &m) { return linha("OutrosEnderecos", com(completo, m)); };

    // Without the yes/no answer only V-A15 reports; V-A16 to V-A22 need a "yes".
    caso("V-A15 sem resposta", {}, "V-A15", {erro(oe, "Outros endereços no País", ni)});
    caso("V-A15 respondido", {cad(nao)}, "V-A15", {});
    caso("V-A16 sim sem endereços", {cad(sim)}, "V-A16", {erro(oe, "Outros endereços", "Não relacionados")});
    caso("V-A16 sim com endereço", {cad(sim), endereco({})}, "V-A16", {});
    caso("V-A16 não", {cad(nao)}, "V-A16", {});

    const struct {
        const char *regra, *coluna, *campo;
        QVariant curto;
    } campos[] = {
        {"V-A17", "Logradouro", "Logradouro", "RU"},
        {"V-A18", "UF", "UF", nada},
        {"V-A19", "Municipio", "Município", nada},
        {"V-A20", "CEP", "CEP", "20"},
        {"V-A22", "CNPJ", "CNPJ", nada},
    };
    // Three rows per field. A missing field under "yes" is an error, a complete address gives
    // nothing, and under "no" the addresses are not checked at all.
    for (const auto &c : campos) {
        const QString campo = QString::fromUtf8(c.campo);
        caso(qPrintable(QStringLiteral("%1 faltando").arg(c.regra)), {cad(sim), endereco({{c.coluna, c.curto}})},
             c.regra, {erro(oe, campo, ni)});
        caso(qPrintable(QStringLiteral("%1 completo").arg(c.regra)), {cad(sim), endereco({})}, c.regra, {});
        caso(qPrintable(QStringLiteral("%1 resposta não").arg(c.regra)),
             {cad(nao), endereco({{c.coluna, c.curto}})}, c.regra, {});
    }
    // A municipality or state unknown to the reference tables is still checked.
    caso("V-A18 e V-A19 sem UF e sem município", 2015,
         {cad(sim), endereco({{"UF", nada}, {"Municipio", nada}})}, {"V-A18", "V-A19"},
         {erro(oe, "UF", ni), erro(oe, "Município", ni)});
    // "99" is not a known municipality and is reported the same way as an empty one.
    caso("V-A19 município desconhecido", {cad(sim), endereco({{"Municipio", "99"}})}, "V-A19",
         {erro(oe, "Município", ni)});

    const QString igual = aviso(oe, "CNPJ", "Igual ao endereço principal");
    // An address carrying the main registration's CNPJ gives a warning.
    caso("V-A21 mesmo CNPJ", {cad(sim), endereco({{"CNPJ", CnpjExemplo(1)}})}, "V-A21", {igual});
    // The leading blank on the address's CNPJ does not stop the match.
    caso("V-A21 mesmo CNPJ com brancos",
         {cad(com(sim, {{"CNPJ", "12.345.678/0001-9"}})), endereco({{"CNPJ", " 12.345.678/0001-9"}})}, "V-A21",
         {igual});
    caso("V-A21 outro CNPJ", {cad(sim), endereco({})}, "V-A21", {});
    // Two empty CNPJs are not treated as equal.
    caso("V-A21 ambos vazios", {cad(com(sim, {{"CNPJ", nada}})), endereco({{"CNPJ", nada}})}, "V-A21", {});
    caso("V-A21 resposta não", {cad(nao), endereco({{"CNPJ", CnpjExemplo(1)}})}, "V-A21", {});

    // Each address in turn: all of its findings, then the next address's.
    caso("V-A17..22 endereço a endereço", 2015,
         {cad(sim), endereco({{"Logradouro", nada}, {"CEP", nada}}), endereco({{"UF", nada}})}, ids(17, 22),
         {erro(oe, "Logradouro", ni), erro(oe, "CEP", ni), erro(oe, "UF", ni)});

    // This section is written with a capital E, so it is a different text from oe above.
    const QString ext = QStringLiteral("Outros Endereços");
    caso("V-A23 sem resposta", {}, "V-A23", {erro(ext, "Outros Endereços no Exterior", ni)});
    caso("V-A23 respondido", {cad({{"OutrosenderecosExterior", 2}})}, "V-A23", {});
}

// Foundations' institution data and associations' membership data.
void TstRegrasA::instituicao_data()
{
    colunas();
    const QString inst = QStringLiteral("Instituição");
    const QString ni = QStringLiteral("Não informado");
    // Classification 1 is a foundation and 2 an association. The foundation-only rules are checked
    // against 2, and the association-only rules against 1.
    const QVariantMap fundacao{{"ClassificacaoSociedade", 1}};
    const QVariantMap associacao{{"ClassificacaoSociedade", 2}};

    // One entry per document: the rule, the column holding the document's number, the column
    // holding its PDF, and the reported label.
    const struct {
        const char *regra, *documento, *arquivo, *campo;
    } documentos[] = {
        {"V-A24", "LeiAutorizacao", "LeiPdf", "Arquivo Pdf Lei de autorização"},
        {"V-A25", "LADecretoLegislativo", "DecretoPdf", "Arquivo Pdf Decreto de constituição"},
        {"V-A26", "OrgEstrangAutorizFunc", "AutorizacaoPdf", "Arquivo Pdf autorização empr.estrangeira"},
        {"V-A27", "ECTabeliao", "EscrituraPdf", "Arquivo Pdf Escritura de constituição"},
    };
    // Four rows per document. A document number with no PDF is a warning, a PDF clears it, no
    // number means nothing to attach, and an association is exempt.
    for (const auto &d : documentos) {
        const QVariantMap semArquivo = com(fundacao, {{d.documento, "1.234"}});
        caso(qPrintable(QStringLiteral("%1 sem arquivo").arg(d.regra)), {cad(semArquivo)}, d.regra,
             {aviso(inst, QString::fromUtf8(d.campo), ni)});
        caso(qPrintable(QStringLiteral("%1 com arquivo").arg(d.regra)),
             {cad(com(semArquivo, {{d.arquivo, pdf()}}))}, d.regra, {});
        caso(qPrintable(QStringLiteral("%1 sem documento").arg(d.regra)), {cad(fundacao)}, d.regra, {});
        caso(qPrintable(QStringLiteral("%1 associação").arg(d.regra)),
             {cad(com(semArquivo, associacao))}, d.regra, {});
    }

    caso("V-A28 vazio", {cad(fundacao)}, "V-A28", {erro(inst, "Direito", ni)});
    caso("V-A28 informado", {cad(com(fundacao, {{"Direito", 1}}))}, "V-A28", {});
    caso("V-A28 associação", {cad(associacao)}, "V-A28", {});
    caso("V-A29 vazio", {cad(fundacao)}, "V-A29", {erro(inst, "Forma de Instituicao", ni)});
    caso("V-A29 informado", {cad(com(fundacao, {{"FormaInstituicao", 2}}))}, "V-A29", {});
    caso("V-A29 associação", {cad(associacao)}, "V-A29", {});

    // All three founder answers set to "no" (2). Only this case gives the error. A single "yes"
    // clears it, and so does leaving an answer unset, as the "sem respostas" row shows.
    const QVariantMap nenhum{{"InstPoderPublico", 2}, {"InstPessoaFisica", 2}, {"InstPessoaJuridica", 2}};
    caso("V-A30 nenhum instituidor", {cad(com(fundacao, nenhum))}, "V-A30", {erro(inst, "Instituidor", ni)});
    caso("V-A30 pessoa física", {cad(com(com(fundacao, nenhum), {{"InstPessoaFisica", 1}}))}, "V-A30", {});
    caso("V-A30 sem respostas", {cad(com(fundacao, {{"InstPoderPublico", nada}}))}, "V-A30", {});
    caso("V-A30 associação", {cad(com(associacao, nenhum))}, "V-A30", {});

    // Founders are counted from DadosInstituidores rows, so one listed name is enough.
    caso("V-A31 sem instituidores", {cad(fundacao)}, "V-A31", {erro(inst, "Nomes dos Instituidores", "Não relacionados")});
    caso("V-A31 com instituidor", {cad(fundacao), linha("DadosInstituidores", {{"Nome", "JOSÉ DA SILVA"}})},
         "V-A31", {});
    caso("V-A31 associação", {cad(associacao)}, "V-A31", {});

    caso("V-A32 vazio", {cad(fundacao)}, "V-A32", {erro(inst, "Data da Escritura de Constituição", "Não Informada")});
    caso("V-A32 informado", {cad(com(fundacao, {{"ECData", QDate(1980, 3, 4)}}))}, "V-A32", {});
    caso("V-A32 associação", {cad(associacao)}, "V-A32", {});
    // "1º" is too short to name a notary's office, while "1º OFÍCIO" passes.
    caso("V-A33 curto", {cad(com(fundacao, {{"ECTabeliao", "1º"}}))}, "V-A33",
         {erro(inst, "Tabelião Escrit. Constituição", ni)});
    caso("V-A33 informado", {cad(com(fundacao, {{"ECTabeliao", "1º OFÍCIO"}}))}, "V-A33", {});
    caso("V-A33 associação", {cad(associacao)}, "V-A33", {});
    caso("V-A34 vazio", {cad(fundacao)}, "V-A34", {aviso(inst, "Portaria/Resolução de Aprovação do MP", ni)});
    caso("V-A34 informado", {cad(com(fundacao, {{"PAMPPortaria", "123/80"}}))}, "V-A34", {});
    caso("V-A34 associação", {cad(associacao)}, "V-A34", {});

    caso("V-A35 vazio", {cad(associacao)}, "V-A35",
         {aviso(inst, "Data da Assembléia de Instituição", "Não Informada")});
    caso("V-A35 informado", {cad(com(associacao, {{"AssembleiaData", QDate(1999, 1, 2)}}))}, "V-A35", {});
    caso("V-A35 fundação", {cad(fundacao)}, "V-A35", {});
    caso("V-A36 vazio", {cad(associacao)}, "V-A36", {aviso(inst, "No. associados/membros inst.", ni)});
    // Unlike the endowment in V-A44, a count of zero is accepted here.
    caso("V-A36 zero é informado", {cad(com(associacao, {{"AssembleiaMembros", 0}}))}, "V-A36", {});
    caso("V-A36 fundação", {cad(fundacao)}, "V-A36", {});

    const QString quadro = QStringLiteral("Quadro Associativo");
    // These answers are written to DadosOutros, a different table from the classification, and
    // each is checked only for associations. V-A41 is given 0 to show that zero counts as
    // informed.
    const struct {
        const char *regra, *coluna, *campo, *mensagem;
        QVariant valor;
    } quadroAssociativo[] = {
        {"V-A37", "DataUltimaAssembleia", "Data últ. Assembléia", "Não Informada", QDate(2015, 4, 30)},
        {"V-A38", "DataUltimaEleicao", "Data da última eleição", "Não Informada", QDate(2014, 4, 30)},
        {"V-A39", "MembrosRegistrados", "No. assoc/membr registrados", "Não informado", 120},
        {"V-A40", "MembrosEmDia", "No. assoc/membr em dia", "Não informado", 100},
        {"V-A41", "MembrosEmAtraso", "No. assoc/membr em atraso", "Não informado", 0},
        {"V-A42", "MembrosSemContato", "No. assoc/membr sem contato", "Não informado", 20},
    };
    for (const auto &q : quadroAssociativo) {
        caso(qPrintable(QStringLiteral("%1 vazio").arg(q.regra)), {cad(associacao)}, q.regra,
             {aviso(quadro, QString::fromUtf8(q.campo), QString::fromUtf8(q.mensagem))});
        caso(qPrintable(QStringLiteral("%1 informado").arg(q.regra)),
             {cad(associacao), outros({{q.coluna, q.valor}})}, q.regra, {});
        caso(qPrintable(QStringLiteral("%1 fundação").arg(q.regra)), {cad(fundacao)}, q.regra, {});
    }
    // Religious organisations and public-law bodies get neither group.
    caso("V-A24..42 outra classificação", 2015, {cad({{"ClassificacaoSociedade", 3}})}, ids(24, 42), {});
}

// Endowment, identification numbers, statutes and purposes.
void TstRegrasA::identificacao_data()
{
    colunas();
    const QString ident = QStringLiteral("Identificação");
    const QString ni = QStringLiteral("Não informado");

    // This finding is reported under the "Instituição" section, not under ident.
    caso("V-A43 vazio", {}, "V-A43", {aviso("Instituição", "Data de Início de Atividades", ni)});
    caso("V-A43 informado", {cad({{"DataInicioAtividades", QDate(1990, 1, 1)}})}, "V-A43", {});
    caso("V-A44 vazio", {}, "V-A44", {aviso("Dotação inicial", "Valor nominal", ni)});
    // An endowment of 0.0 counts as missing, while 0.01 is enough.
    caso("V-A44 zero", {cad({{"DotacaoInicial", 0.0}})}, "V-A44", {aviso("Dotação inicial", "Valor nominal", ni)});
    caso("V-A44 informado", {cad({{"DotacaoInicial", 0.01}})}, "V-A44", {});
    caso("V-A45 vazio", {}, "V-A45", {aviso("Dotação inicial", "Data de referência", "Não Informada")});
    caso("V-A45 informado", {cad({{"DataReferencia", QDate(1990, 1, 1)}})}, "V-A45", {});

    // Repeated digits and an empty input mask both fail the CNPJ check, while CnpjExemplo(1)
    // passes.
    const QString cnpj = erro(ident, "CNPJ", "Não informado ou inválido");
    caso("V-A46 vazio", {}, "V-A46", {cnpj});
    caso("V-A46 dígito repetido", {cad({{"CNPJ", "11.111.111/1111-11"}})}, "V-A46", {cnpj});
    caso("V-A46 máscara vazia", {cad({{"CNPJ", "  .   .   /    -  "}})}, "V-A46", {cnpj});
    caso("V-A46 válido", {cad({{"CNPJ", CnpjExemplo(1)}})}, "V-A46", {});

    const QString natureza = QStringLiteral("Código da Natureza Jurídica");
    caso("V-A47 vazio", {}, "V-A47", {erro(ident, natureza, ni)});
    caso("V-A47 informado", {cad({{"CodigoNaturezaJuridica", "3999"}})}, "V-A47", {});
    // A code missing from the reference table gives a warning. "399 " shows the code is not
    // trimmed before lookup, and an empty code is left to V-A47 alone.
    caso("V-A48 código desconhecido", {cad({{"CodigoNaturezaJuridica", "9998"}})}, "V-A48",
         {aviso(ident, natureza, "Código inválido")});
    caso("V-A48 código conhecido", {cad({{"CodigoNaturezaJuridica", "3999"}})}, "V-A48", {});
    caso("V-A48 código com brancos", {cad({{"CodigoNaturezaJuridica", "399 "}})}, "V-A48",
         {aviso(ident, natureza, "Código inválido")});
    caso("V-A48 vazio é só V-A47", {}, "V-A48", {});
    // The codes valid for a report follow its base year.
    caso("V-A48 código de 2003 em 2010", 2010, {cad({{"CodigoNaturezaJuridica", "2076"}})}, {"V-A48"}, {});
    caso("V-A48 código de 2003 em 2015", 2015, {cad({{"CodigoNaturezaJuridica", "2076"}})}, {"V-A48"},
         {aviso(ident, natureza, "Código inválido")});

    // One entry per field that must be long enough: "12" fails each, and the sample value passes.
    const struct {
        const char *regra, *coluna, *campo, *valor;
    } curtos[] = {
        {"V-A49", "CodigoAtividadeEconomica", "Código da Atividade Econômica", "9430800"},
        {"V-A50", "InscricaoEstadual", "Inscrição Estadual", "ISENTO"},
        {"V-A51", "InscricaoMunicipal", "Inscrição Municipal", "1234567"},
        {"V-A52", "EncerramentoExercicio", "Encerramento do Exercício", "31/12"},
    };
    for (const auto &c : curtos) {
        caso(qPrintable(QStringLiteral("%1 curto").arg(c.regra)), {cad({{c.coluna, "12"}})}, c.regra,
             {erro(ident, QString::fromUtf8(c.campo), ni)});
        caso(qPrintable(QStringLiteral("%1 informado").arg(c.regra)), {cad({{c.coluna, c.valor}})}, c.regra, {});
    }

    // V-A53 and V-A54 apply only to base years before 2009: 2008 gets the error, 2009 does not.
    caso("V-A53 antes de 2009", 2008, {}, {"V-A53"}, {erro(ident, "Isenção e imunidade", "Não Informadas")});
    caso("V-A53 informado", 2008, {cad({{"Isenta", 1}})}, {"V-A53"}, {});
    caso("V-A53 em 2009", 2009, {}, {"V-A53"}, {});
    caso("V-A54 antes de 2009", 2008, {}, {"V-A54"}, {erro(ident, "Inscrição no SIMPLES", "Não Informada")});
    caso("V-A54 informado", 2008, {cad({{"LucroReal", 2}})}, {"V-A54"}, {});
    caso("V-A54 em 2009", 2009, {}, {"V-A54"}, {});

    caso("V-A55 vazio", {}, "V-A55", {aviso("Estatuto", "Número de reformas", ni)});
    caso("V-A55 zero é informado", {cad({{"EstatutoNumeroReformas", 0}})}, "V-A55", {});
    // The date of the last reform is asked only when at least one reform is declared, as the zero
    // case below shows.
    caso("V-A56 reformado sem data", {cad({{"EstatutoNumeroReformas", 2}})}, "V-A56",
         {aviso("Estatuto", "Data última reforma", ni)});
    caso("V-A56 reformado com data",
         {cad({{"EstatutoNumeroReformas", 2}, {"EstatutoDataUltimaReforma", QDate(2012, 5, 6)}})}, "V-A56", {});
    caso("V-A56 nunca reformado", {cad({{"EstatutoNumeroReformas", 0}})}, "V-A56", {});

    const QString estatuto = erro("Estatuto", "Transcrição do Estatuto (MÍN. 300 CARACTERES)", ni);
    caso("V-A57 vazio", {}, "V-A57", {estatuto});
    // 299 letters wrapped in blanks and a line break still fail, so the length is counted after
    // trimming. Exactly 300 passes.
    caso("V-A57 299 entre brancos", {cad({{"EstatutoTranscricao", QString("   " + texto(299) + "\r\n  ")}})},
         "V-A57", {estatuto});
    caso("V-A57 300", {cad({{"EstatutoTranscricao", texto(300)}})}, "V-A57", {});

    const QString ri = QStringLiteral("Regimento Interno");
    // RegimentoInterno 1 means there are internal rules and 2 means there are none. V-A59 and
    // V-A60 apply only under 1.
    caso("V-A58 sem resposta", {}, "V-A58", {erro(ri, "Regimento", ni)});
    caso("V-A58 respondido", {cad({{"RegimentoInterno", 2}})}, "V-A58", {});
    caso("V-A59 sem número", {cad({{"RegimentoInterno", 1}})}, "V-A59", {aviso(ri, "Número de reformas", ni)});
    caso("V-A59 zero reformas", {cad({{"RegimentoInterno", 1}, {"RINumeroReformas", 0}})}, "V-A59", {});
    caso("V-A59 sem regimento", {cad({{"RegimentoInterno", 2}})}, "V-A59", {});
    // "  X " trims to a single letter and counts as no transcription.
    caso("V-A60 sem transcrição", {cad({{"RegimentoInterno", 1}, {"RITranscricao", "  X "}})}, "V-A60",
         {erro(ri, "Transcrição do Reg. Interno", ni)});
    caso("V-A60 transcrito", {cad({{"RegimentoInterno", 1}, {"RITranscricao", "ART. 1º"}})}, "V-A60", {});
    caso("V-A60 sem regimento", {cad({{"RegimentoInterno", 2}})}, "V-A60", {});

    const QString fin = QStringLiteral("Finalidade");
    caso("V-A61 vazio", {}, "V-A61", {aviso(fin, "Missão", "Não Informada")});
    caso("V-A61 informado", {cad({{"Missao", "ACOLHER"}})}, "V-A61", {});
    caso("V-A62 vazio", {}, "V-A62", {erro(fin, "Principal Área de Atuação", ni)});
    // The description is set as well, so this row checks V-A62 alone and not V-A63's condition.
    caso("V-A62 informado", {cad({{"PrincipalAreaAtuacao", "14."}, {"PrincipalAreaOutra", "ESPORTE"}})}, "V-A62",
         {});
    const QString outra = erro(fin, "Principal Área de Atuação", "Indicada outra mas não informada");
    // Area "14." asks for a written description, while an area such as "01." does not.
    caso("V-A63 outra sem descrição", {cad({{"PrincipalAreaAtuacao", "14."}})}, "V-A63", {outra});
    caso("V-A63 outra descrita", {cad({{"PrincipalAreaAtuacao", "14."}, {"PrincipalAreaOutra", "ESPORTE"}})},
         "V-A63", {});
    caso("V-A63 área da lista", {cad({{"PrincipalAreaAtuacao", "01."}})}, "V-A63", {});
}

// Character, certificates, qualifications and other registrations.
void TstRegrasA::registros_data()
{
    colunas();
    const QString reg = QStringLiteral("Registros");
    const QString ni = QStringLiteral("Não informado");

    // V-A64 applies from base year 2019. The same empty report in 2018 gives nothing.
    caso("V-A64 em 2019", 2019, {}, {"V-A64"}, {erro(reg, "Caracterização", "Não Informada")});
    caso("V-A64 informada", 2019, {cad({{"Caracteristica", 3}})}, {"V-A64"}, {});
    caso("V-A64 em 2018", 2018, {}, {"V-A64"}, {});
    const QString outraCar = erro(reg, "Outra Caracterização", "Não Informada");
    // Characteristic 9 asks for a description, and a lone blank does not count as one.
    caso("V-A65 outra sem texto", 2019, {cad({{"Caracteristica", 9}, {"CaracteristicaOutro", " "}})}, {"V-A65"},
         {outraCar});
    caso("V-A65 outra com texto", 2019, {cad({{"Caracteristica", 9}, {"CaracteristicaOutro", "CLUBE"}})},
         {"V-A65"}, {});
    caso("V-A65 da lista", 2019, {cad({{"Caracteristica", 3}})}, {"V-A65"}, {});
    caso("V-A65 em 2018", 2018, {cad({{"Caracteristica", 9}})}, {"V-A65"}, {});

    caso("V-A66 sem resposta", {}, "V-A66", {erro(reg, "CEBAS", ni)});
    caso("V-A66 respondido", {cad({{"CertificadoFilantropia", 2}})}, "V-A66", {});

    // A yes/no flag with three spheres (or areas) under it.
    const struct {
        // One certificate or status group: its yes/no column, the three sphere columns, the rule
        // and label for each sphere, and the rule and label for the "all three are no" check.
        const char *flag;
        const char *esfera[3];
        const char *regraEsfera[3];
        const char *campoEsfera[3];
        const char *regraTodas, *campoTodas;
    } grupos[] = {
        {"CertificadoFilantropia", {"CFAssSocial", "CFSaude", "CFEducacao"}, {"V-A67", "V-A69", "V-A71"},
         {"CEBAS Assistência social", "CEBAS Saúde", "CEBAS Educação"}, "V-A73",
         "CEBAS: Ass.Social, Saúde, Educação"},
        {"DUP", {"DUPMunicipal", "DUPEstadual", "DUPFederal"}, {"V-A75", "V-A76", "V-A77"},
         {"Decl. UTil. Públ. Municipal", "Decl. UTil. Públ. Estadual", "Decl. UTil. Públ. Federal"}, "V-A78",
         "Utilidade Pública Federal: Estadual, Municipal"},
        {"OSCIP", {"OSCIPLegMunicipal", "OSCIPLegEstadual", "OSCIPLegFederal"}, {"V-A80", "V-A81", "V-A82"},
         {"OSCIP Municipal", "OSCIP Estadual", "OSCIP Federal"}, "V-A83", "OSCIP Federal: Estadual, Municipal"},
        {"OrgSocial", {"OSLegMunicipal", "OSLegEstadual", "OSLegFederal"}, {"V-A86", "V-A87", "V-A88"},
         {"OS Municipal", "OS Estadual", "OS Federal"}, "V-A89",
         "Organização Social: Federal, Estadual, Municipal"},
    };
    // For each group, every sphere gets four rows and the all-no check gets three.
    for (const auto &g : grupos) {
        const QVariantMap sim{{g.flag, 1}};
        const QVariantMap nao{{g.flag, 2}};
        for (int i = 0; i < 3; ++i) {
            const char *r = g.regraEsfera[i];
            const QString campo = QString::fromUtf8(g.campoEsfera[i]);
            // Under "yes", an unanswered sphere is a warning. Answering 1 or 2 clears it, and a
            // "no" flag skips it.
            caso(qPrintable(QStringLiteral("%1 sem resposta").arg(r)), {cad(com(sim, {{g.esfera[i], nada}}))}, r,
                 {aviso(reg, campo, ni)});
            caso(qPrintable(QStringLiteral("%1 sim").arg(r)), {cad(com(sim, {{g.esfera[i], 1}}))}, r, {});
            caso(qPrintable(QStringLiteral("%1 não").arg(r)), {cad(com(sim, {{g.esfera[i], 2}}))}, r, {});
            caso(qPrintable(QStringLiteral("%1 flag não").arg(r)), {cad(com(nao, {{g.esfera[i], nada}}))}, r, {});
        }
        const QVariantMap todasNao{{g.esfera[0], 2}, {g.esfera[1], 2}, {g.esfera[2], 2}};
        const QString todas = erro(reg, QString::fromUtf8(g.campoTodas), ni);
        const char *r = g.regraTodas;
        // With the flag "yes" and every sphere "no", the all-no rule gives an error. One sphere
        // answered yes clears it.
        caso(qPrintable(QStringLiteral("%1 todas não").arg(r)), {cad(com(sim, todasNao))}, r, {todas});
        caso(qPrintable(QStringLiteral("%1 uma sim").arg(r)),
             {cad(com(com(sim, todasNao), {{g.esfera[1], 1}}))}, r, {});
        caso(qPrintable(QStringLiteral("%1 flag não").arg(r)), {cad(com(nao, todasNao))}, r, {});
    }
    // The certificate's areas answered all "no": only the error, none of the area warnings.
    caso("V-A67..73 três áreas não", 2015,
         {cad({{"CertificadoFilantropia", 1}, {"CFAssSocial", 2}, {"CFSaude", 2}, {"CFEducacao", 2}})},
         ids(67, 73), {erro(reg, "CEBAS: Ass.Social, Saúde, Educação", ni)});

    // The CEBAS areas also need a PDF of the certificate once the area is answered "yes".
    const struct {
        const char *regra, *area, *arquivo, *campo;
    } cebas[] = {
        {"V-A68", "CFAssSocial", "CebasAssSocpdf", "CEBAS Assistência social"},
        {"V-A70", "CFSaude", "CebasSaudepdf", "CEBAS Saúde"},
        {"V-A72", "CFEducacao", "CebasEducpdf", "CEBAS Educação"},
    };
    for (const auto &c : cebas) {
        const QVariantMap area{{"CertificadoFilantropia", 1}, {c.area, 1}};
        // The area is answered yes, but there is no file.
        caso(qPrintable(QStringLiteral("%1 sem pdf").arg(c.regra)), {cad(area)}, c.regra,
             {aviso(reg, QString::fromUtf8(c.campo), "Pdf Não informado")});
        caso(qPrintable(QStringLiteral("%1 com pdf").arg(c.regra)), {cad(com(area, {{c.arquivo, pdf()}}))},
             c.regra, {});
        caso(qPrintable(QStringLiteral("%1 área não").arg(c.regra)), {cad(com(area, {{c.area, 2}}))}, c.regra, {});
        caso(qPrintable(QStringLiteral("%1 sem certificado").arg(c.regra)),
             {cad(com(area, {{"CertificadoFilantropia", 2}}))}, c.regra, {});
    }

    // Top-level yes/no questions: no answer is an error, and either 1 or 2 clears it.
    const struct {
        const char *regra, *coluna, *campo;
    } perguntas[] = {
        {"V-A74", "DUP", "Declaração de Utilidade Pública"},
        {"V-A79", "OSCIP", "OSCIP"},
        {"V-A84", "OrgSocial", "OS"},
        {"V-A85", "IncentivoFiscal", "Captação de recursos via incentivo fiscal"},
        {"V-A90", "OutrosReg", "Outros Registros"},
    };
    for (const auto &p : perguntas) {
        caso(qPrintable(QStringLiteral("%1 sem resposta").arg(p.regra)), {}, p.regra,
             {erro(reg, QString::fromUtf8(p.campo), ni)});
        caso(qPrintable(QStringLiteral("%1 não").arg(p.regra)), {cad({{p.coluna, 2}})}, p.regra, {});
        caso(qPrintable(QStringLiteral("%1 sim").arg(p.regra)), {cad({{p.coluna, 1}})}, p.regra, {});
    }

    // Answering yes to other registrations needs at least one DadosRegistros row.
    caso("V-A91 sim sem registros", {cad({{"OutrosReg", 1}})}, "V-A91",
         {erro(reg, "Outros Registros", "Nenhum registro informado")});
    caso("V-A91 sim com registro", {cad({{"OutrosReg", 1}}), linha("DadosRegistros", {{"Registro", "CMAS 12"}})},
         "V-A91", {});
    caso("V-A91 não", {cad({{"OutrosReg", 2}})}, "V-A91", {});
}

// The legal representative and the governing bodies.
void TstRegrasA::representanteEOrgaos_data()
{
    colunas();
    const QString rl = QStringLiteral("Representante legal");
    const QString ni = QStringLiteral("Não informado");
    // One entry per field of the legal representative: the rule, the column, the label, error or
    // warning, a value that counts as missing, and a value that passes.
    const struct {
        const char *regra, *coluna, *campo;
        bool erro;
        QVariant curto, valor;
    } representante[] = {
        {"V-A92", "NomeRepresentanteLegal", "Nome", true, "JO", "JOÃO DA SILVA"},
        {"V-A93", "RLLogradouro", "Logradouro", true, nada, "RUA A"},
        {"V-A94", "RLCargo", "Cargo", true, "  ", "PRESIDENTE"},
        {"V-A95", "RLUF", "UF", true, "  ", "33"},
        {"V-A96", "RLMunicipio", "Município", true, "33", "3304557"},
        {"V-A97", "RLCEP", "CEP", true, nada, "20000-000"},
        {"V-A98", "RLTelefone", "Telefone", false, nada, "2222-3333"},
    };
    for (const auto &r : representante) {
        const QString campo = QString::fromUtf8(r.campo);
        caso(qPrintable(QStringLiteral("%1 faltando").arg(r.regra)), {cad({{r.coluna, r.curto}})}, r.regra,
             {r.erro ? erro(rl, campo, ni) : aviso(rl, campo, ni)});
        caso(qPrintable(QStringLiteral("%1 informado").arg(r.regra)), {cad({{r.coluna, r.valor}})}, r.regra, {});
    }
    // A two-letter state is blank only when it holds blanks.
    caso("V-A95 uma letra", {cad({{"RLUF", "3"}})}, "V-A95", {});

    const QString gestao = QStringLiteral("Aspectos da Gestão");
    const QString orgaosInst = QStringLiteral("Órgãos da Instituição");
    // The meetings of the deliberative body are asked only once that body has a name.
    caso("V-A99 sem reuniões", {orgaos({{"ODDenominacao", "CONSELHO CURADOR"}})}, "V-A99",
         {aviso(gestao, "Reuniões do Órgão Deliberativo", ni)});
    caso("V-A99 com reuniões",
         {orgaos({{"ODDenominacao", "CONSELHO CURADOR"}}), cad({{"ReuniaoConsSuperior", "MENSAIS"}})}, "V-A99", {});
    caso("V-A99 sem órgão", {}, "V-A99", {});

    // The deliberative body and the management body share the same three checks: its member count,
    // its meetings and its name.
    const struct {
        const char *regraNumero, *regraReuniao, *regraNome, *denominacao, *numero, *campoNumero, *campoNome;
    } corpos[] = {
        {"V-A100", "V-A99", "V-A101", "ODDenominacao", "ODNumeroMembros", "Núm. membros Órgão deliberativo",
         "Órgão deliberativo"},
        {"V-A103", "V-A102", "V-A104", "OGDenominacao", "OGNumeroMembros", "Núm. membros do Órgão Gestão",
         "Órgão de gestão"},
    };
    // A named body without a member count is an error. The "not foreseen" denominations exempt the
    // body, and a name as short as "CA" gives the name warning.
    for (const auto &c : corpos) {
        const QString numero = erro(orgaosInst, QString::fromUtf8(c.campoNumero), ni);
        const char *r = c.regraNumero;
        caso(qPrintable(QStringLiteral("%1 sem número").arg(r)), {orgaos({{c.denominacao, "CONSELHO"}})}, r,
             {numero});
        caso(qPrintable(QStringLiteral("%1 com número").arg(r)),
             {orgaos({{c.denominacao, "CONSELHO"}, {c.numero, 5}})}, r, {});
        caso(qPrintable(QStringLiteral("%1 não previsto").arg(r)),
             {orgaos({{c.denominacao, "NÃO PREVISTO NO ESTATUTO"}})}, r, {});
        caso(qPrintable(QStringLiteral("%1 não possui").arg(r)),
             {orgaos({{c.denominacao, "NÃO PREVISTO/NÃO POSSUI"}})}, r, {});
        caso(qPrintable(QStringLiteral("%1 sem órgão").arg(r)), {}, r, {});
        caso(qPrintable(QStringLiteral("%1 sem denominação").arg(c.regraNome)), {orgaos({{c.denominacao, "CA"}})},
             c.regraNome, {aviso(orgaosInst, QString::fromUtf8(c.campoNome), ni)});
        caso(qPrintable(QStringLiteral("%1 com denominação").arg(c.regraNome)),
             {orgaos({{c.denominacao, "CONSELHO"}})}, c.regraNome, {});
    }
    caso("V-A102 sem reuniões", {orgaos({{"OGDenominacao", "DIRETORIA"}})}, "V-A102",
         {aviso(gestao, "Reuniões do Órgão de Gestão", ni)});
    caso("V-A102 com reuniões",
         {orgaos({{"OGDenominacao", "DIRETORIA"}}), cad({{"ReuniaoDiretoria", "SEMANAIS"}})}, "V-A102", {});
    caso("V-A102 sem órgão", {}, "V-A102", {});

    // The superior body needs only to be not blank for its meetings to be asked.
    const QString superior = aviso(gestao, "Reuniões do Órgão Superior", ni);
    // A short name such as "AG" still counts as having a superior body, while "  " counts as none.
    caso("V-A105 sem reuniões", {orgaos({{"OrgaoSuperior", "ASSEMBLEIA GERAL"}})}, "V-A105", {superior});
    caso("V-A105 nome curto", {orgaos({{"OrgaoSuperior", "AG"}})}, "V-A105", {superior});
    caso("V-A105 com reuniões",
         {orgaos({{"OrgaoSuperior", "AG"}}), cad({{"ReuniaoOrgaoSuperior", "ANUAIS"}})}, "V-A105", {});
    caso("V-A105 sem órgão", {orgaos({{"OrgaoSuperior", "  "}})}, "V-A105", {});

    // The internal control body is asked for without any condition, so an empty report already
    // warns.
    caso("V-A106 sem denominação", {}, "V-A106", {aviso(orgaosInst, "Órgão de Controle Interno", ni)});
    caso("V-A106 com denominação", {orgaos({{"OCIDenominacao", "CONSELHO FISCAL"}})}, "V-A106", {});
    // Only associations are asked for a superior body.
    caso("V-A107 associação sem órgão", {cad({{"ClassificacaoSociedade", 2}})}, "V-A107",
         {aviso(orgaosInst, "Órgão Superior", ni)});
    caso("V-A107 associação com órgão",
         {cad({{"ClassificacaoSociedade", 2}}), orgaos({{"OrgaoSuperior", "ASSEMBLEIA GERAL"}})}, "V-A107", {});
    caso("V-A107 fundação", {cad({{"ClassificacaoSociedade", 1}})}, "V-A107", {});
}

namespace {

// Management body "DIRETORIA" declared with one member. The member rules below check members only
// when some body is declared.
const QVariantMap kDiretoria{{"OGDenominacao", "DIRETORIA"}, {"OGNumeroMembros", 1}};

// A complete member living in Brazil, with changes applied over it. Its TipoMandato is 0, and the
// term rows below show that 1 exempts the term-end checks.
QVariantMap residente(const QVariantMap &mudancas = {})
{
    return com({{"Nome", "MARIA DA SILVA"},
                {"Orgao", "DIRETORIA"},
                {"Cargo", "PRESIDENTE"},
                {"CPF", CpfExemplo(1)},
                {"CI", "12.345.678-9"},
                {"InicioMandato", QDate(2014, 1, 1)},
                {"TerminoMandato", QDate(2016, 12, 31)},
                {"TipoMandato", 0},
                {"Logradouro", "RUA A"},
                {"Estado", "33"},
                {"Municipio", "3304557"},
                {"CEP", "20000-000"},
                {"data_nascto", QDate(1960, 2, 3)}},
               mudancas);
}

// A complete member abroad. For such a member, CI holds the nationality, Municipio the city, Email
// the state, and Bairro the country, as the labels in noExterior show. Estado "X" is what sets
// this member apart from one in Brazil.
QVariantMap estrangeiro(const QVariantMap &mudancas = {})
{
    return com({{"Nome", "JOHN SMITH"},
                {"Orgao", "DIRETORIA"},
                {"Cargo", "VOGAL"},
                {"CI", "BRITÂNICA"},
                {"InicioMandato", QDate(2014, 1, 1)},
                {"TipoMandato", 1},
                {"Logradouro", "10 DOWNING STREET"},
                {"Bairro", "REINO UNIDO"},
                {"Municipio", "LONDRES"},
                {"Email", "GREATER LONDON"},
                {"Estado", "X"}},
               mudancas);
}

Passo membro(const QVariantMap &m) { return linha("DadosMembros", m); }

} // namespace

// Each member of the governing bodies in turn.
void TstRegrasA::membros_data()
{
    colunas();
    const QString ni = QStringLiteral("Não informado");
    const QString integrantes = QStringLiteral("Informações dos integrantes");
    const QString maria = QStringLiteral("MARIA DA SILVA");
    const QString john = QStringLiteral("JOHN SMITH");
    const Passo diretoria = orgaos(kDiretoria);

    // Declaring a body but listing no members is an error, and declaring nothing gives nothing.
    caso("V-A108 sem integrantes", {diretoria}, "V-A108",
         {erro(integrantes, "Integrantes da Instituição", "Não informados")});
    caso("V-A108 com integrante", {diretoria, membro(residente())}, "V-A108", {});
    caso("V-A108 nenhum declarado", {}, "V-A108", {});
    // A member count for the internal control body alone also counts as a declared body.
    caso("V-A108 só controle interno declarado", {orgaos({{"OCINumeroMembros", 3}})}, "V-A108",
         {erro(integrantes, "Integrantes da Instituição", "Não informados")});

    // A name as short as "M" is reported under the section title, since the member has no usable
    // name to report under.
    caso("V-A109 sem nome", {diretoria, membro(residente({{"Nome", "M"}}))}, "V-A109", {erro(integrantes, "Nome", ni)});
    caso("V-A109 com nome", {diretoria, membro(residente())}, "V-A109", {});
    // Without any declared body, the member rules do not look at members.
    caso("V-A109 nenhum declarado", {membro(residente({{"Nome", "M"}}))}, "V-A109", {});
    caso("V-A110 sem órgão", {diretoria, membro(residente({{"Orgao", nada}}))}, "V-A110", {erro(maria, "Órgão", ni)});
    caso("V-A110 estrangeiro sem órgão", {diretoria, membro(estrangeiro({{"Orgao", "DI"}}))}, "V-A110",
         {erro(john, "Órgão", ni)});
    caso("V-A110 com órgão", {diretoria, membro(residente())}, "V-A110", {});
    caso("V-A110 nenhum declarado", {membro(residente({{"Orgao", nada}}))}, "V-A110", {});

    // Rules of a member living in Brazil: not applied to a member abroad.
    const struct {
        const char *regra, *coluna, *campo, *mensagem;
        bool erro;
        QVariant curto;
    } noBrasil[] = {
        {"V-A111", "Cargo", "Cargo", "Não informado", true, "PR"},
        {"V-A112", "CPF", "CPF", "Não informado", true, nada},
        {"V-A114", "CI", "CI", "Não informado", true, nada},
        {"V-A115", "InicioMandato", "Início Mandato", "Não informado", true, nada},
        {"V-A116", "TerminoMandato", "Término Mandato", "Não informado", false, nada},
        {"V-A119", "Logradouro", "Logradouro", "Não informado", true, "R"},
        {"V-A121", "Municipio", "Município", "Não informado", true, nada},
        {"V-A122", "CEP", "CEP", "Não informado", true, "20"},
    };
    // Four rows per rule: missing, complete, a member abroad with the same gap, and no body
    // declared.
    for (const auto &c : noBrasil) {
        const QString campo = QString::fromUtf8(c.campo), mensagem = QString::fromUtf8(c.mensagem);
        caso(qPrintable(QStringLiteral("%1 faltando").arg(c.regra)), {diretoria, membro(residente({{c.coluna, c.curto}}))},
             c.regra, {c.erro ? erro(maria, campo, mensagem) : aviso(maria, campo, mensagem)});
        caso(qPrintable(QStringLiteral("%1 completo").arg(c.regra)), {diretoria, membro(residente())}, c.regra, {});
        // TipoMandato is forced to 0, so that only the Estado "X" marker is what exempts the
        // foreign member.
        caso(qPrintable(QStringLiteral("%1 estrangeiro").arg(c.regra)),
             {diretoria, membro(estrangeiro({{c.coluna, c.curto}, {"TipoMandato", 0}}))}, c.regra, {});
        caso(qPrintable(QStringLiteral("%1 nenhum declarado").arg(c.regra)), {membro(residente({{c.coluna, c.curto}}))},
             c.regra, {});
    }
    caso("V-A120 sem UF", {diretoria, membro(residente({{"Estado", nada}}))}, "V-A120", {erro(maria, "UF", ni)});
    caso("V-A120 com UF", {diretoria, membro(residente())}, "V-A120", {});
    caso("V-A120 nenhum declarado", {membro(residente({{"Estado", nada}}))}, "V-A120", {});

    // CPF: missing is an error; a placeholder is a warning.
    const QString inconsistente = aviso(maria, "CPF", "Inconsistente");
    // A CPF of one repeated digit or of all zeros is present but invalid, and gives only a
    // warning.
    caso("V-A113 dígito repetido", {diretoria, membro(residente({{"CPF", "111.111.111-11"}}))}, "V-A113",
         {inconsistente});
    caso("V-A113 zeros", {diretoria, membro(residente({{"CPF", "000.000.000-00"}}))}, "V-A113", {inconsistente});
    // An empty mask counts as present for V-A112 but as inconsistent for V-A113. A truly empty CPF
    // gets only V-A112's error.
    caso("V-A112 e V-A113 máscara vazia", 2015, {diretoria, membro(residente({{"CPF", ".   .   -"}}))},
         {"V-A112", "V-A113"}, {inconsistente});
    caso("V-A112 e V-A113 vazio", 2015, {diretoria, membro(residente({{"CPF", nada}}))}, {"V-A112", "V-A113"},
         {erro(maria, "CPF", ni)});
    caso("V-A113 válido", {diretoria, membro(residente())}, "V-A113", {});
    caso("V-A113 estrangeiro", {diretoria, membro(estrangeiro({{"CPF", "111.111.111-11"}}))}, "V-A113", {});
    caso("V-A113 nenhum declarado", {membro(residente({{"CPF", "111.111.111-11"}}))}, "V-A113", {});

    // The end of the term.
    caso("V-A116 mandato sem prazo", {diretoria, membro(residente({{"TipoMandato", 1}, {"TerminoMandato", nada}}))},
         "V-A116", {});
    const QString anteriorExercicio = aviso(maria, "Término Mandato", "Anterior ao exercício");
    const QString anteriorInicio = erro(maria, "Término Mandato", "Anterior ao início");
    // With base year 2015, a term that ended on 2014-12-31 ended before the exercise, while
    // 2015-01-01 falls within it.
    caso("V-A117 terminou antes do exercício", {diretoria, membro(residente({{"TerminoMandato", QDate(2014, 12, 31)}}))},
         "V-A117", {anteriorExercicio});
    caso("V-A117 termina no exercício", {diretoria, membro(residente({{"TerminoMandato", QDate(2015, 1, 1)}}))},
         "V-A117", {});
    caso("V-A117 mandato sem prazo",
         {diretoria, membro(residente({{"TerminoMandato", QDate(2014, 12, 31)}, {"TipoMandato", 1}}))}, "V-A117", {});
    caso("V-A117 estrangeiro",
         {diretoria, membro(estrangeiro({{"TerminoMandato", QDate(2014, 12, 31)}, {"TipoMandato", 0}}))}, "V-A117",
         {});
    caso("V-A117 nenhum declarado", {membro(residente({{"TerminoMandato", QDate(2014, 12, 31)}}))}, "V-A117", {});
    caso("V-A118 termina antes de começar",
         {diretoria, membro(residente({{"InicioMandato", QDate(2015, 6, 1)}, {"TerminoMandato", QDate(2015, 5, 31)}}))},
         "V-A118", {anteriorInicio});
    // An end on the same day as the start is allowed, so only an end strictly earlier is an error.
    caso("V-A118 mesmo dia",
         {diretoria, membro(residente({{"InicioMandato", QDate(2015, 6, 1)}, {"TerminoMandato", QDate(2015, 6, 1)}}))},
         "V-A118", {});
    caso("V-A118 sem início", {diretoria, membro(residente({{"InicioMandato", nada}}))}, "V-A118", {});
    caso("V-A118 mandato sem prazo",
         {diretoria, membro(residente({{"InicioMandato", QDate(2015, 6, 1)}, {"TerminoMandato", QDate(2015, 5, 31)},
                                       {"TipoMandato", 1}}))},
         "V-A118", {});
    caso("V-A118 nenhum declarado",
         {membro(residente({{"InicioMandato", QDate(2015, 6, 1)}, {"TerminoMandato", QDate(2015, 5, 31)}}))}, "V-A118",
         {});
    // An end before both the exercise and the start gives both findings, in rule order.
    caso("V-A117 e V-A118 juntos", 2015,
         {diretoria, membro(residente({{"InicioMandato", QDate(2015, 1, 1)}, {"TerminoMandato", QDate(2014, 12, 31)}}))},
         {"V-A117", "V-A118"}, {anteriorExercicio, anteriorInicio});

    const QString nascimento = aviso(maria, "Data de Nascimento", "Não Informada");
    // The birth date is asked from base year 2017, and only of members in Brazil.
    caso("V-A123 em 2017", 2017, {diretoria, membro(residente({{"data_nascto", nada}}))}, {"V-A123"}, {nascimento});
    caso("V-A123 informada", 2017, {diretoria, membro(residente())}, {"V-A123"}, {});
    caso("V-A123 em 2016", 2016, {diretoria, membro(residente({{"data_nascto", nada}}))}, {"V-A123"}, {});
    caso("V-A123 estrangeiro", 2017, {diretoria, membro(estrangeiro())}, {"V-A123"}, {});
    caso("V-A123 nenhum declarado", 2017, {membro(residente({{"data_nascto", nada}}))}, {"V-A123"}, {});

    // Rules of a member living abroad: not applied to a member in Brazil.
    const struct {
        // One entry per rule for a member abroad: the rule, the column, the label, the message,
        // and a value that counts as missing.
        const char *regra, *coluna, *campo, *mensagem;
        QVariant curto;
    } noExterior[] = {
        {"V-A124", "Cargo", "Cargo", "Não informado", nada},
        {"V-A125", "CI", "Nacionalidade", "Não Informada", "BR"},
        {"V-A126", "Logradouro", "Endereço completo", "Não informado", nada},
        {"V-A127", "Municipio", "Cidade", "Não Informada", "LA"},
        {"V-A128", "Email", "Estado", "Não informado", " X "},
        {"V-A129", "Bairro", "País", "Não informado", nada},
    };
    // Four rows per rule: missing, complete, a member in Brazil with the same gap, and no body
    // declared.
    for (const auto &c : noExterior) {
        caso(qPrintable(QStringLiteral("%1 faltando").arg(c.regra)), {diretoria, membro(estrangeiro({{c.coluna, c.curto}}))},
             c.regra, {erro(john, QString::fromUtf8(c.campo), QString::fromUtf8(c.mensagem))});
        caso(qPrintable(QStringLiteral("%1 completo").arg(c.regra)), {diretoria, membro(estrangeiro())}, c.regra, {});
        caso(qPrintable(QStringLiteral("%1 no Brasil").arg(c.regra)), {diretoria, membro(residente({{c.coluna, c.curto}}))},
             c.regra, {});
        caso(qPrintable(QStringLiteral("%1 nenhum declarado").arg(c.regra)), {membro(estrangeiro({{c.coluna, c.curto}}))},
             c.regra, {});
    }
    // " NY " holds two letters once trimmed and passes, while " X " above trims to one letter and
    // fails.
    caso("V-A128 estado de duas letras", {diretoria, membro(estrangeiro({{"Email", " NY "}}))}, "V-A128", {});
    // A lowercase "x" still marks the member as abroad, so the missing country is reported.
    caso("V-A129 exterior em minúscula", {diretoria, membro(estrangeiro({{"Estado", "x"}, {"Bairro", nada}}))},
         "V-A129", {erro(john, "País", ni)});

    // A long name is cut to the width of the place of the pendency.
    const QString longo = QStringLiteral("MARIA DAS GRAÇAS DE ALBUQUERQUE E SOUZA");
    // The reported place is the first 30 characters of the name.
    caso("V-A111 nome longo", {diretoria, membro(residente({{"Nome", longo}, {"Cargo", nada}}))}, "V-A111",
         {erro(longo.left(30), "Cargo", ni)});

    // Member after member, each with all of its findings.
    caso("V-A109..129 integrante a integrante", 2015,
         {orgaos({{"OGDenominacao", "DIRETORIA"}, {"OGNumeroMembros", 2}}),
          membro(residente({{"Cargo", nada}, {"CEP", nada}})), membro(estrangeiro({{"Bairro", nada}})),
          membro(residente({{"Nome", "A"}, {"Orgao", nada}}))},
         ids(109, 129),
         {erro(maria, "Cargo", ni), erro(maria, "CEP", ni), erro(john, "País", ni), erro(integrantes, "Nome", ni),
          erro("A", "Órgão", ni)});
}

// The number of members listed for each body against the number declared.
void TstRegrasA::contagemMembros_data()
{
    colunas();
    const QString integrantes = QStringLiteral("Informações dos integrantes");
    const QString delibMaior = aviso(integrantes, "Núm integrantes Órgão Delib", "Maior que informado");
    const QString delibMenor = erro(integrantes, "Núm integrantes Órgão Delib", "Menor que informado");
    const QString gestorMaior = aviso(integrantes, "Núm integrantes Órgão Gestor", "Maior que informado");
    const QString gestorMenor = erro(integrantes, "Núm integrantes Órgão Gestor", "Menor que informado");
    const QStringList contagem = ids(130, 133);
    const QVariantMap conselho{{"ODDenominacao", "CONSELHO CURADOR"}, {"ODNumeroMembros", 5}};
    // Builds n members of "CONSELHO CURADOR", each with a different name.
    auto conselheiros = [](int n) {
        Passos p;
        for (int i = 0; i < n; ++i)
            p.append(membro(residente({{"Nome", QStringLiteral("CONSELHEIRO %1").arg(i + 1)},
                                       {"Orgao", "CONSELHO CURADOR"}})));
        return p;
    };

    // The body declares 5 members. Listing 4 is an error (V-A131), while listing 6 is only a
    // warning (V-A130).
    caso("deliberativo completo", 2015, Passos{orgaos(conselho)} + conselheiros(5), contagem, {});
    caso("V-A131 deliberativo com 4 de 5", 2015, Passos{orgaos(conselho)} + conselheiros(4), contagem, {delibMenor});
    caso("V-A130 deliberativo com 6 de 5", 2015, Passos{orgaos(conselho)} + conselheiros(6), contagem, {delibMaior});
    // DIRETORIA declares 1 member. Listing 0 gives the management error, and listing 2 gives the
    // warning.
    caso("V-A133 gestão com 0 de 1", 2015, {orgaos(kDiretoria)}, contagem, {gestorMenor});
    caso("V-A132 gestão com 2 de 1", 2015, {orgaos(kDiretoria), membro(residente()), membro(residente())}, contagem,
         {gestorMaior});
    caso("gestão completa", 2015, {orgaos(kDiretoria), membro(residente())}, contagem, {});
    // Organs are compared upper-cased but not trimmed.
    caso("órgão em minúsculas conta", 2015, {orgaos(kDiretoria), membro(residente({{"Orgao", "diretoria"}}))},
         contagem, {});
    // The trailing blanks mean the member's body does not match "DIRETORIA", so the body counts 0
    // of 1.
    caso("V-A133 órgão com branco a mais não conta", 2015,
         {orgaos(kDiretoria), membro(residente({{"Orgao", "DIRETORIA  "}}))}, contagem, {gestorMenor});
    caso("V-A133 órgão curto não conta", 2015, {orgaos(kDiretoria), membro(residente({{"Orgao", "DI"}}))}, contagem,
         {gestorMenor});
    // A member whose organ names both bodies counts for the management body only.
    caso("mesmo nome nos dois órgãos", 2015,
         {orgaos({{"OGDenominacao", "DIRETORIA"}, {"OGNumeroMembros", 1}, {"ODDenominacao", "DIRETORIA"},
                  {"ODNumeroMembros", 1}}),
          membro(residente())},
         contagem, {delibMenor});
    // Bodies that are not foreseen are not counted.
    caso("deliberativo não previsto", 2015,
         {orgaos({{"ODDenominacao", "NÃO PREVISTO NO ESTATUTO"}, {"ODNumeroMembros", 2}})}, contagem, {});
    // Neither the declared count nor the listed members of a body that is not foreseen are
    // compared.
    caso("gestão não prevista com integrantes", 2015,
         {orgaos({{"OGDenominacao", "NÃO PREVISTO/NÃO POSSUI"}, {"OGNumeroMembros", 1}}), membro(residente()),
          membro(residente({{"Orgao", "NÃO PREVISTO/NÃO POSSUI"}})), membro(residente({{"Orgao", "NÃO PREVISTO/NÃO POSSUI"}}))},
         contagem, {});
    // The internal control body is counted but never compared.
    caso("controle interno não é comparado", 2015,
         {orgaos({{"OCIDenominacao", "CONSELHO FISCAL"}, {"OCINumeroMembros", 3}}),
          membro(residente({{"Orgao", "CONSELHO FISCAL"}}))},
         contagem, {});
    // The member of the internal control body leaves DIRETORIA at 0 of 1.
    caso("membro do controle interno não conta na gestão", 2015,
         {orgaos(com(kDiretoria, {{"OCIDenominacao", "CONSELHO FISCAL"}, {"OCINumeroMembros", 1}})),
          membro(residente({{"Orgao", "CONSELHO FISCAL"}}))},
         contagem, {gestorMenor});
    // Members are listed but no body is declared, so there is nothing to compare them with.
    caso("nada declarado", 2015, {membro(residente()), membro(residente())}, contagem, {});
    // With no member listed the counts are still compared, after V-A108.
    caso("V-A108 e contagem sem integrantes", 2015, {orgaos(com(conselho, kDiretoria))}, ids(108, 133),
         {erro(integrantes, "Integrantes da Instituição", "Não informados"), delibMenor, gestorMenor});
}

// The main address in the state is asked according to the configured state.
void TstRegrasA::enderecoPrincipalNoEstadoConfigurado()
{
    // One working database at a time: this one replaces the class's for the test.
    delete f;
    // Configured with "SP": the rows below expect no finding for seat 35 and all six for seat 33.
    f = new FixtureVerificacao(QStringLiteral("SP"));
    VERIFICAR_FIXTURE(*f);
    const QStringList regras = ids(9, 14);
    QVERIFY(f->NovaPrestacao(2015) > 0);
    QVERIFY(f->Definir("DadosCadastrais", {{"SedeUF", "35"}}));
    QCOMPARE(f->Rodar(regras), QStringList{});
    QVERIFY(f->Definir("DadosCadastrais", {{"SedeUF", "33"}}));
    // The six findings of V-A09 to V-A14 are counted but not compared text by text.
    QCOMPARE(f->Rodar(regras).size(), 6);
    delete f;
    // Restores a default fixture, so the slots that follow run as they did before this test.
    f = new FixtureVerificacao;
    VERIFICAR_FIXTURE(*f);
}

// A new report and the sample report: every rule runs (no misspelt field),
// and the sample has no error.
void TstRegrasA::prestacaoNovaEExemplo_data()
{
    // Base years on both sides of the year-dependent rules (2009, 2017, 2019).
    QTest::addColumn<int>("ano");
    for (int ano : {2002, 2008, 2015, 2019, 2024})
        QTest::newRow(qPrintable(QString::number(ano))) << ano;
}

void TstRegrasA::prestacaoNovaEExemplo()
{
    QFETCH(int, ano);
    const QStringList todas = ids(1, 133);
    QVERIFY(f->NovaPrestacao(ano) > 0);
    const QStringList nova = f->Rodar(todas);
    // A line starting with "ERRO:" marks a rule that did not run. None may appear, even on an
    // empty report.
    QVERIFY2(!nova.filter(QRegularExpression(QStringLiteral("^ERRO:"))).size(), qPrintable(nova.join('\n')));
    // An empty report must at least miss its classification, which shows the rules did run.
    QVERIFY(nova.contains(QStringLiteral("Cadastro|Classificação|Não selecionada|Erro")));

    // The sample, plain and with its lists, members and attachments (kept small).
    OpcoesExemplo grande;
    // The larger sample adds lists, members and attachments, so the list and PDF rules have rows
    // to check.
    grande.grande = true;
    grande.funcionarios = 4;
    grande.declaracoesRais = 1;
    grande.bytesPdf = 20000;
    grande.linhasPorLista = 2;
    for (const OpcoesExemplo &o : {OpcoesExemplo{}, grande}) {
        QString e;
        // The sample's id replaces the fixture's id before the rules are run.
        f->id = CriarPrestacaoExemplo(f->db(), ano, o, &e);
        QVERIFY2(f->id > 0, qPrintable(e));
        const QStringList exemplo = f->Rodar(todas);
        // Warnings are allowed, but neither an unrun rule nor any finding ending in "|Erro" may
        // appear.
        QVERIFY2(exemplo.filter(QRegularExpression(QStringLiteral("(^ERRO:)|(\\|Erro$)"))).isEmpty(),
                 qPrintable(exemplo.join('\n')));
    }
}

QTEST_GUILESS_MAIN(TstRegrasA)
#include "tst_regras_a.moc"
