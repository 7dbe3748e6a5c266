/*
 * Reads and writes small "name=value" list files stored in Windows-1252 with CR LF line ends.
 * LerArquivoLista checks the size and LerListaIni turns the bytes into raw lines. ValorLista or
 * ValorListaSecao query those lines, DefinirValorLista changes them in place, and
 * GravarArquivoLista writes them back through GravarListaIni. Lines that are not touched are
 * written back as read, and names match without regard to case.
 */
#include "text/lista_ini.h"
#include "text/mensagens.h"

#include "text/texto.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Largest list file accepted, in bytes; larger files are refused rather than cut short.
constexpr qint64 kMaiorLista = 64 * 1024;

void Definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// Name part of "name=value" (trimmed), or a null string when the line has no '='.
QString NomeDaLinha(const QString &linha)
{
    // The first '=' splits the line, so in "a=b=c" the name is "a" and the value "b=c".
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    if (igual < 0)
        return {};
    return linha.left(igual).trimmed();
}

bool MesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A section header is a trimmed line in brackets; "[ X ]" names the section "X".
bool EhSecao(const QString &linha, QString *nome)
{
    const QString t = linha.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *nome = t.mid(1, t.size() - 2).trimmed();
    return true;
}

} // namespace

QByteArray GravarListaIni(const QStringList &linhas)
{
    QByteArray saida;
    for (const QString &l : linhas) {
        // CR is removed and LF becomes a space, so each entry stays a single line when LerListaIni
        // reads it back.
        QString limpa = l;
        limpa.remove(QLatin1Char('\r'));
        limpa.replace(QLatin1Char('\n'), QLatin1Char(' '));
        saida += ParaWin1252(limpa);
        saida += "\r\n";
    }
    return saida;
}

QStringList LerListaIni(const QByteArray &bytes)
{
    QByteArray b = bytes;
    // A UTF-8 byte order mark is skipped, but the rest is still decoded as Windows-1252.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringList linhas;
    qsizetype inicio = 0;
    // A last line without LF is kept, a trailing LF adds no empty line, and empty input gives no
    // lines.
    while (inicio < b.size()) {
        qsizetype fim = b.indexOf('\n', inicio);
        if (fim < 0)
            fim = b.size();
        QByteArray linha = b.mid(inicio, fim - inicio);
        if (linha.endsWith('\r'))
            linha.chop(1);
        // NUL bytes become spaces before decoding.
        linha.replace('\0', ' ');
        linhas.append(DeWin1252(linha));
        inicio = fim + 1;
    }
    return linhas;
}

QString ValorLista(const QStringList &linhas, const QString &chave, bool *achou)
{
    for (const QString &l : linhas) {
        const QString nome = NomeDaLinha(l);
        if (!nome.isNull() && MesmoNome(nome, chave)) {
            if (achou)
                *achou = true;
            // Returns the text after the first '=' untrimmed. The first matching line wins,
            // whether or not it sits inside a section.
            return l.mid(l.indexOf(QLatin1Char('=')) + 1);
        }
    }
    if (achou)
        *achou = false;
    return {};
}

QString ValorListaSecao(const QStringList &linhas, const QString &secao, const QString &chave, bool *achou)
{
    // Lines before any header lie outside every section, and a later header with the same name
    // enters that section again.
    bool dentro = false;
    for (const QString &l : linhas) {
        QString nomeSecao;
        if (EhSecao(l, &nomeSecao)) {
            dentro = MesmoNome(nomeSecao, secao);
            continue;
        }
        if (!dentro)
            continue;
        const QString nome = NomeDaLinha(l);
        if (!nome.isNull() && MesmoNome(nome, chave)) {
            if (achou)
                *achou = true;
            return l.mid(l.indexOf(QLatin1Char('=')) + 1);
        }
    }
    if (achou)
        *achou = false;
    return {};
}

void DefinirValorLista(QStringList *linhas, const QString &chave, const QString &valor)
{
    // Replaces the value of only the first matching line, in any section, keeping its name as
    // written. Otherwise the entry is appended after the last line.
    for (QString &l : *linhas) {
        const QString nome = NomeDaLinha(l);
        if (!nome.isNull() && MesmoNome(nome, chave)) {
            l = l.left(l.indexOf(QLatin1Char('=')) + 1) + valor;
            return;
        }
    }
    linhas->append(chave + QLatin1Char('=') + valor);
}

bool GravarArquivoLista(const QString &arquivo, const QStringList &linhas, QString *erro)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(arquivo);
    const QByteArray dados = GravarListaIni(linhas);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        Definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(arquivo), MotivoFalhaArquivo(f)));
        return false;
    }
    return true;
}

bool LerArquivoLista(const QString &arquivo, QStringList *linhas, QString *erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Definir(erro, QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(arquivo), MotivoFalhaArquivo(f)));
        return false;
    }
    // The size is checked after opening, and then at most kMaiorLista bytes are read.
    if (f.size() > kMaiorLista) {
        Definir(erro, QStringLiteral("O arquivo %1 é grande demais para uma lista de assinatura.")
                          .arg(QDir::toNativeSeparators(arquivo)));
        return false;
    }
    *linhas = LerListaIni(f.read(kMaiorLista));
    return true;
}

