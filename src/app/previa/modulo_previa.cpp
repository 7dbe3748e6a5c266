// The print preview (and the printer dialogs it opens) as a module of its
// own, opened on first use: Qt's print support library is not loaded at
// every start of the program, only when a printout is previewed.

#include <QAction>
#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QToolBar>
#include <QToolButton>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <functional>

// Shows the maximised, modal preview titled `titulo` of what `desenhar` draws
// on the printer it is given (also when the user prints from the preview);
// returns when the preview is closed.
extern "C" Q_DECL_EXPORT void ZelpaPreviaImpressao(QWidget *parent, const QString &titulo,
                                                   const std::function<void(QWidget *, QPagedPaintDevice *)> &desenhar)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setFullPage(true);
    impressora.setDocName(titulo);
    QPrintPreviewDialog previa(&impressora, parent);
    previa.setWindowTitle(titulo);
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa,
                     [&](QPrinter *p) { desenhar(&previa, p); });
    if (auto *w = previa.findChild<QPrintPreviewWidget *>())
        w->fitToWidth();
    // Ctrl+P prints, as everywhere; the toolbar is reached with Tab, each
    // button named by its action.
    const QString imprimir = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *a : previa.findChildren<QAction *>())
        if (a->text() == imprimir) {
            a->setShortcut(QKeySequence::Print);
            a->setToolTip(a->text() + QStringLiteral(" (Ctrl+P)"));
        }
    for (QToolBar *barra : previa.findChildren<QToolBar *>()) {
        barra->setAccessibleName(titulo);
        for (QToolButton *b : barra->findChildren<QToolButton *>()) {
            if (b->defaultAction() && b->accessibleName().isEmpty())
                b->setAccessibleName(b->defaultAction()->text());
            b->setFocusPolicy(Qt::TabFocus);
        }
    }
    previa.setWindowState(previa.windowState() | Qt::WindowMaximized);
    previa.exec();
}
