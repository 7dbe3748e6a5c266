/*
 * Holds the fixed table of the report's index lines and turns it into entries and a tree. Each
 * line is a semicolon-separated text tagged with a Regra. GerarLinhasIndice keeps the lines whose
 * rule holds for a CondicoesIndice snapshot, usually taken by Atuais. LerEntradaIndice splits a
 * line into an EntradaIndice whose depth is its count of leading blanks, and MontarArvoreIndice
 * nests the entries by that depth. The full list, built once, serves lookups by title and the list
 * of section classes; the table's order is the order of both the index and its tree.
 */
#include "app/indice.h"

#include "store/dados.h"

namespace {

// Condition of an entry for the open report.
enum class Regra {
    Sempre,
    SedeForaDoEstado,     // head office outside the configured state
    Associacao,           // classification 2
    Apos2018,
    Ate2011,
    Apos2008,
    Antes2014,
    ComEmpregados,
    ComVoluntarios,
};

// One table line: the raw text LerEntradaIndice splits, and the rule deciding whether
// GerarLinhasIndice keeps it.
struct Linha {
    const char *texto;
    Regra regra;
};

// The fixed list: code (leading blanks = depth, then a blank), caption,
// section class (a blank for a group), icon, help keyword.
const Linha kLinhas[] = {
    {"A. ;Apresentação; ;0;", Regra::Sempre},
    {" a. ;Apresentação do ZELPA;TscfApresentacao;1;objetivodoprograma", Regra::Sempre},
    {" a.1. ;Como fazer a entrega da PC;TscfManualEstado;1;manualestado", Regra::Sempre},
    {" a.2. ;Iniciando a prestação de contas do ano-base;TscfAnoBasePrestContas;1;anobase", Regra::Sempre},
    {"1. ;Dados Cadastrais; ;0;", Regra::Sempre},
    {" 1.0. ;Cadastro;TscfCadastro;1;cadastro", Regra::Sempre},
    {" 1.1. ;Endereço Principal neste Estado;TscfEnderecoPrincipalUF;1;enderecoprincipalnesteestado", Regra::SedeForaDoEstado},
    {" 1.2. ;Outros Endereços;TscfOutrosEnderecos;1;outrosenderecos", Regra::Sempre},
    {" 1.3. ;Instituição;TscfInstituicao;1;instituicao", Regra::Sempre},
    {" 1.4. ;Dotação Inicial;TscfDotacao;1;dotacaoinicial", Regra::Sempre},
    {" 1.5. ;Quadro Associativo;TscfQuadroAssociativo;1;QuadroAssociativo", Regra::Associacao},
    {" 1.6. ;Identificação;TscfIdentificacao;1;identificacao", Regra::Sempre},
    {" 1.7. ;Estatuto e Regimento Interno;TscfEstatutosRegimento;1;estatutoeregimentointerno", Regra::Sempre},
    {" 1.8. ;Propósito e Finalidade;TscfFinalidade;1;finalidade", Regra::Sempre},
    {" 1.9. ;Registros;TscfRegistros;1;registros", Regra::Sempre},
    {" 1.A. ;Representante Legal da Organização;TscfRepresentanteLegal;1;representantelegaldainstituicao", Regra::Sempre},
    {"2. ;Gestão; ;0;", Regra::Sempre},
    {" 2.1. ;Informações Sobre os Órgãos da Organização;TscfInformacoesOrgaos;1;informacoessobreosorgaosdainstituicao", Regra::Sempre},
    {" 2.2. ;Informações dos Integrantes/Membros da Organização;TscfMembrosOrgaos;1;informacoesdosintegrantesdosorgaosdainstituicao", Regra::Sempre},
    {" 2.3 ;Gestão e Governança;TscfGovernanca;1;governanca", Regra::Apos2018},
    {"3. ;Demonstrações Contábeis e outros; ;0;", Regra::Sempre},
    {" 3.0. ;Empregabilidade e Regime Contábil e SPED;TscfPorte;1;porte", Regra::Sempre},
    {" 3.1 ;Tributos abrangidos pela Imunidade ou Isenção Tributária;TscfTributosImunidade;1;imune", Regra::Apos2018},
    {" 3.1. ;Demonstrações Contábeis; ;0;", Regra::Sempre},
    {"  3.1.1. ;Ativo;TscfDemonstrativoAtivo;1;ativo", Regra::Sempre},
    {"  3.1.2. ;Passivo e Patrimônio Líquido;TscfDemonstrativoPassivo;1;passivo", Regra::Sempre},
    {"  3.1.3. ;Receitas;TscfDemonstrativosReceitas;1;receitas", Regra::Sempre},
    {"  3.1.4. ;Custos e Despesas;TscfDemonstrativoDespesas;1;despesas", Regra::Sempre},
    {"  3.1.5. ;Demonstração do Resultado do Período;TscfDemonstrativoResultado;1;demonstrativofinanceirodesuperavitoudeficit", Regra::Sempre},
    {"  3.1.6. ;Demonstração das Mutações do Patrimônio Líquido;TscfDemonstrativoMutacoes;1;mutacoesdopatrimonio", Regra::Sempre},
    {"  3.1.7. ;Demonstrativo de Origens e Aplicações de Recursos - DOAR;TscfDOAR;1;demonstrativodeorigenseaplicacoesderecursos", Regra::Ate2011},
    {"  3.1.8. ;Demonstração dos Fluxos de Caixa;TscfDFC;1;demonstrativodefluxodecaixa", Regra::Apos2008},
    {"  3.1.9. ;Notas Explicativas da Administração às Demonstrações Contábeis;TscfNotasExplicativas;1;notasexplicativasdaadministracaoasdemonstracoesfinanceiras", Regra::Sempre},
    {" 3.3. ;Composição de Contas do Ativo Não Circulante ; ;0;", Regra::Sempre},
    {"  3.3.1 ;Composição Analítica do Ativo Não Circulante;TscfVariacaoAtivoPermanente;1;composicaoevariacoesdoativopermanente", Regra::Sempre},
    {"  3.3.2 ;Descrição dos Bens Imóveis Próprios;TscfImoveis;1;bensimoveis", Regra::Sempre},
    {" 3.4. ;Informações das Demonstrações Contábeis; ;0;", Regra::Sempre},
    {"  3.4.1. ;Profissional de Contabilidade Responsável pelas Informações das Demonstrações Contábeis;TscfResponsavelDemonstrativos;1;responsavelpelasinformacoesdosdemonstrativosfinanceiros", Regra::Sempre},
    {"  3.4.2. ;Informações Demonstrações Contábeis;TscfInformacoesBalanco;1;informacoesdobalanco", Regra::Sempre},
    {" 3.5. ;Auditorias e Pareceres; ;0;", Regra::Sempre},
    {"  3.5.1. ;Auditorias;TscfAuditoria;1;auditorias", Regra::Sempre},
    {"  3.5.2. ;Pareceres;TscfPareceres;1;pareceres", Regra::Sempre},
    {" 3.6. ;Ações Judiciais ou Processos Administrativos; ;0;", Regra::Sempre},
    {"  3.6.1 ;Ações Judiciais ou Processos Administrativos em que a Organização é Ré;TscfAcoesJudiciais;1;acoesjudiciaisouprocessosadministrativos", Regra::Sempre},
    {"  3.6.2 ;Ações Judiciais ou Processos Administrativos em que a Organização é Autora;TscfAcoesJudiciais2;1;acoesjudiciaisouprocessosadministrativos2", Regra::Sempre},
    {" 3.8. ;Plano de Contas da Organização;TscfPlanoContas;1;planodecontasdainstituicao", Regra::Sempre},
    {"4. ;Espelho da DIPJ; ;0;", Regra::Antes2014},
    {"  4.1. ;DIPJ - Ativo;TscfDIPJ;1;espelhodadipj", Regra::Antes2014},
    {"  4.2. ;DIPJ - Passivo;TscfDIPJPassivo;1;espelhodadipj", Regra::Antes2014},
    {"  4.3. ;DIPJ - Origens e Aplicações de Recursos;TscfDIPJDOAR;1;espelhodadipj", Regra::Antes2014},
    {"  4.4. ;DIPJ - DIRF;TscfDIPJDIRF;1;dirf", Regra::Antes2014},
    {"5. ;Valor Adicionado; ;0;", Regra::Sempre},
    {" 5.2. ;Demonstração do Valor Adicionado;TscfValorAdicionado;1;demonstracaodovaloradicionado", Regra::Sempre},
    {"6. ;Fontes de Recursos; ;0;", Regra::Sempre},
    {" 6.1. ;Demonstrativo de Fontes de Recursos;TscfFontesRecursos;1;demonstrativodefontesderecursos", Regra::Sempre},
    {" 6.2. ;Financiamento com Recursos do Orçamento Público; ;0;", Regra::Sempre},
    {"  6.2.1. ;Auxílios e Contribuições;TscfFinanciamentoAuxilios;1;auxiliosecontribuicoes", Regra::Sempre},
    {"  6.2.2. ;Subvenções Sociais;TscfFinanciamentoSubvencoes;1;subvencoessociais", Regra::Sempre},
    {"  6.2.3. ;Convênios, Acordos ou Ajustes;TscfFinanciamentoConvenios;1;conveniosacordosouajustes", Regra::Sempre},
    {"  6.2.4. ;Contratos de Gestão;TscfFinanciamentoContratosGestao;1;contratosdegestao", Regra::Sempre},
    {"  6.2.5. ;Termos de Parceria;TscfFinanciamentoParcerias;1;termosdeparceria", Regra::Sempre},
    {"  6.2.6. ;Contratos;TscfFinanciamentosContratos;1;contratos", Regra::Sempre},
    {"  6.2.7. ;Termos de Fomento;TscfFinanciamentoFomento;1;fomentos", Regra::Sempre},
    {"  6.2.8. ;Termos de Colaboração;TscfFinanciamentoColaboracao;1;colaboracao", Regra::Sempre},
    {"  6.2.9. ;Acordos de Cooperação;TscfFinanciamentoAcordoColaboracao;1;colaboracao", Regra::Sempre},
    {" 6.3. ;Mantenedores da Instituição;TscfMantenedores;1;mantenedoresdainstituicao", Regra::Sempre},
    {" 6.4. ;Doações Recebidas;TscfDoacoesRecebidas;1;doacoesrecebidas", Regra::Sempre},
    {"7. ;Relatório das Atividades Desenvolvidas; ;0;", Regra::Sempre},
    {" 7.1. ;Orçamento;TscfOrcamento;1;orcamento", Regra::Sempre},
    {" 7.2. ;Aspectos da Gestão;TscfAtividadesGestao;1;aspectosdagestao", Regra::Sempre},
    {" 7.3. ;Relatório de Atividades;TscfAtividadesLivre;1;relatoriolivre", Regra::Sempre},
    {" 7.5. ;Doações Realizadas;TscfDoacoes;1;doacoesrealizadas", Regra::Sempre},
    {"8. ;Informações Sociais; ;0;", Regra::Sempre},
    {" 8.1. ;Recursos Humanos; ;0;", Regra::Sempre},
    {"  8.1.1. ;RAIS;TscfRAIS;1;rais", Regra::Sempre},
    {"  8.1.2. ;Benefícios e Estruturas de Remuneração;TscfRecursosHumanos;1;beneficioseestruturasderemuneracao", Regra::ComEmpregados},
    {" 8.2. ;Voluntariado Externo;TscfVoluntariado;0;voluntariadoexterno", Regra::Sempre},
    {"  8.2.1 ;Termo de Adesão/Sexo/Ocupação;TscfTermoAdesao;1;termodeadesao", Regra::ComVoluntarios},
    {"  8.2.2 ;Grau de Instrução/Idade;TscfGrauInstrucao;1;graudeinstrucao", Regra::ComVoluntarios},
    {"  8.2.3 ;Horas Doadas/Atividades;TscfHorasDoadas;1;horasdoadas", Regra::ComVoluntarios},
    {"9. ;Importações/Exportações; ;0;", Regra::Sempre},
    {" 9.1. ;Importações;TscfImportacoes;1;importacoes", Regra::Sempre},
    {" 9.2. ;Exportações;TscfExportacoes;1;exportacoes", Regra::Sempre},
    {"D. ;Preenchimento do ZELPA; ;0;", Regra::Sempre},
    {" D.1 ;Responsável pelo Preenchimento;TscfResponsavelPreenchimento;1;responsavelpelopreenchimento", Regra::Sempre},
    {" D.3 ;Observações, Comentários ou Explicações;TscfObservacoes;1;observacoescomentariosouexplicacoes", Regra::Sempre},
};

// Decides whether an entry is shown for the given conditions. Ate2011 and Apos2008 both hold for
// 2009 to 2011, so both the DOAR entry and the cash-flow entry appear in those years. Voluntarios
// must equal exactly 1, while Empregados counts any positive number; a value outside the enum
// falls through to true.
bool Vale(Regra r, const CondicoesIndice &c)
{
    switch (r) {
    case Regra::Sempre: return true;
    case Regra::SedeForaDoEstado: return c.UFSede != c.IdUFEstado;
    case Regra::Associacao: return c.Classificacao == 2;
    case Regra::Apos2018: return c.Ano > 2018;
    case Regra::Ate2011: return c.Ano <= 2011;
    case Regra::Apos2008: return c.Ano > 2008;
    case Regra::Antes2014: return c.Ano < 2014;
    case Regra::ComEmpregados: return c.Empregados > 0;
    case Regra::ComVoluntarios: return c.Voluntarios == 1;
    }
    return true;
}

// Adds entries from *i on under `destino`; returns with *i on the entry that
// ended the run (or past the end).
void Adicionar(const QList<EntradaIndice> &e, qsizetype *i, QList<NoIndice> &destino)
{
    const int nivel = e[*i].Nivel;
    while (*i < e.size()) {
        const EntradaIndice &atual = e[*i];
        // A shallower entry ends this run; the caller, one level up, carries on from it.
        if (atual.Nivel < nivel)
            return;
        // This happens when depths jump: with depths 0,2,1, the depth-2 run returns at the depth-1
        // entry, and back in the depth-0 run that entry is deeper, so it is passed over and left
        // out of the tree.
        if (atual.Nivel > nivel) {       // not right after an added entry
            ++*i;
            continue;
        }
        destino.append(NoIndice{atual, {}});
        ++*i;
        if (*i < e.size() && e[*i].Nivel > nivel)
            Adicionar(e, i, destino.last().Filhos);
    }
}

// Writes each node's text indented by two blanks per depth, each parent before its children.
void Descrever(const QList<NoIndice> &nos, int prof, QStringList &saida)
{
    for (const NoIndice &n : nos) {
        saida << QString(prof * 2, QLatin1Char(' ')) + n.Entrada.Texto();
        Descrever(n.Filhos, prof + 1, saida);
    }
}

} // namespace

