// The blocks of the data print, in index order, and the code-to-text
// mappings they print through. The print index is the printout's own table
// of contents (its numbering and headings are what the printout shows); a
// block listed on the same terms as its section's index entry takes the
// entry's condition from the index catalogue.

#include "print/dados/impressao_dados.h"

#include "store/indice.h"
#include "text/texto.h"

namespace {

// Builds a code-to-text map from UTF-8 pairs. When `padrao` is given it becomes the text for every
// unlisted code, and temPadrao records that a default exists, so a default of any text is told
// apart from having none. Without a default, Traduzir prints an unlisted code as it stands.
MapaTexto mapa(std::initializer_list<std::pair<const char *, const char *>> pares, const char *padrao = nullptr)
{
    MapaTexto m;
    for (const auto &[c, t] : pares)
        m.textos.insert(QString::fromUtf8(c), QString::fromUtf8(t));
    if (padrao) {
        m.padrao = QString::fromUtf8(padrao);
        m.temPadrao = true;
    }
    return m;
}

using C = CampoBloco;
using T = TipoCampoImpresso;

// Field builders for the catalogue. Legends are UTF-8 because they carry accents, while column
// names are read as Latin-1. tx leaves the field type at the CampoBloco default; vl, nr, mp and rc
// set Valor, Inteiro, Mapa and Rico.
C tx(const char *legenda, const char *coluna) { return {QString::fromUtf8(legenda), QString::fromLatin1(coluna)}; }
C vl(const char *legenda, const char *coluna)
{
    return {QString::fromUtf8(legenda), QString::fromLatin1(coluna), T::Valor};
}
C nr(const char *legenda, const char *coluna)
{
    return {QString::fromUtf8(legenda), QString::fromLatin1(coluna), T::Inteiro};
}
// Only the address of `m` is kept, so the map must outlive the catalogue. Every call in this file
// passes one of the function-local statics of Mapas, which last until the program ends.
C mp(const char *legenda, const char *coluna, const MapaTexto &m)
{
    return {QString::fromUtf8(legenda), QString::fromLatin1(coluna), T::Mapa, &m};
}
C rc(const char *legenda, const char *coluna)
{
    return {QString::fromUtf8(legenda), QString::fromLatin1(coluna), T::Rico};
}

// A part of type Campos that prints `c` from the view named `visao`, with an optional heading
// (empty by default). The field list is moved in rather than copied.
ParteBloco campos(const char *visao, QList<C> c, const char *titulo = "")
{
    ParteBloco p;
    p.tipo = TipoParte::Campos;
    p.visao = QString::fromLatin1(visao);
    p.titulo = QString::fromUtf8(titulo);
    p.campos = std::move(c);
    return p;
}
// Differs from campos only in its type, so a list part takes its view, fields and heading the same
// way.
ParteBloco lista(const char *visao, QList<C> c, const char *titulo = "")
{
    ParteBloco p = campos(visao, std::move(c), titulo);
    p.tipo = TipoParte::Lista;
    return p;
}
// An accounts part names only its view and carries no fields; how its rows print is left to the
// part type.
ParteBloco contas(const char *visao)
{
    ParteBloco p;
    p.tipo = TipoParte::Contas;
    p.visao = QString::fromLatin1(visao);
    return p;
}
// Like contas, plus a pointer to the map of group headings (Demonstrativo or Dipj below), which
// falls under the same lifetime rule as mp.
ParteBloco contasPorTipo(const char *visao, const MapaTexto &grupos)
{
    ParteBloco p = contas(visao);
    p.tipo = TipoParte::ContasPorTipo;
    p.grupos = &grupos;
    return p;
}
// Attaches a print condition to a part taken by value and returns the part. Every condition passed
// in this file takes the data tables and the printing context and returns a bool.
template <typename F>
ParteBloco se(ParteBloco p, F f)
{
    p.quando = f;
    return p;
}

// The first registration row, which most conditions below read.
const Linha &cad(const DadosTabelas &d) { return d.Visao("qDadosCadastrais").Primeira(); }
// Holds when ClassificacaoSociedade is 1, the code Classificacao() prints as Fundação; it gates
// the first three parts of 1.4.
bool fundacao(const DadosTabelas &d, const ContextoImpressao &) { return cad(d).Inteiro("ClassificacaoSociedade") == 1; }

// A yes/no question of the registration row followed by its list.
QList<ParteBloco> questaoELista(const char *pergunta, const char *coluna, const char *visao, QList<C> c)
{
    // The question is read from the registration row through SimNao(), so its codes 0 to 3 print
    // as texts, while the list rows come from `visao`.
    ParteBloco questao = campos("qDadosCadastrais", {mp(pergunta, coluna, Mapas::SimNao())});
    // Marks the question to be kept with the list part that follows it, so the answer and its rows
    // stay together.
    questao.manterComSeguinte = true;
    return {questao, lista(visao, std::move(c))};
}

// Field list shared by 4.2.7 to 4.2.9. Its column names are upper case, and it has applied and
// received amounts plus a counterpart, unlike contratos().
QList<C> financiamentoNovo()
{
    return {tx("Órgão", "ORGAO"), tx("Data", "DATA"), vl("Valor (R$)", "Valor"),
            vl("Aplicado no ano (R$)", "APLICADONOANO"), vl("Recebido no ano (R$)", "RECEBIDONOANO"),
            tx("Início", "DATAINICIO"), tx("Fim", "DATAFIM"), tx("Intervenientes", "INTERVENIENTES"),
            vl("Contrapartida (R$)", "CONTRAPARTIDA"), tx("Objeto", "OBJETO")};
}
// Field list shared by the contract entries 4.2.4 to 4.2.6; only RECEBIDONOANO and INTERVENIENTES
// are upper case there.
QList<C> contratos()
{
    return {tx("Órgão", "Orgao"), tx("Data", "Data"), vl("Valor (R$)", "Valor"), tx("Objeto", "Objeto"),
            tx("Início", "DataInicio"), tx("Fim", "DataFim"), vl("Recebido no ano (R$)", "RECEBIDONOANO"),
            tx("Intervenientes", "INTERVENIENTES")};
}

// An index entry: its code as the printout numbers it, its heading, its level (0 for the root, 1
// for the numbered chapters, 2 and 3 below them) and its parts in print order.
EntradaImpressao e(const char *codigo, const char *legenda, int nivel, QList<ParteBloco> partes = {})
{
    EntradaImpressao x;
    x.codigo = QString::fromLatin1(codigo);
    x.legenda = QString::fromUtf8(legenda);
    x.nivel = nivel;
    x.partes = std::move(partes);
    return x;
}
// A heading-only entry. temBloco false says it has no block of its own, though it still carries a
// code and a level.
EntradaImpressao grupo(const char *codigo, const char *legenda, int nivel)
{
    EntradaImpressao x = e(codigo, legenda, nivel);
    x.temBloco = false;
    return x;
}
// Sets when the entry is listed. The callables given here take only the printing context, unlike
// the part conditions of se, which also see the data tables.
template <typename F>
EntradaImpressao listadaSe(EntradaImpressao x, F f)
{
    x.listada = f;
    return x;
}

// Listed when the report's index lists the entry of this section.
auto comoNoIndice(const char *classe)
{
    // Resolved once, while the catalogue is built, and only the index item's condition is
    // captured, not the item. A class missing from the index stops debug builds at the assertion;
    // release builds fall back to CondicaoIndice::Sempre.
    const ItemIndice *item = ItemDaClasse(QString::fromLatin1(classe));
    Q_ASSERT(item);
    const CondicaoIndice condicao = item ? item->condicao : CondicaoIndice::Sempre;
    // Each call copies into a fresh CondicoesIndice the context fields the index condition reads,
    // so the entry is listed under the same test the report's index applies to that section.
    return [condicao](const ContextoImpressao &c) {
        CondicoesIndice i;
        i.Ano = c.Ano;
        i.UFSede = c.UFSede;
        i.IdUFEstado = c.IdUFEstado;
        i.Classificacao = c.Classificacao;
        i.Empregados = c.Empregados;
        return CondicaoAtendida(condicao, i);
    };
}

// Chooses the label of the budget-application lines of 5.1. If the headquarters state (SedeUF)
// differs from the configured state's id, the wording is about the state and ends in its
// abbreviation. Otherwise, OutrosEnderecosPais == 1 gives the wording about other states. In any
// other case the label is empty and 5.1 prints no application text. `percentual` only picks
// between the value wording and the percentage wording.
QString captacaoAplicacao(const DadosTabelas &d, const ContextoImpressao &c, bool percentual)
{
    const Linha &l = cad(d);
    if (l.Texto("SedeUF") != c.IdUFEstado)
        return (percentual ? QStringLiteral("Percentual dos recursos do orçamento aplicado no Estado de ")
                           : QStringLiteral("Valor (R$) de recursos do orçamento aplicado no Estado de "))
               + c.SiglaEstado;
    if (l.Inteiro("OutrosEnderecosPais") == 1)
        return percentual ? QStringLiteral("Percentual dos recursos do orçamento aplicado em outros Estados")
                          : QStringLiteral("Valor (R$) de recursos do orçamento aplicado em outros Estados");
    return {};
}

QList<EntradaImpressao> montar()
{
    using namespace Mapas;
    QList<EntradaImpressao> v;
    // The root entry, at level 0 with no block, stands for the whole print.
    v << grupo("0.", "Todos os dados", 0);

    v << grupo("1.", "Dados Cadastrais", 1);
    // MUDANCA_ENDER goes through SimNaoLetra, whose codes are letters, unlike the numeric codes of
    // the other maps used here.
    v << e("1.1.", "Cadastro", 2,
           {campos("qDadosCadastrais",
                   {tx("Nome da Organização", "NomeEntidade"), tx("Sigla", "Sigla"),
                    mp("Classificação", "ClassificacaoSociedade", Classificacao()),
                    tx("Logradouro", "SedeLogradouro"), tx("Número", "SedeNumero"),
                    tx("Complemento", "SedeComplemento"), tx("Bairro", "SedeBairro"), tx("Cidade", "SedeCidade"),
                    tx("Estado", "SedeEstado"), tx("CEP", "SedeCep"), tx("Caixa Postal", "SedeCaixaPostal"),
                    tx("CEP da Caixa Postal", "SedeCEPCaixaPostal"), tx("Estado da Caixa Postal", "SedeCPEstado"),
                    tx("Telefone", "SedeTelefone"), tx("Fax", "SedeFax"),
                    tx("Página na Internet (http://)", "PaginaInternet"),
                    tx("Correio eletrônico", "CorreioEletronico"), mp("Mudança de endereço", "MUDANCA_ENDER", SimNaoLetra())})});
    // Listed only when the report's index lists the section TscfEnderecoPrincipalUF, so this entry
    // follows the index's condition instead of one of its own.
    v << listadaSe(e("1.2.", "Endereço Principal no Estado", 2,
                     {campos("qDadosCadastrais",
                             {tx("Logradouro", "EPUFLogradouro"), tx("Número", "EPUFNumero"),
                              tx("Complemento", "EPUFComplemento"), tx("Bairro", "EPUFBairro"),
                              tx("Cidade", "EPCidade"), tx("Estado", "EPEstado"), tx("CEP", "EPUFCep"),
                              tx("Caixa Postal", "EPUFCaixaPostal"), tx("CEP da Caixa Postal", "EPUFCEPCaixaPostal"),
                              tx("Estado da Caixa Postal", "EPCPEstado"), tx("Telefone", "EPUFTelefone"),
                              tx("Fax", "EPUFFax"), tx("CNPJ", "EPUFCNPJ")})}),
                   comoNoIndice("TscfEnderecoPrincipalUF"));
    // The other addresses read the municipality and state abbreviation from the view's own columns
    // (nomemunicipio, sigla), named in lower case there.
    v << e("1.3.", "Outros Endereços", 2,
           {lista("qOutrosEnderecos",
                  {tx("Logradouro", "Logradouro"), tx("Número", "Numero"), tx("Complemento", "Complemento"),
                   tx("Bairro", "Bairro"), tx("Cidade", "nomemunicipio"), tx("Estado", "sigla"), tx("CEP", "CEP"),
                   tx("Telefone", "Telefone"), tx("Fax", "Fax"), tx("Caixa Postal", "CaixaPostal"),
                   tx("CEP da Caixa Postal", "CPCEP"), tx("Estado da Caixa Postal", "CPEstado")})});
    // The Ministry approval, founders and deed parts print only for a foundation (fundacao); the
    // registration part prints for every classification.
    v << e("1.4.", "Instituição e Dotação Inicial", 2,
           {se(campos("qDadosCadastrais",
                      {tx("Portaria de aprovação do Ministério Público", "PAMPPortaria"), tx("Data", "PAMPData"),
                       tx("Lei de autorização", "LeiAutorizacao"), tx("Data da lei", "LAData"),
                       tx("Publicação no D.O.", "LADataDO"), tx("Decreto legislativo", "LADecretoLegislativo"),
                       tx("Data do decreto", "LADLData"), tx("Publicação do decreto no D.O.", "LADLDataDO")},
                      "Aprovação do Ministério Público"),
               fundacao),
            se(lista("qInstituidores", {tx("Instituidor", "Nome")}, "Instituidores"), fundacao),
            se(campos("qDadosCadastrais",
                      {mp("Direito", "Direito", Direito()),
                       mp("Forma de instituição", "FormaInstituicao", FormaInstituicao()),
                       tx("Livro", "ECLivro"), tx("Data da escritura", "ECData"), tx("Tabelião", "ECTabeliao"),
                       tx("Folhas", "ECFolhas")},
                      "Escritura"),
               fundacao),
            campos("qDadosCadastrais",
                   {tx("Número do registro", "RCNumero"), tx("Data do registro", "RCDataRegistro"),
                    tx("Cartório", "RCCartorio"), tx("Livro", "RCLivro"),
                    tx("Início das atividades", "DataInicioAtividades"), vl("Dotação inicial (R$)", "DotacaoInicial"),
                    tx("Data de referência", "DataReferencia"), tx("Observações sobre a dotação", "ObsDotacao"),
                    tx("Autorização de funcionamento de organização estrangeira", "OrgEstrangAutorizFunc"),
                    tx("Data", "OEData"), tx("Publicação no D.O.", "OEDataDO"), tx("Observações", "PAMPObs")},
                   "Registro")});
    // Listed by the report's classification: 2 and above pass, so a foundation (1) or a
    // classification of 0 leaves the block out.
    v << listadaSe(e("1.5.", "Quadro Associativo", 2,
                     {campos("qOutrosDados",
                             {nr("Associados registrados", "MembrosRegistrados"),
                              nr("Associados em dia", "MembrosEmDia"), nr("Associados em atraso", "MembrosEmAtraso"),
                              nr("Associados sem contato", "MembrosSemContato"),
                              tx("Data da última assembleia", "DataUltimaAssembleia"),
                              tx("Data da última eleição", "DataUltimaEleicao"),
                              mp("Contribuição associativa", "ContribuicaoAssociativa", SimNao()),
                              vl("Valor da contribuição (R$)", "CAValor"), tx("Periodicidade", "CAPeriodicidade")})}),
                   // Unlike the index, a religious organisation's is printed too.
                   [](const ContextoImpressao &c) { return c.Classificacao > 1; });
    // The two secondary activities come from qOutrosDados2 under the same legend. The fiscal-year
    // closing then returns to the registration row in a third part.
    v << e("1.6.", "Identificação", 2,
           {campos("qDadosCadastrais",
                   {tx("CNPJ", "CNPJ"), tx("Atividade econômica (CNAE)", "DescricaoAtividadeEconomica"),
                    tx("Natureza jurídica (código e descrição)", "DescricaoNaturezaJuridica"), tx("Inscrição estadual", "InscricaoEstadual"),
                    tx("Inscrição municipal", "InscricaoMunicipal")}),
            campos("qOutrosDados2",
                   {tx("Atividade econômica secundária", "DescrAtivEcon2"),
                    tx("Atividade econômica secundária", "DescrAtivEcon3")}),
            campos("qDadosCadastrais", {tx("Encerramento do exercício", "EncerramentoExercicio")})});
    // The statute part always prints; the internal rules part prints only when RegimentoInterno is
    // 1.
    v << e("1.7.", "Estatuto e Regimento Interno", 2,
           {campos("qDadosCadastrais",
                   {nr("Número de reformas", "EstatutoNumeroReformas"),
                    tx("Data da última reforma", "EstatutoDataUltimaReforma"),
                    tx("Transcrição", "EstatutoTranscricao")},
                   "Estatuto"),
            se(campos("qDadosCadastrais",
                      {nr("Número de reformas", "RINumeroReformas"), tx("Data da última reforma", "RIDataUltimaReforma"),
                       tx("Transcrição", "RITranscricao")},
                      "Regimento Interno"),
               [](const DadosTabelas &d, const ContextoImpressao &) { return cad(d).Inteiro("RegimentoInterno") == 1; })});
    v << e("1.8.", "Finalidade", 2,
           {campos("qDadosCadastrais",
                   {tx("Missão", "Missao"), tx("Principal área de atuação", "DescricaoAreaAtuacao")}),
            se(campos("qDadosCadastrais", {tx("Outra área", "PrincipalAreaOutra")}),
               [](const DadosTabelas &d, const ContextoImpressao &) {
                   // The free-text area prints only when the principal area code is exactly "14.",
                   // dot included; any other code hides it.
                   return cad(d).Texto("PrincipalAreaAtuacao") == QLatin1String("14.");
               }),
            lista("qAreas", {tx("Área", "Nome")}, "Outras áreas de atuação")});
    // Every registration flag is printed through Registro(), and Característica through its own
    // map.
    v << e("1.9.", "Registros", 2,
           {campos("qDadosCadastrais",
                   {mp("Declaração de utilidade pública", "DUP", Registro()),
                    mp("Municipal", "DUPMunicipal", Registro()), mp("Estadual", "DUPEstadual", Registro()),
                    mp("Federal", "DUPFederal", Registro()), mp("CEBAS", "CertificadoFilantropia", Registro()),
                    mp("CEBAS - Assistência Social", "CFAssSocial", Registro()),
                    mp("CEBAS - Educação", "CFEducacao", Registro()), mp("CEBAS - Saúde", "CFSaude", Registro()),
                    mp("Organização Social (OS)", "OrgSocial", Registro()),
                    mp("OS - Lei federal", "OSLegFederal", Registro()),
                    mp("OS - Lei estadual", "OSLegEstadual", Registro()),
                    mp("OS - Lei municipal", "OSLegMunicipal", Registro()), mp("OSCIP", "OSCIP", Registro()),
                    mp("OSCIP - Lei federal", "OSCIPLegFederal", Registro()),
                    mp("OSCIP - Lei estadual", "OSCIPLegEstadual", Registro()),
                    mp("OSCIP - Lei municipal", "OSCIPLegMunicipal", Registro()),
                    mp("Projetos com incentivo fiscal", "IncentivoFiscal", Registro()),
                    mp("Outros registros", "OutrosReg", Registro()),
                    mp("Característica", "Caracteristica", Caracteristica())}),
            se(lista("qRegistros", {tx("Registro", "Registro")}, "Outros registros"),
               [](const DadosTabelas &d, const ContextoImpressao &) {
                   // OutrosReg 1 or 3 (Sim or Em tramitação in Registro()) shows the list, and
                   // only when qRegistros has rows, so a Sim without rows prints no list part.
                   const qint64 r = cad(d).Inteiro("OutrosReg");
                   return (r == 1 || r == 3) && !d.Visao("qRegistros").Vazia();
               })});
    // This code uses a letter after 1.9. EntradaPorCodigo matches codes as text, so "1.A" finds it
    // as well.
    v << e("1.A.", "Representante Legal da Organização", 2,
           {campos("qDadosCadastrais",
                   {tx("Nome", "NomeRepresentanteLegal"), tx("Logradouro", "RLLogradouro"), tx("Número", "RLNumero"),
                    tx("Complemento", "RLComplemento"), tx("Bairro", "RLBairro"), tx("Cidade", "RLCidade"),
                    tx("Estado", "RLEstado"), tx("CEP", "RLCep"), tx("Caixa Postal", "RLCaixaPostal"),
                    tx("CEP da Caixa Postal", "RLCEPCaixaPostal"), tx("Estado da Caixa Postal", "RLCPEstado"),
                    tx("Telefone", "RLTelefone"), tx("Fax", "RLFax"), tx("Correio eletrônico", "RLCorreioEletronico")})});

    // The governance answers print with the group "2.".
    EntradaImpressao gestao = e("2.", "Gestão", 1,
                                {campos("qOutrosDados2",
                                        {mp("Conselho independente", "PrevConselho", Governanca()),
                                         mp("Auditoria interna", "AuditoriaInterna", Governanca()),
                                         mp("Compliance", "Compliance", Governanca()),
                                         mp("Política anticorrupção", "Anticorrupcao", Governanca()),
                                         mp("Ética e responsabilidade social", "EticaRespSoc", Governanca()),
                                         mp("Manual de compras", "ManualCompras", Governanca()),
                                         mp("Política de recursos humanos", "RecHumanos", Governanca()),
                                         mp("Código de conduta de fornecedores", "CondutaForn", Governanca())},
                                        "A Associação ou Fundação tem/há:")});
    // Unlike the other chapter headings, 2. is built with e, not grupo. Its governance answers are
    // its own block, printed under the heading before 2.1.
    v << gestao;
    v << e("2.1.", "Informações sobre os órgãos da Organização", 2,
           {campos("qOrgaosGestao",
                   {tx("Órgão deliberativo", "ODDenominacao"), nr("Membros", "ODNumeroMembros"),
                    tx("Órgão de gestão", "OGDenominacao"), nr("Membros", "OGNumeroMembros"),
                    tx("Órgão de controle interno", "OCIDenominacao"), nr("Membros", "OCINumeroMembros"),
                    tx("Outro órgão", "OO1Denominacao"), tx("Outro órgão", "OO2Denominacao"),
                    tx("Outro órgão", "OO3Denominacao"), tx("Órgão auxiliar", "OA1Denominacao"),
                    tx("Órgão auxiliar", "OA2Denominacao"), tx("Órgão auxiliar", "OA3Denominacao")})});
    {
        // Members living abroad print their foreign address in other fields.
        ParteBloco exterior = lista("qDadosMembros",
                                    {tx("Nome", "Nome"), tx("Cargo", "Cargo"), tx("Órgão", "Orgao"),
                                     tx("Endereço", "Logradouro"), tx("Cidade", "Municipio"), tx("Estado", "Email"),
                                     tx("Nacionalidade", "CI"), tx("País", "Bairro")});
        // Ordinary members print these fields. The exterior list above reuses other columns for a
        // foreign address: Email holds the state, CI the nationality and Bairro the country.
        ParteBloco membros = lista("qDadosMembros",
                                   {tx("Nome", "Nome"), tx("Cargo", "Cargo"), tx("Órgão", "Orgao"), tx("CPF", "CPF"),
                                    tx("Identidade", "CI"), tx("Órgão expedidor", "CIOrgaoExp"),
                                    tx("Início do mandato", "InicioMandato"), tx("Término do mandato", "TerminoMandato"),
                                    mp("Dedicação", "Dedicacao", Dedicacao()), tx("Logradouro", "Logradouro"),
                                    tx("Número", "Numero"), tx("Complemento", "Complemento"), tx("Bairro", "Bairro"),
                                    tx("Cidade", "Cidade"), tx("Estado", "EstadoSigla"), tx("CEP", "Cep"),
                                    tx("Telefone", "Fone"), tx("Correio eletrônico", "Email")});
        // Only the field list is taken from exterior; its view is the same qDadosMembros as here.
        membros.alternativos = exterior.campos;
        // A row whose Estado column is "X" prints the alternative fields, and every other row
        // prints the ordinary ones. The test reads Estado, while the ordinary fields print
        // EstadoSigla.
        membros.usarAlternativos = [](const Linha &l) { return l.Texto("Estado") == QLatin1String("X"); };
        v << e("2.2.", "Informações dos Integrantes dos órgãos da Organização", 2, {membros});
    }

    v << grupo("3.", "Demonstrativos Financeiros", 1);
    // 3.1 is a block of its own holding the employee counts, the accounting-regime text and the
    // taxes; the statements themselves sit in 3.1.1.
    v << e("3.1.", "Demonstrativos Financeiros", 2,
           {campos("qDadosBalanco",
                   {nr("Empregados no fim do ano", "NumeroEmpregadosFim"), nr("Empregados", "NumeroEmpregados")}),
            [] {
                // A text part built by a lambda that runs on the spot. It prints the regime
                // sentence from RegimeContabil, a line break, then the SPED text from Sped(), both
                // read from the first balance row.
                ParteBloco p;
                p.tipo = TipoParte::Texto;
                p.texto = [](const DadosTabelas &d, const ContextoImpressao &) {
                    const Linha &b = d.Visao("qDadosBalanco").Primeira();
                    return Mapas::RegimeContabil(b.Texto("RegimeContabil")) + QLatin1Char('\n')
                           + Mapas::Sped().Traduzir(b.Texto("AdotaSped"));
                };
                return p;
            }(),
            campos("qOutrosDados2",
                   {vl("IRPJ", "IRPJ_V"), vl("IR sobre aplicações financeiras", "IR_APLIC_FIN_V"), vl("ITR", "ITR_V"),
                    vl("IOF", "IOF_V"), vl("ICMS", "ICMS_V"), vl("IPI", "IPI_V"), vl("IE", "IE_V"), vl("II", "II_V"),
                    vl("ITBI", "ITBI_V"), vl("ISS", "ISS_V"), vl("IPVA", "IPVA_V"), vl("ITCMD", "ITCMD_V"),
                    vl("COFINS", "COFINS_V"), vl("PIS", "PIS_V"), vl("INSS patronal", "INSSPATRONAL_V"),
                    vl("CSLL", "CSLL_N")},
                   "Tributos (R$)")});
    {
        ParteBloco demonstrativos = contasPorTipo("qDemonstrativos", Demonstrativo());
        demonstrativos.opcaoAnoAnterior = QStringLiteral("3.1.1.1");
        v << e("3.1.1.", "Ativo, passivo, receitas, despesas, mutações do patrimônio, DFC e DOAR", 3,
               {demonstrativos});
        // An option entry (opcao) with no block of its own; 3.1.1 refers to it only by its code.
        EntradaImpressao anterior = grupo("3.1.1.1", "Coluna do ano anterior nos demonstrativos (3.1.1.)", 3);
        anterior.opcao = true;
        v << anterior;
    }
    // Rich text with an empty legend, so the notes print as the block's body; 3.7 and 9 follow the
    // same shape.
    v << e("3.1.8.", "Notas explicativas da administração às demonstrações financeiras", 3,
           {campos("qDadosBalanco", {rc("", "NotasExplicativas")})});
    v << grupo("3.2.", "Composição do Ativo Não Circulante", 2);
    // The non-current assets composition is a plain accounts part with no grouping map.
    v << e("3.2.1", "Composição Analítica das Contas do Ativo Não Circulante", 3, {contas("qAtivoPermanente")});
    v << e("3.2.2", "Descrição dos Bens Imóveis Próprios", 3,
           {lista("qOutrosImoveis",
                  {tx("Matrícula", "MATRICULA"), tx("Cartório", "CARTORIO"), tx("Descrição", "Descricao"),
                   vl("Valor contábil (R$)", "VALORCONTABIL"), vl("Valor de mercado (R$)", "VALORMERCADO")})});
    {
        // This group gets a titulo in addition to its legend, a second wording for the same entry.
        EntradaImpressao g = grupo("3.4.", "Informações dos Demonstrativos Financeiros", 2);
        g.titulo = QStringLiteral("Informações das Demonstrações Contábeis");
        v << g;
    }
    v << e("3.4.1.", "Responsável pelas informações dos demonstrativos financeiros ou o contador", 3,
           {campos("qDadosBalanco",
                   {tx("Nome", "CRNome"), tx("CPF", "CRCPF"), tx("CRC", "CRCRC"), tx("Estado", "CREstado"),
                    tx("Telefone", "CRTelefone"), tx("Fax", "CRFax"), tx("Correio eletrônico", "CREmail")})});
    v << e("3.4.2.", "Informações do Balanço", 3,
           {campos("qDadosBalanco",
                   {tx("Balanço transcrito às folhas", "BalancoTranscritoAsFolhas"), tx("Número do diário", "NumeroDiario"),
                    tx("Data do registro", "DataRegistroBalanco"), tx("Número do registro", "NumeroRegistroDiario"),
                    tx("Cartório", "CartorioRegistroBalanco"), tx("Local de publicação", "LocalPublicacaoBalanco")})});
    v << grupo("3.5.", "Pareceres", 2);
    v << e("3.5.1.", "Auditorias", 3,
           {campos("qOutrosDados",
                   {mp("Auditoria externa", "Auditoria", SimNao()), tx("Auditor", "AuditoriaNome"),
                    tx("Logradouro", "AuditoriaLogradouro"), tx("Número", "AuditoriaNumero"),
                    tx("Complemento", "AuditoriaComplemento"), tx("Cidade", "AuditoriaCidade"),
                    tx("Estado", "AuditoriaEstado"), mp("Registro na CVM", "AuditoriaCVM", SimNao()),
                    tx("CNAI", "AuditoriaCNAI"), mp("Auditoria do Tribunal de Contas", "AuditoriaTC", SimNao())})});
    v << e("3.5.2.", "Pareceres", 3,
           {campos("qDadosBalanco",
                   {mp("Parecer do auditor externo", "ParecerAEAprovacao", ParecerAuditor()),
                    rc("Transcrição", "ParecerAE"),
                    mp("Parecer do órgão de controle interno", "ParecerOCIAprovacao", ParecerOrgao()),
                    rc("Transcrição", "ParecerOCI")})});
    v << grupo("3.6.", "Ações Judiciais ou Processos Administrativos", 2);
    // One field list serves both lawsuit lists, defendant and plaintiff; only the view differs
    // (qAcoesJudiciais and qAcoesJudiciais2).
    const QList<C> acoes{tx("Natureza", "Natureza"), vl("Valor (R$)", "Valor"), mp("Risco", "Risco", Risco()),
                         tx("Processo", "PROCESSO"), tx("Vara", "VARA"), tx("Estado", "Sigla"),
                         tx("Data de autuação", "DATA_AUTUACAO"), tx("Situação", "Situacao")};
    v << e("3.6.1", "Ações - Réu", 3, {lista("qAcoesJudiciais", acoes)});
    v << e("3.6.2", "Ações - Autor", 3, {lista("qAcoesJudiciais2", acoes)});
    v << e("3.7.", "Plano de contas da Organização", 2, {campos("qOutrosDados", {rc("", "PlanoContas")})});
    // The DIPJ mirror groups its accounts under the Dipj() headings, groups 18 to 20.
    v << e("3.8.", "Espelho da DIPJ", 2, {contasPorTipo("qDIPJ", Dipj())});
    v << e("3.9.", "Demonstração do Valor Adicionado", 2, {contas("qValorAdicionado")});

    v << grupo("4.", "Fontes de Recursos", 1);
    v << e("4.1.", "Demonstrativo de Fontes de Recursos", 2, {contas("qFontesRecursos")});
    v << grupo("4.2.", "Financiamento com Recursos do Orçamento Público", 2);
    // Each funding entry is a yes/no question on the registration row followed by its list. The
    // question columns vary in case (TemAuxilios, TEMFOMENTO) and are used as written.
    v << e("4.2.1.", "Auxílios e Contribuições", 3,
           questaoELista("Recebeu auxílios e contribuições", "TemAuxilios", "qAuxilios",
                         {tx("Órgão", "Orgao"), tx("Data", "Data"), vl("Valor (R$)", "Valor"),
                          vl("Valor do projeto (R$)", "ValorProjeto"), vl("Recebido no ano (R$)", "RECEBIDONOANO")}));
    v << e("4.2.2.", "Subvenções Sociais", 3,
           questaoELista("Recebeu subvenções sociais", "TemSubvencoes", "qSubvencoes",
                         {tx("Órgão", "Orgao"), tx("Data", "Data"), vl("Valor (R$)", "Valor"),
                          vl("Valor do projeto (R$)", "ValorProjeto"), vl("Recebido no ano (R$)", "RECEBIDONOANO")}));
    v << e("4.2.3.", "Convênios, Acordos ou Ajustes", 3,
           questaoELista("Celebrou convênios, acordos ou ajustes", "TemConvenios", "qConvenios",
                         {tx("Órgão", "Orgao"), tx("Data", "Data"), vl("Valor (R$)", "Valor"),
                          vl("Valor aplicado (R$)", "ValorAplicado"), vl("Valor recebido (R$)", "ValorRecebido"),
                          tx("Início", "DataInicio"), tx("Fim", "DataFim"), tx("Intervenientes", "INTERVENIENTES"),
                          vl("Contrapartida da instituição (R$)", "ContrapartidaInstituicao"),
                          tx("Objeto", "Objeto")}));
    v << e("4.2.4.", "Contratos de Gestão", 3,
           questaoELista("Celebrou contratos de gestão", "TemContratosGestao", "qContratosGestao", contratos()));
    v << e("4.2.5.", "Termos de Parceria", 3,
           questaoELista("Celebrou termos de parceria", "TemParcerias", "qParcerias", contratos()));
    v << e("4.2.6.", "Contratos", 3, questaoELista("Celebrou contratos", "TemContratos", "qContratos", contratos()));
    v << e("4.2.7.", "Termos de Fomento", 3,
           questaoELista("Celebrou termos de fomento", "TEMFOMENTO", "qFomento", financiamentoNovo()));
    v << e("4.2.8.", "Termos de Colaboração", 3,
           questaoELista("Celebrou termos de colaboração", "TEMCOLABORACAO", "qColaboracao", financiamentoNovo()));
    v << e("4.2.9.", "Acordos de Cooperação", 3,
           questaoELista("Celebrou acordos de cooperação", "TEMACORDOCOLAB", "qAcorColaboracao",
                         financiamentoNovo()));
    v << e("4.3.", "Mantenedores da Organização", 2,
           {lista("qMantenedores", {tx("Nome", "Nome"), tx("CPF/CNPJ", "Cnpj"), vl("Valor (R$)", "Valor")})});
    // Donations received take the same question-and-list shape as the public funding entries.
    v << e("4.4.", "Doações recebidas", 2,
           questaoELista("Recebeu doações", "TemDoacoesRec", "qDoacoesRecebidas",
                         {tx("Doador", "Doador"), tx("CPF/CNPJ", "Cnpj"), vl("Valor (R$)", "Valor")}));

    v << grupo("5.", "Relatório das Atividades Desenvolvidas", 1);
    {
        ParteBloco aplicacao;
        aplicacao.tipo = TipoParte::Texto;
        // Two lines, each a label followed by its value. A value is blank when its column is null;
        // otherwise the money goes through FormatarMoeda and the percentage gets two decimals and
        // a percent sign.
        aplicacao.texto = [](const DadosTabelas &d, const ContextoImpressao &c) {
            const QString valor = captacaoAplicacao(d, c, false);
            // Only the value label is tested, since both labels come from the same branches over
            // the same columns and are empty in the same cases.
            if (valor.isEmpty())
                return QString();
            const Linha &o = d.Visao("qOutrosDados").Primeira();
            return valor + QStringLiteral(": ") + (o.Nulo("ValorAplicado") ? QString() : FormatarMoeda(o.Valor("ValorAplicado")))
                   + QLatin1Char('\n') + captacaoAplicacao(d, c, true) + QStringLiteral(": ")
                   + (o.Nulo("PercentualAplicado") ? QString()
                                                    : FormatarNumero(0, 2, o.Valor("PercentualAplicado")) + QLatin1Char('%'));
        };
        v << e("5.1.", "Orçamento", 2,
               {campos("qOutrosDados",
                       {vl("Receitas previstas", "ReceitasPrevistasAnt"),
                        vl("Revisão orçamentária das receitas", "RevisaoOrcamentariaRec"),
                        vl("Receitas realizadas", "ReceitasRealizadas"), vl("Despesas previstas", "DespesasPrevistasAnt"),
                        vl("Revisão orçamentária das despesas", "RevisaoOrcamentariaDesp"),
                        vl("Despesas realizadas", "DespesasRealizadas"), rc("Justificativa", "Justificativa")},
                       "Orçamento do ano-base (R$)"),
                campos("qOutrosDados",
                       {vl("Receitas previstas", "ReceitasPrevistasProx"),
                        vl("Despesas previstas", "DespesasPrevistasProx"), rc("Planos e projetos", "PlanosProjetos")},
                       "Orçamento do próximo ano (R$)"),
                aplicacao});
    }
    v << e("5.2.", "Aspectos da Gestão", 2,
           {campos("qDadosCadastrais",
                   {tx("Reuniões do órgão superior", "ReuniaoOrgaoSuperior"),
                    tx("Reuniões do conselho superior", "ReuniaoConsSuperior"),
                    tx("Reuniões da diretoria", "ReuniaoDiretoria")})});
    v << grupo("5.3.", "Relatório de Atividades", 2);
    v << e("5.3.2", "Relatório livre", 3,
           {campos("qOutrosDados", {rc("Atividades", "Atividades"), rc("Observações", "AtividadesObservacao")})});
    // Donations made take the same shape, with the recipient in place of the donor.
    v << e("5.5.", "Doações Realizadas", 2,
           questaoELista("Realizou doações", "TemDoacoes", "qDoacoes",
                         {tx("Destinatário", "Destinatario"), tx("CPF/CNPJ", "Cnpj"), vl("Valor (R$)", "Valor")}));

    // Computed once and shared by chapter 6 and its only section, so both are listed or hidden
    // together by the index's condition for TscfRecursosHumanos.
    const auto comEmpregados = comoNoIndice("TscfRecursosHumanos");
    v << listadaSe(grupo("6.", "Informações Sociais", 1), comEmpregados);
    {
        ParteBloco rh;
        // A part type of its own for human resources, carrying only its view and no field list.
        rh.tipo = TipoParte::RecursosHumanos;
        rh.visao = QStringLiteral("qRecursosHumanos");
        v << listadaSe(e("6.1.", "Benefícios e Estruturas de Remuneração", 2, {rh}), comEmpregados);
    }

    v << grupo("7.", "Importações/Exportações", 1);
    // The tax column has no builder of its own, so its field is written out with the Imposto type.
    v << e("7.1.", "Importações", 2,
           questaoELista("Realizou importações", "TemImportacoes", "qImportacoes",
                         {tx("Discriminação", "Discriminacao"), {QStringLiteral("Imposto (R$)"), QStringLiteral("Imposto"), T::Imposto},
                          tx("Data de entrada", "DataEntrada"), vl("Valor (R$)", "Valor")}));
    v << e("7.2.", "Exportações", 2,
           questaoELista("Realizou exportações", "TemExportacoes", "qExportacoes",
                         {tx("Produto", "Produto"), tx("País", "Pais"), vl("Valor (R$)", "Valor")}));
    v << e("8.", "Responsável pelo Preenchimento", 1,
           {campos("qDadosCadastrais",
                   {tx("Nome", "NomeResponsavelInformacao"), tx("Telefone", "RPITelefone"),
                    tx("Correio eletrônico", "RPICorreioEletronico")})});
    v << e("9.", "Observações, Comentários ou Explicações", 1, {campos("qOutrosDados", {rc("", "Observacoes")})});
    return v;
}

} // namespace

