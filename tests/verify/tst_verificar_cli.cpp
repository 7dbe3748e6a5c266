// zelpa-cli verificar: the output format, exit codes, archives verified
// without touching the working database, and reports of every base year
// filled with random values of the right types.

#include "fixture_verificacao.h"

#include "amostra/amostra.h"
#include "apoio/cli_teste.h"
#include "transfer/copia.h"
#include "verify/locais.h"
#include "verify/verificacao.h"

#include <QFile>
#include <QRandomGenerator>

// Tests run the command-line verificar subcommand as a separate process over the fixture's folder
// and compare its output and exit code with the in-process engine. Exit code 1 marks an unknown
// report or an unreadable archive, 4 a missing file, 3 a report with errors and 0 a report
// without. Standard output has one tab-separated line per pendency, or one per index entry with
// --por-secao. An archive made by GravarArquivo is checked against the working database's
// data_version. A seeded generator fills every report table of each base year with typed random
// values to show the run ends with 0 or 3.
class TstVerificarCli : public QObject
{
    Q_OBJECT
    FixtureVerificacao f;
    // Every run is pointed at the fixture's folder, so the command line opens the same database
    // the fixture writes to.
    QString pasta() const { return f.banco.pasta.path(); }
    SaidaCli verificar(const QString &alvo) { return RodarCli({"--pasta", pasta(), "verificar", alvo}); }

private slots:
    void initTestCase() { VERIFICAR_FIXTURE(f); }

    void codigosDeSaida();
    void formatoIgualAoMotor();
    void arquivoSemTocarNoBanco();
    void prestacoesAleatorias();
    void porSecao();
};

// --por-secao: per index entry with pendencies, in index order, the errors
// and warnings of the plain list; the same exit code.
void TstVerificarCli::porSecao()
{
    QVERIFY(f.NovaPrestacao(2024) > 0);
    // The plain run's lines are the reference: each is split into its four fields and rebuilt as a
    // Pendencia, then ContarPorEntrada groups them into the expected entry, errors and warnings
    // lines.
    const SaidaCli lista = verificar(QString::number(f.id));
    const SaidaCli s = RodarCli({"--pasta", pasta(), "verificar", QString::number(f.id), "--por-secao"});
    QCOMPARE(s.codigo, lista.codigo);
    QStringList linhas = s.out.trimmed().split('\n');
    // The section output opens with a header line before any entry.
    QCOMPARE(linhas.takeFirst(), QStringLiteral("Legenda\tErros\tAvisos"));
    QList<Pendencia> pendencias;
    for (const QString &l : lista.out.trimmed().split('\n')) {
        const QStringList c = l.split('\t');
        QCOMPARE(c.size(), 4);
        pendencias.append({c[0], c[1], c[2], c[3]});
    }
    int erros = 0, avisos = 0;
    QStringList esperadas;
    for (const ContagemEntrada &c : ContarPorEntrada(pendencias, {}))
        esperadas << QStringLiteral("%1\t%2\t%3").arg(c.entrada).arg(c.erros).arg(c.avisos);
    // Each section line must be one of the expected ones; the sums of its error and warning
    // columns must equal the counts of plain lines ending in Erro and in Aviso.
    for (const QString &l : linhas) {
        const QStringList c = l.split('\t');
        QCOMPARE(c.size(), 3);
        QVERIFY2(esperadas.contains(l), qPrintable(l));
        erros += c[1].toInt();
        avisos += c[2].toInt();
    }
    QCOMPARE(linhas.size(), esperadas.size());
    QCOMPARE(erros, lista.out.count(QStringLiteral("\tErro\n")));
    QCOMPARE(avisos, lista.out.count(QStringLiteral("\tAviso\n")));
    // Index order: the registration before the statements, the statements
    // before the funding.
    const auto posicao = [&linhas](const QString &entrada) {
        for (qsizetype i = 0; i < linhas.size(); ++i)
            if (linhas[i].startsWith(entrada + u'\t'))
                return i;
        return qsizetype(-1);
    };
    QVERIFY(posicao(QStringLiteral("Cadastro")) >= 0);
    QVERIFY(posicao(QStringLiteral("Cadastro")) < posicao(QStringLiteral("Ativo")));
    QVERIFY(posicao(QStringLiteral("Ativo")) < posicao(QStringLiteral("Auxílios e Contribuições")));
}

void TstVerificarCli::codigosDeSaida()
{
    // An unknown id exits with 1, nothing on standard output and the message on standard error.
    SaidaCli s = verificar("987654");
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.out.isEmpty());
    QVERIFY2(s.err.contains("Prestação de contas não encontrada."), qPrintable(s.err));
    s = verificar(pasta() + "/nao-existe.dpc");
    QCOMPARE(s.codigo, 4);
    QVERIFY(s.err.contains("Arquivo não encontrado"));
    // A file with the archive suffix but arbitrary bytes, so that opening it as an archive fails:
    // exit 1 and some error text.
    QFile lixo(pasta() + "/lixo.dpc");
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write("não é um arquivo compactado");
    lixo.close();
    s = verificar(lixo.fileName());
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.out.isEmpty());
    QVERIFY(!s.err.trimmed().isEmpty());

    // A new report has no classification: an error, so 3, and that line first.
    QVERIFY(f.NovaPrestacao(2015) > 0);
    s = verificar(QString::number(f.id));
    QCOMPARE(s.codigo, 3);
    // The first line is compared whole: section, field, message and kind, tab-separated.
    QCOMPARE(s.out.section('\n', 0, 0), QStringLiteral("Cadastro\tClassificação\tNão selecionada\tErro"));
}

