// The page writer's bands: fonts, plain and rich text laid out on the
// device, and each band measured and painted. Reports are placed on pages in
// pagina_relatorio.cpp and written as PDF in pagina_pdf.cpp.

#include "print/pagina.h"
#include "print/pagina_interno.h"
#include "print/rtf_interno.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <mutex>

using pagina::DisporTexto;
using pagina::EscalaX;
using pagina::EscalaY;
using pagina::kTolerancia;
using pagina::TextoDisposto;

namespace {

// Latin text printed without shaping: no "fi" or "fl" ligatures, whose
// glyphs a PDF viewer does not find when searching for "Identificação".
QFont::StyleStrategy SemLigaduras(QFont::StyleStrategy s)
{
    // Adds PreferNoShaping to the given strategy and keeps its other flags.
    return QFont::StyleStrategy(s | QFont::PreferNoShaping);
}

QString TextoParaLayout(QString texto)
{
    // "\r\n" is replaced before a lone "\r", otherwise one Windows line break would become two.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A Unicode line separator breaks the line inside the one paragraph QTextLayout handles; a
    // plain "\n" would not.
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return texto;
}

void PrepararDocumento(QTextDocument *doc, QPaintDevice *dispositivo, double largura)
{
    // The layout is made with the document (a child of it) on first use.
    const auto *feito = doc->findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    // Nothing is redone when the document already has a layout for this device, with no margin and
    // a width within 0.01. Measuring and then painting the same band therefore lays the document
    // out once.
    if (feito && feito->paintDevice() == dispositivo && doc->documentMargin() == 0
        && std::abs(doc->textWidth() - largura) <= 0.01)
        return;
    // Laid out once, on the device and at the width it is printed with: a
    // document without a page size is not laid out, so making the layout,
    // changing the device and the margin cost nothing until the width is set.
    doc->setPageSize(QSizeF(0, 0));
    // The default font is set again only when it lacks the flag, so a document already prepared
    // keeps its font untouched.
    if (QFont f = doc->defaultFont(); !(f.styleStrategy() & QFont::PreferNoShaping)) {
        f.setStyleStrategy(SemLigaduras(f.styleStrategy()));
        doc->setDefaultFont(f);
    }
    // The device and margin are set before the width, and setting the width lays the document out
    // last.
    doc->documentLayout()->setPaintDevice(dispositivo);
    doc->setDocumentMargin(0);
    doc->setTextWidth(largura);
}

// A block whose frame has a parent is outside the root frame: it is in a table cell or a nested
// frame.
bool EmTabela(const QTextBlock &bloco)
{
    QTextFrame *f = QTextCursor(bloco).currentFrame();
    return f && f->parentFrame() != nullptr;   // inside a table or a nested frame
}

QTextFrame *FrameDeTopo(const QTextBlock &bloco)
{
    QTextFrame *f = QTextCursor(bloco).currentFrame();
    // Climbs until the frame's parent is the root frame, giving the top-level table or frame that
    // holds the block.
    while (f && f->parentFrame() && f->parentFrame()->parentFrame())
        f = f->parentFrame();
    return f;
}

} // namespace

