/*
 * Finds where on screen a pendency is mended. A fixed table of rows (Tipo, optional Campo test,
 * section class) is scanned in order, and the first row whose Tipo and Campo both match gives the
 * section class; LegendaDaClasse turns that class into the index caption. A pendency no row
 * matches goes to the members' entry. LocalDaPendencia adds the field named by the pendency's
 * rule, looked up in the rule catalogue, and ContarPorEntrada tallies errors and warnings per
 * index entry in an order the caller gives.
 */
#include "verify/locais.h"

#include "store/indice.h"
#include "verify/regras.h"

#include <QHash>

#include <algorithm>
#include <QList>

namespace {

// One table row: a pendency matches it when its Tipo equals `tipo` and, if `campo` is set, its
// Campo passes that test; `classe` is the section class it then resolves to.
struct Local {
    const char *tipo;
    const char *campo;      // beginning of Campo ("*..." anywhere in it); nullptr: any
    const char *classe;     // section class of the index entry
};

// First match wins: the more specific rows come first.
const QList<Local> &locais()
{
    // Row order decides ties. "*Desfavor" precedes "*Favor" because "Desfavoráveis" also contains
    // "favor" when case is ignored. "Termo Colabora" precedes "Termo" because "Termo Colaboração"
    // also starts with "Termo". "Contratos de gestão" precedes "Contratos" for the same reason.
    static const QList<Local> l = {
        {"Cadastro", nullptr, "TscfCadastro"},
        {"Endereço da Sede/Matriz", nullptr, "TscfCadastro"},
        {"Endereço principal no estado", nullptr, "TscfEnderecoPrincipalUF"},
        {"Outros endereços", nullptr, "TscfOutrosEnderecos"},
        {"Instituição", "Direito", "TscfCadastro"},
        {"Instituição", nullptr, "TscfInstituicao"},
        {"Dotação inicial", nullptr, "TscfDotacao"},
        {"Quadro Associativo", nullptr, "TscfQuadroAssociativo"},
        {"Identificação", nullptr, "TscfIdentificacao"},
        {"Estatuto", nullptr, "TscfEstatutosRegimento"},
        {"Regimento Interno", nullptr, "TscfEstatutosRegimento"},
        {"Finalidade", nullptr, "TscfFinalidade"},
        {"Registros", nullptr, "TscfRegistros"},
        {"Representante legal", nullptr, "TscfRepresentanteLegal"},
        {"Órgãos da Instituição", nullptr, "TscfInformacoesOrgaos"},
        {"Órgão", nullptr, "TscfInformacoesOrgaos"},
        {"Informações dos integrantes", nullptr, "TscfMembrosOrgaos"},
        {"Governança", nullptr, "TscfGovernanca"},
        {"Empregabilidade", nullptr, "TscfPorte"},
        {"Informações sobre o porte", nullptr, "TscfPorte"},
        {"Tributos", nullptr, "TscfTributosImunidade"},
        {"Balanço", "Passivo", "TscfDemonstrativoPassivo"},
        {"Balanço", nullptr, "TscfDemonstrativoAtivo"},
        {"ATIVO", nullptr, "TscfDemonstrativoAtivo"},
        {"PASSIVO", nullptr, "TscfDemonstrativoPassivo"},
        {"RECEITAS", nullptr, "TscfDemonstrativosReceitas"},
        {"DESPESAS", nullptr, "TscfDemonstrativoDespesas"},
        {"COMP.AN.ATIVO N CIRC", nullptr, "TscfVariacaoAtivoPermanente"},
        {"FONTE RECURSOS", nullptr, "TscfFontesRecursos"},
        {"Espelho da DIPJ/DIRF", nullptr, "TscfDIPJDIRF"},
        {"Espelho da DIPJ", "Passivo", "TscfDIPJPassivo"},
        {"Espelho da DIPJ", nullptr, "TscfDIPJ"},
        {"Demonstrativos e DIPJ", nullptr, "TscfDIPJ"},
        {"Demon. Valor Adic.", nullptr, "TscfValorAdicionado"},
        {"Voluntariado", nullptr, "TscfVoluntariado"},
        {"Superávit/Déficit", nullptr, "TscfDemonstrativoResultado"},
        {"DFC", nullptr, "TscfDFC"},
        {"Composição do Ativo Permanente", nullptr, "TscfVariacaoAtivoPermanente"},
        {"Comp. Analítica Ativo Não Circ.", nullptr, "TscfVariacaoAtivoPermanente"},
        {"Comp. An. de Contas Ativo Circulante", nullptr, "TscfDemonstrativoAtivo"},
        {"Demonstrativos Financeiros", "*Desfavor", "TscfAcoesJudiciais"},
        {"Demonstrativos Financeiros", "*Favor", "TscfAcoesJudiciais2"},
        {"Demonstrativos Financeiros", "Receita", "TscfDemonstrativosReceitas"},
        {"Demonstrativos Financeiros", "Despesa", "TscfDemonstrativoDespesas"},
        {"Demonstrativos", "PASSIVO", "TscfDemonstrativoPassivo"},
        {"Demonstrativos", "RECEITAS", "TscfDemonstrativosReceitas"},
        {"Demonstrativos", "DESPESAS", "TscfDemonstrativoDespesas"},
        {"Demonstrativos", "COMP.AN.ATIVO", "TscfVariacaoAtivoPermanente"},
        {"Demonstrativos", "FONTE RECURSOS", "TscfFontesRecursos"},
        {"Demonstrativos", nullptr, "TscfDemonstrativoAtivo"},
        {"Responsável/Contador", nullptr, "TscfResponsavelDemonstrativos"},
        {"Informações do Balanço", nullptr, "TscfInformacoesBalanco"},
        {"Notas Explicativas", nullptr, "TscfNotasExplicativas"},
        {"Auditorias", nullptr, "TscfAuditoria"},
        {"Pareceres", nullptr, "TscfPareceres"},
        {"Financiamentos", "Auxílios", "TscfFinanciamentoAuxilios"},
        {"Financiamentos", "Subvenç", "TscfFinanciamentoSubvencoes"},
        {"Financiamentos", "Convênios", "TscfFinanciamentoConvenios"},
        {"Financiamentos", "Contratos de gestão", "TscfFinanciamentoContratosGestao"},
        {"Financiamentos", "Termos de parceria", "TscfFinanciamentoParcerias"},
        {"Financiamentos", "Contratos", "TscfFinanciamentosContratos"},
        {"Financiamentos", "Termo Colabora", "TscfFinanciamentoColaboracao"},
        {"Financiamentos", "Termo", "TscfFinanciamentoFomento"},
        {"Financiamentos", "Fomento", "TscfFinanciamentoFomento"},
        {"Financiamentos", "Colabora", "TscfFinanciamentoColaboracao"},
        {"Financiamentos", "Acordo", "TscfFinanciamentoAcordoColaboracao"},
        {"Auxílios e contribuições", nullptr, "TscfFinanciamentoAuxilios"},
        {"Subvenções", nullptr, "TscfFinanciamentoSubvencoes"},
        {"Convênios", nullptr, "TscfFinanciamentoConvenios"},
        {"Contratos de gestão", nullptr, "TscfFinanciamentoContratosGestao"},
        {"Termos de parceria", nullptr, "TscfFinanciamentoParcerias"},
        {"Termos de parcerias", nullptr, "TscfFinanciamentoParcerias"},
        {"Contratos", nullptr, "TscfFinanciamentosContratos"},
        {"Termo de Fomento", nullptr, "TscfFinanciamentoFomento"},
        {"Termo Fomento", nullptr, "TscfFinanciamentoFomento"},
        {"Termo de Colaboração", nullptr, "TscfFinanciamentoColaboracao"},
        {"Termo Colaboração", nullptr, "TscfFinanciamentoColaboracao"},
        {"Acordo Colaboração", nullptr, "TscfFinanciamentoAcordoColaboracao"},
        {"Fontes de Recursos", "Doações", "TscfDoacoesRecebidas"},
        {"Fontes de Recursos", "Mantenedores", "TscfMantenedores"},
        {"Fontes de Recursos", nullptr, "TscfFontesRecursos"},
        {"Relatório de atividades", "Doações", "TscfDoacoes"},
        {"Relatório de atividades", nullptr, "TscfAtividadesLivre"},
        {"Relatório das Atividades Desenvolvidas", nullptr, "TscfAtividadesLivre"},
        {"Ações Judiciais Favoráveis", nullptr, "TscfAcoesJudiciais2"},
        {"Ações Judiciais Desfavoráveis", nullptr, "TscfAcoesJudiciais"},
        {"Bens imóveis", nullptr, "TscfImoveis"},
        {"Importações/Exportações", "Export", "TscfExportacoes"},
        {"Importações/Exportações", nullptr, "TscfImportacoes"},
        {"Recursos Humanos", nullptr, "TscfRAIS"},
        {"Informações sociais", "Voluntariado", "TscfVoluntariado"},
        {"Informações sociais", nullptr, "TscfRAIS"},
        {"Aspectos da Gestão", nullptr, "TscfAtividadesGestao"},
        {"Orçamento", nullptr, "TscfOrcamento"},
        {"Responsável pelas informações", nullptr, "TscfResponsavelPreenchimento"},
    };
    return l;
}

} // namespace

