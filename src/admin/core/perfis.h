#pragma once
// Institution profiles: named groups of accounts of the statement plan, and
// the upkeep of the plan rows themselves. An account is a plan year and a
// code: the same code means different accounts in different plan years, so
// every change here names both.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct Perfil {
    QString IdGrupo;          // "Código", up to 12 characters
    QString Descricao;        // up to 120
    QByteArray Comentario;    // formatted memo (RTF)
};

struct ContaPlano {
    int Ano = 0;
    QString IdConta;
    QString NomeConta;
    int Multiplicador = 0;    // "Nível"
    QString IdContaIgual;
    QString Sequencia;
    bool NoPerfil = false;    // belongs to the profile the list was read for
};

struct ItemPerfil {
    qint64 IdItem = 0;
    int Ano = 0;
    QString IdConta;
    QString NomeConta;        // empty when the plan no longer has the account
    QString Sequencia;
};

QList<Perfil> ListarPerfis(QSqlDatabase db, QString *erro = nullptr);
QList<int> AnosDoPlano(QSqlDatabase db);
// The plan of one plan year, in its order, each account marked when the
// profile `idGrupo` holds it.
QList<ContaPlano> ContasDoPlano(QSqlDatabase db, int ano, const QString &idGrupo, QString *erro = nullptr);
// The accounts of a profile in one plan year, in plan order.
QList<ItemPerfil> ContasDoPerfil(QSqlDatabase db, const QString &idGrupo, int ano, QString *erro = nullptr);
int QuantidadeContasPerfil(QSqlDatabase db, const QString &idGrupo);

bool CriarPerfil(QSqlDatabase db, const Perfil &perfil, QString *erro);
// Writes the profile that had the code `idAntigo`; a new code carries its
// accounts along, in the same transaction.
bool AlterarPerfil(QSqlDatabase db, const QString &idAntigo, const Perfil &perfil, QString *erro);
// Refused while the profile still has accounts.
bool ExcluirPerfil(QSqlDatabase db, const QString &idGrupo, QString *erro);

// Adds the plan account (year, code) to the profile. *adicionada is false
// when the profile already held it (nothing changes then).
bool AdicionarContaPerfil(QSqlDatabase db, const QString &idGrupo, int ano, const QString &idConta,
                          bool *adicionada, QString *erro);
bool RemoverContaPerfil(QSqlDatabase db, qint64 idItem, QString *erro);

// Plan rows, keyed by plan year and code. A changed code follows into the
// profiles of that year; a deleted account leaves the profiles of that year.
bool InserirContaPlano(QSqlDatabase db, const ContaPlano &conta, QString *erro);
bool AlterarContaPlano(QSqlDatabase db, int ano, const QString &idContaAntigo, const ContaPlano &conta,
                       QString *erro);
bool ExcluirContaPlano(QSqlDatabase db, int ano, const QString &idConta, QString *erro);
