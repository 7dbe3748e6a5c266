#pragma once
// Checks a screen as a screen-reader user, a keyboard user and a user on a
// 1024x768 display meet it: every field, button and list has a name, every
// grid column a title; captions, group titles, drop-down items and column
// titles are shown whole, nothing runs past the right edge, no list scrolls
// sideways; Tab goes through the fields in reading order. Each finding is
// one line naming the widget.
//
// ZELPA_TELA=LxA (e.g. 800x600) lays the screens out at that size instead of
// 1024x768; ZELPA_CAPTURAS=FOLDER keeps a picture of each window checked
// (tests/app/capturas/gerar.sh takes both sizes).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QSet>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QTextEdit>

namespace verificacao_tela {

// The screen size the windows are laid out for: ZELPA_TELA ("800x600"),
// else 1024x768.
inline QSize TamanhoTela()
{
    const QStringList partes = qEnvironmentVariable("ZELPA_TELA").split(QLatin1Char('x'));
    if (partes.size() == 2 && partes[0].toInt() > 0 && partes[1].toInt() > 0)
        return QSize(partes[0].toInt(), partes[1].toInt());
    return QSize(1024, 768);
}

// A picture of the window holding `janela`, when ZELPA_CAPTURAS names a
// folder: FOLDER/<name in ASCII>_<W>x<H>.png (W x H the size above). A name
// taken twice in one run gets a number, so no picture replaces another.
inline void capturar(QWidget *janela, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("ZELPA_CAPTURAS");
    if (pasta.isEmpty() || !janela)
        return;
    QString ascii;
    for (const QChar c : nome.normalized(QString::NormalizationForm_KD))
        if (c.unicode() < 128)
            ascii += c.isLetterOrNumber() ? c : QLatin1Char('_');
    ascii = ascii.split(QLatin1Char('_'), Qt::SkipEmptyParts).join(QLatin1Char('_')).left(90);
    if (ascii.isEmpty())
        ascii = QString::fromLatin1(janela->window()->metaObject()->className());
    static QSet<QString> usados;
    QString base = ascii;
    for (int n = 2; usados.contains(base); ++n)
        base = ascii + QStringLiteral("_%1").arg(n);
    usados.insert(base);
    QWidget *topo = janela->window();
    QCoreApplication::processEvents();
    const QSize t = TamanhoTela();
    QDir().mkpath(pasta);
    topo->grab().save(QDir(pasta).filePath(QStringLiteral("%1_%2x%3.png").arg(base).arg(t.width()).arg(t.height())));
}

inline QString nomeDe(const QWidget *w)
{
    QString n = w->objectName();
    if (n.isEmpty() && w->parentWidget())
        n = w->parentWidget()->objectName() + QStringLiteral("/") + QString::fromLatin1(w->metaObject()->className());
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), n);
}

// The column titles of a list (a table's vertical header is no title row).
inline QHeaderView *titulosDasColunas(QWidget *w)
{
    if (auto *t = qobject_cast<QTableView *>(w))
        return t->horizontalHeader();
    if (auto *t = qobject_cast<QTreeView *>(w))
        return t->header();
    return nullptr;
}

// Parts of a composite widget that are not fields of their own.
inline bool parteInterna(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

inline bool campoOuBotao(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QAbstractItemView *>(w);
}

// Every field, button and list under `raiz` (shown or not) has a name, and
// every column of a grid a title.
inline QStringList SemNome(QWidget *raiz)
{
    QStringList r;
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!campoOuBotao(w) || parteInterna(w) || !(w->focusPolicy() & Qt::TabFocus) || w->window() != raiz->window())
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            r << nomeDe(w) + QStringLiteral(": sem nome");
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
            if (auto *h = titulosDasColunas(w); h && !h->isHidden())
                for (int c = 0; c < v->model()->columnCount(); ++c)
                    if (!h->isSectionHidden(c)
                        && v->model()->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty()
                        && v->model()->headerData(c, Qt::Horizontal, Qt::AccessibleTextRole).toString().trimmed().isEmpty())
                        r << nomeDe(w) + QStringLiteral(": coluna %1 sem título").arg(c);
        }
    }
    return r;
}

inline bool mostrado(const QWidget *w, const QWidget *raiz)
{
    return w->isVisibleTo(raiz) && w->width() > 0;
}

