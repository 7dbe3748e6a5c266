/*
 * Imports a RAIS declaration into a report. It reads the report's base year and CNPJ and counts
 * the RAIS rows already there. Then it either refuses, or clears the old rows and writes each
 * establishment and bond as the reader yields them into DadosRAIS1 and DadosRAIS2. InsercaoRais
 * prepares one positional INSERT per table. The establishment callback stores each new row key in
 * a variable shared with the bond callback, which writes that key as the bond's IdRAIS, so bonds
 * are tied to the establishment written last before them.
 */
#include "rais/importacao_rais.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/schema.h"

#include <QBuffer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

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
    // Keeps the indexes of the columns that are not AutoInc, in table order, so placeholder k
    // matches the k-th kept column. Example: columns Id (AutoInc), A, B give colunas_ {1, 2} and
    // INSERT INTO "T" ("A","B") VALUES (?,?).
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

    // Must succeed before inserir is called; the statement is then reused for every row.
    bool preparar(QString *erro) { return c_.preparar(db_, sql_, erro); }

    // `valores` aligned with the table's columns; `fixos` overrides by index.
    bool inserir(const QVariantList &valores, std::initializer_list<std::pair<int, QVariant>> fixos, qint64 *chave,
                 QString *erro)
    {
        // k counts bound placeholders apart from i, because skipped AutoInc columns leave gaps in
        // the column indexes.
        int k = 0;
        for (int i : std::as_const(colunas_)) {
            // A record shorter than the table binds null for the missing columns; a matching entry
            // in fixos replaces the record's value, and when an index repeats, the last pair wins.
            QVariant v = i < valores.size() ? valores.at(i) : QVariant();
            for (const auto &[indice, valor] : fixos)
                if (indice == i)
                    v = valor;
            c_.ligar(k++, ValorParaGravar(t_.colunas[i], v));
        }
        if (!c_.executar(erro))
            return false;
        // Only establishments ask for the key, which their bonds then carry as IdRAIS.
        if (chave)
            *chave = c_.ultimaChave();
        return true;
    }

private:
    // Only a reference is kept, so the Tabela passed in must outlive this object.
    const Tabela &t_;
    QSqlDatabase db_;
    ComandoEmMassa c_;
    QList<int> colunas_;
    QString sql_;
};

} // namespace

// The LEFT JOIN still yields the year for a report without DadosCadastrais, and a null CNPJ
// becomes an empty string.
bool ContextoRaisDaPrestacao(QSqlDatabase db, int idPrestacao, ContextoRais &ctx, QString *erro)
{
    const auto linhas = LerLinhas(db,
                                  QStringLiteral("SELECT p.Ano, c.CNPJ FROM Prestacoes p LEFT JOIN DadosCadastrais c "
                                                 "ON c.IdPrestacao = p.IdPrestacao WHERE p.IdPrestacao = :Id"),
                                  {{QStringLiteral("Id"), idPrestacao}}, erro);
    if (linhas.isEmpty()) {
        // A message already set by LerLinhas is kept; only an empty one gets the not-found text.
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
    // One row with two subqueries; the same id is bound under two names. Placeholder establishment
    // rows matching kVazio are not counted.
    const auto linhas = LerLinhas(
        db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM DadosRAIS1 WHERE IdPrestacao = :Id AND NOT (%1)), "
                       "(SELECT COUNT(*) FROM DadosRAIS2 WHERE IdPrestacao = :Id2)")
            .arg(kVazio),
        {{QStringLiteral("Id"), idPrestacao}, {QStringLiteral("Id2"), idPrestacao}});
    // A failed query leaves both counts at zero, so the report reads as holding no data.
    if (!linhas.isEmpty()) {
        d.estabelecimentos = linhas.first().value(0).toInt();
        d.vinculos = linhas.first().value(1).toInt();
    }
    return d;
}

QString MensagemSucessoRais(int estabelecimentos, int vinculos)
{
    // Only exactly 1 takes the singular; 0 gives "0 instituições recuperadas."
    const QString instituicoes = estabelecimentos == 1 ? QStringLiteral("1 instituição recuperada.")
                                                       : QStringLiteral("%1 instituições recuperadas.").arg(estabelecimentos);
    const QString ligados = vinculos == 1 ? QStringLiteral("1 vínculo recuperado.")
                                          : QStringLiteral("%1 vínculos recuperados.").arg(vinculos);
    return QStringLiteral("Operação realizada com sucesso!\n") + instituicoes + u'\n' + ligados;
}

QString MensagemJaTemRais(const DadosRaisExistentes &e)
{
    return QStringLiteral("Esta prestação de contas já tem dados da RAIS (%1 %2 e %3 %4); nada foi importado.")
        .arg(e.estabelecimentos)
        .arg(e.estabelecimentos == 1 ? QStringLiteral("instituição") : QStringLiteral("instituições"))
        .arg(e.vinculos)
        .arg(e.vinculos == 1 ? QStringLiteral("vínculo") : QStringLiteral("vínculos"));
}

