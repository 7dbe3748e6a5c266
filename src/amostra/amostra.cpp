/*
 * Builds a complete sample report in the database. It creates a report row, then inside one
 * transaction fills its single-row tables, list tables, RAIS employees, attachments and every
 * statement account, and deletes the report if any step fails. The statement figures start from
 * the fixed table of amounts. A Fechamento helper then sets the closing accounts so that each
 * statement balances and the mirrors agree, before the general totalling runs. CNPJ and CPF
 * numbers with valid check digits, seeded one-page PDFs and believable column values are all
 * derived from an index, so the same inputs give the same data. The normal mode writes a small
 * hand-written set of list rows, while the large mode fills every transferred list table, spreads
 * a byte total over the PDF columns and may hand RAIS to a caller's reader.
 */
#include "amostra/amostra.h"

#include "store/banco.h"
#include "store/composicao.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/demonstrativos.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "text/texto.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

// Amounts of a mid-sized association, the same in every plan year that has
// the account. The non-current assets and their analytic composition (07)
// agree account by account. Accounts set by the closing entries and the
// figures other statements repeat are not listed.
const QList<ValorExemplo> &ValoresExemplo()
{
    // Each entry is an account code, this year's amount and last year's. An entry whose code is
    // not in the chart of the report's plan year is skipped when filling, so one list serves every
    // plan. A previous amount of 0 leaves last year empty for that account. The 16. group holds
    // counts of people rather than money, in the same two fields. Codes are Latin-1 literals,
    // converted with QString::fromLatin1 when they are looked up.
    static const QList<ValorExemplo> v = {
        // ativo circulante
        {"01.01.01.01", 3250.40, 2870.15}, {"01.01.01.02", 48730.62, 39410.08},
        {"01.01.01.03", 126415.90, 98220.00},
        {"01.01.01.05", 208004.31, 171550.00}, {"01.01.02.01", 42318.00, 39870.00},
        {"01.01.02.02", 67945.25, 58300.10}, {"01.01.02.03", 6112.50, 5480.00},
        {"01.01.02.04", 8420.00, 7150.00}, {"01.01.02.05", 3900.00, 5200.00},
        {"01.01.02.06", 95000.00, 120000.00}, {"01.01.02.07", 1284.33, 998.41},
        {"01.01.02.08", 2150.00, 1875.00}, {"01.01.03.01", 14380.72, 12904.18},
        {"01.01.03.02", 6210.00, 5880.00}, {"01.01.03.03", 3475.00, 2100.00},
        {"01.01.04.01", 4812.00, 4390.00}, {"01.01.04.02", 1150.00, 980.00},
        // realizável a longo prazo (2009 / from 2010) and its composition
        {"01.02.01.01", 150000.00, 140000.00}, {"01.03.01.02", 150000.00, 140000.00},
        {"07.01.01", 150000.00, 140000.00},
        {"01.02.01.02", 36500.00, 41000.00}, {"01.03.01.03", 36500.00, 41000.00},
        {"07.01.02", 36500.00, 41000.00},
        {"01.03.01.04", 2500.00, 2000.00}, {"07.01.03", 2500.00, 2000.00},
        {"01.02.01.03", 18760.45, 17920.30}, {"01.03.01.05", 18760.45, 17920.30},
        {"07.01.04", 18760.45, 17920.30},
        {"01.02.01.04", 12000.00, 15000.00}, {"01.03.01.06", 12000.00, 15000.00},
        {"07.01.05", 12000.00, 15000.00},
        {"01.02.01.05", 3200.00, 2950.00}, {"01.03.01.07", 3200.00, 2950.00},
        {"07.01.06", 3200.00, 2950.00},
        // investimentos
        {"01.03.02.01", 25000.00, 25000.00}, {"07.02.01", 25000.00, 25000.00},
        {"01.03.02.02", 180000.00, 180000.00}, {"07.02.02", 180000.00, 180000.00},
        {"01.03.02.03", 4500.00, 4500.00}, {"07.02.03", 4500.00, 4500.00},
        // imobilizado: cost per class, one accumulated depreciation in the
        // balance sheet and its split per class in the composition
        {"01.03.03.01", 350000.00, 350000.00}, {"07.03.01.01", 350000.00, 350000.00},
        {"01.03.03.02", 1280000.00, 1240000.00}, {"07.03.02.01", 1280000.00, 1240000.00},
        {"01.03.03.03", 96540.00, 88200.00}, {"07.03.03.01", 96540.00, 88200.00},
        {"01.03.03.04", 74315.60, 70120.00}, {"07.03.04.01", 74315.60, 70120.00},
        {"01.03.03.05", 185900.00, 142000.00}, {"07.03.05.01", 185900.00, 142000.00},
        {"01.03.03.06", 63428.90, 51760.00}, {"07.03.06.01", 63428.90, 51760.00},
        {"01.03.03.07", 42000.00, 0.00}, {"07.03.07.01", 42000.00, 0.00},
        {"01.03.03.08", 9870.00, 9870.00}, {"07.03.08.01", 9870.00, 9870.00},
        {"01.03.03.09", 528613.27, 441204.64},
        {"07.03.02.02", 301200.00, 269200.00}, {"07.03.03.02", 48930.50, 39280.10},
        {"07.03.04.02", 39802.40, 33115.00}, {"07.03.05.02", 92950.00, 72400.00},
        {"07.03.06.02", 39755.37, 22980.54}, {"07.03.08.02", 5975.00, 4229.00},
        // intangível (from 2010) and diferido (up to 2010)
        {"01.03.04.01", 28600.00, 22400.00}, {"07.04.01", 28600.00, 22400.00},
        {"01.03.04.02", 5000.00, 5000.00}, {"07.04.02", 5000.00, 5000.00},
        {"01.03.04.03", 1200.00, 1200.00}, {"07.04.03", 1200.00, 1200.00},
        {"01.03.04.04", 14380.00, 9120.00}, {"07.04.04", 14380.00, 9120.00},
        {"01.03.05.01", 12000.00, 12000.00}, {"07.05.01", 12000.00, 12000.00},
        {"01.03.05.02", 9600.00, 7200.00}, {"07.05.02", 9600.00, 7200.00},
        // passivo
        {"02.01.01.01", 38412.77, 35120.40}, {"02.01.01.02", 6830.15, 6112.00},
        {"02.01.01.03", 2245.00, 1980.00}, {"02.01.02.01", 84300.00, 79850.00},
        {"02.01.02.02", 31927.45, 29806.12}, {"02.01.02.03", 118604.90, 109233.00},
        {"02.01.03.01", 9112.38, 8640.00}, {"02.01.03.02", 2318.00, 2104.00},
        {"02.01.03.03", 12000.00, 12000.00}, {"02.01.04.01", 45000.00, 30000.00},
        {"02.01.04.02", 0.00, 10000.00}, {"02.01.05.01", 148320.00, 131400.00},
        {"02.01.05.02", 62770.55, 48900.00}, {"02.01.05.03", 25000.00, 0.00},
        {"02.01.05.04", 40000.00, 0.00}, {"02.01.06.01", 11250.00, 9600.00},
        {"02.01.06.02", 3000.00, 3000.00}, {"02.01.06.03", 1480.00, 1220.00},
        {"02.02.01.01", 120000.00, 150000.00}, {"02.02.01.02", 36000.00, 48000.00},
        {"02.02.01.03", 27500.00, 22000.00}, {"02.02.01.04", 60000.00, 0.00},
        {"02.02.01.05", 15000.00, 0.00}, {"02.02.01.06", 2600.00, 2600.00},
        {"02.03.01", 8000.00, 6000.00}, {"02.03.02", 2500.00, 1800.00},
        {"02.04.01.02", 250000.00, 250000.00}, {"02.04.02.01", 80000.00, 85000.00},
        {"02.04.02.02", 60000.00, 50000.00}, {"02.04.02.03", 30000.00, 30000.00},
        {"02.04.03.01", 410220.10, 305118.22},
        // receitas
        {"03.01.01.01", 420000.00, 380000.00}, {"03.01.01.02", 615350.00, 540200.00},
        {"03.01.01.03", 180000.00, 150000.00}, {"03.01.01.04", 240000.00, 0.00},
        {"03.01.02.01", 96480.00, 88300.00}, {"03.01.02.02", 54000.00, 60000.00},
        {"03.01.02.03", 7250.00, 6400.00}, {"03.02.01.01", 128640.00, 119880.00},
        {"03.02.01.02", 43912.35, 38770.00}, {"03.02.01.03", 85000.00, 92500.00},
        {"03.02.01.04", 18300.00, 12450.00}, {"03.02.01.05", 22415.80, 19030.00},
        {"03.02.02.01", 284500.00, 265100.00}, {"03.02.02.02", 97320.00, 90010.00},
        {"03.02.02.03", 35600.00, 31200.00}, {"03.02.02.04", 12845.60, 11930.00},
        {"03.02.02.05", 36000.00, 34800.00}, {"03.02.02.06", 4120.00, 3880.00},
        {"03.03.01", 64800.00, 58320.00}, {"03.03.02", 18000.00, 0.00},
        {"03.04.01", 48612.29, 41380.77}, {"03.04.02", 1845.12, 1610.00},
        {"03.04.03", 920.40, 705.13}, {"03.05.01", 6500.00, 0.00},
        {"03.05.02", 2300.00, 1500.00}, {"03.05.03", 3410.00, 2980.00},
        {"03.06.01", 15000.00, 0.00}, {"03.06.02", 11200.00, 0.00},
        // custos e despesas
        {"04.01.01.01", 912400.00, 845300.00}, {"04.01.01.011", 96000.00, 0.00},
        {"04.01.01.02", 168950.00, 156470.00}, {"04.01.01.03", 22310.45, 18900.00},
        {"04.01.01.04", 14400.00, 12000.00}, {"04.01.02.01", 74980.00, 69100.00},
        {"04.01.02.02", 86431.20, 80046.00}, {"04.01.02.03", 9124.00, 8453.00},
        {"04.01.02.04", 3215.00, 2870.00}, {"04.01.03.01", 21840.00, 20160.00},
        {"04.01.03.02", 48300.00, 44650.00}, {"04.01.03.03", 62100.00, 57900.00},
        {"04.01.03.04", 8750.00, 6300.00}, {"04.01.03.05", 2980.00, 2410.00},
        {"04.02.01.01", 58412.66, 52308.00}, {"04.02.01.02", 23870.00, 21400.00},
        {"04.02.01.03", 31205.00, 28760.00}, {"04.02.01.04", 46780.35, 43115.00},
        {"04.02.02.01", 38400.00, 35200.00}, {"04.02.02.02", 97615.00, 88940.00},
        {"04.02.02.03", 6310.00, 5870.00}, {"04.02.03.01", 64000.00, 58000.00},
        {"04.02.03.02", 12500.00, 10800.00}, {"04.02.04.01", 64800.00, 58320.00},
        {"04.02.04.02", 18000.00, 0.00}, {"04.03.01.01", 36000.00, 34200.00},
        {"04.03.01.02", 41318.70, 38905.00}, {"04.03.01.03", 9874.25, 9102.00},
        {"04.03.01.04", 27630.00, 24110.00}, {"04.03.01.05", 30000.00, 28800.00},
        {"04.03.01.06", 8960.00, 8420.00}, {"04.03.01.07", 12430.50, 10980.00},
        {"04.03.01.08", 4200.00, 3850.00}, {"04.03.01.09", 5615.00, 4990.00},
        {"04.04.01", 7812.00, 7150.00}, {"04.04.02", 3420.00, 3105.00},
        {"04.04.03", 640.00, 580.00}, {"04.05.01", 87408.63, 79115.00},
        {"04.05.02", 7660.00, 6400.00}, {"04.06.01", 14230.80, 16870.00},
        {"04.06.02", 5318.40, 4910.00}, {"04.06.03", 1105.00, 980.00},
        {"04.07.01", 2100.00, 0.00}, {"04.07.02", 5500.00, 4000.00},
        {"04.07.03", 3870.00, 2940.00}, {"04.07.04", 1920.00, 1640.00},
        {"04.08.01", 0.00, 0.00}, {"04.08.02", 0.00, 0.00},
        // mutações do patrimônio líquido
        {"06.02.01.01", 1250.00, 0.00}, {"06.03.01.01", 0.00, 0.00},
        {"06.03.01.02", 0.00, 0.00}, {"06.04.01.01", -5000.00, 0.00},
        // fontes de recursos
        {"08.01.01", 128640.00, 0}, {"08.01.02", 430385.60, 0}, {"08.01.03", 48612.29, 0},
        {"08.01.04", 36000.00, 0}, {"08.01.05", 3410.00, 0},
        {"08.02.02", 615350.00, 0}, {"08.02.03", 420000.00, 0}, {"08.03.01", 43912.35, 0},
        {"08.03.02", 22415.80, 0}, {"08.04.01", 85000.00, 0}, {"08.04.02", 40000.00, 0},
        {"08.04.03", 56480.00, 0}, {"08.04.04", 7250.00, 0}, {"08.05.01", 54000.00, 0},
        {"08.06.01", 12000.00, 0}, {"08.06.02", 45000.00, 0}, {"08.06.03", 2300.00, 0},
        {"08.061.01", 30000.00, 0}, {"08.061.02", 15000.00, 0},
        // valor adicionado
        {"10.01.01", 466385.60, 0}, {"10.01.02", 1853182.15, 0}, {"10.01.03", 64800.00, 0},
        {"10.01.04", 12210.00, 0}, {"10.01.05", 632.50, 0}, {"10.02.01", 160268.01, 0},
        {"10.02.02", 290127.45, 0}, {"10.02.03", 3870.00, 0}, {"10.04.01", 95068.63, 0},
        {"10.06.01", 51377.81, 0}, {"10.06.02", 0.00, 0}, {"11.01.01", 1214060.45, 0},
        {"11.01.02", 143970.00, 0}, {"11.01.03", 86431.20, 0}, {"11.01.04", 64800.00, 0},
        {"11.02.01", 87524.00, 0}, {"11.02.02", 2150.00, 0}, {"11.02.03", 5662.00, 0},
        {"11.03.01", 14230.80, 0}, {"11.03.02", 36000.00, 0},
        // DOAR
        {"12.01.01.02", 95068.63, 0}, {"12.01.01.03", 5500.00, 0}, {"12.01.02.01", 0.00, 0},
        {"12.01.02.02", 0.00, 0}, {"12.01.02.03", 12000.00, 0}, {"12.01.02.04", 0.00, 0},
        {"12.02.01", 168000.00, 0}, {"12.02.02", 0.00, 0}, {"12.02.03", 6200.00, 0},
        {"12.02.04", 0.00, 0}, {"12.02.05", 42000.00, 0},
        // composição do patrimônio
        {"14.01.01", 350000.00, 0}, {"14.01.02", 1280000.00, 0}, {"14.01.03", 0.00, 0},
        {"14.01.04", 0.00, 0}, {"14.02.01", 185900.00, 0}, {"14.02.02", 96540.00, 0},
        {"14.02.03", 74315.60, 0}, {"14.02.04", 63428.90, 0}, {"14.02.05", 18000.00, 0},
        {"14.02.06", 9870.00, 0}, {"14.03.01", 150000.00, 0}, {"14.03.02", 25000.00, 0},
        {"14.03.03", 5000.00, 0}, {"14.03.04", 0.00, 0},
        // voluntários: 42, broken down six ways
        {"16.1.01", 34, 0}, {"16.1.02", 8, 0},
        {"16.2.01", 3, 0}, {"16.2.02", 5, 0}, {"16.2.03", 4, 0}, {"16.2.04", 12, 0},
        {"16.2.05", 6, 0}, {"16.2.06", 9, 0}, {"16.2.07", 3, 0},
        {"16.3.01", 17, 0}, {"16.3.02", 25, 0},
        {"16.4.01", 2, 0}, {"16.4.02", 9, 0}, {"16.4.03", 14, 0}, {"16.4.04", 11, 0},
        {"16.4.05", 6, 0},
        {"16.5.01", 12, 0}, {"16.5.02", 10, 0}, {"16.5.03", 6, 0}, {"16.5.04", 8, 0},
        {"16.5.05", 4, 0}, {"16.5.06", 2, 0}, {"16.5.07", 0, 0},
        {"16.6.01", 15, 0}, {"16.6.02", 14, 0}, {"16.6.03", 8, 0}, {"16.6.04", 4, 0},
        {"16.6.05", 1, 0},
        {"16.7.01", 14, 0}, {"16.7.02", 6, 0}, {"16.7.03", 10, 0}, {"16.7.04", 4, 0},
        {"16.7.05", 2, 0}, {"16.7.06", 5, 0}, {"16.7.07", 1, 0},
        // espelho da DIPJ and DIRF
        {"18.01.01", 699281.40, 0}, {"18.01.02", 214925.08, 0}, {"18.01.03", 24065.72, 0},
        {"18.02.01", 217960.45, 0}, {"18.03.01", 209500.00, 0}, {"18.03.02", 2102054.50, 0},
        {"18.03.03", 34800.00, 0}, {"18.03.04", 12000.00, 0}, {"18.03.05", 552593.27, 0},
        {"19.01.01", 47487.92, 0}, {"19.01.02", 234832.35, 0}, {"19.01.03", 23430.38, 0},
        {"19.01.04", 45000.00, 0}, {"19.01.05", 291820.55, 0}, {"19.02.01", 120000.00, 0},
        {"19.02.02", 141100.00, 0}, {"19.03.01", 5500.00, 0}, {"19.04.02", 170000.00, 0},
        {"19.04.03", 410220.10, 0},
        {"20.01.01", 298268.15, 0}, {"20.01.02", 1455350.00, 0}, {"20.01.03", 470385.60, 0},
        {"20.01.04", 51377.81, 0}, {"20.02.01", 1308010.00, 0}, {"20.02.02", 361892.01, 0},
        {"20.02.03", 176028.45, 0}, {"20.02.04", 11872.00, 0}, {"20.02.05", 20654.20, 0},
        {"20.02.06", 105038.63, 0},
        {"21.01.01", 38, 0}, {"21.02.01.01", 912400.00, 0}, {"21.02.01.02", 38400.00, 0},
        {"21.02.01.03", 36000.00, 0}, {"21.02.01.04", 97615.00, 0},
        {"21.02.01.05", 0.00, 0}, {"21.02.02.01", 61230.18, 0}, {"21.02.02.02", 4812.40, 0},
        {"21.02.02.03", 3950.00, 0}, {"21.02.02.04", 1464.23, 0}, {"21.02.02.05", 0.00, 0},
        {"21.02.03.01", 4538.10, 0},
        // fluxos de caixa
        {"22.01.01.02", 95068.63, 0}, {"22.01.01.03", -4400.00, 0}, {"22.01.01.04", 5500.00, 0},
        {"22.01.01.05", 0.00, 0}, {"22.01.02.01", -25432.07, 0}, {"22.01.02.02", -3181.54, 0},
        {"22.01.02.03", -592.00, 0}, {"22.01.02.04", 4010.52, 0}, {"22.01.02.05", 17028.61, 0},
        {"22.01.02.06", 70790.55, 0}, {"22.02.01", 168000.00, 0}, {"22.02.02", 6200.00, 0},
        {"22.02.03", 10000.00, 0}, {"22.02.04", 12000.00, 0}, {"22.02.05", 0.00, 0},
        {"22.03.01", 45000.00, 0}, {"22.03.02", 70000.00, 0}, {"22.03.03", 0.00, 0},
    };
    // Returns the function-local static, which is built on the first call and lives until the
    // program ends, so callers may keep the reference.
    return v;
}

