/*
 * Builds the printable check report of the data typed into an accounts filing (prestação de
 * contas) and writes it to a PDF. ContextoDaPrestacao gathers the year, entity and state details
 * that the catalogue's predicates and the page header read. ArvoreImpressao turns the flat print
 * catalogue into a tree of entries with checkbox states, and Escolhidos hands the chosen codes to
 * RelatorioDados. RelatorioDados sets up the page, header and footer, and registers a content
 * callback in which Montagem turns each chosen entry's parts into bands. GravarImpressaoDados runs
 * these steps in order for a list of block codes.
 */
#include "print/dados/impressao_dados.h"

#include "print/rtf.h"
#include "store/configuracao.h"
#include "store/banco.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QTextDocument>

#include <algorithm>

// --- context ------------------------------------------------------------------------

ContextoImpressao ContextoDaPrestacao(const DadosTabelas &d)
{
    // Fields are filled from the filing's tables first and then from the program-wide Dados() and
    // Programa() settings, so the context needs AbrirConsultas to have run.
    ContextoImpressao c;
    c.Ano = d.Ano();
    c.Classificacao = d.Classificacao();
    c.Empregados = d.NumeroEmpregados();
    // Without the registration view the entity name, CNPJ and head-office state stay empty, and
    // the report header then leaves out its organisation line.
    if (d.TemVisao("qDadosCadastrais")) {
        const Linha &l = d.Visao("qDadosCadastrais").Primeira();
        c.UFSede = l.Texto("SedeUF");
        c.NomeEntidade = l.Texto("NomeEntidade");
        c.CNPJ = l.Texto("CNPJ");
    }
    c.IdUFEstado = Dados().IdUFEstado;
    c.NomeMP = Dados().NomeMP;
    c.NomePGJ = Dados().NomePGJ;
    c.NomePF = Dados().NomePF;
    c.NomeCAO = Dados().NomeCAO;
    c.SiglaEstado = Programa().SiglaEstado;
    // The state's crest is stored as bytes in the qUF record and decoded once here, so the header
    // callback only copies a ready image.
    c.Brasao = LerImagem(Dados().qUF.value(QStringLiteral("BRASAO")).toByteArray());
    return c;
}

QString MensagemNadaEscolhido()
{
    return QStringLiteral("Selecione os itens desejados, com duplo-clique, antes de imprimir.");
}

// --- the index tree -------------------------------------------------------------------

namespace {

// An entry without a predicate is always listed; otherwise the predicate decides for this filing's
// context.
bool listada(const EntradaImpressao &e, const ContextoImpressao &c)
{
    return !e.listada || e.listada(c);
}

} // namespace

// The catalogue is in print order, with a level for each entry, and ultimoPorNivel works as a
// stack of open ancestors. For levels 0,1,2,1: node 0 is a root; node 1 gets parent 0; node 2 gets
// parent 1; for node 3, nodes 2 and 1 are popped because their levels are ≥1, so its parent is 0.
ArvoreImpressao::ArvoreImpressao(const ContextoImpressao &contexto)
{
    // Each entry hangs under the last entry of a smaller level.
    QList<int> ultimoPorNivel;
    for (const EntradaImpressao &e : CatalogoImpressao()) {
        if (!listada(e, contexto))
            continue;
        No n;
        n.entrada = &e;
        // Popping every open entry whose level is not smaller leaves the nearest shallower entry
        // on top, and that entry is the parent.
        while (!ultimoPorNivel.isEmpty() && nos_[ultimoPorNivel.last()].entrada->nivel >= e.nivel)
            ultimoPorNivel.removeLast();
        n.pai = ultimoPorNivel.isEmpty() ? -1 : ultimoPorNivel.last();
        const int indice = int(nos_.size());
        nos_.append(n);
        if (n.pai >= 0)
            nos_[n.pai].filhos.append(indice);
        ultimoPorNivel.append(indice);
    }
}

// The lookup compares catalogue pointers. A code that is unknown, or whose entry was left out by
// its predicate, matches no node and gives -1.
int ArvoreImpressao::Procurar(const QString &codigo) const
{
    const EntradaImpressao *e = EntradaPorCodigo(codigo);
    for (int i = 0; i < nos_.size(); ++i)
        if (nos_[i].entrada == e)
            return i;
    return -1;
}

