// Printouts on the command line: the representation letter with the
// delivery protocol, as a PDF file.

#include "cli/comandos.h"
#include "print/carta.h"
#include "store/dados.h"
#include "verify/entrega.h"

#include <QDir>
#include <QRegularExpression>

namespace {

int carta(const QStringList &args)
{
    int id = 0;
    if (args.size() < 2 || args.size() > 3 || !LerInteiro(args[0], id))
        return Uso();
    static const QRegularExpression seisDigitos(QStringLiteral("^\\d{6}$"));
    // A code without the output file is a usage error; without a code, the
    // code of the report's last delivery archive.
    if (args.size() == 2 && seisDigitos.match(args[1]).hasMatch())
        return Uso();
    const QString codigo = args.size() == 3 ? args[1] : CodigoUltimaEntrega(Dados().db(), id);
    if (args.size() == 2 && codigo.isEmpty())
        return Falhar(QStringLiteral("A prestação de contas %1 ainda não tem arquivo de entrega gravado.").arg(id));
    if (!seisDigitos.match(codigo).hasMatch())
        return Uso(QStringLiteral("O código do arquivo tem seis dígitos: %1").arg(codigo));
    const QString saida = QDir(args.last()).absolutePath();
    QString erro;
    if (!GravarCartaPdf(Dados().db(), id, codigo, saida, &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    return SaidaOk;
}

RegistroComando rCarta({QStringLiteral("carta"), QStringLiteral("carta ID [CODIGO] SAIDA.pdf"),
                        QStringLiteral("grava a carta de representação e o protocolo de entrega em PDF (sem código: o do último arquivo de entrega)"), true, carta, true, true, true,
                        QStringLiteral("CODIGO é o código de seis algarismos do arquivo de entrega, o mesmo dos "
                                       "seis últimos algarismos do nome do arquivo")});

} // namespace
