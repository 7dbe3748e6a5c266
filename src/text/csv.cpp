#include "text/csv.h"

#include <QFile>

int TabelaCsv::coluna(const QString &nome) const
{
    for (int i = 0; i < cabecalho.size(); ++i)
        if (cabecalho[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool LerCsv(const QString &texto, TabelaCsv &tabela, QString *erro)
{
    tabela = {};
    QList<QStringList> registros;
    QStringList atual;
    QString campo;
    bool entreAspas = false, campoIniciado = false, aspasFechadas = false;
    int linha = 1, linhaRegistro = 1;
    const qsizetype n = texto.size();
    const qsizetype inicio = texto.startsWith(QChar(0xFEFF)) ? 1 : 0;   // byte-order mark

    auto fecharCampo = [&] { atual.append(campo); campo.clear(); campoIniciado = false; };
    auto fecharRegistro = [&] {
        fecharCampo();
        if (!(atual.size() == 1 && atual[0].isEmpty()))
            registros.append(atual);
        atual.clear();
    };

    for (qsizetype i = inicio; i < n; ++i) {
        const QChar c = texto[i];
        if (entreAspas) {
            if (c == u'"') {
                if (i + 1 < n && texto[i + 1] == u'"') { campo.append(u'"'); ++i; }
                else { entreAspas = false; aspasFechadas = true; }
            } else {
                if (c == u'\n') ++linha;
                campo.append(c);
            }
            continue;
        }
        if (aspasFechadas && c != u',' && c != u'\n' && c != u'\r') {
            if (erro) *erro = QStringLiteral("Texto após as aspas de fechamento na linha %1.").arg(linha);
            return false;
        }
        aspasFechadas = false;
        if (c == u'"') {
            if (campoIniciado && !campo.isEmpty()) {
                if (erro) *erro = QStringLiteral("Aspas fora de lugar na linha %1.").arg(linha);
                return false;
            }
            entreAspas = true;
            campoIniciado = true;
        } else if (c == u',') {
            fecharCampo();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n') ++i;
            fecharRegistro();
            ++linha;
            linhaRegistro = linha;
        } else {
            campo.append(c);
            campoIniciado = true;
        }
    }
    if (entreAspas) {
        if (erro) *erro = QStringLiteral("Aspas não fechadas a partir da linha %1.").arg(linhaRegistro);
        return false;
    }
    if (campoIniciado || !atual.isEmpty() || !campo.isEmpty())
        fecharRegistro();

    if (registros.isEmpty()) {
        if (erro) *erro = QStringLiteral("Arquivo sem cabeçalho.");
        return false;
    }
    tabela.cabecalho = registros.takeFirst();
    for (int r = 0; r < registros.size(); ++r) {
        if (registros[r].size() != tabela.cabecalho.size()) {
            if (erro)
                *erro = QStringLiteral("O registro %1 tem %2 campos; o cabeçalho tem %3.")
                            .arg(r + 2).arg(registros[r].size()).arg(tabela.cabecalho.size());
            return false;
        }
    }
    tabela.linhas = std::move(registros);
    return true;
}

bool LerArquivoCsv(const QString &caminho, TabelaCsv &tabela, QString *erro)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = QStringLiteral("Não foi possível abrir %1.").arg(caminho);
        return false;
    }
    QString msg;
    if (!LerCsv(QString::fromUtf8(f.readAll()), tabela, &msg)) {
        if (erro) *erro = caminho + QStringLiteral(": ") + msg;
        return false;
    }
    return true;
}