// Takes a copy of the open report's context plus the configured state, so later changes to either
// are not reflected in the returned conditions.
CondicoesIndice CondicoesIndice::Atuais()
{
    const ContextoPrestacao &p = Prestacao();
    CondicoesIndice c;
    c.Ano = p.AnoPrestacao;
    c.UFSede = p.UFSedePrestacao;
    c.IdUFEstado = Dados().IdUFEstado;
    c.Classificacao = p.ClassificacaoPrestacao;
    c.Empregados = p.EmpregadosPrestacao;
    c.Voluntarios = p.VoluntariosPrestacao;
    return c;
}

// An icon field that is blank after trimming gives -2; otherwise it is read as an integer, and
// text that is not a number reads as 0.
int EntradaIndice::Imagem() const
{
    const QString s = Icone.trimmed();
    return s.isEmpty() ? -2 : s.toInt();
}

int EntradaIndice::ImagemSelecionada() const
{
    // Any icon other than 0 gives 3, including the -2 of a blank icon; only 0 gives 2.
    return Imagem() != 0 ? 3 : 2;
}

// Parsed once on first call and kept for the program's lifetime, so the returned reference never
// dangles.
const QStringList &LinhasIndiceCompleto()
{
    static const QStringList linhas = [] {
        QStringList l;
        for (const Linha &x : kLinhas)
            l << QString::fromUtf8(x.texto);
        return l;
    }();
    return linhas;
}

