// RTF <-> QTextDocument conversion: building the document (and the plain
// text) from the reader's events.
#include "print/rtf.h"
#include "print/rtf_interno.h"
#include "text/texto.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

using namespace rtf;

namespace {

// Builds the Qt character format for one run from the reader's character state; font and colours
// are looked up by index in the tables, and the remaining properties are set on every run.
QTextCharFormat formatoCaractere(const EstadoCaractere &c, const Tabelas &t)
{
    QTextCharFormat f;
    // An index with no font entry leaves the family unset, so the run falls back to the document's
    // default font.
    if (const Fonte *fonte = t.fonte(c.fonte)) {
        // Text of symbol fonts was turned into Unicode: it takes the
        // document's default font.
        const Fonte *usar = fonte->simbolo ? t.fonte(t.fontePadrao) : fonte;
        // If the replacement font is missing or is itself a symbol font, no family is set.
        if (usar && !usar->simbolo)
            f.setFontFamilies(QStringList{FamiliaInstalada(usar->nome)});
    }
    // Sizes arrive in half-points: a state of 24 gives 12 pt.
    f.setFontPointSize(c.meiosPontos / 2.0);
    f.setFontWeight(c.negrito ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italico);
    f.setFontUnderline(c.sublinhado);
    f.setFontStrikeOut(c.tachado);
    // A colour is applied only when the table yields one; otherwise the property stays unset.
    if (const auto cor = t.cor(c.corTexto))
        f.setForeground(QColor(*cor));
    if (const auto cor = t.cor(c.corFundo))
        f.setBackground(QColor(*cor));
    // 1 means superscript and 2 subscript, the same coding the writer uses in
    // PropsCaractere::vertical; any other value keeps the baseline.
    if (c.vertical == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// Converts the paragraph state into a block format; a zero measurement leaves its property unset
// instead of writing a zero margin.
QTextBlockFormat formatoBloco(const EstadoParagrafo &p)
{
    QTextBlockFormat f;
    // 1 is centred, 2 right and 3 justified; any other value, including 0, falls back to left.
    switch (p.alinhamento) {
    case 1: f.setAlignment(Qt::AlignHCenter); break;
    case 2: f.setAlignment(Qt::AlignRight); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: f.setAlignment(Qt::AlignLeft); break;
    }
    if (p.recuoEsquerdo)
        f.setLeftMargin(PixelsDeTwips(p.recuoEsquerdo));
    if (p.recuoDireito)
        f.setRightMargin(PixelsDeTwips(p.recuoDireito));
    if (p.primeiraLinha)
        f.setTextIndent(PixelsDeTwips(p.primeiraLinha));
    if (p.espacoAntes)
        f.setTopMargin(PixelsDeTwips(p.espacoAntes));
    if (p.espacoDepois)
        f.setBottomMargin(PixelsDeTwips(p.espacoDepois));
    // A positive multiple value is in 240ths of a line, so 360 becomes 150% proportional height. A
    // positive exact value is a minimum height, and a negative exact value is a fixed height of
    // its absolute size. A negative multiple value is ignored.
    if (p.entreLinhas != 0) {
        if (p.entreLinhasMultiplo && p.entreLinhas > 0)
            f.setLineHeight(p.entreLinhas * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (!p.entreLinhasMultiplo && p.entreLinhas > 0)
            f.setLineHeight(PixelsDeTwips(p.entreLinhas), QTextBlockFormat::MinimumHeight);
        else if (!p.entreLinhasMultiplo)
            f.setLineHeight(PixelsDeTwips(-p.entreLinhas), QTextBlockFormat::FixedHeight);
    }
    if (p.quebraAntes)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

// An icon standing for an object that cannot be shown (drawn without fonts,
// so it needs no font database).
QImage imagemMarcador()
{
    // 48 by 48 pixels, which is also the default size objeto() gives the placeholder.
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(QColor(245, 245, 245));
    // A page outline with a folded top-right corner, drawn as a polygon plus the fold line.
    const QPointF folha[] = {{8, 3}, {30, 3}, {40, 13}, {40, 45}, {8, 45}};
    p.drawPolygon(folha, 5);
    p.drawPolyline(QPolygonF({{30, 3}, {30, 13}, {40, 13}}));
    p.setPen(QPen(QColor(120, 120, 160), 2));
    // Four text lines, at y = 20, 26, 32 and 38.
    for (int y = 20; y <= 38; y += 6)
        p.drawLine(QPointF(14, y), QPointF(34, y));
    return img;
}

// Receives the parser's events and writes them into the document through cur_. A block is opened
// lazily by iniciarBloco on its first content and formatted by terminarBloco when it ends. Table
// state (tabela_, linha_, coluna_, linhaPendente_, posicionar_) decides which cell cur_ points
// into.
class ConstrutorDocumento : public Destinatario
{
public:
    // One edit block for the whole load: besides grouping the change, it
    // keeps QTextCursor from laying out the block after every insertion
    // (quadratic on long paragraphs with many format changes).
    explicit ConstrutorDocumento(QTextDocument *doc) : doc_(doc), cur_(doc), bloco_(doc)
    {
        // The edit block is held on bloco_, which is never reassigned, while cur_ jumps between
        // table cells. This keeps the begin and end calls paired.
        bloco_.beginEditBlock();
    }
    // The document is only final after this destructor runs, so the builder must go out of scope
    // before its result is relied on.
    ~ConstrutorDocumento() override { bloco_.endEditBlock(); }

    // Opening the block may first open or close a table, so the cursor position is settled before
    // the text goes in.
    void texto(const QString &t, const EstadoCaractere &c, const EstadoParagrafo &p) override
    {
        iniciarBloco(p, c, false);
        cur_.insertText(t, formatoCaractere(c, *tabelas));
    }

    // The block is opened even for an empty paragraph so that its format is applied. criadoPorPar_
    // lets fim() drop the empty block left after a final \par.
    void paragrafo(const EstadoParagrafo &p, const EstadoCaractere &c) override
    {
        iniciarBloco(p, c, false);
        terminarBloco(p);
        cur_.insertBlock();
        iniciado_ = false;
        criadoPorPar_ = true;
    }

    void celula(const EstadoParagrafo &p, const EstadoCaractere &c) override
    {
        if (!tabela_ && iniciado_) {
            // \cell after text outside a table: that text stays a paragraph.
            terminarBloco(p);
            cur_.insertBlock();
            iniciado_ = false;
        }
        // Passing true forces table context even when the paragraph state lacks the in-table flag.
        iniciarBloco(p, c, true);
        terminarBloco(p);
        // Moving to the next cell is deferred. If \row comes next, fimLinhaTabela clears
        // posicionar_, so no extra column is created after the last cell.
        ++coluna_;
        posicionar_ = true;
        iniciado_ = false;
        criadoPorPar_ = false;
    }

    // The new row is only added when the next row's content arrives, in iniciarBloco, so the last
    // \row of a table adds nothing.
    void fimLinhaTabela() override
    {
        if (!tabela_ || coluna_ == 0)
            return;   // \row without cells
        linhaPendente_ = true;
        posicionar_ = false;
        coluna_ = 0;
    }

    // A non-empty open paragraph is closed first, so the break lands on the following block.
    // terminarBloco consumes quebraBloco_.
    void quebraPagina(const EstadoParagrafo &p, const EstadoCaractere &c) override
    {
        if (iniciado_ && !cur_.block().text().isEmpty())
            paragrafo(p, c);
        quebraBloco_ = true;
    }

    // Inserts an embedded object as an image, either the decoded picture or a shared placeholder,
    // carrying the object's original RTF group.
    void objeto(const Objeto &o, const EstadoCaractere &c, const EstadoParagrafo &p) override
    {
        iniciarBloco(p, c, false);
        QImage img;
        // Decoding is only tried when the reader identified an image format. A failed decode
        // leaves a null image, which takes the placeholder path.
        if (o.formatoImagem && !o.imagem.isEmpty())
            img = QImage::fromData(o.imagem, o.formatoImagem);
        QString nome;
        if (!img.isNull()) {
            // Each decoded picture gets its own resource name, numbered from 1.
            nome = QString::fromLatin1(PrefixoRecursoObjetoRtf) + QString::number(++objetos_);
            doc_->addResource(QTextDocument::ImageResource, QUrl(nome), img);
        } else {
            // Every undecodable object in one load shares a single placeholder resource, added
            // only once.
            nome = QString::fromLatin1(PrefixoRecursoObjetoRtf) + QStringLiteral("marcador");
            if (!marcador_) {
                doc_->addResource(QTextDocument::ImageResource, QUrl(nome), imagemMarcador());
                marcador_ = true;
            }
        }
        double largura = PixelsDeTwips(o.larguraTwips);
        double altura = PixelsDeTwips(o.alturaTwips);
        // If either size is missing, both are taken from the image's pixel size, or 48 for the
        // placeholder.
        if (o.larguraTwips <= 0 || o.alturaTwips <= 0) {
            largura = img.isNull() ? 48 : img.width();
            altura = img.isNull() ? 48 : img.height();
        }
        largura = qMax(1.0, largura);
        altura = qMax(1.0, altura);
        // Keep absurd sizes on the page.
        const double fator = qMin(1.0, qMin(2000.0 / largura, 2000.0 / altura));
        QTextImageFormat f;
        // Merging the run's character format lets the object carry the surrounding font and
        // colours.
        f.merge(formatoCaractere(c, *tabelas));
        f.setName(nome);
        f.setWidth(qMax(1.0, largura * fator));
        f.setHeight(qMax(1.0, altura * fator));
        // The writer re-emits this group unchanged when it is a valid run of RTF groups.
        f.setProperty(PropriedadeObjetoRtf, o.rtf);
        cur_.insertImage(f);
    }

    void fim(const EstadoParagrafo &p) override
    {
        if (iniciado_)
            terminarBloco(p);
        // Spare rows from batched appends are trimmed before looking at the last block.
        aparTabela();
        // A final \par closes the last paragraph; it does not open a new one.
        if (!iniciado_ && criadoPorPar_ && !tabela_ && cur_.block().text().isEmpty()) {
            // Only a previous block in the same frame and outside any table qualifies, so the
            // deletion removes a plain paragraph separator and does not touch a table.
            const QTextBlock anterior = cur_.block().previous();
            if (anterior.isValid() && QTextCursor(anterior).currentFrame() == cur_.currentFrame()
                && !QTextCursor(anterior).currentTable())
                cur_.deletePreviousChar();
        }
    }

private:
    // Does nothing once the current block has started. Otherwise it decides whether the block
    // belongs in a table, closing, opening or moving within the table as needed.
    void iniciarBloco(const EstadoParagrafo &p, const EstadoCaractere &c, bool celula)
    {
        if (iniciado_)
            return;
        const bool emTabela = p.emTabela || celula;
        if (!emTabela) {
            if (tabela_)
                fecharTabela();
        } else if (!tabela_) {
            abrirTabela();
        } else {
            if (linhaPendente_) {
                // Rows are added in growing batches (each insertion rebuilds
                // the table's grid) and the spare ones removed at the end.
                if (linha_ + 1 >= tabela_->rows())
                    tabela_->appendRows(qBound(1, tabela_->rows(), 512));
                ++linha_;
                coluna_ = 0;
                linhaPendente_ = false;
                posicionar_ = true;
            }
            if (posicionar_) {
                posicionar_ = false;
                // Columns grow one at a time when a row has more cells than the table, up to
                // kColunasMaximas.
                if (coluna_ >= tabela_->columns() && tabela_->columns() < kColunasMaximas)
                    tabela_->appendColumns(1);
                if (coluna_ < tabela_->columns()) {
                    cur_ = tabela_->cellAt(linha_, coluna_).firstCursorPosition();
                } else {
                    // Too many cells: the rest goes into the last one.
                    coluna_ = tabela_->columns() - 1;
                    cur_ = tabela_->cellAt(linha_, coluna_).lastCursorPosition();
                    // The overflowing cell's content starts a new paragraph at the end of the last
                    // cell.
                    cur_.insertBlock();
                }
            }
        }
        iniciado_ = true;
        // Setting the block's character format lets an empty paragraph keep its size and font; the
        // writer reads it back through b.charFormat().
        cur_.setBlockCharFormat(formatoCaractere(c, *tabelas));
    }

    // The block format is applied when the block ends, using the paragraph state current at that
    // point. A pending page break is added and then cleared.
    void terminarBloco(const EstadoParagrafo &p)
    {
        QTextBlockFormat f = formatoBloco(p);
        if (quebraBloco_) {
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            quebraBloco_ = false;
        }
        cur_.setBlockFormat(f);
    }

    void abrirTabela()
    {
        // An empty paragraph just opened by \par is not kept in front of the
        // table: the table follows the previous paragraph directly.
        const QTextBlock anterior = cur_.block().previous();
        if (cur_.block().text().isEmpty() && anterior.isValid()
            && QTextCursor(anterior).currentFrame() == cur_.currentFrame()
            && !QTextCursor(anterior).currentTable())
            cur_.deletePreviousChar();

        // The column count comes from the current row definition's cell limits, clamped to between
        // 1 and kColunasMaximas.
        const DefinicaoLinha &def = *linha;
        const int colunas = qBound(1, int(def.limites.size()), kColunasMaximas);
        QTextTableFormat tf;
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        tf.setBorder(def.bordas ? 1 : 0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        // Widths are set only when the count was not clamped. Limits are cumulative right edges,
        // so 2000 and 5000 give columns of 2000 and 3000 twips. Any limit that does not increase
        // drops every constraint.
        if (def.limites.size() == colunas) {
            QList<QTextLength> larguras;
            int antes = 0;
            bool valido = true;
            for (int x : def.limites) {
                if (x <= antes)
                    valido = false;
                larguras << QTextLength(QTextLength::FixedLength, PixelsDeTwips(x - antes));
                antes = x;
            }
            if (valido)
                tf.setColumnWidthConstraints(larguras);
        }
        // The table starts with a single row; further rows are added as they arrive.
        tabela_ = cur_.insertTable(1, colunas, tf);
        linha_ = 0;
        coluna_ = 0;
        linhaPendente_ = false;
        posicionar_ = false;
        cur_ = tabela_->cellAt(0, 0).firstCursorPosition();
    }

    // linha_ is the last row written; every row after it is a spare from the batched appends.
    void aparTabela()
    {
        if (tabela_ && tabela_->rows() > linha_ + 1)
            tabela_->removeRows(linha_ + 1, tabela_->rows() - linha_ - 1);
    }

    void fecharTabela()
    {
        aparTabela();
        // The cursor moves to the block just after the table, so the following text is outside it.
        cur_ = tabela_->lastCursorPosition();
        cur_.movePosition(QTextCursor::NextBlock);
        tabela_ = nullptr;
        linhaPendente_ = false;
        posicionar_ = false;
    }

    QTextDocument *doc_;
    QTextCursor cur_;
    QTextCursor bloco_;
    bool iniciado_ = false;       // the current block has content or format
    bool criadoPorPar_ = false;   // the current block was opened by \par
    bool quebraBloco_ = false;    // page break before the current block
    // The table being filled, or null outside a table.
    QTextTable *tabela_ = nullptr;
    // Row currently being written.
    int linha_ = 0;
    // Column the next cell goes to; reset to 0 by each row.
    int coluna_ = 0;
    // Set by \row; the next in-table block advances to a new row.
    bool linhaPendente_ = false;
    // Set when the cursor must move to cell (linha_, coluna_) before the next content.
    bool posicionar_ = false;
    // Count of decoded pictures, used to number their resource names.
    int objetos_ = 0;
    // Set once the placeholder resource has been added to the document.
    bool marcador_ = false;
};

// Collects only the text of the parse: paragraphs and rows become '\n', cells become '\t', and
// objects and page breaks are dropped.
class ConstrutorTexto : public Destinatario
{
public:
    QString resultado;

    void texto(const QString &t, const EstadoCaractere &, const EstadoParagrafo &) override
    {
        for (QChar ch : t) {
            if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
                resultado.append(u'\n');
            else if (ch == QChar::Nbsp)
                resultado.append(u' ');
            else
                resultado.append(ch);
        }
        // ultimoPar_ records whether the last thing appended was a paragraph newline.
        ultimoPar_ = false;
    }
    void paragrafo(const EstadoParagrafo &, const EstadoCaractere &) override
    {
        resultado.append(u'\n');
        ultimoPar_ = true;
    }
    void celula(const EstadoParagrafo &, const EstadoCaractere &) override
    {
        resultado.append(u'\t');
        ultimoPar_ = false;
    }
    void fimLinhaTabela() override
    {
        // The tab after the last cell is removed, so cells "a" and "b" followed by \row give
        // "a\tb\n".
        if (resultado.endsWith(u'\t'))
            resultado.chop(1);
        resultado.append(u'\n');
        ultimoPar_ = false;
    }
    void quebraPagina(const EstadoParagrafo &, const EstadoCaractere &) override {}
    void objeto(const Objeto &, const EstadoCaractere &, const EstadoParagrafo &) override {}
    void fim(const EstadoParagrafo &) override
    {
        // One trailing newline is removed in either case, so "x\par" yields "x".
        if (ultimoPar_)
            resultado.chop(1);
        else if (resultado.endsWith(u'\n'))
            resultado.chop(1);
    }

private:
    bool ultimoPar_ = false;
};

// Decides what to do with bytes that are not RTF: 1 text, 0 empty, -1 binary.
int tipoNaoRtf(const QByteArray &bytes)
{
    // Whitespace-only input counts as empty.
    if (bytes.trimmed().isEmpty())
        return 0;
    // Only the first 4096 bytes are examined.
    const qsizetype n = qMin<qsizetype>(bytes.size(), 4096);
    int controles = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0)
            return -1;
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != '\f')
            ++controles;
    }
    // More than 5% control bytes means binary. With 100 bytes, 6 controls give 120 > 100, so -1; 5
    // controls give 100 > 100, which is false, so 1.
    return controles * 20 > n ? -1 : 1;
}

// Lines of text that is not RTF, without the control characters a
// document cannot hold.
QStringList linhasDe(const QString &texto)
{
    QString t = texto;
    // CRLF is folded before lone CR so that each pair counts as one line break.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    // Control characters other than newline and tab are removed.
    t.removeIf([](QChar ch) { return ch.unicode() < 0x20 && ch != u'\n' && ch != u'\t'; });
    return t.split(u'\n');
}

} // namespace

bool EhRtf(const QByteArray &bytes)
{
    // Skips a UTF-8 byte order mark, then spaces, tabs, CR and LF. mid() returns fewer than 5
    // bytes near the end, so short input fails the comparison.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

ResultadoRtf LerRtf(const QByteArray &rtf, QTextDocument *doc)
{
    ResultadoRtf r;
    if (!doc) {
        r.erro = QStringLiteral("Documento de destino ausente.");
        return r;
    }
    // Undo is off during the load, so clearing and loading leave no history; every return after
    // this point restores the previous setting.
    const bool desfazer = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (!EhRtf(rtf)) {
        switch (tipoNaoRtf(rtf)) {
        case 0:
            r.ok = true;
            break;
        case 1: {
            QTextCursor cur(doc);
            // Each line becomes a block: N lines need N - 1 insertBlock calls.
            const QStringList linhas = linhasDe(DeWin1252(rtf));
            for (qsizetype i = 0; i < linhas.size(); ++i) {
                if (i > 0)
                    cur.insertBlock();
                cur.insertText(linhas.at(i));
            }
            r.ok = true;
            r.avisos << QStringLiteral("O texto não está no formato RTF; foi lido como texto simples.");
            break;
        }
        default:
            r.erro = QStringLiteral("O conteúdo não está no formato RTF e não pode ser exibido como texto.");
            break;
        }
        doc->setUndoRedoEnabled(desfazer);
        return r;
    }
    // The builder's destructor, at the end of this function, closes the edit block.
    ConstrutorDocumento construtor(doc);
    const ResultadoAnalise a = Analisar(rtf, construtor);
    // Once the signature matched, the read is reported as successful, with the parser's warnings
    // passed on.
    r.ok = true;
    r.avisos = a.avisos;
    doc->setUndoRedoEnabled(desfazer);
    return r;
}

QString TextoSimplesRtf(const QByteArray &rtf)
{
    if (!EhRtf(rtf))
        return tipoNaoRtf(rtf) > 0 ? linhasDe(DeWin1252(rtf)).join(u'\n') : QString();
    ConstrutorTexto construtor;
    Analisar(rtf, construtor);
    return construtor.resultado;
}
