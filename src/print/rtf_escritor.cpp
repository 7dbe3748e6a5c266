// QTextDocument -> RTF, plus the font and text helpers shared with the reader.
#include "print/rtf.h"
#include "print/rtf_interno.h"
#include "text/texto.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace rtf {

namespace {

// One entry of the font substitution table: the family name as written in RTF and the local family
// used in its place.
struct ParFonte {
    const char *rtf;
    const char *aqui;
};

// Families common in RTF written on Windows and the metric-compatible
// families installed here.
constexpr ParFonte kFontes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
};

} // namespace

// Case-insensitive lookup by RTF name; an unknown name is returned unchanged.
QString FamiliaInstalada(const QString &nomeRtf)
{
    for (const auto &p : kFontes)
        if (nomeRtf.compare(QLatin1String(p.rtf), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.aqui);
    return nomeRtf;
}

// The same pairs as kFontes, in table order.
QList<std::pair<QString, QString>> FamiliasCompativeis()
{
    QList<std::pair<QString, QString>> r;
    for (const auto &p : kFontes)
        r.append({QString::fromLatin1(p.rtf), QString::fromLatin1(p.aqui)});
    return r;
}

// Inverse of FamiliaInstalada, so a document read with "Arial" is written back as "Arial" rather
// than the local family.
QString NomeRtfDaFamilia(const QString &familia)
{
    for (const auto &p : kFontes)
        if (familia.compare(QLatin1String(p.aqui), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.rtf);
    return familia;
}

// The font name must equal "symbol" or start with "wingdings", ignoring case. A return of 0 means
// the font or the byte has no entry.
char16_t CaractereSimbolo(const QString &fonte, unsigned char byte)
{
    struct Par {
        unsigned char b;
        char16_t u;
    };
    static constexpr Par simbolo[] = {
        {0xB7, 0x2022}, {0xB0, 0x00B0}, {0xB1, 0x00B1}, {0xB4, 0x00D7}, {0xB8, 0x00F7},
        {0xAE, 0x2192}, {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAF, 0x2193}, {0xA5, 0x221E},
        {0xB9, 0x2260}, {0xA3, 0x2264}, {0xB3, 0x2265}, {0xD6, 0x221A}, {0xE5, 0x2211},
        {0x44, 0x0394}, {0x57, 0x03A9}, {0x61, 0x03B1}, {0x62, 0x03B2}, {0x70, 0x03C0},
        {0x6D, 0x03BC}, {0xA8, 0x2666}, {0xA7, 0x2663}, {0xA9, 0x2665}, {0xAA, 0x2660},
    };
    static constexpr Par wingdings[] = {
        {0xA7, 0x25AA}, {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x71, 0x2751}, {0x76, 0x2756},
        {0xD8, 0x27A2}, {0xFC, 0x2713}, {0xFB, 0x2717}, {0xA8, 0x25FB}, {0xE0, 0x2192},
    };
    const QString baixo = fonte.toLower();
    if (baixo == QLatin1String("symbol")) {
        for (const auto &p : simbolo)
            if (p.b == byte)
                return p.u;
    } else if (baixo.startsWith(QLatin1String("wingdings"))) {
        for (const auto &p : wingdings)
            if (p.b == byte)
                return p.u;
    }
    return 0;
}

int TwipsDePixels(double px)
{
    // 15 twips per pixel, clamped, then rounded half away from zero. 2.3 px gives 34.5 + 0.5 = 35,
    // and -1 px gives -15.5, truncated to -15.
    return int(qBound(-126720.0, px * 15.0, 126720.0) + (px >= 0 ? 0.5 : -0.5));
}

void EscaparTexto(const QString &texto, QByteArray &saida)
{
    static const char hex[] = "0123456789abcdef";
    for (QChar ch : texto) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '\\': saida += "\\\\"; continue;
        case '{': saida += "\\{"; continue;
        case '}': saida += "\\}"; continue;
        case '\t': saida += "\\tab "; continue;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator: saida += "\\line "; continue;
        // Object characters are dropped here because objeto() writes the objects themselves.
        case QChar::ObjectReplacementCharacter: continue;
        default: break;
        }
        // Other control characters are dropped.
        if (u < 0x20)
            continue;
        if (u < 0x80) {
            saida += char(u);
        } else if (RepresentavelWin1252(ch)) {
            const auto b = static_cast<unsigned char>(ParaWin1252(QString(ch)).at(0));
            saida += "\\'";
            saida += hex[b >> 4];
            saida += hex[b & 15];
        } else {
            saida += "\\u";
            saida += QByteArray::number(int(qint16(u)));
            saida += '?';
        }
    }
}

