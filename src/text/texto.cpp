#include "text/texto.h"

#include <QDir>
#include <QFileInfo>

// Text helpers. "Blank" means the space character U+0020 only; "whitespace"
// (trimmed by TiraPontuacao and Contem) is any control character or space.

namespace {

constexpr QChar kBranco = u' ';

bool ehEspacoBranco(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace();
}

QString aparar(const QString &texto)
{
    qsizetype ini = 0, fim = texto.size();
    while (ini < fim && ehEspacoBranco(texto[ini]))
        ++ini;
    while (fim > ini && ehEspacoBranco(texto[fim - 1]))
        --fim;
    return texto.mid(ini, fim - ini);
}

qsizetype fimSemBrancos(const QString &texto)
{
    qsizetype fim = texto.size();
    while (fim > 0 && texto[fim - 1] == kBranco)
        --fim;
    return fim;
}

QChar maiusculaAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

QChar minusculaAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

bool temCuringa(const QString &nome)
{
    return nome.contains(u'*') || nome.contains(u'?');
}

} // namespace

qint64 TamanhoArquivo(const QString &arquivo)
{
    if (arquivo.isEmpty())
        return -1;
    QFileInfo info(arquivo);
    if (!temCuringa(info.fileName()))
        return info.isFile() ? info.size() : -1;
    // A name with * or ? gives the size of the first matching file.
    QDir pasta = info.dir();
    const QFileInfoList achados = pasta.entryInfoList(
        {info.fileName()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return achados.isEmpty() ? -1 : achados.first().size();
}

QString UltimosCaracteres(const QString &texto, int n)
{
    // The last n characters, ignoring trailing blanks; leading blanks never
    // shift the result. A text not longer than n comes back unchanged.
    const qsizetype fim = fimSemBrancos(texto);
    qsizetype ini = 0;
    while (ini < fim && texto[ini] == kBranco)
        ++ini;
    if (n >= fim - ini)
        return texto;
    if (n <= 0)
        return QString();
    return texto.mid(fim - n, n);
}

QString TiraEspacosEsquerda(const QString &texto)
{
    qsizetype ini = 0;
    while (ini < texto.size() && texto[ini] == kBranco)
        ++ini;
    return texto.mid(ini);
}

QString TiraEspacos(const QString &texto)
{
    const qsizetype fim = fimSemBrancos(texto);
    qsizetype ini = 0;
    while (ini < fim && texto[ini] == kBranco)
        ++ini;
    return texto.mid(ini, fim - ini);
}

QString CampoN(int n, const QString &texto, QChar separador)
{
    QString resto = texto;
    for (int i = 1; i < n; ++i) {
        const qsizetype p = resto.indexOf(separador);
        if (p < 0)
            break;
        resto = resto.mid(p + 1);
    }
    const qsizetype p = resto.indexOf(separador);
    return p < 0 ? resto : resto.left(p);
}

QString TiraPontuacao(const QString &texto)
{
    QString saida;
    saida.reserve(texto.size());
    for (QChar c : texto)
        if (c != u'.' && c != u'-' && c != u'/' && c != u'\\')
            saida.append(c);
    return aparar(saida);
}

int AnoDe(const QDate &data)
{
    return data.year();
}

// --- proper case ---------------------------------------------------------------

namespace {

bool letraDePalavra(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    switch (u) {
    case u'Â': case u'Ç': case u'Ú': case u'ã': case u'ç': case u'ú':
        return true;
    default:
        return false;
    }
}

// Does the text at position i, ASCII upper-cased, begin with `prefixo`?
bool comecaCom(const QString &s, qsizetype i, QStringView prefixo)
{
    if (i + prefixo.size() > s.size())
        return false;
    for (qsizetype k = 0; k < prefixo.size(); ++k)
        if (maiusculaAscii(s[i + k]) != prefixo[k])
            return false;
    return true;
}

// Exact (case-sensitive) comparison of the word at i with one of the list.
bool palavraEntre(const QString &s, qsizetype i, qsizetype w,
                  std::initializer_list<QStringView> lista)
{
    const QStringView palavra = QStringView(s).mid(i, w);
    for (QStringView p : lista)
        if (palavra == p)
            return true;
    return false;
}

void minusculasEm(QString &s, qsizetype i, qsizetype w)
{
    for (qsizetype k = i; k < i + w; ++k)
        s[k] = minusculaAscii(s[k]);
}

void trocarEm(QString &s, qsizetype i, QStringView por)
{
    for (qsizetype k = 0; k < por.size(); ++k)
        s[i + k] = por[k];
}

struct Terminacao {
    QStringView de;
    QStringView para;
};

// Tested in this order; every replacement keeps the text's length.
const Terminacao kTerminacoes[] = {
    {u"CAO", u"ção"},     {u"ZAO", u"zão"},     {u"LHAO", u"lhão"},
    {u"NHAO", u"nhão"},   {u"LHOES", u"lhões"}, {u"NHOES", u"nhões"},
    {u"COES", u"ções"},   {u"ZOES", u"zões"},   {u"SOES", u"sões"},
    {u"SAO", u"são"},
};

} // namespace

QString NomeProprio(const QString &texto)
{
    QString s = texto;
    if (comecaCom(s, 0, u"ACO "))
        trocarEm(s, 0, u"Aço ");

    qsizetype w = 0;   // length of the word being walked, 0 outside words
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!letraDePalavra(s[i])) {
            w = 0;
            continue;
        }
        if (w == 0) {
            // First letter: measure the word and handle the short words.
            w = 1;
            while (i + w < s.size() && letraDePalavra(s[i + w]))
                ++w;
            switch (w) {
            case 1:
                if (palavraEntre(s, i, 1, {u"A", u"E", u"I", u"O", u"U"}))
                    minusculasEm(s, i, 1);
                break;
            case 2:
                if (palavraEntre(s, i, 2, {u"DE", u"DO", u"EM", u"NO", u"MM", u"AS", u"OS", u"NA"}))
                    minusculasEm(s, i, 2);
                break;
            case 3:
                if (palavraEntre(s, i, 3, {u"COM", u"ATE", u"POR", u"DAS", u"MPA", u"FCK", u"SEM"}))
                    minusculasEm(s, i, 3);
                else if (palavraEntre(s, i, 3, {u"ACO"}))
                    trocarEm(s, i, u"Aço");
                break;
            case 4:
                if (palavraEntre(s, i, 4, {u"PARA", u"PELA"}))
                    minusculasEm(s, i, 4);
                break;
            default:
                break;
            }
            continue;
        }
        if (w <= 2)
            continue;   // inside a short word: unchanged
        for (const Terminacao &t : kTerminacoes)
            if (comecaCom(s, i, t.de))
                trocarEm(s, i, t.para);
        s[i] = (s[i] == u'¦') ? QChar(u'ª') : minusculaAscii(s[i]);
    }
    return s;
}

