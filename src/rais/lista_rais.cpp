/*
 * Builds the printable RAIS list and writes it to PDF. RelatorioListaRais reads a report's
 * establishments through EstabelecimentosRais and sets up an A4 page with a fixed emblem header
 * and a numbered footer. For each establishment it opens a group with a top band (base year, name,
 * CNPJ, bond count), then adds one 33-high band per bond read through VinculosRais. When there is
 * no establishment, a single band explains why, using the report's year and its eSocial flag. The
 * helpers in the anonymous namespace turn stored values and codes into printed text, and
 * GravarListaRaisPdf chains the build and the PDF write.
 */
#include "rais/lista_rais.h"

#include "rais/resumo_rais.h"
#include "store/banco.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QDate>

namespace {

// Header band height and the side of the emblem square, in the same units as the margins and band
// coordinates. The header texts start 2.5 to the right of the emblem.
constexpr double kAlturaCabecalho = 30, kLadoBrasao = 20.32;
// Silver is used for separator lines and dark grey for captions.
const QColor kPrata(0xC0, 0xC0, 0xC0);
const QColor kCinza(0x60, 0x60, 0x60);

// Prints a date as day/month/year. Any value that does not convert to a valid QDate, null
// included, prints as empty.
QString data(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Null prints as empty, while zero still goes through FormatarMoeda, so a null month and a zero
// month print differently.
QString dinheiro(const QVariant &v) { return v.isNull() ? QString() : FormatarMoeda(v.toDouble()); }

// Drops leading zeros from a numeric code, so " 040" prints as "40". A value that is not an
// integer is returned trimmed, as stored.
QString codigo(const QVariant &v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? QString::number(n) : v.toString().trimmed();
}

// Uses the code as an index into textos, so for TextoSexoRais " 2" gives "Feminino". Negative,
// out-of-range or non-numeric codes fall back to the trimmed raw value, so an unknown code still
// prints.
QString mapa(const QVariant &v, std::initializer_list<const char *> textos)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok && n >= 0 && n < int(textos.size()))
        return QString::fromUtf8(textos.begin()[n]);
    return v.toString().trimmed();
}

// A caption over its value.
void campo(TBanda &b, double x, double y, double largura, const QString &rotulo, const QString &valor,
           const QFont &fRotulo, const QFont &fValor, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    b.Texto(QRectF(x, y, largura, 2.8), rotulo, fRotulo, alinhamento | Qt::AlignTop, kCinza);
    // The value box starts 2.7 below the caption, so one pair takes about 6.3 of height. The bond
    // rows below are spaced 6.8 apart (0.5, 7.3, 14.1, 20.9), which leaves a small gap between
    // rows.
    b.Texto(QRectF(x, y + 2.7, largura, 3.6), valor, fValor, alinhamento | Qt::AlignTop);
}

} // namespace

QString TextoSexoRais(const QVariant &sexo)
{
    return mapa(sexo, {"Não informado", "Masculino", "Feminino"});
}

QString TextoTipoSalarioRais(const QVariant &tipo)
{
    // Index 0 is empty, so code 0 prints nothing, while codes above 7 print as the raw code.
    return mapa(tipo, {"", "Mensal", "Quinzenal", "Semanal", "Diário", "Horário", "Tarefa", "Outros"});
}

QString TextoGrauInstrucaoRais(const QVariant &grau)
{
    // Ten texts cover codes 0 to 9.
    return mapa(grau, {"Não informado", "Analfabeto", "Até a 4ª série incompleta", "Com a 4ª série completa",
                       "Da 5ª à 8ª série incompleta", "Fundamental completo", "Ensino médio incompleto",
                       "Ensino médio completo", "Superior incompleto", "Superior completo"});
}

// Needs exactly 11 digits after SoDigitos, and "12345678901" becomes "123.45678.90.1". Any other
// digit count returns the input unchanged, punctuation included.
QString FormatarPisPasep(const QString &digitos)
{
    const QString d = SoDigitos(digitos);
    if (d.size() != 11)
        return digitos;
    return QStringLiteral("%1.%2.%3.%4").arg(d.left(3), d.mid(3, 5), d.mid(8, 2), d.mid(10, 1));
}

