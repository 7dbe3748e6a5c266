/*
 * Fills a report's statements 01 to 04, and the composition of non-current assets (07), from ECD
 * readings in two steps. The preparation reads the report's year, recovery flag and CNPJ, the
 * receiving plan accounts, the files and the remembered mappings, and writes nothing;
 * ConferenciaDoArquivoEcd reports on that preparation alone. AplicarImportacaoEcd refuses unmapped
 * or blocked accounts and, unless `substituir`, statements that already hold values. Otherwise it
 * sums balances per plan account, recomputes totals and, inside EmTransacao, writes the changed
 * accounts, the previous-year column and the mapping. ConferenciaEcd turns each comparison with
 * the file's own totals into a summary line.
 */
#include "ecd/importacao_ecd.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/demonstrativos.h"
#include "text/texto.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace {

// The statement prefixes the import owns: importada uses them to pick the posting accounts that
// are emptied and refilled, so an account under 05 or 07 never passes that test.
const QStringList &prefixosImportados()
{
    static const QStringList p{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")};
    return p;
}

// True when the code starts with any of the four prefixes, e.g. "03.01.02" is imported and
// "07.01.01" is not.
bool importada(const QString &idConta)
{
    for (const QString &p : prefixosImportados())
        if (idConta.startsWith(p))
            return true;
    return false;
}

// Shows the closing balance, or the opening one when the closing is zero, unsigned, with D for
// zero or positive and C for negative: a balance of -1500 cents prints as "15,00 C".
QString linhaConta(const ContaEcd &c)
{
    const qint64 s = c.saldo != 0 ? c.saldo : c.saldoInicial;
    return QStringLiteral("  %1 %2 (%3, saldo %4 %5)")
        .arg(c.codigo, c.nome, NomeNaturezaEcd(c.natureza), TextoCentavos(s < 0 ? -s : s),
             s < 0 ? QStringLiteral("C") : QStringLiteral("D"));
}

// Keeps refusals readable: at most 30 lines are joined, so a list of 45 shows the first 30
// followed by "... e mais 15.".
QString listar(const QStringList &linhas)
{
    constexpr int kMaximo = 30;
    QString t = linhas.mid(0, kMaximo).join(u'\n');
    if (linhas.size() > kMaximo)
        t += QStringLiteral("\n  ... e mais %1.").arg(linhas.size() - kMaximo);
    return t;
}

} // namespace

const char *const kPerguntaSubstituirEcd =
    "O Balanço Patrimonial, as Receitas ou os Custos e Despesas desta prestação de contas já têm valores. "
    "Deseja substituí-los pelos do arquivo da ECD?";

// Counts the prepared items the mapping left without a plan account, the same ones
// AplicarImportacaoEcd refuses.
int PreparacaoEcd::semConta() const
{
    int n = 0;
    for (const ItemMapaEcd &i : itens)
        n += i.idConta.isEmpty() ? 1 : 0;
    return n;
}

