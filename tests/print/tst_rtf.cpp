// RTF reader and writer: samples in the styles of common word processors,
// formatting, tables, embedded objects, encodings and damaged input.
#include "print/rtf.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// Sample sentence with accents, an em dash, ordinal signs and a euro sign. Several tests use it as
// the expected text: the three samples, each encoding row of portuguesLeitura, the writer's output
// and rtfDeTextoSimples.
const QString kPortugues = QStringLiteral("Prestação de Contas — Associação São José, nº 1º, € 10");

// Reads a sample file from the directory named by ZELPA_TESTE_FONTE plus /print/rtf/. A missing
// file aborts the whole test run through qFatal instead of failing one row, so a bad environment
// cannot pass as a reader fault.
QByteArray amostra(const QString &nome)
{
    QFile f(qEnvironmentVariable("ZELPA_TESTE_FONTE") + QStringLiteral("/print/rtf/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("amostra ausente: %s", qPrintable(f.fileName()));
    return f.readAll();
}

// Wraps a body in a minimal header: code page 1252, default font 0, font 1 as Symbol with
// \fcharset2, and a color table whose entry 0 is empty, entry 1 red and entry 2 blue. The closing
// brace is appended, so bodies must not close the outer group themselves. Rows using \f1 or
// \cf1/\cf2 depend on these indexes.
QByteArray rtfCom(const QByteArray &corpo)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        + corpo + "}";
}

// Text of the document without object characters.
QString textoDe(const QTextDocument &doc)
{
    // toPlainText gives U+FFFC for each image or object character, so these are removed to keep
    // text comparisons independent of where objects sit.
    QString t = doc.toPlainText();
    t.remove(QChar::ObjectReplacementCharacter);
    return t;
}

// QTextDocument::find searches from the document start and returns the first match; on no match
// the cursor is null. The warning names the missing text so a failing row is easy to trace, and
// the caller decides what a null cursor means.
QTextCursor achar(const QTextDocument &doc, const QString &trecho)
{
    const QTextCursor c = doc.find(trecho);
    if (c.isNull())
        qWarning("trecho não encontrado: %s", qPrintable(trecho));
    return c;
}

// Masking drops vertical flags. Justify is tested first, and any value without justify, center or
// right bits, including 0 and AlignLeft, reads as "esquerda".
QString nomeAlinhamento(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return QStringLiteral("justificado");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("centro");
    if (a & Qt::AlignRight)
        return QStringLiteral("direita");
    return QStringLiteral("esquerda");
}

// An empty string stands for both "property absent" and "NoBrush", which is how data rows express
// automatic color (for example "wp cf0 automática"). Any other brush is given as #rrggbb through
// QColor::name().
QString corDe(const QTextFormat &f, int propriedade)
{
    if (!f.hasProperty(propriedade))
        return QString();
    const QBrush b = f.brushProperty(propriedade);
    return b.style() == Qt::NoBrush ? QString() : b.color().name();
}

// One formatting property of the character (or its paragraph) at the first
// letter of `trecho`, as text.
QString propriedade(const QTextDocument &doc, const QString &trecho, const QString &nome)
{
    const QTextCursor achado = achar(doc, trecho);
    // A missing text yields a marker that never equals an expected value, so the row fails on the
    // compare instead of reading format at position 0.
    if (achado.isNull())
        return QStringLiteral("<ausente>");
    QTextCursor c(achado);
    // QTextCursor::charFormat reports the format of the character before the position. Placing the
    // cursor one past the selection start therefore reads the first letter of the found text, not
    // whatever precedes it.
    c.setPosition(achado.selectionStart() + 1);
    const QTextCharFormat f = c.charFormat();
    const QTextBlockFormat b = c.block().blockFormat();
    // Converts layout units back to twips at 15 per unit (1440 twips per inch over 96 units per
    // inch). A left margin of 48 gives 720 and a first-line indent of -24 gives -360, matching the
    // RTF values in the data rows.
    auto twips = [](double px) { return QString::number(qRound(px * 15)); };
    // Any weight from DemiBold (600) up counts as bold, so a semibold run also reads "1".
    if (nome == u"negrito")
        return f.fontWeight() >= QFont::DemiBold ? u"1"_qs : u"0"_qs;
    if (nome == u"italico")
        return f.fontItalic() ? u"1"_qs : u"0"_qs;
    if (nome == u"sublinhado")
        return f.fontUnderline() ? u"1"_qs : u"0"_qs;
    if (nome == u"tachado")
        return f.fontStrikeOut() ? u"1"_qs : u"0"_qs;
    if (nome == u"cor")
        return corDe(f, QTextFormat::ForegroundBrush);
    if (nome == u"fundo")
        return corDe(f, QTextFormat::BackgroundBrush);
    // QString::number drops a zero fraction, so 14.0 prints as "14". An unset size prints "0".
    if (nome == u"pontos")
        return QString::number(f.fontPointSize());
    // Reads the stored family list, not a resolved QFont. The rows expect some RTF fonts replaced
    // by installed ones (Arial read as Liberation Sans) and others kept by name (Calibri).
    if (nome == u"familia")
        return f.property(QTextFormat::FontFamilies).toStringList().value(0);
    if (nome == u"vertical")
        return f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? u"super"_qs
            : f.verticalAlignment() == QTextCharFormat::AlignSubScript   ? u"sub"_qs
                                                                          : u"normal"_qs;
    if (nome == u"alinhamento")
        return nomeAlinhamento(b.alignment());
    if (nome == u"recuoEsq")
        return twips(b.leftMargin());
    if (nome == u"recuoDir")
        return twips(b.rightMargin());
    if (nome == u"primeiraLinha")
        return twips(b.textIndent());
    if (nome == u"antes")
        return twips(b.topMargin());
    if (nome == u"depois")
        return twips(b.bottomMargin());
    // A proportional height prints as a percentage, for example "115%". Any other type prints the
    // enum number, so a paragraph reset to single spacing gives "0", as the "wp pard zera" row
    // expects.
    if (nome == u"entrelinhas")
        return b.lineHeightType() == QTextBlockFormat::ProportionalHeight
            ? QStringLiteral("%1%").arg(b.lineHeight())
            : QString::number(b.lineHeightType());
    // Only the AlwaysBefore bit is tested, so other page-break bits do not affect the result.
    if (nome == u"quebra")
        return (b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? u"1"_qs : u"0"_qs;
    if (nome == u"tabela")
        return c.currentTable() ? u"1"_qs : u"0"_qs;
    // An unknown property name returns a marker that no data row uses, so a misspelled name fails
    // the compare instead of passing silently.
    return QStringLiteral("<propriedade desconhecida>");
}

// Renders a table as text: rows joined by newlines, cells by '|', and paragraph breaks inside a
// cell as '/'. "C1 linha 1/C1 linha 2" is one cell with two paragraphs. Empty cells leave nothing
// between the bars, as in "A2||C2".
QString descreverTabela(QTextTable *t)
{
    QStringList linhas;
    for (int r = 0; r < t->rows(); ++r) {
        QStringList celulas;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cel = t->cellAt(r, c);
            // The cursor is anchored at the cell's first position and extended to its last, so the
            // selection covers every paragraph of the cell, including any nested table text.
            QTextCursor cur = cel.firstCursorPosition();
            cur.setPosition(cel.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            celulas << cur.selection().toPlainText().replace(u'\n', u'/');
        }
        linhas << celulas.join(u'|');
    }
    return linhas.join(u'\n');
}

// Only direct children of the root frame are collected. Tables inside cells or inside other frames
// are not listed, and documentoDoEditor's count of one table depends on this.
QList<QTextTable *> tabelasDe(const QTextDocument &doc)
{
    QList<QTextTable *> saida;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            saida << t;
    return saida;
}

// Pairs an image format with the document position of its character, so objetoExcluidoSai can
// place a cursor on it and delete it.
struct ObjetoAchado {
    QTextImageFormat formato;
    int posicao;
};

// Yields one entry per object character. A fragment of several adjacent characters with the same
// image format gives one entry for each, all with the same format and consecutive positions.
QList<ObjetoAchado> objetosDe(const QTextDocument &doc)
{
    QList<ObjetoAchado> saida;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Blocks of table cells are visited by QTextDocument::begin()/next().
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                for (int i = 0; i < f.length(); ++i)
                    saida.append({f.charFormat().toImageFormat(), f.position() + i});
        }
    }
    return saida;
}