// Standard output is the engine's list: four texts per line, tab-separated,
// already cut, nothing else; 0 when there is no error.
void TstVerificarCli::formatoIgualAoMotor()
{
    QString erro;
    const int id = CriarPrestacaoExemplo(f.db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // Member names become 45 letters followed by a tab and X, so the comparison below checks both
    // the cut to the list's widths and how the command line writes an embedded tab; the
    // expectation turns "M\tX" into "M X" wherever the tab survives the cut.
    QVERIFY(Executar(f.db(), QStringLiteral("UPDATE DadosMembros SET Nome = :n WHERE IdPrestacao = :id"),
                     {{"n", QString(45, QLatin1Char('M')) + QStringLiteral("\tX")}, {"id", id}}));
    ListaPendencias lista;
    const ResultadoVerificacao r = ExecutarVerificacao(f.db(), id, Dados().IdUFEstado, lista, &erro);
    QVERIFY2(r != ResultadoVerificacao::NaoExecutada, qPrintable(erro));
    const SaidaCli s = verificar(QString::number(id));
    QCOMPARE(s.codigo, r == ResultadoVerificacao::ComErros ? 3 : 0);
    QStringList esperado;
    for (const Pendencia &p : lista.Itens()) {
        // Texts are at most 30, 50 and 60 characters wide.
        QVERIFY(p.Tipo.size() <= 30 && p.Campo.size() <= 50 && p.Mensagem.size() <= 60);
        esperado.append(QStringList{p.Tipo, p.Campo, p.Mensagem, p.Problema}.join('\t').replace("M\tX", "M X"));
    }
    QStringList linhas = s.out.split('\n');
    // Output ends with a newline, so splitting leaves an empty last item; when there is no
    // pendency, any empty item left over is dropped too.
    QCOMPARE(linhas.takeLast(), QString());
    if (esperado.isEmpty())
        linhas.removeAll(QString());
    QCOMPARE(linhas, esperado);
    for (const QString &l : linhas)
        QCOMPARE(l.count('\t'), 3);
}

// An archive is verified in a throw-away copy: same list as the report it
// came from, and the working database file is not changed.
void TstVerificarCli::arquivoSemTocarNoBanco()
{
    QVERIFY(f.NovaPrestacao(2019) > 0);
    // Sets classification 1 and a CNPJ from CnpjExemplo before the direct run; both 0 and 3 are
    // accepted as its exit code.
    QVERIFY(f.Definir("DadosCadastrais", {{"ClassificacaoSociedade", 1}, {"CNPJ", CnpjExemplo(7)}}));
    const SaidaCli direto = verificar(QString::number(f.id));
    QVERIFY(direto.codigo == 0 || direto.codigo == 3);
    ResultadoGravacao g;
    QString erro;
    // Writes a backup archive of the report into the folder; g.arquivo then holds its path.
    QVERIFY2(GravarArquivo(ModoBackup, f.id, pasta(), 0, &g, &erro), qPrintable(erro));

    // Changes committed by another connection show in data_version. (The
    // file itself is not read here: opening and closing it in this process
    // would drop this connection's locks.)
    auto versao = [&] { return f.banco.valor("PRAGMA data_version").toLongLong(); };
    // data_version changes only when another connection commits, so the same value after the child
    // process ran, together with the same number of reports, shows the archive was not imported
    // into the working database.
    const int prestacoes = f.banco.contar("FROM Prestacoes");
    const qint64 antes = versao();
    const SaidaCli s = verificar(g.arquivo);
    QCOMPARE(s.codigo, direto.codigo);
    QCOMPARE(s.out, direto.out);
    QCOMPARE(versao(), antes);
    QCOMPARE(f.banco.contar("FROM Prestacoes"), prestacoes);
}

namespace {

QString textoAleatorio(QRandomGenerator &g, int largura)
{
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789ÁÉÍÓÚÃÕÇáéíóúãõç.-/,()");
    // With a positive width the length is 0 to that width inclusive; a width of 0 or less, passed
    // for memo columns, gives 0 to 79 characters.
    const int n = largura > 0 ? int(g.bounded(largura + 1)) : int(g.bounded(80));
    QString t;
    for (int i = 0; i < n; ++i)
        t += letras.at(g.bounded(int(letras.size())));
    return t;
}

QVariant valorAleatorio(QRandomGenerator &g, const Coluna &c)
{
    // About one value in six is null, whatever the column type.
    if (g.bounded(6) == 0)
        return {};
    switch (c.tipo) {
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno:
        // Four times in five a small value from 0 to 3; otherwise a value from -50000 to 49999.
        return g.bounded(5) ? int(g.bounded(4)) : int(g.bounded(100000)) - 50000;
    case TipoColuna::Real:
        // A value from -1000000 to 999999.999 with three decimals.
        return double(qint64(g.bounded(2000000000)) - 1000000000) / 1000.0;
    case TipoColuna::Data:
        // Dates fall within 15000 days from 1 January 1990; date-times add a whole hour.
        return QDate(1990, 1, 1).addDays(g.bounded(15000));
    case TipoColuna::DataHora:
        return QDateTime(QDate(1990, 1, 1).addDays(g.bounded(15000)), QTime(g.bounded(24), 0));
    case TipoColuna::Texto:
        return textoAleatorio(g, c.largura);
    case TipoColuna::Memo:
        return textoAleatorio(g, 0);
    default:
        return {};
    }
}

// "description|amount#" items with a decimal comma, as the composition panel writes them.
QString composicaoAleatoria(QRandomGenerator &g)
{
    QString t;
    // Zero to three items, numbered downward, each amount with two zero-padded decimals, for
    // example "ITEM 2|417,05#".
    for (int i = int(g.bounded(4)); i > 0; --i)
        t += QStringLiteral("ITEM %1|%2,%3#").arg(i).arg(g.bounded(100000)).arg(g.bounded(100), 2, 10, QLatin1Char('0'));
    return t;
}

} // namespace

// Every base year, every report table filled with random values of its
// column types: verification runs to the end (0 or 3), never crashes.
void TstVerificarCli::prestacoesAleatorias()
{
    // A fixed seed, so a failing year sees the same values on every run.
    QRandomGenerator g(20261213);
    for (int ano = 2000; ano <= 2025; ++ano) {
        QVERIFY(f.NovaPrestacao(ano) > 0);
        for (const Tabela &t : Esquema::Tabelas()) {
            // Tables outside a report and catalogue tables are not filled.
            if (!t.ehDaPrestacao() || t.tipo == TipoTabela::Catalogo)
                continue;
            auto valores = [&](bool lista) {
                QVariantMap v;
                for (const Coluna &c : t.colunas) {
                    const QString n = c.nome.toUpper();
                    // Auto-increment columns and the listed identifier columns get no random
                    // value.
                    if (c.tipo == TipoColuna::AutoInc || n == "IDPRESTACAO" || (!lista && n == "IDCONTA")
                        || n == "IDQUESTAO" || n == "IDRAIS" || n == "IDCONTA" || n == "IDAREA")
                        continue;
                    v.insert(c.nome, valorAleatorio(g, c));
                }
                return v;
            };
            // Single-row tables are set once; list tables get zero to three rows. DadosRAIS2 is
            // skipped here and filled only as zero to two child rows for each new DadosRAIS1 row,
            // linked by that row's key.
            if (t.tipo == TipoTabela::LinhaUnica) {
                QVERIFY(f.Definir(t.nome, valores(false)));
            } else if (t.tipo == TipoTabela::Lista && t.nome != "DadosRAIS2") {
                for (int i = int(g.bounded(4)); i > 0; --i) {
                    const qint64 k = f.Inserir(t.nome, valores(true));
                    QVERIFY(k > 0);
                    if (t.nome == "DadosRAIS1")
                        for (int e = int(g.bounded(3)); e > 0; --e)
                            QVERIFY(f.Inserir("DadosRAIS2", {{"IdRais", k}}) > 0);
                }
            }
        }
        QSqlQuery q(f.db());
        // The report's accounts are read first; then about one in three gets a value from
        // -500000.00 to 1499999.99 with a composition, all in one transaction, and a failed write
        // makes the lambda return false so the QVERIFY fails.
        QVERIFY(q.exec(QStringLiteral("SELECT IdConta FROM ContasDemonstrativos WHERE IdPrestacao = %1").arg(f.id)));
        QStringList contas;
        while (q.next())
            contas.append(q.value(0).toString());
        QVERIFY(EmTransacao(f.db(), [&](QString *) {
            for (const QString &c : contas)
                if (g.bounded(3) == 0 && !f.Conta(c, double(qint64(g.bounded(200000000)) - 50000000) / 100.0,
                                                    composicaoAleatoria(g)))
                    return false;
            return true;
        }, nullptr));
        const SaidaCli s = verificar(QString::number(f.id));
        // Each year must end with 0 or 3, and the failure text names the year, the code and
        // standard error; every non-empty line must have four fields and end in Erro or Aviso.
        QVERIFY2(s.codigo == 0 || s.codigo == 3, qPrintable(QStringLiteral("%1: %2 %3").arg(ano).arg(s.codigo).arg(s.err)));
        for (const QString &l : s.out.split('\n', Qt::SkipEmptyParts))
            QVERIFY2(l.count('\t') == 3 && (l.endsWith("\tErro") || l.endsWith("\tAviso")), qPrintable(l));
    }
}

QTEST_GUILESS_MAIN(TstVerificarCli)
#include "tst_verificar_cli.moc"
