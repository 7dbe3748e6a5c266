// zelpa-cli exportar: a read-only query written as a spreadsheet workbook,
// the same one the query generator's export writes.

#include "admin/core/consultas.h"
#include "admin/core/planilha.h"
#include "cli/comandos.h"
#include "store/banco.h"
#include "text/mensagens.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>

// Finds --tempo-limite and --max-linhas anywhere in args and removes each one with its value,
// leaving the positional arguments. A repeated option keeps the last value. The value must be a
// positive integer; seconds may not exceed 604800 (seven days). An option with no value after it
// fails, quoting an empty value.
bool LerLimitesLeitura(QStringList &args, LimitesLeitura &limites, QString *erro)
{
    for (qsizetype i = 0; i < args.size();) {
        const QString op = args[i];
        if (op != QLatin1String("--tempo-limite") && op != QLatin1String("--max-linhas")) {
            // i advances only past other arguments. After a removal, the next argument has already
            // moved into position i.
            ++i;
            continue;
        }
        bool ok = false;
        const qint64 n = i + 1 < args.size() ? args[i + 1].toLongLong(&ok) : 0;
        // "--max-linhas 0" fails here with "… (registros), não "0"". A non-numeric value fails
        // because ok stays false.
        if (!ok || n <= 0 || (op == QLatin1String("--tempo-limite") && n > 86400 * 7)) {
            if (erro)
                *erro = QStringLiteral("%1 espera um número inteiro positivo (%2), não \"%3\".")
                            .arg(op, op == QLatin1String("--tempo-limite") ? QStringLiteral("segundos")
                                                                          : QStringLiteral("registros"),
                                 i + 1 < args.size() ? TrechoMensagem(args[i + 1], 40) : QString());
            return false;
        }
        if (op == QLatin1String("--tempo-limite"))
            limites.segundos = int(n);
        else
            limites.linhas = n;
        args.remove(i, 2);
    }
    return true;
}

namespace {

int exportar(const QStringList &argumentos)
{
    QStringList args = argumentos;
    LimitesLeitura limites;
    // The default is set before parsing, so --max-linhas replaces it. An xlsx worksheet holds
    // 1,048,576 rows, and one is the header.
    limites.linhas = 1048575;       // the rows a worksheet holds below its header
    QString erroLimite;
    if (!LerLimitesLeitura(args, limites, &erroLimite))
        return Uso(erroLimite);
    // What remains must be the query and the output file.
    if (args.size() != 2)
        return Uso();
    const QString saida = QDir(args[1]).absolutePath();
    if (!saida.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return Uso(QStringLiteral("O arquivo de saída deve terminar em .xlsx: %1").arg(args[1]));
    QString erro;
    // Opening the read connection first reports a connection failure before any query or file
    // work.
    if (!ConexaoLeituraAdmin(&erro).isOpen())
        return Falhar(erro);
    // The inner block ends cursor and vigia before FecharConexaoLeituraAdmin closes the connection
    // they use.
    int resultado = SaidaOk;
    {
        CursorConsulta cursor;
        VigiaLeitura vigia(ConexaoLeituraAdmin(&erro), limites);
        if (!cursor.Abrir(ConexaoLeituraAdmin(&erro), args[0], &erro)) {
            // If the cursor cannot open, the watcher's stop reason, such as an exceeded limit, is
            // reported ahead of the cursor's own error.
            resultado = Falhar(vigia.Parado() ? vigia.Motivo() : erro);
        } else {
            const ResultadoConsulta &d = cursor.Descricao();
            qint64 linhas = 0;
            // A query cut short by a limit leaves no workbook, and an
            // earlier file of that name as it was.
            ProgressoPlanilha progresso;
            progresso.interrompida = [&] { return vigia.Parado() ? vigia.Motivo() : cursor.Erro(); };
            // The row callback ends the sheet when the cursor has no more rows or the watcher
            // refuses another row. Each value is converted to its displayed form for its column.
            const bool ok = GravarPlanilha(saida, ColunasPlanilha(d.colunas), [&](QVariantList &linha) {
                if (!cursor.Proxima(linha) || !vigia.Linha())
                    return false;
                for (qsizetype c = 0; c < linha.size(); ++c)
                    linha[c] = ValorExibido(d.colunas[c], linha[c]);
                return true;
            }, &linhas, &erro, progresso, QFileInfo(saida).completeBaseName());
            // A stop by a limit or a cursor error is checked before the write result. A cut query
            // therefore fails with that reason even when GravarPlanilha returned true.
            if (vigia.Parado() || !cursor.Erro().isEmpty()) {
                resultado = Falhar(vigia.Parado() ? vigia.Motivo() : cursor.Erro());
            } else if (!ok) {
                resultado = Falhar(erro);
            } else {
                // On success, a message left in erro is printed as a warning on standard error.
                if (!erro.isEmpty())
                    Escrever(stderr, erro);
                // Standard output gets the absolute path, a tab and the number of rows written.
                Escrever(stdout, QStringLiteral("%1\t%2").arg(saida).arg(linhas));
            }
        }
    }
    // The connection is closed on every path that got past the opening check.
    FecharConexaoLeituraAdmin();
    return resultado;
}

RegistroComando rExportar({QStringLiteral("exportar"),
                           QStringLiteral("exportar \"SELECT ...\" SAIDA.xlsx [--tempo-limite SEGUNDOS] [--max-linhas N]"),
                           QStringLiteral("grava o resultado de uma consulta numa planilha"), true, exportar, true, false, false,
                           QStringLiteral("--max-linhas e --tempo-limite como em consulta (sem --max-linhas, "
                                          "1.048.575 registros, o limite de uma planilha); cortada, a consulta não "
                                          "deixa arquivo")});

} // namespace
