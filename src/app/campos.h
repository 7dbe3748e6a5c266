#pragma once
// Sections as data: the cached edit of a report table, the field tables that
// describe a section's screen, the one factory of field editors and the
// renderer that lays a field table out over a cached table.
//
// Cached edit: rows are read once when the section opens; what the user
// types stays in memory and reaches the database only when the section is
// saved (one transaction per save) or, in list sections, when a row is
// posted. A row added in memory on opening (a report without its row) is
// written only after the user typed something in it.

#include "store/schema.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTextEdit;

// --- cached edit of one table --------------------------------------------------

// Who changed a value: the user (counts as a pending change) or the program
// (carried along, written only together with a change of the user).
enum class OrigemValor { Usuario, Programa };

// What a section reads besides its table's own columns: read-only columns
// joined from reference tables, a filter, an order. The main table is
// aliased `t` in every clause. These texts are the program's own; values
// (the plan year, an account prefix) reach the statement only as bound
// parameters of `parametros`.
struct ColunaLida {
    QString nome;                 // name the section and the grid use ("NomeConta")
    QString expressao;            // SQL giving it ("p.NomeConta")
};
struct DefConsulta {
    QString juncoes;              // "LEFT JOIN PlanoDemonstrativos p ON p.IdConta = t.IDCONTA AND p.Ano = :Ano"
    QList<ColunaLida> lidas;      // read-only columns, never written
    QString filtro;               // "t.IDCONTA LIKE :Prefixo"; empty: every row of the report
    QString ordem;                // "p.Sequencia"; empty: the row key
    QVariantMap parametros;       // values of the named parameters besides :IdPrestacao
    // Reading by page: the joins only bring read columns (each a LEFT JOIN
    // finding at most one row, named by neither the filter nor the order),
    // so the keys are read without them.
    bool juncoesSoLidas = false;
};

class TabelaCache : public QObject
{
    Q_OBJECT
public:
    // `tabela`: a report table of the catalogue; `colunas`: the columns the
    // section reads and writes (the row key and IdPrestacao are always read).
    TabelaCache(const QString &tabela, const QStringList &colunas, QObject *parent = nullptr);
    // A read-only set over any statement with the parameter :IdPrestacao
    // (the verification data views): every column is read-only, nothing is
    // ever written.
    static TabelaCache *Leitura(const QString &sql, const QVariantMap &parametros = {},
                                QObject *parent = nullptr);

    // Joined read-only columns, filter and order; takes effect at the next Abrir.
    void DefinirConsulta(const DefConsulta &consulta);
    const DefConsulta &Consulta() const { return consulta_; }
    void DefinirParametro(const QString &nome, const QVariant &valor) { consulta_.parametros.insert(nome, valor); }

    // Long lists: Abrir reads the first `linhas` rows and the rest arrives
    // in parts while the program is idle (the rows already read are shown
    // at once). Anything that needs every row (add, delete all, write)
    // finishes the reading first. 0: every row on opening (the default).
    void DefinirLeituraEmPartes(int linhas) { porParte_ = linhas; }
    bool LendoEmPartes() const { return leitura_ != nullptr; }
    void TerminarLeitura();
    // Long lists that are mostly looked at: Abrir reads only the row keys,
    // in their order; a row's values are read, together with the other rows
    // of its page of `linhas`, the first time anything asks for them (a grid
    // asks only for the rows it paints). Editing, deleting and writing work
    // as when every row is read; what needs every row (a totals footer, a
    // sorted view, a search to the end) reads them all, a page at a time.
    // Needs a table with a row key; takes effect at the next Abrir. 0: every
    // row read on opening (the default).
    void DefinirLeituraPorPagina(int linhas) { porPagina_ = linhas; }
    // Rows whose values were read from the database since the last Abrir.
    int LinhasLidas() const { return linhasLidas_; }

    bool SomenteLeitura() const { return tabela_ == nullptr; }
    const Tabela &Definicao() const { return *tabela_; }
    QStringList Colunas() const { return colunas_; }   // catalogue spelling
    // Canonical (catalogue) spelling of a column, or the name of a read-only
    // column; empty when neither.
    QString NomeColuna(const QString &coluna) const;
    bool ColunaSomenteLeitura(const QString &coluna) const;

