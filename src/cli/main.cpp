// zelpa-cli: the program's core operations for scripts, offices and tests.

#include "cli/comandos.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/erros_banco.h"
#include "store/prestacoes.h"
#include "text/mensagens.h"
#include "print/fontes_antecipadas.h"

#include <QGuiApplication>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The map is a function-local static, so a RegistroComando constructed in another file's static
// initialisation finds it already built, whatever order the files are initialised in.
std::map<QString, ComandoCli> &registro()
{
    static std::map<QString, ComandoCli> comandos;
    return comandos;
}

} // namespace

void RegistrarComando(ComandoCli comando)
{
    const QString nome = comando.nome;
    // A name registered twice keeps the later registration.
    registro()[nome] = std::move(comando);
}

const std::map<QString, ComandoCli> &ComandosRegistrados()
{
    return registro();
}

// Each call writes the text as UTF-8 and then a newline. There is no explicit flush.
void Escrever(FILE *f, const QString &texto)
{
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
    std::fputc('\n', f);
}

// This overload always exits 1. The overload taking a Falha prints through it and then picks its
// own code.
int Falhar(const QString &msg)
{
    // A value given whole (a code of thousands of characters) is cut.
    Escrever(stderr, CortarValoresLongos(msg));
    return SaidaFalha;
}

// Example: Falha::SomenteLeitura gives 6 and Falha::Danificado gives 7. Falha::Nenhuma,
// Falha::Memoria and Falha::Outra all fall back to 1.
int SaidaDeFalha(Falha tipo)
{
    switch (tipo) {
    case Falha::NaoEncontrado:
        return SaidaNaoEncontrado;
    case Falha::BancoOcupado:
        return SaidaOcupado;
    case Falha::DiscoCheio:
    case Falha::SomenteLeitura:
    case Falha::SemPermissao:
    case Falha::ArquivoGrande:
    case Falha::ErroDisco:
        return SaidaGravacao;
    case Falha::Danificado:
        return SaidaDanificado;
    case Falha::Nenhuma:
    case Falha::Memoria:
    case Falha::Outra:
        break;
    }
    return SaidaFalha;
}

int Falhar(const QString &msg, Falha tipo)
{
    // Only the printing of this call matters. Its exit code 1 is discarded in favour of the kind's
    // code.
    Falhar(msg);
    return SaidaDeFalha(tipo);
}

int Falhar(const Erro &erro)
{
    return Falhar(erro.mensagem, erro.tipo);
}

namespace {
// This stays null until main has found the command. Until then, Uso prints the whole help rather
// than a usage line.
const ComandoCli *gComandoAtual = nullptr;    // the command being run, once known
} // namespace

// With no message and no command known, the whole help goes to stderr. Otherwise the message (if
// any), the usage line and a pointer to --help are written, always with exit 2.
int Uso(const QString &msg)
{
    // A mistake gets its message and the usage line it concerns; the whole
    // help only when no command was given.
    if (msg.isEmpty() && !gComandoAtual) {
        std::fputs(TextoAjuda().toUtf8().constData(), stderr);
        return SaidaUso;
    }
    if (!msg.isEmpty())
        Escrever(stderr, CortarValoresLongos(msg));
    Escrever(stderr, QStringLiteral("uso: zelpa-cli [--pasta PASTA] [--estado UF] ")
                         + (gComandoAtual ? gComandoAtual->uso : QStringLiteral("COMANDO [ARGUMENTOS]")));
    Escrever(stderr, QStringLiteral("Todos os comandos e opções: zelpa-cli --help"));
    return SaidaUso;
}

// NULL becomes an empty field and binary data only its size. Backslashes are escaped first so the
// escapes added after them are not doubled; example: a tab between "a" and "b" becomes a,
// backslash, t, b.
QString CampoTsv(const QVariant &v)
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

// n is always overwritten, with 0 when the text is not a number. Negative numbers are accepted
// here, and callers such as ConferirNumeros reject them where they matter.
bool LerInteiro(const QString &s, int &n)
{
    bool ok = false;
    n = s.toInt(&ok);
    return ok;
}