PreparacaoEcd PrepararImportacaoEcd(QSqlDatabase db, int idPrestacao, const QStringList &arquivos,
                                    const QHash<QString, QString> &mapaArquivo, bool sugerir,
                                    const std::function<bool(qint64, qint64)> &progresso)
{
    // Each step below returns early with `mensagem` set, which makes ok() false;
    // AplicarImportacaoEcd then passes that message on unchanged.
    PreparacaoEcd p;
    p.arquivos = arquivos;
    QString erro;
    // The LEFT JOIN keeps a report without registration data: its CNPJ then comes back empty, and
    // the reading of the file refuses it in its own CNPJ check.
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT p.Ano, p.Recuperacao, c.CNPJ FROM Prestacoes p LEFT JOIN DadosCadastrais c "
        "ON c.IdPrestacao = p.IdPrestacao WHERE p.IdPrestacao = :Id"), {{QStringLiteral("Id"), idPrestacao}}, &erro);
    if (linhas.isEmpty()) {
        // An empty result with no error text means the query ran but found no report with that id.
        p.mensagem = erro.isEmpty() ? QStringLiteral("Prestação não encontrada.") : erro;
        return p;
    }
    p.anoBase = linhas.first().value(0).toInt();
    p.recuperada = linhas.first().value(1).toInt() == 1;
    p.cnpj = linhas.first().value(2).toString();
    // The destinations come from the plan year AnoPlanoContas gives for the base year, not from
    // the base year itself.
    if (!p.destinos.Ler(db, AnoPlanoContas(p.anoBase), &erro)) {
        p.mensagem = erro;
        return p;
    }
    // The reading checks the file's CNPJ and period against these, so a file of another
    // organisation or year stops here.
    ContextoEcd ctx{p.cnpj, p.anoBase};
    ctx.progresso = progresso;
    p.leitura = LerArquivosEcd(arquivos, ctx);
    if (!p.leitura.ok()) {
        p.mensagem = p.leitura.mensagem;
        return p;
    }
    // The remembered mapping is looked up by the report's CNPJ; lembradoDoAno receives the part
    // stored for this plan year and is handed back to LembrarMapaEcd when the import is applied.
    const MapaTextoEcd lembrado = MapaLembradoEcd(db, p.cnpj, p.destinos, &erro, &p.lembradoDoAno);
    if (!erro.isEmpty()) {
        p.mensagem = QStringLiteral("Não foi possível ler o mapa de contas lembrado desta organização.\n") + erro;
        return p;
    }
    const MapaTextoEcd referencial = MapaReferencialLembradoEcd(db, p.destinos, &erro);
    if (!erro.isEmpty()) {
        p.mensagem = QStringLiteral("Não foi possível ler o mapa de contas lembrado por código referencial.\n") + erro;
        return p;
    }
    p.itens = MontarMapaEcd(p.leitura, p.destinos, lembrado, mapaArquivo, sugerir, referencial);
    return p;
}

PreparacaoEcd PrepararImportacaoEcdComMapa(QSqlDatabase db, int idPrestacao, const QStringList &arquivos,
                                           const QString &arquivoMapa, bool sugerir)
{
    // With no mapping file the call goes straight through. Otherwise the report's year and the
    // destinations are read here for the CSV, and PrepararImportacaoEcd reads them again for
    // itself.
    if (arquivoMapa.isEmpty())
        return PrepararImportacaoEcd(db, idPrestacao, arquivos, {}, sugerir);
    // The plan accounts are needed to check the mapping file.
    const auto linhas = LerLinhas(db, QStringLiteral("SELECT Ano FROM Prestacoes WHERE IdPrestacao = :Id"),
                                  {{QStringLiteral("Id"), idPrestacao}});
    PreparacaoEcd p;
    if (linhas.isEmpty()) {
        p.mensagem = QStringLiteral("Prestação não encontrada.");
        return p;
    }
    DestinosEcd destinos;
    QHash<QString, QString> mapa;
    QString erro;
    // Either failure leaves its text in `erro`; a mapping file that cannot be read refuses the
    // whole preparation rather than being ignored.
    if (!destinos.Ler(db, AnoPlanoContas(linhas.first().value(0).toInt()), &erro)
        || !LerMapaEcdCsv(arquivoMapa, destinos, mapa, &erro)) {
        p.mensagem = erro;
        return p;
    }
    return PrepararImportacaoEcd(db, idPrestacao, arquivos, mapa, sugerir);
}

// The checks run in a fixed order: a reason not to compare wins, then the absence of the record,
// then equality. Only a real difference shows both amounts and the absolute gap: 100000 cents in
// the file and 99950 in the report give a difference of "0,50".
QString ConferenciaEcd::Texto(const QString &oQue, const QString &registro, const QString &onde) const
{
    if (!porQueNao.isEmpty())
        return QStringLiteral("%1 (%2): não conferido, porque %3.").arg(oQue, registro, porQueNao);
    if (!presente)
        return QStringLiteral("%1: o arquivo não traz o registro %2; não conferido.").arg(oQue, registro);
    if (confere())
        return QStringLiteral("%1 (%2): confere.").arg(oQue, registro);
    const qint64 d = prestacao - arquivo;
    return QStringLiteral("%1 (%2): R$ %3 no arquivo e R$ %4 %5; diferença de R$ %6.")
        .arg(oQue, registro, TextoCentavos(arquivo), TextoCentavos(prestacao), onde, TextoCentavos(d < 0 ? -d : d));
}

