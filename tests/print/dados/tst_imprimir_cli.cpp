// zelpa-cli imprimir: the block list, the whole print or the named blocks,
// and the refusals.

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "apoio/cli_teste.h"
#include "print/pdf_teste.h"

#include <QTemporaryDir>
#include <QTest>

// Tests of the "imprimir" command against one example report: listing the blocks, printing chosen
// blocks to a PDF, and the exit codes and messages of the refusals.
class TstImprimirCli : public QObject
{
    Q_OBJECT
private slots:
    void blocosEImpressao();
};

void TstImprimirCli::blocosEImpressao()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    // A positive id means the example report was created; otherwise erro holds the reason shown by
    // QVERIFY2.
    const int id = CriarPrestacaoExemplo(b.db(), 2010, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    const QString pasta = b.pasta.path();

    // With --blocos the command lists each block as number, tab and title, indented by depth; the
    // list begins with block 0 and, as checked for 4.2.3, a third-level block has six leading
    // spaces.
    SaidaCli s = RodarCli({"--pasta", pasta, "imprimir", "--blocos"});
    QCOMPARE(s.codigo, 0);
    QVERIFY(s.out.startsWith(QStringLiteral("0.\tTodos os dados\n")));
    QVERIFY(s.out.contains(QStringLiteral("      4.2.3.\tConvênios, Acordos ou Ajustes\n")));

    QTemporaryDir saida;
    const QString pdf = saida.filePath("parte.pdf");
    // Only blocks 1.6 and 3.9 are asked for, and on success stdout holds just the output path.
    s = RodarCli({"--pasta", pasta, "imprimir", QString::number(id), pdf, "1.6", "3.9"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QCOMPARE(s.out.trimmed(), pdf);
    const QString texto = Simplificado(TextoPdf(pdf));
    // Both spellings are accepted because pdftotext may give the "fi" ligature as one character.
    QVERIFY(texto.contains(QStringLiteral("1.6. Identiﬁcação")) || texto.contains(QStringLiteral("1.6. Identificação")));
    QVERIFY(texto.contains(QStringLiteral("3.9. Demonstração do Valor Adicionado")));
    // A block that was not named must not be printed.
    QVERIFY(!texto.contains(QStringLiteral("1.1. Cadastro")));

    struct Caso {
        QStringList args;
        int codigo;
        const char *mensagem;
    };
    // An unknown block and an unknown report id fail with exit code 1, while a missing output path
    // is a usage error with code 2; the empty message in the second case matches any stderr.
    for (const Caso &c : {Caso{{"imprimir", QString::number(id), pdf, "12.1"}, 1, "Bloco desconhecido: 12.1"},
                          Caso{{"imprimir", "987654", pdf}, 1, ""},
                          Caso{{"imprimir", QString::number(id)}, 2, "uso:"}}) {
        // Every case runs against the folder of the report created above.
        s = RodarCli(QStringList{"--pasta", pasta} + c.args);
        QVERIFY2(s.codigo == c.codigo, qPrintable(c.args.join(' ') + " -> " + s.err));
        QVERIFY2(s.err.contains(QString::fromUtf8(c.mensagem)), qPrintable(s.err));
    }
}

QTEST_GUILESS_MAIN(TstImprimirCli)
#include "tst_imprimir_cli.moc"
