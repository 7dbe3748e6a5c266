// The ECD on the command line: filling a report's statements from the
// organisation's ECD file, and the mapping file of its accounts.

#include "cli/comandos.h"
#include "ecd/importacao_ecd.h"
#include "store/dados.h"

#include <QDir>

namespace {

// Options may appear anywhere among the positional arguments. --mapa takes the next argument as
// the map path. A trailing --mapa with no value falls through to the "--" branch and is rejected
// as "Opção desconhecida: --mapa".
int ecd(const QStringList &args)
{
    bool substituir = false, conferir = false;
    QString mapa;
    QStringList resto;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--substituir"))
            substituir = true;
        else if (args[i] == QLatin1String("--conferir"))
            conferir = true;
        else if (args[i] == QLatin1String("--mapa") && i + 1 < args.size())
            mapa = QDir(args[++i]).absolutePath();
        else if (args[i].startsWith(QLatin1String("--")))
            return Uso(QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        else
            resto << args[i];
    }
    int id = 0;
    // Needs an integer ID and at least one ECD file.
    if (resto.size() < 2 || !LerInteiro(resto[0], id))
        return Uso();
    // Several files: the books of the year, combined.
    QStringList arquivos;
    for (qsizetype i = 1; i < resto.size(); ++i)
        arquivos << QDir(resto[i]).absolutePath();
    // --conferir only prepares the import with the map and prints the check of the file. It is
    // tested before the import, so it wins over --substituir.
    if (conferir) {
        const PreparacaoEcd p = PrepararImportacaoEcdComMapa(Dados().db(), id, arquivos, mapa, false);
        if (!p.ok())
            return Falhar(p.mensagem);
        Escrever(stdout, ConferenciaDoArquivoEcd(p));
        return SaidaOk;
    }
    const ImportacaoEcd r = ImportarArquivoEcd(Dados().db(), id, arquivos, mapa, substituir);
    // When the import fails because the report already had values, the message adds a hint to
    // rerun with --substituir.
    if (!r.ok)
        return Falhar(r.jaTinhaValores ? r.mensagem + QStringLiteral(" Use --substituir para trocá-los pelos do arquivo.")
                                       : r.mensagem);
    Escrever(stdout, r.mensagem);
    return SaidaOk;
}

// Takes exactly three arguments: the report ID, a single ECD file and the output CSV.
int ecdMapa(const QStringList &args)
{
    int id = 0;
    if (args.size() != 3 || !LerInteiro(args[0], id))
        return Uso();
    const PreparacaoEcd p = PrepararImportacaoEcd(Dados().db(), id, QDir(args[1]).absolutePath());
    if (!p.ok())
        return Falhar(p.mensagem);
    const QString saida = QDir(args[2]).absolutePath();
    QString erro;
    if (!GravarMapaEcdCsv(saida, p.itens, p.destinos, &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    // Accounts left without a program account only produce a warning on standard error. The path
    // is already on standard output and the exit code stays SaidaOk.
    if (const int n = p.semConta(); n > 0)
        Escrever(stderr, QStringLiteral("%1 conta(s) sem conta do programa (origem \"nenhuma\"): preencha a coluna "
                                        "conta_zelpa e importe com --mapa.").arg(n));
    return SaidaOk;
}

RegistroComando rEcd({QStringLiteral("ecd"),
                      QStringLiteral("ecd ID ARQUIVO [ARQUIVO...] [--mapa MAPA.csv] [--substituir] [--conferir]"),
                      QStringLiteral("preenche o Balanço, as Receitas e os Custos e Despesas com o arquivo da ECD "
                                     "(vários arquivos: os livros do ano, juntos; --mapa: contas da ECD -> contas do "
                                     "programa; --substituir: troca os valores que a prestação já tiver; --conferir: "
                                     "só confere o arquivo, sem gravar nada)"),
                      true, ecd, false});
RegistroComando rEcdMapa({QStringLiteral("ecd-mapa"), QStringLiteral("ecd-mapa ID ARQUIVO SAIDA.csv"),
                          QStringLiteral("grava o mapa das contas da ECD com saldo (conta lembrada ou sugerida pelo "
                                         "nome) para conferir e usar com ecd --mapa"),
                          true, ecdMapa, false});

} // namespace
