/*
 * Implements a wrapping flow layout and two helpers for forms whose height depends on their width.
 * LayoutFluxo keeps its own item list with line-break and full-width flags. Its dispor routine
 * both measures the height needed at a width and places the items, and heightForWidth caches its
 * last eight answers until invalidate. PainelFluxo makes a widget's minimum height follow its
 * current width. RotuloFluxo shares size hints and per-width heights among all labels with the
 * same text and settings, through one static hash.
 */
#include "app/layout_fluxo.h"

#include <QHash>
#include <QResizeEvent>
#include <QTextDocument>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

LayoutFluxo::LayoutFluxo(QWidget *parent, int espacoH, int espacoV)
    : QLayout(parent), espacoH_(espacoH), espacoV_(espacoV)
{
    // No default margins: the whole rectangle given is laid out unless the caller sets margins.
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns each QLayoutItem still in itens_; items handed out by takeAt have left the list
// and are not deleted here.
LayoutFluxo::~LayoutFluxo()
{
    for (const Item &i : std::as_const(itens_))
        delete i.item;
}

void LayoutFluxo::Adicionar(QWidget *w, bool quebra, bool largo)
{
    // addChildWidget puts the widget under the layout's parent widget before it is wrapped in a
    // QWidgetItem; invalidate drops the cached heights.
    addChildWidget(w);
    itens_.append({new QWidgetItem(w), quebra, largo});
    invalidate();
}

void LayoutFluxo::addItem(QLayoutItem *item)
{
    // What a section adds to a declared group after its fields (addWidget):
    // a line of its own, the group's whole width.
    itens_.append({item, true, true});
}

int LayoutFluxo::count() const
{
    return int(itens_.size());
}

QLayoutItem *LayoutFluxo::itemAt(int index) const
{
    return index >= 0 && index < itens_.size() ? itens_[index].item : nullptr;
}

QLayoutItem *LayoutFluxo::takeAt(int index)
{
    if (index < 0 || index >= itens_.size())
        return nullptr;
    // The removed item now belongs to the caller.
    return itens_.takeAt(index).item;
}

int LayoutFluxo::heightForWidth(int largura) const
{
    // Searches at most eight (width, height) pairs; a hit skips a whole layout pass.
    for (const auto &[l, h] : std::as_const(alturas_))
        if (l == largura)
            return h;
    const int h = dispor(QRect(0, 0, largura, 0), true);
    // When the cache is full, the oldest pair is dropped, so it keeps the eight most recently
    // measured widths.
    if (alturas_.size() >= 8)
        alturas_.removeFirst();
    alturas_.append({largura, h});
    return h;
}

void LayoutFluxo::invalidate()
{
    // Any change makes the cached heights stale, so they are cleared before Qt's own invalidation.
    alturas_.clear();
    QLayout::invalidate();
}

QSize LayoutFluxo::minimumSize() const
{
    // As narrow as the narrowest sensible field: wider items are squeezed.
    int w = 0;
    // Each visible item's minimum width counts only up to 220 pixels; for example, items needing
    // 150 and 300 give 220.
    for (const Item &i : itens_)
        if (!i.item->isEmpty())
            w = std::max(w, std::min(i.item->minimumSize().width(), 220));
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), heightForWidth(w + m.left() + m.right()));
}

QSize LayoutFluxo::sizeHint() const
{
    int w = 0;
    // The preferred width puts every visible item on one line with its spacing, capped at 600; for
    // example, three 250-pixel items with the default 8-pixel spacing give 774, which is cut to
    // 600.
    for (const Item &i : itens_)
        if (!i.item->isEmpty())
            w += i.item->sizeHint().width() + espacoH_;
    w = std::min(w, 600);
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), heightForWidth(w + m.left() + m.right()));
}

void LayoutFluxo::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    dispor(r, false);
}

// With soMedir set, only the height is computed and no item is moved. The result counts from
// r.y(), so it includes the top and bottom margins.
int LayoutFluxo::dispor(const QRect &r, bool soMedir) const
{
    const QMargins m = contentsMargins();
    const QRect area = r.marginsRemoved(m);
    // At least 1 pixel, so a zero or negative width still lays the items out, one per line.
    const int largura = std::max(area.width(), 1);
    int x = area.x(), y = area.y(), alturaLinha = 0;
    bool linhaVazia = true;
    auto novaLinha = [&] {
        // An empty line adds no height, so a break request on a fresh line, or a wide item right
        // after another, leaves no blank gap.
        if (!linhaVazia)
            y += alturaLinha + espacoV_;
        x = area.x();
        alturaLinha = 0;
        linhaVazia = true;
    };
    for (const Item &i : itens_) {
        if (i.item->isEmpty())
            continue;
        // A wide item takes the full width; any other item takes its preferred width, clipped to
        // the area.
        int w = i.largo ? largura : std::min(i.item->sizeHint().width(), largura);
        // A new line starts when asked for, for a wide item, or when this item would pass the
        // right edge. The first item of a line is never moved down, even when it is too wide.
        if (i.quebra || i.largo || (!linhaVazia && x + w > area.x() + largura))
            novaLinha();
        // The height follows the width actually given, so a wrapping caption grows taller when
        // narrowed.
        const int h = i.item->hasHeightForWidth() ? i.item->heightForWidth(w) : i.item->sizeHint().height();
        if (!soMedir)
            i.item->setGeometry(QRect(x, y, w, h));
        x += w + espacoH_;
        alturaLinha = std::max(alturaLinha, h);
        linhaVazia = false;
        // Whatever follows a wide item starts on the line below it.
        if (i.largo)
            novaLinha();
    }
    // The last line's height is added without any trailing vertical spacing.
    if (!linhaVazia)
        y += alturaLinha;
    return y - r.y() + m.bottom();
}

