// Paradox 7 tables: round trips through the writer and the reader, the file
// layout other readers rely on, refused values, and damaged files.

#include "tabelas_teste.h"
#include "text/texto.h"
#include "transfer/paradox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace teste;

namespace {

quint32 Le16(const QByteArray &b, qsizetype p)
{
    // Little-endian 16-bit read; the uchar casts stop bytes of 0x80 and above from sign-extending.
    return quint32(uchar(b[p])) | (quint32(uchar(b[p + 1])) << 8);
}
// Low half first, then the high half shifted by 16.
quint32 Le32(const QByteArray &b, qsizetype p) { return Le16(b, p) | (Le16(b, p + 2) << 16); }
// Writes v as two little-endian bytes; bits above 16 are dropped.
void Poe16(QByteArray &b, qsizetype p, quint32 v)
{
    b[p] = char(v & 0xFF);
    b[p + 1] = char(v >> 8);
}
// Writes v as a little-endian 32-bit value through two 16-bit halves.
void Poe32(QByteArray &b, qsizetype p, quint32 v)
{
    Poe16(b, p, v & 0xFFFF);
    Poe16(b, p + 2, v >> 16);
}

// Big-endian value with the sign bit flipped, as in records.
qint64 Dado(const QByteArray &b, qsizetype p, int n)
{
    // Builds the big-endian value, flips its top bit, then sign-extends it by shifting left and
    // back right. With n = 4, bytes 80 00 00 01 give 1 and 7F FF FF FF give -1.
    quint64 u = 0;
    for (int i = 0; i < n; ++i)
        u = (u << 8) | uchar(b[p + i]);
    u ^= quint64(1) << (8 * n - 1);
    const int d = 64 - 8 * n;
    return qint64(u << d) >> d;
}

// Small table whose structure the damage cases below patch.
QList<CampoParadox> CamposDanos()
{
    // Field sizes are 4, 200 and 11 bytes (a one-byte memo leader plus 10), so each record is 215
    // bytes, the layout the damage offsets rely on.
    return {{QStringLiteral("Id"), '+', 0}, {QStringLiteral("Texto"), 'A', 200}, {QStringLiteral("Memo"), 'M', 0}};
}

QList<QVariantList> LinhasDanos()
{
    QList<QVariantList> linhas;
    for (int i = 1; i <= 30; ++i) {
        // Row 2 carries a 3000-character memo; every other row has a short one.
        QString memo = i == 2 ? QString(3000, QLatin1Char('g')) : QStringLiteral("memorando %1 com texto").arg(i);
        linhas << QVariantList{i, QStringLiteral("texto %1").arg(i), memo};
    }
    return linhas;
}

// A table of many attachments of about 100 KB, and two rows holding
// several large values each (a registration row with every document).
QList<CampoParadox> CamposAnexos()
{
    return {{QStringLiteral("Id"), '+', 0}, {QStringLiteral("Obs"), 'M', 0}, {QStringLiteral("Pdf"), 'F', 0},
            {QStringLiteral("Doc"), 'B', 0}};
}

QList<QVariantList> LinhasAnexos()
{
    QList<QVariantList> linhas;
    for (int i = 1; i <= 40; ++i) {
        // Rows 10 and 30 have a 3000-character memo, a Pdf of 3 MB + 7 bytes and a Doc of 1 MB + 3
        // bytes. The other rows have a Pdf of about 100 KB and a null Doc.
        const bool grande = i == 10 || i == 30;
        linhas << QVariantList{i, grande ? QVariant(QString(3000, QLatin1Char('o'))) : QVariant(QStringLiteral("obs %1").arg(i)),
                               PdfFalso(grande ? 3 * 1024 * 1024 + 7 : 100000 + i, quint32(i)),
                               grande ? QVariant(PdfFalso(1024 * 1024 + 3, quint32(100 + i))) : QVariant()};
    }
    return linhas;
}

QByteArray Resumo(const ArquivosParadox &a)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Hashes the size of each file and then its bytes, in the order db, mb, px, so bytes shifted
    // from one file to the next change the digest.
    for (const QByteArray *b : {&a.db, &a.mb, &a.px}) {
        h.addData(QByteArray::number(b->size()));
        h.addData(*b);
    }
    // Keeps the first 16 hex characters of the SHA-256.
    return h.result().toHex().left(16);
}

// Resident kilobytes of this process's mappings of `arquivo`; -1 where the
// system does not tell.
qint64 ResidenteDoArquivo(const QString &arquivo)
{
    // Linux-only source; when it cannot be opened the function returns -1. A file that is not
    // mapped gives 0.
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray caminho = QFile::encodeName(QFileInfo(arquivo).canonicalFilePath());
    qint64 kb = 0;
    bool dele = false;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        // "inicio-fim perm ... caminho" opens each mapping; "Campo: valor" lines follow
        const qsizetype espaco = linha.indexOf(' ');
        const QByteArray faixa = linha.left(espaco);
        // A line whose first token contains '-' and does not end in ':' starts a new mapping. That
        // mapping belongs to the file only if the line ends in a space plus the canonical path.
        if (espaco > 0 && !faixa.endsWith(':') && faixa.contains('-'))
            dele = linha.endsWith(' ' + caminho);
        else if (dele && linha.startsWith("Rss:"))
            kb += linha.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return kb;
}

} // namespace

class TstParadox : public QObject
{
    Q_OBJECT

private slots:
    void idaEVoltaComChave();
    void idaEVoltaSemChave();
    void tabelaVazia();
    void cabecalhoParadox7();
    void indicePrimarioEmNiveis();
    void arquivosAntigosSubstituidos();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void leituraDanificada_data();
    void leituraDanificada();
    void arquivoInexistente();
    void montadorPorPartes();
    void bytesDosArquivosFixos_data();
    void bytesDosArquivosFixos();
    void montadorRetemPoucoComAnexosGrandes();
    void montadorRecusa_data();
    void montadorRecusa();
    void leituraLimitadaEPorLinha();
    void tabelaGrandeLidaSemFicarNaMemoria();
};