// Walks the subtree recursively and sets every descendant to the same state, so marking or
// clearing an entry covers all of its sub-entries.
void ArvoreImpressao::definirDescendentes(int no, int estado)
{
    for (int f : nos_[no].filhos) {
        nos_[f].estado = estado;
        definirDescendentes(f, estado);
    }
}

// The states are 0 (clear), 1 (marked) and 2 (partly marked). A click clears a fully marked node
// and marks a clear or partial one, cascades that state down, then recomputes each ancestor up to
// the root. An index out of range is ignored.
void ArvoreImpressao::Marcar(int no)
{
    if (no < 0 || no >= nos_.size())
        return;
    const bool desmarcar = nos_[no].estado == 1;
    nos_[no].estado = desmarcar ? 0 : 1;
    definirDescendentes(no, nos_[no].estado);
    // Each ancestor is recomputed from its own children, which are already up to date. When
    // clearing, a parent becomes 2 if any child is still not clear, else 0. When marking, it
    // becomes 1 only if all its children are 1, else 2.
    for (int p = nos_[no].pai; p >= 0; p = nos_[p].pai) {
        bool algum = false, todos = true;
        for (int f : nos_[p].filhos) {
            algum = algum || nos_[f].estado != 0;
            todos = todos && nos_[f].estado == 1;
        }
        nos_[p].estado = desmarcar ? (algum ? 2 : 0) : (todos ? 1 : 2);
    }
}

// Partly marked nodes are included, so a parent's own title and parts print when only some of its
// children were chosen.
QSet<QString> ArvoreImpressao::Escolhidos() const
{
    QSet<QString> s;
    for (const No &n : nos_)
        if (n.estado != 0)
            s.insert(n.entrada->codigo);
    return s;
}

// --- the report ---------------------------------------------------------------------

namespace {

constexpr double kLegenda = 62;          // width of a field's caption, mm
constexpr double kLinha = 4.2;           // one text line, mm
// Millimetres per inch, used to turn the inch-based account indents into millimetres.
constexpr double kPolegada = 25.4;
const QColor kCinza(0x60, 0x60, 0x60);
const QColor kPrata(0xC0, 0xC0, 0xC0);

struct Fontes {
    QFont normal = FonteImpressao(QStringLiteral("Arial"), 8);
    QFont negrito = FonteImpressao(QStringLiteral("Arial"), 8, true);
    QFont legenda = FonteImpressao(QStringLiteral("Arial"), 8, false, true);
    QFont subtitulo = FonteImpressao(QStringLiteral("Arial"), 9, true);
    QFont secao1 = FonteImpressao(QStringLiteral("Tahoma"), 12, true);
    QFont secao2 = FonteImpressao(QStringLiteral("Tahoma"), 10, true);
    QFont cabecalho = FonteImpressao(QStringLiteral("Arial"), 10);
    QFont titulo = FonteImpressao(QStringLiteral("Tahoma"), 12, true);
};

// Formats through the money formatter and chops its last three characters. The integer therefore
// keeps the money format's digit grouping without its decimal tail.
QString inteiroAgrupado(qint64 n)
{
    QString s = FormatarMoeda(double(n));
    s.chop(3);
    return s;
}

// A field as printed.
QString textoCampo(const Linha &l, const CampoBloco &c)
{
    switch (c.tipo) {
    case TipoCampoImpresso::Valor:
        return l.Nulo(c.coluna) ? QString() : FormatarMoeda(l.Valor(c.coluna));
    case TipoCampoImpresso::Imposto:
        if (l.Nulo(c.coluna))
            return {};
        // The one value for which Centavos gives -100 prints as "Isenta" instead of an amount; any
        // other value prints as money.
        return Centavos(l.Valor(c.coluna)) == -100 ? QStringLiteral("Isenta") : FormatarMoeda(l.Valor(c.coluna));
    case TipoCampoImpresso::Inteiro:
        return l.Nulo(c.coluna) ? QString() : inteiroAgrupado(l.Inteiro(c.coluna));
    case TipoCampoImpresso::Mapa:
        // An unanswered question reads as 0.
        return c.mapa->Traduzir(l.Nulo(c.coluna) ? QStringLiteral("0") : l.Texto(c.coluna));
    case TipoCampoImpresso::Texto:
    case TipoCampoImpresso::Rico:
        break;
    }
    return l.Texto(c.coluna);
}

// A memo as printed, whatever its stored form: RTF (bytes or text), plain
// text, or the Windows-1252 bytes the views give for a formatted memo that
// holds plain text.
std::shared_ptr<QTextDocument> documentoRico(const QVariant &valor, const QFont &fonte)
{
    auto doc = std::make_shared<QTextDocument>();
    // The default font is set before loading, so plain text, and RTF that names no font, print in
    // the caller's font.
    doc->setDefaultFont(fonte);
    // Bytes are checked for RTF first and are otherwise decoded from Windows-1252. A string counts
    // as RTF only if it starts with {\rtf after leading blanks are trimmed.
    if (valor.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = valor.toByteArray();
        if (EhRtf(bytes))
            LerRtf(bytes, doc.get());
        else
            doc->setPlainText(DeWin1252(bytes));
    } else {
        const QString texto = valor.toString();
        if (texto.trimmed().startsWith(QLatin1String("{\\rtf")))
            LerRtf(RtfDeValor(texto), doc.get());
        else
            doc->setPlainText(texto);
    }
    return doc;
}

// Builds the bands for one pass of the report writer. It holds references to the tables, the
// context, the report and the chosen codes, so an instance must not outlive its caller. Headings
// and kept questions collect in pendentes until content arrives to go with them.
struct Montagem {
    const DadosTabelas &d;
    const ContextoImpressao &c;
    TRelatorio &r;
    double largura;
    const QSet<QString> &escolhidos;
    Fontes f;
    // Headings wait for the first band or group after them, so that a
    // heading never ends a page alone.
    std::vector<TBanda> pendentes;

