/*
 * Keeps the process-wide report context and data object, opens the working SQLite database, and
 * wraps the queries the rest of the program reads: state texts, report summaries, index tables and
 * the archive signature. Every opening runs abrirBancoTrabalho: take the clean-close mark, check
 * the file, open or create it, check that it can be written, adjust storage and repair the account
 * plan. AbrirBancoAntecipado starts that on a std::thread, and AbrirBanco joins it and keeps its
 * result only while the data folder is still the one it opened. FecharBancoLimpo leaves a mark
 * describing the closed file; the next opening trusts it only when the file is unchanged and has
 * no -wal file, and then skips reading every page.
 */
#include "store/dados.h"

#include "store/banco.h"
#include "store/configuracao.h"
#include "store/entregas.h"
#include "store/erros_banco.h"
#include "text/lista_ini.h"
#include "text/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlDriver>
#include <QThread>

#include <sys/stat.h>

#include <cmath>

ContextoPrestacao &Prestacao()
{
    // A function-local static, built on first use; C++ makes that first construction thread-safe.
    static ContextoPrestacao contexto;
    return contexto;
}

TDados &Dados()
{
    static TDados dados;
    return dados;
}

QList<QSqlRecord> LerLinhas(QSqlDatabase db, const QString &sql, const QVariantMap &parametros,
                            QString *erro)
{
    QList<QSqlRecord> linhas;
    QSqlQuery q(db);
    // Rows are copied out as records, so one pass suffices. A failed query gives an empty list,
    // which a caller can tell from no rows only through erro.
    q.setForwardOnly(true);
    if (!Executar(q, sql, parametros, erro))
        return linhas;
    while (q.next())
        linhas.append(q.record());
    return linhas;
}

namespace {

QByteArray identidadeArquivo(const QString &arquivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(arquivo).constData(), &st) != 0)
        return {};
    // Size, modification and status-change times to the nanosecond, inode and device, separated by
    // spaces. A write moves the times and a replacement changes the inode, so either makes a
    // stored identity differ. A file that cannot be stat'ed gives an empty identity, which never
    // matches.
    return QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
           + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qint64(st.st_ctim.tv_sec))
           + '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec)) + ' ' + QByteArray::number(quint64(st.st_ino))
           + ' ' + QByteArray::number(quint64(st.st_dev));
}

// Whether `arquivo` is as a clean close left it; the mark is taken away
// either way (it stands for one opening only).
bool tomarMarcaLimpo(const QString &arquivo)
{
    QFile marca(ArquivoMarcaFechamentoLimpo(arquivo));
    if (!marca.exists())
        return false;
    const QByteArray lida = marca.open(QIODevice::ReadOnly) ? marca.readAll().trimmed() : QByteArray();
    marca.close();
    if (!marca.remove())
        return false;   // a mark that stays could vouch for a later, unclean run
    // An unreadable or empty mark fails here. So does a -wal file beside the database, because
    // then the main file alone is not the state that was closed.
    return !lida.isEmpty() && !QFileInfo::exists(arquivo + QStringLiteral("-wal")) && lida == identidadeArquivo(arquivo);
}

// Everything of the opening that does not depend on the chosen state: the
// file checks, the connection, the storage adjustment and the repair of the
// account plan. Runs on whichever thread calls it; the connection belongs
// to that thread.
bool abrirBancoTrabalho(const QString &arquivo, bool adiarPaginas, QString *erro, bool *limpo, Falha *tipo)
{
    *limpo = tomarMarcaLimpo(arquivo);
    // A failure of no known kind stays "other".
    *tipo = Falha::Outra;
    // A damaged, foreign or read-only file is told as such (and left as it
    // is) before SQLite would open it and write into it.
    if (!ConferirArquivoBanco(arquivo, erro, tipo))
        return false;
    // All openings use this one named connection, which db() also looks up.
    const QString conexao = QString::fromLatin1(TDados::kConexao);
    // An existing file is opened through a connection that is checked before anything is written.
    // A missing one is created from the installed files and then opened plainly.
    if (QFileInfo::exists(arquivo)) {
        // One connection: the file is checked through it before it may write.
        if (!AbrirConexaoConferida(arquivo, conexao, [&](QString *e) {
                // Every page is read for damage unless the caller does it
                // later or the last run closed this very file cleanly.
                return ConferirBancoAberto(conexao, arquivo, e, !adiarPaginas && !*limpo, tipo);
            }, erro))
            return false;
    } else if (!CriarBancoTrabalho(arquivo, PastaArquivosInstalados(), erro)
               || !AbrirConexao(arquivo, conexao, false, erro)) {
        return false;
    }
    // On failure the connection is closed, so no half-prepared connection stays registered under
    // the shared name.
    if (!ConferirGravacaoBanco(conexao, arquivo, erro, tipo)
        || !AjustarArmazenamento(QSqlDatabase::database(conexao, false), erro)) {
        FecharConexao(conexao);
        return false;
    }
    // Runs through the global object on the current thread, which is the worker thread in an early
    // opening.
    Dados().ArrumaContas();
    return true;
}

} // namespace

