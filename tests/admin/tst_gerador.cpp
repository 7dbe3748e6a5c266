// The query generator window: stored queries written when left, a run and
// its status, an edited cell written back at once, a refused edit kept on
// screen with its reason, a changing statement only after confirmation, and
// the export dialog (written file, remembered folder, cancel writes nothing).

#include "admin/excel.h"
#include "admin/gerador_consultas.h"
#include "apoio/banco_teste.h"
#include "app/colar.h"
#include "app/modais.h"
#include "app/utilitarios_ui.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Adds three groups (A, B, C) and two GruposItens rows for A and B with the same account and year;
// the inserts run only if the base database is ok, and a failed insert clears ok.
struct Ambiente : BancoTeste {
    Ambiente()
    {
        if (ok)
            ok = exec(QStringLiteral("INSERT INTO Grupos (IdGrupo, Descricao) VALUES ('A', 'um'), ('B', 'dois'), "
                                     "('C', 'três')"))
                 && exec(QStringLiteral("INSERT INTO GruposItens (IdGrupo, IdConta, Ano) VALUES ('A', '01.', 2017), "
                                        "('B', '01.', 2017)"));
    }
};

// Text of the next message box, which is closed.
QString *CapturarMensagem()
{
    // The string is allocated on the heap so it outlives this function while the hook writes into
    // it later; the caller owns it and must delete it.
    auto *texto = new QString;
    AoAbrirModal([texto](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w))
            *texto = m->text();
        w->close();
    });
    return texto;
}

} // namespace

