#pragma once
// The initial endowment (or initial social capital): its nominal amount,
// reference date and description, and, for information only, the amount
// corrected to today by a chosen price index.

#include "app/declaracao.h"
#include "store/correcao.h"

class QComboBox;
class QLabel;
class QPushButton;

class TscfDotacao : public TSecaoFormulario
{
    Q_OBJECT
public:
    explicit TscfDotacao(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;

    // Recomputes the corrected amount with the chosen index.
    void Calcula();
    // The index tables offered for the reference date (keeps the chosen one).
    void AtualizarTabelas();

    QComboBox *cbIndice = nullptr;
    QPushButton *btCalcula = nullptr;
    QLabel *lbResultado = nullptr;    // "R$ ..."
    QLabel *lbDataIndice = nullptr;   // "Valores atualizados para ..." or the error
    QLabel *lbMoeda = nullptr;        // symbol of the currency in force at the reference date
    int TabelaEscolhida() const { return tabela_num_; }

private:
    int tabela_num_ = 0;   // the chosen index table
};

inline constexpr const char *kExplicacaoDotacao =
    "Esta ficha permite a visualização do valor corrigido - teórico - da Dotação inicial (fundações) ou "
    "Capital/Investimento inicial ou Patrimônio Social inicial, quando da constituição da Organização, até a data "
    "indicada na tela. Para tanto, selecione e indique a Data de Referência, digite o Valor da Dotação Inicial ou "
    "capital inicial integralizado (Patrimônio Social). A seguir, clique sobre o botão <Calcula> e será apresentado o "
    "valor correspondente dessa Dotação inicial ou Capital/Investimento inicial ou Patrimônio Social inicial, "
    "integralizado, até a data indicada na tela. Esta informação é meramente indicativa não representando o valor "
    "contábil.";
