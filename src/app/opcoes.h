#pragma once
// The zelpa program's command-line options.

#include <QString>
#include <QStringList>

struct OpcoesPrograma {
    QString pasta;            // --pasta: program folder
    int abrir = -1;           // --abrir: report opened at start (-1: none)
    QString tela;             // --tela: caption of the index entry shown
    QString captura;          // --captura: picture of the main window written, then the program ends
    QString pendencia;        // --pendencia: with --abrir, verify and go to the first pendency with this text
    bool ajuda = false;       // --help
};

// False, with a Portuguese message, for an unknown option or a missing or
// malformed value.
bool LerOpcoes(const QStringList &argumentos, OpcoesPrograma *opcoes, QString *erro);
// The text --help prints.
QString TextoAjuda();