namespace pagina {

// Lines are created one after another at the given width and stacked from y = 0. The height is the
// sum of the line heights, and larguraNatural is the widest line's natural width, which Pintar
// uses to decide on clipping. Without wrapping, each separator-delimited line stays one line,
// however wide.
TextoDisposto DisporTexto(const QString &texto, const QFont &fonte, QPaintDevice *dispositivo,
                          double largura, Qt::Alignment alinhamento, bool quebrar)
{
    TextoDisposto r;
    QFont f = fonte;
    f.setStyleStrategy(SemLigaduras(f.styleStrategy()));
    r.layout = std::make_unique<QTextLayout>(TextoParaLayout(texto), f, dispositivo);
    // Only the horizontal alignment goes to the layout; Pintar applies the vertical alignment
    // itself.
    QTextOption opcao(alinhamento & Qt::AlignHorizontal_Mask);
    // WrapAtWordBoundaryOrAnywhere also breaks a word longer than the width instead of letting it
    // overflow.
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

} // namespace pagina


// These are the layouts of one Medir call, indexed like elementos_. They are valid only for the
// same device and scales. The band height is used when painting boxes that reach the band's
// bottom.
struct TBanda::Cache {
    QPaintDevice *dispositivo = nullptr;
    double sx = 0, sy = 0;
    std::vector<std::shared_ptr<const TextoDisposto>> textos;    // by element
    double altura = 0;                                           // the band's, device units
};

// --- fonts -------------------------------------------------------------------

void RegistrarFontesImpressao()
{
    // The substitutions are inserted once per process, even when several threads print.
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
    // When the family is not installed as named, the installed compatible family is listed after
    // the requested one as a fallback.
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
    // The rectangle keeps the two points as given, not normalised, so drawLine in Pintar runs from
    // the first point to the second.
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
    // The flag is set on the box just added; Pintar replaces its bottom with the band's height.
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

// The height is the largest of the minimum height and every element's bottom, in device units.
// Candidate split positions are the line bottoms of wrapped and rich texts, and a candidate is
// kept only where every element crossing it has a line boundary of its own.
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
        // Each element records its vertical extent and its own break positions. Boxes and pictures
        // keep their rectangle's extent: they count toward the height and forbid splits through
        // them, but add no candidates.
        Extensao x{r.top() * sy, r.bottom() * sy, {}};
        switch (e.tipo) {
        case Tipo::Texto: {
            // A text that neither wraps nor sizes its rectangle does not
            // change the band's height: only painting needs its layout.
            if (!guardarDisposicao && !e.quebrar && r.height() > 0)
                break;
            // A shared layout comes from `repetidos` when it is given, otherwise a layout is made
            // for this element alone.
            const auto disposto =
                repetidos ? repetidos->Obter(e.texto, e.fonte, d, r.width() * sx, e.alinhamento, e.quebrar)
                          : std::make_shared<const TextoDisposto>(
                                DisporTexto(e.texto, e.fonte, d, r.width() * sx, e.alinhamento, e.quebrar));
            // The element's index is derived from its address in elementos_.
            cache->textos[size_t(&e - elementos_.data())] = disposto;
            const TextoDisposto &t = *disposto;
            // A rectangle of zero or negative height takes the text's height, and so does a
            // wrapping text.
            if (e.quebrar || r.height() <= 0)
                x.base = std::max(x.base, x.topo + t.altura);
            if (e.quebrar) {
                for (int i = 0; i < t.layout->lineCount(); ++i) {
                    const QTextLine l = t.layout->lineAt(i);
                    // Each line's bottom, relative to the band, is a split candidate.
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
                // Lines inside a table are not candidates, so any position inside a table is
                // refused by the crossing check below. The table's bottom is pushed once per block
                // in it, and the duplicates are merged later.
                if (EmTabela(b)) {
                    // Tables break only below themselves.
                    if (QTextFrame *f = FrameDeTopo(b))
                        x.quebras.push_back(x.topo + lay->frameBoundingRect(f).bottom());
                    continue;
                }
                const QRectF br = lay->blockBoundingRect(b);
                // Forced breaks come from the block's page-break policy, in band coordinates. They
                // skip the crossing check and are only sorted.
                if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    m.quebrasForcadas.push_back(x.topo + br.top());
                if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
                    m.quebrasForcadas.push_back(x.topo + br.bottom());
                for (int i = 0; i < tl->lineCount(); ++i) {
                    const QTextLine l = tl->lineAt(i);
                    // A line's bottom in the document is the block's position plus the line's own
                    // y and height.
                    x.quebras.push_back(x.topo + tl->position().y() + l.y() + l.height());
                }
                x.quebras.push_back(x.topo + br.bottom());
            }
            break;
        }
        case Tipo::Linha:
            // A rule reaches half its thickness above and below its points and adds no candidates,
            // so no split cuts through it.
            x.topo = std::min(e.mm.top(), e.mm.bottom()) * sy - e.espessura * sy / 2;
            x.base = std::max(e.mm.top(), e.mm.bottom()) * sy + e.espessura * sy / 2;
            break;
        case Tipo::Caixa:
        case Tipo::Imagem:
            break;
        }
        m.altura = std::max(m.altura, x.base);
        candidatas.insert(candidatas.end(), x.quebras.begin(), x.quebras.end());
        // Sorted for the lower_bound in the crossing check.
        std::sort(x.quebras.begin(), x.quebras.end());
        extensoes.push_back(std::move(x));
    }

    // A split position is allowed when no element crosses it, except at one
    // of its own line boundaries.
    std::sort(candidatas.begin(), candidatas.end());
    // Candidates closer than kTolerancia are merged, keeping the first of each run.
    candidatas.erase(std::unique(candidatas.begin(), candidatas.end(),
                                 [](double a, double b) { return std::abs(a - b) < kTolerancia; }),
                     candidatas.end());
    for (double y : candidatas) {
        // A position at the band's top or bottom would not split anything.
        if (y <= kTolerancia || y >= m.altura - kTolerancia)
            continue;
        bool ok = true;
        for (const Extensao &x : extensoes) {
            // Consider two wrapped texts side by side, one with line bottoms at 10 and 20 and the
            // other at 15 and 20, in a 20-tall band. Position 10 crosses the second text, which
            // has no break there, and position 15 crosses the first, so neither is kept.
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
    // Layouts are kept only when asked. Otherwise they are released with `cache`, unless
    // `repetidos` still shares them.
    if (guardarDisposicao)
        cache_ = std::move(cache);
    return m;
}

void TBanda::Pintar(QPainter &p, QPaintDevice *d, double esquerda, double topo, double de, double ate,
                    bool parcial) const
{
    const double sx = EscalaX(d), sy = EscalaY(d);
    p.save();
    // A whole band is drawn from its top. A slice is clipped to a full-width strip of height ate −
    // de at `topo`, and the translation brings band position `de` to `topo`.
    if (!parcial)
        de = 0;
    else
        p.setClipRect(QRectF(0, topo, d->width(), ate - de), Qt::IntersectClip);
    p.translate(esquerda, topo - de);

    // What lies outside the slice is not drawn at all: clipped text would
    // still be in the file, and found by a search or a copy.
    const double limiteDe = de + kTolerancia, limiteAte = ate - kTolerancia;
    // The cache serves only the device and scales it was measured with; otherwise every text is
    // laid out again here.
    const bool cacheValido = cache_ && cache_->dispositivo == d && cache_->sx == sx && cache_->sy == sy;
    double alturaBanda = -1;
    for (const Elemento &e : elementos_) {
        QRectF r(e.mm.left() * sx, e.mm.top() * sy, e.mm.width() * sx, e.mm.height() * sy);
        if (e.ateOFim) {
            // The band's height is found at most once per call: from the cache, or from a measure
            // that keeps nothing.
            if (alturaBanda < 0)
                alturaBanda = cacheValido ? cache_->altura : Medir(d, false).altura;
            // The box ends half its border's thickness above the band's bottom, so the border
            // stays inside the band.
            r.setBottom(alturaBanda - e.espessura * sy / 2);
        }
        // Non-text elements wholly outside the slice are skipped. Texts are filtered line by line
        // through the draw clip.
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
            // The rectangle is already in device units, so a fresh layout uses its width directly.
            if (cacheValido && cache_->textos[i])
                disposto = cache_->textos[i];
            else
                disposto = std::make_shared<const TextoDisposto>(
                    DisporTexto(e.texto, e.fonte, d, rn.width(), e.alinhamento, e.quebrar));
            const TextoDisposto &t = *disposto;
            double y = rn.top();
            // Vertical alignment applies only when the rectangle is taller than the text.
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
            // The clip extends 1 mm above and below the rectangle and is at least as tall as the
            // text, so only the horizontal overflow is cut.
            if (recortar)
                p.setClipRect(QRectF(rn.left(), rn.top() - sy, rn.width(), std::max(rn.height(), t.altura) + 2 * sy),
                              Qt::IntersectClip);
            if (parcial) {
                const double alto = 1e7;
                // The clip is in layout coordinates relative to y and unbounded sideways, so only
                // lines within the slice are drawn.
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
            // Rich text is drawn in black whatever palette is current.
            ctx.palette.setColor(QPalette::Text, Qt::black);
            // Only what is on this slice is drawn.
            if (parcial) {
                // The context clip limits what the layout draws, and the painter clip cuts exactly
                // at the slice; both leave 1 mm on each side.
                ctx.clip = QRectF(-sx, limiteDe - r.top(), r.width() + 2 * sx, std::max(0.0, limiteAte - limiteDe));
                p.setClipRect(QRectF(-sx, de - r.top(), r.width() + 2 * sx, ate - de), Qt::IntersectClip);
            }
            doc->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        case Tipo::Linha: {
            // The pen is at least one device unit wide. Flat caps end the line exactly at its
            // points.
            QPen caneta(e.cor, std::max(e.espessura * sx, 1.0));
            caneta.setCapStyle(Qt::FlatCap);
            p.setPen(caneta);
            p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
            break;
        }
        case Tipo::Caixa: {
            // A thickness of 0 draws no border, and a fully transparent fill draws no background.
            p.setPen(e.espessura > 0 ? QPen(e.cor, std::max(e.espessura * sx, 1.0)) : QPen(Qt::NoPen));
            p.setBrush(e.fundo.alpha() ? QBrush(e.fundo) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            break;
        }
        case Tipo::Imagem: {
            if (e.imagem.isNull())
                break;
            // The picture is scaled to fit the rectangle, keeping its proportions, and centred in
            // it.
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
