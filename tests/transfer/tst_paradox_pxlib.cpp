// Independent check of the Paradox files with pxlib (a test oracle only).
// pxlib runs in a child process (pxlib_oraculo) under a timeout: it hangs or
// aborts on some inputs. Known pxlib faults worked around here: it reads NULL
// long and date values wrongly (those cells are not compared), and it aborts on
// .MB files whose size is a multiple of 4 KB (the copies it reads get one
// extra byte).

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "tabelas_teste.h"
#include "transfer/arquivo_dpc.h"
#include "transfer/copia.h"
#include "text/texto.h"
#include "transfer/paradox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifndef ZELPA_PXLIB_ORACULO
// An empty path marks the helper as absent, and initTestCase then skips every test in the class.
#define ZELPA_PXLIB_ORACULO ""
#endif

using namespace teste;

namespace {

// Outcome of one helper run. The defaults (terminou false, codigo -1, empty outputs) are what
// callers get when the process never started or was killed on timeout.
struct Execucao {
    bool terminou = false;
    int codigo = -1;
    QByteArray saida;
    QByteArray erros;
};

// Runs the helper and waits at most limiteMs for it. Output is read only after a finish, so
// callers test terminou and codigo before trusting saida.
Execucao RodarPxlib(const QStringList &args, int limiteMs)
{
    Execucao e;
    QProcess p;
    p.start(QStringLiteral(ZELPA_PXLIB_ORACULO), args);
    if (!p.waitForStarted(5000))
        return e;
    // On timeout the child is killed and waited on for up to 5 s, and the empty result is
    // returned, so a hang shows as terminou false.
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        p.waitForFinished(5000);
        return e;
    }
    // A crash gives CrashExit, so terminou is false even though an exit code can still be read.
    e.terminou = p.exitStatus() == QProcess::NormalExit;
    e.codigo = p.exitCode();
    e.saida = p.readAllStandardOutput();
    e.erros = p.readAllStandardError();
    return e;
}

// Copy of the table files for pxlib (blob file padded off a 4 KB multiple).
QStringList PrepararParaPxlib(const QString &pasta, const QString &tabela)
{
    const QString db = QDir(pasta).filePath(tabela + QStringLiteral(".DB"));
    QString mb = QDir(pasta).filePath(tabela + QStringLiteral(".MB"));
    const QString px = QDir(pasta).filePath(tabela + QStringLiteral(".PX"));
    // Arguments are positional: the mode, the .DB, the blob file or "-" when the table has none,
    // then the .PX only if it exists.
    QStringList args{QStringLiteral("ler"), db};
    if (QFile::exists(mb)) {
        // pxlib gets a copy with its own suffix, so the real .MB that our reader uses stays
        // untouched. Any copy left from an earlier run is removed first, because QFile::copy does
        // not overwrite.
        const QString copia = mb + QStringLiteral(".pxlib");
        QFile::remove(copia);
        QFile::copy(mb, copia);
        QFile f(copia);
        // The size is checked before opening: a copy of 8192 bytes becomes 8193, while one of 8000
        // is left as is. An empty copy also counts as a multiple and gets the byte.
        if (f.size() % 4096 == 0 && f.open(QIODevice::Append))
            f.write("\0", 1);
        args << copia;
    } else {
        args << QStringLiteral("-");
    }
    if (QFile::exists(px))
        args << px;
    return args;
}

// Renders one of our cells in the text form the helper prints, so cells compare as plain strings.
// NULL of any type is "~" and unlisted types give "?". A non-NULL 'N' never reaches here, since
// the caller compares it numerically.
QString Token(const QVariant &v, char tipo)
{
    if (v.isNull())
        return QStringLiteral("~");
    switch (tipo) {
    case 'A':
        // Text is compared as its Windows-1252 bytes in hex, so an encoding difference shows as a
        // mismatch instead of being hidden by conversion.
        return QStringLiteral("A:") + QString::fromLatin1(ParaWin1252(v.toString()).toHex());
    case 'I': case '+': case 'S':
        return QStringLiteral("I:%1").arg(v.toInt());
    case 'D':
        // Dates become a day count: QDate(1, 1, 1) has Julian day 1721426, so it prints as D:1.
        return QStringLiteral("D:%1").arg(v.toDate().toJulianDay() - 1721425);
    case 'L':
        return QStringLiteral("L:%1").arg(v.toBool() ? 1 : 0);
    // Memos share the X: prefix with raw blobs but are first encoded as Windows-1252. F and B are
    // compared byte for byte.
    case 'M':
        return QStringLiteral("X:") + QString::fromLatin1(ParaWin1252(v.toString()).toHex());
    case 'F': case 'B':
        return QStringLiteral("X:") + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return QStringLiteral("?");
    }
}

