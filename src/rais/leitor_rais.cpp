/*
 * Reads a RAIS file line by line, checks it as a whole, and turns each of the organisation's
 * establishment and bond records into values aligned with the columns of DadosRAIS1 or DadosRAIS2,
 * handing them to a destination. LinhasRais splits the device's bytes into lines one piece at a
 * time, and Decodificador turns each line into text as UTF-8 or Windows-1252. lerFonte checks the
 * first two lines, builds one plan per record kind with planejar from the layout tables, and reads
 * each record with Leitor::ler, which converts every field with converter. Records of other
 * organisations are only counted, for the totals record. Every refusal goes through recusar, and
 * LerDeclaracaoRais keeps the gathered records only when the reading succeeds.
 */
#include "rais/leitor_rais.h"

#include "store/schema.h"
#include "text/texto.h"

#include <QDate>
#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

// Kept as UTF-8 bytes; the reader turns them into text with QString::fromUtf8.
const char *const kMensagemRaisRegistro0 = "Arquivo da RAIS inválido! (Reg 0)";
const char *const kMensagemRaisContagem1 = "Arquivo da RAIS Inválido (Cnt 1)";
const char *const kMensagemRaisContagem2 = "Arquivo da RAIS Inválido (Cnt 2)";

// `raizPontuada` is the header's root as lerFonte builds it, e.g. "12.345.678".
QString MensagemCnpjRais(const QString &raizPontuada)
{
    return QStringLiteral("O CNPJ deste arquivo da RAIS não confere com o informado nesta declaração. (")
           + raizPontuada + QLatin1Char(')');
}

QString MensagemAnoRais(const QString &ano)
{
    return QStringLiteral("O ano deste arquivo da RAIS não confere com o informado nesta declaração. (") + ano
           + QLatin1Char(')');
}

int ColunaRais1(QStringView coluna)
{
    // The table reference is resolved on the first call only; the index is still looked up on
    // every call.
    static const Tabela &t = Esquema::Obter(u"DadosRAIS1");
    return t.indice(coluna);
}

int ColunaRais2(QStringView coluna)
{
    static const Tabela &t = Esquema::Obter(u"DadosRAIS2");
    return t.indice(coluna);
}

// Any index outside the list, including a negative one for an unknown column, gives a null
// QVariant.
QVariant RegistroRais::valor(QStringView coluna) const
{
    // Establishments and bonds share no column count, so the size tells the table.
    static const int n1 = int(Esquema::Obter(u"DadosRAIS1").colunas.size());
    const int i = valores.size() == n1 ? ColunaRais1(coluna) : ColunaRais2(coluna);
    return i >= 0 && i < valores.size() ? valores.at(i) : QVariant();
}

// Counts only the bonds kept in memory, so it is 0 after LerFonteRais, which hands records to a
// destination and keeps none.
int LeituraRais::totalVinculos() const
{
    int n = 0;
    for (const EstabelecimentoRais &e : estabelecimentos)
        n += int(e.vinculos.size());
    return n;
}

namespace {

using T = TipoCampoRais;

// Empty is false, so callers treat an empty field as no number. Only ASCII digits count.
bool soDigitos(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Trims the text, takes one optional sign and at most 18 digits, which always fit in qint64. E.g.
// " -042 " gives d = "042", so 42, then -42. A lone "-" leaves d empty and fails.
bool lerInteiro(QStringView s, qint64 &n)
{
    s = s.trimmed();
    QStringView d = s;
    if (!d.isEmpty() && (d[0] == u'-' || d[0] == u'+'))
        d = d.mid(1);
    if (!soDigitos(d) || d.size() > 18)
        return false;
    n = d.toLongLong();
    if (s[0] == u'-')
        n = -n;
    return true;
}

// Accepts digits with at most one separator, "," or ".", after an optional sign, within 20
// characters once trimmed. "12,50" becomes "12.50", so 12.5. "1.234,5" has two separators and is
// refused.
bool lerReal(QStringView s, double &v)
{
    s = s.trimmed();
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    int digitos = 0, separadores = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= u'0' && s[i] <= u'9')
            ++digitos;
        else if (s[i] == u',' || s[i] == u'.')
            ++separadores;
        else
            return false;
    }
    if (digitos == 0 || separadores > 1 || s.size() > 20)
        return false;
    QString t = s.toString();
    t.replace(u',', u'.');
    bool ok = false;
    v = t.toDouble(&ok);
    return ok;
}