std::unique_ptr<TRelatorio> RelatorioListaRais(QSqlDatabase db, int idPrestacao, const CabecalhoPendencias &cab,
                                               QString *erro)
{
    // A failed read is marked by a non-empty error text, not by an empty list. An empty list is a
    // valid result, handled further down.
    QString e;
    const auto estabelecimentos = EstabelecimentosRais(db, idPrestacao, &e);
    if (!e.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler os dados da RAIS: %1").arg(e);
        return nullptr;
    }

    auto r = std::make_unique<TRelatorio>();
    r->DefinirPagina(QPageSize(QPageSize::A4));
    r->DefinirMargens(QMarginsF(10, 8, 10, 8));
    r->DefinirPropriedades({QStringLiteral("RAIS - Relação Anual de Informações Sociais"), QStringLiteral("Zelpa"),
                            QStringLiteral("Prestação de Contas")});
    // The usable width between the margins. Every band below lays its columns out against it.
    const double largura = r->LarguraUtilMm();

    const QFont arial10 = FonteImpressao(QStringLiteral("Arial"), 10);
    const QFont titulo = FonteImpressao(QStringLiteral("Arial"), 12, true);
    const QFont negrito9 = FonteImpressao(QStringLiteral("Arial"), 9, true);
    const QFont rotulo = FonteImpressao(QStringLiteral("Arial"), 6);
    const QFont valor = FonteImpressao(QStringLiteral("Arial"), 7.5);
    const QFont rodape = FonteImpressao(QStringLiteral("Arial"), 8, false, true);

    // Built once and copied into the lambda by value, so every page repeats the same header.
    TBanda cabecalho(kAlturaCabecalho);
    const double xTexto = kLadoBrasao + 2.5, lTexto = largura - xTexto;
    cabecalho.Imagem(QRectF(0, 0, kLadoBrasao, kLadoBrasao), cab.Brasao)
        .Texto(QRectF(xTexto, 1, lTexto, 4.5), cab.NomeMP, arial10)
        .Texto(QRectF(xTexto, 5.8, lTexto, 4.5), cab.NomePGJ, arial10)
        .Texto(QRectF(xTexto, 10.6, lTexto, 9.5), cab.NomePF, arial10, Qt::AlignLeft | Qt::AlignTop, Qt::black, true)
        .Linha(QPointF(0, 21.5), QPointF(largura, 21.5), 0.3, kPrata)
        .Texto(QRectF(0, 23, largura, 6), QStringLiteral("RAIS - Relação Anual de Informações Sociais"), titulo,
               Qt::AlignHCenter | Qt::AlignTop);
    r->DefinirCabecalhoPagina([cabecalho](int, int) { return cabecalho; });
    // The footer is built for each page because it needs the page number and total, e.g. "Página 2
    // de 5". rodape and largura are captured by value because the callback is stored in the report
    // and outlives this function.
    r->DefinirRodapePagina([rodape, largura](int pagina, int total) {
        TBanda b(6);
        b.Linha(QPointF(0, 0.5), QPointF(largura, 0.5), 0.3, kPrata)
            .Texto(QRectF(0, 1.5, largura, 3.5), QStringLiteral("Página %1 de %2").arg(pagina).arg(total), rodape,
                   Qt::AlignRight | Qt::AlignTop, Qt::gray);
        return b;
    });

    // Each entry pairs the bond's column name (used for the lookup) with the printed month
    // caption. The entries are in calendar order, so m = 0..11 fills the first row of six and then
    // the second.
    static const char *const kMeses[][2] = {
        {"SalJaneiro", "Janeiro"}, {"SalFevereiro", "Fevereiro"}, {"SalMarco", "Março"}, {"SalAbril", "Abril"},
        {"SalMaio", "Maio"}, {"SalJunho", "Junho"}, {"SalJulho", "Julho"}, {"SalAgosto", "Agosto"},
        {"SalSetembro", "Setembro"}, {"SalOutubro", "Outubro"}, {"SalNovembro", "Novembro"},
        {"SalDezembro", "Dezembro"}};

    // Without a list, the page says why instead of showing a bare header.
    if (estabelecimentos.isEmpty()) {
        // The base year and the eSocial flag are read only in this case, to choose the
        // explanation.
        const auto cad = LerLinhas(
            db,
            QStringLiteral("SELECT p.Ano, c.TemEsocial FROM Prestacoes p LEFT JOIN DadosCadastrais c "
                           "ON c.IdPrestacao = p.IdPrestacao WHERE p.IdPrestacao = :Id"),
            {{QStringLiteral("Id"), idPrestacao}});
        // A missing report gives year 0, which drops the " no ano-base de" part from the message.
        const int ano = cad.isEmpty() ? 0 : cad.first().value(0).toInt();
        // Only a trimmed "S" counts as exempt. "N", null, or a missing cadastral row all lead to
        // the message that no declaration was read.
        const bool esocial = !cad.isEmpty() && cad.first().value(1).toString().trimmed() == QLatin1String("S");
        const QString motivo =
            esocial ? QStringLiteral("Não há relação de empregados: a Organização declarou que está desobrigada de "
                                     "entregar a RAIS%1, por prestar as informações dos seus empregados ao eSocial.")
                          .arg(ano > 0 ? QStringLiteral(" no ano-base de %1").arg(ano) : QString())
                    : QStringLiteral("Não há relação de empregados: nenhuma declaração da RAIS foi lida nem informada "
                                     "nesta prestação de contas.");
        TBanda b(12);
        b.Texto(QRectF(0, 4, largura, 5), motivo, arial10, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
        r->Adicionar(std::move(b));
        return r;
    }

    // The flag keeps the first establishment on the current page, so page breaks only separate
    // establishments.
    bool primeiro = true;
    for (const QVariantMap &est : estabelecimentos) {
        if (!primeiro)
            r->QuebrarPagina();   // each establishment from a new page
        primeiro = false;
        TBanda topo(22);
        // Half the width splits the second line. The name takes half plus 40, and the CNPJ starts
        // at half plus 45 and runs to the right margin.
        const double meia = largura / 2;
        campo(topo, 0, 0, 30, QStringLiteral("Ano-Base"), est.value(QStringLiteral("AnoBase")).toString(), rotulo,
              negrito9);
        topo.Texto(QRectF(35, 1.5, largura - 35, 5), QStringLiteral("Relatório completo da Instituição"), negrito9,
                   Qt::AlignRight | Qt::AlignTop);
        campo(topo, 0, 7, meia + 40, QStringLiteral("Instituição"), est.value(QStringLiteral("RazaoSocial")).toString(),
              rotulo, negrito9);
        campo(topo, meia + 45, 7, meia - 45, QStringLiteral("Inscrição CGC/CNPJ/CEI"),
              FormatarCnpj(est.value(QStringLiteral("CNPJ")).toString()), rotulo, negrito9);
        topo.Texto(QRectF(0, 15.5, largura, 4.5),
                   QStringLiteral("Vínculos: %1").arg(est.value(QStringLiteral("Vinculos")).toInt()), negrito9)
            .Linha(QPointF(0, 21), QPointF(largura, 21), 0.3);
        // topo is fully built before the group opens. Every bond band added until TerminarGrupo
        // belongs to this establishment.
        r->IniciarGrupo(false, &topo, true);

        QString e2;
        // A bond read failure aborts the whole report with nullptr rather than printing a partial
        // list. The report built so far is freed with r.
        const auto vinculos = VinculosRais(db, est.value(QStringLiteral("IdRais")).toLongLong(), &e2);
        if (!e2.isEmpty()) {
            if (erro)
                *erro = QStringLiteral("Não foi possível ler os vínculos da RAIS: %1").arg(e2);
            return nullptr;
        }
        for (const QVariantMap &v : vinculos) {
            // The name on a line of its own wide enough for the 52
            // characters the RAIS record holds.
            TBanda b(33);
            // Columns are separated by a 2 gap: the name spans 0 to 128, sex 130 to 150, and CPF
            // 152 to the right margin.
            campo(b, 0, 0.5, 128, QStringLiteral("Nome do empregado"), v.value(QStringLiteral("NomeEmpregado")).toString(),
                  rotulo, valor);
            campo(b, 130, 0.5, 20, QStringLiteral("Sexo"), TextoSexoRais(v.value(QStringLiteral("Sexo"))), rotulo, valor);
            campo(b, 152, 0.5, largura - 152, QStringLiteral("CPF"),
                  FormatarCpf(v.value(QStringLiteral("CPF")).toString()), rotulo, valor);

            const double y2 = 7.3;
            campo(b, 0, y2, 25, QStringLiteral("Cód. PIS/PASEP"),
                  FormatarPisPasep(v.value(QStringLiteral("PISPasep")).toString()), rotulo, valor);
            campo(b, 27, y2, 18, QStringLiteral("Data nasc."), data(v.value(QStringLiteral("DataNascimento"))), rotulo,
                  valor);
            campo(b, 47, y2, 18, QStringLiteral("Data admissão"), data(v.value(QStringLiteral("DataAdmissao"))), rotulo,
                  valor);
            campo(b, 67, y2, 24, QStringLiteral("Tipo sal. contratual"),
                  TextoTipoSalarioRais(v.value(QStringLiteral("TSContr"))), rotulo, valor);
            // Hours go through codigo, so a zero-padded stored value prints without its leading
            // zeros.
            campo(b, 93, y2, 11, QStringLiteral("Horas"), codigo(v.value(QStringLiteral("Horas"))), rotulo, valor);
            campo(b, 106, y2, 44, QStringLiteral("Grau Instr"),
                  TextoGrauInstrucaoRais(v.value(QStringLiteral("GrauInstrucao"))), rotulo, valor);
            // Right-aligned in the same column as the CPF above, so amounts end at the right
            // margin.
            campo(b, 152, y2, largura - 152, QStringLiteral("Salário contratual"),
                  dinheiro(v.value(QStringLiteral("SalContratual"))), rotulo, valor, Qt::AlignRight);

            const double y3 = 14.1;
            const QString cbo = v.value(QStringLiteral("CBO")).toString();
            const QString cargo = v.value(QStringLiteral("Cargo")).toString();
            // Without a matching CBO row the join leaves Cargo empty and only the code prints.
            // Otherwise the line reads "code - name".
            campo(b, 0, y3, largura, QStringLiteral("Ocupação (CBO)"),
                  cargo.isEmpty() ? cbo : QStringLiteral("%1 - %2").arg(cbo, cargo), rotulo, valor);

            const double y4 = 20.9;
            b.Texto(QRectF(0, y4, 20, 3), QStringLiteral("Remuneração"), rotulo, Qt::AlignLeft | Qt::AlignTop, kCinza);
            // The twelve months sit in two rows of six after a 20-wide caption. With a usable
            // width of 190, each column is 28.33 wide, March (m=2) starts at x 76.67 in the first
            // row, and July (m=6) starts at x 20 in the second row, 5.6 lower.
            const double coluna = (largura - 20) / 6;
            for (int m = 0; m < 12; ++m) {
                const double xm = 20 + (m % 6) * coluna, ym = y4 + (m / 6) * 5.6;
                // Each field is one narrower than its column, leaving a gap of 1 between
                // right-aligned amounts.
                campo(b, xm, ym, coluna - 1, QString::fromUtf8(kMeses[m][1]),
                      dinheiro(v.value(QString::fromLatin1(kMeses[m][0]))), rotulo, valor, Qt::AlignRight);
            }
            // The separator at 32.6 stays just inside the band's 33 height.
            b.Linha(QPointF(0, 32.6), QPointF(largura, 32.6), 0.1, kPrata);
            r->Adicionar(std::move(b));
        }
        r->TerminarGrupo();
    }
    return r;
}

bool GravarListaRaisPdf(QSqlDatabase db, int idPrestacao, const QString &arquivo, QString *erro)
{
    // A null report stops here, with *erro already set by RelatorioListaRais, so GravarPdf is not
    // called.
    const auto r = RelatorioListaRais(db, idPrestacao, CabecalhoPendenciasAtual(idPrestacao), erro);
    return r && GravarPdf({r.get()}, arquivo, erro);
}