// Everything the round trip must keep, as text: paragraphs with their
// format, runs with theirs, tables and objects.
QString assinatura(const QTextDocument &doc)
{
    QStringList partes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        QTextCursor cur(b);
        // Margins and indents are rounded to twips at the same 15-per-unit factor as propriedade.
        // Line height type, rounded height, the raw page-break policy and the table flag are
        // added, so any paragraph-level change alters the line.
        QString linha = QStringLiteral("¶%1 li%2 ri%3 fi%4 sb%5 sa%6 lh%7/%8 pb%9 t%10:")
                            .arg(nomeAlinhamento(bf.alignment()))
                            .arg(qRound(bf.leftMargin() * 15))
                            .arg(qRound(bf.rightMargin() * 15))
                            .arg(qRound(bf.textIndent() * 15))
                            .arg(qRound(bf.topMargin() * 15))
                            .arg(qRound(bf.bottomMargin() * 15))
                            .arg(bf.lineHeightType())
                            .arg(qRound(bf.lineHeight()))
                            .arg(int(bf.pageBreakPolicy()))
                            .arg(cur.currentTable() ? 1 : 0);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            // Each run is listed as family, size, flags (b, i, u, s) with empty slots for unset
            // ones, foreground and background colors, and the vertical alignment as a number. Two
            // signatures differ whenever any of these differ for the same text.
            QString props = QStringLiteral("%1 %2 %3%4%5%6 %7 %8 %9")
                                .arg(f.property(QTextFormat::FontFamilies).toStringList().value(0))
                                .arg(f.fontPointSize())
                                .arg(f.fontWeight() >= QFont::DemiBold ? u"b"_qs : u""_qs)
                                .arg(f.fontItalic() ? u"i"_qs : u""_qs)
                                .arg(f.fontUnderline() ? u"u"_qs : u""_qs)
                                .arg(f.fontStrikeOut() ? u"s"_qs : u""_qs)
                                .arg(corDe(f, QTextFormat::ForegroundBrush))
                                .arg(corDe(f, QTextFormat::BackgroundBrush))
                                .arg(int(f.verticalAlignment()));
            // Objects add a hex hash of their stored RTF group plus their rounded display size.
            // This catches any change to the carried bytes without putting the whole payload into
            // the signature.
            if (f.isImageFormat()) {
                const QTextImageFormat img = f.toImageFormat();
                props += QStringLiteral(" obj %1 %2x%3")
                             .arg(QString::number(qHash(img.property(PropriedadeObjetoRtf).toByteArray()), 16))
                             .arg(qRound(img.width()))
                             .arg(qRound(img.height()));
            }
            // The two-argument arg substitutes both values in one pass. A run containing "%1" or
            // "%2" is therefore not rewritten by the second substitution, as it would be with
            // chained arg calls.
            linha += QStringLiteral("[%1|%2]").arg(fr.text(), props);
        }
        partes << linha;
    }
    // Tables are appended after all paragraphs. Their cell paragraphs already appear above with
    // the table flag set to 1, because begin()/next() also walks cell blocks.
    for (QTextTable *t : tabelasDe(doc))
        partes << QStringLiteral("tabela %1x%2 borda %3\n%4")
                      .arg(t->rows())
                      .arg(t->columns())
                      .arg(t->format().border())
                      .arg(descreverTabela(t));
    return partes.join(u'\n');
}

} // namespace

// Data-driven test class: each slot ending in _data fills rows that QtTest feeds, one at a time,
// to the slot of the same name without the suffix.
class TesteRtf : public QObject
{
    Q_OBJECT

private slots:
    void amostras_data();
    void amostras();
    void formatos_data();
    void formatos();
    void idaEVolta_data();
    void idaEVolta();
    void objetosMantidos_data();
    void objetosMantidos();
    void objetoExcluidoSai();
    void imagemSemRtfViraPng();
    void objetoDanificadoNaoEstragaSaida();
    void tabelas_data();
    void tabelas();
    void portuguesLeitura_data();
    void portuguesLeitura();
    void portuguesEscrita();
    void escapesNaEscrita();
    void quebraDePagina_data();
    void quebraDePagina();
    void documentoDoEditor();
    void textoSimples_data();
    void textoSimples();
    void rtfDeTextoSimples_data();
    void rtfDeTextoSimples();
    void ehRtf_data();
    void ehRtf();
    void danificado_data();
    void danificado();
};

// --- samples -------------------------------------------------------------------

void TesteRtf::amostras_data()
{
    // presentes lists strings that must occur in the read text and ausentes strings that must not.
    // The samples carry text outside the body, such as font and style names, that must not reach
    // the document.
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QStringList>("presentes");
    QTest::addColumn<QStringList>("ausentes");
    // The bullet items are expected as a bullet, a tab and the item text, while "·" must not
    // occur. "Alinhado à direita\nnova linha" relies on toPlainText showing a line break as '\n'.
    QTest::newRow("wordpad") << "wordpad.rtf"
                             << QStringList{kPortugues, u"Texto itálico, sublinhado, riscado, vermelho, marcado e pequeno em Times."_qs,
                                            u"•\tPrimeiro item"_qs, u"•\tSegundo item"_qs,
                                            u"Alinhado à direita\nnova linha\tapós tab"_qs,
                                            u"chaves {assim} e barra \\ invertida."_qs, u"Figura: "_qs}
                             << QStringList{u"Riched20"_qs, u"Calibri"_qs, u"·"_qs};
    QTest::newRow("word") << "word.rtf"
                          << QStringList{kPortugues,
                                         u"Ao (ministerio), a entidade (nome), inscrita no CNPJ sob o nº (CNPJ), apresenta as contas do exercício de (exercicio). Atenção: símbolos Ω e →, nota"_qs,
                                         u", texto e um link."_qs, u"•\tItem com marcador"_qs,
                                         u"Courier com fundo amarelo"_qs, u"Depois da tabela, uma figura: "_qs,
                                         u"Segunda página em Tahoma."_qs}
                          << QStringList{u"CABECALHO"_qs, u"RODAPE"_qs, u"oculto"_qs, u"HYPERLINK"_qs,
                                         u"Fulano"_qs, u"Normal"_qs, u"ancora1"_qs, u"504b03"_qs};
    QTest::newRow("libreoffice") << "libreoffice.rtf"
                                 << QStringList{kPortugues,
                                                u"Uma seta → e um Ω, em vermelho, itálico, sublinhado e realce. Planilha colada:  fim."_qs,
                                                u"Nova página com negrito, tachado e sobrescrito."_qs}
                                 << QStringList{u"LibreOffice"_qs, u"Corpo do texto"_qs, u"Estilo padrão"_qs,
                                                u"Excel"_qs};
}