class TstGerador : public QObject
{
    Q_OBJECT

private slots:
    void consultaGuardadaEExecutada()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        TfGeradorConsultas janela;
        // Row count of the stored-query list before the new query is added.
        const int antes = janela.lista->rowCount();
        janela.Novo();
        janela.edNome->setText(QStringLiteral("Perfis"));
        // textEdited is emitted by hand because setText does not emit it, and the window needs it
        // to mark the name as edited.
        Q_EMIT janela.edNome->textEdited(janela.edNome->text());
        janela.edSql->setPlainText(QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"));
        // Moving to another stored query writes this one.
        janela.Selecionar(0);
        // The list gained exactly one row, and the Query table holds exactly one row named Perfis
        // with TIPO 'D'.
        QCOMPARE(janela.lista->rowCount(), antes + 1);
        QCOMPARE(b.contar(QStringLiteral("FROM Query WHERE NOME = 'Perfis' AND TIPO = 'D'")), 1);

        // Selecting the row named Perfis loads its statement back into the editor.
        for (int i = 0; i < janela.lista->rowCount(); ++i)
            if (janela.lista->item(i, 0)->text() == QStringLiteral("Perfis"))
                janela.lista->setCurrentCell(i, 0);
        QCOMPARE(janela.edSql->toPlainText(), QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"));
        QVERIFY(janela.Executar());
        // Three groups were inserted, so the run reports "3 registros".
        QCOMPARE(janela.Status(), QStringLiteral("3 registros"));

        // An edited cell is written at once to its one row.
        QVERIFY(janela.modelo->flags(janela.modelo->index(1, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(janela.modelo->flags(janela.modelo->index(1, 0)) & Qt::ItemIsEditable));
        QVERIFY(janela.modelo->setData(janela.modelo->index(1, 1), QStringLiteral("segundo"), Qt::EditRole));
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'B'")).toString(),
                 QStringLiteral("segundo"));
        // Only one row holds the new text, so the write touched group B alone.
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'segundo'")), 1);

        // A statement that fails shows its reason in the status bar.
        janela.edSql->setPlainText(QStringLiteral("select x from naoexiste"));
        QVERIFY(!janela.Executar());
        QVERIFY(janela.Status().startsWith(QStringLiteral("Comando inválido")));
    }

    // A runaway statement is bounded: the row ceiling stops it with a message
    // (what was read is shown), "Parar" and "Fechar" stop one that returns
    // nothing, and a function reaching outside the data is refused.
    void consultaLimitada_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("linhas");
        // A recursive CTE with no stop condition, so only the window's limits or a stop request
        // can end it.
        const QString infinita = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) ");
        // With the row ceiling at 2000, exactly 2000 rows remain in the model after the stop.
        QTest::newRow("teto de registros") << infinita + QStringLiteral("SELECT x,'abcdefghij' FROM c") << QString()
                                           << QStringLiteral("A consulta passou do limite de 2.000 registros") << 2000;
        // Each row carries a long padded text, so the 8 MB limit is hit first; -1 tells the test
        // body to check only a range of rows.
        QTest::newRow("teto de memória") << infinita + QStringLiteral("SELECT x, printf('%.20000c', 'a') FROM c")
                                         << QString() << QStringLiteral("A consulta passou do limite de 8 MB")
                                         << -1;
        // count(*) over the endless CTE yields no row until it ends, so only the button stops it
        // and no rows are shown.
        QTest::newRow("Parar") << infinita + QStringLiteral("SELECT count(*) FROM c") << QStringLiteral("Parar")
                               << QStringLiteral("A consulta foi interrompida a pedido") << 0;
        QTest::newRow("Fechar") << infinita + QStringLiteral("SELECT count(*) FROM c") << QStringLiteral("Fechar")
                                << QStringLiteral("A consulta foi interrompida a pedido") << 0;
        // A call to fts3_tokenizer must be refused before it runs, with the "Comando inválido"
        // status.
        QTest::newRow("fts3_tokenizer") << QStringLiteral("SELECT fts3_tokenizer('simple', x'0000')") << QString()
                                        << QStringLiteral("Comando inválido: o comando usa um recurso que as "
                                                          "consultas não podem usar")
                                        << 0;
    }
    void consultaLimitada()
    {
        QFETCH(QString, sql);
        QFETCH(QString, botao);
        QFETCH(QString, status);
        QFETCH(int, linhas);
        Ambiente b;
        VERIFICAR_BANCO(b);
        TfGeradorConsultas janela;
        janela.show();
        janela.limites.linhas = 2000;
        // The memory limit is 0 except in the memory row, where it is set to 8 MB (8 << 20 bytes).
        janela.limites.memoria = 0;
        if (linhas < 0)       // the rows kept by the window pass 8 MB long before the row ceiling
            janela.limites.memoria = (qint64(8) << 20);
        janela.edSql->setPlainText(sql);
        QStringList vistos;
        // The timer fires 400 ms in, while Executar is still running the query for the rows that
        // click a button; it records the status, checks that the window reports running with
        // Executar disabled, then clicks the button.
        QTimer::singleShot(400, &janela, [&] {
            vistos << janela.Status();
            // Rows without a button may fire after the run has ended, so the checks only bind when
            // a button is given.
            QVERIFY(janela.Executando() || botao.isEmpty());
            QVERIFY(!janela.btExecutar->isEnabled() || botao.isEmpty());
            if (botao == QStringLiteral("Parar"))
                janela.btParar->click();
            else if (botao == QStringLiteral("Fechar"))
                janela.btFechar->click();
        });
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(!janela.Executar());
        // Every case must end within 20 seconds, whether through a limit, a refusal or a button.
        QVERIFY(relogio.elapsed() < 20000);
        QVERIFY2(janela.Status().startsWith(status), qPrintable(janela.Status()));
        if (linhas >= 0)
            QCOMPARE(janela.modelo->rowCount(), linhas);
        else
            QVERIFY(janela.modelo->rowCount() > 100 && janela.modelo->rowCount() < 2000);
        if (!botao.isEmpty())
            QVERIFY2(vistos.value(0).startsWith(QStringLiteral("Executando...")), qPrintable(vistos.value(0)));
        // Fechar closes the window during the run; in the other cases it stays open, and Executar
        // is enabled again in all of them.
        QCOMPARE(janela.isVisible(), botao != QStringLiteral("Fechar"));
        QVERIFY(janela.btExecutar->isEnabled());
    }