// Whole texts and nothing past the right edge, for what is shown under
// `raiz` (laid out at its current size).
inline QStringList Cortes(QWidget *raiz)
{
    QStringList r;
    const int borda = raiz->width();
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!mostrado(w, raiz) || parteInterna(w) || w->window() != raiz->window())
            continue;
        // Nothing runs past the right edge of the screen's area.
        const QRect g(w->mapTo(raiz, QPoint(0, 0)), w->size());
        if (g.right() > borda + 1 && !qobject_cast<const QScrollArea *>(w->parentWidget()))
            r << nomeDe(w) + QStringLiteral(": passa da borda direita (%1 > %2)").arg(g.right()).arg(borda);
        if (auto *lb = qobject_cast<QLabel *>(w)) {
            if (lb->text().isEmpty())
                continue;
            if (lb->wordWrap()) {
                // A wrapped caption needs its lines' height.
                if (lb->heightForWidth(lb->width()) > lb->height() + 1)
                    r << nomeDe(lb) + QStringLiteral(": rótulo \"%1\" cortado embaixo (%2 > %3)")
                                          .arg(lb->text().left(40)).arg(lb->heightForWidth(lb->width())).arg(lb->height());
                continue;
            }
            if (lb->textFormat() == Qt::RichText || Qt::mightBeRichText(lb->text()))
                continue;
            int largura = 0;
            for (const QString &linha : lb->text().split(QLatin1Char('\n')))
                largura = std::max(largura, lb->fontMetrics().horizontalAdvance(QString(linha).remove(QLatin1Char('&'))));
            const int cabe = lb->contentsRect().width() - 2 * lb->margin() - std::max(lb->indent(), 0);
            if (largura > cabe + 1)
                r << nomeDe(lb) + QStringLiteral(": rótulo \"%1\" cortado (%2 > %3)").arg(lb->text()).arg(largura).arg(cabe);
        } else if (auto *gb = qobject_cast<QGroupBox *>(w)) {
            bool vazio = true;
            for (const QWidget *f : gb->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                vazio = vazio && !f->isVisibleTo(gb);
            if (vazio)
                r << nomeDe(gb) + QStringLiteral(": moldura vazia");
            if (gb->title().trimmed().isEmpty())
                continue;
            QStyleOptionGroupBox o;
            o.initFrom(gb);
            o.text = gb->title();
            o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            o.lineWidth = 1;
            o.textAlignment = gb->alignment();
            const QRect t = gb->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, gb);
            if (t.right() > gb->width())
                r << nomeDe(gb) + QStringLiteral(": título \"%1\" cortado").arg(gb->title().trimmed());
        } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox o;
            o.initFrom(cb);
            o.editable = cb->isEditable();
            const QRect campo = cb->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, cb);
            const int cabe = campo.width() - (cb->isEditable() ? 4 : 0);
            for (int i = 0; i < cb->count(); ++i) {
                const int largura = cb->fontMetrics().horizontalAdvance(cb->itemText(i));
                if (largura > cabe) {
                    r << nomeDe(cb) + QStringLiteral(": item \"%1\" cortado (%2 > %3)").arg(cb->itemText(i)).arg(largura).arg(cabe);
                    break;
                }
            }
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            // A list may scroll sideways only when it says so (the RAIS bonds).
            if (auto *sa = qobject_cast<QAbstractScrollArea *>(v);
                sa && sa->horizontalScrollBar()->isVisible() && !v->property("rolagemLateral").toBool())
                r << nomeDe(v) + QStringLiteral(": rola para o lado (%1 de %2)")
                                     .arg(sa->horizontalScrollBar()->maximum() + sa->viewport()->width())
                                     .arg(sa->viewport()->width());
            auto *h = titulosDasColunas(v);
            if (!h || h->orientation() != Qt::Horizontal || h->isHidden() || !v->model())
                continue;
            const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            // Measured bold: some styles draw the titles so.
            QFont negrito = h->font();
            negrito.setBold(true);
            const QFontMetrics medida(negrito);
            for (int c = 0; c < v->model()->columnCount(); ++c) {
                if (h->isSectionHidden(c))
                    continue;
                const QString t = v->model()->headerData(c, Qt::Horizontal).toString();
                const int largura = medida.horizontalAdvance(t) + margem;
                if (largura > h->sectionSize(c) + 1)
                    r << nomeDe(v) + QStringLiteral(": coluna \"%1\" cortada (%2 > %3)").arg(t).arg(largura).arg(h->sectionSize(c));
            }
        }
    }
    return r;
}

