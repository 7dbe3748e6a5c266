/*
 * Turns SQLite failures into Portuguese messages for the user and checks the working database file
 * before and after it is opened. A QSqlError goes through MensagemErroBanco, which takes the
 * native code or infers one from the driver's text, and then through MensagemSqlite.
 * MensagemSqlite words statement faults itself and leaves environment faults to FalhaSqlite and
 * MensagemFalha. The checks run in this order: ConferirArquivoBanco reads only the file header
 * before any connection exists, ConferirBancoAberto runs on a read-only connection (optionally
 * through ConferirPaginasBanco), and ConferirGravacaoBanco runs on the working connection. Each
 * check returns false and fills *erro and *tipo only when those pointers are given.
 */
#include "store/erros_banco.h"

#include "store/banco.h"
#include "store/configuracao.h"
#include "text/mensagens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// The driver reports the native code as text. Masking keeps the primary result code of an extended
// one: SQLITE_IOERR_WRITE (778) & 0xFF gives 10, which is SQLITE_IOERR. Text that is not a number
// gives -1, and FalhaSqlite maps that to Falha::Outra because -1 & 0xFF is 255.
int codigoSqlite(const QSqlError &e)
{
    bool ok = false;
    const int c = e.nativeErrorCode().toInt(&ok);
    return ok ? (c & 0xFF) : -1;
}

QString nomeArquivo(const QString &arquivo)
{
    return QDir::toNativeSeparators(TrechoMensagem(arquivo, 200));
}

const QString kRestaurar = QStringLiteral(
    "Substitua-o por uma cópia de segurança da pasta Dados, ou mova-o para outro lugar para que o programa crie "
    "um banco de dados novo (vazio) e restaure os backups das prestações de contas.");

} // namespace

// Masks again, so callers may pass extended codes. The success codes count as no fault.
// SQLITE_AUTH is not listed and falls into Outra; MensagemSqlite words it before it ever asks
// here.
Falha FalhaSqlite(int codigo)
{
    switch (codigo & 0xFF) {
    case SQLITE_OK: case SQLITE_ROW: case SQLITE_DONE: return Falha::Nenhuma;
    case SQLITE_READONLY: return Falha::SomenteLeitura;
    case SQLITE_PERM: return Falha::SemPermissao;
    case SQLITE_FULL: return Falha::DiscoCheio;
    case SQLITE_CORRUPT: case SQLITE_NOTADB: return Falha::Danificado;
    case SQLITE_CANTOPEN: return Falha::NaoEncontrado;
    case SQLITE_IOERR: return Falha::ErroDisco;
    case SQLITE_BUSY: case SQLITE_LOCKED: return Falha::BancoOcupado;
    case SQLITE_NOMEM: return Falha::Memoria;
    case SQLITE_TOOBIG: return Falha::ArquivoGrande;
    default: return Falha::Outra;
    }
}

