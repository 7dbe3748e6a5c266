#include "text/texto.h"

// CNPJ and CPF numbers: check digits by the modulo-11 rule of the Receita
// Federal. A number is accepted either as plain digits or exactly in its
// mask ("00.000.000/0000-00", "000.000.000-00"), with surrounding blanks
// ignored. A blank number is not valid here; the callers decide whether
// blank is allowed.

namespace {

bool digitoAscii(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of `texto` when it is `n` digits or exactly `mascara` ('9' a
// digit, anything else a literal); empty otherwise.
QString digitosDe(const QString &texto, int n, QStringView mascara)
{
    const QString t = TiraEspacos(texto);
    if (t.size() == n) {
        for (QChar c : t)
            if (!digitoAscii(c))
                return QString();
        return t;
    }
    if (t.size() != mascara.size())
        return QString();
    QString d;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (mascara[i] == u'9') {
            if (!digitoAscii(t[i]))
                return QString();
            d.append(t[i]);
        } else if (t[i] != mascara[i]) {
            return QString();
        }
    }
    return d;
}

bool todosIguais(const QString &d)
{
    for (QChar c : d)
        if (c != d[0])
            return false;
    return true;
}

// Check digit of the first `n` digits with the weights given, in order.
int digitoVerificador(const QString &d, int n, const int *pesos)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += (d[i].unicode() - u'0') * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

QString aplicarMascara(const QString &texto, int n, QStringView mascara)
{
    const QString d = SoDigitos(texto);
    if (d.size() != n)
        return texto;
    QString saida;
    saida.reserve(mascara.size());
    qsizetype k = 0;
    for (QChar m : mascara)
        saida.append(m == u'9' ? d[k++] : m);
    return saida;
}

constexpr QStringView kMascaraCnpj = u"99.999.999/9999-99";
constexpr QStringView kMascaraCpf = u"999.999.999-99";

} // namespace

QString SoDigitos(const QString &texto)
{
    QString d;
    d.reserve(texto.size());
    for (QChar c : texto)
        if (digitoAscii(c))
            d.append(c);
    return d;
}

bool CnpjValido(const QString &cnpj)
{
    const QString d = digitosDe(cnpj, 14, kMascaraCnpj);
    if (d.isEmpty() || todosIguais(d))
        return false;
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoVerificador(d, 12, p1) == d[12].unicode() - u'0'
        && digitoVerificador(d, 13, p2) == d[13].unicode() - u'0';
}

bool CpfValido(const QString &cpf)
{
    const QString d = digitosDe(cpf, 11, kMascaraCpf);
    if (d.isEmpty() || todosIguais(d))
        return false;
    static const int p1[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoVerificador(d, 9, p1) == d[9].unicode() - u'0'
        && digitoVerificador(d, 10, p2) == d[10].unicode() - u'0';
}

QString FormatarCnpj(const QString &digitos)
{
    return aplicarMascara(digitos, 14, kMascaraCnpj);
}

QString FormatarCpf(const QString &digitos)
{
    return aplicarMascara(digitos, 11, kMascaraCpf);
}
