/*
 * Builds the state table editor: a combo of states, name and seat fields, an emblem label and
 * three formatted-text tabs, with buttons that step through the rows. The rows are read once into
 * estados_ when the dialog is built. atual_ indexes the row on screen, and MostrarAtual copies
 * that row into the widgets with carregando_ set, so the signals fired while loading do not set
 * alterado_. Every move (the buttons, the combo, MostrarSigla) goes through Mover, which calls
 * Gravar first, so a write that fails keeps the current row. done writes any pending edit, then
 * applies the state shown to the program and refreshes the main window.
 */
#include "admin/estados.h"
#include "app/acessibilidade.h"

#include "app/principal.h"
#include "app/utilitarios_ui.h"
#include "print/rtf.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

TfEstados::TfEstados(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfEstados"));
    setWindowTitle(QStringLiteral("Textos para impressão"));
    resize(621, 589);

    auto *topo = new QHBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("Configurações dos MPs Estaduais"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    // Clicking this button accepts the dialog, which goes through done, so it writes a pending
    // edit and applies the state shown.
    btFechar = new QPushButton(QStringLiteral("?"));
    btFechar->setToolTip(QStringLiteral("Maiores informações de preenchimento para esta tela"));
    btFechar->setFixedWidth(32);
    topo->addWidget(titulo, 1);
    topo->addWidget(btFechar);

    cbEstado = new QComboBox;
    lbBrasao = new QLabel;
    lbBrasao->setFixedSize(90, 100);
    lbBrasao->setFrameShape(QFrame::Box);
    lbBrasao->setAlignment(Qt::AlignCenter);
    lbBrasao->setToolTip(QStringLiteral("Clique duas vezes para carregar outro brasão"));
    // The filter lets eventFilter catch a double click on the emblem and offer a new image.
    lbBrasao->installEventFilter(this);
    edNomeMP = new QLineEdit;
    edNomePGJ = new QLineEdit;
    edNomePF = new QLineEdit;
    edNomeCAO = new QLineEdit;
    edSede = new QLineEdit;
    // Today's date as DataDasCartas formats it, set once when the dialog is built.
    lbData = new QLabel(DataDasCartas(QDate::currentDate()));
    auto *sede = new QHBoxLayout;
    sede->addWidget(edSede, 1);
    sede->addWidget(lbData);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("UF:"), cbEstado);
    form->addRow(QStringLiteral("Brasão:"), lbBrasao);
    form->addRow(QStringLiteral("Denominação do\nMinistério Público:"), edNomeMP);
    form->addRow(QStringLiteral("Procuradoria Geral de Justiça:"), edNomePGJ);
    form->addRow(QStringLiteral("Promotoria de Fundações"), edNomePF);
    form->addRow(QStringLiteral("Centro de Apoio:"), edNomeCAO);
    form->addRow(QStringLiteral("Local da Sede/Capital:"), sede);

    auto *abas = new QTabWidget;
    edApresentacao = new QTextEdit;
    edManualEstado = new QTextEdit;
    edAnoBase = new QTextEdit;
    abas->addTab(edApresentacao, QStringLiteral("Carta de apresentação"));
    abas->addTab(edManualEstado, QStringLiteral("Manual Estado"));
    abas->addTab(edAnoBase, QStringLiteral("Ano Base"));

    auto *nav = new QHBoxLayout;
    // The accessible name is the first word of the tip, so "Gravar as alterações" gives "Gravar"
    // and "Primeiro" stays "Primeiro". Buttons are laid out in the order they are made.
    auto botao = [&](const QString &t, const QString &dica) {
        auto *b = new QPushButton(t);
        b->setToolTip(dica);
        b->setAccessibleName(dica.section(QLatin1Char(' '), 0, 0));
        nav->addWidget(b);
        return b;
    };
    btPrimeiro = botao(QStringLiteral("|<"), QStringLiteral("Primeiro"));
    btAnterior = botao(QStringLiteral("<"), QStringLiteral("Anterior"));
    btProximo = botao(QStringLiteral(">"), QStringLiteral("Próximo"));
    btUltimo = botao(QStringLiteral(">|"), QStringLiteral("Último"));
    btGravar = botao(QStringLiteral("Gravar"), QStringLiteral("Gravar as alterações"));
    btCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Descartar as alterações"));
    nav->addStretch();

    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(nav);
    l->addLayout(form);
    l->addWidget(abas, 1);

    QString erro;
    // Combo item i matches estados_[i], and the item's data is the abbreviation that findData
    // looks up. A load error is only reported, and the dialog still opens with the rows in
    // estados_.
    estados_ = ListarEstados(Dados().db(), &erro);
    for (const TextosEstado &e : std::as_const(estados_))
        cbEstado->addItem(e.UF, e.Sigla);
    if (!erro.isEmpty())
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());

    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btPrimeiro, &QPushButton::clicked, this, [this] { Mover(0); });
    // The index may fall outside the list; Mover clamps it, so on the first row, -1 becomes 0,
    // equals atual_, and nothing happens.
    connect(btAnterior, &QPushButton::clicked, this, [this] { Mover(atual_ - 1); });
    connect(btProximo, &QPushButton::clicked, this, [this] { Mover(atual_ + 1); });
    connect(btUltimo, &QPushButton::clicked, this, [this] { Mover(int(estados_.size()) - 1); });
    connect(btGravar, &QPushButton::clicked, this, [this] { Gravar(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    // activated comes only from the user. When Mover cannot write the pending edit, the combo is
    // set back to the row still shown.
    connect(cbEstado, &QComboBox::activated, this, [this](int i) {
        if (!Mover(i))
            cbEstado->setCurrentIndex(atual_);
    });
    // textEdited fires only for typing, not for setText; QTextEdit has only textChanged, which
    // loading also fires, hence carregando_ in Alterou.
    for (QLineEdit *e : {edNomeMP, edNomePGJ, edNomePF, edNomeCAO, edSede})
        connect(e, &QLineEdit::textEdited, this, &TfEstados::Alterou);
    for (QTextEdit *e : {edApresentacao, edManualEstado, edAnoBase})
        connect(e, &QTextEdit::textChanged, this, &TfEstados::Alterou);

    PrepararDialogo(this, btGravar);
    // Starts on the program's configured state, or on the first row when that abbreviation is not
    // listed. atual_ starts at -1, so Gravar returns at once and the row loads; with no rows,
    // Mover returns false and the fields stay blank.
    const int i = cbEstado->findData(Programa().SiglaEstado);
    Mover(i < 0 ? 0 : i);
}

void TfEstados::Alterou()
{
    if (!carregando_)
        alterado_ = true;
}

QString TfEstados::SiglaAtual() const
{
    // Empty when no row is shown, for instance when the state list is empty.
    return atual_ >= 0 && atual_ < estados_.size() ? estados_[atual_].Sigla : QString();
}

void TfEstados::MostrarBrasao()
{
    // An absent or undecodable image gives a null pixmap and clears the label. Otherwise the image
    // is stretched to the label's fixed 90×100 without keeping its proportions.
    QPixmap p;
    p.loadFromData(brasao_);
    lbBrasao->setPixmap(p.isNull() ? QPixmap() : p.scaled(lbBrasao->size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
}

void TfEstados::MostrarAtual()
{
    carregando_ = true;
    // An out-of-range atual_ shows a default TextosEstado, which clears every field.
    const TextosEstado e = atual_ >= 0 && atual_ < estados_.size() ? estados_[atual_] : TextosEstado();
    // setCurrentIndex does not emit activated, so this does not loop back into Mover.
    cbEstado->setCurrentIndex(atual_);
    edNomeMP->setText(e.NomeMP);
    edNomePGJ->setText(e.NomePGJ);
    edNomePF->setText(e.NomePF);
    edNomeCAO->setText(e.NomeCAO);
    edSede->setText(e.Sede);
    LerRtf(e.Apresentacao, edApresentacao->document());
    LerRtf(e.ManualEstado, edManualEstado->document());
    LerRtf(e.AnoBase, edAnoBase->document());
    // The cleared flags let Gravar tell which formatted texts the user touched.
    for (QTextEdit *t : {edApresentacao, edManualEstado, edAnoBase})
        t->document()->setModified(false);
    // The emblem being edited is held apart from the row, so a newly loaded image shows without
    // changing estados_ until it is written.
    brasao_ = e.Brasao;
    MostrarBrasao();
    alterado_ = false;
    carregando_ = false;
}

bool TfEstados::Mover(int indice)
{
    if (estados_.isEmpty())
        return false;
    // Example with 5 rows: 7 becomes 4 and -1 becomes 0.
    indice = std::clamp(indice, 0, int(estados_.size()) - 1);
    if (indice == atual_)
        return true;
    // The pending edit is written before leaving the row; on failure the row and what was typed
    // stay on screen.
    if (!Gravar())
        return false;
    atual_ = indice;
    MostrarAtual();
    return true;
}

bool TfEstados::MostrarSigla(const QString &sigla)
{
    const int i = cbEstado->findData(sigla);
    return i >= 0 && Mover(i);
}

bool TfEstados::Gravar()
{
    // With nothing edited, or no row shown, there is nothing to write, and this counts as success
    // so moving and closing go ahead.
    if (!alterado_ || atual_ < 0)
        return true;
    // Starting from the stored row carries over fields that are not on screen, such as Sigla and
    // UF.
    TextosEstado e = estados_[atual_];
    e.NomeMP = edNomeMP->text();
    e.NomePGJ = edNomePGJ->text();
    e.NomePF = edNomePF->text();
    e.NomeCAO = edNomeCAO->text();
    e.Sede = edSede->text();
    e.Brasao = brasao_;
    // Formatted texts the user did not touch keep their bytes as stored.
    auto rtf = [](QTextEdit *t, const QByteArray &antes) {
        // A text that was edited down to nothing is stored as an empty array rather than the RTF
        // of an empty document.
        return t->document()->isModified() ? (t->document()->isEmpty() ? QByteArray() : EscreverRtf(t->document()))
                                           : antes;
    };
    e.Apresentacao = rtf(edApresentacao, e.Apresentacao);
    e.ManualEstado = rtf(edManualEstado, e.ManualEstado);
    e.AnoBase = rtf(edAnoBase, e.AnoBase);
    QString erro;
    if (!GravarTextosEstado(Dados().db(), e, &erro)) {
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
        return false;
    }
    // The cached row changes only after the database write succeeds, so on failure estados_ still
    // matches what is stored.
    estados_[atual_] = e;
    for (QTextEdit *t : {edApresentacao, edManualEstado, edAnoBase})
        t->document()->setModified(false);
    alterado_ = false;
    return true;
}

void TfEstados::Cancelar()
{
    // Reloads from estados_, which holds the last values written, dropping typed text and any
    // emblem that was loaded but not written.
    MostrarAtual();
}

bool TfEstados::CarregarBrasao(const QString &arquivo)
{
    QByteArray bytes;
    QString erro;
    if (!LerBrasao(arquivo, bytes, &erro)) {
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
        return false;
    }
    brasao_ = bytes;
    // The new image counts as an edit and reaches the database only through Gravar; a failed read
    // keeps the previous image.
    alterado_ = true;
    MostrarBrasao();
    return true;
}

bool TfEstados::eventFilter(QObject *o, QEvent *e)
{
    if (o == lbBrasao && e->type() == QEvent::MouseButtonDblClick) {
        const QString arquivo = QFileDialog::getOpenFileName(
            this, QStringLiteral("Localizar o Brasão"), QString(),
            QStringLiteral("Imagens (*.bmp *.png *.jpg *.jpeg *.gif);;Todos os arquivos (*)"));
        if (!arquivo.isEmpty())
            CarregarBrasao(arquivo);
        // The double click is consumed even when the file dialog is cancelled.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// accept, reject and closing the window all end here, so Escape also writes a pending edit.
void TfEstados::done(int r)
{
    // A pending edit is written first; when it cannot be, the window stays
    // open with what was typed.
    if (!Gravar())
        return;
    const QString sigla = SiglaAtual();
    // The program's state changes only when a row is shown. A failure to apply it is only a
    // warning, and the dialog still closes.
    if (!sigla.isEmpty()) {
        QString erro;
        if (!AplicarEstadoConfigurado(sigla, &erro))
            Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
        // The main window's title and name labels are refreshed from Dados after the state is
        // applied.
        if (TfMain *m = TfMain::Instancia()) {
            m->setWindowTitle(m->Legenda());
            m->lbNomeMP->setText(Dados().NomeMP);
            m->lbNomePGJ->setText(Dados().NomePGJ);
            m->lbNomePF->setText(Dados().NomePF);
            m->lbNomeCAO->setText(Dados().NomeCAO);
        }
    }
    QDialog::done(r);
}

void MostrarEstados(QWidget *parent)
{
    TfEstados janela(parent);
    janela.exec();
}
