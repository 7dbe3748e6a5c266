/*
 * Parses the program's command line into OpcoesPrograma and gives the text --help prints.
 * LerOpcoes walks the arguments once and takes each value either after "=" or from the next
 * argument. It stops at the first bad option with a Portuguese message. After the loop it checks
 * that --tela and --pendencia came with --abrir.
 */
#include "app/opcoes.h"

QString TextoAjuda()
{
    return QStringLiteral(
        "uso: zelpa [opções]\n"
        "\n"
        "  --pasta PASTA    pasta do programa (Zelpa.cfg e, por padrão, os dados);\n"
        "                   sem ela, $ZELPA_PASTA ou a pasta do usuário\n"
        "  --abrir ID       abre a prestação de contas de número ID ao iniciar\n"
        "                   (a tela inicial só aparece se o Estado ainda não foi escolhido)\n"
        "  --tela LEGENDA   com --abrir, mostra a tela do índice com esta legenda,\n"
        "                   por exemplo --tela \"Cadastro\"\n"
        "  --pendencia TEXTO  com --abrir, verifica a prestação de contas e vai ao campo\n"
        "                   da primeira pendência cuja linha contém TEXTO\n"
        "  --captura ARQ    grava uma imagem PNG da janela principal em ARQ e termina\n"
        "  --help, -h       mostra esta ajuda\n");
}

bool LerOpcoes(const QStringList &argumentos, OpcoesPrograma *o, QString *erro)
{
    // falha stores the message only when the caller passed erro, and returns false so each check
    // can end LerOpcoes in one statement.
    auto falha = [erro](const QString &m) {
        if (erro)
            *erro = m;
        return false;
    };
    for (int i = 0; i < argumentos.size(); ++i) {
        QString a = argumentos[i];
        QString valor;
        bool temValor = false;
        // Only options starting with "--" are split at their first "=": "--abrir=12" gives a =
        // "--abrir" and valor = "12", while "-h=x" stays whole and is rejected as unknown.
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            valor = a.mid(a.indexOf(QLatin1Char('=')) + 1);
            a = a.left(a.indexOf(QLatin1Char('=')));
            temValor = true;
        }
        // proximo advances i when it takes the next argument, so the loop skips that value. It
        // fails when the option is the last argument. An inline "=" value is used instead of the
        // next argument.
        auto proximo = [&](QString *destino) {
            if (temValor) {
                *destino = valor;
                return true;
            }
            if (i + 1 >= argumentos.size())
                return false;
            *destino = argumentos[++i];
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o->ajuda = true;
        } else if (a == QLatin1String("--pasta")) {
            if (!proximo(&o->pasta) || o->pasta.isEmpty())
                return falha(QStringLiteral("Informe a pasta depois de --pasta."));
        } else if (a == QLatin1String("--abrir")) {
            QString t;
            bool ok = false;
            // The comma expression stores the number in o->abrir before ok is tested, so "--abrir
            // abc" leaves 0 there and still fails. Negative numbers fail as well.
            if (!proximo(&t) || (o->abrir = t.toInt(&ok), !ok) || o->abrir < 0)
                return falha(QStringLiteral("Informe o número da prestação de contas depois de --abrir."));
        } else if (a == QLatin1String("--tela")) {
            if (!proximo(&o->tela) || o->tela.trimmed().isEmpty())
                return falha(QStringLiteral("Informe a legenda de uma tela do índice depois de --tela."));
        } else if (a == QLatin1String("--pendencia")) {
            if (!proximo(&o->pendencia) || o->pendencia.trimmed().isEmpty())
                return falha(QStringLiteral("Informe um trecho do texto da pendência depois de --pendencia."));
        } else if (a == QLatin1String("--captura")) {
            if (!proximo(&o->captura) || o->captura.isEmpty())
                return falha(QStringLiteral("Informe o arquivo da imagem depois de --captura."));
        } else {
            // Any other text is unknown, including a bare word that no option consumed. The
            // message quotes the argument as given, with any "=value" part.
            return falha(QStringLiteral("Opção desconhecida: %1").arg(argumentos[i]));
        }
    }
    // Checked after the loop, so option order does not matter: "--tela X --abrir 3" is accepted.
    if (!o->tela.isEmpty() && o->abrir < 0)
        return falha(QStringLiteral("A opção --tela precisa de --abrir."));
    if (!o->pendencia.isEmpty() && o->abrir < 0)
        return falha(QStringLiteral("A opção --pendencia precisa de --abrir."));
    return true;
}
