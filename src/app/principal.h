#pragma once
// The main window: toolbar and actions, the background, the report index
// and the section host, and the operations on the open report.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomZelpaChildForm;

class TfMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfMain(QWidget *parent = nullptr);
    // At start-up the window is built while the fonts are still being read:
    // without the status bar, which measures text (CompletarJanela adds it
    // before the window is shown), and without the report area, hidden
    // until a report is opened (made by GarantirArea when first needed; the
    // methods that use it call it).
    enum SemTexto { Incompleta };
    explicit TfMain(SemTexto, QWidget *parent = nullptr);
    void CompletarJanela();
    void GarantirArea() const;
    ~TfMain() override;

    static TfMain *Instancia();      // the main window, nullptr when none

    // Opens a report: saves and closes the section shown, fills the report
    // context, shows the work area and builds the index. False (and a
    // message) when the report does not exist.
    bool AbrirPrestacao(int idPrestacao);
    // Rebuilds the index for the open report and re-selects the entry shown;
    // the section shown stays open.
    void ReconstruirIndice();
    // Saves the section shown and unbinds the edit actions.
    void SalvarTelaAtual();
    // The section factory: closes the section shown and shows the one of the
    // index entry with this caption (none for a group entry).
    void MostrarTela(const QString &titulo);
    // Closes the open report (its sections save their pending changes).
    // False when a save failed and the user chose to stay: nothing closed.
    bool FecharPrestacao();
    // Saves the section shown before it is left; when the save fails the
    // user chooses to try again, discard or cancel (false: stay as it was).
    bool GravarTelaAntesDeSair();
    // The entry change procedure for a node about to be selected; false when
    // the change must be refused.
    bool MudarEntrada(QTreeWidgetItem *novo);
    // After a report was created or opened from the toolbar: the program's
    // presentation entry selected and its section shown.
    void MostrarApresentacao();
    // Opens the report (when it is not the open one) and shows the index
    // entry with this caption (none: the presentation). False, with a
    // message for the user, when the report or the entry does not exist;
    // the program goes on as it was. The pendency list's jump uses it too.
    bool AbrirEntrada(int idPrestacao, const QString &titulo, QString *erro);
    // Shows the window maximized, within the screen's available area.
    void MostrarNaTela();

    int PrestacaoAberta() const { return prestacaoAberta_; }
    QString Legenda() const;                 // "ZELPA/RJ (2026 Compilação 1)"
    QStringList TextosIndice() const;        // nodes depth-first, two blanks per level
    QTreeWidgetItem *ItemDoIndice(const QString &texto) const;

    // Actions by their names ("actNovaPC"); nullptr when unknown.
    QAction *Acao(const QString &nome) const;
    // Gives an action whose operation is built elsewhere its effect; until
    // then the action stays disabled whatever the window asks of it. A
    // second call replaces the first effect (an action runs one operation).
    void DefinirEfeito(const QString &nome, std::function<void()> efeito);

    // Widgets other parts of the program and the tests reach.
    QWidget *fundo;                 // background shown while no report is open
    QLabel *lbTitulo, *lbNomeMP, *lbNomePGJ, *lbNomePF, *lbNomeCAO;
    QLabel *lbCriando;              // "Criando prestação de contas..."
    QWidget *areaTrabalho = nullptr;
    QSplitter *divisor = nullptr;
    QTreeWidget *tvIndice = nullptr;
    QWidget *hostSecao = nullptr;
    QLabel *painel0 = nullptr, *painel1 = nullptr;      // status bar panels
    QToolButton *iniciarBtn, *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *btAdmin;
    QMenu *menuIniciar, *menuEditar, *menuPC, *menuImpressao, *menuUtilitarios, *menuAdmin;

Q_SIGNALS:
    // The index was built anew or emptied (its items replaced).
    void indiceMudou();
    // The section shown wrote its changes.
    void secaoGravada();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QAction *CriarAcao(const QString &nome, const QString &legenda, const QString &dica, bool habilitada,
                       bool pendente = false);
    void CriarAcoes();
    void CriarBarra();
    void CriarFundo();
    void CriarAreaTrabalho();
    void AbrirMenu(QToolButton *botao, QMenu *menu, int deslocamento);
    void Habilitar(QAction *a, bool habilitada);
    void ConstruirArvore();
    void AoMudarItem(QTreeWidgetItem *atual, QTreeWidgetItem *anterior);
    void FecharSecao(TCustomZelpaChildForm *secao);
    void ExecutarSalvar();
    void ExecutarCancelar();
    void Vincular(TCustomZelpaChildForm *secao);
    void Desvincular();
    void AtualizarTextosFundo();
    void AtualizarNomeEntidade();      // status panel 1 after a section wrote
    void EditarAreaTransferencia(const char *metodo);
    void AbrirManual(const QString &arquivo, const QString &titulo);

    void actNovaPCExecute();
    void actAbrirPCExecute();
    void actExcluirPCExecute();

    QHash<QString, QAction *> acoes_;
    QSet<QAction *> semEfeito_;             // operations not built yet
    QHash<QAction *, QMetaObject::Connection> efeitos_;
    QHash<QAction *, bool> desejado_;       // enabling the window asked for
    QPointer<TCustomZelpaChildForm> vinculada_;
    int prestacaoAberta_ = -1;
    // Held while the report is open: the command line's writing commands
    // refuse it meanwhile (and the program refuses a report they hold).
    std::unique_ptr<class QLockFile> travaPrestacao_;
    bool revertendo_ = false;
};

// The main window's operations for the rest of the program (they do nothing
// when there is no main window).
TfMain *JanelaPrincipal();
bool AbrirPrestacao(int idPrestacao);
void ReconstruirIndice();
void SalvarTelaAtual();
