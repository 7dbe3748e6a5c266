// Bounded fuzz run of the RTF reader and writer: mutated samples and random
// bytes, from a fixed seed.  Besides "no crash, no hang" it checks that
// whatever was read is written as RTF that reads back cleanly with the same
// text, and that writing is stable.
//
// ZELPA_RTF_FUZZ_SEMENTE and ZELPA_RTF_FUZZ_CASOS change the seed and count;
// a failing input is saved under the temporary folder for replay.
#include "print/rtf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QtTest>

namespace {

// Reads a sample from the folder named by ZELPA_TESTE_FONTE plus "/print/rtf/". When the file
// can't be opened it returns an empty array, and the "amostra ausente" check rejects that.
QByteArray amostra(const QString &nome)
{
    QFile f(qEnvironmentVariable("ZELPA_TESTE_FONTE") + QStringLiteral("/print/rtf/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Plain text with U+FFFC removed. QTextDocument uses that character to stand for embedded objects,
// so the round-trip comparison looks only at real characters.
QString textoDe(const QTextDocument &doc)
{
    QString t = doc.toPlainText();
    t.remove(QChar::ObjectReplacementCharacter);
    return t;
}

// Pieces that steer mutations towards the parser's interesting paths.
const char *const kDicionario[] = {
    "{", "}", "\\", "\\par ", "\\cell ", "\\row ", "\\trowd", "\\cellx1000", "\\cellx-5", "\\intbl ",
    "\\pard", "\\plain", "\\u937?", "\\u-10179?", "\\u-1 ", "\\uc2 ", "\\uc0", "\\'e7", "\\'", "\\'g",
    "\\bin5 ", "\\bin99999999 ", "{\\*\\x ", "{\\*\\", "{\\pict\\pngblip ", "{\\object ", "{\\result ",
    "{\\*\\shppict{\\pict ", "{\\nonshppict ", "\\page ", "\\pagebb", "\\b", "\\b0", "\\fs-1",
    "\\fs99999999999", "\\f999", "\\cf7", "\\highlight2", "{\\fonttbl", "{\\f3\\fcharset2 Symbol;}",
    "{\\colortbl;\\red9;", ";", "\\line", "\\tab", "\\sl-99999\\slmult0", "\\li99999999", "\\fi-7",
    "\\~", "\\*", "\\v ", "\\nestcell ", "\\nestrow ", "{\\nonesttables\\par}", "\\sect ",
    "{\\header x}", "\\qc", "\\qj", "\\ql", "\\qr", "\\sub", "\\super", "\\\r\n", "\x00", "\xff",
    "89504e470d0a1a0a", "{\\rtf1",
};

// Every random choice in the run is drawn from the one seeded generator, in a fixed order. The
// same seed therefore rebuilds the same sequence of cases, and a saved failing case can be matched
// to its index.
class Mutador
{
public:
    explicit Mutador(quint32 semente) : rng_(semente) {}

    // Uniform in [0, n). For n <= 0 it returns 0 without drawing from the generator. For example,
    // faixa(9) gives 0..8.
    int faixa(int n) { return n <= 0 ? 0 : int(rng_.bounded(quint32(n))); }

    // Returns tamanho bytes, each uniform over 0..255. A size of 0 gives an empty array.
    QByteArray aleatorio(int tamanho)
    {
        QByteArray b(tamanho, Qt::Uninitialized);
        for (char &c : b)
            c = char(rng_.bounded(256u));
        return b;
    }

    // Applies 1 to 8 random steps to a copy of b, so the seed sample in the list is never changed.
    // Cases 1 and 2 both insert a dictionary piece, which makes that step twice as likely as each
    // of the others (2 in 9).
    QByteArray mutar(QByteArray b, const QList<QByteArray> &sementes)
    {
        const int passos = 1 + faixa(8);
        for (int i = 0; i < passos; ++i) {
            // The size is taken again on each step because the previous step may have grown or
            // shrunk b.
            const int n = int(b.size());
            switch (faixa(9)) {
            case 0:   // flip a byte
                if (n > 0)
                    b[faixa(n)] = char(rng_.bounded(256u));
                break;
            case 1:   // insert a dictionary piece
            case 2: {
                const int k = faixa(int(std::size(kDicionario)));
                const char *d = kDicionario[k];
                // The "\x00" entry has strlen 0, so the d[0] == 0 test makes it insert the single
                // NUL byte. An insert position of faixa(n + 1) also allows appending at the very
                // end.
                b.insert(faixa(n + 1), QByteArray(d, d[0] == 0 ? 1 : qstrlen(d)));
                break;
            }
            case 3:   // delete a range
                if (n > 0) {
                    const int p = faixa(n);
                    // The length is at most min(64, n - p), so the range stays inside b. For
                    // example, with n = 10 and p = 7, faixa(3) gives 0..2, so 1..3 bytes are
                    // removed, never past the end.
                    b.remove(p, 1 + faixa(qMin(64, n - p)));
                }
                break;
            case 4:   // duplicate a range
                // The 200000-byte cap stops repeated duplication from growing an input without
                // bound. Each step copies at most 256 bytes, 1 to 4 times; mid() returns fewer
                // bytes near the end.
                if (n > 0 && n < 200000) {
                    const int p = faixa(n);
                    const QByteArray pedaco = b.mid(p, 1 + faixa(256));
                    b.insert(faixa(n + 1), pedaco.repeated(1 + faixa(4)));
                }
                break;
            case 5:   // truncate
                if (n > 0)
                    b.truncate(faixa(n));
                break;
            case 6:   // random bytes
                b.insert(faixa(n + 1), aleatorio(1 + faixa(16)));
                break;
            case 7: {   // splice from another seed
                // Relies on sementes being non-empty: for an empty list faixa(0) is 0, and at(0)
                // would be out of range.
                const QByteArray &outra = sementes.at(faixa(int(sementes.size())));
                if (!outra.isEmpty()) {
                    const int p = faixa(int(outra.size()));
                    b.insert(faixa(n + 1), outra.mid(p, 1 + faixa(512)));
                }
                break;
            }
            default:   // deep nesting burst
                // Inserts 1 to 3000 copies of a single brace, all opening or all closing, to push
                // group nesting depth and unbalanced groups.
                b.insert(faixa(n + 1), QByteArray(1 + faixa(3000), faixa(2) ? '{' : '}'));
                break;
            }
        }
        return b;
    }

private:
    QRandomGenerator rng_;
};

} // namespace

// Saves the input (only) when the check fails.
#define VERIFICAR(condicao, motivo)                 \
    do {                                            \
        if (!(condicao))                            \
            QFAIL(qPrintable(falha(motivo)));       \
    } while (false)

// A Qt Test class with a single slot, run by QTEST_MAIN.
class TesteRtfFuzz : public QObject
{
    Q_OBJECT

private slots:
    void leitorEscritor();
};

void TesteRtfFuzz::leitorEscritor()
{
    // The seeds are three sample files, one document generated from accented text and symbols, and
    // one hand-written document with a table, a picture group and a page break.
    QList<QByteArray> sementes = {
        amostra(QStringLiteral("wordpad.rtf")),
        amostra(QStringLiteral("word.rtf")),
        amostra(QStringLiteral("libreoffice.rtf")),
        RtfDeTextoSimples(QStringLiteral("Prestação de Contas — Associação São José\nnº 1º, € 10 Ω →")),
        QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                   "\\pard x{\\pict\\pngblip\\picwgoal60\\pichgoal45 89504e47}\\page y\\par}"),
    };
    for (const QByteArray &s : sementes)
        QVERIFY2(!s.isEmpty(), "amostra ausente");

    // qEnvironmentVariableIntValue gives 0 for text that isn't a number. A bad
    // ZELPA_RTF_FUZZ_CASOS therefore runs no cases, and the final QVERIFY fails.
    const quint32 semente = qEnvironmentVariableIsSet("ZELPA_RTF_FUZZ_SEMENTE")
        ? quint32(qEnvironmentVariableIntValue("ZELPA_RTF_FUZZ_SEMENTE"))
        : 20240501u;
    const int casos = qEnvironmentVariableIsSet("ZELPA_RTF_FUZZ_CASOS")
        ? qEnvironmentVariableIntValue("ZELPA_RTF_FUZZ_CASOS")
        : 20000;
    // The limit is checked only before each case, so a case that starts just under 15000 ms still
    // runs to the end.
    constexpr qint64 kLimiteMs = 15000;   // the run stops early on slow machines

    Mutador m(semente);
    QElapsedTimer relogio;
    relogio.start();
    int feitos = 0;
    qint64 maisLento = 0;
    int casoMaisLento = -1;
    for (; feitos < casos && relogio.elapsed() < kLimiteMs; ++feitos) {
        const qint64 inicioCaso = relogio.elapsed();
        QByteArray entrada;
        // One case in ten is raw random bytes, one has random bytes after an "{\rtf1 " opening,
        // and the other eight are mutated seeds. For example, case 23 gives 23 % 10 = 3, so it is
        // a mutation.
        switch (feitos % 10) {
        case 0:
            entrada = m.aleatorio(m.faixa(2048));
            break;
        case 1:
            entrada = "{\\rtf1 " + m.aleatorio(m.faixa(2048));
            break;
        default:
            entrada = m.mutar(sementes.at(m.faixa(int(sementes.size()))), sementes);
            break;
        }

        // Saves the current input under the temp folder as rtf_fuzz_<seed>_<case>.rtf and returns
        // the message. It is called only on a failed check, or for each new slowest case when
        // ZELPA_RTF_FUZZ_LENTO is set.
        auto falha = [&](const char *motivo) {
            const QString arquivo = QDir::temp().filePath(QStringLiteral("rtf_fuzz_%1_%2.rtf").arg(semente).arg(feitos));
            QFile f(arquivo);
            if (f.open(QIODevice::WriteOnly))
                f.write(entrada);
            return QStringLiteral("%1 (caso %2, entrada salva em %3)").arg(QLatin1String(motivo)).arg(feitos).arg(arquivo);
        };

        QTextDocument doc;
        const ResultadoRtf r = LerRtf(entrada, &doc);
        // A read may fail, but it must then explain why. The writer checks below still run on
        // whatever the document holds.
        if (!r.ok)
            VERIFICAR(!r.erro.isEmpty(), "falha sem mensagem");
        // The result is discarded; this call is only exercised on the same input.
        TextoSimplesRtf(entrada);

        const QByteArray escrito = EscreverRtf(&doc);
        VERIFICAR(EhRtf(escrito), "saída não é RTF");
        QTextDocument volta;
        const ResultadoRtf r2 = LerRtf(escrito, &volta);
        // Whatever the reader built must be written as RTF that the reader accepts again with no
        // warnings.
        VERIFICAR(r2.ok && r2.avisos.isEmpty(), "a saída do escritor não foi lida limpa");
        VERIFICAR(textoDe(volta) == textoDe(doc), "o texto mudou na ida e volta");
        // Writing the re-read document must give the exact same bytes, so a second round trip
        // changes nothing.
        VERIFICAR(EscreverRtf(&volta) == escrito, "a escrita não é estável");
        // The time measured covers reading, writing and all the checks for this case.
        if (relogio.elapsed() - inicioCaso > maisLento) {
            maisLento = relogio.elapsed() - inicioCaso;
            casoMaisLento = feitos;
            if (qEnvironmentVariableIsSet("ZELPA_RTF_FUZZ_LENTO"))
                falha("mais lento");
        }
    }
    qInfo("%d casos em %lld ms (semente %u); o mais lento, caso %d, levou %lld ms", feitos, relogio.elapsed(),
          semente, casoMaisLento, maisLento);
    QVERIFY(feitos > 0);
}

QTEST_MAIN(TesteRtfFuzz)
#include "tst_rtf_fuzz.moc"