void TesteRtf::amostras()
{
    QFETCH(QString, arquivo);
    QFETCH(QStringList, presentes);
    QFETCH(QStringList, ausentes);
    QTextDocument doc;
    // Besides succeeding, each sample must read with no warnings at all. New warnings on
    // known-good files fail here.
    const ResultadoRtf r = LerRtf(amostra(arquivo), &doc);
    QVERIFY(r.ok);
    QVERIFY2(r.avisos.isEmpty(), qPrintable(r.avisos.join(u"; ")));
    const QString texto = textoDe(doc);
    for (const QString &p : presentes)
        QVERIFY2(texto.contains(p), qPrintable(u"falta: "_qs + p + u"\nem:\n"_qs + texto));
    for (const QString &a : ausentes)
        QVERIFY2(!texto.contains(a), qPrintable(u"sobrou: "_qs + a));
    // The plain-text helper sees the same words.
    const QString simples = TextoSimplesRtf(amostra(arquivo));
    // Strings containing a newline are skipped for the plain-text helper. Only text within one
    // paragraph or line is compared between the two readers.
    for (const QString &p : presentes)
        if (!p.contains(u'\n'))
            QVERIFY2(simples.contains(p), qPrintable(u"texto simples sem: "_qs + p));
}

void TesteRtf::formatos_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("trecho");
    QTest::addColumn<QString>("propriedade");
    QTest::addColumn<QString>("valor");
    // Builds a row from Latin-1 literals for file and property name. The searched text and the
    // expected value come in as QString, so accented text keeps its encoding.
    auto linha = [](const char *nome, const char *arq, const QString &trecho, const char *prop, const QString &valor) {
        QTest::newRow(nome) << QString::fromLatin1(arq) << trecho << QString::fromLatin1(prop) << valor;
    };
    // WordPad style: toggles and font/size switches without groups.
    linha("wp título negrito", "wordpad.rtf", u"Prestação"_qs, "negrito", u"1"_qs);
    linha("wp título centro", "wordpad.rtf", u"Prestação"_qs, "alinhamento", u"centro"_qs);
    linha("wp título 14pt", "wordpad.rtf", u"Prestação"_qs, "pontos", u"14"_qs);
    linha("wp título Arial instalada", "wordpad.rtf", u"Prestação"_qs, "familia", u"Liberation Sans"_qs);
    linha("wp depois", "wordpad.rtf", u"Prestação"_qs, "depois", u"200"_qs);
    linha("wp entrelinhas", "wordpad.rtf", u"Prestação"_qs, "entrelinhas", u"115%"_qs);
    linha("wp texto não negrito", "wordpad.rtf", u"Texto"_qs, "negrito", u"0"_qs);
    linha("wp família mantida", "wordpad.rtf", u"Texto"_qs, "familia", u"Calibri"_qs);
    linha("wp 11pt", "wordpad.rtf", u"Texto"_qs, "pontos", u"11"_qs);
    linha("wp itálico", "wordpad.rtf", u"itálico"_qs, "italico", u"1"_qs);
    linha("wp itálico fecha", "wordpad.rtf", u", sublinhado"_qs, "italico", u"0"_qs);
    linha("wp sublinhado", "wordpad.rtf", u"sublinhado"_qs, "sublinhado", u"1"_qs);
    linha("wp ulnone", "wordpad.rtf", u", riscado"_qs, "sublinhado", u"0"_qs);
    linha("wp riscado", "wordpad.rtf", u"riscado"_qs, "tachado", u"1"_qs);
    linha("wp cor", "wordpad.rtf", u"vermelho"_qs, "cor", u"#ff0000"_qs);
    // An empty QString here means "no foreground brush": \cf0 must leave automatic color, not
    // black.
    linha("wp cf0 automática", "wordpad.rtf", u", marcado"_qs, "cor", QString());
    linha("wp realce", "wordpad.rtf", u"marcado"_qs, "fundo", u"#ffff00"_qs);
    linha("wp realce fecha", "wordpad.rtf", u" e pequeno"_qs, "fundo", QString());
    linha("wp Times", "wordpad.rtf", u"pequeno em"_qs, "familia", u"Liberation Serif"_qs);
    linha("wp 9pt", "wordpad.rtf", u"pequeno em"_qs, "pontos", u"9"_qs);
    // 720 and -360 twips are the usual hanging indent of a bulleted paragraph, read back through
    // the 15-twips-per-unit conversion in propriedade.
    linha("wp lista recuo", "wordpad.rtf", u"Primeiro item"_qs, "recuoEsq", u"720"_qs);
    linha("wp lista recuo 1a linha", "wordpad.rtf", u"Segundo item"_qs, "primeiraLinha", u"-360"_qs);
    linha("wp marcador sem Symbol", "wordpad.rtf", u"•"_qs, "familia", u"Calibri"_qs);
    linha("wp direita", "wordpad.rtf", u"Alinhado"_qs, "alinhamento", u"direita"_qs);
    linha("wp justificado", "wordpad.rtf", u"Justificado"_qs, "alinhamento", u"justificado"_qs);
    linha("wp li", "wordpad.rtf", u"Justificado"_qs, "recuoEsq", u"1440"_qs);
    linha("wp ri", "wordpad.rtf", u"Justificado"_qs, "recuoDir", u"720"_qs);
    linha("wp sb", "wordpad.rtf", u"Justificado"_qs, "antes", u"120"_qs);
    linha("wp sa", "wordpad.rtf", u"Justificado"_qs, "depois", u"240"_qs);
    // "0" is the numeric SingleHeight type: after \pard the earlier 115% spacing must not carry
    // over.
    linha("wp pard zera", "wordpad.rtf", u"Justificado"_qs, "entrelinhas", u"0"_qs);
    // Word style: formatting inside groups, \plain, styles ignored.
    linha("w título", "word.rtf", u"Prestação"_qs, "negrito", u"1"_qs);
    linha("w título 16pt", "word.rtf", u"Prestação"_qs, "pontos", u"16"_qs);
    linha("w título sa", "word.rtf", u"Prestação"_qs, "depois", u"240"_qs);
    linha("w grupo fecha negrito", "word.rtf", u"Ao (ministerio)"_qs, "negrito", u"0"_qs);
    linha("w deff Times", "word.rtf", u"Ao (ministerio)"_qs, "familia", u"Liberation Serif"_qs);
    linha("w 12pt", "word.rtf", u"Ao (ministerio)"_qs, "pontos", u"12"_qs);
    linha("w fi", "word.rtf", u"Ao (ministerio)"_qs, "primeiraLinha", u"709"_qs);
    linha("w qj", "word.rtf", u"Ao (ministerio)"_qs, "alinhamento", u"justificado"_qs);
    linha("w cor", "word.rtf", u"Atenção"_qs, "cor", u"#ff0000"_qs);
    linha("w link", "word.rtf", u"um link"_qs, "cor", u"#0000ff"_qs);
    // The text right after the note reference must return to normal vertical alignment once the
    // superscript group closes.
    linha("w nota sobrescrita", "word.rtf", u", texto e"_qs, "vertical", u"normal"_qs);
    linha("w Courier", "word.rtf", u"Courier com"_qs, "familia", u"Liberation Mono"_qs);
    linha("w 10pt", "word.rtf", u"Courier com"_qs, "pontos", u"10"_qs);
    linha("w fundo", "word.rtf", u"Courier com"_qs, "fundo", u"#ffff00"_qs);
    linha("w Tahoma", "word.rtf", u"Segunda"_qs, "familia", u"DejaVu Sans"_qs);
    linha("w itálico", "word.rtf", u"Segunda"_qs, "italico", u"1"_qs);
    linha("w page", "word.rtf", u"Segunda"_qs, "quebra", u"1"_qs);
    linha("w sem quebra antes", "word.rtf", u"Depois da tabela"_qs, "quebra", u"0"_qs);
    // These rows find text inside a table cell. The paragraph format and the table flag are read
    // from the cell's block.
    linha("w célula direita", "word.rtf", u"1.234,56"_qs, "alinhamento", u"direita"_qs);
    linha("w célula", "word.rtf", u"1.234,56"_qs, "tabela", u"1"_qs);
    linha("w fora da tabela", "word.rtf", u"Depois da tabela"_qs, "tabela", u"0"_qs);
    // LibreOffice style: \loch, \uN with fallback, groups per run.
    linha("lo título", "libreoffice.rtf", u"Prestação"_qs, "negrito", u"1"_qs);
    linha("lo título centro", "libreoffice.rtf", u"Prestação"_qs, "alinhamento", u"centro"_qs);
    linha("lo Liberation Sans", "libreoffice.rtf", u"Prestação"_qs, "familia", u"Liberation Sans"_qs);
    // Colors come from the sample's own color table, so this row expects its exact value rather
    // than pure red.
    linha("lo cor", "libreoffice.rtf", u"vermelho"_qs, "cor", u"#cc0000"_qs);
    linha("lo sublinhado", "libreoffice.rtf", u"sublinhado"_qs, "sublinhado", u"1"_qs);
    linha("lo realce", "libreoffice.rtf", u"realce"_qs, "fundo", u"#dde8cb"_qs);
    linha("lo seta normal", "libreoffice.rtf", u"→"_qs, "italico", u"0"_qs);
    linha("lo negrito", "libreoffice.rtf", u"negrito"_qs, "negrito", u"1"_qs);
    linha("lo tachado", "libreoffice.rtf", u"tachado"_qs, "tachado", u"1"_qs);
    linha("lo sobrescrito", "libreoffice.rtf", u"sobrescrito"_qs, "vertical", u"super"_qs);
    linha("lo pagebb", "libreoffice.rtf", u"Nova página"_qs, "quebra", u"1"_qs);
    linha("lo sa", "libreoffice.rtf", u"Nova página"_qs, "depois", u"140"_qs);
    linha("lo célula centro", "libreoffice.rtf", u"B1"_qs, "alinhamento", u"centro"_qs);
}

