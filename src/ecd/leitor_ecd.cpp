/*
 * Reads an ECD text file, one bar-delimited record per line, in a single pass over its bytes into
 * a LeituraEcd. Leitor tells records apart by their first field and splits only those it reads;
 * each handler validates the fields in `r_` and fills `l_` or private accumulators, and any
 * refusal stores its line and field and ends the reading. Records must arrive in file order: 0000
 * first, I050 before the balances and items naming its accounts, I150, I200, I350 and J005 before
 * what they head, 9999 last. fechar then turns the accumulators into balances and picks
 * statements; CombinarLeiturasEcd joins several books in date order.
 */
#include "ecd/leitor_ecd.h"

#include "text/texto.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Blanks around a field, as QByteArrayView::trimmed() takes them off; most
// fields have none, and are returned as they are without a call.
inline bool branco(char c)
{
    // Space plus the control characters from tab to carriage return, the same set trimmed()
    // removes.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline QByteArrayView aparado(QByteArrayView t)
{
    // Returns the view itself unless an end is blank: "12,00" comes back unchanged and " 12,00"
    // goes through trimmed().
    return t.isEmpty() || (!branco(t.front()) && !branco(t.back())) ? t : t.trimmed();
}

// A record's REG as one number, so that telling records apart is a switch
// rather than a chain of text comparisons; 0 for anything not four bytes.
constexpr quint32 codigoReg(const char (&r)[5])
{
    // Packs the four characters with the first in the lowest byte, the same value the runtime
    // overload builds from a line, so case labels and read codes compare equal.
    return quint32(uchar(r[0])) | quint32(uchar(r[1])) << 8 | quint32(uchar(r[2])) << 16 | quint32(uchar(r[3])) << 24;
}

inline quint32 codigoReg(QByteArrayView reg)
{
    if (reg.size() != 4)
        return 0;
    quint32 c = 0;
    std::memcpy(&c, reg.data(), 4);
    // memcpy reads the bytes with no alignment demand, and qFromLittleEndian gives the same number
    // on any host byte order.
    return qFromLittleEndian(c);
}

// One record split at its bars: campo(1) is REG, as the layout counts.
class Registro
{
public:
    bool Separar(QByteArrayView linha)
    {
        // Cleared first, so a line that fails the bar check leaves no fields from the line before.
        Limpar();
        // Both ends must be bars: the first is skipped and every later bar closes a field, so
        // "|I010|G|9.00|" gives three fields and "||" one empty field.
        if (linha.size() < 2 || linha.front() != '|' || linha.back() != '|')
            return false;
        const char *de = linha.data() + 1;
        const char *const fim = linha.data() + linha.size();
        const char *p = de;
        // Eight bytes at a time: a byte of the word is marked when it is a
        // bar (exact per byte: the sums never carry into the next byte).
        constexpr quint64 k7f = 0x7F7F7F7F7F7F7F7FULL, kBarras = 0x7C7C7C7C7C7C7C7CULL;
        for (; fim - p >= 8; p += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            // XOR with a word of bars turns each bar byte into zero and leaves every other byte
            // non-zero.
            const quint64 x = qFromLittleEndian(w) ^ kBarras;
            // The usual zero-byte test: only a zero byte of x keeps its top bit set after the
            // complement, so each set bit of marcas stands for one bar.
            quint64 marcas = ~(((x & k7f) + k7f) | x | k7f);
            while (marcas) {
                // The lowest mark is the earliest bar in memory, since the word was read
                // little-endian; the bit position divided by 8 is its byte offset.
                const char *barra = p + qCountTrailingZeroBits(marcas) / 8;
                guardar(de, barra);
                de = barra + 1;
                // Clears the lowest mark, so the bars are stored left to right.
                marcas &= marcas - 1;
            }
        }
        // The last 0 to 7 bytes are scanned one by one.
        for (; p < fim; ++p)
            if (*p == '|') {
                guardar(de, p);
                de = p + 1;
            }
        return n_ > 0;
    }
    void Limpar()
    {
        n_ = 0;
        mais_.clear();
    }
    int Quantos() const { return n_; }
    QByteArrayView campo(int n) const
    {
        // A field past the last gives an empty view, so handlers read optional trailing fields
        // without first checking Quantos().
        if (n < 1 || n > n_)
            return {};
        return n <= kFixos ? fixos_[n - 1] : mais_[size_t(n - 1 - kFixos)];
    }
    QByteArrayView reg() const { return campo(1); }

private:
    // Fields are views into the line, valid only while the file's bytes stay in memory; the first
    // kFixos need no allocation, and mais_ keeps its capacity across Limpar.
    void guardar(const char *de, const char *ate)
    {
        if (n_ < kFixos)
            fixos_[n_] = QByteArrayView(de, ate - de);
        else
            mais_.push_back(QByteArrayView(de, ate - de));
        ++n_;
    }

    // The records read have at most 30 or so fields; more go on the heap.
    static constexpr int kFixos = 32;
    QByteArrayView fixos_[kFixos];
    std::vector<QByteArrayView> mais_;
    int n_ = 0;
};

// The usual form of a value, reais and two decimals ("1234,56", at most 15
// digits of reais, no blanks), in one pass; false for anything else, which
// lerValor then reads or refuses.
inline bool lerValorComum(QByteArrayView t, qint64 &centavos)
{
    // Accepts 4 to 18 characters with the comma third from the end, so 1 to 15 digits of reais:
    // "1234,56" gives 123456 cents, while "1234,5" or "1.234,56" fall back to lerValor.
    const qsizetype n = t.size();
    if (n < 4 || n > 18 || t[n - 3] != ',')
        return false;
    quint64 v = 0;
    bool digitos = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == n - 3)
            continue;
        // Unsigned subtraction wraps any byte below '0' into a huge number, so one comparison with
        // 9 rejects it; the loop still runs to the end and the sum is discarded.
        const unsigned d = unsigned(uchar(t[i])) - unsigned('0');
        digitos = digitos && d <= 9;
        // At most 17 digits are accumulated, below 2^63, so the cast to qint64 keeps the value.
        v = v * 10 + d;
    }
    if (digitos)
        centavos = qint64(v);
    return digitos;
}

// A value already without blanks around it.
bool lerValor(QByteArrayView t, qint64 &centavos)
{
    // The fast path covers most fields; the rest reads 1 to 6 decimals, or none.
    if (lerValorComum(t, centavos))
        return true;
    if (t.isEmpty())
        return false;
    qint64 inteiro = 0;
    int digitos = 0;
    qsizetype i = 0;
    for (; i < t.size() && t[i] != ','; ++i) {
        // At most 15 digits of reais, as in the fast path, so inteiro * 100 plus the cents stays
        // within qint64.
        if (t[i] < '0' || t[i] > '9' || ++digitos > 15)
            return false;
        inteiro = inteiro * 10 + (t[i] - '0');
    }
    qint64 fracao = 0;
    if (i < t.size()) {
        const QByteArrayView dec = t.sliced(i + 1);
        // A comma must be followed by 1 to 6 digits: "12," and "12,1234567" are refused, and a
        // second comma fails the digit test.
        if (dec.isEmpty() || dec.size() > 6)
            return false;
        // The first two decimals are the cents and the rest decide rounding, half to even:
        // "12,345" stays 1234 (rest 5 of 10, even cent), "12,355" becomes 1236, "12,3451" becomes
        // 1235 and "12,999" becomes 1300.
        int casas = 0;
        qint64 resto = 0, escala = 1;
        for (char c : dec) {
            if (c < '0' || c > '9')
                return false;
            if (casas < 2) {
                fracao = fracao * 10 + (c - '0');
                ++casas;
            } else {
                resto = resto * 10 + (c - '0');
                escala *= 10;
            }
        }
        // One decimal is tens of cents: "7,5" gives 750.
        if (casas == 1)
            fracao *= 10;
        // Beyond the cent, half to even.
        if (escala > 1 && (2 * resto > escala || (2 * resto == escala && (fracao % 2) == 1)))
            ++fracao;
    } else if (digitos == 0) {
        return false;
    }
    // With no comma fracao stays 0, so "12" is 1200 cents; ",5" has no digit of reais and gives
    // 50.
    centavos = inteiro * 100 + fracao;
    return true;
}

inline bool eh(QByteArrayView t, char c)
{
    return t.size() == 1 && t.front() == c;
}

