#pragma once
// The RAIS list printout: every establishment of a report with its bonds
// (name, PIS/PASEP, dates, sex, CPF, contractual pay and its kind, hours,
// occupation, education and the pay of each month), under the state's
// emblem and prosecution bodies, with "Página x de y" at the foot.

#include "print/cabecalho_estado.h"
#include "print/pagina.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// Texts printed for the codes of a bond.
QString TextoSexoRais(const QVariant &sexo);                 // 0 "Não informado", 1 "Masculino", 2 "Feminino"
QString TextoTipoSalarioRais(const QVariant &tipo);          // 0 empty, 1 "Mensal" ... 7 "Outros"
QString TextoGrauInstrucaoRais(const QVariant &grau);        // 0 "Não informado" ... 9 "Superior completo"
QString FormatarPisPasep(const QString &digitos);            // "999.99999.99.9"

// The report of the list for a report's establishments, ordered as stored,
// bonds by name. The header's emblem and texts come from `cabecalho`
// (CabecalhoPendenciasAtual gives the configured state's). Null with *erro
// when the rows cannot be read.
std::unique_ptr<TRelatorio> RelatorioListaRais(QSqlDatabase db, int idPrestacao, const CabecalhoPendencias &cabecalho,
                                               QString *erro = nullptr);
bool GravarListaRaisPdf(QSqlDatabase db, int idPrestacao, const QString &arquivo, QString *erro = nullptr);
