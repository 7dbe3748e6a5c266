/*
 * Describes the fixed-width RAIS record layouts. It recognises which of five layouts a file uses
 * from its header line and an establishment record, and lists the establishment and bond fields in
 * order. CampoRaisAplica says whether a field exists in the recognised format. LarguraCampoRais
 * gives its width, and PosicaoCampoRais its 1-based start, returning the caller's cursor for
 * fields marked Seguinte and a fixed column otherwise. Widths and fixed columns depend on the
 * layout, its two-column shift and the rules year. Two helpers convert schooling grades between
 * numeric codes and their one-character form.
 */
#include "rais/layout_rais.h"

#include <algorithm>

namespace {

using T = TipoCampoRais;
using L = LarguraRais;
using Q = QuandoRais;
using O = OrigemRais;
using Tol = ToleranciaRais;

// 1-based slice, cut at the end of the text.
QStringView trecho(QStringView s, int posicao, int largura)
{
    // Example: position 337, width 2 on a 337-character line gives i = 336 and a one-character
    // slice. Position 0 or past the end gives an empty view, which equals no literal.
    const qsizetype i = posicao - 1;
    if (i < 0 || i >= s.size())
        return {};
    return s.mid(i, std::min<qsizetype>(largura, s.size() - i));
}

int anoDe(QStringView s)
{
    // -1 unless exactly four ASCII digits: "201" or "20 3" give -1, while "0000" gives 0.
    if (s.size() != 4)
        return -1;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return -1;
    return s.toInt();
}

} // namespace

int FormatoRais::posicaoAno() const
{
    // The start column of the base year per layout; Antigo, and any value outside the enum, use
    // 248.
    switch (layout) {
    case LayoutRais::Compacto: return 236;
    case LayoutRais::Recente: return 298;
    case LayoutRais::De2006: return 295;
    case LayoutRais::De2003: return 293;
    case LayoutRais::Antigo: break;
    }
    return 248;
}

FormatoRais ReconhecerFormatoRais(QStringView cabecalho, QStringView estab, int anoBase)
{
    FormatoRais f;
    f.ctpsLonga = trecho(cabecalho, 337, 2) == u"G1";
    // A compact file is told by the header alone, by "G14" at 338–340 or by a length of exactly
    // 428; only the other layouts look at the establishment record.
    if (trecho(cabecalho, 338, 3) == u"G14" || cabecalho.size() == 428) {
        f.layout = LayoutRais::Compacto;
    } else {
        // Only four digits count as a year: a later layout's flags never do.
        const int recente = anoDe(trecho(estab, 298, 4));
        // Example: base year 2020 with "2019" at 298 gives Recente. With "2021" the test fails,
        // and if no later check matches, the branch marked below still picks Recente when 248
        // holds no year.
        if (recente >= 2012 && recente <= anoBase)
            f.layout = LayoutRais::Recente;
        else if (anoDe(trecho(estab, 295, 4)) >= 2006)
            f.layout = LayoutRais::De2006;
        else if (anoDe(trecho(estab, 293, 4)) >= 2003)
            f.layout = LayoutRais::De2003;
        else if (anoDe(trecho(estab, 248, 4)) < 0 && anoDe(trecho(estab, 298, 4)) >= 2012)
            f.layout = LayoutRais::Recente;   // a later year than the report's: refused by its year
        else
            f.layout = LayoutRais::Antigo;
    }
    // The shift of 2 widens the CNAE to 7 and moves the company-size field from 297 to 299.
    f.deslocamento = f.layout == LayoutRais::Recente || f.layout == LayoutRais::De2006 ? 2 : 0;
    // The text is kept as read and may hold no digits.
    f.ano = trecho(estab, f.posicaoAno(), 4).toString();
    // Compact files always follow the 2012 rules; otherwise a year that is not four digits (anoDe
    // -1) becomes 0, which selects the oldest rules in every width and position test.
    f.anoRegras = f.compacto() ? 2012 : std::max(0, anoDe(f.ano));
    return f;
}

