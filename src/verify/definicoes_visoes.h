#pragma once
// The views as data: name, statement, the tables that type its columns, the
// year parameter, whether it is reference data, the progress steps after it
// and its calculated fields. Listed in opening order.

#include "verify/visoes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Which year the view's :Ano parameter gets from the report's base year.
enum class AnoVisao { Nenhum, PlanoContas, EspelhoDipj, NaturezaJuridica, Cnae };

struct CampoCalculado {
    const char *nome;
    int largura;        // text cut to it; 0: no limit
    std::function<QVariant(const DadosTabelas &, const Linha &)> valor;
};

struct DefVisao {
    const char *nome;
    QString sql;
    QStringList tabelas;            // the first one with a column of that name types it
    AnoVisao ano = AnoVisao::Nenhum;
    bool referencia = false;        // reference data: kept between reports
    int passos = 1;                 // progress steps after opening
    QList<CampoCalculado> calculados;
};

const QList<DefVisao> &DefinicoesVisoes();
