#pragma once
// Parts of the program that need large libraries (PDF viewing, zip archives,
// spreadsheets) live in modules opened on first use, so those libraries are
// not loaded at every start of the program.

#include <QString>

// The function `funcao` of the module file `arquivo` (e.g. "zelpa_zip.so"),
// looked up beside the program, in lib/zelpa of its installation and in the
// build tree. The module stays loaded until the program ends. nullptr when
// the module or the function is not found.
QFunctionPointer FuncaoDeModulo(const QString &arquivo, const char *funcao);

// "O módulo ... não foi encontrado. Reinstale o programa." for a module that
// is missing from the installation.
QString MensagemModuloAusente(const QString &descricao, const QString &arquivo);
