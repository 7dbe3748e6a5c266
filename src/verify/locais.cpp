#include "verify/locais.h"

#include <QList>

namespace {

struct Local {
    const char *tipo;
    const char *campo;      // beginning of Campo; nullptr: any
    const char *entrada;    // index caption
};

// First match wins: the more specific rows come first.
const QList<Local> &locais()
{
    static const QList<Local> l = {
        {"Cadastro", nullptr, "Cadastro"},
        {"Endereço da Sede/Matriz", nullptr, "Cadastro"},
        {"Endereço principal no estado", nullptr, "Endereço Principal neste Estado"},
        {"Outros endereços", nullptr, "Outros Endereços"},
        {"Instituição", nullptr, "Instituição"},
        {"Dotação inicial", nullptr, "Dotação Inicial"},
        {"Quadro Associativo", nullptr, "Quadro Associativo"},
        {"Identificação", nullptr, "Identificação"},
        {"Estatuto", nullptr, "Estatuto e Regimento Interno"},
        {"Regimento Interno", nullptr, "Estatuto e Regimento Interno"},
        {"Finalidade", nullptr, "Propósito e Finalidade"},
        {"Registros", nullptr, "Registros"},
        {"Representante legal", nullptr, "Representante Legal da Organização"},
        {"Órgãos da Instituição", nullptr, "Informações Sobre os Órgãos da Organização"},
        {"Orgão", nullptr, "Informações Sobre os Órgãos da Organização"},
        {"Informações dos integrantes", nullptr, "Informações dos Integrantes/Membros da Organização"},
        {"Governança", nullptr, "Gestão e Governança"},
        {"Empregabilidade", nullptr, "Empregabilidade e Regime Contábil e SPED"},
        {"Informações sobre o porte", nullptr, "Empregabilidade e Regime Contábil e SPED"},
        {"Tributos", nullptr, "Tributos abrangidos pela Imunidade ou Isenção Tributária"},
        {"Balanço", "Passivo", "Passivo e Patrimônio Líquido"},
        {"Balanço", nullptr, "Ativo"},
        {"ATIVO", nullptr, "Ativo"},
        {"PASSIVO", nullptr, "Passivo e Patrimônio Líquido"},
        {"RECEITAS", nullptr, "Receitas"},
        {"DESPESAS", nullptr, "Custos e Despesas"},
        {"COMP.AN.ATIVO N CIRC", nullptr, "Composição Analítica do Ativo Não Circulante"},
        {"FONTE RECURSOS", nullptr, "Demonstrativo de Fontes de Recursos"},
        {"Espelho da DIPJ/DIRF", nullptr, "DIPJ - DIRF"},
        {"Espelho da DIPJ", "Passivo", "DIPJ - Passivo"},
        {"Espelho da DIPJ", nullptr, "DIPJ - Ativo"},
        {"Demonstrativos e DIPJ", nullptr, "DIPJ - Ativo"},
        {"Demon. Valor Adic.", nullptr, "Demonstração do Valor Adicionado"},
        {"Voluntariado", nullptr, "Voluntariado Externo"},
        {"Superávit/Déficit", nullptr, "Demonstração do Resultado do Período"},
        {"DFC", nullptr, "Demonstração dos Fluxos de Caixa"},
        {"Composição do Ativo Permanente", nullptr, "Composição Analítica do Ativo Não Circulante"},
        {"Comp. Analítica Ativo Não Circ.", nullptr, "Composição Analítica do Ativo Não Circulante"},
        {"Comp. An. de Contas Ativo Circulante", nullptr, "Ativo"},
        {"Demonstrativos Financeiros", "Receita", "Receitas"},
        {"Demonstrativos Financeiros", "Despesa", "Custos e Despesas"},
        {"Demonstrativos", nullptr, "Ativo"},
        {"Responsável/Contador", nullptr,
         "Profissional de Contabilidade Responsável pelas Informações das Demonstrações Contábeis"},
        {"Informações do Balanço", nullptr, "Informações Demonstrações Contábeis"},
        {"Notas Explicativas", nullptr, "Notas Explicativas da Administração às Demonstrações Contábeis"},
        {"Auditorias", nullptr, "Auditorias"},
        {"Pareceres", nullptr, "Pareceres"},
        {"Financiamentos", "Auxílios", "Auxílios e Contribuições"},
        {"Financiamentos", "Subvenç", "Subvenções Sociais"},
        {"Financiamentos", "Convênios", "Convênios, Acordos ou Ajustes"},
        {"Financiamentos", "Contratos de gestão", "Contratos de Gestão"},
        {"Financiamentos", "Termos de parceria", "Termos de Parceria"},
        {"Financiamentos", "Contratos", "Contratos"},
        {"Financiamentos", "Termo", "Termos de Fomento"},
        {"Financiamentos", "Fomento", "Termos de Fomento"},
        {"Financiamentos", "Colabora", "Termos de Colaboração"},
        {"Financiamentos", "Acordo", "Acordos de Cooperação"},
        {"Auxílios e contribuições", nullptr, "Auxílios e Contribuições"},
        {"Subvenções", nullptr, "Subvenções Sociais"},
        {"Convênios", nullptr, "Convênios, Acordos ou Ajustes"},
        {"Contratos de gestão", nullptr, "Contratos de Gestão"},
        {"Termos de parceria", nullptr, "Termos de Parceria"},
        {"Contratos", nullptr, "Contratos"},
        {"Termo de Fomento", nullptr, "Termos de Fomento"},
        {"Termo Fomento", nullptr, "Termos de Fomento"},
        {"Termo de Colaboração", nullptr, "Termos de Colaboração"},
        {"Termo Colaboração", nullptr, "Termos de Colaboração"},
        {"Acordo Colaboração", nullptr, "Acordos de Cooperação"},
        {"Fontes de Recursos", "Doações", "Doações Recebidas"},
        {"Fontes de Recursos", "Mantenedores", "Mantenedores da Instituição"},
        {"Fontes de Recursos", nullptr, "Demonstrativo de Fontes de Recursos"},
        {"Relatório de atividades", "Doações", "Doações Realizadas"},
        {"Relatório de atividades", nullptr, "Relatório de Atividades"},
        {"Relatório das Atividades Desenvolvidas", nullptr, "Relatório de Atividades"},
        {"Ações Judiciais Favoráveis", nullptr,
         "Ações Judiciais ou Processos Administrativos em que a Organização é Autora"},
        {"Ações Judiciais Desfavoráveis", nullptr,
         "Ações Judiciais ou Processos Administrativos em que a Organização é Ré"},
        {"Bens imóveis", nullptr, "Descrição dos Bens Imóveis Próprios"},
        {"Importações/Exportações", "Export", "Exportações"},
        {"Importações/Exportações", nullptr, "Importações"},
        {"Recursos Humanos", nullptr, "RAIS"},
        {"Informações sociais", nullptr, "RAIS"},
        {"Aspectos da Gestão", nullptr, "Aspectos da Gestão"},
        {"Orçamento", nullptr, "Orçamento"},
        {"Responsável pelas informações", nullptr, "Responsável pelo Preenchimento"},
    };
    return l;
}

} // namespace

QString EntradaDoIndice(const Pendencia &p)
{
    for (const Local &l : locais()) {
        if (p.Tipo.compare(QString::fromUtf8(l.tipo), Qt::CaseInsensitive) != 0)
            continue;
        if (l.campo && !p.Campo.startsWith(QString::fromUtf8(l.campo), Qt::CaseInsensitive))
            continue;
        return QString::fromUtf8(l.entrada);
    }
    return kEntradaMembros;
}

QStringList EntradasDoIndiceConhecidas()
{
    QStringList r{kEntradaMembros};
    for (const Local &l : locais())
        if (!r.contains(QString::fromUtf8(l.entrada)))
            r.append(QString::fromUtf8(l.entrada));
    return r;
}
