#pragma once
// Report creation, the selection list and deletion.

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct ItemPrestacao {
    int IdPrestacao = -1;
    int Ano = 0;
    QString NomeEntidade;
    QString CNPJ;
    QVariant Recuperacao;     // "rc"
    QVariant Retificadora;    // "pr"
    QDate DataRestauracao;    // restored from a backup on this date (else null)
};

// Reports restored from a backup and the day of the restore, so that the
// report list tells a restored report from the one it was written from.
// Kept beside the working database (Dados/Restauracoes.ini), not in the
// report: an archive carries exactly what the report holds, and the
// catalogue's dates are the receiving office's. Failing to write it only
// loses the mark.
void RegistrarRestauracao(const QString &pastaDados, int idPrestacao, const QDate &data);
QHash<int, QDate> PrestacoesRestauradas(const QString &pastaDados);

// Creates a report for a base year: the catalogue row, the five single-row
// tables, one question row per benefit question and one account row per
// account of the base year's plan — all in one transaction. Returns the new
// key (the one the insert gave), or -1 with *erro set; nothing is left
// behind on failure.
int CriarPrestacao(QSqlDatabase db, int ano, QString *erro);
bool AnoBaseValido(int ano, QString *erro);
// One zero row per account of a plan year for a report (no transaction of its own).
bool InserirContasDemonstrativos(QSqlDatabase db, int idPrestacao, int anoPlano, QString *erro);

// The selection list: reports with their registration row (a report without
// it is listed only when `incluirSemCadastro`), by key.
QList<ItemPrestacao> ListaPrestacoes(QSqlDatabase db, bool incluirSemCadastro = false,
                                     QString *erro = nullptr);

// The question asked before deleting a report.
QString PerguntaExclusao(int ano, const QString &nomeEntidade);

// Deletes the report's rows from every report table that goes with it, the
// catalogue row last, in one transaction. A report that does not exist is
// refused with "Prestação não encontrada.".
bool ExcluirPrestacao(QSqlDatabase db, int idPrestacao, QString *erro);

// Classification codes of an earlier scheme (above 3 in a report of private
// law) become data once: ClassificacaoAntiga keeps the code found and the
// classification goes to 0 ("not chosen"), so verification sees it. A report
// whose ClassificacaoAntiga is already recorded, or of public law (Direito =
// 1, whose codes 4 and 5 are current), is left alone. `idPrestacao` -1: every
// report. Runs inside the caller's transaction.
bool ConverterClassificacoesAntigas(QSqlDatabase db, int idPrestacao, QString *erro);
// The same for every stored report, in one transaction of its own.
bool ConverterClassificacoesAntigasEmTodas(QSqlDatabase db, QString *erro);