namespace {

// The composition of non-current assets (07) of the plan that has it: each
// non-current posting account of the balance sheet and its line there.
const QHash<QString, QString> &linhasDaComposicao()
{
    // Keys are balance sheet posting accounts under 01.03, values the 07 lines their cost goes to;
    // AplicarImportacaoEcd looks up only destinations that start with 01.03., and an account
    // missing here stays out of the composition.
    static const QHash<QString, QString> m{
        {QStringLiteral("01.03.01.02"), QStringLiteral("07.01.01")},
        {QStringLiteral("01.03.01.03"), QStringLiteral("07.01.02")},
        {QStringLiteral("01.03.01.04"), QStringLiteral("07.01.03")},
        {QStringLiteral("01.03.01.05"), QStringLiteral("07.01.04")},
        {QStringLiteral("01.03.01.06"), QStringLiteral("07.01.05")},
        {QStringLiteral("01.03.01.07"), QStringLiteral("07.01.06")},
        {QStringLiteral("01.03.02.01"), QStringLiteral("07.02.01")},
        {QStringLiteral("01.03.02.02"), QStringLiteral("07.02.02")},
        {QStringLiteral("01.03.02.03"), QStringLiteral("07.02.03")},
        {QStringLiteral("01.03.03.01"), QStringLiteral("07.03.01.01")},
        {QStringLiteral("01.03.03.02"), QStringLiteral("07.03.02.01")},
        {QStringLiteral("01.03.03.03"), QStringLiteral("07.03.03.01")},
        {QStringLiteral("01.03.03.04"), QStringLiteral("07.03.04.01")},
        {QStringLiteral("01.03.03.05"), QStringLiteral("07.03.05.01")},
        {QStringLiteral("01.03.03.06"), QStringLiteral("07.03.06.01")},
        {QStringLiteral("01.03.03.07"), QStringLiteral("07.03.07.01")},
        {QStringLiteral("01.03.03.08"), QStringLiteral("07.03.08.01")},
        {QStringLiteral("01.03.04.01"), QStringLiteral("07.04.01")},
        {QStringLiteral("01.03.04.02"), QStringLiteral("07.04.02")},
        {QStringLiteral("01.03.04.03"), QStringLiteral("07.04.03")},
        {QStringLiteral("01.03.04.04"), QStringLiteral("07.04.04")},
    };
    return m;
}

// This destination is not in the table above: its balances reach a 07 line only through
// bemDaDepreciacao and linhaDaDepreciacao.
const QString kDepreciacaoAcumulada = QStringLiteral("01.03.03.09");

// The fixed-asset item (01.03.03.0N) an accumulated depreciation account of
// the ECD belongs to, by the words of its name; empty when it names none.
QString bemDaDepreciacao(const QString &nomeEcd)
{
    // The words are tried against the folded name in list order, and the first hit wins: "imoveis"
    // also contains "move", but "imove" comes first, so it goes to 01.03.03.02.
    static const QList<QPair<const char *, const char *>> palavras{
        {"informatica", "01.03.03.06"}, {"computador", "01.03.03.06"}, {"edifica", "01.03.03.02"},
        {"benfeitoria", "01.03.03.02"}, {"imove", "01.03.03.02"},      {"predio", "01.03.03.02"},
        {"maquina", "01.03.03.03"},     {"instalac", "01.03.03.03"},   {"equipamento", "01.03.03.03"},
        {"move", "01.03.03.04"},        {"utensilio", "01.03.03.04"},  {"veiculo", "01.03.03.05"},
        {"outros bens", "01.03.03.08"},
    };
    const QString n = DobrarNomeEcd(nomeEcd);
    for (const auto &[palavra, bem] : palavras)
        if (n.contains(QLatin1String(palavra)))
            return QLatin1String(bem);
    return {};
}

// The line of 07 that receives the depreciation of the item `bem`.
QString linhaDaDepreciacao(const QString &bem)
{
    const QString custo = linhasDaComposicao().value(bem);
    return custo.isEmpty() || bem == QLatin1String("01.03.03.01") || bem == QLatin1String("01.03.03.07")
               ? QString()
               : custo.left(custo.size() - 2) + QStringLiteral("02");
}

} // namespace

