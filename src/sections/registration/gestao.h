#pragma once
// Governance, institution, purposes, accounting, lawsuits and the
// informational pages of the report index. Most are field tables on the
// framework's single-row form or list; code lives only where a section has
// behaviour of its own (choosers, dual lists, dialogs, moving rows).

#include "app/declaracao.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

void RegistrarSecoesGestao();

// --- governing bodies ------------------------------------------------------------------

class TscfInformacoesOrgaos : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfInformacoesOrgaos(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;
};

class TscfGovernanca : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfGovernanca(QWidget *parent = nullptr);
};

inline constexpr const char *kCadastreOrgaos =
    "Cadastre os Órgãos da Instituição antes de preencher seus integrantes.";

// The denominations of the report's bodies a member may belong to (deliberative,
// management, internal control; the empty ones left out).
QStringList OrgaosDaPrestacao(QSqlDatabase db, int idPrestacao);

// A member's own window: Brazilian (`estrangeiro` false) or foreign. Edits one
// row of DadosMembros; a new member exists only in memory until saved.
class TdlgEdicaoMembro : public QDialog
{
    Q_OBJECT
public:
    // idPessoa < 0: a new member of the report.
    TdlgEdicaoMembro(int idPrestacao, int idPessoa, bool estrangeiro, QWidget *parent = nullptr);
    // False (message shown) when the report has no bodies yet.
    bool Preparado() const { return preparado_; }
    // Applies the mandate rule and writes the row; false (message shown,
    // values kept) when the write fails or a required field is empty.
    bool Salvar();
    // The row was written (by the save button or by closing the window).
    bool Gravou() const { return gravou_; }

    TabelaCache *Membro() const { return membro_; }
    FormularioCampos *Formulario() const { return formulario_; }
    QLabel *lbCabecalho = nullptr;
    QPushButton *btGravar = nullptr;
    QPushButton *btCancelar = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void terminoMudou();
    TabelaCache *membro_;
    FormularioCampos *formulario_ = nullptr;
    bool estrangeiro_;
    bool preparado_ = true;
    bool terminado_ = false;
    bool gravou_ = false;
};

class TscfMembrosOrgaos : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    explicit TscfMembrosOrgaos(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    bool HaAlteracoes() override { return false; }

    void Novo(bool estrangeiro);
    void Alterar();
    void Excluir();
    TabelaCache *Lista() const { return lista_; }
    GradeEditavel *Grade() const { return grade_; }

private:
    void editar(int idPessoa, bool estrangeiro);
    TabelaCache *lista_;
    GradeEditavel *grade_;
    int id_ = -1;
};

// --- institution and identification ------------------------------------------------------

class TscfInstituicao : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfInstituicao(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;
    TabelaCache *Instituidores() const { return instituidores_; }
    GradeEditavel *GradeInstituidores() const { return grade_; }

private:
    TabelaCache *instituidores_;
    GradeEditavel *grade_;
};

// The code as shown for the base year (9430800 -> "9430-8/00"); defined
// with the verification views, which show codes the same way.
QString FormatarCnae(const QString &codigo, int ano);
int ExercicioCnae(int ano);
int ExercicioNatureza(int ano);
// Upper case of a search text without its accents ("saude" finds "SAÚDE").
QString MaiusculasPesquisa(const QString &s);

class TFEscolheCNAE : public QDialog
{
    Q_OBJECT
public:
    explicit TFEscolheCNAE(QWidget *parent = nullptr);
    // Rebuilds the tree from the CNAE version of the base year.
    void Preencher(QSqlDatabase db, int ano);
    // Searches: from the top (collapsing every node), next, previous. False:
    // nothing found (the selection stays).
    bool PesquisarDoInicio(const QString &texto);
    bool ProcurarProxima(const QString &texto);
    bool ProcurarAnterior(const QString &texto);
    // Code of the selected node (text before its first "-"), empty when none.
    QString CodigoEscolhido() const;

    QTreeWidget *tvCnae;
    QLineEdit *edPesquisa;
    QPushButton *btPesquisar, *btProxima, *btAnterior, *btEscolher;
    QLabel *lbResultado;   // "Nada encontrado ..." under the search

private:
    QString ultimaPesquisa_;
    QList<QTreeWidgetItem *> emOrdem() const;
    bool procurar(const QString &texto, int passo);   // from the selected node, forwards or backwards
};

// Replaceable chooser run (tests answer it): returns the chosen code or empty.
using ExecutarEscolhaCnae = std::function<QString(TFEscolheCNAE *)>;
void DefinirExecutarEscolhaCnae(ExecutarEscolhaCnae f);

// A replaceable run of the chooser of the legal natures offered for a base
// year ("999-9 - Nome", value the code; tests answer it from the list).
using EscolhaNatureza = std::function<QString(const QList<OpcaoCampo> &)>;
void DefinirEscolhaNatureza(EscolhaNatureza f);

