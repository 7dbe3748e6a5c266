/*
 * Implements the write operations and checks on a report's RAIS data and its eSocial flag. Each
 * check function returns a message explaining why the operation is refused, or an empty string
 * when it may go ahead. GravarRaisNegativa reruns its check inside the same transaction as its
 * delete and insert. Declaration deletion and the removal of repeated bonds also run through
 * EmTransacao. The cadastro helper joins the report with its cadastral data and feeds both checks
 * and the negative registration.
 */
#include "rais/operacoes_rais.h"

#include "rais/importacao_rais.h"
#include "store/banco.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QSqlRecord>

// Prompt texts exported so the caller can ask for confirmation before acting.
const char *const kPerguntaRaisNegativa = "Deseja registrar RAIS negativa (nenhum vínculo empregatício no ano-base)?";
const char *const kPerguntaExcluirRais = "Deseja realmente excluir esta declaração da RAIS?";

namespace {

// The LEFT JOIN keeps the row when the report exists without cadastral data, in which case CNPJ
// and name come back null. An empty record means the report itself was not found.
QSqlRecord cadastro(QSqlDatabase db, int id)
{
    const auto l = LerLinhas(db,
                             QStringLiteral("SELECT c.CNPJ, c.NomeEntidade, c.SedeMunicipio, c.SedeUF, c.EPUFMunicipio, "
                                            "p.Ano FROM Prestacoes p LEFT JOIN DadosCadastrais c ON c.IdPrestacao = "
                                            "p.IdPrestacao WHERE p.IdPrestacao = :Id"),
                             {{QStringLiteral("Id"), id}});
    return l.isEmpty() ? QSqlRecord() : l.first();
}

const QVariantMap parametro(int id) { return {{QStringLiteral("Id"), id}}; }

} // namespace

QString VerificarRaisNegativa(QSqlDatabase db, int id)
{
    const QSqlRecord c = cadastro(db, id);
    if (c.isEmpty())
        return QStringLiteral("Prestação não encontrada.");
    // TiraPontuacao is applied first, so a CNPJ made only of punctuation counts as missing.
    if (TiraPontuacao(c.value(QStringLiteral("CNPJ")).toString()).isEmpty())
        return QStringLiteral("Informe o CNPJ da instituição na ficha identificação antes de registrar a RAIS negativa.");
    // Either listed account with an amount above zero, after conversion by Centavos, blocks the
    // declaration.
    for (const QSqlRecord &r : LerLinhas(db,
                                         QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = :Id "
                                                        "AND IdConta IN ('04.01.01.01', '04.01.01.011')"),
                                         parametro(id)))
        if (Centavos(r.value(0).toDouble()) > 0)
            return QStringLiteral("Verifique as contas de despesa com pessoal, antes de registrar a RAIS negativa.");
    // A missing balance row, or zero employees, passes this check.
    const auto empregados = LerLinhas(db, QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = :Id"),
                                      parametro(id));
    if (!empregados.isEmpty() && empregados.first().value(0).toInt() > 0)
        return QStringLiteral("Verifique o número de vínculos informado na ficha porte da instituição antes de registrar "
                              "a RAIS negativa.");
    // As the last check, any RAIS data already stored for the report blocks the declaration.
    const DadosRaisExistentes e = ContarDadosRais(db, id);
    if (!e.vazio())
        return QStringLiteral("Esta prestação de contas já tem dados da RAIS; exclua-os antes de registrar a RAIS "
                              "negativa.");
    return {};
}

bool GravarRaisNegativa(QSqlDatabase db, int id, const QString &idUFEstado, QString *erro)
{
    // The check runs inside the transaction, so a refusal puts its message into *erro through e
    // and returns false before anything is written.
    return EmTransacao(db, [&](QString *e) {
        const QString motivo = VerificarRaisNegativa(db, id);
        if (!motivo.isEmpty()) {
            if (e)
                *e = motivo;
            return false;
        }
        const QSqlRecord c = cadastro(db, id);
        // When the seat's UF differs from idUFEstado, the municipality code comes from
        // EPUFMunicipio instead of SedeMunicipio.
        const QString municipio = c.value(QStringLiteral("SedeUF")).toString() != idUFEstado
                                      ? c.value(QStringLiteral("EPUFMunicipio")).toString()
                                      : c.value(QStringLiteral("SedeMunicipio")).toString();
        // A code with no match in Municipios stores a null municipality name instead of failing.
        const auto nome = LerLinhas(db, QStringLiteral("SELECT NomeMunicipio FROM Municipios WHERE IdMunicipio = :M"),
                                    {{QStringLiteral("M"), municipio}});
        QString cnpj = c.value(QStringLiteral("CNPJ")).toString();
        // Only '-', '.' and '/' are removed, so "12.345.678/0001-90" becomes "12345678000190".
        cnpj.remove(u'-').remove(u'.').remove(u'/');
        // The empty row a section may have added goes: it is not data.
        return Executar(db, QStringLiteral("DELETE FROM DadosRAIS1 WHERE IdPrestacao = :Id"), parametro(id), e)
               && InserirLinha(db, Esquema::Obter(u"DadosRAIS1"),
                               {{QStringLiteral("IdPrestacao"), id},
                                {QStringLiteral("CNPJ"), cnpj},
                                {QStringLiteral("RazaoSocial"), c.value(QStringLiteral("NomeEntidade"))},
                                {QStringLiteral("Prefixo"), QStringLiteral("99")},
                                {QStringLiteral("TipoRais"), 7},
                                {QStringLiteral("AnoBase"), c.value(QStringLiteral("Ano")).toString()},
                                {QStringLiteral("UF"), idUFEstado},
                                {QStringLiteral("Municipio"), nome.isEmpty() ? QVariant() : nome.first().value(0)}},
                               nullptr, e);
    }, erro);
}

