#pragma once
// The representation letter and the delivery protocol printed after a
// delivery archive is written: the letter model "Representacao.rtf" filled
// with the report's data, the reservations typed by the user, and the
// protocol (receipt) with the statement totals, all carrying the archive code.

#include "print/pagina.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

// Everything the letter and the protocol print.
struct DadosCarta {
    int IdPrestacao = -1;
    int Ano = 0;                      // base year
    QString NomeEntidade;
    // The organisation in the configured state: its seat, or its main
    // address in this state when the seat is in another one.
    bool EnderecoNoEstado = false;
    QString CNPJ, Endereco, Cidade, Estado, Cep;
    // Signatories.
    QString NomeRepresentanteLegal, CRNome, CRCRC, CREstado;
    QByteArray Ressalvas;             // RTF
    QMap<QString, double> Valores;    // statement values by account code (NULL as 0)
    // The configured state.
    QString NomeMP, SedeMP, SiglaEstado;
    QImage Brasao;
    QDate Hoje;
    QString Codigo;                   // archive code
    int Retificadora = 0;             // 1: an amending delivery
};

// Reads the report's registration, accountant, statement values and
// reservations, and the configured state's texts and emblem (Dados(),
// Programa()). False with *erro when the report cannot be read.
bool LerDadosCarta(QSqlDatabase db, int idPrestacao, const QString &codigo, DadosCarta &dados, QString *erro);

// What the letter and the protocol of a delivery print from the report and
// the configured state (everything but the reservations, which are typed in
// the letter's window, and the emblem), as kept with the delivery
// (store/entregas.h); and those values put back over `dados`, so that the
// letter of an archive prints that archive's data after later changes.
QByteArray RetratoCarta(const DadosCarta &dados);
bool AplicarRetratoCarta(const QByteArray &retrato, DadosCarta &dados);

// "Cuiabá, 5 de março de 2026": the month as the letter's body writes it
QString TextoDataCarta(const QString &cidade, const QDate &data);
// Replaces the first `limite` occurrences (case-sensitive) of `marcador`,
// each by `valor` in the formatting of the placeholder's first character;
// returns how many were replaced. Text a value brings in is not searched again.
int SubstituirMarcador(QTextDocument *doc, const QString &marcador, const QString &valor, int limite = 10);
// Every placeholder of the letter model, in order.
void PreencherCarta(QTextDocument *doc, const DadosCarta &dados);
// Loads the model: `arquivo`, or "Representacao.rtf" of the program folder
// or else of the installed files. A missing, unreadable or damaged model
// gives false with a message saying so.
bool CarregarModeloCarta(QTextDocument *doc, QString *erro, const QString &arquivo = {});

// Protocol totals: caption and account code, in printing order, for the
// layout of a base year (before 2009, or from 2009).
struct TotalProtocolo {
    QString Legenda;
    QString Conta;
};
QList<TotalProtocolo> TotaisProtocolo(int ano);
// A total as printed: two decimals, thousands separated; "0,00" for an
// absent account.
QString ValorProtocolo(const DadosCarta &dados, const QString &conta);
// Heading of the protocol box: the office that receives the delivery.
QString OrgaoRecebedor(int ano, const QString &siglaEstado);

// The filled letter without its last paragraph, and that paragraph (with
// what follows it), each a copy; {letter, null} when it has one paragraph.
std::pair<std::shared_ptr<QTextDocument>, std::shared_ptr<QTextDocument>>
SepararUltimoParagrafo(const std::shared_ptr<QTextDocument> &carta);
std::unique_ptr<TRelatorio> RelatorioCarta(const DadosCarta &dados, std::shared_ptr<QTextDocument> carta);
std::unique_ptr<TRelatorio> RelatorioProtocolo(const DadosCarta &dados);

// The letter of one delivery: prepared once, shown, then printed.
class TCartaRepresentacao
{
public:
    TCartaRepresentacao();
    ~TCartaRepresentacao();

    // Reads the report and fills the letter from the model (`modelo`, or the
    // program's "Representacao.rtf"). A code of a recorded delivery prints
    // that delivery's data (store/entregas.h); any other code, the report's
    // data as they are now.
    bool Preparar(QSqlDatabase db, int idPrestacao, const QString &codigo, QString *erro,
                  const QString &modelo = {});
    const DadosCarta &Informacoes() const { return dados_; }
    // The filled letter (shared with the printout; show a clone of it).
    std::shared_ptr<QTextDocument> Carta() const { return carta_; }

    // Stores the reservations in the report; they are printed whether or not
    // the write succeeds (false with *erro when it failed).
    bool GravarRessalvas(const QByteArray &rtf, QString *erro);

    std::unique_ptr<TRelatorio> RelatorioCarta() const;
    std::unique_ptr<TRelatorio> RelatorioProtocolo() const;
    // The letter followed by the protocol.
    bool Imprimir(QPagedPaintDevice *dispositivo, QString *erro) const;
    bool GravarPdf(const QString &arquivo, QString *erro) const;

private:
    QSqlDatabase db_;
    DadosCarta dados_;
    std::shared_ptr<QTextDocument> carta_;
};

// Writes the reservations of a report (the single DadosOutros row; created
// when it is missing).
bool GravarRessalvas(QSqlDatabase db, int idPrestacao, const QByteArray &rtf, QString *erro);

// zelpa-cli: reads the report, fills the letter and writes letter + protocol.
bool GravarCartaPdf(QSqlDatabase db, int idPrestacao, const QString &codigo, const QString &arquivo,
                    QString *erro, const QString &modelo = {});
