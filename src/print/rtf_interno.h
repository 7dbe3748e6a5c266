#pragma once
// Pieces shared by the RTF reader, the document builder and the writer.
// Not part of the public interface: include print/rtf.h instead.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace rtf {

// Limits that keep damaged or hostile input bounded.
constexpr int kProfundidadeMaxima = 1000;   // nested groups followed
constexpr int kColunasMaximas = 64;         // table columns created
constexpr int kLarguraMaximaColuna = 31680; // twips (22 inches)
constexpr int kParametroMaximo = 1'000'000'000;

// --- lexer -------------------------------------------------------------------
struct Token {
    enum Tipo { Fim, AbreGrupo, FechaGrupo, Palavra, Simbolo, Hex, Texto, Binario };
    Tipo tipo = Fim;
    QByteArray palavra;        // Palavra: control word (at most 32 letters)
    bool temParametro = false;
    int parametro = 0;         // clamped to +-kParametroMaximo
    char simbolo = 0;          // Simbolo: the character after the backslash
    unsigned char byte = 0;    // Hex: the byte of \'hh
    qsizetype inicio = 0;      // Texto/Binario: byte range in the input
    qsizetype fim = 0;
    qsizetype posicao = 0;     // where the token starts
};

class Lexer
{
public:
    explicit Lexer(const QByteArray &dados) : d_(dados.constData()), n_(dados.size()) {}
    Token proximo();
    qsizetype posicao() const { return pos_; }
    void irPara(qsizetype pos) { pos_ = qBound<qsizetype>(0, pos, n_); }
    bool noFim() const { return pos_ >= n_; }
    const char *dados() const { return d_; }
    qsizetype tamanho() const { return n_; }

private:
    const char *d_;
    qsizetype n_;
    qsizetype pos_ = 0;
};

// Skips the rest of a group whose opening brace was already read (depth 1).
// Returns false when the input ended before the group closed.
bool PularGrupo(Lexer &lex);

// --- reader state -------------------------------------------------------------
struct EstadoCaractere {
    int fonte = -1;            // font table number; -1: the default font
    int meiosPontos = 24;      // \fs: size in half points
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    bool tachado = false;
    bool oculto = false;       // \v: hidden text, not shown
    int corTexto = -1;         // colour table index; -1 or auto: none
    int corFundo = -1;
    int vertical = 0;          // 0 normal, 1 superscript, 2 subscript
    bool operator==(const EstadoCaractere &) const = default;
};

struct EstadoParagrafo {
    int alinhamento = 0;       // 0 left, 1 centre, 2 right, 3 justified
    int recuoEsquerdo = 0;     // twips
    int recuoDireito = 0;
    int primeiraLinha = 0;
    int espacoAntes = 0;
    int espacoDepois = 0;
    int entreLinhas = 0;       // \sl (twips or 240ths of a line)
    bool entreLinhasMultiplo = false;
    bool emTabela = false;
    bool quebraAntes = false;  // \pagebb
    bool operator==(const EstadoParagrafo &) const = default;
};

struct Fonte {
    QString nome;
    bool simbolo = false;      // symbol charset: bytes are glyph numbers
};

struct Tabelas {
    QHash<int, Fonte> fontes;
    QList<std::optional<QRgb>> cores;   // nullopt: automatic colour
    int fontePadrao = 0;                 // \deff

    const Fonte *fonte(int numero) const;
    std::optional<QRgb> cor(int indice) const;
};

struct DefinicaoLinha {
    QList<int> limites;        // \cellx, twips from the row's left edge
    bool bordas = false;
};

// An embedded object or picture: its whole RTF group and, when one of its
// pictures is PNG or JPEG, that picture's bytes for display.
struct Objeto {
    QByteArray rtf;
    QByteArray imagem;         // decoded blip, empty when not displayable
    const char *formatoImagem = nullptr;   // "PNG" / "JPG"
    int larguraTwips = 0;      // display size, 0 when unknown
    int alturaTwips = 0;
};

// Receives what the reader finds, in document order.
class Destinatario
{
public:
    virtual ~Destinatario() = default;
    virtual void texto(const QString &t, const EstadoCaractere &c, const EstadoParagrafo &p) = 0;
    virtual void paragrafo(const EstadoParagrafo &p, const EstadoCaractere &c) = 0;
    virtual void celula(const EstadoParagrafo &p, const EstadoCaractere &c) = 0;
    virtual void fimLinhaTabela() = 0;
    virtual void quebraPagina(const EstadoParagrafo &p, const EstadoCaractere &c) = 0;
    virtual void objeto(const Objeto &o, const EstadoCaractere &c, const EstadoParagrafo &p) = 0;
    virtual void fim(const EstadoParagrafo &p) = 0;

    const Tabelas *tabelas = nullptr;          // set by the reader
    const DefinicaoLinha *linha = nullptr;     // current table row definition
};

struct ResultadoAnalise {
    bool cabecalho = false;    // started with {\rtf
    QStringList avisos;
};

// Parses RTF bytes into events.  Never recurses on the group structure.
ResultadoAnalise Analisar(const QByteArray &rtf, Destinatario &destino);

// --- fonts and text ----------------------------------------------------------------
// Family to use here for a font named in RTF, and back.
QString FamiliaInstalada(const QString &nomeRtf);
QString NomeRtfDaFamilia(const QString &familia);
// Each Windows family with a metric-compatible family installed here, and
// that family.
QList<std::pair<QString, QString>> FamiliasCompativeis();

// Unicode character of a byte in a symbol font (Symbol, Wingdings), or 0.
char16_t CaractereSimbolo(const QString &fonte, unsigned char byte);

// Text escaped for RTF: Windows-1252 bytes >= 0x80 as \'hh, other characters
// as \uN? (\uc1), braces and backslashes escaped, tab as \tab, line
// separator as \line.
void EscaparTexto(const QString &texto, QByteArray &saida);

// Twips <-> document units (pixels at 96 dpi).
inline double PixelsDeTwips(int twips) { return twips / 15.0; }
int TwipsDePixels(double px);

} // namespace rtf