// Compares our reading of a table with pxlib's dump of the same files.
void CompararComPxlib(const TabelaParadox &t, const QByteArray &saida)
{
    // Expected layout: one line per field in our field order, "campo", a tab and the name; then
    // "registros", a tab and the count; then one tab-separated line per record in our row order.
    const QList<QByteArray> linhas = saida.split('\n');
    int i = 0;
    for (const auto &c : t.campos) {
        QVERIFY(i < linhas.size());
        const QList<QByteArray> partes = linhas[i++].split('\t');
        QCOMPARE(partes.value(0), QByteArray("campo"));
        QCOMPARE(QString::fromLatin1(partes.value(1)), c.nome);
    }
    // Even an empty table must report a count of 0. Lines past the end read as empty through
    // value(), so the compare fails instead of indexing out of range.
    QCOMPARE(linhas.value(i++), QByteArray("registros\t") + QByteArray::number(t.linhas.size()));
    for (int r = 0; r < t.linhas.size(); ++r) {
        const QList<QByteArray> valores = linhas.value(i++).split('\t');
        QCOMPARE(valores.size(), t.campos.size());
        for (int c = 0; c < t.campos.size(); ++c) {
            const char tipo = t.campos[c].tipo;
            const QVariant &v = t.linhas[r][c];
            const QString dele = QString::fromLatin1(valores[c]);
            if (v.isNull() && (tipo == 'I' || tipo == '+' || tipo == 'D'))
                continue;   // pxlib misreads NULL longs and dates
            // Numbers are compared as doubles, not as text, so "N:1234.50" and "N:1234.5" both
            // match 1234.5.
            if (tipo == 'N' && !v.isNull()) {
                QVERIFY2(dele.startsWith(QStringLiteral("N:")), qPrintable(dele));
                QCOMPARE(dele.mid(2).toDouble(), v.toDouble());
                continue;
            }
            const QString nosso = Token(v, tipo);
            // On a mismatch the message names the row and column and cuts both values to 80
            // characters, since memo and blob hex can run to thousands.
            QVERIFY2(dele == nosso, qPrintable(QStringLiteral("linha %1 coluna %2: pxlib %3, nós %4")
                                                   .arg(r).arg(t.campos[c].nome, dele.left(80), nosso.left(80))));
        }
    }
}

} // namespace

class TstParadoxPxlib : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nossasTabelasLidasPeloPxlib_data();
    void nossasTabelasLidasPeloPxlib();
    void tabelasDoPxlibLidasPorNos();
    void tabelasDeUmBackup();
    void pxlibSobLimiteDeTempo();
};

void TstParadoxPxlib::initTestCase()
{
    if (QString::fromLatin1(ZELPA_PXLIB_ORACULO).isEmpty())
        QSKIP("pxlib (pxlib-dev) não está instalado");
}

void TstParadoxPxlib::nossasTabelasLidasPeloPxlib_data()
{
    QTest::addColumn<QList<CampoParadox>>("campos");
    QTest::addColumn<QList<QVariantList>>("linhas");
    QTest::addColumn<bool>("chave");

    QTest::newRow("amostra com chave e blobs") << CamposAmostra() << LinhasAmostra() << true;
    QTest::newRow("amostra sem chave") << CamposAmostra() << LinhasAmostra(20) << false;
    QList<QVariantList> muitas;
    // 20000 keyed rows. Amounts step by 0.25, which is exact in binary floating point, so the
    // doubles compare exactly. Dates run one day apart from 1960-01-01, and several columns stay
    // NULL.
    for (int i = 0; i < 20000; ++i)
        muitas << QVariantList{QVariant(), QStringLiteral("EMPREGADO NÚMERO %1").arg(i), i * 0.25, i,
                               QDate(1960, 1, 1).addDays(i), QVariant(), QVariant(), QVariant(), i % 7, i % 2 == 0};
    QTest::newRow("índice em dois níveis") << CamposAmostra() << muitas << true;
}