QString MensagemSqlite(int codigo, const QString &detalhe, const QString &sql)
{
    // Stays empty when no data folder is configured. Otherwise it is the Dados folder that the
    // disk-error message names.
    const QString pasta = Programa().PastaDados.isEmpty() ? QString()
                                                           : QDir(Programa().PastaDados).filePath(QStringLiteral("Dados"));
    // The codes listed here get wording specific to a write that did not happen. Every other code
    // falls through to the family lookup below.
    switch (codigo & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_AUTH:   // a write on a connection opened for reading only
        return QStringLiteral("O banco de dados está somente para leitura: nada foi gravado. Verifique se o "
                              "arquivo Zelpa.db e a pasta Dados permitem gravação e se o disco não está protegido.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("O banco de dados está danificado: nada foi gravado. ") + kRestaurar;
    case SQLITE_CANTOPEN:
        return QStringLiteral("O banco de dados não pôde ser aberto: verifique se a pasta Dados existe e "
                              "permite gravação.");
    case SQLITE_IOERR:
        // Reuses the generic disk-error text and reshapes its ending to say that nothing was
        // written. If MensagemFalha words it differently, replace changes nothing and the generic
        // text stands.
        return MensagemFalha(Falha::ErroDisco, pasta).replace(QStringLiteral("a operação não foi concluída"),
                                                             QStringLiteral("nada foi gravado"));
    case SQLITE_TOOBIG:
        return QStringLiteral("O valor é grande demais para o banco de dados: nada foi gravado. Reduza o texto ou "
                              "o documento anexado e tente novamente.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("O banco de dados recusou a gravação por conflito com dados já gravados: nada foi "
                              "gravado. Confira os valores e tente novamente.\nDetalhe técnico: %1")
            .arg(TrechoMensagem(detalhe, 300));
    default:
        break;
    }
    // Environment faults that are not worded above, such as SQLITE_FULL, SQLITE_BUSY, SQLITE_PERM
    // or SQLITE_NOMEM, get the shared family message with no technical detail. Only the unknown
    // family reaches the generic text with the driver's text and the statement.
    const Falha f = FalhaSqlite(codigo);
    if (f != Falha::Outra && f != Falha::Nenhuma)
        return MensagemFalha(f, pasta);
    QString d = detalhe;
    if (!sql.isEmpty())
        d += QStringLiteral(" — ") + TrechoMensagem(sql, 200);
    return QStringLiteral("O banco de dados recusou a operação: nada foi gravado. Se o problema continuar, "
                          "informe o suporte do Zelpa com o detalhe abaixo.\nDetalhe técnico: %1")
        .arg(TrechoMensagem(d, 400));
}

QString MensagemComandoRecusado(int codigo, const QString &detalhe)
{
    // A refusal of the authorizer reaches some callers as a plain error.
    if (detalhe.contains(QLatin1String("not authorized")))
        codigo = SQLITE_AUTH;
    // Statement faults tell the administrator to correct the SQL. Environment faults fall back to
    // MensagemSqlite's full sentence.
    switch (codigo & 0xFF) {
    case SQLITE_AUTH:
        return QStringLiteral("o comando usa um recurso que as consultas não podem usar (elas só leem dados: "
                              "sem ATTACH, PRAGMA, extensões ou funções internas do banco).");
    case SQLITE_INTERRUPT:
        return QStringLiteral("a consulta foi interrompida.");
    case SQLITE_MISUSE:     // the text holds a second statement after the first
        return QStringLiteral("o texto tem mais de um comando. Uma consulta é um único comando SELECT: retire o "
                              "\";\" e o que vem depois dele e execute de novo.");
    case SQLITE_TOOBIG:
        return QStringLiteral("um valor calculado pela consulta ficou grande demais. Restrinja a consulta.");
    case SQLITE_ERROR: case SQLITE_RANGE: case SQLITE_MISMATCH: case SQLITE_CONSTRAINT: case SQLITE_SCHEMA:
        return QStringLiteral("o comando SQL tem um erro; corrija-o e execute de novo.\nDetalhe técnico: %1")
            .arg(TrechoMensagem(detalhe, 300));
    default:
        break;
    }
    const QString m = MensagemSqlite(codigo, detalhe);
    // The guard keeps at(0) off an empty string.
    return m.isEmpty() ? m : m.at(0).toLower() + m.mid(1);
}

QString MensagemErroBanco(const QSqlError &e, const QString &sql)
{
    bool ok = false;
    int c = e.nativeErrorCode().toInt(&ok);
    // Prefers the database's own text and uses the combined text only when the driver left that
    // empty.
    const QString detalhe = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (!ok) {
        // Some driver paths keep only the text: its fault still has its message.
        switch (FalhaDeTexto(detalhe)) {
        case Falha::DiscoCheio: c = SQLITE_FULL; break;
        case Falha::BancoOcupado: c = SQLITE_BUSY; break;
        case Falha::Danificado: c = SQLITE_CORRUPT; break;
        case Falha::SomenteLeitura: c = SQLITE_READONLY; break;
        case Falha::ErroDisco: c = SQLITE_IOERR; break;
        // An unrecognised text becomes SQLITE_ERROR. MensagemSqlite then takes its generic path,
        // which keeps the detail and the statement.
        default: c = SQLITE_ERROR; break;
        }
    }
    return MensagemSqlite(c, detalhe, sql);
}

bool ConferirArquivoBanco(const QString &arquivo, QString *erro, Falha *tipo)
{
    // Records the message and the fault kind when asked, and returns false, so every refusal below
    // is one return. Damage is the default kind.
    auto falha = [&](const QString &m, Falha f = Falha::Danificado) {
        if (erro)
            *erro = m;
        if (tipo)
            *tipo = f;
        return false;
    };
    const QString pasta = QFileInfo(arquivo).absolutePath();
    QString motivo;
    // Checked first and only when the folder exists. A read-only folder is reported even when the
    // file itself is fine, because temporary files go there too.
    if (QFileInfo(pasta).isDir() && !PastaAceitaGravacao(pasta, &motivo))
        return falha(QStringLiteral("A pasta de dados %1 está somente para leitura: o Zelpa grava nela o banco de "
                                    "dados e os arquivos temporários. Dê permissão de gravação à pasta ou escolha "
                                    "outra pasta para os dados.\n%2").arg(nomeArquivo(pasta), motivo),
                     Falha::SomenteLeitura);
    const QFileInfo info(arquivo);
    // A missing file passes, since opening creates it. The checks that follow need an existing
    // file.
    if (!info.exists())
        return true;
    if (info.isDir())
        return falha(QStringLiteral("%1 é uma pasta, não o arquivo do banco de dados.").arg(nomeArquivo(arquivo)),
                     Falha::Outra);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível ler o banco de dados %1: %2.")
                         .arg(nomeArquivo(arquivo), MotivoFalhaArquivo(f)),
                     f.error() == QFileDevice::PermissionsError ? Falha::SemPermissao : Falha::ErroDisco);
    const QByteArray cab = f.read(100);
    // Tested after the read: a 0-byte file reads an empty header and would otherwise be reported
    // as a foreign file.
    if (f.size() == 0)
        return falha(QStringLiteral("O banco de dados %1 está vazio (0 bytes): o arquivo foi truncado ou não "
                                    "chegou a ser gravado. ").arg(nomeArquivo(arquivo)) + kRestaurar);
    // The 16-byte SQLite magic string, including its terminating zero. A file shorter than 16
    // bytes fails here and is reported as foreign rather than truncated.
    if (!cab.startsWith(QByteArray("SQLite format 3\0", 16)))
        return falha(QStringLiteral("O arquivo %1 não é um banco de dados do Zelpa (foi substituído por outro "
                                    "tipo de arquivo). ").arg(nomeArquivo(arquivo)) + kRestaurar);
    if (cab.size() < 100)
        return falha(QStringLiteral("O banco de dados %1 está truncado (incompleto). ").arg(nomeArquivo(arquivo))
                     + kRestaurar);
    // Header: page size at 16 (1 means 65536), page count at 28, valid when
    // the change counter at 24 equals the "version valid for" at 92. With a
    // write-ahead log beside it the file may legitimately lag behind.
    auto be32 = [&](int p) {
        return (quint32(quint8(cab[p])) << 24) | (quint32(quint8(cab[p + 1])) << 16)
               | (quint32(quint8(cab[p + 2])) << 8) | quint32(quint8(cab[p + 3]));
    };
    // The page size is a 16-bit big-endian value. The products below are taken in qint64 because
    // 65536 pages of 65536 bytes already overflow 32 bits.
    quint32 pagina = (quint32(quint8(cab[16])) << 8) | quint8(cab[17]);
    if (pagina == 1)
        pagina = 65536;
    const quint32 paginas = be32(28);
    // For example, a page size of 4096 and a count of 10 require 40960 bytes, so a 32768-byte file
    // is reported as "tem 32768 bytes de 40960".
    if (be32(24) == be32(92) && paginas > 0 && !QFileInfo::exists(arquivo + QStringLiteral("-wal"))
        && f.size() < qint64(pagina) * qint64(paginas))
        return falha(QStringLiteral("O banco de dados %1 está truncado: tem %2 bytes de %3. ")
                         .arg(nomeArquivo(arquivo)).arg(f.size()).arg(qint64(pagina) * qint64(paginas))
                     + kRestaurar);
    f.close();
    // The file's own permission is checked last, so a read-only file that is also damaged is
    // reported as damaged.
    if (!info.isWritable())
        return falha(QStringLiteral("O banco de dados %1 está somente para leitura. O Zelpa grava nele tudo o que "
                                    "é digitado: dê permissão de gravação ao arquivo.").arg(nomeArquivo(arquivo)),
                     Falha::SomenteLeitura);
    return true;
}

