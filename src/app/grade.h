#pragma once
// Editable grids over a cached table, on Qt's model/view: the model asks the
// cache only for the rows the view paints, so opening and moving between
// rows cost the same for ten rows or twenty thousand.
//
// How to declare one (see also app/declaracao.h for whole list sections):
//
//   // A statement-like grid: the report's account rows of one prefix, the
//   // account name and row kind joined read-only from the plan, bands and
//   // bold totals by row kind, a calculated column and a totals footer.
//   auto *contas = new TabelaCache("ContasDemonstrativos", {"IDCONTA", "VALOR", "VALORANTERIOR"}, this);
//   DefConsulta q;
//   q.juncoes = "JOIN PlanoDemonstrativos p ON p.IdConta = t.IDCONTA AND p.Ano = :Ano";
//   q.lidas = {{"NomeConta", "p.NomeConta"}, {"Multiplicador", "p.Multiplicador"}};
//   q.filtro = "t.IDCONTA LIKE :Prefixo";
//   q.ordem = "p.Sequencia";
//   q.parametros = {{"Ano", 2017}, {"Prefixo", "1.%"}};
//   contas->DefinirConsulta(q);
//
//   DefGrade g;
//   g.colunas = {
//       {"NomeConta", "Conta"},                                  // joined: read-only
//       {"VALOR", "Ano-base", {}, TipoCampo::Moeda, false, {}, true},       // editable, totalled
//       {"VALORANTERIOR", "Ano anterior", {}, TipoCampo::Moeda, true},      // read-only
//   };
//   g.aparencia = [](const TabelaCache &t, int i) {              // row look by row kind
//       AparenciaLinha a;
//       const int m = InteiroDe(t.Valor(i, "Multiplicador"));
//       a.negrito = m < 4;
//       a.somenteLeitura = m != 4;                               // only posting accounts are typed
//       if (m == 0) a.fundo = QColor(0xDD, 0xDD, 0xDD);
//       return a;
//   };
//   g.linhaNoTotal = [](const TabelaCache &t, int i) { return InteiroDe(t.Valor(i, "Multiplicador")) == 4; };
//   g.novo = g.excluir = g.excluirTudo = g.colar = false;   // a plan grid has fixed rows
//   auto *grade = new GradeEditavel(g, contas, Corpo());
//
// Writes go only to the table the cache edits; joined columns are never
// written. A list grid (`gravarAoMudarLinha`) writes each row as soon as
// the user leaves it, like a list section; otherwise rows wait for the
// section's save (one transaction).

#include "app/campos.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class LayoutFluxo;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// --- columns and looks --------------------------------------------------------------

struct ColunaGrade {
    QString coluna;               // column of the cache (its table's or a joined one)
    QString titulo;
    // Shown text of a value; empty: formatted by `tipo`.
    std::function<QString(const QVariant &)> texto;
    TipoCampo tipo = TipoCampo::Texto;   // format and in-cell editor
    bool somenteLeitura = false;
    // Calculated column: shown from the row, never edited (`coluna` may be empty).
    std::function<QVariant(const TabelaCache &, int linha)> calculo;
    bool total = false;           // summed in the footer, in whole cents
    int largura = 0;              // width in characters; 0: from the title and kind
    QList<OpcaoCampo> opcoes;     // Combo/Opcoes: shown texts of the stored values
    Caixa caixa = Caixa::Mista;
    int casas = 2;                // Decimal/Percentual

    bool Editavel() const { return !somenteLeitura && !calculo && !coluna.isEmpty(); }
};

struct AparenciaLinha {
    bool negrito = false;
    QColor fundo;                 // invalid: the view's own (bands when asked)
    QColor texto;
    bool somenteLeitura = false;  // no cell of the row is edited
};

