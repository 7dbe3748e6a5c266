// The organisation's purpose and areas of activity, and the public titles
// and registrations it holds.

#include "sections/registration/gestao.h"

#include "app/acessibilidade.h"
#include "app/layout_fluxo.h"
#include "store/dados.h"
#include "store/indice.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Converts UTF-8 literals so accented captions such as "Áreas" keep their characters.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Three-character ids such as "14." are bold, and so are "011." and "012." even though they have
// four characters. A longer id such as "0111." stays plain.
bool areaEmNegrito(const QString &id)
{
    return id.size() == 3 || id == QLatin1String("011.") || id == QLatin1String("012.");
}

// Indents only in the full list (recuo true), and only ids of four or more characters, excluding
// "011." and "012.", which stay flush like the bold ones. The id is kept under Qt::UserRole, so
// callers get the id, not the displayed (possibly indented) text.
QListWidgetItem *itemArea(const QString &id, const QString &nome, bool recuo)
{
    const bool indentar = recuo && id.size() >= 4 && id != QLatin1String("011.") && id != QLatin1String("012.");
    auto *i = new QListWidgetItem(indentar ? QStringLiteral("  ") + nome : nome);
    i->setData(Qt::UserRole, id);
    if (areaEmNegrito(id)) {
        QFont f = i->font();
        f.setBold(true);
        i->setFont(f);
    }
    return i;
}

} // namespace

// Combines a one-row form on DadosCadastrais with a second cached table, ContasAreas, which holds
// one row per chosen secondary area. The two lists are built by hand below the form and read from
// and write to areas_ through AdicionarArea, RemoverArea and mostrarEscolhidas.
TscfFinalidade::TscfFinalidade(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfFinalidade"), QStringLiteral("DadosCadastrais"),
          {{QStringLiteral("gbMissao"), QString(),
            {[] {
                 DefCampo c = campo(QStringLiteral("Missao"), s("Propósito da Organização"), TipoCampo::Memo);
                 c.linhasMemo = 5;
                 return c;
             }(),
             [] {
                 DefCampo c = campo(QStringLiteral("PrincipalAreaAtuacao"), s("Atividade Principal/Predominante"),
                                    TipoCampo::Lookup, true);
                 // The LIKE '%.' filter keeps only idConta values ending in a dot, while the full
                 // list in AbrirDados reads PlanoAreas unfiltered.
                 c.consulta = QStringLiteral("SELECT idConta, Nome FROM PlanoAreas WHERE idConta LIKE '%.' "
                                             "ORDER BY idConta");
                 return c;
             }(),
             texto(QStringLiteral("PrincipalAreaOutra"), s("Descrição suscinta"), Caixa::Alta, true)}}},
          {{QStringLiteral("PrincipalAreaAtuacao"), [](const QVariant &v) { return v.toString() == QLatin1String("14."); },
            {QStringLiteral("PrincipalAreaOutra")}, false}},
          true, parent)
{
    setObjectName(QStringLiteral("scfFinalidade"));
    // Keyed by IdArea and ordered by it. Registered with the section through AdicionarConjunto,
    // and opened separately in AbrirDados.
    areas_ = new TabelaCache(QStringLiteral("ContasAreas"), {QStringLiteral("IdArea")}, this);
    DefConsulta q;
    q.ordem = QStringLiteral("t.IdArea");
    areas_->DefinirConsulta(q);
    AdicionarConjunto(areas_);

    auto *dupla = new QWidget(Corpo());
    dupla->setObjectName(QStringLiteral("pnAreas"));
    auto *h = new QHBoxLayout(dupla);
    h->setContentsMargins(0, 0, 0, 0);
    auto *esq = new QVBoxLayout;
    auto *rotuloTodas = new RotuloFluxo(s("Todas as Áreas de Atuação"), dupla);
    rotuloTodas->setWordWrap(true);
    esq->addWidget(rotuloTodas);
    lbTodas = new QListWidget(dupla);
    lbTodas->setObjectName(QStringLiteral("lbTodas"));
    rotuloTodas->setBuddy(lbTodas);
    esq->addWidget(lbTodas);
    auto *meio = new QVBoxLayout;
    auto *btAdicionar = new QPushButton(QStringLiteral(">"), dupla);
    btAdicionar->setObjectName(QStringLiteral("btAdicionar"));
    btAdicionar->setToolTip(s("Incluir a área escolhida"));
    auto *btRemover = new QPushButton(QStringLiteral("<"), dupla);
    btRemover->setObjectName(QStringLiteral("btRemover"));
    btRemover->setToolTip(s("Retirar a área escolhida"));
    meio->addStretch();
    meio->addWidget(btAdicionar);
    meio->addWidget(btRemover);
    meio->addStretch();
    auto *dir = new QVBoxLayout;
    auto *rotuloEscolhidas =
        new RotuloFluxo(s("Outras Áreas de Atuação da Organização ou áreas Secundárias de Atuação"), dupla);
    rotuloEscolhidas->setWordWrap(true);
    dir->addWidget(rotuloEscolhidas);
    lbEscolhidas = new QListWidget(dupla);
    lbEscolhidas->setObjectName(QStringLiteral("lbEscolhidas"));
    rotuloEscolhidas->setBuddy(lbEscolhidas);
    dir->addWidget(lbEscolhidas);
    // Both lists share the width equally and wrap long area names.
    for (QListWidget *lista : {lbTodas, lbEscolhidas}) {
        // Each list's accessible name comes from the caption placed above it, so the two names
        // stay in step with the visible captions.
        lista->setAccessibleName(LegendaComoNome(lista == lbTodas ? rotuloTodas->text() : rotuloEscolhidas->text()));
        lista->setWordWrap(true);
        lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lista->setMinimumWidth(120);
        // With the Ignored horizontal policy and stretch 1 on both outer columns below, the lists
        // split the free width equally whatever the length of their items. The 120 minimum keeps
        // either list from collapsing.
        lista->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    }
    h->addLayout(esq, 1);
    h->addLayout(meio);
    h->addLayout(dir, 1);
    dupla->setMinimumHeight(260);
    LayoutCorpo()->addWidget(dupla, 1);

    // Shared by the ">" button and a double-click in the full list. With no current item nothing
    // happens, and AdicionarArea receives the id from Qt::UserRole, never the indented caption.
    const auto adicionar = [this] {
        if (QListWidgetItem *i = lbTodas->currentItem())
            AdicionarArea(i->data(Qt::UserRole).toString());
    };
    connect(btAdicionar, &QPushButton::clicked, this, adicionar);
    connect(lbTodas, &QListWidget::itemDoubleClicked, this, adicionar);
    connect(btRemover, &QPushButton::clicked, this, [this] { RemoverArea(); });
}

