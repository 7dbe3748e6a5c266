/*
 * Stores and shows notes attached to screens, kept in the Observacoes table under a key made from
 * the first 50 characters of a title. LerObservacao, CriarObservacao and ExcluirObservacao read,
 * insert and delete a row. The modal TfObsZelpa dialog shows one note as rich text; whichever way
 * it closes, done calls gravar, which writes only the columns that changed. MostrarObservacao runs
 * the dialog and reports whether the note was deleted.
 */
#include "app/observacoes.h"

#include "app/acessibilidade.h"
#include "app/campos.h"
#include "app/utilitarios_ui.h"
#include "print/rtf.h"
#include "store/banco.h"
#include "store/dados.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextEdit>
#include <QVBoxLayout>

// Only trailing spaces are removed; a title of 50 characters or fewer keeps all its text apart
// from them.
QString ChaveObservacao(const QString &titulo)
{
    // A cut that ends on a blank would leave a key no stored note matches.
    QString chave = titulo.left(50);
    while (chave.endsWith(QLatin1Char(' ')))
        chave.chop(1);
    return chave;
}

bool LerObservacao(const QString &tela, Observacao *obs, QString *erro)
{
    QString e;
    const auto linhas = LerLinhas(Dados().db(), QStringLiteral("Select * from Observacoes where Tela=:Tela"),
                                  {{QStringLiteral("Tela"), ChaveObservacao(tela)}}, &e);
    // The query error is passed out only when the caller gave a place for it; no row yields false
    // either way, so false can mean absent or failed.
    if (!e.isEmpty() && erro)
        *erro = e;
    if (linhas.isEmpty())
        return false;
    // If several rows share the key, the first one returned is used.
    const QSqlRecord &r = linhas.first();
    obs->IdObservacao = r.value(QStringLiteral("IdObservacao")).toInt();
    obs->Tela = r.value(QStringLiteral("Tela")).toString();
    obs->Titulo = r.value(QStringLiteral("Titulo")).toString();
    const QVariant texto = r.value(QStringLiteral("Observacao"));
    // Notes shipped as plain text are shown as they are.
    obs->Texto = texto.typeId() == QMetaType::QByteArray ? texto.toByteArray() : texto.toString().toUtf8();
    if (texto.typeId() != QMetaType::QByteArray && !texto.isNull() && !EhRtf(obs->Texto))
        obs->Texto = RtfDeTextoSimples(texto.toString());
    obs->Mostrar = r.value(QStringLiteral("Mostrar")).toInt();
    return true;
}

bool CriarObservacao(const QString &titulo, Observacao *obs, QString *erro)
{
    Observacao o;
    o.Tela = ChaveObservacao(titulo);
    o.Titulo = titulo;
    o.Mostrar = 1;
    // Stays -1 until the insert reports the new row's key; no note text is written on creation.
    qint64 chave = -1;
    const bool ok = EmTransacao(
        Dados().db(),
        [&](QString *e) {
            return InserirLinha(Dados().db(), Esquema::Obter(u"Observacoes"),
                                {{QStringLiteral("Tela"), o.Tela},
                                 {QStringLiteral("Titulo"), o.Titulo},
                                 {QStringLiteral("Mostrar"), o.Mostrar}},
                                &chave, e);
        },
        erro);
    // On failure the caller's obs is left untouched.
    if (!ok)
        return false;
    o.IdObservacao = int(chave);
    if (obs)
        *obs = o;
    return true;
}

bool ExcluirObservacao(int idObservacao, QString *erro)
{
    return EmTransacao(
        Dados().db(),
        [&](QString *e) {
            return Executar(Dados().db(), QStringLiteral("DELETE FROM Observacoes WHERE IdObservacao = :id"),
                            {{QStringLiteral("id"), idObservacao}}, e);
        },
        erro);
}

