// Rules over the registration and governance sections: the registration row
// and addresses, institution or association data, identification numbers,
// statutes, purposes, registrations, the legal representative, governing
// bodies and their members.

#include "verify/regras.h"

#include "text/texto.h"

#include <array>

namespace {

const QString kCadastro = QStringLiteral("qDadosCadastrais");
const QString kOrgaos = QStringLiteral("qOrgaosGestao");
const QString kMembros = QStringLiteral("qDadosMembros");

// --- conditions on one field of the row the rule reads ----------------------------

Condicao curto(const char *coluna)
{
    // Each condition builder captures the column pointer by value and ignores the Verificacao,
    // testing only the row it is handed. Every call in this file passes a string literal, which
    // lives for the whole program, so the captured pointer stays valid after the builder returns.
    return [coluna](const Verificacao &, const Linha &l) { return Curto(l, coluna); };
}

// Same shape as curto, but goes through Branco. Here it is used for counts such as
// AssembleiaMembros and for a few text fields such as Mudanca_ender and RLUF.
Condicao branco(const char *coluna)
{
    return [coluna](const Verificacao &, const Linha &l) { return Branco(l, coluna); };
}

// Used for the state columns (SedeUF, EPUFUF, UF, Estado), where the other text fields use curto.
Condicao vazio(const char *coluna)
{
    return [coluna](const Verificacao &, const Linha &l) { return Vazio(l, coluna); };
}

// Used for coded selections such as ClassificacaoSociedade, Direito and Isenta, and for values
// such as DotacaoInicial.
Condicao zero(const char *coluna)
{
    return [coluna](const Verificacao &, const Linha &l) { return Zero(l, coluna); };
}

// Reads Linha::Nulo directly, so it fires on a null value rather than on short or blank text.
Condicao nulo(const char *coluna)
{
    return [coluna](const Verificacao &, const Linha &l) { return l.Nulo(coluna); };
}

Condicao naoRespondida(const char *coluna)
{
    // Escolha code 0 is taken as no answer. Elsewhere in this file 1 is read as "Sim" (seSim,
    // cadastroSim) and 2 as "Não" (V-A30, somaSeis).
    return [coluna](const Verificacao &, const Linha &l) { return Escolha(l, coluna) == 0; };
}

// A yes/no field answered "Sim" and another field that holds.
Condicao seSim(const char *flag, Condicao outra)
{
    // The && short-circuits, so outra runs only when the flag's code is 1. For example, V-A59
    // reports a missing RINumeroReformas only when RegimentoInterno is "Sim"; an unanswered or
    // "Não" regiment yields false.
    return [flag, outra](const Verificacao &v, const Linha &l) { return Escolha(l, flag) == 1 && outra(v, l); };
}

// Three sphere answers that add up to 6: all three answered "Não".
Condicao somaSeis(const char *a, const char *b, const char *c)
{
    // Sums the raw integers rather than Escolha codes. If each answer is coded 0, 1 or 2, only
    // 2+2+2 reaches 6; a mix such as 2+2+1 gives 5 and does not fire.
    return [a, b, c](const Verificacao &, const Linha &l) {
        return l.Inteiro(a) + l.Inteiro(b) + l.Inteiro(c) == 6;
    };
}

// The view the rule names has no rows.
Condicao semLinhas()
{
    // Used only with rules that are not applied per row. Linha::Existe being false on the row
    // handed over is what marks the list as empty.
    return [](const Verificacao &, const Linha &l) { return !l.Existe(); };
}

// An attached file field holds nothing. Files are stored as bytes, which the
// text rendering of a row leaves empty, so the bytes themselves are looked at.
bool semArquivo(const Linha &l, const char *coluna)
{
    // Bruto gives the stored QVariant itself, not the text rendering that Texto and the helpers
    // such as Vazio work from.
    const QVariant b = l.Bruto(coluna);
    // A null variant means nothing was stored, so it counts as no file.
    if (b.isNull())
        return true;
    // A byte array counts as missing only when it holds zero bytes. Any other stored type falls
    // back to the text test Vazio, so a file column that comes back as text is still judged.
    return b.typeId() == QMetaType::QByteArray ? b.toByteArray().isEmpty() : Vazio(l, coluna);
}

// A document was named but its file not attached.
Condicao documentoSemArquivo(const char *documento, const char *arquivo)
{
    // Fires only when the document field is not empty and its file is missing. With LeiAutorizacao
    // empty the result is false whatever LeiPdf holds, so a document never named raises nothing
    // here.
    return [documento, arquivo](const Verificacao &, const Linha &l) {
        return !Vazio(l, documento) && semArquivo(l, arquivo);
    };
}

// --- gates ----------------------------------------------------------------------

Portao classificacao(int valor)
{
    // The gate always reads the registration row, whatever view the rule itself reads. Below,
    // value 1 gates the foundation rules and value 2 gates the association rules (and V-A107).
    return [valor](const Verificacao &v) { return v.Cadastro().Inteiro("ClassificacaoSociedade") == valor; };
}

Portao anoDepoisDe(int ano)
{
    // Strict comparison: anoDepoisDe(2018) opens the gate for 2019 and later, and stays closed for
    // 2018 itself.
    return [ano](const Verificacao &v) { return v.Ano() > ano; };
}

// A yes/no answer of the registration row is "Sim".
Portao cadastroSim(const char *coluna)
{
    // The gate counterpart of seSim, always read on the registration row. Code 1 opens it; an
    // unanswered (0) or other answer keeps the rule from running.
    return [coluna](const Verificacao &v) { return Escolha(v.Cadastro(), coluna) == 1; };
}

// --- governing bodies and members -----------------------------------------------------

// A denomination offered as "NÃO PREVISTO NO ESTATUTO" or "NÃO PREVISTO/NÃO POSSUI".
bool naoPrevisto(const Linha &orgaos, const char *coluna)
{
    // Only the first 12 characters are upper-cased and compared, so both offered denominations
    // match on their shared prefix. The text is not trimmed first, so a leading space defeats the
    // match and the body is then treated as foreseen.
    return MaiusculasAscii(orgaos.Texto(coluna).left(12)) == QStringLiteral("NÃO PREVISTO");
}

const Linha &orgaos(const Verificacao &v)
{
    // Only the first row of the bodies view is ever read by these helpers.
    return v.Visao(kOrgaos).Primeira();
}

// The members are checked only when the bodies declare any.
bool temMembrosDeclarados(const Verificacao &v)
{
    const Linha &o = orgaos(v);
    // Adds the three declared counts of the bodies row. A total of zero or less closes the gate,
    // so with no members declared none of the per-member rules, V-A108 or the count rules V-A130
    // to V-A133 run.
    return o.Inteiro("ODNumeroMembros") + o.Inteiro("OGNumeroMembros") + o.Inteiro("OCINumeroMembros") > 0;
}

bool estrangeiro(const Linha &membro)
{
    // Upper-casing makes "x" count as abroad too. There is no trimming, so " X" does not count,
    // and the member is then checked by the rules for residents.
    return MaiusculasAscii(membro.Texto("Estado")) == QLatin1String("X");
}

// Declared members of the deliberative and management bodies minus those
// listed for them. A member's organ counts for the first body whose
// denomination it equals (upper-cased, untrimmed): management, deliberative,
// then internal control.
struct Saldos {
    // Each field starts at the declared count and drops by one for every listed member matched to
    // that body. Positive means fewer listed than declared; negative means more listed.
    qint64 deliberativo = 0, gestao = 0, controle = 0;
};

Saldos saldosMembros(const Verificacao &v)
{
    const Linha &o = orgaos(v);
    // Brace initialisation follows the field order: deliberative, management, control. The
    // declared columns must be given in that order.
    Saldos s{o.Inteiro("ODNumeroMembros"), o.Inteiro("OGNumeroMembros"), o.Inteiro("OCINumeroMembros")};
    // The denominations go through the same MaiusculasAscii as the members' organs below, so the
    // match does not depend on the letter case that MaiusculasAscii folds.
    const QString gestao = MaiusculasAscii(o.Texto("OGDenominacao"));
    const QString deliberativo = MaiusculasAscii(o.Texto("ODDenominacao"));
    const QString controle = MaiusculasAscii(o.Texto("OCIDenominacao"));
    // The whole member view is walked on every call. Each saldo condition calls this afresh, so
    // the balances always reflect the current member rows.
    for (const Linha &m : v.Visao(kMembros)) {
        // Members with a short organ are not subtracted from any body; V-A110 reports them
        // instead.
        if (Curto(m, "Orgao"))
            continue;
        const QString orgao = MaiusculasAscii(m.Texto("Orgao"));
        // The else-if order decides ties. If OG and OD are both "DIRETORIA", a member with organ
        // "diretoria" lowers only gestao. A member whose organ matches no denomination changes no
        // balance.
        if (orgao == gestao)
            --s.gestao;
        else if (orgao == deliberativo)
            --s.deliberativo;
        else if (orgao == controle)
            --s.controle;
    }
    return s;
}

// A count of members compared with the declared one, for a body that is foreseen.
Condicao saldo(const char *denominacao, qint64 Saldos::*corpo, int sinal)
{
    // Evaluated on the bodies row, which is the view the saldo rules name; o is that row.
    return [denominacao, corpo, sinal](const Verificacao &v, const Linha &o) {
        // A body offered as not foreseen raises no count pendency in either direction.
        if (naoPrevisto(o, denominacao))
            return false;
        // The member pointer picks the balance to test. A negative sign fires when more members
        // are listed than declared, otherwise when fewer. For example, declared 5 and listed 7
        // gives n = -2: the -1 rule (V-A130) fires and the +1 rule (V-A131) does not; n = 0 fires
        // neither.
        const qint64 n = saldosMembros(v).*corpo;
        return sinal < 0 ? n < 0 : n > 0;
    };
}

// A rule on the row of a member living in Brazil, or abroad.
Condicao residente(Condicao c)
{
    // residente and doExterior split on the same estrangeiro test. Each member row is therefore
    // judged by at most one of a pair such as V-A111 and V-A124.
    return [c](const Verificacao &v, const Linha &m) { return !estrangeiro(m) && c(v, m); };
}

Condicao doExterior(Condicao c)
{
    return [c](const Verificacao &v, const Linha &m) { return estrangeiro(m) && c(v, m); };
}

// An open-ended term (TipoMandato other than zero) has no end to check.
Condicao terminoInformado(std::function<bool(const Verificacao &, const Linha &)> c)
{
    return [c](const Verificacao &v, const Linha &m) {
        // The inner date test runs only when TipoMandato is zero and TerminoMandato is not short,
        // so the callers' Data reads never see an unfilled term end.
        return Zero(m, "TipoMandato") && !Curto(m, "TerminoMandato") && c(v, m);
    };
}

// --- rule entries -----------------------------------------------------------------

// A rule on the registration row (or another single-row view).
Regra regra(const char *id, const QString &visao, Condicao condicao, const char *tipo, const char *campo,
            const char *mensagem, const QString &problema, Portao portao = {})
{
    // Designated initialisers must follow Regra's declaration order. Fields not named, such as
    // cadaLinha and grupo, keep their defaults. When no gate is passed, portao stays
    // default-constructed.
    return {.id = QString::fromLatin1(id), .portao = std::move(portao), .visao = visao,
            .condicao = std::move(condicao), .tipo = tipo, .campo = campo, .mensagem = mensagem,
            .problema = problema};
}

// A rule applied to each member in turn; the pendency names the member.
Regra membro(const char *id, Condicao condicao, const char *campo, const char *mensagem,
             const QString &problema, Portao portao = temMembrosDeclarados)
{
    // Per-member entry: cadaLinha is set, the group is "Membros", and the type text comes from
    // each row's Nome through TextoRegra::DaLinha. Passing a gate replaces temMembrosDeclarados,
    // so a caller that still needs it must combine it in, as depoisDe2016 does.
    return {.id = QString::fromLatin1(id), .portao = std::move(portao), .visao = kMembros, .cadaLinha = true,
            .grupo = QStringLiteral("Membros"), .condicao = std::move(condicao),
            .tipo = TextoRegra::DaLinha("Nome"), .campo = campo, .mensagem = mensagem, .problema = problema};
}

// A rule applied to each other address in turn.
Regra endereco(const char *id, Condicao condicao, const char *campo, const char *mensagem,
               const QString &problema)
{
    // Per-address entry: every such rule is gated on OutrosEnderecosPais being "Sim" on the
    // registration row, and carries the fixed type "Outros endereços".
    return {.id = QString::fromLatin1(id), .portao = cadastroSim("OutrosEnderecosPais"),
            .visao = QStringLiteral("qOutrosEnderecos"), .cadaLinha = true,
            .grupo = QStringLiteral("OutrosEnderecos"), .condicao = std::move(condicao),
            .tipo = "Outros endereços", .campo = campo, .mensagem = mensagem, .problema = problema};
}

QList<Regra> cadastroEEnderecos()
{
    const QString &c = kCadastro;
    const char *sede = "Endereço da Sede/Matriz";
    const char *principal = "Endereço principal no estado";
    // The in-state address rules V-A09 to V-A14 run only when the head office UF differs from
    // v.IdUFEstado(). This is an exact text comparison with no trimming or case folding.
    const Portao foraDoEstado = [](const Verificacao &v) {
        return v.Cadastro().Texto("SedeUF") != v.IdUFEstado();
    };
    return {
        regra("V-A01", c, zero("ClassificacaoSociedade"), "Cadastro", "Classificação", "Não selecionada", kErro)
            .Em("ClassificacaoSociedade"),
        regra("V-A02", c, curto("NomeEntidade"), "Cadastro", "Nome Empresarial", "Não informado", kErro)
            .Em("NomeEntidade"),
        regra("V-A03", c, curto("SedeLogradouro"), sede, "Logradouro", "Não informado", kErro).Em("SedeLogradouro"),
        regra("V-A04", c, vazio("SedeUF"), sede, "UF", "Não informado", kErro).Em("SedeUF"),
        regra("V-A05", c, curto("SedeMunicipio"), sede, "Município", "Não informado", kErro).Em("SedeMunicipio"),
        regra("V-A06", c, curto("SedeCep"), sede, "CEP", "Não informado", kErro).Em("SedeCep"),
        regra("V-A07", c, curto("SedeTelefone"), sede, "Telefone", "Não informado", kAviso).Em("SedeTelefone"),
        regra("V-A08", c, branco("Mudanca_ender"), "Cadastro", "Mudança de sede?", "Não informado", kErro)
            .Em("Mudanca_ender"),
        regra("V-A09", c, curto("EPUFLogradouro"), principal, "Logradouro", "Não informado", kErro, foraDoEstado)
            .Em("EPUFLogradouro"),
        regra("V-A10", c, vazio("EPUFUF"), principal, "UF", "Não informado", kErro, foraDoEstado).Em("EPUFUF"),
        regra("V-A11", c, curto("EPUFMunicipio"), principal, "Município", "Não informado", kErro, foraDoEstado)
            .Em("EPUFMunicipio"),
        regra("V-A12", c, curto("EPUFCEP"), principal, "CEP", "Não informado", kErro, foraDoEstado).Em("EPUFCEP"),
        regra("V-A13", c, curto("EPUFTelefone"), principal, "Telefone", "Não informado", kAviso, foraDoEstado)
            .Em("EPUFTelefone"),
        regra("V-A14", c, curto("EPUFCNPJ"), principal, "CNPJ", "Não informado", kErro, foraDoEstado).Em("EPUFCNPJ"),
        regra("V-A15", c, naoRespondida("OutrosEnderecosPais"), "Outros endereços", "Outros endereços no País",
              "Não informado", kErro).Em("OutrosEnderecosPais"),
        regra("V-A16", QStringLiteral("qOutrosEnderecos"), semLinhas(), "Outros endereços", "Outros endereços",
              "Não relacionados", kErro, cadastroSim("OutrosEnderecosPais")).Em(kCampoLista),
        endereco("V-A17", curto("Logradouro"), "Logradouro", "Não informado", kErro).Em("Logradouro"),
        endereco("V-A18", vazio("UF"), "UF", "Não informado", kErro).Em("UF"),
        endereco("V-A19", curto("Municipio"), "Município", "Não informado", kErro).Em("Municipio"),
        endereco("V-A20", curto("CEP"), "CEP", "Não informado", kErro).Em("CEP"),
        endereco("V-A21",
                 [](const Verificacao &v, const Linha &l) {
                     // The short check comes first, so an address with no CNPJ is left to V-A22
                     // instead of being compared. Both sides are trimmed before the equality test.
                     return !Curto(l, "CNPJ") && Aparado(l.Texto("CNPJ")) == Aparado(v.Cadastro().Texto("CNPJ"));
                 },
                 "CNPJ", "Igual ao endereço principal", kAviso).Em("CNPJ"),
        endereco("V-A22", curto("CNPJ"), "CNPJ", "Não informado", kErro).Em("CNPJ"),
        regra("V-A23", c, naoRespondida("OutrosenderecosExterior"), "Outros Endereços",
              "Outros Endereços no Exterior", "Não informado", kErro).Em("OutrosenderecosExterior"),
    };
}

QList<Regra> instituicaoEAssociacoes()
{
    const QString &c = kCadastro;
    const QString outros = QStringLiteral("qOutrosDados");
    // Every rule in this group is gated on ClassificacaoSociedade, 1 for fundacao and 2 for
    // associacao. The Quadro Associativo rules read qOutrosDados, but their gate still reads the
    // registration row.
    const Portao fundacao = classificacao(1);
    const Portao associacao = classificacao(2);
    const char *inst = "Instituição";
    const char *quadro = "Quadro Associativo";
    return {
        regra("V-A24", c, documentoSemArquivo("LeiAutorizacao", "LeiPdf"), inst, "Arquivo Pdf Lei de autorização",
              "Não informado", kAviso, fundacao).Em("LeiPdf"),
        regra("V-A25", c, documentoSemArquivo("LADecretoLegislativo", "DecretoPdf"), inst,
              "Arquivo Pdf Decreto de constituição", "Não informado", kAviso, fundacao).Em("DecretoPdf"),
        regra("V-A26", c, documentoSemArquivo("OrgEstrangAutorizFunc", "AutorizacaoPdf"), inst,
              "Arquivo Pdf autorização empr.estrangeira", "Não informado", kAviso, fundacao).Em("AutorizacaoPdf"),
        regra("V-A27", c, documentoSemArquivo("ECTabeliao", "EscrituraPdf"), inst,
              "Arquivo Pdf Escritura de constituição", "Não informado", kAviso, fundacao).Em("EscrituraPdf"),
        regra("V-A28", c, zero("Direito"), inst, "Direito", "Não informado", kErro, fundacao).Em("Direito"),
        regra("V-A29", c, zero("FormaInstituicao"), inst, "Forma de Instituicao", "Não informado", kErro, fundacao)
            .Em("FormaInstituicao"),
        regra("V-A30", c,
              [](const Verificacao &, const Linha &l) {
                  // Fires only when all three kinds of instituter are answered 2 ("Não"). If any
                  // one is unanswered (0) or "Sim", the result is false.
                  return Escolha(l, "InstPoderPublico") == 2 && Escolha(l, "InstPessoaFisica") == 2
                         && Escolha(l, "InstPessoaJuridica") == 2;
              },
              inst, "Instituidor", "Não informado", kErro, fundacao).Em("InstPoderPublico"),
        regra("V-A31", QStringLiteral("qInstituidores"), semLinhas(), inst, "Nomes dos Instituidores",
              "Não relacionados", kErro, fundacao).Em(kCampoLista),
        regra("V-A32", c, curto("ECData"), inst, "Data da Escritura de Constituição", "Não Informada", kErro,
              fundacao).Em("ECData"),
        regra("V-A33", c, curto("ECTabeliao"), inst, "Tabelião Escrit. Constituição", "Não informado", kErro,
              fundacao).Em("ECTabeliao"),
        regra("V-A34", c, curto("PAMPPortaria"), inst, "Portaria/Resolução de Aprovação do MP", "Não informado",
              kAviso, fundacao).Em("PAMPPortaria"),
        regra("V-A35", c, curto("AssembleiaData"), inst, "Data da Assembléia de Instituição", "Não Informada",
              kAviso, associacao).Em("AssembleiaData"),
        regra("V-A36", c, branco("AssembleiaMembros"), inst, "No. associados/membros inst.", "Não informado",
              kAviso, associacao).Em("AssembleiaMembros"),
        regra("V-A37", outros, curto("DataUltimaAssembleia"), quadro, "Data últ. Assembléia", "Não Informada",
              kAviso, associacao).Em("DataUltimaAssembleia"),
        regra("V-A38", outros, curto("DataUltimaEleicao"), quadro, "Data da última eleição", "Não Informada",
              kAviso, associacao).Em("DataUltimaEleicao"),
        regra("V-A39", outros, branco("MembrosRegistrados"), quadro, "No. assoc/membr registrados",
              "Não informado", kAviso, associacao).Em("MembrosRegistrados"),
        regra("V-A40", outros, branco("MembrosEmDia"), quadro, "No. assoc/membr em dia", "Não informado", kAviso,
              associacao).Em("MembrosEmDia"),
        regra("V-A41", outros, branco("MembrosEmAtraso"), quadro, "No. assoc/membr em atraso", "Não informado",
              kAviso, associacao).Em("MembrosEmAtraso"),
        regra("V-A42", outros, branco("MembrosSemContato"), quadro, "No. assoc/membr sem contato",
              "Não informado", kAviso, associacao).Em("MembrosSemContato"),
    };
}

QList<Regra> identificacaoEstatutoFinalidade()
{
    const QString &c = kCadastro;
    const char *ident = "Identificação";
    // Strict comparison: the Isenta and LucroReal rules apply for 2008 and earlier.
    const Portao antesDe2009 = [](const Verificacao &v) { return v.Ano() < 2009; };
    const Condicao regimento = [](const Verificacao &, const Linha &l) { return Escolha(l, "RegimentoInterno") == 1; };
    return {
        regra("V-A43", c, nulo("DataInicioAtividades"), "Instituição", "Data de Início de Atividades",
              "Não informado", kAviso).Em("DataInicioAtividades"),
        regra("V-A44", c, zero("DotacaoInicial"), "Dotação inicial", "Valor nominal", "Não informado", kAviso)
            .Em("DotacaoInicial"),
        regra("V-A45", c, curto("DataReferencia"), "Dotação inicial", "Data de referência", "Não Informada",
              kAviso).Em("DataReferencia"),
        regra("V-A46", c, [](const Verificacao &, const Linha &l) { return CnpjFicticio(l.Texto("CNPJ")); }, ident,
              "CNPJ", "Não informado ou inválido", kErro).Em("CNPJ"),
        regra("V-A47", c, curto("CodigoNaturezaJuridica"), ident, "Código da Natureza Jurídica", "Não informado",
              kErro).Em("CodigoNaturezaJuridica"),
        regra("V-A48", c,
              [](const Verificacao &v, const Linha &l) {
                  // The short code is left to V-A47. A code that is present but not found by
                  // Procurar in column CoNaturezaJuridica of qNaturezaJuridica gets only a
                  // warning.
                  const QString codigo = l.Texto("CodigoNaturezaJuridica");
                  return !Curto(codigo)
                         && !v.Visao("qNaturezaJuridica").Procurar("CoNaturezaJuridica", codigo);
              },
              ident, "Código da Natureza Jurídica", "Código inválido", kAviso).Em("CodigoNaturezaJuridica"),
        regra("V-A49", c, curto("CodigoAtividadeEconomica"), ident, "Código da Atividade Econômica",
              "Não informado", kErro).Em("CodigoAtividadeEconomica"),
        regra("V-A50", c, curto("InscricaoEstadual"), ident, "Inscrição Estadual", "Não informado", kErro)
            .Em("InscricaoEstadual"),
        regra("V-A51", c, curto("InscricaoMunicipal"), ident, "Inscrição Municipal", "Não informado", kErro)
            .Em("InscricaoMunicipal"),
        regra("V-A52", c, curto("EncerramentoExercicio"), ident, "Encerramento do Exercício", "Não informado",
              kErro).Em("EncerramentoExercicio"),
        regra("V-A53", c, zero("Isenta"), ident, "Isenção e imunidade", "Não Informadas", kErro, antesDe2009)
            .Em("Isenta"),
        regra("V-A54", c, zero("LucroReal"), ident, "Inscrição no SIMPLES", "Não Informada", kErro, antesDe2009)
            .Em("LucroReal"),
        regra("V-A55", c, nulo("EstatutoNumeroReformas"), "Estatuto", "Número de reformas", "Não informado",
              kAviso).Em("EstatutoNumeroReformas"),
        regra("V-A56", c,
              [](const Verificacao &, const Linha &l) {
                  // A count of zero or less never asks for the date of the last reform.
                  return l.Inteiro("EstatutoNumeroReformas") > 0 && l.Nulo("EstatutoDataUltimaReforma");
              },
              "Estatuto", "Data última reforma", "Não informado", kAviso).Em("EstatutoDataUltimaReforma"),
        regra("V-A57", c,
              [](const Verificacao &, const Linha &l) { return Aparado(l.Texto("EstatutoTranscricao")).size() < 300; },
              "Estatuto", "Transcrição do Estatuto (MÍN. 300 CARACTERES)", "Não informado", kErro)
            .Em("EstatutoTranscricao"),
        regra("V-A58", c, naoRespondida("RegimentoInterno"), "Regimento Interno", "Regimento", "Não informado",
              kErro).Em("RegimentoInterno"),
        regra("V-A59", c, seSim("RegimentoInterno", nulo("RINumeroReformas")), "Regimento Interno",
              "Número de reformas", "Não informado", kAviso).Em("RINumeroReformas"),
        regra("V-A60", c, seSim("RegimentoInterno", curto("RITranscricao")), "Regimento Interno",
              "Transcrição do Reg. Interno", "Não informado", kErro).Em("RITranscricao"),
        regra("V-A61", c, curto("Missao"), "Finalidade", "Missão", "Não Informada", kAviso).Em("Missao"),
        regra("V-A62", c, curto("PrincipalAreaAtuacao"), "Finalidade", "Principal Área de Atuação", "Não informado",
              kErro).Em("PrincipalAreaAtuacao"),
        // Area "14." is the one that asks for a short description of the area.
        regra("V-A63", c,
              [](const Verificacao &, const Linha &l) {
                  // Exact match on "14." with no trimming, so "14" or " 14." does not trigger the
                  // rule.
                  return l.Texto("PrincipalAreaAtuacao") == QLatin1String("14.") && Curto(l, "PrincipalAreaOutra");
              },
              "Finalidade", "Principal Área de Atuação", "Indicada outra mas não informada", kErro)
            .Em("PrincipalAreaOutra"),
    };
}

// A qualification granted by the three spheres of government: when its flag
// is "Sim", a warning for each sphere left unanswered and an error when all
// three are answered "Não" (their codes add up to 6).
struct Esfera {
    // One sphere of a qualification: the rule id, the column of its answer, and the field label
    // shown in the pendency.
    const char *id, *coluna, *campo;
};

QList<Regra> esferas(const char *flag, const std::array<Esfera, 3> &esfera, const char *idTodas,
                     const char *campoTodas)
{
    // The three sphere rules and the all-"Não" rule share this one gate on the qualification's
    // flag.
    const Portao sim = cadastroSim(flag);
    QList<Regra> r;
    // The three per-sphere warnings are appended first, in array order, then the error. For DUP
    // the order is V-A75, V-A76, V-A77, then V-A78.
    for (const Esfera &e : esfera)
        r.append(regra(e.id, kCadastro, zero(e.coluna), "Registros", e.campo, "Não informado", kAviso, sim)
                     .Em(e.coluna));
    // All three answered "Não": mended from the first sphere.
    r.append(regra(idTodas, kCadastro, somaSeis(esfera[0].coluna, esfera[1].coluna, esfera[2].coluna), "Registros",
                   campoTodas, "Não informado", kErro, sim)
                 .Em(esfera[0].coluna));
    return r;
}

QList<Regra> registros()
{
    const QString &c = kCadastro;
    const char *reg = "Registros";
    const char *ni = "Não informado";
    const Portao cebas = cadastroSim("CertificadoFilantropia");
    QList<Regra> r{
        regra("V-A64", c, zero("Caracteristica"), reg, "Caracterização", "Não Informada", kErro, anoDepoisDe(2018))
            .Em("Caracteristica"),
        regra("V-A65", c,
              [](const Verificacao &, const Linha &l) {
                  // Code 9 in Caracteristica requires CaracteristicaOutro, under the same year
                  // gate as V-A64.
                  return l.Inteiro("Caracteristica") == 9 && Branco(l, "CaracteristicaOutro");
              },
              reg, "Outra Caracterização", "Não Informada", kErro, anoDepoisDe(2018)).Em("CaracteristicaOutro"),
        regra("V-A66", c, naoRespondida("CertificadoFilantropia"), reg, "CEBAS", ni, kErro)
            .Em("CertificadoFilantropia"),
        regra("V-A67", c, naoRespondida("CFAssSocial"), reg, "CEBAS Assistência social", ni, kAviso, cebas)
            .Em("CFAssSocial"),
        regra("V-A68", c, seSim("CFAssSocial", [](const Verificacao &, const Linha &l) {
                  // Runs only when CFAssSocial is "Sim" and the CEBAS gate is open. semArquivo
                  // judges the stored bytes, not the text.
                  return semArquivo(l, "CebasAssSocpdf");
              }), reg, "CEBAS Assistência social", "Pdf Não informado", kAviso, cebas).Em("CebasAssSocpdf"),
        regra("V-A69", c, naoRespondida("CFSaude"), reg, "CEBAS Saúde", ni, kAviso, cebas).Em("CFSaude"),
        regra("V-A70", c, seSim("CFSaude", [](const Verificacao &, const Linha &l) {
                  return semArquivo(l, "CebasSaudepdf");
              }), reg, "CEBAS Saúde", "Pdf Não informado", kAviso, cebas).Em("CebasSaudepdf"),
        regra("V-A71", c, naoRespondida("CFEducacao"), reg, "CEBAS Educação", ni, kAviso, cebas).Em("CFEducacao"),
        regra("V-A72", c, seSim("CFEducacao", [](const Verificacao &, const Linha &l) {
                  return semArquivo(l, "CebasEducpdf");
              }), reg, "CEBAS Educação", "Pdf Não informado", kAviso, cebas).Em("CebasEducpdf"),
        regra("V-A73", c, somaSeis("CFAssSocial", "CFSaude", "CFEducacao"), reg,
              "CEBAS: Ass.Social, Saúde, Educação", ni, kErro, cebas).Em("CFAssSocial"),
        regra("V-A74", c, naoRespondida("DUP"), reg, "Declaração de Utilidade Pública", ni, kErro).Em("DUP"),
        regra("V-A79", c, naoRespondida("OSCIP"), reg, "OSCIP", ni, kErro).Em("OSCIP"),
        regra("V-A84", c, naoRespondida("OrgSocial"), reg, "OS", ni, kErro).Em("OrgSocial"),
        regra("V-A85", c, naoRespondida("IncentivoFiscal"), reg, "Captação de recursos via incentivo fiscal", ni,
              kErro).Em("IncentivoFiscal"),
        regra("V-A90", c, naoRespondida("OutrosReg"), reg, "Outros Registros", ni, kErro).Em("OutrosReg"),
        regra("V-A91", QStringLiteral("qRegistros"), semLinhas(), reg, "Outros Registros",
              "Nenhum registro informado", kErro, cadastroSim("OutrosReg")).Em(kCampoLista),
    };
    // The sphere rules are appended after the list, so V-A75 to V-A89 come after V-A91 in the
    // returned order.
    r += esferas("DUP", {{{"V-A75", "DUPMunicipal", "Decl. UTil. Públ. Municipal"},
                          {"V-A76", "DUPEstadual", "Decl. UTil. Públ. Estadual"},
                          {"V-A77", "DUPFederal", "Decl. UTil. Públ. Federal"}}},
                 "V-A78", "Utilidade Pública Federal: Estadual, Municipal");
    r += esferas("OSCIP", {{{"V-A80", "OSCIPLegMunicipal", "OSCIP Municipal"},
                            {"V-A81", "OSCIPLegEstadual", "OSCIP Estadual"},
                            {"V-A82", "OSCIPLegFederal", "OSCIP Federal"}}},
                 "V-A83", "OSCIP Federal: Estadual, Municipal");
    r += esferas("OrgSocial", {{{"V-A86", "OSLegMunicipal", "OS Municipal"},
                                {"V-A87", "OSLegEstadual", "OS Estadual"},
                                {"V-A88", "OSLegFederal", "OS Federal"}}},
                 "V-A89", "Organização Social: Federal, Estadual, Municipal");
    return r;
}

QList<Regra> representanteEOrgaos()
{
    const QString &c = kCadastro;
    const QString &o = kOrgaos;
    const char *rl = "Representante legal";
    const char *gestao = "Aspectos da Gestão";
    const char *orgaosInst = "Órgãos da Instituição";
    const char *ni = "Não informado";
    // A body named, and the description of its meetings on the registration row missing.
    const auto semReunioes = [](const char *denominacao, bool (*nomeado)(const Linha &, QAnyStringView),
                                const char *reunioes) -> Condicao {
        // The body's denomination is tested on the bodies row l, while the meetings text is read
        // from the registration row. The rule fires when the body is named (not short or blank,
        // per nomeado) and its meetings description is short.
        return [=](const Verificacao &v, const Linha &l) {
            return !nomeado(l, denominacao) && Curto(v.Cadastro(), reunioes);
        };
    };
    // Both lambdas capture nothing, so they convert to the plain function pointer that semReunioes
    // takes. The const char* column names convert to QAnyStringView.
    const auto bCurto = [](const Linha &l, QAnyStringView col) { return Curto(l, col); };
    const auto bBranco = [](const Linha &l, QAnyStringView col) { return Branco(l, col); };
    // A body named and foreseen whose number of members is missing.
    const auto semNumero = [](const char *denominacao, const char *numero) -> Condicao {
        return [=](const Verificacao &, const Linha &l) {
            // A body that is named and not offered as "NÃO PREVISTO" must give a non-zero member
            // count. A body left unnamed is reported by V-A101 or V-A104 instead.
            return !Curto(l, denominacao) && !naoPrevisto(l, denominacao) && Zero(l, numero);
        };
    };
    return {
        regra("V-A92", c, curto("NomeRepresentanteLegal"), rl, "Nome", ni, kErro).Em("NomeRepresentanteLegal"),
        regra("V-A93", c, curto("RLLogradouro"), rl, "Logradouro", ni, kErro).Em("RLLogradouro"),
        regra("V-A94", c, curto("RLCargo"), rl, "Cargo", ni, kErro).Em("RLCargo"),
        regra("V-A95", c, branco("RLUF"), rl, "UF", ni, kErro).Em("RLUF"),
        regra("V-A96", c, curto("RLMunicipio"), rl, "Município", ni, kErro).Em("RLMunicipio"),
        regra("V-A97", c, curto("RLCEP"), rl, "CEP", ni, kErro).Em("RLCEP"),
        regra("V-A98", c, curto("RLTelefone"), rl, "Telefone", ni, kAviso).Em("RLTelefone"),
        regra("V-A99", o, semReunioes("ODDenominacao", bCurto, "ReuniaoConsSuperior"), gestao,
              "Reuniões do Órgão Deliberativo", ni, kAviso).Em("ReuniaoConsSuperior"),
        regra("V-A100", o, semNumero("ODDenominacao", "ODNumeroMembros"), orgaosInst,
              "Núm. membros Órgão deliberativo", ni, kErro).Em("ODNumeroMembros"),
        regra("V-A101", o, curto("ODDenominacao"), orgaosInst, "Órgão deliberativo", ni, kAviso).Em("ODDenominacao"),
        regra("V-A102", o, semReunioes("OGDenominacao", bCurto, "ReuniaoDiretoria"), gestao,
              "Reuniões do Órgão de Gestão", ni, kAviso).Em("ReuniaoDiretoria"),
        regra("V-A103", o, semNumero("OGDenominacao", "OGNumeroMembros"), orgaosInst,
              "Núm. membros do Órgão Gestão", ni, kErro).Em("OGNumeroMembros"),
        regra("V-A104", o, curto("OGDenominacao"), orgaosInst, "Órgão de gestão", ni, kAviso).Em("OGDenominacao"),
        regra("V-A105", o, semReunioes("OrgaoSuperior", bBranco, "ReuniaoOrgaoSuperior"), gestao,
              "Reuniões do Órgão Superior", ni, kAviso).Em("ReuniaoOrgaoSuperior"),
        regra("V-A106", o, curto("OCIDenominacao"), orgaosInst, "Órgão de Controle Interno", ni, kAviso)
            .Em("OCIDenominacao"),
        regra("V-A107", o, curto("OrgaoSuperior"), orgaosInst, "Órgão Superior", ni, kAviso, classificacao(2))
            .Em("OrgaoSuperior"),
    };
}

QList<Regra> membros()
{
    const char *ni = "Não informado";
    const char *integrantes = "Informações dos integrantes";
    // Combines the member gate with the year. Passing a gate to membro replaces
    // temMembrosDeclarados, so without this the rule would also run when no members are declared.
    const Portao depoisDe2016 = [](const Verificacao &v) { return temMembrosDeclarados(v) && v.Ano() > 2016; };
    return {
        regra("V-A108", kMembros, semLinhas(), integrantes, "Integrantes da Instituição", "Não informados", kErro,
              temMembrosDeclarados).Em(kCampoLista),
        {.id = QStringLiteral("V-A109"), .portao = temMembrosDeclarados, .visao = kMembros, .cadaLinha = true,
         .grupo = QStringLiteral("Membros"), .condicao = curto("Nome"), .tipo = integrantes, .campo = "Nome",
         .mensagem = ni, .problema = kErro, .alvo = "Nome"},
        membro("V-A110", curto("Orgao"), "Órgão", ni, kErro).Em("Orgao"),
        membro("V-A111", residente(curto("Cargo")), "Cargo", ni, kErro).Em("Cargo"),
        membro("V-A112", residente(curto("CPF")), "CPF", ni, kErro).Em("CPF"),
        membro("V-A113", residente([](const Verificacao &, const Linha &m) {
                   // CPF consistency is checked only when a CPF is present; an absent one is
                   // reported by V-A112.
                   return !Curto(m, "CPF") && CpfFicticio(m.Texto("CPF"));
               }), "CPF", "Inconsistente", kAviso).Em("CPF"),
        membro("V-A114", residente(curto("CI")), "CI", ni, kErro).Em("CI"),
        membro("V-A115", residente(curto("InicioMandato")), "Início Mandato", ni, kErro).Em("InicioMandato"),
        membro("V-A116", residente([](const Verificacao &, const Linha &m) {
                   // TipoMandato zero is a fixed term, so its end must be given.
                   return Zero(m, "TipoMandato") && Curto(m, "TerminoMandato");
               }), "Término Mandato", ni, kAviso).Em("TerminoMandato"),
        membro("V-A117", residente(terminoInformado([](const Verificacao &v, const Linha &m) {
                   // Compares only the year. A term ending 2020-12-31 fires when Ano is 2021; one
                   // ending 2021-01-01 does not.
                   return m.Data("TerminoMandato").year() < v.Ano();
               })), "Término Mandato", "Anterior ao exercício", kAviso).Em("TerminoMandato"),
        membro("V-A118", residente(terminoInformado([](const Verificacao &, const Linha &m) {
                   const QDate inicio = m.Data("InicioMandato");
                   // An invalid start date never fires, so a missing start is left to V-A115.
                   return inicio.isValid() && inicio > m.Data("TerminoMandato");
               })), "Término Mandato", "Anterior ao início", kErro).Em("TerminoMandato"),
        membro("V-A119", residente(curto("Logradouro")), "Logradouro", ni, kErro).Em("Logradouro"),
        membro("V-A120", residente(vazio("Estado")), "UF", ni, kErro).Em("Estado"),
        membro("V-A121", residente(curto("Municipio")), "Município", ni, kErro).Em("Municipio"),
        membro("V-A122", residente(curto("CEP")), "CEP", ni, kErro).Em("CEP"),
        membro("V-A123", residente(curto("DATA_NASCTO")), "Data de Nascimento", "Não Informada", kAviso,
               depoisDe2016).Em("DATA_NASCTO"),
        membro("V-A124", doExterior(curto("Cargo")), "Cargo", ni, kErro).Em("Cargo"),
        membro("V-A125", doExterior(curto("CI")), "Nacionalidade", "Não Informada", kErro).Em("CI"),
        membro("V-A126", doExterior(curto("Logradouro")), "Endereço completo", ni, kErro).Em("Logradouro"),
        membro("V-A127", doExterior(curto("Municipio")), "Cidade", "Não Informada", kErro).Em("Municipio"),
        membro("V-A128", doExterior([](const Verificacao &, const Linha &m) {
                   // For members abroad the Email column is checked here under the label "Estado",
                   // with the same field mapping the other doExterior rules use (CI as
                   // Nacionalidade, Bairro as País). It fires when the trimmed text has fewer than
                   // 2 characters.
                   return Aparado(m.Texto("Email")).size() < 2;
               }), "Estado", ni, kErro).Em("Email"),
        membro("V-A129", doExterior(curto("Bairro")), "País", ni, kErro).Em("Bairro"),
        regra("V-A130", kOrgaos, saldo("ODDenominacao", &Saldos::deliberativo, -1), integrantes,
              "Núm integrantes Órgão Delib", "Maior que informado", kAviso, temMembrosDeclarados).Em(kCampoLista),
        regra("V-A131", kOrgaos, saldo("ODDenominacao", &Saldos::deliberativo, +1), integrantes,
              "Núm integrantes Órgão Delib", "Menor que informado", kErro, temMembrosDeclarados).Em(kCampoLista),
        regra("V-A132", kOrgaos, saldo("OGDenominacao", &Saldos::gestao, -1), integrantes,
              "Núm integrantes Órgão Gestor", "Maior que informado", kAviso, temMembrosDeclarados).Em(kCampoLista),
        regra("V-A133", kOrgaos, saldo("OGDenominacao", &Saldos::gestao, +1), integrantes,
              "Núm integrantes Órgão Gestor", "Menor que informado", kErro, temMembrosDeclarados).Em(kCampoLista),
    };
}

} // namespace

QList<Regra> RegrasA()
{
    // The six groups are concatenated in this fixed order. Rules appear grouped this way, not
    // sorted by id, and within registros the sphere rules follow V-A91.
    QList<Regra> r = cadastroEEnderecos();
    r += instituicaoEAssociacoes();
    r += identificacaoEstatutoFinalidade();
    r += registros();
    r += representanteEOrgaos();
    r += membros();
    return r;
}
