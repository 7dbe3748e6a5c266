/*
 * Creates, lists and deletes reports in the working database, and keeps a side file of restore
 * dates beside the data folder. Creation runs in one EmTransacao call: the catalogue insert yields
 * the new key, which is then bound as :IdPrestacao into the single-row inserts, the copied
 * question rows, the year's account rows and the old-classification conversion. The first step
 * that fails makes the lambda return false. Listing joins catalogue and registration rows and adds
 * the restore dates read from the INI file. Deletion empties the tables in the schema's deletion
 * order, then the deliveries, also in one transaction.
 */
#include "store/prestacoes.h"

#include "store/banco.h"
#include "store/entregas.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/schema.h"
#include "text/texto.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Each of these registration columns starts at 2 in a new report's DadosCadastrais row.
const char *const kFlagsCadastro[] = {
    "InstPoderPublico", "InstPessoaFisica", "InstPessoaJuridica", "ModalidadePronac",
    "ModalidadeFNC", "ModalidadeAudioVisual", "ModalidadeEstadual", "ModalidadeMunicipal",
    "OSLegFederal", "OSLegEstadual", "OSLegMunicipal", "OSCIPLegFederal", "OSCIPLegEstadual",
    "OSCIPLegMunicipal", "CFAssSocial", "CFSaude", "CFEducacao", "DUPMUNICIPAL", "DUPESTADUAL",
    "DUPFEDERAL"};

// Both lists are filled in the same loop, so the Nth column pairs with the Nth value: 20 flag
// names, 20 copies of CAST(2 AS INTEGER). The statements are meant to run in order with
// :IdPrestacao bound.
QStringList sqlInsereTabelas()
{
    QStringList flags, valores;
    for (const char *f : kFlagsCadastro) {
        flags << QLatin1String(f);
        valores << QStringLiteral("CAST(2 AS INTEGER)");
    }
    return {
        QStringLiteral("INSERT INTO DadosCadastrais (IdPrestacao, %1) VALUES (:IdPrestacao, %2)")
            .arg(flags.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
        QStringLiteral("INSERT INTO DadosOutros (IdPrestacao, AuditoriaTCMunicipio, AuditoriaTCEstado, "
                       "AuditoriaTCUniao) VALUES (:IdPrestacao, CAST(2 AS INTEGER), CAST(2 AS INTEGER), "
                       "CAST(2 AS INTEGER))"),
        QStringLiteral("INSERT INTO DadosOutros2 (IdPrestacao) VALUES (:IdPrestacao)"),
        QStringLiteral("INSERT INTO DadosOrgaosGestao (IdPrestacao) VALUES (:IdPrestacao)"),
        QStringLiteral("INSERT INTO DadosBalanco (IdPrestacao) VALUES (:IdPrestacao)"),
        QStringLiteral("INSERT INTO ContasRecursosHumanos (IdPrestacao, IdQuestao, ValorLogico, "
                       "ValorPercentual, ValorDinheiro) SELECT CAST(:IdPrestacao AS INTEGER), IdQuestao, "
                       "CAST(0 AS INTEGER), CAST(0 AS FLOAT), CAST(0 AS FLOAT) FROM PlanoRecursosHumanos "
                       "ORDER BY IdQuestao"),
    };
}

// One zero row per account of the plan year, inserted in the plan's sequence order with the
// account as tie-break.
const char *const kSqlInsereContas =
    "INSERT INTO ContasDemonstrativos (IdPrestacao, IdConta, Valor, ValorAnterior) "
    "SELECT CAST(:IdPrestacao AS INTEGER), p.IdConta, CAST(0 AS FLOAT), CAST(0 AS FLOAT) "
    "FROM PlanoDemonstrativos p WHERE p.Ano = :ano ORDER BY p.Sequencia, p.IdConta";

} // namespace

bool AnoBaseValido(int ano, QString *erro)
{
    // Accepts 2000 through AnoBaseMaximo() inclusive; 1999 fails and sets *erro only when a
    // pointer was given.
    if (ano >= 2000 && ano <= AnoBaseMaximo())
        return true;
    if (erro)
        *erro = QStringLiteral("Ano-base inválido: informe um ano entre 2000 e %1.").arg(AnoBaseMaximo());
    return false;
}

