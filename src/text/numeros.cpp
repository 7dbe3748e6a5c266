#include "text/texto.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// Number helpers. Decimal texts are produced from the exact binary value of
// the double, rounded to nearest with ties to even (std::to_chars), so that
// 0.125 -> "0,12", 0.375 -> "0,38" and 1234.565 (stored as
// 1234.56500000000005...) -> "1234,57". Centavos rounds the floating
// product value x 100 instead, so the two differ only where that product
// falls exactly on half a cent.

namespace {

// Fixed notation with `decimais` decimals and a point, locale independent.
std::string fixo(double valor, int decimais)
{
    if (decimais < 0)
        decimais = 0;
    if (!std::isfinite(valor))
        return std::isnan(valor) ? "NaN" : (valor < 0 ? "-Inf" : "Inf");
    // Largest double has 309 integer digits.
    std::string buf(330 + size_t(decimais), '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), valor,
                                 std::chars_format::fixed, decimais);
    buf.resize(size_t(r.ptr - buf.data()));
    // "-0.00" for a tiny negative: no sign when every digit is zero.
    if (!buf.empty() && buf[0] == '-' && buf.find_first_of("123456789") == std::string::npos)
        buf.erase(0, 1);
    return buf;
}

QString alinharDireita(const QString &texto, int largura)
{
    return largura > texto.size() ? QString(largura - texto.size(), u' ') + texto : texto;
}

// Groups the digits of `inteiros` by three from the right with `separador`.
QString agrupar(QStringView inteiros, QChar separador)
{
    QString saida;
    const qsizetype n = inteiros.size();
    saida.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            saida.append(separador);
        saida.append(inteiros[i]);
    }
    return saida;
}

} // namespace

QString FormatarNumero(int largura, int decimais, double valor)
{
    // The decimal point is replaced wherever it is, also when the number is
    // wider than `largura`.
    QString s = QString::fromLatin1(fixo(valor, decimais));
    if (decimais > 0)
        s.replace(u'.', u',');
    return alinharDireita(s, largura);
}

qint64 ValorInteiro(const QString &texto)
{
    // Accepts surrounding whitespace, a sign, digits with one decimal mark
    // ("," or ".") and an exponent; no thousands separators. Rounds half to
    // even. Anything else, and values beyond the 64-bit range, give 0.
    const QString t = texto.trimmed();
    std::string s;
    s.reserve(size_t(t.size()));
    qsizetype i = 0;
    auto digitos = [&] {
        qsizetype k = 0;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
            s.push_back(char(t[i].unicode()));
            ++i;
            ++k;
        }
        return k;
    };
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            s.push_back('-');
        ++i;
    }
    qsizetype numDigitos = digitos();
    if (i < t.size() && (t[i] == u',' || t[i] == u'.')) {
        s.push_back('.');
        ++i;
        numDigitos += digitos();
    }
    if (numDigitos == 0)
        return 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        s.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            s.push_back(char(t[i++].unicode()));
        if (digitos() == 0)
            return 0;
    }
    if (i != t.size())
        return 0;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    const double arredondado = std::nearbyint(v);
    if (std::fabs(arredondado) >= 9.2e18)
        return 0;
    return qint64(arredondado);
}

QString FormatarValor(int largura, int decimais, double valor)
{
    // Thousands grouped with blanks, "," before the decimals, the minus sign
    // right before the first digit, right-aligned in `largura` (longer when
    // the number does not fit).
    const std::string f = fixo(valor, decimais);
    if (!std::isfinite(valor))
        return alinharDireita(QString::fromLatin1(f), largura);
    QString s = QString::fromLatin1(f);
    const bool negativo = s.startsWith(u'-');
    if (negativo)
        s.remove(0, 1);
    const qsizetype ponto = s.indexOf(u'.');
    QString saida = agrupar(QStringView(s).left(ponto < 0 ? s.size() : ponto), u' ');
    if (ponto >= 0)
        saida += u',' + s.mid(ponto + 1);
    if (negativo)
        saida.prepend(u'-');
    return alinharDireita(saida, largura);
}

qint64 Centavos(double reais)
{
    if (!std::isfinite(reais))
        return 0;
    // The floating product reais * 100 rounded to nearest, ties to even: the
    // cents every comparison of amounts is defined on. A product that lands
    // on .5 is a tie even when the stored value is a hair away from it
    // (1234.565 gives 123456).
    const double p = reais * 100.0;
    if (std::fabs(p) >= 9.2e18)
        return reais < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(std::nearbyint(p));
}

double ArredondarCentavos(double reais)
{
    if (!std::isfinite(reais))
        return reais;
    return double(Centavos(reais)) / 100.0;
}

QString FormatarMoeda(double reais)
{
    const qint64 c = Centavos(reais);
    // Work on the magnitude as unsigned: -INT64_MIN does not fit.
    const quint64 m = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    QString s = agrupar(QString::number(m / 100), u'.');
    s += u',' + QStringLiteral("%1").arg(m % 100, 2, 10, QChar(u'0'));
    return c < 0 ? u'-' + s : s;
}

int AnoPlanoContas(int anoBase)
{
    if (anoBase <= 2008)
        return 2009;
    if (anoBase <= 2011)
        return 2010;
    if (anoBase <= 2013)
        return 2013;
    if (anoBase == 2014)
        return 2015;
    if (anoBase == 2015)
        return 2016;
    return 2017;
}