namespace {

// Signed sum, in cents, of the posting accounts (kinds 4 and 5) whose code
// begins with `prefixo`, leaving `exceto` out.
qint64 somaDireta(const ContasDemonstrativos &p, const QString &prefixo, bool anterior = false,
                  const QString &exceto = QString())
{
    // Works in cents: each amount goes through Centavos before it is added, so long sums stay
    // exact integers that can be subtracted from targets without floating-point drift. Deductive
    // accounts count negatively. Example: prefix "04" over a 100.00 account and a deductive 30.00
    // one gives 10000 - 3000 = 7000. The prefix is a plain startsWith, so a prefix without a
    // trailing dot also matches longer sibling codes that begin the same way.
    qint64 s = 0;
    for (const ContaDemonstrativo &c : p.Contas())
        if (c.Lancamento() && c.IdConta.startsWith(prefixo) && c.IdConta != exceto)
            s += Centavos(anterior ? c.ValorAnterior : c.Valor) * (c.Dedutora() ? -1 : 1);
    return s;
}

qint64 vlr(const ContasDemonstrativos &p, const QString &conta, bool anterior = false)
{
    // Reads one stored account value through p.Valor rather than summing postings. Group codes
    // such as "02.04." therefore give whatever they hold at the moment of the call, which is why
    // the order of the totalling calls in the fill matters.
    return Centavos(p.Valor(conta, anterior));
}

// Two lines adding up to `valor`; the descriptions carry points and commas,
// as real ones do.
QString composicaoExemplo(double valor)
{
    // The first line takes three fifths of the cents, rounded down by integer division, and the
    // second takes the exact rest, so the two lines always add back to the original amount.
    // Example: 1000.00 is 100000 cents, split into 60000 (600.00) and 40000 (400.00). An amount of
    // 0.01 gives 0 and 1 cent.
    const qint64 total = Centavos(valor), primeira = total * 3 / 5;
    return EscreverComposicao({{u"Lançamentos até R$ 1.000,00 (vide razão)"_s, double(primeira) / 100.0},
                               {u"Demais lançamentos, conf. livro razão"_s, double(total - primeira) / 100.0}});
}

// The fill stops at the first closing account missing from the chart.
struct Fechamento {
    // The statements being filled; every write goes into these accounts in place.
    ContasDemonstrativos &p;
    // Holds only the first missing code, since later misses leave it as it is. Empty means every
    // account asked for was found.
    QString faltando;

    ContaDemonstrativo *conta(const QString &id)
    {
        // A miss is recorded rather than treated as fatal, so the fill carries on and the first
        // gap is reported once everything else is done.
        ContaDemonstrativo *c = p.Procurar(id);
        if (!c && faltando.isEmpty())
            faltando = id;
        return c;
    }
    void definir(const QString &id, qint64 centavos, bool anterior = false)
    {
        // Takes cents and stores them as a double in this year's or last year's value; a missing
        // account is only recorded.
        if (ContaDemonstrativo *c = conta(id))
            (anterior ? c->ValorAnterior : c->Valor) = double(centavos) / 100.0;
    }
    // Sets `id` so that the signed accounts under `prefixo` add up to `alvo`.
    void fechar(const QString &prefixo, const QString &id, qint64 alvo, bool anterior = false)
    {
        ContaDemonstrativo *c = conta(id);
        if (!c)
            return;
        // The other posting accounts under `prefixo` are summed without `id`, so any value `id`
        // already held does not count. Example: a target of 1,000.00 with the others adding to
        // 700.00 leaves 300.00. A deductive `id` stores -300.00, because somaDireta counts it
        // negated and so it contributes +300.00.
        const qint64 resto = alvo - somaDireta(p, prefixo, anterior, id);
        (anterior ? c->ValorAnterior : c->Valor) = double(c->Dedutora() ? -resto : resto) / 100.0;
    }
};

// The generic accounts the screens ask to itemise get their composition;
// when none passes the threshold, the largest one is itemised anyway so
// that the sample always shows one.
void itemizarGenericas(ContasDemonstrativos &p)
{
    // Tracks, among generic accounts with a non-zero amount, the one with the largest absolute
    // Perc, where a missing Perc counts as 0. The strict comparison means ties keep the first
    // account met.
    ContaDemonstrativo *maior = nullptr;
    bool alguma = false;
    for (ContaDemonstrativo &c : p.Contas()) {
        if (!c.Generica() || Centavos(c.Valor) == 0)
            continue;
        if (!maior || std::abs(c.Perc.value_or(0)) > std::abs(maior->Perc.value_or(0)))
            maior = &c;
        if (ExigeComposicao(c)) {
            // Accounts ExigeComposicao selects get a two-line composition as their explanatory
            // note, replacing any note they already had.
            c.NotaExplicativa = composicaoExemplo(c.Valor);
            alguma = true;
        }
    }
    // The largest account is itemised only when no account needed a composition; if there is no
    // non-zero generic account at all, nothing is written.
    if (!alguma && maior)
        maior->NotaExplicativa = composicaoExemplo(maior->Valor);
}

} // namespace