class TscfIdentificacao : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfIdentificacao(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;
    TabelaCache *Outros2() const { return outros2_; }
    FormularioCampos *FormularioOutros2() const { return form2_; }
    // The chooser, its tree built for the open report's year on first use.
    TFEscolheCNAE *Escolha();
    // Runs the chooser; the code of the chosen node, empty when none.
    QString EscolherCodigoCnae();
    void EscolherCnae(int qual);   // the choose button of 1 main, 2 and 3 secondary

private:
    TabelaCache *outros2_;
    FormularioCampos *form2_;
    TFEscolheCNAE *escolha_;
    int anoArvore_ = -1;        // year the tree was built for; -1: not built since opening
};

// --- purposes and registrations ----------------------------------------------------------

class TscfFinalidade : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfFinalidade(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;
    // Adds the area (false, with a beep, when the report already has it).
    bool AdicionarArea(const QString &idConta);
    void RemoverArea();
    TabelaCache *Areas() const { return areas_; }
    QListWidget *lbTodas = nullptr;
    QListWidget *lbEscolhidas = nullptr;

private:
    void mostrarEscolhidas();
    TabelaCache *areas_;
    QList<QPair<QString, QString>> plano_;
};

class TscfRegistros : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfRegistros(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;
    TabelaCache *Registros() const { return registros_; }

private:
    TabelaCache *registros_;
    GradeEditavel *grade_;
};

// --- accounting, audits and opinions -------------------------------------------------------

class TscfResponsavelDemonstrativos : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfResponsavelDemonstrativos(QWidget *parent = nullptr);
};

class TscfInformacoesBalanco : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfInformacoesBalanco(QWidget *parent = nullptr);
};

class TscfAuditoria : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfAuditoria(QWidget *parent = nullptr);
};

class TscfPareceres : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfPareceres(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;

private:
    int auditoria_ = 0;
};

// --- lawsuits --------------------------------------------------------------------------

class TscfAcoesJudiciais : public TSecaoLista
{
    Q_OBJECT
public:
    explicit TscfAcoesJudiciais(QWidget *parent = nullptr) : TscfAcoesJudiciais(true, parent) {}
    // Moves the current row to the other list; false (message shown) on failure.
    bool Transferir();
    QPushButton *btTransferir = nullptr;

protected:
    TscfAcoesJudiciais(bool re, QWidget *parent);

private:
    bool re_;
};

class TscfAcoesJudiciais2 : public TscfAcoesJudiciais
{
    Q_OBJECT
public:
    explicit TscfAcoesJudiciais2(QWidget *parent = nullptr) : TscfAcoesJudiciais(false, parent) {}
};

inline constexpr const char *kFalhaTransferencia =
    "Houve falha na transferência. O registro foi transferido, mas não foi excluído. ";

// --- activities report, closing sections and informational pages -----------------------------

class TscfAtividadesLivre : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfAtividadesLivre(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
};

class TscfResponsavelPreenchimento : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfResponsavelPreenchimento(QWidget *parent = nullptr);
};

class TscfObservacoes : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfObservacoes(QWidget *parent = nullptr);
};

class TscfQuestionarioOpiniaoPrestacao : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfQuestionarioOpiniaoPrestacao(QWidget *parent = nullptr);
};

// A page that only shows text: nothing to open, save or cancel.
class TSecaoInformativa : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    TSecaoInformativa(const QString &titulo, QWidget *parent);
    bool HaAlteracoes() override { return false; }
    void AbrirDados(int) override {}
    void GravarDados() override {}
    void CancelarDados() override {}
    QTextEdit *Texto() const { return texto_; }

protected:
    // Shows RTF (or plain text when it is not RTF).
    void MostrarRtf(const QByteArray &rtf);
    QTextEdit *texto_;
};

// The configured state's presentation text of one column of UF.
class TSecaoTextoEstado : public TSecaoInformativa
{
    Q_OBJECT
public:
    TSecaoTextoEstado(const QString &titulo, const QString &coluna, QWidget *parent);
};

class TscfApresentacao : public TSecaoTextoEstado
{
    Q_OBJECT
public:
    explicit TscfApresentacao(QWidget *parent = nullptr);
};
class TscfManuaEstado : public TSecaoTextoEstado
{
    Q_OBJECT
public:
    explicit TscfManuaEstado(QWidget *parent = nullptr);
};
class TscfAnoBasePrestContas : public TSecaoTextoEstado
{
    Q_OBJECT
public:
    explicit TscfAnoBasePrestContas(QWidget *parent = nullptr);
};
class TscfMudancasZELPA : public TSecaoInformativa
{
    Q_OBJECT
public:
    explicit TscfMudancasZELPA(QWidget *parent = nullptr);
};
class TscfApresentacaoRais : public TSecaoInformativa
{
    Q_OBJECT
public:
    explicit TscfApresentacaoRais(QWidget *parent = nullptr);
};
class TscfCadastroApresentacao : public TSecaoInformativa
{
    Q_OBJECT
public:
    explicit TscfCadastroApresentacao(QWidget *parent = nullptr);
};