// Why a field could not be read; empty when it was.
struct Leitura {
    QVariant valor;
    QString problema;
};

QString entreAspas(QStringView s) { return QLatin1Char('"') + s.toString() + QLatin1Char('"'); }

// Converts the text of one field. `inteiro` tells whether the whole field lies
// inside the line.
Leitura converter(const CampoRais &c, QStringView s, bool inteiro, int largura, int anoBase)
{
    Leitura r;
    // Text-like fields may be cut off by a short line, whose trailing blanks were left out. Any
    // other field needs its whole width. A text field lying wholly past the end of the line gets
    // an empty slice and so no value.
    const bool texto = c.tipo == T::Texto || c.tipo == T::Porte || (c.tipo == T::GrauInstrucao && largura == 1);
    if (!inteiro && !texto) {
        r.problema = QStringLiteral("a linha termina antes deste campo.");
        return r;
    }
    switch (c.tipo) {
    case T::Texto:
    // The year is read as text. planejar places it at posicaoAno whatever its place in the table.
    case T::AnoBase: {
        const QStringView t = s.trimmed();
        if (!t.isEmpty())
            r.valor = t.toString();
        return r;
    }
    case T::GrauInstrucao: {
        // A one-character level is kept as it is. A two-character level must be digits, so "  " is
        // a problem, and is mapped by GrauInstrucaoDeCodigo.
        if (largura == 1) {
            if (!s.trimmed().isEmpty())
                r.valor = s.trimmed().toString();
            return r;
        }
        if (!soDigitos(s)) {
            r.problema = entreAspas(s) + QStringLiteral(" não é um código de grau de instrução.");
            return r;
        }
        r.valor = GrauInstrucaoDeCodigo(s.toInt());
        return r;
    }
    case T::Inteiro: {
        qint64 n = 0;
        if (lerInteiro(s, n))
            r.valor = n;
        else
            r.problema = entreAspas(s) + QStringLiteral(" não é um número inteiro.");
        return r;
    }
    case T::Real: {
        double v = 0;
        if (lerReal(s, v))
            r.valor = v;
        else
            r.problema = entreAspas(s) + QStringLiteral(" não é um número.");
        return r;
    }
    case T::Dinheiro: {
        // Right-aligned digits, two of them decimals; leading blanks allowed.
        qsizetype i = 0;
        while (i < s.size() && s[i] == u' ')
            ++i;
        const QStringView d = s.mid(i);
        if (!soDigitos(d)) {
            r.problema = entreAspas(s) + QStringLiteral(" não é um valor (dígitos com dois decimais implícitos).");
            return r;
        }
        // E.g. "   000012345" skips 3 blanks and gives 12345 / 100 = 123.45. An all-blank field
        // leaves d empty and is a problem, not an empty value.
        r.valor = double(d.toLongLong()) / 100.0;
        return r;
    }
    case T::Data: {
        // The day and month must be digits. A day outside 1-31 or a month outside 1-12, such as
        // "00000000", means no date and is not a problem. A year that is not digits, or an
        // impossible day, is a problem: "31022012" gives QDate(2012, 2, 31), which is invalid, so
        // "31/02/2012 não é uma data válida.".
        if (!soDigitos(s.left(2)) || !soDigitos(s.mid(2, 2))) {
            r.problema = entreAspas(s) + QStringLiteral(" não é uma data (DDMMAAAA).");
            return r;
        }
        const int dia = s.left(2).toInt(), mes = s.mid(2, 2).toInt();
        if (dia < 1 || dia > 31 || mes < 1 || mes > 12)
            return r;   // no date given
        const QStringView a = s.mid(4, 4);
        const QDate data = soDigitos(a) ? QDate(a.toInt(), mes, dia) : QDate();
        if (!data.isValid() || data.year() < 1)
            r.problema = QStringLiteral("%1/%2/%3 não é uma data válida.")
                             .arg(s.left(2), s.mid(2, 2), a);
        else
            r.valor = data;
        return r;
    }
    case T::DiaMes: {
        // Only day "00" means no value. Otherwise all four characters must be digits forming a
        // date of the base year, so "2902" fails when the base year is 2013.
        if (s.left(2) == u"00")
            return r;
        const QDate data = soDigitos(s) ? QDate(anoBase, s.mid(2, 2).toInt(), s.left(2).toInt()) : QDate();
        if (data.isValid())
            r.valor = data;
        else
            r.problema = entreAspas(s) + QStringLiteral(" não é um dia e mês válidos.");
        return r;
    }
    // The size is not stored here: Leitor::ler sets the two flag columns from the raw text.
    case T::Porte:
    case T::Pular:
        return r;
    }
    return r;
}

