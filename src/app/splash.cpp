/*
 * Draws the start-up splash by hand: the constructor gathers the texts, picks the emblem and lays
 * out four rectangles once, and paintEvent only paints into them. PrepararBrasao can decode and
 * scale the emblem ahead, on any thread, into a mutex-guarded process-wide slot tagged with the
 * state's abbreviation. The constructor takes that image only when the tag matches the state
 * loaded now; otherwise it decodes through Brasao on its own thread.
 */
#include "app/splash.h"

#include "app/utilitarios_ui.h"
#include "print/pagina.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kMargem = 24;
constexpr int kAlturaImagem = 160;
constexpr int kLarguraTextos = 420;

// The emblem prepared ahead and the state it belongs to.
struct BrasaoPreparado {
    std::mutex mutex;
    QString sigla;
    QImage imagem;
};

BrasaoPreparado &preparado()
{
    // A function-local static is built on first use, and that first use is thread-safe, so
    // PrepararBrasao may run before any splash exists.
    static BrasaoPreparado p;
    return p;
}

// A picture (QImage or QPixmap) no taller than the splash shows it.
template <typename Imagem>
Imagem reduzida(const Imagem &i)
{
    // Only taller pictures are scaled, keeping proportions: a 320x240 one becomes about 213x160,
    // while one 100 pixels high is left as it is.
    return i.height() > kAlturaImagem ? i.scaledToHeight(kAlturaImagem, Qt::SmoothTransformation) : i;
}

} // namespace

TfSplash::TfSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    const TDados &d = Dados();
    textos_ = QStringList{d.NomeMP, d.NomePGJ, d.NomePF, d.NomeCAO}.join(QLatin1Char('\n'));
    versao_ = QStringLiteral("Versão ") + Programa().VersaoPrograma;
    {
        const std::lock_guard<std::mutex> trava(preparado().mutex);
        // A prepared image is used only when it is not null and was made for the same SIGLA as the
        // state data loaded now; one for another state is ignored.
        if (!preparado().imagem.isNull() && preparado().sigla == d.qUF.value(QStringLiteral("SIGLA")).toString())
            imagem_ = QPixmap::fromImage(preparado().imagem);
    }
    if (imagem_.isNull())
        imagem_ = reduzida(Brasao());

    fonteTitulo_ = FonteTitulo(font());
    const QFontMetrics fmTitulo(fonteTitulo_), fm(font());
    // The texts start right of the emblem with a margin on each side: a 100-pixel-wide emblem
    // gives x = 24 + 100 + 24 = 148; with no emblem x is the margin alone.
    const int x = kMargem + (imagem_.isNull() ? 0 : imagem_.width() + kMargem);
    rTitulo_ = QRect(x, kMargem, std::max(kLarguraTextos, fmTitulo.horizontalAdvance(QString::fromUtf8(kTituloAplicacao))),
                     fmTitulo.height());
    const QRect texto = fm.boundingRect(QRect(0, 0, kLarguraTextos, 4000), Qt::TextWordWrap, textos_);
    rTextos_ = QRect(x, rTitulo_.bottom() + 1 + fm.height() / 2, kLarguraTextos, texto.height());
    rVersao_ = QRect(x, rTextos_.bottom() + 1 + fm.height() / 2, kLarguraTextos, fm.height());
    // The height covers both the text column and the emblem, plus the bottom margin; the emblem is
    // then centred vertically within that height.
    const int altura = std::max(rVersao_.bottom() + 1, kMargem + imagem_.height()) + kMargem;
    rImagem_ = QRect(QPoint(kMargem, (altura - imagem_.height()) / 2), imagem_.size());
    resize(std::max(rTitulo_.right(), rTextos_.right()) + 1 + kMargem, altura);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QPixmap TfSplash::Brasao()
{
    QPixmap p;
    if (!CarregarImagem(Dados().qUF.value(QStringLiteral("BRASAO")).toByteArray(), &p))
        CarregarImagem(BrasaoNeutro(Programa().SiglaEstado), &p);
    return p;
}

void TfSplash::PrepararBrasao()
{
    const TDados &d = Dados();
    QImage i = reduzida(LerImagem(d.qUF.value(QStringLiteral("BRASAO")).toByteArray()));
    const std::lock_guard<std::mutex> trava(preparado().mutex);
    preparado().sigla = d.qUF.value(QStringLiteral("SIGLA")).toString();
    preparado().imagem = std::move(i);
}

void TfSplash::paintEvent(QPaintEvent *)
{
    pintado_ = true;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QPen(palette().color(QPalette::Dark), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
    if (!imagem_.isNull())
        p.drawPixmap(rImagem_.topLeft(), imagem_);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(fonteTitulo_);
    p.drawText(rTitulo_, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(kTituloAplicacao));
    p.setFont(font());
    p.drawText(rTextos_, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, textos_);
    p.drawText(rVersao_, Qt::AlignLeft | Qt::AlignVCenter, versao_);
}
