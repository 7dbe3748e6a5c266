// Deflate in pieces compressed on worker threads: the joined stream inflates
// back to the bytes handed over, whatever the sizes of the pieces; CRC and
// sizes match; a failing consumer stops the stream. The plain ZIP written
// around such a stream opens with libzip.

#include "transfer/deflate_paralelo.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>
#include <zlib.h>

namespace {

// Inflates a raw deflate stream, with no zlib header or trailer because the window bits are
// negative, in 64 KB output pieces. *ok ends true only if setup worked, the stream reached
// Z_STREAM_END and every input byte was used, so trailing bytes after the final block count as
// failure.
QByteArray Inflar(const QByteArray &cru, bool *ok)
{
    z_stream z{};
    *ok = inflateInit2(&z, -MAX_WBITS) == Z_OK;
    QByteArray saida;
    QByteArray pedaco(1 << 16, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(cru.constData()));
    z.avail_in = uInt(cru.size());
    int r = Z_OK;
    // Each inflate call fills at most one 64 KB piece. Z_OK means keep going and Z_STREAM_END ends
    // the loop; any other code, such as an error on truncated or corrupt input, sets *ok to false
    // and also ends it.
    while (*ok && r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(pedaco.data());
        z.avail_out = uInt(pedaco.size());
        r = inflate(&z, Z_NO_FLUSH);
        // Appends only what this call wrote: the piece size minus the output space still free.
        saida.append(pedaco.constData(), pedaco.size() - qsizetype(z.avail_out));
        if (r != Z_OK && r != Z_STREAM_END)
            *ok = false;
    }
    *ok = *ok && r == Z_STREAM_END && z.avail_in == 0;
    // Reached on every path, so the inflate state is released whether or not the stream was good.
    inflateEnd(&z);
    return saida;
}

// Text that repeats (so references reach back across pieces) mixed with noise.
QByteArray Dados(qsizetype n)
{
    QByteArray d;
    d.reserve(n);
    // The fixed seed makes every call with the same n return the same bytes, so the test cases are
    // repeatable.
    QRandomGenerator g(7);
    while (d.size() < n) {
        // Attribute numbers below 100000 recur, so the compressor finds matches across the data,
        // including matches that reach back into earlier pieces.
        d += "<c r=\"A" + QByteArray::number(g.bounded(100000)) + "\"><v>";
        // Between 0 and 7 random bytes per cell add noise that compresses poorly.
        for (int i = g.bounded(8); i > 0; --i)
            d += char(g.bounded(256));
        d += "</v></c>";
    }
    // The last cell usually overshoots n, so the result is cut to exactly n bytes; n = 0 gives an
    // empty array.
    d.truncate(n);
    return d;
}

} // namespace

