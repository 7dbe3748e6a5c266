#pragma once
// The page writer: banded reports laid out in millimetres and painted with
// QPainter on any paged device (printer, print preview, PDF file).
//
// A report (TRelatorio) is a stream of bands. Every band is a box of
// elements (texts, rich texts, pictures, lines, boxes) placed in millimetres
// relative to the band's top-left corner, at the left margin. A text that
// wraps, or a rich text, grows its band. The stream may open and close groups
// (with a header and a footer band, optionally kept together on one page and
// with the header repeated on the following pages) and force page breaks.
// Loops over data, and sub-loops restricted to a parent row, are the
// caller's own loops adding bands and groups.
//
// Layout runs in two passes: the first places the bands on pages for the
// device that will be painted (its resolution decides the font metrics) and
// counts them, the second places them again and paints each page as it is
// filled, so that page headers and footers, built per page by a function,
// can print "Página x de y". A report whose body is given as a function
// (DefinirConteudo) is generated anew in each pass and keeps a band only
// until it is on its page: its memory does not grow with its length.
//
// Core library: needs QtGui, never QtWidgets or QtPrintSupport. A QPrinter is
// a QPagedPaintDevice, so the preview's paintRequested(QPrinter *) can call
// ImprimirRelatorios directly.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextDocument;
class TextosRepetidos;

// Arial and Tahoma, the families the layouts name, are drawn with the
// metric-compatible fonts installed with the program (Liberation Sans,
// DejaVu Sans). Called by the writer itself; safe to call more than once.
void RegistrarFontesImpressao();
// A font by family and size in points.
QFont FonteImpressao(const QString &familia, double pontos, bool negrito = false, bool italico = false);

// One band: a box of elements with a minimum height in millimetres.
class TBanda
{
public:
    explicit TBanda(double alturaMm = 0) : altura_(alturaMm) {}

    // Text in a rectangle. With `quebrar`, lines wrap at the rectangle's
    // width and the band grows to hold them all; without it the text stays
    // on its lines and is clipped to the rectangle's width. "\n" breaks lines.
    TBanda &Texto(const QRectF &mm, const QString &texto, const QFont &fonte,
                  Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop,
                  const QColor &cor = Qt::black, bool quebrar = false);
    // Rich text laid out at the rectangle's width; the band grows to hold it.
    // The document is shared, not copied (its layout is set for the device).
    TBanda &TextoRico(const QRectF &mm, std::shared_ptr<QTextDocument> documento);
    TBanda &Linha(const QPointF &deMm, const QPointF &ateMm, double espessuraMm = 0.2,
                  const QColor &cor = Qt::black);
    TBanda &Caixa(const QRectF &mm, double espessuraMm = 0.2, const QColor &borda = Qt::black,
                  const QColor &fundo = Qt::transparent);
    // A box from the rectangle's top down to the band's bottom, whatever the
    // band grew to (a field whose text wraps): its height is ignored.
    TBanda &CaixaAteOFim(const QRectF &mm, double espessuraMm = 0.2, const QColor &borda = Qt::black,
                         const QColor &fundo = Qt::transparent);
    // A picture scaled into the rectangle, keeping its proportions.
    TBanda &Imagem(const QRectF &mm, const QImage &imagem);

    // A band that may be split between pages at the line boundaries of its
    // texts (long letters); other bands move whole to the next page.
    TBanda &Divisivel(bool sim = true) { divisivel_ = sim; return *this; }
    // A heading: never the last thing on a page. It moves to the next page
    // unless what follows it starts on this one (the next band, or the next
    // group's header and first band; a group kept together, whole).
    TBanda &ManterComSeguinte(bool sim = true) { comSeguinte_ = sim; return *this; }

    double AlturaMinima() const { return altura_; }
    bool EhDivisivel() const { return divisivel_; }
    bool MantidaComSeguinte() const { return comSeguinte_; }
    bool Vazia() const { return elementos_.empty(); }

    // Layout for a device (internal to the writer, public for its tests).
    struct Medida {
        double altura = 0;                 // device units
        std::vector<double> quebras;       // allowed split positions, ascending
        std::vector<double> quebrasForcadas;
    };
    // Without `guardarDisposicao` the text layouts made to measure are
    // dropped at once (a pass that only counts pages); with it they are kept
    // for Pintar on the same device until LiberarDisposicao.
    // `repetidos` shares the layouts of texts printed many times.
    Medida Medir(QPaintDevice *dispositivo, bool guardarDisposicao = true,
                 TextosRepetidos *repetidos = nullptr) const;
    void LiberarDisposicao() const { cache_.reset(); }
    // Paints the band with its top at `topo` and its left edge at `esquerda`
    // (device units); with `parcial`, only its slice [de, ate) (band-relative).
    void Pintar(QPainter &p, QPaintDevice *dispositivo, double esquerda, double topo,
                double de = 0, double ate = 0, bool parcial = false) const;

private:
    enum class Tipo { Texto, Rico, Linha, Caixa, Imagem };
    struct Elemento {
        Tipo tipo = Tipo::Texto;
        QRectF mm;
        QString texto;
        QFont fonte;
        Qt::Alignment alinhamento;
        QColor cor, fundo;
        bool quebrar = false;
        bool ateOFim = false;
        double espessura = 0;
        QImage imagem;
        std::shared_ptr<QTextDocument> documento;
    };
    double altura_ = 0;
    bool divisivel_ = false;
    bool comSeguinte_ = false;
    std::vector<Elemento> elementos_;
    // Text layouts of the last measurement, reused to paint on that device.
    struct Cache;
    mutable std::shared_ptr<Cache> cache_;
};

