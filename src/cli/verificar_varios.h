#pragma once
// zelpa-cli verificar over several reports and archives at once (an office
// checking the organisations it keeps): each one verified by a worker
// process of zelpa-cli, as many at a time as the computer has cores; one
// summary line per report, and with --planilha a workbook with the sheets
// "Resumo" and "Pendências".

#include <QStringList>

// True when the arguments of "verificar" ask for this: more than one report
// or archive, a folder, or --planilha.
bool VerificacaoDeVarios(const QStringList &args);
int VerificarVarios(const QStringList &args);