// Each row is checked twice: on the sample as read, and on the document read back from
// EscreverRtf's output, so reader and writer must agree on every listed property.
void TesteRtf::formatos()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, trecho);
    QFETCH(QString, propriedade);
    QFETCH(QString, valor);
    QTextDocument doc;
    QVERIFY(LerRtf(amostra(arquivo), &doc).ok);
    // The global qualifier is needed because the QFETCH local named propriedade hides the helper
    // function.
    QCOMPARE(::propriedade(doc, trecho, propriedade), valor);
    // The same holds after writing and reading back.
    QTextDocument volta;
    QVERIFY(LerRtf(EscreverRtf(&doc), &volta).ok);
    QCOMPARE(::propriedade(volta, trecho, propriedade), valor);
}

// --- round trip ------------------------------------------------------------------

void TesteRtf::idaEVolta_data()
{
    // Besides the three samples, small bodies cover edge cases: a table as first or last content,
    // empty paragraphs with their own size, text without a final \par, exact, at-least and
    // multiple line spacing, and sub/superscript groups.
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("wordpad") << amostra(u"wordpad.rtf"_qs);
    QTest::newRow("word") << amostra(u"word.rtf"_qs);
    QTest::newRow("libreoffice") << amostra(u"libreoffice.rtf"_qs);
    QTest::newRow("tabela no início") << rtfCom("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard fim\\par");
    QTest::newRow("tabela no fim") << rtfCom("antes\\par\\trowd\\cellx1000\\pard\\intbl a\\cell\\row");
    QTest::newRow("parágrafos vazios") << rtfCom("\\fs40\\par\\fs16\\par a\\par\\par");
    QTest::newRow("sem par final") << rtfCom("\\pard\\qc a\\par b");
    QTest::newRow("entrelinhas") << rtfCom("\\sl-360\\slmult0 exata\\par\\pard\\sl300\\slmult0 mínima\\par\\pard\\sl480\\slmult1 dupla\\par");
    QTest::newRow("subscrito") << rtfCom("H{\\sub 2}O e x{\\super 2}");
}

// Reads the input, writes it, and reads the written form. The second document must have the same
// text and the same assinatura as the first, and the second read must raise no warnings.
void TesteRtf::idaEVolta()
{
    QFETCH(QByteArray, rtf);
    QTextDocument doc1;
    QVERIFY(LerRtf(rtf, &doc1).ok);
    const QByteArray escrito = EscreverRtf(&doc1);
    QTextDocument doc2;
    const ResultadoRtf r = LerRtf(escrito, &doc2);
    QVERIFY(r.ok);
    QVERIFY2(r.avisos.isEmpty(), qPrintable(r.avisos.join(u"; ")));
    QCOMPARE(textoDe(doc2), textoDe(doc1));
    QCOMPARE(assinatura(doc2), assinatura(doc1));
    // Writing is stable: a second round gives the same bytes.
    QCOMPARE(EscreverRtf(&doc2), escrito);
    // Only 7-bit bytes in the output.
    for (char c : escrito)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
}

// --- embedded objects -----------------------------------------------------------------

void TesteRtf::objetosMantidos_data()
{
    // inicio must be the prefix of the RTF group stored on the object, and contem a substring of
    // it. The expected sizes are compared after rounding.
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QByteArray>("inicio");
    QTest::addColumn<QByteArray>("contem");
    QTest::addColumn<QSize>("imagem");      // decoded picture, or the placeholder (48x48)
    QTest::addColumn<QSize>("exibicao");    // display size in document units
    QTest::newRow("wordpad metafile") << "wordpad.rtf" << QByteArray("{\\pict\\wmetafile8")
                                      << QByteArray("000c02e803e803030000000000\r\n}") << QSize(48, 48) << QSize(38, 38);
    QTest::newRow("word png + metafile") << "word.rtf" << QByteArray("{\\*\\shppict{\\pict{\\*\\picprop")
                                         << QByteArray("}{\\nonshppict\r\n{\\pict") << QSize(4, 3) << QSize(4, 3);
    QTest::newRow("libreoffice ole") << "libreoffice.rtf" << QByteArray("{\\object\\objemb{\\*\\objclass Excel.Sheet.8}")
                                     << QByteArray("{\\result {\\pict\\pngblip") << QSize(2, 2) << QSize(160, 53);
}

// Each sample holds exactly one object. Its whole source group must be kept on the image format,
// byte for byte, and appear unchanged in the written output.
void TesteRtf::objetosMantidos()
{
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, inicio);
    QFETCH(QByteArray, contem);
    QFETCH(QSize, imagem);
    QFETCH(QSize, exibicao);
    const QByteArray original = amostra(arquivo);
    QTextDocument doc;
    QVERIFY(LerRtf(original, &doc).ok);
    const QList<ObjetoAchado> objetos = objetosDe(doc);
    QCOMPARE(objetos.size(), 1);
    const QTextImageFormat f = objetos.first().formato;
    const QByteArray grupo = f.property(PropriedadeObjetoRtf).toByteArray();
    QVERIFY2(grupo.startsWith(inicio), grupo.left(60).constData());
    QVERIFY(grupo.endsWith('}'));
    QVERIFY(grupo.contains(contem));
    // Containment in the original proves the group was copied from the source and not rebuilt.
    QVERIFY(original.contains(grupo));   // byte for byte from the source
    QVERIFY(f.name().startsWith(QLatin1String(PrefixoRecursoObjetoRtf)));
    // The object's image is fetched by its resource name. The expected size tells whether a real
    // picture was decoded (4x3, 2x2) or the 48x48 placeholder was used.
    const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    QCOMPARE(img.size(), imagem);
    // The display size on the format is independent of the decoded pixels: the 2x2 picture is
    // shown at 160x53.
    QCOMPARE(QSize(qRound(f.width()), qRound(f.height())), exibicao);

    // Written back unchanged, and kept through a second round trip.
    const QByteArray escrito = EscreverRtf(&doc);
    QVERIFY(escrito.contains(grupo));
    QTextDocument volta;
    QVERIFY(LerRtf(escrito, &volta).ok);
    const QList<ObjetoAchado> voltaObjetos = objetosDe(volta);
    QCOMPARE(voltaObjetos.size(), 1);
    QCOMPARE(voltaObjetos.first().formato.property(PropriedadeObjetoRtf).toByteArray(), grupo);
    QVERIFY(EscreverRtf(&volta).contains(grupo));
}

