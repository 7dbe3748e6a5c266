#include "rais/importacao_rais.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/schema.h"

#include <QSqlError>
#include <QSqlQuery>

const char *const kPerguntaSubstituirRais =
    "Esta prestação de contas já tem dados da RAIS. Deseja substituí-los pelos dados deste arquivo?";

namespace {

// An establishment row with no CNPJ, no name and no bonds: the empty row a
// section adds to a report without RAIS data.
const QString kVazio = QStringLiteral(
    "COALESCE(TRIM(CNPJ), '') = '' AND COALESCE(TRIM(RazaoSocial), '') = '' "
    "AND NOT EXISTS (SELECT 1 FROM DadosRAIS2 f WHERE f.IdRAIS = DadosRAIS1.IdRais)");

// One prepared INSERT over every column but the row key, bound by position
// straight through SQLite (the bulk path restores use too).
class InsercaoRais
{
public:
    InsercaoRais(QSqlDatabase db, const Tabela &t) : t_(t), db_(db)
    {
        QStringList nomes;
        for (int i = 0; i < t.colunas.size(); ++i)
            if (t.colunas[i].tipo != TipoColuna::AutoInc) {
                colunas_ << i;
                nomes << QLatin1Char('"') + t.colunas[i].nome + QLatin1Char('"');
            }
        sql_ = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                   .arg(t.nome, nomes.join(u','), QStringList(nomes.size(), QStringLiteral("?")).join(u','));
    }

    bool preparar(QString *erro) { return c_.preparar(db_, sql_, erro); }

    // `valores` aligned with the table's columns; `fixos` overrides by index.
    bool inserir(const QVariantList &valores, std::initializer_list<std::pair<int, QVariant>> fixos, qint64 *chave,
                 QString *erro)
    {
        int k = 0;
        for (int i : std::as_const(colunas_)) {
            QVariant v = i < valores.size() ? valores.at(i) : QVariant();
            for (const auto &[indice, valor] : fixos)
                if (indice == i)
                    v = valor;
            c_.ligar(k++, ValorParaGravar(t_.colunas[i], v));
        }
        if (!c_.executar(erro))
            return false;
        if (chave)
            *chave = c_.ultimaChave();
        return true;
    }

private:
    const Tabela &t_;
    QSqlDatabase db_;
    ComandoEmMassa c_;
    QList<int> colunas_;
    QString sql_;
};

} // namespace

bool ContextoRaisDaPrestacao(QSqlDatabase db, int idPrestacao, ContextoRais &ctx, QString *erro)
{
    const auto linhas = LerLinhas(db,
                                  QStringLiteral("SELECT p.Ano, c.CNPJ FROM Prestacoes p LEFT JOIN DadosCadastrais c "
                                                 "ON c.IdPrestacao = p.IdPrestacao WHERE p.IdPrestacao = :Id"),
                                  {{QStringLiteral("Id"), idPrestacao}}, erro);
    if (linhas.isEmpty()) {
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("Prestação não encontrada.");
        return false;
    }
    ctx.anoBase = linhas.first().value(0).toInt();
    ctx.cnpj = linhas.first().value(1).toString();
    return true;
}

DadosRaisExistentes ContarDadosRais(QSqlDatabase db, int idPrestacao)
{
    DadosRaisExistentes d;
    const auto linhas = LerLinhas(
        db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM DadosRAIS1 WHERE IdPrestacao = :Id AND NOT (%1)), "
                       "(SELECT COUNT(*) FROM DadosRAIS2 WHERE IdPrestacao = :Id2)")
            .arg(kVazio),
        {{QStringLiteral("Id"), idPrestacao}, {QStringLiteral("Id2"), idPrestacao}});
    if (!linhas.isEmpty()) {
        d.estabelecimentos = linhas.first().value(0).toInt();
        d.vinculos = linhas.first().value(1).toInt();
    }
    return d;
}

QString MensagemSucessoRais(int estabelecimentos, int vinculos)
{
    return QStringLiteral("Operação realizada com sucesso!\n%1 instituições recuperadas.\n%2 vínculos recuperados.")
        .arg(estabelecimentos)
        .arg(vinculos);
}

QString MensagemJaTemRais(const DadosRaisExistentes &e)
{
    return QStringLiteral("Esta prestação de contas já tem dados da RAIS (%1 %2 e %3 %4); nada foi importado.")
        .arg(e.estabelecimentos)
        .arg(e.estabelecimentos == 1 ? QStringLiteral("instituição") : QStringLiteral("instituições"))
        .arg(e.vinculos)
        .arg(e.vinculos == 1 ? QStringLiteral("vínculo") : QStringLiteral("vínculos"));
}