void TstParadox::idaEVoltaComChave()
{
    QTemporaryDir dir;
    QString erro;
    const QList<QVariantList> linhas = LinhasAmostra();
    // A keyed table with memo and binary columns must produce .DB, .PX and .MB files.
    QVERIFY2(EscreverTabelaParadox(dir.path(), QStringLiteral("Amostra"), CamposAmostra(), linhas, true, &erro),
             qPrintable(erro));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Amostra.DB"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Amostra.PX"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Amostra.MB"))));

    TabelaParadox t;
    QVERIFY2(LerTabelaParadox(dir.filePath(QStringLiteral("Amostra.DB")), &t, &erro), qPrintable(erro));
    QCOMPARE(t.versao, 12);
    QCOMPARE(t.paginaCodigo, 1252);
    QCOMPARE(t.camposChave, 1);
    const QList<CampoParadox> campos = CamposAmostra();
    QCOMPARE(t.campos.size(), campos.size());
    for (int i = 0; i < campos.size(); ++i) {
        QCOMPARE(t.campos[i].nome, campos[i].nome);
        QCOMPARE(t.campos[i].tipo, campos[i].tipo);
    }
    QCOMPARE(t.campos[1].tamanho, 60);
    QCOMPARE(t.campos[5].tamanho, 1);   // memo leader
    QCOMPARE(t.campos[7].tamanho, 0);   // binary leader

    // The NULL autoinc got the number after the largest one; rows in key order.
    QList<QVariantList> esperadas = linhas;
    esperadas[0][0] = 250;
    // The reader gives back records ordered by the integer key, so the expected rows are sorted
    // the same way.
    std::sort(esperadas.begin(), esperadas.end(),
              [](const QVariantList &a, const QVariantList &b) { return a[0].toInt() < b[0].toInt(); });
    QCOMPARE(t.autoIncremento, 250);
    QCOMPARE(t.linhas.size(), esperadas.size());
    for (int r = 0; r < esperadas.size(); ++r)
        for (int c = 0; c < campos.size(); ++c) {
            // Each cell is compared with the written value as normalised for the column type.
            const QVariant esperado = Normalizado(esperadas[r][c], campos[c].tipo);
            QVERIFY2(MesmoValor(t.linhas[r][c], esperado),
                     qPrintable(QStringLiteral("linha %1 coluna %2: lido %3, esperado %4")
                                    .arg(r).arg(campos[c].nome, Descrever(t.linhas[r][c]), Descrever(esperado))));
        }

    // Record by record from the file's bytes: every value as the row reader
    // gives it, and the direct accessors agree with it.
    int r = 0, diferentes = 0;
    TabelaParadox cabecalho;
    // Runs over the same file record by record. Mismatches with the row reader are only counted,
    // but a typed accessor that disagrees returns false, which makes the whole read fail the
    // QVERIFY2.
    QVERIFY2(LerTabelaParadoxPorRegistro(dir.filePath(QStringLiteral("Amostra.DB")), &cabecalho,
                                         [&](const RegistroParadox &reg, QString *) {
                                             for (int c = 0; c < campos.size(); ++c) {
                                                 const QVariant v = t.linhas[r][c];
                                                 if (!MesmoValor(reg.valor(c), v) || reg.nulo(c) != v.isNull())
                                                     ++diferentes;
                                                 // Typed accessors are checked only for non-null
                                                 // values that also compare equal with QVariant ==, a
                                                 // stricter test than MesmoValor.
                                                 if (v.isNull() || !(reg.valor(c) == v))
                                                     continue;
                                                 const char k = reg.tipo(c);
                                                 // Integer accessor for the 'I', 'S' and '+' types;
                                                 // real accessor for 'N' and '$'; for 'A', the raw
                                                 // bytes decoded from Windows-1252.
                                                 if ((k == 'I' || k == 'S' || k == '+') && reg.inteiro(c) != v.toLongLong())
                                                     return false;
                                                 if ((k == 'N' || k == '$') && reg.real(c) != v.toDouble())
                                                     return false;
                                                 if (k == 'A' && DeWin1252(reg.alfa(c).toByteArray()) != v.toString())
                                                     return false;
                                             }
                                             ++r;
                                             return true;
                                         },
                                         &erro),
             qPrintable(erro));
    // The callback ran once per row, and every value and null flag agreed.
    QCOMPARE(r, int(t.linhas.size()));
    QCOMPARE(diferentes, 0);
}

void TstParadox::idaEVoltaSemChave()
{
    QTemporaryDir dir;
    QString erro;
    // A stale index of an earlier keyed version of the table must go away.
    QFile velho(dir.filePath(QStringLiteral("SemChave.PX")));
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.write("velho");
    velho.close();
    const QList<CampoParadox> campos = {{QStringLiteral("IdPrestacao"), 'I', 0},
                                        {QStringLiteral("Cnpj"), 'A', 18},
                                        {QStringLiteral("Valor"), 'N', 0}};
    QList<QVariantList> linhas;
    for (int i = 0; i < 1000; ++i)   // deliberately not in any order, with repeats
        linhas << QVariantList{(i * 7919) % 13, QStringLiteral("12.345.678/0001-%1").arg(i % 100, 2, 10, QLatin1Char('0')),
                               i % 5 ? QVariant(i / 3.0) : QVariant()};
    QVERIFY2(EscreverTabelaParadox(dir.path(), QStringLiteral("SemChave"), campos, linhas, false, &erro),
             qPrintable(erro));
    // Without a key the stale .PX is removed. No .MB appears, since no column is a memo or blob.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("SemChave.PX"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("SemChave.MB"))));
    TabelaParadox t;
    QVERIFY2(LerTabelaParadox(dir.filePath(QStringLiteral("SemChave.DB")), &t, &erro), qPrintable(erro));
    QCOMPARE(t.camposChave, 0);
    QCOMPARE(t.linhas.size(), linhas.size());
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < campos.size(); ++c)
            QVERIFY(MesmoValor(t.linhas[r][c], Normalizado(linhas[r][c], campos[c].tipo)));
}

void TstParadox::tabelaVazia()
{
    QTemporaryDir dir;
    QString erro;
    QVERIFY2(EscreverTabelaParadox(dir.path(), QStringLiteral("Vazia"), CamposAmostra(), {}, true, &erro),
             qPrintable(erro));
    // Even with no rows, the keyed table gets its .PX and .MB files, and the autoincrement counter
    // stays 0.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Vazia.PX"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Vazia.MB"))));
    TabelaParadox t;
    QVERIFY2(LerTabelaParadox(dir.filePath(QStringLiteral("Vazia.DB")), &t, &erro), qPrintable(erro));
    QCOMPARE(t.linhas.size(), 0);
    QCOMPARE(t.campos.size(), CamposAmostra().size());
    QCOMPARE(t.autoIncremento, 0);
}