    // Reads the report's rows (ordered by the row key). Drops the cache.
    bool Abrir(QSqlDatabase db, int idPrestacao, QString *erro = nullptr);
    void Fechar();
    bool Aberta() const { return aberta_; }
    int IdPrestacao() const { return idPrestacao_; }
    QSqlDatabase Banco() const { return db_; }

    int Linhas() const { return int(linhas_.size()); }
    int LinhaAtual() const { return atual_; }
    void IrPara(int linha);

    QVariant Valor(const QString &coluna) const { return Valor(atual_, coluna); }
    QVariant Valor(int linha, const QString &coluna) const;
    // Sets a value of the current row (normalised as it would be stored).
    // Returns true when the value changed.
    bool DefinirValor(const QString &coluna, const QVariant &valor,
                      OrigemValor origem = OrigemValor::Usuario);
    bool DefinirValor(int linha, const QString &coluna, const QVariant &valor,
                      OrigemValor origem = OrigemValor::Usuario);

    // Adds a row in memory (IdPrestacao set) and makes it current. It is
    // written only after the user changed something in it.
    int Anexar();
    bool LinhaNova(int linha) const;
    // Drops a row: a row not yet written just goes; a stored row is deleted
    // at the next write.
    void Excluir(int linha);
    // Drops every row (stored ones are deleted at the next write).
    void ExcluirTodas();

    bool HaAlteracoes() const;
    bool LinhaPendente(int linha) const;

    // Writes every pending change inside the caller's transaction; the cache
    // is cleared only by ConfirmarEscrita after the commit. A stored row that
    // another program changed since it was read is not written over: the
    // write fails and AlteradaPorOutro tells it.
    bool Escrever(QString *erro);
    bool AlteradaPorOutro() const { return alteradaPorOutro_; }
    // Reads the stored rows again and puts what was typed here (changed
    // values, rows added, rows deleted) back over them, still to be written.
    void Reaplicar();
    void ConfirmarEscrita();
    void DesfazerEscrita();
    // Escrever + commit in one transaction of its own.
    bool Gravar(QString *erro = nullptr);
    // Writes one row at once (list sections post row by row).
    bool GravarLinha(int linha, QString *erro = nullptr);
    // Drops every cached change: values back to what was read.
    void Descartar();
    void DescartarLinha(int linha);

Q_SIGNALS:
    void valorMudou(const QString &coluna, const QVariant &valor, OrigemValor origem);
    void alteracoesMudaram();            // HaAlteracoes may have changed
    void linhaAtualMudou(int linha);
    void recarregada();                  // rows replaced (open, discard)
    // Row-level changes, for item models over the cache.
    void valorMudouNaLinha(int linha, const QString &coluna);   // empty column: the whole row
    void antesDeInserir(int linha);
    void antesDeInserirFaixa(int primeira, int ultima);   // rows of a reading in parts
    void leituraConcluida();
    void depoisDeInserir();
    void antesDeRemover(int linha);
    void depoisDeRemover();

private:
    explicit TabelaCache(QObject *parent);
    struct Linha {
        QVariantMap original;
        QVariantMap atual;
        bool lida = true;        // false: only the key is known yet (reading by page)
        bool nova = false;       // not in the database yet
        bool tocada = false;     // the user changed something in it
        qint64 chaveEscrita = 0; // key given by the insert of the write in progress
    };
    bool precisaGravar(const Linha &l) const;
    // The keys of the rows to write whose stored values differ from those read.
    QStringList alteradasPorOutro(QString *erro);
    bool alteradaPorOutro_ = false;
    bool escreverLinha(Linha &l, QString *erro);
    void confirmarLinha(Linha &l) const;     // a written row becomes its stored state
    QVariant normalizar(const QString &coluna, const QVariant &v) const;
    QString nomeLido(const QString &coluna) const;
    // The columns of a statement's result, names and normalisation resolved
    // once per column, not once per value.
    struct FormaLeitura {
        QStringList nomes;
        QList<const Coluna *> defs;
        QList<int> ordem;        // in name order, so each row's map is built by appending
    };
    FormaLeitura formaDe(const QSqlRecord &registro);
    Linha lerLinha(const QSqlQuery &q, const FormaLeitura &forma);
    // SELECT ... WHERE, without ORDER BY
    QString selecao(const QStringList &colunas, bool juncoes = true) const;
    struct LeituraPendente {
        QSqlQuery q;
        FormaLeitura forma;
    };
    QList<Linha> lerParte(int maximo);            // -1: every remaining row
    void lerLinhas(int maximo, bool avisar);
    void continuarLeitura();
    std::unique_ptr<LeituraPendente> leitura_;
    int porParte_ = 0;
    // Reading by page: the prepared statement of one page.
    struct LeituraPorPagina {
        QSqlQuery q;
        FormaLeitura forma;
        bool formaLida = false;
    };
    bool abrirChaves(const QVariantMap &parametros, QString *erro);
    const Linha &linhaLida(int linha) const;
    void lerPagina(int linha);
    std::unique_ptr<LeituraPorPagina> pagina_;
    int porPagina_ = 0;
    int linhasLidas_ = 0;

