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
// opening balances go to the previous-year amounts of the balance sheet,
// every statement is totalled again (totals, shares, mirrors) and the
// mapping is remembered for the organisation. A report whose statements 01
// to 04 already hold values is refused unless `substituir`; an ECD account
// with a balance and no plan account refuses the whole import, naming them.

#include "ecd/leitor_ecd.h"
#include "ecd/mapa_ecd.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

struct PreparacaoEcd {
    QString mensagem;           // the refusal, empty when prepared
    LeituraEcd leitura;
    DestinosEcd destinos;
    QString cnpj;               // the report's
    int anoBase = 0;
    bool recuperada = false;    // previous-year data came by a recovery
    QList<ItemMapaEcd> itens;   // analytic accounts with a balance
    QHash<QString, QString> lembradoDoAno;   // stored for the plan year
    bool ok() const { return mensagem.isEmpty(); }
    int semConta() const;
};

// Reads the file against the report and maps its accounts: `mapaArquivo`
// (a mapping file read with LerMapaEcdCsv) first, then the remembered
// mapping, then, when `sugerir`, the name suggestion.
PreparacaoEcd PrepararImportacaoEcd(QSqlDatabase db, int idPrestacao, const QString &arquivo,
                                    const QHash<QString, QString> &mapaArquivo = {}, bool sugerir = true);
// The same with a mapping file's path (empty: none).
PreparacaoEcd PrepararImportacaoEcdComMapa(QSqlDatabase db, int idPrestacao, const QString &arquivo,
                                           const QString &arquivoMapa, bool sugerir);

// How the import compared with the file's own statements.
struct ConferenciaEcd {
    bool presente = false;      // the file has the statement
    qint64 arquivo = 0;         // cents
    qint64 prestacao = 0;
    bool confere() const { return presente && arquivo == prestacao; }
    QString Texto(const QString &oQue, const QString &registro) const;
};

struct ImportacaoEcd {
    bool ok = false;
    bool jaTinhaValores = false;  // refused only because the statements hold values
    QString mensagem;             // the summary or the refusal, as the user sees it
    int contasPreenchidas = 0;    // plan accounts filled
    int contasEcd = 0;            // ECD accounts carried
    ConferenciaEcd ativo;         // J100 total assets against 01.
    ConferenciaEcd resultado;     // J150 result against 03. - 04.
};

extern const char *const kPerguntaSubstituirEcd;

// Counts the posting accounts of statements 01 to 04 that hold a value.
int ContasComValorEcd(QSqlDatabase db, int idPrestacao);

ImportacaoEcd AplicarImportacaoEcd(QSqlDatabase db, int idPrestacao, const PreparacaoEcd &preparacao,
                                   bool substituir);
// Prepares (mapping file, remembered mapping; no name suggestions: an
// account only suggested counts as unmapped) and applies.
ImportacaoEcd ImportarArquivoEcd(QSqlDatabase db, int idPrestacao, const QString &arquivo,
                                 const QString &arquivoMapa, bool substituir);
