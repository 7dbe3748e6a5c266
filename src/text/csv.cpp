/*
 * Parses comma-separated bytes record by record. PercorrerCsv splits each record into quoted or
 * unquoted fields and hands them as views to a callback. LerBytesCsv collects the first record as
 * the header and the rest as rows of text, and LerCsv and LerArquivoCsv feed it UTF-8 from a
 * string or a whole file. The field views are valid only during the callback, since their buffers
 * are cleared for each record.
 */
#include "text/csv.h"

#include <QFile>

#include <deque>

// Case-insensitive; the first matching header column wins, -1 when none does.
int TabelaCsv::coluna(const QString &nome) const
{
    for (int i = 0; i < cabecalho.size(); ++i)
        if (cabecalho[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool PercorrerCsv(QByteArrayView texto, const ReceptorCsv &receptor, QString *erro)
{
    QList<QByteArrayView> campos;
    // A deque keeps earlier elements in place on push_back, so views into the unescaped copies
    // stay valid while the record is built.
    std::deque<QByteArray> escapados;   // fields that held doubled quotes (stable addresses)
    const qsizetype n = texto.size();
    const char *t = texto.data();
    // A UTF-8 byte-order mark at the very start is skipped.
    qsizetype i = texto.startsWith("\xEF\xBB\xBF") ? 3 : 0;   // byte-order mark
    int linha = 1;
    qsizetype colunas = -1, registros = 0;
    auto falhar = [&](const QString &msg) {
        if (erro) *erro = msg;
        return false;
    };
    while (i < n) {
        // Kept so an unclosed quote reports the line where the record began, while linha advances
        // over newlines inside quotes.
        const int linhaRegistro = linha;
        campos.clear();
        escapados.clear();
        bool fimRegistro = false;
        while (!fimRegistro) {
            if (i < n && t[i] == '"') {
                // quoted: up to the closing quote; "" is one quote
                const qsizetype inicio = ++i;
                bool comAspas = false;
                for (;; ++i) {
                    if (i >= n)
                        return falhar(QStringLiteral("Aspas não fechadas a partir da linha %1.").arg(linhaRegistro));
                    if (t[i] == '\n') {
                        ++linha;
                    } else if (t[i] == '"') {
                        // A doubled quote only flags the field for unescaping and skips both
                        // bytes; a single quote ends the field.
                        if (i + 1 < n && t[i + 1] == '"') { comAspas = true; ++i; }
                        else break;
                    }
                }
                QByteArrayView campo(t + inicio, i - inicio);
                if (comAspas) {
                    escapados.push_back(campo.toByteArray().replace("\"\"", "\""));
                    campo = escapados.back();
                }
                campos.append(campo);
                ++i;   // the closing quote
                // After the closing quote only a comma, a line end or the end of input may follow.
                if (i < n && t[i] != ',' && t[i] != '\n' && t[i] != '\r')
                    return falhar(QStringLiteral("Texto após as aspas de fechamento na linha %1.").arg(linha));
            } else {
                const qsizetype inicio = i;
                while (i < n && t[i] != ',' && t[i] != '\n' && t[i] != '\r') {
                    if (t[i] == '"')
                        return falhar(QStringLiteral("Aspas fora de lugar na linha %1.").arg(linha));
                    ++i;
                }
                campos.append(QByteArrayView(t + inicio, i - inicio));
            }
            // A comma just before the end of input still yields one more empty field, because the
            // loop reads a zero-length field next.
            if (i < n && t[i] == ',') {
                ++i;
                continue;
            }
            fimRegistro = true;
            if (i < n) {   // end of line
                // CRLF counts as one line end; a lone CR or LF also ends the record.
                if (t[i] == '\r' && i + 1 < n && t[i + 1] == '\n')
                    ++i;
                ++i;
                ++linha;
            }
        }
        // A record of one empty field, including a quoted empty string, is skipped and not
        // counted.
        if (campos.size() == 1 && campos[0].isEmpty())
            continue;   // blank line
        ++registros;
        // The first counted record fixes the column count for all the rest.
        if (colunas < 0)
            colunas = campos.size();
        else if (campos.size() != colunas)
            return falhar(QStringLiteral("O registro %1 tem %2 campos; o cabeçalho tem %3.")
                              .arg(registros).arg(campos.size()).arg(colunas));
        // The callback may stop the parse and write its own message through erro.
        if (!receptor(campos, erro))
            return false;
    }
    // Empty input, or input of blank lines only, is an error.
    if (registros == 0)
        return falhar(QStringLiteral("Arquivo sem cabeçalho."));
    return true;
}

namespace {

QStringList TextosCsv(const QList<QByteArrayView> &campos)
{
    QStringList l;
    l.reserve(campos.size());
    for (const QByteArrayView &c : campos)
        l.append(QString::fromUtf8(c));
    return l;
}

bool LerBytesCsv(QByteArrayView texto, TabelaCsv &tabela, QString *erro)
{
    // The table is reset first; on failure it keeps what was read before the error.
    tabela = {};
    bool cabecalho = true;
    return PercorrerCsv(texto, [&](const QList<QByteArrayView> &campos, QString *) {
        if (cabecalho)
            tabela.cabecalho = TextosCsv(campos);
        else
            tabela.linhas.append(TextosCsv(campos));
        cabecalho = false;
        return true;
    }, erro);
}

} // namespace

bool LerCsv(const QString &texto, TabelaCsv &tabela, QString *erro)
{
    // A leading U+FEFF in the string becomes the byte-order mark and is skipped.
    return LerBytesCsv(texto.toUtf8(), tabela, erro);
}

bool LerArquivoCsv(const QString &caminho, TabelaCsv &tabela, QString *erro)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = QStringLiteral("Não foi possível abrir %1.").arg(caminho);
        return false;
    }
    QString msg;
    if (!LerBytesCsv(f.readAll(), tabela, &msg)) {
        // Parse errors are prefixed with the file path; erro may be null.
        if (erro) *erro = caminho + QStringLiteral(": ") + msg;
        return false;
    }
    return true;
}
