/*
 * Runs the verification rules over one accounts submission and reports pendências and summary
 * messages. ExecutarVerificacao checks that the submission exists and recalculates its statements.
 * It then opens the shared DadosTabelas queries and runs the rules into a ListaPendencias,
 * classifying the outcome. VerificarArquivoDpc repoints the program's data folder to a disposable
 * one and restores an archive into a fresh database there. It verifies that database, then
 * switches back to the previous folder and database. Shared state is the DadosVerificacao tables
 * and Programa().PastaDados.
 */
#include "verify/verificacao.h"

#include "store/arquivos.h"
#include "verify/locais.h"

#include "verify/regras.h"

#include "store/configuracao.h"
#include "store/dados.h"
#include "store/demonstrativos.h"
#include "transfer/copia.h"

#include <QSqlQuery>
#include <QTemporaryDir>

// One DadosTabelas serves every verification. It is built on the first call, and
// VerificarArquivoDpc closes it when done.
DadosTabelas &DadosVerificacao()
{
    static DadosTabelas d;
    return d;
}

namespace {

bool prestacaoExiste(QSqlDatabase db, int idPrestacao)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM Prestacoes WHERE IdPrestacao = :id"));
    q.bindValue(QStringLiteral(":id"), idPrestacao);
    // A failed exec reads the same as a missing submission.
    return q.exec() && q.next();
}

} // namespace

ResultadoVerificacao ExecutarVerificacao(QSqlDatabase db, int idPrestacao, const QString &idUFEstado,
                                         ListaPendencias &lista, QString *erro, const EtapasVerificacao &etapas,
                                         ContextoPrestacao *contexto)
{
    // The list is cleared first, so an early NaoExecutada never leaves pendências from an earlier
    // run.
    lista.Limpar();
    if (!prestacaoExiste(db, idPrestacao)) {
        if (erro)
            *erro = QStringLiteral("Prestação de contas não encontrada.");
        return ResultadoVerificacao::NaoExecutada;
    }
    // The rules compare totals that agree with the amounts entered, whatever
    // the sections last stored; a failure here does not stop verification.
    RecalcularDemonstrativos(db, idPrestacao, nullptr);

    DadosTabelas &d = DadosVerificacao();
    // Each callback in etapas is optional and is called only when set. aberto runs whether or not
    // opening succeeded.
    if (etapas.abrindo)
        etapas.abrindo(QStringLiteral("Abrindo os arquivos"), DadosTabelas::TotalPassos());
    const bool aberto = d.AbrirConsultas(db, idPrestacao, erro, etapas.passo);
    if (etapas.aberto)
        etapas.aberto();
    if (!aberto)
        return ResultadoVerificacao::NaoExecutada;

    if (contexto) {
        contexto->VoluntariosPrestacao = d.TemVoluntarios();
        contexto->ClassificacaoPrestacao = d.Classificacao();
        contexto->EmpregadosPrestacao = d.NumeroEmpregados();
    }

    if (etapas.antesDasRegras)
        etapas.antesDasRegras();
    Verificacao v(d, lista, idUFEstado);
    try {
        // A rule list supplied in etapas replaces the full Catalogo.
        ExecutarRegras(v, etapas.regras ? *etapas.regras : Catalogo(), etapas.regra);
    } catch (const ErroVerificacao &e) {
        if (erro)
            *erro = e.mensagem;
        return ResultadoVerificacao::NaoExecutada;
    }
    // Any erro outranks warnings. With no erro, an empty list gives SemPendencias, and anything
    // else gives SoAvisos.
    if (lista.TemErro())
        return ResultadoVerificacao::ComErros;
    return lista.Vazia() ? ResultadoVerificacao::SemPendencias : ResultadoVerificacao::SoAvisos;
}

QString MensagemVerificacao(ResultadoVerificacao r)
{
    switch (r) {
    case ResultadoVerificacao::SemPendencias:
        return QStringLiteral("Não há pendências nesta prestação de contas");
    case ResultadoVerificacao::SoAvisos:
        return QStringLiteral("Não há pendências nesta prestação de contas. "
                              "Estes avisos não impedem sua entrega pelo ZELPA.");
    // ComErros and NaoExecutada have no message here.
    default:
        return {};
    }
}

