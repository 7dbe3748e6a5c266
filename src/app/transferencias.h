#pragma once
// The main window's transfer actions: backup, restore, previous-year
// recovery and clearing of statements.

#include <QString>

class TfMain;

void RegistrarTransferencias(TfMain *janela);

// The operations behind the actions, with the place already chosen (tests
// and the actions share them).
int RestaurarArquivo(TfMain *janela, int modo, const QString &arquivo);
bool GravarBackup(TfMain *janela, int idPrestacao, const QString &pasta);
bool ApagarContasDaPrestacao(TfMain *janela, int idPrestacao);

// Shared with the delivery action: progress of a transfer in the wait
// window, and the chosen place remembered as UltimoDir.
struct ProgressoTransferencia;
ProgressoTransferencia ProgressoNaJanelaAguarde();
void LembrarPasta(const QString &pasta);
inline constexpr const char *kRecuperacaoRealizada =
    "Recuperação dos dados do ano anterior realizada. Confira os dados recuperados antes de continuar.";
inline constexpr const char *kContasRecriadas = "As contas dos demonstrativos foram apagadas e recriadas.";
