/*
 * Exports one large sheet, streamed row by row, as an xlsx workbook, plus the naming and column
 * helpers its callers use. The xlsx library writes a template workbook holding styles, column
 * formats, the header, the frozen pane and the filter. LinhasXml turns the data rows into sheet
 * XML that DeflateParalelo compresses into a scratch file while rows are still being produced.
 * LerModelo then reads the template's zip entries as stored. The sheet entry is split at its end
 * of data, and the workbook is packed again by GravadorZip with the compressed rows placed inside
 * the sheet. Finally the result is made final beside the target.
 */
#include "admin/core/planilha.h"
#include "print/dados/impressao_dados.h"

#include "store/arquivos.h"
#include "store/configuracao.h"
#include "store/schema.h"
#include "text/mensagens.h"
#include "transfer/deflate_paralelo.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "admin/core/funcoes_xlsx.h"
#include "transfer/funcoes_zip.h"
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kMaxTextoCelula = 32767;     // the most a cell holds

// Used for header titles. The cut counts UTF-16 units and is made before the conversion to UTF-8.
QByteArray textoCelula(const QVariant &v)
{
    QString s = v.toString();
    if (s.size() > kMaxTextoCelula)
        s.truncate(kMaxTextoCelula);
    return s.toUtf8();
}

void definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// Serial day 0 of the spreadsheet date system. For example, 01/03/1900 gives serial 61, the first
// date whose serial is exact (see the comment in GravarPlanilha).
const qint64 kJulianoBase = QDate(1899, 12, 30).toJulianDay();
const QDate kPrimeiraDataSerial(1900, 3, 1);

// The sheet's data rows as XML, written straight into a byte buffer that is
// handed to the deflater whenever it passes half a megabyte.
constexpr qsizetype kPedaco = qsizetype(512) << 10;
// Level 3 compresses sheet XML to within a sixth of level 6 in half the
// time; the rows are nearly all of a workbook's bytes.
constexpr int kNivelDeflate = 3;

// Calls must run in this order: Linha, then that row's cells in rising column order, then
// FimLinha; Terminar comes once at the end. Each writer reserves room for its worst case first and
// then copies bytes through a raw pointer, so buf_.size() is capacity while usados_ is the part
// filled. A failed hand-off to the deflater sticks in falhou_ and is never cleared.
class LinhasXml
{
public:
    LinhasXml(DeflateParalelo &deflate, const QList<ColunaPlanilha> &colunas, const QList<int> &estilos)
        : deflate_(deflate)
    {
        buf_.resize(kPedaco + 4096);
        // For example, three columns give spans="1:3" on every row.
        const QByteArray spans = "1:" + QByteArray::number(colunas.size());
        spans_ = "\" spans=\"" + spans + "\">";
        for (int c = 0; c < colunas.size(); ++c) {
            Coluna k;
            // Per-column prefixes are computed once: column 0 gives `<c r="A`, which inicio
            // follows with the row number. estilos must hold at least one xf index per column.
            k.ref = "<c r=\"" + LetrasColuna(c + 1).toLatin1();
            k.numero = "\" s=\"" + QByteArray::number(estilos[c]) + "\"><v>";
            colunas_.append(k);
        }
    }

    void Linha(qint64 r)
    {
        linha_ = QByteArray::number(r);
        // 64 bytes hold the row tag: 8 for the opening, at most 20 for the number and about 18 for
        // the spans of up to 16384 columns.
        char *p = reservar(64);
        p = copiar(p, "<row r=\"");
        p = copiar(p, linha_);
        p = copiar(p, spans_);
        usados_ = p - buf_.data();
    }
    void FimLinha()
    {
        usados_ = copiar(reservar(8), "</row>") - buf_.data();
        // Pieces go to the deflater only at a row's end. A piece therefore holds whole rows and
        // may pass kPedaco by one row, which the extra 4096 bytes and reservar absorb.
        if (usados_ >= kPedaco)
            entregar();
    }