// Columns of a field list in its table, resolved once.
QList<int> indices(const QList<CampoRais> &campos, int (*coluna)(QStringView))
{
    QList<int> r;
    for (const CampoRais &c : campos)
        r << (c.coluna ? coluna(QString::fromLatin1(c.coluna)) : -1);
    return r;
}

// One field as a layout places it: the same for every record of a file.
struct Passo {
    const CampoRais *campo;
    int coluna;       // -1: none
    int posicao;      // where it is read (1-based)
    int largura;
};

// The cursor starts at 1. Each field that applies moves it to its start plus its width, even a
// Pular field that is left out of the plan; a field that does not apply moves it by nothing. E.g.
// a field at 10 with width 5 leaves the cursor at 15, where the next Seguinte field starts. The
// plan depends only on the format, so it is built once per file.
QList<Passo> planejar(const QList<CampoRais> &campos, const QList<int> &colunas, const FormatoRais &f)
{
    QList<Passo> plano;
    int cursor = 1;
    for (int i = 0; i < campos.size(); ++i) {
        const CampoRais &c = campos[i];
        if (!CampoRaisAplica(c, f))
            continue;
        const int largura = LarguraCampoRais(c, f);
        const int pos = PosicaoCampoRais(c, f, cursor);
        cursor = pos + largura;
        if (c.tipo != T::Pular)
            plano.append({&c, colunas[i], c.tipo == T::AnoBase ? f.posicaoAno() : pos, largura});
    }
    return plano;
}

class Leitor
{
public:
    Leitor(const ContextoRais &ctx, LeituraRais &l) : ctx_(ctx), l_(l) {}