bool ConferirBancoAberto(const QString &conexao, const QString &arquivo, QString *erro, bool paginas, Falha *tipo)
{
    // Passing false fetches the named connection without opening it, so the caller must have
    // opened it already.
    QSqlDatabase db = QSqlDatabase::database(conexao, false);
    QSqlQuery q(db);
    // A file with an unreadable header fails on this first statement, which is why SQLITE_NOTADB
    // and SQLITE_CORRUPT are worded here as damage.
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                               "('Prestacoes', 'Tabela', 'UF')"))) {
        if (tipo)
            *tipo = FalhaSqlite(codigoSqlite(q.lastError()));
        if (erro)
            *erro = codigoSqlite(q.lastError()) == SQLITE_NOTADB || codigoSqlite(q.lastError()) == SQLITE_CORRUPT
                        ? QStringLiteral("O banco de dados %1 está danificado. ").arg(nomeArquivo(arquivo)) + kRestaurar
                        : MensagemErroBanco(q.lastError());
        return false;
    }
    int n = 0;
    // Table names are unique in sqlite_master, so three rows mean that all three catalogue tables
    // exist.
    while (q.next())
        ++n;
    if (n < 3) {
        if (tipo)
            *tipo = Falha::Danificado;
        if (erro)
            *erro = QStringLiteral("O arquivo %1 é um banco de dados, mas não do Zelpa (faltam as tabelas do "
                                   "programa). ").arg(nomeArquivo(arquivo)) + kRestaurar;
        return false;
    }
    // Written by a later version: what it holds may not be known here, so
    // nothing is written into it.
    if (VersaoArmazenamento(db) > kVersaoArmazenamento) {
        if (tipo)
            *tipo = Falha::Outra;
        if (erro)
            *erro = MensagemVersaoMaisNova(nomeArquivo(arquivo));
        return false;
    }
    // With paginas false, the full-file page scan is skipped.
    return !paginas || ConferirPaginasBanco(conexao, arquivo, erro, tipo);
}

