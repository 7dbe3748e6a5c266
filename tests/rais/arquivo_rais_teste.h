/*
 * Builds RAIS declaration files for tests, byte by byte, in the Windows-1252 encoding. A Variante
 * picks the layout, year and header flags, and from it this code works out each field's 1-based
 * position and width for establishment and bond records. Default field texts can be overridden per
 * call and are padded or cut to width, then placed into lines of blanks. Header, establishment,
 * bond and totals lines are then joined with a line ending into a whole file.
 */
#pragma once
// RAIS declaration files for the tests, written position by position from
// the layout tables of the declaration (not from the program's own tables):
// each field's place is worked out here again, in this file's own way.

#include "rais/layout_rais.h"
#include "text/texto.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace arquivo_rais {

inline const QString kCnpj = QStringLiteral("12.345.678/0001-95");   // the report's
// The same number without punctuation; its 14 digits exactly fill the 14-wide CNPJ fields.
inline const QString kCnpjDigitos = QStringLiteral("12345678000195");
inline const QString kOutroCnpj = QStringLiteral("98765432000110");

struct Variante {
    LayoutRais layout = LayoutRais::Recente;
    int ano = 2023;          // the file's year
    bool g1 = false;         // long work card flag on the header
    bool por428 = false;     // compact recognised by the header's length only

    bool compacto() const { return layout == LayoutRais::Compacto; }
    // A shift of 2 positions for Recente and De2006 and 0 otherwise. It widens Cnae from 5 to 7
    // characters and moves every establishment field after it. For example, Porte is at 299 under
    // Recente and at 297 under De2003.
    int e() const { return layout == LayoutRais::Recente || layout == LayoutRais::De2006 ? 2 : 0; }
    // The year whose rules shape bond fields. Compacto always uses 2012, whatever ano holds.
    int regras() const { return compacto() ? 2012 : ano; }
    // Where the year is written on the establishment line; every layout not listed uses 248.
    int posicaoAno() const
    {
        switch (layout) {
        case LayoutRais::Compacto: return 236;
        case LayoutRais::Recente: return 298;
        case LayoutRais::De2006: return 295;
        case LayoutRais::De2003: return 293;
        default: return 248;
        }
    }
};

// A record line: blanks with texts put at 1-based positions (Windows-1252).
class Linha
{
public:
    // A line starts as tamanho blanks, 540 by default.
    explicit Linha(int tamanho = 540) : b_(tamanho, ' ') {}
    Linha &por(int pos, const QString &texto) { return porBytes(pos, ParaWin1252(texto)); }
    // Grows the line with blanks when the text runs past its end, then overwrites in place. For
    // example, at size 400 with pos 399 and 4 bytes, 402 bytes are needed, so 2 blanks are
    // appended.
    Linha &porBytes(int pos, const QByteArray &t)
    {
        if (b_.size() < pos - 1 + t.size())
            b_.append(QByteArray(pos - 1 + t.size() - b_.size(), ' '));
        b_.replace(pos - 1, t.size(), t);
        return *this;
    }
    Linha &cortar(int tamanho) { b_.truncate(tamanho); return *this; }
    const QByteArray &bytes() const { return b_; }

private:
    QByteArray b_;
};

// Left-pads with zeros, for example zeros(150000, 9) gives "000150000". A number longer than the
// width is not cut here.
inline QString zeros(qint64 n, int largura) { return QString::number(n).rightJustified(largura, u'0'); }

using Posicoes = QMap<QString, QPair<int, int>>;   // field -> (position, width)