QSize PainelFluxo::minimumSizeHint() const
{
    QSize m = QWidget::minimumSizeHint();
    // The minimum height is replaced by the height needed at the current width only for a
    // height-for-width layout, and only while the panel is at least its plain minimum width.
    if (layout() && layout()->hasHeightForWidth() && width() >= m.width())
        m.setHeight(layout()->totalMinimumHeightForWidth(width()));
    return m;
}

void PainelFluxo::resizeEvent(QResizeEvent *e)
{
    // Only width changes call updateGeometry, so a height-only resize does not ask the parent
    // layout again.
    QWidget::resizeEvent(e);
    // The minimum height follows the width.
    if (e->oldSize().width() != width())
        updateGeometry();
}

struct RotuloFluxo::Medidas {
    QSize dica, minimo;
    QList<QPair<int, int>> alturas;     // width, height (wrapped captions)
};

namespace {

// Holds every setting that changes a caption's measures. Equality compares all fields, while the
// hash mixes only some of them, so keys that differ elsewhere share a bucket but stay distinct.
struct ChaveRotulo {
    QString texto;
    QFont fonte;
    bool quebra;
    int alinhamento;
    QMargins margens;
    QSize minimo, maximo;
    int dpi;
    int formato;
    bool operator==(const ChaveRotulo &o) const
    {
        return quebra == o.quebra && alinhamento == o.alinhamento && margens == o.margens && minimo == o.minimo
               && maximo == o.maximo && dpi == o.dpi && formato == o.formato && texto == o.texto && fonte == o.fonte;
    }
    friend size_t qHash(const ChaveRotulo &k, size_t semente = 0)
    {
        return qHashMulti(semente, k.texto, k.fonte, k.quebra, k.alinhamento, k.minimo.width(), k.dpi);
    }
};

} // namespace

RotuloFluxo::Medidas *RotuloFluxo::medidas() const
{
    // Returns null, leaving QLabel to measure as usual, for empty text, a margin, an explicit
    // indent, a frame, a pixmap, picture or movie, or any '&' that could be a mnemonic.
    if (text().isEmpty() || margin() != 0 || indent() >= 0 || frameWidth() != 0 || !pixmap().isNull()
        || !picture().isNull() || movie() || text().contains(QLatin1Char('&')))
        return nullptr;
    // The style may change the font while polishing.
    ensurePolished();
    // Captions of the GUI thread only; emptied when full, so it stays small.
    static QHash<ChaveRotulo, Medidas> guardadas;
    ChaveRotulo k{text(),        font(),        wordWrap(),    int(alignment()), contentsMargins(),
                  minimumSize(), maximumSize(), logicalDpiY(), int(textFormat())};
    // Any insert or clear moves the hash's entries, so a pointer returned here is good only until
    // the next measuring; callers look their entry up again after QLabel measures.
    auto it = guardadas.find(k);
    if (it != guardadas.end())
        return &it.value();
    // At 4096 captions the whole hash is emptied at once rather than trimmed.
    if (guardadas.size() >= 4096)
        guardadas.clear();
    return &guardadas.insert(std::move(k), Medidas{}).value();
}

bool RotuloFluxo::umaLinhaSimples() const
{
    // True for non-wrapping text that is plain, or auto text not detected as rich; only then is
    // the text measured here with font metrics.
    return !wordWrap()
           && (textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text())));
}

QSize RotuloFluxo::sizeHint() const
{
    Medidas *m = medidas();
    if (!m)
        return QLabel::sizeHint();
    if (!m->dica.isValid()) {
        if (!umaLinhaSimples()) {
            const QSize minimo = QLabel::minimumSizeHint(), dica = QLabel::sizeHint();
            // Found again: QLabel may have measured other captions meanwhile.
            m = medidas();
            m->minimo = minimo;
            m->dica = dica;
        } else {
            // On one line both hints are the text's natural size: laid out
            // once instead of three times.
            const QMargins cm = contentsMargins();
            // A 2000-pixel box is wide enough for one line to keep its natural width; the result
            // is then grown to the label's minimumSize.
            const QRect r = fontMetrics().boundingRect(QRect(0, 0, 2000 - cm.left() - cm.right(), 2000),
                                                       int(alignment()) | Qt::TextExpandTabs, text());
            m->dica = QSize(r.width() + cm.left() + cm.right(), r.height() + cm.top() + cm.bottom())
                          .expandedTo(minimumSize());
            m->minimo = m->dica;
        }
    }
    return m->dica;
}

QSize RotuloFluxo::minimumSizeHint() const
{
    Medidas *m = medidas();
    if (!m)
        return QLabel::minimumSizeHint();
    // sizeHint fills both dica and minimo, so one call sets what is returned here.
    if (!m->minimo.isValid())
        sizeHint();
    return m->minimo;
}

int RotuloFluxo::heightForWidth(int largura) const
{
    Medidas *m = medidas();
    if (!m)
        return QLabel::heightForWidth(largura);
    // A plain text that does not wrap is as tall at any width.
    if (umaLinhaSimples())
        return sizeHint().height();
    // Up to eight widths are kept per shared caption, and the oldest is dropped first, as in
    // LayoutFluxo.
    for (const auto &[l, h] : std::as_const(m->alturas))
        if (l == largura)
            return h;
    const int h = QLabel::heightForWidth(largura);
    m = medidas();
    if (m->alturas.size() >= 8)
        m->alturas.removeFirst();
    m->alturas.append({largura, h});
    return h;
}
