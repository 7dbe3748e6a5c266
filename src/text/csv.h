#pragma once
// RFC 4180 CSV as the shipped data files use it: UTF-8, comma separated,
// fields quoted only when they hold a comma, a quote or a line break.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TabelaCsv {
    QStringList cabecalho;
    QList<QStringList> linhas;     // every row has cabecalho.size() fields
    int coluna(const QString &nome) const;   // case-insensitive, -1 when absent
};

// Parses text; on a malformed file returns false and a message naming the line.
bool LerCsv(const QString &texto, TabelaCsv &tabela, QString *erro = nullptr);
bool LerArquivoCsv(const QString &caminho, TabelaCsv &tabela, QString *erro = nullptr);

// The same parsing over UTF-8 bytes without building the table: each record
// (the header first) is handed to `receptor` as views into `texto`, valid
// during the call; every record has as many fields as the header. False from
// the receiver stops the walk with its message.
using ReceptorCsv = std::function<bool(const QList<QByteArrayView> &campos, QString *erro)>;
bool PercorrerCsv(QByteArrayView texto, const ReceptorCsv &receptor, QString *erro = nullptr);
