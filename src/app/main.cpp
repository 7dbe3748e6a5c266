// zelpa: the program's windows.

#include "app/principal.h"
#include "app/transferencias.h"
#include "app/splash.h"
#include "app/tela_inicial.h"
#include "app/utilitarios_ui.h"
#include "sections/registration/secoes_cadastro.h"
#include "sections/registration/gestao.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <exception>

namespace {

// Failures of an operation that cannot go on reach the user as a message
// instead of ending the program.
class TAplicacao : public QApplication
{
public:
    using QApplication::QApplication;
    // Every event delivery passes through here. An escaping exception shows a critical box over
    // the active window, with its what() text or a generic message for other thrown types, and the
    // event is reported as unhandled.
    bool notify(QObject *receptor, QEvent *evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception &e) {
            QMessageBox::critical(activeWindow(), QString::fromUtf8(kTituloAplicacao), QString::fromUtf8(e.what()));
        } catch (...) {
            QMessageBox::critical(activeWindow(), QString::fromUtf8(kTituloAplicacao),
                                  QStringLiteral("Ocorreu um erro inesperado."));
        }
        return false;
    }
};

// Printed to stdout with exit status 0 for --help, or to stderr with status 2 for an unknown
// argument.
void Uso(FILE *f)
{
    std::fputs("uso: zelpa [--pasta PASTA]\n"
               "  --pasta PASTA   pasta do programa (Zelpa.cfg e, por padrão, os dados);\n"
               "                  sem ela, $ZELPA_PASTA ou a pasta do usuário\n", f);
}

// Shows the message with no parent window and yields exit status 1, so callers can return its
// result straight from main.
int Erro(const QString &texto)
{
    QMessageBox::critical(nullptr, QString::fromUtf8(kTituloAplicacao), texto);
    return 1;
}

} // namespace

// Qt's own windows (file dialogs, context menus) take dates and names from
// the system locale: they are made Brazilian. Numbers stay in the C locale,
// which the spreadsheet and archive writers rely on.
void LocalidadeBrasileira()
{
    // LC_ALL would override every category set below, so it is removed and its value is kept only
    // for character types.
    const QByteArray todas = qgetenv("LC_ALL");
    if (!todas.isEmpty()) {
        qunsetenv("LC_ALL");
        qputenv("LC_CTYPE", todas);
    }
    qputenv("LC_NUMERIC", "C");
    for (const char *v : {"LC_TIME", "LC_MESSAGES", "LC_COLLATE", "LANG"})
        qputenv(v, "pt_BR.UTF-8");
    qputenv("LANGUAGE", "pt_BR:pt");
}

int main(int argc, char **argv)
{
    // Runs before the application object is created, so that object starts with these locale
    // variables.
    LocalidadeBrasileira();
    TAplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelpa"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // Standard dialogs and buttons in Portuguese.
    QTranslator traducaoQt;
    // The library's translations path is tried first, then a fixed system path; the first one that
    // loads is installed. The translator is a local of main, so it outlives the event loop.
    for (const QString &pasta : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QStringLiteral("/usr/share/qt6/translations")})
        if (traducaoQt.load(QStringLiteral("qtbase_pt_BR"), pasta)) {
            QApplication::installTranslator(&traducaoQt);
            break;
        }

    QString pasta;
    const QStringList args = QApplication::arguments().mid(1);
    // Accepts "--pasta PASTA" or "--pasta=PASTA", a later one overriding an earlier one. Any other
    // argument, including a final "--pasta" with no value, prints the usage and exits with 2.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--pasta") && i + 1 < args.size()) {
            pasta = args[++i];
        } else if (a.startsWith(QLatin1String("--pasta="))) {
            // Skips the 8 characters of "--pasta=".
            pasta = a.mid(8);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Uso(stdout);
            return 0;
        } else {
            Uso(stderr);
            return 2;
        }
    }

    RegistrarSecoesCadastro();
    RegistrarSecoesGestao();

    bool criada = false;
    QString erro;
    // An empty folder selects PastaProgramaPadrao, and a failure ends with status 1; a newly
    // created configuration is announced but does not stop the program.
    if (!PrepararConfiguracao(pasta.isEmpty() ? PastaProgramaPadrao() : pasta, &criada, &erro))
        return Erro(erro);
    if (criada)
        QMessageBox::critical(nullptr, QStringLiteral("ZelpaAdm"), QString::fromUtf8(kMensagemConfigAusente));

    {
        // The start screen runs modally, and the state code it returns is saved before the data
        // folder is resolved.
        TfTelaInicial inicial(Programa().Config.Valor(QStringLiteral("Estado")));
        inicial.exec();
        if (!GravarEstado(inicial.Sigla(), &erro))
            return Erro(erro);
    }
    if (!AjustarPastaDados(&erro))
        return Erro(erro);
    RemoverTemporarios(Programa().PastaDados);

    // The main window exists before the database is opened, so transfers can be registered on it;
    // each early exit below deletes it.
    auto *principal = new TfMain;
    RegistrarTransferencias(principal);
    if (!Dados().AbrirBanco(&erro)) {
        delete principal;
        return Erro(QStringLiteral("Não foi possível abrir o banco de dados do programa.\n") + erro);
    }
    if (!Dados().VersaoCorreta()) {
        delete principal;
        // The database is closed before leaving on a wrong version, unlike a failed open.
        Dados().FecharBanco();
        QMessageBox::critical(nullptr, QString::fromUtf8(kTituloAplicacao),
                              QStringLiteral("A versão do banco de dados está incorreta!"));
        return 1;
    }
    // Classification codes of an earlier scheme become data once, for every
    // stored report (reports entering later are converted as they enter).
    if (!ConverterClassificacoesAntigasEmTodas(Dados().db(), &erro))
        QMessageBox::warning(nullptr, QString::fromUtf8(kTituloAplicacao),
                             QStringLiteral("Não foi possível converter as classificações antigas das prestações "
                                            "de contas.\n") + erro);

    {
        // The splash is shown and painted for one pass of event processing, then closed before the
        // main window appears.
        auto *splash = new TfSplash;
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        splash->close();
    }

    principal->showMaximized();
    const int r = QApplication::exec();
    // After the event loop ends, the main window is deleted before the database is closed.
    delete principal;
    LiberarAguarde();
    Dados().FecharBanco();
    return r;
}