    // With headings waiting, they go into a new kept-together group with this band, so the writer
    // can only move them to the next page as a unit. With no headings waiting, the band is added
    // on its own.
    void adicionar(TBanda b)
    {
        if (!pendentes.empty()) {
            r.IniciarGrupo(true);
            for (TBanda &p : pendentes)
                r.Adicionar(std::move(p));
            pendentes.clear();
            r.Adicionar(std::move(b));
            r.TerminarGrupo();
            return;
        }
        r.Adicionar(std::move(b));
    }
    void iniciarGrupo(bool manterJunto, const TBanda *cabecalho = nullptr, bool repetir = false)
    {
        // Headings never go into the report loose in front of an ordinary group.
        if (!pendentes.empty()) {
            // The headings join the group: it moves to the next page with them.
            if (!cabecalho) {
                r.IniciarGrupo(true);
                for (TBanda &p : pendentes)
                    r.Adicionar(std::move(p));
                pendentes.clear();
                return;
            }
            for (TBanda &p : pendentes)
                r.Adicionar(std::move(p));
            pendentes.clear();
        }
        // With a repeated header, the waiting headings were added just above as loose bands and
        // rely on their ManterComSeguinte flag. They are not part of the group, so they are not
        // repeated with the header.
        r.IniciarGrupo(manterJunto, cabecalho, repetir);
    }
    // Must run after the last entry. A heading with nothing after it would otherwise be left in
    // pendentes and never printed.
    void descarregar()
    {
        for (TBanda &p : pendentes)
            r.Adicionar(std::move(p));
        pendentes.clear();
    }