    const Tabela *tabela_ = nullptr;     // nullptr: read-only set over `sqlLeitura_`
    QString sqlLeitura_;
    DefConsulta consulta_;
    QStringList lidas_;                  // read-only column names
    QStringList colunas_;
    QSqlDatabase db_;
    int idPrestacao_ = -1;
    bool aberta_ = false;
    QList<Linha> linhas_;
    QList<QVariant> excluidas_;       // keys to delete on the next write
    int atual_ = -1;
};

// --- field tables ------------------------------------------------------------------

enum class TipoCampo {
    Texto,        // one line; case from `caixa`; width from the catalogue
    Cnpj,         // "99.999.999/9999-99", check digits, blank allowed, stored with the mask
    Cpf,          // "999.999.999-99", same rules
    Cep,          // "99999-999"
    Telefone,     // "(99)99999-9999"
    Data,         // dd/mm/aaaa, stored ISO
    Moeda,        // two decimals, thousands with points
    Inteiro,      // whole number, thousands with points
    Opcoes,       // radio choice with item values (yes/no: OpcoesSimNao())
    Combo,        // drop-down list with item values
    ComboTexto,   // free text offered from a list; the text itself is stored
    Lookup,       // drop-down over a reference query (value, shown text)
    Memo,         // multi-line text
    MemoRtf,      // rich text stored as RTF bytes, with a formatting bar
    Marcador,     // tick box storing 1 (ticked) / 2
    Decimal,      // number with `casas` decimal places, thousands with points
    Percentual,   // like Decimal, shown with "%"; the number itself is stored (12,5 -> 12.5)
    Codigo,       // a year or a code: digits only, no thousands separators ("2023")
    Anexo,        // a PDF document stored whole: attach, view, replace, delete, `limiteBytes`
    CodigoTabela, // a code typed through `mascara` (stored without its punctuation), checked by
                  // `conferir` against a reference table whose description is shown beside it;
                  // `escolher` adds a chooser button
    Mascarado,    // a text typed through `mascara` and stored with its punctuation ("31/12"),
                  // complete or blank; `conferir` may refuse a complete value
};

enum class Caixa { Mista, Alta, Baixa };

struct OpcaoCampo {
    QString texto;
    QVariant valor;
};