// The plan of areas is read only while plano_ is empty, so it loads on the first open and is
// reused afterwards. If that query fails or returns nothing, plano_ stays empty and the next open
// tries again. The chosen areas are reopened for the report every time, and the right-hand list is
// rebuilt from them.
void TscfFinalidade::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    if (plano_.isEmpty()) {
        QSqlQuery q(Dados().db());
        if (q.exec(QStringLiteral("SELECT idConta, Nome FROM PlanoAreas ORDER BY idConta")))
            while (q.next())
                plano_ << qMakePair(q.value(0).toString(), q.value(1).toString());
        lbTodas->clear();
        for (const auto &p : plano_)
            lbTodas->addItem(itemArea(p.first, p.second, true));
        if (lbTodas->count())
            lbTodas->setCurrentRow(0);
    }
    AbrirConjunto(areas_, idPrestacao, false);
    mostrarEscolhidas();
}

// Rebuilds the chosen list from areas_ in row order, stores each row index under Qt::UserRole + 1,
// and then restores the previous selection clamped to the new size. For example, with row 2
// selected and one area removed, the count is 2 and qBound(0, 2, 1) selects row 1. With nothing
// selected before (-1), row 0 is chosen.
void TscfFinalidade::mostrarEscolhidas()
{
    const int atual = lbEscolhidas->currentRow();
    lbEscolhidas->clear();
    for (int i = 0; i < areas_->Linhas(); ++i) {
        const QString id = areas_->Valor(i, QStringLiteral("IdArea")).toString();
        QString nome = id;
        // A linear scan of the plan. If the id is missing from it, the raw id is shown as the
        // name.
        for (const auto &p : plano_)
            if (p.first == id)
                nome = p.second;
        QListWidgetItem *it = itemArea(id, nome, false);
        it->setData(Qt::UserRole + 1, i);
        lbEscolhidas->addItem(it);
    }
    if (lbEscolhidas->count())
        lbEscolhidas->setCurrentRow(qBound(0, atual, lbEscolhidas->count() - 1));
}

