#pragma once
// The data module: the working database connection, the state's texts, the
// report summary, the signature list of archives and the correction indices.

#include "text/mensagens.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <thread>

// The report a window has open. The core never reads it: its functions take
// the report they work on (its id, or this struct) from the caller.
struct ContextoPrestacao {
    int PrestacaoAtual = -1;
    int AnoPrestacao = 0;
    QString UFSedePrestacao;
    int ClassificacaoPrestacao = 0;
    int VoluntariosPrestacao = 0;
    int EmpregadosPrestacao = 0;
    int RetificadoraPrestacao = 0;
    QString NomeEntidadePrestacao;
};
// The windows' open report, one per process.
ContextoPrestacao &Prestacao();

// One report as the summary view shows it (left joins: a report without
// registration rows still shows, with empty name and state).
struct ResumoPrestacao {
    int IdPrestacao = -1;
    int Ano = 0;
    QVariant Retificadora;
    QString NomeEntidade;
    QString CNPJ;
    QVariant ClassificacaoSociedade;
    QVariant RecursosTotais;
    QVariant TemVoluntarios;
    QVariant NumeroEmpregados;
    QString EPUFUF;
    QString SedeUF;

    QString AnoTexto() const { return QStringLiteral("Ano-Base: %1").arg(Ano, 4, 10, QLatin1Char('0')); }
};

struct InfoPrestacao {      // year, CNPJ digits and name for the signature list (query qInfo)
    int Ano = 0;
    QString CNPJ;
    QString NomeEntidade;
};

class TDados
{
public:
    static constexpr const char *kConexao = "ZELPA2001";

    // Opens the working database under PastaDados (creating it from the
    // catalogue and the shipped data when it does not exist), repairs the
    // account plan and loads the configured state's texts. On failure *tipo
    // (when given) tells the kind: busy, read-only, damaged...
    bool AbrirBanco(QString *erro, Falha *tipo = nullptr);
    // Starts the opening of the existing working database under `pastaDados`
    // on another thread (the file checks, the storage adjustment and the
    // account repair), for AbrirBanco to take over when PastaDados is that
    // folder; the start-up runs it while the initial screen is shown. The
    // configured state's texts are loaded with it (AbrirBanco loads them
    // again when another state was chosen meanwhile). Does nothing when the
    // file does not exist (AbrirBanco creates it).
    // `depois` runs on that thread once the texts are loaded (work that only
    // reads them).
    void AbrirBancoAntecipado(const QString &pastaDados, std::function<void()> depois = {});
    // Reading every page for damage is most of the opening of a large
    // database: a caller that shows a window first (or only reads) asks for
    // it to be left out, and runs ConferirPaginas before anything is saved.
    void AdiarConferenciaPaginas(bool adiar) { adiarPaginas_ = adiar; }
    bool ConferirPaginas(QString *erro);
    // Whether the file opened by the last AbrirBanco is the one a previous
    // run closed cleanly (FecharBancoLimpo), untouched since: no write-ahead
    // log left, same size, times and inode. The mark is taken away on
    // opening, so a run that ends without closing leaves none and the next
    // one reads every page again.
    bool FechadoLimpo() const { return fechadoLimpo_; }
    void FecharBanco();
    // Closes the database and, when nothing else holds it open (its
    // write-ahead log is gone), marks the file as closed cleanly.
    void FecharBancoLimpo();
    bool Aberto() const;
    QSqlDatabase db() const;

    // The year of DATAFIN in the version record of `Tabela` must equal the
    // first four characters of the program version.
    bool VersaoCorreta(QString *anoBanco = nullptr) const;

    // The configured state's row (qUF) and texts.
    bool CarregarEstado(const QString &sigla);
    // Whether a state of the reference table is configured; otherwise false
    // with the message that tells how to choose one (deliveries and letters
    // name the state's prosecutor's office and cannot go without it).
    bool EstadoConfigurado(QString *erro = nullptr) const;
    QDate DataHoje;
    QString NomeMP, NomePGJ, NomePF, NomeCAO, SedeMP;
    QString IdUFEstado = QStringLiteral("00");
    QSqlRecord qUF;
    QList<QSqlRecord> qUFCP() const;        // Sigla, UF, idUF by state name

    // Summary of one report.
    bool qPrestacoesView(int idPrestacao, ResumoPrestacao &resumo, QString *erro = nullptr);
    bool qInfoPrestacao(int idPrestacao, InfoPrestacao &info, QString *erro = nullptr) const;

    // Signature list written into archives as Zelpa.sgn.
    static QStringList ModeloAssinatura();
    QStringList strAssinatura = ModeloAssinatura();
    // Mode 0 backup, 1 delivery; any other mode changes nothing.
    // `retificadora` (0/1) is the amending answer the archive carries.
    bool PreencherAssinatura(int modo, const QString &codigo, int idPrestacao, int retificadora,
                             QString *erro = nullptr);
    static QString NovoCodigoAssinatura();
    static QString CodigoDeSorteio(double r);      // r in [0, 1)

    // Correction-index series valid on a date, and the values of one series.
    QList<QSqlRecord> qIndices(const QDate &dataRef) const;
    QList<QSqlRecord> qCorrecao(int tabela) const;

    // Makes sure account "08.061" exists in plan year 2015.
    void ArrumaContas();

    ~TDados();

private:
    bool aberto_ = false;
    bool adiarPaginas_ = false;
    bool fechadoLimpo_ = false;
    // The opening started by AbrirBancoAntecipado: its folder and outcome,
    // read only after the thread has been joined.
    std::thread antecipacao_;
    QString pastaAntecipada_, erroAntecipado_, estadoAntecipado_;
    bool okAntecipado_ = false;
    bool limpoAntecipado_ = false;
    Falha tipoAntecipado_ = Falha::Outra;
};

TDados &Dados();

// The clean-close mark beside a database file (FecharBancoLimpo): the
// file's identity when it was closed (size, modification and change times
// in nanoseconds, inode, device).
QString ArquivoMarcaFechamentoLimpo(const QString &arquivoBanco);

// Rows of a query; QSqlRecord finds columns by name without regard to case.
QList<QSqlRecord> LerLinhas(QSqlDatabase db, const QString &sql, const QVariantMap &parametros = {},
                             QString *erro = nullptr);