// Bond fields in the declaration's order.
inline Posicoes posicoesVinculo(const Variante &v)
{
    // Fields are laid out one after another from position 7, just after the 6-character sequence
    // number. w is the width of money fields.
    Posicoes r;
    int p = 7;
    const int w = v.compacto() ? 12 : 9, ano = v.regras();
    auto f = [&](const QString &nome, int largura) {
        r[nome] = {p, largura};
        p += largura;
    };
    f("CNPJ", 14); f("Prefixo", 2); f("Tipo", 1); f("PISPasep", 11); f("NomeEmpregado", 52); f("DataNascimento", 8);
    if (v.compacto()) {
        f("CPF", 11); f("Branco", 1);
    } else {
        f("Nacionalidade", 2); f("AnoChegada", 4); f("GrauInstrucao", ano < 2006 ? 1 : 2); f("CPF", 11);
    }
    // CTPS is 13 wide with the long work card flag or from 2006 on, and 11 wide otherwise.
    f("CTPS", v.g1 || ano >= 2006 ? 13 : 11); f("DataAdmissao", 8); f("TAdm", ano < 2010 ? 1 : 2);
    f("SalContratual", w); f("TSContr", 1); f("Horas", 2); f("CBO", 6); f("Vinculo", 2); f("CodDesligamento", 2);
    f("MesAnoDesligamento", 4);
    for (const char *m : {"SalJaneiro", "SalFevereiro", "SalMarco", "SalAbril", "SalMaio", "SalJunho", "SalJulho",
                          "SalAgosto", "SalSetembro", "SalOutubro", "SalNovembro", "SalDezembro"})
        f(m, w);
    f("SalAdiantamento", w); f("MesAdiantamento", 2); f("SalParcelaFinal", w); f("MesParcelaFinal", 2);
    if (!v.compacto()) {
        f("RacaCor", 1); f("DeficienteFisico1", 1); f("DeficienteFisico", 1); f("Alvara", 1);
    }
    f("AvisoPrevio", w);
    // The absence dates sit at fixed places moved by a, not at the running position. From 2019
    // they follow on directly: under Recente 2023, Afasta1Motivo takes 307–308 and Afasta1DataI is
    // 282 + 27 = 309. For 2001 none of these fields exist.
    if (!v.compacto() && ano != 2001) {
        f("Sexo", 1); f("Afasta1Motivo", 2);
        const int a = ano <= 2005 ? 0 : (ano <= 2018 ? 3 : 27);
        r["Afasta1DataI"] = {282 + a, 4}; r["Afasta1DataF"] = {286 + a, 4}; r["Afasta2Motivo"] = {290 + a, 2};
        r["Afasta2DataI"] = {292 + a, 4}; r["Afasta2DataF"] = {296 + a, 4}; r["Afasta3Motivo"] = {300 + a, 2};
        r["Afasta3DataI"] = {302 + a, 4}; r["Afasta3DataF"] = {306 + a, 4}; r["DiasAfasta"] = {310 + a, 3};
    }
    return r;
}

// Positions up to UF are the same in every layout. After Cnae they move by e(); the compact layout
// has only TipoRais, at 220, in place of the Cnae block.
inline Posicoes posicoesEstabelecimento(const Variante &v)
{
    const int e = v.e();
    Posicoes r{{"CNPJ", {7, 14}}, {"Prefixo", {21, 2}}, {"Tipo", {23, 1}}, {"RazaoSocial", {24, 52}},
               {"IdMunicipio", {170, 7}}, {"Municipio", {177, 30}}, {"UF", {207, 2}},
               {"Porte", {297 + e, 1}}, {"OptanteSimples", {298 + e, 1}}, {"PAT", {299 + e, 1}},
               {"PAT5menos", {300 + e, 6}}, {"PAT5mais", {306 + e, 6}}, {"ServicoProprio", {312 + e, 3}},
               {"Cozinhas", {315 + e, 3}}, {"RefeicaoConvenio", {318 + e, 3}}, {"RefeicaoTransp", {321 + e, 3}},
               {"CestaAlimento", {324 + e, 3}}, {"AlimentoConvenio", {327 + e, 3}}, {"Encerramento", {330 + e, 1}},
               {"DataEncerramento", {331 + e, 8}}};
    if (v.compacto()) {
        r["TipoRais"] = {220, 1};
    } else {
        r["Cnae"] = {264, 5 + e}; r["NaturezaJuridica"] = {269 + e, 4}; r["Data_Base"] = {275 + e, 2};
        r["TipoInscricao"] = {277 + e, 1}; r["TipoRais"] = {278 + e, 1}; r["CEI"] = {281 + e, 12};
    }
    return r;
}

using Campos = QMap<QString, QString>;   // field -> text as the file holds it