// A scrolled body is no taller than what its fields need at its width (or
// the visible area): no empty band to scroll to under the fields.
inline QStringList FaixaVazia(QScrollArea *rolagem)
{
    QWidget *corpo = rolagem->widget();
    if (!corpo || !corpo->layout() || !corpo->layout()->hasHeightForWidth())
        return {};
    const int precisa = std::max(corpo->layout()->totalHeightForWidth(corpo->width()), rolagem->viewport()->height());
    if (corpo->height() > precisa + 2)
        return {nomeDe(corpo) + QStringLiteral(": faixa vazia de %1 px para rolar").arg(corpo->height() - precisa)};
    return {};
}

// The current entry of a list or tree is wholly in sight.
inline QStringList AtualForaDaVista(QAbstractItemView *v)
{
    const QRect r = v->visualRect(v->currentIndex());
    if (v->currentIndex().isValid() && !v->viewport()->rect().adjusted(0, -1, 0, 1).contains(r))
        return {nomeDe(v) + QStringLiteral(": entrada atual fora da vista (%1 a %2 de %3)")
                                .arg(r.top()).arg(r.bottom()).arg(v->viewport()->height())};
    return {};
}

// The stops of Tab from the first field under `raiz`, once round.
inline QList<QWidget *> CadeiaTab(QWidget *raiz)
{
    QList<QWidget *> r;
    QWidget *w = raiz;
    for (int i = 0; i < 5000; ++i) {
        w = w->nextInFocusChain();
        if (w == raiz)
            break;
        if (!raiz->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !mostrado(w, raiz)
            || w->focusProxy())
            continue;
        if (r.contains(w))
            break;
        r << w;
    }
    return r;
}

// Tab never goes back up within a column nor leftwards within a row.
inline QStringList ForaDeOrdem(QWidget *raiz)
{
    QStringList r;
    const QList<QWidget *> cadeia = CadeiaTab(raiz);
    for (int i = 1; i < cadeia.size(); ++i) {
        const QRect a(cadeia[i - 1]->mapTo(raiz, QPoint(0, 0)), cadeia[i - 1]->size());
        const QRect b(cadeia[i]->mapTo(raiz, QPoint(0, 0)), cadeia[i]->size());
        const bool mesmaColuna = b.left() < a.right() && a.left() < b.right();
        const bool mesmaLinha = b.top() < a.bottom() - 2 && a.top() < b.bottom() - 2;
        if (b.bottom() < a.top() && mesmaColuna)
            r << QStringLiteral("Tab sobe de %1 para %2").arg(nomeDe(cadeia[i - 1]), nomeDe(cadeia[i]));
        else if (mesmaLinha && b.right() <= a.left())
            r << QStringLiteral("Tab volta à esquerda de %1 para %2").arg(nomeDe(cadeia[i - 1]), nomeDe(cadeia[i]));
    }
    return r;
}

// Every stop of Tab under `raiz` speaks its caption: a name that is not
// just the value shown (a drop-down named by its chosen item), and, in a
// grid, a cell's name that carries its column's title.
inline QStringList ParadasSemLegenda(QWidget *raiz)
{
    QStringList r;
    for (QWidget *w : CadeiaTab(raiz)) {
        if (parteInterna(w))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        const QString nome = a ? a->text(QAccessible::Name).trimmed() : QString();
        if (nome.isEmpty()) {
            r << nomeDe(w) + QStringLiteral(": parada sem nome");
            continue;
        }
        if (auto *cb = qobject_cast<QComboBox *>(w); cb && !cb->currentText().trimmed().isEmpty()
                                                      && nome == cb->currentText().trimmed())
            r << nomeDe(w) + QStringLiteral(": nomeada pelo valor \"%1\"").arg(nome);
        auto *v = qobject_cast<QAbstractItemView *>(w);
        QHeaderView *titulos = v ? titulosDasColunas(v) : nullptr;
        if (!v || !v->model() || !a->tableInterface() || v->model()->rowCount() == 0 || !titulos || titulos->isHidden())
            continue;
        QModelIndex i = v->currentIndex();
        if (!i.isValid()) {
            int c = 0;
            auto *t = qobject_cast<QTableView *>(v);
            while (t && c < v->model()->columnCount() && t->isColumnHidden(c))
                ++c;
            i = v->model()->index(0, c);
        }
        const QString titulo = v->model()->headerData(i.column(), Qt::Horizontal).toString().trimmed();
        QAccessibleInterface *celula = a->tableInterface()->cellAt(i.row(), i.column());
        if (!titulo.isEmpty() && celula && !celula->text(QAccessible::Name).contains(titulo))
            r << nomeDe(w) + QStringLiteral(": célula \"%1\" sem o título da coluna \"%2\"")
                                 .arg(celula->text(QAccessible::Name), titulo);
    }
    return r;
}

} // namespace verificacao_tela
