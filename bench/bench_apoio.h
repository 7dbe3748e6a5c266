#pragma once
// What the transfer benchmarks share: a working database in a temporary
// program folder, built as a first start builds it.

#include "store/configuracao.h"
#include "store/dados.h"

#include <QTemporaryDir>

// False (and the message) when the folder or the database cannot be made.
inline bool AbrirBancoDeBench(const QTemporaryDir &pasta, QString *erro)
{
    bool criada = false;
    return pasta.isValid() && PrepararConfiguracao(pasta.path(), &criada, erro)
           && GravarEstado(QStringLiteral("RJ"), erro) && AjustarPastaDados(erro) && Dados().AbrirBanco(erro);
}