// Only keys that have a position in pos are written. This lets one Campos map serve every layout;
// for example, Nacionalidade is skipped under Compacto. Each text is padded with blanks or cut to
// its width, and keys are written in the map's sorted order.
inline QByteArray preencher(const Posicoes &pos, const Campos &campos, int tamanho)
{
    Linha l(tamanho);
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
        if (!pos.contains(it.key()))
            continue;
        const auto [p, w] = pos.value(it.key());
        l.por(p, it.value().leftJustified(w, u' ', true));
    }
    return l.bytes();
}

// The header is 428 bytes for compact files and 400 otherwise, with sequence 000001, the CNPJ,
// prefix 00 and type 0. G1 at 337 marks the long work card; otherwise a compact file not meant to
// be recognised by length gets the G14 marker at 338.
inline QByteArray cabecalho(const Variante &v, const QString &cnpj = kCnpjDigitos)
{
    Linha l(v.compacto() ? 428 : 400);
    l.por(1, "000001").por(7, cnpj).por(21, "00").por(23, "0");
    if (v.g1)
        l.por(337, "G1");
    else if (v.compacto() && !v.por428)
        l.por(338, "G14");
    if (v.compacto() && !v.por428)
        l.cortar(380);   // recognised by the marker, not by the length
    return l.bytes();
}

inline Campos camposEstabelecimento(const Variante &v, const QString &cnpj = kCnpjDigitos)
{
    // Cnae is cut to 5 or 7 characters by e(), so it always matches its field width.
    return {{"CNPJ", cnpj}, {"Prefixo", "00"}, {"Tipo", "1"},
            {"RazaoSocial", QStringLiteral("ASSOCIAÇÃO BENEFICENTE SÃO JOÃO")}, {"IdMunicipio", "3304557"},
            {"Municipio", QStringLiteral("RIO DE JANEIRO")}, {"UF", "RJ"}, {"TipoRais", "0"},
            {"Cnae", QStringLiteral("8800600").left(5 + v.e())}, {"NaturezaJuridica", "3999"}, {"Data_Base", "01"},
            {"TipoInscricao", "1"}, {"CEI", "000000000000"}, {"Porte", "2"}, {"OptanteSimples", "2"}, {"PAT", "1"},
            {"PAT5menos", "000012"}, {"PAT5mais", "000003"}, {"ServicoProprio", "050"}, {"Cozinhas", "000"},
            {"RefeicaoConvenio", "050"}, {"RefeicaoTransp", "000"}, {"CestaAlimento", "000"},
            {"AlimentoConvenio", "000"}, {"Encerramento", "2"}, {"DataEncerramento", "00000000"}};
}

inline QByteArray estabelecimento(const Variante &v, const Campos &sobre = {}, const QString &cnpj = kCnpjDigitos)
{
    // Overrides replace defaults key by key. An "Ano" key has no establishment position, so
    // preencher skips it and it is used only as the year text below.
    Campos c = camposEstabelecimento(v, cnpj);
    for (auto it = sobre.cbegin(); it != sobre.cend(); ++it)
        c[it.key()] = it.value();
    Linha l;
    l.porBytes(1, preencher(posicoesEstabelecimento(v), c, v.compacto() ? 428 : 540));
    // Written after the fields so the record sequence 000002 occupies positions 1–6.
    l.por(1, "000002");
    l.por(v.posicaoAno(), sobre.value("Ano", QString::number(v.ano)));   // the year last: it may cover other fields
    return l.bytes();
}