// Keeps the table's order. A group line and its children are filtered each by its own rule: for
// 2015 the whole DIPJ group drops, but a group whose children all drop still stays if its own rule
// holds, e.g. the volunteer group when Voluntarios is not 1.
QStringList GerarLinhasIndice(const CondicoesIndice &c)
{
    QStringList l;
    for (const Linha &x : kLinhas)
        if (Vale(x.regra, c))
            l << QString::fromUtf8(x.texto);
    return l;
}

// Splits on ';' with missing fields read as empty. The depth is the count of leading blanks of the
// code, e.g. "  3.1.1. " gives depth 2 and code "3.1.1.". Every field but the title is trimmed, so
// a title keeps any blank it ends with.
EntradaIndice LerEntradaIndice(const QString &linha)
{
    const QStringList f = linha.split(QLatin1Char(';'));
    EntradaIndice e;
    const QString codigo = f.value(0);
    while (e.Nivel < codigo.size() && codigo.at(e.Nivel) == QLatin1Char(' '))
        ++e.Nivel;
    e.Codigo = codigo.trimmed();
    e.Titulo = f.value(1);
    e.Classe = f.value(2).trimmed();
    e.Icone = f.value(3).trimmed();
    e.Ajuda = f.value(4).trimmed();
    return e;
}