struct DefCampo {
    QString coluna;               // column of the section's table
    QString nome;                 // name of the editor when two edit one column; empty: the column
    QString rotulo;               // caption beside/above the editor
    TipoCampo tipo = TipoCampo::Texto;
    Caixa caixa = Caixa::Mista;
    QList<OpcaoCampo> opcoes;     // Opcoes, Combo, ComboTexto
    QString consulta;             // Lookup: SQL whose first column is the value, second the text
    QString parametro;            // Lookup: column whose value fills the query's (first) parameter
    // Lookup with several parameters: each ":Nome" of the query takes the
    // value of the column `Nome` of the current row, or of `fixos`.
    QStringList parametros;
    QVariantMap fixos;
    bool quebra = false;          // starts a new line of the group
    int largura = 0;              // width in characters; 0: from the catalogue
    bool vertical = false;        // Opcoes: one choice per line
    int linhasMemo = 4;           // Memo/MemoRtf height in lines
    int casas = 2;                // Decimal/Percentual: decimal places
    bool somenteLeitura = false;  // shown, never edited
    // Calculated field: shown read-only, recomputed from the row whenever a
    // value of the row changes; `coluna` may be empty (nothing stored) or
    // name the column that keeps the result.
    std::function<QVariant(const class TabelaCache &, int linha)> calculo;
    qint64 limiteBytes = 0;       // Anexo: files of this size or more are refused (0: 5,000,000 bytes)
    QString avisoLimite;          // Anexo: message for a file too large (empty: kPdfMuitoGrande)
    QString anexoTemporario = QStringLiteral("temp.pdf");   // Anexo: file written to view it
    // Anexo: captions of the attach, view and delete buttons (an empty delete
    // caption: no delete button) and the viewer's title (empty: the caption).
    QString legendaAnexar = QStringLiteral("Anexar PDF");
    QString legendaVer = QStringLiteral("Visualizar");
    QString legendaExcluir = QStringLiteral("Excluir");
    QString tituloAnexo;
    bool excluirSempre = false;   // Anexo: delete enabled even while the slot is empty
    // CodigoTabela, Mascarado: entry mask in the line edit's syntax ("9999-9/99").
    QString mascara;
    // CodigoTabela: the description of a complete code, a null text when the
    // table has no such code. Mascarado: a null text refuses the value.
    std::function<QString(const QString &valor)> conferir;
    QString avisoConferir;        // message for a refused value
    // CodigoTabela: runs a chooser and returns the chosen code (empty: none).
    std::function<QString(QWidget *origem)> escolher;
    QString dicaEscolher;         // tooltip of the chooser button

    QString Chave() const { return nome.isEmpty() ? coluna : nome; }
    bool Editavel() const { return !somenteLeitura && !calculo; }
};

struct DefGrupo {
    QString nome;                 // name used by the rules
    QString titulo;               // group box caption; empty: no frame
    QList<DefCampo> campos;
    // Tab page holding the group; groups naming the same page share it, in
    // the order declared. Empty: above the pages.
    QString aba;
};

// Shows/hides (or enables/disables) fields or groups from another field's value.
struct RegraCampo {
    QString campo;                // column whose value decides
    std::function<bool(const QVariant &)> condicao;
    QStringList alvos;            // editor names (Chave()) or group names
    bool habilitar = false;       // false: visible/hidden; true: enabled/disabled
};

QList<OpcaoCampo> OpcoesSimNao();          // "Sim" 1, "Não" 2
// Whole number of a stored value (0 when empty or not a number).
int InteiroDe(const QVariant &v);

// Lookup queries shared by the address blocks.
inline constexpr const char *kConsultaUF = "SELECT idUF, Sigla FROM UF ORDER BY Sigla";
inline constexpr const char *kConsultaMunicipios =
    "SELECT IdMunicipio, NomeMunicipio FROM Municipios WHERE IdUF = :IdUF "
    "ORDER BY NomeMunicipio COLLATE PTBR";

// --- editors ----------------------------------------------------------------------

// The contract of every field editor: a value in (silent), a value out, and
// `alterado` only when the user changed it.
class EditorCampo : public QObject
{
    Q_OBJECT
public:
    EditorCampo(const DefCampo &def, QObject *parent) : QObject(parent), def_(def) {}
    const DefCampo &Def() const { return def_; }
    virtual QWidget *Widget() const = 0;
    virtual void DefinirValor(const QVariant &valor) = 0;   // never emits `alterado`
    virtual QVariant Valor() const = 0;
    virtual void DefinirSomenteLeitura(bool sim);
    // Lookup lists: reload with the parameters' values (by parameter name).
    virtual void Recarregar(const QVariantMap &parametros) { Q_UNUSED(parametros); }
    virtual int ItensLista() const { return -1; }

Q_SIGNALS:
    void alterado();
    // A value typed that the editor refuses (message shown, value restored).
    void recusado(const QString &mensagem);

protected:
    DefCampo def_;
};

// The one factory. `coluna` gives the width for text fields (may be null).
EditorCampo *CriarEditor(const DefCampo &def, const Coluna *coluna, QSqlDatabase db, QWidget *parent);

