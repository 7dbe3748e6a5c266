/*
 * Runs the notices dialog where the state abbreviation is chosen at start-up, or shown read-only
 * later. Return and Enter, whether caught by the dialog itself or by the event filter on the combo
 * box and its editor, and closing the window all end in Ok. In editable mode Ok accepts only after
 * Normalizar has upper-cased, trimmed and checked the text against the 27 abbreviations. Escape is
 * swallowed unless read-only, so the dialog cannot be dismissed without a state. Free functions
 * keep the chosen state and show the first-start welcome.
 */
#include "app/tela_inicial.h"

#include "app/acessibilidade.h"
#include "app/utilitarios_ui.h"

#include "store/configuracao.h"
#include "text/texto.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TfTelaInicial::TfTelaInicial(const QString &estado, bool somenteLeitura, QWidget *parent)
    : QDialog(parent), somenteLeitura_(somenteLeitura)
{
    setObjectName(QStringLiteral("fTelaInicial"));
    setWindowTitle(QStringLiteral("Avisos"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);

    auto *titulo = new QLabel(QString::fromUtf8(kTituloAplicacao));
    titulo->setFont(FonteTitulo(titulo->font()));
    titulo->setAlignment(Qt::AlignCenter);
    v->addWidget(titulo);

    auto *avisos = new QLabel(QStringLiteral(
        "Para o correto funcionamento do programa:\n"
        "\u2022 utilize uma tela de no mínimo 800x600 pixels, com fontes pequenas;\n"
        "\u2022 configure as datas no formato dd/MM/aaaa;\n"
        "\u2022 leia os manuais de preenchimento antes de começar."));
    avisos->setObjectName(QStringLiteral("lbAvisos"));
    v->addWidget(avisos);

    lbVersao = new QLabel(QStringLiteral("Versão: ") + Programa().VersaoPrograma);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));
    v->addWidget(lbVersao);

    // A flat button drawn as a link (a rich-text label lays out a whole
    // document at start-up): a click, or Space when it has the focus, opens
    // the support site.
    btSite = new QPushButton(QStringLiteral("Verifique no site de suporte se esta é a compilação mais recente do programa."));
    btSite->setObjectName(QStringLiteral("btSite"));
    btSite->setFlat(true);
    // Auto-default is off so that focusing the link never makes it the dialog's default button;
    // Return still reaches Ok through keyPressEvent and the filter.
    btSite->setAutoDefault(false);
    btSite->setToolTip(QString::fromLatin1(kSiteSuporte));
    btSite->setCursor(Qt::PointingHandCursor);
    btSite->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid transparent; padding: 0; text-align: left; }"
                                         "QPushButton:focus { border: 1px dotted palette(link); }"));
    {
        QFont f = btSite->font();
        f.setUnderline(true);
        btSite->setFont(f);
        QPalette pal = btSite->palette();
        // The palette's link colour is copied into ButtonText so the flat button's text looks like
        // a link in whatever palette is current.
        pal.setColor(QPalette::ButtonText, pal.color(QPalette::Link));
        btSite->setPalette(pal);
    }
    connect(btSite, &QPushButton::clicked, this, &TfTelaInicial::AbrirSite);
    v->addWidget(btSite, 0, Qt::AlignLeft);

    v->addSpacing(8);
    lbPrompt = new QLabel(QStringLiteral("Selecione a sigla do Estado da sua Instituição"));
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    v->addWidget(lbPrompt);

    auto *linha = new QHBoxLayout;
    auto *lbSigla = new QLabel(QStringLiteral("Sigla da UF:"));
    linha->addWidget(lbSigla);
    cbEstado = new QComboBox;
    cbEstado->setObjectName(QStringLiteral("cbEstado"));
    // The box is editable without insertion: any text can be typed, but typing never adds entries
    // to the list, and Normalizar alone decides whether the text is valid.
    cbEstado->setEditable(true);
    cbEstado->setInsertPolicy(QComboBox::NoInsert);
    cbEstado->addItems(SiglasEstados());
    cbEstado->setEditText(estado);
    cbEstado->lineEdit()->setMaxLength(10);
    // The filter is installed on both the line editor, which has the focus while typing, and the
    // combo box itself, so Return or Enter reaches Ok from either.
    cbEstado->lineEdit()->installEventFilter(this);
    cbEstado->installEventFilter(this);
    linha->addWidget(cbEstado);
    linha->addStretch();
    btOk = new QPushButton(QStringLiteral("Ok"));
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setAutoDefault(false);
    linha->addWidget(btOk);
    v->addLayout(linha);
    connect(btOk, &QPushButton::clicked, this, &TfTelaInicial::Ok);
    NomearEditor(cbEstado, lbSigla, lbSigla->text());
    PrepararDialogo(this, btOk);

    // In read-only mode Ok gets the focus, so Return closes at once; otherwise the whole current
    // text is selected, so typing replaces it.
    if (somenteLeitura_) {
        cbEstado->setEnabled(false);
        lbPrompt->hide();
        btOk->setFocus();
    } else {
        cbEstado->setFocus();
        cbEstado->lineEdit()->selectAll();
    }
}