bool InserirLeituraRais(QSqlDatabase db, int idPrestacao, const LeituraRais &l, bool substituir, QString *erro,
                        const ProgressoRais &progresso)
{
    if (!l.ok()) {
        if (erro)
            *erro = l.mensagem;
        return false;
    }
    const DadosRaisExistentes existentes = ContarDadosRais(db, idPrestacao);
    if (!existentes.vazio() && !substituir) {
        if (erro)
            *erro = MensagemJaTemRais(existentes);
        return false;
    }
    const QVariantMap id{{QStringLiteral("Id"), idPrestacao}};
    const QString filtro = substituir ? QString() : QStringLiteral(" AND ") + kVazio;
    if (!Executar(db, QStringLiteral("DELETE FROM DadosRAIS2 WHERE IdPrestacao = :Id"), id, erro)
        || !Executar(db, QStringLiteral("DELETE FROM DadosRAIS1 WHERE IdPrestacao = :Id") + filtro, id, erro))
        return false;

    InsercaoRais estab(db, Esquema::Obter(u"DadosRAIS1")), vinc(db, Esquema::Obter(u"DadosRAIS2"));
    if (!estab.preparar(erro) || !vinc.preparar(erro))
        return false;
    const int prest1 = ColunaRais1(u"IdPrestacao");
    const int prest2 = ColunaRais2(u"IdPrestacao"), rais2 = ColunaRais2(u"IdRAIS");
    const int total = int(l.estabelecimentos.size()) + l.totalVinculos();
    int feitos = 0;
    for (const EstabelecimentoRais &e : l.estabelecimentos) {
        qint64 chave = -1;
        if (!estab.inserir(e.valores, {{prest1, idPrestacao}}, &chave, erro))
            return false;
        ++feitos;
        for (const RegistroRais &v : e.vinculos) {
            if (!vinc.inserir(v.valores, {{prest2, idPrestacao}, {rais2, chave}}, nullptr, erro))
                return false;
            if (progresso && ++feitos % 512 == 0)
                progresso(feitos, total);
        }
    }
    if (progresso)
        progresso(total, total);
    return true;
}

bool GravarLeituraRais(QSqlDatabase db, int idPrestacao, const LeituraRais &l, bool substituir, QString *erro,
                       const ProgressoRais &progresso)
{
    return EmTransacao(
        db, [&](QString *e) { return InserirLeituraRais(db, idPrestacao, l, substituir, e, progresso); }, erro);
}

namespace {

ImportacaoRais importar(QSqlDatabase db, int idPrestacao, bool substituir, const ProgressoRais &progresso,
                        const std::function<LeituraRais(const ContextoRais &, const ProgressoRais &)> &ler)
{
    // One run over both steps: lines read, then records written.
    int linhas = 0;
    const ProgressoRais leitura = !progresso ? ProgressoRais() : [&](int feitas, int total) {
        linhas = total;
        progresso(feitas, 2 * total);
    };
    const ProgressoRais gravacao = !progresso ? ProgressoRais() : [&](int feitos, int total) {
        progresso(linhas + int(qint64(feitos) * linhas / std::max(1, total)), 2 * linhas);
    };
    ImportacaoRais r;
    ContextoRais ctx;
    if (!ContextoRaisDaPrestacao(db, idPrestacao, ctx, &r.mensagem))
        return r;
    r.leitura = ler(ctx, leitura);
    if (!r.leitura.ok()) {
        r.mensagem = r.leitura.mensagem;
        return r;
    }
    const DadosRaisExistentes existentes = ContarDadosRais(db, idPrestacao);
    if (!existentes.vazio() && !substituir) {
        r.jaTinhaDados = true;
        r.mensagem = MensagemJaTemRais(existentes);
        return r;
    }
    QString erro;
    if (!GravarLeituraRais(db, idPrestacao, r.leitura, substituir, &erro, gravacao)) {
        r.mensagem = QStringLiteral("Não foi possível gravar os dados da RAIS; nada foi importado.\n") + erro;
        return r;
    }
    r.ok = true;
    r.estabelecimentos = int(r.leitura.estabelecimentos.size());
    r.vinculos = r.leitura.totalVinculos();
    r.mensagem = MensagemSucessoRais(r.estabelecimentos, r.vinculos);
    return r;
}

} // namespace

ImportacaoRais ImportarArquivoRais(QSqlDatabase db, int idPrestacao, const QString &arquivo, bool substituir,
                                   const ProgressoRais &progresso)
{
    return importar(db, idPrestacao, substituir, progresso,
                    [&](const ContextoRais &c, const ProgressoRais &p) { return LerArquivoRais(arquivo, c, p); });
}

ImportacaoRais ImportarDeclaracaoRais(QSqlDatabase db, int idPrestacao, const QByteArray &conteudo, bool substituir,
                                      const ProgressoRais &progresso)
{
    return importar(db, idPrestacao, substituir, progresso,
                    [&](const ContextoRais &c, const ProgressoRais &p) { return LerDeclaracaoRais(conteudo, c, p); });
}