// Refuses a duplicate id with a beep and a false result, leaving areas_ untouched. Otherwise it
// appends a row, writes IdArea right after Anexar and before the rebuild, so the rebuilt list
// already shows the new area, and then selects the last item.
bool TscfFinalidade::AdicionarArea(const QString &idConta)
{
    for (int i = 0; i < areas_->Linhas(); ++i)
        if (areas_->Valor(i, QStringLiteral("IdArea")).toString() == idConta) {
            QApplication::beep();
            return false;
        }
    areas_->Anexar();
    areas_->DefinirValor(QStringLiteral("IdArea"), idConta);
    mostrarEscolhidas();
    lbEscolhidas->setCurrentRow(lbEscolhidas->count() - 1);
    AtualizarBotoes();
    return true;
}

// Deletes by the row index stored in the item. That index goes stale once any row is removed,
// which is why mostrarEscolhidas rebuilds all items straight after Excluir.
void TscfFinalidade::RemoverArea()
{
    QListWidgetItem *i = lbEscolhidas->currentItem();
    if (!i)
        return;
    areas_->Excluir(i->data(Qt::UserRole + 1).toInt());
    mostrarEscolhidas();
    AtualizarBotoes();
}

// The list is rebuilt only when the base save reports no error. After a failed save, the list
// keeps showing the unsaved state.
void TscfFinalidade::GravarDados()
{
    TSecaoFormulario::GravarDados();
    if (UltimoErro().isEmpty())
        mostrarEscolhidas();
}

// --- registrations ---------------------------------------------------------------------

