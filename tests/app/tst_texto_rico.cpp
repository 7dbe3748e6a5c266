// The formatted memo's text box: pictures pasted (copied images and image
// files) stay in the memo's RTF and come back when it is read (as the data
// print reads it); files of other kinds are refused with a message; the
// alignment buttons have pictures whatever the icon theme.

#include "app/campos.h"
#include "app/texto_rico.h"
#include "print/rtf.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// The pictures of a document: their sizes as stored in its resources.
QList<QSize> imagens(QTextDocument *doc)
{
    QList<QSize> r;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
            r << (v.typeId() == QMetaType::QImage ? v.value<QImage>().size() : v.value<QPixmap>().size());
        }
    return r;
}

void colar(TextoRicoEdit &ed, QMimeData *dados)
{
    QApplication::clipboard()->setMimeData(dados);
    ed.paste();
}

QImage figura(int largura, int altura)
{
    QImage i(largura, altura, QImage::Format_RGB32);
    i.fill(QColor(0x20, 0x80, 0xC0));
    return i;
}

} // namespace

class TstTextoRico : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { avisos.clear(); }

    void figuraCopiadaFicaNoRtf()
    {
        TextoRicoEdit ed;
        ed.resize(400, 300);
        ed.insertPlainText(QStringLiteral("Antes "));
        auto *m = new QMimeData;
        m->setImageData(figura(30, 20));
        colar(ed, m);
        QCOMPARE(imagens(ed.document()), (QList<QSize>{{30, 20}}));
        const QByteArray rtf = EscreverRtf(ed.document());
        QVERIFY(rtf.contains("{\\pict\\pngblip\\picw30\\pich20"));
        // Read again as the section and the data print read it.
        QTextDocument lido;
        QVERIFY(LerRtf(rtf, &lido).ok);
        QCOMPARE(imagens(&lido), (QList<QSize>{{30, 20}}));
        QVERIFY(lido.toPlainText().startsWith(QStringLiteral("Antes ")));
        QVERIFY(avisos.isEmpty());
    }

    void arquivosDeImagemSimOutrosNao()
    {
        QTemporaryDir pasta;
        const QString png = pasta.filePath(QStringLiteral("logo.png"));
        QVERIFY(figura(4000, 1000).save(png));
        const QString docx = pasta.filePath(QStringLiteral("relatorio.docx"));
        QFile f(docx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 nao e imagem");
        f.close();

        TextoRicoEdit ed;
        ed.resize(900, 400);
        ed.show();
        auto *m = new QMimeData;
        m->setUrls({QUrl::fromLocalFile(png)});
        colar(ed, m);
        // Reduced to what prints well, proportions kept, and shown within the page.
        QCOMPARE(imagens(ed.document()), (QList<QSize>{{TextoRicoEdit::kLadoMaximoImagem, 400}}));
        QVERIFY(EscreverRtf(ed.document()).contains("\\picwgoal9000\\pichgoal2250"));

        m = new QMimeData;
        m->setUrls({QUrl::fromLocalFile(docx), QUrl::fromLocalFile(png)});
        colar(ed, m);
        QCOMPARE(imagens(ed.document()).size(), 1);          // nothing of the copy went in
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos[0].contains(QStringLiteral("“relatorio.docx” não pode ser colado")), qPrintable(avisos[0]));
        QVERIFY(avisos[0].contains(QStringLiteral("PNG, JPEG, BMP ou GIF")));

        // Text still pastes as text.
        m = new QMimeData;
        m->setText(QStringLiteral("linha"));
        colar(ed, m);
        QVERIFY(ed.toPlainText().contains(QStringLiteral("linha")));
    }

    void iconesDeAlinhamento()
    {
        for (const char *n : {"format-justify-left", "format-justify-center", "format-justify-right", "format-justify-fill"})
            QVERIFY2(!IconeFormatacao(QString::fromLatin1(n)).pixmap(16, 16).isNull(), n);
    }

public:
    TstTextoRico()
    {
        DefinirAvisoCampo([this](QWidget *, const QString &t) { avisos << t; });
    }
    ~TstTextoRico() override { DefinirAvisoCampo({}); }
    QStringList avisos;
};

QTEST_MAIN(TstTextoRico)
#include "tst_texto_rico.moc"
