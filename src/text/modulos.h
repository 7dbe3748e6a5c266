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

// The table of functions a module hands out through its function `funcao`
// (`const T *funcao()`), kept once found; nullptr with *erro ("<descricao> do
// programa (<arquivo>) não foi encontrado…") when the module is missing.
template <typename T>
const T *TabelaDeModulo(const QString &arquivo, const char *funcao, const QString &descricao, QString *erro)
{
    static const T *tabela = nullptr;
    if (!tabela)
        if (auto obter = reinterpret_cast<const T *(*)()>(FuncaoDeModulo(arquivo, funcao)))
            tabela = obter();
    if (!tabela && erro)
        *erro = MensagemModuloAusente(descricao, arquivo);
    return tabela;
}
