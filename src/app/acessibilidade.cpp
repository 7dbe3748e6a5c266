/*
 * Makes dialogs, trees and grids usable by keyboard and screen reader. It derives accessible names
 * from the captions placed around each field, walks a window's widgets in visual reading order to
 * rebuild the Tab chain, fits dialogs to the screen on first show, wraps tree text, lets Tab leave
 * grids, and names grid cells by their column. The Leitura walker feeds OrdemDeLeitura, which
 * OrdenarTabulacao and NomearEditor use; the naming functions share LegendaComoNome. Helper
 * objects are parented to the widget they watch and work from its event filters or its model's
 * signals. InstalarAcessibilidade only takes effect once a QCoreApplication exists; the naming and
 * dialog entry points call it.
 */
#include "app/acessibilidade.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeySequence>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QStyledItemDelegate>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>

// Turns a widget caption into a spoken name: mnemonic ampersands are dropped, a doubled "&&" stays
// as one literal "&", whitespace is collapsed, and trailing colons and asterisks are stripped.
// Example: "&Nome && sobrenome *:" becomes "Nome & sobrenome *:", then loses ":" and "*", giving
// "Nome & sobrenome".
QString LegendaComoNome(const QString &legenda)
{
    QString s = legenda;
    // A private-use character holds each escaped ampersand while the single ones are removed, then
    // turns back into "&".
    s.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    s.remove(QLatin1Char('&'));
    s.replace(QChar(0xE000), QLatin1Char('&'));
    s = s.simplified();
    while (s.endsWith(QLatin1Char(':')) || s.endsWith(QLatin1Char('*')))
        s = s.chopped(1).trimmed();
    return s;
}

