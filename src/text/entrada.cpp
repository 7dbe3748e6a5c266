/*
 * Checks and converts text the user types or pastes before it reaches a table. AdequarWin1252 maps
 * or refuses characters outside Windows-1252, and LerNumeroBr, LerInteiroBr and LerDataBr read
 * Brazilian numbers and dates. For the clipboard, TextoColado records only where lines start;
 * ConferirColagem then reads every cell through LerCelulaColada and counts refusals and warnings,
 * and ValoresColados re-reads a line into values. LerColagem chains these steps and builds its
 * error text with MensagemCelulasRecusadas and DescreverCelula. Both passes re-split lines with
 * Celulas, so they agree on cell boundaries.
 */
#include "text/entrada.h"

#include "text/mensagens.h"
#include "text/texto.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

// --- Windows-1252 ------------------------------------------------------------------

namespace {

// Characters outside Windows-1252 with one obvious equivalent inside it.
QString equivalente(char32_t c)
{
    // Returns the replacement for a code point, or an empty string for invisible characters that
    // are simply dropped. The sentinel "\x01" means no equivalent; it can never be a real
    // replacement, which leaves the empty string free to mean "drop".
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

// Copies the text character by character into saida. adequado is written only when the whole text
// passes, so on false the caller's string is untouched and erro names only the first character
// that could not be carried.
bool AdequarWin1252(const QString &texto, QString *adequado, QString *erro)
{
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        char32_t u = c.unicode();
        qsizetype n = 1;
        // A surrogate pair is combined into one code point and consumed as two units (n = 2). It
        // never takes the direct-copy path below, so it survives only through equivalente.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(c, texto[i + 1]);
            n = 2;
        }
        // Control characters below 0x20, other than tab, LF and CR, fall through even when
        // representable. With no equivalent they are refused and reported by number ("código 7"),
        // since they cannot be shown between quotes.
        if (n == 1 && RepresentavelWin1252(c) && (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')) {
            saida.append(c);
            continue;
        }
        const QString eq = equivalente(u);
        if (eq != QLatin1String("\x01")) {
            saida.append(eq);
            // Skips the low surrogate when a pair was replaced.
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
    // Strips what may surround the digits of an amount: "R$", no-break spaces and plain spaces, so
    // "R$ 1 234,56" becomes "1234,56". Outer parentheses become a leading minus, but "()" alone is
    // left as it is.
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
    // "1.234.567" splits into 1, 234 and 567 and passes. "12.34" fails the three-digit rule,
    // ".123" fails on the empty first group, and "1234.567" fails because its first group has more
    // than three digits.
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
    // The sign is set aside so the checks below see only digits, points and a comma; it is put
    // back in front of the rebuilt number.
    QString sinal;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        sinal = s.left(1);
        s = s.mid(1);
    }
    // Only the first comma splits the number. A second comma lands in fracao and fails its digit
    // check, so "1,2,3" is refused.
    const qsizetype virgula = s.indexOf(QLatin1Char(','));
    QString inteira = virgula >= 0 ? s.left(virgula) : s;
    const QString fracao = virgula >= 0 ? s.mid(virgula + 1) : QString();
    for (const QChar c : fracao)
        if (!c.isDigit())
            return false;
    for (const QChar c : inteira)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    // A bare "," or a lone sign leaves both parts empty and is refused. ",5" and "5," are accepted
    // and rebuilt below as "0.5" and "5.0".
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
    // A comma means a fraction, so "1,0" is refused even though its value is whole.
    if (s.contains(QLatin1Char(',')))
        return false;
    QString digitos = s;
    // The sign is removed only for the emptiness and grouping tests; limpo keeps it for
    // toLongLong, whose ok flag decides the result.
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
    // "d/M/yyyy" accepts a one- or two-digit day and month. An impossible date such as 31/02/2021
    // comes out invalid, then fails the ISO attempt too.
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

TextoColado::TextoColado(const QString &texto) : texto_(texto)
{
    // Records the start offset of each line. The scan applies the same quote rule as Celulas, so a
    // line break inside a quoted cell does not start a new line.
    const qsizetype n = texto_.size();
    const QChar *d = texto_.constData();
    qsizetype i = 0;
    if (n == 0)
        return;
    while (i < n) {
        inicios_.append(i);
        // One line: cells up to a line break outside quotes.
        bool inicioCelula = true;
        while (i < n) {
            const QChar c = d[i];
            // A quote opens a quoted cell only at the start of a cell, and only when its closing
            // quote is followed by TAB, a line break or the end; doubled quotes inside are
            // skipped. Otherwise, as in `"a"b`, the quote is ordinary text and the cell runs to
            // the next TAB or line break.
            if (inicioCelula && c == QLatin1Char('"')) {
                // A quoted cell only when its closing quote ends the cell.
                qsizetype j = i + 1;
                bool fechada = false;
                while (j < n) {
                    if (d[j] == QLatin1Char('"')) {
                        if (j + 1 < n && d[j + 1] == QLatin1Char('"')) {
                            j += 2;
                            continue;
                        }
                        fechada = j + 1 == n || d[j + 1] == QLatin1Char('\t') || d[j + 1] == QLatin1Char('\n')
                                  || d[j + 1] == QLatin1Char('\r');
                        break;
                    }
                    ++j;
                }
                // Jumps past the whole quoted cell, including any tabs or line breaks inside it.
                if (fechada) {
                    i = j + 1;
                    inicioCelula = false;
                    continue;
                }
            }
            if (c == QLatin1Char('\t')) {
                inicioCelula = true;
                ++i;
                continue;
            }
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                break;
            inicioCelula = false;
            ++i;
        }
        // Once i reaches n the outer loop ends. So "a\n" gives one line, "\n" gives one empty line
        // and "" gives none.
        if (i < n) {
            // Past the line break (CR LF counts once); a final one adds no line.
            if (d[i] == QLatin1Char('\r') && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
        }
    }
}

// Re-splits one line from its recorded start, using the constructor's quote rule. Every existing
// line yields at least one cell; "a\t\"b\tc\"\td" gives a, b<TAB>c and d. An out-of-range line
// gives an empty list.
QStringList TextoColado::Celulas(qsizetype linha) const
{
    QStringList r;
    if (linha < 0 || linha >= inicios_.size())
        return r;
    const qsizetype n = texto_.size();
    const QChar *d = texto_.constData();
    qsizetype i = inicios_[linha];
    for (;;) {
        QString celula;
        bool citada = false;
        // Doubled quotes become one quote in dentro. If the closing quote is not followed by a
        // separator, dentro is discarded and the cell is re-read below as plain text from the
        // opening quote.
        if (i < n && d[i] == QLatin1Char('"')) {
            qsizetype j = i + 1;
            QString dentro;
            while (j < n) {
                if (d[j] == QLatin1Char('"')) {
                    if (j + 1 < n && d[j + 1] == QLatin1Char('"')) {
                        dentro.append(QLatin1Char('"'));
                        j += 2;
                        continue;
                    }
                    citada = j + 1 == n || d[j + 1] == QLatin1Char('\t') || d[j + 1] == QLatin1Char('\n')
                             || d[j + 1] == QLatin1Char('\r');
                    break;
                }
                dentro.append(d[j]);
                ++j;
            }
            if (citada) {
                celula = dentro;
                i = j + 1;
            }
        }
        if (!citada) {
            const qsizetype inicio = i;
            while (i < n && d[i] != QLatin1Char('\t') && d[i] != QLatin1Char('\n') && d[i] != QLatin1Char('\r'))
                ++i;
            celula = texto_.mid(inicio, i - inicio);
        }
        r.append(celula);
        // Only a TAB continues the line; a line break or the end of the text closes it.
        if (i < n && d[i] == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        break;
    }
    return r;
}

namespace {

QString citar(const QString &texto)
{
    // Messages quote at most 40 characters of the trimmed cell.
    return QStringLiteral("“%1”").arg(TrechoMensagem(texto.trimmed(), 40));
}

// A Brazilian amount as spreadsheets show it: besides LerNumeroBr's forms,
// the typographic minus and dashes, and a minus after the number ("10,00-").
bool lerValor(const QString &celula, double *valor, QString *motivo, QString *aviso)
{
    QString s = celula.trimmed();
    for (QChar &c : s)
        if (c == QChar(0x2212) || c == QChar(0x2012) || c == QChar(0x2013) || c == QChar(0xFE63)
            || c == QChar(0xFF0D))
            c = QLatin1Char('-');
    // Moves a trailing minus to the front, so "10,00-" becomes "-10,00". This is skipped when the
    // text already starts with '-' or '(', so "-10-" and "(10)-" are left for LerNumeroBr to
    // refuse.
    if (s.size() > 1 && s.endsWith(QLatin1Char('-')) && !s.startsWith(QLatin1Char('-'))
        && !s.startsWith(QLatin1Char('(')))
        s = QLatin1Char('-') + s.left(s.size() - 1).trimmed();
    if (LerNumeroBr(s, valor)) {
        // "1.500": a thousand and a half in Brazil, one and a half elsewhere.
        const QString limpo = s.trimmed().remove(QLatin1Char('-')).remove(QLatin1Char('+'));
        const qsizetype ponto = limpo.indexOf(QLatin1Char('.'));
        if (aviso && !limpo.contains(QLatin1Char(',')) && ponto >= 0 && limpo.count(QLatin1Char('.')) == 1
            && limpo.size() - ponto - 1 == 3) {
            *aviso = QStringLiteral("será colado como %1 (o ponto separa os milhares)")
                         .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*valor, 'f', 2));
        }
        return true;
    }
    // This only picks the wording of the refusal, and motivo must point to a string here. ponto is
    // the last point: "1,234.56", with its point after the comma, is called American, while
    // "12.5", with a point but no comma, gets the advice to use a comma.
    const qsizetype virgula = s.indexOf(QLatin1Char(','));
    const qsizetype ponto = s.lastIndexOf(QLatin1Char('.'));
    if (s.contains(QLatin1Char('%')))
        *motivo = QStringLiteral("é uma porcentagem: cole o valor em reais (1.234,56)");
    else if (virgula >= 0 && ponto > virgula)
        *motivo = QStringLiteral("está no formato americano: use 1.234,56");
    else if (virgula < 0 && ponto >= 0)
        *motivo = QStringLiteral("tem ponto antes dos centavos: use vírgula (1.234,56)");
    else
        *motivo = QStringLiteral("não é um valor (use 1.234,56)");
    return false;
}

} // namespace

// A blank or all-space cell is accepted as a null value for every column type, before any type
// check.
bool LerCelulaColada(const QString &celula, const ColunaColagem &col, QVariant *valor, QString *motivo,
                     QString *aviso)
{
    if (celula.trimmed().isEmpty()) {
        *valor = QVariant();
        return true;
    }
    switch (col.tipo) {
    case TipoColado::Texto: {
        QString t;
        // Text is stored in its adjusted form, and the width limit applies to that form, so a
        // ligature expanded into two letters counts as two characters.
        if (!AdequarWin1252(celula, &t)) {
            *motivo = QStringLiteral("tem um caractere que não pode ser gravado: use apenas letras, números e "
                                     "sinais do português");
            return false;
        }
        if (col.largura > 0 && t.size() > col.largura) {
            *motivo = QStringLiteral("tem %1 caracteres; a coluna aceita no máximo %2").arg(t.size()).arg(col.largura);
            return false;
        }
        *valor = t;
        return true;
    }
    case TipoColado::Inteiro:
    case TipoColado::Curto: {
        double d = 0;
        QString m;
        qint64 n = 0;
        // Whole numbers go through the amount reader, so "1.500" and "10-" are accepted. A
        // fractional value, or one beyond 9.0e15, is refused; this keeps the value where a double
        // holds integers exactly before the qint64 conversion. No warning is requested here.
        if (!lerValor(celula, &d, &m, nullptr) || d != std::trunc(d) || std::abs(d) > 9.0e15) {
            *motivo = QStringLiteral("não é um número inteiro");
            return false;
        }
        n = qint64(d);
        // Curto columns use the 16-bit range and Inteiro columns the 32-bit one; the lowest value
        // of each size is excluded.
        const LimitesInteiro lim = col.tipo == TipoColado::Curto ? kLimitesCurto : kLimitesLongo;
        if (n < lim.minimo || n > lim.maximo) {
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            *motivo = QStringLiteral("está fora do que a coluna aceita (de %1 a %2)")
                          .arg(br.toString(lim.minimo), br.toString(lim.maximo));
            return false;
        }
        *valor = n;
        return true;
    }
    case TipoColado::Real: {
        double d = 0;
        if (!lerValor(celula, &d, motivo, aviso))
            return false;
        *valor = d;
        return true;
    }
    case TipoColado::Data: {
        QDate d;
        if (!LerDataBr(celula, &d)) {
            // This only picks the message: a short-year form such as "1/2/21" gets a specific
            // hint.
            static const QRegularExpression anoCurto(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{2}$"));
            *motivo = anoCurto.match(celula.trimmed()).hasMatch()
                          ? QStringLiteral("tem o ano com dois algarismos: use dd/mm/aaaa")
                          : QStringLiteral("não é uma data (dd/mm/aaaa)");
            return false;
        }
        *valor = d;
        return true;
    }
    }
    // Reached only for a tipo value outside the enumerators.
    return false;
}

// Resets the result, then walks every line, reading only the positions that have both a cell and a
// column. Lines are stored from 1 and columns as 0-based indices, to which DescreverCelula adds
// one. ajuste runs only on non-null values that LerCelulaColada accepted. A warning is recorded
// only for an accepted cell. The lists stop at maximo entries while the totals keep counting. A
// stop requested by progresso returns false with partial counts.
bool ConferirColagem(const TextoColado &texto, const QList<ColunaColagem> &colunas, ConferenciaColagem *r,
                     const std::function<bool(qsizetype)> &progresso, int maximo, const AjusteColagem &ajuste)
{
    *r = ConferenciaColagem{};
    for (qsizetype n = 0; n < texto.Linhas(); ++n) {
        const QStringList celulas = texto.Celulas(n);
        for (int k = 0; k < celulas.size() && k < colunas.size(); ++k) {
            QVariant v;
            QString motivo, aviso;
            if (!LerCelulaColada(celulas[k], colunas[k], &v, &motivo, &aviso)
                || (ajuste && !v.isNull() && !ajuste(k, &v, &motivo))) {
                if (r->recusadas.size() < maximo)
                    r->recusadas.append({n + 1, k, celulas[k], motivo});
                ++r->totalRecusadas;
            } else if (!aviso.isEmpty()) {
                if (r->avisos.size() < maximo)
                    r->avisos.append({n + 1, k, celulas[k], aviso});
                ++r->totalAvisos;
            }
        }
        if (progresso && !progresso(n + 1))
            return false;
    }
    return r->totalRecusadas == 0;
}

QVariantList ValoresColados(const TextoColado &texto, qsizetype linha, const QList<ColunaColagem> &colunas,
                            const AjusteColagem &ajuste)
{
    const QStringList celulas = texto.Celulas(linha);
    // Starts with one null per column, so missing cells stay null. A cell that fails reading or
    // ajuste is reset to null.
    QVariantList r(colunas.size());
    for (int k = 0; k < celulas.size() && k < colunas.size(); ++k) {
        QString motivo;
        if (!LerCelulaColada(celulas[k], colunas[k], &r[k], &motivo)
            || (ajuste && !r[k].isNull() && !ajuste(k, &r[k], &motivo)))
            r[k] = QVariant();
    }
    return r;
}

QString DescreverCelula(const CelulaColada &c, const QList<ColunaColagem> &colunas)
{
    // A column index outside the list gives a description without a name part.
    const QString nome = c.coluna >= 0 && c.coluna < colunas.size() ? colunas[c.coluna].nome : QString();
    return QStringLiteral("Linha %1, coluna %2%3: %4 %5.")
        .arg(c.linha)
        .arg(c.coluna + 1)
        .arg(nome.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(nome), citar(c.texto), c.motivo);
}

QString MensagemCelulasRecusadas(const ConferenciaColagem &c, const QList<ColunaColagem> &colunas, int listadas)
{
    QString m = c.totalRecusadas == 1
                    ? QStringLiteral("Não foi possível colar: 1 célula não pôde ser lida. Nada foi colado.")
                    : QStringLiteral("Não foi possível colar: %1 células não puderam ser lidas. Nada foi colado.")
                          .arg(c.totalRecusadas);
    // Lists at most listadas of the kept cells, and the remainder counts from listadas: 5 refused
    // with listadas 3 lists three and adds "... e mais 2.". A listadas of 0 gives only the first
    // sentence.
    for (int i = 0; i < c.recusadas.size() && i < listadas; ++i)
        m += QLatin1Char('\n') + DescreverCelula(c.recusadas[i], colunas);
    if (listadas > 0 && c.totalRecusadas > listadas)
        m += QStringLiteral("\n... e mais %1.").arg(c.totalRecusadas - listadas);
    return m;
}

bool LerColagem(const QString &texto, const QList<ColunaColagem> &colunas, QList<LinhaColada> *linhas,
                QString *erro)
{
    const TextoColado t(texto);
    ConferenciaColagem c;
    // Keeps three refused cells, the number the default listadas prints. On success each line is
    // parsed a second time by ValoresColados; linhas is cleared and filled only then.
    if (!ConferirColagem(t, colunas, &c, {}, 3)) {
        if (erro)
            *erro = MensagemCelulasRecusadas(c, colunas);
        return false;
    }
    if (linhas) {
        linhas->clear();
        for (qsizetype n = 0; n < t.Linhas(); ++n)
            linhas->append(LinhaColada{ValoresColados(t, n, colunas)});
    }
    return true;
}
