#include "ecd/importacao_ecd.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/demonstrativos.h"
#include "text/texto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QStringList &prefixosImportados()
{
    static const QStringList p{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")};
    return p;
}

bool importada(const QString &idConta)
{
    for (const QString &p : prefixosImportados())
        if (idConta.startsWith(p))
            return true;
    return false;
}

QString linhaConta(const ContaEcd &c)
{
    const qint64 s = c.saldo != 0 ? c.saldo : c.saldoInicial;
    return QStringLiteral("  %1 %2 (%3, saldo %4 %5)")
        .arg(c.codigo, c.nome, NomeNaturezaEcd(c.natureza), TextoCentavos(s < 0 ? -s : s),
             s < 0 ? QStringLiteral("C") : QStringLiteral("D"));
}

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

int PreparacaoEcd::semConta() const
{
    int n = 0;
    for (const ItemMapaEcd &i : itens)
        n += i.idConta.isEmpty() ? 1 : 0;
    return n;
}

PreparacaoEcd PrepararImportacaoEcd(QSqlDatabase db, int idPrestacao, const QString &arquivo,
                                    const QHash<QString, QString> &mapaArquivo, bool sugerir)
{
    PreparacaoEcd p;
    QString erro;
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT p.Ano, p.Recuperacao, c.CNPJ FROM Prestacoes p LEFT JOIN DadosCadastrais c "
        "ON c.IdPrestacao = p.IdPrestacao WHERE p.IdPrestacao = :Id"), {{QStringLiteral("Id"), idPrestacao}}, &erro);
    if (linhas.isEmpty()) {
        p.mensagem = erro.isEmpty() ? QStringLiteral("Prestação não encontrada.") : erro;
        return p;
    }
    p.anoBase = linhas.first().value(0).toInt();
    p.recuperada = linhas.first().value(1).toInt() == 1;
    p.cnpj = linhas.first().value(2).toString();
    if (!p.destinos.Ler(db, AnoPlanoContas(p.anoBase), &erro)) {
        p.mensagem = erro;
        return p;
    }
    p.leitura = LerArquivoEcd(arquivo, ContextoEcd{p.cnpj, p.anoBase});
    if (!p.leitura.ok()) {
        p.mensagem = p.leitura.mensagem;
        return p;
    }
    const QHash<QString, QString> lembrado = MapaLembradoEcd(db, p.cnpj, p.destinos, &erro, &p.lembradoDoAno);
    if (!erro.isEmpty()) {
        p.mensagem = QStringLiteral("Não foi possível ler o mapa de contas lembrado desta organização.\n") + erro;
        return p;
    }
    p.itens = MontarMapaEcd(p.leitura, p.destinos, lembrado, mapaArquivo, sugerir);
    return p;
}

PreparacaoEcd PrepararImportacaoEcdComMapa(QSqlDatabase db, int idPrestacao, const QString &arquivo,
                                           const QString &arquivoMapa, bool sugerir)
{
    if (arquivoMapa.isEmpty())
        return PrepararImportacaoEcd(db, idPrestacao, arquivo, {}, sugerir);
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
    if (!destinos.Ler(db, AnoPlanoContas(linhas.first().value(0).toInt()), &erro)
        || !LerMapaEcdCsv(arquivoMapa, destinos, mapa, &erro)) {
        p.mensagem = erro;
        return p;
    }
    return PrepararImportacaoEcd(db, idPrestacao, arquivo, mapa, sugerir);
}

