#pragma once
// The printout of the pendency list: a page header with the state's emblem
// and texts, one row per pendency, a footer with the organisation's name and
// the page count.

#include "print/pagina.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

struct Pendencia {
    QString Tipo;        // where (30 characters)
    QString Campo;       // item (50)
    QString Mensagem;    // what is wrong (60)
    QString Problema;    // "Erro" or "Aviso"
    // Where it came from (never printed): the rule's identifier and, for a
    // rule over every row of a list, the row's position in it (from 0) and
    // its account code when the list is of statement accounts.
    QString IdRegra;
    int LinhaLista = -1;
    QString Conta;
};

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

// The report of the list; its PDF properties are author "Zelpa", title
// "Zelpa", subject "Prestação de Contas".
std::unique_ptr<TRelatorio> RelatorioPendencias(const QList<Pendencia> &pendencias,
                                                const CabecalhoPendencias &cabecalho);
bool GravarPendenciasPdf(const QList<Pendencia> &pendencias, const CabecalhoPendencias &cabecalho,
                         const QString &arquivo, QString *erro = nullptr);
