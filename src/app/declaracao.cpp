/*
 * Builds field definitions through small helpers, each returning a DefCampo with a few members set
 * and the rest left at DefCampo's defaults, and combines them into the address block and its
 * municipality rule. The two section bases turn these definitions into widgets. Each creates one
 * TabelaCache over its table, reading the columns ColunasDe gathers, and makes that cache the
 * section's main data source. It then lays a FormularioCampos or a GradeEditavel over the cache in
 * the section body. TSecaoLista can add a second cache for a yes/no question; AbrirDados opens it
 * after the base class has opened the main cache, and only then refreshes the grid.
 */
#include "app/declaracao.h"

#include "app/layout_fluxo.h"
#include "store/dados.h"

#include <QLabel>
#include <QVBoxLayout>

// --- field helpers ----------------------------------------------------------------------

DefCampo texto(const QString &coluna, const QString &rotulo, Caixa caixa, bool quebra)
{
    // Only coluna, rotulo, caixa and quebra are set; tipo and every other member keep DefCampo's
    // own defaults.
    DefCampo c;
    c.coluna = coluna;
    c.rotulo = rotulo;
    c.caixa = caixa;
    c.quebra = quebra;
    return c;
}

DefCampo campo(const QString &coluna, const QString &rotulo, TipoCampo tipo, bool quebra)
{
    // Same pattern as texto, but sets tipo instead of caixa, so caixa keeps DefCampo's default.
    DefCampo c;
    c.coluna = coluna;
    c.rotulo = rotulo;
    c.tipo = tipo;
    c.quebra = quebra;
    return c;
}

DefCampo opcoes(const QString &coluna, const QString &rotulo, const QList<OpcaoCampo> &itens, bool quebra)
{
    // Built on campo with TipoCampo::Opcoes. Because the header defaults quebra to true, a radio
    // group starts a new line unless the caller passes false.
    DefCampo c = campo(coluna, rotulo, TipoCampo::Opcoes, quebra);
    c.opcoes = itens;
    return c;
}

DefCampo uf(const QString &coluna, const QString &rotulo)
{
    // A Lookup over the fixed UF query. The width of 4 characters is what EditorCombo hands to
    // ajustarLargura, in place of its lookup default of 30.
    DefCampo c = campo(coluna, rotulo, TipoCampo::Lookup);
    c.consulta = QString::fromUtf8(kConsultaUF);
    c.largura = 4;
    return c;
}

DefCampo somenteLeitura(DefCampo c)
{
    // Taking the definition by value lets this wrap any other helper, as in
    // somenteLeitura(texto("Nome", "Nome")), and return the changed copy.
    c.somenteLeitura = true;
    return c;
}

DefCampo anexoPdf(const QString &coluna, const QString &rotulo, qint64 limiteBytes, const QString &titulo)
{
    // Always on a line of its own (quebra true). A limiteBytes of zero or less makes EditorAnexo
    // fall back to its 5000000-byte limit.
    DefCampo c = campo(coluna, rotulo, TipoCampo::Anexo, true);
    c.limiteBytes = limiteBytes;
    c.tituloAnexo = titulo;
    return c;
}

QStringList ColunasDe(const QList<DefGrupo> &grupos, const QStringList &extras)
{
    // Order is kept: group columns come first in group and field order, then the extras. Fields
    // with an empty coluna are skipped. Matching ignores case, so "Nome" followed by "NOME" gives
    // one entry, spelled as first seen.
    QStringList r;
    for (const DefGrupo &g : grupos)
        for (const DefCampo &c : g.campos)
            if (!c.coluna.isEmpty() && !r.contains(c.coluna, Qt::CaseInsensitive))
                r << c.coluna;
    // Each extra is appended only when no edited column or earlier extra already names it,
    // compared without case.
    for (const QString &e : extras)
        if (!r.contains(e, Qt::CaseInsensitive))
            r << e;
    return r;
}

bool EhIgual(const QVariant &v, int n)
{
    // Equality is decided on InteiroDe's conversion of the value, not on the variant's stored
    // type.
    return InteiroDe(v) == n;
}

// --- address block ----------------------------------------------------------------------

QList<DefCampo> CamposEndereco(const ColunasEndereco &c)
{
    // Because parametro names the block's UF column, EditorCombo does not load this list when it
    // is built; the list fills only when Recarregar receives the chosen state.
    DefCampo municipio = campo(c.municipio, QStringLiteral("Município"), TipoCampo::Lookup);
    municipio.consulta = QString::fromUtf8(kConsultaMunicipios);
    municipio.parametro = c.uf;
    municipio.caixa = Caixa::Alta;
    municipio.largura = 32;
    DefCampo caixaPostal = texto(c.caixaPostal, QStringLiteral("Caixa Postal"), Caixa::Alta, true);
    // The list order is the screen order, and each entry with quebra true starts a new line. That
    // gives four lines: street, number and complement; Bairro, UF and Município; Cep, phone and
    // fax; then the P.O. box, its Cep and its UF.
    return {
        texto(c.logradouro, QStringLiteral("Logradouro")),
        texto(c.numero, QStringLiteral("Número")),
        texto(c.complemento, QStringLiteral("Complemento")),
        texto(c.bairro, QStringLiteral("Bairro"), Caixa::Alta, true),
        uf(c.uf, QStringLiteral("UF")),
        municipio,
        campo(c.cep, QStringLiteral("Cep"), TipoCampo::Cep, true),
        campo(c.telefone, QStringLiteral("Telefone"), TipoCampo::Telefone),
        campo(c.fax, QStringLiteral("Fax"), TipoCampo::Telefone),
        caixaPostal,
        campo(c.cepCaixaPostal, QStringLiteral("Cep Cx.Postal"), TipoCampo::Cep),
        uf(c.ufCaixaPostal, QStringLiteral("UF CP")),
    };
}

