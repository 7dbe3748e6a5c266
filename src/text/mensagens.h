#pragma once
// Messages about things outside the program (files, folders, names read from
// files): what is shown is bounded, and the system's reasons reach the user
// in Portuguese.

#include <QString>

class QFileDevice;

// A text taken from outside for a message: control characters shown as
// blanks and cut to `maximo` characters with an ellipsis and the full size.
QString TrechoMensagem(const QString &texto, int maximo = 80);

// The reason of a failed file operation, in Portuguese (never the system's
// English text): from what the system said, else from the kind of failure.
QString MotivoFalhaArquivo(const QFileDevice &arquivo);
// The same for a reason text the system gave in English ("Permission
// denied", "No space left on device", ...); an unknown text gives `geral`.
QString TraduzirMotivoSistema(const QString &texto, const QString &geral = {});

// Whether a new file can be written in `pasta`: it must exist, be a folder
// and accept a file (tried for real, so a read-only disk or a folder without
// permission is found whoever runs the program). *motivo tells why not.
bool PastaAceitaGravacao(const QString &pasta, QString *motivo = nullptr);
