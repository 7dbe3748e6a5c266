/*
 * Builds and registers the report's financial sections. Most of them are plain forms: each one is
 * a list of field groups (DefGrupo) handed to TSecaoFormulario together with a table name.
 * TscfPorte adds guidance text and watches the employee count, and TscfOrcamento decides on each
 * load whether the application tab is shown and how its labels read. TscfRecursosHumanos is built
 * by hand: it reads the answers through a cache joined with the question plan, draws one block per
 * question and saves a block whenever its answer or values change. RegistrarSecoesFinanceiras then
 * maps each section's class name to a factory, building the list sections from the
 * DefFinanciamento declarations.
 */
#include "sections/financial/secoes_financeiras.h"

#include "app/layout_fluxo.h"
#include "app/principal.h"
#include "sections/financial/dotacao.h"
#include "sections/financial/financiamento.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/indice.h"
#include "text/texto.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QButtonGroup>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Registers a factory under the class name that builds a T with the given parent. T must therefore
// be constructible from a QWidget pointer.
template <typename T>
void registrar(const char *classe)
{
    RegistrarSecao(QString::fromLatin1(classe), [](QWidget *pai) -> TCustomZelpaChildForm * { return new T(pai); });
}

// A currency editor for the column with the given caption. Every amount in these forms is declared
// through this helper, so all of them pass the same fourth argument to campo.
DefCampo moeda(const QString &coluna, const QString &rotulo)
{
    return campo(coluna, rotulo, TipoCampo::Moeda, true);
}

// A multi-line editor. The tipo argument picks a plain or a formatted memo, and linhas sets its
// height in text lines, six unless stated.
DefCampo memo(const QString &coluna, const QString &rotulo, TipoCampo tipo = TipoCampo::Memo, int linhas = 6)
{
    DefCampo c = campo(coluna, rotulo, tipo, true);
    c.linhasMemo = linhas;
    return c;
}

// Appends fixed guidance text to the named group. If the group is not found, or it has no layout,
// nothing is added.
void adicionarTextos(FormularioCampos *f, const QString &grupo, const QStringList &linhas)
{
    QWidget *g = f->Grupo(grupo);
    if (!g || !g->layout())
        return;
    // One label on a line of its own, the guidance lines under each other.
    auto *lb = new QLabel(linhas.join(u'\n'), g);
    // Added at the end of the group's layout, so the text sits below the editors the group already
    // holds.
    g->layout()->addWidget(lb);
}

// --- declarations of the plain forms ------------------------------------------------------

QList<DefGrupo> gruposPorte()
{
    // The answer is stored as 1 for Caixa and 2 for Competência.
    DefCampo regime = opcoes(QStringLiteral("RegimeContabil"),
                             QStringLiteral("A Organização, nas alterações no Ativo ou Passivo e no reconhecimento de "
                                            "suas Receitas e Despesas, no ano-base, adotou o seguinte regime contábil:"),
                             {{QStringLiteral("Caixa"), 1}, {QStringLiteral("Competência"), 2}});
    // Has no caption of its own, because the question is carried by the group's title. Its three
    // choices are stored as 1, 2 and 3.
    DefCampo sped = opcoes(QStringLiteral("AdotaSped"), QString(),
                           {{QStringLiteral("Obrigada a adotar e apresentar o SPED"), 1},
                            {QStringLiteral("Não é obrigada a adotar o SPED"), 2},
                            {QStringLiteral("Não é obrigada a adotar o SPED mas, apresenta de forma facultativa"), 3}});
    // The long choice texts are stacked under each other rather than placed side by side.
    sped.vertical = true;
    // The names gbEmpregados and gbEmpregadosFim are looked up again in TscfPorte's constructor to
    // attach the guidance lines. Renaming them here silently drops that text.
    return {
        {QStringLiteral("gbEmpregados"), QStringLiteral(" Empregados "),
         {campo(QStringLiteral("NumeroEmpregados"),
                QStringLiteral("Número de empregados com vínculo empregatício no ano-base"), TipoCampo::Inteiro, true)}},
        {QStringLiteral("gbEmpregadosFim"), QString(),
         {campo(QStringLiteral("NumeroEmpregadosFim"),
                QStringLiteral("Número de empregados com vínculo empregatício em 31/12 do ano-base"),
                TipoCampo::Inteiro, true)}},
        {QStringLiteral("gbRegime"), QStringLiteral(" Regime Contábil "), {regime}},
        {QStringLiteral("gbSped"),
         QStringLiteral("Quanto ao Sistema Público de Escrituração Digital (SPED), a Organização, com base na "
                        "legislação em vigor é:"),
         {sped}},
    };
}

