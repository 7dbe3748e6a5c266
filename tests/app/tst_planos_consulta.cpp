// Every statement the sections run while they open, read through SQLite's
// own query plans: a reference table joined to the rows of a report is
// searched through an index, never scanned for each row, and SQLite never
// has to build a throw-away index to run one.

#include "apoio/banco_teste.h"

#include "app/principal.h"
#include "app/secao.h"
#include "rais/exemplo_rais.h"
#include "sections/statements/demonstrativos.h"
#include "sections/financial/secoes_financeiras.h"
#include "sections/rais/secoes_rais.h"
#include "sections/registration/gestao.h"
#include "sections/registration/secoes_cadastro.h"
#include "amostra/amostra.h"

#include <QSet>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

namespace {

// QSqlDriver::handle() wraps the SQLite connection in a QVariant. The type name is checked before
// the pointer is read out, and any other driver gives nullptr.
sqlite3 *handleDe(QSqlDatabase db)
{
    const QVariant v = db.driver()->handle();
    return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(v.constData())
                                                                  : nullptr;
}

// Trace callback: for each statement run it adds the statement's SQL text, with whitespace
// collapsed, to the QSet passed as context, so a statement run many times is kept once. It returns
// 0, as SQLite expects from a trace callback.
int anotar(unsigned tipo, void *contexto, void *stmt, void *)
{
    if (tipo == SQLITE_TRACE_STMT)
        if (const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)))
            static_cast<QSet<QString> *>(contexto)->insert(QString::fromUtf8(sql).simplified());
    return 0;
}

// One row of EXPLAIN QUERY PLAN: its node id, its parent node's id (0 at the top level) and the
// detail text from column 3.
struct LinhaPlano {
    int id, pai;
    QString detalhe;
};

// What is wrong with a statement's plan (empty when nothing): a scan that
// runs once per row of an outer loop, in a join or in a correlated
// subquery, and any automatic index.
QString problemasDoPlano(sqlite3 *h, const QString &sql)
{
    sqlite3_stmt *s = nullptr;
    // Prefixing the statement makes SQLite return its plan instead of running it, and the ?
    // parameters can stay unbound.
    const QByteArray texto = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    // A statement that won't prepare is reported with SQLite's message, so it counts as a failure.
    if (sqlite3_prepare_v2(h, texto.constData(), int(texto.size()), &s, nullptr) != SQLITE_OK)
        return QStringLiteral("não preparou: %1").arg(QString::fromUtf8(sqlite3_errmsg(h)));
    QList<LinhaPlano> plano;
    while (sqlite3_step(s) == SQLITE_ROW)
        plano.append({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1),
                      QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3)))});
    sqlite3_finalize(s);

    // SCAN and SEARCH rows are the loops over a table or index.
    auto laco = [](const QString &d) { return d.startsWith(u"SCAN ") || d.startsWith(u"SEARCH "); };
    // Walks up the parent chain towards the top level and answers true if some ancestor is a
    // correlated subquery. A missing parent stops the walk with false, and the 64-step guard stops
    // a chain that never reaches 0.
    auto correlacionado = [&](int pai) {
        for (int guarda = 0; pai != 0 && guarda < 64; ++guarda) {
            const auto it = std::find_if(plano.cbegin(), plano.cend(), [&](const LinhaPlano &l) { return l.id == pai; });
            if (it == plano.cend())
                return false;
            if (it->detalhe.startsWith(u"CORRELATED"))
                return true;
            pai = it->pai;
        }
        return false;
    };
    QStringList problemas;
    QHash<int, int> lacosPorPai;
    for (const LinhaPlano &l : std::as_const(plano)) {
        // Any automatic index SQLite would build for the statement is reported.
        if (l.detalhe.contains(u"AUTOMATIC"))
            problemas << l.detalhe;
        // A constant-row scan reads one row, so it is not counted as a loop.
        if (!laco(l.detalhe) || l.detalhe.startsWith(u"SCAN CONSTANT ROW"))
            continue;
        // antes is how many loops were already seen under the same parent. In a join, a second
        // loop under one parent runs once per row of the first. For example, "SCAN t" then "SCAN
        // c" under parent 0 gives antes = 1 for c, which is reported, while "SEARCH c USING INDEX"
        // is not.
        const int antes = lacosPorPai[l.pai]++;
        // Only scans are reported: the first, outer scan is accepted unless it sits inside a
        // correlated subquery, which re-runs it for each outer row.
        if (l.detalhe.startsWith(u"SCAN ") && (antes > 0 || correlacionado(l.pai)))
            problemas << l.detalhe;
    }
    return problemas.join(QStringLiteral("; "));
}

} // namespace