namespace {

// A Tab stop of its own: a widget with a focus proxy hands its focus to the proxy, so it is not
// counted.
bool recebeTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Widgets whose inner parts are their own business (the line edit of a
// drop-down, the viewport of a list).
bool folha(const QWidget *w)
{
    // A scroll area is not a leaf: the page it scrolls is walked (see Leitura::widget).
    if (qobject_cast<const QScrollArea *>(w))
        return false;
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w);
}

// Widgets that take typed input or are browsed by keys; NomearEditor prefers them as the part a
// caption names.
bool ehTexto(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// A part of a drop-down, a list or a number box (named with its whole).
bool dentroDeComposto(const QWidget *w)
{
    // The climb stops at the window boundary, so a widget in a separate popup window is not
    // counted as a part.
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// Depth-first walker that collects Tab stops in the order a reader meets them: laid-out children
// in layout order, the tab bar before the pages, splitter and stack pages by index, then any
// hand-placed children. vistos_ stops a widget reached twice (through its layout and again through
// children()) from being listed twice.
class Leitura
{
public:
    explicit Leitura(QWidget *raiz) : raiz_(raiz) {}
    QList<QWidget *> lista;

    void widget(QWidget *w)
    {
        // Other top-level windows (dialogs or popups parented here) are outside this window's
        // order; the root itself passes even when it is a window.
        if (!w || vistos_.contains(w) || (w != raiz_ && w->isWindow()))
            return;
        vistos_.insert(w);
        // The root is never listed, even when it takes Tab.
        if (recebeTab(w) && w != raiz_)
            lista << w;
        // A leaf is listed but not entered, so the inner line edit of a spin box or combo never
        // becomes a stop of its own.
        if (w != raiz_ && folha(w))
            return;
        // Only the scrolled page is walked, not the viewport or the scroll bars.
        if (auto *s = qobject_cast<QScrollArea *>(w)) {
            widget(s->widget());
            return;
        }
        // The children loop below still runs after these branches; vistos_ keeps the pages already
        // walked from being listed again.
        if (auto *t = qobject_cast<QTabWidget *>(w)) {
            widget(t->tabBar());
            for (int i = 0; i < t->count(); ++i)
                widget(t->widget(i));
        } else if (auto *sp = qobject_cast<QSplitter *>(w)) {
            for (int i = 0; i < sp->count(); ++i)
                widget(sp->widget(i));
        } else if (auto *st = qobject_cast<QStackedWidget *>(w)) {
            for (int i = 0; i < st->count(); ++i)
                widget(st->widget(i));
        } else if (w->layout()) {
            layout(w->layout());
        }
        // Children placed by hand, in the order they were made.
        for (QObject *o : w->children())
            if (o->isWidgetType())
                widget(static_cast<QWidget *>(o));
    }

    // Visits a layout's items in visual order, not insertion order. Grids are sorted by row, then
    // column; forms by row, then role, so a label comes before its field; box layouts that run
    // right-to-left or bottom-to-top are read backwards. The sort is stable, so items sharing a
    // cell keep their insertion order. Nested layouts are walked in place.
    void layout(QLayout *l)
    {
        QList<int> ordem;
        for (int i = 0; i < l->count(); ++i)
            ordem << i;
        if (auto *g = qobject_cast<QGridLayout *>(l)) {
            std::stable_sort(ordem.begin(), ordem.end(), [g](int a, int b) {
                int la, ca, lb, cb, x, y;
                g->getItemPosition(a, &la, &ca, &x, &y);
                g->getItemPosition(b, &lb, &cb, &x, &y);
                // Example: an item added last at row 0, column 1 is visited before one added first
                // at row 1, column 0.
                return la != lb ? la < lb : ca < cb;
            });
        } else if (auto *f = qobject_cast<QFormLayout *>(l)) {
            std::stable_sort(ordem.begin(), ordem.end(), [f](int a, int b) {
                int la, lb;
                QFormLayout::ItemRole pa, pb;
                f->getItemPosition(a, &la, &pa);
                f->getItemPosition(b, &lb, &pb);
                // Within a form row, LabelRole sorts before FieldRole, which sorts before
                // SpanningRole.
                return la != lb ? la < lb : int(pa) < int(pb);
            });
        } else if (auto *bx = qobject_cast<QBoxLayout *>(l)) {
            if (bx->direction() == QBoxLayout::RightToLeft || bx->direction() == QBoxLayout::BottomToTop)
                std::reverse(ordem.begin(), ordem.end());
        }
        for (int i : ordem) {
            QLayoutItem *it = l->itemAt(i);
            if (!it)
                continue;
            // Spacer items have neither a widget nor a layout and are passed over.
            if (it->widget())
                widget(it->widget());
            else if (it->layout())
                layout(it->layout());
        }
    }

private:
    QWidget *raiz_;
    QSet<QWidget *> vistos_;
};

// Every widget placed in a layout and its nested layouts, in order.
void widgetsDoLayout(QLayout *l, QList<QWidget *> &saida)
{
    // Unlike Leitura::layout, this keeps insertion order and does no sorting.
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *it = l->itemAt(i);
        if (it->widget())
            saida << it->widget();
        else if (it->layout())
            widgetsDoLayout(it->layout(), saida);
    }
}

// The caption shown just before `w` in its parent's layout: a label (given
// back in *rotulo when it is right before `w` itself), the title of the tab
// page or of the group it sits in; searched upwards.
QString legendaAcima(QWidget *w, QWidget *raiz, QLabel **rotulo = nullptr)
{
    // Climbs from w towards raiz; at each level it looks for a caption for filho inside pai.
    for (QWidget *filho = w; filho && filho != raiz; filho = filho->parentWidget()) {
        QWidget *pai = filho->parentWidget();
        if (!pai)
            break;
        if (QLayout *l = pai->layout()) {
            QList<QWidget *> ordem;
            widgetsDoLayout(l, ordem);
            // Labels right before it (a link label is no caption).
            for (int i = int(ordem.indexOf(filho)) - 1; i >= 0; --i) {
                // Only an unbroken run of labels right before the widget counts; any other widget
                // ends the search at this level.
                auto *lb = qobject_cast<QLabel *>(ordem[i]);
                if (!lb)
                    break;
                // A label whose caption is empty is passed over, and the label before it is tried.
                if (!LegendaComoNome(lb->text()).isEmpty() && !lb->text().contains(QLatin1Char('<'))) {
                    // *rotulo is set only when the label directly precedes w itself, so a label
                    // captioning a whole container never becomes the buddy of one field inside it.
                    if (rotulo && filho == w && i == ordem.indexOf(filho) - 1)
                        *rotulo = lb;
                    return LegendaComoNome(lb->text());
                }
            }
        }
        // A group box title names any field inside it that has no closer label.
        if (auto *g = qobject_cast<QGroupBox *>(pai); g && !LegendaComoNome(g->title()).isEmpty())
            return LegendaComoNome(g->title());
        // A page of tabs: the tab's title.
        if (auto *abas = qobject_cast<QTabWidget *>(pai ? pai->parentWidget() : nullptr);
            abas && qobject_cast<QStackedWidget *>(pai) && abas->indexOf(filho) >= 0)
            return LegendaComoNome(abas->tabText(abas->indexOf(filho)));
    }
    return {};
}

} // namespace

// Names a compound editor and its parts from one caption. It gathers the editor's Tab stops (plus
// the editor itself when it takes Tab) and picks as the typing part the first text-like stop, or
// else the first stop unless that is a radio button. That part becomes the label's buddy and takes
// the caption as its name. Other parts keep their own text and take the caption as description, or
// take caption plus tooltip as name when they show no letter or digit. Existing names are never
// overwritten.
void NomearEditor(QWidget *editor, QLabel *rotulo, const QString &legenda)
{
    InstalarAcessibilidade();
    if (!editor)
        return;
    const QString nome = LegendaComoNome(legenda);
    QList<QWidget *> partes = OrdemDeLeitura(editor);
    if (recebeTab(editor))
        partes.prepend(editor);
    QWidget *digitacao = nullptr;
    for (QWidget *p : partes)
        if (ehTexto(p)) {
            digitacao = p;
            break;
        }
    if (!digitacao && !partes.isEmpty() && !qobject_cast<QRadioButton *>(partes.first()))
        digitacao = partes.first();
    // When there is no typing part, the buddy falls back to the editor itself, so the label's
    // mnemonic still reaches something.
    if (rotulo)
        rotulo->setBuddy(digitacao ? digitacao : editor);
    if (digitacao && digitacao->accessibleName().isEmpty() && !nome.isEmpty()) {
        auto *b = qobject_cast<QAbstractButton *>(digitacao);
        // A button showing text is already named by that text.
        if (!b || b->text().isEmpty())
            digitacao->setAccessibleName(nome);
    }
    if (nome.isEmpty())
        return;
    editor->setAccessibleName(editor->accessibleName().isEmpty() ? nome : editor->accessibleName());
    for (QWidget *p : std::as_const(partes)) {
        if (p == digitacao)
            continue;
        auto *b = qobject_cast<QAbstractButton *>(p);
        // "..." says nothing: such a button is named as one showing no text.
        const QString texto = b ? LegendaComoNome(b->text()) : QString();
        const bool diz = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        if (b && diz) {
            // "Sim" of the question, "Anexar PDF" of the slot: the caption tells which.
            if (p->accessibleDescription().isEmpty())
                p->setAccessibleDescription(nome);
        } else if (p->accessibleName().isEmpty()) {
            // Example: caption "Anexo" on an icon-only button with tooltip "Remover" gives the
            // name "Anexo: Remover".
            const QString dica = p->toolTip();
            p->setAccessibleName(dica.isEmpty() ? nome : nome + QStringLiteral(": ") + dica);
        }
    }
}

// Fills in names that are still empty under raiz. Text-less buttons take their tooltip. Tab-taking
// text fields and lists that are not part of a compound take the caption legendaAcima finds, and
// failing that the root's accessible name or window title. Widgets already named are left alone.
void NomearSemNome(QWidget *raiz)
{
    InstalarAcessibilidade();
    const QList<QWidget *> todos = raiz->findChildren<QWidget *>();
    for (QWidget *w : todos) {
        if (!w->accessibleName().isEmpty())
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (LegendaComoNome(b->text()).isEmpty() && !b->toolTip().isEmpty())
                b->setAccessibleName(LegendaComoNome(b->toolTip()));
        } else if ((qobject_cast<QAbstractItemView *>(w) || ehTexto(w)) && recebeTab(w) && !dentroDeComposto(w)) {
            QLabel *rotulo = nullptr;
            QString nome = legendaAcima(w, raiz, &rotulo);
            // The label right before a field is its caption: tied as its buddy.
            if (rotulo && !rotulo->buddy())
                rotulo->setBuddy(w);
            if (nome.isEmpty())
                nome = LegendaComoNome(raiz->accessibleName().isEmpty() ? raiz->windowTitle() : raiz->accessibleName());
            if (!nome.isEmpty())
                w->setAccessibleName(nome);
        }
    }
}