// Fills the statements in a fixed order: listed amounts first, then each statement's closing
// accounts. Each statement is totalled before the next one reads its totals through vlr. A missing
// closing account does not stop the fill. The function finishes, totals everything, and only then
// returns false with the first missing code in `erro`.
bool PreencherDemonstrativosExemplo(ContasDemonstrativos &p, QString *erro)
{
    p.Zerar();
    // Codes missing from this plan year's chart are skipped without an error; only the closing
    // accounts below report a miss.
    for (const ValorExemplo &v : ValoresExemplo())
        if (ContaDemonstrativo *c = p.Procurar(QString::fromLatin1(v.conta))) {
            c->Valor = v.valor;
            c->ValorAnterior = v.anterior;
        }
    Fechamento f{p, {}};
    // An account the closing entries below adjust, so not in the list: the
    // bank investments (the changes in equity).
    if (ContaDemonstrativo *c = p.Procurar(u"01.01.01.04"_s)) {
        c->Valor = 312880.17;
        c->ValorAnterior = 287004.55;
    }

    // Balance sheet, both years: the year's result in equity, the social fund
    // closing the balance.
    for (bool ant : {false, true}) {
        // For each year, the result account first gets revenues (03) minus costs and expenses
        // (04). The social fund then takes whatever makes the liabilities-and-equity group 02
        // equal the assets group 01. The result must be set first because it is one of the 02
        // postings the fund is closed against. Example: with assets of 5,000,000.00 and other 02
        // postings of 4,200,000.00, the fund becomes 800,000.00.
        f.definir(u"02.04.03.02"_s, somaDireta(p, u"03"_s, ant) - somaDireta(p, u"04"_s, ant), ant);
        f.fechar(u"02"_s, u"02.04.01.01"_s, somaDireta(p, u"01"_s, ant), ant);
    }
    // Totalling runs only after both years are closed, because the changes in equity below read
    // the equity group through vlr and need these totals in place.
    TotalizarBalancoReceitasDespesas(p);
    // Income statement: the group totals arrived through their mirrors.
    TotalizarResultado(p);

    // Changes in equity: last year's equity opens, the result comes from the
    // income statement (mirror), the changes listed follow, and this year's
    // equity is what they add up to. The social fund and the bank
    // investments take what the listed changes do not explain, so that no
    // unexplained "other changes" balance the statement.
    f.definir(u"06.01.01.01"_s, vlr(p, u"02.04."_s, true));
    f.fechar(u"06"_s, u"06.05.01.01"_s, vlr(p, u"02.04."_s));
    {
        ContaDemonstrativo *outras = p.Procurar(u"06.05.01.01"_s);
        ContaDemonstrativo *fundo = p.Procurar(u"02.04.01.01"_s);
        ContaDemonstrativo *aplicacoes = p.Procurar(u"01.01.01.04"_s);
        if (outras && fundo && aplicacoes && Centavos(outras->Valor) != 0) {
            const qint64 diferenca = Centavos(outras->Valor);
            fundo->Valor = double(Centavos(fundo->Valor) - diferenca) / 100.0;
            aplicacoes->Valor = double(Centavos(aplicacoes->Valor) - diferenca) / 100.0;
            TotalizarBalancoReceitasDespesas(p);
            TotalizarResultado(p);
            f.fechar(u"06"_s, u"06.05.01.01"_s, vlr(p, u"02.04."_s));
        }
    }
    // The changes-in-equity totals are taken once that statement's closing is final. After this,
    // sources of funds are closed against the revenue total "03.", but only in plans that have
    // 08.02.01, because fechar would otherwise record the account as missing.
    TotalizarMutacoes(p);

    // Sources of funds: they account for the year's revenue, the federal
    // public funds being what the other sources leave (the plans differ in
    // the revenue accounts they have).
    if (p.Procurar(u"08.02.01"_s))
        f.fechar(u"08"_s, u"08.02.01"_s, vlr(p, u"03."_s));

    // Cash flow: the closing cash repeats the balance sheet (mirror); the
    // flows explain the change.
    if (p.Tem(u"22."_s)) {
        // This block runs only in plans with 22. accounts, so older plans do not report these
        // codes as missing. Opening cash is last year's cash group, and the operating flow starts
        // from the surplus 05.04.99.
        f.definir(u"22.04.01.02"_s, vlr(p, u"01.01.01."_s, true));
        f.definir(u"22.01.01.01"_s, vlr(p, u"05.04.99"_s));
        const qint64 variacao = vlr(p, u"01.01.01."_s) - vlr(p, u"01.01.01."_s, true);
        // The balancing operating item makes the operating flows equal the change in cash less the
        // investing (22.02) and financing (22.03) flows, so the three add up to the change.
        // Example: with cash up 50,000.00, investing 188,200.00 and financing 115,000.00, the
        // operating target is -253,200.00.
        f.fechar(u"22.01"_s, u"22.01.02.07"_s, variacao - somaDireta(p, u"22.02"_s) - somaDireta(p, u"22.03"_s));
        TotalizarQuatroNiveis(p, {u"22."_s});
    }

    // DOAR: sources minus uses equal the change in working capital.
    if (p.Tem(u"12."_s)) {
        f.definir(u"13.01.02"_s, vlr(p, u"01.01."_s, true));
        f.definir(u"13.02.02"_s, vlr(p, u"02.01."_s, true));
        f.definir(u"12.01.01.01"_s, vlr(p, u"05.04.99"_s));
        f.fechar(u"12."_s, u"12.01.01.04"_s, somaDireta(p, u"13."_s));
        TotalizarQuatroNiveis(p, {u"12."_s, u"13."_s});
    }

    // Value added: the surplus is distributed too.
    f.definir(u"11.04.01"_s, vlr(p, u"05.04.99"_s));
    // The surplus is set as a distribution item first, because 11.03.03 then closes the
    // distribution group 11. to the value added by the 10. postings, counting that item.
    f.fechar(u"11."_s, u"11.03.03"_s, somaDireta(p, u"10."_s));
    TotalizarValorAdicionado(p);

    // Tax-return mirror (older plans): its totals repeat the statements'.
    if (p.Tem(u"18."_s)) {
        // Each mirror group is closed to the matching statement total: 18. to assets "01.", 19. to
        // liabilities "02.", and 20. to the surplus. Plans without 18. skip all three, so these
        // accounts are never reported missing there.
        f.fechar(u"18."_s, u"18.01.04"_s, vlr(p, u"01."_s));
        f.fechar(u"19."_s, u"19.04.01"_s, vlr(p, u"02."_s));
        f.fechar(u"20."_s, u"20.01.05"_s, vlr(p, u"05.04.99"_s));
    }

    // Everything else is plain totalling; a second pass over every statement
    // changes nothing.
    TotalizarTodos(p);
    // Itemising comes after the final totalling, so it reads the amounts as they end up.
    itemizarGenericas(p);

    // The missing account is reported only after the whole fill, so `p` is left filled and
    // totalled even when false is returned; `erro` may be null.
    if (!f.faltando.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Conta %1 ausente do plano de contas.").arg(f.faltando);
        return false;
    }
    return true;
}

// --- identifiers and documents ------------------------------------------------------

namespace {

int digitoMod11(const QString &digitos, int pesoInicial, int pesoMaximo)
{
    // Weights run down from `pesoInicial` to 2 and then restart at `pesoMaximo`. A remainder of 0
    // or 1 gives the digit 0, and any other remainder r gives 11 - r. Example for a CNPJ's first
    // check digit: 123456780001 with weights 5,4,3,2,9,8,7,6,5,4,3,2 sums to 222; 222 mod 11 is 2,
    // so the digit is 9.
    int soma = 0, peso = pesoInicial;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        soma += digitos[i].digitValue() * peso;
        peso = peso == 2 ? pesoMaximo : peso - 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

QString CnpjExemplo(int n)
{
    // The 8 base digits are 12345678 plus n·7919 reduced modulo 87654321, zero-padded and cut to
    // the last 8. The branch part is always 0001. Each check digit is computed over all digits
    // before it. `n` is widened to 64 bits before multiplying. Example: n = 0 gives 12345678000195
    // before formatting, with check digits 9 and then 5.
    QString d = QStringLiteral("%1").arg(12345678 + qint64(n) * 7919 % 87654321, 8, 10, QLatin1Char('0')).right(8)
                + QStringLiteral("0001");
    d += QString::number(digitoMod11(d, 5, 9));
    d += QString::number(digitoMod11(d, 6, 9));
    return FormatarCnpj(d);
}

QString CpfExemplo(int n)
{
    // The nine base digits are 123456780 plus n·104729 reduced modulo 876543210, widened to 64
    // bits before multiplying and zero-padded to nine.
    QString d = QStringLiteral("%1").arg(123456780 + qint64(n) * 104729 % 876543210, 9, 10, QLatin1Char('0')).right(9);
    // Nine equal digits are refused by every CPF check: never generate them.
    if (d.count(d[0]) == d.size())
        d[8] = QChar(u'0' + (d[8].digitValue() + 1) % 10);
    // Weights run from 10 down to 2 for the first check digit and from 11 down to 2 for the
    // second. Because pesoMaximo equals the starting weight, the weights never wrap over 9 or 10
    // digits. Example: n = 0 gives base 123456780 with check digits 6 and 2.
    d += QString::number(digitoMod11(d, 10, 10));
    d += QString::number(digitoMod11(d, 11, 11));
    return FormatarCpf(d);
}

// Builds a single-page PDF of roughly `tamanho` bytes. About 700 bytes are set aside for the
// structure, and the rest becomes a 1000-pixel-wide RGB image of whole rows, with at least one
// row. Example: 3,000,700 gives 1,000,000 pixels, 1000 rows and 3,000,000 image bytes. A request
// of 3000 gives 766 pixels, still one full row, so small sizes come out larger than asked. The
// same seed always gives the same bytes.
QByteArray PdfExemplo(qsizetype tamanho, quint32 semente)
{
    // One A4 page showing an RGB picture; the picture's samples are
    // pseudo-random, like the compressed streams of a scanned document.
    const qsizetype pixels = std::max<qsizetype>(1, (tamanho - 700) / 3);
    const int largura = 1000;
    const qsizetype altura = std::max<qsizetype>(1, pixels / largura);
    const qsizetype bytesImagem = qsizetype(largura) * altura * 3;
    // The content stream scales the unit square to the whole A4 media box in points and paints the
    // image named Im1 there, inside a saved graphics state.
    const QByteArray conteudo = "q 595 0 0 842 0 0 cm /Im1 Do Q\n";

    QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QList<qsizetype> offsets;
    // Appends an object numbered by its position (1, 2, ...) and records its starting offset for
    // the cross-reference table. Objects must therefore be added in the order their numbers are
    // referenced, as in "2 0 R" and "5 0 R".
    auto objeto = [&](const QByteArray &texto) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + texto + "\nendobj\n";
    };
    objeto("<< /Type /Catalog /Pages 2 0 R >>");
    objeto("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objeto("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R >> >> "
           "/Contents 4 0 R >>");
    objeto("<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "endstream");
    // Object 5 is written by hand because its stream is raw binary of a known length. Its offset
    // still goes into the same list, so the numbering and the xref table stay consistent.
    offsets.append(pdf.size());
    pdf += "5 0 obj\n<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(largura) + " /Height "
           + QByteArray::number(altura) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
           + QByteArray::number(bytesImagem) + " >>\nstream\n";
    const qsizetype inicio = pdf.size();
    pdf.resize(inicio + bytesImagem);
    QRandomGenerator g(semente);
    // The generator fills whole 32-bit words, so one word more than needed is drawn and only
    // `bytesImagem` bytes are copied into the file.
    std::vector<quint32> ruido(size_t(bytesImagem / 4 + 1));
    g.fillRange(ruido.data(), qsizetype(ruido.size()));
    std::memcpy(pdf.data() + inicio, ruido.data(), size_t(bytesImagem));
    pdf += "\nendstream\nendobj\n";
    const qsizetype xref = pdf.size();
    // The xref table follows the last object. Entry 0 is the free-list head, then there is one
    // 10-digit zero-padded offset per object, in object-number order.
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : std::as_const(offsets))
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts object 0 as well, and startxref gives the offset of the xref keyword so readers
    // can find the table from the end of the file.
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// --- the report in the database ---------------------------------------------------

namespace {

// Defaults used when the configured state cannot be resolved. localDoEstado replaces the state and
// municipality fields together, and the postal code and area code only when the abbreviation is in
// kCapitais.
struct Local {
    QString idUF = u"33"_s;
    QString sigla = u"RJ"_s;
    QString municipio = u"3304557"_s;
    QString nomeMunicipio = u"Rio de Janeiro"_s;
    QString cep = u"20010-000"_s;
    QString ddd = u"21"_s;
};

// Central postal code and area code of each state capital.
struct Capital {
    const char *sigla, *cep, *ddd;
};
// Searched by state abbreviation in localDoEstado; a state absent from the table keeps the Local
// defaults for postal code and area code.
const Capital kCapitais[] = {
    {"AC", "69900-000", "68"}, {"AL", "57020-000", "82"}, {"AM", "69005-000", "92"}, {"AP", "68900-000", "96"},
    {"BA", "40020-000", "71"}, {"CE", "60060-000", "85"}, {"DF", "70040-010", "61"}, {"ES", "29010-000", "27"},
    {"GO", "74003-010", "62"}, {"MA", "65010-000", "98"}, {"MG", "30110-000", "31"}, {"MS", "79002-000", "67"},
    {"MT", "78005-000", "65"}, {"PA", "66010-000", "91"}, {"PB", "58010-000", "83"}, {"PE", "50010-000", "81"},
    {"PI", "64000-000", "86"}, {"PR", "80010-000", "41"}, {"RJ", "20010-000", "21"}, {"RN", "59025-000", "84"},
    {"RO", "76801-000", "69"}, {"RR", "69301-000", "95"}, {"RS", "90010-000", "51"}, {"SC", "88010-000", "48"},
    {"SE", "49010-000", "79"}, {"SP", "01001-000", "11"}, {"TO", "77001-000", "63"},
};

// The seat: the capital (the prosecutor's seat) of the configured state.
Local localDoEstado(QSqlDatabase db)
{
    // Falls back to the default Local when no state is configured, when the abbreviation is not in
    // UF, or when the state has no municipality at all. The seat is matched by the exact name
    // stored in SEDE.
    Local l;
    const QString sigla = Programa().SiglaEstado.trimmed().toUpper();
    if (sigla.isEmpty())
        return l;
    const auto uf = LerLinhas(db, u"SELECT IDUF, SEDE FROM UF WHERE SIGLA = :s"_s, {{u"s"_s, sigla}});
    if (uf.isEmpty())
        return l;
    const QString idUF = uf.first().value(0).toString();
    auto m = LerLinhas(db, u"SELECT IdMunicipio, NomeMunicipio FROM Municipios WHERE IdUF = :uf AND NomeMunicipio = :n"_s,
                       {{u"uf"_s, idUF}, {u"n"_s, uf.first().value(1)}});
    // When no municipality carries the seat's name, the state's lowest IdMunicipio is taken
    // instead.
    if (m.isEmpty())
        m = LerLinhas(db, u"SELECT IdMunicipio, NomeMunicipio FROM Municipios WHERE IdUF = :uf ORDER BY IdMunicipio LIMIT 1"_s,
                      {{u"uf"_s, idUF}});
    if (m.isEmpty())
        return l;
    l.idUF = idUF;
    l.sigla = sigla;
    l.municipio = m.first().value(0).toString();
    l.nomeMunicipio = m.first().value(1).toString();
    // The loop does not stop on a match; each abbreviation appears once, so at most one entry
    // applies.
    for (const Capital &c : kCapitais)
        if (sigla == QLatin1String(c.sigla)) {
            l.cep = QString::fromLatin1(c.cep);
            l.ddd = QString::fromLatin1(c.ddd);
        }
    return l;
}

// Updates the report's row of a single-row table; with `soVazias` only the
// columns that are still NULL change.
bool atualizarDaPrestacao(QSqlDatabase db, const QString &tabela, int id, const QVariantMap &valores, QString *erro,
                          bool soVazias = false)
{
    // Keys are resolved through the schema before any SQL runs, so an unknown key fails the whole
    // update and the statement uses the schema's spelling of each column. Each value goes through
    // ValorParaGravar for its column.
    const Tabela &t = Esquema::Obter(tabela);
    QStringList sets;
    QVariantList binds;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const Coluna *c = t.coluna(it.key());
        if (!c) {
            if (erro)
                *erro = QStringLiteral("Coluna desconhecida: %1.%2").arg(t.nome, it.key());
            return false;
        }
        // With soVazias, a column such as "Atividades" becomes "Atividades" =
        // COALESCE("Atividades", ?), so a stored value stays and only a NULL is filled.
        sets << (soVazias ? QStringLiteral("\"%1\" = COALESCE(\"%1\", ?)") : QStringLiteral("\"%1\" = ?")).arg(c->nome);
        binds << ValorParaGravar(*c, it.value());
    }
    QSqlQuery q(db);
    // The binds follow the map's key order and the report id comes last, matching the
    // placeholders. A table with no row for this report updates nothing and still succeeds.
    const QString sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE IdPrestacao = ?").arg(t.nome, sets.join(u", "_s));
    if (!q.prepare(sql)) {
        if (erro)
            *erro = q.lastError().text() + u'\n' + sql;
        return false;
    }
    for (const QVariant &b : std::as_const(binds))
        q.addBindValue(b);
    q.addBindValue(id);
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError().text() + u'\n' + sql;
        return false;
    }
    return true;
}

// Inserts many rows into one table with one prepared statement. Column
// names are matched without regard to case; the columns are those of the
// first row (a column a later row leaves out is NULL). Values are normalised
// by column.
class Insercao
{
public:
    // Keeps the reference returned by Esquema::Obter and one query on `db`, which is prepared on
    // the first row and reused for every later row.
    Insercao(QSqlDatabase db, const QString &tabela) : t_(Esquema::Obter(tabela)), q_(db) {}