// Looks the code up in textos. A listed code gives its text; an unlisted one gives the default
// when temPadrao is set, else the code itself. With SimNaoLetra, "X" prints Não informado; with
// SimNao, which has no default, "9" prints 9.
QString MapaTexto::Traduzir(const QString &codigo) const
{
    const auto i = textos.constFind(codigo);
    if (i != textos.constEnd())
        return *i;
    return temPadrao ? padrao : codigo;
}

const QList<EntradaImpressao> &CatalogoImpressao()
{
    // A function-local static, built by montar on the first call only, which is when the index
    // lookups of comoNoIndice run. Callers hold references and pointers into this list, which
    // never changes afterwards.
    static const QList<EntradaImpressao> c = montar();
    return c;
}

const EntradaImpressao *EntradaPorCodigo(const QString &codigo)
{
    // The code is trimmed and compared as given and with a dot appended. So "1.1" and "1.1." both
    // find 1.1., and "3.2.1" finds 3.2.1. The first match in catalogue order wins, and an unknown
    // code gives nullptr.
    QString c = codigo.trimmed();
    for (const EntradaImpressao &e : CatalogoImpressao())
        if (e.codigo == c || e.codigo == c + QLatin1Char('.'))
            return &e;
    return nullptr;
}

namespace Mapas {
// clang-format off
const MapaTexto &SimNao() { static const MapaTexto m = mapa({{"0", "Não inf."}, {"1", "Sim"}, {"2", "Não"}, {"3", "Não se aplica"}}); return m; }
// Letter codes with a default: any code other than S and N prints Não informado.
const MapaTexto &SimNaoLetra() { static const MapaTexto m = mapa({{"S", "Sim"}, {"N", "Não"}}, "Não informado"); return m; }
// Registro has no default, so a code outside 0 to 3 prints as it stands.
const MapaTexto &Registro() { static const MapaTexto m = mapa({{"0", "Não informado"}, {"1", "Sim"}, {"2", "Não"}, {"3", "Em tramitação"}}); return m; }
const MapaTexto &Governanca() { static const MapaTexto m = mapa({{"1", "Sim"}, {"2", "Não"}}, "Não informado"); return m; }
// Code 1 is the one fundacao tests for; a code outside 1 to 5 prints Não informada.
const MapaTexto &Classificacao() { static const MapaTexto m = mapa({{"1", "Fundação"}, {"2", "Associação"}, {"3", "Organização Religiosa"}, {"4", "Autarquia"}, {"5", "Outra entidade de caráter público criada por lei"}}, "Não informada"); return m; }
const MapaTexto &Direito() { static const MapaTexto m = mapa({{"0", "Não informado"}, {"1", "Público interno"}, {"2", "Privado"}}); return m; }
const MapaTexto &FormaInstituicao() { static const MapaTexto m = mapa({{"0", "Não informado"}, {"1", "Testamento"}, {"2", "Escritura Pública"}, {"3", "Por Lei e Escritura Pública"}}); return m; }
const MapaTexto &Caracteristica() { static const MapaTexto m = mapa({{"1", "Comunitária"}, {"2", "De Apoio"}, {"3", "Empresarial"}, {"4", "Familiar com gestão profissional"}, {"5", "Familiar com gestão familiar"}, {"6", "Gestora de fundo patrimonial"}, {"7", "Independente"}, {"8", "Pública de direito privado"}, {"9", "Outra"}}, "Não informado"); return m; }
const MapaTexto &Dedicacao() { static const MapaTexto m = mapa({{"0", "Não informado"}, {"1", "Integral"}, {"2", "Um turno"}, {"3", "Esporádica"}}); return m; }
// The older plans split the DOAR over the groups 12 and 13: both print under its heading.
const MapaTexto &Demonstrativo() { static const MapaTexto m = mapa({{"01", "Ativo"}, {"02", "Passivo e Patrimônio Líquido"}, {"03", "Receitas"}, {"04", "Custos e Despesas"}, {"05", "Demonstração do Resultado do Período"}, {"06", "Demonstrativo de Mutações do Patrimônio Líquido"}, {"12", "Demonstrativo de Origens e Aplicações de Recursos - DOAR"}, {"13", "Demonstrativo de Origens e Aplicações de Recursos - DOAR"}, {"22", "Demonstração dos Fluxos de Caixa"}}); return m; }
// The headings of the three account groups printed under 3.8.
const MapaTexto &Dipj() { static const MapaTexto m = mapa({{"18", "Espelho da DIPJ - Ativo"}, {"19", "Espelho da DIPJ - Passivo"}, {"20", "Espelho da DIPJ - Origens e Aplicações de Recursos"}}); return m; }
const MapaTexto &ParecerAuditor() { static const MapaTexto m = mapa({{"0", "Não informado"}, {"1", "Em tramitação"}, {"2", "Sem Ressalva"}, {"3", "Com Ressalva"}, {"4", "Não aprovado"}, {"5", "Adverso"}, {"6", "Com abstenção de opinião, por limitação na extensão"}, {"7", "Com abstenção de opinião, por incertezas"}}); return m; }
// Without a default, an unlisted opinion code prints as its number.
const MapaTexto &ParecerOrgao() { static const MapaTexto m = mapa({{"0", "Não informado"}, {"1", "Em tramitação"}, {"2", "Aprovado"}, {"3", "Aprovado com Ressalvas"}, {"4", "Não aprovado"}, {"5", "Órgão Deliberativo acum. função"}, {"6", "Não previsto no estatuto"}}); return m; }
const MapaTexto &Risco() { static const MapaTexto m = mapa({{"0", "Não informado"}, {"1", "Provável"}, {"2", "Possível"}, {"3", "Ausente"}}); return m; }
// Codes 2 and 3 print the same text, and any other code prints the default sentence.
const MapaTexto &Sped() { static const MapaTexto m = mapa({{"1", "Obrigada a adotar e apresentar o SPED"}, {"2", "Não é obrigada a adotar o SPED"}, {"3", "Não é obrigada a adotar o SPED"}}, "Adoção do SPED: não informada."); return m; }
// clang-format on

QString RegimeContabil(const QString &codigo)
{
    // Each regime text starts with a space because it is appended to the sentence below; "2" ends
    // it in "regime contábil por Competência".
    static const QMap<QString, QString> regimes{{QStringLiteral("1"), QStringLiteral(" de Caixa")},
                                                {QStringLiteral("2"), QStringLiteral(" por Competência")},
                                                {QStringLiteral("3"), QStringLiteral(" Misto")},
                                                {QStringLiteral("4"), QStringLiteral(" Misto - Lei 4.320 de 17 de março de 1964")}};
    const auto i = regimes.constFind(codigo);
    // An unlisted code returns a whole sentence of its own instead of completing the one below.
    if (i == regimes.constEnd())
        return QStringLiteral("Regime contábil: não informado.");
    return QStringLiteral("Na apropriação de Receitas, Custos e Despesas, no ano-base, adotou-se o regime contábil")
           + *i;
}
} // namespace Mapas
