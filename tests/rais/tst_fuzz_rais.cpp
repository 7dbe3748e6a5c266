// A bounded fuzz run over the RAIS reader (fixed seed, a few seconds):
// damaged files never crash it and are refused whole, and files the writer
// makes from random bonds read back the same.

#include "rais/escritor_rais.h"
#include "rais/leitor_rais.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "rais/arquivo_rais_teste.h"

using namespace arquivo_rais;

namespace {

// Bytes a damaged line often holds.
const char kInteressantes[] = {'0', '1', '2', '9', ' ', '\r', '\n', 'G', 'A', '\x92', '\x96', '\xBA', '\0', '\x1A'};

// Applies one to four random edits to its own copy of a seed. Each edit is one of six kinds:
// overwrite a byte at random, overwrite it with one of kInteressantes, truncate there, delete a
// run, paste a slice from elsewhere, or flip a '1'/'2' byte. The loop stops early once the bytes
// are empty; for example, a truncation at position 0 ends it.
QByteArray mutar(QByteArray b, QRandomGenerator &r)
{
    const int n = 1 + int(r.bounded(4));
    for (int k = 0; k < n && !b.isEmpty(); ++k) {
        // The position is drawn again after every edit, so it always falls inside the current,
        // possibly shortened, buffer. The loop condition keeps the size above zero, so bounded()
        // never gets 0.
        const int i = int(r.bounded(b.size()));
        switch (r.bounded(6)) {
        case 0: b[i] = char(r.bounded(256)); break;
        case 1: b[i] = kInteressantes[r.bounded(int(sizeof kInteressantes))]; break;
        case 2: b.truncate(i); break;
        // bounded(1 + min(80, size - i)) gives 0 up to min(80, size - i), so the deletion never
        // runs past the end. A zero-length deletion leaves the bytes unchanged.
        case 3: b.remove(i, int(r.bounded(1 + qMin<qsizetype>(80, b.size() - i)))); break;
        // Copies up to 599 bytes starting at a random point; mid() stops at the end of the buffer.
        // The insert grows the line and shifts every later fixed-width field.
        case 4: b.insert(i, b.mid(int(r.bounded(b.size())), int(r.bounded(600)))); break;
        // A '1' becomes '2'; any other byte becomes '1'.
        default: b[i] = b[i] == '1' ? '2' : '1'; break;   // record types and flags
        }
    }
    return b;
}

// Builds 1 to max characters by decoding single random bytes with DeWin1252. Six byte values are
// skipped and drawn again. The result is trimmed, and a string of only blanks becomes "X", so the
// text is never empty and has no outer blanks. Trimming can leave fewer characters than were
// drawn.
QString textoAleatorio(QRandomGenerator &r, int max)
{
    QString s;
    const int n = 1 + int(r.bounded(max));
    while (s.size() < n) {
        // bounded(0xE0) yields 0 to 0xDF, so the byte lies in 0x20..0xFF and no control byte below
        // 0x20 appears.
        const uchar b = uchar(0x20 + r.bounded(0xE0));
        if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        s += DeWin1252(QByteArray(1, char(b)));
    }
    return s.trimmed().isEmpty() ? QStringLiteral("X") : s.trimmed();
}

} // namespace

class TstFuzzRais : public QObject
{
    Q_OBJECT
private slots:
    void arquivosDanificados();
    void idaEVoltaPeloEscritor();
};