    // Reads one record into `r`; false with the failure filled in.
    bool ler(const QList<Passo> &plano, int nColunas, const QString &linha, int numero, RegistroRais &r)
    {
        // Function-local statics: the two flag columns are looked up on the first call only.
        static const int microempresa = ColunaRais1(u"Microempresa"), pequena = ColunaRais1(u"EmpresaPeqPorte");
        r.linha = numero;
        // Starts every column null, so columns the layout does not fill, such as the keys, stay
        // null.
        r.valores = QVariantList(nColunas);
        bool blocoEncerrado = false;
        for (const Passo &p : plano) {
            const CampoRais &c = *p.campo;
            // After the first Bloco field that fails, every later Bloco field of the record is
            // skipped and stays null. Fields with other tolerances are still read.
            if (blocoEncerrado && c.tolerancia == ToleranciaRais::Bloco)
                continue;
            const QStringView s = trecho(linha, p.posicao, p.largura);
            // A line that ends inside the field gives a slice shorter than the width, which tells
            // converter the field is not whole.
            const Leitura v = converter(c, s, s.size() == p.largura, p.largura, ctx_.anoBase);
            if (!v.problema.isEmpty()) {
                if (c.tolerancia == ToleranciaRais::Bloco) {
                    blocoEncerrado = true;
                    continue;
                }
                if (c.tolerancia == ToleranciaRais::Ignorar)
                    continue;
                // Fills in the failure but does not clear estabelecimentos; lerFonte's tratar does
                // that when false comes back.
                l_.falha = FalhaRais::Campo;
                l_.linhaFalha = numero;
                l_.campoFalha = QString::fromLatin1(c.coluna ? c.coluna : "");
                l_.mensagem = QStringLiteral("Arquivo da RAIS inválido: linha %1, campo \"%2\" (posição %3, %4 "
                                             "caracteres): %5")
                                  .arg(numero).arg(QString::fromUtf8(c.rotulo)).arg(p.posicao).arg(p.largura)
                                  .arg(v.problema);
                return false;
            }
            // Only an exact "1" or "2" sets Microempresa or EmpresaPeqPorte to "1"; any other
            // text, " 1" included, leaves both null.
            if (c.tipo == T::Porte) {
                if (s == u"1")
                    r.valores[microempresa] = QStringLiteral("1");
                else if (s == u"2")
                    r.valores[pequena] = QStringLiteral("1");
                continue;
            }
            if (p.coluna >= 0)
                r.valores[p.coluna] = v.valor;
        }
        return true;
    }

    // Takes a slice from a 1-based position, clipped at the end of the line. E.g. a 20-character
    // line with position 18 and width 5 gives mid(17, 3). A start outside the line, or a width of
    // 0 or less, gives an empty view.
    static QStringView trecho(QStringView s, int posicao, int largura)
    {
        const qsizetype i = posicao - 1;
        if (i < 0 || i >= s.size() || largura <= 0)
            return {};
        return s.mid(i, std::min<qsizetype>(largura, s.size() - i));
    }

private:
    const ContextoRais &ctx_;
    LeituraRais &l_;
};

// Keeps the counters and campoFalha as they are; it clears only the records gathered in memory.
void recusar(LeituraRais &l, FalhaRais f, const QString &mensagem, int linha = 0)
{
    l.falha = f;
    l.mensagem = mensagem;
    l.linhaFalha = linha;
    l.estabelecimentos.clear();
}

const QString kNaoETexto = QStringLiteral("O arquivo escolhido não é um arquivo de texto da RAIS.");

// The lines of a device as the file holds them (CR LF, LF or CR end a
// line), read in pieces: only the piece being split is held.
class LinhasRais
{
public:
    static constexpr qsizetype kPedaco = 256 * 1024;
    static constexpr qsizetype kMaximoLinha = 64 * 1024;   // a record line has some 550 characters

