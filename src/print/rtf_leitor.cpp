// RTF lexer and parser: turns RTF bytes into the events of rtf::Destinatario.
// The group structure is followed with an explicit stack (capped), never by
// recursion, and every loop consumes input, so damaged data cannot hang or
// exhaust the stack.

#include "print/rtf_interno.h"
#include "text/texto.h"


#include <vector>

namespace rtf {

namespace {

// Only ASCII letters count, so any other byte after a backslash makes a control symbol instead of
// a control word.
bool ehLetra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ehDigito(char c) { return c >= '0' && c <= '9'; }

// Value of one hexadecimal digit in either case, or -1 for any other byte, which is how the \'hh
// handling detects a broken escape.
int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Returns the next token and advances pos_. The loop repeats only after consuming at least one
// byte (line breaks, NUL, broken \' escapes), so every call ends, at the latest at the end of the
// input. Texto and Binario tokens carry a byte range into the input, not a copy.
Token Lexer::proximo()
{
    Token t;
    for (;;) {
        // Set on every pass, so the position is that of the token actually returned, after any
        // line breaks skipped before it.
        t.posicao = pos_;
        if (pos_ >= n_) {
            t.tipo = Token::Fim;
            return t;
        }
        const char c = d_[pos_];
        if (c == '{') {
            ++pos_;
            t.tipo = Token::AbreGrupo;
            return t;
        }
        if (c == '}') {
            ++pos_;
            t.tipo = Token::FechaGrupo;
            return t;
        }
        // Raw CR, LF and NUL carry no content in RTF. They are dropped here, and they also end the
        // text runs below.
        if (c == '\r' || c == '\n' || c == 0) {
            ++pos_;
            continue;
        }
        if (c != '\\') {
            // A run of plain text up to the next special byte.
            const qsizetype ini = pos_;
            while (pos_ < n_) {
                const char x = d_[pos_];
                if (x == '{' || x == '}' || x == '\\' || x == '\r' || x == '\n' || x == 0)
                    break;
                ++pos_;
            }
            t.tipo = Token::Texto;
            t.inicio = ini;
            t.fim = pos_;
            return t;
        }
        // Backslash.
        ++pos_;
        if (pos_ >= n_) {
            t.tipo = Token::Fim;
            return t;
        }
        const char s = d_[pos_];
        if (!ehLetra(s)) {
            ++pos_;
            // \'hh gives one byte from two hex digits. Example: \'e9 gives a=14 and b=9, so the
            // byte is 14*16+9 = 233.
            if (s == '\'') {
                const int a = pos_ < n_ ? valorHex(d_[pos_]) : -1;
                const int b = pos_ + 1 < n_ ? valorHex(d_[pos_ + 1]) : -1;
                // With "\'4z", a=4 and b=-1. The valid digit is consumed and 'z' is read again as
                // text.
                if (a < 0 || b < 0) {
                    // Broken escape: drop it, keep what follows.
                    if (a >= 0)
                        ++pos_;
                    continue;
                }
                pos_ += 2;
                t.tipo = Token::Hex;
                t.byte = static_cast<unsigned char>(a * 16 + b);
                return t;
            }
            // Any other non-letter, including '*', '~', braces, a backslash, CR and LF, becomes a
            // control symbol that carries that one character.
            t.tipo = Token::Simbolo;
            t.simbolo = s;
            return t;
        }
        // Control word: letters, optional signed number, optional space.
        const qsizetype iniNome = pos_;
        while (pos_ < n_ && ehLetra(d_[pos_]))
            ++pos_;
        t.tipo = Token::Palavra;
        // Longer names are still consumed in full, but only their first 32 letters are kept for
        // the table lookup.
        t.palavra = QByteArray(d_ + iniNome, qMin<qsizetype>(pos_ - iniNome, 32));
        bool negativo = false;
        // A minus counts only when a digit follows it. In "\li-x" the '-' is left to be read as
        // text.
        if (pos_ + 1 < n_ && d_[pos_] == '-' && ehDigito(d_[pos_ + 1])) {
            negativo = true;
            ++pos_;
        }
        if (pos_ < n_ && ehDigito(d_[pos_])) {
            qint64 v = 0;
            while (pos_ < n_ && ehDigito(d_[pos_])) {
                // Once v passes the limit, no more digits are added, so qint64 cannot overflow
                // however long the digit run is. For example, "\fs99999999999" still gives
                // 1'000'000'000.
                if (v <= kParametroMaximo)
                    v = v * 10 + (d_[pos_] - '0');
                ++pos_;
            }
            v = qMin<qint64>(v, kParametroMaximo);
            t.temParametro = true;
            t.parametro = int(negativo ? -v : v);
        }
        // The one space that delimits a control word belongs to it. Only one is eaten; any further
        // spaces are text.
        if (pos_ < n_ && d_[pos_] == ' ')
            ++pos_;
        // The \bin length is clamped to the bytes that remain, so the token's range always lies
        // inside the input. The lexer jumps past those bytes without reading them as braces or
        // escapes. A missing or non-positive parameter gives an empty range.
        if (t.palavra == "bin") {
            // Binary data follows: never read past the end, never allocate.
            const qsizetype tam = t.temParametro && t.parametro > 0 ? t.parametro : 0;
            t.tipo = Token::Binario;
            t.inicio = pos_;
            t.fim = pos_ + qMin<qsizetype>(tam, n_ - pos_);
            pos_ = t.fim;
        }
        return t;
    }
}

// Counts braces from depth 1 using the lexer, so escaped braces and braces inside \bin data do not
// upset the count. On true the lexer stands just after the matching closing brace; on false it
// stands at the end.
bool PularGrupo(Lexer &lex)
{
    // A 64-bit counter, so the depth can grow with every '{' in the input without overflowing.
    qint64 profundidade = 1;
    for (;;) {
        const Token t = lex.proximo();
        switch (t.tipo) {
        case Token::Fim:
            return false;
        case Token::AbreGrupo:
            ++profundidade;
            break;
        case Token::FechaGrupo:
            if (--profundidade == 0)
                return true;
            break;
        default:
            break;
        }
    }
}

// Falls back to the \deff font when the number has no entry, and returns null only when neither
// exists. The pointer refers into the hash and must not be kept across changes to fontes.
const Fonte *Tabelas::fonte(int numero) const
{
    auto it = fontes.constFind(numero);
    if (it == fontes.constEnd())
        it = fontes.constFind(fontePadrao);
    return it == fontes.constEnd() ? nullptr : &it.value();
}

// An out-of-range index, including -1 for "none", gives nullopt, just as an automatic entry does.
std::optional<QRgb> Tabelas::cor(int indice) const
{
    if (indice < 0 || indice >= cores.size())
        return std::nullopt;
    return cores.at(indice);
}

namespace {

// What a control word does.
enum class Acao {
    Nada,
    Destino,          // skip the group
    TabelaFontes,
    TabelaCores,
    Deff,
    PaginaCodigo,
    Fonte,
    Charset,
    Vermelho, Verde, Azul,
    Negrito, Italico, Sublinhado, SemSublinhado, Tachado, Oculto,
    Tamanho, CorTexto, CorFundo,
    Sobrescrito, Subscrito, SemVertical,
    Plain,
    Pard, Par, Linha, Tab, Secao,
    Esquerda, Centro, Direita, Justificado,
    RecuoEsq, RecuoDir, PrimeiraLinha, Antes, Depois, EntreLinhas, Multiplo,
    Trowd, Cellx, Celula, LinhaTabela, EmTabela, CelulaAninhada, LinhaAninhada,
    BordaAlvo,
    Pagina, QuebraAntes,
    Unicode, Uc,
    Caractere,        // \emdash, \bullet...: a fixed character
};

// A table entry: the action and, for Acao::Caractere only, the UTF-16 unit it inserts.
struct Entrada {
    Acao acao;
    char16_t caractere = 0;
};

// Built once on the first call and shared after that. Lookup uses the exact control word, which
// may be truncated to 32 letters.
const QHash<QByteArray, Entrada> &tabelaPalavras()
{
    static const QHash<QByteArray, Entrada> tabela = [] {
        QHash<QByteArray, Entrada> t;
        // When met in any group but the document group, each of these words discards the rest of
        // its group, so its text never reaches the receiver.
        const char *destinos[] = {
            "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
            "footerl", "footerr", "footerf", "footnote", "annotation", "atnid",
            "atnauthor", "atndate", "atnref", "atrfstart", "atrfend", "xe", "tc", "txe",
            "rxe", "pn", "pntxta", "pntxtb", "listtable", "listoverridetable",
            "revtbl", "rsidtbl", "latentstyles", "themedata", "colorschememapping",
            "datastore", "xmlnstbl", "fldinst", "template", "filetbl", "private",
            "pgdsctbl", "generator", "objdata", "objclass", "result",
            "mmathPr", "docvar", "userprops", "bkmkstart", "bkmkend", "fchars",
            "lchars", "pnseclvl", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "ftncn",
            "aftncn", "title", "author", "operator", "keywords", "comment", "subject",
            "doccomm", "company", "category", "manager", "hlinkbase", "falt",
            "panose", "fontemb", "fontfile", "leveltext", "levelnumbers", "shpinst",
            "shprslt", "sp", "sn", "sv", "picprop", "blipuid", "listpicture",
            "pgptbl", "defchp", "defpap", "ud", "protusertbl", "wgrffmtfilter",
            "printim", "revtim", "creatim", "buptim", "nesttableprops", "fldtype",
            "ffdeftext", "ffformat", "ffhelptext", "ffstattext", "ffentrymcr",
            "ffexitmcr", "ffname", "formfield", "do", "mhtmltag", "htmltag",
            "passwordhash", "xmlattrname", "xmlattrvalue",
        };
        for (const char *d : destinos)
            t.insert(d, {Acao::Destino});
        t.insert("fonttbl", {Acao::TabelaFontes});
        t.insert("colortbl", {Acao::TabelaCores});
        t.insert("deff", {Acao::Deff});
        t.insert("ansicpg", {Acao::PaginaCodigo});
        t.insert("f", {Acao::Fonte});
        t.insert("fcharset", {Acao::Charset});
        t.insert("red", {Acao::Vermelho});
        t.insert("green", {Acao::Verde});
        t.insert("blue", {Acao::Azul});
        t.insert("b", {Acao::Negrito});
        t.insert("i", {Acao::Italico});
        const char *sublinhados[] = {
            "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
            "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash",
            "ululdbwave", "ulw", "ulwave"};
        for (const char *u : sublinhados)
            t.insert(u, {Acao::Sublinhado});
        t.insert("ulnone", {Acao::SemSublinhado});
        t.insert("strike", {Acao::Tachado});
        t.insert("striked", {Acao::Tachado});
        t.insert("v", {Acao::Oculto});
        t.insert("fs", {Acao::Tamanho});
        t.insert("cf", {Acao::CorTexto});
        // \highlight, \cb and \chcbpat all set the same background colour index.
        t.insert("highlight", {Acao::CorFundo});
        t.insert("cb", {Acao::CorFundo});
        t.insert("chcbpat", {Acao::CorFundo});
        t.insert("super", {Acao::Sobrescrito});
        t.insert("sub", {Acao::Subscrito});
        t.insert("nosupersub", {Acao::SemVertical});
        t.insert("plain", {Acao::Plain});
        t.insert("pard", {Acao::Pard});
        t.insert("par", {Acao::Par});
        t.insert("sect", {Acao::Secao});
        t.insert("line", {Acao::Linha});
        t.insert("tab", {Acao::Tab});
        t.insert("ql", {Acao::Esquerda});
        t.insert("qc", {Acao::Centro});
        t.insert("qr", {Acao::Direita});
        t.insert("qj", {Acao::Justificado});
        t.insert("qd", {Acao::Justificado});
        t.insert("li", {Acao::RecuoEsq});
        t.insert("lin", {Acao::RecuoEsq});
        t.insert("ri", {Acao::RecuoDir});
        t.insert("rin", {Acao::RecuoDir});
        t.insert("fi", {Acao::PrimeiraLinha});
        t.insert("sb", {Acao::Antes});
        t.insert("sa", {Acao::Depois});
        t.insert("sl", {Acao::EntreLinhas});
        t.insert("slmult", {Acao::Multiplo});
        t.insert("trowd", {Acao::Trowd});
        t.insert("cellx", {Acao::Cellx});
        t.insert("cell", {Acao::Celula});
        t.insert("row", {Acao::LinhaTabela});
        t.insert("intbl", {Acao::EmTabela});
        t.insert("nestcell", {Acao::CelulaAninhada});
        t.insert("nestrow", {Acao::LinhaAninhada});
        // Border target words only arm bordaAlvo_. The \brdr style word that follows, handled in
        // palavra(), decides whether the row gets borders.
        const char *alvos[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr", "trbrdrt",
                               "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv"};
        for (const char *a : alvos)
            t.insert(a, {Acao::BordaAlvo});
        t.insert("page", {Acao::Pagina});
        t.insert("pagebb", {Acao::QuebraAntes});
        t.insert("u", {Acao::Unicode});
        t.insert("uc", {Acao::Uc});
        t.insert("emdash", {Acao::Caractere, 0x2014});
        t.insert("endash", {Acao::Caractere, 0x2013});
        t.insert("lquote", {Acao::Caractere, 0x2018});
        t.insert("rquote", {Acao::Caractere, 0x2019});
        t.insert("ldblquote", {Acao::Caractere, 0x201C});
        t.insert("rdblquote", {Acao::Caractere, 0x201D});
        t.insert("bullet", {Acao::Caractere, 0x2022});
        t.insert("emspace", {Acao::Caractere, 0x2003});
        t.insert("enspace", {Acao::Caractere, 0x2002});
        t.insert("qmspace", {Acao::Caractere, 0x2005});
        t.insert("zwj", {Acao::Caractere, 0x200D});
        t.insert("zwnj", {Acao::Caractere, 0x200C});
        return t;
    }();
    return tabela;
}

// Control words that open an embedded object or picture group.
bool ehPalavraObjeto(const QByteArray &p)
{
    // A group starting with one of these words, optionally after \*, is taken whole by
    // tentarObjeto instead of being parsed.
    return p == "object" || p == "pict" || p == "shppict" || p == "nonshppict" || p == "shp";
}

// Where the current group's characters go: the body text, the font table or the colour table.
enum class Destino : quint8 { Texto, TabelaFontes, TabelaCores };

// Per-group state. It is copied from the parent when a group opens and dropped when it closes,
// which gives RTF formatting its scope.
struct EstadoGrupo {
    Destino destino = Destino::Texto;
    EstadoCaractere c;
    EstadoParagrafo p;
    int uc = 1;            // bytes of fallback after \uN
    // Counting tokens lets \* be recognised only as a group's first token, and an unknown word
    // only as the token right after it.
    int tokens = 0;        // tokens read in this group so far
    bool asterisco = false;
    bool entradaFonte = false;   // group of one font table entry
};

// Drives the lexer over the whole input, keeps one EstadoGrupo per open brace in pilha_, and sends
// events to the Destinatario. Text is buffered while the character format stays the same: raw
// bytes go into bytesPendentes_ and converted text into textoPendente_. descarregar() flushes the
// buffer before every structural event, so the receiver sees text and breaks in document order.
class Leitor
{
public:
    // The receiver gets pointers to the tables and row definition that this reader owns. They are
    // valid only as long as the reader exists.
    Leitor(const QByteArray &rtf, Destinatario &d) : dados_(rtf), lex_(rtf), d_(d)
    {
        d_.tabelas = &tabelas_;
        d_.linha = &linha_;
    }

