#pragma once
// The delivery archive of a report, without windows: the archive of the copy
// engine with the prefix "pc", read back whole before it is reported, and
// its code kept with the report so that the letter and the protocol can be
// printed again for the same archive.

#include "transfer/copia.h"
#include "verify/pendencias.h"
#include "verify/verificacao.h"

#include <QSqlDatabase>
#include <QString>

// Writes the delivery archive of a report into `pasta` (no verification:
// the caller has run it). The archive, whole under a temporary name in that
// folder, is extracted into a throw-away folder and every table read back;
// its row counts, catalogue row and Zelpa.sgn must match the report. Then
// the delivery is recorded (store/entregas.h) with what its letter prints,
// the archive gets its name, and the record is confirmed with the report's
// code and amending answer (`retificadora`, 0/1). Any failure leaves no
// archive and the report as it was. Refused when no state is configured.
bool GravarArquivoEntrega(int idPrestacao, const QString &pasta, int retificadora,
                          ResultadoGravacao *resultado, QString *erro,
                          const ProgressoTransferencia &progresso = {});

// Checks a written delivery archive against the report it came from.
bool ConferirArquivoEntrega(QSqlDatabase db, int idPrestacao, const QString &arquivo, const QString &codigo,
                            int retificadora, QString *erro);

// The code of the last delivery of a report (empty when none).
QString CodigoUltimaEntrega(QSqlDatabase db, int idPrestacao);

enum class SituacaoEntrega {
    Gravada,        // archive written and checked
    ComErros,       // verification found at least one "Erro": nothing written
    Falhou,         // verification could not run, or writing failed: see the message
};

struct ResultadoEntrega {
    SituacaoEntrega situacao = SituacaoEntrega::Falhou;
    ResultadoVerificacao verificacao = ResultadoVerificacao::NaoExecutada;
    ResultadoGravacao arquivo;
};

// Verification, then the archive when no "Erro" was found. `lista` receives
// the pendencies. Refused (Falhou, nothing verified) when no state is
// configured.
ResultadoEntrega EntregarPrestacao(QSqlDatabase db, int idPrestacao, const QString &idUFEstado,
                                   const QString &pasta, int retificadora, ListaPendencias &lista,
                                   QString *erro);