bool InserirContasDemonstrativos(QSqlDatabase db, int idPrestacao, int anoPlano, QString *erro)
{
    return Executar(db, QString::fromLatin1(kSqlInsereContas),
                    {{QStringLiteral("IdPrestacao"), idPrestacao}, {QStringLiteral("ano"), anoPlano}}, erro);
}

int CriarPrestacao(QSqlDatabase db, int ano, QString *erro)
{
    if (!AnoBaseValido(ano, erro))
        return -1;
    // Filled by InserirLinha through the pointer; stays -1 if that insert fails.
    qint64 chave = -1;
    const bool ok = EmTransacao(db, [&](QString *e) {
        if (!InserirLinha(db, Esquema::Obter(u"Prestacoes"), {{QStringLiteral("ANO"), ano}}, &chave, e))
            return false;
        const QVariantMap p{{QStringLiteral("IdPrestacao"), chave}};
        for (const QString &sql : sqlInsereTabelas())
            if (!Executar(db, sql, p, e))
                return false;
        // The account plan is chosen by AnoPlanoContas(ano), not by ano itself. The conversion
        // also runs on the new registration row, whose flags were just inserted.
        return InserirContasDemonstrativos(db, int(chave), AnoPlanoContas(ano), e)
               && ConverterClassificacoesAntigas(db, int(chave), e);
    }, erro);
    // A key may already be assigned when a later step fails; -1 is still returned then.
    return ok ? int(chave) : -1;
}

QList<ItemPrestacao> ListaPrestacoes(QSqlDatabase db, bool incluirSemCadastro, QString *erro)
{
    // With LEFT, reports without a registration row come back with null name and CNPJ; without it,
    // the inner join drops them. Ordering by key, then IDCADASTRO, puts duplicates next to each
    // other, so the first registration row wins.
    const QString sql = QStringLiteral(
        "SELECT Prestacoes.IdPrestacao, Prestacoes.Ano, Prestacoes.Recuperacao, Prestacoes.RETIFICADORA, "
        "DadosCadastrais.NomeEntidade, DadosCadastrais.CNPJ FROM Prestacoes %1 JOIN DadosCadastrais "
        "ON (DadosCadastrais.IdPrestacao = Prestacoes.IdPrestacao) "
        "ORDER BY Prestacoes.IdPrestacao, DadosCadastrais.IDCADASTRO")
        .arg(incluirSemCadastro ? QStringLiteral("LEFT") : QString());
    QList<ItemPrestacao> lista;
    // Read once per call; a report missing from it gets a null QDate.
    const QHash<int, QDate> restauradas = PrestacoesRestauradas(Programa().PastaDados);
    // The skip below compares only with the previous row, which relies on the ORDER BY keeping a
    // report's rows adjacent.
    int ultimo = -1;
    for (const QSqlRecord &l : LerLinhas(db, sql, {}, erro)) {
        ItemPrestacao i;
        i.IdPrestacao = l.value(QStringLiteral("IdPrestacao")).toInt();
        if (i.IdPrestacao == ultimo)
            continue;      // one line per report even with a duplicated registration row
        ultimo = i.IdPrestacao;
        i.Ano = l.value(QStringLiteral("Ano")).toInt();
        i.NomeEntidade = l.value(QStringLiteral("NomeEntidade")).toString();
        i.CNPJ = l.value(QStringLiteral("CNPJ")).toString();
        i.Recuperacao = l.value(QStringLiteral("Recuperacao"));
        i.Retificadora = l.value(QStringLiteral("RETIFICADORA"));
        i.DataRestauracao = restauradas.value(i.IdPrestacao);
        lista.append(i);
    }
    return lista;
}

namespace {

QString arquivoRestauracoes(const QString &pastaDados)
{
    return QDir(pastaDados).filePath(QStringLiteral("Dados/Restauracoes.ini"));
}

} // namespace

