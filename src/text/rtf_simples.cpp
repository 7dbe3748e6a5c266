#include "text/texto.h"

QByteArray RtfDeTextoSimples(const QString &texto)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                     "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    QString normal = texto;
    // CRLF is replaced first and then lone CR, so each line break gives exactly one \par.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar c : normal) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            rtf += "\\par\n";
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            rtf += '\\';
            rtf += char(u);
        } else if (u == u'\t') {
            rtf += "\\tab ";
        } else if (u < 0x80) {
            rtf += char(u);
        } else if (RepresentavelWin1252(c)) {
            const auto b = static_cast<unsigned char>(ParaWin1252(QString(c)).at(0));
            rtf += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            rtf += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    rtf += "\\par\n}";
    return rtf;
}