QDate lerData(QByteArrayView t)
{
    // Exactly eight digits as ddmmaaaa; an impossible day such as 31022024 builds an invalid
    // QDate, which the caller reports.
    if (t.size() != 8)
        return {};
    for (char c : t)
        if (c < '0' || c > '9')
            return {};
    const int d = (t[0] - '0') * 10 + (t[1] - '0');
    const int m = (t[2] - '0') * 10 + (t[3] - '0');
    const int a = (t[4] - '0') * 1000 + (t[5] - '0') * 100 + (t[6] - '0') * 10 + (t[7] - '0');
    return QDate(a, m, d);
}

QString textoCampo(QByteArrayView t)
{
    // At most 40 bytes, as Latin-1, so a long or oddly encoded field cannot flood the message.
    return QString::fromLatin1(t.first(std::min<qsizetype>(t.size(), 40)));
}

QString dataTexto(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The first field of a line, without splitting the rest.
QByteArrayView regDaLinha(QByteArrayView linha)
{
    // Finds only the second bar; a line without one gives an empty view, which Ler treats as not a
    // record.
    if (linha.size() < 2 || linha.front() != '|')
        return {};
    const void *fim = std::memchr(linha.data() + 1, '|', size_t(linha.size() - 1));
    return fim ? QByteArrayView(linha.data() + 1, static_cast<const char *>(fim)) : QByteArrayView();
}

bool somar(qint64 &total, qint64 v)
{
    // False when the sum no longer fits in qint64.
    return !__builtin_add_overflow(total, v, &total);
}

// Per account and cost centre: what the year's I155 records said.
struct Movimento {
    qint64 inicial = 0;       // of the first I155 of the base year
    qint64 final = 0;         // of the last
    qint64 debitos = 0;
    qint64 creditos = 0;
    // Set by the first I155 of the pair, so later periods no longer overwrite the opening balance.
    bool visto = false;
    // Position in the chart, used by fechar to add the movement to its account.
    int conta = 0;
    std::string_view ccus;    // the cost centre, a view into the file's bytes
};

// The movements of accounts in cost centres, found by (account, centre):
// an open-addressing table of positions in the movements, so that tens of
// thousands of centres take no allocation each and stay linear. Each slot
// keeps the low half of its key's hash: a probe touches a movement only
// when that half matches, and growing needs no movement at all.
class TabelaCentros
{
public:
    // The position of (conta, ccus) in `movimentos`, appended when new.
    size_t Achar(int conta, std::string_view ccus, std::vector<Movimento> &movimentos)
    {
        // The centre's hash is mixed with the account and cut to 32 bits; equal hashes are told
        // apart by the full comparison below.
        const quint32 h = quint32(std::hash<std::string_view>()(ccus) * 31u + size_t(conta));
        // Grows before the load passes one half, so the probe always meets an empty slot: an empty
        // table grows to 64 slots, and 64 slots hold at most 32 pairs.
        if (2 * (ocupadas_ + 1) > casas_.size())
            crescer();
        const size_t mascara = casas_.size() - 1;
        // Linear probing; the mask works because the size is always 64 times a power of two.
        for (size_t i = h & mascara;; i = (i + 1) & mascara) {
            Casa &c = casas_[i];
            if (c.posicao == 0) {
                // posicao is stored plus 1 so that 0 can mean an empty slot; the new movement
                // starts with zero balances.
                c = Casa{quint32(movimentos.size() + 1), h};
                ++ocupadas_;
                movimentos.push_back(Movimento{.conta = conta, .ccus = ccus});
                return movimentos.size() - 1;
            }
            if (c.hash == h) {
                const Movimento &m = movimentos[c.posicao - 1];
                if (m.conta == conta && m.ccus == ccus)
                    return c.posicao - 1;
            }
        }
    }

private:
    struct Casa {
        quint32 posicao = 0;   // in the movements, plus 1; 0 empty
        quint32 hash = 0;
    };

    void crescer()
    {
        std::vector<Casa> antigas = std::move(casas_);
        // Doubles the slots, at least 64, and reinserts each by its stored hash without reading
        // any movement.
        casas_.assign(std::max<size_t>(64, antigas.size() * 2), Casa{});
        const size_t mascara = casas_.size() - 1;
        for (const Casa &c : antigas) {
            if (c.posicao == 0)
                continue;
            size_t i = c.hash & mascara;
            while (casas_[i].posicao != 0)
                i = (i + 1) & mascara;
            casas_[i] = c;
        }
    }

    std::vector<Casa> casas_;
    size_t ocupadas_ = 0;
};

struct PorConta {
    qint64 encerramento = 0;        // closing entries of the year, debit positive
    qint64 antesEncerramento = 0;   // I355
    int semCentro = -1;             // its balance without a cost centre, in the movements
};

// The file's own statements of one J005 block.
struct BlocoJ {
    QDate inicio, fim;
    std::optional<qint64> totalAtivo;
    // A start level above any real one, so the first line of a group replaces it.
    int nivelAtivo = 1 << 30;
    std::optional<qint64> totalPassivo;
    int nivelPassivo = 1 << 30;
    // J150 lines of the lowest level seen: the result is the single line of
    // level 1; several lines of that level leave the last one (by NU_ORDEM
    // when the layout has it).
    int nivelResultado = 1 << 30;
    int linhasNoNivel = 0;
    qint64 ordemResultado = -1;
    std::optional<qint64> resultado;
    std::optional<qint64> resultadoAnterior;
};

class Leitor
{
public:
    // The reader keeps a view, not a copy: the bytes must outlive the reading, since codes and
    // names are held as views into them.
    Leitor(QByteArrayView b, const ContextoEcd &ctx) : dados_(b), ctx_(ctx) {}

    LeituraEcd Ler()
    {
        QByteArrayView todo = dados_;
        // A UTF-8 byte-order mark at the start is dropped so the first line starts with its bar.
        if (todo.startsWith("\xEF\xBB\xBF"))
            todo = todo.sliced(3);
        const char *const bytes = todo.data();
        const qsizetype tamanho = todo.size();
        qsizetype pos = 0;
        qsizetype antesDoFim = tamanho;   // where the closing record starts
        int numero = 0;
        bool vistoAbertura = false, vistoFim = false;
        QByteArrayView fimRtf;   // inside a J800/J801 text: the marker that ends it
        // Lines end at LF; a last line without LF ends at the end of the bytes, and a final LF
        // adds no empty line.
        while (pos < tamanho) {
            const void *nl = std::memchr(bytes + pos, '\n', size_t(tamanho - pos));
            const qsizetype fim = nl ? static_cast<const char *>(nl) - bytes : tamanho;
            QByteArrayView linha(bytes + pos, fim - pos);
            const qsizetype deLinha = pos;
            pos = fim + 1;
            ++numero;
            linha_ = numero;
            r_.Limpar();
            // The callback is asked once every 65536 lines with the bytes consumed and the total;
            // returning false stops the reading with a refusal.
            if (ctx_.progresso && (numero & 0xFFFF) == 0 && !ctx_.progresso(pos, todo.size())) {
                recusarArquivo(QStringLiteral("não foi lido até o fim: a leitura foi interrompida"));
                return falha();
            }
            // Only a CR right before the LF is dropped; one left inside the line is refused below.
            if (linha.endsWith('\r'))
                linha.chop(1);
            // Lines of the text are skipped without any check until one ends with the marker, with
            // or without a closing bar.
            if (!fimRtf.isEmpty()) {
                // The text of a J800/J801 spans lines up to its end marker.
                if (linha.endsWith(fimRtf) || linha.endsWith(QByteArray(fimRtf.data(), fimRtf.size()) + '|'))
                    fimRtf = {};
                continue;
            }
            if (linha.size() > kLinhaMaximaEcd) {
                recusar(QString(), QStringLiteral("a linha tem mais de %1 caracteres; não é um registro da ECD")
                                       .arg(kLinhaMaximaEcd));
                return falha();
            }
            if (std::memchr(linha.data(), '\r', size_t(linha.size()))) {
                recusar(QString(), QStringLiteral("a linha contém um retorno de carro (CR) no meio: as linhas do "
                                                  "arquivo terminam só com CR, e não com CR+LF ou LF como a ECD "
                                                  "transmitida; use o arquivo transmitido, sem convertê-lo"));
                return falha();
            }
            // Lines of blanks only are skipped.
            if (aparado(linha).isEmpty())
                continue;
            const QByteArrayView reg = regDaLinha(linha);
            const quint32 codigo = codigoReg(reg);
            // Holds only for the last line when no LF follows it; the test comes before the record
            // checks, so a line cut in the middle is reported as a cut file rather than a
            // malformed record.
            if (fim == tamanho && vistoAbertura && codigo != codigoReg("9999")) {
                // The last line is not the closing record: the file was cut short.
                recusarArquivo(QStringLiteral("está incompleto: termina na linha %1 sem o registro 9999 (encerramento "
                                              "do arquivo); use o arquivo inteiro, como foi transmitido").arg(numero));
                return falha();
            }
            if (reg.isEmpty() || linha.back() != '|') {
                // A J800 or J801 without a closing bar starts a text that spans lines; any other
                // line without a REG or closing bar is refused.
                if ((codigo == codigoReg("J800") || codigo == codigoReg("J801")) && linha.back() != '|') {
                    fimRtf = codigo == codigoReg("J800") ? QByteArrayView("J800FIM") : QByteArrayView("J801FIM");
                    continue;
                }
                recusar(QString(), QStringLiteral("a linha não é um registro (deve começar e terminar com \"|\")"));
                return falha();
            }
            if (!vistoAbertura) {
                if (codigo != codigoReg("0000")) {
                    // Split before refusing so the message names the record found.
                    r_.Separar(linha);
                    recusar(QStringLiteral("REG"), QStringLiteral("o arquivo não começa pelo registro 0000; não é "
                                                                 "um arquivo da ECD"));
                    return falha();
                }
                vistoAbertura = true;
                // abertura checks the CNPJ and period, so no later record is read for a file of
                // another organisation or year.
                if (!r_.Separar(linha) || !abertura())
                    return falha();
                continue;
            }
            // Only the records read are split: the journal's many lines are
            // told apart by their first field.
            using Leitura = bool (Leitor::*)();
            Leitura ler = nullptr;
            // Records not listed hit default and are never split.
            switch (codigo) {
            case codigoReg("9999"):
                vistoFim = true;
                // Records where 9999 starts, so the UTF-8 test leaves out what follows it; ler
                // stays null and the check below ends the loop.
                antesDoFim = deLinha;
                break;
            case codigoReg("I250"):
                // I250 is split, inside lancamento, only while the current I200 is a closing entry
                // of the base year; the journal's other items are skipped by their first field
                // alone.
                if (encerramento_ && !lancamento(linha))
                    return falha();
                continue;
            case codigoReg("I010"): ler = &Leitor::livro; break;
            case codigoReg("I050"): ler = &Leitor::conta; break;
            case codigoReg("I051"): ler = &Leitor::referencial; break;
            case codigoReg("I150"): ler = &Leitor::periodo; break;
            case codigoReg("I155"): ler = &Leitor::saldo; break;
            case codigoReg("I157"): ler = &Leitor::transferencia; break;
            case codigoReg("I200"): ler = &Leitor::cabecalhoLancamento; break;
            case codigoReg("I350"): ler = &Leitor::apuracao; break;
            case codigoReg("I355"): ler = &Leitor::saldoResultado; break;
            case codigoReg("J005"): ler = &Leitor::demonstracoes; break;
            case codigoReg("J100"): ler = &Leitor::balanco; break;
            case codigoReg("J150"): ler = &Leitor::resultadoJ; break;
            default: continue;
            }
            // Reached with vistoFim only from the 9999 case, where ler is still null.
            if (vistoFim)
                break;
            r_.Separar(linha);
            // Each handler reads r_ and returns false after storing its refusal.
            if (!(this->*ler)())
                return falha();
        }
        l_.linhas = numero;
        r_.Limpar();
        // A file with no record, or with blank lines only, never saw 0000.
        if (!vistoAbertura) {
            linha_ = 0;
            recusarArquivo(QStringLiteral("está vazio"));
            return falha();
        }
        if (!vistoFim) {
            linha_ = 0;
            recusarArquivo(QStringLiteral("está incompleto: termina na linha %1 sem o registro 9999 (encerramento "
                                          "do arquivo); use o arquivo inteiro, como foi transmitido").arg(numero));
            return falha();
        }
        // The last period has no following I150 to close it, so its balance check runs here.
        if (!fecharPeriodo())
            return falha();
        linha_ = 0;
        // The encoding is judged on the text before the closing record (the
        // signature after it is bytes), so the texts are decoded only now.
        l_.utf8 = todo.first(antesDoFim).isValidUtf8();
        // Names were kept as raw views until the encoding was known; nomesBrutos_ runs parallel to
        // l_.contas.
        l_.nome = texto(nomeBruto_);
        for (qsizetype n = 0; n < l_.contas.size(); ++n)
            l_.contas[n].nome = texto(nomesBrutos_[size_t(n)]);
        if (l_.contas.isEmpty()) {
            recusarArquivo(QStringLiteral("não é um livro inteiro: não tem o plano de contas (registro I050)"));
            return falha();
        }
        // A period and at least one I155 anywhere in the file are both required.
        if (l_.periodos.isEmpty() || !vistoSaldo_) {
            recusarArquivo(QStringLiteral("não é um livro inteiro: não tem os saldos periódicos (registros I150 e "
                                          "I155)"));
            return falha();
        }
        // When this file is one of several, coverage is judged after they are combined, in
        // CombinarLeiturasEcd.
        if (!ctx_.parteDoAno) {
            const QString m = CoberturaDoAno(l_, ctx_.anoBase);
            if (!m.isEmpty()) {
                recusarArquivo(m);
                return falha();
            }
        }
        // fechar runs only after every check, so a refused file never reaches the balance
        // computation.
        fechar();
        return std::move(l_);
    }

    // Empty when the book's period covers the base year.
    static QString CoberturaDoAno(const LeituraEcd &l, int ano, bool varios = false)
    {
        // The start may be after 1 January only when the 0000 flag read into `abertura` is set,
        // and the end before 31 December only under a special situation: for 2023, a book from
        // 01/03/2023 to 31/12/2023 without the flag gets the message.
        const QDate ini(ano, 1, 1), fim(ano, 12, 31);
        if ((l.inicio <= ini || l.abertura) && (l.fim >= fim || l.situacaoEspecial))
            return {};
        return QStringLiteral("%1 só parte do ano-base %2: o período da escrituração é de %3 a %4. Importe junto "
                              "os livros do ano inteiro (vários arquivos da mesma organização, sem intervalo nem "
                              "sobreposição)")
            .arg(varios ? QStringLiteral("cobrem") : QStringLiteral("cobre"))
            .arg(ano)
            .arg(dataTexto(l.inicio), dataTexto(l.fim));
    }

private:
    LeituraEcd falha()
    {
        // A fresh result keeps only the refusal and its position; nothing read before the failure
        // is returned.
        LeituraEcd r;
        r.mensagem = l_.mensagem;
        r.linhaFalha = l_.linhaFalha;
        r.campoFalha = l_.campoFalha;
        return r;
    }

    void recusar(const QString &campo, const QString &motivo)
    {
        l_.linhaFalha = linha_;
        l_.campoFalha = campo;
        // Names the field and record when both are known, else the record alone, e.g. "Linha 12 do
        // arquivo ECD, campo CNPJ do registro 0000: ...".
        QString onde = QStringLiteral("Linha %1 do arquivo ECD").arg(linha_);
        if (!campo.isEmpty() && !r_.reg().isEmpty())
            onde += QStringLiteral(", campo %1 do registro %2").arg(campo, textoCampo(r_.reg()));
        else if (!r_.reg().isEmpty())
            onde += QStringLiteral(", registro %1").arg(textoCampo(r_.reg()));
        l_.mensagem = onde + QStringLiteral(": ") + motivo + QStringLiteral(". Nada foi importado.");
    }

    void recusarArquivo(const QString &motivo)
    {
        // Clears the position, since the fault is the file's as a whole; callers that know a line
        // set linhaFalha after this call.
        l_.linhaFalha = 0;
        l_.campoFalha.clear();
        l_.mensagem = QStringLiteral("O arquivo ECD ") + motivo + QStringLiteral(". Nada foi importado.");
    }

    // The record must have at least `n` fields; the first missing one is named.
    bool exigir(int n, std::initializer_list<const char *> nomes)
    {
        if (r_.Quantos() >= n)
            return true;
        const int falta = r_.Quantos() + 1;
        // Names start at field 2, since field 1 is REG: an I155 with 5 fields misses field 6,
        // named nomes[4], VL_DEB; a list too short gives an empty name.
        const char *nome = falta - 2 < int(nomes.size()) ? nomes.begin()[falta - 2] : "";
        recusar(QString::fromLatin1(nome), QStringLiteral("o registro tem %1 campo(s), menos do que o leiaute pede")
                                               .arg(r_.Quantos()));
        return false;
    }

    // Every balance has four values: the usual form is read in line, the
    // refusals apart.
    bool valor(int n, const char *nome, qint64 &centavos)
    {
        // The raw field is tried first without trimming; only when that fails does valorIncomum
        // trim it, refuse a sign and parse the rest.
        return lerValorComum(r_.campo(n), centavos) || valorIncomum(n, nome, centavos);
    }

    // Kept out of line so the common path stays small.
    [[gnu::noinline]] bool valorIncomum(int n, const char *nome, qint64 &centavos)
    {
        const QByteArrayView t = aparado(r_.campo(n));
        if (!t.isEmpty() && (t.front() == '-' || t.front() == '+')) {
            recusar(QString::fromLatin1(nome), QStringLiteral("\"%1\" tem sinal; na ECD os valores não têm sinal (o "
                                                             "lado é o do indicador D ou C)").arg(textoCampo(t)));
            return false;
        }
        if (lerValor(t, centavos))
            return true;
        recusar(QString::fromLatin1(nome), QStringLiteral("\"%1\" não é um valor").arg(textoCampo(r_.campo(n))));
        return false;
    }

    // A value with its D/C indicator, debit positive.
    bool valorDC(int n, const char *nome, int nInd, const char *nomeInd, qint64 &centavos)
    {
        if (!valor(n, nome, centavos))
            return false;
        const QByteArrayView ind = r_.campo(nInd);
        // The indicator matches in either case; C negates, so debits are positive and credits
        // negative.
        if (eh(ind, 'D') || eh(ind, 'd'))
            return true;
        if (eh(ind, 'C') || eh(ind, 'c')) {
            centavos = -centavos;
            return true;
        }
        // An empty indicator is accepted only for a zero value.
        if (ind.isEmpty() && centavos == 0)
            return true;
        return indicadorRecusado(nomeInd, ind);
    }

    [[gnu::noinline]] bool indicadorRecusado(const char *nomeInd, QByteArrayView ind)
    {
        recusar(QString::fromLatin1(nomeInd), QStringLiteral("o indicador deve ser D ou C, não \"%1\"")
                                                  .arg(textoCampo(ind)));
        return false;
    }

    bool acumular(qint64 &total, qint64 v)
    {
        return somar(total, v) || somaRecusada();
    }

    [[gnu::noinline]] bool somaRecusada()
    {
        recusar(QString(), QStringLiteral("a soma dos valores passa do maior valor que o programa guarda em "
                                          "centavos; confira os valores do arquivo"));
        return false;
    }

    bool data(int n, const char *nome, QDate &d)
    {
        d = lerData(r_.campo(n));
        if (d.isValid())
            return true;
        recusar(QString::fromLatin1(nome), QStringLiteral("\"%1\" não é uma data no formato ddmmaaaa")
                                               .arg(textoCampo(r_.campo(n))));
        return false;
    }

    QString texto(QByteArrayView t) const
    {
        // Decodes as UTF-8 when the text before 9999 was valid UTF-8, otherwise with DeWin1252,
        // and trims.
        return (l_.utf8 ? QString::fromUtf8(t) : DeWin1252(t.data(), t.size())).trimmed();
    }

    bool abertura()
    {
        // Needs fields up to 6, the CNPJ; both dates must be valid.
        if (!exigir(6, {"LECD", "DT_INI", "DT_FIN", "NOME", "CNPJ"}) || !data(3, "DT_INI", l_.inicio)
            || !data(4, "DT_FIN", l_.fim))
            return false;
        nomeBruto_ = r_.campo(5);
        l_.cnpj = SoDigitos(QString::fromLatin1(r_.campo(6)));
        // Compares digits only, so a CNPJ written with dots, slash or dash still matches; a report
        // without a CNPJ is refused before any comparison.
        const QString daPrestacao = SoDigitos(ctx_.cnpj);
        if (daPrestacao.isEmpty()) {
            recusar(QStringLiteral("CNPJ"), QStringLiteral("a prestação de contas não tem CNPJ; informe-o nos dados "
                                                          "cadastrais e importe de novo"));
            return false;
        }
        if (l_.cnpj != daPrestacao) {
            recusar(QStringLiteral("CNPJ"),
                    QStringLiteral("o CNPJ do arquivo (%1) não é o da prestação de contas (%2); escolha o arquivo "
                                   "da ECD desta organização")
                        .arg(l_.cnpj.size() == 14 ? FormatarCnpj(l_.cnpj) : textoCampo(r_.campo(6)),
                             daPrestacao.size() == 14 ? FormatarCnpj(daPrestacao) : ctx_.cnpj));
            return false;
        }
        const QDate ini(ctx_.anoBase, 1, 1), fim(ctx_.anoBase, 12, 31);
        // The period must be ordered and overlap the base year somewhere; full coverage is checked
        // later, so for 2023 a book from 01/07/2022 to 30/06/2023 passes here. The field named is
        // DT_INI when the book starts after the year, else DT_FIN.
        if (l_.fim < l_.inicio || l_.inicio > fim || l_.fim < ini) {
            recusar(l_.inicio > fim ? QStringLiteral("DT_INI") : QStringLiteral("DT_FIN"),
                    QStringLiteral("o período da escrituração (%1 a %2) não abrange o ano-base %3 da prestação de "
                                   "contas; escolha a ECD desse ano")
                        .arg(dataTexto(l_.inicio), dataTexto(l_.fim))
                        .arg(ctx_.anoBase));
            return false;
        }
        // IND_SIT_ESP: 1 split, 2 merger, 3 incorporation, 4 closing down.
        const QByteArrayView esp = r_.campo(11).trimmed();
        l_.situacaoEspecial = esp == "1" || esp == "2" || esp == "3" || esp == "4";
        // Field 12 set to 1 lets CoberturaDoAno accept a book that starts after 1 January.
        l_.abertura = r_.campo(12).trimmed() == "1";
        // Shorter records leave the plan empty; the first old-layout I051 may then supply it.
        if (r_.Quantos() >= 23)
            l_.planoReferencial = QString::fromLatin1(r_.campo(23)).trimmed();
        return true;
    }

    bool livro()
    {
        if (!exigir(3, {"IND_ESC", "COD_VER_LC"}))
            return false;
        const QByteArrayView ind = r_.campo(2).trimmed();
        l_.livro = QString::fromLatin1(ind);
        // A and Z refuse the file; any other indicator is kept as read.
        if (ind == "A" || ind == "Z") {
            recusar(QStringLiteral("IND_ESC"),
                    QStringLiteral("o arquivo é um livro auxiliar (%1), que não traz o balanço da organização; "
                                   "importe a ECD do livro principal (Diário Geral, G, ou Diário com escrituração "
                                   "resumida, R)")
                        .arg(ind == "A" ? QStringLiteral("Diário Auxiliar, A") : QStringLiteral("Razão Auxiliar, Z")));
            return false;
        }
        l_.versao = QString::fromLatin1(r_.campo(3)).trimmed();
        // strtol reads the leading integer, so "9.00" gives 9; an empty or non-numeric version
        // gives 0, which balanco and resultadoJ treat as unknown and guess from the field count.
        versaoPrincipal_ = int(std::strtol(l_.versao.toLatin1().constData(), nullptr, 10));
        return true;
    }

    bool conta()
    {
        if (!exigir(8, {"DT_ALT", "COD_NAT", "IND_CTA", "NIVEL", "COD_CTA", "COD_CTA_SUP", "CTA"}))
            return false;
        ContaEcd c;
        c.codigo = QString::fromLatin1(r_.campo(6)).trimmed();
        if (c.codigo.isEmpty()) {
            recusar(QStringLiteral("COD_CTA"), QStringLiteral("a conta não tem código"));
            return false;
        }
        bool ok = false;
        // Converted from the raw field, so "01" is 1; natureza 1 to 5 and 9 are accepted.
        c.natureza = QByteArray(r_.campo(3).data(), r_.campo(3).size()).toInt(&ok);
        if (!ok || !((c.natureza >= 1 && c.natureza <= 5) || c.natureza == 9)) {
            recusar(QStringLiteral("COD_NAT"), QStringLiteral("\"%1\" não é uma natureza de conta (01 a 05 ou 09)")
                                                   .arg(textoCampo(r_.campo(3))));
            return false;
        }
        const QByteArrayView ind = r_.campo(4);
        // The indicator is compared untrimmed.
        if (ind != "A" && ind != "S") {
            recusar(QStringLiteral("IND_CTA"), QStringLiteral("o indicador deve ser S (sintética) ou A (analítica), "
                                                             "não \"%1\"").arg(textoCampo(ind)));
            return false;
        }
        c.analitica = ind == "A";
        c.superior = QString::fromLatin1(r_.campo(7)).trimmed();
        nomesBrutos_.push_back(r_.campo(8));
        c.linha = linha_;
        const QByteArrayView chave = r_.campo(6).trimmed();
        // The key is the trimmed view into the file's bytes; emplace refuses a code seen before
        // and gives the first one's position for the message.
        const auto [it, nova] = indice_.emplace(std::string_view(chave.data(), size_t(chave.size())),
                                                int(l_.contas.size()));
        if (!nova) {
            recusar(QStringLiteral("COD_CTA"), QStringLiteral("a conta \"%1\" já foi definida na linha %2 (registro "
                                                             "I050); o plano de contas não pode repetir um código")
                                                   .arg(c.codigo).arg(l_.contas[it->second].linha));
            return false;
        }
        l_.contas.append(std::move(c));
        // porConta_, codigos_ and nomesBrutos_ grow with l_.contas so one position addresses all
        // four; ultimaConta_ lets the following I051 find its account.
        porConta_.emplace_back();
        codigos_.push_back(it->first);
        ultimaConta_ = int(l_.contas.size()) - 1;
        return true;
    }

    // The referential code of the account just defined: layouts up to 7
    // write COD_ENT_REF|COD_CCUS|COD_CTA_REF, later ones COD_CCUS|COD_CTA_REF
    // (the plan is 0000's COD_PLAN_REF).
    bool referencial()
    {
        // An I051 before any I050, or with fewer than 3 fields, is ignored rather than refused.
        if (ultimaConta_ < 0 || r_.Quantos() < 3)
            return true;
        ContaEcd &c = l_.contas[ultimaConta_];
        // Only the first I051 of an account is kept.
        if (!c.referencial.isEmpty())
            return true;
        // Four or more fields mean the old layout: "|I051|10|CC|1.01|" gives "10:1.01", while
        // "|I051||1.01|" takes its plan from 0000.
        const bool antigo = r_.Quantos() >= 4;
        const QString codigo = QString::fromLatin1(r_.campo(antigo ? 4 : 3)).trimmed();
        QString plano = antigo ? QString::fromLatin1(r_.campo(2)).trimmed() : l_.planoReferencial;
        // The first old-layout plan also becomes the file's plan when 0000 had none.
        if (antigo && l_.planoReferencial.isEmpty())
            l_.planoReferencial = plano;
        // An empty code leaves the account without a referential code.
        if (!codigo.isEmpty())
            c.referencial = plano + u':' + codigo;
        return true;
    }

    bool periodo()
    {
        // The previous period is checked before this one starts, since its sums are reset below.
        if (!fecharPeriodo())
            return false;
        QDate ini, fim;
        if (!exigir(3, {"DT_INI", "DT_FIN"}) || !data(2, "DT_INI", ini) || !data(3, "DT_FIN", fim))
            return false;
        // Only a period wholly inside the base year feeds the accounts' movements; the others are
        // still checked for balance.
        periodoDoAno_ = fim.year() == ctx_.anoBase && ini.year() == ctx_.anoBase;
        l_.periodos.append(PeriodoEcd{ini, fim, linha_});
        somaFinal_ = 0;
        somaInicial_ = 0;
        return true;
    }

    // A period's I155 records: debits equal credits, the opening and the
    // closing balances sum to zero.
    bool fecharPeriodo()
    {
        if (l_.periodos.isEmpty())
            return true;
        const PeriodoEcd &p = l_.periodos.last();
        const QString nome = QStringLiteral("o período de %1 a %2 (registro I150 da linha %3)")
                                 .arg(dataTexto(p.inicio), dataTexto(p.fim)).arg(p.linha);
        QString motivo;
        // Only the first failing test is reported: debits against credits, then closing balances,
        // then opening ones.
        if (p.debitos != p.creditos)
            motivo = QStringLiteral("%1 não fecha: os débitos somam R$ %2 e os créditos R$ %3, diferença de R$ %4")
                         .arg(nome, TextoCentavos(p.debitos), TextoCentavos(p.creditos),
                              TextoCentavos(p.debitos > p.creditos ? p.debitos - p.creditos : p.creditos - p.debitos));
        else if (somaFinal_ != 0)
            motivo = QStringLiteral("%1 não fecha: os saldos finais (registros I155) somam R$ %2 %3, e não zero")
                         .arg(nome, TextoCentavos(somaFinal_ < 0 ? -somaFinal_ : somaFinal_),
                              somaFinal_ < 0 ? QStringLiteral("a crédito") : QStringLiteral("a débito"));
        else if (somaInicial_ != 0)
            motivo = QStringLiteral("%1 não fecha: os saldos iniciais (registros I155) somam R$ %2 %3, e não zero")
                         .arg(nome, TextoCentavos(somaInicial_ < 0 ? -somaInicial_ : somaInicial_),
                              somaInicial_ < 0 ? QStringLiteral("a crédito") : QStringLiteral("a débito"));
        if (motivo.isEmpty())
            return true;
        recusarArquivo(QStringLiteral("não é um livro equilibrado: ") + motivo);
        // Set after recusarArquivo, which clears it, so the refusal points at the period's I150.
        l_.linhaFalha = p.linha;
        return false;
    }

    // The account's position in the chart, or -1 with the refusal.
    int contaConhecida(int n)
    {
        const QByteArrayView cod = aparado(r_.campo(n));
        // Up to five positions from the last hit are compared before the hash lookup, and each
        // found position becomes the next start.
        const std::string_view chave(cod.data(), size_t(cod.size()));
        // Balances come in the order of the chart (the same account again
        // for each of its cost centres): the last account found and the few
        // after it are tried before the index.
        for (int i = std::max(ultimaProcurada_, 0), ate = std::min<int>(i + 5, int(codigos_.size())); i < ate; ++i)
            if (codigos_[size_t(i)] == chave)
                return ultimaProcurada_ = i;
        if (const auto it = indice_.find(chave); it != indice_.end())
            return ultimaProcurada_ = it->second;
        recusar(QStringLiteral("COD_CTA"), QStringLiteral("a conta \"%1\" não está no plano de contas do arquivo "
                                                         "(registro I050)").arg(textoCampo(r_.campo(n))));
        return -1;
    }

    bool saldo()
    {
        if (!exigir(9, {"COD_CTA", "COD_CCUS", "VL_SLD_INI", "IND_DC_INI", "VL_DEB", "VL_CRED", "VL_SLD_FIN",
                        "IND_DC_FIN"}))
            return false;
        // An I155 needs an open period, whose sums it adds to.
        if (l_.periodos.isEmpty()) {
            recusar(QStringLiteral("REG"), QStringLiteral("saldo (I155) antes de qualquer período (I150)"));
            return false;
        }
        qint64 ini = 0, deb = 0, cred = 0, fin = 0;
        const int conta = contaConhecida(2);
        if (conta < 0 || !valorDC(4, "VL_SLD_INI", 5, "IND_DC_INI", ini) || !valor(6, "VL_DEB", deb)
            || !valor(7, "VL_CRED", cred) || !valorDC(8, "VL_SLD_FIN", 9, "IND_DC_FIN", fin))
            return false;
        // Debits are positive: an opening of 1000 D, debits of 500 and credits of 200 need a
        // closing of 1300 D; an opening of 1000 C is -1000 here and needs -700, 700 C.
        if (ini + deb - cred != fin) {
            recusar(QStringLiteral("VL_SLD_FIN"),
                    QStringLiteral("o saldo final da conta \"%1\" (R$ %2) não é o saldo inicial mais os débitos "
                                   "menos os créditos (R$ %3)")
                        .arg(textoCampo(r_.campo(2)), TextoCentavos(fin), TextoCentavos(ini + deb - cred)));
            return false;
        }
        vistoSaldo_ = true;
        PeriodoEcd &p = l_.periodos.last();
        // Every I155 adds to its period's sums, in any year, for fecharPeriodo.
        if (!acumular(p.debitos, deb) || !acumular(p.creditos, cred) || !acumular(somaFinal_, fin)
            || !acumular(somaInicial_, ini))
            return false;
        if (!periodoDoAno_)
            return true;
        // Per cost centre, found by a hash (many centres stay linear); an
        // account's balance without a centre by its position.
        const QByteArrayView ccus = aparado(r_.campo(3));
        size_t indice = 0;
        if (ccus.isEmpty()) {
            // The balance without a centre has one movement per account, created on first use and
            // found by position.
            int &semCentro = porConta_[size_t(conta)].semCentro;
            if (semCentro < 0) {
                semCentro = int(movimentos_.size());
                movimentos_.push_back(Movimento{.conta = conta});
            }
            indice = size_t(semCentro);
        } else {
            indice = centros_.Achar(conta, std::string_view(ccus.data(), size_t(ccus.size())), movimentos_);
        }
        ultimoSaldo_ = conta;
        Movimento &m = movimentos_[indice];
        // The opening comes from the pair's first I155 in the base year, e.g. January's with
        // monthly periods, and the closing from the last.
        if (!m.visto)
            m.inicial = ini;
        m.visto = true;
        m.final = fin;
        return acumular(m.debitos, deb) && acumular(m.creditos, cred);
    }

    // I157: the balance of an account of the previous chart carried into the
    // account of the last I155.
    bool transferencia()
    {
        if (!exigir(2, {"COD_CTA"}))
            return false;
        const QString antiga = QString::fromLatin1(r_.campo(2)).trimmed();
        // The old code maps to the account of the last I155 read; an I157 with no code or before
        // any I155 is ignored, and a later one for the same old code replaces the earlier.
        if (!antiga.isEmpty() && ultimoSaldo_ >= 0)
            l_.transferencias.insert(antiga, l_.contas[ultimoSaldo_].codigo);
        return true;
    }

    bool cabecalhoLancamento()
    {
        if (!exigir(4, {"NUM_LCTO", "DT_LCTO", "VL_LCTO", "IND_LCTO"}))
            return false;
        QDate d;
        if (!data(3, "DT_LCTO", d))
            return false;
        // Field 5 is read beyond the four required; when missing, the entry is not a closing one.
        // The flag holds for the I250 items that follow, up to the next I200.
        encerramento_ = r_.campo(5) == "E" && d.year() == ctx_.anoBase;
        return true;
    }

    // An item of a closing entry: its amount is taken off the year's
    // movement of the account.
    bool lancamento(QByteArrayView linha)
    {
        // Ler did not split I250 lines, so the split happens here.
        if (linha.size() > kLinhaMaximaEcd || !r_.Separar(linha)) {
            recusar(QString(), QStringLiteral("a linha não é um registro (deve começar e terminar com \"|\")"));
            return false;
        }
        qint64 v = 0;
        if (!exigir(5, {"COD_CTA", "COD_CCUS", "VL_DC", "IND_DC"}))
            return false;
        const int conta = contaConhecida(2);
        if (conta < 0 || !valorDC(4, "VL_DC", 5, "IND_DC", v))
            return false;
        // Debit positive, so a closing item that credits an expense adds a negative amount.
        return acumular(porConta_[size_t(conta)].encerramento, v);
    }

    bool apuracao()
    {
        QDate d;
        if (!exigir(2, {"DT_RES"}) || !data(2, "DT_RES", d))
            return false;
        // Marks whether the following I355 belong to the base year; comI355 tells fechar to take
        // result balances from them.
        apuracaoDoAno_ = d.year() == ctx_.anoBase;
        if (apuracaoDoAno_)
            l_.comI355 = true;
        return true;
    }

    bool saldoResultado()
    {
        qint64 v = 0;
        if (!exigir(5, {"COD_CTA", "COD_CCUS", "VL_CTA", "IND_DC"}))
            return false;
        const int conta = contaConhecida(2);
        if (conta < 0 || !valorDC(4, "VL_CTA", 5, "IND_DC", v))
            return false;
        // I355 under an I350 of another year are validated but not added.
        return !apuracaoDoAno_ || acumular(porConta_[size_t(conta)].antesEncerramento, v);
    }

    bool demonstracoes()
    {
        QDate ini, fim;
        if (!exigir(3, {"DT_INI", "DT_FIN"}) || !data(2, "DT_INI", ini) || !data(3, "DT_FIN", fim))
            return false;
        // Reset first, so J100 and J150 of a block that is not kept are validated but not stored;
        // a block is kept when it ends in the base year and field 4 is not 2.
        blocoAtual_ = -1;
        // Consolidated statements (ID_DEM 2) are not the organisation's own.
        if (fim.year() == ctx_.anoBase && r_.campo(4) != "2") {
            blocos_.append(BlocoJ{ini, fim});
            blocoAtual_ = int(blocos_.size()) - 1;
        }
        return true;
    }

    int nivel(int n)
    {
        const QByteArrayView t = r_.campo(n);
        // strtol works on a copy, since the view has no terminating zero; text without a leading
        // number gives 0.
        return int(std::strtol(QByteArray(t.data(), t.size()).constData(), nullptr, 10));
    }

    // The group indicator: "A"/"P" from layout 7 on, "1"/"2" before.
    bool balanco()
    {
        // With no version read, 11 or more fields mean the layout from 7 on.
        const bool novo = versaoPrincipal_ >= 7 || (versaoPrincipal_ == 0 && r_.Quantos() >= 11);
        if (novo ? !exigir(11, {"COD_AGL", "IND_COD_AGL", "NIVEL_AGL", "COD_AGL_SUP", "IND_GRP_BAL",
                                "DESCR_COD_AGL", "VL_CTA_INI", "IND_DC_CTA_INI", "VL_CTA_FIN", "IND_DC_CTA_FIN"})
                 : !exigir(7, {"COD_AGL", "NIVEL_AGL", "IND_GRP_BAL", "DESCR_COD_AGL", "VL_CTA", "IND_DC_BAL"}))
            return false;
        qint64 v = 0;
        if (novo ? !valorDC(10, "VL_CTA_FIN", 11, "IND_DC_CTA_FIN", v) : !valorDC(6, "VL_CTA", 7, "IND_DC_BAL", v))
            return false;
        const QByteArrayView grupo = r_.campo(novo ? 6 : 4).trimmed();
        const bool ativo = grupo == "A" || grupo == "1";
        const bool passivo = grupo == "P" || grupo == "2";
        if (!ativo && !passivo) {
            recusar(QStringLiteral("IND_GRP_BAL"), QStringLiteral("o indicador deve ser A ou P (1 ou 2 nos leiautes "
                                                                 "até o 6), não \"%1\"").arg(textoCampo(grupo)));
            return false;
        }
        if (blocoAtual_ < 0)
            return true;
        BlocoJ &b = blocos_[blocoAtual_];
        const int n = nivel(novo ? 4 : 3);
        // The group's line of the lowest level wins, and among lines of that level the first; the
        // liability side is negated so its total is credit positive.
        if (ativo && n < b.nivelAtivo) {
            b.nivelAtivo = n;
            b.totalAtivo = v;
        } else if (passivo && n < b.nivelPassivo) {
            b.nivelPassivo = n;
            b.totalPassivo = -v;   // credit positive
        }
        return true;
    }

    // A line of the income statement: the result of the period is its line
    // of level 1.
    bool resultadoJ()
    {
        // Without I010 the layout is guessed: 12 or more fields as 8, exactly 10 as 7, anything
        // else as the oldest.
        const int versao = versaoPrincipal_ > 0 ? versaoPrincipal_ : r_.Quantos() >= 12 ? 8 : r_.Quantos() == 10 ? 7 : 1;
        qint64 v = 0;
        std::optional<qint64> anterior;
        qint64 ordem = -1;
        int n = 0;
        if (versao >= 8) {
            if (!exigir(11, {"NU_ORDEM", "COD_AGL", "IND_COD_AGL", "NIVEL_AGL", "COD_AGL_SUP", "DESCR_COD_AGL",
                             "VL_CTA_INI_", "IND_DC_CTA_INI", "VL_CTA_FIN", "IND_DC_CTA_FIN"})
                || !valorDC(10, "VL_CTA_FIN", 11, "IND_DC_CTA_FIN", v))
                return false;
            qint64 a = 0;
            if (!valorDC(8, "VL_CTA_INI_", 9, "IND_DC_CTA_INI", a))
                return false;
            anterior = a;
            bool ok = false;
            // A NU_ORDEM that is not a number leaves the line ordered by arrival.
            ordem = QByteArray(r_.campo(2).data(), r_.campo(2).size()).toLongLong(&ok);
            if (!ok)
                ordem = -1;
            n = nivel(5);
        } else if (versao == 7) {
            if (!exigir(8, {"COD_AGL", "IND_COD_AGL", "NIVEL_AGL", "COD_AGL_SUP", "DESCR_COD_AGL", "VL_CTA",
                            "IND_DC_CTA"})
                || !valorDC(7, "VL_CTA", 8, "IND_DC_CTA", v))
                return false;
            n = nivel(4);
        } else {
            if (!exigir(6, {"COD_AGL", "NIVEL_AGL", "DESCR_COD_AGL", "VL_CTA", "IND_VL"}) || !valorAntigo(5, 6, v))
                return false;
            // The older layouts carry the previous amount only when field 7 holds a value.
            if (r_.Quantos() >= 8 && !r_.campo(7).trimmed().isEmpty()) {
                qint64 a = 0;
                if (!valorAntigo(7, 8, a))
                    return false;
                anterior = a;
            }
            n = nivel(3);
        }
        if (blocoAtual_ < 0)
            return true;
        BlocoJ &b = blocos_[blocoAtual_];
        // Counts every J150 line of kept blocks, the order used for lines without NU_ORDEM.
        ++contagemJ150_;
        if (n > b.nivelResultado)
            return true;
        if (n < b.nivelResultado) {
            b.nivelResultado = n;
            b.linhasNoNivel = 0;
            b.ordemResultado = -1;
        }
        ++b.linhasNoNivel;
        const qint64 chave = ordem >= 0 ? ordem : contagemJ150_;
        // Within the lowest level the highest key wins and ties go to the later line: lines with
        // NU_ORDEM 40 then 12 keep the one of 40.
        if (chave >= b.ordemResultado) {
            b.ordemResultado = chave;
            b.resultado = -v;   // profit positive
            b.resultadoAnterior = anterior ? std::optional<qint64>(-*anterior) : std::nullopt;
        }
        return true;
    }

    // Layouts up to 6: expenses and negative subtotals (D, N) are debits,
    // revenues and positive ones (R, P) credits.
    bool valorAntigo(int n, int nInd, qint64 &v)
    {
        // The field name for the refusal is chosen by position: 5 is the current amount, anything
        // else the previous one.
        if (!valor(n, n == 5 ? "VL_CTA" : "VL_CTA_ULT_DRE", v))
            return false;
        const QByteArrayView ind = r_.campo(nInd);
        if (ind == "R" || ind == "P")
            v = -v;
        else if (ind != "D" && ind != "N") {
            recusar(QString::fromLatin1(n == 5 ? "IND_VL" : "IND_VL_ULT_DRE"),
                    QStringLiteral("o indicador deve ser D, R, P ou N, não \"%1\"").arg(textoCampo(ind)));
            return false;
        }
        return true;
    }

    void fechar()
    {
        // Balances per account from its cost centres.
        std::vector<Movimento> soma(size_t(l_.contas.size()));
        // Every movement of an account, with or without cost centre, adds into its total.
        for (const Movimento &x : movimentos_) {
            Movimento &m = soma[size_t(x.conta)];
            m.inicial += x.inicial;
            m.final += x.final;
            m.debitos += x.debitos;
            m.creditos += x.creditos;
        }
        for (qsizetype n = 0; n < l_.contas.size(); ++n) {
            ContaEcd &c = l_.contas[n];
            const PorConta &p = porConta_[size_t(n)];
            const Movimento &m = soma[size_t(n)];
            // Balance accounts take the summed closing and opening, result accounts the year's
            // movement; other natures are not set here. With I355 of the year, 800000 before
            // closing and 200000 carried in give 600000; without it, debits 10000 and credits
            // 10000 that include a closing credit of 10000 give 10000 - 10000 - (-10000) = 10000.
            if (c.balanco()) {
                c.saldo = m.final;
                c.saldoInicial = m.inicial;
            } else if (c.resultado()) {
                // What the account carried into the file (a book that starts
                // in the middle of the year) is not the year's movement.
                c.saldo = l_.comI355 ? p.antesEncerramento - m.inicial : m.debitos - m.creditos - p.encerramento;
            }
        }
        escolherDemonstracoes();
    }

    // The balance sheet of the latest block of the base year; the result of
    // a block of the whole period, or the sum of blocks that together cover
    // it (quarterly statements).
    void escolherDemonstracoes()
    {
        const BlocoJ *ultimo = nullptr;
        // The balance sheet totals come from the block ending last, even when it lacks one of
        // them.
        for (const BlocoJ &b : blocos_)
            if (!ultimo || b.fim > ultimo->fim)
                ultimo = &b;
        if (!ultimo)
            return;
        l_.totalAtivo = ultimo->totalAtivo;
        l_.totalPassivo = ultimo->totalPassivo;
        QList<const BlocoJ *> comResultado;
        for (const BlocoJ &b : blocos_)
            if (b.resultado) {
                // A block covering the book's whole period ends the search, and only this case
                // also gives the previous result.
                if (b.inicio <= l_.inicio && b.fim >= l_.fim) {
                    l_.resultado = b.resultado;
                    l_.resultadoAnterior = b.resultadoAnterior;
                    return;
                }
                comResultado.append(&b);
            }
        if (comResultado.isEmpty())
            return;
        std::sort(comResultado.begin(), comResultado.end(),
                  [](const BlocoJ *a, const BlocoJ *b) { return a->inicio < b->inicio; });
        // Chains the sorted blocks from the book's start, each beginning the day after the
        // previous ends: quarters 01/01 to 31/03, 01/04 to 30/06, 01/07 to 30/09 and 01/10 to
        // 31/12 add up to the year. The chain stops at the first gap or overlap.
        QDate esperado = l_.inicio;
        qint64 soma = 0;
        for (const BlocoJ *b : comResultado) {
            if (b->inicio != esperado)
                break;
            soma += *b->resultado;
            esperado = b->fim.addDays(1);
        }
        if (esperado == l_.fim.addDays(1)) {
            l_.resultado = soma;
            return;
        }
        // Reached when some blocks have a result but the chain does not reach the book's end.
        l_.semResultado = QStringLiteral("as demonstrações do resultado do arquivo (J150) não cobrem o período "
                                         "inteiro da escrituração");
    }

    // Every string_view and QByteArrayView the reader holds points into these bytes.
    QByteArrayView dados_;
    ContextoEcd ctx_;
    LeituraEcd l_;
    Registro r_;
    int linha_ = 0;
    int versaoPrincipal_ = 0;
    // Position of the last I050, which the next I051 completes; -1 before any.
    int ultimaConta_ = -1;
    // Position of the last I155's account, for I157; -1 before any.
    int ultimoSaldo_ = -1;
    bool vistoSaldo_ = false;
    bool periodoDoAno_ = false;
    // True between an I200 of a closing entry in the base year and the next I200.
    bool encerramento_ = false;
    bool apuracaoDoAno_ = false;
    // Sums of the current period's closing and opening balances, reset by each I150.
    qint64 somaFinal_ = 0, somaInicial_ = 0;
    // The J005 block the following J100 and J150 feed; -1 when the block is not kept.
    int blocoAtual_ = -1;
    qint64 contagemJ150_ = 0;
    // Codes are views into the file's bytes, which outlive the reading.
    std::unordered_map<std::string_view, int> indice_;
    std::vector<std::string_view> codigos_;   // by position in the chart
    // Start of contaConhecida's short scan.
    int ultimaProcurada_ = -1;
    QByteArrayView nomeBruto_;                 // 0000 NOME, decoded at the end
    std::vector<QByteArrayView> nomesBrutos_;  // I050 CTA, by position in the chart
    std::vector<PorConta> porConta_;   // by position in the chart
    TabelaCentros centros_;
    std::vector<Movimento> movimentos_;
    QList<BlocoJ> blocos_;
};

} // namespace