QList<DefGrupo> gruposTributos()
{
    // Pairs of caption and column, in display order.
    const QList<QPair<const char *, const char *>> t = {
        {"IRPJ - Imposto sobre a renda das pessoas jurídicas", "IRPJ_V"},
        {"IR.Aplic.Financ - Imposto sobre a renda de aplicação financeira", "IR_APLIC_FIN_V"},
        {"IOF - Imposto sobre operações de crédito", "IOF_V"},
        {"ITR - Imposto sobre a propriedade territorial rural", "ITR_V"},
        {"II - Imposto sobre a Importação", "II_V"},
        {"IE - Imposto sobre a exportação", "IE_V"},
        {"IPI - Imposto sobre produtos industrializados", "IPI_V"},
        {"ICMS - Imposto sobre circulação de mercadorias e serviços", "ICMS_V"},
        {"ITCMD -  Imposto de Transmissão Causa Mortis e Doação", "ITCMD_V"},
        {"IPVA -  Imposto sobre a Propriedade de Veículos Automotores", "IPVA_V"},
        {"ISS - Imposto sobre serviços de qualquer natureza", "ISS_V"},
        {"ITBI - Imposto sobre transmissão de bens imóveis", "ITBI_V"},
        {"INSS Patronal - Contribuição Social sobre a Folha de Pagamento", "INSSPATRONAL_V"},
        {"CSLL - Contribuição Social sobre o Lucro Líquido", "CSLL_N"},
        {"PIS - Programa de Integração Social", "PIS_V"},
        {"COFINS - Contribuição para o Financiamento da Seguridade Social", "COFINS_V"},
    };
    QList<DefCampo> campos;
    // Each pair becomes a currency editor in the order listed, with the caption converted from
    // UTF-8 and the column name from Latin-1.
    for (const auto &[rotulo, coluna] : t)
        campos << moeda(QString::fromLatin1(coluna), QString::fromUtf8(rotulo));
    // The first group only shows the prompt and has no fields. The second holds every amount and
    // carries a fourth string, the same member gruposOrcamento fills with tab captions.
    return {{QStringLiteral("gbPrompt"), QStringLiteral("Informe o valor recolhido no ano-base"), {}},
            {QStringLiteral("gbTributos"), QString(), campos,
             QStringLiteral("Tributos (impostos, taxas e contribuições)")}};
}

QList<DefGrupo> gruposNotas()
{
    // The caption ends in "de ", so the year typed here reads as the end of that sentence.
    DefCampo ano = campo(QStringLiteral("AnoNotasExpl"),
                         QStringLiteral("Notas Explicativas da Administração às Demonstrações Contábeis ao ano-base de "),
                         TipoCampo::Codigo);
    // Narrowed to four characters, enough for a year.
    ano.largura = 4;
    // The notes themselves are a plain memo 14 lines high. The attachments field is a formatted
    // memo, which is where pasted images go.
    return {{QStringLiteral("gbAno"), QString(), {ano}},
            {QStringLiteral("gbNotas"), QStringLiteral(". Texto não formatado."),
             {memo(QStringLiteral("NotasExplicativas"), QString(), TipoCampo::Memo, 14)}},
            {QStringLiteral("gbArquivos"), QString(),
             {memo(QStringLiteral("ArqsNotasExplicativas"),
                   QStringLiteral("Inclusão de imagens: copie uma figura (de um documento, planilha ou página) "
                                  "ou um arquivo de imagem (PNG, JPEG, BMP ou GIF) e cole no campo abaixo com "
                                  "<ctrl V>. Arquivos de outros tipos (word, excel, pdf) não são colados: copie "
                                  "deles o texto ou a figura."),
                   TipoCampo::MemoRtf, 6)}}};
}

// A single formatted memo, 18 lines high, that takes both text and images.
QList<DefGrupo> gruposPlanoContas()
{
    return {{QStringLiteral("gbPlano"),
             QString(),
             {memo(QStringLiteral("PlanoContas"),
                   QStringLiteral("Remeta, no espaço abaixo, o seu Plano de Contas Contábil e, se houver, o manual de "
                                  "contabilização ou descrição das contas em uma das seguintes formas:\n"
                                  "    -> Copie (Editar-Copiar ou <ctrl C>) o texto e Cole (<ctrl V>) \n"
                                  "    -> OU Copie uma figura ou um arquivo de imagem (PNG, JPEG, BMP ou GIF) e Cole "
                                  "(<ctrl V>)\n"
                                  "    -> OU Digite diretamente o texto do relatório\n"
                                  "As imagens ficam no campo e saem na impressão dos dados. Arquivos de outros tipos "
                                  "(word, excel, pdf) não são colados: copie deles o texto ou a figura."),
                   TipoCampo::MemoRtf, 18)}}};
}