// Only widgets Tab stops at are returned, in reading order, and the root is excluded.
QList<QWidget *> OrdemDeLeitura(QWidget *raiz)
{
    Leitura r(raiz);
    r.widget(raiz);
    return r.lista;
}

void OrdenarTabulacao(QWidget *raiz)
{
    const QList<QWidget *> ordem = OrdemDeLeitura(raiz);
    if (ordem.isEmpty())
        return;
    // Each widget goes right after the one before it, ahead of an end mark
    // that takes the focus: QWidget::setTabOrder leaves the chain alone when
    // only widgets without focus lie between the two (it counts the chain
    // as a ring), which would keep a rotation of the order.
    auto *inicio = new QWidget(raiz);
    auto *fim = new QWidget(raiz);
    inicio->setFocusPolicy(Qt::TabFocus);
    fim->setFocusPolicy(Qt::TabFocus);
    // The marks are linked first so the chain has a known start; each later setTabOrder moves w
    // right after anterior.
    QWidget::setTabOrder(inicio, fim);
    QWidget *anterior = inicio;
    for (QWidget *w : ordem) {
        QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
    // A destroyed widget leaves the focus chain, so the listed widgets stay linked in the order
    // built.
    delete inicio;
    delete fim;
}

namespace {

// Runs once, on the dialog's first Show: it names unnamed fields, reorders Tab and fits the dialog
// to its screen. It is parented to the dialog, and returning false lets the Show event go on.
class AjusteDialogo : public QObject
{
public:
    explicit AjusteDialogo(QDialog *d) : QObject(d), d_(d) { d->installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == d_ && e->type() == QEvent::Show && !feito_) {
            feito_ = true;
            NomearSemNome(d_);
            OrdenarTabulacao(d_);
            ajustarTamanho();
        }
        return false;
    }

private:
    void ajustarTamanho()
    {
        QScreen *tela = d_->screen();
        if (!tela)
            return;
        const QRect area = tela->availableGeometry();
        // Room for the frame the window manager adds.
        const QSize maximo = area.size() - QSize(16, 40);
        // A minimum larger than the usable area would keep the dialog from fitting, so it is cut
        // down to the maximum.
        if (d_->minimumWidth() > maximo.width() || d_->minimumHeight() > maximo.height())
            d_->setMinimumSize(d_->minimumSize().boundedTo(maximo));
        // Grows to the size hint, never shrinks the current size, and never goes beyond the usable
        // area.
        QSize alvo = d_->size().expandedTo(d_->sizeHint()).boundedTo(maximo);
        if (QLayout *l = d_->layout(); l && l->hasHeightForWidth()) {
            // Fields that wrap: the height their width needs, not the height
            // they would take squeezed to the narrowest width.
            alvo.setWidth(std::min(std::max(l->sizeHint().width(), d_->width()), maximo.width()));
            // Too tall for a small screen: wider, the fields share lines.
            while (l->totalHeightForWidth(alvo.width()) > maximo.height() && alvo.width() < maximo.width())
                alvo.setWidth(std::min(alvo.width() + 40, maximo.width()));
            alvo.setHeight(std::min(l->totalHeightForWidth(alvo.width()), maximo.height()));
            // The computed size also becomes the minimum, so the dialog cannot be shrunk below the
            // height its wrapped fields need.
            d_->setMinimumSize(alvo);
        }
        if (alvo != d_->size())
            d_->resize(alvo);
        QRect g = d_->frameGeometry();
        if (!area.contains(g)) {
            // Moves the frame back inside the area; std::max keeps the clamp range valid when the
            // frame is wider than the area. Example: area 0 to 1919 and frame width 2000 give an
            // upper bound of max(0, -81) = 0, so the left edge goes to 0.
            g.moveLeft(std::clamp(g.left(), area.left(), std::max(area.left(), area.right() - g.width())));
            g.moveTop(std::clamp(g.top(), area.top(), std::max(area.top(), area.bottom() - g.height())));
            d_->move(g.topLeft());
        }
    }

    QDialog *d_;
    bool feito_ = false;
};

} // namespace

