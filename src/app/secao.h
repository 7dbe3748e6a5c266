#pragma once
// The section framework's contract: the base class of every section shown in
// the main window's section host, and the registry of section classes by the
// class names the report index uses.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TabelaCache;
struct LocalPendencia;

// Base of every section (a panel filling the section host).
class TCustomZelpaChildForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomZelpaChildForm(QWidget *parent = nullptr);
    ~TCustomZelpaChildForm() override;

    // The five virtual operations, in this order.
    virtual bool HaAlteracoes();
    virtual void AbrirDados(int idPrestacao);
    virtual void GravarDados();
    virtual void CancelarDados();
    virtual void FecharTela();        // writes pending changes, then destroys the section

    // The header buttons (also the main window's "Salvar alterações" and
    // "Cancelar alterações" while this section is shown).
    void Gravar();
    void Cancelar();

    QString Titulo() const;

    // --- header strip ------------------------------------------------------
    QFrame *Panel1 = nullptr;          // grey strip, 24 pixels high
    QLabel *lbCaption = nullptr;       // the title; also the key of the section's notes
    QToolButton *btObs = nullptr;      // "Observações"
    QToolButton *btGravar = nullptr;   // "Gravar as informações desta tela"
    QToolButton *btCancelar = nullptr; // "Descartar as alterações desta tela"
    QToolButton *btAjuda = nullptr;    // hidden in every section
    QLabel *lbHelpJumpId = nullptr;    // AjudaAtual; shown in administrator mode

    void DefinirTitulo(const QString &titulo);
    // Notes key: the title cut to its first 50 characters.
    QString ChaveObservacoes() const;
    // Area below the header where the section places its controls.
    QWidget *Corpo() const { return corpo_; }
    QVBoxLayout *LayoutCorpo() const;

    // The section's main dataset ("MainDataSource"; nullptr for sections
    // without data) and every dataset taking part in its save and cancel.
    TabelaCache *MainDataSource() const { return principal_; }
    const QList<TabelaCache *> &Conjuntos() const { return conjuntos_; }

    // btGravar enabled exactly when HaAlteracoes; btCancelar follows it.
    void AtualizarBotoes();

    // Notes of the section (btObs): asks to create one when there is none
    // ("Não há observações registradas para esta tela. Deseja criar?"),
    // then shows the notes window.
    void btObsClick();
    // Shows the section's note when there is one (the registration
    // sections' link label); never creates one.
    void MostrarObservacoesExistentes();
    bool TemObservacao() const { return idObservacao_ >= 0; }
    // Reads the section's note again (key ChaveObservacoes()).
    void RecarregarObservacoes();

    // Message of the last save that failed; empty after a good one.
    QString UltimoErro() const { return ultimoErro_; }
    // A save that failed left what was typed unsaved.
    bool GravacaoFalhou() { return !ultimoErro_.isEmpty() && HaAlteracoes(); }

    // Saves before the section is left for good (closing the program or the
    // report, opening or deleting a report, another index entry). When the
    // save fails the user chooses (kPerguntaFalhaGravacao): try again,
    // discard what was typed, or cancel. False for cancel: the section and
    // what was typed stay as they were and the caller must not go on.
    bool GravarAntesDeSair();

    // The editor where a pendency is mended (its row chosen, its tab page
    // shown); nullptr when the section has none. The default looks through
    // the section's field forms and list grids (app/salto.cpp).
    virtual QWidget *CampoDaPendencia(const LocalPendencia &local);

Q_SIGNALS:
    void alteracoesMudaram(bool haAlteracoes);
    // Something the report index depends on changed (classification, seat state...).
    void reconstruirIndice();
    // The section wrote its changes (the main window refreshes the report summary).
    void dadosGravados();

