#pragma once
// Declaring sections: the helpers every section library uses to write its
// field tables, the address block, and the two section bases that most
// sections need no code beyond.
//
// A single-row form (one row of a report table):
//
//   class TscfExemplo : public TSecaoFormulario {
//   public:
//       explicit TscfExemplo(QWidget *pai)
//           : TSecaoFormulario("Título", "DadosOutros", {
//                 {"gbGrupo", " Título do grupo ", {
//                     texto("Campo1", "Rótulo"),                       // upper case by default
//                     campo("Valor", "Valor", TipoCampo::Moeda, true),  // true: starts a new line
//                     opcoes("Resposta", "Pergunta?", OpcoesSimNao()),
//                 }},
//                 {"gbAba", "", {campo("Ano", "Ano", TipoCampo::Codigo)}, "Segunda página"},  // on a tab
//             }, {/* RegraCampo: show/hide or enable by another field */}, false, pai) {}
//   };
//
// A list section (zero or more rows, a yes/no question above them):
//
//   DefGrade g;
//   g.colunas = {{"Nome", "Nome"}, {"Valor", "Valor", {}, TipoCampo::Moeda, false, {}, true}};
//   g.detalhe = {{"gbDetalhe", "", {texto("Nome", "Nome"), campo("Valor", "Valor", TipoCampo::Moeda)}}};
//   auto *s = new TSecaoLista("Título", "DadosDoacoes", g, pai);
//   s->DefinirPergunta("DadosCadastrais", opcoes("TemDoacoes", "Recebeu doações?", OpcoesSimNao()));
//
// Joined read-only columns and filters: TabelaCache::DefinirConsulta (app/campos.h);
// grids, row looks and totals: DefGrade (app/grade.h).

#include "app/campos.h"
#include "app/secao.h"

class QLabel;

// --- field helpers ----------------------------------------------------------------------

DefCampo texto(const QString &coluna, const QString &rotulo, Caixa caixa = Caixa::Alta, bool quebra = false);
DefCampo campo(const QString &coluna, const QString &rotulo, TipoCampo tipo, bool quebra = false);
DefCampo opcoes(const QString &coluna, const QString &rotulo, const QList<OpcaoCampo> &itens, bool quebra = true);
DefCampo uf(const QString &coluna, const QString &rotulo);
DefCampo somenteLeitura(DefCampo c);
// A PDF slot on a line of its own: files of `limiteBytes` or more refused;
// `titulo` names the viewer (empty: the caption).
DefCampo anexoPdf(const QString &coluna, const QString &rotulo, qint64 limiteBytes, const QString &titulo = {});
// Every column the groups edit, then the extras (read and kept, not shown).
QStringList ColunasDe(const QList<DefGrupo> &grupos, const QStringList &extras = {});
// A value compared as a whole number.
bool EhIgual(const QVariant &v, int n);

// --- address block ----------------------------------------------------------------------

// Fields of an address block: Logradouro, Número, Complemento, Bairro, UF,
// Município, Cep, Telefone, Fax, Caixa Postal, Cep Cx.Postal, UF CP.
struct ColunasEndereco {
    QString logradouro, numero, complemento, bairro, uf, municipio, cep, telefone, fax,
        caixaPostal, cepCaixaPostal, ufCaixaPostal;
};
QList<DefCampo> CamposEndereco(const ColunasEndereco &c);
// The municipality chooser of a block is enabled only while its state is chosen.
RegraCampo RegraMunicipio(const ColunasEndereco &c);

// --- section bases ----------------------------------------------------------------------

inline constexpr const char *kLinkObservacoes =
    "<a href=\"#\">Veja na tela observações erros comuns de preenchimento do ZELPA</a>";

// A field table over one cached table (one row of the report), optionally
// with the link label to the section's notes.
class TSecaoFormulario : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    TSecaoFormulario(const QString &titulo, const QString &tabela, const QList<DefGrupo> &grupos,
                     const QList<RegraCampo> &regras, bool comLinkObservacoes, QWidget *parent,
                     const QStringList &colunasLidas = {});   // read and kept, not shown

    FormularioCampos *Formulario() const { return formulario_; }
    TabelaCache *Cache() const { return tabela_; }
    QLabel *lbLinkObservacoes = nullptr;

protected:
    TabelaCache *tabela_;
    FormularioCampos *formulario_;
};

// Adds the notes link label to a section's body.
QLabel *AdicionarLinkObservacoes(TCustomZelpaChildForm *secao);

// A list of rows of one report table in an editable grid, optionally under
// a yes/no question stored in a single-row table.
class TSecaoLista : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    // The table's columns read are those of the grid and of its detail panel.
    TSecaoLista(const QString &titulo, const QString &tabela, const DefGrade &grade, QWidget *parent,
                const QStringList &colunasLidas = {});

    // The question: `pergunta.coluna` of the single-row `tabelaRespostas`.
    void DefinirPergunta(const QString &tabelaRespostas, const DefCampo &pergunta);

    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;

    TabelaCache *Linhas() const { return linhas_; }
    TabelaCache *Respostas() const { return respostas_; }
    GradeEditavel *Grade() const { return grade_; }

protected:
    TabelaCache *linhas_;
    TabelaCache *respostas_ = nullptr;
    GradeEditavel *grade_;
};