// Month m (1-12) pays m x 1.000,01.
inline Campos camposVinculo(const Variante &v, const QString &cnpj = kCnpjDigitos)
{
    // Months are indexed 0–11, so March (m = 2) pays 100001 × 3 = 300003, which is "000300003" at
    // width 9 or "000000300003" at width 12.
    const int w = v.compacto() ? 12 : 9, ano = v.regras();
    Campos c{{"CNPJ", cnpj}, {"Prefixo", "00"}, {"Tipo", "2"}, {"PISPasep", "12056789012"},
             {"NomeEmpregado", QStringLiteral("JOSÉ DA CONCEIÇÃO")}, {"DataNascimento", "15071980"},
             {"Nacionalidade", "10"}, {"AnoChegada", "0000"}, {"GrauInstrucao", ano < 2006 ? "7" : "07"},
             {"CPF", "11122233396"}, {"CTPS", QStringLiteral("1234567890123").left(v.g1 || ano >= 2006 ? 13 : 11)},
             {"DataAdmissao", "01022015"}, {"TAdm", ano < 2010 ? "2" : "02"}, {"SalContratual", zeros(150000, w)},
             {"TSContr", "1"}, {"Horas", "40"}, {"CBO", "411010"}, {"Vinculo", "10"}, {"CodDesligamento", "00"},
             {"MesAnoDesligamento", "0000"}, {"SalAdiantamento", zeros(50000, w)}, {"MesAdiantamento", "11"},
             {"SalParcelaFinal", zeros(60000, w)}, {"MesParcelaFinal", "12"}, {"RacaCor", "8"},
             {"DeficienteFisico1", "1"}, {"DeficienteFisico", "2"}, {"Alvara", "2"}, {"AvisoPrevio", zeros(0, w)},
             {"Sexo", "2"}, {"Afasta1Motivo", "00"}};
    const char *meses[] = {"SalJaneiro", "SalFevereiro", "SalMarco", "SalAbril", "SalMaio", "SalJunho",
                           "SalJulho", "SalAgosto", "SalSetembro", "SalOutubro", "SalNovembro", "SalDezembro"};
    for (int m = 0; m < 12; ++m)
        c[meses[m]] = zeros(100001LL * (m + 1), w);
    // The absences lie after the pay fields only from 2019; before, their
    // places are inside those fields and are left to them.
    if (!v.compacto() && ano >= 2019)
        for (const char *a : {"Afasta1DataI", "Afasta1DataF", "Afasta2DataI", "Afasta2DataF", "Afasta3DataI",
                              "Afasta3DataF"})
            c[a] = "0000";
    // The other absence reasons and the day count are likewise set only from 2019, where their
    // places do not overlap the pay fields.
    if (!v.compacto() && ano >= 2019) {
        c["Afasta2Motivo"] = "00"; c["Afasta3Motivo"] = "00"; c["DiasAfasta"] = "000";
    }
    return c;
}

// Overrides work as in estabelecimento, but with no separate year. The result is 428 bytes for
// compact files and 540 otherwise.
inline QByteArray vinculo(const Variante &v, const Campos &sobre = {}, const QString &cnpj = kCnpjDigitos)
{
    Campos c = camposVinculo(v, cnpj);
    for (auto it = sobre.cbegin(); it != sobre.cend(); ++it)
        c[it.key()] = it.value();
    return preencher(posicoesVinculo(v), c, v.compacto() ? 428 : 540);
}

// The totals line: sequence 999999, the CNPJ, type 9, then the establishment count at 24 and the
// bond count at 30, six zero-padded digits each.
inline QByteArray totais(int estabelecimentos, int vinculos, const QString &cnpj = kCnpjDigitos)
{
    Linha l(400);
    l.por(1, "999999").por(7, cnpj).por(23, "9").por(24, zeros(estabelecimentos, 6)).por(30, zeros(vinculos, 6));
    return l.bytes();
}

// Every line, the last included, is followed by fim, which is CRLF by default.
inline QByteArray juntar(const QList<QByteArray> &linhas, const QByteArray &fim = "\r\n")
{
    QByteArray r;
    for (const QByteArray &l : linhas)
        r += l + fim;
    return r;
}

// A whole file: the header, one establishment with `n` bonds, the totals.
inline QByteArray arquivoSimples(const Variante &v, int n = 1)
{
    // Bond names run EMPREGADO 1 to n, and the totals count 1 establishment and n bonds. With n =
    // 0 the file has no bond lines and the totals say 0.
    QList<QByteArray> l{cabecalho(v), estabelecimento(v)};
    for (int i = 0; i < n; ++i)
        l << vinculo(v, {{"NomeEmpregado", QStringLiteral("EMPREGADO %1").arg(i + 1)}});
    l << totais(1, n);
    return juntar(l);
}

} // namespace arquivo_rais
