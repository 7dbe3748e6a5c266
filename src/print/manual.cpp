/*
 * Parses the small Markdown subset into a list of blocks and lays those blocks out as a banded
 * report. LerManual sorts each trimmed line by its leading marker and joins unmarked lines onto an
 * open paragraph or item. TitulosManual and RelatorioManual both parse through it, and HtmlManual
 * turns a block's bold markers into HTML for the rich-text bands. RelatorioManual keeps a heading
 * with the first block under it by opening a kept-together group at the heading and closing it
 * after that block. GravarManualPdf writes no file when any picture could not be read.
 */
#include "print/manual.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

// One to three digits, then "." or ")" and at least one space: "12) texto" gives capture 1 "12"
// and capture 2 "texto". Built once, on first call, as a function-local static.
const QRegularExpression &reNumerado()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3})[.)] +(.*)$"));
    return re;
}

// The whole trimmed line must be ![caption](file): the caption may be empty, and the file name may
// hold no ")".
const QRegularExpression &reImagem()
{
    static const QRegularExpression re(QStringLiteral("^!\\[([^\\]]*)\\]\\(([^)]+)\\)$"));
    return re;
}

} // namespace

QList<BlocoManual> LerManual(const QString &markdown)
{
    QList<BlocoManual> blocos;
    bool aberto = false;     // the last block takes continuation lines
    // Line endings are normalised first, so a split on '\n' leaves no "\r" at the end of a line.
    const QStringList linhas = QString(markdown).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &bruta : linhas) {
        // Indentation is dropped, so an indented line is still tested for markers. Only an
        // unmarked line continues the open block.
        const QString l = bruta.trimmed();
        if (l.isEmpty()) {
            aberto = false;
            continue;
        }
        BlocoManual b;
        // A marker needs its trailing space: "#titulo" or "-x" is read as paragraph text.
        if (l.startsWith(QLatin1String("### ")))
            b = {BlocoManual::Titulo3, l.mid(4).trimmed()};
        else if (l.startsWith(QLatin1String("## ")))
            b = {BlocoManual::Titulo2, l.mid(3).trimmed()};
        else if (l.startsWith(QLatin1String("# ")))
            b = {BlocoManual::Titulo1, l.mid(2).trimmed()};
        else if (l.startsWith(QLatin1String("- ")) || l.startsWith(QLatin1String("* ")))
            b = {BlocoManual::Item, l.mid(2).trimmed()};
        else if (const auto m = reNumerado().match(l); m.hasMatch())
            b = {BlocoManual::ItemNumerado, m.captured(2).trimmed(), m.captured(1).toInt()};
        else if (const auto m = reImagem().match(l); m.hasMatch())
            b = {BlocoManual::Imagem, m.captured(1).trimmed(), 0, m.captured(2).trimmed()};
        else if (aberto) {
            // An unmarked line joins the open paragraph or item with one space. When no block is
            // open, it starts a new paragraph.
            blocos.last().texto += QLatin1Char(' ') + l;
            continue;
        } else {
            b = {BlocoManual::Paragrafo, l};
        }
        blocos.append(b);
        // This relies on the enum order: paragraphs and both kinds of item take continuation
        // lines. Headings, which come before Paragrafo, and pictures do not.
        aberto = b.tipo >= BlocoManual::Paragrafo && b.tipo != BlocoManual::Imagem;
    }
    return blocos;
}

QStringList TitulosManual(const QString &markdown)
{
    QStringList t;
    // Titulo1 to Titulo3 are the first three enum values, so <= Titulo3 selects exactly the
    // headings.
    for (const BlocoManual &b : LerManual(markdown))
        if (b.tipo <= BlocoManual::Titulo3)
            t << QString(b.texto).remove(QLatin1String("**"));
    return t;
}

QString HtmlManual(const QString &texto)
{
    // After splitting on "**", even parts are outside bold and odd parts inside: "a **b** c" gives
    // ["a ", "b", " c"] and then "a <b>b</b> c". For "a **b", part 1 is the last, so it is printed
    // as "**b".
    const QStringList partes = texto.split(QLatin1String("**"));
    QString html;
    for (int i = 0; i < partes.size(); ++i) {
        // An odd count of markers leaves the last one as typed.
        const bool negrito = i % 2 == 1 && i + 1 < partes.size();
        // Each part is escaped before it is wrapped, so "<" or "&" in the text never becomes
        // markup.
        const QString p = partes[i].toHtmlEscaped();
        html += negrito ? QStringLiteral("<b>%1</b>").arg(p) : (i % 2 == 1 ? QStringLiteral("**") + p : p);
    }
    return html;
}