    ResultadoAnalise executar();

private:
    // Duplicates are dropped, so repeated damage of one kind gives a single message.
    void aviso(const QString &texto)
    {
        if (!resultado_.avisos.contains(texto))
            resultado_.avisos << texto;
    }
    // Precondition: the stack is not empty.
    EstadoGrupo &estado() { return pilha_.back(); }

    void abrirGrupo(const Token &t);
    void fecharGrupo();
    void palavra(const Token &t);
    void simbolo(char s);
    void textoBytes(const char *p, qsizetype n);
    void byteTexto(unsigned char b);
    void unicode(char16_t u);
    void descarregar();
    void converterBytes();
    void prepararTexto();
    void pularRestoDoGrupo();
    bool tentarObjeto(qsizetype posAbre);
    void terminarFonte();

    // The caller's bytes, held by reference. Token ranges are indexes into them.
    const QByteArray &dados_;
    Lexer lex_;
    Destinatario &d_;
    ResultadoAnalise resultado_;
    std::vector<EstadoGrupo> pilha_;
    Tabelas tabelas_;
    DefinicaoLinha linha_;
    // True after a border target word, until its style word arrives or \trowd starts a new row.
    bool bordaAlvo_ = false;
    bool terminado_ = false;
    int pularBytes_ = 0;

