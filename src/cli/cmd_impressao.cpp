// Printouts on the command line: the representation letter with the
// delivery protocol, as a PDF file.

#include "cli/comandos.h"
#include "print/carta.h"
#include "store/dados.h"

#include <QDir>
#include <QRegularExpression>

namespace {

int carta(const QStringList &args)
{
    int id = 0;
    if (args.size() != 3 || !LerInteiro(args[0], id))
        return Uso();
    static const QRegularExpression seisDigitos(QStringLiteral("^\\d{6}$"));
    if (!seisDigitos.match(args[1]).hasMatch())
        return Uso(QStringLiteral("O código do arquivo tem seis dígitos: %1").arg(args[1]));
    const QString saida = QDir(args[2]).absolutePath();
    QString erro;
    if (!GravarCartaPdf(Dados().db(), id, args[1], saida, &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    return SaidaOk;
}

RegistroComando rCarta({QStringLiteral("carta"), QStringLiteral("carta ID CODIGO SAIDA.pdf"),
                        QStringLiteral("grava a carta de representação e o protocolo de entrega em PDF"), true, carta});

} // namespace