struct DefGrade {
    QList<ColunaGrade> colunas;
    std::function<AparenciaLinha(const TabelaCache &, int linha)> aparencia;
    // Rows counted in the totals footer (empty: every row).
    std::function<bool(const TabelaCache &, int linha)> linhaNoTotal;
    QString tituloTotal = QStringLiteral("Total");
    bool faixas = true;           // alternate row colours
    bool ordenavel = false;       // clicking a title sorts the view (the stored order stays)
    // More columns than any screen holds: they keep their widths and the
    // grid scrolls sideways, instead of narrowing down to their titles.
    bool rolagemLateral = false;
    bool edicaoNaCelula = true;   // false: the grid only shows, a detail panel edits
    bool novo = true, excluir = true, excluirTudo = true, colar = true;
    bool gravarAoMudarLinha = true;   // list sections: a row is written when the user leaves it
    QString legendaNovo = QStringLiteral("Novo Registro");
    QString legendaExcluir = QStringLiteral("Excluir Registro");
    QString perguntaExcluir;      // question before deleting a row; empty: kPerguntaExcluirRegistro
    // Answering "Não" to the question: whether the rows go (after "Excluir
    // Tudo"'s two questions). Empty: whenever a stored row exists.
    std::function<bool(const TabelaCache &)> excluirAoResponderNao;
    // Detail panel editing the current row (under the buttons).
    QList<DefGrupo> detalhe;
    QList<RegraCampo> regrasDetalhe;
    // "&Colar": the columns the copied text fills, in its order, each read
    // as its grid column or detail field of the same name, else by the
    // table's column kind (empty: the editable grid columns in order); and
    // further checks of a pasted value by column (false: the cell is refused).
    QStringList ordemColagem;
    QHash<QString, std::function<bool(const QVariant &lido, QVariant *valor, QString *motivo)>> conferirColagem;
};

// --- the model -------------------------------------------------------------------------

class ModeloGrade : public QAbstractTableModel
{
    Q_OBJECT
public:
    ModeloGrade(const DefGrade &def, TabelaCache *tabela, QObject *parent = nullptr);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &i, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;

    const ColunaGrade &Coluna(int c) const { return def_.colunas[c]; }
    TabelaCache *Tabela() const { return tabela_; }
    QVariant Valor(int linha, int coluna) const;
    QString Texto(int linha, int coluna) const;
    // Footer: the sum of a totalled column in whole cents (0 for others).
    qint64 TotalCentavos(int coluna) const;

Q_SIGNALS:
    void totaisMudaram();

private:
    void recontar();                    // every row's share of the totals
    void contarLinha(int linha, int sinal, bool avisar = true);
    bool noTotal(int linha) const;

    DefGrade def_;
    TabelaCache *tabela_;
    QList<int> colunasTotal_;
    QList<qint64> totais_;              // per entry of colunasTotal_
    QList<QList<qint64>> parcelas_;     // [entry][row]: the row's share, kept to update in O(1)
    QPair<int, int> inserindo_{0, -1};  // rows being inserted
};

// In-cell editor: the field kinds' own editors.
class DelegadoCampo : public QStyledItemDelegate
{
public:
    DelegadoCampo(ModeloGrade *modelo, QObject *parent);
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    void setEditorData(QWidget *editor, const QModelIndex &i) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &i) const override;

private:
    ModeloGrade *modelo_;
};

// --- the grid widget ------------------------------------------------------------------

// Buttons (new, delete, delete all, paste), the optional yes/no question
// that shows the list only while answered "Sim", the grid, its totals
// footer and the optional detail panel.
class GradeEditavel : public QWidget
{
    Q_OBJECT
public:
    GradeEditavel(const DefGrade &def, TabelaCache *tabela, QWidget *parent = nullptr);

    // The yes/no question above the list, on its own (single-row) cache:
    // the list shows only while the answer is 1 ("Sim"); answering "Não"
    // with rows asks the two questions of "Excluir Tudo".
    void DefinirPergunta(TabelaCache *respostas, const DefCampo &pergunta);
    FormularioCampos *Pergunta() const { return pergunta_; }
    bool ListaVisivel() const;