void RegistrarRestauracao(const QString &pastaDados, int idPrestacao, const QDate &data)
{
    QSettings s(arquivoRestauracoes(pastaDados), QSettings::IniFormat);
    // The key is the report id under the Restauracoes group; registering the same id again
    // overwrites the date.
    s.setValue(QStringLiteral("Restauracoes/%1").arg(idPrestacao), data.toString(Qt::ISODate));
    s.sync();
}

QHash<int, QDate> PrestacoesRestauradas(const QString &pastaDados)
{
    QHash<int, QDate> r;
    // No file yields an empty hash without QSettings creating one.
    if (!QFileInfo::exists(arquivoRestauracoes(pastaDados)))
        return r;
    QSettings s(arquivoRestauracoes(pastaDados), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Restauracoes"));
    for (const QString &chave : s.childKeys()) {
        bool ok = false;
        const int id = chave.toInt(&ok);
        const QDate d = QDate::fromString(s.value(chave).toString(), Qt::ISODate);
        // Keys that are not numbers and values that are not ISO dates are skipped.
        if (ok && d.isValid())
            r.insert(id, d);
    }
    return r;
}

QString PerguntaExclusao(int ano, const QString &nomeEntidade)
{
    // An empty name is replaced by a placeholder so the question never shows a blank.
    const QString nome = nomeEntidade.isEmpty() ? QStringLiteral("< nome não informado >") : nomeEntidade;
    return QStringLiteral("Os dados não poderão ser recuperados após a exclusão.\nExcluir prestação de %1 da %2?")
        .arg(ano).arg(nome);
}

bool ExcluirPrestacao(QSqlDatabase db, int idPrestacao, QString *erro)
{
    // Checked before the transaction, because deleting a missing id would otherwise succeed with
    // no rows touched.
    const auto existe = LerLinhas(db, QStringLiteral("SELECT IdPrestacao FROM Prestacoes WHERE IdPrestacao = :id"),
                                  {{QStringLiteral("id"), idPrestacao}}, erro);
    if (existe.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Prestação não encontrada.");
        return false;
    }
    return EmTransacao(db, [&](QString *e) {
        for (const QString &tabela : Esquema::OrdemExclusao())
            if (!Executar(db, QStringLiteral("DELETE FROM %1 WHERE IdPrestacao = :IdPrestacao").arg(tabela),
                          {{QStringLiteral("IdPrestacao"), idPrestacao}}, e))
                return false;
        // Deliveries are removed only after every table has been emptied, inside the same
        // transaction.
        return ExcluirEntregas(db, idPrestacao, e);
    }, erro);
}

bool ConverterClassificacoesAntigas(QSqlDatabase db, int idPrestacao, QString *erro)
{
    // Example: classification 5, ClassificacaoAntiga null, Direito 0 gives ClassificacaoAntiga 5
    // and classification 0. With classification 2, ClassificacaoAntiga becomes 2 and the
    // classification stays 2. Either way ClassificacaoAntiga is then non-zero, so later runs skip
    // the row. :todas is 1 only for id -1.
    return Executar(db,
                    QStringLiteral("UPDATE DadosCadastrais SET ClassificacaoAntiga = ClassificacaoSociedade, "
                                   "ClassificacaoSociedade = CASE WHEN ClassificacaoSociedade > 3 THEN 0 "
                                   "ELSE ClassificacaoSociedade END "
                                   "WHERE COALESCE(ClassificacaoAntiga, 0) = 0 AND COALESCE(ClassificacaoSociedade, 0) <> 0 "
                                   "AND COALESCE(Direito, 0) <> 1 AND (:todas = 1 OR IdPrestacao = :id)"),
                    {{QStringLiteral("id"), idPrestacao}, {QStringLiteral("todas"), idPrestacao == -1 ? 1 : 0}},
                    erro);
}

bool ConverterClassificacoesAntigasEmTodas(QSqlDatabase db, QString *erro)
{
    // The same conversion with id -1, wrapped in its own transaction, unlike the per-report call.
    return EmTransacao(db, [&](QString *e) { return ConverterClassificacoesAntigas(db, -1, e); }, erro);
}