// Used both as the caption of the application group's tab and by TscfOrcamento::AbrirDados to find
// that page. Changing the text in only one place breaks the lookup.
const QString kAbaAplicacao = QStringLiteral("Aplicação de recursos");

// Groups are spread over tabs by their fourth member. The first three go on "Orçamento do ano",
// the next two on the forecast tab and the last on the application tab, which AbrirDados may hide.
QList<DefGrupo> gruposOrcamento()
{
    const QString ano = QStringLiteral("Orçamento do ano");
    const QString prox = QStringLiteral("Previsão para o próximo ano");
    return {
        {QStringLiteral("gbReceitas"), QStringLiteral(" Receitas "),
         {moeda(QStringLiteral("ReceitasPrevistasAnt"),
                QStringLiteral("Receitas totais previstas, no ano-base anterior, para este ano")),
          moeda(QStringLiteral("RevisaoOrcamentariaRec"), QStringLiteral("Revisão orçamentária de receitas durante o ano")),
          moeda(QStringLiteral("ReceitasRealizadas"), QStringLiteral("Receitas totais realizadas neste ano"))},
         ano},
        {QStringLiteral("gbDespesas"), QStringLiteral(" Despesas "),
         {moeda(QStringLiteral("DespesasPrevistasAnt"),
                QStringLiteral("Despesas totais previstas, no ano-base anterior, para este ano")),
          moeda(QStringLiteral("RevisaoOrcamentariaDesp"), QStringLiteral("Revisão orçamentária de despesas durante o ano")),
          moeda(QStringLiteral("DespesasRealizadas"), QStringLiteral("Despesas totais realizadas neste ano"))},
         ano},
        {QStringLiteral("gbJustificativa"), QString(),
         {memo(QStringLiteral("Justificativa"), QStringLiteral("Justificativa das diferenças entre o previsto e o realizado"),
               TipoCampo::MemoRtf, 6)},
         ano},
        {QStringLiteral("gbPrevisao"), QStringLiteral(" Previsão de receitas e despesas "),
         {moeda(QStringLiteral("ReceitasPrevistasProx"), QStringLiteral("Receitas totais previstas para o próximo ano")),
          moeda(QStringLiteral("DespesasPrevistasProx"), QStringLiteral("Despesas totais previstas para o próximo ano"))},
         prox},
        {QStringLiteral("gbPlanos"), QString(),
         {memo(QStringLiteral("PlanosProjetos"), QStringLiteral("Indique os principais planos e projetos para o próximo ano"),
               TipoCampo::MemoRtf, 8)},
         prox},
        {QStringLiteral("gbAplicacao"), QStringLiteral(" Aplicação dos recursos "),
         {moeda(QStringLiteral("ValorAplicado"), QStringLiteral("Valor (R$)")),
          [] {
              // Built in a lambda only to keep it inline in the list; the field is returned
              // unchanged.
              DefCampo c = campo(QStringLiteral("PercentualAplicado"), QStringLiteral("Percentual"),
                                 TipoCampo::Percentual, true);
              return c;
          }()},
         kAbaAplicacao},
    };
}

// Three memos, one per governing body. The management one is taller, at 10 lines.
QList<DefGrupo> gruposGestao()
{
    return {
        {QStringLiteral("gbOrgaoSuperior"), QStringLiteral(" Reuniões do Órgão Superior "),
         {memo(QStringLiteral("ReuniaoOrgaoSuperior"),
               QStringLiteral("Relacionar as reuniões em Assembléia da Organização ocorridas no ano-base com uma "
                              "síntese das principais resoluções:"))}},
        {QStringLiteral("gbDeliberativo"), QStringLiteral(" Reuniões do Órgão Deliberativo "),
         {memo(QStringLiteral("ReuniaoConsSuperior"),
               QStringLiteral("Relacionar as reuniões deste órgão da Organização ocorridas no ano-base com uma síntese "
                              "das principais decisões:"))}},
        {QStringLiteral("gbGestao"), QStringLiteral(" Reuniões do Órgão de Gestão "),
         {memo(QStringLiteral("ReuniaoDiretoria"),
               QStringLiteral("Relacionar as reuniões da Diretoria da Organização ocorridas no ano-base com uma "
                              "síntese das principais decisões:"),
               TipoCampo::Memo, 10)}},
    };
}