// The plan year is picked from the report year by the CASE, e.g. 2012 reads the 2013 plan and 2020
// the 2017 one; trim() lets an IdConta stored with blanks meet its plan row, and an account counts
// when either column is non-zero.
int ContasComValorEcd(QSqlDatabase db, int idPrestacao)
{
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT COUNT(*) FROM ContasDemonstrativos c JOIN Prestacoes r ON r.IdPrestacao = c.IdPrestacao "
        "JOIN PlanoDemonstrativos p ON p.IdConta = trim(c.IdConta) AND p.Ano = CASE "
        "WHEN r.Ano <= 2008 THEN 2009 WHEN r.Ano <= 2011 THEN 2010 WHEN r.Ano <= 2013 THEN 2013 "
        "WHEN r.Ano = 2014 THEN 2015 WHEN r.Ano = 2015 THEN 2016 ELSE 2017 END "
        "WHERE c.IdPrestacao = :Id AND p.Multiplicador IN (4, 5) AND substr(c.IdConta, 1, 2) IN ('01','02','03','04') "
        "AND (coalesce(c.Valor, 0) <> 0 OR coalesce(c.ValorAnterior, 0) <> 0)"),
        {{QStringLiteral("Id"), idPrestacao}});
    return linhas.isEmpty() ? 0 : linhas.first().value(0).toInt();
}