    bool inserir(const QVariantMap &valores, qint64 *chave, QString *erro)
    {
        // Keys are mapped to schema indices, so two keys naming the same column in different case
        // count as a repeat and fail, as does a key the table lacks.
        QHash<int, QVariant> porColuna;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            const int i = t_.indice(it.key());
            if (i < 0 || porColuna.contains(i)) {
                if (erro)
                    *erro = QStringLiteral("Coluna desconhecida ou repetida: %1.%2").arg(t_.nome, it.key());
                return false;
            }
            porColuna.insert(i, it.value());
        }
        // The first row freezes the column list, in schema order, and prepares the INSERT. Later
        // rows only rebind, so a column that only a later row carries is not written.
        if (colunas_.isEmpty()) {
            QStringList nomes, marcas;
            for (int i = 0; i < t_.colunas.size(); ++i)
                if (porColuna.contains(i)) {
                    colunas_.append(i);
                    nomes << QStringLiteral("\"%1\"").arg(t_.colunas[i].nome);
                    marcas << u"?"_s;
                }
            const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                    .arg(t_.nome, nomes.join(u','), marcas.join(u','));
            if (!q_.prepare(sql)) {
                if (erro)
                    *erro = q_.lastError().text() + u'\n' + sql;
                return false;
            }
        }
        int k = 0;
        for (int i : std::as_const(colunas_))
            q_.bindValue(k++, ValorParaGravar(t_.colunas[i], porColuna.value(i)));
        if (!q_.exec()) {
            if (erro)
                *erro = QStringLiteral("%1: %2").arg(t_.nome, q_.lastError().text());
            return false;
        }
        if (chave)
            *chave = q_.lastInsertId().toLongLong();
        return true;
    }

private:
    const Tabela &t_;
    QSqlQuery q_;
    // Schema indices of the prepared columns; empty until the first insert.
    QList<int> colunas_;
};

struct Membro {
    const char *nome, *orgao, *cargo;
};
// Board members written in the normal mode, one DadosMembros row each with a CPF generated from
// its position.
const Membro kMembros[] = {
    {"MARIA JOSÉ DA CONCEIÇÃO", "DIRETORIA EXECUTIVA", "PRESIDENTE"},
    {"JOÃO BATISTA GONÇALVES", "DIRETORIA EXECUTIVA", "VICE-PRESIDENTE"},
    {"ANA LÚCIA MAGALHÃES", "DIRETORIA EXECUTIVA", "TESOUREIRA"},
    {"SEBASTIÃO ARAÚJO SIMÕES", "CONSELHO FISCAL", "CONSELHEIRO FISCAL"},
    {"FÁTIMA ASSUNÇÃO BRANDÃO", "CONSELHO FISCAL", "CONSELHEIRA FISCAL"},
    {"ANTÔNIO CÉSAR DE SOUZA", "CONSELHO DELIBERATIVO", "CONSELHEIRO"},
};

// Sixteen first names, indexed by i modulo 16. nomeFeminino and nomePessoa use the same index, so
// a generated person's sex code matches the first name.
const char *const kNomes[] = {"JOÃO", "JOSÉ", "MARIA", "ANTÔNIO", "CONCEIÇÃO", "SEBASTIÃO", "LÚCIA", "FÁTIMA",
                              "ANDRÉ", "MÔNICA", "INÊS", "CAIO", "HELENA", "RAÍSSA", "TÚLIO", "DÉBORA"};
// Twelve surnames, indexed by nomePessoa with two different formulas.
const char *const kSobrenomes[] = {"DA SILVA", "ARAÚJO", "GONÇALVES", "MAGALHÃES", "SIMÕES", "BRANDÃO",
                                   "ASSUNÇÃO", "CONCEIÇÃO", "DE OLIVEIRA", "FALCÃO", "ROMÃO", "ESTÊVÃO"};
// Text for generic columns, picked by row plus column modulo 6 and followed by the 1-based row
// number.
const char *const kFrases[] = {
    "PROJETO CRIANÇA CIDADÃ NA COMUNIDADE SÃO JOSÉ",
    "SECRETARIA MUNICIPAL DE ASSISTÊNCIA SOCIAL E DIREITOS HUMANOS",
    "FUNDAÇÃO DE AMPARO À PESQUISA E À EDUCAÇÃO",
    "AÇÃO DE CONVIVÊNCIA E FORTALECIMENTO DE VÍNCULOS",
    "INSTITUTO SÃO VICENTE DE PAULO — OBRAS SOCIAIS",
    "CAPACITAÇÃO PROFISSIONAL DE JOVENS APRENDIZES",
};

// Women's first names: the sex the RAIS records follows the name.
bool nomeFeminino(int i)
{
    // The set is built once; names are compared after UTF-8 decoding, because the arrays hold
    // UTF-8 literals.
    static const QSet<QString> femininos{u"MARIA"_s, u"CONCEIÇÃO"_s, u"LÚCIA"_s, u"FÁTIMA"_s, u"MÔNICA"_s,
                                         u"INÊS"_s, u"HELENA"_s, u"RAÍSSA"_s, u"DÉBORA"_s};
    return femininos.contains(QString::fromUtf8(kNomes[i % int(std::size(kNomes))]));
}

// A full name; with `maximo`, one surname less rather than a name cut short.
QString nomePessoa(int i, int maximo = 0)
{
    // The first name comes from i modulo 16, the middle surname from i / 16 modulo 12, and the
    // last surname from i / 7 + 3 modulo 12, so consecutive indices mostly change the first name.
    // Example: i = 20 takes first name 4 with surnames 1 and 5. When the full name is longer than
    // `maximo`, the middle surname is dropped and the result is still cut to `maximo`.
    const int nn = int(std::size(kNomes)), ns = int(std::size(kSobrenomes));
    const QString nome = QString::fromUtf8(kNomes[i % nn]), meio = QString::fromUtf8(kSobrenomes[(i / nn) % ns]),
                  fim = QString::fromUtf8(kSobrenomes[(i / 7 + 3) % ns]);
    const QString completo = nome + u' ' + meio + u' ' + fim;
    if (maximo > 0 && completo.size() > maximo)
        return (nome + u' ' + fim).left(maximo);
    return completo;
}

QString memoExemplo(const QString &assunto, int linha)
{
    // Three lines holding the subject and a 1-based record number. The same text, plain or
    // converted to RTF, serves every memo column.
    return QStringLiteral("%1 — registro nº %2.\nAtendimento a famílias em situação de vulnerabilidade: "
                          "oficinas de educação, saúde e geração de renda.\nObservação: valores conferidos "
                          "pela tesouraria em 31/12; ações com órgãos públicos e parceiros.")
        .arg(assunto).arg(linha + 1);
}

// The free activities report, as an organisation writes it.
QString atividadesExemplo(int ano)
{
    return QStringLiteral(
        "Em %1 a associação atendeu 420 crianças e adolescentes no serviço de convivência e fortalecimento de "
        "vínculos, em oficinas de educação, esporte e cultura no contraturno escolar.\n"
        "O ambulatório de fisioterapia realizou 6.850 atendimentos pelo convênio com a Secretaria Estadual de "
        "Saúde, e 86 jovens concluíram os cursos de capacitação profissional.\n"
        "As famílias atendidas participaram de encontros mensais de orientação sobre saúde, educação e geração "
        "de renda.").arg(ano);
}

// The statute's transcription: long enough to be taken as transcribed.
QString estatutoExemplo()
{
    return QStringLiteral(
        "ESTATUTO SOCIAL. CAPÍTULO I - DA DENOMINAÇÃO, SEDE E FINS. Art. 1º A ASSOCIAÇÃO EXEMPLO DE ASSISTÊNCIA "
        "SOCIAL é pessoa jurídica de direito privado, sem fins lucrativos, com prazo de duração indeterminado. "
        "Art. 2º A associação tem por finalidade promover a assistência social, a educação e a cidadania de "
        "crianças, adolescentes e famílias em situação de vulnerabilidade. Art. 3º Para cumprir suas finalidades "
        "a associação manterá oficinas, cursos e atendimentos, podendo firmar convênios com órgãos públicos.");
}

