/*
 * Reads and writes the text that itemises a generic account, where each line is a description,
 * "|", an amount and "#". LerComposicao scans that text one character at a time, splitting on the
 * delimiters. It unescapes each description with desescapar and parses each amount with lerValor,
 * which accepts a decimal comma or point and thousands marks. EscreverComposicao goes the other
 * way, escaping descriptions with escapar and writing amounts with numero. CentavosComposicao and
 * ComposicaoConfere compare the sum of the lines with the account's amount in whole cents through
 * Centavos.
 */
#include "store/composicao.h"

#include "text/texto.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Two hex digits reach only 0 to 255, so blanks at the ends are escaped only when below 256. Every
// delimiter is ASCII. Example: " a|b" becomes "\x20a\x7Cb".
QString escapar(const QString &descricao)
{
    // Blanks at the ends are escaped too: the stored text is trimmed when read.
    qsizetype inicio = 0, fim = descricao.size();
    while (inicio < fim && descricao[inicio].isSpace())
        ++inicio;
    while (fim > inicio && descricao[fim - 1].isSpace())
        --fim;
    QString s;
    s.reserve(descricao.size());
    for (qsizetype i = 0; i < descricao.size(); ++i) {
        const QChar c = descricao[i];
        if (c == u'|' || c == u'#' || c == u'\\' || ((i < inicio || i >= fim) && c.unicode() < 256)) {
            static const char hexa[] = "0123456789ABCDEF";
            s += u"\\x"_s;
            s += QLatin1Char(hexa[c.unicode() >> 4]);
            s += QLatin1Char(hexa[c.unicode() & 15]);
        } else {
            s += c;
        }
    }
    return s;
}

// The value of one hex digit in either letter case, or -1 for any other character.
int hexa(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// "\xHH" back to its character; any other backslash stays as it is.
QString desescapar(const QString &texto)
{
    if (!texto.contains(u'\\'))
        return texto;
    QString s;
    s.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // The escape needs four characters. A truncated "\x4" at the end, or non-hex digits, are
        // copied as they stand.
        if (texto[i] == u'\\' && i + 3 < texto.size() && (texto[i + 1] == u'x' || texto[i + 1] == u'X')) {
            const int a = hexa(texto[i + 2]), b = hexa(texto[i + 3]);
            if (a >= 0 && b >= 0) {
                s += QChar(char16_t(a * 16 + b));
                i += 3;
                continue;
            }
        }
        s += texto[i];
    }
    return s;
}

// An amount as stored: "10,5", "10.5", "1.234,56", "1,234.56", "-3",
// "(3,00)"; blank is 0. Thousands marks only before the decimal mark.
bool lerValor(const QString &bruto, double &valor)
{
    QString t = bruto.trimmed();
    valor = 0;
    if (t.isEmpty())
        return true;
    bool negativo = false;
    // Parentheses mean negative, and a minus inside them flips the sign back: "(-3)" reads as 3.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negativo = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negativo = negativo != (t[0] == u'-');
        t.remove(0, 1);
    }
    const qsizetype virgula = t.lastIndexOf(u','), ponto = t.lastIndexOf(u'.');
    // The decimal mark: the last of the two when both appear; a lone comma;
    // a lone point unless it repeats (then it groups thousands).
    QChar decimal;
    // Trace of "1.234,56": the comma comes last, so it is the decimal mark. The point after "1"
    // starts a group, the comma finds grupo == 3, and s becomes "1234.56". In "1.234.567" the
    // repeated point groups thousands, giving 1234567.
    if (virgula >= 0 && ponto >= 0)
        decimal = virgula > ponto ? u',' : u'.';
    else if (virgula >= 0)
        decimal = t.count(u',') == 1 ? u',' : u'.';
    else if (ponto >= 0)
        decimal = t.count(u'.') == 1 ? u'.' : u',';
    std::string s;
    s.reserve(size_t(t.size()) + 1);
    if (negativo)
        s.push_back('-');
    // Digits after a thousands mark come in groups of three.
    bool viuDecimal = false, temDigito = false, agrupado = false;
    int grupo = 0;
    for (QChar c : t) {
        // Only ASCII digits are kept, because from_chars parses nothing else.
        if (c.isDigit() && c.unicode() < 128) {
            s.push_back(char(c.unicode()));
            temDigito = true;
            ++grupo;
        } else if (c == decimal && !viuDecimal) {
            if (agrupado && grupo != 3)
                return false;
            s.push_back('.');
            viuDecimal = true;
        } else if ((c == u'.' || c == u',') && c != decimal && !viuDecimal && temDigito) {
            if (agrupado && grupo != 3)
                return false;
            agrupado = true;
            grupo = 0;
        } else {
            return false;
        }
    }
    if (!temDigito || (agrupado && !viuDecimal && grupo != 3))
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), valor);
    // The whole text must be consumed and the result finite, so "1e5" or an overflow is refused.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(valor);
}

QString numero(double v)
{
    // Fixed notation never writes an exponent, which plain-format readers could not sum. 400 bytes
    // hold the longest fixed-notation double.
    if (v == 0 || !std::isfinite(v))
        return u"0"_s;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    s.replace(u'.', u',');
    return s;
}

} // namespace

bool LerComposicao(const QString &texto, QList<ItemComposicao> &itens, QString *erro)
{
    // Lines go into lidos, which reaches itens only when every amount reads. The line number in
    // the message is lidos.size() + 1.
    itens.clear();
    const QString t = texto.trimmed();
    QString buffer, descricao;
    QList<ItemComposicao> lidos;
    auto fechar = [&](const QString &valorTexto) {
        ItemComposicao item;
        item.descricao = desescapar(descricao);
        if (!lerValor(valorTexto, item.valor)) {
            if (erro)
                *erro = QStringLiteral("A composição da conta não pôde ser lida: o valor \"%1\" da linha %2 "
                                       "não é um número.")
                            .arg(valorTexto.trimmed())
                            .arg(lidos.size() + 1);
            return false;
        }
        lidos.append(item);
        descricao.clear();
        return true;
    };
    bool temDescricao = false;
    for (QChar c : t) {
        if (c == u'|') {
            // A second "|" before "#" replaces the description with the newer segment.
            descricao = buffer;
            temDescricao = true;
            buffer.clear();
        } else if (c == u'#') {
            if (!fechar(buffer))
                return false;
            temDescricao = false;
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    // A last line whose "#" was lost is still a line.
    if ((temDescricao || !buffer.trimmed().isEmpty()) && !fechar(buffer))
        return false;
    itens = lidos;
    return true;
}

QString EscreverComposicao(const QList<ItemComposicao> &itens)
{
    QString s;
    for (const ItemComposicao &i : itens)
        s += escapar(i.descricao) + u'|' + numero(i.valor) + u'#';
    return s;
}

qint64 CentavosComposicao(const QList<ItemComposicao> &itens)
{
    // The amounts added as read, then rounded: what verification compares.
    double soma = 0;
    for (const ItemComposicao &i : itens)
        soma += i.valor;
    return Centavos(soma);
}

bool ComposicaoConfere(double valorConta, const QList<ItemComposicao> &itens)
{
    return Centavos(valorConta) == CentavosComposicao(itens);
}

QString MensagemComposicaoDifere()
{
    return u"O valor total lançado difere do valor da conta genérica. Verifique!"_s;
}

QString AvisoContaGenerica()
{
    return u"Esta Conta Genérica ultrapassou 10% do total do grupo a que pertence. Lei 6404/1976 Art. 176 § 2"_s;
}

QString TituloComposicao()
{
    return u"Composição Analítica com descrição e valor"_s;
}