    // Reads the first piece and skips a UTF-8 byte-order mark, counting its three bytes in lidos_
    // so progress matches the file size.
    explicit LinhasRais(QIODevice &d) : d_(d)
    {
        encher();
        if (buf_.startsWith("\xEF\xBB\xBF")) {
            bom_ = true;
            pos_ = 3;
            lidos_ = 3;
        }
        inicio_ = QByteArrayView(buf_).sliced(pos_);
    }
    bool comBom() const { return bom_; }
    // The first bytes of the file (after a byte-order mark), before any line is taken.
    QByteArrayView inicio() const { return inicio_; }
    // A NUL among the first bytes: not a text file.
    bool binario() const { return buf_.left(kPedaco).contains('\0'); }
    // The next line, without its end; false at the end of the file, or
    // when a line is longer than any record (longa()).
    bool proxima(QByteArray &linha)
    {
        // A CR that ended the previous buffer may have its LF at the start of the next piece.
        // Skipping that LF here keeps a CR LF split between pieces from yielding an empty line.
        if (crPendente_) {
            if (pos_ >= buf_.size())
                encher();
            if (pos_ < buf_.size() && buf_[pos_] == '\n') {
                ++pos_;
                ++lidos_;
            }
            crPendente_ = false;
        }
        for (;;) {
            const char *b = buf_.constData() + pos_;
            const qsizetype n = buf_.size() - pos_;
            qsizetype i = 0;
            while (i < n && b[i] != '\n' && b[i] != '\r')
                ++i;
            // A line end was found: the line is taken without it, and a CR directly followed by LF
            // is consumed as one end.
            if (i < n) {
                linha = QByteArray(b, i);
                const bool cr = b[i] == '\r';
                pos_ += i + 1;
                lidos_ += i + 1;
                if (cr) {
                    if (pos_ < buf_.size()) {
                        if (buf_[pos_] == '\n') {
                            ++pos_;
                            ++lidos_;
                        }
                    } else {
                        crPendente_ = true;
                    }
                }
                return true;
            }
            // With no line end in more than kMaximoLinha bytes, reading stops and longa() tells
            // the caller why.
            if (n > kMaximoLinha) {
                longa_ = true;
                return false;
            }
            // At the end of the file, unfinished bytes form a last line that has no line end.
            if (fim_) {
                if (n == 0)
                    return false;
                linha = QByteArray(b, n);
                pos_ += n;
                lidos_ += n;
                return true;
            }
            // Reads another piece, and the scan restarts from pos_.
            encher();
        }
    }
    bool longa() const { return longa_; }
    qint64 lidos() const { return lidos_; }   // bytes of the lines handed out, ends included

private:
    void encher()
    {
        // Drops the bytes already handed out before appending, so the buffer holds only the
        // unfinished line plus one piece. An empty read sets fim_.
        buf_.remove(0, pos_);
        pos_ = 0;
        const QByteArray mais = d_.read(kPedaco);
        if (mais.isEmpty())
            fim_ = true;
        else
            buf_.append(mais);
    }

    QIODevice &d_;
    QByteArray buf_;
    QByteArrayView inicio_;   // valid until the first line is taken
    qsizetype pos_ = 0;
    qint64 lidos_ = 0;
    bool fim_ = false, bom_ = false, crPendente_ = false, longa_ = false;
};

// Decodes the lines of one file, whose encoding is told by its beginning:
// UTF-8 after a byte-order mark, or when every byte beyond ASCII there forms
// valid UTF-8 (a file saved again by an editor: a Windows-1252 text with
// accented letters practically never does); Windows-1252, as the RAIS
// program writes it, otherwise. A file whose beginning is plain ASCII is
// told by its first line that is not. A line that is not valid UTF-8 is
// read as Windows-1252 whatever the file's encoding.
class Decodificador
{
public:
    // With a byte-order mark UTF-8 is settled at once. Otherwise the beginning is cut at its last
    // line end; with no line end there the slice is empty, so plain ASCII, and the decision waits.
    Decodificador(LeituraRais &l, bool bom, QByteArrayView inicio) : l_(l)
    {
        if (bom) {
            l_.codificacao = CodificacaoRais::Utf8Bom;
            utf8_ = Sim;
            return;
        }
        // Whole lines only: the beginning may end inside a character.
        const qsizetype fim = std::max(inicio.lastIndexOf('\n'), inicio.lastIndexOf('\r'));
        decidir(inicio.first(std::max<qsizetype>(0, fim)));
    }

    QString operator()(const QByteArray &b)
    {
        // While undecided, each line is tried, so the first line with bytes beyond ASCII settles
        // the whole file.
        if (utf8_ == Talvez)
            decidir(b);
        // A plain ASCII line reads the same in both encodings and goes through Latin-1 directly.
        if (ascii(b))
            return QString::fromLatin1(b);
        // Even in a UTF-8 file, a line that fails to decode falls back to Windows-1252.
        if (utf8_ == Sim) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString s = utf8(b);
            if (!utf8.hasError())
                return s;
        }
        return DeWin1252(b);
    }