// Deleting the object's character must drop its group from the output. Neither the \object keyword
// nor a 40-byte slice from inside the group may remain.
void TesteRtf::objetoExcluidoSai()
{
    QTextDocument doc;
    QVERIFY(LerRtf(amostra(u"libreoffice.rtf"_qs), &doc).ok);
    const QList<ObjetoAchado> objetos = objetosDe(doc);
    QCOMPARE(objetos.size(), 1);
    const QByteArray grupo = objetos.first().formato.property(PropriedadeObjetoRtf).toByteArray();
    QTextCursor c(&doc);
    c.setPosition(objetos.first().posicao);
    c.deleteChar();
    const QByteArray escrito = EscreverRtf(&doc);
    QVERIFY(!escrito.contains("\\object"));
    QVERIFY(!escrito.contains(grupo.mid(10, 40)));
    QTextDocument volta;
    QVERIFY(LerRtf(escrito, &volta).ok);
    QVERIFY(objetosDe(volta).isEmpty());
    // The two spaces come from the text on either side of the removed object character, which must
    // survive unchanged.
    QVERIFY(textoDe(volta).contains(u"Planilha colada:  fim."_qs));
}

// An image added in the editor has no stored RTF group, so the writer must encode it itself as a
// PNG picture.
void TesteRtf::imagemSemRtfViraPng()
{
    QTextDocument doc;
    QImage img(10, 6, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    doc.addResource(QTextDocument::ImageResource, QUrl(u"colada.png"_qs), img);
    QTextCursor c(&doc);
    c.insertText(u"antes "_qs);
    QTextImageFormat f;
    f.setName(u"colada.png"_qs);
    f.setWidth(20);
    f.setHeight(12);
    c.insertImage(f);
    c.insertText(u" depois"_qs);
    const QByteArray escrito = EscreverRtf(&doc);
    // picw/pich carry the 10x6 pixel size, and picwgoal/pichgoal the 20x12 display size in twips:
    // 20 × 15 = 300 and 12 × 15 = 180.
    QVERIFY(escrito.contains("{\\pict\\pngblip\\picw10\\pich6\\picwgoal300\\pichgoal180"));
    QTextDocument volta;
    QVERIFY(LerRtf(escrito, &volta).ok);
    const QList<ObjetoAchado> objetos = objetosDe(volta);
    QCOMPARE(objetos.size(), 1);
    const QImage lida = volta.resource(QTextDocument::ImageResource, QUrl(objetos.first().formato.name())).value<QImage>();
    QCOMPARE(lida.size(), QSize(10, 6));
    // Reading back must decode the same pixels, checked by the fill color at one point, and keep
    // the display width of 20.
    QCOMPARE(lida.pixelColor(3, 3), QColor(10, 200, 30));
    QCOMPARE(qRound(objetos.first().formato.width()), 20);
    QCOMPARE(textoDe(volta), u"antes  depois"_qs);
}

// Each bad group is attached to an image whose name has the object prefix, the same shape objects
// read from RTF have. The output must leave the group out and still read back as just "ab" with no
// warnings.
void TesteRtf::objetoDanificadoNaoEstragaSaida()
{
    // A group that does not close (or a \bin running past its end) would
    // swallow the rest of the output: it is dropped instead.
    const QByteArray ruins[] = {"{\\object{\\*\\objdata 0102", "{\\pict\\bin900 ab}", "}{", "texto"};
    for (const QByteArray &ruim : ruins) {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(u"a"_qs);
        QTextImageFormat f;
        f.setName(QLatin1String(PrefixoRecursoObjetoRtf) + u"marcador"_qs);
        f.setProperty(PropriedadeObjetoRtf, ruim);
        c.insertImage(f);
        c.insertText(u"b"_qs);
        const QByteArray escrito = EscreverRtf(&doc);
        QVERIFY(!escrito.contains(ruim));
        QTextDocument volta;
        const ResultadoRtf r = LerRtf(escrito, &volta);
        QVERIFY(r.ok);
        QVERIFY2(r.avisos.isEmpty(), ruim.constData());
        QCOMPARE(textoDe(volta), u"ab"_qs);
    }
}

// --- tables ----------------------------------------------------------------------------

void TesteRtf::tabelas_data()
{
    // celulas uses descreverTabela's layout, borda is the rounded table border width, larguras
    // lists column widths in twips, and texto the non-empty paragraphs outside tables. An empty
    // larguras or texto skips that check.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("celulas");
    QTest::addColumn<int>("borda");
    QTest::addColumn<QString>("larguras");   // column widths in twips
    QTest::addColumn<QString>("texto");      // paragraphs outside tables

    QTest::newRow("word") << amostra(u"word.rtf"_qs) << u"Conta|Valor\nCaixa e bancos|1.234,56"_qs << 1
                          << u"4214,4322"_qs << QString();
    QTest::newRow("libreoffice") << amostra(u"libreoffice.rtf"_qs)
                                 << u"A1|B1|C1 linha 1/C1 linha 2\nA2||C2"_qs << 1 << u"3158,3213,3213"_qs
                                 << QString();
    // Widths are taken between successive \cellx values, the first from 0: 1500 − 0 and 3000 −
    // 1500 give 1500 each, despite \trleft-108.
    QTest::newRow("wordpad sem bordas")
        << rtfCom("\\pard antes\\par\\trowd\\trgaph108\\trleft-108\\cellx1500\\cellx3000\\pard\\intbl x\\cell y\\cell\\row "
                  "\\trowd\\trgaph108\\trleft-108\\cellx1500\\cellx3000\\pard\\intbl z\\cell w\\cell\\row\\pard depois\\par")
        << u"x|y\nz|w"_qs << 0 << u"1500,1500"_qs << u"antes\ndepois"_qs;
    // One \cellx but three \cell marks: the table is expected to grow to three columns. Widths are
    // not checked.
    QTest::newRow("mais células que cellx")
        << rtfCom("\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard fim\\par")
        << u"a|b|c"_qs << 0 << QString() << u"fim"_qs;
    // The second row defines only one cell, so it is padded to the first row's two columns with an
    // empty cell, and the widths come from the first row.
    QTest::newRow("linhas de tamanhos diferentes")
        << rtfCom("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\trowd\\cellx3000\\pard\\intbl c\\cell\\row")
        << u"a|b\nc|"_qs << 0 << u"1000,1000"_qs << QString();
    // Cells marked with \intbl but without \trowd must still form a one-row table.
    QTest::newRow("sem trowd") << rtfCom("\\pard\\intbl a\\cell b\\cell\\row\\pard x") << u"a|b"_qs << 0 << QString()
                               << u"x"_qs;
    // The nested table is flattened into the outer cell: "n1" and "n2" become tab-ended text in a
    // second paragraph, giving "externa/n1\tn2\t/".
    QTest::newRow("tabela aninhada achatada")
        << rtfCom("\\trowd\\cellx4000\\pard\\intbl externa\\par\\itap2 n1\\nestcell n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\cell\\row\\pard fim")
        << u"externa/n1\tn2\t/"_qs << 0 << u"4000"_qs << u"fim"_qs;
}

void TesteRtf::tabelas()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, celulas);
    QFETCH(int, borda);
    QFETCH(QString, larguras);
    QFETCH(QString, texto);
    // The loop runs each row twice: first on the input, then on the bytes EscreverRtf produced, so
    // the written table must read back the same way.
    for (int volta = 0; volta < 2; ++volta) {
        QTextDocument doc;
        QVERIFY(LerRtf(rtf, &doc).ok);
        const QList<QTextTable *> t = tabelasDe(doc);
        QCOMPARE(t.size(), 1);
        QCOMPARE(descreverTabela(t.first()), celulas);
        QCOMPARE(qRound(t.first()->format().border()), borda);
        if (!larguras.isEmpty()) {
            QStringList l;
            // Column constraints are stored in layout units. Multiplying by 15 restores twips, so
            // 100 units compare as "1500".
            for (const QTextLength &x : t.first()->format().columnWidthConstraints())
                l << QString::number(qRound(x.rawValue() * 15));
            QCOMPARE(l.join(u','), larguras);
        }
        if (!texto.isEmpty()) {
            QStringList fora;
            // Iterates only the root frame's direct children. A table shows up as a frame and is
            // skipped, leaving top-level paragraphs, and empty ones are dropped.
            for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
                if (!it.currentFrame() && !it.currentBlock().text().isEmpty())
                    fora << it.currentBlock().text();
            QCOMPARE(fora.join(u'\n'), texto);
        }
        rtf = EscreverRtf(&doc);   // second pass: the written form
    }
}

