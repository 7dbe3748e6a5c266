#pragma once
// The window "Impressão de dados para conferência de digitação": the print
// index, ticked by a click on a node's box, by Space or by double-clicking a
// node (chosen, partly chosen, not chosen), and "Imprimir", which lays out
// the chosen blocks and shows them in the print preview (or writes them to a
// PDF file, named in the window's status bar).

#include "print/dados/impressao_dados.h"

#include <QDialog>

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QStatusBar;

class TrDados : public QDialog
{
    Q_OBJECT
public:
    explicit TrDados(QWidget *parent = nullptr);

    QTreeWidget *Arvore() const { return arvore_; }
    const ArvoreImpressao *Indice() const { return indice_.get(); }
    QPushButton *BotaoImprimir() const { return btImprimir_; }
    QPushButton *BotaoPdf() const { return btPdf_; }
    QStatusBar *Barra() const { return barra_; }

    // Ticks or unticks a node (by its index in the tree's order).
    void Marcar(int no);

    // How the report is shown: by default the print preview. Tests replace it.
    std::function<void(TRelatorio &)> visualizar;
    // Where the PDF goes: by default a file dialog. Tests replace it.
    std::function<QString()> escolherPdf;

    // Lays out the chosen blocks; nullptr after telling the user why.
    std::unique_ptr<TRelatorio> Montar();

public slots:
    void Imprimir();
    void GravarPdf();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void atualizar();
    bool naCaixa(QTreeWidgetItem *item, const QPoint &ponto) const;
    QTreeWidget *arvore_ = nullptr;
    QPushButton *btImprimir_ = nullptr, *btPdf_ = nullptr;
    QStatusBar *barra_ = nullptr;
    std::unique_ptr<ArvoreImpressao> indice_;
    QList<QTreeWidgetItem *> itens_;
};

class TfMain;
// Gives the main window's print action its effect.
void RegistrarImpressaoDados(TfMain *janela);