    template <typename T>
    void Numero(int c, T valor)
    {
        // 128 bytes cover the cell reference, the style prefix, the 32 bytes given to to_chars and
        // the closing tags. The template serves both qint64 and double; a double is printed in its
        // shortest round-trip form.
        char *p = reservar(128);
        p = inicio(p, c, colunas_[c].numero);
        p = std::to_chars(p, p + 32, valor).ptr;
        p = copiar(p, "</v></c>");
        usados_ = p - buf_.data();
    }
    // A cell with only a style and no value; an empty text lands here too.
    void Vazia(int c, int estilo)
    {
        char *p = reservar(64);
        p = inicio(p, c, "\" s=\"");
        p = std::to_chars(p, p + 16, estilo).ptr;
        p = copiar(p, "\"/>");
        usados_ = p - buf_.data();
    }
    // A text cell (inline string), escaped for XML; control characters go
    // as _xHHHH_, the spreadsheet's own escape.
    void Texto(int c, int estilo, QStringView s)
    {
        if (s.size() > kMaxTextoCelula) {
            // The most a cell holds, never half of a surrogate pair.
            s = s.first(s[kMaxTextoCelula - 1].isHighSurrogate() ? kMaxTextoCelula - 1 : kMaxTextoCelula);
            ++cortadas_;
        }
        if (s.isEmpty())
            return Vazia(c, estilo);
        // At most 7 bytes per UTF-16 unit are needed: an _xHHHH_ escape takes 7, &amp; takes 5, a
        // BMP character takes 3 in UTF-8, and a pair's 4 bytes are spread over its two units.
        char *p = reservar(96 + 7 * s.size());
        p = inicio(p, c, "\" s=\"");
        p = std::to_chars(p, p + 16, estilo).ptr;
        // Leading or trailing space, tab or newline gets xml:space="preserve", so a reader keeps
        // it.
        const auto branco = [](QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\n'; };
        p = copiar(p, branco(s.front()) || branco(s.back()) ? QByteArrayView("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                                                            : QByteArrayView("\" t=\"inlineStr\"><is><t>"));
        const char16_t *u = s.utf16();
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t ch = u[i];
            if (ch < 0x80) {
                switch (ch) {
                case u'<': p = copiar(p, "&lt;"); continue;
                case u'>': p = copiar(p, "&gt;"); continue;
                case u'&': p = copiar(p, "&amp;"); continue;
                case u'_':
                    // A literal "_x0041_" would read as an escape: escape its underscore.
                    if (i + 6 < n && u[i + 1] == u'x' && u[i + 6] == u'_' && hex(u[i + 2]) && hex(u[i + 3])
                        && hex(u[i + 4]) && hex(u[i + 5])) {
                        p = copiar(p, "_x005F_");
                        continue;
                    }
                    break;
                default:
                    // Other control characters cannot appear in XML 1.0, so they go escaped:
                    // U+0007 becomes _x0007_ and a carriage return becomes _x000D_.
                    if (ch < 0x20 && ch != u'\t' && ch != u'\n') {
                        p = escape(p, ch);
                        continue;
                    }
                }
                *p++ = char(ch);
                continue;
            }
            if (ch >= 0xD800 && ch <= 0xDFFF) {
                // A high half followed by a low half forms one code point. For example, D83D DE00
                // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (ch < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF)
                    ch = 0x10000 + ((ch - 0xD800) << 10) + (u[++i] - 0xDC00);
                else
                    ch = 0xFFFD;       // a lone half of a pair
            } else if (ch >= 0xFFFE) {
                // U+FFFE and U+FFFF are not XML characters, so they are escaped like the control
                // characters.
                p = escape(p, ch);
                continue;
            }
            // The UTF-8 lead and middle bytes are written by range, and the last continuation byte
            // is shared. For example, U+00E9 gives C3 then A9.
            if (ch < 0x800) {
                *p++ = char(0xC0 | (ch >> 6));
            } else if (ch < 0x10000) {
                *p++ = char(0xE0 | (ch >> 12));
                *p++ = char(0x80 | ((ch >> 6) & 0x3F));
            } else {
                *p++ = char(0xF0 | (ch >> 18));
                *p++ = char(0x80 | ((ch >> 12) & 0x3F));
                *p++ = char(0x80 | ((ch >> 6) & 0x3F));
            }
            *p++ = char(0x80 | (ch & 0x3F));
        }
        p = copiar(p, "</t></is></c>");
        usados_ = p - buf_.data();
    }

