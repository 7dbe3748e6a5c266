#include "verify/locais.h"

#include "verify/regras.h"

#include <QHash>

#include <algorithm>
#include <QList>

namespace {

struct Local {
    const char *tipo;
    const char *campo;      // beginning of Campo ("*..." anywhere in it); nullptr: any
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
        {"Instituição", "Direito", "Cadastro"},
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
        {"Órgão", nullptr, "Informações Sobre os Órgãos da Organização"},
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
        {"Demonstrativos Financeiros", "*Desfavor", "Ações Judiciais ou Processos Administrativos em que a Organização é Ré"},
        {"Demonstrativos Financeiros", "*Favor", "Ações Judiciais ou Processos Administrativos em que a Organização é Autora"},
        {"Demonstrativos Financeiros", "Receita", "Receitas"},
        {"Demonstrativos Financeiros", "Despesa", "Custos e Despesas"},
        {"Demonstrativos", "PASSIVO", "Passivo e Patrimônio Líquido"},
        {"Demonstrativos", "RECEITAS", "Receitas"},
        {"Demonstrativos", "DESPESAS", "Custos e Despesas"},
        {"Demonstrativos", "COMP.AN.ATIVO", "Composição Analítica do Ativo Não Circulante"},
        {"Demonstrativos", "FONTE RECURSOS", "Demonstrativo de Fontes de Recursos"},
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
        {"Financiamentos", "Termo Colabora", "Termos de Colaboração"},
        {"Financiamentos", "Termo", "Termos de Fomento"},
        {"Financiamentos", "Fomento", "Termos de Fomento"},
        {"Financiamentos", "Colabora", "Termos de Colaboração"},
        {"Financiamentos", "Acordo", "Acordos de Cooperação"},
        {"Auxílios e contribuições", nullptr, "Auxílios e Contribuições"},
        {"Subvenções", nullptr, "Subvenções Sociais"},
        {"Convênios", nullptr, "Convênios, Acordos ou Ajustes"},
        {"Contratos de gestão", nullptr, "Contratos de Gestão"},
        {"Termos de parceria", nullptr, "Termos de Parceria"},
        {"Termos de parcerias", nullptr, "Termos de Parceria"},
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
        {"Informações sociais", "Voluntariado", "Voluntariado Externo"},
        {"Informações sociais", nullptr, "RAIS"},
        {"Aspectos da Gestão", nullptr, "Aspectos da Gestão"},
        {"Orçamento", nullptr, "Orçamento"},
        {"Responsável pelas informações", nullptr, "Responsável pelo Preenchimento"},
    };
    return l;
}

