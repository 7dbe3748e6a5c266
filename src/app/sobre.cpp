/*
 * Builds the about dialog: the state's emblem beside a wrapped text giving the program title, its
 * version, the configured state's abbreviation and the Qt version the program runs on, above a
 * single Ok button that accepts the dialog.
 */
#include "app/sobre.h"

#include "app/acessibilidade.h"
#include "app/splash.h"
#include "app/utilitarios_ui.h"
#include "store/configuracao.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfSobre::TfSobre(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fSobre"));
    setWindowTitle(QStringLiteral("Sobre..."));
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    auto *img = new QLabel;
    const QPixmap b = TfSplash::Brasao();
    // A taller emblem is scaled down smoothly to 96 pixels high, keeping its proportions; a
    // shorter one is shown at its own size and never enlarged.
    img->setPixmap(b.height() > 96 ? b.scaledToHeight(96, Qt::SmoothTransformation) : b);
    img->setAlignment(Qt::AlignTop);
    h->addWidget(img);
    auto *texto = new QLabel(QStringLiteral(
        "<h2>%1</h2>"
        "<p>Versão %2</p>"
        "<p>Programa para a elaboração da prestação de contas anual das fundações, "
        "associações e organizações religiosas ao Ministério Público do Estado.</p>"
        "<p>Estado configurado: %3</p>"
        "<p>Construído com Qt %4 e SQLite.</p>")
        .arg(QString::fromUtf8(kTituloAplicacao), Programa().VersaoPrograma,
             Programa().SiglaEstado, QString::fromLatin1(qVersion())));
    texto->setObjectName(QStringLiteral("lbTexto"));
    texto->setWordWrap(true);
    texto->setMinimumWidth(360);
    // Stretch factor 1 gives the text all the width the emblem leaves, and the minimum width set
    // above keeps it from wrapping narrower than 360 pixels.
    h->addWidget(texto, 1);
    v->addLayout(h);
    auto *botoes = new QDialogButtonBox;
    QPushButton *ok = botoes->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOk"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(botoes);
    PrepararDialogo(this, ok);
}