    void edicaoRecusadaFicaNaTela()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        TfGeradorConsultas janela;
        janela.edSql->setPlainText(QStringLiteral("select IdGrupo, IdConta from GruposItens order by IdGrupo"));
        QVERIFY(janela.Executar());
        std::unique_ptr<QString> mensagem(CapturarMensagem());
        const QModelIndex i = janela.modelo->index(0, 1);
        // The IdConta edit is refused; both rows still hold '01.' in the table.
        janela.modelo->setData(i, QStringLiteral("99."), Qt::EditRole);
        QVERIFY2(mensagem->startsWith(QStringLiteral("Para alterar GruposItens.IdConta")), qPrintable(*mensagem));
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdConta = '01.'")), 2);
        // The refused value stays in the cell, and the cell's tooltip gives the same reason as the
        // message box.
        QCOMPARE(janela.modelo->data(i, Qt::DisplayRole).toString(), QStringLiteral("99."));
        QCOMPARE(janela.modelo->data(i, Qt::ToolTipRole).toString(), *mensagem);
    }

    void comandoQueAlteraPedeConfirmacao()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        TfGeradorConsultas janela;
        janela.edSql->setPlainText(QStringLiteral("update Grupos set Descricao = 'x'"));
        // Answering "Não" to the confirmation leaves Executar false and the table unchanged; "Sim"
        // then updates all three groups.
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Não")); });
        QVERIFY(!janela.Executar());
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'x'")), 0);
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Sim")); });
        QVERIFY(janela.Executar());
        QCOMPARE(janela.Status(), QStringLiteral("3 registros alterados"));
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'x'")), 3);
    }

    // Paste: the paste window shows the clipboard's rows as read, with the
    // columns chosen; after the confirmation they become rows of the
    // result's table, all of them or none (a bad cell names its line).
    void colar_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("escolhidas");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<int>("incluidas");
        QTest::addColumn<QString>("erro");          // shown in the paste window
        QTest::addColumn<QString>("mensagem");      // message box after it
        const QString grupos = QStringLiteral("select IdGrupo, Descricao from Grupos");
        const QString itens = QStringLiteral("select IdItem, IdGrupo, IdConta, Ano from GruposItens");
        // CR LF breaks with a trailing break give two rows, not three.
        QTest::newRow("CR LF e quebra final") << grupos << "X1\tum\r\nX2\tdois\r\n" << QList<int>{} << "Sim" << 2
                                              << "" << "";
        // Lone CR characters also separate the rows.
        QTest::newRow("só CR") << grupos << "X1\tum\rX2\tdois" << QList<int>{} << "Sim" << 2 << "" << "";
        // The query's columns are IdItem, IdGrupo, IdConta and Ano (0 to 3); choosing 1, 2 and 3
        // sends the three pasted fields there and skips IdItem.
        QTest::newRow("colunas escolhidas") << itens << "A\t03.\t2017\nB\t04.\t2017" << QList<int>{1, 2, 3}
                                            << "Sim" << 2 << "" << "";
        QTest::newRow("não confirmado") << grupos << "X1\tum" << QList<int>{} << "Não" << 0 << "" << "";
        // IdGrupo accepts 12 characters; "X2345678901234" has 14, so the paste window reports the
        // error and the paste is cancelled.
        QTest::newRow("linha 2 longa demais")
            << grupos << "X1\tum\nX2345678901234\tdois" << QList<int>{} << "" << 0
            << "Linha 2, coluna 1 (IdGrupo): “X2345678901234” tem 14 caracteres; a coluna aceita no máximo 12." << "";
        QTest::newRow("número inválido") << itens << "A\t03.\t2017\nA\t04.\tdois mil" << QList<int>{1, 2, 3} << ""
                                         << 0 << "Linha 2, coluna 3 (Ano): “dois mil”" << "";
        // Group A already exists, so row 2 is refused and row 1 is not kept either: all the rows
        // or none.
        QTest::newRow("linha que a tabela recusa") << grupos << "X1\tum\nA\tjá existe" << QList<int>{} << "Sim" << 0
                                                   << "" << "A linha 2 não pôde ser incluída em Grupos";
        // An empty clipboard gives a message box and no paste window.
        QTest::newRow("área vazia") << grupos << "" << QList<int>{} << "" << 0 << ""
                                    << "A área de transferência não tem texto.";
    }
    void colar()
    {
        QFETCH(QString, sql);
        QFETCH(QString, texto);
        QFETCH(QList<int>, escolhidas);
        QFETCH(QString, resposta);
        QFETCH(int, incluidas);
        QFETCH(QString, erro);
        QFETCH(QString, mensagem);
        Ambiente b;
        VERIFICAR_BANCO(b);
        TfGeradorConsultas janela;
        janela.edSql->setPlainText(sql);
        QVERIFY(janela.Executar());
        // The text after " from " is the table name, for example "Grupos" or "GruposItens".
        const QString tabela = sql.section(QStringLiteral(" from "), 1);
        const int antes = b.contar(QStringLiteral("FROM ") + tabela);
        QGuiApplication::clipboard()->setText(texto);

        QString erroLido, mensagemLida;
        int linhasVistas = -1;
        const auto capturarMensagem = [&] {
            AoAbrirModal([&](QWidget *m) {
                if (auto *caixa = qobject_cast<QMessageBox *>(m))
                    mensagemLida = caixa->text();
                m->close();
            });
        };
        if (texto.isEmpty()) {
            capturarMensagem();
        } else {
            AoAbrirModal([&](QWidget *w) {
                auto *janelaColar = qobject_cast<TfColar *>(w);
                if (!janelaColar) {
                    w->close();
                    return;
                }
                if (!escolhidas.isEmpty())
                    janelaColar->DefinirEscolhidas(escolhidas);
                erroLido = janelaColar->Erro();
                if (!erroLido.isEmpty()) {
                    ClicarBotao(w, QStringLiteral("Cancelar"));
                    return;
                }
                linhasVistas = janelaColar->Grade()->model()->rowCount();
                // When a message is expected after the confirmation, the capture hook is installed
                // before answering, so the message box that follows is read.
                AoAbrirModal([&](QWidget *confirmacao) {
                    if (!mensagem.isEmpty())
                        capturarMensagem();
                    ClicarBotao(confirmacao, resposta);
                });
                ClicarBotao(w, QStringLiteral("Colar todos"));
            });
        }
        janela.Colar();
        // QTRY_COMPARE waits in case the message box opens after Colar returns.
        QTRY_COMPARE(mensagemLida.isEmpty(), mensagem.isEmpty());
        // (an empty expectation: nothing shown)
        QVERIFY2(erro.isEmpty() ? erroLido.isEmpty() : erroLido.contains(u'\n' + erro), qPrintable(erroLido));
        if (erro.isEmpty() && !texto.isEmpty()) {
            // The window shows one row per line of the text.
            QString t = texto;
            // For example, "X1\tum\r\nX2\tdois\r\n" becomes "X1\tum\nX2\tdois\n": two breaks,
            // ending with a break, gives 2 rows; "X1\tum\rX2\tdois" gives 1 break plus 1 = 2.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            QCOMPARE(linhasVistas, int(t.count(u'\n')) + (t.endsWith(u'\n') ? 0 : 1));
        }
        QVERIFY2(mensagem.isEmpty() ? mensagemLida.isEmpty() : mensagemLida.startsWith(mensagem),
                 qPrintable(mensagemLida));
        // The table grew by exactly the number of rows expected to be included.
        QCOMPARE(b.contar(QStringLiteral("FROM ") + tabela), antes + incluidas);
        if (incluidas)
            QCOMPARE(janela.Status(), QStringLiteral("%1 registros incluídos").arg(incluidas));
    }

    // Proper case from the current row down, after the confirmation, with
    // the wait window up meanwhile; the current row only, without asking.
    void maiusculasMinusculas()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        // The descriptions become "ESCOLA A", "ESCOLA B" and "ESCOLA C".
        QVERIFY(b.exec(QStringLiteral("UPDATE Grupos SET Descricao = 'ESCOLA ' || IdGrupo")));
        TfGeradorConsultas janela;
        janela.edSql->setPlainText(QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"));
        QVERIFY(janela.Executar());
        janela.grade->setCurrentIndex(janela.modelo->index(1, 1));
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Sim")); });
        // Starting from row 1 (B), only B and C are converted, hence "2 registros convertidos";
        // the grid shows the new text without a new run.
        janela.ConverterTodos();
        QCOMPARE(janela.Status(), QStringLiteral("2 registros convertidos"));
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'Escola B' OR Descricao = 'Escola C'")), 2);
        QCOMPARE(janela.modelo->data(janela.modelo->index(2, 1), Qt::DisplayRole).toString(),
                 QStringLiteral("Escola C"));
        // After the conversion the wait window is closed or was never created.
        QVERIFY(!JanelaAguarde() || !JanelaAguarde()->isVisible());

        janela.grade->setCurrentIndex(janela.modelo->index(0, 1));
        // VigiaModais counts the modals opened; converting one row must open none.
        VigiaModais vigia;
        janela.ConverterSelecionado();
        QCOMPARE(vigia.abertas, 0);
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'A'")).toString(),
                 QStringLiteral("Escola a"));   // "a" is an article to the converter
        // After converting one row, the current row moves down to the next one.
        QCOMPARE(janela.grade->currentIndex().row(), 1);
    }

    void exportacao()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        TfGeradorConsultas janela;
        janela.edSql->setPlainText(QStringLiteral("select IdGrupo, Descricao from Grupos"));
        QVERIFY(janela.Executar());

        const QString pasta = b.pasta.filePath(QStringLiteral("planilhas"));
        QVERIFY(QDir().mkpath(pasta));
        // The dialog starts with today's file name and with ckExibir checked.
        TfExcel dialogo(QStringLiteral("Perfis"));
        QCOMPARE(dialogo.edArquivo->text(), NomeArquivoPlanilhaHoje());
        QVERIFY(dialogo.ckExibir->isChecked());
        dialogo.edPasta->setText(pasta);
        QString aberto;
        // Replacing abrirArquivo stops the workbook from being opened and records the path the
        // dialog would open.
        dialogo.abrirArquivo = [&](const QString &a) { aberto = a; return true; };
        QString escrito;
        // Before the workbook is opened, the user is told to wait for it.
        QStringList avisos;
        // The texts of the boxes opened during the export are collected into avisos.
        ResponderCaixa({}, &avisos, 5000);
        QVERIFY(dialogo.Exportar(janela.modelo->Resultado(), &escrito));
        QVERIFY(QFile::exists(escrito));
        QCOMPARE(aberto, escrito);
        QCOMPARE(avisos.value(0), QStringLiteral("Clique em Ok e aguarde a entrada do MS Excel..."));
        QVERIFY(!JanelaAguarde() || !JanelaAguarde()->isVisible());
        Configuracao cfg;
        QVERIFY(cfg.Carregar(Programa().Config.Arquivo()));
        // The folder remembered; inside the program folder, relative to it.
        const QString lembrada = cfg.Valor(QStringLiteral("UltimoDir"));
        // UltimoDir resolves back to the chosen folder, and it is stored relative exactly when the
        // folder is inside PastaPrograma.
        QCOMPARE(ResolverCaminho(Programa().PastaPrograma, lembrada), QDir(pasta).absolutePath());
        QCOMPARE(QDir::isRelativePath(lembrada), QDir(pasta).absolutePath().startsWith(Programa().PastaPrograma + '/'));

        // Cancelling writes nothing.
        QDir(pasta).removeRecursively();
        QVERIFY(QDir().mkpath(pasta));
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Cancelar")); });
        // With Cancelar clicked, ExportarPlanilha returns false and the emptied folder stays
        // without files.
        QVERIFY(!ExportarPlanilha(nullptr, QStringLiteral("Perfis"), janela.modelo->Resultado()));
        QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
    }

private:
    static QString NomeArquivoPlanilhaHoje()
    {
        // On 5 March 2024 this gives "Perfis (05-03-2024).xlsx".
        return QStringLiteral("Perfis (%1).xlsx").arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    }
};

QTEST_MAIN(TstGerador)
#include "tst_gerador.moc"
