/*
 * Writes a report's delivery archive through the copy engine, checks it by extracting it and
 * comparing every copied table with the database, then records the delivery before the archive
 * gets its final name. GravarArquivoEntrega hands GravarArquivo a finishing step, and that step
 * runs in a fixed order: ConferirArquivoEntrega, LerDadosCarta and RetratoCarta, RegistrarEntrega,
 * TornarArquivoFinal, then ConfirmarEntrega. EntregarPrestacao runs the verification first and
 * writes only when it found no error. CodigoUltimaEntrega reads back the recorded deliveries.
 */
#include "delivery/entrega.h"

#include "delivery/carta.h"
#include "store/arquivos.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/entregas.h"
#include "store/schema.h"
#include "text/lista_ini.h"
#include "transfer/arquivo_dpc.h"
#include "transfer/paradox.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Put in front of the check's own reason when finalizar reports a failed read-back.
const QString kMsgConferencia = QStringLiteral(
    "O arquivo gravado não pôde ser lido de volta e foi apagado. Grave a prestação de contas novamente.");

// Lets callers write `return falhar(...)`: the text goes to *erro only when a pointer is given.
bool falhar(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
    return false;
}

// Rows of a report the archive must hold, by table.
qint64 linhasDaPrestacao(QSqlDatabase db, const Tabela &t, int idPrestacao, bool *ok)
{
    QString sql;
    // The catalogue and the plain tables use the same query; only DadosRAIS2 differs, counting
    // just the employees whose IdRAIS belongs to a declaration of this report.
    if (t.tipo == TipoTabela::Catalogo)
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdPrestacao = :id").arg(t.nome);
    else if (t.nome.compare(QLatin1String("DadosRAIS2"), Qt::CaseInsensitive) == 0)
        // Employees travel with their declaration.
        sql = QStringLiteral("SELECT COUNT(*) FROM DadosRAIS2 WHERE IdPrestacao = :id AND IdRAIS IN "
                             "(SELECT IdRais FROM DadosRAIS1 WHERE IdPrestacao = :id2)");
    else
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdPrestacao = :id").arg(t.nome);
    QSqlQuery q(db);
    // Both placeholders get the same id because the subquery needs its own name; the query's error
    // text is dropped. When the query fails or returns no row, *ok is false and 0 is returned.
    QString erro;
    *ok = Executar(q, sql, {{QStringLiteral("id"), idPrestacao}, {QStringLiteral("id2"), idPrestacao}}, &erro)
          && q.next();
    return *ok ? q.value(0).toLongLong() : 0;
}

} // namespace

bool ConferirArquivoEntrega(QSqlDatabase db, int idPrestacao, const QString &arquivo, const QString &codigo,
                            int retificadora, QString *erro)
{
    QString motivo;
    // The archive is extracted into this folder, which is thrown away when `descartavel` goes out
    // of scope.
    const auto descartavel = PastaDescartavel(QStringLiteral("conferencia"), &motivo);
    if (!descartavel)
        return falhar(erro, motivo);
    const QTemporaryDir &pasta = *descartavel;
    if (!ExtrairArquivoDpc(arquivo, SenhaArquivos(), pasta.path(), NomesArquivoPrestacao(), nullptr, &motivo))
        return falhar(erro, motivo);

    QStringList assinatura;
    if (!LerArquivoLista(QDir(pasta.path()).filePath(QStringLiteral("Zelpa.sgn")), &assinatura, &motivo))
        return falhar(erro, QStringLiteral("O arquivo não tem a assinatura Zelpa.sgn.\n") + motivo);
    // All three values must match exactly: the code, the amending answer as "0" or "1", and the
    // archive kind.
    if (ValorLista(assinatura, QStringLiteral("Assinatura")) != codigo
        || ValorLista(assinatura, QStringLiteral("Retificadora")) != QString::number(retificadora)
        || ValorLista(assinatura, QStringLiteral("Arquivo")) != QStringLiteral("Prestação de Contas"))
        return falhar(erro, QStringLiteral("A assinatura Zelpa.sgn do arquivo não confere com a prestação de contas."));

    // Only tables marked naCopia are checked. Each must be present, readable and hold exactly the
    // report's row count, and the first failure ends the check.
    for (const Tabela &t : Esquema::Tabelas()) {
        if (!t.naCopia)
            continue;
        const QString arq = LocalizarArquivoTabela(pasta.path(), t.nome, QStringLiteral(".DB"));
        if (arq.isEmpty())
            return falhar(erro, QStringLiteral("O arquivo não contém a tabela %1.").arg(t.nome));
        TabelaParadox lida;
        if (!LerTabelaParadox(arq, &lida, &motivo))
            return falhar(erro, motivo);
        bool ok = false;
        const qint64 esperado = linhasDaPrestacao(db, t, idPrestacao, &ok);
        if (!ok)
            return falhar(erro, QStringLiteral("Não foi possível contar as linhas de %1.").arg(t.nome));
        if (lida.linhas.size() != esperado)
            return falhar(erro, QStringLiteral("A tabela %1 do arquivo tem %2 linha(s); a prestação de contas tem %3.")
                                    .arg(t.nome).arg(lida.linhas.size()).arg(esperado));
        // The RETIFICADORA column is found case-insensitively, and the last match wins. The
        // catalogue's first row must carry the same amending answer that was asked for.
        if (t.tipo == TipoTabela::Catalogo) {
            int col = -1;
            for (int i = 0; i < lida.campos.size(); ++i)
                if (lida.campos[i].nome.compare(QLatin1String("RETIFICADORA"), Qt::CaseInsensitive) == 0)
                    col = i;
            if (col < 0 || lida.linhas.value(0).value(col).toInt() != retificadora)
                return falhar(erro, QStringLiteral("O cadastro da prestação no arquivo não indica se é retificadora."));
        }
    }
    return true;
}