// --- encodings ----------------------------------------------------------------------------

void TesteRtf::portuguesLeitura_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("\\'hh") << QByteArray("Presta\\'e7\\'e3o de Contas \\'97 Associa\\'e7\\'e3o S\\'e3o Jos\\'e9, n\\'ba 1\\'ba, \\'80 10")
                           << kPortugues;
    QTest::newRow("\\uN?") << QByteArray("Presta\\u231?\\u227?o de Contas \\u8212? Associa\\u231?\\u227?o S\\u227?o "
                                         "Jos\\u233?, n\\u186? 1\\u186?, \\u8364? 10")
                           << kPortugues;
    QTest::newRow("\\uN\\'hh") << QByteArray("Presta\\u231\\'e7\\u227\\'e3o de Contas \\u8212\\'97 Associa\\u231\\'e7\\u227\\'e3o "
                                             "S\\u227\\'e3o Jos\\u233\\'e9, n\\u186\\'ba 1\\u186\\'ba, \\u8364\\'80 10")
                               << kPortugues;
    QTest::newRow("\\uc0") << QByteArray("\\uc0 Presta\\u231\\u227 o de Contas \\u8212  Associa\\u231\\u227 o S\\u227 o "
                                         "Jos\\u233 , n\\u186  1\\u186 , \\u8364  10")
                           << kPortugues;
    QTest::newRow("\\uc2") << QByteArray("{\\uc2 Presta\\u231\\'81\\'e7\\u227 xyo} de Contas")
                           << u"Prestação de Contas"_qs;
    QTest::newRow("fallback não passa da chave") << QByteArray("{\\uc3 a\\u231}bcd") << u"açbcd"_qs;
    // Unescaped 8-bit bytes are expected to be read in the declared code page 1252.
    QTest::newRow("bytes crus") << QByteArray("Presta\xe7\xe3o de Contas \x97 Associa\xe7\xe3o S\xe3o Jos\xe9, n\xba 1\xba, \x80 10")
                                << kPortugues;
    QTest::newRow("fora do cp1252") << QByteArray("\\u937?, \\u8594? e \\u-10179?\\u-8704?") << u"Ω, → e 😀"_qs;
    // Named control words map to punctuation. toPlainText shows a non-breaking space as a plain
    // space, so \~ compares equal to " " here.
    QTest::newRow("símbolos de controle") << QByteArray("\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet a\\~b")
                                          << u"—–‘’“”•a b"_qs;
    QTest::newRow("Symbol") << QByteArray("{\\f1\\'b7\\'61\\'57} {\\f1\\u-3913?}") << u"•αΩ •"_qs;
    QTest::newRow("escapes") << QByteArray("\\{\\}\\\\") << u"{}\\"_qs;
}

// Each row is checked through both the document reader and TextoSimplesRtf, so the two decoders
// must agree.
void TesteRtf::portuguesLeitura()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, esperado);
    QTextDocument doc;
    QVERIFY(LerRtf(rtfCom(corpo), &doc).ok);
    QCOMPARE(doc.toPlainText(), esperado);
    QCOMPARE(TextoSimplesRtf(rtfCom(corpo)), esperado);
}

void TesteRtf::portuguesEscrita()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(kPortugues);
    c.insertBlock();
    c.insertText(u"Ω → 😀"_qs);
    const QByteArray escrito = EscreverRtf(&doc);
    QVERIFY(escrito.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(escrito.contains(
        "Presta\\'e7\\'e3o de Contas \\'97 Associa\\'e7\\'e3o S\\'e3o Jos\\'e9, n\\'ba 1\\'ba, \\'80 10\\par"));
    QVERIFY(escrito.contains("\\uc1"));
    // The space between the symbols in the source text appears after each "?" fallback. The
    // surrogate pair has no space between its two halves.
    QVERIFY(escrito.contains("\\u937? \\u8594? \\u-10179?\\u-8704?"));
    QTextDocument volta;
    QVERIFY(LerRtf(escrito, &volta).ok);
    QCOMPARE(volta.toPlainText(), kPortugues + u"\nΩ → 😀"_qs);
}

// Braces and backslash must be escaped, a tab written as \tab and a line separator as \line. The
// line separator stays inside the same paragraph, so the document keeps one block after reading
// back.
void TesteRtf::escapesNaEscrita()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(u"a{b}c\\d\te"_qs);
    c.insertText(QString(QChar::LineSeparator) + u"x"_qs);
    const QByteArray escrito = EscreverRtf(&doc);
    QVERIFY(escrito.contains("a\\{b\\}c\\\\d\\tab e\\line x\\par"));
    QTextDocument volta;
    QVERIFY(LerRtf(escrito, &volta).ok);
    QCOMPARE(volta.begin().text(), u"a{b}c\\d\te"_qs + QChar(QChar::LineSeparator) + u"x"_qs);
    QCOMPARE(volta.blockCount(), 1);
}

// --- page breaks ------------------------------------------------------------------------------

void TesteRtf::quebraDePagina_data()
{
    // quebras has one digit per paragraph, 1 when the paragraph carries a page break before it.
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("quebras");   // one digit per paragraph
    // \page in mid-paragraph ends the paragraph, and the following text starts a new one that
    // carries the break.
    QTest::newRow("page no meio") << QByteArray("a\\page b\\par c") << u"a\nb\nc"_qs << u"010"_qs;
    QTest::newRow("page após par") << QByteArray("a\\par\\page b") << u"a\nb"_qs << u"01"_qs;
    // A {\page} between two \par marks yields an empty middle paragraph carrying the break, which
    // is why the text has an empty line.
    QTest::newRow("page e par (Word)") << QByteArray("a\\par{\\page}\\par b") << u"a\n\nb"_qs << u"010"_qs;
    QTest::newRow("pagebb") << QByteArray("a\\par\\pard\\pagebb b\\par\\pard c") << u"a\nb\nc"_qs << u"010"_qs;
}

void TesteRtf::quebraDePagina()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, texto);
    QFETCH(QString, quebras);
    QByteArray rtf = rtfCom(corpo);
    // As in tabelas, the second pass reads the writer's output and must give the same text and
    // breaks.
    for (int volta = 0; volta < 2; ++volta) {
        QTextDocument doc;
        QVERIFY(LerRtf(rtf, &doc).ok);
        QCOMPARE(doc.toPlainText(), texto);
        QString q;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            q += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? u'1' : u'0';
        QCOMPARE(q, quebras);
        rtf = EscreverRtf(&doc);
    }
}

// --- documents made in the editor -----------------------------------------------------------------

