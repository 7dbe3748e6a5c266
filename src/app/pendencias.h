#pragma once
// The pendencies window: the list of a verification, errors in black and
// warnings in blue, rows appearing while the rules run; "Imprimir" previews
// the printout; a double-click opens the index entry where the pendency is
// mended and puts the focus in its field (Enter, Space or a double-click;
// F6 goes back to the list); the list can be narrowed to
// errors. Created once, owned by the main window (kept above it), never
// modal; a new verification refreshes it in place.

#include "verify/pendencias.h"
#include "verify/regras.h"
#include "verify/verificacao.h"

#include <QAbstractTableModel>
#include <QPointer>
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

    // Replaces the list with the result of another run (the verification
    // after a save), keeping the selected pendency and the scroll position.
    void Atualizar(int idPrestacao, const QList<Pendencia> &itens);

    // The index entry for the shown row opened in the main window, and the
    // field there focused.
    void AbrirLocal(const QModelIndex &linhaVisivel);
    void Imprimir();

    // Above the list: why a delivery was refused (the errors counted).
    void MostrarRecusa();

    // The list takes the keyboard again (F6 from the main window).
    void VoltarALista();

    // Where the window opens the first time: along the bottom of the main
    // window, so the field a jump shows stays in sight above it; it follows
    // the main window there. Once the user moves or resizes it elsewhere, the
    // user's place stays.
    void Posicionar();
    bool LugarDoUsuario() const { return lugarDoUsuario_; }

    // How the printout is shown (the print preview; tests replace it).
    std::function<void(TRelatorio &)> visualizar;
    // The rules run (nullptr: the catalogue; tests give their own).
    const QList<Regra> *regras = nullptr;

    QLabel *lbTitulo, *lbAjuda, *lbProgresso, *lbRecusa;
    QToolButton *btImprimir;
    QCheckBox *cbSomenteErros;
    QProgressBar *barra;
    QTableView *grade;
    ModeloPendencias *modelo;
    QSortFilterProxyModel *filtro;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The selected pendency and the scroll position, kept across refills.
    struct Posicao {
        Pendencia selecionada;
        int linha = -1;
        int rolagem = 0;
    };
    Posicao posicao() const;
    void restaurar(const Posicao &p);
    void mostrarResumo();

    // Keeps the field just focused in the main window out from under this window.
    void descobrir(QWidget *campo);
    // While the window lies across the lower edge of the main window's
    // section area, that area gives up the covered strip: the section is laid
    // out (and scrolls) in the part left in sight.
    void reservarEspaco();
    // Still lying along the bottom of the main window, where it opens.
    bool aoPeDoDono() const;

    int idPrestacao_ = -1;
    bool verificando_ = false;
    bool posicionada_ = false;
    bool posicionando_ = false;
    bool lugarDoUsuario_ = false;
    QPointer<QWidget> donoVigiado_;   // the main window whose moves it follows
};

// The key that goes back from a field to the pendencies list (and from the
// list to the field).
inline constexpr auto kTeclaPendencias = Qt::Key_F6;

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

// Verifies the open report and acts as a double-click on the first pendency
// whose line (Tipo, Campo, Mensagem, Problema separated by tabs) contains
// `texto`, letter case aside. False, with the reason, when none does.
bool AbrirPendencia(const QString &texto, QString *erro);

// The pendencies of the last verification of the open report, as the index
// and the status bar show them (empty before the first one).
const QList<Pendencia> &PendenciasDoIndice();

class TfMain;
// Gives the main window's verify action its effect.
void RegistrarVerificacao(TfMain *janela);