QStringList TfTelaInicial::SiglasEstados()
{
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
            QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
            QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
            QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
            QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
            QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
}

QString TfTelaInicial::Sigla() const
{
    return cbEstado->currentText();
}

bool TfTelaInicial::Normalizar()
{
    // The cleaned text is written back into the box, so it shows exactly what was checked and what
    // Sigla returns afterwards.
    const QString s = MaiusculasAscii(cbEstado->currentText()).trimmed();
    cbEstado->setEditText(s);
    // Only the 27 states: the program has no office texts for anything else.
    if (SiglasEstados().contains(s))
        return true;
    Avisar(this, QStringLiteral("“%1” não é a sigla de um Estado brasileiro. Escolha uma das 27 siglas da "
                                "lista, por exemplo RJ.")
                     .arg(s), TipoMensagem::Atencao, QStringLiteral("Avisos"));
    // On failure the focus goes back to the box and false keeps the dialog open.
    cbEstado->setFocus();
    return false;
}

void TfTelaInicial::Ok()
{
    // In read-only mode the text is never checked; Ok only closes the dialog.
    if (somenteLeitura_) {
        accept();
        return;
    }
    if (Normalizar())
        accept();
}

void TfTelaInicial::AbrirSite()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSiteSuporte)));
}

bool TfTelaInicial::eventFilter(QObject *o, QEvent *e)
{
    // Only key presses are examined; Return or Enter is consumed by returning true, so the combo
    // box never acts on it, and every other event takes QDialog's default path.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Ok();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfTelaInicial::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Ok();
        return;
    }
    // QDialog would reject the dialog on Escape; returning here without passing the key on keeps
    // the dialog up.
    if (e->key() == Qt::Key_Escape && !somenteLeitura_)
        return;        // the state must be chosen
    QDialog::keyPressEvent(e);
}

void TfTelaInicial::closeEvent(QCloseEvent *e)
{
    // Closing the window chooses the state in the box, as "Ok" does.
    e->ignore();
    // The close is ignored and the dialog is accepted instead, either in read-only mode or when
    // the text passes Normalizar; with an invalid text the window stays open after the warning.
    if (somenteLeitura_ || Normalizar())
        accept();
}

bool GuardarEstadoEscolhido(const QString &sigla, QString *erro)
{
    ContextoPrograma &p = Programa();
    const QString gravado = p.Config.Valor(QStringLiteral("Estado"));
    // The comparison cleans the text the same way Normalizar does. When it differs, GravarEstado's
    // result and error are passed on. When it matches, only the in-memory SiglaEstado is set from
    // the stored value, and true is returned.
    if (MaiusculasAscii(sigla.trimmed()) != gravado)
        return GravarEstado(sigla, erro);
    p.SiglaEstado = gravado;
    return true;
}

QString MensagemPrimeiroInicio(const QString &pasta)
{
    // The folder is shown with the platform's native separators, for example backslashes on
    // Windows.
    return QStringLiteral("Bem-vindo ao Zelpa!\n\nUma nova pasta de dados foi preparada para as suas prestações de "
                          "contas em:\n%1\n\nA seguir, escolha o estado da sua instituição.")
        .arg(QDir::toNativeSeparators(pasta));
}

void BoasVindas(const QString &pasta, QWidget *parent)
{
    Mensagem m;
    m.tipo = TipoMensagem::Informacao;
    m.texto = MensagemPrimeiroInicio(pasta);
    m.nome = QStringLiteral("msgBoasVindas");
    CaixaMensagem(parent, m);
}