ImportacaoEcd AplicarImportacaoEcd(QSqlDatabase db, int idPrestacao, const PreparacaoEcd &p, bool substituir)
{
    ImportacaoEcd r;
    // An unprepared result is passed on as it is, so the caller shows the reading or mapping
    // refusal.
    if (!p.ok()) {
        r.mensagem = p.mensagem;
        return r;
    }
    // Every account with a balance needs its plan account, of its side.
    QStringList semConta, impedidas;
    // Both lists are built in full before refusing, so the message names every unmapped account at
    // once; blocked mappings are reported only when no account is unmapped.
    for (const ItemMapaEcd &i : p.itens) {
        if (i.idConta.isEmpty())
            semConta << linhaConta(i.conta);
        else if (const QString m = p.destinos.Impedimento(i.conta, i.idConta); !m.isEmpty())
            impedidas << QStringLiteral("  ") + m;
    }
    if (!semConta.isEmpty()) {
        r.mensagem = QStringLiteral("%1 conta(s) da ECD com saldo não têm conta correspondente no plano de contas "
                                    "da prestação:\n%2\nIndique a conta do programa de cada uma (na janela de "
                                    "importação, ou no mapa gerado por \"zelpa-cli ecd-mapa\", lido com --mapa) e "
                                    "importe de novo. Nada foi importado.")
                         .arg(semConta.size()).arg(listar(semConta));
        return r;
    }
    if (!impedidas.isEmpty()) {
        r.mensagem = QStringLiteral("O mapa de contas não pode ser usado:\n%1\nCorrija-o e importe de novo. Nada foi "
                                    "importado.").arg(listar(impedidas));
        return r;
    }
    // The value check comes after the mapping checks, so the user is asked about replacing only
    // when the import could go ahead; jaTinhaValores marks this one refusal for the caller's
    // confirmation.
    if (!substituir) {
        if (const int n = ContasComValorEcd(db, idPrestacao); n > 0) {
            r.jaTinhaValores = true;
            r.mensagem = QStringLiteral("O Balanço Patrimonial, as Receitas ou os Custos e Despesas desta prestação "
                                        "de contas já têm valores em %1 conta(s). Nada foi importado.").arg(n);
            return r;
        }
    }

    QString erro;
    DadosPrestacaoTotais dados;
    ContasDemonstrativos contas;
    // Both reads happen before any change, and `antes` keeps a copy so that only accounts that
    // really change are written later.
    if (!LerDadosPrestacaoTotais(db, idPrestacao, dados, &erro) || !LerContas(db, idPrestacao, nullptr, contas, &erro)) {
        r.mensagem = QStringLiteral("Não foi possível ler os demonstrativos da prestação. Nada foi importado.\n")
                     + erro;
        return r;
    }
    const ContasDemonstrativos antes = contas;

    // The sums per plan account (by its position among the accounts that
    // can receive), in cents as the account holds them.
    const QList<ContaDestinoEcd> &destinos = p.destinos.Contas();
    // The sums are indexed by the destination's position, taken from its address in the list
    // Contas() returns; this relies on Procurar returning a pointer into that same list.
    const auto posicao = [&](const ContaDestinoEcd *d) { return size_t(d - destinos.constData()); };
    std::vector<qint64> valor(size_t(destinos.size())), anterior(size_t(destinos.size()));
    std::vector<char> usada(size_t(destinos.size()));
    // Several ECD accounts may map to one plan account and their converted balances add up: 150000
    // and 50000 cents into one destination give 200000, written later as 2000.00. Opening balances
    // are summed only for balance-sheet destinations.
    for (const ItemMapaEcd &i : p.itens) {
        const ContaDestinoEcd *d = p.destinos.Procurar(i.idConta);
        valor[posicao(d)] += d->Converter(i.conta.saldo);
        if (d->Balanco())
            anterior[posicao(d)] += d->Converter(i.conta.saldoInicial);
        usada[posicao(d)] = 1;
        ++r.contasEcd;
    }
    // Every posting account of 01 to 04 is reset here, mapped or not: one that is not itself a
    // destination gets 0, so values left from before never mix with the file's.
    for (ContaDemonstrativo &c : contas.Contas()) {
        if (!c.Lancamento() || !importada(c.IdConta))
            continue;
        const ContaDestinoEcd *d = p.destinos.Procurar(c.IdConta);
        const bool recebe = d && d->IdConta == c.IdConta;
        // Procurar may resolve the code to another destination; only an account whose IdConta is
        // exactly the destination's receives the sum.
        c.Valor = recebe ? double(valor[posicao(d)]) / 100.0 : 0.0;
        // The balances carry the opening of the balance sheet only: the
        // previous year of revenues and expenses stays as it is.
        if (c.IdConta.startsWith(QLatin1String("01")) || c.IdConta.startsWith(QLatin1String("02")))
            c.ValorAnterior = recebe ? double(anterior[posicao(d)]) / 100.0 : 0.0;
        c.Nulo = false;
    }
    // The composition of non-current assets, from the same accounts.
    if (contas.Tem(QStringLiteral("07.00.00"))) {
        // The composition is filled only when the plan has the 07.00.00 root; a plan with other 07
        // accounts but no root gets a note to review instead.
        QHash<QString, qint64> comp, compAnterior;
        QString semBem;
        for (const ItemMapaEcd &i : p.itens) {
            const ContaDestinoEcd *d = p.destinos.Procurar(i.idConta);
            // Only non-current destinations (01.03.) have a composition line; everything else
            // gives an empty line and is skipped below.
            QString linha = d->IdConta.startsWith(QLatin1String("01.03."))
                                ? linhasDaComposicao().value(d->IdConta) : QString();
            if (d->IdConta == kDepreciacaoAcumulada) {
                QString bem = bemDaDepreciacao(i.conta.nome);
                // Without a telling word, the depreciation goes to the depreciable item with a
                // balance when exactly one exists; with none or several it stays unresolved.
                if (bem.isEmpty()) {
                    // One depreciable item with a balance: its depreciation.
                    QSet<QString> bens;
                    for (const ItemMapaEcd &x : p.itens)
                        if (!linhaDaDepreciacao(x.idConta).isEmpty())
                            bens.insert(x.idConta);
                    if (bens.size() == 1)
                        bem = *bens.cbegin();
                }
                linha = linhaDaDepreciacao(bem);
                // Only the first unresolved account is named, but any one of them cancels the
                // whole composition below.
                if (linha.isEmpty() && semBem.isEmpty())
                    semBem = i.conta.codigo + u' ' + i.conta.nome;
            }
            if (linha.isEmpty())
                continue;
            comp[linha] += d->Converter(i.conta.saldo);
            compAnterior[linha] += d->Converter(i.conta.saldoInicial);
        }
        // With an unresolved depreciation the 07 accounts are left untouched rather than filled in
        // part; otherwise every posting 07 account is set, to 0 when no ECD account reached it.
        if (!semBem.isEmpty()) {
            r.revisar << QStringLiteral("Composição Analítica do Ativo Não Circulante (3.3.1): não foi preenchida, "
                                        "porque a depreciação acumulada da conta %1 da ECD não diz de que bem é; "
                                        "preencha-a e confira o total com o Ativo não circulante.").arg(semBem);
        } else {
            for (ContaDemonstrativo &c : contas.Contas()) {
                if (!c.Lancamento() || !c.IdConta.startsWith(QLatin1String("07.")))
                    continue;
                c.Valor = double(comp.value(c.IdConta)) / 100.0;
                c.ValorAnterior = double(compAnterior.value(c.IdConta)) / 100.0;
                c.Nulo = false;
            }
        }
    } else if (contas.Tem(QStringLiteral("07."))) {
        r.revisar << QStringLiteral("Composição do Ativo Não Circulante (3.3.1): o plano de contas deste ano não "
                                    "permite preenchê-la pela ECD; confira-a com o Ativo não circulante.");
    }
    // This runs after the values are set in memory but before anything is written, so a missing
    // plan account still refuses the whole import; each destination used counts once in
    // contasPreenchidas however many ECD accounts fed it.
    for (size_t n = 0; n < usada.size(); ++n) {
        if (!usada[n])
            continue;
        if (!contas.Tem(destinos[qsizetype(n)].IdConta)) {
            r.mensagem = QStringLiteral("A prestação não tem a conta %1 do plano de contas; use \"Apagar as contas "
                                        "dos Demonstrativos\" para recriá-las. Nada foi importado.")
                             .arg(destinos[qsizetype(n)].IdConta);
            return r;
        }
        ++r.contasPreenchidas;
    }
    // Totals are recomputed over the in-memory accounts before the comparison with `antes`, so
    // changed totals are written too.
    CalcularTotaisPrestacao(contas, dados.opcoes);

    QList<ContaDemonstrativo> alteradas;
    for (const ContaDemonstrativo &c : contas.Contas()) {
        const ContaDemonstrativo *o = antes.Procurar(c.IdConta);
        if (!o || o->Valor != c.Valor || o->ValorAnterior != c.ValorAnterior || o->Nulo != c.Nulo || o->Perc != c.Perc)
            alteradas.append(c);
    }
    // The previous-year column and the remembered mapping are written only after EscreverContas
    // succeeded; any false return makes EmTransacao fail with the text in `e`.
    const bool ok = EmTransacao(db, [&](QString *e) {
        if (!EscreverContas(db, idPrestacao, alteradas, {}, e))
            return false;
        // The balance sheet's previous-year column shows the opening balances,
        // unless the report came from the previous year's archive (it shows
        // what was delivered then).
        if (!p.recuperada) {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("UPDATE ContasDemonstrativos SET VALORANOANT = ? WHERE IdPrestacao = ? "
                                          "AND IdConta = ?"))) {
                *e = q.lastError().text();
                return false;
            }
            for (const ContaDemonstrativo &c : contas.Contas()) {
                // Only 01 and 02 accounts are considered, and one is skipped when its stored
                // VALORANOANT already equals the new previous-year amount.
                if ((!c.IdConta.startsWith(QLatin1String("01")) && !c.IdConta.startsWith(QLatin1String("02")))
                    || (c.ValorAnoAnt && *c.ValorAnoAnt == c.ValorAnterior))
                    continue;
                q.addBindValue(c.ValorAnterior);
                q.addBindValue(idPrestacao);
                q.addBindValue(c.IdConta);
                if (!q.exec()) {
                    *e = q.lastError().text();
                    return false;
                }
            }
        }
        // The mapping is remembered inside the same transaction, so a failed write of the values
        // does not change it either.
        return LembrarMapaEcd(db, p.cnpj, p.destinos.AnoPlano(), p.itens, p.lembradoDoAno, e);
    }, &erro);
    if (!ok) {
        r.mensagem = QStringLiteral("Não foi possível gravar os valores da ECD; nada foi importado.\n") + erro;
        return r;
    }

    // From here the values are stored; the comparisons below only describe them and cannot undo
    // the import.
    r.ok = true;
    const LeituraEcd &l = p.leitura;
    // Each check pairs the file's own total, absent when the file lacks the J100 or J150 line,
    // with the written statements in cents; the result is 03. minus 04.
    r.ativo = {l.totalAtivo.has_value(), l.totalAtivo.value_or(0), Centavos(contas.Valor(QStringLiteral("01.")))};
    r.passivo = {l.totalPassivo.has_value(), l.totalPassivo.value_or(0), Centavos(contas.Valor(QStringLiteral("02.")))};
    r.resultado = {l.resultado.has_value(), l.resultado.value_or(0),
                   Centavos(contas.Valor(QStringLiteral("03."))) - Centavos(contas.Valor(QStringLiteral("04.")))};
    r.resultado.porQueNao = l.semResultado;
    // The previous result uses the previous-year column of 03. and 04., which this import leaves
    // as it was, so a difference there points to that column rather than to the file.
    r.resultadoAnterior = {l.resultadoAnterior.has_value(), l.resultadoAnterior.value_or(0),
                           Centavos(contas.Valor(QStringLiteral("03."), true))
                               - Centavos(contas.Valor(QStringLiteral("04."), true))};
    QStringList linhas{QStringLiteral("Importação da ECD concluída."),
                       QStringLiteral("Contas do programa preenchidas: %1 (com %2 conta(s) da ECD).")
                           .arg(r.contasPreenchidas).arg(r.contasEcd),
                       r.ativo.Texto(QStringLiteral("Total do ativo"), QStringLiteral("J100")),
                       r.passivo.Texto(QStringLiteral("Total do passivo e patrimônio líquido"), QStringLiteral("J100")),
                       r.resultado.Texto(QStringLiteral("Resultado do exercício"), QStringLiteral("J150"))};
    // Shown only when the file has a previous result.
    if (r.resultadoAnterior.presente)
        linhas << r.resultadoAnterior.Texto(QStringLiteral("Resultado do exercício anterior"), QStringLiteral("J150"),
                                            QStringLiteral("na coluna do ano anterior das Receitas e Despesas, que a "
                                                           "importação não altera"));
    if (p.recuperada)
        linhas << QStringLiteral("A coluna do ano anterior manteve os valores da prestação de contas recuperada.");
    if (!r.revisar.isEmpty())
        linhas << QStringLiteral("Revise:") << r.revisar;
    r.mensagem = linhas.join(u'\n');
    return r;
}

