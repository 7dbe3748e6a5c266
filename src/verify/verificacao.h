#pragma once
// A whole verification of one report, without windows: recompute the
// statement totals, open the data views, run the catalogue into a pendency
// list. The window and zelpa-cli hook in through the callbacks.

#include "verify/pendencias.h"
#include "verify/visoes.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

struct ContextoPrestacao;
struct Regra;

enum class ResultadoVerificacao {
    SemPendencias,   // nothing found
    SoAvisos,        // warnings only: the report can be delivered
    ComErros,        // at least one "Erro": delivery is blocked
    NaoExecutada,    // verification could not run or was stopped; see the message
};

struct EtapasVerificacao {
    // Before the views open: the wait window's text and its number of steps.
    std::function<void(const QString &texto, int passos)> abrindo;
    std::function<void()> passo;           // after each step of the opening
    std::function<void()> aberto;          // views open: hide the wait window
    std::function<void()> antesDasRegras;  // show the pendency window
    std::function<void(qsizetype feitas, qsizetype total)> regra;   // after each rule
    const QList<Regra> *regras = nullptr;        // the rules to run; nullptr: the catalogue
};

// The data views of the program, kept between verifications (the reference
// views are read once).
DadosTabelas &DadosVerificacao();

// Runs the verification of report `idPrestacao` of `db` into `lista`
// (emptied first). `idUFEstado` is the configured state's code. Totals are
// recomputed and written first; a failure there is ignored. A rule that
// stops the run (an amount that is not a number) leaves the rows added so
// far and gives NaoExecutada with the message in *erro.
// `contexto`, when given, takes the report's classification, volunteers and
// employees as the views read them (what decides its index entries); a
// window that has the report open passes its context to keep it current.
ResultadoVerificacao ExecutarVerificacao(QSqlDatabase db, int idPrestacao, const QString &idUFEstado,
                                         ListaPendencias &lista, QString *erro,
                                         const EtapasVerificacao &etapas = {},
                                         ContextoPrestacao *contexto = nullptr);

// The message shown after "Verificar prestação de contas" (empty: none).
QString MensagemVerificacao(ResultadoVerificacao r);
// Why a delivery was refused: "A prestação de contas não foi gravada para
// entrega: N erros."
QString MensagemEntregaRecusada(const QList<Pendencia> &pendencias);
// "N erros e M avisos em K seções" (K: the index entries concerned).
QString ResumoPendencias(const QList<Pendencia> &pendencias);

// Verifies a backup or delivery archive without adding it to the working
// database: the archive is read into a temporary working database that is
// thrown away afterwards. Uses the program's configured state. `lida`, when
// given, is called with the temporary database and the report read from the
// archive, before it is verified.
ResultadoVerificacao VerificarArquivoDpc(const QString &arquivo, ListaPendencias &lista, QString *erro,
                                         const std::function<void(QSqlDatabase db, int idPrestacao)> &lida = {});