void TstParadoxPxlib::nossasTabelasLidasPeloPxlib()
{
    QFETCH(QList<CampoParadox>, campos);
    QFETCH(QList<QVariantList>, linhas);
    QFETCH(bool, chave);
    QTemporaryDir dir;
    QString erro;
    QVERIFY2(EscreverTabelaParadox(dir.path(), QStringLiteral("NOSSA"), campos, linhas, chave, &erro),
             qPrintable(erro));
    TabelaParadox t;
    // The comparison uses our reading of the written files, not the input rows, so what is checked
    // is that both readers agree on the same bytes.
    QVERIFY2(LerTabelaParadox(dir.filePath(QStringLiteral("NOSSA.DB")), &t, &erro), qPrintable(erro));
    const Execucao e = RodarPxlib(PrepararParaPxlib(dir.path(), QStringLiteral("NOSSA")), 60000);
    QVERIFY2(e.terminou && e.codigo == 0,
             qPrintable(QStringLiteral("pxlib: código %1, %2").arg(e.codigo).arg(QString::fromLocal8Bit(e.erros))));
    CompararComPxlib(t, e.saida);
}

void TstParadoxPxlib::tabelasDeUmBackup()
{
    // Every table of a real backup, with text, numbers, dates, memos,
    // formatted memos and NULLs, read by pxlib as we read it.
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    // A report for base year 2021. The updates below put accented text, a euro sign, a date,
    // decimals and a blob literal into its single-row tables.
    const int id = CriarPrestacao(b.db(), 2021, &erro);
    QVERIFY(id > 0);
    QVERIFY(b.exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81', NomeEntidade = 'Associação São José', "
                   "PAMPDATA = '2001-02-03', DOTACAOINICIAL = 1234.56, PAMPOBS = 'Observação longa € ç'"));
    QVERIFY(b.exec("UPDATE DadosOutros SET Atividades = x'7B5C727466315C616E7369205465787465207D', CAValor = 10.5"));
    // 40 members. Every third one (i = 0, 3, 6, …) has a NULL mandate start, and the comparison
    // skips those cells. The other days are 1 + i % 28, so they range from 1 to 28.
    for (int i = 0; i < 40; ++i)
        QVERIFY(InserirLinha(b.db(), Esquema::Obter(u"DadosMembros"),
                             {{"IdPrestacao", id}, {"NOME", QStringLiteral("MEMBRO Nº %1").arg(i)},
                              {"INICIOMANDATO", i % 3 ? QVariant(QDate(2020, 1, 1 + i % 28)) : QVariant()},
                              {"DEDICACAO", i % 4}}, nullptr, &erro));
    QTemporaryDir destino, x;
    ResultadoGravacao r;
    QVERIFY2(GravarArquivo(ModoBackup, id, destino.path(), 0, &r, &erro), qPrintable(erro));
    QStringList nomes;
    QVERIFY(ExtrairArquivoDpc(r.arquivo, SenhaArquivos(), x.path(), NomesArquivoPrestacao(), &nomes, &erro));
    int tabelas = 0;
    for (const QString &n : nomes) {
        if (!n.endsWith(QLatin1String(".DB")))
            continue;
        const QString tabela = n.chopped(3);
        TabelaParadox t;
        QVERIFY2(LerTabelaParadox(x.filePath(n), &t, &erro), qPrintable(erro));
        const Execucao e = RodarPxlib(PrepararParaPxlib(x.path(), tabela), 60000);
        QVERIFY2(e.terminou && e.codigo == 0, qPrintable(tabela + QStringLiteral(": ") + QString::fromLocal8Bit(e.erros)));
        CompararComPxlib(t, e.saida);
        ++tabelas;
    }
    QCOMPARE(tabelas, Esquema::OrdemCopia().size() + 3);   // + Prestacoes, DadosRAIS2, OUTRASDOTACAO
}