private:
    static bool ascii(QByteArrayView b)
    {
        for (char c : b)
            if (uchar(c) >= 0x80)
                return false;
        return true;
    }
    // ASCII input leaves the state undecided. Otherwise the state becomes Sim or Nao, and the
    // file's encoding is set to Utf8 only on Sim.
    void decidir(QByteArrayView b)
    {
        if (ascii(b))
            return;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString s = utf8(b);
        utf8_ = utf8.hasError() ? Nao : Sim;
        if (utf8_ == Sim)
            l_.codificacao = CodificacaoRais::Utf8;
    }

    LeituraRais &l_;
    enum { Talvez, Sim, Nao } utf8_ = Talvez;
};

// The eight digits of the record's CNPJ root (characters 7 to 14).
bool mesmaRaiz(QByteArrayView linha, const QByteArray &raiz)
{
    // Compares the raw bytes at characters 7 to 14 with the root's digits, so nothing is decoded.
    // A line shorter than 14 bytes never matches.
    return linha.size() >= 14 && linha.sliced(6, 8) == raiz;
}

// -1 for an unreadable count, which never equals a counter, since the counters start at 0 and only
// grow.
qint64 contagem(QStringView s)
{
    qint64 n = -1;
    return lerInteiro(s, n) ? n : -1;
}

