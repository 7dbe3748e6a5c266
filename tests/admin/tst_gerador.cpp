// The query generator window: stored queries written when left, a run and
// its status, an edited cell written back at once, a refused edit kept on
// screen with its reason, a changing statement only after confirmation, and
// the export dialog (written file, remembered folder, cancel writes nothing).

#include "admin/excel.h"
#include "admin/gerador_consultas.h"
#include "apoio/banco_teste.h"
#include "app/modais.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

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
        const int antes = janela.lista->rowCount();
        janela.Novo();
        janela.edNome->setText(QStringLiteral("Perfis"));
        Q_EMIT janela.edNome->textEdited(janela.edNome->text());
        janela.edSql->setPlainText(QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"));
        // Moving to another stored query writes this one.
        janela.Selecionar(0);
        QCOMPARE(janela.lista->rowCount(), antes + 1);
        QCOMPARE(b.contar(QStringLiteral("FROM Query WHERE NOME = 'Perfis' AND TIPO = 'D'")), 1);

        for (int i = 0; i < janela.lista->rowCount(); ++i)
            if (janela.lista->item(i, 0)->text() == QStringLiteral("Perfis"))
                janela.lista->setCurrentCell(i, 0);
        QCOMPARE(janela.edSql->toPlainText(), QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"));
        QVERIFY(janela.Executar());
        QCOMPARE(janela.Status(), QStringLiteral("3 registros"));

        // An edited cell is written at once to its one row.
        QVERIFY(janela.modelo->flags(janela.modelo->index(1, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(janela.modelo->flags(janela.modelo->index(1, 0)) & Qt::ItemIsEditable));
        QVERIFY(janela.modelo->setData(janela.modelo->index(1, 1), QStringLiteral("segundo"), Qt::EditRole));
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'B'")).toString(),
                 QStringLiteral("segundo"));
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'segundo'")), 1);

        // A statement that fails shows its reason in the status bar.
        janela.edSql->setPlainText(QStringLiteral("select x from naoexiste"));
        QVERIFY(!janela.Executar());
        QVERIFY(janela.Status().startsWith(QStringLiteral("Comando inválido")));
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
        janela.modelo->setData(i, QStringLiteral("99."), Qt::EditRole);
        QVERIFY2(mensagem->startsWith(QStringLiteral("Para alterar GruposItens.IdConta")), qPrintable(*mensagem));
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdConta = '01.'")), 2);
        QCOMPARE(janela.modelo->data(i, Qt::DisplayRole).toString(), QStringLiteral("99."));
        QCOMPARE(janela.modelo->data(i, Qt::ToolTipRole).toString(), *mensagem);
    }

    void comandoQueAlteraPedeConfirmacao()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        TfGeradorConsultas janela;
        janela.edSql->setPlainText(QStringLiteral("update Grupos set Descricao = 'x'"));
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Não")); });
        QVERIFY(!janela.Executar());
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'x'")), 0);
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Sim")); });
        QVERIFY(janela.Executar());
        QCOMPARE(janela.Status(), QStringLiteral("3 registros alterados"));
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'x'")), 3);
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
        TfExcel dialogo(QStringLiteral("Perfis"));
        QCOMPARE(dialogo.edArquivo->text(), NomeArquivoPlanilhaHoje());
        QVERIFY(dialogo.ckExibir->isChecked());
        dialogo.edPasta->setText(pasta);
        QString aberto;
        dialogo.abrirArquivo = [&](const QString &a) { aberto = a; return true; };
        QString escrito;
        QVERIFY(dialogo.Exportar(janela.modelo->Resultado(), &escrito));
        QVERIFY(QFile::exists(escrito));
        QCOMPARE(aberto, escrito);
        Configuracao cfg;
        QVERIFY(cfg.Carregar(Programa().Config.Arquivo()));
        QCOMPARE(QDir::fromNativeSeparators(cfg.Valor(QStringLiteral("UltimoDir"))), QDir(pasta).absolutePath());

        // Cancelling writes nothing.
        QDir(pasta).removeRecursively();
        QVERIFY(QDir().mkpath(pasta));
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Cancelar")); });
        QVERIFY(!ExportarPlanilha(nullptr, QStringLiteral("Perfis"), janela.modelo->Resultado()));
        QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
    }

private:
    static QString NomeArquivoPlanilhaHoje()
    {
        return QStringLiteral("Perfis (%1).xlsx").arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    }
};

QTEST_MAIN(TstGerador)
#include "tst_gerador.moc"