    // This only hands over the last partial piece. The deflate stream stays open, because the
    // caller still appends the sheet's tail before ending it.
    bool Terminar()
    {
        entregar();
        return !falhou_;
    }
    bool Falhou() const { return falhou_; }
    qint64 Cortadas() const { return cortadas_; }

private:
    struct Coluna {
        QByteArray ref;       // <c r="AB
        QByteArray numero;    // " s="3"><v>
    };

    static bool hex(char16_t c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    }
    static char *copiar(char *p, QByteArrayView b)
    {
        std::memcpy(p, b.data(), size_t(b.size()));
        return p + b.size();
    }
    // Always four hex digits: every code point reaching here is below 0x10000 (controls, U+FFFE or
    // U+FFFF).
    static char *escape(char *p, char32_t ch)
    {
        static const char digitos[] = "0123456789ABCDEF";
        p = copiar(p, "_x");
        for (int k = 12; k >= 0; k -= 4)
            *p++ = digitos[(ch >> k) & 0xF];
        *p++ = '_';
        return p;
    }
    char *inicio(char *p, int c, QByteArrayView depois)
    {
        p = copiar(p, colunas_[c].ref);
        p = copiar(p, linha_);
        return copiar(p, depois);
    }
    // Growth at least doubles the buffer, which can move it. A pointer returned earlier is stale
    // after the next call, so each writer reserves once, up front.
    char *reservar(qsizetype n)
    {
        if (usados_ + n > buf_.size())
            buf_.resize(std::max(buf_.size() * 2, usados_ + n));
        return buf_.data() + usados_;
    }
    // The filled part is moved to the deflater, and a fresh uninitialized buffer of the starting
    // size replaces it.
    void entregar()
    {
        if (usados_ == 0)
            return;
        buf_.resize(usados_);
        if (!deflate_.Acrescentar(std::move(buf_)))
            falhou_ = true;
        buf_ = QByteArray(kPedaco + 4096, Qt::Uninitialized);
        usados_ = 0;
    }

    DeflateParalelo &deflate_;
    QList<Coluna> colunas_;
    QByteArray spans_, linha_;
    QByteArray buf_;
    qsizetype usados_ = 0;
    qint64 cortadas_ = 0;
    bool falhou_ = false;
};

struct FecharZip {
    // The archive is only read, so it is discarded rather than closed with writes.
    void operator()(zip_t *z) const { Zip().zip_discard(z); }
};

// One entry of the workbook the library wrote, as it is stored (compressed).
struct EntradaModelo {
    QByteArray nome;
    quint16 metodo = 0;
    quint32 crc = 0;
    // The uncompressed size; dados.size() is the stored size.
    qint64 tamanho = 0;
    QByteArray dados;    // compressed; the sheet: uncompressed
};

