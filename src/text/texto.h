#pragma once
// Text and number helpers shared by the whole program.
// Upper/lower casing here touches only the ASCII letters a-z/A-Z.

#include <QByteArray>
#include <QDate>
#include <QString>

// --- file and text helpers -------------------------------------------------
qint64 TamanhoArquivo(const QString &arquivo);          // -1 when missing
QString UltimosCaracteres(const QString &texto, int n);
QString TiraEspacosEsquerda(const QString &texto);       // blanks only
QString TiraEspacos(const QString &texto);               // blanks only
QString CampoN(int n, const QString &texto, QChar separador);
QString TiraPontuacao(const QString &texto);
int AnoDe(const QDate &data);
QString NomeProprio(const QString &texto);
bool Contem(const QString &texto, const QString &parte);
QString SubstituirTodos(const QString &texto, const QString &velho, const QString &novo);
QString MaiusculasAscii(const QString &texto);
QString MinusculasAscii(const QString &texto);

// --- numbers ----------------------------------------------------------------
QString FormatarNumero(int largura, int decimais, double valor);
qint64 ValorInteiro(const QString &texto);               // 0 when not a number
QString FormatarValor(int largura, int decimais, double valor);
// Money in whole cents, ties to even.
qint64 Centavos(double reais);
double ArredondarCentavos(double reais);
// "1.234.567,89" (thousands with points, two decimals, "-" for negatives).
QString FormatarMoeda(double reais);

// --- plan year of a base year ----------------------------------------------
int AnoPlanoContas(int anoBase);

// --- CNPJ / CPF ---------------------------------------------------------------
QString SoDigitos(const QString &texto);
bool CnpjValido(const QString &cnpj);   // masked or digits; check digits (mod 11)
bool CpfValido(const QString &cpf);
QString FormatarCnpj(const QString &digitos);   // "00.000.000/0000-00"
QString FormatarCpf(const QString &digitos);    // "000.000.000-00"

// --- Windows-1252 at file boundaries ----------------------------------------
QByteArray ParaWin1252(const QString &texto);    // unmappable characters -> '?'
QString DeWin1252(const QByteArray &bytes);
bool RepresentavelWin1252(QChar c);
