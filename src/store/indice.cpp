/*
 * Holds a report's table of contents as a fixed catalogue of items with depth, code, caption,
 * section class, icon, manual anchor, display condition and statement accounts. Linha renders
 * items to semicolon-separated text lines. The full set is built once and cached;
 * GerarLinhasIndice keeps only the items whose condition holds for a report, judged by
 * CondicaoAtendida on values copied by CondicoesIndice::De. LerEntradaIndice parses the lines back
 * into EntradaIndice values, taking depth from leading spaces. MontarArvoreIndice then nests them
 * into a NoIndice tree, which DescreverArvore prints indented. Lookups by class, code or title
 * scan the catalogue, or its full lines, in catalogue order and return the first match.
 */
#include "store/indice.h"

#include "store/dados.h"

using namespace Qt::StringLiterals;

namespace {

// The catalogue: depth, code, caption, section class (nullptr for a group),
// icon, manual anchor, condition, statement accounts.
const ItemIndice kCatalogo[] = {
    {0, "A.", "Apresentação", nullptr, 0, ""},
    {1, "a.", "Apresentação do ZELPA", "TscfApresentacao", 1, "objetivodoprograma"},
    {1, "a.1.", "Como fazer a entrega da PC", "TscfManualEstado", 1, "manualestado"},
    {1, "a.2.", "Iniciando a prestação de contas do ano-base", "TscfAnoBasePrestContas", 1, "anobase"},
    {0, "1.", "Dados Cadastrais", nullptr, 0, ""},
    {1, "1.0.", "Cadastro", "TscfCadastro", 1, "cadastro"},
    {1, "1.1.", "Endereço Principal neste Estado", "TscfEnderecoPrincipalUF", 1, "enderecoprincipalnesteestado", CondicaoIndice::SedeForaDoEstado},
    {1, "1.2.", "Outros Endereços", "TscfOutrosEnderecos", 1, "outrosenderecos"},
    {1, "1.3.", "Instituição", "TscfInstituicao", 1, "instituicao"},
    {1, "1.4.", "Dotação Inicial", "TscfDotacao", 1, "dotacaoinicial"},
    {1, "1.5.", "Quadro Associativo", "TscfQuadroAssociativo", 1, "QuadroAssociativo", CondicaoIndice::Associacao},
    {1, "1.6.", "Identificação", "TscfIdentificacao", 1, "identificacao"},
    {1, "1.7.", "Estatuto e Regimento Interno", "TscfEstatutosRegimento", 1, "estatutoeregimentointerno"},
    {1, "1.8.", "Propósito e Finalidade", "TscfFinalidade", 1, "finalidade"},
    {1, "1.9.", "Registros", "TscfRegistros", 1, "registros"},
    {1, "1.A.", "Representante Legal da Organização", "TscfRepresentanteLegal", 1, "representantelegaldainstituicao"},
    {0, "2.", "Gestão", nullptr, 0, ""},
    {1, "2.1.", "Informações Sobre os Órgãos da Organização", "TscfInformacoesOrgaos", 1, "informacoessobreosorgaosdainstituicao"},
    {1, "2.2.", "Informações dos Integrantes/Membros da Organização", "TscfMembrosOrgaos", 1, "informacoesdosintegrantesdosorgaosdainstituicao"},
    {1, "2.3", "Gestão e Governança", "TscfGovernanca", 1, "governanca", CondicaoIndice::Apos2018},
    {0, "3.", "Demonstrações Contábeis e outros", nullptr, 0, ""},
    {1, "3.0.", "Empregabilidade e Regime Contábil e SPED", "TscfPorte", 1, "porte"},
    {1, "3.1", "Tributos abrangidos pela Imunidade ou Isenção Tributária", "TscfTributosImunidade", 1, "imune", CondicaoIndice::Apos2018},
    {1, "3.1.", "Demonstrações Contábeis", nullptr, 0, ""},
    {2, "3.1.1.", "Ativo", "TscfDemonstrativoAtivo", 1, "ativo", CondicaoIndice::Sempre, "01"},
    {2, "3.1.2.", "Passivo e Patrimônio Líquido", "TscfDemonstrativoPassivo", 1, "passivo", CondicaoIndice::Sempre, "02"},
    {2, "3.1.3.", "Receitas", "TscfDemonstrativosReceitas", 1, "receitas", CondicaoIndice::Sempre, "03"},
    {2, "3.1.4.", "Custos e Despesas", "TscfDemonstrativoDespesas", 1, "despesas", CondicaoIndice::Sempre, "04"},
    {2, "3.1.5.", "Demonstração do Resultado do Período", "TscfDemonstrativoResultado", 1, "demonstrativofinanceirodesuperavitoudeficit", CondicaoIndice::Sempre, "05"},
    {2, "3.1.6.", "Demonstração das Mutações do Patrimônio Líquido", "TscfDemonstrativoMutacoes", 1, "mutacoesdopatrimonio", CondicaoIndice::Sempre, "06"},
    {2, "3.1.7.", "Demonstrativo de Origens e Aplicações de Recursos - DOAR", "TscfDOAR", 1, "demonstrativodeorigenseaplicacoesderecursos", CondicaoIndice::Ate2011, "12.;13."},
    {2, "3.1.8.", "Demonstração dos Fluxos de Caixa", "TscfDFC", 1, "demonstrativodefluxodecaixa", CondicaoIndice::Apos2008, "22."},
    {2, "3.1.9.", "Notas Explicativas da Administração às Demonstrações Contábeis", "TscfNotasExplicativas", 1, "notasexplicativasdaadministracaoasdemonstracoesfinanceiras"},
    {1, "3.3.", "Composição de Contas do Ativo Não Circulante ", nullptr, 0, ""},
    {2, "3.3.1", "Composição Analítica do Ativo Não Circulante", "TscfVariacaoAtivoPermanente", 1, "composicaoevariacoesdoativopermanente", CondicaoIndice::Sempre, "07."},
    {2, "3.3.2", "Descrição dos Bens Imóveis Próprios", "TscfImoveis", 1, "bensimoveis"},
    {1, "3.4.", "Informações das Demonstrações Contábeis", nullptr, 0, ""},
    {2, "3.4.1.", "Profissional de Contabilidade Responsável pelas Informações das Demonstrações Contábeis", "TscfResponsavelDemonstrativos", 1, "responsavelpelasinformacoesdosdemonstrativosfinanceiros"},
    {2, "3.4.2.", "Informações Demonstrações Contábeis", "TscfInformacoesBalanco", 1, "informacoesdobalanco"},
    {1, "3.5.", "Auditorias e Pareceres", nullptr, 0, ""},
    {2, "3.5.1.", "Auditorias", "TscfAuditoria", 1, "auditorias"},
    {2, "3.5.2.", "Pareceres", "TscfPareceres", 1, "pareceres"},
    {1, "3.6.", "Ações Judiciais ou Processos Administrativos", nullptr, 0, ""},
    {2, "3.6.1", "Ações Judiciais ou Processos Administrativos em que a Organização é Ré", "TscfAcoesJudiciais", 1, "acoesjudiciaisouprocessosadministrativos"},
    {2, "3.6.2", "Ações Judiciais ou Processos Administrativos em que a Organização é Autora", "TscfAcoesJudiciais2", 1, "acoesjudiciaisouprocessosadministrativos2"},
    {1, "3.8.", "Plano de Contas da Organização", "TscfPlanoContas", 1, "planodecontasdainstituicao"},
    {0, "4.", "Espelho da DIPJ", nullptr, 0, "", CondicaoIndice::Antes2014},
    {2, "4.1.", "DIPJ - Ativo", "TscfDIPJ", 1, "espelhodadipj", CondicaoIndice::Antes2014, "18."},
    {2, "4.2.", "DIPJ - Passivo", "TscfDIPJPassivo", 1, "espelhodadipj", CondicaoIndice::Antes2014, "19."},
    {2, "4.3.", "DIPJ - Origens e Aplicações de Recursos", "TscfDIPJDOAR", 1, "espelhodadipj", CondicaoIndice::Antes2014, "20."},
    {2, "4.4.", "DIPJ - DIRF", "TscfDIPJDIRF", 1, "dirf", CondicaoIndice::Antes2014, "21.02"},
    {0, "5.", "Valor Adicionado", nullptr, 0, ""},
    {1, "5.2.", "Demonstração do Valor Adicionado", "TscfValorAdicionado", 1, "demonstracaodovaloradicionado", CondicaoIndice::Sempre, "10.;11."},
    {0, "6.", "Fontes de Recursos", nullptr, 0, ""},
    {1, "6.1.", "Demonstrativo de Fontes de Recursos", "TscfFontesRecursos", 1, "demonstrativodefontesderecursos", CondicaoIndice::Sempre, "08."},
    {1, "6.2.", "Financiamento com Recursos do Orçamento Público", nullptr, 0, ""},
    {2, "6.2.1.", "Auxílios e Contribuições", "TscfFinanciamentoAuxilios", 1, "auxiliosecontribuicoes"},
    {2, "6.2.2.", "Subvenções Sociais", "TscfFinanciamentoSubvencoes", 1, "subvencoessociais"},
    {2, "6.2.3.", "Convênios, Acordos ou Ajustes", "TscfFinanciamentoConvenios", 1, "conveniosacordosouajustes"},
    {2, "6.2.4.", "Contratos de Gestão", "TscfFinanciamentoContratosGestao", 1, "contratosdegestao"},
    {2, "6.2.5.", "Termos de Parceria", "TscfFinanciamentoParcerias", 1, "termosdeparceria"},
    {2, "6.2.6.", "Contratos", "TscfFinanciamentosContratos", 1, "contratos"},
    {2, "6.2.7.", "Termos de Fomento", "TscfFinanciamentoFomento", 1, "fomentos"},
    {2, "6.2.8.", "Termos de Colaboração", "TscfFinanciamentoColaboracao", 1, "colaboracao"},
    {2, "6.2.9.", "Acordos de Cooperação", "TscfFinanciamentoAcordoColaboracao", 1, "colaboracao"},
    {1, "6.3.", "Mantenedores da Instituição", "TscfMantenedores", 1, "mantenedoresdainstituicao"},
    {1, "6.4.", "Doações Recebidas", "TscfDoacoesRecebidas", 1, "doacoesrecebidas"},
    {0, "7.", "Relatório das Atividades Desenvolvidas", nullptr, 0, ""},
    {1, "7.1.", "Orçamento", "TscfOrcamento", 1, "orcamento"},
    {1, "7.2.", "Aspectos da Gestão", "TscfAtividadesGestao", 1, "aspectosdagestao"},
    {1, "7.3.", "Relatório de Atividades", "TscfAtividadesLivre", 1, "relatoriolivre"},
    {1, "7.5.", "Doações Realizadas", "TscfDoacoes", 1, "doacoesrealizadas"},
    {0, "8.", "Informações Sociais", nullptr, 0, ""},
    {1, "8.1.", "Recursos Humanos", nullptr, 0, ""},
    {2, "8.1.1.", "RAIS", "TscfRAIS", 1, "rais"},
    {2, "8.1.2.", "Benefícios e Estruturas de Remuneração", "TscfRecursosHumanos", 1, "beneficioseestruturasderemuneracao", CondicaoIndice::ComEmpregados},
    {1, "8.2.", "Voluntariado Externo", "TscfVoluntariado", 0, "voluntariadoexterno", CondicaoIndice::Sempre, "16.1;16.3;16.5"},
    {2, "8.2.1", "Termo de Adesão/Sexo/Ocupação", "TscfTermoAdesao", 1, "termodeadesao", CondicaoIndice::ComVoluntarios, "16.1;16.3;16.5"},
    {2, "8.2.2", "Grau de Instrução/Idade", "TscfGrauInstrucao", 1, "graudeinstrucao", CondicaoIndice::ComVoluntarios, "16.2;16.4"},
    {2, "8.2.3", "Horas Doadas/Atividades", "TscfHorasDoadas", 1, "horasdoadas", CondicaoIndice::ComVoluntarios, "16.6;16.7"},
    {0, "9.", "Importações/Exportações", nullptr, 0, ""},
    {1, "9.1.", "Importações", "TscfImportacoes", 1, "importacoes"},
    {1, "9.2.", "Exportações", "TscfExportacoes", 1, "exportacoes"},
    {0, "D.", "Preenchimento do ZELPA", nullptr, 0, ""},
    {1, "D.1", "Responsável pelo Preenchimento", "TscfResponsavelPreenchimento", 1, "responsavelpelopreenchimento"},
    {1, "D.3", "Observações, Comentários ou Explicações", "TscfObservacoes", 1, "observacoescomentariosouexplicacoes"},
};

// A null pointer, as a group's class, gives an empty QString.
QString Texto(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Adds entries from *i on under `destino`; returns with *i on the entry that
// ended the run (or past the end).
void Adicionar(const QList<EntradaIndice> &e, qsizetype *i, QList<NoIndice> &destino)
{
    // The run's depth is the depth of its first entry. *i must point inside e; MontarArvoreIndice
    // ensures this by calling only while i is below the size.
    const int nivel = e[*i].Nivel;
    // Trace for depths 0,1,2,1,0: the result is [0{1{2},1},0]. The second 1 joins the first one's
    // run, and the last 0 ends that run and is appended at the top. With depths 0,2,1, the 1 is
    // passed over: it is deeper than the top run, and the run at depth 2 has already closed.
    while (*i < e.size()) {
        const EntradaIndice &atual = e[*i];
        if (atual.Nivel < nivel)
            return;
        if (atual.Nivel > nivel) {       // not right after an added entry
            ++*i;
            continue;
        }
        destino.append(NoIndice{atual, {}});
        ++*i;
        // A child run starts only at the very next entry when that entry is deeper. The run takes
        // that entry's own depth, not nivel+1, so group "4." at depth 0 still gets "4.1." to
        // "4.4." at depth 2 as its children.
        if (*i < e.size() && e[*i].Nivel > nivel)
            Adicionar(e, i, destino.last().Filhos);
    }
}

void Descrever(const QList<NoIndice> &nos, int prof, QStringList &saida)
{
    for (const NoIndice &n : nos) {
        // Two spaces of indent per level of depth.
        saida << QString(prof * 2, QLatin1Char(' ')) + n.Entrada.Texto();
        Descrever(n.Filhos, prof + 1, saida);
    }
}

} // namespace

// Copies the context fields that the conditions read. idUFEstado is the state that
// SedeForaDoEstado compares with the head-office state.
CondicoesIndice CondicoesIndice::De(const ContextoPrestacao &p, const QString &idUFEstado)
{
    CondicoesIndice c;
    c.Ano = p.AnoPrestacao;
    c.UFSede = p.UFSedePrestacao;
    c.IdUFEstado = idUFEstado;
    c.Classificacao = p.ClassificacaoPrestacao;
    c.Empregados = p.EmpregadosPrestacao;
    c.Voluntarios = p.VoluntariosPrestacao;
    return c;
}

int EntradaIndice::Imagem() const
{
    // An empty field gives -2. Otherwise toInt is used, which gives 0 for text that is not a
    // number, so a blank field and an icon of 0 stay distinct.
    const QString s = Icone.trimmed();
    return s.isEmpty() ? -2 : s.toInt();
}

int EntradaIndice::ImagemSelecionada() const
{
    // Any nonzero image, including the -2 of a blank field, gives 3; only 0 gives 2.
    return Imagem() != 0 ? 3 : 2;
}

std::span<const ItemIndice> CatalogoIndice()
{
    return kCatalogo;
}

// The year limits differ in strictness. For 2012, DOAR (Ate2011) is hidden while DFC (Apos2008)
// and the DIPJ items (Antes2014) are shown. Apos2018 starts at 2019.
bool CondicaoAtendida(CondicaoIndice condicao, const CondicoesIndice &c)
{
    switch (condicao) {
    case CondicaoIndice::Sempre: return true;
    case CondicaoIndice::SedeForaDoEstado: return c.UFSede != c.IdUFEstado;
    case CondicaoIndice::Associacao: return c.Classificacao == 2;
    case CondicaoIndice::Apos2018: return c.Ano > 2018;
    case CondicaoIndice::Ate2011: return c.Ano <= 2011;
    case CondicaoIndice::Apos2008: return c.Ano > 2008;
    case CondicaoIndice::Antes2014: return c.Ano < 2014;
    case CondicaoIndice::ComEmpregados: return c.Empregados > 0;
    case CondicaoIndice::ComVoluntarios: return c.Voluntarios == 1;
    }
    // Reached only by a value outside the listed enumerators, and such an item is shown.
    return true;
}

QString ItemIndice::Legenda() const
{
    // Trimmed, so the trailing space in the caption of "3.3." does not reach the caller. Linha
    // keeps the raw text.
    return QString::fromUtf8(legenda).trimmed();
}

QString ItemIndice::Classe() const
{
    return Texto(classe);
}

QStringList ItemIndice::Contas() const
{
    // Split on ';', so "12.;13." gives ["12.", "13."] and "21.02" gives ["21.02"]. An item with no
    // accounts gives an empty list.
    return contas ? QString::fromLatin1(contas).split(u';') : QStringList();
}

QString ItemIndice::Linha() const
{
    // Depth spaces, the code, " ;", the caption, the class (a single space for a group), the icon
    // and the anchor. The condition and the accounts are left out. For example, 3.1.1. becomes "
    // 3.1.1. ;Ativo;TscfDemonstrativoAtivo;1;ativo".
    return QString(nivel, u' ') + QString::fromLatin1(codigo) + u" ;"_s + QString::fromUtf8(legenda) + u';'
           + (classe ? QString::fromLatin1(classe) : u" "_s) + u';' + QString::number(icone) + u';'
           + QString::fromLatin1(ancora);
}

const ItemIndice *ItemDaClasse(const QString &classe)
{
    // Groups have a null class and are skipped. Several items sharing a class would return the
    // first.
    for (const ItemIndice &i : kCatalogo)
        if (i.classe && classe == QLatin1String(i.classe))
            return &i;
    return nullptr;
}

const ItemIndice *ItemDoCodigo(const QString &codigo)
{
    // Two entries may differ only by the closing dot ("3.1" and "3.1."): an
    // exact code wins.
    for (const ItemIndice &i : kCatalogo)
        if (codigo == QLatin1String(i.codigo))
            return &i;
    // Reached only when no exact code matches. "1.0" finds "1.0." here, while "3.1" never gets
    // here because the exact pass already finds the "3.1" item.
    for (const ItemIndice &i : kCatalogo)
        if (codigo + u'.' == QLatin1String(i.codigo))
            return &i;
    return nullptr;
}

QString LegendaDaClasse(const QString &classe)
{
    const ItemIndice *i = ItemDaClasse(classe);
    return i ? i->Legenda() : QString();
}

QString LegendaDaClasse(const char *classe)
{
    return LegendaDaClasse(QString::fromLatin1(classe));
}

const QStringList &LinhasIndiceCompleto()
{
    // Built on the first call as a function-local static, which C++ initialises once even with
    // concurrent callers. The returned reference stays valid for the program's life.
    static const QStringList linhas = [] {
        QStringList l;
        for (const ItemIndice &i : kCatalogo)
            l << i.Linha();
        return l;
    }();
    return linhas;
}

QStringList GerarLinhasIndice(const CondicoesIndice &c)
{
    // Keeps catalogue order and tests a group and its items separately. "4." and its items all
    // carry Antes2014 and vanish together from 2014 onwards. "8.2." (Sempre) stays while its
    // ComVoluntarios items drop.
    QStringList l;
    for (const ItemIndice &i : kCatalogo)
        if (CondicaoAtendida(i.condicao, c))
            l << i.Linha();
    return l;
}

EntradaIndice LerEntradaIndice(const QString &linha)
{
    // Reverses Linha: the example line gives Nivel 2, Codigo "3.1.1.", Titulo "Ativo", Classe
    // "TscfDemonstrativoAtivo", Icone "1" and Ajuda "ativo". Missing fields come back empty
    // through value().
    const QStringList f = linha.split(QLatin1Char(';'));
    EntradaIndice e;
    const QString codigo = f.value(0);
    // Counts only leading spaces. The bound stops the count on a code made only of spaces.
    while (e.Nivel < codigo.size() && codigo.at(e.Nivel) == QLatin1Char(' '))
        ++e.Nivel;
    e.Codigo = codigo.trimmed();
    e.Titulo = f.value(1);
    // Trimmed, so the single space Linha writes for a group becomes an empty class. Titulo is kept
    // untrimmed.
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

// Searches the full catalogue, not a report's filtered lines, and returns the first match. Only
// the given title is trimmed; each entry's Texto() is compared as it is. entrada may be null to
// test for existence only.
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

QStringList ClassesDoIndice()
{
    QStringList l;
    // Class names in catalogue order, each kept once, with group entries excluded.
    for (const QString &s : LinhasIndiceCompleto()) {
        const EntradaIndice e = LerEntradaIndice(s);
        if (!e.Grupo() && !l.contains(e.Classe))
            l << e.Classe;
    }
    return l;
}

QString ClasseCriada(const QString &classeIndice)
{
    // Only this one class name is mapped to another; every other name is returned unchanged.
    if (classeIndice == QLatin1String("TscfManualEstado"))
        return QStringLiteral("TscfManuaEstado");
    return classeIndice;
}

QList<NoIndice> MontarArvoreIndice(const QList<EntradaIndice> &entradas)
{
    // An empty list yields an empty tree without calling Adicionar, which needs an index inside
    // the list.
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
    // Depth-first order: a root, then all of its descendants, then the next root.
    Descrever(nos, 0, l);
    return l;
}
