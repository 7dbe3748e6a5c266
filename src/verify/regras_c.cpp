// Rules over funding, donations, lawsuits, imports and exports, real estate,
// employment (RAIS), activities, budget, governance practices and taxes.
//
// Most sections follow one pattern: a yes/no flag (0 not answered, 1 yes,
// 2 no). Not answered adds the section's pendency; "yes" with an empty list
// adds the empty-list pendency; "yes" with rows checks every row, from the
// first to the last, each row's rules in identifier order.

#include "verify/regras.h"

#include <functional>

namespace {

using Teste = std::function<bool(const Linha &)>;

// Messages shared by many rules; they are const char * so they can be passed where the helpers
// take plain literals.
const char *const kNaoInformado = "Não informado";
const char *const kNenhumRegistro = "Nenhum registro informado";
// The message of the inverted-dates rules (V-C23, V-C35 and others), which replaces the default
// "Não informado".
const char *const kDatasInvertidas = "Início posterior ao fim";

// --- tests on a field of a row ------------------------------------------------------

Teste curto(const char *coluna)
{
    // Each of these factories captures only a column literal and returns a row test evaluated anew
    // for each row.
    return [coluna](const Linha &l) { return Curto(l, coluna); };
}

Teste zero(const char *coluna)
{
    // Wraps the shared Zero test; used for amounts and flags where 0 means not given.
    return [coluna](const Linha &l) { return Zero(l, coluna); };
}

Teste vazio(const char *coluna)
{
    // Wraps the shared Vazio test; used in the lawsuit rules for text fields such as Natureza, UF
    // and PROCESSO.
    return [coluna](const Linha &l) { return Vazio(l, coluna); };
}

// A date with no value. A stored text that is not a date is no date either.
bool semData(const Linha &l, const char *coluna)
{
    // Because null and unparsable dates both fail isValid, nula() reports both cases with the same
    // message.
    return !l.Data(coluna).isValid();
}

Teste nula(const char *coluna)
{
    // Used for the signature, start, end and filing dates of every list.
    return [coluna](const Linha &l) { return semData(l, coluna); };
}

// Both dates given and the start later than the end.
bool datasInvertidas(const Linha &l)
{
    // A missing date makes this false, leaving that case to the nula rules. For example, start
    // 01/03/2020 and end 01/02/2020 fires, while equal dates do not.
    return !semData(l, "DataInicio") && !semData(l, "DataFim") && l.Data("DataInicio") > l.Data("DataFim");
}

// No value stored (an amount of 0 is a value).
Teste semValor(const char *coluna)
{
    // Fires only on null. Unlike zero(), an answer stored as 0 passes, which the governance and
    // tax fields of V-C129 to V-C152 rely on.
    return [coluna](const Linha &l) { return l.Nulo(coluna); };
}

// A document field (stored as bytes): empty when nothing or zero bytes are stored.
bool documentoVazio(const Linha &l, const char *coluna)
{
    // Reads the stored value before any text conversion, so a PDF held as bytes can be told apart
    // from text.
    const QVariant v = l.Bruto(coluna);
    // Unlike semConteudo in the B rules, a null value is handled explicitly here before the type
    // is looked at.
    if (v.isNull())
        return true;
    // A byte array counts as empty only when it has zero bytes; any stored content counts.
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isEmpty();
    // Other types, such as text, fall back to the shared Vazio test.
    return Vazio(l, coluna);
}

// --- flags ---------------------------------------------------------------------------

int flag(const Verificacao &v, const char *visao, const char *coluna)
{
    // A flag is always read from the first row of its view, whatever row a rule is evaluating. Per
    // the pattern above, the result is 0, 1 or 2.
    return Escolha(v.Visao(visao).Primeira(), coluna);
}

// The flag of a section of the registration row answered "yes".
Portao sim(const char *coluna, const char *visao = "qDadosCadastrais")
{
    // Only the value 1 opens the gate. A section answered 2 leaves any leftover rows of its list
    // unchecked.
    return [coluna, visao](const Verificacao &v) { return flag(v, visao, coluna) == 1; };
}

// The flag not answered.
Regra naoRespondida(const char *id, const char *coluna, const char *tipo, const char *campo,
                    const char *mensagem, const QString &problema, const char *visao = "qDadosCadastrais")
{
    // Fires when the flag column of the row in visao is zero, meaning not answered. The default
    // view is the registration row; the real estate and favourable-lawsuit flags pass od2.
    return {.id = id, .visao = visao,
            .condicao = [coluna](const Verificacao &, const Linha &l) { return Zero(l, coluna); },
            .tipo = tipo, .campo = campo, .mensagem = mensagem, .problema = problema};
}

// The flag answered "yes" and the section's list empty.
Regra listaVazia(const char *id, const char *coluna, const char *lista, const char *tipo, const char *campo,
                 const QString &problema, const char *visao = "qDadosCadastrais")
{
    return {.id = id, .visao = visao,
            .condicao = [coluna, lista](const Verificacao &v, const Linha &l) {
                // Both conditions must hold. A flag of 2, or an unanswered one, never fires this
                // rule, even when the list is empty.
                return Escolha(l, coluna) == 1 && v.Visao(lista).Vazia();
            },
            .tipo = tipo, .campo = campo, .mensagem = kNenhumRegistro, .problema = problema};
}

// A rule over every row of a list, run row by row with the other rules of
// the same list.
Regra porLinha(const char *id, const char *lista, Portao portao, Teste teste, const TextoRegra &tipo,
               const char *campo, const TextoRegra &mensagem, const QString &problema)
{
    // cadaLinha makes the rule run once per row. grupo set to the list name groups it with the
    // other rules of that list, so they are reported row by row in identifier order.
    return {.id = id, .portao = std::move(portao), .visao = lista, .cadaLinha = true, .grupo = lista,
            .condicao = [teste = std::move(teste)](const Verificacao &, const Linha &l) { return teste(l); },
            .tipo = tipo, .campo = campo, .mensagem = mensagem, .problema = problema};
}

// A funding row rule: the section's flag answered "yes".
Regra financiamento(const char *id, const char *lista, const char *flagSecao, Teste teste, const char *tipo,
                    const char *campo, const QString &problema, const char *mensagem = kNaoInformado)
{
    // The gate reads the flag from qDadosCadastrais, so a funding list is checked row by row only
    // while its section is answered "yes".
    return porLinha(id, lista, sim(flagSecao), std::move(teste), tipo, campo, mensagem, problema);
}

// --- lawsuits --------------------------------------------------------------------------

// The position of a row in its view, from 1.
QString numeroLinha(const Verificacao &v, const char *lista, const Linha &l)
{
    // Takes a reference to the view's stored rows, so the address comparison below refers to the
    // same storage the rule iterated.
    const QList<Linha> &linhas = v.Visao(lista).Linhas();
    const Linha *inicio = linhas.constData();
    // std::less gives a total order over pointers, even ones into unrelated storage, so a row from
    // another view can be rejected without undefined comparisons.
    const std::less<const Linha *> antes;
    // A row outside this list's storage gets an empty number, so the message shows only its
    // prefix.
    if (antes(&l, inicio) || !antes(&l, inicio + linhas.size()))
        return {};
    // The index is counted from 1; the third row of qAcoesJudiciais yields "3".
    return QString::number(&l - inicio + 1);
}

Regra acao(const char *id, const char *lista, const Portao &portao, Teste teste, const char *campo,
           const char *antesDoNumero)
{
    // Converted once when the rule is built, so each message only appends the number.
    const QString prefixo = QString::fromUtf8(antesDoNumero);
    // Every lawsuit rule shares this type label and the error level; only the field, the test and
    // the message prefix vary.
    return porLinha(id, lista, portao, std::move(teste), "Demonstrativos Financeiros", campo,
                    TextoRegra::Calculado([lista, prefixo](const Verificacao &v, const Linha &l) {
                        // Produces messages such as "Não informada linha 2", pointing the user at
                        // the offending row.
                        return prefixo + numeroLinha(v, lista, l);
                    }),
                    kErro);
}

// --- RAIS ---------------------------------------------------------------------------------

// From 2019 an organisation on eSocial does not declare the RAIS.
bool desobrigadaRais(const Verificacao &v)
{
    // The match is exact and case-sensitive: only the text "S" counts, not "s" or " S". The year
    // must be 2019 or later.
    return v.Cadastro().Texto("TemEsocial") == QLatin1String("S") && v.Ano() > 2018;
}

bool comRais(const Verificacao &v)
{
    // The RAIS rules V-C121 and V-C122 run only when the organisation is not exempt and
    // qDadosRAIS1 has at least one row.
    return !desobrigadaRais(v) && !v.Visao("qDadosRAIS1").Vazia();
}

// --- governance and taxes -------------------------------------------------------------

Regra aPartirDe2019(const char *id, const char *coluna, const char *tipo, const char *campo)
{
    // The gate opens from 2019. Each field fires only when nothing is stored, since semValor
    // treats 0 as an answer.
    return {.id = id, .portao = [](const Verificacao &v) { return v.Ano() > 2018; }, .visao = "qOutrosDados2",
            .condicao = [t = semValor(coluna)](const Verificacao &, const Linha &l) { return t(l); },
            .tipo = tipo, .campo = campo, .mensagem = kNaoInformado, .problema = kErro};
}

} // namespace

