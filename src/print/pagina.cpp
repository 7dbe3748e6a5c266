// The page writer: band measurement, pagination and painting, PDF output.

#include "print/pagina.h"
#include "print/rtf_interno.h"
#include "text/mensagens.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QDateTime>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QImageReader>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace {

constexpr double kTolerancia = 0.5;    // device units

// Latin text printed without shaping: no "fi" or "fl" ligatures, whose
// glyphs a PDF viewer does not find when searching for "Identificação".
QFont::StyleStrategy SemLigaduras(QFont::StyleStrategy s)
{
    return QFont::StyleStrategy(s | QFont::PreferNoShaping);
}

double EscalaX(const QPaintDevice *d) { return d->logicalDpiX() / 25.4; }
double EscalaY(const QPaintDevice *d) { return d->logicalDpiY() / 25.4; }

QString TextoParaLayout(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return texto;
}

// A plain text laid out at a width: its lines and height.
struct TextoDisposto {
    std::unique_ptr<QTextLayout> layout;
    double altura = 0;
    double larguraNatural = 0;
};

TextoDisposto DisporTexto(const QString &texto, const QFont &fonte, QPaintDevice *dispositivo,
                          double largura, Qt::Alignment alinhamento, bool quebrar)
{
    TextoDisposto r;
    QFont f = fonte;
    f.setStyleStrategy(SemLigaduras(f.styleStrategy()));
    r.layout = std::make_unique<QTextLayout>(TextoParaLayout(texto), f, dispositivo);
    QTextOption opcao(alinhamento & Qt::AlignHorizontal_Mask);
    opcao.setWrapMode(quebrar ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    r.layout->setTextOption(opcao);
    r.layout->setCacheEnabled(true);
    r.layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine linha = r.layout->createLine();
        if (!linha.isValid())
            break;
        linha.setLineWidth(largura);
        linha.setPosition(QPointF(0, y));
        y += linha.height();
        r.larguraNatural = std::max(r.larguraNatural, linha.naturalTextWidth());
    }
    r.layout->endLayout();
    r.altura = y;
    return r;
}

void PrepararDocumento(QTextDocument *doc, QPaintDevice *dispositivo, double largura)
{
    // The layout is made with the document (a child of it) on first use.
    const auto *feito = doc->findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (feito && feito->paintDevice() == dispositivo && doc->documentMargin() == 0
        && std::abs(doc->textWidth() - largura) <= 0.01)
        return;
    // Laid out once, on the device and at the width it is printed with: a
    // document without a page size is not laid out, so making the layout,
    // changing the device and the margin cost nothing until the width is set.
    doc->setPageSize(QSizeF(0, 0));
    if (QFont f = doc->defaultFont(); !(f.styleStrategy() & QFont::PreferNoShaping)) {
        f.setStyleStrategy(SemLigaduras(f.styleStrategy()));
        doc->setDefaultFont(f);
    }
    doc->documentLayout()->setPaintDevice(dispositivo);
    doc->setDocumentMargin(0);
    doc->setTextWidth(largura);
}

bool EmTabela(const QTextBlock &bloco)
{
    QTextFrame *f = QTextCursor(bloco).currentFrame();
    return f && f->parentFrame() != nullptr;   // inside a table or a nested frame
}

QTextFrame *FrameDeTopo(const QTextBlock &bloco)
{
    QTextFrame *f = QTextCursor(bloco).currentFrame();
    while (f && f->parentFrame() && f->parentFrame()->parentFrame())
        f = f->parentFrame();
    return f;
}

} // namespace

// Layouts of the short texts a report prints again and again (captions,
// page headers, repeated values), shared by the bands that print them, and
// by the two passes: a report of a few dozen pages is laid out once, the
// painting pass finding what the counting pass measured. The set is emptied
// when it fills, so a long report does not keep them all (some 2 MB more at
// most than a set of 512).
class TextosRepetidos
{
public:
    void Limpar() { textos_.clear(); }
    std::shared_ptr<const TextoDisposto> Obter(const QString &texto, const QFont &fonte, QPaintDevice *d,
                                               double largura, Qt::Alignment alinhamento, bool quebrar)
    {
        if (texto.size() > kMaximoCaracteres)
            return std::make_shared<TextoDisposto>(DisporTexto(texto, fonte, d, largura, alinhamento, quebrar));
        const Chave k{texto, fonte, largura, int(alinhamento & Qt::AlignHorizontal_Mask), quebrar,
                      d->logicalDpiX(), d->logicalDpiY()};
        const auto it = textos_.constFind(k);
        if (it != textos_.constEnd())
            return it.value();
        auto t = std::make_shared<const TextoDisposto>(DisporTexto(texto, fonte, d, largura, alinhamento, quebrar));
        if (textos_.size() >= kMaximoTextos)
            textos_.clear();
        textos_.insert(k, t);
        return t;
    }

private:
    static constexpr qsizetype kMaximoCaracteres = 160;
    static constexpr qsizetype kMaximoTextos = 2048;
    struct Chave {
        QString texto;
        QFont fonte;
        double largura;
        int alinhamento;
        bool quebrar;
        int dpiX, dpiY;
        bool operator==(const Chave &o) const
        {
            return largura == o.largura && alinhamento == o.alinhamento && quebrar == o.quebrar && dpiX == o.dpiX
                   && dpiY == o.dpiY && texto == o.texto && fonte == o.fonte;
        }
        friend size_t qHash(const Chave &k, size_t semente = 0)
        {
            return qHashMulti(semente, k.texto, k.fonte, k.largura, k.alinhamento, k.quebrar, k.dpiY);
        }
    };
    QHash<Chave, std::shared_ptr<const TextoDisposto>> textos_;
};

