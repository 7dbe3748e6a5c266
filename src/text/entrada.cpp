#include "text/entrada.h"

#include "text/mensagens.h"
#include "text/texto.h"

#include <QLocale>

// --- Windows-1252 ------------------------------------------------------------------

namespace {

// Characters outside Windows-1252 with one obvious equivalent inside it.
QString equivalente(char32_t c)
{
    switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2015: case 0x2212: case 0xFE63: case 0xFF0D:
        return QStringLiteral("-");
    case 0x2032: case 0x2035: case 0x02B9: case 0x02BC: case 0xFF07:
        return QStringLiteral("'");
    case 0x2033: case 0x2036: case 0x02BA: case 0xFF02:
        return QStringLiteral("\"");
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006:
    case 0x2007: case 0x2008: case 0x2009: case 0x200A: case 0x202F: case 0x205F: case 0x3000:
        return QStringLiteral(" ");
    case 0x200B: case 0x200C: case 0x200D: case 0xFEFF: case 0x00AD:
        return QString();                       // invisible: dropped
    case 0xFB00: return QStringLiteral("ff");
    case 0xFB01: return QStringLiteral("fi");
    case 0xFB02: return QStringLiteral("fl");
    case 0xFB03: return QStringLiteral("ffi");
    case 0xFB04: return QStringLiteral("ffl");
    case 0x2024: return QStringLiteral(".");
    case 0x2043: case 0x2219: case 0x22C5: return QStringLiteral("·");
    case 0x2044: case 0x2215: return QStringLiteral("/");
    default:
        return QStringLiteral("\x01");         // none
    }
}

} // namespace

bool AdequarWin1252(const QString &texto, QString *adequado, QString *erro)
{
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        char32_t u = c.unicode();
        qsizetype n = 1;
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(c, texto[i + 1]);
            n = 2;
        }
        if (n == 1 && RepresentavelWin1252(c) && (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')) {
            saida.append(c);
            continue;
        }
        const QString eq = equivalente(u);
        if (eq != QLatin1String("\x01")) {
            saida.append(eq);
            i += n - 1;
            continue;
        }
        if (erro) {
            const QString mostrado = u < 0x20 ? QStringLiteral("código %1").arg(uint(u))
                                               : QStringLiteral("“%1”").arg(texto.mid(i, n));
            *erro = QStringLiteral("O caractere %1 não pode ser gravado: use apenas letras, números e sinais "
                                   "do português.")
                        .arg(mostrado);
        }
        return false;
    }
    if (adequado)
        *adequado = saida;
    return true;
}

// --- whole numbers -----------------------------------------------------------------

QString MensagemForaDosLimites(qint64 valor, const LimitesInteiro &limites)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (valor > limites.maximo)
        return QStringLiteral("O valor %1 é grande demais para este campo (máximo %2).")
            .arg(br.toString(valor), br.toString(limites.maximo));
    return QStringLiteral("O valor %1 é pequeno demais para este campo (mínimo %2).")
        .arg(br.toString(valor), br.toString(limites.minimo));
}

// --- Brazilian numbers and dates -----------------------------------------------------

namespace {

QString limparNumero(QString s)
{
    s = s.trimmed();
    s.remove(QStringLiteral("R$"));
    s.remove(QChar(0x00A0));
    s.remove(QLatin1Char(' '));
    // Accounting negatives: "(1.234,56)".
    if (s.size() > 2 && s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')))
        s = QLatin1Char('-') + s.mid(1, s.size() - 2);
    return s;
}

bool gruposValidos(const QString &inteira)
{
    // Points, when present, group digits by three: "1.234.567".
    if (!inteira.contains(QLatin1Char('.')))
        return true;
    const QStringList partes = inteira.split(QLatin1Char('.'));
    if (partes.first().isEmpty() || partes.first().size() > 3)
        return false;
    for (int i = 1; i < partes.size(); ++i)
        if (partes[i].size() != 3)
            return false;
    return true;
}

} // namespace

bool LerNumeroBr(const QString &texto, double *valor)
{
    QString s = limparNumero(texto);
    if (s.isEmpty())
        return false;
    QString sinal;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        sinal = s.left(1);
        s = s.mid(1);
    }
    const qsizetype virgula = s.indexOf(QLatin1Char(','));
    QString inteira = virgula >= 0 ? s.left(virgula) : s;
    const QString fracao = virgula >= 0 ? s.mid(virgula + 1) : QString();
    for (const QChar c : fracao)
        if (!c.isDigit())
            return false;
    for (const QChar c : inteira)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    if (inteira.isEmpty() && fracao.isEmpty())
        return false;
    if (!gruposValidos(inteira))
        return false;
    inteira.remove(QLatin1Char('.'));
    bool ok = false;
    const double d = (sinal + (inteira.isEmpty() ? QStringLiteral("0") : inteira) + QLatin1Char('.')
                      + (fracao.isEmpty() ? QStringLiteral("0") : fracao))
                         .toDouble(&ok);
    if (ok && valor)
        *valor = d;
    return ok;
}

