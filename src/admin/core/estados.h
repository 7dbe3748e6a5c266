#pragma once
// The state table's texts for printouts and the configured state.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TextosEstado {
    QString IdUF, UF, Sigla;
    QByteArray Brasao;                 // picture bytes (PNG, JPEG, BMP...)
    QString NomeMP, NomePGJ, NomePF, NomeCAO, Sede;
    QByteArray Apresentacao, ManualEstado, AnoBase;   // RTF
};

// Every state, by name.
QList<TextosEstado> ListarEstados(QSqlDatabase db, QString *erro = nullptr);
// Writes one state's row (found by IdUF); texts longer than their columns
// are refused.
bool GravarTextosEstado(QSqlDatabase db, const TextosEstado &estado, QString *erro);
// Picture bytes of an emblem file; false (with the message the editor shows)
// when the file is not a picture.
bool LerBrasao(const QString &arquivo, QByteArray &bytes, QString *erro);
// The state becomes the configured one: SiglaEstado, the state's texts in
// the data module (and so every printout after this) and Zelpa.cfg.
bool AplicarEstadoConfigurado(const QString &sigla, QString *erro);
// ", 10 de outubro de 2001." as the letters end.
QString DataDasCartas(const QDate &data);
