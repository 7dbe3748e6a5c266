// Every view that verification and the data print read, in opening order.
// Statements are SQLite's; a view with no order of its own returns its rows
// in row-key order, so what is built from them comes out in a stable order.

#include "verify/definicoes_visoes.h"

#include "store/schema.h"
#include "text/texto.h"

namespace {

// Builds the ORDER BY term for a table: its key from the schema, or rowid when the schema does not
// know the table or gives it no key. With a prefix the term is qualified for a join, e.g.
// ("OutrosEnderecos", "oe") gives "oe.<key>" or "oe.rowid".
QString ordemChave(const QString &tabela, const QString &prefixo = {})
{
    const Tabela *t = Esquema::Procurar(tabela);
    // rowid keeps the order stable even for a table without a declared key, so repeated runs list
    // rows alike.
    const QString chave = t && !t->chave.isEmpty() ? t->chave : QStringLiteral("rowid");
    return prefixo.isEmpty() ? chave : prefixo + QLatin1Char('.') + chave;
}

// "Select * from T where IdPrestacao=:IdPrestacao", in row-key order.
DefVisao daPrestacao(const char *nome, const QString &tabela, int passos = 1,
                     QList<CampoCalculado> calculados = {})
{
    // Only the report's own table types the columns; there is no year parameter and the view is
    // not reference data, so it is opened again for each report.
    return {nome,
            QStringLiteral("SELECT * FROM %1 WHERE IdPrestacao = :IdPrestacao ORDER BY %2")
                .arg(tabela, ordemChave(tabela)),
            {tabela}, AnoVisao::Nenhum, false, passos, std::move(calculados)};
}

// Statement accounts of the report whose codes match the patterns, joined
// with the plan of the view's year, in plan order.
DefVisao contasDoPlano(const char *nome, const QString &colunas, const QStringList &padroes, AnoVisao ano,
                       int passos)
{
    // Each pattern becomes one LIKE test and the tests are joined with OR. For example {"10.%",
    // "11.%"} gives "c.IdConta LIKE '10.%' OR c.IdConta LIKE '11.%'". The patterns go into the
    // statement as text, so they must come from the constant lists below, and there must be at
    // least one.
    QStringList cond;
    for (const QString &p : padroes)
        cond.append(QStringLiteral("c.IdConta LIKE '%1'").arg(p));
    // The OR list sits in parentheses so that the IdPrestacao test applies to every pattern. The
    // row order comes from the plan's sequence, not from the order of the patterns.
    return {nome,
            QStringLiteral("SELECT %1 FROM ContasDemonstrativos c JOIN PlanoDemonstrativos p "
                           "ON (p.IdConta = c.IdConta AND p.Ano = :Ano) "
                           "WHERE c.IdPrestacao = :IdPrestacao AND (%2) "
                           "ORDER BY p.Sequencia, p.idConta, c.IdDemonstrativo")
                .arg(colunas, cond.join(QLatin1String(" OR "))),
            {QStringLiteral("ContasDemonstrativos"), QStringLiteral("PlanoDemonstrativos")},
            ano, false, passos, {}};
}

// The account statement (every account column plus the plan's).
DefVisao contas(const char *nome, const QStringList &padroes, int passos = 1)
{
    // Uses the chart-of-accounts year for :Ano.
    return contasDoPlano(nome, QStringLiteral("c.*, p.NomeConta, p.Multiplicador, p.Sequencia, p.idConta"),
                         padroes, AnoVisao::PlanoContas, passos);
}

// The mirror-style statement (qDIPJ, qDemonstrativos).
DefVisao espelho(const char *nome, const QStringList &padroes, AnoVisao ano, int passos)
{
    // TipoConta is the first two characters of the account code, e.g. "18.001" gives "18", the
    // same prefix the patterns select on.
    return contasDoPlano(nome,
                         QStringLiteral("c.IdPrestacao, c.Valor, c.ValorAnterior, c.ValorAnoAnt, c.IdConta, "
                                        "substr(c.IdConta, 1, 2) AS TipoConta, p.NomeConta, p.Multiplicador, "
                                        "p.Sequencia, p.idConta"),
                         padroes, ano, passos);
}

// --- lookups for the calculated fields ---------------------------------------------

// A field of the first reference row whose key equals the stored code
// exactly; empty when none or when the reference view is not open.
QVariant procurar(const DadosTabelas &d, const char *visao, const char *chave, const QString &codigo,
                  const char *campo)
{
    // An empty code or a reference view that is not open gives NULL, so a calculated field stays
    // empty instead of failing.
    if (codigo.isEmpty() || !d.TemVisao(visao))
        return {};
    // Only the first row whose key equals the code is used; later rows with the same key are
    // ignored.
    const Linha *l = d.Visao(visao).Procurar(chave, codigo);
    return l ? QVariant(l->Texto(campo)) : QVariant();
}

// `coluna` is captured as a pointer, so it must outlive the list of definitions, as the string
// literals passed here do.
CampoCalculado cidade(const char *nome, const char *coluna)
{
    return {nome, 43, [coluna](const DadosTabelas &d, const Linha &l) {
                return procurar(d, "qCidade", "IdMunicipio", l.Texto(coluna), "NomeMunicipio");
            }};
}

// The default width of 2 fits a state abbreviation; callers may widen it.
CampoCalculado sigla(const char *nome, const char *coluna, int largura = 2)
{
    return {nome, largura, [coluna](const DadosTabelas &d, const Linha &l) {
                return procurar(d, "qEstado", "IdUF", l.Texto(coluna), "Sigla");
            }};
}

// Activity: the code in its usual form for the base year ("8800-6/00"),
// " - ", the name upper-cased (accented letters too: it is printed).
CampoCalculado atividade(const char *nome, const char *coluna)
{
    // The result is NULL when the code has no name in qCNAE, not merely the bare code. The code is
    // formatted according to the report's base year.
    return {nome, 120, [coluna](const DadosTabelas &d, const Linha &l) -> QVariant {
                const QString codigo = l.Texto(coluna);
                const QVariant n = procurar(d, "qCNAE", "CoCnae", codigo, "NoCnae");
                if (n.isNull())
                    return {};
                return FormatarCnae(codigo, d.Ano()) + QLatin1String(" - ") + n.toString().toUpper();
            }};
}

// Maps a 1-based code to its text, e.g. 3 to the third entry. Zero, negative values and values
// past the list give NULL. The texts are read as UTF-8 because some carry accents.
QVariant descricao(qint64 valor, std::initializer_list<const char *> textos)
{
    if (valor < 1 || valor > qint64(textos.size()))
        return {};
    return QString::fromUtf8(*(textos.begin() + (valor - 1)));
}

// The order of the appends is the opening order. The reference views come first, so they are
// already open when the calculated fields of later views look codes up in them.
QList<DefVisao> definir()
{
    const QString cnae = QStringLiteral("Cnae");
    QList<DefVisao> v;

    // Reference data.
    v.append({"qCidade", QStringLiteral("SELECT * FROM Municipios ORDER BY rowid"), {QStringLiteral("Municipios")},
              AnoVisao::Nenhum, true, 1, {}});
    // Only the classification rows of the year given to :Ano are read. Codigo has width 0, so it
    // is never cut. Descricao is the stored value as it is.
    v.append({"qCNAE", QStringLiteral("SELECT * FROM Cnae WHERE Exercicio = :Ano ORDER BY rowid"), {cnae},
              AnoVisao::Cnae, true, 1,
              {{"Codigo", 0, [](const DadosTabelas &d, const Linha &l) -> QVariant {
                    return FormatarCnae(l.Texto("CoCnae"), d.Ano());
                }},
               {"Descricao", 255, [](const DadosTabelas &, const Linha &l) -> QVariant {
                    return l.Bruto("NoCnae");
                }}}});
    // Names are sorted with the PTBR collation, and rowid breaks ties so that equal names keep a
    // fixed order.
    v.append({"qNaturezaJuridica",
              QStringLiteral("SELECT n.* FROM NaturezaJuridica n WHERE n.Exercicio = :Ano "
                             "ORDER BY n.NoNaturezaJuridica COLLATE PTBR, n.rowid"),
              {QStringLiteral("NaturezaJuridica")}, AnoVisao::NaturezaJuridica, true, 1, {}});
    v.append({"qEstado", QStringLiteral("SELECT * FROM UF ORDER BY rowid"), {QStringLiteral("UF")},
              AnoVisao::Nenhum, true, 1, {}});
    v.append({"qPlanoAreas", QStringLiteral("SELECT * FROM PlanoAreas ORDER BY rowid"),
              {QStringLiteral("PlanoAreas")}, AnoVisao::Nenhum, true, 1, {}});

    // The report.
    v.append(daPrestacao(
        "qDadosCadastrais", QStringLiteral("DadosCadastrais"), 1,
        {cidade("SedeCidade", "SedeMunicipio"), cidade("EPCidade", "EPUFMunicipio"),
         cidade("RLCidade", "RLMunicipio"), sigla("SedeEstado", "SedeUF"),
         sigla("SedeCPEstado", "SedeUFCaixaPostal"), sigla("EPEstado", "EPUFUF"),
         sigla("EPCPEstado", "EPUFUFCaixaPostal"), sigla("RLEstado", "RLUF"),
         sigla("RLCPEstado", "RLUFCaixaPostal"),
         atividade("DescricaoAtividadeEconomica", "CODIGOATIVIDADEECONOMICA"),
         {"DescricaoNaturezaJuridica", 120, [](const DadosTabelas &d, const Linha &l) -> QVariant {
              // The code is shown as its first three characters, a dash, then the fourth, e.g.
              // "2062" gives "206-2 - <name>". The whole text is upper-cased, and the result is
              // NULL when the code has no name.
              const QString codigo = l.Texto("CodigoNaturezaJuridica");
              const QVariant n = procurar(d, "qNaturezaJuridica", "CoNaturezaJuridica", codigo,
                                          "NoNaturezaJuridica");
              if (n.isNull())
                  return {};
              return QString(codigo.left(3) + QLatin1Char('-') + codigo.mid(3, 1) + QLatin1String(" - ")
                             + n.toString()).toUpper();
          }},
         {"DescricaoAreaAtuacao", 120, [](const DadosTabelas &d, const Linha &l) {
              return procurar(d, "qPlanoAreas", "IdConta", l.Texto("PrincipalAreaAtuacao"), "Nome");
          }},
         {"IsentaDescr", 30, [](const DadosTabelas &, const Linha &l) {
              // 1 gives "Isenta", 2 "Imune", 3 "Submetida a tributação"; any other value gives
              // NULL.
              return descricao(l.Inteiro("Isenta"), {"Isenta", "Imune", "Submetida a tributação"});
          }},
         {"LucroRealDescr", 30, [](const DadosTabelas &, const Linha &l) {
              // 1 gives "Sim" and 2 gives "Não"; any other value gives NULL.
              return descricao(l.Inteiro("LucroReal"), {"Sim", "Não"});
          }}}));
    v.append(daPrestacao("qOutrosDados", QStringLiteral("DadosOutros"), 1,
                         {{"AuditoriaCidade", 120,
                           [](const DadosTabelas &d, const Linha &l) {
                               return procurar(d, "qCidade", "IdMunicipio", l.Texto("AuditoriaMunicipio"),
                                               "NomeMunicipio");
                           }},
                          sigla("AuditoriaEstado", "AuditoriaUF")}));
    v.append(daPrestacao("qInstituidores", QStringLiteral("DadosInstituidores")));
    // Only PlanoAreas types the result, which is enough because its one column is PlanoAreas.Nome.
    v.append({"qAreas",
              QStringLiteral("SELECT PlanoAreas.Nome FROM ContasAreas, PlanoAreas "
                             "WHERE ContasAreas.IdPrestacao = :IdPrestacao AND ContasAreas.IdArea = PlanoAreas.IdConta "
                             "ORDER BY ContasAreas.IdConta"),
              {QStringLiteral("PlanoAreas")}, AnoVisao::Nenhum, false, 1, {}});
    v.append(daPrestacao("qAtividades", QStringLiteral("DadosAtividades")));
    v.append(daPrestacao("qDadosBalanco", QStringLiteral("DadosBalanco"), 1, {sigla("CREstado", "CRUF")}));
    v.append(daPrestacao(
        "qDadosMembros", QStringLiteral("DadosMembros"), 1,
        {{"Cidade", 120, [](const DadosTabelas &d, const Linha &l) -> QVariant {
              // Without qCidade open, both the city and the state are NULL.
              if (!d.TemVisao("qCidade"))
                  return {};
              // A member whose Estado is "X" keeps its Municipio text as the city, with no lookup.
              if (l.Texto("Estado") == QLatin1String("X"))
                  return l.Texto("Municipio");
              return procurar(d, "qCidade", "IdMunicipio", l.Texto("Municipio"), "NomeMunicipio");
          }},
         {"EstadoSigla", 3, [](const DadosTabelas &d, const Linha &l) -> QVariant {
              if (!d.TemVisao("qCidade"))
                  return {};
              // Such a member gets the fixed abbreviation "ext" instead of a lookup in qEstado.
              if (l.Texto("Estado") == QLatin1String("X"))
                  return QStringLiteral("ext");
              return procurar(d, "qEstado", "IdUF", l.Texto("Estado"), "Sigla");
          }}}));
    v.append(daPrestacao("qOrgaosGestao", QStringLiteral("DadosOrgaosGestao")));
    // Left joins: an address with an empty or unknown municipality or state
    // is still listed (with empty names), so the rules about them can see it.
    v.append({"qOutrosEnderecos",
              QStringLiteral("SELECT oe.Logradouro, oe.Numero, oe.Complemento, oe.Bairro, oe.Municipio, oe.UF, "
                             "oe.CEP, oe.Telefone, oe.Fax, oe.CaixaPostal, oe.CPUF, oe.CPCEP, oe.CNPJ, "
                             "m.NomeMunicipio, uf.Sigla FROM OutrosEnderecos oe "
                             "LEFT JOIN Municipios m ON (oe.Municipio = m.IdMunicipio) "
                             "LEFT JOIN UF uf ON (oe.UF = uf.IdUF) "
                             "WHERE oe.IdPrestacao = :IdPrestacao ORDER BY %1")
                  .arg(ordemChave(QStringLiteral("OutrosEnderecos"), QStringLiteral("oe"))),
              {QStringLiteral("OutrosEnderecos"), QStringLiteral("Municipios"), QStringLiteral("UF")},
              AnoVisao::Nenhum, false, 1, {sigla("CPEstado", "CPUF", 120)}});
    // Lists only the Registro column, ordered by the table's key or by rowid.
    v.append({"qRegistros",
              QStringLiteral("SELECT Registro FROM DadosRegistros WHERE IdPrestacao = :IdPrestacao ORDER BY %1")
                  .arg(ordemChave(QStringLiteral("DadosRegistros"))),
              {QStringLiteral("DadosRegistros")}, AnoVisao::Nenhum, false, 1, {}});
    v.append(daPrestacao("qAuxilios", QStringLiteral("FinanciamentoAuxilios")));
    // A step count of 0 adds no progress step after opening this view.
    v.append(daPrestacao("qContratos", QStringLiteral("FinanciamentoContratos"), 0));
    v.append(daPrestacao("qFomento", QStringLiteral("FinanciamentoFomento"), 0));
    v.append(daPrestacao("qColaboracao", QStringLiteral("FINANCIAMENTOCOLABORACAO"), 0));
    v.append(daPrestacao("qAcorColaboracao", QStringLiteral("FINANCIAMENTOACORCOLAB"), 1));
    v.append(daPrestacao("qConvenios", QStringLiteral("FinanciamentoConvenio")));
    v.append(daPrestacao("qContratosGestao", QStringLiteral("FinanciamentoGestao")));
    v.append(daPrestacao("qParcerias", QStringLiteral("FinanciamentoParceria")));
    v.append(daPrestacao("qSubvencoes", QStringLiteral("FinanciamentoSubvencoes")));
    // Lawsuits: the state is joined on its code.
    for (const char *nome : {"qAcoesJudiciais", "qAcoesJudiciais2"}) {
        // Each of the two view names reads its own table through the same statement.
        const QString tabela = QString::fromLatin1(nome) == QLatin1String("qAcoesJudiciais")
                                   ? QStringLiteral("OutrasAcoesJudiciais")
                                   : QStringLiteral("OutrasAcoesJudiciais2");
        // Rows are ordered by Processo, and the key breaks ties. The left join keeps a lawsuit
        // whose state code matches no UF row, with an empty Sigla.
        v.append({nome,
                  QStringLiteral("SELECT a.*, u.Sigla FROM %1 a LEFT JOIN UF u ON (u.IdUF = a.UF) "
                                 "WHERE a.IdPrestacao = :IdPrestacao ORDER BY a.Processo, %2")
                      .arg(tabela, ordemChave(tabela, QStringLiteral("a"))),
                  {tabela, QStringLiteral("UF")}, AnoVisao::Nenhum, false, 1, {}});
    }
    v.append(daPrestacao("qDoacoes", QStringLiteral("OutrasDoacoes")));
    v.append(daPrestacao("qDoacoesRecebidas", QStringLiteral("OutrasDoacoesRec")));
    v.append(daPrestacao("qExportacoes", QStringLiteral("OutrasExportacoes")));
    v.append(daPrestacao("qImportacoes", QStringLiteral("OutrasImportacoes")));
    v.append(daPrestacao("qMantenedores", QStringLiteral("OutrasMantenedores")));
    // Both tables type the columns, in this order, so a column present in both takes its type from
    // ContasRecursosHumanos.
    v.append({"qRecursosHumanos",
              QStringLiteral("SELECT * FROM ContasRecursosHumanos, PlanoRecursosHumanos "
                             "WHERE IdPrestacao = :IdPrestacao "
                             "AND ContasRecursosHumanos.IdQuestao = PlanoRecursosHumanos.IdQuestao "
                             "ORDER BY ContasRecursosHumanos.IdRH"),
              {QStringLiteral("ContasRecursosHumanos"), QStringLiteral("PlanoRecursosHumanos")},
              AnoVisao::Nenhum, false, 1, {}});
    v.append({"qContasAreas",
              QStringLiteral("SELECT PlanoAreas.Nome FROM PlanoAreas, ContasAreas "
                             "WHERE IdPrestacao = :IdPrestacao AND PlanoAreas.IdConta = ContasAreas.IdArea "
                             "ORDER BY PlanoAreas.Nome COLLATE PTBR, ContasAreas.IdConta"),
              {QStringLiteral("PlanoAreas")}, AnoVisao::Nenhum, false, 1, {}});
    // Row order follows the plan's sequence, so listing the 22 and 12 patterns after the others
    // does not move those accounts.
    v.append(espelho("qDemonstrativos",
                     {"01.%", "02.%", "03.%", "04.%", "05.%", "06.%", "22.%", "12.%"},
                     AnoVisao::PlanoContas, 0));
    // Unlike the plan-ordered statements above, this one lists every account of the report in the
    // order the accounts were stored.
    v.append({"qDemonstrativosTodos",
              QStringLiteral("SELECT Valor, ContasDemonstrativos.IdConta, Perc, NotaExplicativa, Multiplicador, "
                             "NomeConta FROM ContasDemonstrativos, PlanoDemonstrativos "
                             "WHERE ContasDemonstrativos.IdConta = PlanoDemonstrativos.IdConta "
                             "AND IdPrestacao = :IdPrestacao AND Ano = :Ano "
                             "ORDER BY ContasDemonstrativos.IdDemonstrativo"),
              {QStringLiteral("ContasDemonstrativos"), QStringLiteral("PlanoDemonstrativos")},
              AnoVisao::PlanoContas, false, 1, {}});
    // :Ano takes the year that the DIPJ mirror uses, which may differ from the chart-of-accounts
    // year.
    v.append(espelho("qDIPJ", {"18.%", "19.%", "20.%"}, AnoVisao::EspelhoDipj, 1));
    v.append(contas("qAtivoPermanente", {"07.%"}));
    v.append(contas("qFontesRecursos", {"08.%"}));
    v.append(contas("qIndicadoresSociais", {"09.%"}));
    v.append(contas("qVoluntariado", {"16.%"}));
    v.append(contas("qValorAdicionado", {"10.%", "11.%"}, 0));
    v.append({"qDadosRAIS1",
              QStringLiteral("SELECT DadosRAIS1.IdRais, DadosRAIS1.IdPrestacao, DadosRAIS1.CNPJ FROM DadosRAIS1 "
                             "WHERE IdPrestacao = :IdPrestacao ORDER BY DadosRAIS1.IdRais"),
              {QStringLiteral("DadosRAIS1")}, AnoVisao::Nenhum, false, 0, {}});
    // Always returns a single row with the count, 0 when there are none. With no tables listed,
    // the column is not typed from any table.
    v.append({"qVinculos",
              QStringLiteral("SELECT COUNT(DadosRAIS2.IdFuncionario) AS Vinculos FROM DadosRAIS2 "
                             "WHERE IdPrestacao = :IdPrestacao"),
              {}, AnoVisao::Nenhum, false, 0, {}});
    v.append(daPrestacao("qOutrosImoveis", QStringLiteral("OutrosImoveis"), 0));
    v.append(daPrestacao("qOutrosDados2", QStringLiteral("DadosOutros2"), 1,
                         {atividade("DescrAtivEcon2", "CODIGOATIVIDADEECONOMICA2"),
                          atividade("DescrAtivEcon3", "CODIGOATIVIDADEECONOMICA3")}));
    return v;
}

} // namespace

// The list is built on the first call, and C++ makes that static initialisation happen once even
// across threads. The returned reference stays valid for the program's lifetime.
const QList<DefVisao> &DefinicoesVisoes()
{
    static const QList<DefVisao> d = definir();
    return d;
}
