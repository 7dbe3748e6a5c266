// The kept fuzz corpus (bench/fuzz/corpus/<target>) replayed through every
// target: the inputs that once reached new code, or broke it, must all be
// handled soundly. Bounded in time; the long runs are bench/fuzz/run.sh.

#include "alvos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {
constexpr qint64 kTempoPorAlvoMs = 4000;
}

class TstCorpus : public QObject
{
    Q_OBJECT
private slots:
    void corpus_data();
    void corpus();
};

void TstCorpus::corpus_data()
{
    QTest::addColumn<int>("alvo");
    for (int i = 0; i < int(std::size(kAlvosFuzz)); ++i)
        QTest::newRow(kAlvosFuzz[i].nome) << i;
}

void TstCorpus::corpus()
{
    QFETCH(int, alvo);
    const AlvoFuzz &a = kAlvosFuzz[alvo];
    // ZELPA_CORPUS_FUZZ replays another folder (the failures of a run).
    QString raiz = qEnvironmentVariable("ZELPA_CORPUS_FUZZ");
    if (raiz.isEmpty())
        raiz = QStringLiteral(ZELPA_CORPUS_FUZZ);
    const QDir pasta(raiz + QLatin1Char('/') + QLatin1String(a.nome));
    if (!pasta.exists() && !qEnvironmentVariableIsEmpty("ZELPA_CORPUS_FUZZ"))
        QSKIP("sem entradas deste alvo");
    const QStringList arquivos = pasta.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!arquivos.isEmpty(), qPrintable(pasta.path()));
    QElapsedTimer relogio;
    relogio.start();
    int lidos = 0;
    for (const QString &nome : arquivos) {
        QFile f(pasta.filePath(nome));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString falha = a.funcao(f.readAll());
        QVERIFY2(falha.isEmpty(), qPrintable(nome + QStringLiteral(": ") + falha));
        ++lidos;
        if (relogio.elapsed() > kTempoPorAlvoMs)
            break;
    }
    qInfo("%s: %d de %d entradas em %lld ms", a.nome, lidos, int(arquivos.size()), relogio.elapsed());
}

QTEST_MAIN(TstCorpus)
#include "tst_corpus.moc"