bool ExcluirDeclaracaoRais(QSqlDatabase db, qint64 idRais, QString *erro)
{
    const QVariantMap p{{QStringLiteral("IdRAIS"), idRais}};
    return EmTransacao(db, [&](QString *e) {
        // Bonds are deleted before their establishment, inside one transaction. If either DELETE
        // fails, the lambda returns false.
        return Executar(db, QStringLiteral("DELETE FROM DadosRAIS2 WHERE idRAIS= :IdRAIS"), p, e)
               && Executar(db, QStringLiteral("DELETE FROM DadosRAIS1 WHERE idRAIS= :IdRAIS"), p, e);
    }, erro);
}

int ExcluirVinculosRepetidosRais(QSqlDatabase db, qint64 idRais, QString *erro)
{
    int excluidos = 0;
    const bool ok = EmTransacao(db, [&](QString *e) {
        QString falha;
        // Ordering by name, with IdFuncionario as the tiebreak, puts bonds with equal names next
        // to each other. Each row is compared only with the last kept row, so the lowest
        // IdFuncionario of a run survives.
        const auto linhas = LerLinhas(db,
                                      QStringLiteral("SELECT IdFuncionario, NomeEmpregado, CPF FROM DadosRAIS2 WHERE "
                                                     "IdRAIS = :IdRAIS ORDER BY NomeEmpregado COLLATE %1, IdFuncionario")
                                          .arg(QLatin1String(kColacao)),
                                      {{QStringLiteral("IdRAIS"), idRais}}, &falha);
        if (!falha.isEmpty()) {
            if (e)
                *e = falha;
            return false;
        }
        QString anterior;
        bool primeiro = true;
        for (const QSqlRecord &r : linhas) {
            // The key is name and CPF concatenated. anterior advances only on a kept row.
            const QString chave = r.value(1).toString() + r.value(2).toString();
            if (!primeiro && chave == anterior) {
                if (!Executar(db, QStringLiteral("DELETE FROM DadosRAIS2 WHERE IdFuncionario = :F"),
                              {{QStringLiteral("F"), r.value(0)}}, e))
                    return false;
                ++excluidos;
                continue;
            }
            anterior = chave;
            primeiro = false;
        }
        return true;
    }, erro);
    // -1 tells a failed transaction apart from zero deletions. The count is returned only when the
    // transaction succeeded.
    return ok ? excluidos : -1;
}

QString VerificarEsocial(QSqlDatabase db, int id)
{
    const QSqlRecord c = cadastro(db, id);
    // Both the trimmed name and the CNPJ digits are required. A missing report gives an empty
    // record, which fails the same test.
    if (c.value(QStringLiteral("NomeEntidade")).toString().trimmed().isEmpty()
        || TiraPontuacao(c.value(QStringLiteral("CNPJ")).toString()).isEmpty())
        return QStringLiteral("Preencha o nome e cnpj!");
    return {};
}

bool GravarTemEsocial(QSqlDatabase db, int id, bool desobrigada, QString *erro)
{
    // Stores "S" for exempt and "N" otherwise; RelatorioListaRais reads "S" to explain an empty
    // list. Without a DadosCadastrais row for the report, the UPDATE matches no row.
    return Executar(db, QStringLiteral("UPDATE DadosCadastrais SET TemEsocial = :T WHERE IdPrestacao = :Id"),
                    {{QStringLiteral("T"), desobrigada ? QStringLiteral("S") : QStringLiteral("N")},
                     {QStringLiteral("Id"), id}},
                    erro);
}

QStringList TextoDeclaracaoEsocial(const QString &nome, const QString &cnpj)
{
    // Returns the statement's lines in order, with the name and CNPJ inserted into the first. The
    // spaces around them are part of the text.
    return {QStringLiteral("     Declaramos para os devidos fins, que a ") + nome + QStringLiteral(" , CNPJ Nº ") + cnpj
                + QStringLiteral(" , com base no inciso III, do Art. 2º. da Portaria "),
            QStringLiteral("Nº. 716 de 04 de julho de 2019; no Art. 2º. da Portaria No. 1127 de 14 de outubro de 2019; "
                           "procedimento também estabelecido nos Parágrafos Terceiro e Quarto do Art. "),
            QStringLiteral("2º. da Portaria Nº. 6136, de 03 de março de 2020, todas do Ministério da Economia/Secretaria "
                           "Especial de Previdência e Trabalho, ESTÁ DESOBRIGADA de enviar a"),
            QStringLiteral(" declaração da RAIS, por meio do GDRAIS, a partir do ano-base de 2019.")};
}