// A value for any column of a list table, believable by name, with NULLs
// in some rows.
QVariant valorLista(const Tabela &t, int coluna, int linha, int ano, const Local &l)
{
    const Coluna &c = t.colunas[coluna];
    const QString n = c.nome.toUpper();
    // Rows 3, 7, 11 and so on leave every odd-numbered column NULL, before any name rule applies,
    // so identifying columns can be empty too. Example: row 3, column 1 returns an invalid
    // QVariant.
    if (linha % 4 == 3 && coluna % 2 == 1)
        return {};
    // A column with no declared width is treated as 200 characters wide, and texto cuts any text
    // to the width.
    const int largura = c.largura > 0 ? c.largura : 200;
    auto texto = [&](const QString &s) { return s.left(largura); };
    // Columns narrower than the formatted number get the digits only.
    if (n == u"CNPJ")
        return largura < 18 ? SoDigitos(CnpjExemplo(100 + linha)) : CnpjExemplo(100 + linha);
    if (n == u"CPF")
        return largura < 14 ? SoDigitos(CpfExemplo(100 + linha)) : CpfExemplo(100 + linha);
    if (n == u"UF" || n == u"ESTADO" || n == u"CPUF")
        return l.idUF;
    // RAIS declarations hold the municipality name in capitals; every other MUNICIPIO column holds
    // the municipality code.
    if (n == u"MUNICIPIO" && t.nome.compare(u"DadosRAIS1", Qt::CaseInsensitive) == 0)
        return l.nomeMunicipio.toUpper().left(largura);
    if (n == u"MUNICIPIO" || n == u"IDMUNICIPIO")
        return l.municipio;
    if (n == u"CEP" || n == u"CPCEP")
        return l.cep;
    if (n == u"TELEFONE" || n == u"FAX" || n == u"FONE")
        return QStringLiteral("(%1)9%2-%3").arg(l.ddd).arg(4000 + linha * 37 % 6000).arg(1000 + linha * 53 % 9000);
    if (n == u"EMAIL")
        return QStringLiteral("contato%1@exemplo.org.br").arg(linha + 1);
    if (n == u"PAIS")
        return linha % 2 ? u"PORTUGAL"_s : u"ARGENTINA"_s;
    if (n == u"MOEDA")
        return u"R"_s;
    if (n == u"PROCESSO")
        return texto(QStringLiteral("%1-%2.%3.8.19.0001").arg(1000000 + linha * 7).arg(10 + linha).arg(ano));
    if (n == u"NATUREZAJURIDICA")
        return u"3999"_s;
    if (n == u"CNAE")
        return u"8800600"_s;
    if (n == u"ANOBASE")
        return QString::number(ano);
    if (n == u"SEQUENCIALARQUIVO")
        return QStringLiteral("%1").arg(linha + 1, 6, 10, QLatin1Char('0'));
    if (n == u"RAZAOSOCIAL")
        return u"ASSOCIAÇÃO EXEMPLO DE ASSISTÊNCIA SOCIAL"_s;
    if (n == u"CEI")
        return QStringLiteral("%1").arg(300000000000LL + linha);
    if (n == u"RISCO")
        return 1 + linha % 3;
    // Columns that no name rule matched get a value chosen by their type.
    switch (c.tipo) {
    case TipoColuna::AutoInc: return {};
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: return 1 + linha % 2;
    // Example: row 1, column 2 gives 1500 + 2345.67 + 21 = 3866.67.
    case TipoColuna::Real: return ArredondarCentavos(1500.0 + linha * 2345.67 + coluna * 10.5);
    // Months cycle through 1–12 and days through 1–28, so every generated date is valid. Example:
    // row 1 gives month 6, day 8.
    case TipoColuna::Data: return QDate(ano, 1 + (linha * 5) % 12, 1 + (linha * 7) % 28);
    case TipoColuna::DataHora: return QDateTime(QDate(ano, 6, 1 + linha % 28), QTime(9, 30));
    case TipoColuna::Texto:
        // Narrow text columns hold codes. Up to 2 characters, the value is a digit from 1 to 9,
        // zero-padded. Up to 5 characters, it is the 1-based row number, zero-padded, so row 41 in
        // width 4 gives 0042.
        if (largura <= 2)
            return QString::number(1 + linha % 9).rightJustified(largura, u'0');
        if (largura <= 5)
            return QString::number(linha + 1).rightJustified(largura, u'0');
        if (n.startsWith(u"NOME") || n == u"DOADOR" || n == u"DESTINATARIO")
            return texto(nomePessoa(linha * 5 + t.nome.size()));
        return texto(QString::fromUtf8(kFrases[(linha + coluna) % std::size(kFrases)])
                     + QStringLiteral(" %1").arg(linha + 1));
    case TipoColuna::Memo: return memoExemplo(t.nome, linha);
    case TipoColuna::MemoFormatado: return RtfDeTextoSimples(memoExemplo(t.nome, linha));
    case TipoColuna::Anexo:
    // Attachment and binary columns get empty byte arrays here; in the large mode, PDFs are
    // written into the attachment columns of three single-row tables afterwards.
    case TipoColuna::Binario: return QByteArray();
    }
    return {};
}

QVariantMap linhaLista(const Tabela &t, int id, int linha, int ano, const Local &l)
{
    QVariantMap m;
    // Builds a full row keyed by the schema's column names. Auto-increment columns are left out
    // for the database to assign, and the IdPrestacao column always gets the report id, never
    // valorLista's NULL pattern.
    for (int i = 0; i < t.colunas.size(); ++i) {
        const Coluna &c = t.colunas[i];
        if (c.tipo == TipoColuna::AutoInc)
            continue;
        m.insert(c.nome, c.nome.compare(u"IdPrestacao", Qt::CaseInsensitive) == 0 ? QVariant(id)
                                                                                   : valorLista(t, i, linha, ano, l));
    }
    return m;
}

bool gravarDemonstrativos(QSqlDatabase db, int id, int anoBase, QString *erro)
{
    // Reads the report's existing account rows joined with the plan of the plan year for
    // `anoBase`, so only accounts already created for the report and present in that plan are
    // filled.
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT c.IdConta, p.NomeConta, p.Multiplicador, p.IdContaIgual, p.Sequencia FROM ContasDemonstrativos c "
        "JOIN PlanoDemonstrativos p ON (p.IdConta = c.IdConta AND p.Ano = :ano) WHERE c.IdPrestacao = :id"),
        {{u"ano"_s, AnoPlanoContas(anoBase)}, {u"id"_s, id}}, erro);
    if (linhas.isEmpty()) {
        // An empty result is an error, but a message LerLinhas already put in `erro` is kept.
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("O plano de contas de %1 não está no banco de dados.").arg(AnoPlanoContas(anoBase));
        return false;
    }
    QList<ContaDemonstrativo> lista;
    for (const QSqlRecord &r : linhas) {
        ContaDemonstrativo c;
        c.IdConta = r.value(0).toString();
        c.NomeConta = r.value(1).toString();
        c.Multiplicador = r.value(2).toInt();
        c.IdContaIgual = r.value(3).toString().trimmed();
        c.Sequencia = r.value(4).toString();
        lista.append(c);
    }
    ContasDemonstrativos contas(std::move(lista));
    // If the fill reports a missing closing account, nothing is written to the database.
    if (!PreencherDemonstrativosExemplo(contas, erro))
        return false;
    return EscreverContas(db, id, contas.Contas(), {}, erro);
}

// RAIS: declarations (the organisation first, then branches), the employees
// spread over them.
bool gravarRais(QSqlDatabase db, int id, int ano, const Local &l, const QString &cnpj, int nDecl, int funcionarios,
                QString *erro)
{
    // The occupations of a social-assistance organisation's staff.
    const auto cbos = LerLinhas(
        db, u"SELECT CBO FROM CBO WHERE CBO IN ('251605', '411010', '422105', '513205', '514320', '322205', "
            "'223605', '239415', '251510', '331205', '411005', '513425', '517330', '782310', '142105', '252210', "
            "'223905', '223810', '516345', '351305') ORDER BY CBO"_s);
    const Tabela &rais1 = Esquema::Obter(u"DadosRAIS1");
    const Tabela &rais2 = Esquema::Obter(u"DadosRAIS2");
    Insercao declaracoes(db, rais1.nome), empregados(db, rais2.nome);
    // Declaration rows reuse linhaLista rows 0 to 2, by d modulo 3, and then override the
    // identifying fields. The first declaration carries the organisation's CNPJ and the others
    // generated ones, from index 501 on.
    for (int d = 0; d < nDecl; ++d) {
        QVariantMap m = linhaLista(rais1, id, d % 3, ano, l);
        const QString cnpjDecl = d == 0 ? SoDigitos(cnpj) : SoDigitos(CnpjExemplo(500 + d));
        m.insert(u"CNPJ"_s, cnpjDecl);
        m.insert(u"AnoBase"_s, QString::number(ano));
        m.insert(u"TipoRais"_s, 0);
        m.insert(u"SequencialArquivo"_s, QStringLiteral("%1").arg(d + 1, 6, 10, QLatin1Char('0')));
        qint64 chave = -1;
        // The new declaration's key goes into IdRAIS of each of its employees, so the declaration
        // must be inserted before them.
        if (!declaracoes.inserir(m, &chave, erro))
            return false;
        // Employees are split by integer proportion, so every index from 0 to funcionarios - 1 is
        // used exactly once; the products are taken in 64 bits. Example: 38 employees over 3
        // declarations gives 0–11, 12–24 and 25–37, which is 12, 13 and 13 employees.
        const int ate = int(qint64(funcionarios) * (d + 1) / nDecl), de = int(qint64(funcionarios) * d / nDecl);
        for (int e = de; e < ate; ++e) {
            QVariantMap f = linhaLista(rais2, id, e, ano, l);
            f.insert(u"IdRAIS"_s, chave);
            f.insert(u"CNPJ"_s, cnpjDecl);
            f.insert(u"NomeEmpregado"_s, nomePessoa(e, 30));
            // CPFs start at index 1000, apart from the indices used for members, the accountant
            // and the foreign member.
            f.insert(u"CPF"_s, SoDigitos(CpfExemplo(1000 + e)));
            f.insert(u"PISPasep"_s, QStringLiteral("%1").arg(12000000000LL + qint64(e) * 13));
            // Birth and admission dates advance 97 and 31 days per employee, wrapping after 14000
            // and 7000 days from their base dates.
            f.insert(u"DataNascimento"_s, QDate(1960, 1, 1).addDays((e * 97) % 14000));
            f.insert(u"DataAdmissao"_s, QDate(2000, 1, 1).addDays((e * 31) % 7000));
            // When none of the listed occupations is in the CBO table, the CBO value linhaLista
            // generated stays.
            if (!cbos.isEmpty())
                f.insert(u"CBO"_s, cbos[e % cbos.size()].value(0));
            // Sex code 2 for a feminine first name and 1 otherwise, using the same index e as
            // nomePessoa.
            f.insert(u"Sexo"_s, nomeFeminino(e) ? 2 : 1);
            f.insert(u"TSContr"_s, u"1"_s);          // monthly
            f.insert(u"GrauInstrucao"_s, QString::number(5 + e % 5));
            // Example: e = 3 gives 1412 + 3 × 137.25 = 1823.75, written to all twelve months and
            // to the contractual salary; the pattern repeats every 40 employees.
            const double salario = ArredondarCentavos(1412.0 + (e % 40) * 137.25);
            for (const char *mes : {"SalJaneiro", "SalFevereiro", "SalMarco", "SalAbril", "SalMaio", "SalJunho",
                                    "SalJulho", "SalAgosto", "SalSetembro", "SalOutubro", "SalNovembro",
                                    "SalDezembro", "SalContratual"})
                f.insert(QString::fromLatin1(mes), salario);
            f.insert(u"Horas"_s, 40.0);
            if (!empregados.inserir(f, nullptr, erro))
                return false;
        }
    }

    return true;
}

