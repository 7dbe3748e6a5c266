#pragma once
// The employee data section: the organisation's RAIS declaration read from
// the file the government's program wrote, its establishments and bonds in
// two grids, the pay summary of an establishment, the negative declaration,
// the eSocial statement (base years after 2018) and the printed list.
//
// Everything here works through the RAIS library (rais/*): the section only
// asks, shows and reopens. Opening the section writes nothing; the eSocial
// answer changes only when the user saves it or when an operation on the
// RAIS data actually happened (an import, a negative declaration, a
// deletion).

#include "app/secao.h"
#include "rais/resumo_rais.h"

#include <QAbstractTableModel>

class GradeEditavel;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class TabelaCache;

// The pay summary of the bonds shown (read-only, sorted on demand).
class ModeloResumoRais : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Definir(QList<LinhaResumoRais> linhas);
    void Ordenar(int coluna);
    const QList<LinhaResumoRais> &Linhas() const { return linhas_; }
    static QString ColunaDe(int coluna);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;

private:
    QList<LinhaResumoRais> linhas_;
};

// " 8.1.1. ;RAIS"
class TscfRAIS : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    explicit TscfRAIS(QWidget *parent = nullptr);

    bool HaAlteracoes() override;
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;
    void CancelarDados() override;

    // The buttons. btLerClick asks for the file, then reads it with LerArquivo.
    void btLerClick();
    void LerArquivo(const QString &arquivo);
    void btExcluirClick();
    void btRaisNegativaClick();
    void btEsocialClick();
    void btGravarEsocialClick();
    void btImprimirClick();
    void btPdfClick();
    bool GravarPdf(const QString &arquivo);
    // Control+Delete on the establishment grid.
    void ExcluirEstabelecimento();
    // Double click on the bonds: the pay summary and back.
    void AlternarResumo();
    bool ResumoVisivel() const;

    TabelaCache *Estabelecimentos() const { return estabelecimentos_; }
    TabelaCache *Vinculos() const { return vinculos_; }
    GradeEditavel *GradeEstabelecimentos() const { return gradeEstab_; }
    GradeEditavel *GradeVinculos() const { return gradeVinc_; }
    QTableView *GradeResumo() const { return gradeResumo_; }
    ModeloResumoRais *Resumo() const { return resumo_; }
    QTabWidget *Paginas() const { return paginas_; }
    bool PaginaRaisVisivel() const;
    bool PaginaEsocialVisivel() const;

    QPushButton *btLer = nullptr;
    QPushButton *btExcluir = nullptr;
    QPushButton *btRaisNegativa = nullptr;
    QPushButton *btEsocial = nullptr;
    QToolButton *btImprimir = nullptr;
    QToolButton *btPdf = nullptr;
    QTextEdit *mmDeclaracao = nullptr;
    QCheckBox *cbTemEsocial = nullptr;
    QPushButton *btGravarEsocial = nullptr;
    QLabel *lbVinculos = nullptr;

protected:
    bool eventFilter(QObject *alvo, QEvent *ev) override;

private:
    void reabrir(qint64 idRaisAtual = -1);
    void abrirVinculos();
    void lerCadastro();
    void mostrarPagina(bool esocial);
    void atualizarGravarEsocial();
    bool respostaDiferente() const;
    // Records that the organisation delivers the RAIS (an operation on it happened).
    void marcarSemEsocial();
    qint64 idRaisAtual() const;
    void avisar(const QString &texto);

    int id_ = -1;
    TabelaCache *estabelecimentos_;
    TabelaCache *vinculos_;
    GradeEditavel *gradeEstab_;
    GradeEditavel *gradeVinc_;
    QTableView *gradeResumo_;
    ModeloResumoRais *resumo_;
    QStackedWidget *pilhaVinculos_;
    QTabWidget *paginas_;
    QWidget *paginaRais_;
    QWidget *paginaEsocial_;
    QString nomeEntidade_, cnpj_;
    bool temEsocialGravado_ = false;
};

// Bonds read at a time as the bond grid shows them.
inline constexpr int kVinculosPorPagina = 32;
inline constexpr const char *kTituloRais = "RAIS - Relação Anual de Informações Sociais";
inline constexpr const char *kPaginaRais = "Informações da Rais";
inline constexpr const char *kPaginaEsocial = "Declaração de desobrigação da entrega da RAIS (eSocial)";
inline constexpr const char *kPerguntaExcluirVinculosRais = "Deseja excluir os vínculos deste registro?";
inline constexpr const char *kPerguntaExcluirDuplicidadesRais = "Deseja excluir as duplicidades para este CNPJ?";
inline constexpr const char *kOperacaoRealizadaRais = "Operação realizada com sucesso!";
