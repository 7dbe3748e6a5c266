#pragma once
// The financial statement screens: one section class for every statement,
// each a declaration (MembroDemonstrativo of store/totais.h) rendered by
// TCustomDemonstrativos. The rows are the screen's cached edit (a
// ContasDemonstrativos); every keystroke in a value cell reaches it and the
// core recomputes the totals, shares and mirrors at once; nothing reaches
// the database before the screen is saved (one transaction with the mirror
// amounts for other statements).

#include "app/secao.h"
#include "store/totais.h"

#include <QAbstractTableModel>
#include <QHash>

struct ColunaColar;
class FormularioCampos;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;
class TabelaCache;

// True while one totalling walk runs (process-wide): changes the walk
// makes are not taken as the user's.
bool &EmCalculo();

// The grid's model over the cached rows.
class ModeloDemonstrativo : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Coluna { Codigo, Nome, Valor, Perc, AnoAnterior, Colunas };
    ModeloDemonstrativo(const MembroDemonstrativo &membro, ContasDemonstrativos *contas, QObject *parent);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &i, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;

    void Recarregar();
    void LinhasMudaram(const QList<int> &linhas);
    QString Texto(int linha, int coluna) const;

Q_SIGNALS:
    // The user typed a value (already in the row): position of the row.
    void valorDigitado(int linha);

private:
    const MembroDemonstrativo &membro_;
    ContasDemonstrativos *contas_;
};

class TCustomDemonstrativos : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    TCustomDemonstrativos(const MembroDemonstrativo &membro, QWidget *parent = nullptr);

    bool HaAlteracoes() override;
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;
    void CancelarDados() override;
    void RecarregarDados(bool manterDigitado) override;

    const MembroDemonstrativo &Membro() const { return membro_; }
    ContasDemonstrativos &Contas() { return contas_; }
    ModeloDemonstrativo *Modelo() const { return modelo_; }
    QTableView *Grade() const { return grade_; }
    FormularioCampos *Pergunta() const { return pergunta_; }
    FormularioCampos *LinhaEmpregados() const { return linhaEmpregados_; }
    QPlainTextEdit *Nota() const { return nota_; }

    // A value typed in the row at `linha` (the grid's path, usable by tests
    // and by paste): recomputes through the core.
    bool DefinirValor(int linha, double valor);
    // Pastes a column of amounts from the current row down over the rows
    // that take a value; false, with the message shown, when a line cannot
    // be read or there are more values than such rows (nothing changes then).
    bool ColarValores(const QString &texto);
    // "&Colar": the clipboard's values in the paste window, then ColarValores.
    void Colar();
    // Clicks on a row: the composition panel opens on a generic account that
    // must be itemised.
    void LinhaEscolhida(int linha);
    int LinhaAtual() const;

    // Composition panel.
    QWidget *PainelComposicao() const { return painel_; }
    QTableWidget *ItensComposicao() const { return itens_; }
    QLabel *TotalComposicao() const { return lbTotal_; }
    void InserirItemComposicao();
    void ExcluirItemComposicao();
    void ConfirmarComposicao();    // OK
    void CancelarComposicao();

    void Imprimir();
    void Calculadora();

    // An account named by a pendency ("conta:" and its code): its row, or
    // the first row typed under it, current in the value column.
    QWidget *CampoDaPendencia(const LocalPendencia &local) override;

    QToolButton *btImprimir = nullptr;
    QToolButton *btCalculadora = nullptr;
    QPushButton *btColar = nullptr;

private:
    ColunaColar colunaColar() const;
    void posEdicao(int linha);
    void totalizar(MomentoTotais momento, int linha);
    void mostrarGrade();
    void respostaMudou();
    void atualizarNota();
    void abrirComposicao(int linha);
    void atualizarTotalComposicao();
    bool gradeVisivel() const;

    const MembroDemonstrativo &membro_;
    ContasDemonstrativos contas_;
    ContasDemonstrativos originais_;       // as read (the cached edit's base)
    QHash<QString, EspelhoPendente> espelhos_;   // mirror amounts for other statements
    bool alterado_ = false;                // the user changed something
    OpcoesTotais opcoes_;
    int idPrestacao_ = -1;
    ModeloDemonstrativo *modelo_;
    QTableView *grade_;
    QPlainTextEdit *nota_;
    bool carregandoNota_ = false;
    TabelaCache *respostas_ = nullptr;
    FormularioCampos *pergunta_ = nullptr;
    TabelaCache *empregados_ = nullptr;          // the tax-return mirror's number of employees
    FormularioCampos *linhaEmpregados_ = nullptr;
    QWidget *painel_;
    QLabel *lbContaComposicao_;
    QLineEdit *edValorComposicao_;
    QTableWidget *itens_;
    QLabel *lbTotal_;
    int linhaComposicao_ = -1;
};

// Registers every statement screen with the section factory.
void RegistrarSecoesDemonstrativos();

inline constexpr const char *kSoCamposNumericos = "Utilize a calculadora somente em campos numéricos";
