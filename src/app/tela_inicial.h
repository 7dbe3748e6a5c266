#pragma once
// The initial screen ("Avisos"): notices, the version, and the state box.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfTelaInicial : public QDialog
{
    Q_OBJECT
public:
    // `somenteLeitura`: the state box disabled and the prompt hidden (the
    // main window's "Abrir Tela Inicial").
    explicit TfTelaInicial(const QString &estado, bool somenteLeitura = false, QWidget *parent = nullptr);

    QString Sigla() const;          // the box text as it stands
    static QStringList SiglasEstados();

    QComboBox *cbEstado;
    QLabel *lbVersao;
    QLabel *lbPrompt;
    QPushButton *btSite;           // the support site, drawn as a link
    QPushButton *btOk;

    void Ok();                     // upper-case and trim the box, then close

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool Normalizar();
    void AbrirSite();
    bool somenteLeitura_;
};

// Keeps the state chosen on the initial screen at start-up. Zelpa.cfg is
// rewritten (and synced to the disk) only when the state changed: otherwise
// the same text would be written back at every start.
bool GuardarEstadoEscolhido(const QString &sigla, QString *erro);

// A first start (no Zelpa.cfg yet) is no error: the program says that it
// prepared a new data folder, and where, before the initial screen asks the
// state. Titled as the program, with an information icon.
QString MensagemPrimeiroInicio(const QString &pasta);
void BoasVindas(const QString &pasta, QWidget *parent = nullptr);

inline constexpr const char *kSiteSuporte = "https://www.zelpa.org.br";