// Builds the C rules. Most sections repeat four steps: the unanswered flag, the empty list, then
// per-row field tests gated on the flag being 1.
QList<Regra> RegrasC()
{
    // Short aliases for a type label and two view names repeated throughout the list.
    const char *fin = "Financiamentos";
    const char *cad = "qDadosCadastrais";
    const char *od2 = "qOutrosDados2";
    // The unfavourable-lawsuit flag is read from the registration row, while the favourable one
    // lives in qOutrosDados2 under its own column name.
    const Portao desfavoraveis = sim("TemAcoesJudiciais");
    const Portao favoraveis = sim("TEMACOESJUDICIAIS2", od2);
    // Besides the flag, the real estate rows are checked only from 2018; V-C116 and V-C117 have no
    // year gate.
    const Portao imoveis = [](const Verificacao &v) { return flag(v, "qOutrosDados2", "TemImoveis") == 1 && v.Ano() > 2017; };

    // Per-row rules of one list share a grupo, so their relative order within a section matters
    // only through the identifiers they carry.
    return {
        // Grants and contributions.
        naoRespondida("V-C01", "TemAuxilios", fin, "Auxílios e contribuições", kNaoInformado, kErro)
            .Em("TemAuxilios"),
        listaVazia("V-C02", "TemAuxilios", "qAuxilios", fin, "Auxílios e contribuições", kErro).Em(kCampoLista),
        financiamento("V-C03", "qAuxilios", "TemAuxilios", curto("Orgao"), "Auxílios e contribuições", "Órgão", kErro)
            .Em("Orgao"),
        financiamento("V-C04", "qAuxilios", "TemAuxilios", nula("Data"), "Auxílios e contribuições", "Data de assinatura", kErro)
            .Em("Data"),
        financiamento("V-C05", "qAuxilios", "TemAuxilios", zero("Valor"), "Auxílios e contribuições", "Valor recebido", kAviso)
            .Em("Valor"),
        financiamento("V-C06", "qAuxilios", "TemAuxilios", zero("ValorProjeto"), "Auxílios e contribuições", "Valor do projeto", kAviso)
            .Em("ValorProjeto"),
        financiamento("V-C07", "qAuxilios", "TemAuxilios", zero("RecebidoNoAno"), "Auxílios e contribuições", "Valor recebido no ano", kAviso)
            .Em("RecebidoNoAno"),
        financiamento("V-C08", "qAuxilios", "TemAuxilios", curto("Objeto"), "Auxílios e contribuições", "Objeto", kErro)
            .Em("Objeto"),

        // Social subsidies.
        naoRespondida("V-C09", "TemSubvencoes", fin, "Subvenções sociais", kNaoInformado, kErro).Em("TemSubvencoes"),
        listaVazia("V-C10", "TemSubvencoes", "qSubvencoes", fin, "Subvenções", kErro).Em(kCampoLista),
        financiamento("V-C11", "qSubvencoes", "TemSubvencoes", curto("Orgao"), "Subvenções", "Órgão", kErro)
            .Em("Orgao"),
        financiamento("V-C12", "qSubvencoes", "TemSubvencoes", nula("Data"), "Subvenções", "Data de assinatura", kErro)
            .Em("Data"),
        financiamento("V-C13", "qSubvencoes", "TemSubvencoes", zero("Valor"), "Subvenções", "Valor recebido", kAviso)
            .Em("Valor"),
        financiamento("V-C14", "qSubvencoes", "TemSubvencoes", zero("ValorProjeto"), "Subvenções", "Valor do projeto", kAviso)
            .Em("ValorProjeto"),
        financiamento("V-C15", "qSubvencoes", "TemSubvencoes", zero("RecebidoNoAno"), "Subvenções", "Valor recebido no ano", kAviso)
            .Em("RecebidoNoAno"),
        financiamento("V-C16", "qSubvencoes", "TemSubvencoes", curto("Objeto"), "Subvenções", "Objeto", kErro)
            .Em("Objeto"),

        // Agreements.
        naoRespondida("V-C17", "TemConvenios", fin, "Convênios, acordos ou ajustes", kNaoInformado, kErro)
            .Em("TemConvenios"),
        listaVazia("V-C18", "TemConvenios", "qConvenios", fin, "Convênios", kErro).Em(kCampoLista),
        financiamento("V-C19", "qConvenios", "TemConvenios", curto("Orgao"), "Convênios", "Órgão", kErro).Em("Orgao"),
        financiamento("V-C20", "qConvenios", "TemConvenios", nula("Data"), "Convênios", "Data de assinatura", kErro)
            .Em("Data"),
        financiamento("V-C21", "qConvenios", "TemConvenios", nula("DataInicio"), "Convênios", "Data de início", kErro)
            .Em("DataInicio"),
        financiamento("V-C22", "qConvenios", "TemConvenios", nula("DataFim"), "Convênios", "Data de término", kErro)
            .Em("DataFim"),
        financiamento("V-C23", "qConvenios", "TemConvenios", datasInvertidas, "Convênios", "Data de início e término", kErro, kDatasInvertidas)
            .Em("DataInicio"),
        financiamento("V-C24", "qConvenios", "TemConvenios", zero("Valor"), "Convênios", "Valor do Convênio", kAviso)
            .Em("Valor"),
        financiamento("V-C25", "qConvenios", "TemConvenios", zero("ValorRecebido"), "Convênios", "Valor recebido", kAviso)
            .Em("ValorRecebido"),
        financiamento("V-C26", "qConvenios", "TemConvenios", zero("ValorAplicado"), "Convênios", "Valor aplicado", kAviso)
            .Em("ValorAplicado"),
        financiamento("V-C27", "qConvenios", "TemConvenios", zero("ContrapartidaInstituicao"), "Convênios", "Contrapartida", kAviso)
            .Em("ContrapartidaInstituicao"),
        financiamento("V-C28", "qConvenios", "TemConvenios", curto("Objeto"), "Convênios", "Objeto", kErro)
            .Em("Objeto"),

        // Management contracts.
        naoRespondida("V-C29", "TemContratosGestao", fin, "Contratos de gestão", kNaoInformado, kErro)
            .Em("TemContratosGestao"),
        listaVazia("V-C30", "TemContratosGestao", "qContratosGestao", fin, "Contratos de gestão", kErro)
            .Em(kCampoLista),
        financiamento("V-C31", "qContratosGestao", "TemContratosGestao", curto("Orgao"), "Contratos de gestão", "Órgão", kErro)
            .Em("Orgao"),
        financiamento("V-C32", "qContratosGestao", "TemContratosGestao", nula("Data"), "Contratos de gestão", "Data do contrato", kErro)
            .Em("Data"),
        financiamento("V-C33", "qContratosGestao", "TemContratosGestao", nula("DataInicio"), "Contratos de gestão", "Data de início", kErro)
            .Em("DataInicio"),
        financiamento("V-C34", "qContratosGestao", "TemContratosGestao", nula("DataFim"), "Contratos de gestão", "Data de término", kErro)
            .Em("DataFim"),
        financiamento("V-C35", "qContratosGestao", "TemContratosGestao", datasInvertidas, "Contratos de gestão", "Data de início e término", kErro, kDatasInvertidas)
            .Em("DataInicio"),
        financiamento("V-C36", "qContratosGestao", "TemContratosGestao", zero("Valor"), "Contratos de gestão", "Valor do contrato", kErro)
            .Em("Valor"),
        financiamento("V-C37", "qContratosGestao", "TemContratosGestao", zero("recebidonoano"), "Contratos de gestão", "Valor Recebido no ano", kAviso)
            .Em("recebidonoano"),
        financiamento("V-C38", "qContratosGestao", "TemContratosGestao", curto("Objeto"), "Contratos de gestão", "Objeto do contrato", kErro)
            .Em("Objeto"),

        // Partnership terms.
        naoRespondida("V-C39", "TemParcerias", fin, "Termos de parceria", kNaoInformado, kErro).Em("TemParcerias"),
        listaVazia("V-C40", "TemParcerias", "qParcerias", fin, "Termos de parcerias", kErro).Em(kCampoLista),
        financiamento("V-C41", "qParcerias", "TemParcerias", curto("Orgao"), "Termos de parcerias", "Órgão", kErro)
            .Em("Orgao"),
        financiamento("V-C42", "qParcerias", "TemParcerias", nula("Data"), "Termos de parcerias", "Data do contrato", kErro)
            .Em("Data"),
        financiamento("V-C43", "qParcerias", "TemParcerias", nula("DataInicio"), "Termos de parcerias", "Data de início", kErro)
            .Em("DataInicio"),
        financiamento("V-C44", "qParcerias", "TemParcerias", nula("DataFim"), "Termos de parcerias", "Data de término", kErro)
            .Em("DataFim"),
        financiamento("V-C45", "qParcerias", "TemParcerias", datasInvertidas, "Termos de parcerias", "Data de início e término", kErro, kDatasInvertidas)
            .Em("DataInicio"),
        financiamento("V-C46", "qParcerias", "TemParcerias", zero("Valor"), "Termos de parcerias", "Valor do contrato", kAviso)
            .Em("Valor"),
        financiamento("V-C47", "qParcerias", "TemParcerias", curto("Objeto"), "Termos de parcerias", "Objeto do contrato", kErro)
            .Em("Objeto"),
        financiamento("V-C48", "qParcerias", "TemParcerias", zero("RecebidoNoAno"), "Termos de parcerias", "Valor recebido no ano", kAviso)
            .Em("RecebidoNoAno"),

        // Contracts.
        naoRespondida("V-C49", "TemContratos", fin, "Contratos", kNaoInformado, kErro).Em("TemContratos"),
        listaVazia("V-C50", "TemContratos", "qContratos", fin, "Contratos", kErro).Em(kCampoLista),
        financiamento("V-C51", "qContratos", "TemContratos", curto("Orgao"), "Contratos", "Órgão", kErro).Em("Orgao"),
        financiamento("V-C52", "qContratos", "TemContratos", nula("Data"), "Contratos", "Data do contrato", kErro)
            .Em("Data"),
        financiamento("V-C53", "qContratos", "TemContratos", nula("DataInicio"), "Contratos", "Data de início", kErro)
            .Em("DataInicio"),
        financiamento("V-C54", "qContratos", "TemContratos", nula("DataFim"), "Contratos", "Data de término", kErro)
            .Em("DataFim"),
        financiamento("V-C55", "qContratos", "TemContratos", datasInvertidas, "Contratos", "Data de início e término", kErro, kDatasInvertidas)
            .Em("DataInicio"),
        financiamento("V-C56", "qContratos", "TemContratos", zero("Valor"), "Contratos", "Valor do contrato", kErro)
            .Em("Valor"),
        financiamento("V-C57", "qContratos", "TemContratos", curto("Objeto"), "Contratos", "Objeto do contrato", kErro)
            .Em("Objeto"),
        financiamento("V-C58", "qContratos", "TemContratos", zero("RecebidoNoAno"), "Contratos", "Valor recebido no ano", kAviso)
            .Em("RecebidoNoAno"),

        // Development terms.
        naoRespondida("V-C59", "TEMFOMENTO", fin, "Termo Fomento", kNaoInformado, kErro).Em("TEMFOMENTO"),
        listaVazia("V-C60", "TEMFOMENTO", "qFomento", fin, "Termo Fomento", kErro).Em(kCampoLista),
        financiamento("V-C61", "qFomento", "TEMFOMENTO", curto("Orgao"), "Termo de Fomento", "Órgão", kErro)
            .Em("Orgao"),
        financiamento("V-C62", "qFomento", "TEMFOMENTO", nula("Data"), "Termo de Fomento", "Data", kErro).Em("Data"),
        financiamento("V-C63", "qFomento", "TEMFOMENTO", nula("DataInicio"), "Termo de Fomento", "Data de início", kErro)
            .Em("DataInicio"),
        financiamento("V-C64", "qFomento", "TEMFOMENTO", nula("DataFim"), "Termo de Fomento", "Data de término", kErro)
            .Em("DataFim"),
        financiamento("V-C65", "qFomento", "TEMFOMENTO", datasInvertidas, "Termo de Fomento", "Data de início e término", kErro, kDatasInvertidas)
            .Em("DataInicio"),
        financiamento("V-C66", "qFomento", "TEMFOMENTO", zero("Valor"), "Termo de Fomento", "Valor", kErro)
            .Em("Valor"),
        financiamento("V-C67", "qFomento", "TEMFOMENTO", curto("Objeto"), "Termo de Fomento", "Objeto", kErro)
            .Em("Objeto"),
        financiamento("V-C68", "qFomento", "TEMFOMENTO", zero("RecebidoNoAno"), "Termo de Fomento", "Valor recebido no ano", kAviso)
            .Em("RecebidoNoAno"),

        // Collaboration terms.
        naoRespondida("V-C69", "TEMCOLABORACAO", fin, "Termo Colaboração", kNaoInformado, kErro).Em("TEMCOLABORACAO"),
        listaVazia("V-C70", "TEMCOLABORACAO", "qColaboracao", fin, "Termo Colaboração", kErro).Em(kCampoLista),
        financiamento("V-C71", "qColaboracao", "TEMCOLABORACAO", curto("Orgao"), "Termo de Colaboração", "Órgão", kErro)
            .Em("Orgao"),
        financiamento("V-C72", "qColaboracao", "TEMCOLABORACAO", nula("Data"), "Termo de Colaboração", "Data", kErro)
            .Em("Data"),
        financiamento("V-C73", "qColaboracao", "TEMCOLABORACAO", nula("DataInicio"), "Termo de Colaboração", "Data de início", kErro)
            .Em("DataInicio"),
        financiamento("V-C74", "qColaboracao", "TEMCOLABORACAO", nula("DataFim"), "Termo de Colaboração", "Data de término", kErro)
            .Em("DataFim"),
        financiamento("V-C75", "qColaboracao", "TEMCOLABORACAO", datasInvertidas, "Termo de Colaboração", "Data de início e término", kErro, kDatasInvertidas)
            .Em("DataInicio"),
        financiamento("V-C76", "qColaboracao", "TEMCOLABORACAO", zero("Valor"), "Termo de Colaboração", "Valor", kErro)
            .Em("Valor"),
        financiamento("V-C77", "qColaboracao", "TEMCOLABORACAO", curto("Objeto"), "Termo de Colaboração", "Objeto", kErro)
            .Em("Objeto"),
        financiamento("V-C78", "qColaboracao", "TEMCOLABORACAO", zero("RecebidoNoAno"), "Termo de Colaboração", "Valor recebido no ano", kAviso)
            .Em("RecebidoNoAno"),

        // Collaboration agreements: no value rules.
        naoRespondida("V-C79", "TEMACORDOCOLAB", fin, "Acordo Colaboração", kNaoInformado, kErro)
            .Em("TEMACORDOCOLAB"),
        listaVazia("V-C80", "TEMACORDOCOLAB", "qAcorColaboracao", fin, "Acordo Colaboração", kErro).Em(kCampoLista),
        financiamento("V-C81", "qAcorColaboracao", "TEMACORDOCOLAB", curto("Orgao"), "Acordo Colaboração", "Órgão", kErro)
            .Em("Orgao"),
        financiamento("V-C82", "qAcorColaboracao", "TEMACORDOCOLAB", nula("Data"), "Acordo Colaboração", "Data", kErro)
            .Em("Data"),
        financiamento("V-C83", "qAcorColaboracao", "TEMACORDOCOLAB", nula("DataInicio"), "Acordo Colaboração", "Data início", kErro)
            .Em("DataInicio"),
        financiamento("V-C84", "qAcorColaboracao", "TEMACORDOCOLAB", nula("DataFim"), "Acordo Colaboração", "Data término", kErro)
            .Em("DataFim"),
        financiamento("V-C85", "qAcorColaboracao", "TEMACORDOCOLAB", datasInvertidas, "Acordo Colaboração", "Data início e término", kErro, kDatasInvertidas)
            .Em("DataInicio"),
        financiamento("V-C86", "qAcorColaboracao", "TEMACORDOCOLAB", curto("Objeto"), "Acordo Colaboração", "Objeto", kErro)
            .Em("Objeto"),

        // Donations and maintainers.
        naoRespondida("V-C87", "TemDoacoes", "Relatório de atividades", "Doações realizadas", kNaoInformado, kErro)
            .Em("TemDoacoes"),
        listaVazia("V-C88", "TemDoacoes", "qDoacoes", "Relatório de atividades", "Doações realizadas", kErro)
            .Em(kCampoLista),
        naoRespondida("V-C89", "TemDoacoesRec", "Fontes de Recursos", "Doações recebidas", kNaoInformado, kAviso)
            .Em("TemDoacoesRec"),
        listaVazia("V-C90", "TemDoacoesRec", "qDoacoesRecebidas", "Fontes de Recursos", "Doações recebidas", kAviso)
            .Em(kCampoLista),
        naoRespondida("V-C91", "TemMantenedores", "Fontes de Recursos", "Mantenedores", kNaoInformado, kAviso)
            .Em("TemMantenedores"),
        listaVazia("V-C92", "TemMantenedores", "qMantenedores", "Fontes de Recursos", "Mantenedores", kErro)
            .Em(kCampoLista),

        // Lawsuits: unfavourable ones, then favourable ones, rows numbered from 1.
        naoRespondida("V-C93", "TemAcoesJudiciais", "Demonstrativos Financeiros", "Ações Judiciais Desfavoráveis", "Não Informadas", kErro)
            .Em("TemAcoesJudiciais"),
        naoRespondida("V-C94", "TEMACOESJUDICIAIS2", "Demonstrativos Financeiros", "Ações Judiciais Favoráveis", "Não Informadas", kErro, od2)
            .Em("TEMACOESJUDICIAIS2"),
        acao("V-C95", "qAcoesJudiciais", desfavoraveis, vazio("Natureza"), "Natureza de Ações Judiciais Desfavoráveis", "Não informada linha ")
            .Em("Natureza"),
        acao("V-C96", "qAcoesJudiciais", desfavoraveis, vazio("Situacao"), "Situação Ações Judiciais Desfavoráveis", "Não informada linha ")
            .Em("Situacao"),
        acao("V-C97", "qAcoesJudiciais", desfavoraveis, vazio("Risco"), "Risco Ações Judiciais Desfavoráveis", "Não informado linha ")
            .Em("Risco"),
        acao("V-C98", "qAcoesJudiciais", desfavoraveis, zero("Valor"), "Valor Ações Judiciais Desfavoráveis", "Não informado linha ")
            .Em("Valor"),
        acao("V-C99", "qAcoesJudiciais", desfavoraveis, vazio("UF"), "UF Judiciais Desfavoráveis", "Não informado linha ")
            .Em("UF"),
        acao("V-C100", "qAcoesJudiciais", desfavoraveis, vazio("VARA"), "VARA Judiciais Desfavoráveis", "Não informado linha ")
            .Em("VARA"),
        acao("V-C101", "qAcoesJudiciais", desfavoraveis, vazio("PROCESSO"), "PROCESSO Judiciais Desfavoráveis", "Não informado linha ")
            .Em("PROCESSO"),
        acao("V-C102", "qAcoesJudiciais", desfavoraveis, nula("DATA_AUTUACAO"), "Data Autuação Judiciais Desfavoráveis", "Não informado linha ")
            .Em("DATA_AUTUACAO"),
        acao("V-C103", "qAcoesJudiciais2", favoraveis, vazio("Natureza"), "Natureza de Ações Judiciais Favoráveis", "Não informada linha ")
            .Em("Natureza"),
        acao("V-C104", "qAcoesJudiciais2", favoraveis, vazio("Situacao"), "Situação Ações Judiciais Favoráveis", "Não informada linha ")
            .Em("Situacao"),
        acao("V-C105", "qAcoesJudiciais2", favoraveis, vazio("Risco"), "Risco Ações Judiciais Favoráveis", "Não informado linha ")
            .Em("Risco"),
        acao("V-C106", "qAcoesJudiciais2", favoraveis, zero("Valor"), "Valor Ações Judiciais Favoráveis", "Não informado linha ")
            .Em("Valor"),
        acao("V-C107", "qAcoesJudiciais2", favoraveis, vazio("UF"), "UF Judiciais Favoráveis", "Não informado linha ")
            .Em("UF"),
        acao("V-C108", "qAcoesJudiciais2", favoraveis, vazio("VARA"), "VARA Judiciais Favoráveis", "Não informado linha ")
            .Em("VARA"),
        acao("V-C109", "qAcoesJudiciais2", favoraveis, vazio("PROCESSO"), "PROCESSO Judiciais Favoráveis", "Não informado linha ")
            .Em("PROCESSO"),
        acao("V-C110", "qAcoesJudiciais2", favoraveis, nula("DATA_AUTUACAO"), "Data Autuação Judiciais Favoráveis", "Não informado linha ")
            .Em("DATA_AUTUACAO"),

        // Imports, exports, external volunteering, real estate.
        naoRespondida("V-C111", "TemImportacoes", "Importações/Exportações", "Importações", kNaoInformado, kAviso)
            .Em("TemImportacoes"),
        listaVazia("V-C112", "TemImportacoes", "qImportacoes", "Importações/Exportações", "Importações", kErro)
            .Em(kCampoLista),
        naoRespondida("V-C113", "TemExportacoes", "Importações/Exportações", "Exportações", kNaoInformado, kAviso)
            .Em("TemExportacoes"),
        listaVazia("V-C114", "TemExportacoes", "qExportacoes", "Importações/Exportações", "Exportações", kErro)
            .Em(kCampoLista),
        naoRespondida("V-C115", "TemVoluntarios", "Informações sociais", "Voluntariado externo", kNaoInformado, kErro)
            .Em("TemVoluntarios"),
        naoRespondida("V-C116", "TemImoveis", "Bens imóveis", "Possui bens imóveis", kNaoInformado, kErro, od2)
            .Em("TemImoveis"),
        listaVazia("V-C117", "TemImoveis", "qOutrosImoveis", "Bens imóveis", "Bens imóveis", kErro, od2)
            .Em(kCampoLista),
        porLinha("V-C118", "qOutrosImoveis", imoveis, curto("MATRICULA"), "Bens imóveis", "Bens imóveis",
                 "Matrícula imóvel não informada", kErro).Em("MATRICULA"),
        porLinha("V-C119", "qOutrosImoveis", imoveis, curto("CARTORIO"), "Bens imóveis", "Bens imóveis",
                 "Nome Cartório não informado", kErro).Em("CARTORIO"),

        // RAIS: an organisation on eSocial is exempt from 2019; otherwise the
        // declaration is checked against the salaries and the headcount.
        {.id = "V-C120", .portao = desobrigadaRais, .visao = cad,
         .condicao = [](const Verificacao &, const Linha &) { return true; },
         .tipo = "Recursos Humanos", .campo = "RAIS", .mensagem = "Desobrigada a declarar a RAIS", .problema = kAviso,
         .alvo = kCampoSecao},
        {.id = "V-C121", .portao = comRais, .visao = "qVinculos",
         .condicao = [](const Verificacao &v, const Linha &l) {
             // Fires when the Vinculos field is zero while the salary expense account is present
             // and non-zero. The Conta pointer check keeps a missing account from being treated as
             // 0.
             return Zero(l, "Vinculos") && v.Conta(QStringLiteral("04.01.01.01"))
                    && v.CentavosConta(QStringLiteral("04.01.01.01")) != 0;
         },
         .tipo = "Demonstrativos financeiros", .campo = "Despesas com salários",
         .mensagem = "Inconsistência RAIS negat.", .problema = kAviso, .alvo = CampoConta("04.01.01.01")},
        {.id = "V-C122", .portao = comRais, .visao = "qVinculos",
         .condicao = [](const Verificacao &v, const Linha &l) {
             // Compares this row's Vinculos with NumeroEmpregados from the first qDadosBalanco
             // row; any difference gives a warning at NumeroEmpregados.
             return l.Inteiro("Vinculos") != v.Visao("qDadosBalanco").Primeira().Inteiro("NumeroEmpregados");
         },
         .tipo = "Informações sobre o porte", .campo = "Número de vínculos", .mensagem = "Difere da RAIS",
         .problema = kAviso, .alvo = "NumeroEmpregados"},
        {.id = "V-C123", .portao = [](const Verificacao &v) { return !desobrigadaRais(v); }, .visao = "qDadosRAIS1",
         .condicao = [](const Verificacao &v, const Linha &) { return v.Visao("qDadosRAIS1").Vazia(); },
         .tipo = "Recursos Humanos", .campo = "RAIS", .mensagem = kNaoInformado, .problema = kErro,
         .alvo = kCampoSecao},

        // Activities report, next year's budget, person responsible.
        {.id = "V-C124", .visao = "qOutrosDados",
         .condicao = [](const Verificacao &, const Linha &l) { return documentoVazio(l, "AtividadesPDF"); },
         .tipo = "Relatório das Atividades Desenvolvidas", .campo = "Relatório das Atividades",
         .mensagem = kNaoInformado, .problema = kErro, .alvo = "AtividadesPDF"},
        {.id = "V-C125", .portao = [](const Verificacao &v) { return v.Ano() > 2016; }, .visao = "qOutrosDados",
         .condicao = [](const Verificacao &, const Linha &l) { return Zero(l, "AnoRelativ"); },
         .tipo = "Relatório das Atividades Desenvolvidas", .campo = "Ano", .mensagem = kNaoInformado,
         .problema = kErro, .alvo = "AnoRelativ"},
        {.id = "V-C126", .visao = "qOutrosDados",
         .condicao = [](const Verificacao &, const Linha &l) { return Zero(l, "ReceitasPrevistasProx"); },
         .tipo = "Orçamento", .campo = "Receita prevista próximo ano", .mensagem = "Não Informada",
         .problema = kAviso, .alvo = "ReceitasPrevistasProx"},
        {.id = "V-C127", .visao = "qOutrosDados",
         .condicao = [](const Verificacao &, const Linha &l) { return Zero(l, "DespesasPrevistasProx"); },
         .tipo = "Orçamento", .campo = "Despesa prevista próximo ano", .mensagem = "Não Informada",
         .problema = kAviso, .alvo = "DespesasPrevistasProx"},
        {.id = "V-C128", .visao = cad,
         .condicao = [](const Verificacao &, const Linha &l) { return Curto(l, "NomeResponsavelInformacao"); },
         .tipo = "Responsável pelas informações", .campo = "Nome", .mensagem = kNaoInformado, .problema = kErro,
         .alvo = "NomeResponsavelInformacao"},

        // Governance practices and taxes covered by immunity, from 2019.
        aPartirDe2019("V-C129", "PrevConselho", "Governança", "Conselho Independente").Em("PrevConselho"),
        aPartirDe2019("V-C130", "AuditoriaInterna", "Governança", "Auditoria Interna").Em("AuditoriaInterna"),
        aPartirDe2019("V-C131", "Compliance", "Governança", "Compliance").Em("Compliance"),
        aPartirDe2019("V-C132", "CondutaForn", "Governança", "Conduta Fornecedor").Em("CondutaForn"),
        aPartirDe2019("V-C133", "Anticorrupcao", "Governança", "Anticorrupção").Em("Anticorrupcao"),
        aPartirDe2019("V-C134", "EticaRespSoc", "Governança", "Ética resp.").Em("EticaRespSoc"),
        aPartirDe2019("V-C135", "ManualCompras", "Governança", "Manual compras").Em("ManualCompras"),
        aPartirDe2019("V-C136", "RecHumanos", "Governança", "Recursos Humanos").Em("RecHumanos"),
        aPartirDe2019("V-C137", "IRPJ_V", "Tributos", "IRPJ").Em("IRPJ_V"),
        aPartirDe2019("V-C138", "IR_APLIC_FIN_V", "Tributos", "IR Aplic Fin").Em("IR_APLIC_FIN_V"),
        aPartirDe2019("V-C139", "IOF_V", "Tributos", "IOF").Em("IOF_V"),
        aPartirDe2019("V-C140", "ITR_V", "Tributos", "ITR").Em("ITR_V"),
        aPartirDe2019("V-C141", "II_V", "Tributos", "II").Em("II_V"),
        aPartirDe2019("V-C142", "IE_V", "Tributos", "IE").Em("IE_V"),
        aPartirDe2019("V-C143", "IPI_V", "Tributos", "IPI").Em("IPI_V"),
        aPartirDe2019("V-C144", "ICMS_V", "Tributos", "ICMS").Em("ICMS_V"),
        aPartirDe2019("V-C145", "ITCMD_V", "Tributos", "ITCMD").Em("ITCMD_V"),
        aPartirDe2019("V-C146", "IPVA_V", "Tributos", "IPVA").Em("IPVA_V"),
        aPartirDe2019("V-C147", "ISS_V", "Tributos", "ISS").Em("ISS_V"),
        aPartirDe2019("V-C148", "ITBI_V", "Tributos", "ITBI").Em("ITBI_V"),
        aPartirDe2019("V-C149", "INSSPATRONAL_V", "Tributos", "INSS PATRONAL").Em("INSSPATRONAL_V"),
        aPartirDe2019("V-C150", "CSLL_N", "Tributos", "CSLL").Em("CSLL_N"),
        aPartirDe2019("V-C151", "PIS_V", "Tributos", "PIS").Em("PIS_V"),
        aPartirDe2019("V-C152", "COFINS_V", "Tributos", "COFINS").Em("COFINS_V"),
    };
}
