// The printout of the pendency list.

#include "verify/lista_pendencias.h"

namespace {

// Layout in millimetres, from the left margin.
constexpr double kMargemEsquerda = 10.16, kMargemDireita = 2.54, kMargemVertical = 6.35;
// The 31 mm header band holds the 20.32 mm emblem, a rule at 20.9 mm, the title from 21.2 mm and
// the identification line from 26.4 mm to 29.8 mm.
constexpr double kAlturaCabecalho = 31, kAlturaLinha = 4.2, kLadoBrasao = 20.32;
// Left edges of the four row columns. The last starts the Problema column, whose width is whatever
// remains of the usable width (see larguras below).
constexpr double kColunas[] = {0, 48.7, 129.1, 185.2};
const QColor kPrata(0xC0, 0xC0, 0xC0);

} // namespace

std::unique_ptr<TRelatorio> RelatorioPendencias(const QList<Pendencia> &pendencias,
                                                const CabecalhoPendencias &cab)
{
    auto r = std::make_unique<TRelatorio>();
    r->DefinirPagina(QPageSize(QPageSize::A4));
    r->DefinirMargens(QMarginsF(kMargemEsquerda, kMargemVertical, kMargemDireita, kMargemVertical));
    r->DefinirPropriedades({QStringLiteral("Zelpa"), QStringLiteral("Zelpa"), QStringLiteral("Prestação de Contas")});
    // Every full-width rule and text box below spans this width.
    const double largura = r->LarguraUtilMm();

    // Texts left blank by the state fall back to the layout's own.
    const QString mp = cab.NomeMP.isEmpty() ? QStringLiteral("Ministério Público do Estado") : cab.NomeMP;
    const QString pgj = cab.NomePGJ.isEmpty() ? QStringLiteral("Procuradoria Geral de Justiça") : cab.NomePGJ;
    const QString pf = cab.NomePF.isEmpty() ? QStringLiteral("Promotoria de Fundações") : cab.NomePF;

    const QFont arial10 = FonteImpressao(QStringLiteral("Arial"), 10);
    const QFont arial8 = FonteImpressao(QStringLiteral("Arial"), 8);
    const QFont cinza8 = FonteImpressao(QStringLiteral("Arial"), 8, false, true);
    const QFont titulo = FonteImpressao(QStringLiteral("Tahoma"), 12, true);
    const QFont tahoma8 = FonteImpressao(QStringLiteral("Tahoma"), 8);

    // Whose list, of which year and from when: below the title, wrapping
    // when the name is long (the header grows with it).
    QStringList identificacao;
    // Only the parts present are joined by " - ". A name plus year 2020, with no CNPJ or date,
    // prints "Nome - Ano-base 2020"; with none of them the line is empty.
    if (!cab.NomeEntidade.isEmpty())
        identificacao << cab.NomeEntidade;
    if (!cab.CNPJ.isEmpty())
        identificacao << QStringLiteral("CNPJ %1").arg(cab.CNPJ);
    if (cab.Ano > 0)
        identificacao << QStringLiteral("Ano-base %1").arg(cab.Ano);
    if (cab.Data.isValid())
        identificacao << QStringLiteral("Emitida em %1").arg(cab.Data.toString(QStringLiteral("dd/MM/yyyy")));
    TBanda cabecalho(kAlturaCabecalho);
    // The header texts start 2.5 mm right of the emblem and take the rest of the width.
    const double xTexto = kLadoBrasao + 2.5, lTexto = largura - xTexto;
    cabecalho.Imagem(QRectF(0, 0, kLadoBrasao, kLadoBrasao), cab.Brasao)
        .Texto(QRectF(xTexto, 1, lTexto, 4.5), mp, arial10)
        .Texto(QRectF(xTexto, 5.8, lTexto, 4.5), pgj, arial10)
        .Texto(QRectF(xTexto, 10.6, lTexto, 9.5), pf, arial10, Qt::AlignLeft | Qt::AlignTop, Qt::black, true)
        .Linha(QPointF(0, 20.9), QPointF(largura, 20.9), 0.3, kPrata)
        .Texto(QRectF(0, 21.2, largura, 5), QStringLiteral("Pendências encontradas na prestação de contas"), titulo,
               Qt::AlignHCenter | Qt::AlignTop)
        .Texto(QRectF(0, 26.4, largura, 3.4), identificacao.join(QStringLiteral(" - ")), arial8,
               Qt::AlignHCenter | Qt::AlignTop, Qt::black, true);
    // The band is captured by value, and the page numbers are ignored, so every page gets the same
    // header.
    r->DefinirCabecalhoPagina([cabecalho](int, int) { return cabecalho; });

    // The column titles head the rows on every page.
    TBanda colunas(4.2);
    // With kColunas[0] at 0, the first title box is kColunas[1] wide. Only the first three columns
    // get a title.
    colunas.Texto(QRectF(kColunas[0], 0.4, kColunas[1], 3.4), QStringLiteral("Local do aviso"), tahoma8)
        .Texto(QRectF(kColunas[1], 0.4, kColunas[2] - kColunas[1], 3.4), QStringLiteral("Campo"), tahoma8)
        .Texto(QRectF(kColunas[2], 0.4, kColunas[3] - kColunas[2], 3.4), QStringLiteral("Mensagem"), tahoma8)
        .Linha(QPointF(0, 4), QPointF(largura, 4), 0.1, kPrata);

    // Copied so the footer lambda owns the name, since `cab` is a reference that may be gone when
    // pages are drawn.
    const QString entidade = cab.NomeEntidade;
    r->DefinirRodapePagina([entidade, cinza8, largura](int pagina, int total) {
        TBanda b(6);
        // Width of the right-hand page-count box. The name box ends 2 mm before it, so the two
        // never overlap.
        const double lPagina = 40;
        b.Linha(QPointF(0, 0.5), QPointF(largura, 0.5), 0.3, kPrata)
            .Texto(QRectF(0, 1.5, largura - lPagina - 2, 3.5), entidade, cinza8, Qt::AlignLeft | Qt::AlignTop,
                   Qt::gray, true)
            .Texto(QRectF(largura - lPagina, 1.5, lPagina, 3.5),
                   QStringLiteral("Página %1 de %2").arg(pagina).arg(total), cinza8, Qt::AlignRight | Qt::AlignTop,
                   Qt::gray);
        return b;
    });

    // Each column's width is the gap to the next edge; the last runs to the usable width, largura
    // - 185.2.
    const double larguras[] = {kColunas[1] - kColunas[0], kColunas[2] - kColunas[1], kColunas[3] - kColunas[2],
                               largura - kColunas[3]};
    r->IniciarGrupo(false, &colunas, true);
    for (const Pendencia &p : pendencias) {
        TBanda linha(kAlturaLinha);
        const QString *textos[] = {&p.Tipo, &p.Campo, &p.Mensagem, &p.Problema};
        // Each text sits 0.4 mm below the row top and is 0.8 mm narrower than its column, leaving
        // a gap before the next column.
        for (int i = 0; i < 4; ++i)
            linha.Texto(QRectF(kColunas[i], 0.4, larguras[i] - 0.8, kAlturaLinha - 0.4), *textos[i], arial8);
        r->Adicionar(std::move(linha));
    }
    // Every row is added between IniciarGrupo and TerminarGrupo.
    r->TerminarGrupo();
    return r;
}

bool GravarPendenciasPdf(const QList<Pendencia> &pendencias, const CabecalhoPendencias &cabecalho,
                         const QString &arquivo, QString *erro)
{
    // `r` holds the report until GravarPdf returns; `erro` is passed through untouched.
    auto r = RelatorioPendencias(pendencias, cabecalho);
    return GravarPdf({r.get()}, arquivo, erro);
}