// Every entry except `folha` is copied in its compressed form (ZIP_FL_COMPRESSED), so it can be
// repacked without decompressing it. Only `folha` is read decompressed, so it can be edited. Only
// stored and deflated entries are accepted. Any failure returns false and may leave `entradas`
// partly filled.
bool LerModelo(const QString &arquivo, const char *folha, QList<EntradaModelo> *entradas)
{
    if (!CarregarZip(nullptr))
        return false;
    int codigo = 0;
    std::unique_ptr<zip_t, FecharZip> z(Zip().zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo));
    if (!z)
        return false;
    const zip_int64_t n = Zip().zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (Zip().zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0)
            return false;
        EntradaModelo e;
        e.nome = st.name;
        e.metodo = quint16(st.comp_method);
        e.crc = st.crc;
        e.tamanho = qint64(st.size);
        const bool ehFolha = e.nome == folha;
        const zip_uint64_t tamanho = ehFolha ? st.size : st.comp_size;
        zip_file_t *f = Zip().zip_fopen_index(z.get(), zip_uint64_t(i), ehFolha ? 0 : ZIP_FL_COMPRESSED);
        if (!f)
            return false;
        e.dados.resize(qsizetype(tamanho));
        const bool ok = Zip().zip_fread(f, e.dados.data(), tamanho) == zip_int64_t(tamanho);
        Zip().zip_fclose(f);
        if (!ok || (e.metodo != ZIP_CM_STORE && e.metodo != ZIP_CM_DEFLATE))
            return false;
        entradas->append(std::move(e));
    }
    return true;
}

} // namespace