QString ArquivoMarcaFechamentoLimpo(const QString &arquivoBanco)
{
    // The mark sits beside the database, named with a suffix as SQLite names its -wal file.
    return arquivoBanco + QStringLiteral("-fechado");
}

TDados::~TDados()
{
    // A joinable std::thread must not be destroyed, and the worker writes into this object, so it
    // is joined first.
    if (antecipacao_.joinable())
        antecipacao_.join();
}

void TDados::AbrirBancoAntecipado(const QString &pastaDados, std::function<void()> depois)
{
    // Only one early opening at a time, and none once the database is open.
    if (antecipacao_.joinable() || aberto_)
        return;
    const QString arquivo = ArquivoBancoTrabalho(pastaDados);
    // With no file, the early opening does nothing; AbrirBanco creates the file later on the
    // calling thread.
    if (!QFileInfo::exists(arquivo))
        return;
    // AbrirBanco compares this with the folder current when it joins, to decide whether the early
    // result still applies.
    pastaAntecipada_ = pastaDados;
    QThread *principal = QThread::currentThread();
    // The flags and the state are copied when the thread starts; the results go into members that
    // are read only after join.
    antecipacao_ = std::thread([this, arquivo, principal, adiar = adiarPaginas_, sigla = Programa().SiglaEstado,
                                depois = std::move(depois)] {
        okAntecipado_ = abrirBancoTrabalho(arquivo, adiar, &erroAntecipado_, &limpoAntecipado_, &tipoAntecipado_);
        if (!okAntecipado_)
            return;
        // The texts of the state configured so far: loaded again by
        // AbrirBanco when another one is chosen.
        CarregarEstado(sigla);
        estadoAntecipado_ = sigla;
        // The callback runs on the worker thread after the state is loaded and before the driver
        // is handed back. A failed opening returns earlier, so it neither calls the callback nor
        // moves the driver.
        if (depois)
            depois();
        // Handed to the thread that takes it over (a connection is used
        // only from the thread its driver lives in).
        QSqlDatabase::database(QString::fromLatin1(kConexao), false).driver()->moveToThread(principal);
    });
}

bool TDados::AbrirBanco(QString *erro, Falha *tipo)
{
    Falha tipoLocal = Falha::Outra;
    if (!tipo)
        tipo = &tipoLocal;
    DataHoje = QDate::currentDate();
    // Waits for the early opening. Its result, success or error, is reused only for the same data
    // folder; for another folder the code below closes its connection and opens again.
    if (antecipacao_.joinable()) {
        antecipacao_.join();
        if (pastaAntecipada_ == Programa().PastaDados) {
            if (!okAntecipado_) {
                if (erro)
                    *erro = erroAntecipado_;
                *tipo = tipoAntecipado_;
                return false;
            }
            aberto_ = true;
            fechadoLimpo_ = limpoAntecipado_;
            // The state may have been chosen after the worker started, so its texts are loaded
            // again when it differs.
            if (estadoAntecipado_ != Programa().SiglaEstado)
                CarregarEstado(Programa().SiglaEstado);
            // Runs on this thread, which by now owns the connection.
            ResolverEntregasPendentes(db());
            return true;
        }
    }
    // Drops whatever connection an earlier or discarded early opening left.
    FecharBanco();
    bool limpo = false;
    if (!abrirBancoTrabalho(ArquivoBancoTrabalho(Programa().PastaDados), adiarPaginas_, erro, &limpo, tipo))
        return false;
    aberto_ = true;
    fechadoLimpo_ = limpo;
    CarregarEstado(Programa().SiglaEstado);
    ResolverEntregasPendentes(db());
    return true;
}

