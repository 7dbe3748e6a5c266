// zelpa-cli verificar: the verification of a report of the working database,
// or of an archive read into a temporary copy. One pendency per line on
// standard output (Tipo, Campo, Mensagem, Problema separated by tabs);
// exit 0 without errors, 3 with at least one "Erro", 1 when verification
// could not run. With --por-secao: the errors and warnings of each index
// entry that has any, in index order (the counts the program's index shows).

#include "store/indice.h"
#include "cli/comandos.h"
#include "cli/verificar_varios.h"
#include "store/dados.h"
#include "verify/locais.h"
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

// The captions of the report's index, in order (the complete index for an
// archive, whose report is not in the working database).
QStringList ordemDoIndice(int idPrestacao)
{
    QStringList linhas = LinhasIndiceCompleto();
    ResumoPrestacao r;
    if (idPrestacao >= 0 && Dados().qPrestacoesView(idPrestacao, r)) {
        CondicoesIndice c;
        c.Ano = r.Ano;
        c.UFSede = r.SedeUF;
        c.IdUFEstado = Dados().IdUFEstado;
        c.Classificacao = r.ClassificacaoSociedade.toInt();
        c.Empregados = r.NumeroEmpregados.toInt();
        c.Voluntarios = r.TemVoluntarios.toInt();
        linhas = GerarLinhasIndice(c);
    }
    QStringList l;
    for (const EntradaIndice &e : LerEntradasIndice(linhas))
        l << e.Texto();
    return l;
}

void escreverPorSecao(const ListaPendencias &lista, int idPrestacao)
{
    Escrever(stdout, QStringLiteral("Legenda\tErros\tAvisos"));
    for (const ContagemEntrada &c : ContarPorEntrada(lista.Itens(), ordemDoIndice(idPrestacao)))
        Escrever(stdout, QStringList{c.entrada, QString::number(c.erros), QString::number(c.avisos)}
                             .join(QLatin1Char('\t')));
}

int verificar(QStringList args)
{
    const bool porSecao = args.removeAll(QStringLiteral("--por-secao")) > 0;
    if (VerificacaoDeVarios(args)) {
        if (porSecao)
            return Uso(QStringLiteral("--por-secao vale para uma prestação ou um arquivo só."));
        return VerificarVarios(args);
    }
    if (args.size() != 1)
        return Uso();
    ListaPendencias lista;
    QString erro;
    ResultadoVerificacao r;
    int id = -1;
    if (LerInteiro(args[0], id)) {
        r = ExecutarVerificacao(Dados().db(), id, Dados().IdUFEstado, lista, &erro);
    } else {
        const QString arquivo = QDir(args[0]).absolutePath();
        if (!QFileInfo(arquivo).isFile())
            return Falhar(QStringLiteral("Arquivo não encontrado: %1").arg(args[0]), Falha::NaoEncontrado);
        r = VerificarArquivoDpc(arquivo, lista, &erro);
        id = -1;
    }
    if (r == ResultadoVerificacao::NaoExecutada)
        return Falhar(QStringLiteral("Não foi possível verificar a prestação de contas.\n") + erro);
    if (porSecao)
        escreverPorSecao(lista, id);
    else
        EscreverPendencias(lista);
    return r == ResultadoVerificacao::ComErros ? kSaidaComErros : SaidaOk;
}

RegistroComando rVerificar({QStringLiteral("verificar"), QStringLiteral("verificar ID|ARQUIVO.dpc|PASTA... [--por-secao] [--planilha RESUMO.xlsx]"),
                            QStringLiteral("verifica uma prestação ou um arquivo e lista as pendências (vários: uma "
                                           "linha de resumo por prestação)"), true,
                            verificar, true, false, false,
                            QStringLiteral("a prestação é verificada com os totais recalculados e gravados; o "
                                           "arquivo .dpc, numa cópia descartada. Uma pendência por linha: Tipo, "
                                           "Campo, Mensagem e Problema separados por tabulação; sai com 3 quando "
                                           "há pendência do tipo \"Erro\". --por-secao: Legenda, Erros e Avisos separados por tabulação, uma linha por entrada "
                                           "do índice com pendências, na ordem do índice. Várias prestações, arquivos "
                                           "ou pastas de arquivos: uma linha de resumo por prestação, verificadas em "
                                           "todos os núcleos; --planilha grava a pasta de trabalho com as planilhas "
                                           "\"Resumo\" e \"Pendências\"")});

} // namespace