void TstParadox::cabecalhoParadox7()
{
    ArquivosParadox a;
    QString erro;
    QList<QVariantList> linhas;
    for (int i = 1; i <= 100; ++i)
        linhas << QVariantList{i, QStringLiteral("n%1").arg(i), QVariant()};
    QVERIFY2(MontarTabelaParadox(QStringLiteral("DadosMembros"), CamposDanos(), linhas, true, &a, &erro),
             qPrintable(erro));
    const QByteArray &db = a.db;
    // Record size of the three fields: 4 + 200 + 11 = 215.
    const int registro = 4 + 200 + 11;
    QCOMPARE(Le16(db, 0x00), quint32(registro));
    const int cabecalho = int(Le16(db, 0x02));
    QCOMPARE(cabecalho % 0x800, 0);
    QCOMPARE(int(db[0x04]), 0);                    // keyed table
    // Byte 5 holds the block size in kilobytes; the writer must pick 2, 3 or 4.
    const int codigo = db[0x05];
    QVERIFY(codigo >= 2 && codigo <= 4);
    // Each block has a 6-byte header. With code 2, (2048 - 6) / 215 = 9 records per block, so 100
    // records need ceil(100 / 9) = 12 blocks.
    const int porBloco = (codigo * 1024 - 6) / registro;
    const int blocos = (100 + porBloco - 1) / porBloco;
    QCOMPARE(Le32(db, 0x06), 100u);                // records
    QCOMPARE(Le16(db, 0x0C), quint32(blocos));     // blocks
    QCOMPARE(Le16(db, 0x0E), 1u);                  // first block
    QCOMPARE(Le16(db, 0x10), quint32(blocos));     // last block
    QCOMPARE(Le16(db, 0x21), 3u);                  // fields
    QCOMPARE(Le16(db, 0x23), 1u);                  // key fields
    QCOMPARE(uchar(db[0x29]), uchar(0x62));        // sort order "ANSIINTL"
    QCOMPARE(int(db[0x39]), 12);                   // Paradox 7
    QCOMPARE(Le32(db, 0x49), 100u);                // autoinc
    QCOMPARE(Le16(db, 0x6A), 1252u);               // code page
    QCOMPARE(uchar(db[0x78]), uchar(0x16));        // '+'
    QCOMPARE(uchar(db[0x79]), uchar(4));
    QCOMPARE(uchar(db[0x7A]), uchar(0x01));        // 'A' 200
    QCOMPARE(uchar(db[0x7B]), uchar(200));
    QCOMPARE(uchar(db[0x7C]), uchar(0x0C));        // 'M' leader 1 + 10
    QCOMPARE(uchar(db[0x7D]), uchar(11));
    // The table name follows the three 2-byte field descriptors that start at 0x78 and the fields
    // after them.
    const int nome = 0x78 + 3 * 2 + 4 + 3 * 4;
    QCOMPARE(db.mid(nome, 15), QByteArray("DadosMembros.DB"));
    // Field names start 261 bytes after the table name, each ending in a NUL.
    QCOMPARE(db.mid(nome + 261, 13), QByteArray("Id\0Texto\0Memo\0", 13));
    QVERIFY(db.indexOf("ANSIINTL") > nome);
    // The file ends exactly at the last block.
    QCOMPARE(db.size(), cabecalho + blocos * codigo * 1024);
    // First block: chained to the second, three records' worth of data...
    QCOMPARE(Le16(db, cabecalho), 2u);
    // Third word: the offset of the block's last record, not a count. With 9 records per block
    // that is 8 * 215 = 1720.
    QCOMPARE(Le16(db, cabecalho + 2), 0u);
    QCOMPARE(Le16(db, cabecalho + 4), quint32((porBloco - 1) * registro));
    // The first record holds key 1, stored big-endian with the sign bit flipped.
    QCOMPARE(Dado(db, cabecalho + 6, 4), 1);
    // ...the last one ends the chain.
    QCOMPARE(Le16(db, cabecalho + (blocos - 1) * codigo * 1024), 0u);

    // Primary index: one entry per data block, pointing at it with its count.
    const QByteArray &px = a.px;
    QCOMPARE(int(px[0x04]), 1);
    // Each index record is the 4-byte key plus 6 bytes, and here there is one index record per
    // data block.
    QCOMPARE(Le16(px, 0x00), 10u);                 // key + 6
    QCOMPARE(Le32(px, 0x06), quint32(blocos));
    QCOMPARE(Le16(px, 0x1E), 1u);                  // root
    QCOMPARE(int(px[0x20]), 1);                    // levels
    QCOMPARE(Le16(px, 0x21), 1u);
    QCOMPARE(uchar(px[0x58]), uchar(0x16));
    for (int b = 0; b < blocos; ++b) {
        // Index entries start at 0x800 + 6 and are 10 bytes each: first key, data block number,
        // record count. The last block holds 100 - 11 * 9 = 1 record.
        const qsizetype e = 0x800 + 6 + qsizetype(b) * 10;
        QCOMPARE(Dado(px, e, 4), qint64(b * porBloco + 1));
        QCOMPARE(Dado(px, e + 4, 2), qint64(b + 1));
        QCOMPARE(Dado(px, e + 6, 2), qint64(std::min(porBloco, 100 - b * porBloco)));
    }
    // Blob file header: 4 KB, type 0.
    QCOMPARE(a.mb.size() % 4096, 0);
    QCOMPARE(int(a.mb[0]), 0);
}