bool TDados::ConferirPaginas(QString *erro)
{
    // The full page check, for openings made with page reading deferred.
    return ConferirPaginasBanco(QString::fromLatin1(kConexao), ArquivoBancoTrabalho(Programa().PastaDados), erro);
}

void TDados::FecharBanco()
{
    FecharConexao(QString::fromLatin1(kConexao));
    aberto_ = false;
    fechadoLimpo_ = false;
}

void TDados::FecharBancoLimpo()
{
    if (!aberto_)
        return;
    // The file name is taken while the connection still exists.
    const QString arquivo = db().databaseName();
    FecharBanco();
    // A -wal file left after closing means the main file is incomplete on its own, so no mark is
    // written.
    if (QFileInfo::exists(arquivo + QStringLiteral("-wal")))
        return;
    const QByteArray identidade = identidadeArquivo(arquivo);
    QFile marca(ArquivoMarcaFechamentoLimpo(arquivo));
    // Any failed step (no identity, no file, short write, failed flush) removes the mark, so the
    // next opening reads every page.
    if (identidade.isEmpty() || !marca.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || marca.write(identidade + '\n') != identidade.size() + 1 || !marca.flush())
        marca.remove();
}

bool TDados::Aberto() const
{
    return aberto_;
}

QSqlDatabase TDados::db() const
{
    return QSqlDatabase::database(QString::fromLatin1(kConexao), false);
}

bool TDados::VersaoCorreta(QString *anoBanco) const
{
    // The version record is the series with the lowest key.
    const auto linhas = LerLinhas(db(), QStringLiteral(
        "SELECT DATAFIN FROM Tabela ORDER BY IdTipoIndice LIMIT 1"));
    // Year of DATAFIN of the lowest-key row. For example, 2026-12-31 gives "2026", which matches
    // "2026 Compilação 1". An empty table gives an empty year and false.
    const QString ano = linhas.isEmpty()
                            ? QString()
                            : QString::number(QDate::fromString(linhas[0].value(QStringLiteral("DATAFIN")).toString().left(10),
                                                                Qt::ISODate).year());
    if (anoBanco)
        *anoBanco = ano;
    return !ano.isEmpty() && ano == Programa().VersaoPrograma.left(4);
}

bool TDados::EstadoConfigurado(QString *erro) const
{
    // "00" is the value CarregarEstado sets before its lookup, so it means that no state row was
    // loaded.
    if (!qUF.isEmpty() && IdUFEstado != QLatin1String("00"))
        return true;
    if (erro)
        *erro = QStringLiteral("Nenhum estado está configurado (Estado=%1 no Zelpa.cfg). A entrega e a carta de "
                               "representação são dirigidas ao Ministério Público de um estado: escolha-o na tela "
                               "inicial do programa ou com a opção --estado (por exemplo, zelpa-cli --estado RJ ...) "
                               "e tente de novo.")
                     .arg(Programa().SiglaEstado.isEmpty() ? QStringLiteral("UF") : Programa().SiglaEstado);
    return false;
}

bool TDados::CarregarEstado(const QString &sigla)
{
    // Cleared first, so a state not found leaves no texts of the previous one.
    NomeMP.clear(); NomePGJ.clear(); NomePF.clear(); NomeCAO.clear(); SedeMP.clear();
    IdUFEstado = QStringLiteral("00");
    qUF.clear();
    const auto linhas = LerLinhas(db(), QStringLiteral("SELECT * FROM UF WHERE UF.Sigla = :UF"),
                                  {{QStringLiteral("UF"), sigla}});
    if (linhas.isEmpty())
        return false;
    qUF = linhas.first();
    auto campo = [this](const char *nome) { return qUF.value(QLatin1String(nome)).toString(); };
    NomeMP = campo("NOMEMP");
    NomePGJ = campo("NOMEPGJ");
    NomePF = campo("NOMEPF");
    NomeCAO = campo("NOMECAO");
    SedeMP = campo("SEDE");
    IdUFEstado = campo("IDUF");
    return true;
}

QList<QSqlRecord> TDados::qUFCP() const
{
    return LerLinhas(db(), QStringLiteral("SELECT Sigla, UF, idUF FROM UF ORDER BY UF COLLATE PTBR"));
}

