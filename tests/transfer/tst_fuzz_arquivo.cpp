// Fuzzing the archive reader: mutated valid archives and random bytes, with a
// fixed seed and a bounded time. Each one is either read whole or refused,
// and a refused archive leaves nothing in the destination.

#include "tabelas_teste.h"
#include "transfer/arquivo_dpc.h"
#include "zip_teste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace teste;

class TstFuzzArquivo : public QObject
{
    Q_OBJECT

private slots:
    void arquivosMutados();
};

void TstFuzzArquivo::arquivosMutados()
{
    // Password used both to build the base archive and to extract every case.
    const QByteArray senha("71.605.284/2317-92");
    const QStringList permitidos = NomesPermitidosDpc({QStringLiteral("Prestacoes"), QStringLiteral("DadosRAIS2")});
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.dpc"));
    // A valid base archive with three entries; each case below is derived from its bytes.
    QVERIFY(CriarZip(base, {{"Prestacoes.DB", PdfFalso(3000, 1)}, {"DadosRAIS2.MB", QByteArray(20000, 'r')},
                            {"Zelpa.sgn", "[A]\r\nB=1\r\n"}}, senha));
    const QByteArray original = LerTudo(base);
    const QString caso = dir.filePath(QStringLiteral("caso.dpc"));
    const QString destino = dir.filePath(QStringLiteral("destino"));
    LimitesArquivoDpc limites;
    // Per-entry limit of 1 MiB and total limit of 2 MiB.
    limites.maximoPorEntrada = 1 << 20;
    limites.maximoTotal = 2 << 20;

    QRandomGenerator g(1234);
    QElapsedTimer relogio;
    relogio.start();
    int casos = 0, aceitos = 0;
    // Ends after 12 seconds or 20000 cases, whichever comes first.
    while (relogio.elapsed() < 12000 && casos < 20000) {
        QByteArray z;
        // Every tenth case (casos % 10 == 9) is pure random bytes, 0 to 3999 of them; the others
        // apply 1 to 6 mutations to the valid archive.
        if (casos % 10 == 9) {
            z.resize(qsizetype(g.bounded(4000)));
            for (auto &c : z)
                c = char(g.bounded(256));
        } else {
            z = original;
            const int vezes = 1 + int(g.bounded(6));
            for (int i = 0; i < vezes && !z.isEmpty(); ++i) {
                // Local headers, data and the central directory at the end.
                const qsizetype p = g.bounded(3) == 0 ? qsizetype(g.bounded(quint32(z.size())))
                                                       : z.size() - 1 - qsizetype(g.bounded(quint32(std::min<qsizetype>(z.size(), 200))));
                // The four mutations are: flip one bit, write a random byte, cut the archive at p,
                // or write 0xFF.
                switch (g.bounded(4)) {
                case 0: z[p] = char(z[p] ^ (1 << g.bounded(8))); break;
                case 1: z[p] = char(g.bounded(256)); break;
                case 2: z.truncate(p); break;
                default: z[p] = char(0xFF); break;
                }
            }
        }
        QVERIFY(GravarTudo(caso, z));
        // The destination is cleared before each case, so files left by an earlier case are not
        // counted.
        QDir(destino).removeRecursively();
        QString erro;
        QStringList extraidos;
        if (ExtrairArquivoDpc(caso, QString::fromLatin1(senha), destino, permitidos, &extraidos, &erro, limites)) {
            ++aceitos;
            // An accepted archive leaves exactly as many files as it reports extracted.
            QCOMPARE(QDir(destino).entryList(QDir::Files | QDir::Hidden).size(), extraidos.size());
        } else {
            // A refused archive must give a reason and leave the destination with no entries at
            // all.
            QVERIFY(!erro.isEmpty());
            QVERIFY2(QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
                     qPrintable(erro));
        }
        ++casos;
    }
    qInfo("%d arquivos, %d aceitos, em %lld ms", casos, aceitos, relogio.elapsed());
    // Requires at least 101 cases, so a slow reader cannot pass by barely running.
    QVERIFY(casos > 100);
}

QTEST_GUILESS_MAIN(TstFuzzArquivo)
#include "tst_fuzz_arquivo.moc"