void PrepararDialogo(QDialog *dialogo, QPushButton *gravar)
{
    InstalarAcessibilidade();
    // The adjuster is owned by the dialog; each call attaches one more. gravar may be null.
    new AjusteDialogo(dialogo);
    // Enter in a field saves (a button with the focus still answers its own
    // Enter); Esc cancels, as in every dialog.
    if (gravar)
        gravar->setDefault(true);
}

namespace {

// Lays the tree's rows out again whenever its viewport width changes, since wrapped rows' heights
// depend on that width; resizes that change only the height are ignored.
class RelayoutArvore : public QObject
{
public:
    explicit RelayoutArvore(QTreeView *a) : QObject(a), a_(a), largura_(a->viewport()->width())
    {
        a->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize && a_->viewport()->width() != largura_) {
            largura_ = a_->viewport()->width();
            a_->doItemsLayout();   // rows measure their height again
        }
        return false;
    }

private:
    QTreeView *a_;
    int largura_;
};

// Gives the index of a splitter what the work area leaves, within bounds,
// until the user moves the handle.
class LarguraIndice : public QObject
{
public:
    // The splitterMoved flag is never cleared, so once the user drags the handle the sizes are
    // left to them.
    LarguraIndice(QSplitter *divisor, int minimo, int maximo, int area)
        : QObject(divisor), d_(divisor), minimo_(minimo), maximo_(maximo), area_(area)
    {
        divisor->installEventFilter(this);
        connect(divisor, &QSplitter::splitterMoved, this, [this] { movido_ = true; });
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only for a two-pane splitter. The index gets what remains after area_ is given to the
        // work area, clamped to the bounds. Example: width 1000, handle 5, area 700, bounds 200 to
        // 350: total 995, index 295, work area 700. At width 800 the index is clamped to 200 and
        // the work area gets 595.
        if (o == d_ && e->type() == QEvent::Resize && !movido_ && d_->count() == 2) {
            const int total = d_->width() - d_->handleWidth();
            const int indice = std::clamp(total - area_, minimo_, maximo_);
            d_->setSizes({indice, std::max(0, total - indice)});
        }
        return false;
    }

private:
    QSplitter *d_;
    int minimo_, maximo_, area_;
    bool movido_ = false;
};

} // namespace