namespace {

QString contagem(qsizetype n, const char *singular, const char *plural)
{
    // For example, n=1 gives "1 erro" and n=3 gives "3 erros". The words are read as UTF-8 because
    // of "seção".
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? singular : plural));
}

} // namespace

QString MensagemEntregaRecusada(const QList<Pendencia> &pendencias)
{
    // Only pendências whose Problema is kErro are counted; warnings are left out.
    const qsizetype erros = std::count_if(pendencias.cbegin(), pendencias.cend(),
                                          [](const Pendencia &p) { return p.Problema == kErro; });
    return QStringLiteral("A prestação de contas não foi gravada para entrega: %1.")
        .arg(contagem(erros, "erro", "erros"));
}

QString ResumoPendencias(const QList<Pendencia> &pendencias)
{
    qsizetype erros = 0, avisos = 0;
    // Totals are summed over the groups ContarPorEntrada returns, and the group count is reported
    // as sections. For example, this gives "2 erros e 1 aviso em 3 seções".
    const QList<ContagemEntrada> secoes = ContarPorEntrada(pendencias, {});
    for (const ContagemEntrada &c : secoes) {
        erros += c.erros;
        avisos += c.avisos;
    }
    return QStringLiteral("%1 e %2 em %3")
        .arg(contagem(erros, "erro", "erros"), contagem(avisos, "aviso", "avisos"),
             contagem(secoes.size(), "seção", "seções"));
}

ResultadoVerificacao VerificarArquivoDpc(const QString &arquivo, ListaPendencias &lista, QString *erro,
                                         const std::function<void(QSqlDatabase db, int idPrestacao)> &lida)
{
    lista.Limpar();
    // A throw-away data folder under the work folder, which no other
    // transfer empties while this one holds it (the start-up empties what a
    // stopped one left).
    const auto trava = TravarPastaTemporaria(erro);
    // The lock lives until return. On failure, the callee reports the reason through erro.
    if (!trava)
        return ResultadoVerificacao::NaoExecutada;
    const auto descartavel = PastaDescartavel(QStringLiteral("verificacao"), erro);
    if (!descartavel)
        return ResultadoVerificacao::NaoExecutada;
    const QTemporaryDir &pasta = *descartavel;
    // The archive is read into a working database of its own, in a data
    // folder of its own: the working database and its work folder are
    // never written.
    ContextoPrograma &p = Programa();
    const QString pastaDados = p.PastaDados;
    // The main database's open state is kept so it can be reopened afterwards.
    const bool estavaAberto = Dados().Aberto();
    Dados().FecharBanco();
    p.PastaDados = pasta.path();
    // Runs on every path once the folder is switched. It closes the archive database and the
    // shared tables before restoring the path, so nothing stays bound to the disposable folder.
    // The reopen discards any failure reason.
    auto restaurar = [&] {
        Dados().FecharBanco();
        DadosVerificacao().Fechar();
        p.PastaDados = pastaDados;
        if (estavaAberto)
            Dados().AbrirBanco(nullptr);
    };
    ResultadoVerificacao r = ResultadoVerificacao::NaoExecutada;
    QString motivo;
    if (Dados().AbrirBanco(&motivo)) {
        // A negative id means the read failed, with the reason in motivo. lida sees the restored
        // database before the rules run.
        const int id = LerArquivo(ModoRestauracao, arquivo, &motivo);
        if (id >= 0 && lida)
            lida(Dados().db(), id);
        if (id >= 0)
            r = ExecutarVerificacao(Dados().db(), id, Dados().IdUFEstado, lista, &motivo);
    }
    restaurar();
    // erro is written only when verification did not run. motivo then holds the reason from
    // opening, reading or ExecutarVerificacao.
    if (r == ResultadoVerificacao::NaoExecutada && erro)
        *erro = motivo;
    return r;
}