void TstParadox::indicePrimarioEmNiveis()
{
    // 20,000 wide rows: hundreds of data blocks, more than one index block.
    const QList<CampoParadox> campos = {{QStringLiteral("IdFuncionario"), '+', 0},
                                        {QStringLiteral("NomeEmpregado"), 'A', 250},
                                        {QStringLiteral("Outro"), 'A', 250}};
    QList<QVariantList> linhas;
    // Keys are given in descending order, 20000 down to 1, so the writer must sort them.
    for (int i = 0; i < 20000; ++i)
        linhas << QVariantList{20000 - i, QStringLiteral("EMPREGADO %1").arg(i), QStringLiteral("x")};
    ArquivosParadox a;
    QString erro;
    QVERIFY2(MontarTabelaParadox(QStringLiteral("DadosRAIS2"), campos, linhas, true, &a, &erro), qPrintable(erro));
    const int cabecalho = int(Le16(a.db, 2));
    // Data block size in bytes, taken from the code in byte 5.
    const int tamBloco = a.db[5] * 1024;
    const int blocos = int(Le16(a.db, 0x0C));
    QVERIFY(blocos > 300);
    const QByteArray &px = a.px;
    const int niveis = px[0x20];
    QCOMPARE(niveis, 2);
    const int tamPx = px[5] * 1024;
    const int raiz = int(Le16(px, 0x1E));
    // Walk root -> leaves -> data blocks: every data block once, in key order.
    auto entradas = [&](int bloco) {
        const qsizetype base = 0x800 + qsizetype(bloco - 1) * tamPx;
        // The word at +4 is the offset of the block's last entry, so the count is offset / 10 + 1.
        // Read as qint16, a stored -10 gives 0 entries.
        const int n = qint16(Le16(px, base + 4)) / 10 + 1;
        QList<std::array<qint64, 3>> r;
        for (int i = 0; i < n; ++i) {
            const qsizetype e = base + 6 + qsizetype(i) * 10;
            r.append({Dado(px, e, 4), Dado(px, e + 4, 2), Dado(px, e + 6, 2)});
        }
        return r;
    };
    int proximoDb = 1;
    qint64 total = 0;
    // Each root entry points at a leaf index block. The leaf's first key must equal the root
    // entry's key, and the record counts of its entries must add up to the root entry's count.
    for (const auto &folha : entradas(raiz)) {
        qint64 soma = 0;
        const auto filhas = entradas(int(folha[1]));
        QCOMPARE(filhas.first()[0], folha[0]);
        for (const auto &e : filhas) {
            // Leaves must list the data blocks in order 1, 2, 3… with none skipped or repeated.
            QCOMPARE(e[1], qint64(proximoDb));
            const qsizetype base = cabecalho + qsizetype(proximoDb - 1) * tamBloco;
            QCOMPARE(Dado(a.db, base + 6, 4), e[0]);   // first key of the block
            // The record count in each entry must match the data block's last-record offset
            // divided by the record size, plus one.
            QCOMPARE(qint16(Le16(a.db, base + 4)) / int(Le16(a.db, 0)) + 1, int(e[2]));
            soma += e[2];
            ++proximoDb;
        }
        QCOMPARE(folha[2], soma);
        total += soma;
    }
    QCOMPARE(proximoDb - 1, blocos);
    QCOMPARE(total, qint64(20000));
    // The index record count covers one record per data block plus one per root entry.
    QCOMPARE(qint64(Le32(px, 0x06)), qint64(blocos + entradas(raiz).size()));

    TabelaParadox t;
    // No blob file is passed, because this table has no memo or blob columns.
    QVERIFY2(LerTabelaParadoxDeBytes(a.db, nullptr, &t, &erro), qPrintable(erro));
    QCOMPARE(t.linhas.size(), 20000);
    QCOMPARE(t.linhas.first()[0].toInt(), 1);
    QCOMPARE(t.linhas.last()[0].toInt(), 20000);
}

