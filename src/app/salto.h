#pragma once
// From a pendency to the field where it is mended: the section's editor for
// the field (for a list, at the pendency's row) is shown (tab page, scroll),
// gets the keyboard focus and is briefly highlighted.

#include <QString>

class QWidget;
class TCustomZelpaChildForm;
struct LocalPendencia;

// The editor of `local` in a section, found through its field forms and
// list grids (the default of TCustomZelpaChildForm::CampoDaPendencia).
QWidget *CampoPadraoDaPendencia(TCustomZelpaChildForm *secao, const LocalPendencia &local);

// The widget of an editor that takes the keyboard focus: itself, or its
// first focusable part (the chosen option of a group, the text of a code
// with its chooser button).
QWidget *ParteFocavel(QWidget *editor);

// Where the jump puts the focus: the field's focusable part (its row chosen,
// its tab page shown); when the field is hidden or disabled (a question not
// answered yet), the field before it; else the section's first field.
QWidget *AlvoDoSalto(TCustomZelpaChildForm *secao, const LocalPendencia &local);

// Goes to the field of `local` in the section shown: tab page and row
// chosen, scrolled into view, focus, highlight. When the section has no such
// editor, its first field gets the focus. The widget focused (nullptr: none).
QWidget *IrParaCampo(TCustomZelpaChildForm *secao, const LocalPendencia &local);

// A frame drawn over the widget for a moment (object name "realceCampo").
void RealcarCampo(QWidget *w, int milissegundos = 1500);