QString ConferenciaEcd::Texto(const QString &oQue, const QString &registro) const
{
    if (!presente)
        return QStringLiteral("%1: o arquivo não traz o registro %2; não conferido.").arg(oQue, registro);
    if (confere())
        return QStringLiteral("%1 (%2): confere.").arg(oQue, registro);
    const qint64 d = prestacao - arquivo;
    return QStringLiteral("%1 (%2): R$ %3 no arquivo e R$ %4 nos demonstrativos; diferença de R$ %5.")
        .arg(oQue, registro, TextoCentavos(arquivo), TextoCentavos(prestacao), TextoCentavos(d < 0 ? -d : d));
}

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
    if (!p.ok()) {
        r.mensagem = p.mensagem;
        return r;
    }
    // Every account with a balance needs its plan account, of its side.
    QStringList semConta, impedidas;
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
    if (!LerDadosPrestacaoTotais(db, idPrestacao, dados, &erro) || !LerContas(db, idPrestacao, nullptr, contas, &erro)) {
        r.mensagem = QStringLiteral("Não foi possível ler os demonstrativos da prestação. Nada foi importado.\n")
                     + erro;
        return r;
    }
    const ContasDemonstrativos antes = contas;

    // The sums per plan account, in cents as the account holds them.
    QHash<QString, qint64> valor, anterior;
    for (const ItemMapaEcd &i : p.itens) {
        const ContaDestinoEcd *d = p.destinos.Procurar(i.idConta);
        valor[d->IdConta] += d->Converter(i.conta.saldo);
        if (d->Balanco())
            anterior[d->IdConta] += d->Converter(i.conta.saldoInicial);
        ++r.contasEcd;
    }
    for (ContaDemonstrativo &c : contas.Contas()) {
        if (!c.Lancamento() || !importada(c.IdConta))
            continue;
        c.Valor = double(valor.value(c.IdConta)) / 100.0;
        c.ValorAnterior = double(anterior.value(c.IdConta)) / 100.0;
        c.Nulo = false;
    }
    for (auto it = valor.cbegin(); it != valor.cend(); ++it)
        if (!contas.Tem(it.key())) {
            r.mensagem = QStringLiteral("A prestação não tem a conta %1 do plano de contas; use \"Apagar as contas "
                                        "dos Demonstrativos\" para recriá-las. Nada foi importado.").arg(it.key());
            return r;
        }
    r.contasPreenchidas = int(valor.size());
    CalcularTotaisPrestacao(contas, dados.opcoes);

    QList<ContaDemonstrativo> alteradas;
    for (const ContaDemonstrativo &c : contas.Contas()) {
        const ContaDemonstrativo *o = antes.Procurar(c.IdConta);
        if (!o || o->Valor != c.Valor || o->ValorAnterior != c.ValorAnterior || o->Nulo != c.Nulo || o->Perc != c.Perc)
            alteradas.append(c);
    }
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
        return LembrarMapaEcd(db, p.cnpj, p.destinos.AnoPlano(), p.itens, p.lembradoDoAno, e);
    }, &erro);
    if (!ok) {
        r.mensagem = QStringLiteral("Não foi possível gravar os valores da ECD; nada foi importado.\n") + erro;
        return r;
    }

    r.ok = true;
    r.ativo.presente = p.leitura.totalAtivo.has_value();
    r.ativo.arquivo = p.leitura.totalAtivo.value_or(0);
    r.ativo.prestacao = Centavos(contas.Valor(QStringLiteral("01.")));
    r.resultado.presente = p.leitura.resultado.has_value();
    r.resultado.arquivo = p.leitura.resultado.value_or(0);
    r.resultado.prestacao = Centavos(contas.Valor(QStringLiteral("03."))) - Centavos(contas.Valor(QStringLiteral("04.")));
    QStringList linhas{QStringLiteral("Importação da ECD concluída."),
                       QStringLiteral("Contas do programa preenchidas: %1 (com %2 conta(s) da ECD).")
                           .arg(r.contasPreenchidas).arg(r.contasEcd),
                       r.ativo.Texto(QStringLiteral("Total do ativo"), QStringLiteral("J100")),
                       r.resultado.Texto(QStringLiteral("Resultado do exercício"), QStringLiteral("J150"))};
    if (p.recuperada)
        linhas << QStringLiteral("A coluna do ano anterior manteve os valores da prestação de contas recuperada.");
    r.mensagem = linhas.join(u'\n');
    return r;
}

ImportacaoEcd ImportarArquivoEcd(QSqlDatabase db, int idPrestacao, const QString &arquivo, const QString &arquivoMapa,
                                 bool substituir)
{
    return AplicarImportacaoEcd(db, idPrestacao, PrepararImportacaoEcdComMapa(db, idPrestacao, arquivo, arquivoMapa,
                                                                              false),
                                substituir);
}