// The field each rule names: the column whose editor mends it (see
// LocalPendencia::campo for the other forms).
const QHash<QString, QString> &camposDasRegras()
{
    static const QHash<QString, QString> campos = [] {
        static const struct {
            const char *id, *campo;
        } tabela[] = {
            {"V-A01", "ClassificacaoSociedade"},
            {"V-A02", "NomeEntidade"},
            {"V-A03", "SedeLogradouro"},
            {"V-A04", "SedeUF"},
            {"V-A05", "SedeMunicipio"},
            {"V-A06", "SedeCep"},
            {"V-A07", "SedeTelefone"},
            {"V-A08", "Mudanca_ender"},
            {"V-A09", "EPUFLogradouro"},
            {"V-A10", "EPUFUF"},
            {"V-A11", "EPUFMunicipio"},
            {"V-A12", "EPUFCEP"},
            {"V-A13", "EPUFTelefone"},
            {"V-A14", "EPUFCNPJ"},
            {"V-A15", "OutrosEnderecosPais"},
            {"V-A16", "#lista"},
            {"V-A17", "Logradouro"},
            {"V-A18", "UF"},
            {"V-A19", "Municipio"},
            {"V-A20", "CEP"},
            {"V-A21", "CNPJ"},
            {"V-A22", "CNPJ"},
            {"V-A23", "OutrosenderecosExterior"},
            {"V-A24", "LeiPdf"},
            {"V-A25", "DecretoPdf"},
            {"V-A26", "AutorizacaoPdf"},
            {"V-A27", "EscrituraPdf"},
            {"V-A28", "Direito"},
            {"V-A29", "FormaInstituicao"},
            {"V-A30", "InstPoderPublico"},
            {"V-A31", "#lista"},
            {"V-A32", "ECData"},
            {"V-A33", "ECTabeliao"},
            {"V-A34", "PAMPPortaria"},
            {"V-A35", "AssembleiaData"},
            {"V-A36", "AssembleiaMembros"},
            {"V-A37", "DataUltimaAssembleia"},
            {"V-A38", "DataUltimaEleicao"},
            {"V-A39", "MembrosRegistrados"},
            {"V-A40", "MembrosEmDia"},
            {"V-A41", "MembrosEmAtraso"},
            {"V-A42", "MembrosSemContato"},
            {"V-A43", "DataInicioAtividades"},
            {"V-A44", "DotacaoInicial"},
            {"V-A45", "DataReferencia"},
            {"V-A46", "CNPJ"},
            {"V-A47", "CodigoNaturezaJuridica"},
            {"V-A48", "CodigoNaturezaJuridica"},
            {"V-A49", "CodigoAtividadeEconomica"},
            {"V-A50", "InscricaoEstadual"},
            {"V-A51", "InscricaoMunicipal"},
            {"V-A52", "EncerramentoExercicio"},
            {"V-A53", "Isenta"},
            {"V-A54", "LucroReal"},
            {"V-A55", "EstatutoNumeroReformas"},
            {"V-A56", "EstatutoDataUltimaReforma"},
            {"V-A57", "EstatutoTranscricao"},
            {"V-A58", "RegimentoInterno"},
            {"V-A59", "RINumeroReformas"},
            {"V-A60", "RITranscricao"},
            {"V-A61", "Missao"},
            {"V-A62", "PrincipalAreaAtuacao"},
            {"V-A63", "PrincipalAreaOutra"},
            {"V-A64", "Caracteristica"},
            {"V-A65", "CaracteristicaOutro"},
            {"V-A66", "CertificadoFilantropia"},
            {"V-A67", "CFAssSocial"},
            {"V-A68", "CebasAssSocpdf"},
            {"V-A69", "CFSaude"},
            {"V-A70", "CebasSaudepdf"},
            {"V-A71", "CFEducacao"},
            {"V-A72", "CebasEducpdf"},
            {"V-A73", "CFAssSocial"},
            {"V-A74", "DUP"},
            {"V-A75", "DUPMunicipal"},
            {"V-A76", "DUPEstadual"},
            {"V-A77", "DUPFederal"},
            {"V-A78", "DUPMunicipal"},
            {"V-A79", "OSCIP"},
            {"V-A80", "OSCIPLegMunicipal"},
            {"V-A81", "OSCIPLegEstadual"},
            {"V-A82", "OSCIPLegFederal"},
            {"V-A83", "OSCIPLegMunicipal"},
            {"V-A84", "OrgSocial"},
            {"V-A85", "IncentivoFiscal"},
            {"V-A86", "OSLegMunicipal"},
            {"V-A87", "OSLegEstadual"},
            {"V-A88", "OSLegFederal"},
            {"V-A89", "OSLegMunicipal"},
            {"V-A90", "OutrosReg"},
            {"V-A91", "#lista"},
            {"V-A92", "NomeRepresentanteLegal"},
            {"V-A93", "RLLogradouro"},
            {"V-A94", "RLCargo"},
            {"V-A95", "RLUF"},
            {"V-A96", "RLMunicipio"},
            {"V-A97", "RLCEP"},
            {"V-A98", "RLTelefone"},
            {"V-A99", "ReuniaoConsSuperior"},
            {"V-A100", "ODNumeroMembros"},
            {"V-A101", "ODDenominacao"},
            {"V-A102", "ReuniaoDiretoria"},
            {"V-A103", "OGNumeroMembros"},
            {"V-A104", "OGDenominacao"},
            {"V-A105", "ReuniaoOrgaoSuperior"},
            {"V-A106", "OCIDenominacao"},
            {"V-A107", "OrgaoSuperior"},
            {"V-A108", "#lista"},
            {"V-A109", "Nome"},
            {"V-A110", "Orgao"},
            {"V-A111", "Cargo"},
            {"V-A112", "CPF"},
            {"V-A113", "CPF"},
            {"V-A114", "CI"},
            {"V-A115", "InicioMandato"},
            {"V-A116", "TerminoMandato"},
            {"V-A117", "TerminoMandato"},
            {"V-A118", "TerminoMandato"},
            {"V-A119", "Logradouro"},
            {"V-A120", "Estado"},
            {"V-A121", "Municipio"},
            {"V-A122", "CEP"},
            {"V-A123", "DATA_NASCTO"},
            {"V-A124", "Cargo"},
            {"V-A125", "CI"},
            {"V-A126", "Logradouro"},
            {"V-A127", "Municipio"},
            {"V-A128", "Email"},
            {"V-A129", "Bairro"},
            {"V-A130", "#lista"},
            {"V-A131", "#lista"},
            {"V-A132", "#lista"},
            {"V-A133", "#lista"},
            {"V-B01", "conta:01."},
            {"V-B02", "conta:02."},
            {"V-B03", "conta:01."},
            {"V-B04", "conta:18."},
            {"V-B05", "conta:18."},
            {"V-B06", "conta:19."},
            {"V-B07", "conta:19."},
            {"V-B08", "conta:18."},
            {"V-B09", "TemDirf"},
            {"V-B10", "conta:10."},
            {"V-B11", "conta:11."},
            {"V-B12", "conta:11."},
            {"V-B13", "conta:16.2."},
            {"V-B14", "conta:16.3."},
            {"V-B15", "conta:16.4."},
            {"V-B16", "conta:16.5."},
            {"V-B17", "conta:16.6."},
            {"V-B18", "conta:16.7."},
            {"V-B19", "conta:"},
            {"V-B20", "conta:03."},
            {"V-B21", "conta:04."},
            {"V-B22", "conta:05.04.99"},
            {"V-B23", "conta:05.04.99"},
            {"V-B24", "conta:06.06.01.01"},
            {"V-B25", "conta:22.01."},
            {"V-B26", "conta:08."},
            {"V-B27", "conta:07."},
            {"V-B28", "conta:07."},
            {"V-B29", "CRNome"},
            {"V-B30", "CRCPF"},
            {"V-B31", "CRCRC"},
            {"V-B32", "CRUF"},
            {"V-B33", "AnoNotasExpl"},
            {"V-B34", "conta:07."},
            {"V-B35", "AdotaSped"},
            {"V-B36", "RegimeContabil"},
            {"V-B37", "NumeroEmpregados"},
            {"V-B38", "NumeroEmpregadosFim"},
            {"V-B39", "NumeroEmpregadosFim"},
            {"V-B40", "ParecerOCIpdf"},
            {"V-B41", "ParecerAEpdf"},
            {"V-B42", "ParecerOSpdf"},
            {"V-B43", "FormaRegistro"},
            {"V-B44", "NumeroRegistroDiario"},
            {"V-B45", "CartorioRegistroBalanco"},
            {"V-B46", "DataRegistroBalanco"},
            {"V-B47", "EscrituracaoDigital"},
            {"V-B48", "BalancoPDF"},
            {"V-B49", "DrePDF"},
            {"V-B50", "ReciboPDF"},
            {"V-B51", "LivroEncerraPDF"},
            {"V-B52", "LivroAberturaPDF"},
            {"V-B53", "PublicouBalanco"},
            {"V-B54", "Auditoria"},
            {"V-B55", "AuditoriaNome"},
            {"V-B56", "AuditoriaLogradouro"},
            {"V-B57", "AuditoriaUF"},
            {"V-B58", "AuditoriaMunicipio"},
            {"V-B59", "AuditoriaCEP"},
            {"V-B60", "AuditoriaCVM"},
            {"V-B61", "AuditoriaCNAI"},
            {"V-B62", "AuditoriaTC"},
            {"V-B63", "AuditoriaTCMunicipio"},
            {"V-C01", "TemAuxilios"},
            {"V-C02", "#lista"},
            {"V-C03", "Orgao"},
            {"V-C04", "Data"},
            {"V-C05", "Valor"},
            {"V-C06", "ValorProjeto"},
            {"V-C07", "RecebidoNoAno"},
            {"V-C08", "Objeto"},
            {"V-C09", "TemSubvencoes"},
            {"V-C10", "#lista"},
            {"V-C11", "Orgao"},
            {"V-C12", "Data"},
            {"V-C13", "Valor"},
            {"V-C14", "ValorProjeto"},
            {"V-C15", "RecebidoNoAno"},
            {"V-C16", "Objeto"},
            {"V-C17", "TemConvenios"},
            {"V-C18", "#lista"},
            {"V-C19", "Orgao"},
            {"V-C20", "Data"},
            {"V-C21", "DataInicio"},
            {"V-C22", "DataFim"},
            {"V-C23", "DataInicio"},
            {"V-C24", "Valor"},
            {"V-C25", "ValorRecebido"},
            {"V-C26", "ValorAplicado"},
            {"V-C27", "ContrapartidaInstituicao"},
            {"V-C28", "Objeto"},
            {"V-C29", "TemContratosGestao"},
            {"V-C30", "#lista"},
            {"V-C31", "Orgao"},
            {"V-C32", "Data"},
            {"V-C33", "DataInicio"},
            {"V-C34", "DataFim"},
            {"V-C35", "DataInicio"},
            {"V-C36", "Valor"},
            {"V-C37", "recebidonoano"},
            {"V-C38", "Objeto"},
            {"V-C39", "TemParcerias"},
            {"V-C40", "#lista"},
            {"V-C41", "Orgao"},
            {"V-C42", "Data"},
            {"V-C43", "DataInicio"},
            {"V-C44", "DataFim"},
            {"V-C45", "DataInicio"},
            {"V-C46", "Valor"},
            {"V-C47", "Objeto"},
            {"V-C48", "RecebidoNoAno"},
            {"V-C49", "TemContratos"},
            {"V-C50", "#lista"},
            {"V-C51", "Orgao"},
            {"V-C52", "Data"},
            {"V-C53", "DataInicio"},
            {"V-C54", "DataFim"},
            {"V-C55", "DataInicio"},
            {"V-C56", "Valor"},
            {"V-C57", "Objeto"},
            {"V-C58", "RecebidoNoAno"},
            {"V-C59", "TEMFOMENTO"},
            {"V-C60", "#lista"},
            {"V-C61", "Orgao"},
            {"V-C62", "Data"},
            {"V-C63", "DataInicio"},
            {"V-C64", "DataFim"},
            {"V-C65", "DataInicio"},
            {"V-C66", "Valor"},
            {"V-C67", "Objeto"},
            {"V-C68", "RecebidoNoAno"},
            {"V-C69", "TEMCOLABORACAO"},
            {"V-C70", "#lista"},
            {"V-C71", "Orgao"},
            {"V-C72", "Data"},
            {"V-C73", "DataInicio"},
            {"V-C74", "DataFim"},
            {"V-C75", "DataInicio"},
            {"V-C76", "Valor"},
            {"V-C77", "Objeto"},
            {"V-C78", "RecebidoNoAno"},
            {"V-C79", "TEMACORDOCOLAB"},
            {"V-C80", "#lista"},
            {"V-C81", "Orgao"},
            {"V-C82", "Data"},
            {"V-C83", "DataInicio"},
            {"V-C84", "DataFim"},
            {"V-C85", "DataInicio"},
            {"V-C86", "Objeto"},
            {"V-C87", "TemDoacoes"},
            {"V-C88", "#lista"},
            {"V-C89", "TemDoacoesRec"},
            {"V-C90", "#lista"},
            {"V-C91", "TemMantenedores"},
            {"V-C92", "#lista"},
            {"V-C93", "TemAcoesJudiciais"},
            {"V-C94", "TEMACOESJUDICIAIS2"},
            {"V-C95", "Natureza"},
            {"V-C96", "Situacao"},
            {"V-C97", "Risco"},
            {"V-C98", "Valor"},
            {"V-C99", "UF"},
            {"V-C100", "VARA"},
            {"V-C101", "PROCESSO"},
            {"V-C102", "DATA_AUTUACAO"},
            {"V-C103", "Natureza"},
            {"V-C104", "Situacao"},
            {"V-C105", "Risco"},
            {"V-C106", "Valor"},
            {"V-C107", "UF"},
            {"V-C108", "VARA"},
            {"V-C109", "PROCESSO"},
            {"V-C110", "DATA_AUTUACAO"},
            {"V-C111", "TemImportacoes"},
            {"V-C112", "#lista"},
            {"V-C113", "TemExportacoes"},
            {"V-C114", "#lista"},
            {"V-C115", "TemVoluntarios"},
            {"V-C116", "TemImoveis"},
            {"V-C117", "#lista"},
            {"V-C118", "MATRICULA"},
            {"V-C119", "CARTORIO"},
            {"V-C120", ""},
            {"V-C121", "conta:04.01.01.01"},
            {"V-C122", "NumeroEmpregados"},
            {"V-C123", ""},
            {"V-C124", "AtividadesPDF"},
            {"V-C125", "AnoRelativ"},
            {"V-C126", "ReceitasPrevistasProx"},
            {"V-C127", "DespesasPrevistasProx"},
            {"V-C128", "NomeResponsavelInformacao"},
            {"V-C129", "PrevConselho"},
            {"V-C130", "AuditoriaInterna"},
            {"V-C131", "Compliance"},
            {"V-C132", "CondutaForn"},
            {"V-C133", "Anticorrupcao"},
            {"V-C134", "EticaRespSoc"},
            {"V-C135", "ManualCompras"},
            {"V-C136", "RecHumanos"},
            {"V-C137", "IRPJ_V"},
            {"V-C138", "IR_APLIC_FIN_V"},
            {"V-C139", "IOF_V"},
            {"V-C140", "ITR_V"},
            {"V-C141", "II_V"},
            {"V-C142", "IE_V"},
            {"V-C143", "IPI_V"},
            {"V-C144", "ICMS_V"},
            {"V-C145", "ITCMD_V"},
            {"V-C146", "IPVA_V"},
            {"V-C147", "ISS_V"},
            {"V-C148", "ITBI_V"},
            {"V-C149", "INSSPATRONAL_V"},
            {"V-C150", "CSLL_N"},
            {"V-C151", "PIS_V"},
            {"V-C152", "COFINS_V"},
        };
        QHash<QString, QString> h;
        for (const auto &t : tabela)
            h.insert(QString::fromLatin1(t.id), QString::fromLatin1(t.campo));
        return h;
    }();
    return campos;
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
            if (c.startsWith(u'*') ? !p.Campo.contains(c.mid(1), Qt::CaseInsensitive)
                                   : !p.Campo.startsWith(c, Qt::CaseInsensitive))
                continue;
        }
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

