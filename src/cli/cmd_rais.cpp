// RAIS on the command line: importing a declaration file into a report, and
// the RAIS list printout.

#include "cli/comandos.h"
#include "rais/importacao_rais.h"
#include "rais/lista_rais.h"
#include "store/dados.h"

#include <QDir>

#include <cstdio>

#include <unistd.h>

namespace {

// Arguments are split so that "--substituir" may stand anywhere among them. What remains must be
// exactly a report key followed by the declaration file.
int rais(const QStringList &args)
{
    bool substituir = false;
    QStringList resto;
    for (const QString &a : args) {
        if (a == QLatin1String("--substituir"))
            substituir = true;
        else
            resto << a;
    }
    // A missing argument, an extra one, or a key that is not an integer gives the usage line and
    // exit 2 before anything is read.
    int id = 0;
    if (resto.size() != 2 || !LerInteiro(resto[0], id))
        return Uso();
    // A large file takes a while: on a terminal, how much was read so far.
    int mostrado = -1;
    // Progress is drawn only when stderr is a terminal. Otherwise an empty ProgressoRais is
    // passed, and the import gets no callback to call.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const ProgressoRais progresso = !terminal ? ProgressoRais() : [&](qint64 lidos, qint64 total) {
        // Example: 512 bytes read of 2048 gives 25. A total of 0 gives 0 instead of dividing by
        // zero.
        const int pct = total > 0 ? int(lidos * 100 / total) : 0;
        // The line is redrawn only when the whole percentage changes. The leading "\r" makes each
        // update overwrite the previous one.
        if (pct == mostrado)
            return;
        mostrado = pct;
        std::fprintf(stderr, "\rLendo o arquivo da RAIS: %d%%", pct);
        std::fflush(stderr);
    };
    const ImportacaoRais r = ImportarArquivoRais(Dados().db(), id, resto[1], substituir, progresso);
    // mostrado stays -1 unless at least one percentage was printed. In that case the "\r" line is
    // ended so the final message starts on a line of its own.
    if (mostrado >= 0)
        std::fputs("\n", stderr);
    // When the report already had RAIS data and --substituir was not given, the message also names
    // the option that replaces that data.
    if (!r.ok)
        return Falhar(r.jaTinhaDados ? r.mensagem + QStringLiteral(" Use --substituir para trocá-los pelos do arquivo.")
                                     : r.mensagem);
    Escrever(stdout, r.mensagem);
    return SaidaOk;
}

int lista(const QStringList &args)
{
    int id = 0;
    if (args.size() != 2 || !LerInteiro(args[0], id))
        return Uso();
    // The PDF path is made absolute so the path written to stdout does not depend on the working
    // folder.
    const QString saida = QDir(args[1]).absolutePath();
    QString erro;
    // The report's existence is checked first, so a missing key gets this message and not whatever
    // GravarListaRaisPdf would say.
    if (LerLinhas(Dados().db(), QStringLiteral("SELECT 1 FROM Prestacoes WHERE IdPrestacao = :Id"),
                  {{QStringLiteral("Id"), id}}).isEmpty())
        return Falhar(QStringLiteral("Prestação não encontrada."));
    if (!GravarListaRaisPdf(Dados().db(), id, saida, &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    return SaidaOk;
}

RegistroComando rRais({QStringLiteral("rais"), QStringLiteral("rais ID ARQUIVO [--substituir]"),
                       QStringLiteral("importa o arquivo da declaração da RAIS na prestação (--substituir: troca os "
                                      "dados da RAIS que ela já tiver)"),
                       true, rais});
// The trailing flags follow ComandoCli's order: database needed, fonts needed, not read-only, and
// draws text. The last one makes main read the fonts on another thread ahead of time.
RegistroComando rLista({QStringLiteral("rais-lista"), QStringLiteral("rais-lista ID SAIDA.pdf"),
                        QStringLiteral("grava a relação de vínculos da RAIS em PDF"), true, lista, true, false, true});

} // namespace