RegraCampo RegraMunicipio(const ColunasEndereco &c)
{
    // The condition reads the UF value: any text that is not blank after trimming enables the
    // municipality field. A blank value, or a null one (whose toString is empty), disables it.
    return RegraCampo{c.uf, [](const QVariant &v) { return !v.toString().trimmed().isEmpty(); }, {c.municipio}, true};
}

// --- section bases ----------------------------------------------------------------------

QLabel *AdicionarLinkObservacoes(TCustomZelpaChildForm *secao)
{
    // The label belongs to the section body. Its href is never followed: any activation of the
    // link just calls MostrarObservacoesExistentes on the section.
    auto *l = new RotuloFluxo(QString::fromUtf8(kLinkObservacoes), secao->Corpo());
    l->setObjectName(QStringLiteral("lbLinkObservacoes"));
    // The section is the connection's context object, so the connection ends when the section is
    // destroyed.
    QObject::connect(l, &QLabel::linkActivated, secao, [secao] { secao->MostrarObservacoesExistentes(); });
    secao->LayoutCorpo()->addWidget(l);
    return l;
}

TSecaoFormulario::TSecaoFormulario(const QString &titulo, const QString &tabela, const QList<DefGrupo> &grupos,
                                   const QList<RegraCampo> &regras, bool comLinkObservacoes, QWidget *parent,
                                   const QStringList &colunasLidas)
    : TCustomZelpaChildForm(parent)
{
    // Order matters here. The cache must exist and be the main data source before FormularioCampos
    // is built over it, and the optional notes link is added first so that it sits above the
    // fields.
    DefinirTitulo(titulo);
    tabela_ = new TabelaCache(tabela, ColunasDe(grupos, colunasLidas), this);
    DefinirMainDataSource(tabela_);
    if (comLinkObservacoes)
        lbLinkObservacoes = AdicionarLinkObservacoes(this);
    formulario_ = new FormularioCampos(grupos, tabela_, regras, Corpo());
    LayoutCorpo()->addWidget(formulario_);
    // The stretch after the form keeps the fields at the top when the section body is taller than
    // they are.
    LayoutCorpo()->addStretch();
}

namespace {
// The detail panel's columns and the extras come first, then the grid's own columns. Grid columns
// with calculo set are left out of the list that is read.
QStringList colunasDaGrade(const DefGrade &g, const QStringList &extras)
{
    QStringList r = ColunasDe(g.detalhe, extras);
    for (const ColunaGrade &c : g.colunas)
        if (!c.coluna.isEmpty() && !c.calculo && !r.contains(c.coluna, Qt::CaseInsensitive))
            r << c.coluna;
    return r;
}
} // namespace

TSecaoLista::TSecaoLista(const QString &titulo, const QString &tabela, const DefGrade &grade, QWidget *parent,
                         const QStringList &colunasLidas)
    : TCustomZelpaChildForm(parent)
{
    DefinirTitulo(titulo);
    linhas_ = new TabelaCache(tabela, colunasDaGrade(grade, colunasLidas), this);
    // A long list shows its first rows at once; the rest arrives while idle.
    linhas_->DefinirLeituraEmPartes(500);
    // The rows cache becomes the section's main data source before the grid is built over it.
    DefinirMainDataSource(linhas_);
    grade_ = new GradeEditavel(grade, linhas_, Corpo());
    grade_->setObjectName(QStringLiteral("lista"));
    LayoutCorpo()->addWidget(grade_, 1);
    // The grid gets stretch factor 1, so it takes spare height while it is shown.
    LayoutCorpo()->addStretch();      // takes the room while the question hides the list
}

void TSecaoLista::DefinirPergunta(const QString &tabelaRespostas, const DefCampo &pergunta)
{
    // A second cache over the answers table that reads only the question's column.
    // AdicionarConjunto registers it with the section, and the grid gets it so it can show the
    // question above the rows.
    respostas_ = new TabelaCache(tabelaRespostas, {pergunta.coluna}, this);
    AdicionarConjunto(respostas_);
    grade_->DefinirPergunta(respostas_, pergunta);
}

void TSecaoLista::AbrirDados(int idPrestacao)
{
    // The base class opens the main rows cache first, and then the answers cache for the same
    // report. The grid refresh comes after both so that it sees the rows and the answer together.
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    if (respostas_)
        AbrirConjunto(respostas_, idPrestacao, true);
    grade_->AtualizarGrade();
    AtualizarBotoes();
}

void TSecaoLista::GravarDados()
{
    // After the base class saves, the grid is refreshed to show the rows as stored.
    TCustomZelpaChildForm::GravarDados();
    grade_->AtualizarGrade();
}