    // Text waiting to be sent, all with the same character format.
    QByteArray bytesPendentes_;
    // Text already converted to UTF-16 but not yet sent.
    QString textoPendente_;
    EstadoCaractere cPendente_;
    EstadoParagrafo pPendente_;
    // Taken by prepararTexto() from the font of cPendente_.
    bool fonteSimbolo_ = false;
    QString nomeFonteSimbolo_;

    // Font table entry being read.
    int fonteNumero_ = 0;
    QByteArray fonteNome_;
    bool fonteSimbolica_ = false;
    // True from the start of a font table entry until terminarFonte() stores it.
    bool fonteAberta_ = false;

    // Colour table entry being read.
    int vermelho_ = 0, verde_ = 0, azul_ = 0;
    // Whether any of \red, \green or \blue appeared in the current entry. A bare ";" gives an
    // automatic colour.
    bool corDefinida_ = false;
};

// Skips the signature prefix, then reads tokens until the input ends or the document group closes.
// The receiver's fim is called from fecharGrupo or after the loop, never from both.
ResultadoAnalise Leitor::executar()
{
    pilha_.reserve(64);
    // Signature: optional blanks/BOM, then "{\rtf".
    qsizetype ini = 0;
    // UTF-8 byte order mark.
    if (dados_.startsWith("\xEF\xBB\xBF"))
        ini = 3;
    while (ini < dados_.size() && (dados_[ini] == ' ' || dados_[ini] == '\t' || dados_[ini] == '\r'
                                   || dados_[ini] == '\n'))
        ++ini;
    // The header is only reported. Parsing goes on even without "{\rtf", so any brace-delimited
    // input is read.
    resultado_.cabecalho = dados_.mid(ini, 5) == "{\\rtf";
    lex_.irPara(ini);

    while (!terminado_) {
        const Token t = lex_.proximo();
        if (t.tipo == Token::Fim)
            break;
        if (pilha_.empty() && t.tipo != Token::AbreGrupo) {
            // Text before the document group: ignore it.
            continue;
        }
        switch (t.tipo) {
        case Token::AbreGrupo:
            abrirGrupo(t);
            break;
        case Token::FechaGrupo:
            fecharGrupo();
            break;
        case Token::Palavra:
            if (pularBytes_ > 0) {
                --pularBytes_;
                break;
            }
            palavra(t);
            break;
        case Token::Simbolo:
            if (pularBytes_ > 0) {
                --pularBytes_;
                break;
            }
            simbolo(t.simbolo);
            break;
        case Token::Hex:
            if (pularBytes_ > 0) {
                --pularBytes_;
                break;
            }
            // Counted before byteTexto, so \* detection knows the group already has content.
            ++estado().tokens;
            byteTexto(t.byte);
            break;
        case Token::Texto:
            ++estado().tokens;
            // textoBytes drops any fallback bytes at the start of the run.
            textoBytes(dados_.constData() + t.inicio, t.fim - t.inicio);
            break;
        case Token::Binario:
            // Binary data is never text; here it only uses up one fallback unit.
            if (pularBytes_ > 0)
                --pularBytes_;
            ++estado().tokens;
            break;
        case Token::Fim:
            break;
        }
    }
    // The input ended with groups still open. What was read is flushed, and fim gets the innermost
    // group's paragraph state.
    if (!pilha_.empty()) {
        aviso(QStringLiteral("O texto RTF está incompleto: faltam fechamentos de grupo."));
        descarregar();
        const EstadoParagrafo p = estado().p;
        d_.fim(p);
    } else if (!terminado_) {
        aviso(QStringLiteral("O texto RTF está vazio ou danificado."));
        d_.fim(EstadoParagrafo{});
    }
    return resultado_;
}

void Leitor::abrirGrupo(const Token &t)
{
    pularBytes_ = 0;
    if (!pilha_.empty()) {
        ++estado().tokens;
        // Objects are captured only in body text. Inside the font or colour table, a group is
        // parsed normally.
        if (estado().destino == Destino::Texto && tentarObjeto(t.posicao))
            return;
    }
    // Past the cap, the group is skipped with the lexer instead of pushed, so pilha_ never holds
    // more than kProfundidadeMaxima states.
    if (int(pilha_.size()) >= kProfundidadeMaxima) {
        aviso(QStringLiteral("O texto RTF tem grupos aninhados demais; parte dele foi ignorada."));
        PularGrupo(lex_);
        return;
    }
    EstadoGrupo novo = pilha_.empty() ? EstadoGrupo{} : estado();
    novo.tokens = 0;
    novo.asterisco = false;
    // A group directly inside \fonttbl is one font entry. Any entry still open, such as a font not
    // ended by ';', is stored first.
    novo.entradaFonte = !pilha_.empty() && estado().destino == Destino::TabelaFontes;
    if (novo.entradaFonte) {
        terminarFonte();
        fonteAberta_ = true;
    }
    pilha_.push_back(novo);
}

// Called only with a non-empty stack. A font entry group that ends without ';' is stored here.
void Leitor::fecharGrupo()
{
    pularBytes_ = 0;
    if (estado().entradaFonte)
        terminarFonte();
    // Only the outermost group triggers fim. terminado_ stops the loop in executar, so bytes after
    // it are ignored.
    if (pilha_.size() == 1) {
        // The document group closed: what follows is ignored.
        descarregar();
        const EstadoParagrafo p = estado().p;
        d_.fim(p);
        terminado_ = true;
    }
    pilha_.pop_back();
}

// Called once a group's first tokens show it is to be skipped. On success the group is closed
// through fecharGrupo, so its state is popped and any font entry is stored.
void Leitor::pularRestoDoGrupo()
{
    if (!PularGrupo(lex_)) {
        // The input ended inside the skipped group.
        pilha_.resize(1);
        return;
    }
    fecharGrupo();
}

// Decodes the collected name as Windows-1252, drops control characters, the object mark and
// surrogates, and collapses blanks. A name that ends up empty stores nothing.
void Leitor::terminarFonte()
{
    if (!fonteAberta_)
        return;
    fonteAberta_ = false;
    QString nome;
    for (QChar ch : DeWin1252(fonteNome_))
        if (ch.unicode() >= 0x20 && ch != QChar::ObjectReplacementCharacter && !ch.isSurrogate())
            nome.append(ch);
    nome = nome.simplified();
    fonteNome_.clear();
    if (nome.isEmpty())
        return;
    Fonte f;
    f.nome = nome;
    const QString baixo = nome.toLower();
    // For example, "Wingdings 2" lower-cased starts with "wingdings", so it counts as symbolic
    // even when \fcharset was not 2.
    f.simbolo = fonteSimbolica_ || baixo == QLatin1String("symbol") || baixo.startsWith(QLatin1String("wingdings"))
        || baixo == QLatin1String("webdings");
    // A later entry with the same number replaces the earlier one.
    tabelas_.fontes.insert(fonteNumero_, f);
    fonteSimbolica_ = false;
}

// Peeks after "{": an embedded object or picture group is taken whole.
bool Leitor::tentarObjeto(qsizetype posAbre)
{
    // The position just after "{". It is restored when the group is not an object.
    const qsizetype volta = lex_.posicao();
    Token t = lex_.proximo();
    if (t.tipo == Token::Simbolo && t.simbolo == '*')
        t = lex_.proximo();
    if (t.tipo != Token::Palavra || !ehPalavraObjeto(t.palavra)) {
        lex_.irPara(volta);
        return false;
    }
    const QByteArray tipo = t.palavra;
    // Skips from the keyword to the matching brace. On failure the lexer moves to the end, so the
    // main loop stops.
    if (!PularGrupo(lex_)) {
        aviso(QStringLiteral("Um objeto incorporado estava incompleto e foi descartado."));
        lex_.irPara(dados_.size());
        return true;
    }
    qsizetype fimGrupo = lex_.posicao();
    if (tipo == "shppict") {
        // Word writes a metafile copy for older readers right after the
        // picture: both belong to the same object.
        qsizetype p = fimGrupo;
        while (p < dados_.size() && (dados_[p] == '\r' || dados_[p] == '\n' || dados_[p] == ' '))
            ++p;
        // The 12 bytes are exactly "{\nonshppict". The lexer is placed after its brace so
        // PularGrupo starts at depth 1. If that group never closes, only the \shppict group is
        // taken.
        if (dados_.mid(p, 12) == "{\\nonshppict") {
            lex_.irPara(p + 1);
            if (PularGrupo(lex_))
                fimGrupo = lex_.posicao();
            else
                lex_.irPara(fimGrupo);
        }
    }

    Objeto obj;
    // The object's full RTF, from its "{" to its closing "}", kept as bytes.
    obj.rtf = dados_.mid(posAbre, fimGrupo - posAbre);

    // Look for a displayable picture and the display size.
    Lexer sub(obj.rtf);
    sub.proximo();   // the opening brace
    // Depth inside obj.rtf. profPict is the depth of the \pict group being read, or -1 outside
    // one.
    int profundidade = 1;
    int profPict = -1;
    const char *formato = nullptr;
    QByteArray hex;
    QByteArray binario;
    // The picture's goal size in twips and its percent scales. objL and objA hold the object's own
    // \objw and \objh as a fallback.
    int goalL = 0, goalA = 0, escalaX = 100, escalaY = 100;
    int objL = 0, objA = 0;
    bool achou = false;
    while (profundidade > 0) {
        const Token s = sub.proximo();
        if (s.tipo == Token::Fim)
            break;
        if (s.tipo == Token::AbreGrupo) {
            ++profundidade;
            continue;
        }
        if (s.tipo == Token::FechaGrupo) {
            // Leaving a \pict group. The first PNG or JPEG picture with data wins; once achou is
            // set, later pictures are not examined.
            if (profundidade == profPict) {
                profPict = -1;
                if (formato && !achou) {
                    // \bin data takes precedence over hex text. QByteArray::fromHex skips
                    // characters that are not hex digits.
                    QByteArray dadosImg = binario.isEmpty() ? QByteArray::fromHex(hex) : binario;
                    if (!dadosImg.isEmpty()) {
                        obj.imagem = dadosImg;
                        obj.formatoImagem = formato;
                        achou = true;
                    }
                }
                // The size comes from the kept picture, or from the latest picture while none is
                // kept. Example: \picwgoal1440 with \picscalex50 gives 1440*50/100 = 720 twips.
                // The bounds of 1'000'000 and 1000 keep the product within int.
                if (!achou || obj.larguraTwips == 0) {
                    obj.larguraTwips = goalL * escalaX / 100;
                    obj.alturaTwips = goalA * escalaY / 100;
                }
                hex.clear();
                binario.clear();
            }
            --profundidade;
            continue;
        }
        if (s.tipo == Token::Palavra) {
            const QByteArray &w = s.palavra;
            // Once a picture is kept, a later \pict is not examined.
            if (w == "pict" && !achou) {
                profPict = profundidade;
                formato = nullptr;
                goalL = goalA = 0;
                escalaX = escalaY = 100;
            } else if (profundidade == profPict) {
                const int v = s.temParametro ? qBound(0, s.parametro, 1'000'000) : 0;
                if (w == "pngblip")
                    formato = "PNG";
                else if (w == "jpegblip")
                    formato = "JPG";
                else if (w == "picwgoal")
                    goalL = v;
                else if (w == "pichgoal")
                    goalA = v;
                else if (w == "picscalex" && v > 0)
                    escalaX = qMin(v, 1000);
                else if (w == "picscaley" && v > 0)
                    escalaY = qMin(v, 1000);
            } else if (w == "objw") {
                objL = s.temParametro ? qBound(0, s.parametro, 1'000'000) : 0;
            } else if (w == "objh") {
                objA = s.temParametro ? qBound(0, s.parametro, 1'000'000) : 0;
            }
            continue;
        }
        // Data of a recognised format is collected. Hex text is stored raw and decoded when the
        // group closes.
        if (profundidade == profPict && formato) {
            if (s.tipo == Token::Texto)
                hex.append(obj.rtf.constData() + s.inicio, s.fim - s.inicio);
            else if (s.tipo == Token::Binario)
                binario.append(obj.rtf.constData() + s.inicio, s.fim - s.inicio);
        }
    }
    // Without a usable picture size, \objw and \objh are used. Both may be 0, which means unknown.
    if (obj.larguraTwips <= 0 || obj.alturaTwips <= 0) {
        obj.larguraTwips = objL;
        obj.alturaTwips = objA;
    }

    // Pending text is sent first so the object follows it. The object takes the current group's
    // formats.
    descarregar();
    ++estado().tokens;
    d_.objeto(obj, estado().c, estado().p);
    return true;
}

// Moves buffered bytes into textoPendente_. In a symbol font each byte is mapped by
// CaractereSimbolo; a byte with no mapping takes the Windows-1252 character at the same index.
void Leitor::converterBytes()
{
    if (bytesPendentes_.isEmpty())
        return;
    if (fonteSimbolo_) {
        const QString comum = DeWin1252(bytesPendentes_);
        for (qsizetype i = 0; i < bytesPendentes_.size(); ++i) {
            const char16_t u =
                CaractereSimbolo(nomeFonteSimbolo_, static_cast<unsigned char>(bytesPendentes_[i]));
            textoPendente_.append(u ? QChar(u) : comum.at(i));
        }
    } else {
        textoPendente_.append(DeWin1252(bytesPendentes_));
    }
    bytesPendentes_.clear();
}

// A change of character format starts a new pending run.
void Leitor::prepararTexto()
{
    const EstadoGrupo &e = estado();
    if (!(e.c == cPendente_)) {
        descarregar();
        cPendente_ = e.c;
        const Fonte *f = tabelas_.fonte(e.c.fonte);
        fonteSimbolo_ = f && f->simbolo;
        nomeFonteSimbolo_ = f ? f->nome : QString();
    }
    // The paragraph format is taken only while the buffer is empty, so a run keeps the format that
    // held at its first character.
    if (textoPendente_.isEmpty() && bytesPendentes_.isEmpty())
        pPendente_ = e.p;
}

// Sends all pending text as one texto event and empties both buffers. It does nothing when no text
// is pending.
void Leitor::descarregar()
{
    converterBytes();
    if (textoPendente_.isEmpty())
        return;
    // Unpaired surrogates (a damaged \uN pair) become U+FFFD.
    for (qsizetype i = 0; i < textoPendente_.size(); ++i) {
        const QChar ch = textoPendente_.at(i);
        // A valid high-low surrogate pair is skipped as a unit.
        if (ch.isHighSurrogate() && i + 1 < textoPendente_.size() && textoPendente_.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate())
            textoPendente_[i] = QChar(QChar::ReplacementCharacter);
    }
    d_.texto(textoPendente_, cPendente_, pPendente_);
    textoPendente_.clear();
}

// Makes the pending text match the current format before adding to it.
void Leitor::byteTexto(unsigned char b)
{
    // Routes one byte by destination: to the font name, to the colour table separator, or to body
    // text.
    EstadoGrupo &e = estado();
    if (e.destino == Destino::TabelaFontes) {
        // ';' ends the current font entry.
        if (b == ';') {
            terminarFonte();
        } else {
            if (!fonteAberta_)
                fonteAberta_ = true;
            // Names are capped at 256 bytes; extra bytes are dropped.
            if (fonteNome_.size() < 256)
                fonteNome_.append(char(b));
        }
        return;
    }
    if (e.destino == Destino::TabelaCores) {
        // Each ';' appends one colour, so index 0 is whatever came before the first ';'. Example:
        // "\colortbl;\red255\green0\blue0;" gives [nullopt, red].
        if (b == ';') {
            tabelas_.cores.append(corDefinida_ ? std::optional<QRgb>(qRgb(vermelho_, verde_, azul_))
                                               : std::nullopt);
            vermelho_ = verde_ = azul_ = 0;
            corDefinida_ = false;
        }
        return;
    }
    // Hidden text and control bytes other than tab are dropped. Every other byte is buffered raw
    // and decoded later.
    if (e.c.oculto || (b < 0x20 && b != '\t'))
        return;
    prepararTexto();
    bytesPendentes_.append(char(b));
}

void Leitor::textoBytes(const char *p, qsizetype n)
{
    qsizetype i = 0;
    if (pularBytes_ > 0) {
        const qsizetype k = qMin<qsizetype>(pularBytes_, n);
        pularBytes_ -= int(k);
        i = k;
    }
    for (; i < n; ++i)
        byteTexto(static_cast<unsigned char>(p[i]));
}

// Adds one UTF-16 unit. A surrogate pair arrives as two calls and is checked later in descarregar.
void Leitor::unicode(char16_t u)
{
    EstadoGrupo &e = estado();
    if (e.destino == Destino::TabelaFontes) {
        // Font names are kept in Windows-1252 form.
        const QByteArray b = ParaWin1252(QString(QChar(u)));
        if (fonteNome_.size() < 256)
            fonteNome_.append(b);
        fonteAberta_ = true;
        return;
    }
    // The colour table ignores characters, and so does hidden text.
    if (e.destino != Destino::Texto || e.c.oculto)
        return;
    // Characters a document cannot hold as text: controls (they would split
    // blocks), the object mark, non-characters.
    if ((u < 0x20 && u != '\t') || u == QChar::ObjectReplacementCharacter || u == 0xFFFE || u == 0xFFFF)
        return;
    // A paragraph separator in the text becomes a line break instead of splitting the paragraph.
    if (u == QChar::ParagraphSeparator)
        u = QChar::LineSeparator;
    prepararTexto();
    converterBytes();   // text collected so far keeps its order
    // Symbol fonts written as Unicode use the private area U+F020..U+F0FF.
    if (fonteSimbolo_ && u >= 0xF020 && u <= 0xF0FF) {
        const char16_t s = CaractereSimbolo(nomeFonteSimbolo_, static_cast<unsigned char>(u & 0xFF));
        u = s ? s : char16_t(u & 0xFF);
    }
    textoPendente_.append(QChar(u));
}

void Leitor::simbolo(char s)
{
    EstadoGrupo &e = estado();
    ++e.tokens;
    switch (s) {
    case '*':
        // \* counts only as the group's first token; anywhere else it has no effect.
        if (e.tokens == 1)
            e.asterisco = true;
        return;
    // Escaped braces and backslashes are literal. They are routed like any other byte, so they
    // also work inside font names.
    case '\\':
    case '{':
    case '}':
        byteTexto(static_cast<unsigned char>(s));
        return;
    // \~ gives a non-breaking space, \- a soft hyphen and \_ a non-breaking hyphen.
    case '~':
        unicode(0x00A0);
        return;
    case '-':
        unicode(0x00AD);
        return;
    case '_':
        unicode(0x2011);
        return;
    // A backslash before a raw line break acts as a paragraph mark.
    case '\r':
    case '\n':
        if (e.destino == Destino::Texto) {
            descarregar();
            d_.paragrafo(e.p, e.c);
        }
        return;
    case '\t':
        unicode('\t');
        return;
    default:
        return;
    }
}

void Leitor::palavra(const Token &t)
{
    EstadoGrupo &e = estado();
    ++e.tokens;
    // Border style words (\brdrs, \brdrdb...) after a cell border target.
    if (bordaAlvo_ && t.palavra.startsWith("brdr")) {
        if (t.palavra == "brdrnone" || t.palavra == "brdrnil") {
            bordaAlvo_ = false;
        } else if (t.palavra != "brdrw" && t.palavra != "brdrcf" && t.palavra != "brdrsp") {
            linha_.bordas = true;
            bordaAlvo_ = false;
        }
    }
    const auto &tabela = tabelaPalavras();
    const auto it = tabela.constFind(t.palavra);
    if (it == tabela.constEnd()) {
        // Unknown destination marked ignorable: skip its group.
        if (e.asterisco && e.tokens <= 2 && pilha_.size() > 1)
            pularRestoDoGrupo();
        return;
    }
    const Entrada entrada = it.value();
    const int v = t.parametro;
    // RTF toggles: no parameter or a non-zero one turns the property on, and "0" turns it off, as
    // in \b0.
    const bool liga = !t.temParametro || v != 0;
    EstadoCaractere &c = e.c;
    EstadoParagrafo &p = e.p;

    switch (entrada.acao) {
    case Acao::Nada:
        return;
    case Acao::Destino:
        // A destination skips its group; never the document group itself.
        if (pilha_.size() > 1)
            pularRestoDoGrupo();
        return;
    case Acao::TabelaFontes:
        e.destino = Destino::TabelaFontes;
        return;
    case Acao::TabelaCores:
        e.destino = Destino::TabelaCores;
        vermelho_ = verde_ = azul_ = 0;
        corDefinida_ = false;
        return;
    case Acao::Deff:
        // v is 0 when the word has no parameter.
        tabelas_.fontePadrao = v;
        return;
    case Acao::PaginaCodigo:
        if (t.temParametro && v != 1252)
            aviso(QStringLiteral("O texto RTF usa a página de código %1; foi lido como Windows-1252.").arg(v));
        return;
    // Inside the font table, \f stores any previous entry and starts a new one. Elsewhere it
    // selects the font.
    case Acao::Fonte:
        if (e.destino == Destino::TabelaFontes) {
            terminarFonte();
            fonteNumero_ = v;
            fonteAberta_ = true;
            fonteSimbolica_ = false;
        } else {
            c.fonte = v;
        }
        return;
    case Acao::Charset:
        if (e.destino == Destino::TabelaFontes)
            fonteSimbolica_ = v == 2;
        return;
    case Acao::Vermelho:
    case Acao::Verde:
    case Acao::Azul:
        if (e.destino == Destino::TabelaCores) {
            const int x = qBound(0, v, 255);
            if (entrada.acao == Acao::Vermelho)
                vermelho_ = x;
            else if (entrada.acao == Acao::Verde)
                verde_ = x;
            else
                azul_ = x;
            corDefinida_ = true;
        }
        return;
    default:
        break;
    }
    if (e.destino != Destino::Texto && entrada.acao != Acao::Unicode && entrada.acao != Acao::Uc)
        return;

    switch (entrada.acao) {
    case Acao::Negrito: c.negrito = liga; break;
    case Acao::Italico: c.italico = liga; break;
    case Acao::Sublinhado: c.sublinhado = liga; break;
    case Acao::SemSublinhado: c.sublinhado = false; break;
    case Acao::Tachado: c.tachado = liga; break;
    case Acao::Oculto: c.oculto = liga; break;
    // Without a parameter, the size returns to the default of 24 half points.
    case Acao::Tamanho: c.meiosPontos = t.temParametro ? qBound(2, v, 3276) : 24; break;
    case Acao::CorTexto: c.corTexto = t.temParametro ? qBound(-1, v, 100000) : -1; break;
    case Acao::CorFundo: c.corFundo = t.temParametro ? qBound(-1, v, 100000) : -1; break;
    case Acao::Sobrescrito: c.vertical = liga ? 1 : 0; break;
    case Acao::Subscrito: c.vertical = liga ? 2 : 0; break;
    case Acao::SemVertical: c.vertical = 0; break;
    // \plain resets the character format but uses the document's default font instead of -1.
    case Acao::Plain:
        c = EstadoCaractere{};
        c.fonte = tabelas_.fontePadrao;
        break;
    case Acao::Pard: p = EstadoParagrafo{}; break;
    case Acao::Esquerda: p.alinhamento = 0; break;
    case Acao::Centro: p.alinhamento = 1; break;
    case Acao::Direita: p.alinhamento = 2; break;
    case Acao::Justificado: p.alinhamento = 3; break;
    case Acao::RecuoEsq: p.recuoEsquerdo = qBound(-31680, v, 31680); break;
    case Acao::RecuoDir: p.recuoDireito = qBound(-31680, v, 31680); break;
    case Acao::PrimeiraLinha: p.primeiraLinha = qBound(-31680, v, 31680); break;
    case Acao::Antes: p.espacoAntes = qBound(0, v, 31680); break;
    case Acao::Depois: p.espacoDepois = qBound(0, v, 31680); break;
    case Acao::EntreLinhas: p.entreLinhas = qBound(-31680, v, 31680); break;
    case Acao::Multiplo: p.entreLinhasMultiplo = liga; break;
    case Acao::EmTabela: p.emTabela = liga; break;
    case Acao::QuebraAntes: p.quebraAntes = liga; break;
    // \trowd starts a fresh row definition. The receiver sees this same linha_ object through its
    // pointer.
    case Acao::Trowd:
        linha_ = DefinicaoLinha{};
        bordaAlvo_ = false;
        break;
    case Acao::Cellx:
        // At most 4096 boundaries are kept, each clamped to 64 columns of the maximum width.
        if (linha_.limites.size() < 4096)
            linha_.limites.append(qBound(0, v, kColunasMaximas * kLarguraMaximaColuna));
        break;
    case Acao::BordaAlvo: bordaAlvo_ = true; break;
    case Acao::Par:
    case Acao::Secao:
        descarregar();
        d_.paragrafo(p, c);
        break;
    // Nested tables are flattened: a nested row ends a paragraph, and a nested cell becomes a tab.
    case Acao::LinhaAninhada:
        descarregar();
        d_.paragrafo(p, c);
        break;
    case Acao::Linha: unicode(QChar::LineSeparator); break;
    case Acao::Tab:
    case Acao::CelulaAninhada:
        unicode('\t');
        break;
    case Acao::Celula:
        descarregar();
        d_.celula(p, c);
        break;
    case Acao::LinhaTabela:
        descarregar();
        d_.fimLinhaTabela();
        break;
    case Acao::Pagina:
        descarregar();
        d_.quebraPagina(p, c);
        break;
    case Acao::Unicode: {
        int u = qBound(-32768, v, 65535);
        if (u < 0)
            u += 65536;
        unicode(char16_t(u));
        pularBytes_ = e.uc;
        break;
    }
    case Acao::Uc: e.uc = qBound(0, v, 16); break;
    case Acao::Caractere: unicode(entrada.caractere); break;
    default:
        break;
    }
}

} // namespace

// Runs one reader over the input. The tables and row pointers set on destino point into that
// reader and must not be used after this returns.
ResultadoAnalise Analisar(const QByteArray &rtf, Destinatario &destino)
{
    Leitor leitor(rtf, destino);
    return leitor.executar();
}

} // namespace rtf
