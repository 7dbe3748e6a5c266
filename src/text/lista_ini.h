#pragma once
// Lists of lines in INI layout ("[section]", "key=value"), as the signature
// file Zelpa.sgn of transfer archives: Windows-1252 text with CRLF lines.
// Keys and sections are found by name without regard to case, like a string
// list's values; the first line "key=..." wins.

#include <QByteArray>
#include <QString>
#include <QStringList>

QByteArray GravarListaIni(const QStringList &linhas);
QStringList LerListaIni(const QByteArray &bytes);

// Value of the first line "chave=..." anywhere in the list; empty when absent.
QString ValorLista(const QStringList &linhas, const QString &chave, bool *achou = nullptr);
// Value of "chave=..." inside "[secao]" only.
QString ValorListaSecao(const QStringList &linhas, const QString &secao, const QString &chave,
                        bool *achou = nullptr);
// Replaces the value of the first line "chave=..."; appends "chave=valor"
// when there is none.
void DefinirValorLista(QStringList *linhas, const QString &chave, const QString &valor);

// Files (at most 64 KB are read: a signature list is a few hundred bytes).
bool GravarArquivoLista(const QString &arquivo, const QStringList &linhas, QString *erro);
bool LerArquivoLista(const QString &arquivo, QStringList *linhas, QString *erro);