void lerFonte(LeituraRais &l, LinhasRais &linhas, qint64 total, const ContextoRais &ctx, const DestinoRais &destino,
              const ProgressoRais &progresso)
{
    // Looks only at the first piece for NULs; tratar refuses NULs in later lines.
    if (linhas.binario()) {
        recusar(l, FalhaRais::Arquivo, kNaoETexto);
        return;
    }
    Decodificador decodificar(l, linhas.comBom(), linhas.inicio());
    QByteArray bruta, segundaBruta;
    if (!linhas.proxima(bruta) || !linhas.proxima(segundaBruta)) {
        if (linhas.longa())
            recusar(l, FalhaRais::Arquivo, kNaoETexto);
        else
            recusar(l, FalhaRais::Registro0, QString::fromUtf8(kMensagemRaisRegistro0), 1);
        return;
    }
    const QString cabecalho = decodificar(bruta);
    const QString segunda = decodificar(segundaBruta);
    l.formato = ReconhecerFormatoRais(cabecalho, segunda, ctx.anoBase);

    // Builds "NN.NNN.NNN" from header characters 7 to 14, to match the first 10 characters of the
    // stored mask, e.g. "12.345.678" from "12.345.678/0001-95".
    const QString raizArquivo = Leitor::trecho(cabecalho, 7, 2).toString() + QLatin1Char('.')
                                + Leitor::trecho(cabecalho, 9, 3).toString() + QLatin1Char('.')
                                + Leitor::trecho(cabecalho, 12, 3).toString();
    // The report's CNPJ as the mask stores it (a bare 14-digit one too).
    const QString digitos = SoDigitos(ctx.cnpj);
    // A bare 14-digit CNPJ is put through FormatarCnpj so both forms compare alike.
    const QString cnpj = digitos.size() == 14 && ctx.cnpj.size() == 14 ? FormatarCnpj(digitos) : ctx.cnpj;
    if (raizArquivo != cnpj.left(10)) {
        recusar(l, FalhaRais::Cnpj, MensagemCnpjRais(raizArquivo), 1);
        return;
    }
    const QString semEstabelecimento =
        QStringLiteral("Arquivo da RAIS inválido: linha %1: vínculo sem o registro do seu estabelecimento antes dele.");
    // The layout and the year are those of the first establishment: a bond
    // there has none before it, whatever its positions would give as a year.
    if (Leitor::trecho(segunda, 23, 1) == u"2") {
        recusar(l, FalhaRais::SemEstabelecimento, semEstabelecimento.arg(2), 2);
        return;
    }
    if (l.formato.ano != QString::number(ctx.anoBase)) {
        recusar(l, FalhaRais::Ano, MensagemAnoRais(l.formato.ano), 2);
        return;
    }
    if (Leitor::trecho(cabecalho, 23, 1) != u"0") {
        recusar(l, FalhaRais::Registro0, QString::fromUtf8(kMensagemRaisRegistro0), 1);
        return;
    }
    // The eight digits of the root, kept as bytes for mesmaRaiz.
    l.raizCnpj = SoDigitos(cnpj.left(10));
    const QByteArray raiz = l.raizCnpj.toLatin1();

    // The column indexes depend only on the tables, so they are resolved once per process. The
    // plans depend on the format and are built per file.
    static const QList<int> colunas1 = indices(CamposEstabelecimentoRais(), ColunaRais1);
    static const QList<int> colunas2 = indices(CamposVinculoRais(), ColunaRais2);
    static const int n1 = int(Esquema::Obter(u"DadosRAIS1").colunas.size());
    static const int n2 = int(Esquema::Obter(u"DadosRAIS2").colunas.size());

    const QList<Passo> plano1 = planejar(CamposEstabelecimentoRais(), colunas1, l.formato);
    const QList<Passo> plano2 = planejar(CamposVinculoRais(), colunas2, l.formato);
    Leitor leitor(ctx, l);
    QString erroDestino;
    // An empty destination function accepts the record. A refusal from it keeps the destination's
    // reason and the record's line.
    auto entregar = [&](const std::function<bool(const RegistroRais &, QString *)> &f, const RegistroRais &r) {
        if (!f || f(r, &erroDestino))
            return true;
        recusar(l, FalhaRais::Destino, erroDestino, r.linha);
        return false;
    };
    // One record line; false ends the reading (the failure filled in).
    auto tratar = [&](const QByteArray &b, int numero) {
        if (b.contains('\0')) {
            recusar(l, FalhaRais::Arquivo, kNaoETexto, numero);
            return false;
        }
        if (b.size() < 23)
            return true;
        switch (b[22]) {
        case '1': {
            ++l.registrosEstabelecimento;
            if (!mesmaRaiz(b, raiz))
                return true;
            RegistroRais e;
            // ler has already filled in the failure; clearing here completes the refusal as
            // recusar would.
            if (!leitor.ler(plano1, n1, decodificar(b), numero, e)) {
                l.estabelecimentos.clear();
                return false;
            }
            ++l.estabelecimentosLidos;
            return entregar(destino.estabelecimento, e);
        }
        case '2': {
            ++l.registrosVinculo;
            if (!mesmaRaiz(b, raiz))
                return true;
            // estabelecimentosLidos counts only the organisation's records, so a bond of it before
            // any of its establishments is refused, whatever other organisations came first.
            if (l.estabelecimentosLidos == 0) {
                recusar(l, FalhaRais::SemEstabelecimento, semEstabelecimento.arg(numero), numero);
                return false;
            }
            RegistroRais v;
            if (!leitor.ler(plano2, n2, decodificar(b), numero, v)) {
                l.estabelecimentos.clear();
                return false;
            }
            ++l.vinculosLidos;
            return entregar(destino.vinculo, v);
        }
        // Characters 24-29 must equal the type 1 records counted so far and 30-35 the type 2
        // records, of every organisation. Reading goes on after a totals record.
        case '9': {
            const QString linha = decodificar(b);
            if (contagem(Leitor::trecho(linha, 24, 6)) != l.registrosEstabelecimento) {
                recusar(l, FalhaRais::Contagem1, QString::fromUtf8(kMensagemRaisContagem1), numero);
                return false;
            }
            if (contagem(Leitor::trecho(linha, 30, 6)) != l.registrosVinculo) {
                recusar(l, FalhaRais::Contagem2, QString::fromUtf8(kMensagemRaisContagem2), numero);
                return false;
            }
            return true;
        }
        default:
            return true;
        }
    };
    if (!tratar(segundaBruta, 2))
        return;
    segundaBruta.clear();
    for (int numero = 3; linhas.proxima(bruta); ++numero) {
        if (progresso && numero % 512 == 0)
            progresso(linhas.lidos(), total);
        if (!tratar(bruta, numero))
            return;
    }
    // Tells a loop ended by an overlong line from one ended by the end of the file.
    if (linhas.longa()) {
        recusar(l, FalhaRais::Arquivo, kNaoETexto);
        return;
    }
    if (progresso)
        progresso(linhas.lidos(), std::max(total, linhas.lidos()));
}

} // namespace

