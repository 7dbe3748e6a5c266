#pragma once
// Failures of the working database told in Portuguese: what happened to the
// file (read-only, full disk, damaged, truncated, not a database of the
// program) and what the user can do about it.

#include "text/mensagens.h"

#include <QString>

class QSqlError;

// Text for a failed statement. Failures of the environment get their reason
// alone; a failure of the statement itself keeps the driver's text and the
// statement (`sql`) as technical detail.
QString MensagemErroBanco(const QSqlError &erro, const QString &sql = {});
// The same from an SQLite result code and the library's own text (kept as
// technical detail only where the fault is the statement's).
QString MensagemSqlite(int codigo, const QString &detalhe = {}, const QString &sql = {});
// A statement of the administrator's queries that the database refused or
// could not run (lower-case start: it follows "Comando inválido: " and the
// like): what to do, with the library's words as technical detail only.
QString MensagemComandoRecusado(int codigo, const QString &detalhe = {});
// The fault family of an SQLite result code.
Falha FalhaSqlite(int codigo);

// Checks the working database file before it is opened, without writing to
// it: a 0-byte, truncated or foreign file, a file or folder the program
// cannot write. False with the reason in *erro and its kind in *tipo.
bool ConferirArquivoBanco(const QString &arquivo, QString *erro, Falha *tipo = nullptr);
// On a read-only connection to an existing file: the catalogue tables are
// there and (with paginas) no page is damaged. False with the reason in *erro.
bool ConferirBancoAberto(const QString &conexao, const QString &arquivo, QString *erro, bool paginas = true,
                         Falha *tipo = nullptr);
// Every page of the open database readable and sound (it reads the whole
// file). False with the reason in *erro.
bool ConferirPaginasBanco(const QString &conexao, const QString &arquivo, QString *erro, Falha *tipo = nullptr);
// After opening for work: the connection can write.
bool ConferirGravacaoBanco(const QString &conexao, const QString &arquivo, QString *erro, Falha *tipo = nullptr);
