#pragma once
// Files written for the user are whole or absent. Each is written under a
// temporary name in its destination folder, synced and checked, and only
// then renamed to its name: a rename inside one folder, never a copy that
// could leave part of a file under the final name (a full pen drive). A
// failure removes the temporary file.
//
// Throw-away folders (an archive unpacked to be checked or verified) live
// under the data folder's work folder, which the start-up empties, never
// loose in the system's temporary folder.

#include <QString>
#include <QTemporaryDir>

#include <memory>

// The temporary name of a file being written to `destino`: hidden, in the
// same folder, ending in ".parcial".
QString NomeTemporarioDe(const QString &destino);

// Holds a temporary file being written (an advisory lock on its open
// descriptor `fd`): RemoverTemporariosDeixados leaves it alone while its
// writer lives. False when another process holds it.
bool ReservarTemporario(int fd);

// Removes from `pasta` the temporary files a run of the program that was
// stopped left there while writing a file named like one of `modelos`
// (wildcards, "pc*.dpc"): "." + name + ".parcial", the name + ".parcial" and
// the doubled ".parcial.parcial" of earlier versions. Only names of that
// form are touched, and a file whose writer is still running is left.
// Returns how many were removed.
int RemoverTemporariosDeixados(const QString &pasta, const QStringList &modelos);

// Makes `temporario` (a whole file in the folder of `destino`) final: syncs
// it, renames it to `destino` and syncs the folder. Without `substituir` an
// existing `destino` is refused and kept. On failure `temporario` is removed
// and *erro says what happened and what to do.
bool TornarArquivoFinal(const QString &temporario, const QString &destino, bool substituir, QString *erro);

// A new throw-away folder "<prefixo>-XXXXXX" under the work folder of the
// data folder (created when missing), removed with its contents when the
// object is destroyed. Null with *erro when it cannot be made.
std::unique_ptr<QTemporaryDir> PastaDescartavel(const QString &prefixo, QString *erro = nullptr);