// The names of the usage line's positional arguments ("ID", "ANO"…) and the
// values given for them, in order; options are left out of both.
static std::pair<QStringList, QStringList> Posicionais(const QString &uso, const QStringList &args)
{
    // mid(1) drops the command name. Example: "rais ID ARQUIVO [--substituir]" gives the names ID
    // and ARQUIVO.
    const QStringList nomes = uso.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
    QStringList posicionais, valores;
    for (const QString &n : nomes)
        if (!n.startsWith(QLatin1Char('[')) && !n.startsWith(QLatin1String("--")))
            posicionais << n;
    for (const QString &a : args)
        if (!a.startsWith(QLatin1String("--")))
            valores << a;
    return {posicionais, valores};
}

QString ConferirNumeros(const QString &uso, const QStringList &args)
{
    // The usage line names the numeric arguments: "ID" and "ANO" in the
    // positions of the arguments that are not options.
    const auto [posicionais, valores] = Posicionais(uso, args);
    // Names and values are paired by position, up to the shorter list. Example: "nova 24" fails
    // the four-digit year check, and "excluir -3" fails because the ID is negative; "-3" does not
    // start with "--", so it counts as a value.
    for (int i = 0; i < std::min(posicionais.size(), valores.size()); ++i) {
        int n = 0;
        if (posicionais[i] == QLatin1String("ID") && (!LerInteiro(valores[i], n) || n < 0))
            return QStringLiteral("O identificador da prestação de contas deve ser um número inteiro (veja "
                                  "\"zelpa-cli listar\"), não \"%1\".").arg(TrechoMensagem(valores[i], 40));
        if (posicionais[i] == QLatin1String("ANO") && (!LerInteiro(valores[i], n) || valores[i].trimmed().size() != 4))
            return QStringLiteral("O ano-base deve ser um número de quatro algarismos, como 2024, não \"%1\".")
                .arg(TrechoMensagem(valores[i], 40));
    }
    return {};
}

