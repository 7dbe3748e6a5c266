#pragma once
// The report index: the catalogue of its entries, the per-report conditions
// that leave entries out, and the nesting of the list into a tree. Every
// reader of an entry (the main window and the section factory, the sections'
// titles, the pendencies' index entries, the statements, the data print, the
// command line) reads it here: a section's caption is written only in the
// catalogue.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

struct ContextoPrestacao;

// What the entry conditions read about a report.
struct CondicoesIndice {
    int Ano = 0;                 // base year
    QString UFSede;              // head-office state code (DadosCadastrais.SedeUF)
    QString IdUFEstado = QStringLiteral("00");   // code of the configured state
    int Classificacao = 0;       // 2 = association
    int Empregados = 0;
    int Voluntarios = 0;         // 1 = has volunteers

    // From a report's context and the configured state's code.
    static CondicoesIndice De(const ContextoPrestacao &prestacao, const QString &idUFEstado);
};

// When an entry is in a report's index.
enum class CondicaoIndice : unsigned char {
    Sempre,
    SedeForaDoEstado,     // head office outside the configured state
    Associacao,           // classification 2
    Apos2018,             // base year after 2018
    Ate2011,              // base year 2011 or earlier
    Apos2008,             // base year after 2008
    Antes2014,            // base year before 2014
    ComEmpregados,        // employees declared
    ComVoluntarios,       // volunteers declared
};
bool CondicaoAtendida(CondicaoIndice condicao, const CondicoesIndice &c);

// One entry of the catalogue.
struct ItemIndice {
    int nivel;                      // depth in the tree
    const char *codigo;             // informative ("3.1.1."); two entries may share one
    const char *legenda;            // caption, unique (kept as the list has it: may carry blanks)
    const char *classe;             // section class shown; nullptr for a group
    int icone;                      // 0 group (folder), 1 page
    const char *ancora;             // the manuals' anchor (help keyword); empty for a group
    CondicaoIndice condicao = CondicaoIndice::Sempre;
    const char *contas = nullptr;   // a statement's account prefixes, ';' between; nullptr: none

    QString Legenda() const;        // trimmed
    QString Classe() const;         // empty for a group
    QStringList Contas() const;
    QString Linha() const;          // as a line of the list (see EntradaIndice)
};

// Every entry, in index order.
std::span<const ItemIndice> CatalogoIndice();
// The entry that shows this section class; nullptr when none does.
const ItemIndice *ItemDaClasse(const QString &classe);
// The entry of this code; a code without its closing dot ("3.1.1") finds the
// entry with it when no entry has it exactly. nullptr when none.
const ItemIndice *ItemDoCodigo(const QString &codigo);
// The caption of the entry that shows this section class; empty when none.
QString LegendaDaClasse(const QString &classe);
QString LegendaDaClasse(const char *classe);

// One entry: a line "<blanks>code ;caption;class;icon;help" of the list.
struct EntradaIndice {
    int Nivel = 0;         // leading blanks of the line
    QString Codigo;        // informative only
    QString Titulo;        // caption as in the line (may carry blanks)
    QString Classe;        // section class; empty for a group
    QString Icone;         // "0" group, "1" page; may be empty
    QString Ajuda;         // help keyword, trailing blanks removed

    QString Texto() const { return Titulo.trimmed(); }   // node text
    bool Grupo() const { return Classe.isEmpty(); }
    int Imagem() const;                 // icon number, -2 when the field is empty
    int ImagemSelecionada() const;      // 3 when the image is not 0, else 2
};

// Every line of the list, whatever the report.
const QStringList &LinhasIndiceCompleto();
// The lines for a report: entries whose condition fails are not in it.
QStringList GerarLinhasIndice(const CondicoesIndice &c);

EntradaIndice LerEntradaIndice(const QString &linha);
QList<EntradaIndice> LerEntradasIndice(const QStringList &linhas);

// The entry with this caption (surrounding blanks ignored) in the complete
// list; false when there is none.
bool ProcurarEntradaIndice(const QString &titulo, EntradaIndice *entrada);
// Section classes the index knows, in list order, without repetition.
QStringList ClassesDoIndice();
// The class the factory creates for an index class name (the index spells
// one of them differently from its class).
QString ClasseCriada(const QString &classeIndice);

// A node of the built tree.
struct NoIndice {
    EntradaIndice Entrada;
    QList<NoIndice> Filhos;
};

// Nests the list: the level of a run is the depth of its first entry; an
// entry of that depth is added under the run's parent; when the entry right
// after an added one is deeper, a nested run starting there adds the
// following entries under it; a deeper entry that does not follow an added
// one is passed over; a shallower one ends the run.
QList<NoIndice> MontarArvoreIndice(const QList<EntradaIndice> &entradas);

// Node texts depth-first, each prefixed by two blanks per depth (for checks).
QStringList DescreverArvore(const QList<NoIndice> &nos);
