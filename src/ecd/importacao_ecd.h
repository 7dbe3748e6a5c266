#pragma once
// Filling a report's balance sheet, revenues and expenses (statements 01 to
// 04) from its organisation's ECD file.
//
//   PreparacaoEcd p = PrepararImportacaoEcd(db, id, arquivo);   // reads, maps
//   ... the window lets the user change p.itens (idConta, origem) ...
//   ImportacaoEcd r = AplicarImportacaoEcd(db, id, p, substituir);
//   if (r.jaTinhaValores && Confirmar(kPerguntaSubstituirEcd))
//       r = AplicarImportacaoEcd(db, id, p, true);
//   mostrar(r.mensagem);
//
// The application is all or nothing, in one transaction: every posting
// account of statements 01 to 04 is emptied, the mapped ones take the sum of
// their ECD accounts' balances (signed as the statements hold them), the
// opening balances go to the previous-year amounts of the balance sheet
// (the previous-year amounts of revenues and expenses, which the balances
// do not carry, are kept), the composition of non-current assets (07) is
// filled from the non-current accounts where the plan allows it (else the
// summary names it to review), every statement is totalled again (totals,
// shares, mirrors) and the mapping is remembered for the organisation. A report whose statements 01
// to 04 already hold values is refused unless `substituir`; an ECD account
// with a balance and no plan account refuses the whole import, naming them.

#include "ecd/leitor_ecd.h"
#include "ecd/mapa_ecd.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct PreparacaoEcd {
    QString mensagem;           // the refusal, empty when prepared
    QStringList arquivos;
    LeituraEcd leitura;
    DestinosEcd destinos;
    QString cnpj;               // the report's
    int anoBase = 0;
    bool recuperada = false;    // previous-year data came by a recovery
    QList<ItemMapaEcd> itens;   // analytic accounts with a balance
    MapaTextoEcd lembradoDoAno;   // stored for the plan year
    bool ok() const { return mensagem.isEmpty(); }
    int semConta() const;
};

// Reads the file against the report and maps its accounts: `mapaArquivo`
// (a mapping file read with LerMapaEcdCsv) first, then the remembered
// mapping, then, when `sugerir`, the name suggestion.
// Several files are the books of the year, combined (LerArquivosEcd).
// `progresso` as in ContextoEcd (the window's "Parar").
PreparacaoEcd PrepararImportacaoEcd(QSqlDatabase db, int idPrestacao, const QStringList &arquivos,
                                    const QHash<QString, QString> &mapaArquivo = {}, bool sugerir = true,
                                    const std::function<bool(qint64, qint64)> &progresso = {});
inline PreparacaoEcd PrepararImportacaoEcd(QSqlDatabase db, int idPrestacao, const QString &arquivo,
                                           const QHash<QString, QString> &mapaArquivo = {}, bool sugerir = true)
{
    return PrepararImportacaoEcd(db, idPrestacao, QStringList{arquivo}, mapaArquivo, sugerir);
}
// The same with a mapping file's path (empty: none).
PreparacaoEcd PrepararImportacaoEcdComMapa(QSqlDatabase db, int idPrestacao, const QStringList &arquivos,
                                           const QString &arquivoMapa, bool sugerir);

// The check of the file itself, before anything is written (zelpa-cli ecd
// --conferir and the import window): layout and period, the books, debits
// and credits per period, the file's statements against its balances, the
// accounts with a balance and no plan account.
QString ConferenciaDoArquivoEcd(const PreparacaoEcd &preparacao);

// How the import compared with the file's own statements.
struct ConferenciaEcd {
    bool presente = false;      // the file has the statement
    qint64 arquivo = 0;         // cents
    qint64 prestacao = 0;
    QString porQueNao;          // why it is not compared, when the file has it only in part
    bool confere() const { return presente && arquivo == prestacao; }
    // "Total do ativo (J100): confere." or both figures and the difference;
    // `onde`: what the file is compared with ("nos demonstrativos").
    QString Texto(const QString &oQue, const QString &registro,
                  const QString &onde = QStringLiteral("nos demonstrativos")) const;
};

struct ImportacaoEcd {
    bool ok = false;
    bool jaTinhaValores = false;  // refused only because the statements hold values
    QString mensagem;             // the summary or the refusal, as the user sees it
    int contasPreenchidas = 0;    // plan accounts filled
    int contasEcd = 0;            // ECD accounts carried
    ConferenciaEcd ativo;         // J100 total assets against 01.
    ConferenciaEcd passivo;       // J100 total liabilities and equity against 02.
    ConferenciaEcd resultado;     // J150 result against 03. - 04.
    ConferenciaEcd resultadoAnterior;   // J150 previous result against the previous-year 03. - 04.
    QStringList revisar;          // statements to review, and why
};

extern const char *const kPerguntaSubstituirEcd;

// Counts the posting accounts of statements 01 to 04 that hold a value.
int ContasComValorEcd(QSqlDatabase db, int idPrestacao);

ImportacaoEcd AplicarImportacaoEcd(QSqlDatabase db, int idPrestacao, const PreparacaoEcd &preparacao,
                                   bool substituir);
// Prepares (mapping file, remembered mapping; no name suggestions: an
// account only suggested counts as unmapped) and applies.
ImportacaoEcd ImportarArquivoEcd(QSqlDatabase db, int idPrestacao, const QStringList &arquivos,
                                 const QString &arquivoMapa, bool substituir);
inline ImportacaoEcd ImportarArquivoEcd(QSqlDatabase db, int idPrestacao, const QString &arquivo,
                                        const QString &arquivoMapa, bool substituir)
{
    return ImportarArquivoEcd(db, idPrestacao, QStringList{arquivo}, arquivoMapa, substituir);
}
