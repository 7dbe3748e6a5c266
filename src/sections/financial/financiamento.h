#pragma once
// One-row-per-item list sections: a yes/no question stored in a single-row
// table and, while it is answered "Sim", the list of the report's rows in a
// read-only grid with a detail panel editing the current row. The public
// funding instruments, maintainers, donations, imports, exports and real
// estate are all declared as data over this one class.

#include "app/declaracao.h"

#include <QVariant>

#include <functional>

class QCheckBox;

// What answering "Não" does to the rows already in the list.
enum class AoResponderNao {
    ExcluirSePrimeiroTemValor,   // "Excluir Tudo" (two questions) when the first row's Valor is not 0
    ManterLinhas,                // the list is only hidden
};

struct DefFinanciamento {
    QString classe;              // "TscfFinanciamentoAuxilios"
    QString titulo;              // caption of the section
    QString tabela;              // the list's table
    QString tabelaResposta = QStringLiteral("DadosCadastrais");
    QString colunaResposta;      // "TemAuxilios"
    QString pergunta;
    QList<ColunaGrade> colunas;  // grid columns, in order
    QList<DefCampo> detalhe;     // detail editors, in order
    // Column order of pasted spreadsheet rows (the columns the list reads).
    QStringList ordemColagem;
    AoResponderNao aoResponderNao = AoResponderNao::ExcluirSePrimeiroTemValor;
    QString colunaTotal;         // summed in the footer ("Total do montante: R$ "); empty: no footer
    bool edicaoNaCelula = false;
    bool respostaCombo = false;  // the question as a drop-down instead of two choices
    QString focoAoNovo;          // editor receiving the cursor after "Novo Registro"
};

class TCustomFinanciamento : public TSecaoLista
{
    Q_OBJECT
public:
    TCustomFinanciamento(const DefFinanciamento &def, QWidget *parent = nullptr);

    const DefFinanciamento &Definicao() const { return def_; }
    void AbrirDados(int idPrestacao) override;

    // Pastes spreadsheet rows into the list: the clipboard's tab-separated
    // text is read by the grid (which checks every cell first).
    virtual void ColarPlanilha();

    QString TextoTotal() const;   // "Total do montante: R$ 1.234,56"; empty without a total

    // A CPF or CNPJ told by its length: the masked text, or empty with the
    // message ("CPF Inválido!", "CNPJ Inválido!") when it is not valid.
    static QString ConferirCpfCnpj(const QString &texto, QString *mensagem);

protected:
    bool eventFilter(QObject *alvo, QEvent *ev) override;

private:
    void conferirCpfCnpj(const QVariant &valor);
    DefFinanciamento def_;
    QVariant cnpjAceito_;   // the current row's last accepted CPF/CNPJ
};

// The declarations, by class name.
const QList<DefFinanciamento> &SecoesFinanciamento();
const DefFinanciamento *DefinicaoFinanciamento(const QString &classe);

// Imports: the exemption box "Isenta ou imune (-1)" stores -1 as the tax.
class TscfImportacoes : public TCustomFinanciamento
{
    Q_OBJECT
public:
    explicit TscfImportacoes(QWidget *parent = nullptr);
    QCheckBox *cbIsenta = nullptr;

private:
    void linhaMudou();
    void isentaClicada(bool marcada);
    double impostoLembrado_ = 0;
    bool ajustando_ = false;
};

// The list's "Imóvel" column: the description's first line, at most 100 characters.
QString PrimeiraLinhaImovel(const QString &descricao);

inline constexpr const char *kRotuloTotalMontante = "Total do montante: R$ ";
