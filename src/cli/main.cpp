// zelpa-cli: the program's core operations for scripts, offices and tests.

#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <map>

namespace {

enum Saida { Ok = 0, Falha = 1, Uso = 2 };

void escrever(FILE *f, const QString &texto)
{
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
    std::fputc('\n', f);
}

int falhar(const QString &msg)
{
    escrever(stderr, msg);
    return Falha;
}

const char *kUso =
    "uso: zelpa-cli [--pasta PASTA] [--estado UF] COMANDO [ARGUMENTOS]\n"
    "comandos:\n"
    "  versao                  versão do programa\n"
    "  listar                  prestações de contas: id, ano, nome, cnpj, rc, pr\n"
    "  nova ANO                cria uma prestação de contas e mostra a chave\n"
    "  excluir ID --sim        exclui uma prestação de contas\n"
    "  consulta \"SELECT ...\"   consulta somente leitura (TSV com cabeçalho)\n";

int uso(const QString &msg = {})
{
    if (!msg.isEmpty())
        escrever(stderr, msg);
    std::fputs(kUso, stderr);
    return Uso;
}

QString campoTsv(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("(binário, %1 bytes)").arg(v.toByteArray().size());
    QString s = v.toString();
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return s;
}

bool lerInteiro(const QString &s, int &n)
{
    bool ok = false;
    n = s.toInt(&ok);
    return ok;
}

// Start-up without windows: configuration, data path, working database and
// version check.
int iniciar(const QString &pasta, const QString &estado)
{
    bool criada = false;
    QString erro;
    if (!PrepararConfiguracao(pasta.isEmpty() ? PastaProgramaPadrao() : pasta, &criada, &erro))
        return falhar(erro);
    if (criada)
        escrever(stderr, QString::fromUtf8(kMensagemConfigAusente));
    if (!estado.isEmpty()) {
        const QString s = estado.trimmed().toUpper();
        if (s.size() != 2 || !s[0].isLetter() || !s[1].isLetter())
            return uso(QStringLiteral("Sigla de estado inválida: %1").arg(estado));
        if (!GravarEstado(s, &erro))
            return falhar(erro);
    }
    if (!AjustarPastaDados(&erro))
        return falhar(erro);
    RemoverTemporarios(Programa().PastaDados);
    if (!Dados().AbrirBanco(&erro))
        return falhar(erro);
    if (!Dados().VersaoCorreta())
        return falhar(QStringLiteral("A versão do banco de dados está incorreta!"));
    return Ok;
}

int cmdListar(const QStringList &args)
{
    if (!args.isEmpty())
        return uso();
    QString erro;
    const auto lista = ListaPrestacoes(Dados().db(), true, &erro);
    if (!erro.isEmpty())
        return falhar(erro);
    for (const ItemPrestacao &i : lista)
        escrever(stdout, QStringList{QString::number(i.IdPrestacao), QString::number(i.Ano),
                                     campoTsv(i.NomeEntidade), campoTsv(i.CNPJ),
                                     campoTsv(i.Recuperacao), campoTsv(i.Retificadora)}
                             .join(QLatin1Char('\t')));
    return Ok;
}

int cmdNova(const QStringList &args)
{
    int ano = 0;
    if (args.size() != 1 || !lerInteiro(args[0], ano))
        return uso();
    QString erro;
    const int id = CriarPrestacao(Dados().db(), ano, &erro);
    if (id < 0)
        return falhar(erro);
    escrever(stdout, QString::number(id));
    return Ok;
}

int cmdExcluir(const QStringList &args)
{
    int id = 0;
    if (args.isEmpty() || args.size() > 2 || !lerInteiro(args[0], id)
        || (args.size() == 2 && args[1] != QLatin1String("--sim")))
        return uso();
    ResumoPrestacao r;
    QString erro;
    if (!Dados().qPrestacoesView(id, r, &erro))
        return falhar(erro);
    if (args.size() == 1)
        return falhar(PerguntaExclusao(r.Ano, r.NomeEntidade)
                      + QStringLiteral("\nConfirme com --sim."));
    if (!ExcluirPrestacao(Dados().db(), id, &erro))
        return falhar(QStringLiteral("A exclusão falhou; nada foi excluído.\n") + erro);
    return Ok;
}

int cmdConsulta(const QStringList &args)
{
    if (args.size() != 1)
        return uso();
    const QString conexao = QStringLiteral("zelpa_consulta");
    QString erro;
    if (!AbrirConexao(ArquivoBancoTrabalho(Programa().PastaDados), conexao, true, &erro))
        return falhar(erro);
    int resultado = Ok;
    {
        QSqlQuery q(QSqlDatabase::database(conexao));
        q.setForwardOnly(true);
        if (!q.exec(AdaptarSql(args[0]))) {
            resultado = falhar(QStringLiteral("Consulta inválida: ") + q.lastError().text());
        } else {
            const QSqlRecord r = q.record();
            QStringList cab;
            for (int i = 0; i < r.count(); ++i)
                cab << r.fieldName(i);
            escrever(stdout, cab.join(QLatin1Char('\t')));
            while (q.next()) {
                QStringList l;
                for (int i = 0; i < r.count(); ++i)
                    l << campoTsv(q.value(i));
                escrever(stdout, l.join(QLatin1Char('\t')));
            }
            if (q.lastError().isValid())
                resultado = falhar(QStringLiteral("Consulta inválida: ") + q.lastError().text());
        }
    }
    FecharConexao(conexao);
    return resultado;
}

void mensagensQt(QtMsgType tipo, const QMessageLogContext &, const QString &msg)
{
    // Qt's notices about the session (no runtime folder, no screen) are not
    // the user's business on the command line.
    if (tipo == QtDebugMsg || tipo == QtInfoMsg || msg.startsWith(QLatin1String("QStandardPaths:")))
        return;
    escrever(stderr, msg);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(mensagensQt);
    // Printing and emblems need fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    QString pasta, estado;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString op = args.takeFirst();
        if ((op == QLatin1String("--pasta") || op == QLatin1String("--estado")) && !args.isEmpty())
            (op == QLatin1String("--pasta") ? pasta : estado) = args.takeFirst();
        else if (op == QLatin1String("--ajuda") || op == QLatin1String("--help"))
            return uso(), Ok;
        else
            return uso(QStringLiteral("Opção desconhecida: %1").arg(op));
    }
    if (args.isEmpty())
        return uso();
    const QString comando = args.takeFirst();
    if (comando == QLatin1String("versao")) {
        escrever(stdout, ComporVersao(QStringLiteral(ZELPA_VERSAO)));
        return Ok;
    }

    static const std::map<QString, std::function<int(const QStringList &)>> comandos = {
        {QStringLiteral("listar"), cmdListar},
        {QStringLiteral("nova"), cmdNova},
        {QStringLiteral("excluir"), cmdExcluir},
        {QStringLiteral("consulta"), cmdConsulta},
    };
    const auto it = comandos.find(comando);
    if (it == comandos.end())
        return uso(QStringLiteral("Comando desconhecido: %1").arg(comando));
    if (const int r = iniciar(pasta, estado); r != Ok)
        return r;
    const int r = it->second(args);
    Dados().FecharBanco();
    return r;
}