namespace {

// Commands that change a report named by their "ID" argument: while one of
// them runs it holds the report, and it refuses a report open in the
// program (or changed by another command at the same time).
bool gravaPrestacao(const QString &comando)
{
    // Only these commands get the report lock in main, and only when their usage line has an ID.
    static const QStringList kComandos = {QStringLiteral("ecd"), QStringLiteral("rais"),
                                          QStringLiteral("recalcular"), QStringLiteral("apagar-contas"),
                                          QStringLiteral("recuperar"), QStringLiteral("excluir"),
                                          QStringLiteral("entregar")};
    return kComandos.contains(comando);
}

// The report key given for "ID" in the usage line; -1 when there is none.
int idDoComando(const QString &uso, const QStringList &args)
{
    // Example: "apagar-contas ID --sim" with arguments "7 --sim" gives 7. "recuperar ARQUIVO" has
    // no ID and gives -1, so it takes no report lock.
    const auto [posicionais, valores] = Posicionais(uso, args);
    const qsizetype i = posicionais.indexOf(QStringLiteral("ID"));
    int id = -1;
    if (i < 0 || i >= valores.size() || !LerInteiro(valores[i], id))
        return -1;
    return id;
}

// Start-up without windows: configuration, data path, working database and
// version check.
int iniciar(const QString &pasta, const QString &estado, bool soLeitura)
{
    bool criada = false;
    QString erro;
    // Configuration comes first: the state is saved into it, and the data folder is worked out
    // from it.
    if (!PrepararConfiguracao(pasta.isEmpty() ? PastaProgramaPadrao() : pasta, &criada, &erro))
        return Falhar(erro);
    if (criada)
        Escrever(stderr, QString::fromUtf8(kMensagemConfigAusente));
    if (!estado.isEmpty()) {
        const QString s = estado.trimmed().toUpper();
        // The code is trimmed and upper-cased before the check, so " sp" is accepted as "SP".
        if (s.size() != 2 || !s[0].isLetter() || !s[1].isLetter())
            return Uso(QStringLiteral("Sigla de estado inválida: %1").arg(TrechoMensagem(estado, 20)));
        if (!GravarEstado(s, &erro))
            return Falhar(erro);
    }
    if (!AjustarPastaDados(&erro))
        return Falhar(erro);
    // Temporary files left in the data folder are removed before the database is opened.
    RemoverTemporarios(Programa().PastaDados);
    // The read-only setting must be given before AbrirBanco, since it decides whether pages are
    // checked for damage on opening.
    Dados().AdiarConferenciaPaginas(soLeitura);
    Falha tipo = Falha::Outra;
    if (!Dados().AbrirBanco(&erro, &tipo))
        return Falhar(erro, tipo);
    if (!Dados().VersaoCorreta())
        return Falhar(QStringLiteral("A versão do banco de dados está incorreta!"));
    return SaidaOk;
}

int cmdListar(const QStringList &args)
{
    if (!args.isEmpty())
        return Uso();
    QString erro;
    const auto lista = ListaPrestacoes(Dados().db(), true, &erro);
    // Failure is told by a non-empty message, because an empty list is a valid result.
    if (!erro.isEmpty())
        return Falhar(erro);
    for (const ItemPrestacao &i : lista)
        Escrever(stdout, QStringList{QString::number(i.IdPrestacao), QString::number(i.Ano),
                                     CampoTsv(i.NomeEntidade), CampoTsv(i.CNPJ),
                                     CampoTsv(i.Recuperacao), CampoTsv(i.Retificadora)}
                             .join(QLatin1Char('\t')));
    return SaidaOk;
}

int cmdNova(const QStringList &args)
{
    int ano = 0;
    if (args.size() != 1 || !LerInteiro(args[0], ano))
        return Uso();
    QString erro;
    const int id = CriarPrestacao(Dados().db(), ano, &erro);
    if (id < 0)
        return Falhar(erro);
    Escrever(stdout, QString::number(id));
    return SaidaOk;
}

int cmdExcluir(const QStringList &args)
{
    int id = 0;
    if (args.isEmpty() || args.size() > 2 || !LerInteiro(args[0], id)
        || (args.size() == 2 && args[1] != QLatin1String("--sim")))
        return Uso();
    ResumoPrestacao r;
    QString erro;
    // The report is looked up before the confirmation. A wrong key fails here, and the question
    // can name the report's year and organisation.
    if (!Dados().qPrestacoesView(id, r, &erro))
        return Falhar(erro);
    if (args.size() == 1)
        return Falhar(PerguntaExclusao(r.Ano, r.NomeEntidade)
                      + QStringLiteral("\nConfirme com --sim."));
    if (!ExcluirPrestacao(Dados().db(), id, &erro))
        return Falhar(QStringLiteral("A exclusão falhou; nada foi excluído.\n") + erro);
    return SaidaOk;
}

// The limit options are taken out of the arguments first, so what remains must be exactly the SQL
// text.
int cmdConsulta(const QStringList &argumentos)
{
    QStringList args = argumentos;
    LimitesLeitura limites;
    QString erroLimite;
    if (!LerLimitesLeitura(args, limites, &erroLimite))
        return Uso(erroLimite);
    if (args.size() != 1)
        return Uso();
    const QString conexao = QStringLiteral("zelpa_consulta");
    QString erro;
    // The query runs on a connection of its own to the working database, opened and closed by this
    // command alone.
    if (!AbrirConexao(ArquivoBancoTrabalho(Programa().PastaDados), conexao, true, &erro))
        return Falhar(erro);
    int resultado = SaidaOk;
    {
        QSqlQuery q(QSqlDatabase::database(conexao));
        q.setForwardOnly(true);
        VigiaLeitura vigia(QSqlDatabase::database(conexao), limites);
        const auto recusa = [&q, &vigia] {
            bool ok = false;
            // A native code that is not a number is passed on as 1.
            const int codigo = q.lastError().nativeErrorCode().toInt(&ok);
            // A stop by the watcher (time, rows or memory) gives its own reason instead of the
            // database's error.
            return vigia.Parado() ? vigia.Motivo()
                                  : QStringLiteral("Consulta inválida: ")
                                        + MensagemComandoRecusado(ok ? codigo : 1, q.lastError().databaseText());
        };
        if (!q.exec(AdaptarSql(args[0]))) {
            resultado = Falhar(recusa());
        } else {
            const QSqlRecord r = q.record();
            QStringList cab;
            for (int i = 0; i < r.count(); ++i)
                cab << r.fieldName(i);
            // The header line is written even when the query returns no rows.
            Escrever(stdout, cab.join(QLatin1Char('\t')));
            while (q.next()) {
                if (!vigia.Linha())
                    break;
                QStringList l;
                for (int i = 0; i < r.count(); ++i)
                    l << CampoTsv(q.value(i));
                Escrever(stdout, l.join(QLatin1Char('\t')));
            }
            // A stop or a database error during reading fails with exit 1 after the rows already
            // printed.
            if (vigia.Parado() || q.lastError().isValid())
                resultado = Falhar(recusa());
        }
    }
    FecharConexao(conexao);
    return resultado;
}

// "versao" needs neither the database nor fonts, so it runs with no start-up at all.
RegistroComando rVersao({QStringLiteral("versao"), QStringLiteral("versao"),
                         QStringLiteral("versão do programa"), false, [](const QStringList &) {
                             Escrever(stdout, ComporVersao(QStringLiteral(ZELPA_VERSAO)));
                             return int(SaidaOk);
                         }, false});
RegistroComando rListar({QStringLiteral("listar"), QStringLiteral("listar"),
                         QStringLiteral("prestações de contas: id, ano, nome, cnpj, rc, pr"), true, cmdListar, false, true,
                         false, QStringLiteral("uma por linha, separadas por tabulação; rc é 1 na prestação "
                                               "recuperada do ano anterior, pr é 1 na retificadora")});
RegistroComando rNova({QStringLiteral("nova"), QStringLiteral("nova ANO"),
                       QStringLiteral("cria uma prestação de contas e mostra a chave"), true, cmdNova, false});
RegistroComando rExcluir({QStringLiteral("excluir"), QStringLiteral("excluir ID --sim"),
                          QStringLiteral("exclui uma prestação de contas"), true, cmdExcluir, false, false, false,
                          QStringLiteral("sem --sim apenas mostra a pergunta e não exclui nada")});
RegistroComando rConsulta({QStringLiteral("consulta"), QStringLiteral("consulta \"SELECT ...\" [--tempo-limite SEGUNDOS] [--max-linhas N]"),
                            QStringLiteral("consulta somente leitura (TSV com cabeçalho)"), true, cmdConsulta, false, true, false,
                            QStringLiteral("a consulta para, com mensagem e código 1, ao passar de N registros com "
                                           "--max-linhas (1.000.000 se omitido), de 512 MB de memória ou do tempo "
                                           "limite em segundos dado por --tempo-limite (sem limite se omitido)")});

// Debug and info messages and QStandardPaths notices are dropped. Everything else goes to stderr
// as one line.
void mensagensQt(QtMsgType tipo, const QMessageLogContext &, const QString &msg)
{
    // Qt's notices about the session (no runtime folder, no screen) are not
    // the user's business on the command line.
    if (tipo == QtDebugMsg || tipo == QtInfoMsg || msg.startsWith(QLatin1String("QStandardPaths:")))
        return;
    Escrever(stderr, msg);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(mensagensQt);
    // A write waiting for another program says so once per wait.
    DefinirAvisoEsperaBanco([](int esperaMs) {
        // A notice is printed on the first call and whenever the reported wait drops below the
        // previous one, taken as a new wait. Example: 100, 200, 300 print once, and a following 50
        // prints again.
        static qint64 ultimo = -1;
        if (ultimo < 0 || esperaMs < ultimo)
            Escrever(stderr, QStringLiteral("Outro programa está gravando nesta pasta de dados: aguardando…"));
        ultimo = esperaMs;
    });
    // Printing and emblems need fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Printing and emblems need fonts: the application with fonts unless the
    // command does without them.
    std::unique_ptr<QCoreApplication> app;
    // For a command that draws text the fonts are read on another thread
    // while the database is opened.
    std::optional<TFontesAntecipadas> fontes;
    {
        // The command name must be known before any application object exists, because the kind of
        // application depends on it. "--pasta" and "--estado" skip their value; example: "--pasta
        // /x rais-lista 3 a.pdf" stops at index 2.
        qsizetype i = 0;
        while (i < args.size() && args[i].startsWith(QLatin1String("--")))
            i += args[i] == QLatin1String("--pasta") || args[i] == QLatin1String("--estado") ? 2 : 1;
        const auto it = i < args.size() ? registro().find(args[i]) : registro().end();
        // An unknown or missing command gets the GUI application with fonts, which is the default.
        if (it != registro().end() && !it->second.precisaFontes)
            app = std::make_unique<QCoreApplication>(argc, argv);
        else {
            if (it != registro().end() && it->second.desenhaTexto)
                fontes.emplace();
            app = std::make_unique<QGuiApplication>(argc, argv);
            // The ahead-of-time font reader is told once the GUI application exists.
            if (fontes)
                fontes->AplicacaoCriada();
        }
    }
    // The arguments are read again now that the application exists; the pre-scan only chose the
    // application type.
    args = QCoreApplication::arguments().mid(1);

    QString pasta, estado;
    while (!args.isEmpty() && (args.first().startsWith(QLatin1String("--")) || args.first() == QLatin1String("-h"))) {
        QString op = args.takeFirst();
        if (op == QLatin1String("-h"))
            op = QStringLiteral("--help");
        if (op == QLatin1String("--pasta") || op == QLatin1String("--estado")) {
            // A missing value, or another option in its place, is a usage error rather than a
            // value taken by mistake.
            if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
                return Uso(QStringLiteral("A opção %1 precisa de um valor: %1 %2")
                               .arg(op, op == QLatin1String("--pasta") ? QStringLiteral("PASTA") : QStringLiteral("UF")));
            (op == QLatin1String("--pasta") ? pasta : estado) = args.takeFirst();
        } else if (op == QLatin1String("--ajuda") || op == QLatin1String("--help")) {
            std::fputs(TextoAjuda().toUtf8().constData(), stdout);
            return SaidaOk;
        } else if (op == QLatin1String("--pagina-manual")) {
            return args.size() == 1 ? GravarPaginaManual(args.first())
                                    : Uso(QStringLiteral("uso: zelpa-cli --pagina-manual ARQUIVO"));
        } else
            return Uso(QStringLiteral("Opção desconhecida: %1").arg(TrechoMensagem(op)));
    }
    if (args.isEmpty())
        return Uso();
    const QString comando = args.takeFirst();
    const auto it = registro().find(comando);
    if (it == registro().end())
        return Uso(QStringLiteral("Comando desconhecido: %1").arg(TrechoMensagem(comando)));
    // This is set before ConferirNumeros so that any usage error from here on shows this command's
    // usage line.
    gComandoAtual = &it->second;
    if (const QString m = ConferirNumeros(it->second.uso, args); !m.isEmpty())
        return Uso(m);
    // Commands that need no database skip the whole start-up, including configuration.
    if (it->second.precisaBanco) {
        if (const int r = iniciar(pasta, estado, it->second.soLeitura); r != SaidaOk)
            return r;
    }
    std::unique_ptr<QLockFile> travaPrestacao;
    // The lock lives in a unique_ptr until main returns, so the report stays held while the
    // command runs. If it cannot be taken, the database is closed before failing.
    if (it->second.precisaBanco && gravaPrestacao(comando)) {
        if (const int id = idDoComando(it->second.uso, args); id >= 0) {
            QString erro;
            Falha tipo = Falha::Outra;
            travaPrestacao = TravarPrestacao(id, &erro, &tipo);
            if (!travaPrestacao) {
                Dados().FecharBanco();
                return Falhar(erro, tipo);
            }
        }
    }
    // A command that draws text waits for the fonts being read on the other thread before it runs.
    if (fontes)
        fontes->Esperar();
    const int r = it->second.executar(args);
    // Marked as closed cleanly: the next opening need not read every page.
    Dados().FecharBancoLimpo();
    return r;
}
