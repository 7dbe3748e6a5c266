// A sample report on the command line: a believable, consistent report for
// demonstrations, tests and benchmarks.

#include "amostra/amostra.h"
#include "cli/comandos.h"
#include "rais/exemplo_rais.h"
#include "store/dados.h"

namespace {

int exemplo(const QStringList &args)
{
    int ano = 0;
    bool grande = false;
    QStringList resto;
    for (const QString &a : args) {
        if (a == QLatin1String("--grande"))
            grande = true;
        else
            resto << a;
    }
    if (resto.size() != 1 || !LerInteiro(resto[0], ano))
        return Uso();
    QString erro;
    OpcoesExemplo opcoes;
    opcoes.grande = grande;
    opcoes.rais = ImportarRaisExemplo;   // the employees come from a RAIS file, through its reader
    const int id = CriarPrestacaoExemplo(Dados().db(), ano, opcoes, &erro);
    if (id < 0)
        return Falhar(erro);
    Escrever(stdout, QString::number(id));
    return SaidaOk;
}

RegistroComando rExemplo({QStringLiteral("exemplo"), QStringLiteral("exemplo ANO [--grande]"),
                          QStringLiteral("cria uma prestação de exemplo, com valores consistentes, e mostra a chave "
                                         "(--grande: todas as listas, 20.000 empregados e 20 MB de PDF)"),
                          true, exemplo});

} // namespace
