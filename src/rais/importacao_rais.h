#pragma once
// Writing a RAIS reading into a report: its establishments into DadosRAIS1
// and their bonds into DadosRAIS2, all in one transaction.
//
// A report that already holds RAIS data is never added to: the import is
// refused unless `substituir` is given, in which case the report's
// establishments and bonds are replaced by the file's. An empty
// establishment row left by the section (no CNPJ, no name, no bonds) is not
// data and goes away with any import. The report's eSocial answer
// (TemEsocial) is never changed here.
//
//   ImportacaoRais r = ImportarArquivoRais(db, id, arquivo, false);
//   if (r.jaTinhaDados && Confirmar(kPerguntaSubstituirRais))
//       r = ImportarArquivoRais(db, id, arquivo, true);
//   mostrar(r.mensagem);

#include "rais/leitor_rais.h"

#include <QSqlDatabase>
#include <QString>

// The report's CNPJ and base year; false with "Prestação não encontrada."
// when the report does not exist.
bool ContextoRaisDaPrestacao(QSqlDatabase db, int idPrestacao, ContextoRais &contexto, QString *erro);

struct DadosRaisExistentes {
    int estabelecimentos = 0;   // establishment rows, empty placeholders left out
    int vinculos = 0;
    bool vazio() const { return estabelecimentos == 0 && vinculos == 0; }
};
DadosRaisExistentes ContarDadosRais(QSqlDatabase db, int idPrestacao);

// "Operação realizada com sucesso!" with the imported counts on two more lines.
QString MensagemSucessoRais(int estabelecimentos, int vinculos);
// The refusal when the report already holds RAIS data, and the question the
// window asks before replacing it.
QString MensagemJaTemRais(const DadosRaisExistentes &existentes);
extern const char *const kPerguntaSubstituirRais;

// Reads `fonte` and writes each of the organisation's records as it is
// read, inside the caller's transaction (the sample report uses it inside
// its own): memory does not grow with the file. False with *erro (the
// refusal of the file, or why writing failed) having written rows the
// caller's rollback must undo; `leitura` receives the counts or the
// failure.
bool InserirDeclaracaoRais(QSqlDatabase db, int idPrestacao, QIODevice &fonte, const ContextoRais &contexto,
                           bool substituir, LeituraRais *leitura, QString *erro, const ProgressoRais &progresso = {});

struct ImportacaoRais {
    bool ok = false;
    bool jaTinhaDados = false;  // refused only because the report holds RAIS data
    QString mensagem;           // success text or refusal, as the user sees it
    int estabelecimentos = 0;   // imported
    int vinculos = 0;
    LeituraRais leitura;        // counts of what the file held (failure details included)
};

// Reads a file (or its bytes) against the report and writes it, record by
// record as it is read, in one transaction. `progresso` follows the bytes
// read.
ImportacaoRais ImportarArquivoRais(QSqlDatabase db, int idPrestacao, const QString &arquivo, bool substituir,
                                   const ProgressoRais &progresso = {});
ImportacaoRais ImportarDeclaracaoRais(QSqlDatabase db, int idPrestacao, const QByteArray &conteudo,
                                      bool substituir, const ProgressoRais &progresso = {});
