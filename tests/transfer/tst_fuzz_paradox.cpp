// Fuzzing the Paradox reader: mutated valid tables and random bytes, with a
// fixed seed and a bounded time. Every input must end in a table or in the
// damaged-file message, never in a crash or a hang.

#include "tabelas_teste.h"
#include "transfer/paradox.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

using namespace teste;

namespace {

constexpr qint64 kTempoMs = 12000;
constexpr int kMaximoCasos = 40000;

void Mutar(QByteArray &b, QRandomGenerator &g)
{
    if (b.isEmpty())
        return;
    const int tipo = int(g.bounded(8));
    const int vezes = 1 + int(g.bounded(8));
    for (int i = 0; i < vezes && !b.isEmpty(); ++i) {
        // Headers hold most of the structure: hit the first 2 KB more often.
        const qsizetype alcance = g.bounded(2) ? std::min<qsizetype>(b.size(), 0x800) : b.size();
        const qsizetype p = qsizetype(g.bounded(quint32(alcance)));
        switch (tipo) {
        case 0: b[p] = char(b[p] ^ (1 << g.bounded(8))); break;
        case 1: b[p] = char(g.bounded(256)); break;
        case 2: b[p] = char(0xFF); break;
        case 3: b[p] = 0; break;
        case 4: b.truncate(p); break;
        case 5: b.insert(p, char(g.bounded(256))); break;
        case 6:   // a little-endian 16-bit field set to an extreme
            if (p + 1 < b.size()) {
                const quint16 v = g.bounded(2) ? 0xFFFF : quint16(g.bounded(64));
                b[p] = char(v & 0xFF);
                b[p + 1] = char(v >> 8);
            }
            break;
        default:  // copy a chunk over another place
            if (b.size() > 16) {
                const qsizetype de = qsizetype(g.bounded(quint32(b.size() - 8)));
                std::memcpy(b.data() + std::min(p, b.size() - 8), b.constData() + de, 8);
            }
            break;
        }
    }
}

void Verificar(const QByteArray &db, const QByteArray *mb)
{
    TabelaParadox t;
    QString erro;
    if (!LerTabelaParadoxDeBytes(db, mb, &t, &erro))
        QVERIFY2(erro.startsWith(QStringLiteral("Arquivo de tabela danificado: ")), qPrintable(erro));
}

} // namespace

class TstFuzzParadox : public QObject
{
    Q_OBJECT

private slots:
    void tabelasMutadas();
    void bytesAleatorios();
};

void TstFuzzParadox::tabelasMutadas()
{
    QList<ArquivosParadox> bases;
    QString erro;
    for (bool chave : {true, false}) {
        ArquivosParadox a;
        QVERIFY2(MontarTabelaParadox(QStringLiteral("Fuzz"), CamposAmostra(), LinhasAmostra(40), chave, &a, &erro),
                 qPrintable(erro));
        // Keep the 3 MB document out of the loop: it only slows each case.
        bases.append(a);
    }
    QList<QVariantList> pequenas = LinhasAmostra(60);
    pequenas[0][7] = PdfFalso(5000, 1);
    ArquivosParadox p;
    QVERIFY(MontarTabelaParadox(QStringLiteral("Fuzz"), CamposAmostra(), pequenas, true, &p, &erro));
    bases = {p, bases[1]};

    QRandomGenerator g(20240501);
    QElapsedTimer relogio;
    relogio.start();
    int casos = 0;
    while (relogio.elapsed() < kTempoMs && casos < kMaximoCasos) {
        const ArquivosParadox &base = bases[casos % bases.size()];
        QByteArray db = base.db, mb = base.mb;
        switch (g.bounded(3)) {
        case 0: Mutar(db, g); break;
        case 1: Mutar(mb, g); break;
        default: Mutar(db, g); Mutar(mb, g); break;
        }
        Verificar(db, &mb);
        if (QTest::currentTestFailed())
            return;
        ++casos;
    }
    qInfo("%d tabelas mutadas em %lld ms", casos, relogio.elapsed());
    QVERIFY(casos > 100);
}

void TstFuzzParadox::bytesAleatorios()
{
    QRandomGenerator g(7);
    QElapsedTimer relogio;
    relogio.start();
    int casos = 0;
    while (relogio.elapsed() < kTempoMs / 4 && casos < kMaximoCasos) {
        QByteArray db(qsizetype(g.bounded(20000)), Qt::Uninitialized);
        for (auto &c : db)
            c = char(g.bounded(256));
        // Plausible first bytes half of the time, so the checks go deeper.
        if (db.size() > 0x80 && g.bounded(2)) {
            db[2] = 0; db[3] = 0x08; db[4] = 2; db[5] = char(1 + g.bounded(4)); db[0x39] = 12;
            db[0x21] = char(1 + g.bounded(5)); db[0x22] = 0;
        }
        QByteArray mb = PdfFalso(qsizetype(g.bounded(9000)), g.generate());
        Verificar(db, g.bounded(2) ? &mb : nullptr);
        if (QTest::currentTestFailed())
            return;
        ++casos;
    }
    QVERIFY(casos > 100);
}

QTEST_GUILESS_MAIN(TstFuzzParadox)
#include "tst_fuzz_paradox.moc"
