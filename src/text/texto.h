#pragma once
// Text and number helpers shared by the whole program.
// Upper/lower casing here touches only the ASCII letters a-z/A-Z.

#include <QByteArray>
#include <QDate>
#include <QString>

// --- file and text helpers -------------------------------------------------
qint64 TamanhoArquivo(const QString &arquivo);          // -1 when missing; * and ? match the first file
// The last n characters before any trailing blanks; the text unchanged when
// it holds no more than n characters besides its surrounding blanks.
QString UltimosCaracteres(const QString &texto, int n);
QString TiraEspacosEsquerda(const QString &texto);       // blanks only
QString TiraEspacos(const QString &texto);               // blanks only
// n-th field counting from 1; a text with fewer fields gives its last one.
QString CampoN(int n, const QString &texto, QChar separador);
QString TiraPontuacao(const QString &texto);             // drops . - / \ and trims
int AnoDe(const QDate &data);
QString NomeProprio(const QString &texto);               // "FUNDACAO DE X" -> "Fundação de X"
bool Contem(const QString &texto, const QString &parte); // both trimmed; "" is in any text
// Replaces every occurrence; a shorter `novo` is searched again from the
// start, so occurrences it creates go too. Empty `velho`: text unchanged.
QString SubstituirTodos(const QString &texto, const QString &velho, const QString &novo);
QString MaiusculasAscii(const QString &texto);
QString MinusculasAscii(const QString &texto);

// --- numbers ----------------------------------------------------------------
// Right-aligned in `largura` (longer when it does not fit), "," as decimal
// mark; decimals rounded from the exact binary value, ties to even.
QString FormatarNumero(int largura, int decimais, double valor);
qint64 ValorInteiro(const QString &texto);               // rounded, ties to even; 0 when not a number
// Like FormatarNumero with thousands grouped by blanks: "1 234 567,89".
QString FormatarValor(int largura, int decimais, double valor);
// Money in whole cents: the floating product value x 100 rounded, ties to
// even (0.125 -> 12, 0.375 -> 38, 1234.565 -> 123456, 2.675 -> 268).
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
QString DeWin1252(const char *bytes, qsizetype n);
bool RepresentavelWin1252(QChar c);
// UTF-8 text straight into Windows-1252 bytes at `destino` (room for
// utf8.size() bytes: never more are written). The number of bytes written,
// or -1 when the text is not valid UTF-8 or holds a character Windows-1252
// does not have (nothing is replaced: the caller takes the checked way).
qsizetype Utf8ParaWin1252(QByteArrayView utf8, char *destino);
// Windows-1252 bytes straight into UTF-8 at `destino` (room for three bytes
// per byte); the number of bytes written. The same text as
// DeWin1252(...).toUtf8(), with no string in between.
qsizetype Win1252ParaUtf8(QByteArrayView win1252, char *destino);

// --- minimal rich text --------------------------------------------------------
// Plain text as RTF (Windows-1252, one paragraph per line), for texts that
// must be stored in formatted-memo columns.
QByteArray RtfDeTextoSimples(const QString &texto);