// Document properties written into PDF files.
struct PropriedadesDocumento {
    QString titulo;
    QString autor;
    QString assunto;
    QString criador = QStringLiteral("Zelpa");
};

class TRelatorio
{
public:
    using FabricaBanda = std::function<TBanda(int pagina, int totalPaginas)>;
    // Adds the body's bands to the report it is given (Adicionar,
    // IniciarGrupo, TerminarGrupo, QuebrarPagina).
    using Conteudo = std::function<void(TRelatorio &)>;

    TRelatorio();   // A4 portrait, 10 mm margins
    ~TRelatorio();

    void DefinirPagina(const QPageSize &tamanho, bool paisagem = false);
    void DefinirMargens(const QMarginsF &mm);    // left, top, right, bottom
    QPageSize TamanhoPagina() const { return tamanho_; }
    bool Paisagem() const { return paisagem_; }
    QMarginsF Margens() const { return margens_; }
    double LarguraUtilMm() const;                 // page width inside the margins

    // Page header and footer: built for each page, knowing the page count.
    void DefinirCabecalhoPagina(FabricaBanda fabrica) { cabecalho_ = std::move(fabrica); }
    void DefinirRodapePagina(FabricaBanda fabrica) { rodape_ = std::move(fabrica); }
    void DefinirTitulo(TBanda banda);             // first page, below the page header
    void DefinirResumo(TBanda banda);             // after the last band

    // The body as a function, called once per pass instead of bands added
    // beforehand. It must add the same bands every time it is called, and
    // what it reads must stay alive until the report is printed.
    void DefinirConteudo(Conteudo conteudo) { conteudo_ = std::move(conteudo); }

    void Adicionar(TBanda banda);                 // detail band
    // Opens a group: `manterJunto` moves the whole group to the next page when
    // it does not fit in what is left of this one but fits on an empty page;
    // `repetirCabecalho` prints its header again on every page it continues on.
    void IniciarGrupo(bool manterJunto, const TBanda *cabecalho = nullptr, bool repetirCabecalho = false);
    void TerminarGrupo(const TBanda *rodape = nullptr);
    void QuebrarPagina();

    void DefinirPropriedades(const PropriedadesDocumento &p) { propriedades_ = p; }
    const PropriedadesDocumento &Propriedades() const { return propriedades_; }

    // First pass: places the bands on pages for the device; returns the
    // number of pages.
    int Paginar(QPaintDevice *dispositivo);
    int TotalPaginas() const { return total_; }
    // Second pass: paints every page on a painter for the device given to
    // Paginar, page origin at the paper's top-left corner. `iniciarPagina`
    // is called before each page (1-based) is painted: it begins the painter
    // or starts a new page of the device, false when it cannot. False with
    // *erro when a page could not be started or the body gave other pages
    // than the first pass counted.
    bool Pintar(QPainter &p, const std::function<bool(int pagina)> &iniciarPagina, QString *erro = nullptr);

private:
    class Paginador;
    friend class Paginador;
    struct Item {
        enum Tipo { Banda, InicioGrupo, FimGrupo, Quebra } tipo = Banda;
        std::shared_ptr<const TBanda> banda;   // the band, or the group's header/footer
        bool manterJunto = false;
        bool repetir = false;
    };
    void receber(Item item);
    void gerar(Paginador &paginador);

    QPageSize tamanho_ = QPageSize(QPageSize::A4);
    bool paisagem_ = false;
    QMarginsF margens_ = QMarginsF(10, 10, 10, 10);
    FabricaBanda cabecalho_, rodape_;
    std::shared_ptr<const TBanda> titulo_, resumo_;
    Conteudo conteudo_;
    std::vector<Item> itens_;          // the body added beforehand
    int gruposAbertos_ = 0;
    PropriedadesDocumento propriedades_;

    Paginador *coletor_ = nullptr;     // the pass the body function feeds
    std::unique_ptr<TextosRepetidos> repetidos_;
    QPaintDevice *dispositivo_ = nullptr;
    int total_ = 0;
    bool estavel_ = false;             // the page count settled in the first pass
};

// Paints reports one after the other on a paged device (each with its own
// page numbering), setting each one's page size with no device margins.
// False with *erro when the device cannot be painted on.
bool ImprimirRelatorios(const QList<TRelatorio *> &relatorios, QPagedPaintDevice *dispositivo,
                        QString *erro = nullptr);

// An image stored in the database (an emblem, a picture in a letter): a PNG
// goes straight to the built-in decoder, without asking every image plugin
// what the bytes are; anything else is read as Qt recognises it. A null
// image when the bytes are not a readable image.
QImage LerImagem(const QByteArray &dados);

// Writes reports into one PDF file (replaced only when complete) carrying the
// first report's document properties: title, author, subject and creator in
// the document information and in the XMP metadata.
bool GravarPdf(const QList<TRelatorio *> &relatorios, const QString &arquivo, QString *erro = nullptr);
// The same into memory.
bool GerarPdf(const QList<TRelatorio *> &relatorios, QByteArray &pdf, QString *erro = nullptr);

// Adds an incremental update to a finished PDF whose document information
// carries the given properties (the original bytes are kept unchanged).
// False, leaving `pdf` unchanged, when its trailer cannot be read.
bool GravarInformacoesPdf(QByteArray &pdf, const PropriedadesDocumento &p);
