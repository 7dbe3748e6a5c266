/*
 * Marks each index entry with its pending error and warning counts. MostrarContagensNoIndice
 * totals the pendencies per entry caption through ContarPorEntrada. It then has marcar walk each
 * tree depth-first, storing on every item the sum of its own and its descendants' counts in the
 * kPapelErros and kPapelAvisos roles, together with a tooltip and an accessible description.
 * DelegadoContagens is installed on the tree once and reads the same roles, both to paint the
 * counts as rounded labels after the caption and to reserve room for them when the caption wraps.
 * ErrosNoIndice and AvisosNoIndice read the stored roles back.
 */
#include "app/indice_pendencias.h"

#include "app/acessibilidade.h"
#include "verify/locais.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Error labels are filled with this red and warning labels with the blue below; both get white
// text.
const QColor kCorErros(0xC0, 0x10, 0x10);
const QColor kCorAvisos(0x20, 0x50, 0xB0);

// Draws an entry's caption and, after it, its counts as small filled labels.
class DelegadoContagens : public TDelegadoQuebra
{
public:
    using TDelegadoQuebra::TDelegadoQuebra;

    // The wrapping base delegate draws the item first, and the labels are laid over it; when both
    // counts are zero nothing more is drawn.
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override
    {
        TDelegadoQuebra::paint(p, opcao, i);
        const QStringList marcas = textos(i);
        if (marcas.isEmpty())
            return;
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        QFont f = o.font;
        f.setBold(true);
        // Labels use a bold font at 85% of the item font's size; ReservaDireita applies the same
        // scaling so the reserved room matches what is painted.
        f.setPointSizeF(f.pointSizeF() * 0.85);
        const QFontMetrics fm(f);
        const QFontMetrics fmTexto(o.font);
        // After the caption (the text starts where the style puts it).
        int x = o.rect.left() + fmTexto.horizontalAdvance(o.text) + 26;
        // An icon pushes the caption right by its width plus a 4-pixel gap, so the labels move
        // with it.
        if (!o.icon.isNull())
            x += o.decorationSize.width() + 4;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setFont(f);
        // A label is the small font's height plus 2 pixels tall and is centred vertically in the
        // row.
        const int altura = fm.height() + 2;
        const int y = o.rect.top() + (o.rect.height() - altura) / 2;
        // A long caption: the counts stay in sight, over the caption's end.
        int largura = 0;
        // Each label takes its text width plus 10 pixels of padding plus a 4-pixel gap, 14 in all;
        // for example, counts "3" and "12" measuring 7 and 14 pixels need 7+14+28 = 49.
        for (const QString &m : marcas)
            largura += fm.horizontalAdvance(m) + 14;
        // This applies only when drawing in an item view. If the labels would pass its viewport's
        // right edge, they are pulled left to end 2 pixels inside it, but never left of the row's
        // start. A band in the row's background (the highlight colour when selected) is filled
        // first, so the caption's tail under them is hidden.
        if (const auto *vista = qobject_cast<const QAbstractItemView *>(o.widget)) {
            const int limite = vista->viewport()->width() - largura - 2;
            if (x > limite) {
                x = std::max(limite, o.rect.left());
                const bool selecionado = o.state & QStyle::State_Selected;
                p->fillRect(QRect(x - 4, o.rect.top(), largura + 6, o.rect.height()),
                            o.palette.color(selecionado ? QPalette::Highlight : QPalette::Base));
            }
        }
        // cores_ and textos apply the same "greater than zero" tests in the same order, so
        // cores[k] is the colour for marcas[k].
        const QList<QColor> cores = cores_(i);
        for (qsizetype k = 0; k < marcas.size(); ++k) {
            const QRect r(x, y, fm.horizontalAdvance(marcas[k]) + 10, altura);
            p->setPen(Qt::NoPen);
            p->setBrush(cores[k]);
            p->drawRoundedRect(r, altura / 2.0, altura / 2.0);
            p->setPen(Qt::white);
            p->drawText(r, Qt::AlignCenter, marcas[k]);
            x = r.right() + 4;
        }
        p->restore();
    }

protected:
    // Room for the counts after the wrapped caption.
    int ReservaDireita(const QModelIndex &i) const override
    {
        // Returns 0 without counts, so an uncounted entry wraps at full width. Otherwise it
        // returns a 12-pixel margin plus 14 per label, measured in the parent widget's font when
        // the parent is a widget, else in the default font.
        const QStringList marcas = textos(i);
        if (marcas.isEmpty())
            return 0;
        QFont f = QFont();
        if (const auto *w = qobject_cast<const QWidget *>(parent()))
            f = w->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 0.85);
        const QFontMetrics fm(f);
        int largura = 12;
        for (const QString &m : marcas)
            largura += fm.horizontalAdvance(m) + 14;
        return largura;
    }