void TstParadoxPxlib::tabelasDoPxlibLidasPorNos()
{
    QTemporaryDir dir;
    // In this mode the helper writes its own tables (PXSIMPLES and PXCHAVE) into dir, and our
    // reader must then read them.
    const Execucao escrita = RodarPxlib({QStringLiteral("escrever"), dir.path()}, 30000);
    QVERIFY2(escrita.terminou && escrita.codigo == 0, escrita.erros.constData());

    QString erro;
    TabelaParadox simples;
    QVERIFY2(LerTabelaParadox(dir.filePath(QStringLiteral("PXSIMPLES.DB")), &simples, &erro), qPrintable(erro));
    QCOMPARE(simples.linhas.size(), 3);
    QCOMPARE(simples.camposChave, 0);
    // A 5000-character pattern of a to z repeated. Position 26 is 'a' again, and position 4999 is
    // 'a' + 4999 % 26 = 'h'.
    QString grande(5000, QLatin1Char(' '));
    for (int i = 0; i < 5000; ++i)
        grande[i] = QLatin1Char(char('a' + i % 26));
    const QVariantList primeira = simples.linhas[0];
    QCOMPARE(primeira[0].toInt(), 1);
    QCOMPARE(primeira[1].toString(), QStringLiteral("João da Silva"));
    QCOMPARE(primeira[2].toDouble(), 1234.5);
    QCOMPARE(primeira[4].toString(), QStringLiteral("curto"));
    QCOMPARE(primeira[5].toByteArray(), QByteArray("{\\rtf1 ol\\'e1}"));
    const QVariantList segunda = simples.linhas[1];
    QCOMPARE(segunda[1].toString(), QStringLiteral("Ação Social"));
    QCOMPARE(segunda[2].toDouble(), -0.01);
    QCOMPARE(segunda[3].toDate(), QDate(1, 1, 1));
    QCOMPARE(segunda[4].toString(), QString(300, QLatin1Char('m')));
    QVERIFY(segunda[5].isNull());
    const QVariantList terceira = simples.linhas[2];
    QVERIFY(terceira[1].isNull());
    QCOMPARE(terceira[2].toDouble(), 0.0);
    // A stored zero must come back as 0.0 and not as NULL; the third row's NULL text and NULL date
    // sit beside it.
    QVERIFY(!terceira[2].isNull());
    QVERIFY(terceira[3].isNull());
    QCOMPARE(terceira[4].toString(), grande);
    // The blob column holds only the first 2100 characters, as Latin-1 bytes.
    QCOMPARE(terceira[5].toByteArray(), grande.left(2100).toLatin1());
    // And cell by cell against pxlib's own reading of its file.
    const Execucao leitura = RodarPxlib(PrepararParaPxlib(dir.path(), QStringLiteral("PXSIMPLES")), 30000);
    QVERIFY2(leitura.terminou && leitura.codigo == 0, leitura.erros.constData());
    CompararComPxlib(simples, leitura.saida);

    TabelaParadox comChave;
    QVERIFY2(LerTabelaParadox(dir.filePath(QStringLiteral("PXCHAVE.DB")), &comChave, &erro), qPrintable(erro));
    // camposChave counts key fields: PXSIMPLES has none and PXCHAVE has one.
    QCOMPARE(comChave.camposChave, 1);
    QCOMPARE(comChave.linhas.size(), 500);
    // Rows come back in key order, so row i-1 holds key i*10. For i = 1 that is 10, "linha 1" and
    // 1 % 100 - 50 = -49; for i = 100 it is 1000 and -50.
    for (int i = 1; i <= 500; ++i) {
        const QVariantList &l = comChave.linhas[i - 1];
        QCOMPARE(l[0].toInt(), i * 10);
        QCOMPARE(l[1].toString(), QStringLiteral("linha %1").arg(i));
        QCOMPARE(l[2].toInt(), i % 100 - 50);
    }
}

void TstParadoxPxlib::pxlibSobLimiteDeTempo()
{
    // A table whose block chain loops: our reader refuses it; pxlib is given a
    // short time and killed if it does not come back, without holding the test.
    QTemporaryDir dir;
    ArquivosParadox a;
    QString erro;
    QList<QVariantList> linhas;
    for (int i = 1; i <= 40; ++i)
        linhas << QVariantList{i, QStringLiteral("x%1").arg(i)};
    QVERIFY(MontarTabelaParadox(QStringLiteral("CICLO"),
                                {{QStringLiteral("Id"), 'I', 0}, {QStringLiteral("T"), 'A', 250}}, linhas, false, &a,
                                &erro));
    // The header size is the little-endian 16-bit value at bytes 2 and 3: bytes 0x00, 0x08 give
    // 2048.
    const int cabecalho = int(uchar(a.db[2])) | (int(uchar(a.db[3])) << 8);
    // The block size is byte 5 times 1024, so a value of 2 gives 2048, and the third block starts
    // at cabecalho + 2 * bloco.
    const int bloco = a.db[5] * 1024;
    a.db[cabecalho + 2 * bloco] = 1;   // third block points back to the first
    a.db[cabecalho + 2 * bloco + 1] = 0;
    QFile f(dir.filePath(QStringLiteral("CICLO.DB")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(a.db);
    f.close();
    TabelaParadox t;
    QVERIFY(!LerTabelaParadox(f.fileName(), &t, &erro));
    QVERIFY(erro.contains(QStringLiteral("ciclo")));
    QElapsedTimer relogio;
    relogio.start();
    // The result is ignored; only the elapsed time matters. The worst case is 5 s to start, 3 s to
    // run and 5 s to wait after the kill, 13 s in all, under the 15 s bound.
    RodarPxlib({QStringLiteral("ler"), f.fileName()}, 3000);
    QVERIFY(relogio.elapsed() < 15000);
}

QTEST_GUILESS_MAIN(TstParadoxPxlib)
#include "tst_paradox_pxlib.moc"