bool Contem(const QString &texto, const QString &parte)
{
    const QString p = aparar(parte);
    return p.isEmpty() || aparar(texto).contains(p);
}

QString SubstituirTodos(const QString &texto, const QString &velho, const QString &novo)
{
    if (velho.isEmpty() || velho == novo)
        return texto;
    QString s = texto;
    // A shorter replacement is searched again from the start after each
    // change, so occurrences it creates are replaced too ("   " with "  " ->
    // " " collapses to one blank); the text shrinks each time, so this ends.
    // A replacement as long as or longer than the old text could create new
    // occurrences without end ("ab" -> "bbaa", or any `novo` containing
    // `velho`): the search then goes on after the inserted text.
    const bool encolhe = novo.size() < velho.size();
    qsizetype de = 0;
    for (;;) {
        const qsizetype p = s.indexOf(velho, de);
        if (p < 0)
            break;
        s.replace(p, velho.size(), novo);
        // Restarting at p - |velho| + 1 finds the same first occurrence as
        // restarting at 0: nothing before p changed, and an earlier match
        // must overlap the inserted text.
        de = encolhe ? std::max<qsizetype>(0, p - velho.size() + 1) : p + novo.size();
    }
    return s;
}

QString MaiusculasAscii(const QString &texto)
{
    QString s = texto;
    for (QChar &c : s)
        c = maiusculaAscii(c);
    return s;
}

QString MinusculasAscii(const QString &texto)
{
    QString s = texto;
    for (QChar &c : s)
        c = minusculaAscii(c);
    return s;
}