bool TDados::qPrestacoesView(int idPrestacao, ResumoPrestacao &r, QString *erro)
{
    r = ResumoPrestacao();
    // The LEFT JOINs keep a report that has no cadastral or balance rows. The ordering with LIMIT
    // 1 takes the first of each when there are several.
    const auto linhas = LerLinhas(db(), QStringLiteral(
        "SELECT p.Ano, p.Retificadora, c.NomeEntidade, c.CNPJ, c.ClassificacaoSociedade, "
        "b.RecursosTotais, c.TemVoluntarios, b.NumeroEmpregados, c.EPUFUF, c.SedeUF "
        "FROM Prestacoes p LEFT JOIN DadosCadastrais c ON (c.IdPrestacao = p.IdPrestacao) "
        "LEFT JOIN DadosBalanco b ON (b.IdPrestacao = p.IdPrestacao) "
        "WHERE p.IdPrestacao = :idPrestacao ORDER BY c.IDCADASTRO, b.idBalanco LIMIT 1"),
        {{QStringLiteral("idPrestacao"), idPrestacao}}, erro);
    if (linhas.isEmpty()) {
        // A message is set only when the query left none, so a database error is not replaced by
        // "not found".
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("Prestação não encontrada.");
        return false;
    }
    const QSqlRecord &l = linhas.first();
    r.IdPrestacao = idPrestacao;
    r.Ano = l.value(QStringLiteral("Ano")).toInt();
    r.Retificadora = l.value(QStringLiteral("Retificadora"));
    r.NomeEntidade = l.value(QStringLiteral("NomeEntidade")).toString();
    r.CNPJ = l.value(QStringLiteral("CNPJ")).toString();
    r.ClassificacaoSociedade = l.value(QStringLiteral("ClassificacaoSociedade"));
    r.RecursosTotais = l.value(QStringLiteral("RecursosTotais"));
    r.TemVoluntarios = l.value(QStringLiteral("TemVoluntarios"));
    r.NumeroEmpregados = l.value(QStringLiteral("NumeroEmpregados"));
    r.EPUFUF = l.value(QStringLiteral("EPUFUF")).toString();
    r.SedeUF = l.value(QStringLiteral("SedeUF")).toString();
    return true;
}

bool TDados::qInfoPrestacao(int idPrestacao, InfoPrestacao &info, QString *erro) const
{
    info = InfoPrestacao();
    // The SUBSTRING calls keep the digits of a formatted CNPJ: positions 1–2, 4–6, 8–10, 12–15 and
    // 17–18 of "12.345.678/0001-90" give "12345678000190". The inner JOIN makes a report with no
    // cadastral row count as not found.
    const QString sql = AdaptarSql(QStringLiteral(
        "SELECT Prestacoes.Ano, (SUBSTRING(DadosCadastrais.CNPJ FROM 1 FOR 2) || "
        "SUBSTRING(DadosCadastrais.CNPJ FROM 4 FOR 3) || SUBSTRING(DadosCadastrais.CNPJ FROM 8 FOR 3) || "
        "SUBSTRING(DadosCadastrais.CNPJ FROM 12 FOR 4) || SUBSTRING(DadosCadastrais.CNPJ FROM 17 FOR 2)) AS CNPJ, "
        "DadosCadastrais.NomeEntidade FROM Prestacoes JOIN DadosCadastrais ON "
        "(DadosCadastrais.IdPrestacao = Prestacoes.IdPrestacao) WHERE Prestacoes.IdPrestacao = :IdPrestacao"));
    const auto linhas = LerLinhas(db(), sql, {{QStringLiteral("IdPrestacao"), idPrestacao}}, erro);
    if (linhas.isEmpty()) {
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("Prestação não encontrada.");
        return false;
    }
    info.Ano = linhas[0].value(QStringLiteral("Ano")).toInt();
    info.CNPJ = linhas[0].value(QStringLiteral("CNPJ")).toString();
    info.NomeEntidade = linhas[0].value(QStringLiteral("NomeEntidade")).toString();
    return true;
}

