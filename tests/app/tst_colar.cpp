// Pasting from a spreadsheet: the strict reading of the copied text
// (Brazilian numbers, negatives in brackets, line breaks, refused cells
// named by line and column), the mapping of the text's columns to the
// caller's through the column chooser, and the rows the window hands back.

#include "app/colar.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QList<ColunaColar> kColunas{
    {u"Nome"_s, u"Nome"_s, TipoColado::Texto, 10},
    {u"Valor"_s, u"Valor"_s, TipoColado::Real, 0},
    {u"Qtde"_s, u"Quantidade"_s, TipoColado::Curto, 0},
    {u"Data"_s, u"Data"_s, TipoColado::Data, 0},
};

// A row as text: values joined by ";", "~" for empty.
QString comoTexto(const QList<QVariantList> &linhas)
{
    QStringList r;
    for (const QVariantList &l : linhas) {
        QStringList c;
        for (const QVariant &v : l) {
            if (v.isNull())
                c << u"~"_s;
            else if (v.typeId() == QMetaType::QDate)
                c << v.toDate().toString(Qt::ISODate);
            else
                c << v.toString();
        }
        r << c.join(u';');
    }
    return r.join(u'/');
}

} // namespace

class TstColar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valores_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("valor");
        QTest::newRow("milhar") << u"1.234,56"_s << true << 1234.56;
        QTest::newRow("negativo") << u"-1.234,56"_s << true << -1234.56;
        QTest::newRow("parenteses") << u"(1.234,56)"_s << true << -1234.56;
        QTest::newRow("parenteses com espacos") << u"( 10,5 )"_s << true << -10.5;
        QTest::newRow("sem milhar") << u"1234,5"_s << true << 1234.5;
        QTest::newRow("moeda") << u"R$ 10,00"_s << true << 10.0;
        QTest::newRow("duplo sinal") << u"(-5,00)"_s << false << 0.0;
        QTest::newRow("parentese aberto") << u"(5,00"_s << false << 0.0;
        QTest::newRow("grupo errado") << u"1.23,45"_s << false << 0.0;
        QTest::newRow("texto") << u"abc"_s << false << 0.0;
    }
    void valores()
    {
        QFETCH(QString, texto);
        QFETCH(bool, ok);
        QFETCH(double, valor);
        double v = 0;
        QCOMPARE(LerValorPlanilha(texto, &v), ok);
        if (ok)
            QCOMPARE(v, valor);
    }

    void texto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");   // rows, or the start of the message
        QTest::newRow("crlf e final") << u"Ana\t1.234,56\t3\t31/12/2020\r\nBia\t(2,00)\r\n"_s
                                      << u"Ana;1234.56;3;2020-12-31/Bia;-2;~;~"_s;
        QTest::newRow("lf, cr e linha vazia") << u"A\t1\nB\t2\r\rC"_s << u"A;1;~;~/B;2;~;~/~;~;~;~/C;~;~;~"_s;
        QTest::newRow("pecas a mais") << u"A\t1\t2\t01/01/2021\textra"_s << u"A;1;2;2021-01-01"_s;
        QTest::newRow("celula vazia no meio") << u"A\t\t7"_s << u"A;~;7;~"_s;
        QTest::newRow("vazio") << QString() << QString();
        QTest::newRow("numero ilegivel no meio") << u"A\t1\nB\tdez\t3"_s << u"!Linha 2, coluna 2 (Valor)"_s;
        QTest::newRow("texto longo") << u"Nome comprido demais"_s << u"!Linha 1, coluna 1 (Nome)"_s;
        QTest::newRow("fora dos limites") << u"A\t1\t40000"_s << u"!Linha 1, coluna 3 (Quantidade)"_s;
        QTest::newRow("data errada") << u"A\t1\t1\t31/02/2020"_s << u"!Linha 1, coluna 4 (Data)"_s;
        QTest::newRow("fora do win1252") << u"A\u4E2D"_s << u"!Linha 1, coluna 1 (Nome)"_s;
        QTest::newRow("celulas entre aspas") << u"\"Ana\"\t\"1.234,56\""_s << u"Ana;1234.56;~;~"_s;
    }
    void texto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QList<QVariantList> linhas{{1}};
        QString erro;
        const bool ok = LerTextoColado(texto, kColunas, &linhas, &erro);
        if (esperado.startsWith(u'!')) {
            QVERIFY(!ok);
            QVERIFY2(erro.contains(u'\n' + esperado.mid(1)), qPrintable(erro));
            QCOMPARE(linhas.size(), 1);    // untouched
        } else {
            QVERIFY2(ok, qPrintable(erro));
            QCOMPARE(comoTexto(linhas), esperado);
        }
    }

    // Chosen columns take the text's pieces in their order; the others stay
    // empty. Selected rows only are handed back, in their order.
    void janela()
    {
        TfColar j(kColunas);
        // In the default order the names fall in the value column: refused.
        QVERIFY(!j.Ler(u"10,00\tAna\n20,00\tBia\n30,00\tCid\n"_s));
        QVERIFY(j.Linhas().isEmpty());
        j.DefinirEscolhidas({1, 0});
        QVERIFY(j.Erro().isEmpty());
        QCOMPARE(comoTexto(j.Linhas()), u"Ana;10;~;~/Bia;20;~;~/Cid;30;~;~"_s);
        QCOMPARE(j.Grade()->model()->columnCount(), 2);
        QCOMPARE(j.Grade()->model()->headerData(0, Qt::Horizontal).toString(), u"Valor"_s);
        QCOMPARE(j.LinhasParaColar().size(), 3);
        j.Grade()->selectRow(2);
        j.Grade()->selectionModel()->select(j.Grade()->model()->index(0, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(comoTexto(j.LinhasParaColar()), u"Ana;10;~;~/Cid;30;~;~"_s);
    }

    // The window lists every cell it cannot read, refuses the paste, and
    // shows the cells it read in a way to confirm.
    void janelaListaProblemas()
    {
        TfColar j(kColunas);
        QVERIFY(!j.Ler(u"Ana\t1.5\t3\nBia\t10%\t\t31/12/22\nCid\t1.500"_s));
        QVERIFY(j.Linhas().isEmpty());
        QVERIFY(!j.findChild<QPushButton *>(u"btColarTodos"_s)->isEnabled());
        QStringList itens;
        for (int i = 0; i < j.Problemas()->count(); ++i)
            itens << j.Problemas()->item(i)->text();
        QCOMPARE(itens.size(), 4);
        QVERIFY2(itens[0].startsWith(u"Linha 1, coluna 2 (Valor): “1.5”"_s), qPrintable(itens[0]));
        QVERIFY2(itens[2].startsWith(u"Linha 2, coluna 4 (Data): “31/12/22”"_s), qPrintable(itens[2]));
        QVERIFY2(itens[3].startsWith(u"Confira: Linha 3, coluna 2 (Valor): “1.500” será colado como 1.500,00"_s),
                 qPrintable(itens[3]));
        // A picture of the window for review (1024x768 screens).
        if (qEnvironmentVariableIsSet("ZELPA_TESTE_FONTE")) {
            j.resize(j.sizeHint().expandedTo(QSize(720, 460)));
            QVERIFY(j.width() <= 1024 && j.height() <= 768);
            const QString pasta = qEnvironmentVariable("ZELPA_TESTE_FONTE") + u"/app/imagens"_s;
            QDir().mkpath(pasta);
            QVERIFY(j.grab().save(pasta + u"/TfColar.png"_s));
        }
        // The refused cell is shown as copied, marked.
        const QModelIndex celula = j.Grade()->model()->index(0, 1);
        QCOMPARE(celula.data().toString(), u"1.5"_s);
        QVERIFY(celula.data(Qt::BackgroundRole).isValid());

        // Only the ambiguous value left: pasted as read, shown before.
        QVERIFY(j.Ler(u"Cid\t1.500\nDan\t2,00"_s));
        QVERIFY(j.findChild<QPushButton *>(u"btColarTodos"_s)->isEnabled());
        QVERIFY(!j.findChild<QLabel *>(u"lbAvisos"_s)->isHidden());
        QCOMPARE(j.Grade()->model()->index(0, 1).data().toString(), u"1.500,00"_s);
        QCOMPARE(comoTexto(j.Linhas()), u"Cid;1500;~;~/Dan;2;~;~"_s);
        // A list section's window pastes every row, whatever is selected.
        j.ColarSempreTodos(true);
        j.Grade()->selectRow(1);
        QCOMPARE(j.LinhasParaColar().size(), 2);
    }

    // The columns are sized from a sample of the rows (measuring every
    // cell of a long paste cost as much as painting it), which still takes
    // in the longest cell of each column wherever it is.
    void larguraDasColunas()
    {
        const QList<ColunaColar> colunas{{u"Nome"_s, u"Nome"_s, TipoColado::Texto, 0},
                                         {u"Valor"_s, u"Valor"_s, TipoColado::Real, 0}};
        const QString longo = u"CONVÊNIO DE COOPERAÇÃO TÉCNICA NÚMERO 401"_s;
        QString texto;
        for (int i = 0; i < 500; ++i)
            texto += (i == 400 ? longo : u"C%1"_s.arg(i)) + (i == 450 ? u"\t1.234.567,89\n"_s : u"\t1,00\n"_s);
        TfColar j(colunas);
        for (const bool mostrada : {false, true}) {
            if (mostrada) {
                j.show();
                QVERIFY(QTest::qWaitForWindowExposed(&j));
            }
            QVERIFY2(j.Ler(texto), qPrintable(j.Erro()));
            const QFontMetrics fm(j.Grade()->font());
            QVERIFY2(j.Grade()->columnWidth(0) >= fm.horizontalAdvance(longo),
                     qPrintable(u"%1 < %2"_s.arg(j.Grade()->columnWidth(0)).arg(fm.horizontalAdvance(longo))));
            QVERIFY(j.Grade()->columnWidth(0) <= 320);
            QVERIFY(j.Grade()->columnWidth(1) >= fm.horizontalAdvance(u"1.234.567,89"_s));
        }
    }

    void escolhaDeColunas()
    {
        TfCampos c(kColunas, {0, 1});
        QCOMPARE(c.Escolhidas(), (QList<int>{0, 1}));
        c.Lista()->item(3, 0)->setCheckState(Qt::Checked);
        c.Lista()->item(3, 1)->setData(Qt::EditRole, 0);    // first
        c.Lista()->item(0, 0)->setCheckState(Qt::Unchecked);
        QCOMPARE(c.Escolhidas(), (QList<int>{3, 1}));
    }
};

QTEST_MAIN(TstColar)
#include "tst_colar.moc"
