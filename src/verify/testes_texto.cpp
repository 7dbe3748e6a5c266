/*
 * Tests the verification rules apply to text and row fields. Aparado trims both ends, and the
 * other tests build on it. CnpjFicticio and CpfFicticio recognise placeholder documents by
 * comparing them with masks built for each digit.
 */
#include "verify/testes_texto.h"

QString Aparado(const QString &texto)
{
    qsizetype i = 0, f = texto.size();
    // Every character with a code up to 0x20 counts as blank, control characters included. For
    // example, "  ab\n" gives i=2 and f=4, so the result is "ab".
    while (i < f && texto.at(i).unicode() <= 0x20)
        ++i;
    while (f > i && texto.at(f - 1).unicode() <= 0x20)
        --f;
    return texto.mid(i, f - i);
}

bool Curto(const QString &texto) { return Aparado(texto).size() < 3; }
bool Branco(const QString &texto) { return Aparado(texto).isEmpty(); }
bool Vazio(const QString &texto) { return texto.isEmpty(); }

bool Curto(const Linha &linha, QAnyStringView coluna) { return Curto(linha.Texto(coluna)); }
bool Branco(const Linha &linha, QAnyStringView coluna) { return Branco(linha.Texto(coluna)); }
bool Vazio(const Linha &linha, QAnyStringView coluna)
{
    // An attached file is stored as bytes, which render as no text: it is
    // empty only when nothing or zero bytes are stored.
    const QVariant bruto = linha.Bruto(coluna);
    if (bruto.typeId() == QMetaType::QByteArray)
        return bruto.toByteArray().isEmpty();
    return Vazio(linha.Texto(coluna));
}
bool Zero(const Linha &linha, QAnyStringView coluna) { return linha.Valor(coluna) == 0.0; }
int Escolha(const Linha &linha, QAnyStringView coluna) { return int(linha.Inteiro(coluna)); }

bool CnpjFicticio(const QString &cnpj)
{
    // Curto is also true for an empty string. The two-blank test runs on the untrimmed text, so "
    // .123" counts as an unfilled mask.
    if (Curto(cnpj) || cnpj.startsWith(QLatin1String("  ")))
        return true;
    const QString t = Aparado(cnpj);
    for (char d = '0'; d <= '9'; ++d) {
        // For d='5' this builds "55.555.555/5555-55". It is compared with the trimmed text, unlike
        // the CPF test, which compares the untrimmed text.
        const QString f = QStringLiteral("%1%1.%1%1%1.%1%1%1/%1%1%1%1-%1%1").arg(QChar::fromLatin1(d));
        if (t == f)
            return true;
    }
    return false;
}

bool CpfFicticio(const QString &cpf)
{
    for (char d = '0'; d <= '9'; ++d) {
        const QString f = QStringLiteral("%1%1%1.%1%1%1.%1%1%1-%1%1").arg(QChar::fromLatin1(d));
        if (cpf == f)
            return true;
    }
    // Only the empty mask is matched after trimming, so surrounding blanks do not hide it.
    return Aparado(cpf) == QLatin1String(".   .   -");
}