namespace {

// Character state as written, compared against the last emitted state so that an unchanged run
// emits no control words.
struct PropsCaractere {
    int fonte = 0;
    int meiosPontos = 24;
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    bool tachado = false;
    int corTexto = 0;
    int corFundo = 0;
    int vertical = 0;
    bool operator==(const PropsCaractere &) const = default;
};

// RTF font family class, chosen by exact lowercase name; unknown names get \fnil.
const char *classeFonte(const QString &nome)
{
    static const char *suicas[] = {"arial", "tahoma", "verdana", "calibri", "segoe ui",
                                   "helvetica", "ms sans serif", "liberation sans", "dejavu sans"};
    static const char *romanas[] = {"times new roman", "georgia", "cambria", "garamond",
                                    "book antiqua", "liberation serif", "dejavu serif"};
    static const char *modernas[] = {"courier new", "courier", "consolas", "lucida console",
                                     "liberation mono", "dejavu sans mono"};
    const QString n = nome.toLower();
    for (const char *s : suicas)
        if (n == QLatin1String(s))
            return "\\fswiss";
    for (const char *s : romanas)
        if (n == QLatin1String(s))
            return "\\froman";
    for (const char *s : modernas)
        if (n == QLatin1String(s))
            return "\\fmodern";
    return "\\fnil";
}

// A run of one or more complete RTF groups (blanks between them allowed).
bool gruposValidos(const QByteArray &rtf)
{
    Lexer lex(rtf);
    bool algum = false;
    for (;;) {
        qsizetype p = lex.posicao();
        while (p < rtf.size() && (rtf[p] == ' ' || rtf[p] == '\r' || rtf[p] == '\n'))
            ++p;
        if (p >= rtf.size())
            return algum;
        if (rtf[p] != '{')
            return false;
        lex.irPara(p + 1);
        if (!PularGrupo(lex))
            return false;
        algum = true;
    }
}

class Escritor
{
public:
    explicit Escritor(const QTextDocument *doc) : doc_(doc)
    {
        // The document's default font becomes font 0, which is also what indiceFonte returns for a
        // run without a family.
        fontePadrao_ = NomeRtfDaFamilia(doc->defaultFont().family());
        if (fontePadrao_.isEmpty())
            fontePadrao_ = QStringLiteral("Times New Roman");
        fontes_ << fontePadrao_;
        const double pt = doc->defaultFont().pointSizeF();
        // Half-points are clamped to 2–3276: 10.5 pt gives 21, and a missing size gives 24.
        meiosPontosPadrao_ = pt > 0 ? qBound(2, qRound(pt * 2), 3276) : 24;
    }

    QByteArray escrever()
    {
        // The body is generated first because it fills fontes_ and cores_, which the header tables
        // need.
        frame(doc_->rootFrame(), 0);
        QByteArray saida = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl";
        for (int i = 0; i < fontes_.size(); ++i) {
            QString nome = fontes_.at(i);
            // ';' terminates font table entries, so it is removed from names.
            nome.remove(u';');
            saida += "{\\f" + QByteArray::number(i) + classeFonte(nome) + "\\fcharset0 ";
            EscaparTexto(nome, saida);
            saida += ";}";
        }
        saida += "}";
        if (!cores_.isEmpty()) {
            // The colour table starts with an empty entry, so index 0 means no colour; this is why
            // indiceCor adds 1.
            saida += "\r\n{\\colortbl ;";
            for (QRgb c : std::as_const(cores_))
                saida += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c))
                    + "\\blue" + QByteArray::number(qBlue(c)) + ';';
            saida += "}";
        }
        saida += "\r\n{\\*\\generator Zelpa;}\\viewkind4\\uc1\r\n";
        saida += corpo_;
        saida += "}\r\n";
        return saida;
    }