void TstParadox::arquivosAntigosSubstituidos()
{
    QTemporaryDir dir;
    // Leftover files whose names differ from the table's only in case.
    for (const char *n : {"dadosoutros.db", "DADOSOUTROS.PX", "DadosOutros.mb"}) {
        QFile f(dir.filePath(QString::fromLatin1(n)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("lixo");
    }
    QString erro;
    QVERIFY2(EscreverTabelaParadox(dir.path(), QStringLiteral("DadosOutros"),
                                   {{QStringLiteral("Id"), 'I', 0}}, {{1}, {2}}, false, &erro),
             qPrintable(erro));
    // Every case variant is removed; what remains is the new .DB alone, with no .PX (no key) and
    // no .MB (no memo).
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("DadosOutros.DB")});
    // The lookup ignores case in both name and extension and returns the path as spelled on disk;
    // it returns an empty string when there is no match.
    QCOMPARE(LocalizarArquivoTabela(dir.path(), QStringLiteral("DADOSOUTROS"), QStringLiteral(".db")),
             dir.filePath(QStringLiteral("DadosOutros.DB")));
    QVERIFY(LocalizarArquivoTabela(dir.path(), QStringLiteral("Outra"), QStringLiteral(".DB")).isEmpty());

    // A blob file spelled in another case is still found by the reader.
    ArquivosParadox a;
    QVERIFY(MontarTabelaParadox(QStringLiteral("Memos"), CamposDanos(), LinhasDanos(), true, &a, &erro));
    // Names in mixed case. The memo check below passes only if the reader found "memos.Mb".
    for (const auto &[nome, dados] : {std::pair{"MEMOS.db", a.db}, std::pair{"memos.Mb", a.mb}}) {
        QFile f(dir.filePath(QString::fromLatin1(nome)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    TabelaParadox t;
    QVERIFY2(LerTabelaParadox(dir.filePath(QStringLiteral("MEMOS.db")), &t, &erro), qPrintable(erro));
    QCOMPARE(t.linhas[1][2].toString(), QString(3000, QLatin1Char('g')));
}

void TstParadox::gravacaoRecusada_data()
{
    QTest::addColumn<QList<CampoParadox>>("campos");
    QTest::addColumn<QList<QVariantList>>("linhas");
    QTest::addColumn<bool>("chave");
    QTest::addColumn<QString>("trecho");

    const QList<CampoParadox> basicos = {{QStringLiteral("Id"), '+', 0}, {QStringLiteral("Nome"), 'A', 5},
                                         {QStringLiteral("Qtd"), 'I', 0}, {QStringLiteral("Valor"), 'N', 0},
                                         {QStringLiteral("Dia"), 'D', 0}};
    // Builds one row with Id 1 and the given Nome, Qtd, Valor and Dia.
    auto linha = [](QVariant nome, QVariant qtd, QVariant valor, QVariant dia) {
        return QList<QVariantList>{{1, nome, qtd, valor, dia}};
    };
    QTest::newRow("texto largo") << basicos << linha(QStringLiteral("123456"), 1, 1.0, QVariant()) << true
                                 << QStringLiteral("coluna Nome");
    QTest::newRow("texto largo em bytes") << basicos << linha(QStringLiteral("ççççç€"), 1, 1.0, QVariant()) << true
                                          << QStringLiteral("coluna Nome");
    QTest::newRow("fora do Windows-1252") << basicos << linha(QStringLiteral("aΩ"), 1, 1.0, QVariant()) << true
                                          << QStringLiteral("coluna Nome: o caractere \"Ω\"");
    QTest::newRow("emoji em memorando") << QList<CampoParadox>{{QStringLiteral("M"), 'M', 0}}
                                        << QList<QVariantList>{{QStringLiteral("ok 😀")}} << false
                                        << QStringLiteral("coluna M: o caractere \"😀\"");
    // Even the smallest 32-bit value is refused, not only values past 32 bits.
    QTest::newRow("menor inteiro") << basicos << linha(QVariant(), qint64(-2147483648LL), 1.0, QVariant()) << true
                                   << QStringLiteral("coluna Qtd");
    QTest::newRow("inteiro grande") << basicos << linha(QVariant(), qint64(1) << 40, 1.0, QVariant()) << true
                                    << QStringLiteral("coluna Qtd");
    QTest::newRow("fração em inteiro") << basicos << linha(QVariant(), 1.5, 1.0, QVariant()) << true
                                       << QStringLiteral("coluna Qtd");
    QTest::newRow("texto em inteiro") << basicos << linha(QVariant(), QStringLiteral("doze"), 1.0, QVariant()) << true
                                      << QStringLiteral("coluna Qtd");
    QTest::newRow("número infinito") << basicos << linha(QVariant(), 1, qInf(), QVariant()) << true
                                     << QStringLiteral("coluna Valor");
    QTest::newRow("número NaN") << basicos << linha(QVariant(), 1, qQNaN(), QVariant()) << true
                                << QStringLiteral("coluna Valor");
    QTest::newRow("data inválida") << basicos << linha(QVariant(), 1, 1.0, QStringLiteral("31/02/2020")) << true
                                   << QStringLiteral("coluna Dia");
    // Only two values for five columns; the message must name row 1.
    QTest::newRow("linha curta") << basicos << QList<QVariantList>{{1, QStringLiteral("a")}} << true
                                 << QStringLiteral("linha 1");
    QTest::newRow("chave repetida") << basicos << QList<QVariantList>{{7, {}, {}, {}, {}}, {7, {}, {}, {}, {}}}
                                    << true << QStringLiteral("repetido");
    // A non-autoincrement key column has no fallback value, so a null key is refused.
    QTest::newRow("chave vazia") << QList<CampoParadox>{{QStringLiteral("Id"), 'I', 0}}
                                 << QList<QVariantList>{{QVariant()}} << true << QStringLiteral("sem valor na chave");
    QTest::newRow("dois autoincrementos") << QList<CampoParadox>{{QStringLiteral("A"), '+', 0}, {QStringLiteral("B"), '+', 0}}
                                          << QList<QVariantList>{} << false << QStringLiteral("autoincremento");
    QTest::newRow("coluna repetida") << QList<CampoParadox>{{QStringLiteral("Nome"), 'I', 0}, {QStringLiteral("NOME"), 'I', 0}}
                                     << QList<QVariantList>{} << false << QStringLiteral("repetida");
    // A 26-character column name is refused.
    QTest::newRow("nome longo") << QList<CampoParadox>{{QString(26, QLatin1Char('n')), 'I', 0}}
                                << QList<QVariantList>{} << false << QStringLiteral("nome de coluna");
    QTest::newRow("texto sem tamanho") << QList<CampoParadox>{{QStringLiteral("T"), 'A', 0}}
                                       << QList<QVariantList>{} << false << QStringLiteral("tamanho");
    QTest::newRow("memorando como chave") << QList<CampoParadox>{{QStringLiteral("M"), 'M', 0}}
                                          << QList<QVariantList>{} << true << QStringLiteral("não pode ser chave");
    QTest::newRow("tipo desconhecido") << QList<CampoParadox>{{QStringLiteral("X"), 'Z', 0}}
                                       << QList<QVariantList>{} << false << QStringLiteral("tipo");
}

void TstParadox::gravacaoRecusada()
{
    QFETCH(QList<CampoParadox>, campos);
    QFETCH(QList<QVariantList>, linhas);
    QFETCH(bool, chave);
    QFETCH(QString, trecho);
    QTemporaryDir dir;
    QString erro;
    QVERIFY(!EscreverTabelaParadox(dir.path(), QStringLiteral("Recusada"), campos, linhas, chave, &erro));
    // The message must name the table as well as the expected detail.
    QVERIFY2(erro.contains(QStringLiteral("Recusada")) && erro.contains(trecho), qPrintable(erro));
    // A refused table leaves no file behind, not even a partly written one.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

using Dano = std::function<void(QByteArray &db, QByteArray &mb, bool &semMb)>;
// Registered so that a damage function can be a QTest data column.
Q_DECLARE_METATYPE(Dano)

void TstParadox::leituraDanificada_data()
{
    QTest::addColumn<Dano>("dano");
    // Layout of the damage table: header 0x800, 2 KB blocks, records of 215
    // bytes (Id 4, Texto 200, Memo 1 + 10), 9 records per block, 4 blocks.
    const int h = 0x800, bloco = 2048, reg = 215;
    // Offset where the field names begin: 261 bytes after the table name.
    const int nomes = 0x78 + 3 * 2 + 4 + 3 * 4 + 261;
    QTest::newRow("truncado") << Dano([](QByteArray &db, QByteArray &, bool &) { db.chop(100); });
    QTest::newRow("só o começo") << Dano([](QByteArray &db, QByteArray &, bool &) { db.truncate(0x40); });
    // Declared header size 0xF800, well past the end of the file.
    QTest::newRow("cabeçalho maior que o arquivo")
        << Dano([](QByteArray &db, QByteArray &, bool &) { Poe16(db, 2, 0xF800); });
    // Texto size 199, so the fields add up to 214 instead of the stored 215.
    QTest::newRow("colunas não somam o registro")
        << Dano([](QByteArray &db, QByteArray &, bool &) { db[0x7B] = char(199); });
    // The sum is back to 215 (5 + 199 + 11), but 5 bytes is not a valid size for the '+' field.
    QTest::newRow("tamanho impróprio ao tipo")
        << Dano([](QByteArray &db, QByteArray &, bool &) { db[0x79] = 5; db[0x7B] = char(199); });
    QTest::newRow("tipo desconhecido") << Dano([](QByteArray &db, QByteArray &, bool &) { db[0x7A] = 0x30; });
    QTest::newRow("registro de tamanho zero") << Dano([](QByteArray &db, QByteArray &, bool &) { Poe16(db, 0, 0); });
    QTest::newRow("sem colunas") << Dano([](QByteArray &db, QByteArray &, bool &) { Poe16(db, 0x21, 0); });
    QTest::newRow("código de bloco zero") << Dano([](QByteArray &db, QByteArray &, bool &) { db[5] = 0; });
    QTest::newRow("versão desconhecida") << Dano([](QByteArray &db, QByteArray &, bool &) { db[0x39] = 2; });
    QTest::newRow("protegida por senha")
        << Dano([](QByteArray &db, QByteArray &, bool &) { Poe32(db, 0x5C, 0x12345678); });
    QTest::newRow("nomes sem terminador") << Dano([=](QByteArray &db, QByteArray &, bool &) {
        // Overwrites everything from the field names to the end of the header with 'x', so no name
        // ends in a NUL.
        for (int i = nomes; i < h; ++i)
            db[i] = 'x';
    });
    QTest::newRow("blocos além do arquivo") << Dano([](QByteArray &db, QByteArray &, bool &) { Poe16(db, 0x0C, 200); });
    // Points block 3's next-block word back at block 1, closing a loop.
    QTest::newRow("encadeamento em ciclo")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe16(db, h + 2 * bloco, 1); });
    QTest::newRow("ciclo no próprio bloco")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe16(db, h, 1); });
    QTest::newRow("bloco inexistente")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe16(db, h, 999); });
    // A last-record offset of 5 is not a multiple of the 215-byte record.
    QTest::newRow("dados do bloco desalinhados")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe16(db, h + 4, 5); });
    // An offset of 10 * 215 = 2150 bytes lies past the end of a 2048-byte block.
    QTest::newRow("dados do bloco além do bloco")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe16(db, h + 4, 10 * reg); });
    // The header claims one record more (31), then one fewer (29), than the 30 stored in the
    // blocks.
    QTest::newRow("registros a mais no cabeçalho")
        << Dano([](QByteArray &db, QByteArray &, bool &) { Poe32(db, 6, 31); });
    QTest::newRow("registros a menos no cabeçalho")
        << Dano([](QByteArray &db, QByteArray &, bool &) { Poe32(db, 6, 29); });
    QTest::newRow("registros impossíveis")
        << Dano([](QByteArray &db, QByteArray &, bool &) { Poe32(db, 6, 0x7FFFFFFF); });
    // Overwrites the four bytes after the first record's one-byte memo leader (offset 4 + 200 + 1
    // into the record) with values the reader must refuse.
    QTest::newRow("memorando fora do .MB")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe32(db, h + 6 + 205, 0x7FFFFF3F); });
    QTest::newRow("memorando no cabeçalho do .MB")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe32(db, h + 6 + 205, 0x0000003F); });
    QTest::newRow("memorando desalinhado")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe32(db, h + 6 + 205, 0x0000113F); });
    // The next four bytes of that memo are set to 25, which differs from the memo's real length.
    QTest::newRow("tamanho do memorando diverge")
        << Dano([=](QByteArray &db, QByteArray &, bool &) { Poe32(db, h + 6 + 209, 25); });
    // Changes the type byte of the blob file's second 4 KB block.
    QTest::newRow("tipo de bloco do .MB") << Dano([](QByteArray &, QByteArray &mb, bool &) { mb[4096] = 5; });
    QTest::newRow("entrada de subalocação")
        << Dano([](QByteArray &, QByteArray &mb, bool &) { mb[4096 + 12 + 63 * 5 + 4] = 3; });
    QTest::newRow("subalocação fora do bloco")
        << Dano([](QByteArray &, QByteArray &mb, bool &) { mb[4096 + 12 + 63 * 5] = char(0xFF); });
    // Cuts the blob file to 9000 bytes, short of the end of the large memo's data.
    QTest::newRow("blob grande além do .MB") << Dano([](QByteArray &, QByteArray &mb, bool &) { mb.truncate(9000); });
    // The memo column remains, but the reader gets no blob file at all.
    QTest::newRow("sem arquivo .MB") << Dano([](QByteArray &, QByteArray &, bool &semMb) { semMb = true; });
}

