// The administrator's queries: stored statements, what may run as a query,
// write-back of edited cells to the one row a unique key names (and the
// refusals when no such key is there), changing statements in one
// transaction, proper case and pasted rows.

#include "admin/core/consultas.h"
#include "apoio/banco_teste.h"

#include <QTest>

namespace {

// Test database with three profiles, A, B and C, whose descriptions are all in upper case, and
// three profile items, two of A and one of B, all in plan year 2017. ok ends false if the base
// database or either insert failed, so VERIFICAR_BANCO can stop the test.
struct Ambiente : BancoTeste {
    Ambiente()
    {
        if (!ok)
            return;
        ok = exec(QStringLiteral("INSERT INTO Grupos (IdGrupo, Descricao) VALUES ('A', 'PRIMEIRO'), "
                                 "('B', 'SEGUNDO'), ('C', 'ASSOCIACAO DE PAIS E MESTRES')"))
             && exec(QStringLiteral("INSERT INTO GruposItens (IdGrupo, IdConta, Ano) VALUES ('A', '01.', 2017), "
                                    "('A', '02.', 2017), ('B', '01.', 2017)"));
    }
    // Closes the admin reading connection that rodar and the checks open, so it does not outlive
    // the database of this fixture.
    ~Ambiente() { FecharConexaoLeituraAdmin(); }

    // Runs sql on the admin reading connection, not on db(). erro may be null because the error
    // first goes to a local string.
    bool rodar(const QString &sql, ResultadoConsulta &r, QString *erro = nullptr)
    {
        QString e;
        QSqlDatabase leitura = ConexaoLeituraAdmin(&e);
        const bool ok = ExecutarConsulta(leitura, sql, r, &e);
        if (erro)
            *erro = e;
        return ok;
    }
};

} // namespace

class TstConsultas : public QObject
{
    Q_OBJECT

private slots:
    void consultasGuardadas()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        // Largest stored number before the save, so the number the save assigns can be predicted
        // as one more.
        const qint64 maior = b.valor(QStringLiteral("SELECT MAX(LANCAMENTO) FROM Query")).toLongLong();
        ConsultaSalva c;
        c.Nome = QStringLiteral("Perfis");
        c.Sql = QStringLiteral("select * from Grupos");
        QString erro;
        QVERIFY2(GravarConsulta(b.db(), c, &erro), qPrintable(erro));
        // The first save assigns the next number, stamps the creation date and sets the type to D.
        QCOMPARE(c.Lancamento, maior + 1);
        QVERIFY(c.Data.isValid());
        QCOMPARE(c.Tipo, QStringLiteral("D"));
        const QDateTime criada = c.Data;
        c.Nome = QStringLiteral("Perfis (todos)");
        // Saving again with the number the first save filled in updates that same row. The name
        // changes, and the creation date, compared below to the second, stays the one from the
        // first save.
        QVERIFY(GravarConsulta(b.db(), c, &erro));
        const auto lista = ListarConsultas(b.db());
        const auto it = std::find_if(lista.begin(), lista.end(),
                                     [&](const ConsultaSalva &s) { return s.Lancamento == c.Lancamento; });
        QVERIFY(it != lista.end());
        QCOMPARE(it->Nome, QStringLiteral("Perfis (todos)"));
        QCOMPARE(it->Data.toSecsSinceEpoch(), criada.toSecsSinceEpoch());