private:
    // Blocks of a frame in order; nested frames other than tables are
    // flattened into paragraphs.
    void frame(QTextFrame *f, int profundidade)
    {
        // Only the root frame may skip its first block.
        bool primeiro = profundidade == 0;
        for (auto it = f->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *filho = it.currentFrame()) {
                if (auto *t = qobject_cast<QTextTable *>(filho))
                    tabela(t);
                else if (profundidade < 50)
                    frame(filho, profundidade + 1);
                primeiro = false;
                continue;
            }
            const QTextBlock b = it.currentBlock();
            if (primeiro) {
                primeiro = false;
                // The empty paragraph a document must have in front of a
                // leading table is not the user's.
                auto proximo = it;
                ++proximo;
                // A length of 1 is just the block separator, so the paragraph is empty.
                if (b.length() <= 1 && !proximo.atEnd() && qobject_cast<QTextTable *>(proximo.currentFrame()))
                    continue;
            }
            bloco(b, false, "\\par");
        }
    }

    // Flattens a cell's content, including nested tables and frames, into a list of blocks; these
    // are written as paragraphs of the one RTF cell.
    static void blocosDe(QTextFrame::iterator it, std::vector<QTextBlock> &saida, int profundidade)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame *f = it.currentFrame()) {
                if (profundidade > 50)
                    continue;
                if (auto *t = qobject_cast<QTextTable *>(f)) {
                    for (int r = 0; r < t->rows(); ++r)
                        for (int c = 0; c < t->columns(); ++c) {
                            const QTextTableCell cel = t->cellAt(r, c);
                            // Merged cells report the same cell at every position they cover, so a
                            // cell is visited only at its own origin.
                            if (cel.row() == r && cel.column() == c)
                                blocosDe(cel.begin(), saida, profundidade + 1);
                        }
                } else {
                    blocosDe(f->begin(), saida, profundidade + 1);
                }
            } else {
                saida.push_back(it.currentBlock());
            }
        }
    }

    void tabela(QTextTable *t)
    {
        const QTextTableFormat tf = t->format();
        const int colunas = t->columns();
        // Column widths in twips.
        const QList<QTextLength> restricoes = tf.columnWidthConstraints();
        // A 9000-twip text width is shared among columns without a constraint.
        constexpr int kLarguraTexto = 9000;
        std::vector<int> larguras(colunas, 0);
        int fixas = 0, livres = 0;
        for (int c = 0; c < colunas; ++c) {
            const QTextLength l = c < restricoes.size() ? restricoes.at(c) : QTextLength();
            // Fixed widths are at least 60 twips; a percentage is taken of 9000, so 50% gives
            // 4500.
            if (l.type() == QTextLength::FixedLength)
                larguras[c] = qMax(60, TwipsDePixels(l.rawValue()));
            else if (l.type() == QTextLength::PercentageLength)
                larguras[c] = qMax(60, int(l.rawValue() * kLarguraTexto / 100));
            else
                ++livres;
            fixas += larguras[c];
        }
        for (int c = 0; c < colunas; ++c) {
            // Free columns split the remainder, with at least 500 each. With 3000 twips fixed and
            // two free columns, each gets 3000; if fixed widths exceed 9000, each free column gets
            // 500. Every width is then capped at kLarguraMaximaColuna.
            if (larguras[c] == 0)
                larguras[c] = qMax(500, (kLarguraTexto - fixas) / qMax(1, livres));
            larguras[c] = qMin(larguras[c], kLarguraMaximaColuna);
        }

        const QByteArray bordas = tf.border() > 0
            ? QByteArray("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                         "\\clbrdrr\\brdrs\\brdrw10")
            : QByteArray();

        for (int r = 0; r < t->rows(); ++r) {
            corpo_ += "\\trowd\\trgaph108\\trleft0";
            if (tf.border() > 0)
                corpo_ += "\\trbrdrt\\brdrs\\brdrw10\\trbrdrl\\brdrs\\brdrw10\\trbrdrb\\brdrs\\brdrw10"
                          "\\trbrdrr\\brdrs\\brdrw10";
            std::vector<QTextTableCell> celulas;
            std::vector<bool> continuacao;
            int x = 0;
            // \cellx values are cumulative right edges over the spanned columns. Columns of 2000
            // and 3000 with one cell spanning both give a single \cellx5000.
            for (int c = 0; c < colunas;) {
                const QTextTableCell cel = t->cellAt(r, c);
                const int span = qMax(1, cel.isValid() ? cel.columnSpan() : 1);
                // A cell covered from a row above is a continuation (\clvmrg); a cell spanning
                // several rows starts a merge (\clvmgf).
                if (cel.isValid() && cel.row() != r)
                    corpo_ += "\\clvmrg";
                else if (cel.isValid() && cel.rowSpan() > 1)
                    corpo_ += "\\clvmgf";
                corpo_ += bordas;
                for (int k = c; k < qMin(colunas, c + span); ++k)
                    x += larguras[k];
                corpo_ += "\\cellx" + QByteArray::number(x);
                celulas.push_back(cel);
                continuacao.push_back(cel.isValid() && cel.row() != r);
                c += span;
            }
            corpo_ += "\r\n";
            for (size_t i = 0; i < celulas.size(); ++i) {
                std::vector<QTextBlock> blocos;
                // Continuation cells are written empty, since their content belongs to the first
                // row of the merge.
                if (celulas[i].isValid() && !continuacao[i])
                    blocosDe(celulas[i].begin(), blocos, 0);
                if (blocos.empty()) {
                    // An empty cell still needs its \cell so that the cell count matches the
                    // \cellx list.
                    corpo_ += "\\pard\\intbl\\cell\r\n";
                    continue;
                }
                // The cell's last paragraph ends with \cell and the others with \par.
                for (size_t k = 0; k < blocos.size(); ++k)
                    bloco(blocos[k], true, k + 1 == blocos.size() ? "\\cell" : "\\par");
            }
            corpo_ += "\\row\r\n";
        }
    }

    // Writes one paragraph: its format words, any list text, then each fragment with its character
    // format. It ends with the terminator given in fim.
    void bloco(const QTextBlock &b, bool emTabela, const char *fim)
    {
        const QTextBlockFormat bf = b.blockFormat();
        corpo_ += "\\pard";
        if (emTabela)
            corpo_ += "\\intbl";
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignJustify)
            corpo_ += "\\qj";
        else if (a & Qt::AlignHCenter)
            corpo_ += "\\qc";
        else if (a & (Qt::AlignRight | Qt::AlignTrailing))
            corpo_ += "\\qr";
        else
            corpo_ += "\\ql";

        // Indent levels are converted through the document's indent width and added to the left
        // margin.
        double esquerda = bf.leftMargin() + bf.indent() * doc_->indentWidth();
        double primeira = bf.textIndent();
        QTextList *lista = b.textList();
        // List nesting adds its own indent on top.
        if (lista) {
            esquerda += lista->format().indent() * doc_->indentWidth();
            if (primeira == 0)
                primeira = -24;   // 360 twips hanging for the list text
        }
        // Measurements that round to 0 twips are omitted.
        auto medida = [this](const char *palavra, double px) {
            const int tw = TwipsDePixels(px);
            if (tw != 0)
                corpo_ += palavra + QByteArray::number(tw);
        };
        medida("\\li", esquerda);
        medida("\\ri", bf.rightMargin());
        medida("\\fi", primeira);
        medida("\\sb", qMax(0.0, bf.topMargin()));
        medida("\\sa", qMax(0.0, bf.bottomMargin()));
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // 150% is written as \sl360\slmult1, the inverse of the reader's 240ths. 100% is
            // single spacing and is omitted.
            if (bf.lineHeight() > 0 && qRound(bf.lineHeight()) != 100)
                corpo_ += "\\sl" + QByteArray::number(qRound(bf.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight:
            if (bf.lineHeight() > 0)
                corpo_ += "\\sl-" + QByteArray::number(TwipsDePixels(bf.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            if (bf.lineHeight() > 0)
                corpo_ += "\\sl" + QByteArray::number(TwipsDePixels(bf.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
        }
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            corpo_ += "\\pagebb";
        // The space ends the last control word before any text.
        corpo_ += ' ';

        if (lista)
            textoLista(lista, b);

        bool vazio = true;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            const QString texto = frag.text();
            if (cf.isImageFormat()) {
                const QTextImageFormat img = cf.toImageFormat();
                // One image fragment may hold several object characters, and each becomes its own
                // object.
                for (QChar ch : texto) {
                    if (ch == QChar::ObjectReplacementCharacter) {
                        objeto(img);
                    } else {
                        caractere(cf);
                        EscaparTexto(QString(ch), corpo_);
                    }
                }
            } else {
                caractere(cf);
                EscaparTexto(texto, corpo_);
            }
            vazio = false;
        }
        // An empty paragraph still gets its character format, so its size survives a round trip.
        if (vazio)
            caractere(b.charFormat());
        corpo_ += fim;
        corpo_ += "\r\n";
    }

    void textoLista(QTextList *lista, const QTextBlock &b)
    {
        const QTextListFormat::Style estilo = lista->format().style();
        // Bullet styles write U+2022 in \pntext and \'95 in the \pn group; other styles write the
        // list's item text with a decimal \pn group.
        const bool marcador = estilo == QTextListFormat::ListDisc || estilo == QTextListFormat::ListCircle
            || estilo == QTextListFormat::ListSquare;
        QString texto = marcador ? QString(QChar(0x2022)) : lista->itemText(b);
        caractere(b.charFormat());
        corpo_ += "{\\pntext ";
        EscaparTexto(texto, corpo_);
        corpo_ += "\\tab}";
        if (marcador)
            corpo_ += "{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}";
        else
            corpo_ += "{\\*\\pn\\pnlvlbody\\pnindent360\\pnstart1\\pndec{\\pntxta.}}";
    }

    void objeto(const QTextImageFormat &f)
    {
        const QByteArray original = f.property(PropriedadeObjetoRtf).toByteArray();
        // The original is re-emitted only if it parses as complete groups, so a damaged property
        // cannot unbalance the output's braces.
        if (!original.isEmpty() && gruposValidos(original)) {
            corpo_ += original;
            return;
        }
        // A picture that did not come from RTF: written as PNG.
        const QString nome = f.name();
        // A placeholder without a valid original has nothing to write.
        if (nome == QLatin1String(PrefixoRecursoObjetoRtf) + QLatin1String("marcador"))
            return;
        const QVariant v = doc_->resource(QTextDocument::ImageResource, QUrl(nome));
        QImage img;
        // A resource may be stored as a QImage, a QPixmap or raw bytes; any other type, or a
        // failed decode, writes nothing.
        if (v.typeId() == QMetaType::QImage)
            img = v.value<QImage>();
        else if (v.typeId() == QMetaType::QPixmap)
            img = v.value<QPixmap>().toImage();
        else if (v.typeId() == QMetaType::QByteArray)
            img = QImage::fromData(v.toByteArray());
        if (img.isNull())
            return;
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG"))
            return;
        const double largura = f.width() > 0 ? f.width() : img.width();
        const double altura = f.height() > 0 ? f.height() : img.height();
        // \picw and \pich are the image's pixel size; the goal sizes are the displayed size in
        // twips.
        corpo_ += "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich"
            + QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(TwipsDePixels(largura))
            + "\\pichgoal" + QByteArray::number(TwipsDePixels(altura)) + "\r\n";
        const QByteArray hex = png.toHex();
        // The hex data is split into lines of 128 characters.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            corpo_ += hex.mid(i, 128);
            corpo_ += "\r\n";
        }
        corpo_ += "}";
    }

    static QString familiaDe(const QTextCharFormat &f)
    {
        // Only the first family is written.
        const QStringList familias = f.property(QTextFormat::FontFamilies).toStringList();
        return familias.isEmpty() ? QString() : familias.first();
    }

    int indiceFonte(const QString &familia)
    {
        // A run without a family uses font 0, the default.
        if (familia.isEmpty())
            return 0;
        // Names are mapped back to their RTF form before deduplicating, so a local family and its
        // RTF name share one entry.
        const QString nome = NomeRtfDaFamilia(familia);
        qsizetype i = fontes_.indexOf(nome);
        if (i < 0) {
            fontes_ << nome;
            i = fontes_.size() - 1;
        }
        return int(i);
    }

    int indiceCor(const QBrush &pincel)
    {
        // No brush means no colour, index 0.
        if (pincel.style() == Qt::NoBrush)
            return 0;
        // rgb() drops the alpha channel, so colours that differ only in transparency share an
        // entry.
        const QRgb c = pincel.color().rgb();
        qsizetype i = cores_.indexOf(c);
        if (i < 0) {
            cores_ << c;
            i = cores_.size() - 1;
        }
        return int(i) + 1;
    }

    void caractere(const QTextCharFormat &f)
    {
        // Every property is recomputed from the format. The \plain reset below means an emitted
        // run restates all of them, while a run equal to the previous one emits nothing.
        PropsCaractere p;
        p.fonte = indiceFonte(familiaDe(f));
        const double pt = f.fontPointSize();
        p.meiosPontos = pt > 0 ? qBound(2, qRound(pt * 2), 3276) : meiosPontosPadrao_;
        // Bold requires the weight to be set and to be at least DemiBold.
        p.negrito = f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold;
        p.italico = f.fontItalic();
        p.sublinhado = f.fontUnderline();
        p.tachado = f.fontStrikeOut();
        if (f.hasProperty(QTextFormat::ForegroundBrush))
            p.corTexto = indiceCor(f.foreground());
        if (f.hasProperty(QTextFormat::BackgroundBrush))
            p.corFundo = indiceCor(f.background());
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            p.vertical = 1;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            p.vertical = 2;
        if (temAtual_ && p == atual_)
            return;
        atual_ = p;
        temAtual_ = true;
        corpo_ += "\\plain\\f" + QByteArray::number(p.fonte) + "\\fs" + QByteArray::number(p.meiosPontos);
        if (p.negrito)
            corpo_ += "\\b";
        if (p.italico)
            corpo_ += "\\i";
        if (p.sublinhado)
            corpo_ += "\\ul";
        if (p.tachado)
            corpo_ += "\\strike";
        if (p.corTexto)
            corpo_ += "\\cf" + QByteArray::number(p.corTexto);
        if (p.corFundo)
            corpo_ += "\\highlight" + QByteArray::number(p.corFundo);
        if (p.vertical == 1)
            corpo_ += "\\super";
        else if (p.vertical == 2)
            corpo_ += "\\sub";
        corpo_ += ' ';
    }

    const QTextDocument *doc_;
    // The document body, assembled before the header so that the tables are complete.
    QByteArray corpo_;
    // Font table in index order; entry 0 is the default font.
    QStringList fontes_;
    QString fontePadrao_;
    int meiosPontosPadrao_ = 24;
    // Colours in table order; the RTF index is position + 1.
    QList<QRgb> cores_;
    PropsCaractere atual_;
    // False until the first run is written, so the first run always emits its format.
    bool temAtual_ = false;
};

} // namespace
} // namespace rtf

QByteArray EscreverRtf(const QTextDocument *doc)
{
    if (!doc)
        return RtfDeTextoSimples(QString());
    rtf::Escritor escritor(doc);
    return escritor.escrever();
}
