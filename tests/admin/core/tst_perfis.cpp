// Institution profiles: creating, renaming with the accounts carried along,
// deletion refused while accounts remain, accounts by plan year and code,
// and the upkeep of plan rows that touches one plan year only.

#include "admin/core/perfis.h"
#include "apoio/banco_teste.h"

#include <QTest>

class TstPerfis : public QObject
{
    Q_OBJECT

    // Two accounts of the 2017 plan and the code of the first in 2009.
    static QString conta(BancoTeste &b, int ano, int posicao)
    {
        // Account code at zero-based position posicao in the plan of year ano, ordered by
        // Sequencia and then IdConta. It is an empty string when the year has fewer accounts.
        return b.valor(QStringLiteral("SELECT IdConta FROM PlanoDemonstrativos WHERE Ano = %1 "
                                      "ORDER BY Sequencia, IdConta LIMIT 1 OFFSET %2").arg(ano).arg(posicao))
            .toString();
    }

private slots:
    void criarRecusaInvalidos_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("mensagem");
        // A code made only of blanks counts as missing.
        QTest::newRow("sem código") << "  " << "x" << "Informe o código do perfil.";
        // Thirteen characters against the limit of 12.
        QTest::newRow("código longo") << "ABCDEFGHIJKLM" << "x" << "O código do perfil tem no máximo 12 caracteres.";
        QTest::newRow("descrição longa") << "P" << QString(121, u'a')
                                         << "A descrição do perfil tem no máximo 120 caracteres.";
        // Pequeno is created first in the test, so this row hits the duplicate check.
        QTest::newRow("repetido") << "Pequeno" << "outro" << "Já existe um perfil com o código Pequeno.";
    }
    void criarRecusaInvalidos()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, mensagem);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        QVERIFY2(CriarPerfil(b.db(), {QStringLiteral("Pequeno"), QStringLiteral("Pequeno porte"), {}}, &erro),
                 qPrintable(erro));
        QVERIFY(!CriarPerfil(b.db(), {codigo, descricao, {}}, &erro));
        QCOMPARE(erro, mensagem);
        // Only the first profile exists, so a refused creation writes nothing.
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos")), 1);
    }

    void contasPorAnoEExclusao()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        QVERIFY(CriarPerfil(b.db(), {QStringLiteral("Pequeno"), QStringLiteral("Pequeno porte"), {}}, &erro));
        // Three different accounts of the 2017 plan, taken by position.
        const QString a = conta(b, 2017, 0), c = conta(b, 2017, 1), d = conta(b, 2017, 2);
        bool adicionada = false;
        for (const QString &id : {a, c, d}) {
            // adicionada reports whether a new item was written; each of the three is new.
            QVERIFY2(AdicionarContaPerfil(b.db(), QStringLiteral("Pequeno"), 2017, id, &adicionada, &erro),
                     qPrintable(erro));
            QVERIFY(adicionada);
        }
        // The same account again changes nothing.
        QVERIFY(AdicionarContaPerfil(b.db(), QStringLiteral("Pequeno"), 2017, a, &adicionada, &erro));
        // A repeat leaves the flag false and adds no item, so the count below stays 3.
        QVERIFY(!adicionada);
        QCOMPARE(ContasDoPerfil(b.db(), QStringLiteral("Pequeno"), 2017).size(), 3);
        // Another plan year does not see them, even where the code exists there.
        QVERIFY(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano = 2009 AND IdConta = '%1'").arg(a)) == 1);
        QCOMPARE(ContasDoPerfil(b.db(), QStringLiteral("Pequeno"), 2009).size(), 0);
        const auto plano = ContasDoPlano(b.db(), 2017, QStringLiteral("Pequeno"));
        // ContasDoPlano lists the whole plan year, and NoPerfil marks the accounts the profile
        // holds. Exactly the three added are marked.
        QCOMPARE(std::count_if(plano.begin(), plano.end(), [](const ContaPlano &p) { return p.NoPerfil; }), 3);
        // An account the plan year lacks is refused.
        QVERIFY(!AdicionarContaPerfil(b.db(), QStringLiteral("Pequeno"), 2017, QStringLiteral("99.99"), &adicionada,
                                      &erro));
        QCOMPARE(erro, QStringLiteral("A conta 99.99 não existe no plano de 2017."));

        // Deletion is refused while the profile has items, and the message gives their count.
        QVERIFY(!ExcluirPerfil(b.db(), QStringLiteral("Pequeno"), &erro));
        QCOMPARE(erro, QStringLiteral("Retire as Contas deste perfil (3) antes de exclui-lo."));
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos")), 1);

        // Renaming carries every account along.
        QVERIFY2(AlterarPerfil(b.db(), QStringLiteral("Pequeno"), {QStringLiteral("Micro"), QStringLiteral("Micro"), {}},
                               &erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdGrupo = 'Micro'")), 3);
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdGrupo = 'Pequeno'")), 0);

        // Items are removed one by one by IdItem; after that the profile can be deleted.
        for (const ItemPerfil &i : ContasDoPerfil(b.db(), QStringLiteral("Micro"), 2017))
            QVERIFY(RemoverContaPerfil(b.db(), i.IdItem, &erro));
        QVERIFY2(ExcluirPerfil(b.db(), QStringLiteral("Micro"), &erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos")), 0);
    }

    void renomearParaCodigoExistenteNaoMudaNada()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        QVERIFY(CriarPerfil(b.db(), {QStringLiteral("A"), {}, {}}, &erro));
        QVERIFY(CriarPerfil(b.db(), {QStringLiteral("B"), {}, {}}, &erro));
        bool ad = false;
        QVERIFY(AdicionarContaPerfil(b.db(), QStringLiteral("A"), 2017, conta(b, 2017, 0), &ad, &erro));
        // A rename onto an existing code is refused before anything moves, so the item stays on A.
        QVERIFY(!AlterarPerfil(b.db(), QStringLiteral("A"), {QStringLiteral("B"), {}, {}}, &erro));
        QCOMPARE(erro, QStringLiteral("Já existe um perfil com o código B."));
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdGrupo = 'A'")), 1);
    }

    // Plan rows are one plan year's: changing or deleting a code leaves the
    // other years that use the same code alone.
    void planoPorAno()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        const QString a = conta(b, 2017, 0);
        // The first 2017 account also exists in 2016, and the rest of the test depends on that.
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE IdConta = '%1' AND Ano = 2016").arg(a)), 1);
        QVERIFY(CriarPerfil(b.db(), {QStringLiteral("P"), {}, {}}, &erro));
        bool ad = false;
        QVERIFY(AdicionarContaPerfil(b.db(), QStringLiteral("P"), 2017, a, &ad, &erro));
        // The same code is added to the profile for both years, giving one item per year.
        QVERIFY(AdicionarContaPerfil(b.db(), QStringLiteral("P"), 2016, a, &ad, &erro));

        ContaPlano nova{2017, QStringLiteral("X1"), QStringLiteral("Conta nova"), 4, {}, QStringLiteral("99.1"), false};
        QVERIFY2(InserirContaPlano(b.db(), nova, &erro), qPrintable(erro));
        // Inserting the same year and code again is refused.
        QVERIFY(!InserirContaPlano(b.db(), nova, &erro));
        QCOMPARE(erro, QStringLiteral("A conta X1 já existe no plano de 2017."));
        // A Multiplicador of 9, outside 0 to 5, is refused with the message about the account
        // level.
        nova.Multiplicador = 9;
        QVERIFY(!InserirContaPlano(b.db(), nova, &erro));
        QCOMPARE(erro, QStringLiteral("O nível da conta vai de 0 a 5."));

        // The first account in the 2017 plan list is the same one the helper picked.
        ContaPlano renomeada = ContasDoPlano(b.db(), 2017, QString()).first();
        QCOMPARE(renomeada.IdConta, a);
        renomeada.IdConta = QStringLiteral("Z9");
        // a is renamed to Z9 in 2017. The 2016 plan row keeps a, and only the 2017 profile item
        // follows the new code.
        QVERIFY2(AlterarContaPlano(b.db(), 2017, a, renomeada, &erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE IdConta = '%1' AND Ano = 2016").arg(a)), 1);
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdConta = 'Z9' AND Ano = 2017")), 1);
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdConta = '%1' AND Ano = 2016").arg(a)), 1);

        // Deleting Z9 from 2017 removes its plan row and the 2017 profile item. The plan row and
        // item of 2016 remain.
        QVERIFY2(ExcluirContaPlano(b.db(), 2017, QStringLiteral("Z9"), &erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE IdConta = 'Z9'")), 0);
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE Ano = 2017")), 0);
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE IdConta = '%1' AND Ano = 2016").arg(a)), 1);
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE Ano = 2016")), 1);
    }

    // A database whose profile items predate the plan year gets the column
    // when it is opened, and its items show under every plan year that has
    // their code.
    void itensSemAnoDeBancoAntigo()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        // GruposItens is rebuilt without the Ano column, and one item is put in it.
        QVERIFY(b.exec(QStringLiteral("DROP TABLE GruposItens")));
        QVERIFY(b.exec(QStringLiteral("CREATE TABLE GruposItens (IdItem INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "IdGrupo VARCHAR(12), IdConta VARCHAR(12))")));
        const QString a = conta(b, 2017, 0);
        QVERIFY(b.exec(QStringLiteral("INSERT INTO Grupos (IdGrupo) VALUES ('P')")));
        QVERIFY(b.exec(QStringLiteral("INSERT INTO GruposItens (IdGrupo, IdConta) VALUES ('P', '%1')").arg(a)));
        // Opened again as a database of the version before the column.
        QVERIFY(b.exec(QStringLiteral("PRAGMA user_version = 3")));
        // The database is closed and opened again through Dados(), so the opening runs on a
        // version-3 database.
        Dados().FecharBanco();
        QString erro;
        QVERIFY2(Dados().AbrirBanco(&erro), qPrintable(erro));
        // The item has no year, and it shows under both 2017 and 2016 because both plan years have
        // code a.
        QCOMPARE(ContasDoPerfil(b.db(), QStringLiteral("P"), 2017).size(), 1);
        QCOMPARE(ContasDoPerfil(b.db(), QStringLiteral("P"), 2016).size(), 1);
        // ad starts true, so the check below proves the call set it to false: the upgraded item
        // already counts as a 2017 item.
        bool ad = true;
        QVERIFY(AdicionarContaPerfil(b.db(), QStringLiteral("P"), 2017, a, &ad, &erro));
        QVERIFY(!ad);
    }
};

QTEST_GUILESS_MAIN(TstPerfis)
#include "tst_perfis.moc"
