// zelpa-cli exportar: a read-only query written as a spreadsheet workbook,
// the same one the query generator's export writes.

#include "admin/core/consultas.h"
#include "admin/core/planilha.h"
#include "cli/comandos.h"

#include <QDir>
#include <QFile>

namespace {

int exportar(const QStringList &args)
{
    if (args.size() != 2)
        return Uso();
    const QString saida = QDir(args[1]).absolutePath();
    if (!saida.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return Uso(QStringLiteral("O arquivo de saída deve terminar em .xlsx: %1").arg(args[1]));
    QString erro;
    if (!ConexaoLeituraAdmin(&erro).isOpen())
        return Falhar(erro);
    int resultado = SaidaOk;
    {
        CursorConsulta cursor;
        if (!cursor.Abrir(ConexaoLeituraAdmin(&erro), args[0], &erro)) {
            resultado = Falhar(erro);
        } else {
            const ResultadoConsulta &d = cursor.Descricao();
            qint64 linhas = 0;
            const bool ok = GravarPlanilha(saida, ColunasPlanilha(d.colunas), [&](QVariantList &linha) {
                if (!cursor.Proxima(linha))
                    return false;
                for (qsizetype c = 0; c < linha.size(); ++c)
                    linha[c] = ValorExibido(d.colunas[c], linha[c]);
                return true;
            }, &linhas, &erro);
            if (!cursor.Erro().isEmpty()) {
                QFile::remove(saida);
                resultado = Falhar(cursor.Erro());
            } else if (!ok) {
                resultado = Falhar(erro);
            } else {
                if (!erro.isEmpty())
                    Escrever(stderr, erro);
                Escrever(stdout, QStringLiteral("%1\t%2").arg(saida).arg(linhas));
            }
        }
    }
    FecharConexaoLeituraAdmin();
    return resultado;
}

RegistroComando rExportar({QStringLiteral("exportar"), QStringLiteral("exportar \"SELECT ...\" SAIDA.xlsx"),
                           QStringLiteral("grava o resultado de uma consulta numa planilha"), true, exportar});

} // namespace
