#pragma once
// Screen notes: the table Observacoes keyed by the section title (its first
// 50 characters) and the modal notes window "Observações".

#include <QByteArray>
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

struct Observacao {
    int IdObservacao = -1;
    QString Tela;            // notes key: section title cut to 50 characters
    QString Titulo;
    QByteArray Texto;        // Observacao, RTF
    int Mostrar = 1;         // 1: shown when the section opens
};

// The notes key of a section title.
QString ChaveObservacao(const QString &titulo);

// Reads the note of a key; false when there is none (or on failure, with *erro).
bool LerObservacao(const QString &tela, Observacao *obs, QString *erro = nullptr);
// Creates the note of a section: Tela = the title's first 50 characters,
// Titulo = the title, Mostrar = 1.
bool CriarObservacao(const QString &titulo, Observacao *obs, QString *erro = nullptr);
bool ExcluirObservacao(int idObservacao, QString *erro = nullptr);

// The notes window: the title in a flat one-line field, the text as rich
// text, "Ok", the tick "Não exibir esta observação novamente" (ticked
// stores Mostrar = 0) and "Excluir" (only when editable). Both texts are
// read-only unless editable. On closing, what changed is written.
class TfObsZelpa : public QDialog
{
    Q_OBJECT
public:
    explicit TfObsZelpa(QWidget *parent = nullptr);

    void Carregar(const Observacao &obs, bool editavel);
    const Observacao &Nota() const { return obs_; }
    bool Excluida() const { return excluida_; }
    QString UltimoErro() const { return erro_; }

    QLineEdit *edTitulo;
    QTextEdit *edObservacao;
    QPushButton *btOk;
    QCheckBox *cbNaoExibir;
    QPushButton *btExcluir;

    void done(int r) override;

private:
    void btExcluirClick();
    bool gravar();

    Observacao obs_;
    bool editavel_ = false;
    bool excluida_ = false;
    bool gravada_ = false;
    QString erro_;
};

// Shows a note modally; returns the note as stored afterwards (Mostrar and,
// when editable, the texts). *excluida tells a deletion.
Observacao MostrarObservacao(QWidget *parent, const Observacao &obs, bool editavel, bool *excluida = nullptr);