protected:
    // Names and the Tab order in reading order, each time the section shows.
    void showEvent(QShowEvent *e) override;
    // The main dataset: opened by AbrirDados for the report; a single-row or
    // list table without rows gets one row in memory (written only once
    // something was typed in it). It is also the first dataset saved.
    void DefinirMainDataSource(TabelaCache *tabela);
    // A further dataset: part of HaAlteracoes, GravarDados and CancelarDados
    // (the section opens it itself).
    void AdicionarConjunto(TabelaCache *tabela);
    // Opens a dataset for the report, swallowing failures (empty controls).
    bool AbrirConjunto(TabelaCache *tabela, int idPrestacao, bool anexarSeVazia);
    // Writes the datasets' cached changes in one transaction, after `antes`
    // (further writes of the section, may be empty); each dataset then keeps
    // or undoes its written state. On failure the message is shown and the
    // caches keep what was typed for another try.
    bool GravarEmTransacao(const QList<TabelaCache *> &pendentes,
                           const std::function<bool(QString *)> &antes = {});
    // Told by a section's own writes (inside GravarEmTransacao's `antes`)
    // that rows it read were changed by another program since: the save
    // fails and the user chooses to reload or to keep what was typed.
    void AcusarAlteracaoExterna() { alteracaoExterna_ = true; }
    // Reads the section's stored rows again; with `manterDigitado` what was
    // typed here is put back over them (and saved next), otherwise dropped.
    // The default does it for the section's datasets.
    virtual void RecarregarDados(bool manterDigitado);

private:
    void aplicarModoAdministrador();
    void mostrarJanelaObservacoes();

    QWidget *corpo_ = nullptr;
    TabelaCache *principal_ = nullptr;
    QList<TabelaCache *> conjuntos_;
    int idObservacao_ = -1;
    int mostrarObservacao_ = 0;
    QString ultimoErro_;
    bool fechando_ = false;
    bool avisarFalha_ = true;       // GravarAntesDeSair asks instead
    bool alteracaoExterna_ = false;
    bool regravar_ = false;         // "Manter o digitado": save again over the rows read anew
    bool cancelouAlteracaoExterna_ = false;
};

inline constexpr const char *kPerguntaDescartar = "Deseja realmente descartar as alterações?";
inline constexpr const char *kFalhaGravacao = "Não foi possível gravar as alterações desta tela.";
// The question after a failed save when the section is being left, and its
// answers.
enum class EscolhaFalhaGravacao { TentarNovamente, Descartar, Cancelar };
inline constexpr const char *kPerguntaFalhaGravacao =
    "O que foi digitado continua na tela. Tente novamente depois de resolver o problema, descarte as "
    "alterações desta tela ou cancele para continuar nela.";
inline constexpr const char *kTentarNovamente = "Tentar novamente";
inline constexpr const char *kDescartarAlteracoes = "Descartar alterações";
EscolhaFalhaGravacao PerguntarFalhaGravacao(QWidget *pai, const QString &motivo);
// Another program changed what a section read before it saved.
enum class EscolhaAlteracaoExterna { Recarregar, ManterDigitado, Cancelar };
inline constexpr const char *kAlteracaoExterna =
    "Outro programa (o zelpa-cli ou outra cópia do Zelpa) alterou os dados desta tela depois que ela foi aberta. "
    "\"Recarregar\" mostra o que está gravado agora e descarta o que foi digitado aqui; \"Manter o digitado\" "
    "grava o que foi digitado aqui sobre os dados atuais (os totais são calculados de novo); \"Cancelar\" "
    "continua na tela sem gravar.";
inline constexpr const char *kRecarregar = "Recarregar";
inline constexpr const char *kManterDigitado = "Manter o digitado";
EscolhaAlteracaoExterna PerguntarAlteracaoExterna(QWidget *pai);
inline constexpr const char *kPerguntaCriarObservacao =
    "Não há observações registradas para esta tela. Deseja criar?";

// Section classes by name ("TscfCadastro"). Sections register themselves
// through the explicit registration function of their library, called by
// the program's main() (static registration would be dropped by the linker).
using CriadorSecao = std::function<TCustomZelpaChildForm *(QWidget *parent)>;
void RegistrarSecao(const QString &classe, CriadorSecao criador);
bool SecaoRegistrada(const QString &classe);
// nullptr when the class is not built yet (the host then stays empty).
TCustomZelpaChildForm *CriarSecao(const QString &classe, QWidget *parent);

// The section shown, one per process; nullptr when none.
TCustomZelpaChildForm *&SecaoAtual();

// Screen context of the shell.
struct ContextoTela {
    QString TelaAtual;      // caption of the index entry shown
    QString AjudaAtual;     // "IDH_" + help keyword
    bool IndiceAtivo = false;
};
ContextoTela &Tela();
