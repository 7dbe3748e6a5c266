#pragma once
// Transfers of one report between the working database and an archive:
// backup and delivery archives (written), restore and previous-year recovery
// (read). The statements' totals and their clearing are the store's
// (store/demonstrativos.h).
//
// Written archives hold the report as Paradox tables (the copy database)
// plus Zelpa.sgn, packed by arquivo_dpc. Reading unpacks into the work
// folder, checks everything, and copies the report into the working
// database in one transaction: a failure leaves nothing behind.

#include "text/mensagens.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// Transfer modes.
enum ModoTransferencia {
    ModoBackup = 0,
    ModoEntrega = 1,
    ModoRestauracao = 3,
    ModoRecuperacao = 4,
};

// Progress of a transfer: a caption change and steps (the whole copy adds up
// to 95, packing the rest up to 100).
struct ProgressoTransferencia {
    std::function<void(const QString &texto)> texto;
    std::function<void(double passo)> avancar;
    void mostrar(const QString &t) const { if (texto) texto(t); }
    void passo(double p) const { if (avancar) avancar(p); }
};

struct ResultadoGravacao {
    QString arquivo;     // full path of the archive written
    QString codigo;      // its six-digit code
};

// Makes a written archive final: `gravado` is the whole archive, read back,
// under a temporary name in the folder of `destino`; the function gives it
// the name `destino` (TornarArquivoFinal, store/arquivos.h) together with
// whatever must happen in the same step. False leaves nothing under
// `destino`, with *erro the whole message.
using FinalizarArquivo = std::function<bool(const QString &gravado, const QString &destino, const QString &codigo,
                                            QString *erro)>;

// Writes the backup (mode 0) or delivery (mode 1) archive of a report into
// `pastaDestino`, under a temporary name in that folder until it is whole and
// read back; then `finalizar` (by default a rename that never replaces a
// file) gives it its name. A failure leaves no file. For a delivery the
// archive carries `retificadora` (0/1), which the report itself takes only
// when the archive is final; for a backup the row's own value is used.
// *tipo tells the kind of a refused destination folder (missing, no
// permission, read-only) and of the work folder held by another program
// (busy); other failures leave it "other".
bool GravarArquivo(int modo, int idPrestacao, const QString &pastaDestino, int retificadora,
                   ResultadoGravacao *resultado, QString *erro,
                   const ProgressoTransferencia &progresso = {}, const FinalizarArquivo &finalizar = {},
                   Falha *tipo = nullptr);

// Reads an archive into a new report: mode 3 restores it as it is, mode 4
// starts the next base year from it. Returns the new report's key, or -1.
// A value that cannot be assigned to its column is left empty (a text longer
// than its column is cut) and the restore goes on; `avisos` receives what
// the user must know (each such value with table, column, row and original
// text; entries of unknown names that were skipped), also written to
// Resultado.txt.
// *tipo tells a missing archive, one that cannot be unpacked (damaged,
// not an archive of the program) and a busy work folder from other failures.
int LerArquivo(int modo, const QString &arquivo, QString *erro,
               const ProgressoTransferencia &progresso = {}, QStringList *avisos = nullptr, Falha *tipo = nullptr);

// The previous-year list: tables carried by a recovery and the column names
// copied (any name listed, in any table).
const QStringList &TabelasAnoAnterior();
const QStringList &ColunasAnoAnterior();

// Names an archive may hold.
QStringList NomesArquivoPrestacao();

// The file every transfer leaves in the data path: empty, or the warnings of
// the last transfer, one per line.
void GravarResultado(const QStringList &linhas = {});