ImportacaoEcd ImportarArquivoEcd(QSqlDatabase db, int idPrestacao, const QStringList &arquivos,
                                 const QString &arquivoMapa, bool substituir)
{
    return AplicarImportacaoEcd(db, idPrestacao, PrepararImportacaoEcdComMapa(db, idPrestacao, arquivos, arquivoMapa,
                                                                              false),
                                substituir);
}

QString ConferenciaDoArquivoEcd(const PreparacaoEcd &p)
{
    const LeituraEcd &l = p.leitura;
    auto data = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    QStringList t;
    // The CNPJ is formatted only when it has exactly 14 digits; any other text is shown as read.
    t << QStringLiteral("Conferência do arquivo da ECD (nada foi gravado).")
      << QStringLiteral("%1 - CNPJ %2").arg(l.nome, l.cnpj.size() == 14 ? FormatarCnpj(l.cnpj) : l.cnpj)
      << QStringLiteral("Leiaute %1; período de %2 a %3; %4 livro(s): %5.")
             .arg(l.versao.isEmpty() ? QStringLiteral("(sem I010)") : l.versao, data(l.inicio), data(l.fim))
             .arg(l.livros)
             .arg([&] {
                 QStringList nomes;
                 for (const QString &a : p.arquivos)
                     nomes << QFileInfo(a).fileName();
                 return nomes.join(QStringLiteral(", "));
             }());
    // Every period balanced (the reading refuses one that is not).
    qint64 debitos = 0;
    // The reading already refused any unbalanced period, so only debits are summed: credits would
    // give the same total.
    for (const PeriodoEcd &x : l.periodos)
        debitos += x.debitos;
    t << QStringLiteral("%1 período(s) de saldos (I150), todos com débitos iguais aos créditos e saldos que somam "
                        "zero; débitos do ano: R$ %2.").arg(l.periodos.size()).arg(TextoCentavos(debitos));
    // The file's statements against its own balances.
    qint64 ativo = 0, passivo = 0, resultado = 0;
    // Only analytic accounts count, so synthetic totals are not added twice. Debit-positive
    // balances become positive totals: natureza 1 adds its balance, 2 and 3 subtract theirs, 4
    // subtracts so a profit is positive; a revenue of -500000 and an expense of 300000 cents give
    // a result of 200000.
    for (const ContaEcd &c : l.contas) {
        if (!c.analitica)
            continue;
        if (c.natureza == 1)
            ativo += c.saldo;
        else if (c.natureza == 2 || c.natureza == 3)
            passivo -= c.saldo;
        else if (c.natureza == 4)
            resultado -= c.saldo;
    }
    const QString nosSaldos = QStringLiteral("nos saldos (I155)");
    ConferenciaEcd a{l.totalAtivo.has_value(), l.totalAtivo.value_or(0), ativo};
    ConferenciaEcd b{l.totalPassivo.has_value(), l.totalPassivo.value_or(0), passivo};
    // The result check carries the reading's reason when the J150 lines do not cover the period,
    // which Texto shows instead of a comparison.
    ConferenciaEcd c{l.resultado.has_value(), l.resultado.value_or(0), resultado, l.semResultado};
    t << a.Texto(QStringLiteral("Total do ativo"), QStringLiteral("J100"), nosSaldos)
      << b.Texto(QStringLiteral("Total do passivo e patrimônio líquido"), QStringLiteral("J100"), nosSaldos)
      << c.Texto(QStringLiteral("Resultado do exercício"), QStringLiteral("J150"), nosSaldos);
    QStringList semConta;
    // The same unmapped list AplicarImportacaoEcd would refuse with, so this check shows it before
    // any write.
    for (const ItemMapaEcd &i : p.itens)
        if (i.idConta.isEmpty())
            semConta << linhaConta(i.conta);
    if (semConta.isEmpty())
        t << QStringLiteral("Todas as %1 conta(s) da ECD com saldo têm conta do programa.").arg(p.itens.size());
    else
        t << QStringLiteral("%1 de %2 conta(s) da ECD com saldo sem conta do programa:").arg(semConta.size())
                 .arg(p.itens.size())
          << listar(semConta);
    return t.join(u'\n');
}