class TstDeflateParalelo : public QObject
{
    Q_OBJECT

private slots:
    void idaEVolta_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("pedaco");
        QTest::addColumn<int>("trabalhadores");
        // Empty input: the loop in idaEVolta never runs, and only Terminar produces output.
        QTest::newRow("nada") << 0 << 1000 << 2;
        QTest::newRow("um byte") << 1 << 1000 << 2;
        // 40000 bytes in pieces of 65536 means one Acrescentar call with the whole input.
        QTest::newRow("um pedaço") << 40000 << 65536 << 1;
        // Pieces of 5000 bytes are smaller than the 32 KB deflate window, so back references cross
        // piece boundaries.
        QTest::newRow("pedaços menores que a janela") << 300000 << 5000 << 3;
        // 3000000 bytes in pieces of 524288 gives five full pieces and a last one of 378560 bytes,
        // here with a worker count of 0.
        QTest::newRow("muitos pedaços") << 3000000 << 524288 << 0;
    }
    void idaEVolta()
    {
        QFETCH(int, tamanho);
        QFETCH(int, pedaco);
        QFETCH(int, trabalhadores);
        const QByteArray dados = Dados(tamanho);
        QByteArray cru;
        // The consumer appends every chunk it is given to cru and returns true, so the stream
        // never stops early.
        DeflateParalelo d(3, [&](const QByteArray &b) { cru += b; return true; }, trabalhadores);
        // mid() gives a shorter last piece when the size is not a multiple of the piece size.
        for (qsizetype i = 0; i < dados.size(); i += pedaco)
            QVERIFY(d.Acrescentar(dados.mid(i, pedaco)));
        QVERIFY(d.Terminar());
        // The counters must equal the input length, the bytes the consumer actually received, and
        // zlib's CRC-32 of the whole input.
        QCOMPARE(d.Tamanho(), qint64(tamanho));
        QCOMPARE(d.Comprimido(), qint64(cru.size()));
        QCOMPARE(d.Crc(), quint32(crc32_z(0, reinterpret_cast<const Bytef *>(dados.constData()), size_t(dados.size()))));
        bool ok = false;
        // The joined chunks must inflate back to exactly the input, with no bytes missing or left
        // over.
        QCOMPARE(Inflar(cru, &ok), dados);
        QVERIFY(ok);
    }

    void saidaQueFalhaPara()
    {
        int chamadas = 0;
        // The consumer accepts its first chunk and refuses the second, because ++chamadas < 2 is
        // true at 1 and false at 2.
        DeflateParalelo d(1, [&](const QByteArray &) { return ++chamadas < 2; }, 2);
        bool ok = true;
        // Feeds up to 40 identical 100000-byte pieces and stops feeding as soon as Acrescentar
        // reports failure.
        for (int i = 0; i < 40 && ok; ++i)
            ok = d.Acrescentar(Dados(100000));
        // Once the consumer has refused, Terminar must report failure as well.
        QVERIFY(!d.Terminar());
        // Exactly two calls: after refusing, the consumer is never called again.
        QCOMPARE(chamadas, 2);
    }

    void zipSimples()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("a.zip"));
        const QByteArray texto = Dados(200000);
        QByteArray cru;
        DeflateParalelo d(6, [&](const QByteArray &b) { cru += b; return true; });
        QVERIFY(d.Acrescentar(texto) && d.Terminar());
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            GravadorZip z(&f);
            // Stored entry (method 0) whose CRC and both sizes are those of "abc".
            QVERIFY(z.Entrada("guardado.txt", 0, quint32(crc32(0, reinterpret_cast<const Bytef *>("abc"), 3)), 3, 3));
            QVERIFY(z.Dados(QByteArray("abc")));
            // A QBuffer over the compressed bytes feeds the device form of Dados, which takes a
            // byte count.
            QBuffer origem(&cru);
            QVERIFY(origem.open(QIODevice::ReadOnly));
            // Deflated entry (method 8) that declares the CRC and sizes computed by
            // DeflateParalelo.
            QVERIFY(z.Entrada("pasta/comprimido.xml", 8, d.Crc(), d.Tamanho(), d.Comprimido()));
            QVERIFY(z.Dados(&origem, cru.size()));
            QVERIFY(z.Fechar());
        }
        int e = 0;
        // ZIP_CHECKCONS makes libzip run its consistency checks, so a bad central directory fails
        // here.
        zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &e);
        QVERIFY(z);
        QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(2));
        for (const auto &[nome, esperado] : {std::pair<const char *, QByteArray>{"guardado.txt", "abc"},
                                             {"pasta/comprimido.xml", texto}}) {
            zip_file_t *f = zip_fopen(z, nome, 0);
            QVERIFY(f);
            // The buffer is one byte larger than expected, so an entry holding extra bytes shows
            // up as n larger than the expected size.
            QByteArray lido(esperado.size() + 1, '\0');
            const zip_int64_t n = zip_fread(f, lido.data(), zip_uint64_t(lido.size()));
            zip_fclose(f);
            QCOMPARE(n, zip_int64_t(esperado.size()));
            lido.truncate(qsizetype(n));
            QCOMPARE(lido, esperado);
        }
        zip_close(z);

        // An entry that gets fewer bytes than it declared closes nothing.
        QBuffer b;
        QVERIFY(b.open(QIODevice::WriteOnly));
        GravadorZip curto(&b);
        // Declares 4 bytes both stored and compressed, then supplies only 2.
        QVERIFY(curto.Entrada("x", 0, 0, 4, 4));
        QVERIFY(curto.Dados(QByteArray("ab")));
        QVERIFY(!curto.Fechar());
    }
};

QTEST_GUILESS_MAIN(TstDeflateParalelo)
#include "tst_deflate_paralelo.moc"
