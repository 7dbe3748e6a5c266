#pragma once
// The data print for conferencing: the print index (a tree of printable
// blocks with three-state ticks, some entries listed only for some reports)
// and the banded report of the chosen blocks, read from the data views that
// verification reads. Nothing is written.
//
// Each block is data (catalogo_dados.cpp): its index code and caption, when
// it is listed, and its parts: fields of one view's first row, a list
// repeated for each row of a view, account lines indented by level, rich
// texts. One engine lays every block out.

#include "print/pagina.h"
#include "verify/visoes.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

// What the index and the report need besides the views.
struct ContextoImpressao {
    int Ano = 0;
    int Classificacao = 0;
    int Empregados = 0;
    QString UFSede;                      // the report's seat state (IdUF)
    QString IdUFEstado;                  // the configured state
    QString NomeMP, NomePGJ, NomePF, NomeCAO, SiglaEstado;
    QImage Brasao;
    QString NomeEntidade, CNPJ;          // whose report every page header names
};

// The context of a report whose views are open, with the configured state
// of the data module.
ContextoImpressao ContextoDaPrestacao(const DadosTabelas &d);

// --- the block catalogue ------------------------------------------------------------

// Imposto: an amount, or "Isenta" for the stored -1.
enum class TipoCampoImpresso { Texto, Valor, Inteiro, Mapa, Rico, Imposto };

// A code-to-text mapping: codes as text; `padrao` for codes not listed
// (null: print the code unchanged).
struct MapaTexto {
    QMap<QString, QString> textos;
    QString padrao;
    bool temPadrao = false;
    QString Traduzir(const QString &codigo) const;
};

struct CampoBloco {
    QString legenda;
    QString coluna;
    TipoCampoImpresso tipo = TipoCampoImpresso::Texto;
    const MapaTexto *mapa = nullptr;
};

enum class TipoParte {
    Campos,          // fields of the view's first row
    Lista,           // the fields repeated for every row of the view
    Contas,          // account lines: NomeConta indented by Multiplicador, Valor
    ContasPorTipo,   // account lines grouped by TipoConta, each group kept together
    RecursosHumanos, // the benefits questionnaire
    Texto,           // a fixed caption (computed)
};

struct ParteBloco {
    TipoParte tipo = TipoParte::Campos;
    QString visao;
    QString titulo;                                   // sub-heading (may be empty)
    QList<CampoBloco> campos;
    // Printed only when true (null: always).
    std::function<bool(const DadosTabelas &, const ContextoImpressao &)> quando;
    const MapaTexto *grupos = nullptr;                // ContasPorTipo: heading of each TipoConta
    std::function<QString(const DadosTabelas &, const ContextoImpressao &)> texto;   // Texto
    // ContasPorTipo: the code of the index option that adds the previous
    // year's column (VALORANOANT); empty: no such column.
    QString opcaoAnoAnterior;
    // Lista: rows for which this is true print `alternativos` instead.
    std::function<bool(const Linha &)> usarAlternativos;
    QList<CampoBloco> alternativos;
    // Campos: a question that never ends a page without what follows it.
    bool manterComSeguinte = false;
};

struct EntradaImpressao {
    QString codigo;       // "4.2.3." as in the index, without the trailing blank
    QString legenda;
    int nivel = 0;        // 0 root, 1..3
    bool temBloco = true; // false: a grouping node with no block of its own
    // An option of another block (a column it adds), listed after it: ticked
    // like any node, printed as no heading of its own.
    bool opcao = false;
    QString titulo;       // heading printed for the node (default: code + caption)
    std::function<bool(const ContextoImpressao &)> listada;   // null: always listed
    QList<ParteBloco> partes;
};

// The print index, in order (root first).
const QList<EntradaImpressao> &CatalogoImpressao();
const EntradaImpressao *EntradaPorCodigo(const QString &codigo);   // "4.2.3" or "4.2.3."

// The mappings named by the report.
namespace Mapas {
const MapaTexto &SimNao();
const MapaTexto &SimNaoLetra();   // the "S"/"N" flags
const MapaTexto &Registro();
const MapaTexto &Governanca();
const MapaTexto &Classificacao();
const MapaTexto &Direito();
const MapaTexto &FormaInstituicao();
const MapaTexto &Caracteristica();
const MapaTexto &Dedicacao();
const MapaTexto &Demonstrativo();
const MapaTexto &Dipj();
const MapaTexto &ParecerAuditor();
const MapaTexto &ParecerOrgao();
const MapaTexto &Risco();
const MapaTexto &Sped();
QString RegimeContabil(const QString &codigo);
}

// --- the index tree ------------------------------------------------------------------

// The nodes of the entries listed for a report, with their states:
// 0 not chosen, 1 chosen, 2 partly chosen.
class ArvoreImpressao
{
public:
    struct No {
        const EntradaImpressao *entrada = nullptr;
        int pai = -1;
        QList<int> filhos;
        int estado = 0;
    };

    explicit ArvoreImpressao(const ContextoImpressao &contexto);

    const QList<No> &Nos() const { return nos_; }   // node 0 is the root
    int Procurar(const QString &codigo) const;      // -1 when not listed
    // A double-click: chosen becomes not chosen, anything else chosen; the
    // descendants follow, the ancestors become chosen, partly chosen or not.
    void Marcar(int no);
    bool NadaEscolhido() const { return nos_.isEmpty() || nos_[0].estado == 0; }
    // Codes of the nodes whose state is 1 or 2.
    QSet<QString> Escolhidos() const;

private:
    void definirDescendentes(int no, int estado);
    QList<No> nos_;
};

// --- the report -----------------------------------------------------------------------

// The report of the chosen blocks (codes of nodes chosen or partly chosen).
// Blocks whose entry is not listed for this report are left out. The report
// reads the views of `d` each time it is printed: they must stay open until
// then.
std::unique_ptr<TRelatorio> RelatorioDados(const DadosTabelas &d, const ContextoImpressao &contexto,
                                           const QSet<QString> &escolhidos);

// Opens the views of a report, chooses the named blocks (every block when
// `blocos` is empty; an unknown or unlisted name is an error) and writes the
// PDF. The views are those of `dados` (opened here).
bool GravarImpressaoDados(DadosTabelas &dados, QSqlDatabase db, int idPrestacao, const QString &arquivo,
                          const QStringList &blocos, QString *erro);

// The message when the window prints with nothing chosen.
QString MensagemNadaEscolhido();