// The tax-amount form over the table DadosOutros2.
class TscfTributosImunidade : public TSecaoFormulario
{
public:
    explicit TscfTributosImunidade(QWidget *pai)
        : TSecaoFormulario(QStringLiteral("Tributos Abrangidos pela Imunidade ou Isenção Tributária"),
                           QStringLiteral("DadosOutros2"), gruposTributos(), {}, false, pai)
    {
        setObjectName(QStringLiteral("scfTributosImunidade"));
    }
};

class TscfNotasExplicativas : public TSecaoFormulario
{
public:
    // The caption is taken from the class name through LegendaDaClasse rather than written here.
    explicit TscfNotasExplicativas(QWidget *pai)
        : TSecaoFormulario(LegendaDaClasse("TscfNotasExplicativas"),
                           QStringLiteral("DadosBalanco"), gruposNotas(), {}, false, pai)
    {
        setObjectName(QStringLiteral("scfNotasExplicativas"));
        // The Tab key types a tab in the notes.
        if (EditorCampo *e = formulario_->Editor(QStringLiteral("NotasExplicativas")))
            e->Widget()->setProperty("tabChangesFocus", false);
    }
};

class TscfPlanoContas : public TSecaoFormulario
{
public:
    explicit TscfPlanoContas(QWidget *pai)
        : TSecaoFormulario(LegendaDaClasse("TscfPlanoContas"), QStringLiteral("DadosOutros"),
                           gruposPlanoContas(), {}, false, pai)
    {
        setObjectName(QStringLiteral("scfPlanoContas"));
    }
};

class TscfAtividadesGestao : public TSecaoFormulario
{
public:
    // Its three meeting memos are stored in DadosCadastrais.
    explicit TscfAtividadesGestao(QWidget *pai)
        : TSecaoFormulario(QStringLiteral("Atividades desenvolvidas - Aspectos da Gestão"),
                           QStringLiteral("DadosCadastrais"), gruposGestao(), {}, false, pai)
    {
        setObjectName(QStringLiteral("scfAtividadesGestao"));
    }
};


} // namespace

// --- TscfPorte --------------------------------------------------------------------------

TscfPorte::TscfPorte(QWidget *parent)
    : TSecaoFormulario(QStringLiteral("Empregabilidade, Regime Contábil e SPED"), QStringLiteral("DadosBalanco"),
                       gruposPorte(), {}, false, parent)
{
    setObjectName(QStringLiteral("scfPorte"));
    // Guidance for both employee groups. The group names must match the ones declared in
    // gruposPorte.
    adicionarTextos(formulario_, QStringLiteral("gbEmpregados"),
                    {QStringLiteral(". Vínculo - relação empregatícia mantida pelo empregador durante o ano-base"),
                     QStringLiteral(". Indique o número de vínculos"),
                     QStringLiteral(". Se não houve empregados durante o ano-base, digite o número 0 (zero)")});
    adicionarTextos(formulario_, QStringLiteral("gbEmpregadosFim"),
                    {QStringLiteral(". Vínculo - relação empregatícia mantida pelo empregador em 31/12 do ano-base"),
                     QStringLiteral(". Indique o número de vínculos"),
                     QStringLiteral(". Se não houve empregados em 31/12 do ano-base, digite o número 0 (zero)")});
    // Every field change passes through aoAlterar, which acts on the employee count only.
    connect(formulario_, &FormularioCampos::campoAlterado, this, &TscfPorte::aoAlterar);
}

// Only the NumeroEmpregados field matters here, matched without regard to case, and a null value
// counts as 0. The report's EmpregadosPrestacao changes only when it crosses between zero and
// non-zero. For example, stored 0 and typed 5 stores 5 and rebuilds the index. Typing 8 afterwards
// keeps 5 and rebuilds nothing, so the stored number tells only whether there were employees.
void TscfPorte::aoAlterar(const QString &campo, const QVariant &valor)
{
    if (campo.compare(u"NumeroEmpregados", Qt::CaseInsensitive) != 0)
        return;
    const qint64 n = valor.isNull() ? 0 : ValorInteiro(valor.toString());
    int &e = Prestacao().EmpregadosPrestacao;
    if ((e == 0 && n > 0) || (e > 0 && n == 0)) {
        e = int(n);
        // The index is rebuilt only when the presence of employees flips, not on every new count.
        Q_EMIT reconstruirIndice();
    }
}

// --- TscfOrcamento ------------------------------------------------------------------------

TscfOrcamento::TscfOrcamento(QWidget *parent)
    : TSecaoFormulario(LegendaDaClasse("TscfOrcamento"), QStringLiteral("DadosOutros"), gruposOrcamento(), {}, false, parent)
{
    setObjectName(QStringLiteral("scfOrcamento"));
}

