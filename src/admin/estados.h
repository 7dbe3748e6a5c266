#pragma once
// The state table editor: the texts and emblem each state's printouts carry.
// Closing it makes the state shown the program's configured state.

#include "admin/core/estados.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TfEstados : public QDialog
{
    Q_OBJECT
public:
    explicit TfEstados(QWidget *parent = nullptr);

    // Shows the state with this abbreviation, writing a pending edit first;
    // false when that edit could not be written (the window stays on it).
    bool MostrarSigla(const QString &sigla);
    bool Mover(int indice);
    bool Gravar();                 // writes the row shown when it was edited
    void Cancelar();               // back to the row as stored
    bool CarregarBrasao(const QString &arquivo);
    QString SiglaAtual() const;
    bool Alterado() const { return alterado_; }

    QComboBox *cbEstado;
    QLabel *lbBrasao, *lbData;
    QLineEdit *edNomeMP, *edNomePGJ, *edNomePF, *edNomeCAO, *edSede;
    QTextEdit *edApresentacao, *edManualEstado, *edAnoBase;
    QPushButton *btPrimeiro, *btAnterior, *btProximo, *btUltimo, *btGravar, *btCancelar, *btFechar;

    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void MostrarAtual();
    void MostrarBrasao();
    void Alterou();

    QList<TextosEstado> estados_;
    int atual_ = -1;
    QByteArray brasao_;
    bool alterado_ = false;
    bool carregando_ = false;
};

// Shows the editor modally, then the program follows the state it closed on.
void MostrarEstados(QWidget *parent);
