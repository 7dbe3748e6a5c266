// The representation letter window.

#include "app/carta_representacao.h"

#include "app/acessibilidade.h"
#include "app/utilitarios_ui.h"
#include "print/rtf.h"
#include "store/dados.h"
#include "text/modulos.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

// Builds the window but does not load it: Preparar must succeed before the letter shows anything
// and before accept can print.
TfCartaRepresentacao::TfCartaRepresentacao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fCartaRepresentacao"));
    setWindowTitle(QStringLiteral("Carta de Representação da Administração"));
    resize(720, 640);

    auto *explicacao1 = new QLabel(QStringLiteral(
        "Juntamente com a mídia gravada com o arquivo digital da prestação de contas, a Organização deverá "
        "entregar a Carta de Representação da Administração."));
    auto *explicacao2 = new QLabel(QStringLiteral(
        "Leia com atenção o texto da carta, exibida abaixo, que será impressa e, se houver necessidade, entre com "
        "quaisquer ressalvas e observações ao conteúdo da carta no quadro seguinte."));
    for (QLabel *l : {explicacao1, explicacao2})
        l->setWordWrap(true);
    QFont negrito = explicacao1->font();
    negrito.setBold(true);
    explicacao1->setFont(negrito);

    edCarta_ = new QTextEdit;
    edCarta_->setObjectName(QStringLiteral("dbCarta"));
    edCarta_->setReadOnly(true);
    edCarta_->setAccessibleName(windowTitle());
    auto *tituloRessalvas = new QLabel(QStringLiteral("Ressalvas e Observações à Carta de Representação"));
    tituloRessalvas->setFont(negrito);
    edRessalvas_ = new QTextEdit;
    edRessalvas_->setObjectName(QStringLiteral("dbRessalvas"));
    edRessalvas_->setAcceptRichText(true);
    // A tab typed here would print on the letter: Tab leaves the box.
    edRessalvas_->setTabChangesFocus(true);
    NomearEditor(edRessalvas_, tituloRessalvas, tituloRessalvas->text());

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok);
    botoes->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btOk"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explicacao1);
    layout->addWidget(explicacao2);
    // Stretch factors 3 and 1 give the letter three times the extra height that the reservations
    // box gets.
    layout->addWidget(edCarta_, 3);
    layout->addWidget(tituloRessalvas);
    layout->addWidget(edRessalvas_, 1);
    layout->addWidget(botoes);
    PrepararDialogo(this, botoes->button(QDialogButtonBox::Ok));

    // By default accept hands each report to Visualizar, with this window as the preview's parent.
    mostrar_ = [this](TRelatorio &r, const QString &titulo) { Visualizar(this, r, titulo); };
}

TfCartaRepresentacao::~TfCartaRepresentacao() = default;

// The wait cursor covers only the loading and is restored before either return. On failure the
// editors keep what they showed before, and the reason is left for carta_.Preparar to put in erro.
bool TfCartaRepresentacao::Preparar(int idPrestacao, const QString &codigo, QString *erro, const QString &modelo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = carta_.Preparar(Dados().db(), idPrestacao, codigo, erro, modelo);
    QApplication::restoreOverrideCursor();
    if (!ok)
        return false;
    // The window shows a copy: the printout lays the letter out for the printer.
    edCarta_->setDocument(carta_.Carta()->clone(edCarta_));
    edCarta_->setReadOnly(true);
    // The stored reservations are RTF, so they are parsed into a scratch document and passed to
    // the box as HTML.
    QTextDocument ressalvas;
    LerRtf(carta_.Informacoes().Ressalvas, &ressalvas);
    edRessalvas_->setHtml(ressalvas.toHtml());
    return true;
}

// With no prepared letter the window is rejected, and nothing is stored or printed.
void TfCartaRepresentacao::accept()
{
    // The reservations are printed as typed even when they could not be stored.
    QString erro;
    if (!carta_.Carta()) {
        QDialog::reject();
        return;
    }
    // The box's content is saved as RTF. A failed save only warns, and printing goes on.
    if (!carta_.GravarRessalvas(EscreverRtf(edRessalvas_->document()), &erro))
        Avisar(this, erro + QStringLiteral("\nA carta será impressa com as ressalvas digitadas."));
    // The letter is shown first and the delivery protocol second, each in its own preview, before
    // the window closes as accepted.
    auto carta = carta_.RelatorioCarta();
    mostrar_(*carta, QStringLiteral("Carta de Representação da Administração"));
    auto protocolo = carta_.RelatorioProtocolo();
    mostrar_(*protocolo, QStringLiteral("Protocolo de entrega de Prestação de Contas Anual"));
    QDialog::accept();
}

// Gets the preview entry point from a loadable module and keeps it in a static, so the lookup runs
// once per process. A failed lookup is not kept and is tried again on the next call. When the
// module is missing, a warning is shown and nothing is printed.
void TfCartaRepresentacao::Visualizar(QWidget *parent, TRelatorio &relatorio, const QString &titulo)
{
    using FuncaoPrevia = void (*)(QWidget *, const QString &, const std::function<void(QWidget *, QPagedPaintDevice *)> &);
    static FuncaoPrevia previa = nullptr;
    if (!previa)
        previa = reinterpret_cast<FuncaoPrevia>(
            FuncaoDeModulo(QStringLiteral("zelpa_previa.so"), "ZelpaPreviaImpressao"));
    if (!previa) {
        Avisar(parent, MensagemModuloAusente(QStringLiteral("O módulo de visualização da impressão"),
                                             QStringLiteral("zelpa_previa.so")), TipoMensagem::Atencao, titulo);
        return;
    }
    // The preview calls back with the device to paint on. The report prints there, and any
    // printing error is shown over the preview's own window.
    previa(parent, titulo, [&](QWidget *janela, QPagedPaintDevice *dispositivo) {
        QString erro;
        if (!ImprimirRelatorios({&relatorio}, dispositivo, &erro))
            Avisar(janela, erro);
    });
}

QString LegendaImpressaoCarta()
{
    return QStringLiteral("Impressão da Carta de Representação e Protocolo de Entrega");
}

// processEvents lets the wait message paint before the slow preparation starts. The inner block
// destroys the letter window before the progress reaches 100 and the wait message closes.
void ImprimirCartaRepresentacao(QWidget *parent, int idPrestacao, const QString &codigo)
{
    MostrarAguardeTexto(LegendaImpressaoCarta());
    QApplication::processEvents();
    {
        TfCartaRepresentacao janela(parent);
        QString erro;
        const bool preparada = janela.Preparar(idPrestacao, codigo, &erro);
        // Progress is at half once loading ends, whether it succeeded or not, and before the modal
        // window runs.
        AguardeAvanca(50);
        if (preparada)
            janela.exec();
        else
            Avisar(parent, erro);
    }
    AguardeAvanca(100);
    FecharAguarde();
}