// Loads the form first, then decides whether the "Aplicação de recursos" tab is shown and how its
// two labels read.
void TscfOrcamento::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    // Queries run on the same database as the form's table.
    QSqlDatabase db = tabela_->Banco();
    const QString estado = Dados().IdUFEstado;
    QString sede;
    int outrosPais = 0;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT SedeUF, OutrosEnderecosPais FROM DadosCadastrais WHERE IdPrestacao = ?"));
        q.addBindValue(idPrestacao);
        // Without a DadosCadastrais row, sede stays empty and outrosPais stays 0. An empty sede
        // differs from any non-empty state code, so the first branch below is then taken.
        if (q.exec() && q.next()) {
            sede = q.value(0).toString();
            outrosPais = q.value(1).toInt();
        }
    }
    QString rotuloValor, rotuloPercentual;
    // The seat lies outside the program's state, so the labels name that state's acronym.
    if (sede != estado) {
        const QString sigla = Programa().SiglaEstado;
        rotuloValor = QStringLiteral("Valor (R$) de recursos do orçamento aplicado no Estado de ") + sigla;
        rotuloPercentual = QStringLiteral("Percentual dos recursos do orçamento aplicado no Estado de ") + sigla;
    } else if (outrosPais == 1) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM OutrosEnderecos WHERE IdPrestacao = ? AND "
                                 "COALESCE(UF, '') <> ? LIMIT 1"));
        q.addBindValue(idPrestacao);
        q.addBindValue(estado);
        if (q.exec() && q.next()) {
            rotuloValor = QStringLiteral("Valor (R$) de recursos do orçamento aplicado em outros Estados");
            rotuloPercentual = QStringLiteral("Percentual dos recursos do orçamento aplicado em outros Estados");
        }
    }
    // The tab is visible exactly when one of the branches above chose a label. In every other case
    // it is hidden.
    QTabWidget *abas = formulario_->Abas();
    QWidget *pagina = formulario_->Aba(kAbaAplicacao);
    if (abas)
        abas->setTabVisible(abas->indexOf(pagina), !rotuloValor.isEmpty());
    // The labels are found by the object names lbValorAplicado and lbPercentualAplicado. They are
    // replaced only when a new text was chosen; otherwise the declared captions stay.
    if (auto *lb = formulario_->findChild<QLabel *>(QStringLiteral("lbValorAplicado")); lb && !rotuloValor.isEmpty())
        lb->setText(rotuloValor);
    if (auto *lb = formulario_->findChild<QLabel *>(QStringLiteral("lbPercentualAplicado"));
        lb && !rotuloPercentual.isEmpty())
        lb->setText(rotuloPercentual);
}

// --- TscfRecursosHumanos ------------------------------------------------------------------

namespace {
// True when the text begins with T, t, Y or y, so "True" and "yes" count as set. An empty text,
// "1" and "S" count as unset.
bool flag(const QVariant &v)
{
    const QString s = v.toString();
    return !s.isEmpty() && QStringLiteral("TtYy").contains(s.at(0));
}
// A null value converts to 0, so an empty amount is shown formatted as zero.
QString formatarValor(const QVariant &v)
{
    return FormatarNumero(12, 2, v.toDouble()).trimmed();
}

// A question's block, closed by a dotted line. Drawn, not styled: a style
// sheet per block made building the section several times slower than
// painting it.
class QuadroQuestao : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Draws only a one-pixel grey dotted line along the bottom pixel row, which separates
    // consecutive blocks.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};
} // namespace

