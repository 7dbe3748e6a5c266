/*
 * Sets up a test database inside a QTemporaryDir: the constructor resets the Prestacao context,
 * prepares configuration in the folder, records the state, adjusts the data folder and opens
 * Dados(), stopping at the first failing step with its message in erro. The destructor closes
 * Dados().
 */
#pragma once
// A working database in a temporary program folder, built from the shipped
// data exactly as a first start builds it.

#include "store/configuracao.h"
#include "store/dados.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

struct BancoTeste {
    QTemporaryDir pasta;
    bool ok = false;
    QString erro;

    explicit BancoTeste(const QString &estado = QStringLiteral("RJ"))
    {
        bool criada = false;
        Prestacao() = ContextoPrestacao();
        ok = pasta.isValid() && PrepararConfiguracao(pasta.path(), &criada, &erro)
             && GravarEstado(estado, &erro) && AjustarPastaDados(&erro) && Dados().AbrirBanco(&erro);
    }
    ~BancoTeste() { Dados().FecharBanco(); }

    QSqlDatabase db() const { return Dados().db(); }

    QVariant valor(const QString &sql) const
    {
        QSqlQuery q(db());
        // A failing query and an empty result both give a null QVariant, which contar turns into
        // 0.
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    int contar(const QString &sqlDeFrom) const
    {
        return valor(QStringLiteral("SELECT COUNT(*) ") + sqlDeFrom).toInt();
    }
    bool exec(const QString &sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql);
    }
};

#define VERIFICAR_BANCO(b) QVERIFY2((b).ok, qPrintable((b).erro))
