// The form's captions keep the sizes they measured: whatever they keep, they
// must report what a plain QLabel with the same text and settings reports, and
// follow a new text, a new font or wrapping switched on.

#include "app/layout_fluxo.h"

#include <QtTest>

class TstLayoutFluxo : public QObject
{
    Q_OBJECT

    static void comparar(const QLabel &esperado, const RotuloFluxo &rotulo)
    {
        QCOMPARE(rotulo.sizeHint(), esperado.sizeHint());
        QCOMPARE(rotulo.minimumSizeHint(), esperado.minimumSizeHint());
        for (const int largura : {0, 40, 120, 220, 600, 2000})
            QCOMPARE(rotulo.heightForWidth(largura), esperado.heightForWidth(largura));
    }

private Q_SLOTS:
    void mesmoTamanhoQueQLabel_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("quebra");
        QTest::addColumn<int>("margem");      // contents margins, pixels
        QTest::addColumn<bool>("moldura");
        QTest::addColumn<bool>("negrito");

        const QString longo = QStringLiteral("Inserir cópia integral do original da Ata de Reunião e Parecer do "
                                             "Órgão Deliberativo e/ou Órgão Superior, com as assinaturas");
        QTest::newRow("curto") << QStringLiteral("CPF") << false << 0 << false << false;
        QTest::newRow("acentuado") << QStringLiteral("Número de registro do diário") << false << 0 << false << false;
        QTest::newRow("vazio") << QString() << false << 0 << false << false;
        QTest::newRow("duas linhas") << QStringLiteral("Registro\nem Cartório") << false << 0 << false << false;
        QTest::newRow("tabulação") << QStringLiteral("Conta\tValor") << false << 0 << false << false;
        QTest::newRow("longo sem quebra") << longo << false << 0 << false << false;
        QTest::newRow("longo com quebra") << longo << true << 0 << false << false;
        QTest::newRow("margens") << QStringLiteral("Data da Publicação") << false << 3 << false << false;
        QTest::newRow("moldura") << QStringLiteral("Data da Publicação") << false << 0 << true << false;
        QTest::newRow("atalho") << QStringLiteral("&Nome do cartório") << false << 0 << false << false;
        QTest::newRow("rico") << QStringLiteral("<b>Nome</b> do cartório") << false << 0 << false << false;
        QTest::newRow("negrito") << QStringLiteral("Opinião da Auditoria") << false << 0 << false << true;
    }
    void mesmoTamanhoQueQLabel()
    {
        QFETCH(QString, texto);
        QFETCH(bool, quebra);
        QFETCH(int, margem);
        QFETCH(bool, moldura);
        QFETCH(bool, negrito);
        QWidget janela;
        QLabel esperado(texto, &janela);
        RotuloFluxo rotulo(texto, &janela);
        for (QLabel *l : {&esperado, static_cast<QLabel *>(&rotulo)}) {
            l->setWordWrap(quebra);
            l->setContentsMargins(margem, margem, margem, margem);
            if (moldura)
                l->setFrameStyle(QFrame::Box);
            if (negrito) {
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
            }
        }
        comparar(esperado, rotulo);
    }

    // Sizes kept for one text are never reported for the next.
    void segueTextoFonteEQuebra()
    {
        QWidget janela;
        QLabel esperado(QStringLiteral("UF"), &janela);
        RotuloFluxo rotulo(QStringLiteral("UF"), &janela);
        comparar(esperado, rotulo);

        const QString longo = QStringLiteral("A Organização teve sua escrituração transmitida via arquivo de "
                                             "Escrituração Contábil Digital (ECD)?");
        esperado.setText(longo);
        rotulo.setText(longo);
        comparar(esperado, rotulo);

        QFont f = rotulo.font();
        f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 2 : 24);
        esperado.setFont(f);
        rotulo.setFont(f);
        comparar(esperado, rotulo);

        esperado.setWordWrap(true);
        rotulo.setWordWrap(true);
        comparar(esperado, rotulo);
        QVERIFY(rotulo.heightForWidth(120) > rotulo.heightForWidth(2000));

        esperado.setText(QStringLiteral("Fax"));
        rotulo.setText(QStringLiteral("Fax"));
        comparar(esperado, rotulo);
    }
};

QTEST_MAIN(TstLayoutFluxo)
#include "tst_layout_fluxo.moc"