// Message shown by editors refusing a value; replaceable (tests record it).
using AvisoCampo = std::function<void(QWidget *origem, const QString &texto)>;
void DefinirAvisoCampo(AvisoCampo aviso);   // empty: the default message box
void AvisarCampo(QWidget *origem, const QString &texto);
// The same way for news that is good (an information icon, not a warning).
void InformarCampo(QWidget *origem, const QString &texto);

// Messages of the editors.
inline constexpr const char *kCnpjInvalido = "CNPJ Inválido!";
inline constexpr const char *kCpfInvalido = "CPF Inválido!";
inline constexpr const char *kDataInvalida = "Data inválida!";
inline constexpr const char *kTelefoneInvalido =
    "Telefone inválido! Informe o DDD e o número, com 8 ou 9 algarismos.";
inline constexpr const char *kValorIncompleto =
    "Valor incompleto: preencha todos os algarismos ou deixe o campo em branco.";
inline constexpr const char *kPdfMuitoGrande =
    "Este arquivo PDF é muito grande!! Sugerimos a utilização de compactador de PDF";

// The file-open window of attachment slots ("Arquivos pdf (*.pdf)");
// replaceable (tests give a file). Empty: the user cancelled.
using EscolhaArquivo = std::function<QString(QWidget *origem)>;
void DefinirEscolhaArquivo(EscolhaArquivo escolha);   // empty: the standard window
QString EscolherArquivoPdf(QWidget *origem);
inline constexpr const char *kNaoEhPdf =
    "O arquivo escolhido não é um documento PDF. Escolha um arquivo no formato PDF.";
// True when the bytes carry a PDF header.
bool EhPdf(const QByteArray &bytes);
// Writes the document, named `arquivoTemporario`, into a private temporary
// folder removed when the window closes, and shows it in the program's PDF window.
void VerPdfAnexado(QWidget *origem, const QByteArray &pdf, const QString &arquivoTemporario,
                   const QString &titulo);

// --- renderer ---------------------------------------------------------------------

// Lays a field table out over a cached table and keeps both in step: loads
// the current row into the editors (silently), sends the user's changes to
// the cache, reloads dependent lookups and applies the rules.
class FormularioCampos : public QWidget
{
    Q_OBJECT
public:
    FormularioCampos(const QList<DefGrupo> &grupos, TabelaCache *tabela,
                     const QList<RegraCampo> &regras = {}, QWidget *parent = nullptr);

    // The editor by its name (DefCampo::Chave(), case-insensitive).
    EditorCampo *Editor(const QString &chave) const;
    QWidget *Grupo(const QString &nome) const;
    TabelaCache *Tabela() const { return tabela_; }

    // The tab page of that title (created on first use, after the groups
    // above the pages): groups declared with `aba` go there, and a section
    // may add its own widgets (a grid) to the page's layout.
    QWidget *Aba(const QString &titulo);
    QTabWidget *Abas() const { return abas_; }

    // Loads the editors from the current row (also done on the cache's signals).
    void Carregar();
    void AplicarRegras();
    void DefinirSomenteLeitura(bool sim);

Q_SIGNALS:
    // The user changed a field (after the cache took it): the editor's name.
    void campoAlterado(const QString &chave, const QVariant &valor);

private:
    void aoValorMudou(const QString &coluna, const QVariant &valor, OrigemValor origem);
    void recarregarDependentes(const QString &coluna);
    void mostrar(const QString &alvo, bool sim, bool habilitar);

    TabelaCache *tabela_;
    QList<RegraCampo> regras_;
    QList<EditorCampo *> editoresDaColuna(const QString &coluna) const;

    QHash<QString, EditorCampo *> editores_;     // by lower-case name
    QHash<QString, QWidget *> caixas_;           // label+editor holder by lower-case name
    QHash<QString, QWidget *> grupos_;
    QList<EditorCampo *> calculados_;
    QTabWidget *abas_ = nullptr;
    QHash<QString, QWidget *> paginas_;
    bool carregando_ = false;

    QVariantMap parametrosDe(const EditorCampo *e) const;
    static bool dependeDe(const EditorCampo *e, const QString &coluna);
    void recalcular();
};

// The list body and the editable grid live in app/grade.h.
#include "app/grade.h"