QStringList TDados::ModeloAssinatura()
{
    // Template lines; PreencherAssinatura overwrites the values by key in strAssinatura, and lines
    // without a key stay as they are.
    return {QStringLiteral("[ASSINATURA DE ARQUIVO DE PRESTACAO DE CONTAS]"),
            QStringLiteral("Arquivo=Backup"),
            QStringLiteral("DataCriacao=01/01/2000"),
            QStringLiteral("Assinatura=000000"),
            QStringLiteral("Versao=0000 Compilação 0"),
            QStringLiteral("VersaoEstado=UF"),
            QString(),
            QStringLiteral("[PRESTAÇÃO DE CONTAS]"),
            QStringLiteral("Ano=0000"),
            QStringLiteral("Instituicao="),
            QStringLiteral("Retificadora=0"),
            QStringLiteral("CNPJ=")};
}

bool TDados::PreencherAssinatura(int modo, const QString &codigo, int idPrestacao, int retificadora, QString *erro)
{
    // Any other mode changes nothing and counts as success.
    if (modo != 0 && modo != 1)
        return true;
    InfoPrestacao info;
    if (!qInfoPrestacao(idPrestacao, info, erro))
        return false;
    QStringList &l = strAssinatura;
    DefinirValorLista(&l, QStringLiteral("Arquivo"), modo == 0 ? QStringLiteral("Backup")
                                                            : QStringLiteral("Prestação de Contas"));
    DefinirValorLista(&l, QStringLiteral("DataCriacao"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    DefinirValorLista(&l, QStringLiteral("Assinatura"), codigo);
    DefinirValorLista(&l, QStringLiteral("Versao"), Programa().VersaoPrograma);
    DefinirValorLista(&l, QStringLiteral("VersaoEstado"), Programa().SiglaEstado);
    DefinirValorLista(&l, QStringLiteral("Ano"), QString::number(info.Ano));
    DefinirValorLista(&l, QStringLiteral("Instituicao"), info.NomeEntidade);
    DefinirValorLista(&l, QStringLiteral("Retificadora"), QString::number(retificadora));
    DefinirValorLista(&l, QStringLiteral("CNPJ"), SoDigitos(info.CNPJ));
    return true;
}

QString TDados::CodigoDeSorteio(double r)
{
    // Adding 1000000 keeps leading zeros before the first digit is cut off. For r = 0.0123456,
    // llround gives 12346, plus 1000000 gives 1012346, and mid(1, 6) gives "012346".
    const qint64 n = qint64(std::llround(r * 1000000.0)) + 1000000;
    return QString::number(n).mid(1, 6);
}

QString TDados::NovoCodigoAssinatura()
{
    // The system generator is seeded by the operating system.
    return CodigoDeSorteio(QRandomGenerator::system()->generateDouble());
}

QList<QSqlRecord> TDados::qIndices(const QDate &dataRef) const
{
    // The same date bounds both ends, as in TabelasIndice.
    const QString d = dataRef.toString(Qt::ISODate);
    auto linhas = LerLinhas(db(), QStringLiteral(
        "SELECT * FROM Tabela WHERE DATAINI <= :DataRef1 AND DATAFIN >= :DataRef2 ORDER BY Nome COLLATE PTBR"),
        {{QStringLiteral("DataRef1"), d}, {QStringLiteral("DataRef2"), d}});
    for (QSqlRecord &l : linhas) {
        // Adds a Descricao field holding a copy of NOME, so the name can be read under either
        // field.
        l.append(QSqlField(QStringLiteral("Descricao"), QMetaType(QMetaType::QString)));
        l.setValue(QStringLiteral("Descricao"), l.value(QStringLiteral("NOME")));
    }
    return linhas;
}

QList<QSqlRecord> TDados::qCorrecao(int tabela) const
{
    return LerLinhas(db(), QStringLiteral("SELECT * FROM Correcao WHERE Tabela = :TabelaNumero ORDER BY Data"),
                     {{QStringLiteral("TabelaNumero"), tabela}});
}

void TDados::ArrumaContas()
{
    // Ignores failures, as the repair always did. Written only when missing:
    // an opening that only reads never waits for another program's write.
    if (!LerLinhas(db(), QStringLiteral("SELECT 1 FROM PlanoDemonstrativos WHERE IdConta = '08.061' AND Ano = 2015"))
             .isEmpty())
        return;
    // INSERT OR IGNORE also covers a row added between the check above and this write.
    Executar(db(), QStringLiteral(
        "INSERT OR IGNORE INTO PlanoDemonstrativos (IdConta, Ano, NomeConta, Multiplicador, IdContaIgual, Sequencia) "
        "VALUES ('08.061', 2015, 'De empréstimos de instituições financeiras', 2, NULL, '08.061')"));
}