    void titulo(const EntradaImpressao &e)
    {
        // An entry without its own title prints as its code followed by its caption.
        const QString texto = e.titulo.isEmpty() ? e.codigo + QLatin1Char(' ') + e.legenda : e.titulo;
        const QFont &fonte = e.nivel <= 1 ? f.secao1 : f.secao2;
        // Level 1 and above get a 9 mm band with a silver rule at 8 mm under the larger font;
        // deeper levels get a 7 mm band with no rule.
        TBanda b(e.nivel <= 1 ? 9 : 7);
        b.ManterComSeguinte();
        b.Texto(QRectF(0, 1.5, largura, 5), texto, fonte, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
        if (e.nivel <= 1)
            b.Linha(QPointF(0, 8), QPointF(largura, 8), 0.3, kPrata);
        pendentes.push_back(std::move(b));
    }

    void subtitulo(const QString &t)
    {
        if (t.isEmpty())
            return;
        TBanda b(6);
        b.ManterComSeguinte();
        b.Texto(QRectF(0, 1.2, largura, kLinha), t, f.subtitulo, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
        pendentes.push_back(std::move(b));
    }

    TBanda campo(const Linha &l, const CampoBloco &cb)
    {
        TBanda b(kLinha);
        // The caption takes 60 mm of the 62 mm column, leaving a 2 mm gap. A field with no caption
        // starts its value at the left margin and uses the full width.
        const double x = cb.legenda.isEmpty() ? 0 : kLegenda;
        if (!cb.legenda.isEmpty())
            b.Texto(QRectF(0, 0, kLegenda - 2, kLinha), cb.legenda + QLatin1Char(':'), f.legenda,
                    Qt::AlignLeft | Qt::AlignTop, kCinza, true);
        // A formatted memo reaches the view as bytes, and a memo may hold
        // RTF: printed as rich text whatever caption kind the block gives it.
        const QVariant valor = l.Bruto(cb.coluna);
        // A value is printed as rich text when the block says Rico, when it arrives as bytes, or
        // when a string starts with {\rtf exactly, without trimming.
        if (cb.tipo == TipoCampoImpresso::Rico || valor.typeId() == QMetaType::QByteArray
            || (valor.typeId() == QMetaType::QString && valor.toString().startsWith(QLatin1String("{\\rtf"))))
            b.TextoRico(QRectF(x, 0, largura - x, kLinha), documentoRico(valor, f.normal));
        else
            b.Texto(QRectF(x, 0, largura - x, kLinha), textoCampo(l, cb), f.normal, Qt::AlignLeft | Qt::AlignTop,
                    Qt::black, true);
        // A long text goes on over the next page from where this one ends.
        b.Divisivel();
        return b;
    }

    void campos(const Visao &v, const Linha &l, const QList<CampoBloco> &cs, bool manterComSeguinte = false)
    {
        for (const CampoBloco &cb : cs) {
            // A field whose column is missing from this view prints nothing, so a block can list
            // columns that only some views carry.
            if (v.Coluna(cb.coluna) < 0)
                continue;
            if (manterComSeguinte) {
                // A question waits, like a heading, for what answers it.
                TBanda b = campo(l, cb);
                // A kept field cannot split across pages. Like a heading, it waits in pendentes
                // and is printed with the next band or group.
                b.Divisivel(false).ManterComSeguinte();
                pendentes.push_back(std::move(b));
            } else {
                adicionar(campo(l, cb));
            }
        }
    }

    void lista(const Visao &v, const ParteBloco &p)
    {
        // An empty view still prints a grey placeholder line, so a chosen section never appears
        // with nothing under it.
        if (v.Vazia()) {
            TBanda b(kLinha + 1);
            b.Texto(QRectF(0, 0.5, largura, kLinha), QStringLiteral("Nenhum item informado."), f.legenda,
                    Qt::AlignLeft | Qt::AlignTop, kCinza);
            adicionar(std::move(b));
            return;
        }
        for (qsizetype i = 0; i < v.Tamanho(); ++i) {
            const Linha &l = v[i];
            // When the part has a usarAlternativos predicate, each row picks its own field list;
            // otherwise every row uses p.campos.
            const QList<CampoBloco> &cs = p.usarAlternativos && p.usarAlternativos(l) ? p.alternativos : p.campos;
            // Each row stays on one page.
            iniciarGrupo(true);
            campos(v, l, cs);
            // A thin silver rule 1 mm into a 2 mm band separates the rows and is kept in the same
            // group as the row above it.
            TBanda separador(2);
            separador.Linha(QPointF(0, 1), QPointF(largura, 1), 0.1, kPrata);
            r.Adicionar(std::move(separador));
            r.TerminarGrupo();
        }
    }

    struct LinhaConta {
        QString tipo, nome;
        int nivel = 0;
        double valor = 0, anterior = 0;
        bool nulo = true, nuloAnterior = true;
    };
    // The previous year's column (VALORANOANT) beside the year's.
    bool comAnoAnterior = false;

    // The function is static, so it reads only the view. Without a ValorAnoAnt column, every row
    // keeps nuloAnterior true and its previous-year cell prints empty.
    static QList<LinhaConta> linhasContas(const Visao &v, const QString &filtroPrefixo = {})
    {
        QList<LinhaConta> ls;
        const int cId = v.Coluna("IdConta");
        const bool temAnterior = v.Coluna("ValorAnoAnt") >= 0;
        for (const Linha &l : v) {
            const QString id = cId >= 0 ? l.Texto("IdConta") : QString();
            // When a prefix is given, rows without an IdConta column are all skipped, because
            // their id is then empty.
            if (!filtroPrefixo.isEmpty() && !id.startsWith(filtroPrefixo))
                continue;
            LinhaConta c;
            // The first two characters of IdConta are the key that contasPorTipo translates into a
            // group heading.
            c.tipo = id.left(2);
            c.nome = l.Texto("NomeConta");
            // The Multiplicador column is read as the row's indent level; level 0 marks a heading
            // row.
            c.nivel = int(l.Inteiro("Multiplicador"));
            c.nulo = l.Nulo("Valor");
            c.valor = l.Valor("Valor");
            if (temAnterior) {
                c.nuloAnterior = l.Nulo("ValorAnoAnt");
                c.anterior = l.Valor("ValorAnoAnt");
            }
            ls.append(c);
        }
        return ls;
    }

    TBanda linhaConta(const LinhaConta &c)
    {
        static constexpr double recuo[] = {0.1, 0.2, 0.3, 0.4, 0.6};
        // The level is clamped to 0..4, and one tenth of an inch is subtracted, so level 0 sits at
        // the margin. For example, level 2 gives 0.3×25.4 − 2.54 = 5.08 mm.
        const double x = recuo[std::clamp(c.nivel, 0, 4)] * kPolegada - 0.1 * kPolegada;
        const QFont &fonte = c.nivel <= 3 ? f.negrito : f.normal;
        // The name column gets what is left after the indent and the 35 mm value column, plus
        // another 35 mm when the previous-year column is shown. The value cells are 33 mm wide,
        // set 2 mm apart.
        const double nome = largura - 35 - (comAnoAnterior ? 35 : 0) - x;
        TBanda b(kLinha);
        b.Texto(QRectF(x, 0, nome, kLinha), c.nome, fonte, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
        // A heading row (kind 0) only names what follows: it has no value.
        const bool titulo = c.nivel == 0;
        // The previous-year column sits 35 mm to the left of the year's column, at largura − 68.
        // Null amounts print as empty cells rather than zero.
        if (comAnoAnterior && !titulo)
            b.Texto(QRectF(largura - 68, 0, 33, kLinha), c.nuloAnterior ? QString() : FormatarMoeda(c.anterior),
                    fonte, Qt::AlignRight | Qt::AlignTop);
        if (!titulo)
            b.Texto(QRectF(largura - 33, 0, 33, kLinha), c.nulo ? QString() : FormatarMoeda(c.valor), fonte,
                    Qt::AlignRight | Qt::AlignTop);
        if (titulo)
            b.ManterComSeguinte();
        return b;
    }

    TBanda cabecalhoContas(const QString &titulo)
    {
        // A titled header is 10 mm tall, with the captions and the rule moved down by 5.5 mm under
        // the title. An untitled one is 5 mm tall, with its rule at 4.2 mm.
        TBanda b(titulo.isEmpty() ? 5 : 10);
        double y = 0;
        if (!titulo.isEmpty()) {
            b.Texto(QRectF(0, 1, largura, 5), titulo, f.subtitulo);
            y = 5.5;
        }
        // With the previous-year column, the right column is labelled with c.Ano and the left one
        // with c.Ano − 1; otherwise the single column reads "Valor (R$)".
        b.Texto(QRectF(0, y, 60, kLinha), QStringLiteral("Conta"), f.legenda, Qt::AlignLeft | Qt::AlignTop, kCinza)
            .Texto(QRectF(largura - 33, y, 33, kLinha),
                   comAnoAnterior ? QStringLiteral("Ano-base %1 (R$)").arg(c.Ano) : QStringLiteral("Valor (R$)"),
                   f.legenda, Qt::AlignRight | Qt::AlignTop, kCinza);
        if (comAnoAnterior)
            b.Texto(QRectF(largura - 68, y, 33, kLinha), QStringLiteral("Ano-base %1 (R$)").arg(c.Ano - 1), f.legenda,
                    Qt::AlignRight | Qt::AlignTop, kCinza);
        b.Linha(QPointF(0, y + kLinha), QPointF(largura, y + kLinha), 0.1, kPrata);
        return b;
    }

    // A table short enough moves whole to the next page rather than split;
    // a longer one goes on over the pages with its header repeated.
    static constexpr int kLinhasMantidasJuntas = 25;

    void contas(const QList<LinhaConta> &ls)
    {
        TBanda cab = cabecalhoContas({});
        // With 25 rows or fewer, the table is kept on one page. Either way, the header is passed
        // to the group to be repeated on each page the table covers.
        iniciarGrupo(ls.size() <= kLinhasMantidasJuntas, &cab, true);
        for (const LinhaConta &c : ls)
            r.Adicionar(linhaConta(c));
        r.TerminarGrupo();
    }

    void contasPorTipo(QList<LinhaConta> ls, const MapaTexto &grupos)
    {
        // Groups in order of first appearance; codes with the same heading
        // (the two halves of the older DOAR) print as one.
        QStringList ordem;
        QHash<QString, QList<LinhaConta>> porGrupo;
        // porGrupo tracks which headings have been seen, and ordem keeps them in first-appearance
        // order, because a QHash has no useful iteration order.
        for (const LinhaConta &c : ls) {
            const QString g = grupos.Traduzir(c.tipo);
            // Rows that translate to the same heading join one table, even if their codes differ
            // or appear apart.
            if (!porGrupo.contains(g))
                ordem.append(g);
            porGrupo[g].append(c);
        }
        for (const QString &g : ordem) {
            TBanda cab = cabecalhoContas(g);
            iniciarGrupo(porGrupo.value(g).size() <= kLinhasMantidasJuntas, &cab, true);
            for (const LinhaConta &c : porGrupo.value(g))
                r.Adicionar(linhaConta(c));
            r.TerminarGrupo();
        }
    }

    void recursosHumanos(const Visao &v)
    {
        for (const Linha &l : v) {
            // A row marked "T" in Titulo only sets a subtitle, which waits in pendentes and joins
            // the next question's group.
            if (l.Texto("Titulo") == QLatin1String("T")) {
                subtitulo(l.Texto("Texto"));
                continue;
            }
            // The last character of PerguntaSimNao is dropped before the text and a question mark
            // are added. An answer of 1 reads Sim, 2 reads Não, and anything else reads "Não
            // informado".
            QString pergunta = l.Texto("PerguntaSimNao");
            pergunta.chop(1);
            const qint64 resposta = l.Inteiro("ValorLogico");
            QString texto = pergunta + QLatin1Char(' ') + l.Texto("Texto") + QLatin1Char('?');
            texto += resposta == 1 ? QStringLiteral("  Sim")
                     : resposta == 2 ? QStringLiteral("  Não")
                                     : QStringLiteral("  Não informado");
            // The question and its details stay on one page.
            iniciarGrupo(true);
            TBanda b(kLinha);
            b.Texto(QRectF(0, 0, largura, kLinha), texto, f.normal, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
            r.Adicionar(std::move(b));
            // Only a "Não" answer skips the details. An unanswered question still prints any
            // detail lines whose Resposta flag is "T".
            if (resposta == 2) {
                r.TerminarGrupo();
                continue;
            }
            auto detalhe = [&](const char *pergunta, const QString &valor) {
                TBanda d(kLinha);
                d.Texto(QRectF(8, 0, largura - 8, kLinha), l.Texto(pergunta) + QLatin1Char(' ') + valor, f.normal,
                        Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
                r.Adicionar(std::move(d));
            };
            // The details are indented 8 mm. The percentage gets two decimals and a % sign, the
            // money uses the currency format, and a null value leaves the detail's question with
            // no answer after it.
            if (l.Texto("Resposta1") == QLatin1String("T"))
                detalhe("Pergunta1", l.Nulo("ValorPercentual") ? QString()
                                                                : FormatarNumero(0, 2, l.Valor("ValorPercentual")) + QLatin1Char('%'));
            if (l.Texto("Resposta2") == QLatin1String("T"))
                detalhe("Pergunta2", l.Nulo("ValorDinheiro") ? QString() : FormatarMoeda(l.Valor("ValorDinheiro")));
            r.TerminarGrupo();
        }
    }

    void parte(const ParteBloco &p)
    {
        // A part with a quando predicate prints only when the predicate accepts this filing and
        // context.
        if (p.quando && !p.quando(d, c))
            return;
        // A text part needs no view. An empty text prints nothing, so waiting headings stay in
        // pendentes for the next content.
        if (p.tipo == TipoParte::Texto) {
            const QString t = p.texto ? p.texto(d, c) : QString();
            if (t.isEmpty())
                return;
            TBanda b(kLinha + 1);
            b.Texto(QRectF(0, 0.5, largura, kLinha), t, f.normal, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
            adicionar(std::move(b));
            return;
        }
        // When the part's view is missing from this filing, even the subtitle is skipped.
        if (!d.TemVisao(p.visao))
            return;
        const Visao &v = d.Visao(p.visao);
        subtitulo(p.titulo);
        switch (p.tipo) {
        case TipoParte::Campos:
            // A fields part reads only the view's first row.
            campos(v, v.Primeira(), p.campos, p.manterComSeguinte);
            break;
        case TipoParte::Lista:
            lista(v, p);
            break;
        case TipoParte::Contas:
            contas(linhasContas(v));
            break;
        case TipoParte::ContasPorTipo: {
            // The previous-year decision is made per part. It needs an option code, that option
            // among the chosen codes, and at least one row with a non-null previous-year amount
            // whose Centavos is not zero.
            QList<LinhaConta> ls = linhasContas(v);
            // The DOAR of the older plans goes on in the group 13, which the
            // statement view leaves out: it is read from the whole chart.
            if (p.visao == QLatin1String("qDemonstrativos") && d.TemVisao("qDemonstrativosTodos"))
                ls += linhasContas(d.Visao("qDemonstrativosTodos"), QStringLiteral("13."));
            // The previous year's column only where there is a previous year
            // to show (a report recovered from last year's): else it is empty.
            comAnoAnterior = !p.opcaoAnoAnterior.isEmpty() && escolhidos.contains(p.opcaoAnoAnterior)
                             && std::any_of(ls.begin(), ls.end(), [](const LinhaConta &c) {
                                    return !c.nuloAnterior && Centavos(c.anterior) != 0;
                                });
            contasPorTipo(ls, *p.grupos);
            // The flag is reset so that no later part inherits the previous-year column.
            comAnoAnterior = false;
            break;
        }
        case TipoParte::RecursosHumanos:
            recursosHumanos(v);
            break;
        // Text parts have already returned above, so this case only completes the switch.
        case TipoParte::Texto:
            break;
        }
    }
};

} // namespace

std::unique_ptr<TRelatorio> RelatorioDados(const DadosTabelas &d, const ContextoImpressao &c,
                                           const QSet<QString> &escolhidos)
{
    auto r = std::make_unique<TRelatorio>();
    r->DefinirPagina(QPageSize(QPageSize::A4));
    // QMarginsF takes left, top, right, bottom, so the left and bottom margins are the widest.
    r->DefinirMargens(QMarginsF(12.7, 6.35, 3.81, 12.7));
    r->DefinirPropriedades({QStringLiteral("Relatório de informações digitadas para conferência"),
                            QStringLiteral("Zelpa"), QStringLiteral("Prestação de Contas")});
    const double largura = r->LarguraUtilMm();

    // An empty name falls back to a fixed generic name. The third header line is NomePF, with
    // NomeCAO on a second line when it is set.
    const QString mp = c.NomeMP.isEmpty() ? QStringLiteral("Ministério Público do Estado") : c.NomeMP;
    const QString pgj = c.NomePGJ.isEmpty() ? QStringLiteral("Procuradoria Geral de Justiça") : c.NomePGJ;
    QString terceira = c.NomePF;
    if (!c.NomeCAO.isEmpty())
        terceira += QLatin1Char('\n') + c.NomeCAO;
    const QImage brasao = c.Brasao;
    const Fontes f;
    const int ano = c.Ano;
    QString organizacao = c.NomeEntidade;
    // The parts join as "name - CNPJ x - Ano-base y". When there is neither a name nor a CNPJ, the
    // line stays empty and no year is added to it.
    if (!c.CNPJ.isEmpty())
        organizacao += (organizacao.isEmpty() ? QString() : QStringLiteral(" - ")) + QStringLiteral("CNPJ ") + c.CNPJ;
    if (!organizacao.isEmpty())
        organizacao += QStringLiteral(" - Ano-base %1").arg(ano);
    r->DefinirCabecalhoPagina([=](int, int) {
        // The organisation's line last: a name on two lines only makes the
        // header taller.
        TBanda b(34);
        b.Imagem(QRectF(0, 0, 20, 20), brasao)
            .Texto(QRectF(23, 0.5, largura - 60, 4.5), mp, f.cabecalho)
            .Texto(QRectF(23, 5.3, largura - 60, 4.5), pgj, f.cabecalho)
            .Texto(QRectF(23, 10.1, largura - 60, 9.5), terceira, f.normal)
            .Texto(QRectF(largura - 36, 0.5, 36, 4.5), QStringLiteral("Ano-base: %1").arg(ano), f.cabecalho,
                   Qt::AlignRight | Qt::AlignTop)
            .Linha(QPointF(0, 20.5), QPointF(largura, 20.5), 0.3, kPrata)
            .Texto(QRectF(0, 21.5, largura, 6), QStringLiteral("Relatório de informações digitadas para conferência"),
                   f.titulo, Qt::AlignHCenter | Qt::AlignTop)
            .Texto(QRectF(0, 28, largura, 4.5), organizacao, f.negrito, Qt::AlignHCenter | Qt::AlignTop, Qt::black,
                   true);
        return b;
    });
    // The writer passes in the page number and the total, so each pass can print "Página x de y".
    r->DefinirRodapePagina([=](int pagina, int total) {
        TBanda b(6);
        b.Linha(QPointF(0, 1), QPointF(largura, 1), 0.1, kPrata)
            .Texto(QRectF(0, 1.5, largura, 4), QStringLiteral("Página %1 de %2").arg(pagina).arg(total), f.normal,
                   Qt::AlignRight | Qt::AlignTop);
        return b;
    });

    // The bands are made anew in each pass of the writer from the views, so
    // that no more than a page of them is held at a time.
    r->DefinirConteudo([&d, c, escolhidos, largura](TRelatorio &rel) {
        // d is captured by reference, so the DadosTabelas and its open views must outlive the
        // returned report. The context and chosen codes are copied, and Montagem refers to those
        // copies.
        Montagem m{d, c, rel, largura, escolhidos, {}};
        for (const EntradaImpressao &e : CatalogoImpressao()) {
            // Level-0 entries and option entries are only tree nodes and print nothing themselves.
            // An option entry acts through escolhidos, for example in the previous-year column.
            if (e.nivel == 0 || e.opcao || !listada(e, c) || !escolhidos.contains(e.codigo))
                continue;
            m.titulo(e);
            for (const ParteBloco &p : e.partes)
                m.parte(p);
        }
        // Flushes the headings still waiting when the last chosen entry ends with no content.
        m.descarregar();
    });
    return r;
}

bool GravarImpressaoDados(DadosTabelas &dados, QSqlDatabase db, int idPrestacao, const QString &arquivo,
                          const QStringList &blocos, QString *erro)
{
    // When the queries fail to open, nothing is built and the function returns false with whatever
    // AbrirConsultas reported.
    if (!dados.AbrirConsultas(db, idPrestacao, erro))
        return false;
    const ContextoImpressao c = ContextoDaPrestacao(dados);
    ArvoreImpressao arvore(c);
    if (blocos.isEmpty()) {
        // Without a block list, node 0 and its whole subtree are marked. An empty tree leaves
        // nothing chosen, because Marcar ignores an out-of-range index.
        arvore.Marcar(0);
    } else {
        for (const QString &b : blocos) {
            const int no = arvore.Procurar(b);
            // The message tells a code that exists in the catalogue but was left out of this
            // filing's index from a code that is not known at all.
            if (no < 0) {
                if (erro)
                    *erro = EntradaPorCodigo(b)
                                ? QStringLiteral("O bloco %1 não faz parte do índice desta prestação de contas.").arg(b)
                                : QStringLiteral("Bloco desconhecido: %1").arg(b);
                return false;
            }
            // Marcar toggles, so a block that is already fully marked, whether repeated or under a
            // chosen parent, is skipped instead of being cleared.
            if (arvore.Nos()[no].estado != 1)
                arvore.Marcar(no);
        }
    }
    // The report is built and written as the only report in the PDF. The function returns
    // GravarPdf's result, with any message left in erro.
    std::unique_ptr<TRelatorio> r = RelatorioDados(dados, c, arvore.Escolhidos());
    return GravarPdf({r.get()}, arquivo, erro);
}