private:
    // Errors come first, then warnings, each only when positive, so the list holds zero, one or
    // two strings.
    static QStringList textos(const QModelIndex &i)
    {
        QStringList l;
        if (const int e = i.data(kPapelErros).toInt(); e > 0)
            l << QString::number(e);
        if (const int a = i.data(kPapelAvisos).toInt(); a > 0)
            l << QString::number(a);
        return l;
    }
    static QList<QColor> cores_(const QModelIndex &i)
    {
        QList<QColor> l;
        if (i.data(kPapelErros).toInt() > 0)
            l << kCorErros;
        if (i.data(kPapelAvisos).toInt() > 0)
            l << kCorAvisos;
        return l;
    }
};

// Returns an empty string when both counts are zero, which clears the tooltip; for example, 1 and
// 3 give "1 erro e 3 avisos".
QString dica(int erros, int avisos)
{
    if (erros + avisos == 0)
        return {};
    return QStringLiteral("%1 %2 e %3 %4")
        .arg(erros)
        .arg(erros == 1 ? QStringLiteral("erro") : QStringLiteral("erros"))
        .arg(avisos)
        .arg(avisos == 1 ? QStringLiteral("aviso") : QStringLiteral("avisos"));
}

// Puts an item's own counts plus its children's; returns them.
QPair<int, int> marcar(QTreeWidgetItem *item, const QHash<QString, QPair<int, int>> &porEntrada)
{
    // An entry's own counts are found by its trimmed first-column text; a caption absent from the
    // hash contributes 0 and 0.
    QPair<int, int> soma = porEntrada.value(item->text(0).trimmed());
    for (int i = 0; i < item->childCount(); ++i) {
        const QPair<int, int> f = marcar(item->child(i), porEntrada);
        soma.first += f.first;
        soma.second += f.second;
    }
    // A zero sum stores an empty QVariant rather than 0, so the role reads back as 0 and no label
    // is drawn; this is how an empty pendency list clears earlier marks.
    item->setData(0, kPapelErros, soma.first > 0 ? QVariant(soma.first) : QVariant());
    item->setData(0, kPapelAvisos, soma.second > 0 ? QVariant(soma.second) : QVariant());
    item->setToolTip(0, dica(soma.first, soma.second));
    // Drawn beside the entry, spoken by a screen reader as its description.
    item->setData(0, Qt::AccessibleDescriptionRole, dica(soma.first, soma.second));
    return soma;
}

} // namespace

void MostrarContagensNoIndice(QTreeWidget *indice, const QList<Pendencia> &pendencias)
{
    if (!indice)
        return;
    // The delegate is set only when the current one is not already a DelegadoContagens, so
    // repeated calls do not replace it again; the tree becomes its parent.
    if (!dynamic_cast<DelegadoContagens *>(indice->itemDelegate()))
        indice->setItemDelegate(new DelegadoContagens(indice));
    QHash<QString, QPair<int, int>> porEntrada;
    // If two counts name the same entry, insert keeps the later one.
    for (const ContagemEntrada &c : ContarPorEntrada(pendencias, {}))
        porEntrada.insert(c.entrada, {c.erros, c.avisos});
    // Every item of every top-level tree is rewritten, so marks from a previous call never linger.
    for (int i = 0; i < indice->topLevelItemCount(); ++i)
        marcar(indice->topLevelItem(i), porEntrada);
}

int ErrosNoIndice(const QTreeWidgetItem *item)
{
    // A null item gives 0, and so does an unmarked item, whose empty role converts to 0.
    return item ? item->data(0, kPapelErros).toInt() : 0;
}

int AvisosNoIndice(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kPapelAvisos).toInt() : 0;
}