QList<EntradaIndice> LerEntradasIndice(const QStringList &linhas)
{
    QList<EntradaIndice> l;
    l.reserve(linhas.size());
    for (const QString &s : linhas)
        l << LerEntradaIndice(s);
    return l;
}

// Searches the full list regardless of the open report's conditions and takes the first entry
// whose text equals the trimmed title; entrada may be null to only test for one.
bool ProcurarEntradaIndice(const QString &titulo, EntradaIndice *entrada)
{
    const QString t = titulo.trimmed();
    for (const QString &s : LinhasIndiceCompleto()) {
        const EntradaIndice e = LerEntradaIndice(s);
        if (e.Texto() == t) {
            if (entrada)
                *entrada = e;
            return true;
        }
    }
    return false;
}

// Each section class once, in table order, from every entry that is not a group; a later repeat of
// a class is not added again.
QStringList ClassesDoIndice()
{
    QStringList l;
    for (const QString &s : LinhasIndiceCompleto()) {
        const EntradaIndice e = LerEntradaIndice(s);
        if (!e.Grupo() && !l.contains(e.Classe))
            l << e.Classe;
    }
    return l;
}

// Gives the class name to create for an index class: only TscfManualEstado is mapped to a
// different name, and every other name passes through unchanged.
QString ClasseCriada(const QString &classeIndice)
{
    if (classeIndice == QLatin1String("TscfManualEstado"))
        return QStringLiteral("TscfManuaEstado");
    return classeIndice;
}

QList<NoIndice> MontarArvoreIndice(const QList<EntradaIndice> &entradas)
{
    QList<NoIndice> raiz;
    qsizetype i = 0;
    // A run ends at an entry shallower than its first one; carry on from
    // there at that entry's own depth so nothing after it is lost.
    while (i < entradas.size())
        Adicionar(entradas, &i, raiz);
    return raiz;
}

QStringList DescreverArvore(const QList<NoIndice> &nos)
{
    QStringList l;
    Descrever(nos, 0, l);
    return l;
}