TfObsZelpa::TfObsZelpa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fObsZelpa"));
    setWindowTitle(QStringLiteral("Observações"));
    setModal(true);
    resize(560, 420);
    auto *l = new QVBoxLayout(this);
    edTitulo = new QLineEdit(this);
    edTitulo->setObjectName(QStringLiteral("edTitulo"));
    edTitulo->setFrame(false);
    // The title length is limited to the width the schema declares for its column.
    edTitulo->setMaxLength(Esquema::Obter(u"Observacoes").coluna(u"Titulo")->largura);
    QFont f = edTitulo->font();
    f.setBold(true);
    edTitulo->setFont(f);
    l->addWidget(edTitulo);
    edObservacao = new QTextEdit(this);
    edObservacao->setObjectName(QStringLiteral("edObservacao"));
    l->addWidget(edObservacao, 1);
    auto *baixo = new QHBoxLayout;
    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    cbNaoExibir = new QCheckBox(QStringLiteral("Não exibir esta observação novamente"), this);
    cbNaoExibir->setObjectName(QStringLiteral("cbNaoExibir"));
    btExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btExcluir->setObjectName(QStringLiteral("btExcluir"));
    baixo->addWidget(btOk);
    baixo->addWidget(cbNaoExibir);
    baixo->addStretch();
    baixo->addWidget(btExcluir);
    l->addLayout(baixo);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btExcluir, &QPushButton::clicked, this, &TfObsZelpa::btExcluirClick);
    edTitulo->setAccessibleName(QStringLiteral("Título"));
    edObservacao->setAccessibleName(QStringLiteral("Observação"));
    PrepararDialogo(this, btOk);
}

void TfObsZelpa::Carregar(const Observacao &obs, bool editavel)
{
    // Resets the per-showing flags, so a reused dialog does not carry over an earlier deletion,
    // save or error.
    obs_ = obs;
    editavel_ = editavel;
    excluida_ = false;
    gravada_ = false;
    erro_.clear();
    edTitulo->setText(obs.Titulo);
    edTitulo->setReadOnly(!editavel);
    LerRtf(obs.Texto, edObservacao->document());
    // Clearing the modified flag after loading means gravar writes the text only if the user edits
    // it.
    edObservacao->document()->setModified(false);
    edObservacao->setReadOnly(!editavel);
    // The checkbox is the inverse of Mostrar: it is checked for any value other than 1.
    cbNaoExibir->setChecked(obs.Mostrar != 1);
    btExcluir->setVisible(editavel);
}

void TfObsZelpa::btExcluirClick()
{
    // With a negative id nothing is deleted, and since erro_ was cleared on loading, no message is
    // shown.
    if (obs_.IdObservacao < 0 || !ExcluirObservacao(obs_.IdObservacao, &erro_)) {
        if (!erro_.isEmpty())
            AvisarCampo(this, QStringLiteral("Não foi possível excluir a observação.\n") + erro_);
        return;
    }
    excluida_ = true;
    // Setting gravada_ makes the following done skip writing to the deleted row.
    gravada_ = true;
    accept();
}

bool TfObsZelpa::gravar()
{
    // Writes at most once per showing; a note with a negative id has no row to update.
    if (gravada_ || obs_.IdObservacao < 0)
        return true;
    QVariantMap mudou;
    const int mostrar = cbNaoExibir->isChecked() ? 0 : 1;
    if (mostrar != obs_.Mostrar)
        mudou.insert(QStringLiteral("Mostrar"), mostrar);
    QByteArray texto = obs_.Texto;
    if (editavel_) {
        if (edTitulo->text() != obs_.Titulo)
            mudou.insert(QStringLiteral("Titulo"), edTitulo->text());
        if (edObservacao->document()->isModified()) {
            // An emptied editor stores an empty byte array rather than the RTF of an empty
            // document.
            texto = edObservacao->document()->isEmpty() ? QByteArray() : EscreverRtf(edObservacao->document());
            mudou.insert(QStringLiteral("Observacao"), texto);
        }
    }
    // The note is marked as saved before the write, so a failed write is not retried by a later
    // done call.
    gravada_ = true;
    if (mudou.isEmpty())
        return true;
    const bool ok = EmTransacao(
        Dados().db(),
        [&](QString *e) {
            return AtualizarLinha(Dados().db(), Esquema::Obter(u"Observacoes"), obs_.IdObservacao, mudou, e);
        },
        &erro_);
    // The kept note takes the new values only when the write succeeded.
    if (ok) {
        obs_.Mostrar = mostrar;
        obs_.Titulo = edTitulo->text();
        obs_.Texto = texto;
    }
    return ok;
}

void TfObsZelpa::done(int r)
{
    // Every way of closing, Ok, Excluir, Escape or the window's close, reaches done; a failed
    // write is reported, but the dialog still closes.
    if (!gravar())
        AvisarCampo(this, QStringLiteral("Não foi possível gravar a observação.\n") + erro_);
    QDialog::done(r);
}

Observacao MostrarObservacao(QWidget *parent, const Observacao &obs, bool editavel, bool *excluida)
{
    // The dialog is parented to the top-level window of parent, or has no parent when none is
    // given.
    TfObsZelpa janela(parent ? parent->window() : nullptr);
    janela.Carregar(obs, editavel);
    janela.exec();
    if (excluida)
        *excluida = janela.Excluida();
    return janela.Nota();
}
