// The form's captions keep the sizes they measured: whatever they keep, they
// must report what a plain QLabel with the same text and settings reports, and
// follow a new text, a new font or wrapping switched on.

#include "app/layout_fluxo.h"

#include <QtTest>

// Checks that RotuloFluxo, which the static_cast below shows to be a QLabel, reports the same
// three size answers as a plain QLabel given the same text and settings, both right after it is
// built and after later changes.
class TstLayoutFluxo : public QObject
{
    Q_OBJECT

    static void comparar(const QLabel &esperado, const RotuloFluxo &rotulo)
    {
        // The size hints are compared first and then the height for each width, because a wrapping
        // caption's height depends on the width it is offered.
        QCOMPARE(rotulo.sizeHint(), esperado.sizeHint());
        QCOMPARE(rotulo.minimumSizeHint(), esperado.minimumSizeHint());
        // Width 0 and 2000 sit outside any width a form lays out, so a wrapping caption is also
        // checked where it gets as narrow or as wide as it can.
        for (const int largura : {0, 40, 120, 220, 600, 2000})
            QCOMPARE(rotulo.heightForWidth(largura), esperado.heightForWidth(largura));
    }

private Q_SLOTS:
    // Each row is one mix of caption settings; the test applies the same mix to both labels and
    // compares them.
    void mesmoTamanhoQueQLabel_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("quebra");
        QTest::addColumn<int>("margem");      // contents margins, pixels
        QTest::addColumn<bool>("moldura");
        QTest::addColumn<bool>("negrito");
        QTest::addColumn<int>("largura");     // minimum width, 0: none

        // Long enough that, with wrapping on, it breaks into several lines at every checked width
        // below 2000.
        const QString longo = QStringLiteral("Inserir cópia integral do original da Ata de Reunião e Parecer do "
                                             "Órgão Deliberativo e/ou Órgão Superior, com as assinaturas");
        QTest::newRow("curto") << QStringLiteral("CPF") << false << 0 << false << false << 0;
        QTest::newRow("acentuado") << QStringLiteral("Número de registro do diário") << false << 0 << false << false << 0;
        // A null QString, so an empty caption with no text measured at all is also compared.
        QTest::newRow("vazio") << QString() << false << 0 << false << false << 0;
        QTest::newRow("duas linhas") << QStringLiteral("Registro\nem Cartório") << false << 0 << false << false << 0;
        QTest::newRow("tabulação") << QStringLiteral("Conta\tValor") << false << 0 << false << false << 0;
        QTest::newRow("longo sem quebra") << longo << false << 0 << false << false << 0;
        QTest::newRow("longo com quebra") << longo << true << 0 << false << false << 0;
        QTest::newRow("margens") << QStringLiteral("Data da Publicação") << false << 3 << false << false << 0;
        QTest::newRow("moldura") << QStringLiteral("Data da Publicação") << false << 0 << true << false << 0;
        // The ampersand is passed as typed, so whatever QLabel does with it, the caption must
        // match.
        QTest::newRow("atalho") << QStringLiteral("&Nome do cartório") << false << 0 << false << false << 0;
        // Rich text is measured through a text document and not as plain text, so it gets its own
        // row, and another one with wrapping.
        QTest::newRow("rico") << QStringLiteral("<b>Nome</b> do cartório") << false << 0 << false << false << 0;
        QTest::newRow("rico com quebra") << QStringLiteral("<a href=\"#\">Veja na tela observações erros comuns</a> "
                                                          "cometidos no preenchimento desta tela")
                                         << true << 0 << false << false << 0;
        QTest::newRow("negrito") << QStringLiteral("Opinião da Auditoria") << false << 0 << false << true << 0;
        // The same captions as above, where one setting alone differs: what
        // one caption measured is never taken for the other.
        QTest::newRow("largura mínima") << QStringLiteral("CPF") << false << 0 << false << false << 300;
        // The same long caption as "longo com quebra" but with a minimum width, so a size kept for
        // one setting is not reported for the other.
        QTest::newRow("longo com quebra, largura mínima") << longo << true << 0 << false << false << 400;
        QTest::newRow("longo com quebra e margens") << longo << true << 5 << false << false << 0;
    }
    void mesmoTamanhoQueQLabel()
    {
        QFETCH(QString, texto);
        QFETCH(bool, quebra);
        QFETCH(int, margem);
        QFETCH(bool, moldura);
        QFETCH(bool, negrito);
        QFETCH(int, largura);
        // Both labels share one parent, so they inherit the same font and style.
        QWidget janela;
        QLabel esperado(texto, &janela);
        RotuloFluxo rotulo(texto, &janela);
        // The setters are called through a QLabel pointer, so QLabel's own setters run; these
        // QLabel setters are not virtual, so RotuloFluxo has no override that sees the call, and
        // it has to notice the change some other way.
        for (QLabel *l : {&esperado, static_cast<QLabel *>(&rotulo)}) {
            l->setWordWrap(quebra);
            l->setContentsMargins(margem, margem, margem, margem);
            // A box frame adds its frame width on every side of the contents.
            if (moldura)
                l->setFrameStyle(QFrame::Box);
            // 0 in the data means no minimum width, so setMinimumWidth is only called for a
            // positive value.
            if (largura > 0)
                l->setMinimumWidth(largura);
            if (negrito) {
                // The font is copied, made bold and set back, so the label sees a font change, not
                // only a new weight.
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
            }
        }
        // Sizes are only asked for after every setting is in place, just as a layout asks.
        comparar(esperado, rotulo);
    }

    // Sizes kept for one text are never reported for the next.
    void segueTextoFonteEQuebra()
    {
        QWidget janela;
        QLabel esperado(QStringLiteral("UF"), &janela);
        RotuloFluxo rotulo(QStringLiteral("UF"), &janela);
        // Measuring once first gives RotuloFluxo something stored, which the later changes must
        // replace.
        comparar(esperado, rotulo);

        const QString longo = QStringLiteral("A Organização teve sua escrituração transmitida via arquivo de "
                                             "Escrituração Contábil Digital (ECD)?");
        esperado.setText(longo);
        // A new text must not reuse the size measured for "UF".
        rotulo.setText(longo);
        comparar(esperado, rotulo);

        QFont f = rotulo.font();
        // pixelSize() is -1 when the font was given in points, so the size falls back to 24
        // pixels; otherwise it doubles, for example 12 becomes 24.
        f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 2 : 24);
        esperado.setFont(f);
        rotulo.setFont(f);
        comparar(esperado, rotulo);

        // Wrapping is switched on last, once the text and font it applies to are already in place.
        esperado.setWordWrap(true);
        rotulo.setWordWrap(true);
        comparar(esperado, rotulo);
        // With wrapping on, the long text takes more lines at 120 pixels than at 2000, so the
        // heights must differ and stored heights can't hide a stale answer.
        QVERIFY(rotulo.heightForWidth(120) > rotulo.heightForWidth(2000));

        // Going back to a short text after a large font and wrapping must drop the sizes kept for
        // the long text.
        esperado.setText(QStringLiteral("Fax"));
        rotulo.setText(QStringLiteral("Fax"));
        comparar(esperado, rotulo);
    }
};

// QTEST_MAIN builds the application object that widgets need before any test runs.
QTEST_MAIN(TstLayoutFluxo)
#include "tst_layout_fluxo.moc"
