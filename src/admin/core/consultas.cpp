/*
 * Runs administrator SQL against the working database and writes grid edits back. Comando prepares
 * exactly one statement through the sqlite3 handle behind a Qt connection. CursorConsulta opens
 * read-only statements on a dedicated read connection, describes each result column from the
 * catalogue (table, column, type and why it cannot be written), and yields rows one at a time;
 * ExecutarConsulta collects them while a VigiaLeitura watches. GravarAlteracoes,
 * ConverterNomeProprio and InserirLinhasColadas check every value before any write, then run all
 * their UPDATE or insert statements inside one EmTransacao call. Saved queries are listed, saved
 * and deleted in the Query table.
 */
#include "admin/core/consultas.h"

#include "print/rtf.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/erros_banco.h"
#include "text/texto.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <utility>

namespace {

// Name of the read connection that ConexaoLeituraAdmin keeps and reuses between calls, and that
// FecharConexaoLeituraAdmin closes.
constexpr const char *kConexaoLeitura = "zelpa_admin_leitura";

// Every erro out-parameter in this file is optional; a null pointer just drops the message.
void definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// The raw handle, or null when there is no driver or the driver's handle is not a sqlite3 pointer,
// which Comando reports as a closed database.
sqlite3 *handle(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

QString textoSqlite(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// One prepared statement, finalised on every way out.
class Comando
{
public:
    // On any failure stmt_ stays null and erro holds the reason, so callers only test stmt().
    Comando(QSqlDatabase db, const QString &sql, QString *erro)
    {
        sqlite3 *h = handle(db);
        if (!h) {
            definir(erro, QStringLiteral("O banco de dados não está aberto."));
            return;
        }
        const QByteArray texto = sql.trimmed().toUtf8();
        const char *resto = nullptr;
        if (sqlite3_prepare_v2(h, texto.constData(), int(texto.size()), &stmt_, &resto) != SQLITE_OK) {
            definir(erro, QStringLiteral("Comando inválido: ")
                              + MensagemComandoRecusado(sqlite3_extended_errcode(h), textoSqlite(sqlite3_errmsg(h))));
            return;
        }
        // Text made only of blanks or comments prepares without error but yields no statement.
        if (!stmt_) {
            definir(erro, QStringLiteral("Digite o comando SQL a executar."));
            return;
        }
        // Whatever follows the first statement must be blanks, semicolons or comments.
        sqlite3_stmt *outro = nullptr;
        const char *depois = nullptr;
        // A remainder that itself prepares to a statement makes the whole command refused: both
        // statements are finalised and stmt_ is left null.
        if (resto && *resto
            && sqlite3_prepare_v2(h, resto, -1, &outro, &depois) == SQLITE_OK && outro) {
            sqlite3_finalize(outro);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            definir(erro, QStringLiteral("Execute um comando SQL de cada vez."));
        }
    }
    ~Comando() { sqlite3_finalize(stmt_); }
    Comando(const Comando &) = delete;
    Comando &operator=(const Comando &) = delete;

    sqlite3_stmt *stmt() const { return stmt_; }
    // Hands the statement to the caller, who must finalise it; this object's destructor then
    // finalises nothing.
    sqlite3_stmt *Soltar() { return std::exchange(stmt_, nullptr); }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// Real columns show as Moeda; formatted memos, attachments and binaries become Bytes, which
// descreverColunas marks as not writable. The final return covers values outside the listed
// enumerators.
TipoCelula tipoDoCatalogo(TipoColuna t)
{
    switch (t) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: return TipoCelula::Inteiro;
    case TipoColuna::Real: return TipoCelula::Moeda;
    case TipoColuna::Data: return TipoCelula::Data;
    case TipoColuna::DataHora: return TipoCelula::DataHora;
    case TipoColuna::Texto:
    case TipoColuna::Memo: return TipoCelula::Texto;
    case TipoColuna::MemoFormatado:
    case TipoColuna::Anexo:
    case TipoColuna::Binario: return TipoCelula::Bytes;
    }
    return TipoCelula::Texto;
}

// Converts by the storage class of this row's value, not the declared type, so one column can give
// different QVariant types from row to row; NULL gives an invalid QVariant. Text is read with its
// byte count.
QVariant valorSqlite(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
    default: return QVariant();
    }
}

// The columns that name one row of a table: its key, or for the account plan
// the plan year with the code.
QStringList chaveUnica(const Tabela &t)
{
    // The account plan is keyed by the pair Ano and IdConta; any other table uses its single key
    // column, or none.
    if (t.nome.compare(u"PlanoDemonstrativos", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Ano"), QStringLiteral("IdConta")};
    if (t.chave.isEmpty())
        return {};
    return {t.chave};
}

// Fills r.colunas and r.chaves from a prepared statement. A column whose origin table and column
// are in the catalogue takes its type and, for Texto only, its width. Other columns guess from the
// declared type: INT gives Inteiro; FLOA, REAL or DOUB give Moeda; anything else keeps the
// default.
void descreverColunas(sqlite3_stmt *s, ResultadoConsulta &r)
{
    const int n = sqlite3_column_count(s);
    r.colunas.clear();
    r.chaves.clear();
    for (int i = 0; i < n; ++i) {
        ColunaResultado c;
        c.nome = textoSqlite(sqlite3_column_name(s, i));
        const Tabela *t = Esquema::Procurar(textoSqlite(sqlite3_column_table_name(s, i)));
        const Coluna *col = t ? t->coluna(textoSqlite(sqlite3_column_origin_name(s, i))) : nullptr;
        if (t && col) {
            c.tabela = t->nome;
            c.coluna = col->nome;
            c.tipo = tipoDoCatalogo(col->tipo);
            c.largura = col->tipo == TipoColuna::Texto ? col->largura : 0;
        } else {
            const QString dec = textoSqlite(sqlite3_column_decltype(s, i)).toUpper();
            if (dec.contains(QLatin1String("INT")))
                c.tipo = TipoCelula::Inteiro;
            else if (dec.contains(QLatin1String("FLOA")) || dec.contains(QLatin1String("REAL"))
                     || dec.contains(QLatin1String("DOUB")))
                c.tipo = TipoCelula::Moeda;
        }
        r.colunas.append(c);
    }
    // Which tables have every column of their unique key in the result.
    QHash<QString, QList<int>> chaves;
    for (const ColunaResultado &c : std::as_const(r.colunas)) {
        if (c.tabela.isEmpty() || chaves.contains(c.tabela))
            continue;
        const QStringList nomes = chaveUnica(Esquema::Obter(c.tabela));
        QList<int> indices;
        // For each key name, the first result column of that table whose origin column matches it,
        // ignoring case.
        for (const QString &k : nomes)
            for (int i = 0; i < r.colunas.size(); ++i)
                if (r.colunas[i].tabela == c.tabela && r.colunas[i].coluna.compare(k, Qt::CaseInsensitive) == 0) {
                    indices.append(i);
                    break;
                }
        // The empty list still marks the table as checked, so its other columns are skipped by the
        // test above.
        chaves.insert(c.tabela, indices.size() == nomes.size() && !nomes.isEmpty() ? indices : QList<int>());
    }
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it)
        if (!it.value().isEmpty())
            r.chaves.insert(it.key(), it.value());
    // The order of the tests picks the message: computed column, then bytes, then missing key,
    // then a key column itself. An empty semEscrita means the cell may be edited.
    for (int i = 0; i < r.colunas.size(); ++i) {
        ColunaResultado &c = r.colunas[i];
        if (c.tabela.isEmpty()) {
            c.semEscrita = QStringLiteral("A coluna %1 é calculada pela consulta e não pertence a uma tabela; "
                                          "ela não pode ser alterada.").arg(c.nome);
        } else if (c.tipo == TipoCelula::Bytes) {
            c.semEscrita = QStringLiteral("A coluna %1 guarda texto formatado ou imagem e não pode ser "
                                          "alterada na grade.").arg(c.nome);
        } else if (!r.chaves.contains(c.tabela)) {
            const QStringList k = chaveUnica(Esquema::Obter(c.tabela));
            c.semEscrita = k.isEmpty()
                ? QStringLiteral("A tabela %1 não tem chave única; as linhas dela não podem ser alteradas "
                                 "pela consulta.").arg(c.tabela)
                : QStringLiteral("Para alterar %1.%2, a consulta precisa trazer a chave da tabela (%3): sem ela "
                                 "a linha não é identificada.").arg(c.tabela, c.coluna, k.join(QStringLiteral(", ")));
        } else if (r.chaves.value(c.tabela).contains(i)) {
            c.semEscrita = QStringLiteral("A coluna %1 identifica a linha e não pode ser alterada aqui.").arg(c.nome);
        }
    }
}

// Wraps an identifier in double quotes for the UPDATE text built in GravarAlteracoes.
QString aspas(const QString &nome)
{
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// A typed value checked against its catalogue column: the value to store, or
// a message when it does not fit.
bool valorParaColuna(const Coluna &col, const QString &rotulo, const QVariant &digitado, QVariant &saida,
                     QString *erro)
{
    // Only string input is reshaped and checked here; other types go straight to ValorParaGravar.
    QVariant v = digitado;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        // A Real typed with a comma is read in Brazilian form: "1.234,56" loses its dots and turns
        // the comma into a point, giving "1234.56". Without a comma, "1.5" is kept as it is.
        if (col.tipo == TipoColuna::Real && s.contains(QLatin1Char(','))) {
            QString t = s.trimmed();
            t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            v = t;
        }
        // The width is checked on the text as typed, before any trimming.
        if (col.tipo == TipoColuna::Texto && col.largura > 0 && s.size() > col.largura) {
            definir(erro, QStringLiteral("O texto de %1 tem %2 caracteres; o máximo é %3.")
                              .arg(rotulo).arg(s.size()).arg(col.largura));
            return false;
        }
        // Each character must pass RepresentavelWin1252; the first that fails is named in the
        // message.
        if (col.ehTexto() && !s.isEmpty()) {
            for (QChar c : s)
                if (!RepresentavelWin1252(c)) {
                    definir(erro, QStringLiteral("O caractere \"%1\" de %2 não pode ser gravado.").arg(c).arg(rotulo));
                    return false;
                }
        }
    }
    // A null result from non-blank input means the conversion failed; blank or null input may
    // legitimately store null.
    saida = ValorParaGravar(col, v);
    if (saida.isNull() && !digitado.isNull() && !digitado.toString().trimmed().isEmpty()) {
        definir(erro, QStringLiteral("Valor inválido para %1: %2").arg(rotulo, digitado.toString()));
        return false;
    }
    return true;
}

} // namespace

// First column whose name matches ignoring case, or -1.
int ResultadoConsulta::coluna(const QString &nome) const
{
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// --- stored queries -------------------------------------------------------------

QList<ConsultaSalva> ListarConsultas(QSqlDatabase db, QString *erro)
{
    // Sorted by NOME with the PTBR collation; DATA and ALTERACAO go through ValorLido with their
    // catalogue columns to come back as date-times.
    QList<ConsultaSalva> lista;
    const Tabela &t = Esquema::Obter(u"Query");
    for (const QSqlRecord &r : LerLinhas(db, QStringLiteral("SELECT LANCAMENTO, NOME, SQL, DATA, ALTERACAO, TIPO "
                                                            "FROM Query ORDER BY NOME COLLATE PTBR"), {}, erro)) {
        ConsultaSalva c;
        c.Lancamento = r.value(0).toLongLong();
        c.Nome = r.value(1).toString();
        c.Sql = r.value(2).toString();
        c.Data = ValorLido(*t.coluna(u"DATA"), r.value(3)).toDateTime();
        c.Alteracao = ValorLido(*t.coluna(u"ALTERACAO"), r.value(4)).toDateTime();
        c.Tipo = r.value(5).toString();
        lista.append(c);
    }
    return lista;
}

bool GravarConsulta(QSqlDatabase db, ConsultaSalva &c, QString *erro)
{
    // The name must be non-blank and at most 50 characters.
    if (c.Nome.trimmed().isEmpty()) {
        definir(erro, QStringLiteral("Dê uma descrição à consulta antes de gravá-la."));
        return false;
    }
    if (c.Nome.size() > 50) {
        definir(erro, QStringLiteral("A descrição da consulta tem no máximo 50 caracteres."));
        return false;
    }
    const QDateTime agora = QDateTime::currentDateTime();
    // Works on a copy so that c changes only after a successful write; an existing Data (creation
    // time) is kept, Alteracao is always now and Tipo is always "D".
    ConsultaSalva nova = c;
    if (!nova.Data.isValid())
        nova.Data = agora;
    nova.Alteracao = agora;
    nova.Tipo = QStringLiteral("D");
    const Tabela &t = Esquema::Obter(u"Query");
    const QVariantMap valores = {{QStringLiteral("NOME"), nova.Nome}, {QStringLiteral("SQL"), nova.Sql},
                                 {QStringLiteral("DATA"), nova.Data}, {QStringLiteral("ALTERACAO"), nova.Alteracao},
                                 {QStringLiteral("TIPO"), nova.Tipo}};
    // Lancamento 0 marks a new query: it is inserted and receives the generated key; any other
    // value updates that row.
    if (nova.Lancamento == 0) {
        qint64 chave = 0;
        if (!InserirLinha(db, t, valores, &chave, erro))
            return false;
        nova.Lancamento = chave;
    } else if (!AtualizarLinha(db, t, nova.Lancamento, valores, erro)) {
        return false;
    }
    c = nova;
    return true;
}

bool ExcluirConsulta(QSqlDatabase db, qint64 lancamento, QString *erro)
{
    return Executar(db, QStringLiteral("DELETE FROM Query WHERE LANCAMENTO = :l"), {{QStringLiteral("l"), lancamento}},
                    erro);
}

// --- running ---------------------------------------------------------------------

QSqlDatabase ConexaoLeituraAdmin(QString *erro)
{
    // Reuses the named connection only while it is open on the current working database file; if
    // the data folder has changed it is opened again. An invalid QSqlDatabase is returned when
    // opening fails.
    const QString nome = QString::fromLatin1(kConexaoLeitura);
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isOpen() && db.databaseName() == arquivo)
            return db;
    }
    if (!AbrirConexao(arquivo, nome, true, erro))
        return {};
    return QSqlDatabase::database(nome, false);
}

void FecharConexaoLeituraAdmin()
{
    FecharConexao(QString::fromLatin1(kConexaoLeitura));
}

bool ComandoSomenteLeitura(QSqlDatabase leitura, const QString &sql, bool *somenteLeitura, QString *erro)
{
    // The read-only connection refuses to even prepare a write; to tell what
    // the statement would do it is prepared with that lock lifted (it still
    // cannot run there) and the lock is put back at once.
    TravaLeitura(leitura, false);
    Comando c(leitura, sql, erro);
    TravaLeitura(leitura, true);
    // A statement that cannot be prepared returns false with erro set; otherwise the answer comes
    // from sqlite3_stmt_readonly.
    if (!c.stmt())
        return false;
    if (somenteLeitura)
        *somenteLeitura = sqlite3_stmt_readonly(c.stmt()) != 0;
    return true;
}

CursorConsulta::~CursorConsulta()
{
    sqlite3_finalize(stmt_);
}

// Clears any earlier statement, error and description first, so one cursor can be opened again and
// again.
bool CursorConsulta::Abrir(QSqlDatabase leitura, const QString &sql, QString *erro)
{
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    erro_.clear();
    descricao_ = ResultadoConsulta();
    descricao_.sql = sql;
    db_ = leitura;
    QString e;
    bool leituraApenas = true;
    // If this unlocked check fails, its error is dropped and the locked preparation below reports
    // instead.
    if (ComandoSomenteLeitura(leitura, sql, &leituraApenas, &e) && !leituraApenas) {
        definir(erro, QStringLiteral("Este comando altera dados e não pode ser executado como consulta."));
        return false;
    }
    e.clear();
    Comando c(leitura, sql, &e);
    if (!c.stmt()) {
        definir(erro, e);
        return false;
    }
    // The statement is checked again as prepared on the locked connection, which is the one that
    // runs.
    if (!sqlite3_stmt_readonly(c.stmt())) {
        definir(erro, QStringLiteral("Este comando altera dados e não pode ser executado como consulta."));
        return false;
    }
    // Transaction control and ATTACH do not write either, but would leave
    // the reading connection in a state of their own.
    if (sqlite3_column_count(c.stmt()) == 0) {
        definir(erro, QStringLiteral("Este comando não traz dados para mostrar; use uma consulta SELECT."));
        return false;
    }
    descreverColunas(c.stmt(), descricao_);
    // Ownership moves out of c, so the statement outlives c's destructor.
    stmt_ = c.Soltar();
    // Columns the statement computes have no declared type: the first row's
    // values give it.
    passo_ = sqlite3_step(stmt_);
    if (passo_ == SQLITE_ROW) {
        for (int i = 0; i < descricao_.colunas.size(); ++i) {
            ColunaResultado &col = descricao_.colunas[i];
            // Only computed columns without a declared type are changed: count(*) gives an
            // integer, so Inteiro. With no rows, such columns keep their default.
            if (!col.tabela.isEmpty() || sqlite3_column_decltype(stmt_, i))
                continue;
            const int t = sqlite3_column_type(stmt_, i);
            if (t == SQLITE_INTEGER)
                col.tipo = TipoCelula::Inteiro;
            else if (t == SQLITE_FLOAT)
                col.tipo = TipoCelula::Moeda;
        }
    }
    return true;
}

bool CursorConsulta::Proxima(QVariantList &linha)
{
    if (!stmt_)
        return false;
    // passo_ is nonzero only right after Abrir, so the first call uses that stored step and later
    // calls step again.
    const int rc = passo_ ? std::exchange(passo_, 0) : sqlite3_step(stmt_);
    if (rc != SQLITE_ROW) {
        // Any code other than DONE is kept in erro_; the statement is finalised either way, so
        // every later call returns false.
        if (rc != SQLITE_DONE)
            erro_ = QStringLiteral("A consulta falhou: ")
                    + MensagemComandoRecusado(rc, textoSqlite(sqlite3_errmsg(handle(db_))));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return false;
    }
    const int n = int(descricao_.colunas.size());
    linha.resize(n);
    for (int i = 0; i < n; ++i)
        linha[i] = valorSqlite(stmt_, i);
    return true;
}

// A rough size: 64 plus 32 per value, plus 2 per string character and 1 per blob byte. A row of 3
// values holding one 10-character string counts 64 + 96 + 20 = 180.
qint64 BytesLinha(const QVariantList &linha)
{
    qint64 n = 64 + 32 * linha.size();
    for (const QVariant &v : linha) {
        if (v.typeId() == QMetaType::QString)
            n += 2 * v.toString().size();
        else if (v.typeId() == QMetaType::QByteArray)
            n += v.toByteArray().size();
    }
    return n;
}

bool ExecutarConsulta(QSqlDatabase leitura, const QString &sql, ResultadoConsulta &r, QString *erro,
                      const std::function<bool(const QVariantList &)> &porLinha, const LimitesLeitura &limites)
{
    CursorConsulta cursor;
    r = ResultadoConsulta();
    r.sql = sql;
    // The watcher covers the open as well; when it has stopped, its reason replaces the open
    // error.
    VigiaLeitura vigia(leitura, limites);
    if (!cursor.Abrir(leitura, sql, erro)) {
        if (vigia.Parado())
            definir(erro, vigia.Motivo());
        return false;
    }
    r = cursor.Descricao();
    QVariantList linha;
    while (cursor.Proxima(linha)) {
        // With a callback the rows are not kept, so they count as 0 bytes, but the watcher still
        // sees each row.
        if (!vigia.Linha(porLinha ? 0 : BytesLinha(linha)))
            break;
        if (porLinha) {
            // A callback returning false stops early and returns true, without checking the
            // watcher or the cursor error.
            if (!porLinha(linha))
                return true;
        } else {
            r.linhas.append(linha);
        }
    }
    if (vigia.Parado()) {
        definir(erro, vigia.Motivo());
        return false;
    }
    if (!cursor.Erro().isEmpty()) {
        definir(erro, cursor.Erro());
        return false;
    }
    return true;
}

// The statement runs inside EmTransacao and rows it returns are stepped past; *linhas is set from
// sqlite3_changes only after every step succeeded.
bool ExecutarAlteracao(QSqlDatabase db, const QString &sql, qint64 *linhas, QString *erro)
{
    if (linhas)
        *linhas = 0;
    return EmTransacao(db, [&](QString *e) {
        Comando c(db, sql, e);
        if (!c.stmt())
            return false;
        while (true) {
            const int rc = sqlite3_step(c.stmt());
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                definir(e, QStringLiteral("O comando falhou; nada foi alterado: %1")
                               .arg(textoSqlite(sqlite3_errmsg(handle(db)))));
                return false;
            }
        }
        if (linhas)
            *linhas = sqlite3_changes(handle(db));
        return true;
    }, erro);
}

