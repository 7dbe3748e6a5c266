#pragma once
// The single-row financial and management sections, the benefits
// questionnaire, and the registration of every section of this library.

#include "app/declaracao.h"

#include <QMap>

class QLabel;
class QRadioButton;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

void RegistrarSecoesFinanceiras();

// Employment, accounting regime and SPED; the employee count decides
// whether the benefits questionnaire is in the index.
class TscfPorte : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfPorte(QWidget *parent = nullptr);

private:
    void aoAlterar(const QString &campo, const QVariant &valor);
};

// Budget: the tab on resources applied is labelled for this state or for
// the other states, or hidden, from where the organisation is seated.
class TscfOrcamento : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfOrcamento(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
};

// One block per question of the benefits plan; each answer is written as
// soon as it is given.
class TscfRecursosHumanos : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    explicit TscfRecursosHumanos(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void FecharTela() override;

    struct Bloco {
        int questao = 0;
        QWidget *quadro = nullptr;
        QRadioButton *sim = nullptr;
        QRadioButton *nao = nullptr;
        QLineEdit *valor1 = nullptr;
        QLineEdit *valor2 = nullptr;
        QLabel *rotulo1 = nullptr;
        QLabel *rotulo2 = nullptr;
    };
    const QMap<int, Bloco> &Blocos() const { return blocos_; }
    // Writes the block's answer; false (message shown, row unchanged) when
    // an amount is not a number.
    bool GravarBloco(int questao);

private:
    void construir();
    bool eventFilter(QObject *alvo, QEvent *ev) override;

    TabelaCache *respostas_;
    QScrollArea *rolagem_;
    QWidget *conteudo_ = nullptr;
    QMap<int, Bloco> blocos_;
    int idPrestacao_ = -1;
};

inline constexpr const char *kValorInvalidoBeneficio = "\"%1\" não é um valor válido.";