namespace {

// One entry per CEBAS area: the tick-box column, its PDF column, the tick-box caption and the
// viewer title. gruposRegistros, regrasRegistros and GravarDados all walk this table, so an area
// added here gets its field, its rule and its clean-up together.
struct AreaCebas {
    const char *marca, *pdf, *rotulo, *visor;
};
const AreaCebas kCebas[] = {
    {"CFAssSocial", "CebasAssSocpdf", "Ass. Social", "Certificado CEBAS Assistência Social"},
    {"CFEducacao", "CebasEducPdf", "Educação", "Certificado CEBAS Educação"},
    {"CFSaude", "CebasSaudePdf", "Saúde", "Certificado CEBAS Saúde"},
};

// Three tick boxes (Federal, Estadual, Municipal) over the given column names. It is used for DUP,
// OSCIP and OS.
QList<DefCampo> esferas(const char *f, const char *e, const char *m)
{
    return {campo(QString::fromLatin1(f), QStringLiteral("Federal"), TipoCampo::Marcador),
            campo(QString::fromLatin1(e), QStringLiteral("Estadual"), TipoCampo::Marcador),
            campo(QString::fromLatin1(m), QStringLiteral("Municipal"), TipoCampo::Marcador)};
}

QList<DefGrupo> gruposRegistros()
{
    QList<DefCampo> cebas;
    for (const AreaCebas &a : kCebas) {
        cebas << campo(QString::fromLatin1(a.marca), s(a.rotulo), TipoCampo::Marcador, true);
        // CEBAS certificates are capped at 5000000, lower than the 15000000 of the balance
        // attachments, and have no caption of their own.
        DefCampo pdf = anexoPdf(QString::fromLatin1(a.pdf), QString(), 5000000, s(a.visor));
        pdf.quebra = false;   // beside its tick box
        pdf.legendaAnexar = QStringLiteral("Anexar");
        pdf.legendaVer = QStringLiteral("Ver");
        pdf.legendaExcluir.clear();
        cebas << pdf;
    }
    DefCampo caracteristica = opcoes(QStringLiteral("Caracteristica"),
                                     s("A Associação ou Fundação caracteriza-se como uma Organização?"),
                                     {{s("Comunitária"), 1},
                                      {QStringLiteral("De Apoio"), 2},
                                      {QStringLiteral("Empresarial"), 3},
                                      {s("Familiar com gestão profissional"), 4},
                                      {s("Familiar com gestão familiar"), 5},
                                      {s("Gestora de fundo patrimonial"), 6},
                                      {QStringLiteral("Independente"), 7},
                                      {s("Pública de direito privado"), 8},
                                      {QStringLiteral("Outra"), 9}});
    caracteristica.vertical = true;
    return {
        {QStringLiteral("gbCebasPergunta"), QString(),
         {opcoes(QStringLiteral("CertificadoFilantropia"),
                 s("Certificado de Entidade Beneficente de Assist. Social(CEBAS)?"), OpcoesSimNao())}},
        {QStringLiteral("gbCebas"), s("Diário Oficial com deferimento da certificação ou renovação do CEBAS =>"), cebas},
        {QStringLiteral("gbDupPergunta"), QString(),
         {opcoes(QStringLiteral("DUP"), s("Declaração de Utilidade Pública?"), OpcoesSimNao())}},
        {QStringLiteral("gbDup"), QString(), esferas("DUPFederal", "DUPEstadual", "DUPMunicipal")},
        {QStringLiteral("gbOscipPergunta"), QString(),
         {opcoes(QStringLiteral("OSCIP"), s("Qualificação como OSCIP?"), OpcoesSimNao())}},
        {QStringLiteral("gbOscip"), QString(), esferas("OSCIPLegFederal", "OSCIPLegEstadual", "OSCIPLegMunicipal")},
        {QStringLiteral("gbOsPergunta"), QString(),
         {opcoes(QStringLiteral("OrgSocial"), s("Qualificação como Organização Social (OS)?"), OpcoesSimNao())}},
        {QStringLiteral("gbOs"), QString(), esferas("OSLegFederal", "OSLegEstadual", "OSLegMunicipal")},
        {QStringLiteral("gbIncentivo"), QString(),
         {opcoes(QStringLiteral("IncentivoFiscal"),
                 s(" A Organização tem projeto(s) aprovado(s) para captação de recursos via leis de incentivo "
                   "fiscal?  "),
                 OpcoesSimNao())}},
        {QStringLiteral("gbOutrosPergunta"), QString(),
         {opcoes(QStringLiteral("OutrosReg"), s("Possui outros Registros, Qualificações, Títulos, Credenciamentos?"),
                 OpcoesSimNao())}},
        {QStringLiteral("pnCaracteristica"), QString(),
         {caracteristica, texto(QStringLiteral("CaracteristicaOutro"), QStringLiteral("Especifique"), Caixa::Alta, true)}},
    };
}

// Each yes/no question ties its details group to the answer 1, "Outra" (code 9) ties the free-text
// field, and each CEBAS tick ties its PDF. IncentivoFiscal has no rule, and OutrosReg is handled
// by the signal connection in the constructor, because its panel is not a form group.
QList<RegraCampo> regrasRegistros()
{
    const auto sim = [](const QVariant &v) { return EhIgual(v, 1); };
    QList<RegraCampo> r = {
        {QStringLiteral("CertificadoFilantropia"), sim, {QStringLiteral("gbCebas")}, false},
        {QStringLiteral("DUP"), sim, {QStringLiteral("gbDup")}, false},
        {QStringLiteral("OSCIP"), sim, {QStringLiteral("gbOscip")}, false},
        {QStringLiteral("OrgSocial"), sim, {QStringLiteral("gbOs")}, false},
        {QStringLiteral("Caracteristica"), [](const QVariant &v) { return EhIgual(v, 9); },
         {QStringLiteral("CaracteristicaOutro")}, false},
    };
    for (const AreaCebas &a : kCebas)
        r << RegraCampo{QString::fromLatin1(a.marca), sim, {QString::fromLatin1(a.pdf)}, false};
    return r;
}

} // namespace