bool InserirDeclaracaoRais(QSqlDatabase db, int idPrestacao, QIODevice &fonte, const ContextoRais &ctx,
                           bool substituir, LeituraRais *leitura, QString *erro, const ProgressoRais &progresso)
{
    const DadosRaisExistentes existentes = ContarDadosRais(db, idPrestacao);
    // With substituir false, getting past this check means no bonds and only placeholder
    // establishments exist, so the filtered delete removes just those placeholders.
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
    // Column indexes whose values are forced: the report id on both tables and, on bonds, the key
    // of the last establishment written.
    const int prest1 = ColunaRais1(u"IdPrestacao");
    const int prest2 = ColunaRais2(u"IdPrestacao"), rais2 = ColunaRais2(u"IdRAIS");
    // Stays -1 until the first establishment is inserted, so a bond read before any establishment
    // would be written with IdRAIS -1.
    qint64 chave = -1;
    DestinoRais destino;
    // Both lambdas capture locals by reference and are valid only while LerFonteRais runs.
    destino.estabelecimento = [&](const RegistroRais &e, QString *falha) {
        return estab.inserir(e.valores, {{prest1, idPrestacao}}, &chave, falha);
    };
    destino.vinculo = [&](const RegistroRais &v, QString *falha) {
        return vinc.inserir(v.valores, {{prest2, idPrestacao}, {rais2, chave}}, nullptr, falha);
    };
    LeituraRais l = LerFonteRais(fonte, ctx, destino, progresso);
    const bool ok = l.ok();
    // The message is copied out before l is moved into *leitura.
    if (!ok && erro)
        *erro = l.mensagem;
    if (leitura)
        *leitura = std::move(l);
    return ok;
}

namespace {

// A RAIS file's bytes as a device, or the file itself.
std::unique_ptr<QIODevice> abrirFonte(const QString &arquivo, const QByteArray *conteudo, QString *erro)
{
    if (conteudo) {
        auto b = std::make_unique<QBuffer>();
        // The buffer's open result is not checked.
        b->setData(*conteudo);
        b->open(QIODevice::ReadOnly);
        return b;
    }
    auto f = std::make_unique<QFile>(arquivo);
    if (!f->open(QIODevice::ReadOnly)) {
        *erro = MensagemArquivoRaisInacessivel(arquivo);
        return nullptr;
    }
    return f;
}

ImportacaoRais importar(QSqlDatabase db, int idPrestacao, bool substituir, const ProgressoRais &progresso,
                        const QString &arquivo, const QByteArray *conteudo)
{
    ImportacaoRais r;
    ContextoRais ctx;
    // Returns with ok false and the lookup's message.
    if (!ContextoRaisDaPrestacao(db, idPrestacao, ctx, &r.mensagem))
        return r;
    std::unique_ptr<QIODevice> fonte = abrirFonte(arquivo, conteudo, &r.mensagem);
    if (!fonte) {
        // Marks an unopenable file with the same failure kind the reader uses, so callers inspect
        // one field.
        r.leitura.falha = FalhaRais::Arquivo;
        r.leitura.mensagem = r.mensagem;
        return r;
    }
    const DadosRaisExistentes existentes = ContarDadosRais(db, idPrestacao);
    if (!existentes.vazio() && !substituir) {
        // The file is read through first, so that what is wrong with it is
        // told before the question about the data the report holds.
        r.leitura = LerFonteRais(*fonte, ctx, {}, progresso);
        if (!r.leitura.ok()) {
            r.mensagem = r.leitura.mensagem;
            return r;
        }
        // Set only when the file itself read cleanly.
        r.jaTinhaDados = true;
        r.mensagem = MensagemJaTemRais(existentes);
        return r;
    }
    // Each record is written as it is read, in one transaction: a refusal
    // anywhere in the file leaves the report as it was.
    QString erro;
    if (!EmTransacao(db, [&](QString *e) {
            return InserirDeclaracaoRais(db, idPrestacao, *fonte, ctx, substituir, &r.leitura, e, progresso);
        }, &erro)) {
        // A reader failure other than FalhaRais::Destino shows the reader's own refusal. A Destino
        // failure, or a clean read whose transaction still failed, gets the generic database text
        // with the error appended.
        const bool recusado = !r.leitura.ok() && r.leitura.falha != FalhaRais::Destino;
        r.mensagem = recusado ? r.leitura.mensagem
                              : QStringLiteral("Não foi possível gravar os dados da RAIS; nada foi importado.\n") + erro;
        return r;
    }
    r.ok = true;
    // The counts reported are those the reader counted.
    r.estabelecimentos = r.leitura.estabelecimentosLidos;
    r.vinculos = r.leitura.vinculosLidos;
    r.mensagem = MensagemSucessoRais(r.estabelecimentos, r.vinculos);
    return r;
}

} // namespace

ImportacaoRais ImportarArquivoRais(QSqlDatabase db, int idPrestacao, const QString &arquivo, bool substituir,
                                   const ProgressoRais &progresso)
{
    // A null content pointer makes abrirFonte open the named file.
    return importar(db, idPrestacao, substituir, progresso, arquivo, nullptr);
}

ImportacaoRais ImportarDeclaracaoRais(QSqlDatabase db, int idPrestacao, const QByteArray &conteudo, bool substituir,
                                      const ProgressoRais &progresso)
{
    // The bytes are read from memory; the empty file name is not used.
    return importar(db, idPrestacao, substituir, progresso, QString(), &conteudo);
}
