#include "app/splash.h"

#include "app/utilitarios_ui.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TfSplash::TfSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(24, 24, 24, 24);
    h->setSpacing(24);
    imgBrasao = new QLabel;
    imgBrasao->setObjectName(QStringLiteral("imgBrasao"));
    const QPixmap b = Brasao();
    imgBrasao->setPixmap(b.height() > 160 ? b.scaledToHeight(160, Qt::SmoothTransformation) : b);
    imgBrasao->setAlignment(Qt::AlignCenter);
    h->addWidget(imgBrasao);

    auto *v = new QVBoxLayout;
    auto *titulo = new QLabel(QString::fromUtf8(kTituloAplicacao));
    QFont ft = titulo->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.6);
    ft.setBold(true);
    titulo->setFont(ft);
    v->addWidget(titulo);
    const TDados &d = Dados();
    lbTextos = new QLabel(QStringList{d.NomeMP, d.NomePGJ, d.NomePF, d.NomeCAO}.join(QLatin1Char('\n')));
    lbTextos->setObjectName(QStringLiteral("lbTextos"));
    lbTextos->setWordWrap(true);
    lbTextos->setMinimumWidth(360);
    v->addWidget(lbTextos, 1);
    lbVersao = new QLabel(QStringLiteral("Versão ") + Programa().VersaoPrograma);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));
    v->addWidget(lbVersao);
    h->addLayout(v, 1);
    adjustSize();
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QPixmap TfSplash::Brasao()
{
    QPixmap p;
    const QByteArray png = Dados().qUF.value(QStringLiteral("BRASAO")).toByteArray();
    if (png.isEmpty() || !p.loadFromData(png))
        p.loadFromData(BrasaoNeutro(Programa().SiglaEstado));
    return p;
}

void TfSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QPen(palette().color(QPalette::Dark), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