void TesteRtf::documentoDoEditor()
{
    // Structures the reader never makes (lists, merged cells, nested tables,
    // frames) are still written as valid RTF with all their text.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    c.insertText(u"Título"_qs, negrito);
    c.insertBlock();
    // The list is attached to the current paragraph, so "um" and "dois" share a disc list and
    // "primeiro" starts a decimal one.
    c.insertList(QTextListFormat::ListDisc);
    c.insertText(u"um"_qs);
    c.insertBlock();
    c.insertText(u"dois"_qs);
    c.insertBlock();
    c.insertList(QTextListFormat::ListDecimal);
    c.insertText(u"primeiro"_qs);
    c.insertBlock();
    // A default block format takes the paragraph out of the list, so the table is not inserted
    // inside a list item.
    c.setBlockFormat(QTextBlockFormat());
    QTextTable *t = c.insertTable(3, 3);
    // One cell spans two columns of row 0 and another spans rows 1 and 2 of the last column. The
    // vertical span is what the \clvmgf/\clvmrg checks below expect.
    t->mergeCells(0, 0, 1, 2);
    t->mergeCells(1, 2, 2, 1);
    t->cellAt(0, 0).firstCursorPosition().insertText(u"junta"_qs);
    t->cellAt(1, 2).firstCursorPosition().insertText(u"alta"_qs);
    QTextCursor dentro = t->cellAt(2, 0).firstCursorPosition();
    dentro.insertText(u"fora"_qs);
    // A table nested inside a cell; after reading back, tabelasDe must still report only the outer
    // table.
    QTextTable *aninhada = dentro.insertTable(1, 2);
    aninhada->cellAt(0, 1).firstCursorPosition().insertText(u"aninhada"_qs);
    // The cursor moves past the outer table before the frame is inserted, so the frame sits at top
    // level after the table.
    c = t->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertFrame(QTextFrameFormat())->firstCursorPosition().insertText(u"no quadro"_qs);

    const QByteArray escrito = EscreverRtf(&doc);
    // List prefixes are expected as \pntext groups ending in \tab, and after reading back they
    // become ordinary text such as "1.\tprimeiro".
    QVERIFY(escrito.contains("{\\pntext \\'95\\tab}"));
    QVERIFY(escrito.contains("{\\pntext 1.\\tab}"));
    QVERIFY(escrito.contains("\\clvmgf"));
    QVERIFY(escrito.contains("\\clvmrg"));
    QTextDocument volta;
    const ResultadoRtf r = LerRtf(escrito, &volta);
    QVERIFY(r.ok);
    QVERIFY2(r.avisos.isEmpty(), qPrintable(r.avisos.join(u"; ")));
    const QString texto = textoDe(volta);
    for (const QString &p : {u"Título"_qs, u"•\tum"_qs, u"•\tdois"_qs, u"1.\tprimeiro"_qs, u"junta"_qs, u"alta"_qs,
                             u"fora"_qs, u"aninhada"_qs, u"no quadro"_qs})
        QVERIFY2(texto.contains(p), qPrintable(p));
    QCOMPARE(propriedade(volta, u"Título"_qs, u"negrito"_qs), u"1"_qs);
    const QList<QTextTable *> tabelas = tabelasDe(volta);
    QCOMPARE(tabelas.size(), 1);
    QCOMPARE(tabelas.first()->rows(), 3);
}

// --- plain text helpers ------------------------------------------------------------------------------

void TesteRtf::textoSimples_data()
{
    // Each row pairs input bytes with the exact text TextoSimplesRtf must return.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("parágrafos") << rtfCom("a\\par b\\par") << u"a\nb"_qs;
    // A trailing empty paragraph shows as a trailing newline, while the \par ending the last
    // non-empty paragraph adds none.
    QTest::newRow("parágrafo vazio no fim") << rtfCom("a\\par\\par") << u"a\n"_qs;
    QTest::newRow("line e tab") << rtfCom("a\\line b\\tab c") << u"a\nb\tc"_qs;
    // Table cells on one row come out tab-separated, with the row on its own line between the
    // paragraphs around it.
    QTest::newRow("tabela") << rtfCom("x\\par\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row\\pard y")
                            << u"x\na\tb\ny"_qs;
    // Hidden text and picture data are left out entirely, leaving "acd".
    QTest::newRow("oculto e objeto") << rtfCom("a{\\v b}c{\\pict\\pngblip 0011}d") << u"acd"_qs;
    // Info, starred, header and bookmark groups contribute nothing, so only the body letters
    // remain.
    QTest::newRow("destinos ignorados") << rtfCom("{\\info{\\title T}}{\\*\\foo x}{\\header h}a{\\*\\bkmkstart m}b")
                                        << u"ab"_qs;
    QTest::newRow("espaço rígido") << rtfCom("a\\~b") << u"a b"_qs;
    // A field contributes its result text, not its instruction.
    QTest::newRow("campo") << rtfCom("{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}") << u"3"_qs;
    // Input that is not RTF is returned as text: CRLF becomes a newline and the 8-bit byte is read
    // as "ç".
    QTest::newRow("não RTF") << QByteArray("linha 1\r\nlinha 2 \xe7") << u"linha 1\nlinha 2 ç"_qs;
    // Binary bytes and empty input both give an empty string. The explicit length keeps the NUL
    // bytes in the array.
    QTest::newRow("binário") << QByteArray("\x00\x01\x02", 3) << QString();
    QTest::newRow("vazio") << QByteArray() << QString();
}

void TesteRtf::textoSimples()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, esperado);
    QCOMPARE(TextoSimplesRtf(rtf), esperado);
}

void TesteRtf::rtfDeTextoSimples_data()
{
    // paragrafos is the block count the document must have after reading RtfDeTextoSimples's
    // output.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("paragrafos");
    // Even empty text must give a single paragraph, matching a QTextDocument's one empty block.
    QTest::newRow("vazio") << QString() << 1;
    QTest::newRow("uma linha") << u"uma linha"_qs << 1;
    QTest::newRow("quebras CRLF e LF") << u"a\r\nb\nc"_qs << 3;
    QTest::newRow("CR sozinho") << u"c\rd"_qs << 2;
    QTest::newRow("linha vazia no meio") << u"a\n\nb"_qs << 3;
    QTest::newRow("especiais") << u"chaves {x} \\ barra\tcom tab"_qs << 1;
    QTest::newRow("acentos") << kPortugues + u" Ω"_qs << 1;
}

// The RTF built from plain text must be recognised by EhRtf, ASCII-only, and return the same text
// through both readers, with CRLF and lone CR normalised to '\n'.
void TesteRtf::rtfDeTextoSimples()
{
    QFETCH(QString, texto);
    QFETCH(int, paragrafos);
    const QByteArray rtf = RtfDeTextoSimples(texto);
    QVERIFY(EhRtf(rtf));
    for (char c : rtf)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    QString normal = texto;
    // CRLF is replaced before lone CR; the other order would turn "\r\n" into two newlines.
    normal.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    QCOMPARE(TextoSimplesRtf(rtf), normal);
    QTextDocument doc;
    const ResultadoRtf r = LerRtf(rtf, &doc);
    QVERIFY(r.ok);
    QVERIFY(r.avisos.isEmpty());
    QCOMPARE(doc.toPlainText(), normal);
    QCOMPARE(doc.blockCount(), paragrafos);
}

void TesteRtf::ehRtf_data()
{
    // Leading whitespace and a UTF-8 byte order mark are accepted before the opening brace. The
    // keyword must be lowercase \rtf right after the brace.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("rtf") << QByteArray("{\\rtf1 a}") << true;
    QTest::newRow("brancos antes") << QByteArray("\r\n  {\\rtf1") << true;
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF{\\rtf1}") << true;
    QTest::newRow("texto") << QByteArray("rtf1") << false;
    QTest::newRow("outra chave") << QByteArray("{\\pict}") << false;
    QTest::newRow("maiúsculas") << QByteArray("{\\RTF1}") << false;
    QTest::newRow("vazio") << QByteArray() << false;
    QTest::newRow("pdf") << QByteArray("%PDF-1.4") << false;
}