std::unique_ptr<TRelatorio> RelatorioManual(const QString &markdown, const QString &pastaImagens, QString *erro)
{
    auto r = std::make_unique<TRelatorio>();
    r->DefinirMargens(QMarginsF(20, 15, 20, 15));
    const double largura = r->LarguraUtilMm();
    const QFont corpo = FonteImpressao(QStringLiteral("Arial"), 10.5);
    const QFont rodape = FonteImpressao(QStringLiteral("Arial"), 8, false, true);
    const QList<BlocoManual> blocos = LerManual(markdown);

    // The title is the first Titulo1's text without bold markers, or empty when there is none. It
    // goes into the PDF properties and into every page's footer.
    QString titulo;
    for (const BlocoManual &b : blocos)
        if (b.tipo == BlocoManual::Titulo1) {
            titulo = QString(b.texto).remove(QLatin1String("**"));
            break;
        }
    r->DefinirPropriedades({titulo, QStringLiteral("Zelpa"), QStringLiteral("Manual do Zelpa")});
    // The 7 mm footer has a grey rule at 1 mm, the title on the left in all but the last 40 mm,
    // and "Página x de y" right-aligned in those 40 mm.
    r->DefinirRodapePagina([titulo, rodape, largura](int pagina, int total) {
        TBanda b(7);
        b.Linha(QPointF(0, 1), QPointF(largura, 1), 0.2, Qt::gray)
            .Texto(QRectF(0, 2, largura - 40, 4), titulo, rodape, Qt::AlignLeft | Qt::AlignTop, Qt::gray)
            .Texto(QRectF(largura - 40, 2, 40, 4), QStringLiteral("Página %1 de %2").arg(pagina).arg(total), rodape,
                   Qt::AlignRight | Qt::AlignTop, Qt::gray);
        return b;
    });

    // Each rich-text block gets its own document with no margin, laid out at the width it is
    // printed with. The band shares it rather than copying it.
    auto rico = [&](const QString &html, const QFont &fonte, double largura) {
        auto doc = std::make_shared<QTextDocument>();
        doc->setDefaultFont(fonte);
        doc->setDocumentMargin(0);
        doc->setHtml(html);
        doc->setTextWidth(largura);
        return doc;
    };
    bool primeiroTitulo = true;
    bool grupoAberto = false;    // a heading waits for the first block under it
    for (const BlocoManual &b : blocos) {
        // Groups stay open only after a Titulo2, a Titulo3 or a bold subtitle. A Titulo1 that
        // follows one directly closes that group before its own page break.
        if (b.tipo == BlocoManual::Titulo1 && grupoAberto) {
            r->TerminarGrupo();
            grupoAberto = false;
        }
        switch (b.tipo) {
        case BlocoManual::Titulo1: {
            // Every Titulo1 after the first starts a new page, so each top-level section begins at
            // a page's top.
            if (!primeiroTitulo)
                r->QuebrarPagina();
            primeiroTitulo = false;
            TBanda t(16);
            t.Texto(QRectF(0, 2, largura, 9), QString(b.texto).remove(QLatin1String("**")),
                    FonteImpressao(QStringLiteral("Arial"), 18, true), Qt::AlignLeft | Qt::AlignTop, Qt::black, true)
                .Linha(QPointF(0, 13), QPointF(largura, 13), 0.5, QColor(0x1f, 0x4e, 0x79));
            r->Adicionar(std::move(t));
            break;
        }
        case BlocoManual::Titulo2:
        case BlocoManual::Titulo3: {
            const bool dois = b.tipo == BlocoManual::Titulo2;
            // A heading is kept with the start of what follows it: the group
            // moves whole to the next page when its header would end one.
            TBanda t(dois ? 11 : 8);
            t.Texto(QRectF(0, dois ? 4 : 2.5, largura, dois ? 6 : 5), QString(b.texto).remove(QLatin1String("**")),
                    FonteImpressao(QStringLiteral("Arial"), dois ? 14 : 11.5, true), Qt::AlignLeft | Qt::AlignTop,
                    QColor(0x1f, 0x4e, 0x79), true);
            // Consecutive headings join the same group instead of nesting groups.
            if (!grupoAberto)
                r->IniciarGrupo(true);
            grupoAberto = true;
            r->Adicionar(std::move(t));
            // Continue skips the group closing at the end of the loop, so the group stays open for
            // the next block.
            continue;
        }
        case BlocoManual::Paragrafo: {
            // The band is at least 2 mm tall, and the rich text grows it to its height.
            TBanda p(2);
            p.TextoRico(QRectF(0, 0, largura, 5), rico(HtmlManual(b.texto), corpo, largura));
            // A paragraph all in bold ("**Erros comuns de preenchimento**")
            // heads what follows it: kept with it like a heading.
            const bool subtitulo = b.texto.startsWith(QLatin1String("**")) && b.texto.endsWith(QLatin1String("**"))
                                   && b.texto.count(QLatin1String("**")) == 2;
            if (subtitulo) {
                if (!grupoAberto)
                    r->IniciarGrupo(true);
                grupoAberto = true;
                r->Adicionar(std::move(p));
                // The subtitle takes a 1.5 mm gap inside the group. The next block closes the
                // group after itself.
                r->Adicionar(TBanda(1.5));
                continue;
            }
            r->Adicionar(std::move(p));
            r->Adicionar(TBanda(2.5));
            break;
        }
        case BlocoManual::Imagem: {
            // At about screen size (96 pixels to the inch), never wider than
            // most of the line nor taller than a third of the page.
            const QImage imagem(QDir(pastaImagens).filePath(b.arquivo));
            const QFont legenda = FonteImpressao(QStringLiteral("Arial"), 9, false, true);
            // Picture and caption together (inside the group of a heading
            // right above them, when there is one).
            const bool grupoProprio = !grupoAberto;
            if (grupoProprio)
                r->IniciarGrupo(true);
            // An unreadable picture names its file in *erro, which holds the last such file, and
            // only its caption is printed.
            if (imagem.isNull()) {
                if (erro)
                    *erro = QStringLiteral("a imagem %1 não pôde ser lida").arg(b.arquivo);
            } else {
                // Pixels become millimetres at 96 per inch, capped at 85% of the usable width.
                // With 170 mm usable, a 960×540 picture is 254 mm wide, capped to 144.5 mm, and
                // 81.3 mm tall.
                double w = std::min(largura * 0.85, imagem.width() * 25.4 / 96.0);
                double h = w * imagem.height() / imagem.width();
                // Too tall is scaled down to 85 mm, keeping proportions: a 600×1200 picture at
                // 144.5×289 mm becomes 42.5×85 mm.
                if (h > 85) {
                    w *= 85 / h;
                    h = 85;
                }
                // The picture is centred, 1 mm below the band's top, inside a thin grey frame, in
                // a band 2 mm taller than the picture.
                TBanda img(h + 2);
                img.Imagem(QRectF((largura - w) / 2, 1, w, h), imagem)
                    .Caixa(QRectF((largura - w) / 2, 1, w, h), 0.2, Qt::gray);
                r->Adicionar(std::move(img));
            }
            TBanda t(5);
            t.Texto(QRectF(0, 0.5, largura, 4), QString(b.texto).remove(QLatin1String("**")), legenda,
                    Qt::AlignHCenter | Qt::AlignTop, Qt::darkGray, true);
            r->Adicionar(std::move(t));
            if (grupoProprio)
                r->TerminarGrupo();
            r->Adicionar(TBanda(2.5));
            break;
        }
        case BlocoManual::Item:
        case BlocoManual::ItemNumerado: {
            // The marker sits between 1 and 7 mm and the text starts at 7 mm. A numbered item
            // prints the number as written followed by ".".
            const double recuo = 7;
            TBanda p(2);
            p.Texto(QRectF(1, 0, recuo - 1, 5),
                    b.tipo == BlocoManual::Item ? QStringLiteral("•") : QStringLiteral("%1.").arg(b.numero), corpo)
                .TextoRico(QRectF(recuo, 0, largura - recuo, 5), rico(HtmlManual(b.texto), corpo, largura - recuo));
            r->Adicionar(std::move(p));
            r->Adicionar(TBanda(1.5));
            break;
        }
        }
        // This closes a heading's group after the first block under it, so a heading moves to the
        // next page together with that block only.
        if (grupoAberto) {
            r->TerminarGrupo();
            grupoAberto = false;
        }
    }
    // A heading at the very end of the manual leaves its group open, and it is closed here.
    if (grupoAberto)
        r->TerminarGrupo();
    return r;
}

bool GravarManualPdf(const QString &markdown, const QString &arquivoPdf, QString *erro, const QString &pastaImagens)
{
    QString faltou;
    // The picture error is collected in a local string so that a missing picture stops the write
    // even when the caller passes no erro.
    auto r = RelatorioManual(markdown, pastaImagens, &faltou);
    if (!faltou.isEmpty()) {
        if (erro)
            *erro = faltou;
        return false;
    }
    // The report is written alone; its properties are the manual's title, author and subject.
    return GravarPdf({r.get()}, arquivoPdf, erro);
}