void TstParadox::leituraDanificada()
{
    QFETCH(Dano, dano);
    ArquivosParadox a;
    QString erro;
    QVERIFY2(MontarTabelaParadox(QStringLiteral("Danos"), CamposDanos(), LinhasDanos(), true, &a, &erro),
             qPrintable(erro));
    // Checks the layout the damage offsets assume: 2 KB blocks and 4 of them.
    QCOMPARE(int(a.db[5]), 2);
    QCOMPARE(Le16(a.db, 0x0C), 4u);
    TabelaParadox t;
    QVERIFY2(LerTabelaParadoxDeBytes(a.db, &a.mb, &t, &erro), qPrintable(erro));   // intact: fine
    bool semMb = false;
    dano(a.db, a.mb, semMb);
    QVERIFY(!LerTabelaParadoxDeBytes(a.db, semMb ? nullptr : &a.mb, &t, &erro));
    // Every kind of damage must produce the same message prefix, never a crash or a partial table.
    QVERIFY2(erro.startsWith(QStringLiteral("Arquivo de tabela danificado: ")), qPrintable(erro));
}

void TstParadox::leituraLimitadaEPorLinha()
{
    QTemporaryDir dir;
    QString erro;
    QVERIFY(EscreverTabelaParadox(dir.path(), QStringLiteral("Danos"), CamposDanos(), LinhasDanos(), true, &erro));
    const QString arquivo = dir.filePath(QStringLiteral("Danos.DB"));
    TabelaParadox inteira, cabecalho;
    QVERIFY(LerTabelaParadox(arquivo, &inteira, &erro));
    // Record by record: the same rows, none kept; the header alone tells the count.
    QList<QVariantList> recebidas;
    QVERIFY2(LerTabelaParadoxPorLinha(arquivo, &cabecalho, [&](const QVariantList &l, QString *) {
                 recebidas << l;
                 return true;
             }, &erro), qPrintable(erro));
    QCOMPARE(recebidas, inteira.linhas);
    // The line-by-line reader fills only the header, never the rows.
    QVERIFY(cabecalho.linhas.isEmpty());
    QVERIFY(LerCabecalhoParadox(arquivo, &cabecalho, &erro));
    QCOMPARE(cabecalho.registros, qint64(30));
    QCOMPARE(cabecalho.campos.size(), 3);
    // A receiver that fails stops the reading with its own message.
    int vistas = 0;
    // The receiver sets its message on every call and returns false on the third (++vistas < 3
    // fails at 3). Reading stops there, and the error starts with the receiver's text.
    QVERIFY(!LerTabelaParadoxPorLinha(arquivo, &cabecalho, [&](const QVariantList &, QString *e) {
        *e = QStringLiteral("disco cheio");
        return ++vistas < 3;
    }, &erro));
    QCOMPARE(vistas, 3);
    QVERIFY2(erro.startsWith(QStringLiteral("disco cheio")), qPrintable(erro));

    // Bounds: more records than a report can hold, a memo over the limit
    // (refused naming its column, written or read).
    ArquivosParadox a;
    QVERIFY(MontarTabelaParadox(QStringLiteral("Danos"), CamposDanos(), LinhasDanos(), true, &a, &erro));
    QByteArray db = a.db;
    // The record count is set one above the reader's limit.
    Poe32(db, 6, quint32(kMaximoRegistrosParadox + 1));
    TabelaParadox t;
    QVERIFY(!LerTabelaParadoxDeBytes(db, &a.mb, &t, &erro));
    QVERIFY2(erro.contains(QStringLiteral("o máximo aceito é 1000000")), qPrintable(erro));
    db = a.db;
    // Offset 4 + 200 + 1 + 4 into the first record is the word changed in "tamanho do memorando
    // diverge"; here it is set one above the memo limit.
    Poe32(db, 0x800 + 6 + 4 + 200 + 1 + 4, quint32(kMaiorMemorandoParadox + 1));
    QVERIFY(!LerTabelaParadoxDeBytes(db, &a.mb, &t, &erro));
    QVERIFY2(erro.contains(QStringLiteral("coluna Memo")) && erro.contains(QStringLiteral("máximo aceito")), qPrintable(erro));
    // Writing a single 'F' value one byte over the limit is refused too, and the message names the
    // column.
    QVERIFY(!EscreverTabelaParadox(dir.path(), QStringLiteral("Grande"), {{QStringLiteral("Pdf"), 'F', 0}},
                                   {{QByteArray(kMaiorMemorandoParadox + 1, 'p')}}, false, &erro));
    QVERIFY2(erro.contains(QStringLiteral("coluna Pdf")), qPrintable(erro));
}