// Funding, donations, real estate, endowment, budget, taxes, notes and the
// benefits questionnaire. The lists get their rows in the normal mode only
// (the large mode fills every list table itself).
bool preencherFinanceiro(QSqlDatabase db, int id, int ano, bool grande, QString *erro)
{
    // Answer codes: 1 for yes and 2 for no, as in the other sections.
    const QVariant sim = 1, nao = 2;
    QVariantMap respostas;
    for (const char *c : {"TemAuxilios", "TemConvenios", "TemFomento", "TemMantenedores", "TemDoacoesRec",
                          "TemImportacoes"})
        respostas.insert(QString::fromLatin1(c), sim);
    // The endowment of 1987, in cruzados: corrected across two currency changes.
    respostas.insert(u"DotacaoInicial"_s, 150000.0);
    respostas.insert(u"DataReferencia"_s, QDate(1987, 3, 2));
    respostas.insert(u"ObsDotacao"_s, u"Patrimônio social inicial integralizado pelos associados fundadores, em "
                                      "dinheiro, conforme a ata de fundação."_s);
    respostas.insert(u"ReuniaoOrgaoSuperior"_s,
                     QStringLiteral("30/03/%1 - Assembleia Geral Ordinária: aprovação das contas e do balanço do "
                                    "exercício anterior.\n15/09/%1 - Assembleia Geral Extraordinária: reforma do "
                                    "estatuto social.").arg(ano));
    respostas.insert(u"ReuniaoConsSuperior"_s,
                     QStringLiteral("Reuniões mensais do Conselho Deliberativo; em 12/06/%1 aprovou o plano de ação "
                                    "do segundo semestre.").arg(ano));
    respostas.insert(u"ReuniaoDiretoria"_s, u"Reuniões semanais da Diretoria Executiva para acompanhamento das "
                                             "ações de convivência, capacitação e saúde."_s);
    // In the normal mode the whole map is written, meeting texts included, replacing the texts
    // preencher wrote. In the large mode those three keys are removed first, so preencher's texts
    // stay.
    if (!grande && !atualizarDaPrestacao(db, u"DadosCadastrais"_s, id, respostas, erro))
        return false;
    if (grande) {
        respostas.remove(u"ReuniaoOrgaoSuperior"_s);
        respostas.remove(u"ReuniaoConsSuperior"_s);
        respostas.remove(u"ReuniaoDiretoria"_s);
        if (!atualizarDaPrestacao(db, u"DadosCadastrais"_s, id, respostas, erro))
            return false;
    }
    if (!atualizarDaPrestacao(db, u"DadosBalanco"_s, id, {{u"AdotaSped"_s, 2}, {u"AnoNotasExpl"_s, ano}}, erro))
        return false;
    if (!atualizarDaPrestacao(db, u"DadosOutros2"_s, id,
                              {{u"TemImoveis"_s, sim}, {u"IRPJ_V"_s, 0.0}, {u"IOF_V"_s, 312.40},
                               {u"IPVA_V"_s, 1845.22}, {u"ISS_V"_s, 0.0}, {u"INSSPATRONAL_V"_s, 98765.43},
                               {u"PIS_V"_s, 4120.00}, {u"COFINS_V"_s, 0.0}},
                              erro))
        return false;
    // The budget's realised revenue and expenses are the income statement's.
    auto total = [&](const char *conta) {
        // Reads one stored account of this report. It relies on gravarDemonstrativos having
        // already run in preencher, and a missing row counts as 0.
        const auto l = LerLinhas(db, u"SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = :id AND IdConta = :c"_s,
                                 {{u"id"_s, id}, {u"c"_s, QString::fromLatin1(conta)}});
        return l.isEmpty() ? 0.0 : ArredondarCentavos(l.first().value(0).toDouble());
    };
    const double receitas = total("03."), despesas = total("04.");
    // Planned a little below what came in, revised upwards in the year.
    const double previstas = std::round(receitas * 0.95 / 1000.0) * 1000.0;
    const double previstasDesp = std::round(despesas * 0.96 / 1000.0) * 1000.0;
    // soVazias is `grande`. In the large mode only still-NULL budget columns are filled, so the
    // forecasts preencher already wrote are kept. In the normal mode they are replaced by the
    // computed ones.
    if (!atualizarDaPrestacao(
            db, u"DadosOutros"_s, id,
            {{u"ReceitasPrevistasAnt"_s, previstas}, {u"RevisaoOrcamentariaRec"_s, 30000.0},
             {u"ReceitasRealizadas"_s, receitas}, {u"DespesasPrevistasAnt"_s, previstasDesp},
             {u"RevisaoOrcamentariaDesp"_s, 25000.0}, {u"DespesasRealizadas"_s, despesas},
             {u"ReceitasPrevistasProx"_s, std::round(receitas * 1.04 / 1000.0) * 1000.0},
             {u"DespesasPrevistasProx"_s, std::round(despesas * 1.05 / 1000.0) * 1000.0},
             {u"Justificativa"_s, RtfDeTextoSimples(u"As receitas superaram a previsão pelo novo termo de fomento "
                                                     "com o município."_s)},
             {u"PlanosProjetos"_s, RtfDeTextoSimples(u"Ampliação do atendimento de convivência e abertura de uma "
                                                      "turma de capacitação profissional."_s)},
             {u"PlanoContas"_s, RtfDeTextoSimples(u"1 ATIVO\n1.1 Ativo circulante\n2 PASSIVO\n3 RECEITAS\n"
                                                   "4 DESPESAS"_s)},
             {u"ValorAplicado"_s, despesas}, {u"PercentualAplicado"_s, 100.0}},
            erro, grande))
        return false;
    // The benefits questionnaire: a few answers.
    {
        QSqlQuery q(db);
        // One prepared UPDATE is reused for four questions, with binds in placeholder order:
        // logical, percentage, money, report, question. A question with no row for this report
        // updates nothing and is not an error.
        q.prepare(u"UPDATE ContasRecursosHumanos SET ValorLogico = ?, ValorPercentual = ?, ValorDinheiro = ? "
                  "WHERE IdPrestacao = ? AND IdQuestao = ?"_s);
        const struct { int questao, logico; double percentual, dinheiro; } r[] = {
            {2, 1, 80.0, 125400.0}, {3, 2, 0, 0}, {4, 1, 100.0, 48230.5}, {5, 1, 100.0, 96500.0}};
        for (const auto &x : r) {
            q.addBindValue(x.logico);
            q.addBindValue(x.percentual);
            q.addBindValue(x.dinheiro);
            q.addBindValue(id);
            q.addBindValue(x.questao);
            if (!q.exec()) {
                if (erro)
                    *erro = q.lastError().text();
                return false;
            }
        }
    }
    if (grande)
        return true;
    struct Linhas { const char *tabela; QList<QVariantMap> linhas; };
    // Each map lists only the columns it sets. Insercao fixes its columns from the first row of
    // each table, so the rows of one table use the same keys.
    const QList<Linhas> listas = {
        {"FinanciamentoAuxilios",
         {{{u"ORGAO"_s, u"SECRETARIA MUNICIPAL DE ASSISTÊNCIA SOCIAL"_s}, {u"DATA"_s, QDate(ano, 2, 10)},
           {u"VALOR"_s, 120000.0}, {u"VALORPROJETO"_s, 150000.0}, {u"RECEBIDONOANO"_s, 120000.0},
           {u"OBJETO"_s, u"Manutenção do serviço de convivência para crianças e adolescentes."_s}},
          {{u"ORGAO"_s, u"FUNDO ESTADUAL DOS DIREITOS DA CRIANÇA"_s}, {u"DATA"_s, QDate(ano, 5, 3)},
           {u"VALOR"_s, 45000.0}, {u"VALORPROJETO"_s, 45000.0}, {u"RECEBIDONOANO"_s, 30000.0},
           {u"OBJETO"_s, u"Aquisição de equipamentos para a oficina de informática."_s}}}},
        {"FinanciamentoConvenio",
         {{{u"ORGAO"_s, u"Secretaria Estadual de Saúde"_s}, {u"DATA"_s, QDate(ano - 1, 11, 20)},
           {u"DATAINICIO"_s, QDate(ano, 1, 1)}, {u"DATAFIM"_s, QDate(ano, 12, 31)}, {u"VALOR"_s, 240000.0},
           {u"CONTRAPARTIDAINSTITUICAO"_s, 24000.0}, {u"VALORRECEBIDO"_s, 240000.0}, {u"VALORAPLICADO"_s, 236512.8},
           {u"OBJETO"_s, u"Atendimento ambulatorial de fisioterapia."_s}}}},
        {"FinanciamentoFomento",
         {{{u"ORGAO"_s, u"Prefeitura Municipal"_s}, {u"DATA"_s, QDate(ano, 3, 1)}, {u"DATAINICIO"_s, QDate(ano, 3, 1)},
           {u"DATAFIM"_s, QDate(ano + 1, 2, 28)}, {u"VALOR"_s, 360000.0}, {u"CONTRAPARTIDA"_s, 0.0},
           {u"RECEBIDONOANO"_s, 300000.0}, {u"APLICADONOANO"_s, 287654.32},
           {u"OBJETO"_s, u"Serviço de convivência e fortalecimento de vínculos."_s},
           {u"INTERVENIENTES"_s, u"Conselho Municipal de Assistência Social"_s}},
          {{u"ORGAO"_s, u"Secretaria Estadual de Educação"_s}, {u"DATA"_s, QDate(ano, 6, 15)},
           {u"DATAINICIO"_s, QDate(ano, 7, 1)}, {u"DATAFIM"_s, QDate(ano + 1, 6, 30)}, {u"VALOR"_s, 96000.0},
           {u"CONTRAPARTIDA"_s, 9600.0}, {u"RECEBIDONOANO"_s, 48000.0}, {u"APLICADONOANO"_s, 41230.0},
           {u"OBJETO"_s, u"Reforço escolar no contraturno."_s}},
          {{u"ORGAO"_s, u"Fundo Municipal do Idoso"_s}, {u"DATA"_s, QDate(ano, 8, 2)},
           {u"DATAINICIO"_s, QDate(ano, 9, 1)}, {u"DATAFIM"_s, QDate(ano, 12, 31)}, {u"VALOR"_s, 24000.0},
           {u"CONTRAPARTIDA"_s, 0.0}, {u"RECEBIDONOANO"_s, 24000.0}, {u"APLICADONOANO"_s, 24000.0},
           {u"OBJETO"_s, u"Oficinas de convivência para idosos."_s}}}},
        {"OutrasMantenedores",
         {{{u"NOME"_s, u"INSTITUTO AMIGOS DA INFÂNCIA"_s}, {u"VALOR"_s, 85000.0}, {u"CNPJ"_s, CnpjExemplo(7)}},
          {{u"NOME"_s, u"JOÃO CARLOS ARAÚJO"_s}, {u"VALOR"_s, 12500.0}, {u"CNPJ"_s, CpfExemplo(7)}}}},
        {"OutrasDoacoesRec",
         {{{u"DOADOR"_s, u"EMPRESA BRASILEIRA DE ALIMENTOS S.A."_s}, {u"CNPJ"_s, CnpjExemplo(8)},
           {u"VALOR"_s, 65000.0}}}},
        {"OutrasImportacoes",
         {{{u"DISCRIMINACAO"_s, u"EQUIPAMENTO DE FISIOTERAPIA"_s}, {u"DATAENTRADA"_s, QDate(ano, 4, 22)},
           {u"VALOR"_s, 38900.0}, {u"IMPOSTO"_s, -1.0}},
          {{u"DISCRIMINACAO"_s, u"CADEIRAS DE RODAS"_s}, {u"DATAENTRADA"_s, QDate(ano, 9, 5)},
           {u"VALOR"_s, 12400.0}, {u"IMPOSTO"_s, 1860.0}}}},
        {"OutrosImoveis",
         {{{u"DESCRICAO"_s, u"Sede da associação\r\nPrédio de dois pavimentos com 12 salas de atendimento."_s},
           {u"VALORCONTABIL"_s, 420000.0}, {u"VALORMERCADO"_s, 950000.0}, {u"MATRICULA"_s, u"12.345"_s},
           {u"CARTORIO"_s, u"2º OFÍCIO DE REGISTRO DE IMÓVEIS"_s}}}},
    };
    for (const Linhas &l : listas) {
        Insercao ins(db, QString::fromLatin1(l.tabela));
        for (QVariantMap m : l.linhas) {
            // The key is in capitals, but Insercao matches column names without regard to case, so
            // it lands in the report column.
            m.insert(u"IDPRESTACAO"_s, id);
            if (!ins.inserir(m, nullptr, erro))
                return false;
        }
    }
    return true;
}