// The save and cancel buttons are hidden because each answer is saved on its own, when it is
// clicked or when its editor loses the focus.
TscfRecursosHumanos::TscfRecursosHumanos(QWidget *parent) : TCustomZelpaChildForm(parent)
{
    setObjectName(QStringLiteral("scfRecursosHumanos"));
    DefinirTitulo(QStringLiteral("Benefícios Básicos e Estruturas de Remuneração"));
    btGravar->hide();
    btCancelar->hide();
    // The cache holds the answers' own four columns. The question texts and flags come in through
    // the join set up next.
    respostas_ = new TabelaCache(QStringLiteral("ContasRecursosHumanos"),
                                 {QStringLiteral("IdQuestao"), QStringLiteral("ValorLogico"),
                                  QStringLiteral("ValorPercentual"), QStringLiteral("ValorDinheiro")},
                                 this);
    DefConsulta q;
    // The joined columns are read under the names given in lidas, which is how construir asks for
    // Texto, Titulo and the rest.
    q.juncoes = QStringLiteral("JOIN PlanoRecursosHumanos p ON p.IdQuestao = t.IdQuestao");
    q.lidas = {{QStringLiteral("Texto"), QStringLiteral("p.Texto")},
               {QStringLiteral("Titulo"), QStringLiteral("p.Titulo")},
               {QStringLiteral("Resposta1"), QStringLiteral("p.Resposta1")},
               {QStringLiteral("Resposta2"), QStringLiteral("p.Resposta2")},
               {QStringLiteral("PerguntaSimNao"), QStringLiteral("p.PerguntaSimNao")},
               {QStringLiteral("Pergunta1"), QStringLiteral("p.Pergunta1")},
               {QStringLiteral("Pergunta2"), QStringLiteral("p.Pergunta2")}};
    // Ordered by question number, which is also the order the blocks are drawn in.
    q.ordem = QStringLiteral("t.IdQuestao");
    respostas_->DefinirConsulta(q);
    // The scroll area takes all the body's spare height, through stretch 1.
    rolagem_ = new QScrollArea(Corpo());
    rolagem_->setObjectName(QStringLiteral("rolagem"));
    rolagem_->setWidgetResizable(true);
    // The questions' area takes the focus to scroll: spoken as the section.
    rolagem_->setAccessibleName(Titulo());
    LayoutCorpo()->addWidget(rolagem_, 1);
}

// The answers are reopened and every block is rebuilt on each load, so the widgets always match
// the current report.
void TscfRecursosHumanos::AbrirDados(int idPrestacao)
{
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    idPrestacao_ = idPrestacao;
    AbrirConjunto(respostas_, idPrestacao, false);
    construir();
}

