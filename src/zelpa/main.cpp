// zelpa: the program's windows.

#include "admin/administracao.h"
#include "app/opcoes.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/transferencias.h"
#include "app/splash.h"
#include "app/tela_inicial.h"
#include "app/utilitarios_ui.h"
#include "sections/rais/secoes_rais.h"
#include "sections/registration/secoes_cadastro.h"
#include "sections/financial/secoes_financeiras.h"
#include "sections/statements/demonstrativos.h"
#include "sections/statements/importacao_ecd_ui.h"
#include "sections/registration/gestao.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "print/fontes_antecipadas.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

// Failures of an operation that cannot go on reach the user as a message
// instead of ending the program.
class TAplicacao : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receptor, QEvent *evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception &e) {
            // The library's own text is English and says nothing to the
            // user: it goes to the log, the user gets ours.
            qWarning("Erro inesperado: %s", e.what());
            AvisarErro(activeWindow(), QStringLiteral("Ocorreu um erro inesperado."));
        } catch (...) {
            AvisarErro(activeWindow(), QStringLiteral("Ocorreu um erro inesperado."));
        }
        return false;
    }
};

int falharInicio(const QString &texto)
{
    AvisarErro(nullptr, texto);
    return 1;
}

} // namespace

// Qt's own windows (file dialogs, context menus) take dates and names from
// the system locale: they are made Brazilian. Numbers stay in the C locale,
// which the spreadsheet and archive writers rely on.
void LocalidadeBrasileira()
{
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
    // The options are read before any window exists: --help needs no screen.
    OpcoesPrograma opcoes;
    {
        QStringList argumentos;
        for (int i = 1; i < argc; ++i)
            argumentos << QString::fromLocal8Bit(argv[i]);
        QString erro;
        if (!LerOpcoes(argumentos, &opcoes, &erro)) {
            std::fprintf(stderr, "%s\n\n%s", erro.toUtf8().constData(), TextoAjuda().toUtf8().constData());
            return 2;
        }
        if (opcoes.ajuda) {
            std::fputs(TextoAjuda().toUtf8().constData(), stdout);
            return 0;
        }
    }
    LocalidadeBrasileira();
    TFontesAntecipadas fontes;
    TAplicacao app(argc, argv);
    fontes.AplicacaoCriada();
    // However main is left, the font thread ends before the application.
    const std::unique_ptr<TFontesAntecipadas, void (*)(TFontesAntecipadas *)> esperarFontes(
        &fontes, [](TFontesAntecipadas *f) { f->Esperar(); });
    QApplication::setApplicationName(QStringLiteral("Zelpa"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // Standard dialogs and buttons in Portuguese.
    InstalarTraducoesQt();

    const QString pasta = opcoes.pasta;

    RegistrarSecoesCadastro();
    RegistrarSecoesRais();
    RegistrarSecoesFinanceiras();
    RegistrarSecoesDemonstrativos();
    RegistrarSecoesGestao();

    bool criada = false;
    QString erro;
    if (!PrepararConfiguracao(pasta.isEmpty() ? PastaProgramaPadrao() : pasta, &criada, &erro)) {
        fontes.Esperar();
        return falharInicio(erro);
    }
    // The leftovers of an interrupted run are removed and the working
    // database is opened on another thread (its folder does not depend on the
    // state chosen on the initial screen; its messages are given after that
    // screen, as before) while the main window is built, hidden, and the
    // fonts are read.
    const QString pastaPrevista = PastaDadosPrevista();
    RemoverTemporarios(pastaPrevista);
    Dados().AdiarConferenciaPaginas(true);
    Dados().AbrirBancoAntecipado(pastaPrevista, &TfSplash::PrepararBrasao);
    // Owned here until the event loop ends (also when start-up stops early).
    auto dono = std::make_unique<TfMain>(TfMain::Incompleta);
    TfMain *principal = dono.get();
    fontes.Esperar();
    principal->CompletarJanela();
    if (criada)
        BoasVindas(Programa().PastaPrograma);

    // Opening a report from the command line skips the initial screen when
    // the state is already chosen.
    const QString estado = Programa().Config.Valor(QStringLiteral("Estado"));
    // For measuring start-up from outside: the initial screen is answered as
    // soon as it is shown, and the program ends as soon as the main window
    // has been shown.
    const bool sairAoMostrar = !qEnvironmentVariableIsEmpty("ZELPA_SAIR_AO_MOSTRAR");
    if (opcoes.abrir < 0 || !TfTelaInicial::SiglasEstados().contains(estado)) {
        TfTelaInicial inicial(estado);
        if (sairAoMostrar)
            QTimer::singleShot(0, &inicial, &QDialog::accept);
        inicial.exec();
        if (!GuardarEstadoEscolhido(inicial.Sigla(), &erro))
            return falharInicio(erro);
    } else if (!GuardarEstadoEscolhido(estado, &erro)) {
        return falharInicio(erro);
    }
    if (!AjustarPastaDados(&erro))
        return falharInicio(erro);
    if (Programa().PastaDados != pastaPrevista)
        RemoverTemporarios(Programa().PastaDados);

    RegistrarTransferencias(principal);
    RegistrarImportacaoEcd(principal);
    RegistrarAdministracao(principal);
    // The main window first; every page is read for damage right after it
    // is shown, before anything can be saved.
    if (!Dados().AbrirBanco(&erro)) {
        // The checks name the file and the remedy; only a message that does
        // not speak of the database gets the general sentence in front.
        if (!erro.contains(QLatin1String("banco de dados")))
            erro.prepend(QStringLiteral("Não foi possível abrir o banco de dados do programa.\n"));
        return falharInicio(erro);
    }
    if (!Dados().VersaoCorreta()) {
        Dados().FecharBanco();
        AvisarErro(nullptr, QStringLiteral("A versão do banco de dados está incorreta!"));
        return 1;
    }
    // Classification codes of an earlier scheme become data once, for every
    // stored report (reports entering later are converted as they enter).
    if (!ConverterClassificacoesAntigasEmTodas(Dados().db(), &erro))
        Avisar(nullptr, QStringLiteral("Não foi possível converter as classificações antigas das prestações "
               "de contas.\n") + erro);

    {
        auto *splash = new TfSplash;
        splash->show();
        if (!splash->Pintado())
            splash->repaint();
        QApplication::processEvents();
        splash->close();
    }

    principal->MostrarNaTela();
    // ZELPA_SAIR_AO_MOSTRAR=2: the end comes after the work queued below,
    // with the database closed as at the end of a session.
    const bool depoisDaFila = qgetenv("ZELPA_SAIR_AO_MOSTRAR") == "2";
    if (sairAoMostrar && !depoisDaFila)
        QTimer::singleShot(0, [] { std::_Exit(0); });
    // The report area, hidden until a report is opened, is made once the
    // window is on the screen.
    QTimer::singleShot(0, principal, [principal] { principal->GarantirArea(); });
    // Every page is read for damage before anything can be saved, unless the
    // last session closed this very file cleanly.
    if (!Dados().FechadoLimpo())
        QTimer::singleShot(0, principal, [principal] {
            QString motivo;
            if (Dados().ConferirPaginas(&motivo))
                return;
            Dados().FecharBanco();   // nothing gets written into a damaged file
            AvisarErro(principal, motivo);
            QApplication::exit(1);
        });
    if (depoisDaFila)
        QTimer::singleShot(0, [] {
            Dados().FecharBancoLimpo();
            std::_Exit(0);
        });
    if (opcoes.abrir >= 0) {
        QString aviso;
        if (!principal->AbrirEntrada(opcoes.abrir, opcoes.tela, &aviso))
            Avisar(principal, aviso);
        else if (!opcoes.pendencia.isEmpty() && !AbrirPendencia(opcoes.pendencia, &aviso))
            Avisar(principal, aviso);
    }
    if (!opcoes.captura.isEmpty()) {
        // The picture once everything is laid out and painted.
        QTimer::singleShot(300, principal, [principal, arquivo = opcoes.captura] {
            // With the pendencies window open, the whole screen shows both.
            const bool tela = JanelaPendencias()->isVisible() && principal->screen();
            const bool ok = (tela ? principal->screen()->grabWindow(0) : principal->grab()).save(arquivo, "PNG");
            if (!ok)
                std::fprintf(stderr, "Não foi possível gravar a imagem em %s\n", arquivo.toUtf8().constData());
            QApplication::exit(ok ? 0 : 1);
        });
    }
    const int r = QApplication::exec();
    dono.reset();
    LiberarAguarde();
    Dados().FecharBancoLimpo();
    return r;
}