// Governance, institution, registrations, accounting documents, lawsuits
// and the activities report: every section of that family has something to
// show, with a small PDF in each attachment slot.
bool preencherGestaoExemplo(QSqlDatabase db, int id, int ano, bool grande, const Local &l, QString *erro)
{
    quint32 semente = 100;
    // Each call takes the next seed, so every attachment slot gets a different PDF of the same
    // structure with a one-row, 3000-byte picture.
    const auto pdf = [&semente] { return PdfExemplo(3000, semente++); };
    const QVariant sim = 1, nao = 2;
    // These values override what preencher wrote to the same columns, because this runs
    // afterwards; for example, the philanthropy certificate turns from no to yes.
    QVariantMap cad{
        {u"PAMPObs"_s, u"Entidade constituída por assembleia de moradores do bairro."_s},
        {u"InscricaoEstadual"_s, u"ISENTO"_s},
        {u"CertificadoFilantropia"_s, sim}, {u"CFAssSocial"_s, sim}, {u"CFEducacao"_s, sim}, {u"CFSaude"_s, nao},
        {u"DUP"_s, sim}, {u"DUPFederal"_s, nao}, {u"DUPEstadual"_s, sim}, {u"DUPMunicipal"_s, sim},
        {u"OutrosReg"_s, sim}, {u"TemAcoesJudiciais"_s, sim},
        {u"LeiPDF"_s, pdf()}, {u"DecretoPDF"_s, pdf()}, {u"AutorizacaoPDF"_s, pdf()}, {u"EscrituraPDF"_s, pdf()},
        {u"Cnpj_Pdf"_s, pdf()}, {u"CebasAssSocpdf"_s, pdf()}, {u"CebasEducPdf"_s, pdf()},
    };
    if (!atualizarDaPrestacao(db, u"DadosCadastrais"_s, id, cad, erro))
        return false;
    QVariantMap outros2{{u"TemAcoesJudiciais2"_s, sim},
                        {u"CodigoAtividadeEconomica3"_s, ano <= 2003 ? u"85996"_s : u"8599604"_s}};
    // The governance practices are answered with the activities report above.
    if (!atualizarDaPrestacao(db, u"DadosOutros2"_s, id, outros2, erro))
        return false;
    if (!atualizarDaPrestacao(
            db, u"DadosOutros"_s, id,
            {{u"Auditoria"_s, sim}, {u"AuditoriaNome"_s, u"AUDITORES ASSOCIADOS SÃO JORGE S/S"_s},
             {u"AuditoriaLogradouro"_s, u"AVENIDA RIO BRANCO"_s}, {u"AuditoriaNumero"_s, u"156"_s},
             {u"AuditoriaComplemento"_s, u"SALA 1203"_s}, {u"AuditoriaUF"_s, l.idUF},
             {u"AuditoriaMunicipio"_s, l.municipio}, {u"AuditoriaCEP"_s, l.cep}, {u"AuditoriaCVM"_s, sim},
             {u"AuditoriaCNAI"_s, u"4521"_s}, {u"AuditoriaTC"_s, 3}, {u"AnoRelativ"_s, ano},
             {u"AtividadesPDF"_s, pdf()}},
            erro))
        return false;
    // This also overrides the registration details preencher wrote to DadosBalanco, so these are
    // the ones that remain.
    if (!atualizarDaPrestacao(
            db, u"DadosBalanco"_s, id,
            {{u"FormaRegistro"_s, 1}, {u"BalancoTranscritoAsFolhas"_s, u"12 A 19"_s}, {u"NumeroDiario"_s, u"27"_s},
             {u"DataRegistroBalanco"_s, QDate(ano + 1, 4, 28)}, {u"NumeroRegistroDiario"_s, u"104.332"_s},
             {u"CartorioRegistroBalanco"_s, u"2º OFÍCIO DE REGISTRO DE TÍTULOS E DOCUMENTOS"_s},
             {u"EscrituracaoDigital"_s, sim}, {u"BalancoPDF"_s, pdf()}, {u"DrePDF"_s, pdf()}, {u"ReciboPDF"_s, pdf()},
             {u"LivroAberturaPDF"_s, pdf()}, {u"LivroEncerraPDF"_s, pdf()}, {u"AutenticacaoPDF"_s, pdf()},
             {u"ParecerAEAprovacao"_s, 2}, {u"ParecerOSAprovacao"_s, 2}, {u"ParecerOCIAprovacao"_s, 2},
             {u"ParecerAEpdf"_s, pdf()}, {u"ParecerOSpdf"_s, pdf()}, {u"ParecerOCIpdf"_s, pdf()}},
            erro))
        return false;
    Insercao membros(db, u"DadosMembros"_s);
    // The member with foreign data is written in both modes, before the large mode's early return.
    if (!membros.inserir({{u"IdPrestacao"_s, id}, {u"Nome"_s, u"JEAN-PIERRE LEFÈVRE"_s},
                          {u"Orgao"_s, u"CONSELHO DELIBERATIVO"_s}, {u"Cargo"_s, u"CONSELHEIRO"_s},
                          {u"CI"_s, u"FRANCESA"_s}, {u"CPF"_s, CpfExemplo(40)}, {u"Logradouro"_s, u"12 RUE DE LA PAIX"_s},
                          {u"Municipio"_s, u"LYON"_s}, {u"Email"_s, u"RHÔNE"_s}, {u"Bairro"_s, u"FRANÇA"_s},
                          {u"Estado"_s, u"X"_s}},
                         nullptr, erro))
        return false;
    if (grande)     // the large mode fills every list on its own
        return true;
    // Takes the first three plan areas whose code starts with 01.; fewer rows are written if fewer
    // such areas exist.
    Insercao areas(db, u"ContasAreas"_s);
    for (const auto &a : LerLinhas(db, u"SELECT idConta FROM PlanoAreas WHERE idConta LIKE '01.%' "
                                       "ORDER BY idConta LIMIT 3"_s))
        if (!areas.inserir({{u"IdPrestacao"_s, id}, {u"IdArea"_s, a.value(0)}}, nullptr, erro))
            return false;
    Insercao registros(db, u"DadosRegistros"_s);
    for (const QString &r : {u"CONSELHO MUNICIPAL DE ASSISTÊNCIA SOCIAL - INSCRIÇÃO 045/2015"_s,
                             u"CONSELHO MUNICIPAL DOS DIREITOS DA CRIANÇA E DO ADOLESCENTE - REGISTRO 112"_s})
        if (!registros.inserir({{u"IdPrestacao"_s, id}, {u"Registro"_s, r}}, nullptr, erro))
            return false;
    struct Acao {
        const char *tabela, *processo, *vara, *natureza, *situacao;
        double valor;
        int risco;
    };
    // Two lawsuits go to OutrasAcoesJudiciais and one to OutrasAcoesJudiciais2. Each gets its own
    // Insercao, because a prepared statement belongs to one table.
    const Acao acoes[] = {
        {"OutrasAcoesJudiciais", "0012345-67.2019.8.19.0001", "2ª VARA DO TRABALHO",
         "Reclamação trabalhista de ex-funcionária (horas extras).", "Aguardando audiência de instrução.", 18500.0, 2},
        {"OutrasAcoesJudiciais", "0098765-43.2020.8.19.0001", "4ª VARA CÍVEL",
         "Cobrança de fornecedor de material de construção.", "Acordo em negociação.", 7320.55, 1},
        {"OutrasAcoesJudiciais2", "0054321-09.2021.8.19.0001", "1ª VARA FAZ. PÚBLICA",
         "Restituição de tributo municipal pago indevidamente.", "Sentença favorável em primeira instância.",
         12900.0, 3},
    };
    for (const Acao &a : acoes) {
        Insercao ins(db, QString::fromLatin1(a.tabela));
        if (!ins.inserir({{u"IdPrestacao"_s, id}, {u"Processo"_s, QString::fromUtf8(a.processo)},
                          {u"Vara"_s, QString::fromUtf8(a.vara)}, {u"UF"_s, l.idUF},
                          {u"Natureza"_s, QString::fromUtf8(a.natureza)}, {u"Situacao"_s, QString::fromUtf8(a.situacao)},
                          {u"Valor"_s, a.valor}, {u"Risco"_s, a.risco}, {u"DATA_AUTUACAO"_s, QDate(ano - 1, 6, 14)}},
                         nullptr, erro))
            return false;
    }
    return true;
}

