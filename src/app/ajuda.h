#pragma once
// Help: the "Ajuda" button of the main window's toolbar with the manuals,
// "O que há de novo", the support site and "Sobre o Zelpa"; F1 opens the
// filling manual at the part of the section shown, also from inside a
// dialog (at the dialog's own part of the manual when it has one).

#include <QString>

class QMainWindow;
class QWidget;
class TfMain;

// Adds the button, its menu and F1 to the main window.
void RegistrarAjuda(TfMain *janela);

// The filling manual's heading for an index entry ("3.1.1. Ativo"); empty
// for an unknown caption.
QString TituloNoManual(const QString &tituloEntrada);

// Opens the filling manual at the part of the index entry with this caption
// (at its start when the entry has none). The manual's window, or nullptr
// when it could not be shown (the user was told why).
QMainWindow *AbrirManualNaSecao(QWidget *parent, const QString &tituloEntrada);

// The heading of the filling manual F1 opens in this window (a dialog);
// without one, F1 there opens the manual at the section shown.
void DefinirAjudaDaJanela(QWidget *janela, const QString &tituloNoManual);
inline constexpr const char *kAjudaColar = "Colar de uma planilha";
inline constexpr const char *kAjudaDemonstrativos = "Como preencher os demonstrativos";
inline constexpr const char *kAjudaVerificacao = "Verificação";
inline constexpr const char *kAjudaEcd = "E.1 Preencher os demonstrativos com o arquivo da ECD";

// F1 in a window of the program other than the main window: the filling
// manual, as a window of that one (usable while a dialog waits, and left
// open when the dialog closes), at the window's own heading or at the
// section shown. The manual's window, or nullptr.
QMainWindow *AbrirAjudaDaJanela(QWidget *janela);

// The support site of the `Suporte` setting as a web address (http or
// https only; "www.x.gov.br" gets "https://"); empty when none is set or it
// is not a web address.
QString EnderecoSuporte();
