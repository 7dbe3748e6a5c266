#pragma once
// The institution profiles window: profiles, the accounts of each for a plan
// year, and the upkeep of that year's plan rows.

#include "admin/core/perfis.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

class TfGrupos : public QDialog
{
    Q_OBJECT
public:
    explicit TfGrupos(QWidget *parent = nullptr);

    void Recarregar();                 // profiles, plan and accounts from the database
    QString PerfilAtual() const;
    int AnoAtual() const;
    bool NovoPerfil();
    bool GravarPerfil();
    bool ExcluirPerfil();
    bool AdicionarConta();             // the plan's current account into the profile
    bool RemoverConta();               // the profile's current account out of it
    void MoverPlano(int passo);        // previous/next plan account
    bool NovaConta();
    bool GravarConta();
    bool ExcluirConta();               // asks first

    QTabWidget *paginas;
    QComboBox *cbAno;
    QTableWidget *gradePerfis, *gradeItens, *gradeItens2, *gradePlano;
    QLineEdit *edCodigo, *edDescricao;
    QLabel *lbTituloPerfil;
    QLineEdit *edIdConta, *edSequencia, *edIdContaIgual, *edNomeConta;
    QSpinBox *edNivel;
    QPushButton *btNovoPerfil, *btGravarPerfil, *btExcluirPerfil, *btAdicionar, *btRemover, *btAnterior, *btProximo,
        *btNovaConta, *btGravarConta, *btExcluirConta, *btAtualizar;

private:
    void MostrarPerfil(int linha);
    void CarregarItens();
    void CarregarPlano(const QString &manterConta);
    void MostrarConta(int linha);
    void Avisar(const QString &texto);

    QList<Perfil> perfis_;
    QList<ItemPerfil> itens_;
    QList<ContaPlano> plano_;
    QString perfilAtual_;              // code as stored; empty for a new profile
    QString contaAtual_;               // code as stored; empty for a new account
    bool carregando_ = false;
};

void MostrarGrupos(QWidget *parent);
