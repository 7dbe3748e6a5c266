// The sample report is the first report a user sees: for every base year it
// supports it verifies without errors, its statements agree with each other
// and with the other sections, and its people and documents are believable.

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "text/texto.h"
#include "verify/verificacao.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QStringList descrever(const ListaPendencias &l)
{
    QStringList s;
    for (const Pendencia &p : l.Itens())
        s << p.Tipo + QLatin1Char('|') + p.Campo + QLatin1Char('|') + p.Mensagem + QLatin1Char('|') + p.Problema;
    return s;
}

} // namespace

class TstAmostra : public QObject
{
    Q_OBJECT

    std::unique_ptr<BancoTeste> b;

    // An account's value in cents; nullopt when the plan lacks it.
    std::optional<qint64> conta(int id, const QString &codigo, bool anterior = false) const
    {
        const auto l = LerLinhas(b->db(),
                                 QStringLiteral("SELECT %1 FROM ContasDemonstrativos WHERE IdPrestacao = :id AND IdConta = :c")
                                     .arg(anterior ? QStringLiteral("ValorAnterior") : QStringLiteral("Valor")),
                                 {{QStringLiteral("id"), id}, {QStringLiteral("c"), codigo}});
        if (l.isEmpty())
            return std::nullopt;
        return Centavos(l.first().value(0).toDouble());
    }
    qint64 campo(int id, const QString &tabela, const QString &coluna) const
    {
        return Centavos(b->valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdPrestacao = %3").arg(coluna, tabela).arg(id))
                            .toDouble());
    }

private slots:
    void initTestCase()
    {
        b = std::make_unique<BancoTeste>();
        VERIFICAR_BANCO(*b);
    }

    void consistente_data()
    {
        QTest::addColumn<int>("ano");
        for (int ano = 2000; ano <= AnoBaseMaximo(); ++ano)
            QTest::newRow(qPrintable(QString::number(ano))) << ano;
    }
    void consistente()
    {
        QFETCH(int, ano);
        QString erro;
        const int id = CriarPrestacaoExemplo(b->db(), ano, false, &erro);
        QVERIFY2(id > 0, qPrintable(erro));

        // Verified with no error, and none of the warnings a careful sample
        // would not raise.
        ListaPendencias lista;
        ExecutarVerificacao(b->db(), id, Dados().IdUFEstado, lista, &erro);
        const QStringList pendencias = descrever(lista);
        for (const QString &p : pendencias) {
            QVERIFY2(!p.endsWith(QLatin1String("|Erro")), qPrintable(pendencias.join(QLatin1Char('\n'))));
            QVERIFY2(!p.contains(QLatin1String("integrantes")), qPrintable(p));
        }

        // The balance sheet balances, both years.
        for (bool anterior : {false, true})
            QCOMPARE(conta(id, QStringLiteral("01."), anterior), conta(id, QStringLiteral("02."), anterior));
        const qint64 receitas = conta(id, QStringLiteral("03.")).value_or(0);
        const qint64 despesas = conta(id, QStringLiteral("04.")).value_or(0);
        QVERIFY(receitas > 0 && despesas > 0);
        // The budget realised what the income statement shows.
        QCOMPARE(campo(id, QStringLiteral("DadosOutros"), QStringLiteral("ReceitasRealizadas")), receitas);
        QCOMPARE(campo(id, QStringLiteral("DadosOutros"), QStringLiteral("DespesasRealizadas")), despesas);
        // The sources of funds account for the revenue.
        if (const auto fontes = conta(id, QStringLiteral("08.")))
            QCOMPARE(*fontes, receitas);
        // The changes in equity explain it: no balancing "other changes", the
        // closing equity is the balance sheet's.
        if (const auto outras = conta(id, QStringLiteral("06.05.01.01")))
            QCOMPARE(*outras, qint64(0));
        if (const auto final = conta(id, QStringLiteral("06.08.01.01")))
            QCOMPARE(*final, conta(id, QStringLiteral("02.04.")).value_or(-1));
        // Taxes the organisation is immune to are not paid on one page and
        // absent from the other.
        QCOMPARE(campo(id, QStringLiteral("DadosOutros2"), QStringLiteral("CSLL_N")), qint64(0));

        // People and documents.
        QVERIFY(!b->valor(QStringLiteral("SELECT Atividades FROM DadosOutros WHERE IdPrestacao = %1").arg(id))
                     .toString()
                     .contains(QStringLiteral("registro nº")));
        static const QRegularExpression cortado(QStringLiteral(" \\S$"));
        for (const QString &tabela : {QStringLiteral("OutrasAcoesJudiciais"), QStringLiteral("OutrasAcoesJudiciais2")})
            for (const QSqlRecord &r : LerLinhas(b->db(), QStringLiteral("SELECT VARA FROM %1 WHERE IdPrestacao = :id").arg(tabela),
                                                 {{QStringLiteral("id"), id}}))
                QVERIFY2(!cortado.match(r.value(0).toString().trimmed()).hasMatch(), qPrintable(r.value(0).toString()));
        static const QSet<QString> femininos{QStringLiteral("MARIA"), QStringLiteral("CONCEIÇÃO"), QStringLiteral("LÚCIA"),
                                             QStringLiteral("FÁTIMA"), QStringLiteral("MÔNICA"), QStringLiteral("INÊS"),
                                             QStringLiteral("HELENA"), QStringLiteral("RAÍSSA"), QStringLiteral("DÉBORA"),
                                             QStringLiteral("BEATRIZ"), QStringLiteral("ANA")};
        const auto empregados = LerLinhas(
            b->db(), QStringLiteral("SELECT NomeEmpregado, Sexo, CBO, TSContr FROM DadosRAIS2 WHERE IdPrestacao = :id"),
            {{QStringLiteral("id"), id}});
        QCOMPARE(empregados.isEmpty(), ano > 2018);   // from 2019, declared through eSocial
        for (const QSqlRecord &e : empregados) {
            const QString nome = e.value(0).toString();
            const int sexo = e.value(1).toInt();
            QCOMPARE(sexo, femininos.contains(nome.section(QLatin1Char(' '), 0, 0)) ? 2 : 1);
            // civilian occupations: the CBO's group 0 is the armed forces'
            QVERIFY2(!e.value(2).toString().startsWith(QLatin1Char('0')), qPrintable(e.value(2).toString()));
            const int tipo = e.value(3).toInt();
            QVERIFY2(tipo >= 1 && tipo <= 7, qPrintable(e.value(3).toString()));
        }
    }
};

QTEST_MAIN(TstAmostra)
#include "tst_amostra.moc"