TscfRegistros::TscfRegistros(QWidget *parent)
    : TSecaoFormulario(LegendaDaClasse("TscfRegistros"), QStringLiteral("DadosCadastrais"), gruposRegistros(),
                       regrasRegistros(), true, parent,
                       {QStringLiteral("CredenciamentoMEC"), QStringLiteral("CredenciamentoMCT"), QStringLiteral("CNAS"),
                        QStringLiteral("Rouanet"), QStringLiteral("ModalidadePRONAC"), QStringLiteral("ModalidadeFNC"),
                        QStringLiteral("ModalidadeAudiovisual"), QStringLiteral("ModalidadeEstadual"),
                        QStringLiteral("ModalidadeMunicipal")})
{
    setObjectName(QStringLiteral("scfRegistros"));
    // Other registrations live in their own table, DadosRegistros, keyed by the Registro text,
    // with one row per entry typed into the grid.
    registros_ = new TabelaCache(QStringLiteral("DadosRegistros"), {QStringLiteral("Registro")}, this);
    DefGrade g;
    ColunaGrade c{QStringLiteral("Registro"), QStringLiteral("Registro")};
    c.caixa = Caixa::Alta;
    g.colunas = {c};
    // Delete-all and paste are disabled, and rows are not saved when the cursor moves between
    // them. A pending row therefore reaches registros_ only through PostarLinha in GravarDados.
    g.excluirTudo = g.colar = false;
    g.gravarAoMudarLinha = false;
    auto *pn = new QWidget(Corpo());
    pn->setObjectName(QStringLiteral("pnOutrosRegistros"));
    auto *l = new QVBoxLayout(pn);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new RotuloFluxo(s("Liste aqui todos os outros Registros, Qualificações, Títulos, Credenciamentos que a "
                                  "Organização possui.  "),
                            pn));
    grade_ = new GradeEditavel(g, registros_, pn);
    grade_->setMinimumHeight(140);
    l->addWidget(grade_);
    // Places the panel directly under the OutrosReg question when the form uses a vertical layout.
    // If the group isn't in that layout, indexOf gives -1 and the panel goes first. With any other
    // layout it is appended to the body.
    if (auto *vl = qobject_cast<QVBoxLayout *>(formulario_->layout()))
        vl->insertWidget(vl->indexOf(formulario_->Grupo(QStringLiteral("gbOutrosPergunta"))) + 1, pn);
    else
        LayoutCorpo()->addWidget(pn);
    AdicionarConjunto(registros_);
    // Keeps the panel in step while the user edits OutrosReg, compared case-insensitively.
    // AbrirDados sets the initial state when a report is opened.
    connect(formulario_, &FormularioCampos::campoAlterado, this, [this, pn](const QString &chave, const QVariant &v) {
        if (chave.compare(u"OutrosReg", Qt::CaseInsensitive) == 0)
            pn->setVisible(EhIgual(v, 1));
    });
}

// The panel shows only when the table has a row and OutrosReg is 1, so a report with no row hides
// it. pnCaracteristica depends on the report's year: for example, 2019 shows it and 2018 hides it.
void TscfRegistros::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    AbrirConjunto(registros_, idPrestacao, false);
    grade_->AtualizarGrade();
    if (QWidget *pn = findChild<QWidget *>(QStringLiteral("pnOutrosRegistros")))
        pn->setVisible(tabela_->Linhas() && EhIgual(tabela_->Valor(QStringLiteral("OutrosReg")), 1));
    if (QWidget *g = formulario_->Grupo(QStringLiteral("pnCaracteristica")))
        g->setVisible(Prestacao().AnoPrestacao > 2018);
}

// Posts any row still being edited in the grid first, so it is part of this save.
void TscfRegistros::GravarDados()
{
    grade_->PostarLinha();
    if (tabela_->Linhas() && HaAlteracoes()) {
        // The "other" text goes with "Outra" only; a certificate goes with its ticked area only.
        if (InteiroDe(tabela_->Valor(QStringLiteral("Caracteristica"))) != 9
            && !tabela_->Valor(QStringLiteral("CaracteristicaOutro")).isNull())
            tabela_->DefinirValor(QStringLiteral("CaracteristicaOutro"), QVariant(), OrigemValor::Programa);
        for (const AreaCebas &a : kCebas)
            if (!EhIgual(tabela_->Valor(QString::fromLatin1(a.marca)), 1)
                && !tabela_->Valor(QString::fromLatin1(a.pdf)).isNull())
                tabela_->DefinirValor(QString::fromLatin1(a.pdf), QVariant(), OrigemValor::Programa);
    }
    TSecaoFormulario::GravarDados();
}
