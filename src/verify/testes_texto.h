#pragma once
// The tests the rules use on the texts and numbers of a row. A field is read
// as text the way Linha::Texto renders it (null -> "", dates dd/mm/yyyy).
// "Trimmed" removes leading and trailing blanks and control characters.

#include "verify/visoes.h"

#include <QString>

QString Aparado(const QString &texto);

bool Curto(const QString &texto);      // trimmed, fewer than 3 characters
bool Branco(const QString &texto);     // trimmed, empty
bool Vazio(const QString &texto);      // not trimmed, empty

// The same tests on a field of a row.
bool Curto(const Linha &linha, QAnyStringView coluna);
bool Branco(const Linha &linha, QAnyStringView coluna);
bool Vazio(const Linha &linha, QAnyStringView coluna);
// The numeric value is 0 (null reads as 0).
bool Zero(const Linha &linha, QAnyStringView coluna);
// A yes/no answer: 0 not answered (null), 1 "Sim", 2 "Não"; other stored values as they are.
int Escolha(const Linha &linha, QAnyStringView coluna);

// A CNPJ that cannot be an organisation's: short when trimmed, an unfilled
// mask (its first two characters, untrimmed, are blanks), or one of the ten
// forms of a repeated digit ("00.000.000/0000-00" ... "99.999.999/9999-99").
bool CnpjFicticio(const QString &cnpj);
// A member's CPF that is a placeholder: one of the ten repeated-digit forms
// ("000.000.000-00" ... "999.999.999-99"), or the empty mask ".   .   -".
bool CpfFicticio(const QString &cpf);