const QList<CampoRais> &CamposEstabelecimentoRais()
{
    // Built once, on first call. Entries with a null key and type Pular only advance past columns.
    // TipoRais and AnoBase appear twice, once for compact files at fixed columns and once
    // following on for the others, so only one of each applies to any format.
    static const QList<CampoRais> campos = {
        {"CNPJ", "CNPJ", T::Texto, L::Fixa, 14, Q::Sempre, O::Fixa, 7, Tol::Nenhuma},
        {"Prefixo", "Prefixo", T::Texto, L::Fixa, 2, Q::Sempre, O::Fixa, 21, Tol::Nenhuma},
        {"RazaoSocial", "Razão social", T::Texto, L::Fixa, 52, Q::Sempre, O::Fixa, 24, Tol::Nenhuma},
        {"IdMunicipio", "Código do município", T::Texto, L::Fixa, 7, Q::Sempre, O::Fixa, 170, Tol::Nenhuma},
        {"Municipio", "Município", T::Texto, L::Fixa, 30, Q::Sempre, O::Fixa, 177, Tol::Nenhuma},
        {"UF", "UF", T::Texto, L::Fixa, 2, Q::Sempre, O::Fixa, 207, Tol::Nenhuma},
        {"TipoRais", "Tipo de RAIS", T::Inteiro, L::Fixa, 1, Q::Compacto, O::Fixa, 220, Tol::Nenhuma},
        {"AnoBase", "Ano-base", T::AnoBase, L::Fixa, 4, Q::Compacto, O::Fixa, 235, Tol::Nenhuma},
        {"Cnae", "CNAE", T::Texto, L::Cnae, 0, Q::Outros, O::Fixa, 264, Tol::Nenhuma},
        {"NaturezaJuridica", "Natureza jurídica", T::Texto, L::Fixa, 4, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {nullptr, "", T::Pular, L::Fixa, 2, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {"Data_Base", "Mês da data-base", T::Texto, L::Fixa, 2, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {"TipoInscricao", "Tipo de inscrição", T::Inteiro, L::Fixa, 1, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {"TipoRais", "Tipo de RAIS", T::Inteiro, L::Fixa, 1, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {nullptr, "", T::Pular, L::Fixa, 2, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {"CEI", "CEI", T::Texto, L::Fixa, 12, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {"AnoBase", "Ano-base", T::AnoBase, L::Fixa, 4, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
        {nullptr, "Porte da empresa", T::Porte, L::Fixa, 1, Q::Sempre, O::FixaMaisE, 297, Tol::Nenhuma},
        {"OptanteSimples", "Optante do Simples", T::Texto, L::Fixa, 1, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
        {"PAT", "PAT", T::Texto, L::Fixa, 1, Q::Sempre, O::Seguinte, 0, Tol::Ignorar},
        {"PAT5menos", "PAT até 5 salários mínimos", T::Inteiro, L::Fixa, 6, Q::Sempre, O::Seguinte, 0, Tol::Ignorar},
        {"PAT5mais", "PAT acima de 5 salários mínimos", T::Inteiro, L::Fixa, 6, Q::Sempre, O::Seguinte, 0, Tol::Ignorar},
        {"ServicoProprio", "Serviço próprio", T::Real, L::Fixa, 3, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
        {"Cozinhas", "Cozinhas", T::Real, L::Fixa, 3, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
        {"RefeicaoConvenio", "Refeição-convênio", T::Real, L::Fixa, 3, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
        {"RefeicaoTransp", "Refeição transportada", T::Real, L::Fixa, 3, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
        {"CestaAlimento", "Cesta de alimentos", T::Real, L::Fixa, 3, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
        {"AlimentoConvenio", "Alimentação-convênio", T::Real, L::Fixa, 3, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
        {"Encerramento", "Encerramento", T::Inteiro, L::Fixa, 1, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
        {"DataEncerramento", "Data de encerramento", T::Data, L::Fixa, 8, Q::Sempre, O::Seguinte, 0, Tol::Bloco},
    };
    return campos;
}

const QList<CampoRais> &CamposVinculoRais()
{
    // Built once by a lambda because the twelve monthly pay fields are generated between the fixed
    // parts of the list.
    static const QList<CampoRais> campos = [] {
        // CPF appears twice: right after the birth date in compact files, and after the schooling
        // grade in the others.
        QList<CampoRais> c = {
            {"CNPJ", "CNPJ", T::Texto, L::Fixa, 14, Q::Sempre, O::Fixa, 7, Tol::Nenhuma},
            {"Prefixo", "Prefixo", T::Texto, L::Fixa, 2, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {nullptr, "", T::Pular, L::Fixa, 1, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"PISPasep", "PIS/PASEP", T::Texto, L::Fixa, 11, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"NomeEmpregado", "Nome do empregado", T::Texto, L::Fixa, 52, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"DataNascimento", "Data de nascimento", T::Data, L::Fixa, 8, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"CPF", "CPF", T::Texto, L::Fixa, 11, Q::Compacto, O::Seguinte, 0, Tol::Nenhuma},
            {nullptr, "", T::Pular, L::Fixa, 1, Q::Compacto, O::Seguinte, 0, Tol::Nenhuma},
            {"Nacionalidade", "Nacionalidade", T::Texto, L::Fixa, 2, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            {"AnoChegada", "Ano de chegada", T::Texto, L::Fixa, 4, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            {"GrauInstrucao", "Grau de instrução", T::GrauInstrucao, L::Grau, 0, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            {"CPF", "CPF", T::Texto, L::Fixa, 11, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            {"CTPS", "CTPS", T::Texto, L::Ctps, 0, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"DataAdmissao", "Data de admissão", T::Data, L::Fixa, 8, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"TAdm", "Tipo de admissão", T::Texto, L::TAdm, 0, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"SalContratual", "Salário contratual", T::Dinheiro, L::Dinheiro, 0, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"TSContr", "Tipo de salário contratual", T::Texto, L::Fixa, 1, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"Horas", "Horas semanais", T::Real, L::Fixa, 2, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"CBO", "CBO", T::Texto, L::Fixa, 6, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"Vinculo", "Tipo de vínculo", T::Texto, L::Fixa, 2, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"CodDesligamento", "Código de desligamento", T::Texto, L::Fixa, 2, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"MesAnoDesligamento", "Dia e mês de desligamento", T::Texto, L::Fixa, 4, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
        };
        // Appended in calendar order after the dismissal day and month; each becomes a money
        // field, 12 columns wide in compact files and 9 in the others.
        const char *const meses[][2] = {
            {"SalJaneiro", "Remuneração de janeiro"}, {"SalFevereiro", "Remuneração de fevereiro"},
            {"SalMarco", "Remuneração de março"}, {"SalAbril", "Remuneração de abril"},
            {"SalMaio", "Remuneração de maio"}, {"SalJunho", "Remuneração de junho"},
            {"SalJulho", "Remuneração de julho"}, {"SalAgosto", "Remuneração de agosto"},
            {"SalSetembro", "Remuneração de setembro"}, {"SalOutubro", "Remuneração de outubro"},
            {"SalNovembro", "Remuneração de novembro"}, {"SalDezembro", "Remuneração de dezembro"}};
        for (const auto &m : meses)
            c.append({m[0], m[1], T::Dinheiro, L::Dinheiro, 0, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma});
        c += QList<CampoRais>{
            {"SalAdiantamento", "Adiantamento do 13º salário", T::Dinheiro, L::Dinheiro, 0, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"MesAdiantamento", "Mês do adiantamento", T::Real, L::Fixa, 2, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"SalParcelaFinal", "Parcela final do 13º salário", T::Dinheiro, L::Dinheiro, 0, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"MesParcelaFinal", "Mês da parcela final", T::Real, L::Fixa, 2, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"RacaCor", "Raça/cor", T::Texto, L::Fixa, 1, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            // The first of the two disability characters is replaced by the second.
            {"DeficienteFisico", "Deficiência", T::Texto, L::Fixa, 1, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            {"DeficienteFisico", "Deficiência", T::Texto, L::Fixa, 1, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            {"Alvara", "Alvará", T::Inteiro, L::Fixa, 1, Q::Outros, O::Seguinte, 0, Tol::Nenhuma},
            {"AvisoPrevio", "Aviso prévio indenizado", T::Dinheiro, L::Dinheiro, 0, Q::Sempre, O::Seguinte, 0, Tol::Nenhuma},
            {"Sexo", "Sexo", T::Inteiro, L::Fixa, 1, Q::OutrosNao2001, O::Seguinte, 0, Tol::Nenhuma},
            {"Afasta1Motivo", "Motivo do 1º afastamento", T::Inteiro, L::Fixa, 2, Q::OutrosNao2001, O::Seguinte, 0, Tol::Nenhuma},
            // Absences at fixed positions; the first failure ends them quietly.
            {"Afasta1DataI", "Início do 1º afastamento", T::DiaMes, L::Fixa, 4, Q::OutrosNao2001, O::FixaMaisA, 282, Tol::Bloco},
            {"Afasta1DataF", "Fim do 1º afastamento", T::DiaMes, L::Fixa, 4, Q::OutrosNao2001, O::FixaMaisA, 286, Tol::Bloco},
            {"Afasta2Motivo", "Motivo do 2º afastamento", T::Inteiro, L::Fixa, 2, Q::OutrosNao2001, O::FixaMaisA, 290, Tol::Bloco},
            {"Afasta2DataI", "Início do 2º afastamento", T::DiaMes, L::Fixa, 4, Q::OutrosNao2001, O::FixaMaisA, 292, Tol::Bloco},
            {"Afasta2DataF", "Fim do 2º afastamento", T::DiaMes, L::Fixa, 4, Q::OutrosNao2001, O::FixaMaisA, 296, Tol::Bloco},
            {"Afasta3Motivo", "Motivo do 3º afastamento", T::Inteiro, L::Fixa, 2, Q::OutrosNao2001, O::FixaMaisA, 300, Tol::Bloco},
            {"Afasta3DataI", "Início do 3º afastamento", T::DiaMes, L::Fixa, 4, Q::OutrosNao2001, O::FixaMaisA, 302, Tol::Bloco},
            {"Afasta3DataF", "Fim do 3º afastamento", T::DiaMes, L::Fixa, 4, Q::OutrosNao2001, O::FixaMaisA, 306, Tol::Bloco},
            {"DiasAfasta", "Dias de afastamento", T::Inteiro, L::Fixa, 3, Q::OutrosNao2001, O::FixaMaisA, 310, Tol::Bloco},
        };
        return c;
    }();
    return campos;
}

bool CampoRaisAplica(const CampoRais &c, const FormatoRais &f)
{
    // OutrosNao2001 drops both compact files and files under the 2001 rules. The false after the
    // switch is reached only for a value outside the enum.
    switch (c.quando) {
    case Q::Sempre: return true;
    case Q::Compacto: return f.compacto();
    case Q::Outros: return !f.compacto();
    case Q::OutrosNao2001: return !f.compacto() && f.anoRegras != 2001;
    }
    return false;
}

int LarguraCampoRais(const CampoRais &c, const FormatoRais &f)
{
    // Example: a 2005 file without "G1" in its header has an 11-column CTPS, a 1-column grade and
    // a 1-column admission type. A 2010 file has 13, 2 and 2.
    switch (c.largura) {
    case L::Fixa: return c.n;
    case L::Dinheiro: return f.compacto() ? 12 : 9;
    case L::Cnae: return 5 + f.deslocamento;
    case L::Grau: return f.anoRegras < 2006 ? 1 : 2;
    case L::Ctps: return f.ctpsLonga || f.anoRegras >= 2006 ? 13 : 11;
    case L::TAdm: return f.anoRegras < 2010 ? 1 : 2;
    }
    return 0;
}

int PosicaoCampoRais(const CampoRais &c, const FormatoRais &f, int cursor)
{
    switch (c.origem) {
    case O::Seguinte: return cursor;
    case O::Fixa: return c.posicao;
    case O::FixaMaisE: return c.posicao + f.deslocamento;
    // The absence block moves by 0 up to 2005, 3 from 2006 to 2018 and 27 from 2019. Example: the
    // first absence start at 282 is read at 285 in a 2010 file and at 309 in a 2020 file.
    case O::FixaMaisA: return c.posicao + (f.anoRegras <= 2005 ? 0 : f.anoRegras <= 2018 ? 3 : 27);
    }
    return cursor;
}

QString GrauInstrucaoDeCodigo(int codigo)
{
    // Codes 0–9 become digits, 10–13 become A–D, 14 and 15 become E, and 16 and above become F. A
    // negative code becomes its signed decimal text.
    if (codigo <= 9)
        return QString::number(codigo);
    if (codigo <= 13)
        return QString(QChar(u'A' + (codigo - 10)));
    return codigo <= 15 ? QStringLiteral("E") : QStringLiteral("F");
}

int CodigoDeGrauInstrucao(QStringView grau)
{
    // The reverse of GrauInstrucaoDeCodigo for one character: A–E give 10–14 and F gives 16, so
    // code 15 comes back as 14. Lower case, other characters or any length but one give 0.
    if (grau.size() != 1)
        return 0;
    const QChar c = grau[0];
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c == u'F' ? 16 : 10 + (c.unicode() - u'A');
    return 0;
}
