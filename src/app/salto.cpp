#include "app/salto.h"

#include "app/campos.h"
#include "app/grade.h"
#include "app/secao.h"
#include "verify/locais.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

bool aceitaFoco(const QWidget *w)
{
    return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled();
}

// The column of a list grid that shows this table column; -1 when none.
int colunaDaGrade(const GradeEditavel *g, const QString &campo)
{
    const ModeloGrade *m = g->Modelo();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->Coluna(c).coluna.compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The list row of the pendency made current, the grid's cell on `coluna`.
void escolherLinha(GradeEditavel *g, int linha, int coluna)
{
    if (linha < 0 || linha >= g->Tabela()->Linhas())
        return;
    g->IrParaLinha(linha);
    const int v = g->VistaDaLinha(linha);
    if (v < 0)
        return;
    const QModelIndex i = g->Grade()->model()->index(v, std::max(0, coluna));
    g->Grade()->setCurrentIndex(i);
    g->Grade()->scrollTo(i);
}

QWidget *naLista(GradeEditavel *g, const LocalPendencia &local)
{
    if (local.campo == kCampoLista) {
        if (!g->ListaVisivel() && g->Pergunta())
            return g->Pergunta();
        if (QPushButton *novo = g->BotaoNovo(); novo && !novo->isHidden() && novo->isEnabled())
            return novo;
        return g->Grade();
    }
    const int coluna = colunaDaGrade(g, local.campo);
    EditorCampo *detalhe = g->Detalhe() ? g->Detalhe()->Editor(local.campo) : nullptr;
    if (coluna < 0 && !detalhe)
        return nullptr;
    escolherLinha(g, local.linha, coluna);
    if (detalhe)
        return detalhe->Widget();
    return g->Grade();
}

// Shows the tab pages holding the widget.
void mostrarAbas(QWidget *w)
{
    for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget()) {
        auto *pilha = qobject_cast<QStackedWidget *>(p->parentWidget());
        if (auto *abas = pilha ? qobject_cast<QTabWidget *>(pilha->parentWidget()) : nullptr)
            abas->setCurrentWidget(p);
    }
}

void rolarAte(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(w, 20, 20);
}

// The field before a hidden or disabled one (the question that opens it).
QWidget *anteriorFocavel(QWidget *editor, QWidget *raiz)
{
    for (QWidget *p = editor->previousInFocusChain(); p && p != editor; p = p->previousInFocusChain())
        if (raiz->isAncestorOf(p) && !editor->isAncestorOf(p) && aceitaFoco(p) && p->isVisibleTo(raiz))
            return p;
    return nullptr;
}

QWidget *primeiroCampo(QWidget *raiz)
{
    for (QWidget *w : raiz->findChildren<QWidget *>())
        if (aceitaFoco(w) && w->isVisibleTo(raiz) && !qobject_cast<QAbstractButton *>(w)
            && !qobject_cast<QScrollArea *>(w))
            return w;
    return nullptr;
}

} // namespace

QWidget *ParteFocavel(QWidget *editor)
{
    if (!editor)
        return nullptr;
    if (aceitaFoco(editor))
        return editor;
    if (QWidget *p = editor->focusProxy(); aceitaFoco(p))
        return p;
    // An option group: the chosen option, else the first.
    const auto opcoes = editor->findChildren<QRadioButton *>();
    for (QRadioButton *r : opcoes)
        if (r->isChecked() && aceitaFoco(r))
            return r;
    for (QWidget *w : editor->findChildren<QWidget *>())
        if (aceitaFoco(w))
            return w;
    return nullptr;
}

QWidget *CampoPadraoDaPendencia(TCustomZelpaChildForm *secao, const LocalPendencia &local)
{
    if (!secao || local.campo.isEmpty())
        return nullptr;
    // Lists first: their detail panels are field forms that need the row chosen.
    const QList<GradeEditavel *> grades = secao->findChildren<GradeEditavel *>();
    for (GradeEditavel *g : grades)
        if (QWidget *w = naLista(g, local))
            return w;
    if (local.campo == kCampoLista || local.campo.startsWith(kCampoConta))
        return nullptr;
    // The editors of the column (two may edit one, each shown in its own
    // case): a shown one first.
    QWidget *oculto = nullptr;
    for (FormularioCampos *f : secao->findChildren<FormularioCampos *>()) {
        for (EditorCampo *e : f->findChildren<EditorCampo *>()) {
            if (e->Def().coluna.compare(local.campo, Qt::CaseInsensitive) != 0
                && e->Def().Chave().compare(local.campo, Qt::CaseInsensitive) != 0)
                continue;
            if (e->Widget()->isVisibleTo(secao))
                return e->Widget();
            if (!oculto)
                oculto = e->Widget();
        }
    }
    if (oculto)
        return oculto;
    // A section's own editor, named after its column.
    if (QWidget *w = secao->findChild<QWidget *>(QStringLiteral("ed") + local.campo, Qt::FindChildrenRecursively))
        return w;
    // A field of a list row edited elsewhere (a dialog): the row in its grid.
    if (local.linha >= 0 && grades.size() == 1) {
        escolherLinha(grades.first(), local.linha, 0);
        return grades.first()->Grade();
    }
    return nullptr;
}

QWidget *TCustomZelpaChildForm::CampoDaPendencia(const LocalPendencia &local)
{
    return CampoPadraoDaPendencia(this, local);
}

QWidget *AlvoDoSalto(TCustomZelpaChildForm *secao, const LocalPendencia &local)
{
    if (!secao)
        return nullptr;
    QWidget *campo = secao->CampoDaPendencia(local);
    QWidget *alvo = ParteFocavel(campo);
    if (alvo)
        mostrarAbas(alvo);
    if ((!alvo || !alvo->isVisibleTo(secao)) && campo)
        alvo = anteriorFocavel(campo, secao);
    return alvo ? alvo : primeiroCampo(secao);
}

QWidget *IrParaCampo(TCustomZelpaChildForm *secao, const LocalPendencia &local)
{
    QWidget *alvo = AlvoDoSalto(secao, local);
    if (!alvo)
        return nullptr;
    mostrarAbas(alvo);
    // The section may have just been created: lay it out before scrolling.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    rolarAte(alvo);
    alvo->setFocus(Qt::OtherFocusReason);
    RealcarCampo(alvo);
    return alvo;
}

void RealcarCampo(QWidget *w, int milissegundos)
{
    QWidget *janela = w ? w->window() : nullptr;
    if (!janela)
        return;
    // The former mark goes at once: it may stand where the field was before
    // the section was laid out again.
    for (QFrame *antigo : janela->findChildren<QFrame *>(QStringLiteral("realceCampo"))) {
        antigo->hide();
        antigo->setObjectName(QString());
        antigo->deleteLater();
    }
    auto *realce = new QFrame(janela);
    realce->setObjectName(QStringLiteral("realceCampo"));
    realce->setAttribute(Qt::WA_TransparentForMouseEvents);
    realce->setFocusPolicy(Qt::NoFocus);
    realce->setStyleSheet(QStringLiteral("QFrame#realceCampo { border: 3px solid #f0a000; background: transparent; }"));
    const QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    realce->setGeometry(r.adjusted(-4, -4, 4, 4));
    realce->show();
    realce->raise();
    QTimer::singleShot(milissegundos, realce, &QObject::deleteLater);
}