QString EntradaDoIndice(const Pendencia &p)
{
    for (const Local &l : locais()) {
        // The pendency's Tipo is cut to its width: so is the table's.
        if (p.Tipo.compare(QString::fromUtf8(l.tipo).left(kLarguraTipo), Qt::CaseInsensitive) != 0)
            continue;
        if (l.campo) {
            const QString c = QString::fromUtf8(l.campo);
            // A leading '*' makes the test "contains anywhere"; otherwise Campo must start with
            // the text. Both ignore case. A Campo of "Ações Desfavoráveis" passes "*Desfavor" but
            // not the prefix test "Desfavor" of another row.
            if (c.startsWith(u'*') ? !p.Campo.contains(c.mid(1), Qt::CaseInsensitive)
                                   : !p.Campo.startsWith(c, Qt::CaseInsensitive))
                continue;
        }
        // Class names are plain ASCII, so a Latin-1 conversion reads them unchanged.
        return LegendaDaClasse(QString::fromLatin1(l.classe));
    }
    // Reached when no row matched, whatever the reason.
    return EntradaMembros();
}

QString EntradaMembros()
{
    return LegendaDaClasse(QStringLiteral("TscfMembrosOrgaos"));
}

QStringList ClassesDasPendencias()
{
    // The members' class goes first, then each table class once, in the order first met.
    // TscfCadastro, for example, appears in several rows but is listed a single time.
    QStringList r{QStringLiteral("TscfMembrosOrgaos")};
    for (const Local &l : locais())
        if (!r.contains(QLatin1String(l.classe)))
            r.append(QString::fromLatin1(l.classe));
    return r;
}