// Writes the sample section by section, each as UPDATEs of the report's single-row tables or
// inserts into its lists. A later section overwrites columns an earlier one wrote. Any failure
// returns false at once and leaves undoing to the EmTransacao call that runs this.
bool preencher(QSqlDatabase db, int id, int ano, const OpcoesExemplo &o, QString *erro)
{
    const Local l = localDoEstado(db);
    const QString cnpj = CnpjExemplo(0);
    // The year's end serves as the reference date of the registration data.
    const QDate fimAno(ano, 12, 31);
    const QString endereco = u"RUA DA CONCEIÇÃO"_s, numero = u"123"_s, complemento = u"SALA 401"_s,
                  bairro = u"CENTRO"_s;
    // One phone number on the state's area code is reused for the seat, the other address, the
    // representatives and the members.
    const QString telefone = QStringLiteral("(%1)99876-5432").arg(l.ddd);
    const bool lista = o.grande;   // the yes/no answers of the list sections
    const QVariant sim = 1, nao = 2;

    QVariantMap cad{
        {u"ClassificacaoSociedade"_s, 2}, {u"ClassificacaoAntiga"_s, 2}, {u"Direito"_s, 2},
        {u"NomeEntidade"_s, u"ASSOCIAÇÃO EXEMPLO DE ASSISTÊNCIA SOCIAL"_s}, {u"Sigla"_s, u"AEAS"_s},
        {u"SedeLogradouro"_s, endereco}, {u"SedeNumero"_s, numero}, {u"SedeComplemento"_s, complemento},
        {u"SedeBairro"_s, bairro}, {u"SedeMunicipio"_s, l.municipio}, {u"SedeUF"_s, l.idUF},
        {u"SedeCep"_s, l.cep}, {u"SedeTelefone"_s, telefone}, {u"PaginaInternet"_s, u"www.exemplo.org.br"_s},
        {u"CorreioEletronico"_s, u"contato@exemplo.org.br"_s}, {u"MUDANCA_ENDER"_s, u"N"_s},
        {u"EPUFLogradouro"_s, endereco}, {u"EPUFNumero"_s, numero}, {u"EPUFComplemento"_s, complemento},
        {u"EPUFBairro"_s, bairro}, {u"EPUFMunicipio"_s, l.municipio}, {u"EPUFUF"_s, l.idUF},
        {u"EPUFCep"_s, l.cep}, {u"EPUFTelefone"_s, telefone}, {u"EPUFCNPJ"_s, cnpj},
        {u"OutrosEnderecosPais"_s, lista ? sim : nao}, {u"OutrosEnderecosExterior"_s, nao},
        {u"CNPJ"_s, cnpj}, {u"CodigoNaturezaJuridica"_s, u"3999"_s},
        {u"CodigoAtividadeEconomica"_s, ano <= 2003 ? u"88006"_s : u"8800600"_s},
        {u"InscricaoMunicipal"_s, u"0123456-7"_s}, {u"Isenta"_s, 2}, {u"LucroReal"_s, 2},
        {u"EncerramentoExercicio"_s, u"31/12"_s}, {u"DataInicioAtividades"_s, QDate(1987, 3, 19)},
        {u"RCDataRegistro"_s, QDate(1987, 3, 2)}, {u"RCCartorio"_s, u"CARTÓRIO DO 1º OFÍCIO DE REGISTRO CIVIL"_s},
        {u"RCNumero"_s, u"45.321"_s}, {u"RCLivro"_s, u"A-12"_s},
        {u"EstatutoNumeroReformas"_s, 3}, {u"EstatutoDataUltimaReforma"_s, QDate(2019, 4, 27)},
        {u"RegimentoInterno"_s, 2},
        {u"Missao"_s, u"Promover a assistência social, a educação e a cidadania de crianças, adolescentes e "
                      "famílias em situação de vulnerabilidade, com ações de convivência, capacitação e saúde."_s},
        {u"PrincipalAreaAtuacao"_s, u"01."_s},
        {u"NomeRepresentanteLegal"_s, u"MARIA JOSÉ DA CONCEIÇÃO"_s}, {u"RLCargo"_s, u"PRESIDENTE"_s},
        {u"RLLogradouro"_s, u"AVENIDA SÃO SEBASTIÃO"_s}, {u"RLNumero"_s, u"850"_s}, {u"RLComplemento"_s, u"APTO 302"_s},
        {u"RLBairro"_s, u"JARDIM AMÉRICA"_s}, {u"RLMunicipio"_s, l.municipio}, {u"RLUF"_s, l.idUF},
        {u"RLCep"_s, l.cep}, {u"RLTelefone"_s, telefone}, {u"RLCorreioEletronico"_s, u"presidencia@exemplo.org.br"_s},
        {u"NomeResponsavelInformacao"_s, u"ANA LÚCIA MAGALHÃES"_s}, {u"RPICargo"_s, u"TESOUREIRA"_s},
        {u"RPITelefone"_s, telefone}, {u"RPICorreioEletronico"_s, u"tesouraria@exemplo.org.br"_s},
        {u"TemVoluntarios"_s, sim}, {u"TemDIRF"_s, sim}, {u"AutorizaDivulgacao"_s, sim},
        {u"CargoDivulgacao"_s, u"PRESIDENTE"_s}, {u"NomeDivulgacao"_s, u"MARIA JOSÉ DA CONCEIÇÃO"_s},
        {u"DataReferencia"_s, fimAno}, {u"Caracteristica"_s, 1}, {u"DUP"_s, 2}, {u"IncentivoFiscal"_s, 2},
        {u"CNAS"_s, 2}, {u"OSCIP"_s, 2}, {u"ROUANET"_s, 2}, {u"OUTROSREG"_s, lista ? sim : nao},
        {u"CertificadoFilantropia"_s, 2}, {u"CredenciamentoMEC"_s, 2}, {u"CredenciamentoMCT"_s, 2},
        {u"AssembleiaData"_s, QDate(ano, 3, 30)}, {u"AssembleiaMembros"_s, 58}, {u"EstatutoAdaptado"_s, 1},
        {u"OrgSocial"_s, 2},
        {u"InscricaoEstadual"_s, u"ISENTO"_s},
        {u"EstatutoTranscricao"_s, estatutoExemplo()},
        {u"ReuniaoOrgaoSuperior"_s, u"ASSEMBLEIA GERAL ORDINÁRIA UMA VEZ POR ANO, EM MARÇO"_s},
        {u"ReuniaoConsSuperior"_s, u"REUNIÕES ORDINÁRIAS TRIMESTRAIS DO CONSELHO DELIBERATIVO"_s},
        {u"ReuniaoDiretoria"_s, u"REUNIÕES MENSAIS DA DIRETORIA EXECUTIVA"_s},
    };
    // The sections with lists: answered "yes" exactly when the list is filled.
    for (const char *c : {"TemAuxilios", "TemContratosGestao", "TemConvenios", "TemParcerias", "TemContratos",
                          "TemAcoesJudiciais", "TemMantenedores", "TemExportacoes", "TemImportacoes", "TemDoacoes",
                          "TemDoacoesRec", "TemSubvencoes", "TemFomento", "TemColaboracao", "TemAcordoColab"})
        cad.insert(QString::fromLatin1(c), lista ? sim : nao);
    // In the normal mode these flags start as no. preencherFinanceiro and preencherGestaoExemplo
    // later set several of them to yes, together with the lists they fill.
    if (!atualizarDaPrestacao(db, u"DadosCadastrais"_s, id, cad, erro))
        return false;
    if (!atualizarDaPrestacao(db, u"DadosOutros2"_s, id,
                              {{u"TemImoveis"_s, lista ? sim : nao}, {u"TemAcoesJudiciais2"_s, lista ? sim : nao},
                               {u"CodigoAtividadeEconomica2"_s, lista ? QVariant(u"8511200"_s) : QVariant()}},
                              erro))
        return false;
    // In the normal mode, the member counts match the members written: three executive, two
    // fiscal, and two deliberative, counting the one preencherGestaoExemplo adds.
    if (!atualizarDaPrestacao(db, u"DadosOrgaosGestao"_s, id,
                              {{u"ODDenominacao"_s, u"CONSELHO DELIBERATIVO"_s}, {u"ODNumeroMembros"_s, 2},
                               {u"ODFormaEleicao"_s, u"ELEITO PELA ASSEMBLEIA GERAL"_s},
                               {u"OGDenominacao"_s, u"DIRETORIA EXECUTIVA"_s}, {u"OGNumeroMembros"_s, 3},
                               {u"OGFormaEleicao"_s, u"ELEITA PELO CONSELHO DELIBERATIVO"_s},
                               {u"OCIDenominacao"_s, u"CONSELHO FISCAL"_s}, {u"OCINumeroMembros"_s, 2},
                               {u"OCIFormaEleicao"_s, u"ELEITO PELA ASSEMBLEIA GERAL"_s},
                               {u"OrgaoSuperior"_s, u"ASSEMBLÉIA GERAL"_s}},
                              erro))
        return false;
    // This update and the next one both write DadosBalanco, and preencherGestaoExemplo writes its
    // registration columns again later; the last write of each column is the one kept.
    if (!atualizarDaPrestacao(db, u"DadosBalanco"_s, id,
                              {{u"CRNome"_s, u"JOSÉ ROBERTO FALCÃO"_s}, {u"CRCRC"_s, QStringLiteral("%1-098765/O-3").arg(l.sigla)},
                               {u"CRCPF"_s, CpfExemplo(1)}, {u"CRUF"_s, l.idUF}, {u"CRTelefone"_s, telefone},
                               {u"CREmail"_s, u"contador@exemplo.com.br"_s}, {u"NumeroEmpregados"_s, 38},
                               {u"NumeroEmpregadosFim"_s, 38}, {u"RegimeContabil"_s, 1}, {u"PublicouBalanco"_s, 1},
                               {u"DataPublicacaoBalanco"_s, QDate(ano + 1, 4, 15)},
                               {u"LocalPublicacaoBalanco"_s, u"DIÁRIO OFICIAL DO ESTADO"_s},
                               {u"ParecerOCIAprovacao"_s, 1},
                               {u"NotasExplicativas"_s, u"As demonstrações foram elaboradas conforme a ITG 2002 (R1)."_s}},
                              erro))
        return false;

    // Bookkeeping and audits: not obliged to SPED, the notes of the base
    // year, the books registered at a notary, no digital bookkeeping, no
    // external audit nor audit by a court of accounts, and the internal
    // control body's signed opinion attached.
    if (!atualizarDaPrestacao(db, u"DadosBalanco"_s, id,
                              {{u"AdotaSped"_s, 2}, {u"AnoNotasExpl"_s, ano}, {u"FormaRegistro"_s, 1},
                               {u"NumeroRegistroDiario"_s, u"A-1234"_s},
                               {u"CartorioRegistroBalanco"_s, u"CARTÓRIO DO 1º OFÍCIO DE REGISTRO CIVIL"_s},
                               {u"DataRegistroBalanco"_s, QDate(ano + 1, 3, 20)}, {u"EscrituracaoDigital"_s, 2},
                               {u"ParecerOCIpdf"_s, PdfExemplo(2048, 77)}},
                              erro)
        || !atualizarDaPrestacao(db, u"DadosOutros"_s, id, {{u"Auditoria"_s, 2}, {u"AuditoriaTC"_s, 2}}, erro))
        return false;

    // One row per kMembros entry, with CPFs from index 10 on and a term from the year before the
    // base year to two years after it.
    Insercao membros(db, u"DadosMembros"_s);
    for (int i = 0; i < int(std::size(kMembros)); ++i) {
        const Membro &m = kMembros[i];
        if (!membros.inserir({{u"IdPrestacao"_s, id}, {u"Nome"_s, QString::fromUtf8(m.nome)},
                              {u"Orgao"_s, QString::fromUtf8(m.orgao)}, {u"Cargo"_s, QString::fromUtf8(m.cargo)},
                              {u"CPF"_s, CpfExemplo(10 + i)}, {u"CI"_s, QStringLiteral("%1").arg(10234567 + i * 1111)},
                              {u"CIOrgaoExp"_s, u"DETRAN"_s}, {u"InicioMandato"_s, QDate(ano - 1, 4, 1)},
                              {u"TerminoMandato"_s, QDate(ano + 2, 3, 31)}, {u"TipoMandato"_s, QVariant()},
                              {u"Dedicacao"_s, 1 + i % 3}, {u"Email"_s, QStringLiteral("membro%1@exemplo.org.br").arg(i + 1)},
                              {u"Logradouro"_s, u"RUA DO ROSÁRIO"_s}, {u"Numero"_s, QString::number(10 + i * 12)},
                              {u"Bairro"_s, bairro}, {u"Municipio"_s, l.municipio}, {u"Estado"_s, l.idUF},
                              {u"Cep"_s, l.cep}, {u"Fone"_s, telefone},
                              {u"data_nascto"_s, QDate(1950 + i * 4, 1 + i, 10 + i)}},
                             nullptr, erro))
            return false;
    }

    // Activities report, next year's budget, governance practices and the
    // taxes the immunity covers (amounts of 0 are answers too).
    if (!atualizarDaPrestacao(db, u"DadosOutros"_s, id,
                              {{u"AnoRelativ"_s, ano}, {u"AtividadesPdf"_s, PdfExemplo(4096, 77)},
                               {u"ReceitasPrevistasProx"_s, 1350000.0}, {u"DespesasPrevistasProx"_s, 1310000.0}},
                              erro))
        return false;
    // Practices and tax amounts go into DadosOutros2 in one update: the taxes in the list are
    // answered with 0.00, then five taxes get their own amounts.
    QVariantMap governanca{{u"PrevConselho"_s, sim}, {u"AuditoriaInterna"_s, nao}, {u"Compliance"_s, nao},
                           {u"CondutaForn"_s, sim}, {u"Anticorrupcao"_s, sim}, {u"EticaRespSoc"_s, sim},
                           {u"ManualCompras"_s, sim}, {u"RecHumanos"_s, sim}};
    for (const char *c : {"IR_APLIC_FIN_V", "IOF_V", "ITR_V", "II_V", "IE_V", "IPI_V", "ICMS_V", "ITCMD_V",
                          "IPVA_V", "ITBI_V", "PIS_V"})
        governanca.insert(QString::fromLatin1(c), 0.0);
    governanca.insert({{u"IRPJ_V"_s, 18500.0}, {u"CSLL_N"_s, 0.0}, {u"ISS_V"_s, 9200.0},
                       {u"COFINS_V"_s, 5400.0}, {u"INSSPATRONAL_V"_s, 152300.0}});
    if (!atualizarDaPrestacao(db, u"DadosOutros2"_s, id, governanca, erro))
        return false;
    // The small report's employees: from 2019 declared through eSocial;
    // before, one RAIS declaration of the organisation.
    if (!o.grande && ano > 2018
        && !atualizarDaPrestacao(db, u"DadosCadastrais"_s, id, {{u"TemEsocial"_s, u"S"_s}}, erro))
        return false;
    // In the small mode, a later base year answers eSocial instead, while an earlier one gets a
    // single RAIS declaration with 38 employees. The large mode writes RAIS further below.
    if (!o.grande && ano <= 2018 && !gravarRais(db, id, ano, l, cnpj, 1, 38, erro))
        return false;

    if (!preencherGestaoExemplo(db, id, ano, o.grande, l, erro))
        return false;
    // The statements are written before preencherFinanceiro, whose budget reads their revenue and
    // expense totals.
    if (!gravarDemonstrativos(db, id, ano, erro))
        return false;
    // The association's members and dues, and the free activities report.
    if (!atualizarDaPrestacao(db, u"DadosOutros"_s, id,
                              {{u"MembrosRegistrados"_s, 120}, {u"MembrosEmDia"_s, 96}, {u"MembrosEmAtraso"_s, 18},
                               {u"MembrosSemContato"_s, 6}, {u"DataUltimaAssembleia"_s, QDate(ano, 3, 30)},
                               {u"DataUltimaEleicao"_s, QDate(ano - 1, 3, 28)}, {u"ContribuicaoAssociativa"_s, 1},
                               {u"CAValor"_s, 30.0}, {u"CAPeriodicidade"_s, u"MENSAL"_s},
                               {u"Atividades"_s, atividadesExemplo(ano)}},
                              erro))
        return false;

    if (!preencherFinanceiro(db, id, ano, o.grande, erro))
        return false;
    if (!o.grande)
        return true;

    // --- large mode: every list table, employees and attachments ---------------
    const auto areas = LerLinhas(db, u"SELECT idConta FROM PlanoAreas ORDER BY idConta LIMIT 20"_s);
    // Every list table the schema marks as transferred is filled, except the two RAIS tables,
    // which are written afterwards with linked keys. DadosMembros gets 2 rows, and ContasAreas
    // gets no more rows than there are areas among the first 20 in the plan. Every other table
    // gets linhasPorLista rows.
    for (const Tabela &t : Esquema::Tabelas()) {
        // Legacy tables that transfers do not carry are never written.
        if (t.tipo != TipoTabela::Lista || !t.transferida)
            continue;
        const QString n = t.nome.toUpper();
        if (n == u"DADOSRAIS1" || n == u"DADOSRAIS2")
            continue;
        Insercao ins(db, t.nome);
        const int linhas = n == u"DADOSMEMBROS" ? 2 : (n == u"CONTASAREAS" ? std::min<int>(o.linhasPorLista, int(areas.size()))
                                                                          : o.linhasPorLista);
        for (int i = 0; i < linhas; ++i) {
            QVariantMap m = linhaLista(t, id, i, ano, l);
            // Each area row points at a distinct plan area, taken in code order.
            if (n == u"CONTASAREAS")
                m.insert(u"IDAREA"_s, areas[i].value(0));
            if (n == u"DADOSMEMBROS") {
                m.insert(u"ORGAO"_s, u"CONSELHO DELIBERATIVO"_s);
                m.insert(u"CARGO"_s, u"CONSELHEIRO"_s);
                m.insert(u"CPF"_s, CpfExemplo(20 + i));
            }
            if (!ins.inserir(m, nullptr, erro))
                return false;
        }
    }

    // RAIS: the large sample imports a generated declaration file through the
    // reader when the caller provides it; otherwise rows are written here.
    if (o.rais) {
        // A caller's RAIS reader receives the database, the report id and the employee count and
        // does its own writing. Without one, gravarRais spreads the employees over at least one
        // declaration.
        if (!o.rais(db, id, o.funcionarios, erro))
            return false;
    } else if (!gravarRais(db, id, ano, l, cnpj, std::max(1, o.declaracoesRais), o.funcionarios, erro)) {
        return false;
    }

    // Attachments: the PDF columns share the PDF bytes; the other formatted
    // memos and the memos of the single-row tables get text.
    QList<QPair<QString, QString>> colunasPdf;
    // Texts are grouped by table, so each table gets a single update.
    QHash<QString, QVariantMap> textos;
    for (const char *nome : {"DadosCadastrais", "DadosBalanco", "DadosOutros"}) {
        const Tabela &t = Esquema::Obter(QString::fromLatin1(nome));
        for (const Coluna &c : t.colunas) {
            if (c.tipo == TipoColuna::Anexo)
                colunasPdf.append({t.nome, c.nome});
            else if (c.tipo == TipoColuna::MemoFormatado)
                textos[t.nome].insert(c.nome, RtfDeTextoSimples(memoExemplo(c.nome, 0)));
            else if (c.tipo == TipoColuna::Memo)
                textos[t.nome].insert(c.nome, memoExemplo(c.nome, 1));
        }
    }
    // soVazias is true here, so memo columns the earlier sections wrote keep their text and only
    // NULL ones get the sample memo.
    for (auto it = textos.cbegin(); it != textos.cend(); ++it)
        if (!atualizarDaPrestacao(db, it.key(), id, it.value(), erro, true))
            return false;
    // Sizes from about half to one and a half times the mean, adding up to the total.
    qint64 restante = o.bytesPdf;
    // The loop stops once nothing is left, so columns after that point keep whatever value they
    // had.
    for (int i = 0; i < colunasPdf.size() && restante > 0; ++i) {
        const qint64 media = restante / (colunasPdf.size() - i);
        // Each column gets between half and about one and a half times the mean of what is left,
        // using a factor that cycles with 37·i modulo 100; the last column takes whatever remains.
        // Example: 10,000,000 bytes over 10 columns means the first asks for 500,000, and the
        // second, with about 9,500,000 left, for about 527,777 + 390,555 = 918,332.
        const qint64 tamanho = i + 1 == colunasPdf.size() ? restante : media / 2 + (media * ((i * 37) % 100)) / 100;
        const QByteArray pdf = PdfExemplo(qMax<qint64>(tamanho, 1024), quint32(i + 1));
        // At least 1024 bytes are requested, and the real file size is subtracted rather than the
        // request, so the total follows what was actually written.
        restante -= pdf.size();
        if (!atualizarDaPrestacao(db, colunasPdf[i].first, id, {{colunasPdf[i].second, pdf}}, erro))
            return false;
    }
    return true;
}

} // namespace

int CriarPrestacaoExemplo(QSqlDatabase db, int anoBase, bool grande, QString *erro)
{
    // The normal or large sample, with every other option at OpcoesExemplo's defaults.
    OpcoesExemplo o;
    o.grande = grande;
    return CriarPrestacaoExemplo(db, anoBase, o, erro);
}

int CriarPrestacaoExemplo(QSqlDatabase db, int anoBase, const OpcoesExemplo &opcoes, QString *erro)
{
    // The report is created before the transaction, and a negative id is taken as failure.
    const int id = CriarPrestacao(db, anoBase, erro);
    if (id < 0)
        return -1;
    // The fill runs inside EmTransacao. On failure the report is deleted, any error from the
    // deletion itself is ignored, and -1 is returned with `erro` as EmTransacao left it.
    if (EmTransacao(db, [&](QString *e) { return preencher(db, id, anoBase, opcoes, e); }, erro))
        return id;
    ExcluirPrestacao(db, id, nullptr);
    return -1;
}
