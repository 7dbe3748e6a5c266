#pragma once
// The header the state's printouts share (the pendency list, the RAIS list):
// its emblem, the names of its prosecution bodies, and whose report it is.

#include <QDate>
#include <QImage>
#include <QString>

struct CabecalhoPendencias {
    QImage Brasao;                 // the configured state's emblem
    QString NomeMP, NomePGJ, NomePF;
    QString NomeEntidade;          // organisation of the report
    QString CNPJ;
    int Ano = 0;                   // base year (0: unknown)
    QDate Data;                    // when the list was printed
};

// Header texts of the configured state (Dados()), its emblem and the name of
// the report's organisation (empty when the report has no registration row).
CabecalhoPendencias CabecalhoPendenciasAtual(int idPrestacao);