bool LerInteiroBr(const QString &texto, qint64 *valor)
{
    const QString s = limparNumero(texto);
    if (s.contains(QLatin1Char(',')))
        return false;
    QString digitos = s;
    if (digitos.startsWith(QLatin1Char('-')) || digitos.startsWith(QLatin1Char('+')))
        digitos = digitos.mid(1);
    if (digitos.isEmpty() || !gruposValidos(digitos))
        return false;
    QString limpo = s;
    limpo.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 n = limpo.toLongLong(&ok);
    if (ok && valor)
        *valor = n;
    return ok;
}

bool LerDataBr(const QString &texto, QDate *data)
{
    const QString s = texto.trimmed();
    QDate d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, Qt::ISODate);
    if (!d.isValid())
        return false;
    if (data)
        *data = d;
    return true;
}

// --- clipboard text from a spreadsheet -----------------------------------------------

namespace {

bool converter(const QString &peca, const ColunaColagem &col, QVariant *valor, QString *motivo)
{
    if (peca.trimmed().isEmpty()) {
        *valor = QVariant();
        return true;
    }
    switch (col.tipo) {
    case TipoColado::Texto: {
        QString t;
        if (!AdequarWin1252(peca, &t, motivo))
            return false;
        if (col.largura > 0 && t.size() > col.largura) {
            *motivo = QStringLiteral("o texto tem %1 caracteres e a coluna %2 aceita no máximo %3")
                          .arg(t.size())
                          .arg(col.nome)
                          .arg(col.largura);
            return false;
        }
        *valor = t;
        return true;
    }
    case TipoColado::Inteiro:
    case TipoColado::Curto: {
        qint64 n = 0;
        if (!LerInteiroBr(peca, &n)) {
            *motivo = QStringLiteral("“%1” não é um número inteiro").arg(TrechoMensagem(peca.trimmed()));
            return false;
        }
        const LimitesInteiro lim = col.tipo == TipoColado::Curto ? kLimitesCurto : kLimitesLongo;
        if (n < lim.minimo || n > lim.maximo) {
            *motivo = MensagemForaDosLimites(n, lim);
            return false;
        }
        *valor = n;
        return true;
    }
    case TipoColado::Real: {
        double d = 0;
        if (!LerNumeroBr(peca, &d)) {
            *motivo = QStringLiteral("“%1” não é um número").arg(TrechoMensagem(peca.trimmed()));
            return false;
        }
        *valor = d;
        return true;
    }
    case TipoColado::Data: {
        QDate d;
        if (!LerDataBr(peca, &d)) {
            *motivo = QStringLiteral("“%1” não é uma data (dd/mm/aaaa)").arg(TrechoMensagem(peca.trimmed()));
            return false;
        }
        *valor = d;
        return true;
    }
    }
    return false;
}

} // namespace

bool LerColagem(const QString &texto, const QList<ColunaColagem> &colunas, QList<LinhaColada> *linhas,
                QString *erro)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    QList<LinhaColada> saida;
    if (!t.isEmpty() || texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'))) {
        const QStringList lista = t.split(QLatin1Char('\n'));
        for (int n = 0; n < lista.size(); ++n) {
            const QStringList pecas = lista[n].split(QLatin1Char('\t'));
            LinhaColada linha;
            for (int k = 0; k < colunas.size(); ++k) {
                QVariant v;
                if (k < pecas.size()) {
                    QString motivo;
                    if (!converter(pecas[k], colunas[k], &v, &motivo)) {
                        // Text that cannot be kept, or the line's last piece: the paste stops.
                        if (k == pecas.size() - 1 || colunas[k].tipo == TipoColado::Texto) {
                            if (erro)
                                *erro = QStringLiteral("Não foi possível colar: na linha %1, coluna %2, %3.")
                                            .arg(n + 1)
                                            .arg(k + 1)
                                            .arg(motivo);
                            return false;
                        }
                        v = QVariant();
                    }
                }
                linha.valores << v;
            }
            saida << linha;
        }
    }
    if (linhas)
        *linhas = saida;
    return true;
}