// A table read from start to end lets each block go once its records are
// handed on: the mapped file never sits in memory whole.
void TstParadox::tabelaGrandeLidaSemFicarNaMemoria()
{
    QTemporaryDir dir;
    QString erro;
    QList<QVariantList> linhas;
    for (int i = 1; i <= 40000; ++i)
        linhas << QVariantList{i, QStringLiteral("texto %1 ").arg(i).repeated(12), QVariant()};
    QVERIFY(EscreverTabelaParadox(dir.path(), QStringLiteral("Grande"), CamposDanos(), linhas, true, &erro));
    const QString arquivo = dir.filePath(QStringLiteral("Grande.DB"));
    QVERIFY(QFileInfo(arquivo).size() > (qint64(8) << 20));
    TabelaParadox cabecalho;
    int lidas = 0;
    qint64 maiorResidente = 0;
    QVERIFY2(LerTabelaParadoxPorRegistro(arquivo, &cabecalho, [&](const RegistroParadox &r, QString *) {
                 // Keys were written in ascending order, so record number lidas must match row
                 // number lidas.
                 if (r.inteiro(0) != linhas[lidas][0].toInt()
                     || DeWin1252(r.alfa(1).toByteArray()) != linhas[lidas][1].toString())
                     return false;
                 // Samples the file's resident size every 1000 records and keeps the largest
                 // reading.
                 if (++lidas % 1000 == 0)
                     maiorResidente = std::max(maiorResidente, ResidenteDoArquivo(arquivo));
                 return true;
             }, &erro), qPrintable(erro));
    QCOMPARE(lidas, 40000);
    if (maiorResidente < 0)
        QSKIP("o sistema não informa a memória de cada arquivo mapeado");
    // The system may map a file's pages a few at a time (up to 2 MB).
    QVERIFY2(maiorResidente <= 3072, qPrintable(QStringLiteral("%1 KB do arquivo na memória").arg(maiorResidente)));
}

void TstParadox::arquivoInexistente()
{
    QTemporaryDir dir;
    TabelaParadox t;
    QString erro;
    QVERIFY(!LerTabelaParadox(dir.filePath(QStringLiteral("Nada.DB")), &t, &erro));
    // The error must name the missing file.
    QVERIFY(erro.contains(QStringLiteral("Nada.DB")));
}

// Records given one by one, in key order, with small memos and large blobs
// mixed: the pieces handed out join into files that read back whole, and
// the files are handed out in several pieces, not held to the end.
void TstParadox::montadorPorPartes()
{
    const QList<CampoParadox> campos = {{QStringLiteral("Id"), '+', 0}, {QStringLiteral("Nome"), 'A', 30},
                                        {QStringLiteral("Dia"), 'D', 0}, {QStringLiteral("Obs"), 'M', 0},
                                        {QStringLiteral("Pdf"), 'B', 0}};
    constexpr int kLinhas = 20000;
    QList<QVariantList> linhas;
    for (int i = 1; i <= kLinhas; ++i) {
        // Every 2000th row gets a Pdf of 40000 + i bytes, ten in all. Obs is null for every third
        // row and otherwise repeated 1 to 7 times.
        const QByteArray pdf = i % 2000 == 0 ? PdfFalso(40000 + i, quint32(i)) : QByteArray();
        linhas.append({i, QStringLiteral("Nome %1 ção").arg(i), QDate(2020, 1, 1).addDays(i),
                       i % 3 ? QVariant(QStringLiteral("obs %1").arg(i).repeated(i % 7 + 1)) : QVariant(),
                       pdf.isEmpty() ? QVariant() : QVariant(pdf)});
    }
    MontadorParadox m;
    QByteArray db, mb;
    int pedacosDb = 0, pedacosMb = 0;
    QString erro;
    // Arguments: table name, fields, keyed, the number of records announced, the largest
    // autoincrement value, then sinks for .DB and .MB chunks, which are handed over by move.
    QVERIFY2(m.iniciar(QStringLiteral("Partes"), campos, true, kLinhas, kLinhas,
                       [&](QByteArray &&p) { db += p; ++pedacosDb; }, [&](QByteArray &&p) { mb += p; ++pedacosMb; },
                       &erro),
             qPrintable(erro));
    // The M and B columns mean a blob file is needed.
    QVERIFY(m.temArquivoMemorando());
    for (const QVariantList &l : std::as_const(linhas)) {
        // Each record is opened, given one value per column, then closed, in key order.
        m.novoRegistro();
        for (int c = 0; c < l.size(); ++c)
            QVERIFY2(m.valor(c, l[c], &erro), qPrintable(erro));
        QVERIFY2(m.fecharRegistro(&erro), qPrintable(erro));
    }
    QByteArray px;
    // The index comes back whole from concluir, not through a sink.
    QVERIFY2(m.concluir(&px, &erro), qPrintable(erro));
    QVERIFY(!px.isEmpty());
    // Both files must arrive in more than one chunk, showing they are not held until the end.
    QVERIFY2(pedacosDb > 1 && pedacosMb > 1, qPrintable(QStringLiteral("%1 %2").arg(pedacosDb).arg(pedacosMb)));

    TabelaParadox t;
    QVERIFY2(LerTabelaParadoxDeBytes(db, &mb, &t, &erro), qPrintable(erro));
    QCOMPARE(t.autoIncremento, kLinhas);
    QCOMPARE(t.linhas.size(), linhas.size());
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < campos.size(); ++c) {
            const QVariant esperado = Normalizado(linhas[r][c], campos[c].tipo);
            QVERIFY2(MesmoValor(t.linhas[r][c], esperado),
                     qPrintable(QStringLiteral("linha %1 coluna %2: lido %3").arg(r).arg(c).arg(Descrever(t.linhas[r][c]))));
        }
}

// The files as other programs read them: their bytes are fixed (a digest
// taken when the layout was settled), whatever way the writer builds them.
void TstParadox::bytesDosArquivosFixos_data()
{
    QTest::addColumn<QList<CampoParadox>>("campos");
    QTest::addColumn<QList<QVariantList>>("linhas");
    QTest::addColumn<QByteArray>("resumo");
    QTest::newRow("amostra") << CamposAmostra() << LinhasAmostra() << QByteArray("e61104cde29343ad");
    QTest::newRow("anexos") << CamposAnexos() << LinhasAnexos() << QByteArray("53eb60b469208278");
}

