// Transfers on the command line: backup, restore, previous-year recovery,
// clearing of statements and recomputation of totals.

#include "cli/comandos.h"
#include "store/dados.h"
#include "store/demonstrativos.h"
#include "transfer/copia.h"

#include "text/mensagens.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Why the archive given cannot be read; an empty message when it can.
Erro ConferirArquivoDeEntrada(const QString &caminho)
{
    // The name is shortened by TrechoMensagem and given native separators, so a very long path
    // does not swamp the message.
    const QFileInfo info(caminho);
    const QString nome = QDir::toNativeSeparators(TrechoMensagem(caminho, 200));
    // A folder is tested before existence because a folder also exists. A folder maps to
    // Falha::Outra (exit 1), while a missing path maps to Falha::NaoEncontrado (exit 4).
    if (info.isDir())
        return {Falha::Outra, QStringLiteral("%1 é uma pasta; indique o arquivo de backup ou de prestação de contas "
                                             "(.dpc) que está nela.").arg(nome)};
    if (!info.exists())
        return {Falha::NaoEncontrado, QStringLiteral("Arquivo não encontrado: %1").arg(nome)};
    // An empty message means the archive can be read; ler tests exactly that.
    return {Falha::Nenhuma, {}};
}

int backup(const QStringList &args)
{
    int id = 0;
    if (args.size() != 2 || !LerInteiro(args[0], id))
        return Uso();
    ResultadoGravacao r;
    QString erro;
    Falha tipo = Falha::Outra;
    // ModoBackup writes into the given folder. On failure, tipo carries the kind, and Falhar turns
    // it into the exit code through SaidaDeFalha. On success, the file actually written
    // (r.arquivo) goes to stdout.
    if (!GravarArquivo(ModoBackup, id, QDir(args[1]).absolutePath(), 0, &r, &erro, {}, {}, &tipo))
        return Falhar(erro, tipo);
    Escrever(stdout, r.arquivo);
    return SaidaOk;
}

// This is shared by "restaurar" and "recuperar". The lambdas in the registrations choose the mode;
// the reading itself is the same for both.
int ler(int modo, const QStringList &args)
{
    if (args.size() != 1)
        return Uso();
    if (const Erro e = ConferirArquivoDeEntrada(args[0]); !e.mensagem.isEmpty())
        return Falhar(e);
    QString erro;
    QStringList avisos;
    Falha tipo = Falha::Outra;
    const int id = LerArquivo(modo, QDir(args[0]).absolutePath(), &erro, {}, &avisos, &tipo);
    // A negative key from LerArquivo means the reading failed. The kind of failure it reported
    // decides the exit code.
    if (id < 0)
        return Falhar(erro, tipo);
    // Warnings go to stderr so that stdout holds only the new report's key, which a script can
    // capture.
    if (!avisos.isEmpty())
        Escrever(stderr, avisos.join(QLatin1Char('\n')));
    Escrever(stdout, QString::number(id));
    return SaidaOk;
}

int apagarContas(const QStringList &args)
{
    int id = 0;
    // Anything other than "--sim" as a second argument is a usage error, not a silent refusal.
    if (args.isEmpty() || args.size() > 2 || !LerInteiro(args[0], id)
        || (args.size() == 2 && args[1] != QLatin1String("--sim")))
        return Uso();
    // Without --sim, the warning is shown and the exit is 1. ApagarContasDemonstrativos is never
    // reached, so nothing is deleted.
    if (args.size() == 1)
        return Falhar(QStringLiteral("Esta operação irá EXCLUIR TODAS as contas dos demonstrativos financeiros "
                                     "e recriá-las.\nConfirme com --sim."));
    QString erro;
    if (!ApagarContasDemonstrativos(Dados().db(), id, &erro))
        return Falhar(erro);
    return SaidaOk;
}

int recalcular(const QStringList &args)
{
    int id = 0;
    if (args.size() != 1 || !LerInteiro(args[0], id))
        return Uso();
    QString erro;
    if (!RecalcularDemonstrativos(Dados().db(), id, &erro))
        return Falhar(erro);
    return SaidaOk;
}

// "backup" is not among the commands main locks by report key. Only "recalcular", "apagar-contas"
// and "recuperar" of this file are.
RegistroComando rBackup({QStringLiteral("backup"), QStringLiteral("backup ID PASTA"),
                         QStringLiteral("grava o backup de uma prestação e mostra o arquivo"), true, backup});
RegistroComando rRestaurar({QStringLiteral("restaurar"), QStringLiteral("restaurar ARQUIVO"),
                            QStringLiteral("restaura um backup como nova prestação e mostra a chave"), true,
                            [](const QStringList &a) { return ler(ModoRestauracao, a); }});
RegistroComando rRecuperar({QStringLiteral("recuperar"), QStringLiteral("recuperar ARQUIVO"),
                            QStringLiteral("inicia o ano seguinte a partir de um arquivo e mostra a chave"), true,
                            [](const QStringList &a) { return ler(ModoRecuperacao, a); }});
RegistroComando rApagar({QStringLiteral("apagar-contas"), QStringLiteral("apagar-contas ID --sim"),
                         QStringLiteral("apaga e recria vazias as contas dos demonstrativos"), true, apagarContas,
                         true, false, false, QStringLiteral("sem --sim nada é apagado")});
RegistroComando rRecalcular({QStringLiteral("recalcular"), QStringLiteral("recalcular ID"),
                             QStringLiteral("recalcula os totais, percentuais e espelhos de todos os demonstrativos"), true, recalcular});

} // namespace