    TabelaCache *Tabela() const { return tabela_; }
    ModeloGrade *Modelo() const { return modelo_; }
    QTableView *Grade() const { return grade_; }
    QTableView *Rodape() const { return rodape_; }
    FormularioCampos *Detalhe() const { return detalhe_; }
    QPushButton *BotaoNovo() const { return btNovo_; }
    QPushButton *BotaoExcluir() const { return btExcluir_; }
    QPushButton *BotaoExcluirTudo() const { return btExcluirTudo_; }
    QPushButton *BotaoColar() const { return btColar_; }
    // A button of the section's own in the button row, after the grid's.
    void AdicionarBotao(QPushButton *botao);

    // The cache row shown at a view row and back (they differ when sorted).
    int LinhaDaVista(int linhaVista) const;
    int VistaDaLinha(int linha) const;
    void IrParaLinha(int linha);

    // Writes the current row when it has changes (list grids); false, with
    // the message shown and the row's edit dropped, on failure.
    bool PostarLinha();
    void NovoRegistro();
    void ExcluirRegistro();     // asks first
    void ExcluirTudo();         // asks twice; one transaction
    // Pastes clipboard text (tab-separated, one row per line) as new rows,
    // into the paste columns in their order, without the paste window.
    // False, with a message listing the cells that cannot be read, when the
    // text cannot be read; nothing is added then. A list grid writes the
    // rows in one transaction (a long paste under the wait window, whose
    // "Parar" leaves nothing).
    bool ColarTexto(const QString &texto);
    // The clipboard's text through the paste window (TfColar): the rows are
    // shown before they are added.
    void Colar();
    QList<struct ColunaColar> ColunasColagem() const;
    void AtualizarGrade();      // after the cache was reloaded

Q_SIGNALS:
    void linhaGravada();
    // Rows pasted, or deleted, were written at once (a list grid): the
    // section tells the main window as after its own save.
    void registrosGravados();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ajustarColunas();
    void aoMudarLinhaAtual(int linhaVista, int anterior);
    void atualizarRodape();
    void atualizarBotoes();
    void atualizarColar();
    void mostrarLista();
    void respostaMudou();
    bool colarLido(const class TextoColado &texto, const QList<struct ColunaColar> &colunas);

    DefGrade def_;
    TabelaCache *tabela_;
    ModeloGrade *modelo_;
    QSortFilterProxyModel *ordem_ = nullptr;
    QTableView *grade_;
    QTableView *rodape_ = nullptr;
    QWidget *lista_;            // everything the question shows or hides
    FormularioCampos *detalhe_ = nullptr;
    FormularioCampos *pergunta_ = nullptr;
    TabelaCache *respostas_ = nullptr;
    QString colunaPergunta_;
    QPushButton *btNovo_ = nullptr;
    QPushButton *btExcluir_ = nullptr;
    QPushButton *btExcluirTudo_ = nullptr;
    QPushButton *btColar_ = nullptr;
    LayoutFluxo *barra_ = nullptr;     // the button row
    QList<int> larguras_, minimas_;    // column widths wished for, and down to the titles
    bool movendo_ = false;
    bool postando_ = false;
    bool temTextoColar_ = false;
};

// A list section's body as the registration sections use it: a read-only
// grid of the rows and a detail panel editing the current row.
class GradeLista : public GradeEditavel
{
    Q_OBJECT
public:
    GradeLista(const QList<DefGrupo> &detalhe, const QList<ColunaGrade> &colunas, TabelaCache *tabela,
               const QList<RegraCampo> &regras = {}, QWidget *parent = nullptr);
};

inline constexpr const char *kFalhaGravarRegistro = "Falha ao gravar este registro. Por favor, tente novamente.";
inline constexpr const char *kPerguntaExcluirRegistro = "Deseja realmente excluir este registro?";
inline constexpr const char *kPerguntaExcluirTudo = "Deseja realmente excluir TODOS registros?";
inline constexpr const char *kPerguntaExcluirTudo2 = "Tem certeza que deseja excluir TODOS OS REGISTROS?";
inline constexpr const char *kNotaColar =
    "* Existe a possibilidade de importação de dados do excel utilizando o botão COLAR (consulte o manual)";