const ContaEcd *LeituraEcd::conta(const QString &codigo) const
{
    // Linear search; the first account with that code, or null.
    for (const ContaEcd &c : contas)
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

bool LerValorEcd(QByteArrayView t, qint64 &centavos)
{
    // Unlike valor, blanks around the text are accepted and a sign is just an invalid value.
    return lerValor(aparado(t), centavos);
}

QString TextoCentavos(qint64 centavos)
{
    // Exact in integers: a double loses cents beyond 2^53.
    const bool negativo = centavos < 0;
    // 0 - quint64 gives the magnitude even for the lowest qint64, which has no positive
    // counterpart.
    const quint64 m = negativo ? 0 - quint64(centavos) : quint64(centavos);
    QString inteiro = QString::number(m / 100);
    // A dot every three digits from the right: -123456789 gives "-1.234.567,89".
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + u','
           + QStringLiteral("%1").arg(m % 100, 2, 10, QChar(u'0'));
}

QString NomeNaturezaEcd(int natureza)
{
    switch (natureza) {
    case 1: return QStringLiteral("Ativo");
    case 2: return QStringLiteral("Passivo");
    case 3: return QStringLiteral("Patrimônio líquido");
    case 4: return QStringLiteral("Resultado");
    case 5: return QStringLiteral("Compensação");
    // 9 and any other code fall here.
    default: return QStringLiteral("Outras");
    }
}

LeituraEcd LerEcd(QByteArrayView conteudo, const ContextoEcd &contexto)
{
    // A new Leitor per call, so no state carries between files.
    return Leitor(conteudo, contexto).Ler();
}

LeituraEcd LerArquivoEcd(const QString &arquivo, const ContextoEcd &contexto)
{
    LeituraEcd l;
    // Only a regular file: a pipe would hang the reading, a device never end.
    const QFileInfo info(arquivo);
    // A path that does not exist passes this test and fails at open instead.
    if (info.exists() && !info.isFile()) {
        l.mensagem = QStringLiteral("%1 não é um arquivo comum (é uma pasta, um dispositivo ou um canal); escolha o "
                                    "arquivo de texto da ECD. Nada foi importado.").arg(arquivo);
        return l;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        l.mensagem = QStringLiteral("Não foi possível abrir o arquivo %1. Verifique o nome e se ele pode ser lido.")
                         .arg(arquivo);
        return l;
    }
    // Mapped rather than read: a large journal is never copied into memory.
    if (f.size() > 0)
        if (const uchar *m = f.map(0, f.size()))
            return LerEcd(QByteArrayView(reinterpret_cast<const char *>(m), f.size()), contexto);
    // Reached for an empty file or when mapping fails; the mapping above lasts as long as f, open
    // until LerEcd returns, and empty bytes end in the "está vazio" refusal.
    return LerEcd(f.readAll(), contexto);
}

LeituraEcd LerArquivosEcd(const QStringList &arquivos, const ContextoEcd &contexto)
{
    // One file keeps the caller's parteDoAno, so its coverage is checked while reading; with
    // several, each is read as part of the year and coverage is checked once on the combination.
    if (arquivos.size() == 1)
        return LerArquivoEcd(arquivos.first(), contexto);
    QList<LeituraEcd> leituras;
    QStringList nomes;
    ContextoEcd parte = contexto;
    parte.parteDoAno = true;
    for (const QString &a : arquivos) {
        LeituraEcd l = LerArquivoEcd(a, parte);
        nomes << QFileInfo(a).fileName();
        if (!l.ok()) {
            // The first failing file stops the rest, and its message is prefixed with its file
            // name.
            l.mensagem = QStringLiteral("Arquivo %1: %2").arg(nomes.last(), l.mensagem);
            return l;
        }
        leituras.append(std::move(l));
    }
    return CombinarLeiturasEcd(std::move(leituras), nomes, contexto.anoBase);
}

LeituraEcd CombinarLeiturasEcd(QList<LeituraEcd> leituras, const QStringList &nomes, int anoBase)
{
    LeituraEcd r;
    if (leituras.isEmpty()) {
        r.mensagem = QStringLiteral("Nenhum arquivo da ECD foi escolhido. Nada foi importado.");
        return r;
    }
    QList<int> ordem;
    for (int i = 0; i < leituras.size(); ++i)
        ordem << i;
    // Orders by start date without moving the readings, so `nomes` keeps matching by index.
    std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return leituras[a].inicio < leituras[b].inicio; });
    auto nome = [&](int i) {
        return QStringLiteral("%1 (%2 a %3)").arg(nomes.value(i), dataTexto(leituras[i].inicio),
                                                  dataTexto(leituras[i].fim));
    };
    for (int k = 1; k < ordem.size(); ++k) {
        const LeituraEcd &a = leituras[ordem[k - 1]], &b = leituras[ordem[k]];
        // Consecutive books must touch exactly: one ending 30/06 needs the next to start 01/07; an
        // earlier start is an overlap, a later one a gap.
        if (b.inicio <= a.fim) {
            r.mensagem = QStringLiteral("Os arquivos da ECD %1 e %2 se sobrepõem: escolha um só livro para cada "
                                        "parte do ano. Nada foi importado.").arg(nome(ordem[k - 1]), nome(ordem[k]));
            return r;
        }
        if (b.inicio != a.fim.addDays(1)) {
            r.mensagem = QStringLiteral("Entre os arquivos da ECD %1 e %2 falta a escrituração de %3 a %4: escolha "
                                        "também o livro desse período. Nada foi importado.")
                             .arg(nome(ordem[k - 1]), nome(ordem[k]), dataTexto(a.fim.addDays(1)),
                                  dataTexto(b.inicio.addDays(-1)));
            return r;
        }
    }
    const LeituraEcd &primeira = leituras[ordem.first()];
    const LeituraEcd &ultima = leituras[ordem.last()];
    // The combination starts as the last book, with its end, name and J100 totals, and takes the
    // start and abertura flag from the first; accounts and periods are rebuilt below, and
    // resultado starts at 0 so each book's result can be added.
    r = ultima;
    r.contas.clear();
    r.periodos.clear();
    r.inicio = primeira.inicio;
    r.abertura = primeira.abertura;
    r.livros = int(leituras.size());
    r.linhas = 0;
    r.comI355 = false;
    r.resultado = 0;
    r.resultadoAnterior.reset();
    // Coverage is judged on the joined period.
    if (const QString m = Leitor::CoberturaDoAno(r, anoBase, leituras.size() > 1); !m.isEmpty()) {
        r = LeituraEcd();
        r.mensagem = (leituras.size() > 1 ? QStringLiteral("Os arquivos da ECD, juntos, ") : QStringLiteral("O arquivo ECD "))
                     + m + QStringLiteral(". Nada foi importado.");
        return r;
    }
    QHash<QString, int> indice;
    for (int k = 0; k < ordem.size(); ++k) {
        const LeituraEcd &l = leituras[ordem[k]];
        // Accounts of the previous chart carried into this one (I157).
        for (auto it = l.transferencias.cbegin(); it != l.transferencias.cend(); ++it) {
            // A book's I157 are applied before its accounts, moving the earlier books' balances
            // onto the new codes.
            const int de = indice.value(it.key(), -1);
            // Skipped when the old code is unknown or maps to itself.
            if (de < 0 || it.key() == it.value())
                continue;
            const ContaEcd antiga = r.contas[de];
            int para = indice.value(it.value(), -1);
            // When the new code is not yet known the old account is renamed, keeping its balances
            // and position.
            if (para < 0) {
                r.contas[de].codigo = it.value();
                indice.remove(it.key());
                indice.insert(it.value(), de);
                continue;
            }
            // Otherwise the old account's opening moves into the new one, its saldo too for a
            // result account, and the old account is zeroed.
            r.contas[para].saldoInicial += antiga.saldoInicial;
            if (antiga.resultado())
                r.contas[para].saldo += antiga.saldo;
            r.contas[de].saldo = 0;
            r.contas[de].saldoInicial = 0;
        }
        QSet<int> vistas;
        for (const ContaEcd &c : l.contas) {
            int i = indice.value(c.codigo, -1);
            // A code not yet known is appended in this book's order and its position marked as
            // seen.
            if (i < 0) {
                ContaEcd nova = c;
                if (k > 0) {
                    nova.saldoInicial = 0;   // the year's opening is the first book's
                }
                indice.insert(c.codigo, int(r.contas.size()));
                vistas.insert(int(r.contas.size()));
                r.contas.append(nova);
                continue;
            }
            ContaEcd &x = r.contas[i];
            vistas.insert(i);
            const qint64 inicial = x.saldoInicial, acumulado = x.saldo;
            // A known account takes this book's data and closing balance but keeps the first
            // opening balance and, when this book has none, the earlier referential code; a result
            // account adds the earlier movement, e.g. 30000 and 45000 give 75000.
            x = ContaEcd{c.codigo, c.nome, c.superior, c.referencial.isEmpty() ? x.referencial : c.referencial,
                         c.natureza, c.analitica, c.linha, c.saldo, inicial};
            if (x.resultado())
                x.saldo += acumulado;
        }
        // Balances are the last book's: an account it does not list ended at zero.
        for (int i = 0; i < r.contas.size(); ++i)
            if (!vistas.contains(i) && r.contas[i].balanco())
                r.contas[i].saldo = 0;
        r.periodos += l.periodos;
        r.linhas += l.linhas;
        r.comI355 = r.comI355 || l.comI355;
        // The result is summed only while every book has one; once one is missing it stays reset.
        if (r.resultado && l.resultado)
            *r.resultado += *l.resultado;
        else
            r.resultado.reset();
        // The last book's reason wins.
        if (!l.semResultado.isEmpty())
            r.semResultado = l.semResultado;
    }
    // The previous result is kept only for a single book; with several books and no summed result,
    // a reason is given when none came from the books.
    if (leituras.size() == 1)
        r.resultadoAnterior = primeira.resultadoAnterior;
    else if (!r.resultado && r.semResultado.isEmpty())
        r.semResultado = QStringLiteral("nem todos os livros trazem a demonstração do resultado (J150)");
    return r;
}
