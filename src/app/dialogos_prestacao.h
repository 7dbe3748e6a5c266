#pragma once
// The dialogs that create, choose and delete reports.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QStyledItemDelegate;

// "ZELPA - Nova Prestação de Contas": the base year of a new report.
class TdlgNovaPC : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgNovaPC(QWidget *parent = nullptr);

    int Ano() const;
    QString TextoExercicio() const;     // "Exercício " + (year + 1)

    QSpinBox *edAno;
    QLabel *lbExercicio;
    QPushButton *btOk;
    QPushButton *btCancelar;

    // Shows the dialog and creates the report (all its rows in one
    // transaction). `aviso` (the main window's "Criando prestação de
    // contas..." label) is shown meanwhile. The new key, or -1.
    static int CriarPrestacao(QWidget *parent, QWidget *aviso = nullptr);

private:
    void AtualizarExercicio();
};

// The list of reports to choose from ("ZELPA - Abrir Prestação de Contas").
class TdlgSelecionarPC : public QDialog
{
    Q_OBJECT
public:
    enum Coluna { ColAno, ColId, ColNome, ColRc, ColPr, NumColunas };

    explicit TdlgSelecionarPC(const QString &titulo, QWidget *parent = nullptr);

    // Fills the grid; false when there is nothing to list (or it failed:
    // *erro set).
    bool Carregar(QString *erro = nullptr);
    int Linhas() const;
    int IdDaLinha(int linha) const;
    int IdAtual() const;              // key of the highlighted row, -1 when none
    bool Cancelado() const { return cancelado_; }

    // Writes one row's Ano and RETIFICADORA (administrator mode); a value
    // that is not valid is refused with a message and the grid shows the
    // stored one again.
    bool GravarLinha(int linha, QString *erro);
    bool Postar();                    // closes a cell being edited, keeping it
    void CancelarEdicao();            // closes it, dropping it

    QLabel *lbTitulo;
    QTableView *grade;
    QStandardItemModel *modelo;
    QPushButton *btOk, *btCancelar, *btGravar, *btCancelarEdicao;

    // Chooses a report. -1 when the list is empty (nothing shown) or on
    // "Cancelar" (the report context is then left as it was). Otherwise sets
    // PrestacaoAtual, AnoPrestacao and NomeEntidadePrestacao from the row.
    static int SelecionarPrestacao(QWidget *parent, const QString &titulo);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void AoMudarItem(class QStandardItem *item);
    QStyledItemDelegate *delegado_;
    bool administrador_;          // Ano and RETIFICADORA editable in place
    bool cancelado_ = false;
    bool carregando_ = false;
};

// The deletion of a report after the question; false when it was not asked
// for, not confirmed or failed (the failure is shown).
bool ConfirmarExcluirPrestacao(QWidget *parent, int idPrestacao);

inline constexpr const char *kNenhumaPrestacao =
    "Não há prestações de contas cadastradas. Use \"Nova prestação de contas\" para criar uma.";