// Turns on word wrap for labels with any line longer than 60 characters. Labels that already wrap,
// show a picture or belong to another window under raiz are skipped.
void QuebrarRotulosLongos(QWidget *raiz)
{
    for (QLabel *l : raiz->findChildren<QLabel *>()) {
        if (l->wordWrap() || l->window() != raiz->window() || !l->pixmap().isNull())
            continue;
        // Rich text is reduced to plain text first, so markup does not count towards the length.
        const QString texto = Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                                                             : l->text();
        for (const QString &linha : texto.split(QLatin1Char('\n')))
            if (linha.trimmed().size() > 60) {
                l->setWordWrap(true);
                break;
            }
    }
}

void DividirConformeLargura(QSplitter *divisor, int minimo, int maximo, int area)
{
    // The helper is owned by the splitter and works from its resize events.
    new LarguraIndice(divisor, minimo, maximo, area);
}

// Measures a tree row's height with its text wrapped at the room the row really has. Other views
// get the base hint. nivel counts one step for the root decoration plus one per ancestor. Example:
// indentation 20, decorated root, one ancestor: nivel 2, x 40; with a viewport of 400 and a
// reserve of 30 the text rect is 330 wide. The height is the wrapped text plus 4, never less than
// the base.
QSize TDelegadoQuebra::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const QSize base = QStyledItemDelegate::sizeHint(o, i);
    const auto *arvore = qobject_cast<const QTreeView *>(o.widget);
    if (!arvore)
        return base;
    QStyleOptionViewItem op(o);
    initStyleOption(&op, i);
    int nivel = arvore->rootIsDecorated() ? 1 : 0;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        ++nivel;
    // The text's room as the style lays the row out (after the branch
    // indentation and the icon, inside the text margins): a narrower guess
    // gave rows an empty line.
    const int reserva = ReservaDireita(i);
    const int x = arvore->indentation() * nivel;
    op.rect = QRect(x, 0, std::max(40, arvore->viewport()->width() - x - reserva), base.height());
    const QStyle *estilo = arvore->style();
    // Both focus-frame margins, each plus one pixel, come off the style's text rect before
    // wrapping.
    const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, arvore) + 1;
    const int largura = std::max(40, estilo->subElementRect(QStyle::SE_ItemViewItemText, &op, arvore).width() - 2 * margem);
    const QRect r = op.fontMetrics.boundingRect(QRect(0, 0, largura, 0), Qt::TextWordWrap, op.text);
    // The width is capped at the room in the viewport, so wrapped rows never call for horizontal
    // scrolling.
    return {std::min(base.width(), op.rect.width() + reserva), std::max(base.height(), r.height() + 4)};
}