bool ConferirPaginasBanco(const QString &conexao, const QString &arquivo, QString *erro, Falha *tipo)
{
    // A damaged page anywhere shows here rather than in the middle of a save.
    QSqlQuery q(QSqlDatabase::database(conexao, false));
    // quick_check(1) returns a single row, "ok" when it finds no problem. A statement that fails
    // or returns no row also counts as damage.
    const bool conferido = q.exec(QStringLiteral("PRAGMA quick_check(1)")) && q.next();
    if (!conferido || q.value(0).toString() != QLatin1String("ok")) {
        if (tipo)
            *tipo = Falha::Danificado;
        if (erro)
            *erro = QStringLiteral("O banco de dados %1 está danificado. ").arg(nomeArquivo(arquivo)) + kRestaurar;
        return false;
    }
    return true;
}

bool ConferirGravacaoBanco(const QString &conexao, const QString &arquivo, QString *erro, Falha *tipo)
{
    QSqlDatabase db = QSqlDatabase::database(conexao, false);
    // The QSQLITE driver exposes its sqlite3 pointer in a QVariant. The type-name test makes sure
    // the cast is made only on that pointer.
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3 *s = *static_cast<sqlite3 *const *>(h.constData());
        // sqlite3_db_readonly returns 1 for read-only, 0 for writable and -1 when no database has
        // that name. Only 1 refuses. Another driver or an invalid handle passes.
        if (s && sqlite3_db_readonly(s, "main") == 1) {
            if (tipo)
                *tipo = Falha::SomenteLeitura;
            if (erro)
                *erro = QStringLiteral("O banco de dados %1 só pôde ser aberto para leitura. Verifique se o arquivo "
                                       "e a pasta Dados permitem gravação.").arg(nomeArquivo(arquivo));
            return false;
        }
    }
    return true;
}
