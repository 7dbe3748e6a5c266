/*
 * Extends the rich text editor so that pasting or dropping accepts pictures. Image files from a
 * file-manager copy and image data from the clipboard are inserted through InserirImagem, which
 * shrinks oversized pictures and sizes their display. Any other data goes to the standard
 * QTextEdit handling. IconeFormatacao supplies the alignment toolbar icons, drawing its own when
 * the icon theme has none.
 */
#include "app/texto_rico.h"

#include "app/campos.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

TextoRicoEdit::TextoRicoEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

namespace {

bool ehImagem(const QString &arquivo)
{
    QImageReader r(arquivo);
    return r.canRead();
}

// The files of a copy made in the file manager (every link a local file).
QStringList arquivosLocais(const QMimeData *dados)
{
    QStringList r;
    if (!dados->hasUrls())
        return r;
    for (const QUrl &u : dados->urls()) {
        // A single non-local link makes the whole copy count as having no files, leaving it to
        // whatever other data it carries.
        if (!u.isLocalFile())
            return {};
        r << u.toLocalFile();
    }
    return r;
}

} // namespace

QString MensagemArquivosNaoColados(const QStringList &arquivos)
{
    QStringList nomes;
    for (const QString &a : arquivos)
        nomes << QStringLiteral("“%1”").arg(QFileInfo(a).fileName());
    return QStringLiteral("Este campo aceita textos e imagens: uma figura copiada de outro programa ou um arquivo de "
                          "imagem (PNG, JPEG, BMP ou GIF). %1 não %2 ser colado%3: abra-o no programa dele, copie o "
                          "texto ou a figura e cole aqui com <ctrl V>.")
        .arg(nomes.join(QStringLiteral(", ")), nomes.size() > 1 ? QStringLiteral("podem") : QStringLiteral("pode"),
             nomes.size() > 1 ? QStringLiteral("s") : QString());
}

bool TextoRicoEdit::canInsertFromMimeData(const QMimeData *dados) const
{
    // Copies of local files that are not images are claimed too, so that insertFromMimeData
    // receives them and can show the refusal message.
    return dados->hasImage() || !arquivosLocais(dados).isEmpty() || QTextEdit::canInsertFromMimeData(dados);
}

void TextoRicoEdit::insertFromMimeData(const QMimeData *dados)
{
    if (isReadOnly())
        return;
    const QStringList arquivos = arquivosLocais(dados);
    if (!arquivos.isEmpty()) {
        QStringList recusados;
        QList<QImage> imagens;
        for (const QString &a : arquivos) {
            QImage i;
            // A file counts as a picture only when its format is recognised, it loads, and the
            // loaded image is not null.
            if (ehImagem(a) && i.load(a) && !i.isNull())
                imagens << i;
            else
                recusados << a;
        }
        if (!recusados.isEmpty()) {
            // Nothing of a mixed copy goes in: the user sees what to do first.
            AvisarCampo(this, MensagemArquivosNaoColados(recusados));
            return;
        }
        for (const QImage &i : std::as_const(imagens))
            InserirImagem(i);
        return;
    }
    if (dados->hasImage()) {
        const QImage i = qvariant_cast<QImage>(dados->imageData());
        if (!i.isNull()) {
            InserirImagem(i);
            return;
        }
    }
    QTextEdit::insertFromMimeData(dados);
}

void TextoRicoEdit::InserirImagem(const QImage &imagem)
{
    QImage i = imagem;
    if (i.width() > kLadoMaximoImagem || i.height() > kLadoMaximoImagem)
        i = i.scaled(kLadoMaximoImagem, kLadoMaximoImagem, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Names not used by pictures read from RTF (those start "zelpa-objeto:").
    QString nome;
    // The counter only grows, and any name already held by the document is skipped: if
    // zelpa-colada:1 is already a resource, the first paste takes zelpa-colada:2.
    do
        nome = QStringLiteral("zelpa-colada:%1").arg(++imagens_);
    while (document()->resource(QTextDocument::ImageResource, QUrl(nome)).isValid());
    document()->addResource(QTextDocument::ImageResource, QUrl(nome), i);
    QTextImageFormat f;
    f.setName(nome);
    // Shown no wider than the text box, nor than the data print's page.
    const int largura = std::min(kLarguraMaximaMostrada, std::max(80, viewport()->width() - 24));
    if (i.width() > largura) {
        f.setWidth(largura);
        f.setHeight(double(i.height()) * largura / i.width());
    } else {
        f.setWidth(i.width());
        f.setHeight(i.height());
    }
    textCursor().insertImage(f);
}

QIcon IconeFormatacao(const QString &nomeTema)
{
    if (QIcon::hasThemeIcon(nomeTema))
        return QIcon::fromTheme(nomeTema);
    // Lines of a paragraph aligned as the button does.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.6));
    const int larguras[] = {14, 9, 14, 9, 14};
    for (int k = 0; k < 5; ++k) {
        const int y = 2 + k * 3;
        // Five lines are drawn three pixels apart from y = 2. Names ending in fill get full-width
        // lines; other names alternate 14 and 9 pixels. Centre and right names shift the short
        // lines: a centred 9-pixel line starts at x = 1 + 5/2 = 3.
        int w = nomeTema.endsWith(QLatin1String("fill")) ? 14 : larguras[k];
        int x = 1;
        if (nomeTema.endsWith(QLatin1String("center")))
            x = 1 + (14 - w) / 2;
        else if (nomeTema.endsWith(QLatin1String("right")))
            x = 15 - w;
        g.drawLine(x, y, x + w, y);
    }
    g.end();
    return QIcon(p);
}
