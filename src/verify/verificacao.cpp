#include "verify/verificacao.h"

#include "verify/regras.h"

#include "store/configuracao.h"
#include "store/dados.h"
#include "transfer/copia.h"

#include <QSqlQuery>
#include <QTemporaryDir>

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
    return q.exec() && q.next();
}

} // namespace

ResultadoVerificacao ExecutarVerificacao(QSqlDatabase db, int idPrestacao, const QString &idUFEstado,
                                         ListaPendencias &lista, QString *erro, const EtapasVerificacao &etapas)
{
    lista.Limpar();
    if (!prestacaoExiste(db, idPrestacao)) {
        if (erro)
            *erro = QStringLiteral("Prestação de contas não encontrada.");
        return ResultadoVerificacao::NaoExecutada;
    }
    // The rules compare totals that agree with the amounts entered, whatever
    // the sections last stored; a failure here does not stop verification.
    RecalcularTotais(db, idPrestacao, nullptr);

    DadosTabelas &d = DadosVerificacao();
    if (etapas.abrindo)
        etapas.abrindo(QStringLiteral("Abrindo os arquivos"), DadosTabelas::TotalPassos());
    const bool aberto = d.AbrirConsultas(db, idPrestacao, erro, etapas.passo);
    if (etapas.aberto)
        etapas.aberto();
    if (!aberto)
        return ResultadoVerificacao::NaoExecutada;

    ContextoPrestacao &ctx = Prestacao();
    if (ctx.PrestacaoAtual == idPrestacao) {
        ctx.VoluntariosPrestacao = d.TemVoluntarios();
        ctx.ClassificacaoPrestacao = d.Classificacao();
        ctx.EmpregadosPrestacao = d.NumeroEmpregados();
    }

    if (etapas.antesDasRegras)
        etapas.antesDasRegras();
    Verificacao v(d, lista, idUFEstado);
    try {
        ExecutarRegras(v, etapas.regras ? *etapas.regras : Catalogo(), etapas.regra);
    } catch (const ErroVerificacao &e) {
        if (erro)
            *erro = e.mensagem;
        return ResultadoVerificacao::NaoExecutada;
    }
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
    default:
        return {};
    }
}

ResultadoVerificacao VerificarArquivoDpc(const QString &arquivo, ListaPendencias &lista, QString *erro,
                                         const std::function<void(QSqlDatabase db, int idPrestacao)> &lida)
{
    lista.Limpar();
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar uma pasta temporária para ler o arquivo.");
        return ResultadoVerificacao::NaoExecutada;
    }
    // The archive is read into a working database of its own, in a data
    // folder of its own: the working database and its work folder are
    // never written.
    ContextoPrograma &p = Programa();
    const QString pastaDados = p.PastaDados;
    const bool estavaAberto = Dados().Aberto();
    const ContextoPrestacao contexto = Prestacao();
    Dados().FecharBanco();
    p.PastaDados = pasta.path();
    auto restaurar = [&] {
        Dados().FecharBanco();
        DadosVerificacao().Fechar();
        p.PastaDados = pastaDados;
        Prestacao() = contexto;
        if (estavaAberto)
            Dados().AbrirBanco(nullptr);
    };
    ResultadoVerificacao r = ResultadoVerificacao::NaoExecutada;
    QString motivo;
    if (Dados().AbrirBanco(&motivo)) {
        const int id = LerArquivo(ModoRestauracao, arquivo, &motivo);
        if (id >= 0 && lida)
            lida(Dados().db(), id);
        if (id >= 0)
            r = ExecutarVerificacao(Dados().db(), id, Dados().IdUFEstado, lista, &motivo);
    }
    restaurar();
    if (r == ResultadoVerificacao::NaoExecutada && erro)
        *erro = motivo;
    return r;
}