struct TBanda::Cache {
    QPaintDevice *dispositivo = nullptr;
    double sx = 0, sy = 0;
    std::vector<std::shared_ptr<const TextoDisposto>> textos;    // by element
    double altura = 0;                                           // the band's, device units
};

// --- fonts -------------------------------------------------------------------

void RegistrarFontesImpressao()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        for (const auto &[windows, aqui] : rtf::FamiliasCompativeis())
            QFont::insertSubstitution(windows, aqui);
    });
}

QFont FonteImpressao(const QString &familia, double pontos, bool negrito, bool italico)
{
    RegistrarFontesImpressao();
    // The family itself when it is installed, else its metric-compatible
    // family named as rich texts name it: bands and rich texts in the same
    // face and size then share one font engine.
    QFont f(familia);
    const QString instalada = rtf::FamiliaInstalada(familia);
    if (instalada != familia)
        f.setFamilies({familia, instalada});
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    // Printed layouts must not depend on the screen's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(SemLigaduras(f.styleStrategy()));
    return f;
}

// --- bands -------------------------------------------------------------------

TBanda &TBanda::Texto(const QRectF &mm, const QString &texto, const QFont &fonte,
                      Qt::Alignment alinhamento, const QColor &cor, bool quebrar)
{
    Elemento e;
    e.tipo = Tipo::Texto;
    e.mm = mm;
    e.texto = texto;
    e.fonte = fonte;
    e.alinhamento = alinhamento;
    e.cor = cor;
    e.quebrar = quebrar;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::TextoRico(const QRectF &mm, std::shared_ptr<QTextDocument> documento)
{
    Elemento e;
    e.tipo = Tipo::Rico;
    e.mm = mm;
    e.documento = std::move(documento);
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::Linha(const QPointF &de, const QPointF &ate, double espessuraMm, const QColor &cor)
{
    Elemento e;
    e.tipo = Tipo::Linha;
    e.mm = QRectF(de, ate);
    e.espessura = espessuraMm;
    e.cor = cor;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::Caixa(const QRectF &mm, double espessuraMm, const QColor &borda, const QColor &fundo)
{
    Elemento e;
    e.tipo = Tipo::Caixa;
    e.mm = mm;
    e.espessura = espessuraMm;
    e.cor = borda;
    e.fundo = fundo;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::CaixaAteOFim(const QRectF &mm, double espessuraMm, const QColor &borda, const QColor &fundo)
{
    Caixa(mm, espessuraMm, borda, fundo);
    elementos_.back().ateOFim = true;
    return *this;
}

TBanda &TBanda::Imagem(const QRectF &mm, const QImage &imagem)
{
    Elemento e;
    e.tipo = Tipo::Imagem;
    e.mm = mm;
    e.imagem = imagem;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda::Medida TBanda::Medir(QPaintDevice *d, bool guardarDisposicao, TextosRepetidos *repetidos) const
{
    const double sx = EscalaX(d), sy = EscalaY(d);
    Medida m;
    m.altura = altura_ * sy;

    struct Extensao {
        double topo, base;
        std::vector<double> quebras;
    };
    std::vector<Extensao> extensoes;
    std::vector<double> candidatas;
    auto cache = std::make_shared<Cache>();
    cache->dispositivo = d;
    cache->sx = sx;
    cache->sy = sy;
    cache->textos.resize(elementos_.size());

    for (const Elemento &e : elementos_) {
        const QRectF r = e.mm.normalized();
        Extensao x{r.top() * sy, r.bottom() * sy, {}};
        switch (e.tipo) {
        case Tipo::Texto: {
            // A text that neither wraps nor sizes its rectangle does not
            // change the band's height: only painting needs its layout.
            if (!guardarDisposicao && !e.quebrar && r.height() > 0)
                break;
            const auto disposto =
                repetidos ? repetidos->Obter(e.texto, e.fonte, d, r.width() * sx, e.alinhamento, e.quebrar)
                          : std::make_shared<const TextoDisposto>(
                                DisporTexto(e.texto, e.fonte, d, r.width() * sx, e.alinhamento, e.quebrar));
            cache->textos[size_t(&e - elementos_.data())] = disposto;
            const TextoDisposto &t = *disposto;
            if (e.quebrar || r.height() <= 0)
                x.base = std::max(x.base, x.topo + t.altura);
            if (e.quebrar) {
                for (int i = 0; i < t.layout->lineCount(); ++i) {
                    const QTextLine l = t.layout->lineAt(i);
                    x.quebras.push_back(x.topo + l.y() + l.height());
                }
            }
            break;
        }
        case Tipo::Rico: {
            QTextDocument *doc = e.documento.get();
            if (!doc)
                break;
            PrepararDocumento(doc, d, r.width() * sx);
            x.base = std::max(x.base, x.topo + doc->size().height());
            QAbstractTextDocumentLayout *lay = doc->documentLayout();
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const QTextLayout *tl = b.layout();
                if (!tl)
                    continue;
                const QTextBlockFormat bf = b.blockFormat();
                if (EmTabela(b)) {
                    // Tables break only below themselves.
                    if (QTextFrame *f = FrameDeTopo(b))
                        x.quebras.push_back(x.topo + lay->frameBoundingRect(f).bottom());
                    continue;
                }
                const QRectF br = lay->blockBoundingRect(b);
                if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    m.quebrasForcadas.push_back(x.topo + br.top());
                if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
                    m.quebrasForcadas.push_back(x.topo + br.bottom());
                for (int i = 0; i < tl->lineCount(); ++i) {
                    const QTextLine l = tl->lineAt(i);
                    x.quebras.push_back(x.topo + tl->position().y() + l.y() + l.height());
                }
                x.quebras.push_back(x.topo + br.bottom());
            }
            break;
        }
        case Tipo::Linha:
            x.topo = std::min(e.mm.top(), e.mm.bottom()) * sy - e.espessura * sy / 2;
            x.base = std::max(e.mm.top(), e.mm.bottom()) * sy + e.espessura * sy / 2;
            break;
        case Tipo::Caixa:
        case Tipo::Imagem:
            break;
        }
        m.altura = std::max(m.altura, x.base);
        candidatas.insert(candidatas.end(), x.quebras.begin(), x.quebras.end());
        std::sort(x.quebras.begin(), x.quebras.end());
        extensoes.push_back(std::move(x));
    }

    // A split position is allowed when no element crosses it, except at one
    // of its own line boundaries.
    std::sort(candidatas.begin(), candidatas.end());
    candidatas.erase(std::unique(candidatas.begin(), candidatas.end(),
                                 [](double a, double b) { return std::abs(a - b) < kTolerancia; }),
                     candidatas.end());
    for (double y : candidatas) {
        if (y <= kTolerancia || y >= m.altura - kTolerancia)
            continue;
        bool ok = true;
        for (const Extensao &x : extensoes) {
            if (x.topo < y - kTolerancia && x.base > y + kTolerancia) {
                const auto it = std::lower_bound(x.quebras.begin(), x.quebras.end(), y - kTolerancia);
                if (it == x.quebras.end() || std::abs(*it - y) > kTolerancia) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok)
            m.quebras.push_back(y);
    }
    std::sort(m.quebrasForcadas.begin(), m.quebrasForcadas.end());
    cache->altura = m.altura;
    if (guardarDisposicao)
        cache_ = std::move(cache);
    return m;
}

void TBanda::Pintar(QPainter &p, QPaintDevice *d, double esquerda, double topo, double de, double ate,
                    bool parcial) const
{
    const double sx = EscalaX(d), sy = EscalaY(d);
    p.save();
    if (!parcial)
        de = 0;
    else
        p.setClipRect(QRectF(0, topo, d->width(), ate - de), Qt::IntersectClip);
    p.translate(esquerda, topo - de);

    // What lies outside the slice is not drawn at all: clipped text would
    // still be in the file, and found by a search or a copy.
    const double limiteDe = de + kTolerancia, limiteAte = ate - kTolerancia;
    const bool cacheValido = cache_ && cache_->dispositivo == d && cache_->sx == sx && cache_->sy == sy;
    double alturaBanda = -1;
    for (const Elemento &e : elementos_) {
        QRectF r(e.mm.left() * sx, e.mm.top() * sy, e.mm.width() * sx, e.mm.height() * sy);
        if (e.ateOFim) {
            if (alturaBanda < 0)
                alturaBanda = cacheValido ? cache_->altura : Medir(d, false).altura;
            r.setBottom(alturaBanda - e.espessura * sy / 2);
        }
        if (parcial && e.tipo != Tipo::Texto && e.tipo != Tipo::Rico) {
            const QRectF rn = r.normalized();
            if (rn.bottom() < limiteDe || rn.top() > limiteAte)
                continue;
        }
        switch (e.tipo) {
        case Tipo::Texto: {
            const QRectF rn = r.normalized();
            const size_t i = size_t(&e - elementos_.data());
            std::shared_ptr<const TextoDisposto> disposto;
            if (cacheValido && cache_->textos[i])
                disposto = cache_->textos[i];
            else
                disposto = std::make_shared<const TextoDisposto>(
                    DisporTexto(e.texto, e.fonte, d, rn.width(), e.alinhamento, e.quebrar));
            const TextoDisposto &t = *disposto;
            double y = rn.top();
            if (rn.height() > t.altura) {
                if (e.alinhamento & Qt::AlignBottom)
                    y += rn.height() - t.altura;
                else if (e.alinhamento & Qt::AlignVCenter)
                    y += (rn.height() - t.altura) / 2;
            }
            // The painter's state is saved only around a clipped text: a
            // saved and restored state is written into the page again with
            // every text, and most texts only set the colour the previous
            // one left.
            const bool recortar = !e.quebrar && t.larguraNatural > rn.width() + kTolerancia;
            if (recortar)
                p.save();
            p.setPen(e.cor);
            if (recortar)
                p.setClipRect(QRectF(rn.left(), rn.top() - sy, rn.width(), std::max(rn.height(), t.altura) + 2 * sy),
                              Qt::IntersectClip);
            if (parcial) {
                const double alto = 1e7;
                t.layout->draw(&p, QPointF(rn.left(), y), {},
                               QRectF(-alto, limiteDe - y, 2 * alto, std::max(0.0, limiteAte - limiteDe)));
            } else {
                t.layout->draw(&p, QPointF(rn.left(), y));
            }
            if (recortar)
                p.restore();
            break;
        }
        case Tipo::Rico: {
            QTextDocument *doc = e.documento.get();
            if (!doc)
                break;
            PrepararDocumento(doc, d, r.width());
            p.save();
            p.translate(r.left(), r.top());
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            // Only what is on this slice is drawn.
            if (parcial) {
                ctx.clip = QRectF(-sx, limiteDe - r.top(), r.width() + 2 * sx, std::max(0.0, limiteAte - limiteDe));
                p.setClipRect(QRectF(-sx, de - r.top(), r.width() + 2 * sx, ate - de), Qt::IntersectClip);
            }
            doc->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        case Tipo::Linha: {
            QPen caneta(e.cor, std::max(e.espessura * sx, 1.0));
            caneta.setCapStyle(Qt::FlatCap);
            p.setPen(caneta);
            p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
            break;
        }
        case Tipo::Caixa: {
            p.setPen(e.espessura > 0 ? QPen(e.cor, std::max(e.espessura * sx, 1.0)) : QPen(Qt::NoPen));
            p.setBrush(e.fundo.alpha() ? QBrush(e.fundo) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            break;
        }
        case Tipo::Imagem: {
            if (e.imagem.isNull())
                break;
            QSizeF s = QSizeF(e.imagem.size()).scaled(r.size(), Qt::KeepAspectRatio);
            const QRectF alvo(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                              s.width(), s.height());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(alvo, e.imagem);
            break;
        }
        }
    }
    p.restore();
}

// --- reports -----------------------------------------------------------------

// One pass of the layout: the body's items arrive one at a time and are placed
// on pages as soon as their place is known. Only a group kept together waits,
// until its end arrives or it is taller than a page, to learn whether it
// fits; so at most about a page of bands is held at any time. When painting,
// each slice is painted where it is placed, and a band is let go once placed.
class TRelatorio::Paginador
{
public:
    struct Pintura {
        QPainter *painter = nullptr;
        const std::function<bool(int)> *iniciarPagina = nullptr;
    };

    Paginador(const TRelatorio &r, QPaintDevice *d, int totalEstimado, const Pintura *pintura)
        : r_(r), d_(d), total_(totalEstimado), pintura_(pintura ? *pintura : Pintura{})
    {
        pintando_ = pintura != nullptr;
        escala_ = EscalaY(d);
        esquerda_ = r.margens_.left() * EscalaX(d);
        const QSizeF papel = r.tamanho_.size(QPageSize::Millimeter);
        alturaPapel_ = (r.paisagem_ ? papel.width() : papel.height()) * escala_;
    }

    void Comecar()
    {
        novaPagina();
        if (r_.titulo_)
            colocarSozinha(r_.titulo_);
    }

    void Receber(const Item &item)
    {
        if (parado_)
            return;
        Pendente x;
        x.tipo = item.tipo;
        x.banda = item.banda;
        x.manterJunto = item.manterJunto;
        x.repetir = item.repetir && item.banda;
        if (x.banda)
            x.medida = x.banda->Medir(d_, pintando_, r_.repetidos_.get());
        fila_.push_back(std::move(x));
        bombear(false);
    }

    void Terminar()
    {
        bombear(true);
        if (r_.resumo_ && !parado_)
            colocarSozinha(r_.resumo_);
        terminarPagina();
    }

    int Paginas() const { return pagina_; }
    bool Parado() const { return parado_; }

    // Whether every page's header and footer keep their heights when built
    // with this page count: then a pass with it places every band alike.
    bool AlturasIguaisCom(int total) const
    {
        for (int n = 1; n <= pagina_; ++n) {
            const int t = std::max(n, total);
            const double c = r_.cabecalho_ ? r_.cabecalho_(n, t).Medir(d_, false, r_.repetidos_.get()).altura : 0;
            const double f = r_.rodape_ ? r_.rodape_(n, t).Medir(d_, false, r_.repetidos_.get()).altura : 0;
            if (c != alturas_[size_t(n - 1)].first || f != alturas_[size_t(n - 1)].second)
                return false;
        }
        return true;
    }

private:
    struct Pendente {
        Item::Tipo tipo = Item::Banda;
        std::shared_ptr<const TBanda> banda;
        TBanda::Medida medida;
        bool manterJunto = false;
        bool repetir = false;
    };

    void bombear(bool fimDoCorpo)
    {
        while (!fila_.empty() && !parado_) {
            const Pendente &primeiro = fila_.front();
            if (primeiro.tipo == Item::Banda && primeiro.banda->MantidaComSeguinte() && !vazia_) {
                double h = 0;
                if (!alturaComSeguinte(fimDoCorpo, &h))
                    return;    // what follows has not come yet
                if (y_ + h > fundo_ + kTolerancia && h <= fundo_ - topoPagina_ + kTolerancia)
                    novaPagina();
            }
            if (primeiro.tipo == Item::InicioGrupo && primeiro.manterJunto && !vazia_) {
                double h = 0;
                int profundidade = 0;
                bool fechado = false;
                for (const Pendente &x : fila_) {
                    if (x.banda)
                        h += x.medida.altura;
                    if (x.tipo == Item::InicioGrupo)
                        ++profundidade;
                    else if (x.tipo == Item::FimGrupo && --profundidade == 0) {
                        fechado = true;
                        break;
                    }
                }
                const double cabeNaPagina = fundo_ - topoPagina_ + kTolerancia;
                if (!fechado && !fimDoCorpo && h <= cabeNaPagina)
                    return;    // its end has not come yet
                if (y_ + h > fundo_ + kTolerancia && h <= cabeNaPagina)
                    novaPagina();
            }
            if (primeiro.tipo == Item::InicioGrupo && !primeiro.manterJunto && primeiro.banda && !vazia_) {
                // A group's header never ends a page: it starts where its
                // first band fits after it.
                if (fila_.size() < 2 && !fimDoCorpo)
                    return;
                double h = primeiro.medida.altura;
                if (fila_.size() >= 2 && fila_[1].tipo == Item::Banda) {
                    const Pendente &b = fila_[1];
                    h += !b.medida.quebras.empty() ? std::min(b.medida.quebras.front(), b.medida.altura)
                                                   : b.medida.altura;
                }
                if (y_ + h > fundo_ + kTolerancia && h <= fundo_ - topoPagina_ + kTolerancia)
                    novaPagina();
            }
            Pendente x = std::move(fila_.front());
            fila_.pop_front();
            processar(x);
        }
    }

    // Height a heading at the front of the queue needs on this page: the
    // headings in a row, then the start of what follows (a band, or up to
    // its first allowed split when it may split; a group's header and first
    // band; a group kept together, whole when a page holds it). False while
    // that has not arrived yet.
    bool alturaComSeguinte(bool fimDoCorpo, double *h) const
    {
        const double pagina = fundo_ - topoPagina_ + kTolerancia;
        *h = 0;
        for (auto it = fila_.begin(); it != fila_.end(); ++it) {
            const Pendente &x = *it;
            if (x.tipo == Item::Quebra || x.tipo == Item::FimGrupo)
                return true;
            if (x.tipo == Item::InicioGrupo) {
                if (x.manterJunto) {
                    double g = 0;
                    int profundidade = 0;
                    bool fechado = false;
                    for (auto jt = it; jt != fila_.end() && !fechado; ++jt) {
                        if (jt->banda)
                            g += jt->medida.altura;
                        if (jt->tipo == Item::InicioGrupo)
                            ++profundidade;
                        else if (jt->tipo == Item::FimGrupo && --profundidade == 0)
                            fechado = true;
                    }
                    if (!fechado && !fimDoCorpo && g <= pagina)
                        return false;
                    if (g <= pagina) {
                        *h += g;
                        return true;
                    }
                }
                if (x.banda)
                    *h += x.medida.altura;
                continue;
            }
            if (x.banda->MantidaComSeguinte()) {
                *h += x.medida.altura;
                continue;
            }
            const bool parte = x.banda->EhDivisivel() || x.medida.altura > pagina;
            *h += parte && !x.medida.quebras.empty() ? std::min(x.medida.quebras.front(), x.medida.altura)
                                                      : std::min(x.medida.altura, pagina);
            return true;
        }
        return fimDoCorpo;
    }

    void processar(Pendente &x)
    {
        switch (x.tipo) {
        case Item::Banda:
            colocar(*x.banda, x.medida);
            liberar(*x.banda);
            break;
        case Item::InicioGrupo:
            if (x.banda) {
                colocar(*x.banda, x.medida);
                if (!x.repetir)
                    liberar(*x.banda);
            }
            pilha_.push_back(std::move(x));
            break;
        case Item::FimGrupo:
            if (!pilha_.empty()) {
                if (pilha_.back().banda)
                    liberar(*pilha_.back().banda);
                pilha_.pop_back();
            }
            if (x.banda) {
                colocar(*x.banda, x.medida);
                liberar(*x.banda);
            }
            break;
        case Item::Quebra:
            if (!vazia_)
                novaPagina();
            break;
        }
    }

    void colocarSozinha(const std::shared_ptr<const TBanda> &b)
    {
        colocar(*b, b->Medir(d_, pintando_, r_.repetidos_.get()));
        liberar(*b);
    }

    void liberar(const TBanda &b) const
    {
        if (pintando_)
            b.LiberarDisposicao();
    }

    void colocarParte(const TBanda &b, const TBanda::Medida &m, double de, double ate)
    {
        if (pintando_ && !parado_) {
            const bool parcial = de > kTolerancia || ate < m.altura - kTolerancia;
            b.Pintar(*pintura_.painter, d_, esquerda_, y_, de, ate, parcial);
        }
        y_ += ate - de;
    }

    void terminarPagina()
    {
        if (pintando_ && rodapePagina_ && !parado_)
            rodapePagina_->Pintar(*pintura_.painter, d_, esquerda_,
                                  alturaPapel_ - r_.margens_.bottom() * escala_ - alturaRodape_);
        rodapePagina_.reset();
    }

    void novaPagina()
    {
        terminarPagina();
        ++pagina_;
        const int total = std::max(pagina_, total_);
        if (pintando_ && !parado_ && !(*pintura_.iniciarPagina)(pagina_))
            parado_ = true;
        y_ = r_.margens_.top() * escala_;
        double alturaCabecalho = 0;
        if (r_.cabecalho_) {
            const TBanda c = r_.cabecalho_(pagina_, total);
            alturaCabecalho = c.Medir(d_, pintando_, r_.repetidos_.get()).altura;
            if (pintando_ && !parado_)
                c.Pintar(*pintura_.painter, d_, esquerda_, y_);
            y_ += alturaCabecalho;
        }
        fundo_ = alturaPapel_ - r_.margens_.bottom() * escala_;
        alturaRodape_ = 0;
        if (r_.rodape_) {
            rodapePagina_ = std::make_unique<TBanda>(r_.rodape_(pagina_, total));
            alturaRodape_ = rodapePagina_->Medir(d_, pintando_, r_.repetidos_.get()).altura;
            fundo_ -= alturaRodape_;
        }
        alturas_.emplace_back(alturaCabecalho, alturaRodape_);
        topoPagina_ = y_;
        for (const Pendente &g : pilha_)
            if (g.repetir && y_ + g.medida.altura <= fundo_)
                colocarParte(*g.banda, g.medida, 0, g.medida.altura);
        vazia_ = true;
    }

    void colocar(const TBanda &b, const TBanda::Medida &m)
    {
        const bool divisivel = b.EhDivisivel();
        double de = 0;
        while (true) {
            const double restante = fundo_ - y_;
            const double falta = m.altura - de;
            // A forced break inside what is left of the band.
            auto forcada = std::find_if(m.quebrasForcadas.begin(), m.quebrasForcadas.end(),
                                        [&](double f) { return f > de + kTolerancia && f < m.altura - kTolerancia; });
            if (forcada != m.quebrasForcadas.end() && *forcada - de <= restante + kTolerancia) {
                colocarParte(b, m, de, *forcada);
                de = *forcada;
                novaPagina();
                continue;
            }
            if (falta <= restante + kTolerancia) {
                colocarParte(b, m, de, m.altura);
                vazia_ = false;
                return;
            }
            if (divisivel || vazia_) {
                // Last allowed split that fits in what is left.
                double q = -1;
                for (double c : m.quebras)
                    if (c > de + kTolerancia && c - de <= restante + kTolerancia)
                        q = c;
                if (q < 0 && vazia_ && restante > kTolerancia)
                    q = de + restante;     // taller than a page and no split: cut it
                if (q > 0) {
                    colocarParte(b, m, de, q);
                    de = q;
                    novaPagina();
                    continue;
                }
                if (vazia_) {              // no room at all on an empty page
                    colocarParte(b, m, de, m.altura);
                    vazia_ = false;
                    return;
                }
            }
            novaPagina();
        }
    }

    const TRelatorio &r_;
    QPaintDevice *d_;
    const int total_;
    const Pintura pintura_;
    bool pintando_ = false;
    bool parado_ = false;              // a page could not be started
    double escala_ = 1, esquerda_ = 0, alturaPapel_ = 0;

    int pagina_ = 0;
    double y_ = 0, fundo_ = 0, topoPagina_ = 0;
    bool vazia_ = true;
    std::unique_ptr<TBanda> rodapePagina_;
    double alturaRodape_ = 0;
    std::vector<std::pair<double, double>> alturas_;   // header and footer of each page
    std::deque<Pendente> fila_;        // waiting for a group's end
    std::vector<Pendente> pilha_;      // open groups
};

TRelatorio::TRelatorio() = default;
TRelatorio::~TRelatorio() = default;

void TRelatorio::DefinirPagina(const QPageSize &tamanho, bool paisagem)
{
    tamanho_ = tamanho;
    paisagem_ = paisagem;
}

void TRelatorio::DefinirMargens(const QMarginsF &mm)
{
    margens_ = mm;
}

double TRelatorio::LarguraUtilMm() const
{
    const QSizeF s = tamanho_.size(QPageSize::Millimeter);
    return (paisagem_ ? s.height() : s.width()) - margens_.left() - margens_.right();
}

void TRelatorio::DefinirTitulo(TBanda banda)
{
    titulo_ = std::make_shared<const TBanda>(std::move(banda));
}

void TRelatorio::DefinirResumo(TBanda banda)
{
    resumo_ = std::make_shared<const TBanda>(std::move(banda));
}

void TRelatorio::receber(Item item)
{
    if (coletor_)
        coletor_->Receber(item);
    else if (!conteudo_)
        itens_.push_back(std::move(item));
}

void TRelatorio::Adicionar(TBanda banda)
{
    Item i;
    i.tipo = Item::Banda;
    i.banda = std::make_shared<const TBanda>(std::move(banda));
    receber(std::move(i));
}

void TRelatorio::IniciarGrupo(bool manterJunto, const TBanda *cabecalho, bool repetirCabecalho)
{
    Item i;
    i.tipo = Item::InicioGrupo;
    i.manterJunto = manterJunto;
    i.repetir = repetirCabecalho && cabecalho;
    if (cabecalho)
        i.banda = std::make_shared<const TBanda>(*cabecalho);
    ++gruposAbertos_;
    receber(std::move(i));
}

void TRelatorio::TerminarGrupo(const TBanda *rodape)
{
    Q_ASSERT(gruposAbertos_ > 0);
    if (gruposAbertos_ <= 0)
        return;
    --gruposAbertos_;
    Item i;
    i.tipo = Item::FimGrupo;
    if (rodape)
        i.banda = std::make_shared<const TBanda>(*rodape);
    receber(std::move(i));
}

void TRelatorio::QuebrarPagina()
{
    Item i;
    i.tipo = Item::Quebra;
    receber(std::move(i));
}

void TRelatorio::gerar(Paginador &paginador)
{
    paginador.Comecar();
    if (conteudo_) {
        coletor_ = &paginador;
        gruposAbertos_ = 0;
        conteudo_(*this);
        coletor_ = nullptr;
    } else {
        for (const Item &i : itens_)
            paginador.Receber(i);
    }
    paginador.Terminar();
}

int TRelatorio::Paginar(QPaintDevice *dispositivo)
{
    RegistrarFontesImpressao();
    dispositivo_ = dispositivo;
    if (!repetidos_)
        repetidos_ = std::make_unique<TextosRepetidos>();
    // Headers and footers may change height with the page count: lay out
    // again until the count is stable.
    int estimado = 1;
    estavel_ = false;
    for (int i = 0; i < 4 && !estavel_; ++i) {
        Paginador p(*this, dispositivo, estimado, nullptr);
        gerar(p);
        total_ = p.Paginas();
        estavel_ = total_ == estimado || p.AlturasIguaisCom(total_);
        estimado = total_;
    }
    return total_;
}

bool TRelatorio::Pintar(QPainter &p, const std::function<bool(int)> &iniciarPagina, QString *erro)
{
    if (!dispositivo_) {
        if (erro)
            *erro = QStringLiteral("O relatório não foi paginado antes da impressão.");
        return false;
    }
    const Paginador::Pintura pintura{&p, &iniciarPagina};
    Paginador paginador(*this, dispositivo_, total_, &pintura);
    gerar(paginador);
    repetidos_->Limpar();
    if (paginador.Parado()) {
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("Não foi possível iniciar uma nova página na impressão.");
        return false;
    }
    if (estavel_ && paginador.Paginas() != total_) {
        if (erro)
            *erro = QStringLiteral("Os dados do relatório mudaram durante a impressão. Imprima novamente.");
        return false;
    }
    return true;
}

// --- output ------------------------------------------------------------------

bool ImprimirRelatorios(const QList<TRelatorio *> &relatorios, QPagedPaintDevice *dispositivo, QString *erro)
{
    QPainter p;
    bool primeira = true;
    QString motivo;
    const std::function<bool(int)> iniciarPagina = [&](int) {
        if (primeira) {
            primeira = false;
            if (!p.begin(dispositivo)) {
                motivo = QStringLiteral("Não foi possível iniciar a impressão.");
                return false;
            }
            return true;
        }
        if (!dispositivo->newPage()) {
            motivo = QStringLiteral("Não foi possível iniciar uma nova página na impressão.");
            return false;
        }
        return true;
    };
    for (TRelatorio *r : relatorios) {
        QPageLayout layout(r->TamanhoPagina(), r->Paisagem() ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        layout.setMode(QPageLayout::FullPageMode);
        dispositivo->setPageLayout(layout);
        r->Paginar(dispositivo);
        if (!r->Pintar(p, iniciarPagina, &motivo)) {
            if (erro)
                *erro = motivo;
            if (p.isActive())
                p.end();
            return false;
        }
    }
    if (p.isActive() && !p.end()) {
        if (erro)
            *erro = QStringLiteral("A impressão não pôde ser concluída.");
        return false;
    }
    return true;
}

namespace {

QByteArray XmlEscapado(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

QByteArray XmpDe(const PropriedadesDocumento &p)
{
    QByteArray x;
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
    x += "   <dc:format>application/pdf</dc:format>\n";
    if (!p.titulo.isEmpty())
        x += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscapado(p.titulo)
             + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!p.autor.isEmpty())
        x += "   <dc:creator><rdf:Seq><rdf:li>" + XmlEscapado(p.autor) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!p.assunto.isEmpty())
        x += "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscapado(p.assunto)
             + "</rdf:li></rdf:Alt></dc:description>\n";
    if (!p.criador.isEmpty())
        x += "   <xmp:CreatorTool>" + XmlEscapado(p.criador) + "</xmp:CreatorTool>\n";
    x += "   <pdf:Producer>Qt " QT_VERSION_STR "</pdf:Producer>\n"
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
    return x;
}

// PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray TextoPdf(const QString &s)
{
    QByteArray b("<FEFF");
    for (QChar c : s)
        b += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return b + '>';
}

QByteArray DataPdf(const QDateTime &agora)
{
    const int desvio = agora.offsetFromUtc() / 60;
    QByteArray b = "(D:" + agora.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (desvio == 0)
        return b + "Z)";
    b += desvio > 0 ? '+' : '-';
    b += QByteArray::number(std::abs(desvio) / 60).rightJustified(2, '0') + '\''
         + QByteArray::number(std::abs(desvio) % 60).rightJustified(2, '0') + "')";
    return b;
}

} // namespace

namespace {

bool EspacoPdf(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

qsizetype PularEspacos(QByteArrayView t, qsizetype i)
{
    while (i < t.size() && EspacoPdf(t[i]))
        ++i;
    return i;
}

// The unsigned number after position `i`, past the white space before it
// (at least one character of it unless `espacoOpcional`); -1 when there is none.
// *fim: just past its digits.
qint64 NumeroPdf(QByteArrayView t, qsizetype i, bool espacoOpcional, qsizetype *fim)
{
    const qsizetype inicio = PularEspacos(t, i);
    if (!espacoOpcional && inicio == i)
        return -1;
    qsizetype j = inicio;
    qint64 n = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9' && j - inicio < 18)
        n = n * 10 + (t[j++] - '0');
    if (j == inicio)
        return -1;
    *fim = j;
    return n;
}

// The document information update for a PDF of which only the tail is at
// hand: `cauda` holds its bytes from offset `inicio` to its end.
bool AtualizacaoInformacoes(const QByteArray &cauda, qint64 inicio, const PropriedadesDocumento &p,
                            QByteArray *atualizacao)
{
    // The last cross-reference section and its trailer.
    const qsizetype sx = cauda.lastIndexOf("startxref");
    if (sx < 0)
        return false;
    qsizetype fim = 0;
    const qint64 xrefAnterior = NumeroPdf(cauda, sx + 9, true, &fim);
    const qint64 xrefNaCauda = xrefAnterior - inicio;
    if (xrefAnterior <= 0 || xrefNaCauda < 0 || xrefNaCauda >= sx
        || !cauda.mid(xrefNaCauda, 4).startsWith("xref"))
        return false;   // cross-reference streams are not handled
    const qsizetype tr = cauda.lastIndexOf("trailer", sx);
    if (tr < xrefNaCauda)
        return false;
    const QByteArrayView trailer = QByteArrayView(cauda).sliced(tr, sx - tr);
    // /Size N
    const qsizetype ps = trailer.indexOf("/Size");
    const qint64 novo = ps < 0 ? -1 : NumeroPdf(trailer, ps + 5, false, &fim);
    // /Root N G R
    QByteArray raiz;
    if (const qsizetype pr = trailer.indexOf("/Root"); pr >= 0) {
        qsizetype a = 0, b = 0;
        const qint64 objeto = NumeroPdf(trailer, pr + 5, false, &a);
        const qint64 geracao = objeto < 0 ? -1 : NumeroPdf(trailer, a, false, &b);
        const qsizetype c = geracao < 0 ? -1 : PularEspacos(trailer, b);
        if (c > b && c < trailer.size() && trailer[c] == 'R')
            raiz = QByteArray::number(objeto) + ' ' + QByteArray::number(geracao) + " R";
    }
    if (novo <= 0 || raiz.isEmpty())
        return false;
    const qint64 tamanho = inicio + cauda.size();
    QByteArray a;
    if (!cauda.endsWith('\n'))
        a += '\n';
    const qint64 posObjeto = tamanho + a.size();
    a += QByteArray::number(novo) + " 0 obj\n<<\n";
    if (!p.titulo.isEmpty())
        a += "/Title " + TextoPdf(p.titulo) + '\n';
    if (!p.autor.isEmpty())
        a += "/Author " + TextoPdf(p.autor) + '\n';
    if (!p.assunto.isEmpty())
        a += "/Subject " + TextoPdf(p.assunto) + '\n';
    if (!p.criador.isEmpty())
        a += "/Creator " + TextoPdf(p.criador) + '\n';
    a += "/Producer " + TextoPdf(QStringLiteral("Qt " QT_VERSION_STR)) + '\n';
    const QByteArray data = DataPdf(QDateTime::currentDateTime());
    a += "/CreationDate " + data + "\n/ModDate " + data + "\n>>\nendobj\n";
    const qint64 posXref = tamanho + a.size();
    a += "xref\n" + QByteArray::number(novo) + " 1\n" + QByteArray::number(posObjeto).rightJustified(10, '0')
         + " 00000 n \n";
    a += "trailer\n<<\n/Size " + QByteArray::number(novo + 1) + "\n/Root " + raiz
         + "\n/Info " + QByteArray::number(novo) + " 0 R\n/Prev " + QByteArray::number(xrefAnterior) + '\n';
    // /ID [...] as it stands
    if (const qsizetype pi = trailer.indexOf("/ID"); pi >= 0) {
        const qsizetype ab = PularEspacos(trailer, pi + 3);
        const qsizetype fe = ab < trailer.size() && trailer[ab] == '[' ? trailer.indexOf(']', ab) : -1;
        if (fe > 0)
            a += trailer.sliced(pi, fe + 1 - pi).toByteArray() + '\n';
    }
    a += ">>\nstartxref\n" + QByteArray::number(posXref) + "\n%%EOF\n";
    *atualizacao = std::move(a);
    return true;
}

// Passes what the PDF writer writes on to the destination and keeps only its
// tail, from the last cross-reference table on: a long document is never
// held in memory.
class SaidaPdf : public QIODevice
{
public:
    explicit SaidaPdf(QIODevice *destino) : destino_(destino) { open(QIODevice::WriteOnly); }

    QByteArray cauda;
    qint64 total = 0;
    bool falhou = false;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 n) override
    {
        const qint64 escrito = destino_->write(dados, n);
        if (escrito != n) {
            falhou = true;
            return -1;
        }
        total += n;
        const QByteArrayView parte(dados, qsizetype(n));
        if (parte.startsWith("xref")) {
            cauda = parte.toByteArray();
            naTabela_ = true;
            return n;
        }
        cauda.append(parte);
        // Before the table only a little is kept, in case it comes in pieces.
        if (!naTabela_ && cauda.size() > 2 * kJanela)
            cauda.remove(0, cauda.size() - kJanela);
        return n;
    }

private:
    static constexpr qsizetype kJanela = 64 * 1024;
    QIODevice *destino_;
    bool naTabela_ = false;
};

bool EscreverPdf(const QList<TRelatorio *> &relatorios, QIODevice *destino, QString *erro)
{
    if (relatorios.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Não há nada para imprimir.");
        return false;
    }
    const PropriedadesDocumento props = relatorios.first()->Propriedades();
    SaidaPdf saida(destino);
    {
        QPdfWriter escritor(&saida);
        escritor.setResolution(1200);
        escritor.setTitle(props.titulo);
        escritor.setCreator(props.criador);
        escritor.setDocumentXmpMetadata(XmpDe(props));
        if (!ImprimirRelatorios(relatorios, &escritor, erro))
            return false;
    }
    if (saida.falhou)
        return false;     // the caller tells why
    QByteArray atualizacao;
    if (!AtualizacaoInformacoes(saida.cauda, saida.total - saida.cauda.size(), props, &atualizacao)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar as propriedades do documento PDF.");
        return false;
    }
    return destino->write(atualizacao) == atualizacao.size();
}

} // namespace

bool GravarInformacoesPdf(QByteArray &pdf, const PropriedadesDocumento &p)
{
    QByteArray atualizacao;
    if (!AtualizacaoInformacoes(pdf, 0, p, &atualizacao))
        return false;
    pdf += atualizacao;
    return true;
}

bool GerarPdf(const QList<TRelatorio *> &relatorios, QByteArray &pdf, QString *erro)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!EscreverPdf(relatorios, &buffer, erro))
        return false;
    buffer.close();
    pdf = std::move(bytes);
    return true;
}

bool GravarPdf(const QList<TRelatorio *> &relatorios, const QString &arquivo, QString *erro)
{
    // Written straight into the file, which replaces the old one only when
    // complete.
    QSaveFile f(arquivo);
    QString motivo;
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        ok = EscreverPdf(relatorios, &f, &motivo);
        if (!ok && !motivo.isEmpty()) {
            f.cancelWriting();
            if (erro)
                *erro = motivo;
            return false;
        }
    }
    if (!ok || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2. Verifique se o disco não está cheio "
                                   "e se a pasta pode ser gravada, e grave de novo.")
                        .arg(QFileInfo(arquivo).absoluteFilePath(), MotivoFalhaArquivo(f));
        return false;
    }
    return true;
}

QImage LerImagem(const QByteArray &dados)
{
    if (dados.isEmpty())
        return {};
    if (dados.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"))) {
        // With the format named and detection off, the reader goes straight
        // to the built-in PNG decoder instead of asking every plugin.
        QBuffer b;
        b.setData(dados);
        b.open(QIODevice::ReadOnly);
        QImageReader r(&b, "png");
        r.setAutoDetectImageFormat(false);
        QImage i = r.read();
        if (!i.isNull())
            return i;
    }
    return QImage::fromData(dados);
}