// Rebuilds all the content from the cached rows, one title band or one question block per row.
void TscfRecursosHumanos::construir()
{
    // Kept hidden while the widgets are built and shown again at the end, once the content is
    // complete.
    rolagem_->hide();
    // The map is emptied before the old content is deleted, so no entry points at a destroyed
    // widget.
    blocos_.clear();
    delete conteudo_;
    conteudo_ = new QWidget;
    // Colours and fonts through palettes and fonts: no style sheet, which
    // would make every widget below polish itself through it.
    conteudo_->setAutoFillBackground(true);
    QPalette branco = conteudo_->palette();
    branco.setColor(QPalette::Window, Qt::white);
    conteudo_->setPalette(branco);
    QPalette paletaFaixa = branco;
    // Title bands are navy with bold white 9-point text.
    paletaFaixa.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    paletaFaixa.setColor(QPalette::WindowText, Qt::white);
    QFont fonteFaixa = conteudo_->font();
    fonteFaixa.setBold(true);
    fonteFaixa.setPointSizeF(9);
    QFont fontePergunta = conteudo_->font();
    fontePergunta.setBold(true);
    auto *lay = new QVBoxLayout(conteudo_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (int i = 0; i < respostas_->Linhas(); ++i) {
        const int questao = respostas_->Valor(i, QStringLiteral("IdQuestao")).toInt();
        const QString texto = respostas_->Valor(i, QStringLiteral("Texto")).toString();
        // A title row becomes a band only. It gets no block, no answer buttons and no entry in
        // blocos_.
        if (flag(respostas_->Valor(i, QStringLiteral("Titulo")))) {
            auto *faixa = new QLabel(texto, conteudo_);
            faixa->setFixedHeight(23);
            faixa->setAutoFillBackground(true);
            faixa->setPalette(paletaFaixa);
            faixa->setFont(fonteFaixa);
            faixa->setIndent(8);   // where the text stood with the former padding
            lay->addWidget(faixa);
            continue;
        }
        Bloco b;
        b.questao = questao;
        b.quadro = new QuadroQuestao(conteudo_);
        b.quadro->setObjectName(QStringLiteral("bloco%1").arg(questao));
        // Gives every question block a minimum height of 57 pixels.
        b.quadro->setMinimumHeight(57);
        auto *h = new QHBoxLayout(b.quadro);
        auto *lbTexto = new RotuloFluxo(texto, b.quadro);
        lbTexto->setWordWrap(true);
        // The text gets stretch 2 and each other column stretch 1, so the question text takes
        // twice their width.
        h->addWidget(lbTexto, 2);
        auto *coluna = new QVBoxLayout;
        auto *lbPergunta =
            new RotuloFluxo(respostas_->Valor(i, QStringLiteral("PerguntaSimNao")).toString(), b.quadro);
        lbPergunta->setFont(fontePergunta);
        lbPergunta->setAlignment(Qt::AlignCenter);
        lbPergunta->setWordWrap(true);
        coluna->addWidget(lbPergunta);
        auto *linhaSimNao = new QHBoxLayout;
        b.sim = new QRadioButton(QStringLiteral("Sim"), b.quadro);
        b.nao = new QRadioButton(QStringLiteral("Não"), b.quadro);
        b.sim->setObjectName(QStringLiteral("sim%1").arg(questao));
        b.nao->setObjectName(QStringLiteral("nao%1").arg(questao));
        b.sim->setAccessibleDescription(texto);      // the question the answer belongs to
        b.nao->setAccessibleDescription(texto);
        // One button group per block makes Sim and Não exclusive within that question only.
        auto *grupo = new QButtonGroup(b.quadro);
        grupo->addButton(b.sim);
        grupo->addButton(b.nao);
        // 1 means Sim and 2 means Não. Any other value leaves both buttons unchecked.
        const int logico = respostas_->Valor(i, QStringLiteral("ValorLogico")).toInt();
        b.sim->setChecked(logico == 1);
        b.nao->setChecked(logico == 2);
        linhaSimNao->addWidget(b.sim);
        linhaSimNao->addWidget(b.nao);
        coluna->addLayout(linhaSimNao);
        h->addLayout(coluna, 1);
        // Adds a caption-and-editor column for one value. It captures i, b, h and logico by
        // reference, so it may only be called inside this iteration. The editor is shown only when
        // the stored answer is Sim, and the event filter saves it when it loses the focus.
        auto valorEditavel = [&](const QString &pergunta, const QString &colunaValor, QLineEdit *&ed, QLabel *&lb,
                                 const QString &nome) {
            auto *v = new QVBoxLayout;
            lb = new QLabel(respostas_->Valor(i, pergunta).toString(), b.quadro);
            ed = new QLineEdit(formatarValor(respostas_->Valor(i, colunaValor)), b.quadro);
            ed->setObjectName(nome.arg(questao));
            lb->setBuddy(ed);
            ed->setAccessibleDescription(texto);
            ed->setAlignment(Qt::AlignRight);
            ed->installEventFilter(this);
            v->addWidget(lb);
            v->addWidget(ed);
            h->addLayout(v, 1);
            lb->setVisible(logico == 1);
            ed->setVisible(logico == 1);
        };
        // Resposta1 adds the percentage column and Resposta2 the money column. A question may have
        // either, both or neither; escolha and GravarBloco test the pointers before using them.
        if (flag(respostas_->Valor(i, QStringLiteral("Resposta1"))))
            valorEditavel(QStringLiteral("Pergunta1"), QStringLiteral("ValorPercentual"), b.valor1, b.rotulo1,
                          QStringLiteral("percentual%1"));
        if (flag(respostas_->Valor(i, QStringLiteral("Resposta2"))))
            valorEditavel(QStringLiteral("Pergunta2"), QStringLiteral("ValorDinheiro"), b.valor2, b.rotulo2,
                          QStringLiteral("dinheiro%1"));
        // The block is looked up in blocos_ at click time, because b is a local copy inserted into
        // the map only after these connections. Showing or hiding the values and saving both
        // happen on every click.
        auto escolha = [this, questao](bool sim) {
            const Bloco &bl = blocos_[questao];
            for (QWidget *w : {static_cast<QWidget *>(bl.valor1), static_cast<QWidget *>(bl.valor2),
                               static_cast<QWidget *>(bl.rotulo1), static_cast<QWidget *>(bl.rotulo2)})
                if (w)
                    w->setVisible(sim);
            GravarBloco(questao);
        };
        connect(b.sim, &QRadioButton::clicked, this, [escolha] { escolha(true); });
        connect(b.nao, &QRadioButton::clicked, this, [escolha] { escolha(false); });
        blocos_.insert(questao, b);
        lay->addWidget(b.quadro);
    }
    // The stretch keeps the blocks packed at the top when they are shorter than the view.
    lay->addStretch(1);
    // Set only after the layout is complete. The scroll area then owns conteudo_.
    rolagem_->setWidget(conteudo_);
    rolagem_->show();
}

// When a value editor loses the focus, the block that owns it is saved. The event is always passed
// on to the base class.
bool TscfRecursosHumanos::eventFilter(QObject *alvo, QEvent *ev)
{
    if (ev->type() == QEvent::FocusOut) {
        for (auto it = blocos_.cbegin(); it != blocos_.cend(); ++it)
            if (alvo == it->valor1 || alvo == it->valor2) {
                GravarBloco(it.key());
                break;
            }
    }
    return TCustomZelpaChildForm::eventFilter(alvo, ev);
}

// Copies the block's widgets into its cache row and writes the row. It returns false if the block
// or row is unknown, if a value is rejected, or if the write fails.
bool TscfRecursosHumanos::GravarBloco(int questao)
{
    const auto it = blocos_.constFind(questao);
    if (it == blocos_.cend())
        return false;
    // Keeps the last row with this question number.
    int linha = -1;
    for (int i = 0; i < respostas_->Linhas(); ++i)
        if (respostas_->Valor(i, QStringLiteral("IdQuestao")).toInt() == questao)
            linha = i;
    if (linha < 0)
        return false;
    // With no editor, the stored value is kept, and an empty editor stores 0. The text is read in
    // Brazilian Portuguese, so "12,5" gives 12.5, while "1.000" is refused even though the locale
    // would read it as 1000. On refusal the user is warned and nothing is written.
    auto numero = [this](QLineEdit *ed, const QVariant &antes, QVariant *saida) {
        if (!ed) {
            *saida = antes;
            return true;
        }
        const QString t = ed->text().trimmed();
        if (t.isEmpty()) {
            *saida = 0.0;
            return true;
        }
        bool ok = false;
        const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
        // Thousands separators are not accepted: "1.000" is not an amount here.
        if (!ok || t.contains(QLatin1Char('.'))) {
            AvisarCampo(this, QString::fromUtf8(kValorInvalidoBeneficio).arg(t));
            return false;
        }
        *saida = v;
        return true;
    };
    QVariant v1, v2;
    if (!numero(it->valor1, respostas_->Valor(linha, QStringLiteral("ValorPercentual")), &v1)
        || !numero(it->valor2, respostas_->Valor(linha, QStringLiteral("ValorDinheiro")), &v2))
        return false;
    // With neither button checked, the stored answer is kept.
    const int logico = it->sim->isChecked() ? 1 : it->nao->isChecked() ? 2 : respostas_->Valor(linha, QStringLiteral("ValorLogico")).toInt();
    respostas_->DefinirValor(linha, QStringLiteral("ValorLogico"), logico);
    respostas_->DefinirValor(linha, QStringLiteral("ValorPercentual"), v1);
    respostas_->DefinirValor(linha, QStringLiteral("ValorDinheiro"), v2);
    // If the row has no pending change, nothing is written and the call succeeds.
    if (!respostas_->LinhaPendente(linha))
        return true;
    QString erro;
    // On a failed write, the row's pending values are discarded and a warning is shown.
    if (!respostas_->GravarLinha(linha, &erro)) {
        respostas_->DescartarLinha(linha);
        AvisarCampo(this, QString::fromUtf8(kFalhaGravarRegistro));
        return false;
    }
    return true;
}

// An editor that still holds the focus has had no FocusOut yet, so its block is saved before
// closing. A failed save does not stop the close.
void TscfRecursosHumanos::FecharTela()
{
    for (auto it = blocos_.cbegin(); it != blocos_.cend(); ++it)
        if ((it->valor1 && it->valor1->hasFocus()) || (it->valor2 && it->valor2->hasFocus()))
            GravarBloco(it.key());
    TCustomZelpaChildForm::FecharTela();
}

// --- registration ----------------------------------------------------------------------

void RegistrarSecoesFinanceiras()
{
    // Each declared list section gets a factory that looks up its declaration by class name when
    // the section is created. The name is copied into the lambda, and it always resolves, because
    // it comes from the same list.
    for (const DefFinanciamento &d : SecoesFinanciamento()) {
        // Imports need their own subclass, with the exemption checkbox, so the class is registered
        // below instead.
        if (d.classe == u"TscfImportacoes")
            continue;
        const QString classe = d.classe;
        RegistrarSecao(classe, [classe](QWidget *pai) -> TCustomZelpaChildForm * {
            return new TCustomFinanciamento(*DefinicaoFinanciamento(classe), pai);
        });
    }
    // The sections with classes of their own, each registered under the name passed to registrar.
    registrar<TscfImportacoes>("TscfImportacoes");
    registrar<TscfPorte>("TscfPorte");
    registrar<TscfTributosImunidade>("TscfTributosImunidade");
    registrar<TscfNotasExplicativas>("TscfNotasExplicativas");
    registrar<TscfPlanoContas>("TscfPlanoContas");
    registrar<TscfOrcamento>("TscfOrcamento");
    registrar<TscfAtividadesGestao>("TscfAtividadesGestao");
    registrar<TscfRecursosHumanos>("TscfRecursosHumanos");
    registrar<TscfDotacao>("TscfDotacao");
}
