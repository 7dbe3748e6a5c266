// Statements on the command line: the blank form of a statement as a PDF
// file, and the list of statement screens.

#include "cli/comandos.h"
#include "print/formulario_demonstrativo.h"
#include "store/dados.h"
#include "store/totais.h"

#include <QDir>

namespace {

// A statement by index entry ("3.1.1") or class name.
const MembroDemonstrativo *membro(const QString &nome)
{
    // The index entry is tried first, then the class name. Null when neither matches, which
    // formulario turns into a usage error that points to the demonstrativos command.
    const MembroDemonstrativo *m = MembroPorIndice(nome);
    return m ? m : MembroPorClasse(nome);
}

int formulario(const QStringList &args)
{
    int id = 0;
    // Exactly three arguments: an integer report ID, the statement, and the output path.
    if (args.size() != 3 || !LerInteiro(args[0], id))
        return Uso();
    const MembroDemonstrativo *m = membro(args[1]);
    if (!m)
        return Uso(QStringLiteral("Demonstrativo desconhecido: %1 (veja zelpa-cli demonstrativos).").arg(args[1]));
    // A relative path is resolved against the current directory. On success the absolute path is
    // printed.
    const QString saida = QDir(args[2]).absolutePath();
    QString erro;
    if (!GravarFormularioDemonstrativoPdf(Dados().db(), id, *m, saida, &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    return SaidaOk;
}

int listar(const QStringList &args)
{
    // Takes no arguments; any argument is a usage error.
    if (!args.isEmpty())
        return Uso();
    // One tab-separated line per statement: the index entry ("-" when it has none), the class, the
    // title and its prefixes joined by commas.
    for (const MembroDemonstrativo &m : MembrosDemonstrativos())
        Escrever(stdout, QStringLiteral("%1\t%2\t%3\t%4")
                             .arg(m.indice.isEmpty() ? QStringLiteral("-") : m.indice, m.classe, m.titulo,
                                  m.prefixos.join(QLatin1Char(','))));
    return SaidaOk;
}

RegistroComando rFormulario({QStringLiteral("formulario"), QStringLiteral("formulario ID DEMONST SAIDA.pdf"),
                             QStringLiteral("grava em PDF o formulário em branco de um demonstrativo (pelo item do "
                                            "índice, como 3.1.1, ou pela classe)"),
                             true, formulario, true, false, true});
RegistroComando rDemonstrativos({QStringLiteral("demonstrativos"), QStringLiteral("demonstrativos"),
                                 QStringLiteral("lista os demonstrativos: item do índice, classe, título e contas"),
                                 false, listar});

} // namespace
