// Printouts on the command line: the representation letter with the
// delivery protocol, as a PDF file.

#include "cli/comandos.h"
#include "delivery/carta.h"
#include "delivery/entrega.h"
#include "store/dados.h"
#include "store/entregas.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

int carta(const QStringList &args)
{
    int id = 0;
    if (args.size() < 2 || args.size() > 3 || !LerInteiro(args[0], id))
        return Uso();
    static const QRegularExpression seisDigitos(QStringLiteral("^\\d{6}$"));
    // A code without the output file is a usage error; without a code, the
    // code of the report's last delivery.
    if (args.size() == 2 && seisDigitos.match(args[1]).hasMatch())
        return Uso();
    if (args.size() == 3 && !seisDigitos.match(args[1]).hasMatch())
        return Uso(QStringLiteral("O código do arquivo tem seis dígitos: %1").arg(args[1]));
    QString erro;
    if (!Dados().EstadoConfigurado(&erro))
        return Falhar(erro);
    // Only the code of a delivery of this report: the letter is matched to
    // its archive by the code.
    const QList<EntregaRegistrada> entregas = EntregasDaPrestacao(Dados().db(), id);
    if (entregas.isEmpty())
        return Falhar(QStringLiteral("A prestação de contas %1 ainda não tem arquivo de entrega gravado. Grave-a para "
                                     "entrega (zelpa-cli entregar) e a carta será impressa com o código do arquivo.")
                          .arg(id));
    const QString codigo = args.size() == 3 ? args[1] : entregas.first().Codigo;
    if (std::none_of(entregas.cbegin(), entregas.cend(), [&](const EntregaRegistrada &e) { return e.Codigo == codigo; })) {
        QStringList codigos;
        for (const EntregaRegistrada &e : entregas)
            codigos << e.Codigo;
        return Falhar(QStringLiteral("O código %1 não é de um arquivo de entrega da prestação de contas %2. "
                                     "Códigos gravados para entrega: %3.")
                          .arg(codigo).arg(id).arg(codigos.join(QStringLiteral(", "))));
    }
    const QString saida = QDir(args.last()).absolutePath();
    if (!GravarCartaPdf(Dados().db(), id, codigo, saida, &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    return SaidaOk;
}

RegistroComando rCarta({QStringLiteral("carta"), QStringLiteral("carta ID [CODIGO] SAIDA.pdf"),
                        QStringLiteral("grava a carta de representação e o protocolo de entrega em PDF (só o código de uma entrega gravada; sem código: o da última)"), true, carta, true, true, true,
                        QStringLiteral("CODIGO é o código de seis algarismos de um arquivo de entrega gravado desta "
                                       "prestação de contas, o mesmo dos seis últimos algarismos do nome do arquivo; "
                                       "outro código é recusado")});

} // namespace