QString NomeCodificacaoRais(CodificacaoRais c)
{
    switch (c) {
    case CodificacaoRais::Utf8: return QStringLiteral("UTF-8");
    case CodificacaoRais::Utf8Bom: return QStringLiteral("UTF-8 com BOM");
    case CodificacaoRais::Windows1252: break;
    }
    return QStringLiteral("Windows-1252");
}

QString MensagemArquivoRaisInacessivel(const QString &arquivo)
{
    return QStringLiteral("Não foi possível abrir o arquivo da RAIS %1.").arg(arquivo);
}

LeituraRais LerFonteRais(QIODevice &fonte, const ContextoRais &ctx, const DestinoRais &destino,
                         const ProgressoRais &progresso)
{
    LeituraRais l;
    LinhasRais linhas(fonte);
    // A sequential device has no known size, so the total is 0.
    lerFonte(l, linhas, fonte.isSequential() ? 0 : fonte.size(), ctx, destino, progresso);
    // The layout is that of a Windows-1252 file: a refusal of a file in
    // another encoding says which one it is.
    if (!l.ok() && l.falha != FalhaRais::Destino && l.codificacao != CodificacaoRais::Windows1252)
        l.mensagem += QStringLiteral("\nO arquivo está gravado em %1; o programa da RAIS grava em Windows-1252.")
                          .arg(NomeCodificacaoRais(l.codificacao));
    return l;
}

// Gathers records in a local list. The bond collector appends to the last establishment; lerFonte
// refuses a bond of the organisation before any of its establishments has been handed over, so the
// list is not empty when a bond arrives.
LeituraRais LerDeclaracaoRais(const QByteArray &conteudo, const ContextoRais &ctx, const ProgressoRais &progresso)
{
    QBuffer b;
    b.setData(conteudo);
    b.open(QIODevice::ReadOnly);
    QList<EstabelecimentoRais> lidos;
    DestinoRais d;
    d.estabelecimento = [&](const RegistroRais &r, QString *) {
        EstabelecimentoRais e;
        static_cast<RegistroRais &>(e) = r;
        lidos.append(std::move(e));
        return true;
    };
    d.vinculo = [&](const RegistroRais &r, QString *) {
        lidos.last().vinculos.append(r);
        return true;
    };
    LeituraRais l = LerFonteRais(b, ctx, d, progresso);
    // Only a successful reading publishes the gathered records, so a refusal leaves
    // estabelecimentos empty.
    if (l.ok())
        l.estabelecimentos = std::move(lidos);
    return l;
}

LeituraRais LerArquivoRais(const QString &arquivo, const ContextoRais &ctx, const ProgressoRais &progresso)
{
    // Reads the whole file into memory and parses it from a buffer. A file that cannot be opened
    // is refused with no line.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        LeituraRais l;
        recusar(l, FalhaRais::Arquivo, MensagemArquivoRaisInacessivel(arquivo));
        return l;
    }
    return LerDeclaracaoRais(f.readAll(), ctx, progresso);
}
