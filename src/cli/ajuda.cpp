// The help screen and the manual page of zelpa-cli, both written from the
// same tables: the commands as they registered themselves (usage line,
// description, detail), the program's options and its exit codes. The build
// writes the manual page with `zelpa-cli --pagina-manual ARQUIVO`, so the
// two cannot list different commands.

#include "cli/comandos.h"

#include "text/mensagens.h"

#include <QSaveFile>

namespace {

// One row of a two-column table, a usage text and its description. Both are UTF-8 literals that
// pass through texto, and the help screen and the manual page read the same rows.
struct Entrada {
    const char *uso;
    const char *descricao;
};

// Options read before the command.
const Entrada kOpcoes[] = {
    {"--pasta PASTA",
     "pasta do programa, com Zelpa.cfg e a pasta Dados; sem ela vale a variável ZELPA_PASTA, senão "
     "$XDG_DATA_HOME/zelpa (ou ~/.local/share/zelpa)"},
    {"--estado UF", "sigla do Estado cujo Ministério Público recebe a prestação (grava a chave Estado de Zelpa.cfg)"},
    {"-h, --help, --ajuda", "mostra esta ajuda na saída padrão"},
    {"--pagina-manual ARQUIVO", "grava a página de manual (formato man) do zelpa-cli, escrita a partir desta ajuda"},
};

// Exit codes. The uso field holds the code as text for the first column. Code 3 is the value
// entregar returns as kSaidaComErros.
const Entrada kSaidas[] = {
    {"0", "a operação foi feita"},
    {"1", "a operação foi recusada ou falhou por um motivo não listado abaixo (a mensagem, em português, vai para a saída de erros)"},
    {"2", "argumentos errados: o comando ou a opção não existe, falta um argumento ou ele não é válido; "
          "nada foi alterado"},
    {"3", "verificar e entregar: a prestação tem ao menos uma pendência do tipo \"Erro\" (entregar não grava "
          "nada)"},
    {"4", "o arquivo ou a pasta indicada não existe"},
    {"5", "outro programa está gravando na pasta de dados ou usando a prestação: tente novamente quando ele "
          "terminar"},
    {"6", "não foi possível ler ou gravar: disco cheio, disco ou pasta somente para leitura, falta de permissão "
          "ou falha do dispositivo"},
    {"7", "o arquivo (banco de dados ou arquivo de transferência) está danificado ou não é do Zelpa"},
};

// Total width of the help screen. Descriptions wrap at kLargura minus the indent: the widest
// option usage, "--pagina-manual ARQUIVO", is 23 characters, so the indent is 2 + 23 + 2 = 27 and
// option descriptions wrap at 52 columns.
constexpr int kLargura = 79;          // columns of the help screen
// A usage longer than this does not widen the column. It gets a line of its own, as the long ecd
// and exportar usages do, so one long command cannot squeeze every description.
constexpr int kColunaMaxima = 34;     // widest usage column before the text

// Converts the tables' literals, which carry accented Portuguese, from UTF-8 to QString.
QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

// Words of `texto` in lines of at most `largura` characters.
QStringList quebrar(const QString &texto, int largura)
{
    // Lines are filled greedily, one word at a time. Empty text gives an empty list, and tabela
    // makes up for that.
    QStringList linhas;
    QString atual;
    // Empty parts are skipped, so runs of spaces collapse to one. Only spaces split words.
    for (const QString &palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word moves to a new line only when the current line is not empty. A word longer than
        // largura therefore takes a line alone, uncut, and no empty line is emitted. With largura
        // 10 and "abc defg hij", "abc defg" (8) plus 1 plus 3 gives 12, so "hij" starts a new
        // line.
        if (!atual.isEmpty() && atual.size() + 1 + palavra.size() > largura) {
            linhas << atual;
            atual.clear();
        }
        atual += (atual.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
    }
    if (!atual.isEmpty())
        linhas << atual;
    return linhas;
}

// "  uso   descrição", the description wrapped in its column; a usage wider
// than the column puts the description on the lines below it.
void tabela(QString &saida, const QList<QPair<QString, QString>> &linhas)
{
    // The column is as wide as the widest usage of at most kColunaMaxima characters. It stays 0
    // when every usage is longer.
    int coluna = 0;
    for (const auto &[uso, descricao] : linhas)
        if (uso.size() <= kColunaMaxima)
            coluna = std::max(coluna, int(uso.size()));
    // The indent of a wrapped line is a two-space margin, the column, then a two-space gap.
    const int recuo = 2 + coluna + 2;
    for (const auto &[uso, descricao] : linhas) {
        QStringList texto = quebrar(descricao, kLargura - recuo);
        // An empty description still needs one element, because takeFirst below must not run on an
        // empty list.
        if (texto.isEmpty())
            texto << QString();
        // Because coluna covers every usage of at most kColunaMaxima characters, this is true
        // exactly for usages longer than kColunaMaxima. Those are printed alone, with the whole
        // description indented below.
        if (uso.size() > coluna) {
            saida += QStringLiteral("  ") + uso + QLatin1Char('\n');
            for (const QString &l : texto)
                saida += QString(recuo, QLatin1Char(' ')) + l + QLatin1Char('\n');
            continue;
        }
        // Padding to coluna + 2 makes the first description line start at the same indent as its
        // continuation lines.
        saida += QStringLiteral("  ") + uso.leftJustified(coluna + 2) + texto.takeFirst() + QLatin1Char('\n');
        for (const QString &l : texto)
            saida += QString(recuo, QLatin1Char(' ')) + l + QLatin1Char('\n');
    }
}

// Text for roff: backslashes, hyphens and quotes escaped, no line taken
// for a request.
QString roff(QString t)
{
    // Backslashes go first. Otherwise the backslashes added for hyphens and quotes would be
    // escaped again and print as literal text.
    t.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    t.replace(QLatin1Char('-'), QLatin1String("\\-"));
    t.replace(QLatin1Char('"'), QLatin1String("\\(dq"));
    // A line starting with '.' or '\'' would be read by roff as a request. The zero-width \& in
    // front makes it plain text.
    QStringList linhas = t.split(QLatin1Char('\n'));
    for (QString &l : linhas)
        if (l.startsWith(QLatin1Char('.')) || l.startsWith(QLatin1Char('\'')))
            l.prepend(QLatin1String("\\&"));
    return linhas.join(QLatin1Char('\n'));
}

// A sentence: upper-case start, full stop at the end.
QString frase(QString t)
{
    // Surrounding blanks are trimmed first. Empty text is returned as is, before t[0] is read.
    t = t.trimmed();
    if (t.isEmpty())
        return t;
    t[0] = t[0].toUpper();
    // An existing full stop is not doubled. "mostra esta ajuda" becomes "Mostra esta ajuda.".
    if (!t.endsWith(QLatin1Char('.')))
        t += QLatin1Char('.');
    return t;
}

} // namespace

// Builds three tables in order: options, commands in the order ComandosRegistrados yields them,
// then exit codes. It ends with a pointer to the manual page.
QString TextoAjuda()
{
    QString s = QStringLiteral("uso: zelpa-cli [--pasta PASTA] [--estado UF] COMANDO [ARGUMENTOS]\n\nopções:\n");
    QList<QPair<QString, QString>> linhas;
    for (const Entrada &o : kOpcoes)
        linhas.append({texto(o.uso), texto(o.descricao)});
    tabela(s, linhas);
    s += QStringLiteral("\ncomandos:\n");
    linhas.clear();
    // Hidden commands are left out. PaginaManual applies the same filter, so the two outputs list
    // the same commands.
    for (const auto &[nome, c] : ComandosRegistrados())
        if (!c.oculto)
            linhas.append({c.uso, c.descricao});
    tabela(s, linhas);
    s += QStringLiteral("\ncódigos de saída:\n");
    linhas.clear();
    for (const Entrada &e : kSaidas)
        linhas.append({texto(e.uso), texto(e.descricao)});
    tabela(s, linhas);
    s += QStringLiteral("\nMais detalhes: man zelpa-cli\n");
    return s;
}

// Builds the man page one roff line at a time. Free text goes through roff, and fixed request
// lines are written already escaped (the \\- in the name line).
QString PaginaManual()
{
    QString s;
    const auto linha = [&s](const QString &t) { s += t + QLatin1Char('\n'); };
    // The .TH fields are the page name, section 1, an empty date, the source string and the
    // manual's title.
    linha(QStringLiteral(".TH ZELPA\\-CLI 1 \"\" \"Zelpa %1\" \"Comandos do usuário\"").arg(roff(QStringLiteral(ZELPA_VERSAO))));
    linha(QStringLiteral(".SH NOME"));
    linha(QStringLiteral("zelpa\\-cli \\- operações do Zelpa pela linha de comando"));
    linha(QStringLiteral(".SH SINOPSE"));
    linha(QStringLiteral("\\fBzelpa\\-cli\\fR [\\fB\\-\\-pasta\\fR \\fIPASTA\\fR] [\\fB\\-\\-estado\\fR \\fIUF\\fR] "
                         "\\fICOMANDO\\fR [\\fIARGUMENTOS\\fR...]"));
    // .br breaks the line between the two forms of the synopsis.
    linha(QStringLiteral(".br"));
    linha(QStringLiteral("\\fBzelpa\\-cli \\-\\-help\\fR"));
    linha(QStringLiteral(".SH DESCRIÇÃO"));
    linha(roff(QStringLiteral(
        "zelpa-cli executa, sem janelas, as operações do Zelpa sobre as prestações de contas guardadas no banco "
        "de dados de trabalho: criar, listar, excluir, verificar, gravar para entrega, imprimir, gravar e "
        "restaurar backups, recuperar o ano anterior, importar a RAIS e exportar consultas. Serve a scripts, a "
        "escritórios de contabilidade e aos testes do programa.")));
    linha(QStringLiteral(".PP"));
    linha(roff(QStringLiteral("Toda mensagem de erro é escrita em português na saída de erros; nada é alterado "
                              "quando um argumento está errado. Os arquivos gravados ficam inteiros ou não "
                              "ficam: nenhum arquivo pela metade é deixado no destino.")));
    linha(QStringLiteral(".SH OPÇÕES"));
    // Each entry becomes a .TP tagged paragraph: the bold usage is the tag, and the description,
    // turned into a sentence, is the body.
    for (const Entrada &o : kOpcoes) {
        linha(QStringLiteral(".TP"));
        // The usage is escaped before it is wrapped in \fB...\fR, so the font escapes themselves
        // are not escaped.
        linha(QStringLiteral("\\fB%1\\fR").arg(roff(texto(o.uso))));
        linha(roff(frase(texto(o.descricao))));
    }
    linha(QStringLiteral(".SH COMANDOS"));
    linha(roff(QStringLiteral("ID é a chave da prestação de contas mostrada por \"zelpa-cli listar\"; ANO é um "
                              "ano-base de quatro algarismos.")));
    for (const auto &[nome, c] : ComandosRegistrados()) {
        if (c.oculto)
            continue;
        linha(QStringLiteral(".TP"));
        linha(QStringLiteral("\\fB%1\\fR").arg(roff(c.uso)));
        linha(roff(frase(c.descricao)));
        // A command's detail is written only when it has one, as a second sentence in the same
        // paragraph.
        if (!c.detalhe.isEmpty())
            linha(roff(frase(c.detalhe)));
    }
    linha(QStringLiteral(".SH CÓDIGOS DE SAÍDA"));
    for (const Entrada &e : kSaidas) {
        linha(QStringLiteral(".TP"));
        // The code is digits only, so it needs no escaping.
        linha(QStringLiteral("\\fB%1\\fR").arg(texto(e.uso)));
        linha(roff(frase(texto(e.descricao))));
    }
    linha(QStringLiteral(".SH AMBIENTE"));
    linha(QStringLiteral(".TP"));
    linha(QStringLiteral("\\fBZELPA_PASTA\\fR"));
    linha(roff(QStringLiteral("Pasta do programa quando --pasta não é dada.")));
    linha(QStringLiteral(".SH ARQUIVOS"));
    linha(QStringLiteral(".TP"));
    linha(QStringLiteral("\\fIZelpa.cfg\\fR"));
    linha(roff(QStringLiteral("Configuração do programa, na pasta do programa. Um caminho dentro da pasta é "
                              "guardado relativo a ela, de modo que uma cópia da pasta (num pen drive, por "
                              "exemplo) usa o seu próprio banco de dados. Pode ser editado com qualquer editor "
                              "de texto (gedit, nano).")));
    linha(QStringLiteral(".TP"));
    linha(QStringLiteral("\\fIDados/Zelpa.db\\fR"));
    linha(roff(QStringLiteral("Banco de dados de trabalho, com todas as prestações de contas.")));
    linha(QStringLiteral(".TP"));
    linha(QStringLiteral("\\fI/usr/share/zelpa\\fR"));
    linha(roff(QStringLiteral("Dados de referência, modelo da carta de representação e manuais em PDF.")));
    linha(QStringLiteral(".SH EXEMPLOS"));
    // .nf turns filling off, so each example stays on its own line until .fi.
    linha(QStringLiteral(".nf"));
    for (const char *e : {"zelpa-cli nova 2025", "zelpa-cli listar", "zelpa-cli verificar 3",
                          "zelpa-cli backup 3 /media/pendrive",
                          "zelpa-cli restaurar bk202512345678000195123456.dpc",
                          "zelpa-cli entregar 3 /media/pendrive",
                          "zelpa-cli carta 3 654321 carta.pdf"})
        linha(roff(texto(e)));
    linha(QStringLiteral(".fi"));
    linha(roff(QStringLiteral("O código do arquivo de entrega tem seis algarismos: são os seis últimos do nome "
                              "do arquivo, antes de \".dpc\".")));
    linha(QStringLiteral(".SH VEJA TAMBÉM"));
    linha(roff(QStringLiteral("Os manuais de preenchimento e de entrega, no menu \"Ajuda\" do programa "
                              "e em /usr/share/zelpa.")));
    return s;
}

// QSaveFile writes to a temporary file and replaces the target only on commit. A failed write
// leaves any earlier page untouched. The result is SaidaOk, or Falhar's code with the reason from
// MotivoFalhaArquivo.
int GravarPaginaManual(const QString &arquivo)
{
    QSaveFile f(arquivo);
    // Short-circuiting means write runs only after open succeeds and commit only after the write
    // succeeds. A negative write result marks a failed write.
    if (!f.open(QIODevice::WriteOnly) || f.write(PaginaManual().toUtf8()) < 0 || !f.commit())
        return Falhar(QStringLiteral("Não foi possível gravar %1: %2.").arg(arquivo, MotivoFalhaArquivo(f)));
    return SaidaOk;
}
