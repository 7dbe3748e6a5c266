#pragma once
// The pendencies window: the list of a verification, errors in black and
// warnings in blue, rows appearing while the rules run; "Imprimir" previews
// the printout; a double-click opens the index entry where the pendency is
// mended; the list can be narrowed to errors. Created once, never modal.

#include "verify/pendencias.h"
#include "verify/regras.h"
#include "verify/verificacao.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;
class TRelatorio;

class ModeloPendencias : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloPendencias(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    void Limpar();
    void Acrescentar(const Pendencia &p);
    const QList<Pendencia> &Itens() const { return itens_; }

private:
    QList<Pendencia> itens_;
};

class TfPendencias : public QWidget
{
    Q_OBJECT
public:
    explicit TfPendencias(QWidget *parent = nullptr);

    // Runs the verification of a report of the working database, showing
    // the list as it grows. Save the section shown first (the caller).
    ResultadoVerificacao Verificar(int idPrestacao, QString *erro);
    bool Verificando() const { return verificando_; }

    const QList<Pendencia> &Itens() const { return modelo->Itens(); }
    int IdPrestacao() const { return idPrestacao_; }

    // The index entry for the shown row and opening it in the main window.
    void AbrirLocal(const QModelIndex &linhaVisivel);
    void Imprimir();

    // How the printout is shown (the print preview; tests replace it).
    std::function<void(TRelatorio &)> visualizar;
    // The rules run (nullptr: the catalogue; tests give their own).
    const QList<Regra> *regras = nullptr;

    QLabel *lbTitulo, *lbAjuda, *lbProgresso;
    QToolButton *btImprimir;
    QCheckBox *cbSomenteErros;
    QProgressBar *barra;
    QTableView *grade;
    ModeloPendencias *modelo;
    QSortFilterProxyModel *filtro;

private:
    ListaPendencias lista_;
    int idPrestacao_ = -1;
    bool verificando_ = false;
};

// The window, created on first use; lives until the program ends.
TfPendencias *JanelaPendencias();

// Verification as the delivery action uses it: saves the section shown,
// opens the report, runs everything into the window. True when the report
// has at least one "Erro" or could not be verified (the reason was shown):
// then nothing may be delivered.
bool VerificarPrestacao(int idPrestacao);

// The action "Verificar prestação de contas" on the open report: the
// verification and its outcome message.
void VerificarPrestacaoAtual();

class TfMain;
// Gives the main window's verify action its effect.
void RegistrarVerificacao(TfMain *janela);