class TstPlanosConsulta : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void planoDeCadaSecao_data();
    void planoDeCadaSecao();
    void juizDoPlano();

private:
    // Created in initTestCase and deleted in cleanupTestCase.
    BancoTeste *banco = nullptr;
};

void TstPlanosConsulta::initTestCase()
{
    RegistrarSecoesCadastro();
    RegistrarSecoesRais();
    RegistrarSecoesFinanceiras();
    RegistrarSecoesDemonstrativos();
    RegistrarSecoesGestao();
    banco = new BancoTeste(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*banco);
}

void TstPlanosConsulta::cleanupTestCase()
{
    delete banco;
    banco = nullptr;
}

void TstPlanosConsulta::planoDeCadaSecao_data()
{
    QTest::addColumn<int>("ano");
    // The same check is run on an example filing for each of two years.
    QTest::newRow("2010") << 2010;
    QTest::newRow("2022") << 2022;
}

void TstPlanosConsulta::planoDeCadaSecao()
{
    QFETCH(int, ano);
    OpcoesExemplo o;
    // A large example with 300 employees and its RAIS rows imported, so the report tables have
    // rows to join.
    o.grande = true;
    o.funcionarios = 300;
    o.bytesPdf = 0;
    o.rais = ImportarRaisExemplo;
    QString erro;
    const int id = CriarPrestacaoExemplo(banco->db(), ano, o, &erro);
    QVERIFY2(id > 0, qPrintable(erro));

    sqlite3 *h = handleDe(banco->db());
    QVERIFY(h);
    QSet<QString> comandos;
    int secoes = 0;
    {
        TfMain janela;
        janela.show();
        QVERIFY(janela.AbrirPrestacao(id));
        // Tracing starts only after the filing is open, so only the statements run while sections
        // open are gathered.
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, anotar, &comandos);
        for (const QString &t : janela.TextosIndice()) {
            // Every caption in the index is opened in turn, and processEvents lets the section
            // finish showing; a section counts once SecaoAtual() returns one.
            janela.MostrarTela(t.trimmed());
            QCoreApplication::processEvents();
            if (SecaoAtual())
                ++secoes;
        }
        // Tracing is turned off before the plans are read, so the EXPLAIN statements stepped below
        // are not added to comandos while the loop goes through it.
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
    }
    // Runs the deferred deletions the closed window and its sections left queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(secoes > 30, qPrintable(QString::number(secoes)));

    int lidos = 0;
    QStringList falhas;
    for (const QString &sql : std::as_const(comandos)) {
        // Only read statements, SELECT or WITH, have their plans judged.
        if (!sql.startsWith(u"SELECT", Qt::CaseInsensitive) && !sql.startsWith(u"WITH", Qt::CaseInsensitive))
            continue;
        ++lidos;
        const QString p = problemasDoPlano(h, sql);
        if (!p.isEmpty())
            falhas << sql + QStringLiteral("\n    -> ") + p;
    }
    // Makes sure there were enough statements for the check to mean something, and not just an
    // empty trace.
    QVERIFY(lidos > 30);
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(u'\n')));
}

void TstPlanosConsulta::juizDoPlano()
{
    // The judge itself: the RAIS join without its index is caught.
    sqlite3 *h = handleDe(banco->db());
    // The RAIS rows of one filing, each joined to its CBO row through ix_CBO_cbo.
    const QString sql = QStringLiteral("SELECT t.NomeEmpregado, c.Nome FROM DadosRAIS2 t LEFT JOIN CBO c "
                                       "ON c.CBO = t.CBO WHERE t.IdPrestacao = ?");
    QCOMPARE(problemasDoPlano(h, sql), QString());
    // Without the index, looking up CBO for each RAIS row becomes a scan or an automatic index,
    // and problemasDoPlano must report it.
    QVERIFY(banco->exec(QStringLiteral("DROP INDEX ix_CBO_cbo")));
    QVERIFY(!problemasDoPlano(h, sql).isEmpty());
    // The index is recreated and the plan checked again, so the database ends as it started.
    QVERIFY(banco->exec(QStringLiteral("CREATE INDEX ix_CBO_cbo ON CBO (CBO)")));
    QCOMPARE(problemasDoPlano(h, sql), QString());
}

QTEST_MAIN(TstPlanosConsulta)
#include "tst_planos_consulta.moc"