void TstParadox::bytesDosArquivosFixos()
{
    QFETCH(QList<CampoParadox>, campos);
    QFETCH(QList<QVariantList>, linhas);
    QFETCH(QByteArray, resumo);
    ArquivosParadox a;
    QString erro;
    QVERIFY2(MontarTabelaParadox(QStringLiteral("Fixa"), campos, linhas, true, &a, &erro), qPrintable(erro));
    // The same rows must always produce files with this digest.
    QCOMPARE(Resumo(a), resumo);
}

// Large values read in pieces go out in pieces: the builder never holds a
// whole attachment (nor a whole row of them), and the files are the same
// bytes as when every value is given whole.
void TstParadox::montadorRetemPoucoComAnexosGrandes()
{
    const QList<CampoParadox> campos = CamposAnexos();
    const QList<QVariantList> linhas = LinhasAnexos();
    ArquivosParadox inteiros;
    QString erro;
    QVERIFY2(MontarTabelaParadox(QStringLiteral("Fixa"), campos, linhas, true, &inteiros, &erro), qPrintable(erro));

    MontadorParadox m;
    ArquivosParadox partes;
    qint64 maiorPedido = 0;
    QVERIFY2(m.iniciar(QStringLiteral("Fixa"), campos, true, linhas.size(), linhas.size(),
                       [&](QByteArray &&p) { partes.db += p; }, [&](QByteArray &&p) { partes.mb += p; }, &erro),
             qPrintable(erro));
    for (const QVariantList &l : linhas) {
        m.novoRegistro();
        for (int c = 0; c < l.size(); ++c) {
            // Values that are not blobs, and null blobs, go through valor; every non-null 'F' or
            // 'B' value goes through blob with a read callback.
            if ((campos[c].tipo != 'F' && campos[c].tipo != 'B') || l[c].isNull()) {
                QVERIFY2(m.valor(c, l[c], &erro), qPrintable(erro));
                continue;
            }
            const QByteArray v = l[c].toByteArray();
            // The callback records the largest request it sees, refuses any range outside the
            // value, and copies the requested bytes.
            const auto ler = [&](qint64 de, char *destino, qint64 n, QString *) {
                maiorPedido = std::max(maiorPedido, n);
                if (de < 0 || n < 0 || de + n > v.size())
                    return false;
                std::memcpy(destino, v.constData() + de, size_t(n));
                return true;
            };
            QVERIFY2(m.blob(c, v.size(), ler, &erro), qPrintable(erro));
        }
        QVERIFY2(m.fecharRegistro(&erro), qPrintable(erro));
    }
    QVERIFY2(m.concluir(&partes.px, &erro), qPrintable(erro));
    // Built in pieces, the files must match the files built from whole values; the .MB is also
    // compared byte by byte.
    QCOMPARE(Resumo(partes), Resumo(inteiros));
    QVERIFY(partes.mb == inteiros.mb);

    // One piece of the blob file (512 KB) and one of the data file, with a
    // few blocks of slack; a whole row here is 11 MB.
    constexpr qint64 kLimite = qint64(600) << 10;
    QVERIFY2(maiorPedido <= kLimite, qPrintable(QString::number(maiorPedido)));
    // Neither a single read request nor what the builder holds at once may exceed 600 KB.
    QVERIFY2(m.maiorRetido() <= kLimite, qPrintable(QString::number(m.maiorRetido())));

    // A value that cannot be read stops the table with the reader's reason.
    MontadorParadox falho;
    QVERIFY(falho.iniciar(QStringLiteral("Fixa"), campos, true, 1, 1, [](QByteArray &&) {}, [](QByteArray &&) {}, &erro));
    falho.novoRegistro();
    // A 2 MB value whose reads succeed below 1 MB, without filling the buffer, and fail from there
    // on.
    QVERIFY(!falho.blob(2, 2 * 1024 * 1024, [](qint64 de, char *, qint64, QString *e) {
        if (de < 1024 * 1024)
            return true;
        *e = QStringLiteral("leitura interrompida");
        return false;
    }, &erro));
    // The builder passes on the reader's message exactly, with nothing added.
    QCOMPARE(erro, QStringLiteral("leitura interrompida"));
}

// What the record-by-record builder refuses on top of the value rules:
// keys out of order, and record counts other than the one announced.
void TstParadox::montadorRecusa_data()
{
    QTest::addColumn<QList<int>>("chaves");     // 0: NULL
    QTest::addColumn<int>("anunciados");
    QTest::addColumn<int>("maiorAuto");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("chave repetida") << QList<int>{1, 2, 2} << 3 << 3 << QStringLiteral("linha 3 repete");
    QTest::newRow("chave fora de ordem") << QList<int>{1, 3, 2} << 3 << 3 << QStringLiteral("fora da ordem");
    QTest::newRow("mais registros") << QList<int>{1, 2, 3} << 2 << 3 << QStringLiteral("mais registros");
    // Only two of the three announced records arrive; the refusal comes from concluir.
    QTest::newRow("menos registros") << QList<int>{1, 2} << 3 << 3 << QStringLiteral("2 registros gravados de 3");
    QTest::newRow("autoincremento acima do anunciado") << QList<int>{1, 5} << 2 << 2
                                                       << QStringLiteral("acima do anunciado");
    // The null key gets the number after the largest so far, 3, which is above the announced 2.
    QTest::newRow("autoincremento vazio acima do anunciado") << QList<int>{2, 0} << 2 << 2
                                                             << QStringLiteral("acima do anunciado");
}

void TstParadox::montadorRecusa()
{
    QFETCH(QList<int>, chaves);
    QFETCH(int, anunciados);
    QFETCH(int, maiorAuto);
    QFETCH(QString, trecho);
    MontadorParadox m;
    QString erro;
    QVERIFY2(m.iniciar(QStringLiteral("Recusada"), {{QStringLiteral("Id"), '+', 0}, {QStringLiteral("Qtd"), 'I', 0}},
                       true, anunciados, maiorAuto, [](QByteArray &&) {}, [](QByteArray &&) {}, &erro),
             qPrintable(erro));
    bool ok = true;
    for (int k : std::as_const(chaves)) {
        m.novoRegistro();
        // k == 0 skips column 0 and leaves the key null. The && chain stops at the first step that
        // fails.
        ok = (k == 0 || m.valor(0, k, &erro)) && m.valor(1, 1, &erro) && m.fecharRegistro(&erro);
        if (!ok)
            break;
    }
    QByteArray px;
    // concluir runs only if every record was accepted; each case must fail at some step along the
    // way.
    ok = ok && m.concluir(&px, &erro);
    QVERIFY(!ok);
    QVERIFY2(erro.contains(QStringLiteral("Recusada")) && erro.contains(trecho), qPrintable(erro));
}

QTEST_GUILESS_MAIN(TstParadox)
#include "tst_paradox.moc"