        // An empty name is refused. The row is still there, so ExcluirConsulta can remove it by
        // number.
        c.Nome.clear();
        QVERIFY(!GravarConsulta(b.db(), c, &erro));
        QCOMPARE(erro, QStringLiteral("Dê uma descrição à consulta antes de gravá-la."));
        QVERIFY(ExcluirConsulta(b.db(), c.Lancamento, &erro));
        QCOMPARE(b.contar(QStringLiteral("FROM Query WHERE LANCAMENTO = %1").arg(c.Lancamento)), 0);
    }

    void somenteLeitura_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<bool>("leitura");
        QTest::addColumn<QString>("mensagem");
        // aceito is what ComandoSomenteLeitura returns, leitura is the read-only flag it sets, and
        // mensagem is the error expected when the statement is not accepted.
        QTest::newRow("select") << "select * from Grupos" << true << true << "";
        QTest::newRow("FROM maiúsculo") << "SELECT IdGrupo FROM Grupos;" << true << true << "";
        QTest::newRow("update") << "update Grupos set Descricao = 'x'" << true << false << "";
        QTest::newRow("delete") << "delete from Grupos" << true << false << "";
        QTest::newRow("dois comandos") << "select 1; delete from Grupos" << false << false
                                       << "Execute um comando SQL de cada vez.";
        QTest::newRow("vazio") << "  " << false << false << "Digite o comando SQL a executar.";
        // begin passes the check as read-only, yet below it must still fail to run as a query.
        QTest::newRow("begin") << "begin" << true << true << "";
    }
    void somenteLeitura()
    {
        QFETCH(QString, sql);
        QFETCH(bool, aceito);
        QFETCH(bool, leitura);
        QFETCH(QString, mensagem);
        Ambiente b;
        VERIFICAR_BANCO(b);
        QString erro;
        bool ro = false;
        // ro is compared only when the call accepts the statement, since it means nothing
        // otherwise.
        QCOMPARE(ComandoSomenteLeitura(ConexaoLeituraAdmin(&erro), sql, &ro, &erro), aceito);
        if (aceito)
            QCOMPARE(ro, leitura);
        else
            QCOMPARE(erro, mensagem);
        // A changing statement never runs as a query, nor one that brings
        // no columns (it would leave the reading connection in a transaction).
        ResultadoConsulta r;
        // Changing statements and begin are handed to rodar too. It must fail, and the fixture's
        // three profiles must still be there, which shows that no update or delete reached the
        // table.
        if (aceito && (!leitura || sql == QLatin1String("begin"))) {
            QVERIFY(!b.rodar(sql, r, &erro));
            QCOMPARE(b.contar(QStringLiteral("FROM Grupos")), 3);
        }
    }

    void gravaUmaLinhaPelaChave()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        // The table is found whatever the case of FROM.
        QVERIFY2(b.rodar(QStringLiteral("SELECT IdGrupo, Descricao FROM Grupos ORDER BY IdGrupo"), r, &erro),
                 qPrintable(erro));
        // The rows are ordered by IdGrupo, so index 0 is A, 1 is B and 2 is C.
        QCOMPARE(r.linhas.size(), 3);
        // Each result column records the table it came from. semEscrita is empty for Descricao, so
        // that column is writable.
        QCOMPARE(r.colunas[1].tabela, QStringLiteral("Grupos"));
        QVERIFY(r.colunas[1].semEscrita.isEmpty());
        // Each change is {row, column, value}: row 1 is B and column 1 is Descricao, so only the
        // description of B is rewritten, through its key IdGrupo.
        QVERIFY2(GravarAlteracoes(b.db(), r, {{1, 1, QStringLiteral("Segundo perfil")}}, &erro), qPrintable(erro));
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'B'")).toString(),
                 QStringLiteral("Segundo perfil"));
        // Exactly one row holds the new text, so the update reached the keyed row only.
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = 'Segundo perfil'")), 1);
        // A successful write also updates the cell in the result r.
        QCOMPARE(r.linhas[1][1].toString(), QStringLiteral("Segundo perfil"));

        // The account plan is named by plan year and code together.
        QVERIFY(b.rodar(QStringLiteral("select p.Ano, p.IdConta, p.NomeConta from PlanoDemonstrativos p "
                                       "where p.IdConta = '01.' order by p.Ano"), r, &erro));
        // The code 01. must be in more than one plan year for the single-row check below to prove
        // anything.
        QVERIFY(r.linhas.size() > 1);
        // Row 0 is the account 01. of the earliest year. The key is Ano and IdConta together, and
        // the count of 1 shows that the rows of the other years with the same code were left
        // alone.
        QVERIFY2(GravarAlteracoes(b.db(), r, {{0, 2, QStringLiteral("Ativo (antigo)")}}, &erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE NomeConta = 'Ativo (antigo)'")), 1);
    }

    void recusaSemChaveUnica_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("mensagem");
        // Each row gives a query, the column whose cell is written at row 0, and the exact
        // refusal. The message lists the key columns, as in (Ano, IdConta).
        QTest::newRow("sem a chave") << "select IdGrupo, IdConta from GruposItens" << 1
            << "Para alterar GruposItens.IdConta, a consulta precisa trazer a chave da tabela (IdItem): "
               "sem ela a linha não é identificada.";
        QTest::newRow("plano sem o ano") << "select IdConta, NomeConta from PlanoDemonstrativos" << 1
            << "Para alterar PlanoDemonstrativos.NomeConta, a consulta precisa trazer a chave da tabela "
               "(Ano, IdConta): sem ela a linha não é identificada.";
        QTest::newRow("calculada") << "select IdGrupo, count(*) as n from GruposItens group by IdGrupo" << 1
            << "A coluna n é calculada pela consulta e não pertence a uma tabela; ela não pode ser alterada.";
        QTest::newRow("tabela sem chave") << "select CBO, Nome from CBO" << 1
            << "A tabela CBO não tem chave única; as linhas dela não podem ser alteradas pela consulta.";
        QTest::newRow("a própria chave") << "select IdGrupo, Descricao from Grupos" << 0
            << "A coluna IdGrupo identifica a linha e não pode ser alterada aqui.";
        // In a join, a column of the plan table needs the plan table's own key in the result.
        // IdItem, the key of GruposItens, does not stand in for it.
        QTest::newRow("de outra tabela da junção") << "select g.IdItem, p.NomeConta from GruposItens g "
                                                      "join PlanoDemonstrativos p on p.IdConta = g.IdConta" << 1
            << "Para alterar PlanoDemonstrativos.NomeConta, a consulta precisa trazer a chave da tabela "
               "(Ano, IdConta): sem ela a linha não é identificada.";
    }
    void recusaSemChaveUnica()
    {
        QFETCH(QString, sql);
        QFETCH(int, coluna);
        QFETCH(QString, mensagem);
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        QVERIFY2(b.rodar(sql, r, &erro), qPrintable(erro));
        QVERIFY(!r.linhas.isEmpty());
        // Snapshot of every profile item and every plan account name, taken before the write and
        // compared after it, so a refusal that still wrote anything would be caught.
        const QString antes = b.valor(QStringLiteral("SELECT group_concat(IdGrupo || IdConta) FROM GruposItens")).toString()
                              + b.valor(QStringLiteral("SELECT group_concat(NomeConta) FROM PlanoDemonstrativos")).toString();
        QVERIFY(!GravarAlteracoes(b.db(), r, {{0, coluna, QStringLiteral("9")}}, &erro));
        QCOMPARE(erro, mensagem);
        const QString depois = b.valor(QStringLiteral("SELECT group_concat(IdGrupo || IdConta) FROM GruposItens")).toString()
                               + b.valor(QStringLiteral("SELECT group_concat(NomeConta) FROM PlanoDemonstrativos")).toString();
        QCOMPARE(depois, antes);
    }

    void valoresRecusados_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        // 121 characters against the limit of 120 for Descricao; the message gives both numbers.
        QTest::newRow("texto longo") << "select IdGrupo, Descricao from Grupos order by IdGrupo"
                                     << QVariant(QString(121, u'x'))
                                     << "O texto de Descricao tem 121 caracteres; o máximo é 120.";
        // Tabela takes numbers, so the text dez cannot be converted.
        QTest::newRow("número inválido") << "select IdTipoIndice, Tabela from Tabela" << QVariant(QStringLiteral("dez"))
                                         << "Valor inválido para Tabela: dez";
        // U+0101 has no code in Windows-1252, and the message names the character.
        QTest::newRow("fora do Windows-1252") << "select IdGrupo, Descricao from Grupos order by IdGrupo"
                                              << QVariant(QStringLiteral("a\u0101"))
                                              << "O caractere \"\u0101\" de Descricao não pode ser gravado.";
    }
    void valoresRecusados()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        QVERIFY(b.rodar(sql, r, &erro));
        // Kept to show that a refused write leaves the in-memory result unchanged as well as the
        // table.
        const QVariant antes = r.linhas[0][1];
        QVERIFY(!GravarAlteracoes(b.db(), r, {{0, 1, valor}}, &erro));
        QCOMPARE(erro, mensagem);
        QCOMPARE(r.linhas[0][1], antes);
    }

    // Several cells go together or not at all; a row changed since the run
    // is not overwritten.
    void tudoOuNadaELinhaMudada()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        QVERIFY(b.rodar(QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"), r, &erro));
        // B is changed after the run, so its stored value no longer matches the one the result
        // holds.
        QVERIFY(b.exec(QStringLiteral("UPDATE Grupos SET Descricao = 'mudou' WHERE IdGrupo = 'B'")));
        // A would be written fine on its own, but the mismatch on B must stop both cells.
        QVERIFY(!GravarAlteracoes(b.db(), r, {{0, 1, QStringLiteral("um")}, {1, 1, QStringLiteral("dois")}}, &erro));
        // Rows in the message are counted from 1, so result index 1 (B) is reported as linha 2.
        QVERIFY2(erro.contains(QStringLiteral("A linha 2 mudou na tabela Grupos")), qPrintable(erro));
        // A keeps its original text, so the write to A was undone along with the rest.
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'A'")).toString(),
                 QStringLiteral("PRIMEIRO"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'B'")).toString(),
                 QStringLiteral("mudou"));
    }

    void alteracaoNumaTransacao()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        qint64 n = 0;
        QString erro;
        QVERIFY2(ExecutarAlteracao(b.db(), QStringLiteral("update GruposItens set Ano = 2016 where IdGrupo = 'A'"), &n,
                                   &erro), qPrintable(erro));
        // n returns the number of rows changed; group A has two items in the fixture.
        QCOMPARE(n, 2);
        // Every code made the same breaks the key: nothing changes.
        QVERIFY(!ExecutarAlteracao(b.db(), QStringLiteral("update Grupos set IdGrupo = 'X'"), &n, &erro));
        QVERIFY(erro.startsWith(QStringLiteral("O comando falhou; nada foi alterado")));
        // The three rows are all set to X. The first may be taken before the second collides on
        // the key, so only a rollback of the whole statement leaves no X behind.
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE IdGrupo = 'X'")), 0);
    }

    void nomeProprio()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        QVERIFY(b.rodar(QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"), r, &erro));
        int n = 0;
        // Column 1 is Descricao, and the row bounds given cover B and C. n counts the rows
        // converted (2), while A keeps its upper case.
        QVERIFY2(ConverterNomeProprio(b.db(), r, 1, 1, 2, &n, &erro), qPrintable(erro));
        QCOMPARE(n, 2);
        // The connecting words DE and E come out in lower case, and the accents come out in the
        // converted text.
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'C'")).toString(),
                 QStringLiteral("Associação de Pais e Mestres"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Descricao FROM Grupos WHERE IdGrupo = 'A'")).toString(),
                 QStringLiteral("PRIMEIRO"));

        // Stopped after the first row: that row stays converted, in the
        // table and in the result; the next ones are left as they were.
        QVERIFY(b.exec(QStringLiteral("UPDATE Grupos SET Descricao = UPPER(Descricao)")));
        // Run again so the result once more holds the upper-case texts that are now in the table.
        QVERIFY(b.rodar(QStringLiteral("select IdGrupo, Descricao from Grupos order by IdGrupo"), r, &erro));
        QList<int> vistas;
        // The callback receives the row index, 0 here. Returning false stops the conversion after
        // that row.
        QVERIFY2(ConverterNomeProprio(b.db(), r, 1, 0, 2, &n, &erro, [&](int linha) {
            vistas << linha;
            return false;
        }), qPrintable(erro));
        // n counts only the row actually converted, not the rows asked for.
        QCOMPARE(n, 1);
        QCOMPARE(vistas, QList<int>{0});
        QCOMPARE(r.linhas[0][1].toString(), QStringLiteral("Primeiro"));
        QCOMPARE(r.linhas[1][1].toString(), QStringLiteral("SEGUNDO"));
        // The two rows still in upper case are B and C.
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE Descricao = UPPER(Descricao)")), 2);
    }

    // The columns a paste can fill: those of the first column's table,
    // typed for the clipboard reader; other tables, expressions and
    // formatted memos are left out.
    void colunasDaColagem()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        QVERIFY2(b.rodar(QStringLiteral("select i.IdItem, g.Descricao, i.IdGrupo, 1 + 1 AS dois, i.Ano, "
                                        "g.Comentario from GruposItens i join Grupos g on g.IdGrupo = i.IdGrupo"),
                         r, &erro),
                 qPrintable(erro));
        QList<int> posicoes;
        // posicoes receives the result position of each returned column, in the same order as the
        // list.
        const QList<ColunaColagem> c = ColunasColagem(r, &posicoes);
        // The first column is i.IdItem, so the paste goes to GruposItens. Positions 0, 2 and 4 are
        // IdItem, IdGrupo and Ano. g.Descricao, the expression 1 + 1 and g.Comentario belong to
        // another table or to none.
        QCOMPARE(posicoes, (QList<int>{0, 2, 4}));
        QCOMPARE(c.size(), 3);
        QCOMPARE(c[0].tipo, TipoColado::Inteiro);
        QCOMPARE(c[1].tipo, TipoColado::Texto);
        // The text column carries its length, 12 for IdGrupo.
        QCOMPARE(c[1].largura, 12);
        QCOMPARE(c[2].nome, QStringLiteral("Ano"));
        QVERIFY(b.rodar(QStringLiteral("select Correcao.DATA, Correcao.VALOR, Tabela.NOME from Correcao "
                                       "join Tabela on Tabela.Tabela = Correcao.TABELA"), r, &erro));
        // Here the first column is from Correcao, so DATA and VALOR come typed as a date and a
        // real, and the joined Tabela.NOME is left out.
        const QList<ColunaColagem> d = ColunasColagem(r, &posicoes);
        QCOMPARE(posicoes, (QList<int>{0, 1}));
        QCOMPARE(d[0].tipo, TipoColado::Data);
        QCOMPARE(d[1].tipo, TipoColado::Real);
    }

    void colarLinhas()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        QVERIFY(b.rodar(QStringLiteral("select IdTipoIndice, NOME, Tabela, DATAINI from Tabela"), r, &erro));
        // Row count before the pastes; the last check expects exactly two more.
        const int antes = b.contar(QStringLiteral("FROM Tabela"));
        int n = 0;
        // Values as the clipboard reader gives them (typed) or as text.
        QVERIFY2(InserirLinhasColadas(b.db(), r, {0, 1, 2, 3},
                                      {{qint64(901), QStringLiteral("Índice A"), qint64(7), QDate(2020, 1, 31),
                                        QStringLiteral("extra")},
                                       {QStringLiteral("902"), QStringLiteral("Índice B")}}, &n, &erro),
                 qPrintable(erro));
        // The positions map each pasted value, by its place in the row, to a result column. The
        // fifth value of the first row has no position and is ignored, and the second row, with
        // only two values, is still inserted.
        QCOMPARE(n, 2);
        // The QDate is stored as ISO text.
        QCOMPARE(b.valor(QStringLiteral("SELECT DATAINI FROM Tabela WHERE IdTipoIndice = 901")).toString(),
                 QStringLiteral("2020-01-31"));
        // One bad value: nothing is pasted.
        QVERIFY(!InserirLinhasColadas(b.db(), r, {0, 1, 2},
                                      {{QStringLiteral("903"), QStringLiteral("C"), QStringLiteral("1")},
                                       {QStringLiteral("904"), QStringLiteral("D"), QStringLiteral("sete")}},
                                      &n, &erro));
        // The message names the pasted row counted from 1 and ends by saying nothing was pasted.
        QCOMPARE(erro, QStringLiteral("Linha 2: Valor inválido para Tabela: sete Nada foi colado."));
        // The valid row 903 was not kept either, because the whole paste is undone when one row
        // fails. Only the two rows of the first paste were added.
        QCOMPARE(b.contar(QStringLiteral("FROM Tabela")), antes + 2);
    }
};

QTEST_GUILESS_MAIN(TstConsultas)
#include "tst_consultas.moc"