// Bijective base 26: 1 gives A, 26 gives Z, 27 gives AA and 16384 gives XFD. A column of 0 or less
// gives an empty string.
QString LetrasColuna(int coluna)
{
    QString s;
    for (int n = coluna; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// Characters that file names cannot hold, and control characters, become '-'. For example,
// "Receitas/Despesas" gives "Receitas-Despesas (dd-MM-yyyy).xlsx", with the date filled in; a
// blank title becomes "Tabela".
QString NomeArquivoPlanilha(const QString &titulo, const QDate &data)
{
    QString base = titulo.trimmed();
    for (QChar &c : base)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'-';
    if (base.isEmpty())
        base = QStringLiteral("Tabela");
    return base + QStringLiteral(" (") + data.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(").xlsx");
}

QList<ColunaPlanilha> ColunasPlanilha(const QList<ColunaResultado> &colunas)
{
    QList<ColunaPlanilha> lista;
    for (const ColunaResultado &c : colunas) {
        double largura = 20;
        switch (c.tipo) {
        case TipoCelula::Inteiro: largura = 10; break;
        case TipoCelula::Moeda: largura = 15; break;
        case TipoCelula::Data: largura = 11; break;
        case TipoCelula::DataHora: largura = 17; break;
        // A Texto width from the query is kept within 4 to 60; with none given, the width is 40.
        case TipoCelula::Texto: largura = c.largura > 0 ? std::clamp(c.largura, 4, 60) : 40; break;
        case TipoCelula::Bytes: largura = 40; break;
        }
        // Captions belong to the report's fields, not to the program's own
        // tables (profiles, stored queries, groups).
        const Tabela *t = c.tabela.isEmpty() ? nullptr : Esquema::Procurar(c.tabela);
        QString titulo = t && t->excluidaComPrestacao ? LegendaColunaPlanilha(c.coluna) : QString();
        if (titulo.isEmpty())
            titulo = c.nome;
        // The width also fits the title: a Moeda column titled "Valor total arrecadado" (22
        // characters) gets max(15, 24) = 24.
        lista.append({titulo, c.tipo, std::max<double>(largura, titulo.size() + 2)});
    }
    return lista;
}

QString LegendaColunaPlanilha(const QString &coluna)
{
    // The captions the data print gives the fields, by column: one home for
    // what a field is called on paper.
    static const QHash<QString, QString> legendas = [] {
        QHash<QString, QString> h;
        QSet<QString> ambiguas;
        auto juntar = [&](const QList<CampoBloco> &campos) {
            for (const CampoBloco &c : campos) {
                if (c.legenda.isEmpty())
                    continue;
                const QString k = c.coluna.toUpper();
                const auto it = h.constFind(k);
                // A column given two different captions is recorded as ambiguous. It is removed
                // after all parts are read, so it gets no caption and the caller falls back to the
                // field's name.
                if (it != h.constEnd() && *it != c.legenda)
                    ambiguas.insert(k);
                h.insert(k, c.legenda);
            }
        };
        for (const EntradaImpressao &e : CatalogoImpressao())
            for (const ParteBloco &p : e.partes) {
                juntar(p.campos);
                juntar(p.alternativos);
            }
        for (const QString &k : ambiguas)
            h.remove(k);
        return h;
    }();
    return legendas.value(coluna.toUpper());
}

QString NomeFolhaPlanilha(const QString &titulo)
{
    QString nome;
    for (const QChar c : titulo.simplified())
        nome += QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32 ? QChar(u'-') : c;
    nome = nome.left(31);
    while (nome.startsWith(u'\'') || nome.endsWith(u'\''))
        nome = nome.startsWith(u'\'') ? nome.mid(1) : nome.chopped(1);
    nome = nome.trimmed();
    return nome.isEmpty() ? QStringLiteral("Planilha") : nome;
}

// The library writes the workbook around the data: styles, column widths and
// formats, the header row, the frozen pane, the filter and its defined name.
// The data rows, which are nearly all of the bytes, are written here as XML
// and compressed on every core while they are produced; the workbook is then
// packed again with them in its sheet.
bool GravarPlanilha(const QString &arquivo, const QList<ColunaPlanilha> &colunas,
                    const std::function<bool(QVariantList &)> &proxima, qint64 *linhas, QString *erro,
                    const ProgressoPlanilha &progresso, const QString &titulo)
{
    if (linhas)
        *linhas = 0;
    if (colunas.isEmpty()) {
        definir(erro, QStringLiteral("A consulta não tem colunas para exportar."));
        return false;
    }
    // 16384 is the sheet's column limit (XFD).
    if (colunas.size() > 16384) {
        definir(erro, QStringLiteral("Uma planilha tem no máximo 16384 colunas."));
        return false;
    }
    const QFileInfo destino(arquivo);
    if (!destino.absoluteDir().exists()) {
        definir(erro, QStringLiteral("Erro ao gravar %1. Verifique se o nome foi digitado corretamente. \n"
                                     "A pasta não existe.").arg(arquivo));
        return false;
    }
    const QString temporario = NomeTemporarioDe(destino.absoluteFilePath());
    const QString modelo = destino.absoluteFilePath() + QStringLiteral(".modelo");
    // Runs on every return, success included. By then the scratch file has been renamed and the
    // template is no longer needed.
    struct Limpeza {
        QString a, b;
        ~Limpeza()
        {
            QFile::remove(a);
            QFile::remove(b);
        }
    } limpeza{temporario, modelo};
    const auto falhaGravacao = [&](const QString &motivo) {
        definir(erro, QStringLiteral("Erro ao gravar: \n%1.\nVerifique se o disco não está cheio e se a pasta pode "
                                     "ser gravada.").arg(motivo));
        return false;
    };

    const FuncoesXlsx *x = CarregarXlsx(erro);
    if (!x)
        return false;
    // Row by row, so the header's texts stay in their cells as the rows' do.
    // The library's scratch files go to the data folder's work folder.
    const QString pastaDados = PastaTemporaria();
    // The data folder's work folder is used when the program has a data folder and the folder can
    // be made; otherwise the system temporary folder is used. pastaTemp outlives the workbook.
    const QByteArray pastaTemp = QFile::encodeName(!Programa().PastaDados.isEmpty() && QDir().mkpath(pastaDados)
                                                       ? pastaDados
                                                       : QDir::tempPath());
    lxw_workbook_options opcoes = {};
    opcoes.constant_memory = LXW_TRUE;
    opcoes.tmpdir = const_cast<char *>(pastaTemp.constData());
    lxw_workbook *livro = x->workbook_new_opt(QFile::encodeName(modelo).constData(), &opcoes);
    if (!livro) {
        definir(erro, QStringLiteral("Não foi possível criar a pasta de trabalho (%1).").arg(arquivo));
        return false;
    }
    const QByteArray nomeFolha = NomeFolhaPlanilha(titulo).toUtf8();
    lxw_worksheet *folha = x->workbook_add_worksheet(livro, nomeFolha.constData());
    lxw_format *cabecalho = x->workbook_add_format(livro);
    x->format_set_font_size(cabecalho, 8);
    x->format_set_bold(cabecalho);
    x->format_set_italic(cabecalho);
    x->format_set_font_color(cabecalho, LXW_COLOR_BLACK);
    // Asking for the xf index now fixes it, so the s="..." numbers the hand-written cells carry
    // match the styles the library writes.
    x->lxw_format_get_xf_index(cabecalho);
    auto formato = [&](const char *numero) {
        lxw_format *f = x->workbook_add_format(livro);
        x->format_set_font_size(f, 8);
        x->format_set_font_color(f, LXW_COLOR_BLACK);
        if (numero)
            x->format_set_num_format(f, numero);
        x->lxw_format_get_xf_index(f);
        return f;
    };
    lxw_format *fInteiro = formato(nullptr);
    lxw_format *fMoeda = formato("#,##0.00");
    lxw_format *fData = formato("dd/mm/yyyy");
    lxw_format *fDataHora = formato("dd/mm/yyyy hh:mm");
    lxw_format *fTexto = formato("@");
    // Text cells in any column use this style, including numbers or dates that fall back to text.
    const int sTexto = x->lxw_format_get_xf_index(fTexto);

    const int n = int(colunas.size());
    QList<int> estilos;
    for (int c = 0; c < n; ++c) {
        const ColunaPlanilha &col = colunas[c];
        lxw_format *f = col.tipo == TipoCelula::Inteiro ? fInteiro
                        : col.tipo == TipoCelula::Moeda ? fMoeda
                        : col.tipo == TipoCelula::Data ? fData
                        : col.tipo == TipoCelula::DataHora ? fDataHora : fTexto;
        x->worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), col.largura, f);
        estilos.append(x->lxw_format_get_xf_index(f));
    }
    for (int c = 0; c < n; ++c)
        x->worksheet_write_string(folha, 0, lxw_col_t(c), textoCelula(colunas[c].titulo).constData(),
                               cabecalho);
    x->worksheet_freeze_panes(folha, 1, 0);

    // The compressed rows wait in a scratch file until the workbook is packed.
    QTemporaryFile comprimidas(destino.absoluteFilePath() + QStringLiteral(".dados-XXXXXX"));
    if (!comprimidas.open()) {
        x->workbook_close(livro);
        return falhaGravacao(MotivoFalhaArquivo(comprimidas));
    }
    // Each compressed piece is appended to the scratch file; a short write returns false, which
    // LinhasXml records.
    DeflateParalelo deflate(kNivelDeflate, [&](const QByteArray &b) { return comprimidas.write(b) == b.size(); });
    LinhasXml xml(deflate, colunas, estilos);

    qint64 escritas = 0;
    QVariantList linha;
    // A sheet holds 1048576 rows, one of them the header. The first data row is sheet row 2
    // (escritas + 2). The row that finds the limit full has already been taken from proxima and is
    // dropped.
    const qint64 maxLinhas = 1048575;
    bool excedeu = false;
    while (!xml.Falhou() && proxima(linha)) {
        if (escritas >= maxLinhas) {
            excedeu = true;
            break;
        }
        xml.Linha(escritas + 2);
        for (int c = 0; c < n && c < linha.size(); ++c) {
            const QVariant &v = linha[c];
            if (v.isNull() || !v.isValid())
                continue;
            switch (colunas[c].tipo) {
            case TipoCelula::Inteiro:
            case TipoCelula::Moeda: {
                const int t = v.typeId();
                // Integer types go as exact 64-bit integers. Anything else is converted to double,
                // and NaN, infinity or a non-numeric value is written as text.
                if (t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt) {
                    xml.Numero(c, v.toLongLong());
                    break;
                }
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok && std::isfinite(d))
                    xml.Numero(c, d);
                else
                    xml.Texto(c, sTexto, v.toString());
                break;
            }
            case TipoCelula::Data:
            case TipoCelula::DataHora: {
                // Serial day numbers counted from 30/12/1899, exact from
                // 01/03/1900 on; earlier dates go as text.
                const bool soData = v.typeId() == QMetaType::QDate;
                const QDate d = soData ? v.toDate() : v.toDateTime().date();
                if (d.isValid() && d >= kPrimeiraDataSerial) {
                    const qint64 dia = d.toJulianDay() - kJulianoBase;
                    if (soData)
                        xml.Numero(c, dia);
                    else
                        xml.Numero(c, double(dia) + v.toDateTime().time().msecsSinceStartOfDay() / 86400000.0);
                } else {
                    xml.Texto(c, sTexto, v.toString());
                }
                break;
            }
            case TipoCelula::Texto:
            case TipoCelula::Bytes:
                xml.Texto(c, sTexto, v.toString());
                break;
            }
        }
        xml.FimLinha();
        ++escritas;
        if (progresso.linha)
            progresso.linha(escritas);
        // A stop ends the loop only after the current row is complete. A stop with no reason from
        // `interrompida` still writes the rows gathered so far.
        if (progresso.parar && progresso.parar())
            break;
    }
    if (const QString motivo = progresso.interrompida ? progresso.interrompida() : QString(); !motivo.isEmpty()) {
        x->workbook_close(livro);
        definir(erro, motivo);
        return false;
    }
    // The filter spans the header and every data row: 100 rows give rows 0 to 100.
    x->worksheet_autofilter(folha, 0, 0, lxw_row_t(escritas), lxw_col_t(n - 1));
    const lxw_error rc = x->workbook_close(livro);
    // The workbook is closed first, then the last rows are handed over; both must finish before
    // the template is read back.
    if (!xml.Terminar())
        return falhaGravacao(MotivoFalhaArquivo(comprimidas));
    if (rc != LXW_NO_ERROR)
        return falhaGravacao(TraduzirMotivoSistema(QString::fromLocal8Bit(std::strerror(errno)),
                                                   QString::fromUtf8(x->lxw_strerror(rc))));

    // The sheet as the library wrote it, header row only: the data rows go
    // before its end of data, and its dimension covers them.
    static const char kFolha[] = "xl/worksheets/sheet1.xml";
    QList<EntradaModelo> entradas;
    if (!LerModelo(modelo, kFolha, &entradas))
        return falhaGravacao(QStringLiteral("a pasta de trabalho gerada não pôde ser lida"));
    const auto itFolha = std::find_if(entradas.begin(), entradas.end(),
                                      [](const EntradaModelo &e) { return e.nome == kFolha; });
    // The rows go just before </sheetData>. What precedes it holds the header row; what follows
    // closes the sheet.
    const qsizetype fimDados = itFolha == entradas.end() ? -1 : itFolha->dados.indexOf("</sheetData>");
    if (fimDados < 0)
        return falhaGravacao(QStringLiteral("a planilha gerada não tem a área de dados"));
    QByteArray inicioFolha = itFolha->dados.left(fimDados);
    const QByteArray fimFolha = itFolha->dados.mid(fimDados);
    // For example, 5 columns and 100 rows give "A1:E101". With no rows, the library's own
    // dimension stays.
    if (escritas > 0) {
        const QByteArray marca = "<dimension ref=\"";
        const qsizetype de = inicioFolha.indexOf(marca);
        const qsizetype ate = de < 0 ? -1 : inicioFolha.indexOf('"', de + marca.size());
        if (ate > 0)
            inicioFolha.replace(de + marca.size(), ate - de - marca.size(),
                                "A1:" + LetrasColuna(n).toLatin1() + QByteArray::number(escritas + 1));
    }
    // Start of the sheet, rows, end of the sheet: one deflate stream whose
    // first piece stands alone (the rows' first piece has no history).
    QByteArray inicioComprimido;
    // The head is compressed alone as a non-final piece with no history. The parallel stream then
    // adds the rows and the tail and ends the stream, so head plus rows forms one valid deflate
    // stream.
    if (!DeflatePedaco({}, inicioFolha, false, kNivelDeflate, &inicioComprimido) || !deflate.Acrescentar(fimFolha)
        || !deflate.Terminar())
        return falhaGravacao(MotivoFalhaArquivo(comprimidas));
    // The head's CRC is computed separately and later joined to the deflater's CRC, which covers
    // rows and tail, by crc32_combine given the second part's length.
    const quint32 crcInicio = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(inicioFolha.constData()),
                                              size_t(inicioFolha.size())));

    QFile saida(temporario);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return falhaGravacao(MotivoFalhaArquivo(saida));
    GravadorZip zip(&saida);
    // Entries keep the template's order. Every entry except the sheet is copied with its original
    // CRC and sizes; the sheet's compressed rows are read back from the start of the scratch file.
    bool ok = comprimidas.seek(0);
    for (const EntradaModelo &e : std::as_const(entradas)) {
        if (!ok)
            break;
        if (e.nome != kFolha) {
            ok = zip.Entrada(e.nome, e.metodo, e.crc, e.tamanho, e.dados.size()) && zip.Dados(e.dados);
            continue;
        }
        const quint32 crc = quint32(crc32_combine(crcInicio, deflate.Crc(), z_off_t(deflate.Tamanho())));
        // Uncompressed size is head plus deflated input; compressed size is the head's piece plus
        // the rows' compressed bytes.
        ok = zip.Entrada(e.nome, ZIP_CM_DEFLATE, crc, inicioFolha.size() + deflate.Tamanho(),
                         inicioComprimido.size() + deflate.Comprimido())
             && zip.Dados(inicioComprimido) && zip.Dados(&comprimidas, deflate.Comprimido());
    }
    ok = ok && zip.Fechar() && saida.flush();
    // The reason is read before close(), while the error state still belongs to the last write.
    const QString falhaSaida = MotivoFalhaArquivo(saida);
    saida.close();
    if (!ok || saida.error() != QFileDevice::NoError)
        return falhaGravacao(falhaSaida.isEmpty() ? QStringLiteral("o arquivo não pôde ser gravado") : falhaSaida);
    // Synced and renamed in its folder: the workbook is whole or absent.
    QString motivo;
    if (!TornarArquivoFinal(temporario, destino.absoluteFilePath(), true, &motivo)) {
        definir(erro, QStringLiteral("Erro ao gravar %1. Verifique se o nome foi digitado corretamente. \n"
                                     "O arquivo não pôde ser substituído.\n%2").arg(arquivo, motivo));
        return false;
    }
    // The row count is reported only once the file is final.
    if (linhas)
        *linhas = escritas;
    // Written, with what the sheet could not hold told apart.
    QStringList avisos;
    if (excedeu)
        avisos << QStringLiteral("A planilha comporta %1 linhas; as demais não foram exportadas.").arg(maxLinhas);
    if (xml.Cortadas() > 0)
        avisos << QStringLiteral("%1 célula(s) de texto passavam de %2 caracteres, o máximo de uma célula, "
                                 "e foram cortadas na planilha.").arg(xml.Cortadas()).arg(kMaxTextoCelula);
    // Warnings go into *erro even though the export succeeds and returns true.
    if (!avisos.isEmpty())
        definir(erro, avisos.join(u'\n'));
    return true;
}

bool ExportarResultado(const QString &arquivo, const ResultadoConsulta &r, qint64 *linhas, QString *erro,
                       const ProgressoPlanilha &progresso, const QString &titulo)
{
    qsizetype i = 0;
    // Rows are served from memory through the counter i. Each value is converted by ValorExibido
    // for its column before writing.
    return GravarPlanilha(arquivo, ColunasPlanilha(r.colunas), [&](QVariantList &linha) {
        if (i >= r.linhas.size())
            return false;
        const QVariantList &origem = r.linhas[i++];
        linha.resize(origem.size());
        for (qsizetype c = 0; c < origem.size(); ++c)
            linha[c] = ValorExibido(r.colunas[c], origem[c]);
        return true;
    }, linhas, erro, progresso, titulo);
}