// Dates read as text use their first 10 characters as an ISO date; values that do not parse are
// shown unchanged. RTF bytes show as plain text, other bytes as their size.
QVariant ValorExibido(const ColunaResultado &c, const QVariant &valor)
{
    if (valor.isNull())
        return {};
    switch (c.tipo) {
    case TipoCelula::Data: {
        const QDate d = QDate::fromString(valor.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : valor;
    }
    case TipoCelula::DataHora: {
        const QDateTime d = QDateTime::fromString(valor.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : valor;
    }
    case TipoCelula::Bytes: {
        const QByteArray b = valor.toByteArray();
        if (EhRtf(b))
            return TextoSimplesRtf(b);
        return QStringLiteral("(binário, %1 bytes)").arg(b.size());
    }
    default: return valor;
    }
}

// --- writing back ----------------------------------------------------------------

bool GravarAlteracoes(QSqlDatabase db, ResultadoConsulta &r, const QList<AlteracaoCelula> &alteracoes, QString *erro,
                      const AposCelula &aposCelula, int *gravadas)
{
    if (gravadas)
        *gravadas = 0;
    // Every statement is built before the transaction, so one bad cell rejects the whole list
    // before anything is written.
    struct Pronta {
        AlteracaoCelula a;
        QString sql;
        QVariantList binds;
        QVariant novo;
    };
    QList<Pronta> prontas;
    for (const AlteracaoCelula &a : alteracoes) {
        if (a.linha < 0 || a.linha >= r.linhas.size() || a.coluna < 0 || a.coluna >= r.colunas.size()) {
            definir(erro, QStringLiteral("A célula alterada não está no resultado."));
            return false;
        }
        const ColunaResultado &c = r.colunas[a.coluna];
        if (!c.semEscrita.isEmpty()) {
            definir(erro, c.semEscrita);
            return false;
        }
        const Tabela &t = Esquema::Obter(c.tabela);
        const Coluna &col = *t.coluna(c.coluna);
        Pronta p{a, {}, {}, {}};
        if (!valorParaColuna(col, c.nome, a.valor, p.novo, erro))
            return false;
        // The value the grid showed becomes a condition. Editing Nome in a row whose key column
        // holds 33 gives UPDATE "T" SET "Nome" = ? WHERE "Id" = ? AND "Nome" IS ?, bound to new,
        // 33, old; IS also matches a null old value.
        const QVariant antigo = r.linhas[a.linha][a.coluna];
        QStringList onde;
        p.binds << p.novo;
        for (int k : r.chaves.value(c.tabela)) {
            onde << aspas(r.colunas[k].coluna) + QStringLiteral(" = ?");
            p.binds << r.linhas[a.linha][k];
        }
        // Only while the row still holds what the result showed.
        onde << aspas(col.nome) + QStringLiteral(" IS ?");
        p.binds << antigo;
        p.sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                    .arg(aspas(t.nome), aspas(col.nome), onde.join(QStringLiteral(" AND ")));
        prontas.append(p);
    }
    qsizetype feitas = 0;
    const bool ok = EmTransacao(db, [&](QString *e) {
        for (const Pronta &p : std::as_const(prontas)) {
            QSqlQuery q(db);
            if (!q.prepare(p.sql)) {
                definir(e, QStringLiteral("Não foi possível gravar a alteração."));
                return false;
            }
            for (const QVariant &b : p.binds)
                q.addBindValue(b);
            if (!q.exec()) {
                definir(e, QStringLiteral("Não foi possível gravar %1 da linha %2: %3")
                               .arg(r.colunas[p.a.coluna].nome).arg(p.a.linha + 1).arg(q.lastError().text()));
                return false;
            }
            // Zero rows means the row changed or is gone; any count other than one fails the whole
            // run, as the message says.
            if (q.numRowsAffected() != 1) {
                definir(e, QStringLiteral("A linha %1 mudou na tabela %2 depois da consulta, ou não está mais lá; "
                                          "nada foi gravado. Execute a consulta de novo.")
                               .arg(p.a.linha + 1).arg(r.colunas[p.a.coluna].tabela));
                return false;
            }
            ++feitas;
            // A false from aposCelula stops after this cell; the cells already written stay
            // written because the lambda still returns true.
            if (aposCelula && !aposCelula(p.a.linha))
                break;
        }
        return true;
    }, erro);
    if (!ok)
        return false;
    // The result is updated only after EmTransacao succeeds, and only for the cells actually
    // written, so the grid matches the database.
    for (qsizetype i = 0; i < feitas; ++i)
        r.linhas[prontas[i].a.linha][prontas[i].a.coluna] = prontas[i].novo;
    if (gravadas)
        *gravadas = int(feitas);
    return true;
}

// Rows de to ate inclusive, with de clamped to 0 and ate to the last row; only string cells whose
// value NomeProprio changes are written. A column out of range returns true with 0 converted.
bool ConverterNomeProprio(QSqlDatabase db, ResultadoConsulta &r, int coluna, int de, int ate, int *convertidas,
                          QString *erro, const AposCelula &aposCelula)
{
    if (convertidas)
        *convertidas = 0;
    if (coluna < 0 || coluna >= r.colunas.size())
        return true;
    QList<AlteracaoCelula> lista;
    for (int i = std::max(0, de); i <= ate && i < r.linhas.size(); ++i) {
        const QVariant v = r.linhas[i][coluna];
        if (v.isNull() || v.metaType().id() != QMetaType::QString)
            continue;
        const QString novo = NomeProprio(v.toString());
        if (novo != v.toString())
            lista.append({i, coluna, novo});
    }
    if (lista.isEmpty())
        return true;
    return GravarAlteracoes(db, r, lista, erro, aposCelula, convertidas);
}

// The columns of the first catalogue table in the result, skipping other tables and formatted
// memo, binary and attachment columns. posicoes runs parallel to the list and holds each column's
// index in the result.
QList<ColunaColagem> ColunasColagem(const ResultadoConsulta &r, QList<int> *posicoes)
{
    QList<ColunaColagem> lista;
    if (posicoes)
        posicoes->clear();
    QString tabela;
    for (int i = 0; i < r.colunas.size(); ++i) {
        const ColunaResultado &c = r.colunas[i];
        if (c.tabela.isEmpty() || (!tabela.isEmpty() && c.tabela != tabela))
            continue;
        const Coluna *col = Esquema::Obter(c.tabela).coluna(c.coluna);
        if (!col)
            continue;
        tabela = c.tabela;
        ColunaColagem k;
        k.nome = c.nome;
        switch (col->tipo) {
        case TipoColuna::AutoInc:
        case TipoColuna::Inteiro: k.tipo = TipoColado::Inteiro; break;
        case TipoColuna::Pequeno: k.tipo = TipoColado::Curto; break;
        case TipoColuna::Real: k.tipo = TipoColado::Real; break;
        case TipoColuna::Data:
        case TipoColuna::DataHora: k.tipo = TipoColado::Data; break;
        case TipoColuna::Texto:
        case TipoColuna::Memo:
            k.tipo = TipoColado::Texto;
            k.largura = col->tipo == TipoColuna::Texto ? col->largura : 0;
            break;
        case TipoColuna::MemoFormatado:
        case TipoColuna::Binario:
        case TipoColuna::Anexo: continue;
        }
        lista.append(k);
        if (posicoes)
            posicoes->append(i);
    }
    return lista;
}

bool InserirLinhasColadas(QSqlDatabase db, const ResultadoConsulta &r, const QList<int> &colunas,
                          const QList<QVariantList> &linhas, int *inseridas, QString *erro)
{
    if (inseridas)
        *inseridas = 0;
    // Every chosen column must come from the same catalogue table and must not be Bytes.
    if (colunas.isEmpty()) {
        definir(erro, QStringLiteral("Escolha as colunas que o texto copiado traz."));
        return false;
    }
    QString tabela;
    for (int i : colunas) {
        if (i < 0 || i >= r.colunas.size() || r.colunas[i].tabela.isEmpty()
            || r.colunas[i].tipo == TipoCelula::Bytes) {
            definir(erro, QStringLiteral("Só se colam colunas que vêm de uma tabela (a coluna %1 não vem).")
                              .arg(i >= 0 && i < r.colunas.size() ? r.colunas[i].nome : QString::number(i + 1)));
            return false;
        }
        if (!tabela.isEmpty() && tabela != r.colunas[i].tabela) {
            definir(erro, QStringLiteral("As colunas coladas devem ser de uma só tabela."));
            return false;
        }
        tabela = r.colunas[i].tabela;
    }
    const Tabela &t = Esquema::Obter(tabela);
    QList<QVariantMap> prontas;
    for (int l = 0; l < linhas.size(); ++l) {
        QVariantMap valores;
        // Pasted values beyond the chosen columns are ignored; short rows and blank cells leave
        // their columns out of the insert.
        for (int k = 0; k < colunas.size() && k < linhas[l].size(); ++k) {
            const ColunaResultado &c = r.colunas[colunas[k]];
            const QVariant &colado = linhas[l][k];
            if (colado.isNull() || (colado.typeId() == QMetaType::QString && colado.toString().trimmed().isEmpty()))
                continue;
            QVariant v;
            QString e;
            if (!valorParaColuna(*t.coluna(c.coluna), c.nome, colado, v, &e)) {
                definir(erro, QStringLiteral("Linha %1: %2 Nada foi colado.").arg(l + 1).arg(e));
                return false;
            }
            valores.insert(c.coluna, v);
        }
        prontas.append(valores);
    }
    // All rows were converted above; one failed insert fails the whole run, as its message says.
    const bool ok = EmTransacao(db, [&](QString *e) {
        for (int l = 0; l < prontas.size(); ++l) {
            QString motivo;
            if (!InserirLinha(db, t, prontas[l], nullptr, &motivo)) {
                definir(e, QStringLiteral("A linha %1 não pôde ser incluída em %2; nada foi colado.\n%3")
                               .arg(l + 1).arg(t.nome, motivo));
                return false;
            }
        }
        return true;
    }, erro);
    // The count is reported only on success.
    if (ok && inseridas)
        *inseridas = int(prontas.size());
    return ok;
}