void TesteRtf::ehRtf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, esperado);
    QCOMPARE(EhRtf(bytes), esperado);
}

// --- damaged input ----------------------------------------------------------------------------------

void TesteRtf::danificado_data()
{
    // ok is the expected success flag, texto the expected plain text (QString() skips the check),
    // and aviso whether a warning or error must be present.
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("texto");    // expected plain text (null: not checked)
    QTest::addColumn<bool>("aviso");       // a warning or error is expected

    // 100000 braces in a row exercise nesting depth far beyond normal documents.
    const QByteArray abre(100000, '{');
    const QByteArray fecha(100000, '}');
    QTest::newRow("vazio") << QByteArray() << true << u""_qs << false;
    QTest::newRow("só brancos") << QByteArray(" \r\n") << true << u""_qs << false;
    // Plain text is accepted but must raise a warning, and the 8-bit byte is read as "é".
    QTest::newRow("texto simples") << QByteArray("linha 1\r\nlinha \xe9") << true << u"linha 1\nlinha é"_qs << true;
    // Binary input must fail, and danificado then requires the document to stay empty.
    QTest::newRow("binário") << QByteArray("PK\x03\x04\x00\x00\x08\x00", 8) << false << u""_qs << true;
    QTest::newRow("sem fechamento") << QByteArray("{\\rtf1 abc\\par def") << true << u"abc\ndef"_qs << true;
    // Text after the group that closes the document is ignored, and the extra closing braces raise
    // no warning.
    QTest::newRow("chaves a mais") << QByteArray("{\\rtf1 abc}}}} xyz") << true << u"abc"_qs << false;
    QTest::newRow("só cabeçalho") << QByteArray("{\\rtf") << true << u""_qs << true;
    QTest::newRow("truncado em \\'") << QByteArray("{\\rtf1 abc\\'e") << true << u"abc"_qs << true;
    QTest::newRow("truncado em palavra") << QByteArray("{\\rtf1 abc\\pa") << true << u"abc"_qs << true;
    QTest::newRow("truncado na barra") << QByteArray("{\\rtf1 abc\\") << true << u"abc"_qs << true;
    QTest::newRow("tabela de fontes truncada") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << true << u""_qs << true;
    // "\'zz" is not valid hex: its letters remain as text while the escape itself is dropped, and
    // the truncated "\'4" just before the brace adds nothing, giving "azzb".
    QTest::newRow("hex inválido") << QByteArray("{\\rtf1 a\\'zzb\\'4}") << true << u"azzb"_qs << false;
    QTest::newRow("parâmetros enormes")
        << QByteArray("{\\rtf1 \\fs99999999999999999999 a\\li-99999999999999 b\\u99999999999 c\\cf123456789012 d"
                      "\\cellx99999999999\\uc2147483647 e}f}")
        << true << u"abde"_qs << false;
    // A \bin length beyond the input swallows the rest, leaving "a" and a warning.
    QTest::newRow("\\bin enorme") << QByteArray("{\\rtf1 a\\bin4294967295 xyz}") << true << u"a"_qs << true;
    // A negative \bin length reads no binary data, so "xyz" stays as text, without a warning.
    QTest::newRow("\\bin negativo") << QByteArray("{\\rtf1 a\\bin-5 xyz}") << true << u"axyz"_qs << false;
    // Inside the picture, \bin4 consumes "{}{}" as data, so these braces do not change the nesting
    // and "b" lands back in the body.
    QTest::newRow("\\bin dentro de pict") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin4 {}{}}b}") << true << u"ab"_qs << false;
    // Very deep nesting must produce a warning. The text is not checked.
    QTest::newRow("aninhamento profundo") << QByteArray("{\\rtf1 " + abre + "x" + fecha + " fim}") << true
                                          << QString() << true;
    QTest::newRow("aninhamento sem fim") << QByteArray("{\\rtf1 a" + abre + abre) << true << u"a"_qs << true;
    QTest::newRow("objeto truncado") << QByteArray("{\\rtf1 a{\\pict\\pngblip 8950") << true << u"a"_qs << true;
    QTest::newRow("destino sem fim") << QByteArray("{\\rtf1 a{\\*\\foo bar") << true << u"a"_qs << true;
    QTest::newRow("\\uc enorme") << QByteArray("{\\rtf1 {\\uc999999 \\u937 abc}def}") << true << u"Ωdef"_qs << false;
    // Color and font indexes missing from the tables, and a negative highlight, must leave the
    // text intact with no warning.
    QTest::newRow("cor e fonte inexistentes") << QByteArray("{\\rtf1{\\colortbl;\\red1;}\\cf99 a\\highlight-5 b\\f77 c}")
                                              << true << u"abc"_qs << false;
    // 300 cells against a single \cellx must read without warnings. The text is not compared.
    QTest::newRow("células demais")
        << QByteArray("{\\rtf1 \\trowd\\cellx1\\intbl " + QByteArray("x\\cell ").repeated(300) + "\\row}") << true
        << QString() << false;
    QTest::newRow("célula sem tabela") << QByteArray("{\\rtf1 a\\cell b\\row c}") << true << QString() << false;
    // Control symbols do not consume a following space, so the space after the last \* is text: "
    // a".
    QTest::newRow("asteriscos") << QByteArray("{\\rtf1 \\*\\*\\* a}") << true << u" a"_qs << false;
    QTest::newRow("destino na raiz") << QByteArray("{\\rtf1 a\\stylesheet b}") << true << u"ab"_qs << false;
    // The explicit length of 14 keeps the NUL byte inside the array. NUL and control bytes are
    // dropped, leaving "a b".
    QTest::newRow("nulos e controles") << QByteArray("{\\rtf1 a\x00\x01\x02 b}", 14) << true << u"a b"_qs << false;
    QTest::newRow("surrogate solto") << QByteArray("{\\rtf1 a\\u-10179?b}") << true << u"a\uFFFDb"_qs << false;
    // An unexpected code page still reads ASCII text but raises a warning.
    QTest::newRow("outra página de código") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 abc}") << true << u"abc"_qs << true;
    // Only the first top-level group is the document; a second \rtf group after it is ignored.
    QTest::newRow("texto após o fim") << QByteArray("{\\rtf1 a}{\\rtf1 b}") << true << u"a"_qs << false;
}

void TesteRtf::danificado()
{
    QFETCH(QByteArray, entrada);
    QFETCH(bool, ok);
    QFETCH(QString, texto);
    QFETCH(bool, aviso);
    QTextDocument doc;
    const ResultadoRtf r = LerRtf(entrada, &doc);
    QCOMPARE(r.ok, ok);
    // Either a warning or an error satisfies the aviso column; the column cannot distinguish the
    // two.
    QCOMPARE(!r.avisos.isEmpty() || !r.erro.isEmpty(), aviso);
    if (!ok)
        QVERIFY(doc.isEmpty());
    if (!texto.isNull())
        QCOMPARE(textoDe(doc), texto);
    // Whatever was read can be written and read back cleanly.
    QTextDocument volta;
    // Whatever was read, even from damaged input, must write out as RTF that reads back with no
    // warnings and the same text.
    const ResultadoRtf r2 = LerRtf(EscreverRtf(&doc), &volta);
    QVERIFY(r2.ok);
    QVERIFY(r2.avisos.isEmpty());
    QCOMPARE(textoDe(volta), textoDe(doc));
    // The plain-text helper is run on every damaged input too. It only has to return, since a
    // crash or hang here fails the run, and its result is not compared.
    TextoSimplesRtf(entrada);
}

// QTEST_MAIN supplies main() for the test class. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TesteRtf)
#include "tst_rtf.moc"