bool GravarArquivoEntrega(int idPrestacao, const QString &pasta, int retificadora, ResultadoGravacao *resultado,
                          QString *erro, const ProgressoTransferencia &progresso)
{
    if (!Dados().EstadoConfigurado(erro))
        return false;
    QSqlDatabase db = Dados().db();
    // The archive is whole and read back under a temporary name in the
    // chosen folder. Checked against the report, recorded, renamed, and its
    // record confirmed with the report's code and amending answer: a stop at
    // any point leaves no archive, or an archive the report knows.
    auto finalizar = [&](const QString &gravado, const QString &destino, const QString &codigo, QString *e) {
        // GravarArquivo calls this with the temporary file. Checking comes before recording, and
        // recording before the rename, so a failed rename can still discard the record.
        progresso.mostrar(QStringLiteral("Conferindo o arquivo gravado. Aguarde..."));
        QString motivo;
        if (!ConferirArquivoEntrega(db, idPrestacao, gravado, codigo, retificadora, &motivo))
            return falhar(e, kMsgConferencia + QLatin1Char('\n') + motivo);
        DadosCarta carta;
        // The letter data are read with the new code, so the snapshot kept with the record prints
        // this archive's code.
        if (!LerDadosCarta(db, idPrestacao, codigo, carta, &motivo))
            return falhar(e, motivo);
        EntregaRegistrada registro;
        registro.IdPrestacao = idPrestacao;
        registro.Codigo = codigo;
        registro.DataHora = QDateTime::currentDateTime();
        registro.Arquivo = QFileInfo(destino).absoluteFilePath();
        registro.Retificadora = retificadora;
        registro.Carta = RetratoCarta(carta);
        if (!RegistrarEntrega(db, registro, &motivo))
            return falhar(e, QStringLiteral("A entrega não pôde ser registrada na prestação de contas e o arquivo não "
                                            "foi gravado. Grave a prestação de contas novamente.\n")
                                 + motivo);
        // On failure the record is discarded, so the report does not list an archive that is not
        // there.
        if (!TornarArquivoFinal(gravado, destino, false, &motivo)) {
            DescartarEntrega(db, registro.IdEntrega);
            return falhar(e, motivo);
        }
        // Should the confirmation fail, the record stays and is confirmed
        // when the deliveries are next read (the archive is there).
        ConfirmarEntrega(db, registro, nullptr);
        return true;
    };
    ResultadoGravacao r;
    if (!GravarArquivo(ModoEntrega, idPrestacao, pasta, retificadora, &r, erro, progresso, finalizar))
        return false;
    // *resultado is filled only when the whole write, finishing step included, succeeded.
    if (resultado)
        *resultado = r;
    return true;
}

QString CodigoUltimaEntrega(QSqlDatabase db, int idPrestacao)
{
    const QList<EntregaRegistrada> entregas = EntregasDaPrestacao(db, idPrestacao);
    // Takes the first entry of EntregasDaPrestacao as the latest delivery.
    return entregas.isEmpty() ? QString() : entregas.first().Codigo;
}

ResultadoEntrega EntregarPrestacao(QSqlDatabase db, int idPrestacao, const QString &idUFEstado,
                                   const QString &pasta, int retificadora, ListaPendencias &lista, QString *erro)
{
    ResultadoEntrega r;
    if (!Dados().EstadoConfigurado(erro))
        return r;
    r.verificacao = ExecutarVerificacao(db, idPrestacao, idUFEstado, lista, erro);
    // When the verification did not run, the result keeps its default situation, Falhou.
    if (r.verificacao == ResultadoVerificacao::NaoExecutada)
        return r;
    if (r.verificacao == ResultadoVerificacao::ComErros) {
        r.situacao = SituacaoEntrega::ComErros;
        return r;
    }
    // When writing fails, the situation stays Falhou and *erro holds the reason.
    if (GravarArquivoEntrega(idPrestacao, pasta, retificadora, &r.arquivo, erro))
        r.situacao = SituacaoEntrega::Gravada;
    return r;
}
