#pragma once
// The layouts of the RAIS declaration file, declared once as tables of
// fields. The reader, the writer (samples and benchmarks) and the tests walk
// the same tables.
//
// A RAIS file is fixed-width text in Windows-1252, one record per line; the
// record type is character 23: "0" the responsible's header, "1" an
// establishment, "2" an employment bond, "9" the totals. Positions count
// from 1. The layout is recognised from the first two lines:
//
//   compact     first line 428 characters long or "G14" at 338-340; year
//               at 236-239 of the first establishment; every year-dependent
//               rule uses 2012
//   recent      four digits at 298-301, a year from 2012 to the report's base
//               year (so an older file's flags there are never taken for a
//               year); offset 2
//   2006-2011   four digits at 295-298, a year not below 2006; offset 2
//   2003-2005   four digits at 293-296, a year not below 2003; offset 0
//   older       the year at 248-251; offset 0 (when that is no year but
//               298-301 is one from 2012, the file is a recent one of a later
//               year than the report's)
//
// "G1" at 337-338 of the first line asks for the long work-card number.

#include <QList>
#include <QString>
#include <QStringView>

enum class LayoutRais : quint8 { Compacto, Recente, De2006, De2003, Antigo };

// What the first two lines say about a file.
struct FormatoRais {
    LayoutRais layout = LayoutRais::Antigo;
    bool ctpsLonga = false;        // "G1" on the header line
    int deslocamento = 0;          // e: 0 or 2, for every establishment record
    QString ano;                   // the file's year as written (four characters)
    int anoRegras = 0;             // year of the year-dependent widths (2012 when compact)

    bool compacto() const { return layout == LayoutRais::Compacto; }
    int posicaoAno() const;        // where this layout writes the year (1-based)
};

// Recognises the layout from the header line and the first establishment
// line. `anoBase` is the report's base year: the recent layout's year is
// accepted up to it (and never read from a later layout's flags).
FormatoRais ReconhecerFormatoRais(QStringView cabecalho, QStringView primeiroEstabelecimento, int anoBase);

enum class TipoCampoRais : quint8 {
    Texto,          // taken as it is, blanks around it dropped; blank is no value
    Inteiro,        // whole number
    Real,           // number, "," as decimal mark
    Dinheiro,       // digits with two implied decimals
    Data,           // DDMMYYYY; no value unless day 1-31 and month 1-12
    DiaMes,         // DDMM of the report's base year; day "00" is no value
    GrauInstrucao,  // one character as it is, or a two-digit code 0-15+ mapped to 0-9, A-F
    Porte,          // "1" microenterprise, "2" small company
    AnoBase,        // the year as the layout writes it (see posicaoAno)
    Pular,          // not read
};

// Width of a field; some depend on the layout or the year.
enum class LarguraRais : quint8 {
    Fixa,           // `n` characters
    Dinheiro,       // 12 in the compact layout, else 9
    Cnae,           // 5 + offset
    Grau,           // 1 before 2006, else 2
    Ctps,           // 13 with the long work-card flag or from 2006, else 11
    TAdm,           // 1 before 2010, else 2
};

enum class QuandoRais : quint8 { Sempre, Compacto, Outros, OutrosNao2001 };

// Where a field starts: after the previous one, or at a fixed position plus
// the establishment offset e or the absence offset a (0 up to 2005, 3 from
// 2006 to 2018, 27 from 2019).
enum class OrigemRais : quint8 { Seguinte, Fixa, FixaMaisE, FixaMaisA };

// A field that cannot be read: stops the reading, is ignored, or ends the
// run of fields of its block without an error.
enum class ToleranciaRais : quint8 { Nenhuma, Ignorar, Bloco };

struct CampoRais {
    const char *coluna;            // column of DadosRAIS1/DadosRAIS2 (nullptr when skipped)
    const char *rotulo;            // caption in messages
    TipoCampoRais tipo;
    LarguraRais largura;
    int n;                         // width when Fixa
    QuandoRais quando;
    OrigemRais origem;
    int posicao;                   // 1-based, when not Seguinte
    ToleranciaRais tolerancia;
};

const QList<CampoRais> &CamposEstabelecimentoRais();
const QList<CampoRais> &CamposVinculoRais();

bool CampoRaisAplica(const CampoRais &c, const FormatoRais &f);
int LarguraCampoRais(const CampoRais &c, const FormatoRais &f);
// Start (1-based) of a field given the cursor (the position after the
// previous field).
int PosicaoCampoRais(const CampoRais &c, const FormatoRais &f, int cursor);

// The code stored for a two-digit education level: 0-9 as they are, 10 "A",
// 11 "B", 12 "C", 13 "D", 14 and 15 "E", above "F"; and back (the lowest
// code of each letter).
QString GrauInstrucaoDeCodigo(int codigo);
int CodigoDeGrauInstrucao(QStringView grau);