// Builds six seed files, one per layout variant. Each seed has the report's establishment with two
// bonds, another organisation's establishment with one bond, and totals of 2 and 3. The test then
// reads 24000 mutations of them: a refusal must leave nothing kept and must explain itself; an
// acceptance must keep only consistent, well-formed values.
void TstFuzzRais::arquivosDanificados()
{
    // A fixed seed makes the sequence of mutations the same on every run, so a failing case
    // reproduces.
    QRandomGenerator r(20260312);
    // Each seed's bytes travel with the base year it was written for, which becomes the reading
    // context.
    QList<QPair<QByteArray, int>> sementes;
    for (const Variante &v : {Variante{LayoutRais::Compacto, 2014}, Variante{LayoutRais::Recente, 2023},
                              Variante{LayoutRais::Recente, 2016}, Variante{LayoutRais::De2006, 2009},
                              Variante{LayoutRais::De2003, 2004, true}, Variante{LayoutRais::Antigo, 2001}})
        sementes.append({juntar({cabecalho(v), estabelecimento(v), vinculo(v), vinculo(v), estabelecimento(v, {}, kOutroCnpj),
                                 vinculo(v, {}, kOutroCnpj), totais(2, 3)}),
                         v.ano});
    // ZELPA_CORPUS_RAIS=dir writes the seeds of the rais fuzz target (bench/fuzz/corpus/rais),
    // each behind the two bytes that choose its base year there.
    if (const QString pasta = qEnvironmentVariable("ZELPA_CORPUS_RAIS"); !pasta.isEmpty())
        for (int i = 0; i < sementes.size(); ++i) {
            QFile f(QDir(pasta).filePath(QStringLiteral("semente%1").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // First byte is the base year minus 1990, then a zero byte, then the file; for 2023
            // the first byte is 33.
            f.write(QByteArray(1, char(sementes[i].second - 1990)) + QByteArray(1, '\0') + sementes[i].first);
        }
    int aceitos = 0;
    for (int i = 0; i < 24000; ++i) {
        // i % 6 cycles through the seeds, so each one is mutated 4000 times.
        const auto &[semente, ano] = sementes[i % sementes.size()];
        const QByteArray b = mutar(semente, r);
        // The context always carries kCnpj and the seed's own year, so a mutation of the header
        // CNPJ or of the year is expected to end in a refusal, not an acceptance.
        const LeituraRais l = LerDeclaracaoRais(b, ContextoRais{kCnpj, ano});
        if (!l.ok()) {
            // All or nothing: a refused reading must not hand back any establishment read before
            // the fault.
            QVERIFY(l.estabelecimentos.isEmpty());
            QVERIFY(!l.mensagem.isEmpty());
            if (l.falha == FalhaRais::Campo)
                QVERIFY2(l.linhaFalha >= 2 && !l.campoFalha.isEmpty(), qPrintable(l.mensagem));
            continue;
        }
        ++aceitos;
        // The record counters include records the reader does not keep, such as the other
        // organisation's, so what is kept can be fewer than what is counted, never more.
        QVERIFY(l.estabelecimentos.size() <= l.registrosEstabelecimento);
        QVERIFY(l.totalVinculos() <= l.registrosVinculo);
        for (const EstabelecimentoRais &e : l.estabelecimentos) {
            // Every kept establishment belongs to the report's organisation: its CNPJ shares the
            // first eight digits with the context.
            QVERIFY(e.valor(u"CNPJ").toString().startsWith(u"12345678"));
            for (const RegistroRais &v : e.vinculos) {
                // A bond always comes from a line after the line of the establishment that holds
                // it.
                QVERIFY(v.linha > e.linha);
                for (const QVariant &x : v.valores) {
                    // Whatever garbage a mutation puts in a field, any date the reader returns
                    // must be a real date and any number must be finite.
                    if (x.metaType().id() == QMetaType::QDate)
                        QVERIFY(x.toDate().isValid());
                    if (x.metaType().id() == QMetaType::Double)
                        QVERIFY(std::isfinite(x.toDouble()));
                }
            }
        }
    }
    // The run must reach the field readers, not stop at the headers.
    QVERIFY2(aceitos > 2400, qPrintable(QString::number(aceitos)));
}

// Makes 400 random declarations, writes each with EscreverDeclaracaoRais, reads the bytes back
// with the same year, and compares field by field. Only the fields a layout's rules carry are
// compared.
void TstFuzzRais::idaEVoltaPeloEscritor()
{
    QRandomGenerator r(777);
    const char *const meses[] = {"SalJaneiro", "SalFevereiro", "SalMarco", "SalAbril", "SalMaio", "SalJunho",
                                 "SalJulho", "SalAgosto", "SalSetembro", "SalOutubro", "SalNovembro", "SalDezembro"};
    for (int rodada = 0; rodada < 400; ++rodada) {
        DeclaracaoRaisEscrita d;
        // Years 1999 to 2030, because bounded(32) gives 0 to 31.
        d.ano = 1999 + int(r.bounded(32));
        // One round in five uses the compact layout whatever the year; the others use the layout
        // LayoutRaisDoAno picks for the year.
        d.layout = r.bounded(5) == 0 ? LayoutRais::Compacto : LayoutRaisDoAno(d.ano);
        d.ctpsLonga = r.bounded(4) == 0;
        d.cnpj = kCnpjDigitos;
        const bool compacto = d.layout == LayoutRais::Compacto;
        // The compact layout follows the 2012 rules in any year. This rule year decides which
        // fields are written and compared below.
        const int regras = compacto ? 2012 : d.ano;
        // Largest cent value the salary fields hold: twelve digits in the compact layout, nine in
        // the others, matching widths 12 and 9 in the position table of the reader test.
        const qint64 maxCentavos = compacto ? 999999999999LL : 999999999LL;
        const int nEst = 1 + int(r.bounded(3));
        for (int e = 0; e < nEst; ++e) {
            DeclaracaoRaisEscrita::Estabelecimento est;
            // Two-digit branch number: e = 0 gives "12345678000100", so every establishment shares
            // the report's eight-digit root.
            est.dados = {{"CNPJ", QStringLiteral("1234567800%1").arg(e + 1, 2, 10, QLatin1Char('0')) + "00"},
                         {"RazaoSocial", textoAleatorio(r, 52)}, {"TipoRais", 0}, {"TipoInscricao", 1}};
            // Zero to five bonds, so an establishment with no bonds is also written and read back.
            const int nVin = int(r.bounded(6));
            for (int i = 0; i < nVin; ++i) {
                // 10000000000 plus 0 to 89999999998 always gives an eleven-digit CPF.
                QVariantMap v{{"NomeEmpregado", textoAleatorio(r, 52)},
                              {"CPF", QString::number(10000000000LL + r.bounded(89999999999LL))},
                              {"DataNascimento", QDate(1930, 1, 1).addDays(r.bounded(30000))},
                              {"DataAdmissao", QDate(1980, 1, 1).addDays(r.bounded(15000))},
                              {"GrauInstrucao", GrauInstrucaoDeCodigo(int(r.bounded(12)))},
                              {"Horas", int(r.bounded(45))}, {"Sexo", 1 + int(r.bounded(2))}};
                for (const char *m : meses)
                    v.insert(m, double(qint64(r.bounded(1000000)) * 1000 % maxCentavos) / 100.0);
                v.insert("SalContratual", double(r.bounded(100000000)) / 100.0);
                // Absence dates exist only under 2019-or-later rules outside the compact layout.
                // The day is drawn within the base year, since the reader dates absences in the
                // report's year.
                if (regras >= 2019 && !compacto)
                    v.insert("Afasta1DataI", QDate(d.ano, 1, 1).addDays(r.bounded(365)));
                est.vinculos.append(v);
            }
            d.estabelecimentos.append(est);
        }
        const QByteArray arquivo = EscreverDeclaracaoRais(d);
        const LeituraRais l = LerDeclaracaoRais(arquivo, ContextoRais{kCnpj, d.ano});
        // Labels a failure with round, year and layout so a broken case can be found.
        const QString caso = QStringLiteral("rodada %1, ano %2, layout %3").arg(rodada).arg(d.ano).arg(int(d.layout));
        QVERIFY2(l.ok(), qPrintable(caso + QStringLiteral(": ") + l.mensagem));
        QCOMPARE(l.formato.layout, d.layout);
        QCOMPARE(l.estabelecimentos.size(), nEst);
        for (int e = 0; e < nEst; ++e) {
            const auto &esperado = d.estabelecimentos[e];
            const auto &lido = l.estabelecimentos[e];
            QCOMPARE(lido.valor(u"RazaoSocial").toString(), esperado.dados.value("RazaoSocial").toString());
            // The base year read back must be the declaration's year, even in the compact layout,
            // whose rules are those of 2012.
            QCOMPARE(lido.valor(u"AnoBase").toString(), QString::number(d.ano));
            QCOMPARE(lido.vinculos.size(), esperado.vinculos.size());
            for (int i = 0; i < lido.vinculos.size(); ++i) {
                const QVariantMap &ev = esperado.vinculos[i];
                const RegistroRais &lv = lido.vinculos[i];
                QCOMPARE(lv.valor(u"NomeEmpregado").toString(), ev.value("NomeEmpregado").toString());
                QCOMPARE(lv.valor(u"CPF").toString(), ev.value("CPF").toString());
                QCOMPARE(lv.valor(u"DataNascimento").toDate(), ev.value("DataNascimento").toDate());
                QCOMPARE(lv.valor(u"DataAdmissao").toDate(), ev.value("DataAdmissao").toDate());
                QCOMPARE(lv.valor(u"SalContratual").toDouble(), ev.value("SalContratual").toDouble());
                for (const char *m : meses)
                    QCOMPARE(lv.valor(QString::fromLatin1(m)).toDouble(), ev.value(m).toDouble());
                QCOMPARE(lv.valor(u"Horas").toDouble(), ev.value("Horas").toDouble());
                // Under pre-2006 rules only the code's first character survives. Later rules store
                // the code as GrauInstrucaoDeCodigo gives it back from CodigoDeGrauInstrucao, so
                // the expected value makes the same round trip.
                if (!compacto)
                    QCOMPARE(lv.valor(u"GrauInstrucao").toString(),
                             regras < 2006 ? ev.value("GrauInstrucao").toString().left(1)
                                           : GrauInstrucaoDeCodigo(CodigoDeGrauInstrucao(ev.value("GrauInstrucao").toString())));
                // Sexo is skipped under 2001 rules, where the reader test shows it is not read.
                if (!compacto && regras != 2001)
                    QCOMPARE(lv.valor(u"Sexo").toLongLong(), ev.value("Sexo").toLongLong());
                if (regras >= 2019 && !compacto)
                    QCOMPARE(lv.valor(u"Afasta1DataI").toDate(), ev.value("Afasta1DataI").toDate());
            }
        }
    }
}

QTEST_GUILESS_MAIN(TstFuzzRais)
#include "tst_fuzz_rais.moc"