void TDelegadoQuebra::paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const int reserva = ReservaDireita(i);
    // With no reserved room the row paints as usual.
    if (reserva <= 0) {
        QStyledItemDelegate::paint(p, o, i);
        return;
    }
    // The text wraps before the room kept at the right; the row's background
    // (selection) still covers the whole width.
    QStyleOptionViewItem op(o);
    op.rect.setRight(o.rect.right() - reserva);
    QStyledItemDelegate::paint(p, op, i);
}

// Switches a tree to wrapped, unelided rows of varying height. Without elision and without a
// horizontal scroll bar, text wraps at the viewport width instead of running past it. The delegate
// and the relayout helper are both owned by the tree.
void QuebrarTextoDaArvore(QTreeView *arvore)
{
    arvore->setWordWrap(true);
    arvore->setTextElideMode(Qt::ElideNone);
    arvore->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Uniform heights would ask only one row for its size; each wrapped row needs its own.
    arvore->setUniformRowHeights(false);
    // Rows of several heights: scrolling by item leaves the last one cut.
    arvore->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    arvore->setItemDelegate(new TDelegadoQuebra(arvore));
    new RelayoutArvore(arvore);
}

namespace {

// The next (or previous) stop of Tab outside `grade`.
QWidget *vizinhoDaGrade(QAbstractItemView *grade, bool adiante)
{
    // Follows the focus chain from the grid, skipping the grid's own children, other windows, and
    // widgets that are not Tab stops or are disabled or hidden. It stops after 5000 steps, and
    // gives null when the chain comes back round to the grid.
    QWidget *w = grade;
    for (int i = 0; i < 5000; ++i) {
        w = adiante ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == grade)
            return nullptr;
        if (grade->isAncestorOf(w) || w->window() != grade->window() || !recebeTab(w) || !w->isEnabled()
            || !w->isVisible())
            continue;
        return w;
    }
    return nullptr;
}

