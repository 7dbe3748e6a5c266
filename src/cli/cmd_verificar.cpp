// zelpa-cli verificar: the verification of a report of the working database,
// or of an archive read into a temporary copy. One pendency per line on
// standard output (Tipo, Campo, Mensagem, Problema separated by tabs);
// exit 0 without errors, 3 with at least one "Erro", 1 when verification
// could not run.

#include "cli/comandos.h"
#include "cli/verificar_varios.h"
#include "store/dados.h"
#include "verify/verificacao.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kSaidaComErros = 3;

// A tab or line break typed into a name would break the line's columns.
QString semSeparadores(QString t)
{
    for (QChar &c : t)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return t;
}

} // namespace

void EscreverPendencias(const ListaPendencias &lista)
{
    for (const Pendencia &p : lista.Itens())
        Escrever(stdout, QStringList{semSeparadores(p.Tipo), semSeparadores(p.Campo), semSeparadores(p.Mensagem),
                                     p.Problema}
                             .join(QLatin1Char('\t')));
}

namespace {

int verificar(const QStringList &args)
{
    if (VerificacaoDeVarios(args))
        return VerificarVarios(args);
    if (args.size() != 1)
        return Uso();
    ListaPendencias lista;
    QString erro;
    ResultadoVerificacao r;
    int id = 0;
    if (LerInteiro(args[0], id)) {
        r = ExecutarVerificacao(Dados().db(), id, Dados().IdUFEstado, lista, &erro);
    } else {
        const QString arquivo = QDir(args[0]).absolutePath();
        if (!QFileInfo(arquivo).isFile())
            return Falhar(QStringLiteral("Arquivo não encontrado: %1").arg(args[0]));
        r = VerificarArquivoDpc(arquivo, lista, &erro);
    }
    if (r == ResultadoVerificacao::NaoExecutada)
        return Falhar(QStringLiteral("Não foi possível verificar a prestação de contas.\n") + erro);
    EscreverPendencias(lista);
    return r == ResultadoVerificacao::ComErros ? kSaidaComErros : SaidaOk;
}

RegistroComando rVerificar({QStringLiteral("verificar"), QStringLiteral("verificar ID|ARQUIVO.dpc|PASTA... [--planilha RESUMO.xlsx]"),
                            QStringLiteral("verifica uma prestação ou um arquivo e lista as pendências (vários: uma "
                                           "linha de resumo por prestação)"), true,
                            verificar});

} // namespace
