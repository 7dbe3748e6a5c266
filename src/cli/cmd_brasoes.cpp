// The neutral state emblems shipped with the reference data, drawn and
// PNG-encoded once by the maintainers instead of at every database creation.

#include "cli/comandos.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "text/csv.h"
#include "text/mensagens.h"

#include <QDir>
#include <QSaveFile>

namespace {

// Takes exactly one argument, the output CSV; any other count is a usage error. Reads UF.csv from
// the installed files, which must have a SIGLA column, and writes a header then one "SIGLA,BRASAO"
// row per state.
int brasoes(const QStringList &args)
{
    if (args.size() != 1)
        return Uso();
    const QString uf = QDir(PastaArquivosInstalados()).filePath(QStringLiteral("ref/UF.csv"));
    TabelaCsv csv;
    QString erro;
    if (!LerArquivoCsv(uf, csv, &erro))
        return Falhar(erro);
    const int sigla = csv.coluna(QStringLiteral("SIGLA"));
    if (sigla < 0)
        return Falhar(QStringLiteral("%1 não tem a coluna SIGLA.").arg(uf));
    QByteArray texto = "SIGLA,BRASAO\n";
    for (const QStringList &l : std::as_const(csv.linhas))
        texto += l[sigla].toLatin1() + ',' + BrasaoNeutro(l[sigla]).toBase64() + '\n';
    QSaveFile f(args[0]);
    // Every byte must be written before commit. Otherwise QSaveFile discards the temporary file
    // and leaves an existing target as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        return Falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(args[0], MotivoFalhaArquivo(f)));
    return SaidaOk;
}

RegistroComando rBrasoes({QStringLiteral("brasoes"), QStringLiteral("brasoes ARQUIVO.csv"),
                          QStringLiteral("grava os brasões neutros dos estados (PNG em base64) para os dados de referência"),
                          false, brasoes});

} // namespace
