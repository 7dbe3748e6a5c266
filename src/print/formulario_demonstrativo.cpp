/*
 * Builds the blank form of a statement as a banded report with one band per account line. Each
 * name is indented by its Multiplicador kind and drawn over a ruled line; kind 4 and kind 5 rows
 * also get a second rule where the value goes. GravarFormularioDemonstrativoPdf reads the member's
 * accounts, passes them to RelatorioFormularioDemonstrativo and writes the result as a PDF file.
 */
#include "print/formulario_demonstrativo.h"

#include "store/demonstrativos.h"

using namespace Qt::StringLiterals;

namespace {

// Layout in millimetres from the left margin.
constexpr double kAlturaLinha = 4.763;
constexpr double kInicioLinhaNome = 12.7, kComprimentoLinhaNome = 127.0;
constexpr double kInicioLinhaValor = 140.759, kComprimentoLinhaValor = 37.042;
// 0.75 pt converted to millimetres: 0.75 × 25.4 / 72 ≈ 0.265 mm.
constexpr double kEspessura = 0.75 * 25.4 / 72.0;     // 0.75 pt
// Left offset of the name by row kind 0..4 (0.5 in to 0.9 in).
constexpr double kRecuo[] = {12.7, 15.24, 17.78, 20.32, 22.86};

} // namespace

std::unique_ptr<TRelatorio> RelatorioFormularioDemonstrativo(const QString &titulo,
                                                             const QList<ContaDemonstrativo> &linhas)
{
    auto r = std::make_unique<TRelatorio>();
    r->DefinirPagina(QPageSize(QPageSize::A4));
    r->DefinirMargens(QMarginsF(12.7, 12.7, 6.35, 12.7));
    r->DefinirPropriedades({titulo, u"Zelpa"_s, u"Prestação de Contas"_s});
    const double largura = r->LarguraUtilMm();

    TBanda cabecalho(16);
    cabecalho.Texto(QRectF(0, 0, largura, 5), u"Zelpa - Prestação de Contas"_s, FonteImpressao(u"Arial"_s, 10, true))
        .Texto(QRectF(0, 6, largura, 7), titulo, FonteImpressao(u"Arial"_s, 14, true), Qt::AlignHCenter | Qt::AlignTop,
               Qt::gray);
    // The lambda holds its own copy of the band and ignores the page number and count, so every
    // page gets the same header.
    r->DefinirCabecalhoPagina([cabecalho](int, int) { return cabecalho; });

    const QFont normal = FonteImpressao(u"Arial"_s, 8), negrito = FonteImpressao(u"Arial"_s, 8, true);
    // Rules sit 0.4 mm above the band's bottom, at 4.363 mm.
    const double yLinha = kAlturaLinha - 0.4;
    // Starts at the deepest indentation, so a kind-5 row that comes first is placed like a kind-4
    // row.
    double recuoAnterior = kRecuo[4];
    for (const ContaDemonstrativo &c : linhas) {
        const int tipo = c.Multiplicador;
        const bool generica = tipo == 5;
        // Kind 5 reuses the previous row's indentation; any kind outside 0..5 falls back to the
        // deepest, e.g. kind 7 at 22.86 mm.
        const double recuo = generica ? recuoAnterior : kRecuo[tipo >= 0 && tipo <= 4 ? tipo : 4];
        // Headings and totals in bold; accounts, the catch-all ones
        // ("Outros créditos") too, plain and with a line for their value.
        const bool emNegrito = tipo >= 0 && tipo <= 3;
        TBanda b(kAlturaLinha);
        // The name box ends where the name rule ends: for kind 2, 12.7 + 127 − 17.78 = 121.92 mm
        // wide.
        b.Texto(QRectF(recuo, 0.3, kInicioLinhaNome + kComprimentoLinhaNome - recuo, kAlturaLinha - 0.6), c.NomeConta,
                emNegrito ? negrito : normal)
            .Linha(QPointF(kInicioLinhaNome, yLinha), QPointF(kInicioLinhaNome + kComprimentoLinhaNome, yLinha),
                   kEspessura);
        if (tipo == 4 || generica)
            b.Linha(QPointF(kInicioLinhaValor, yLinha), QPointF(kInicioLinhaValor + kComprimentoLinhaValor, yLinha),
                    kEspessura);
        r->Adicionar(std::move(b));
        // Set after every row, so a run of kind-5 rows all keep the indentation of the last other
        // row before them.
        recuoAnterior = recuo;
    }
    return r;
}

bool GravarFormularioDemonstrativoPdf(QSqlDatabase db, int idPrestacao, const MembroDemonstrativo &membro,
                                      const QString &arquivo, QString *erro)
{
    ContasDemonstrativos contas;
    // A failed read returns before any report is built.
    if (!LerContas(db, idPrestacao, &membro, contas, erro))
        return false;
    const auto r = RelatorioFormularioDemonstrativo(membro.titulo, contas.Contas());
    return GravarPdf({r.get()}, arquivo, erro);
}