QString CampoDaRegra(const QString &idRegra)
{
    const auto &h = camposDasRegras();
    const auto i = h.constFind(idRegra);
    return i == h.cend() ? QString() : *i;
}

QString RegraDosTextos(const QString &tipo, const QString &campo)
{
    // Built once: fixed Tipo and Campo of every rule (a Tipo taken from the
    // row, a member's name, is kept empty and matches any).
    struct Textos {
        QString tipo, campo, id;
        bool tipoFixo;
    };
    static const QList<Textos> textos = [] {
        QList<Textos> l;
        for (const Regra &r : Catalogo())
            if (r.campo.Fixo())
                l.append({r.tipo.TextoFixo().left(kLarguraTipo), r.campo.TextoFixo().left(kLarguraCampo), r.id,
                          r.tipo.Fixo() && !r.acao});
        return l;
    }();
    for (const Textos &t : textos)
        if (t.tipoFixo && t.tipo == tipo && t.campo == campo)
            return t.id;
    for (const Textos &t : textos)
        if (!t.tipoFixo && t.campo == campo)
            return t.id;
    return {};
}

LocalPendencia LocalDaPendencia(const Pendencia &p)
{
    LocalPendencia l;
    l.entrada = EntradaDoIndice(p);
    const QString id = p.IdRegra.isEmpty() ? RegraDosTextos(p.Tipo, p.Campo) : p.IdRegra;
    l.campo = CampoDaRegra(id);
    l.linha = p.LinhaLista;
    l.conta = p.Conta;
    if (l.campo == kCampoConta && !p.Conta.isEmpty())
        l.campo = kCampoConta + p.Conta;
    return l;
}

QList<ContagemEntrada> ContarPorEntrada(const QList<Pendencia> &pendencias, const QStringList &ordem)
{
    QList<ContagemEntrada> r;
    QHash<QString, qsizetype> posicao;
    for (const Pendencia &p : pendencias) {
        const QString e = EntradaDoIndice(p);
        auto i = posicao.find(e);
        if (i == posicao.end()) {
            i = posicao.insert(e, r.size());
            r.append({e});
        }
        ContagemEntrada &c = r[*i];
        (p.Problema == kErro ? c.erros : c.avisos) += 1;
    }
    std::stable_sort(r.begin(), r.end(), [&ordem](const ContagemEntrada &a, const ContagemEntrada &b) {
        const qsizetype x = ordem.indexOf(a.entrada), y = ordem.indexOf(b.entrada);
        return (x < 0 ? ordem.size() : x) < (y < 0 ? ordem.size() : y);
    });
    return r;
}