LocalPendencia LocalDaPendencia(const Pendencia &p)
{
    LocalPendencia l;
    // The index entry comes from the same table scan as EntradaDoIndice.
    l.entrada = EntradaDoIndice(p);
    // The field the rule names; a pendency of no known rule opens its
    // section at the first field.
    static const QHash<QString, QString> alvos = [] {
        QHash<QString, QString> h;
        for (const Regra &r : Catalogo())
            h.insert(r.id, r.alvo);
        return h;
    }();
    // value() returns an empty string for an unknown or empty IdRegra, which means the section's
    // first field.
    l.campo = alvos.value(p.IdRegra);
    // Cleared so that "#secao" and "no known rule" both reach callers as the same empty field.
    if (l.campo == kCampoSecao)
        l.campo.clear();
    l.linha = p.LinhaLista;
    l.conta = p.Conta;
    // Only the bare "conta:" takes the pendency's account. With Conta "01." it becomes
    // "conta:01.". A rule whose target already carries a code is not equal to kCampoConta and is
    // kept as is. With no Conta, it stays the bare "conta:".
    if (l.campo == kCampoConta && !p.Conta.isEmpty())
        l.campo = kCampoConta + p.Conta;
    return l;
}

QList<ContagemEntrada> ContarPorEntrada(const QList<Pendencia> &pendencias, const QStringList &ordem)
{
    QList<ContagemEntrada> r;
    // Maps each entry to its index in `r`, so each pendency costs one hash lookup instead of a
    // scan of `r`.
    QHash<QString, qsizetype> posicao;
    for (const Pendencia &p : pendencias) {
        const QString e = EntradaDoIndice(p);
        auto i = posicao.find(e);
        if (i == posicao.end()) {
            i = posicao.insert(e, r.size());
            // On first sight an entry is appended with both counts at zero. Entries are therefore
            // in the order first met until the sort below.
            r.append({e});
        }
        // Any Problema other than exactly "Erro" counts as a warning.
        ContagemEntrada &c = r[*i];
        (p.Problema == kErro ? c.erros : c.avisos) += 1;
    }
    // A stable sort keeps first-met order among equal keys. For ordem {A, B} and entries met as C,
    // B, A, D, the keys are 2, 1, 0, 2, which gives A, B, C, D.
    std::stable_sort(r.begin(), r.end(), [&ordem](const ContagemEntrada &a, const ContagemEntrada &b) {
        const qsizetype x = ordem.indexOf(a.entrada), y = ordem.indexOf(b.entrada);
        // Entries not in `ordem` get the key ordem.size(), one past every listed position, so they
        // sort after all listed ones.
        return (x < 0 ? ordem.size() : x) < (y < 0 ? ordem.size() : y);
    });
    return r;
}
