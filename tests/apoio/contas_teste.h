#pragma once
// Statement rows written as text for tests: "code;kind;name;valor[;anterior]"
// per row, in plan order (Sequencia is the code).

#include "store/totais.h"

#include <QStringList>

inline ContasDemonstrativos ContasDeTeste(const QStringList &linhas)
{
    ContasDemonstrativos p;
    for (const QString &l : linhas) {
        const QStringList f = l.split(u';');
        ContaDemonstrativo c;
        c.IdConta = c.Sequencia = f[0];
        c.Multiplicador = f[1].toInt();
        c.NomeConta = f[2];
        c.Valor = f[3].toDouble();
        if (f.size() > 4)
            c.ValorAnterior = f[4].toDouble();
        p.Anexar(c);
    }
    return p;
}
