#pragma once
// "Importar ECD...": the file choice (one book, or the books of the year),
// the reading with its progress and "Parar" on large files, the mapping
// window (the check of the file, each ECD account with a balance, its name
// and balance, the plan account chosen from a searchable list, where the
// choice came from) and the summary after. The work is done by src/ecd; this
// is only the window.
//
// The action lives in the Utilitários menu; the statement screens of the
// balance sheet, revenues, expenses and income statement have a button that
// runs it.

#include "ecd/importacao_ecd.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TfMain;

inline constexpr const char *kAcaoImportarEcd = "actImportarEcd";

class TdlgImportacaoEcd : public QDialog
{
    Q_OBJECT
public:
    TdlgImportacaoEcd(PreparacaoEcd &preparacao, const QString &arquivo, QWidget *parent = nullptr);

    QTableWidget *grade = nullptr;
    QLineEdit *edProcurar = nullptr;
    QCheckBox *ckSemConta = nullptr;
    QComboBox *cbConta = nullptr;
    QLabel *lbResumo = nullptr;
    QPlainTextEdit *edConferencia = nullptr;   // the check of the file, as zelpa-cli ecd --conferir prints it
    QPushButton *btImportar = nullptr;

    // Gives the item in row `linha` the plan account (empty: none), chosen
    // by the user.
    void Escolher(int linha, const QString &idConta);
    void Filtrar();

    void accept() override;   // only when every account has its plan account

private:
    void preencherLinha(int linha);
    void linhaAtualMudou();
    void atualizarResumo();

    PreparacaoEcd &p_;
    bool preenchendo_ = false;
};

// Runs the whole import for the open report (file, window, question,
// summary); the statement shown is saved first and shown again after.
void ImportarEcdNaJanela(TfMain *janela);
// The same after the file was chosen. True when the statements were filled.
bool ImportarArquivoEcdNaJanela(TfMain *janela, const QStringList &arquivos);
inline bool ImportarArquivoEcdNaJanela(TfMain *janela, const QString &arquivo)
{
    return ImportarArquivoEcdNaJanela(janela, QStringList{arquivo});
}
// The button of the statement screens: runs the main window's action.
QPushButton *CriarBotaoImportarEcd(QWidget *pai);
// Gives the main window's action its effect.
void RegistrarImportacaoEcd(TfMain *janela);