// True means the filter consumes the key press.
bool saiDaGrade(QAbstractItemView *grade, bool adiante)
{
    QWidget *w = vizinhoDaGrade(grade, adiante);
    if (!w)
        return false;
    // An open editor loses the focus: its delegate stores it and closes it.
    w->setFocus(adiante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The first and the last cell Tab reaches: rows and columns shown.
bool celulaDaPonta(QAbstractItemView *grade, bool ultima)
{
    // True as well when there is no model, no current cell or no rows, so Tab then leaves the
    // grid. Hidden rows and columns are skipped only for a QTableView. Example: with four columns
    // and the last hidden, the last cell is in column 2 of the last visible row.
    QAbstractItemModel *m = grade->model();
    const QModelIndex atual = grade->currentIndex();
    if (!m || !atual.isValid() || m->rowCount() == 0)
        return true;
    auto *tabela = qobject_cast<QTableView *>(grade);
    int coluna = ultima ? m->columnCount() - 1 : 0;
    while (tabela && coluna >= 0 && coluna < m->columnCount() && tabela->isColumnHidden(coluna))
        coluna += ultima ? -1 : 1;
    int linha = ultima ? m->rowCount() - 1 : 0;
    while (tabela && linha >= 0 && linha < m->rowCount() && tabela->isRowHidden(linha))
        linha += ultima ? -1 : 1;
    return atual.row() == linha && atual.column() == coluna;
}

// Lets Tab and Shift+Tab leave a grid instead of cycling through its cells. Ctrl+Tab always
// leaves. Plain Tab leaves when the grid has no Tab key navigation, or from its last cell (the
// first, going backwards). Alt combinations and all other keys pass through untouched.
class SaidaDaGrade : public QObject
{
public:
    explicit SaidaDaGrade(QAbstractItemView *grade) : QObject(grade), grade_(grade)
    {
        grade->installEventFilter(this);
        grade->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Each editor the grid opens is watched too (after its delegate,
        // so this filter comes first).
        if (o == grade_->viewport() && e->type() == QEvent::ChildPolished) {
            auto *filho = static_cast<QChildEvent *>(e)->child();
            if (filho && filho->isWidgetType() && !editores_.contains(filho)) {
                editores_.insert(filho);
                filho->installEventFilter(this);
                // Dropping destroyed editors keeps the set to editors that still exist.
                connect(filho, &QObject::destroyed, this, [this, filho] { editores_.remove(filho); });
            }
            return false;
        }
        if (e->type() != QEvent::KeyPress || (o != grade_ && !editores_.contains(o)))
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (!tab || (k->modifiers() & Qt::AltModifier))
            return false;
        // Backtab goes backwards whatever its modifiers; Tab goes backwards only with Shift.
        const bool adiante = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
        if (k->modifiers() & Qt::ControlModifier)
            return saiDaGrade(grade_, adiante);
        if (!grade_->tabKeyNavigation() || celulaDaPonta(grade_, adiante))
            return saiDaGrade(grade_, adiante);
        return false;
    }

private:
    QAbstractItemView *grade_;
    QSet<QObject *> editores_;
};

} // namespace

void SairDaGradeComTab(QAbstractItemView *grade)
{
    // Marked by name: the helper classes carry no meta-object of their own.
    if (grade && !grade->property("zelpaSaidaTab").toBool()) {
        // The mark makes a second call on the same grid do nothing.
        grade->setProperty("zelpaSaidaTab", true);
        new SaidaDaGrade(grade);
    }
}

namespace {

// A drop-down as a screen reader should meet it: named by its caption (its
// accessible name or the label it is the buddy of), its chosen item as its
// value. Qt's own interface on this platform names it by the chosen item.
class AcessivelCombo : public QAccessibleWidget
{
public:
    // Reported with the ComboBox role; the name still comes from QAccessibleWidget, that is from
    // the accessible name or the buddy label.
    explicit AcessivelCombo(QComboBox *c) : QAccessibleWidget(c, QAccessible::ComboBox) {}

    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        // For an editable combo the value is the typed text, otherwise the chosen item's text.
        if (t == QAccessible::Value)
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
        if (t == QAccessible::Accelerator)
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    // The popup list is always child 0; the line edit is child 1, and only when the combo is
    // editable.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int i) const override
    {
        if (i == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (i == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *c) const override
    {
        if (!c)
            return -1;
        if (c->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && c->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        // Focus inside the combo lies only in the line edit of an editable combo.
        return combo()->isEditable() ? child(1) : nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded follows the visibility of the popup list.
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &acao) override
    {
        // Both actions toggle the popup: it closes when shown and opens when hidden.
        if (acao == showMenuAction() || acao == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *fabricaAcessivel(const QString &classe, QObject *o)
{
    // Answers only to the class name QComboBox; returning null leaves the object to the other
    // factories.
    if (classe == QLatin1String("QComboBox") && o && o->isWidgetType())
        return new AcessivelCombo(static_cast<QComboBox *>(o));
    return nullptr;
}

} // namespace

void InstalarAcessibilidade()
{
    // Asked before Qt's own (the last installed is asked first): so only
    // once the application, which installs Qt's, exists.
    static bool instalada = false;
    // The flag makes later calls do nothing; a call made before the application exists installs
    // nothing and leaves the next call to try again.
    if (instalada || !QCoreApplication::instance())
        return;
    instalada = true;
    QAccessible::installFactory(fabricaAcessivel);
}

namespace {

// Writes "header: value" into each cell's AccessibleTextRole, for example "Valor: 10", with
// checkable cells saying "marcado" or "desmarcado". Names are renewed on model reset, on rows
// inserted at the top level, on data and header changes. It is tied to the model the view has at
// construction and owned by the view.
class NomesDasCelulas : public QObject
{
public:
    explicit NomesDasCelulas(QAbstractItemView *v) : QObject(v), lista_(v)
    {
        QAbstractItemModel *m = v->model();
        connect(m, &QAbstractItemModel::modelReset, this, [this] { nomear(0, -1); });
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &pai, int primeira, int ultima) {
                    if (!pai.isValid())
                        nomear(primeira, ultima);
                });
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &a, const QModelIndex &b, const QList<int> &papeis) {
                    // Skipping changes to AccessibleTextRole alone ignores the dataChanged this
                    // class's own writes cause; emCurso_ also blocks re-entry while setData runs.
                    if (papeis.size() == 1 && papeis.first() == Qt::AccessibleTextRole)
                        return;
                    nomear(a.row(), b.row());
                });
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { nomear(0, -1); });
        nomear(0, -1);
    }

private:
    void nomear(int primeira, int ultima)
    {
        QAbstractItemModel *m = lista_->model();
        if (!m || emCurso_)
            return;
        emCurso_ = true;
        // -1 means through the last row.
        if (ultima < 0)
            ultima = m->rowCount() - 1;
        for (int r = std::max(primeira, 0); r <= ultima && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(r, c);
                QString valor = i.data(Qt::DisplayRole).toString();
                const QVariant marca = i.data(Qt::CheckStateRole);
                if (marca.isValid())
                    valor = marca.toInt() == Qt::Checked ? QStringLiteral("marcado") : QStringLiteral("desmarcado");
                const QString nome = LegendaComoNome(m->headerData(c, Qt::Horizontal).toString()) + QStringLiteral(": ")
                                     + valor;
                // A name is written only when it differs, so unchanged cells raise no dataChanged.
                if (i.data(Qt::AccessibleTextRole).toString() != nome)
                    m->setData(i, nome, Qt::AccessibleTextRole);
            }
        emCurso_ = false;
    }

    QAbstractItemView *lista_;
    bool emCurso_ = false;
};

} // namespace

void NomearCelulasPelaColuna(QAbstractItemView *lista)
{
    // Needs a model already set; the mark keeps a second call on the same view from adding another
    // namer.
    if (lista && lista->model() && !lista->property("zelpaNomesCelulas").toBool()) {
        lista->setProperty("zelpaNomesCelulas", true);
        new NomesDasCelulas(lista);
    }
}
