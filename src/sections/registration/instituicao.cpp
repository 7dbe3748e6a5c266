// How the organisation came into being (acts, founders, deed, registry) and
// how it is identified before the tax authority (CNPJ, legal nature, economic
// activities chosen from the official tree).

#include "sections/registration/gestao.h"

#include "store/dados.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

DefCampo anexoCadastro(const QString &coluna, const QString &rotulo, const QString &aviso = {})
{
    DefCampo c = campo(coluna, rotulo, TipoCampo::Anexo, true);
    c.limiteBytes = 5000000;
    c.avisoLimite = aviso;
    return c;
}

const QString kMuitoGrande = QString::fromUtf8("Este arquivo PDF é muito grande!!");

QList<DefGrupo> gruposInstituicao()
{
    return {
        {QStringLiteral("gbInformacoes"), s(" Informações da Instituição/Constituição "),
         {texto(QStringLiteral("PAMPPortaria"), s("No. Ato/Portaria de aprovação do MP")),
          campo(QStringLiteral("PAMPData"), QStringLiteral("Data"), TipoCampo::Data),
          texto(QStringLiteral("LeiAutorizacao"), s("No. Lei de autorização"), Caixa::Alta, true),
          campo(QStringLiteral("LAData"), QStringLiteral("Data"), TipoCampo::Data),
          campo(QStringLiteral("LADataDO"), s("Publicação no DO"), TipoCampo::Data),
          anexoCadastro(QStringLiteral("LeiPDF"), QStringLiteral("Lei"), kMuitoGrande),
          texto(QStringLiteral("LADecretoLegislativo"), s("No. Decreto Legislativo de constituição"), Caixa::Alta, true),
          campo(QStringLiteral("LADLData"), QStringLiteral("Data"), TipoCampo::Data),
          campo(QStringLiteral("LADLDataDO"), s("Publicação no DO"), TipoCampo::Data),
          anexoCadastro(QStringLiteral("DecretoPDF"), QStringLiteral("Decreto"), kMuitoGrande)}},
        {QStringLiteral("pnForma"), QString(),
         {opcoes(QStringLiteral("FormaInstituicao"), s(" Forma de Instituição "),
                 {{QStringLiteral("Testamento"), 1}, {s("Escritura Pública"), 2},
                  {s("Por Lei e Escritura Pública"), 3}}),
          campo(QStringLiteral("InstPoderPublico"), s("Poder Público"), TipoCampo::Marcador, true),
          campo(QStringLiteral("InstPessoaFisica"), s("Pessoa Física"), TipoCampo::Marcador),
          campo(QStringLiteral("InstPessoaJuridica"), s("Pessoa Jurídica"), TipoCampo::Marcador)}},
        {QStringLiteral("gbEscritura"), s(" Escritura de Constituição "),
         {campo(QStringLiteral("ECData"), QStringLiteral("Data"), TipoCampo::Data),
          texto(QStringLiteral("ECTabeliao"), s("Tabelião")), texto(QStringLiteral("ECLivro"), QStringLiteral("Livro")),
          texto(QStringLiteral("ECFolhas"), QStringLiteral("Folhas")),
          anexoCadastro(QStringLiteral("EscrituraPDF"), QStringLiteral("Escritura"), kMuitoGrande)}},
        {QStringLiteral("gbAssembleia"), s(" Assembléia de Instituição "),
         {campo(QStringLiteral("AssembleiaData"), s("Data da Assembléia"), TipoCampo::Data),
          campo(QStringLiteral("AssembleiaMembros"), s("No. associados/membros instituidores"), TipoCampo::Inteiro)}},
        {QStringLiteral("gbRegistro"), s(" Registro em Cartório "),
         {campo(QStringLiteral("RCDataRegistro"), QStringLiteral("Data Registro"), TipoCampo::Data),
          texto(QStringLiteral("RCCartorio"), s("Cartório")), texto(QStringLiteral("RCNumero"), s("Número")),
          texto(QStringLiteral("RCLivro"), QStringLiteral("Livro"))}},
        {QStringLiteral("gbInicio"), s(" Início das Atividades "),
         {campo(QStringLiteral("DataInicioAtividades"), QStringLiteral("Data"), TipoCampo::Data)}},
        {QStringLiteral("pnEstrangeiras"),
         s("Autorização do Poder Executivo Federal para funcionamento de organizações estrangeiras destinadas a fins "
           "de interesse coletivo."),
         {texto(QStringLiteral("OrgEstrangAutorizFunc"), s("Número de Autorização")),
          campo(QStringLiteral("OEData"), QStringLiteral("Data"), TipoCampo::Data),
          campo(QStringLiteral("OEDataDO"), s("Publicação no DO"), TipoCampo::Data),
          anexoCadastro(QStringLiteral("AutorizacaoPDF"), s("Autorização"), kMuitoGrande)}},
        {QStringLiteral("gbObservacoes"), s(" Observações/Comentários "),
         {campo(QStringLiteral("PAMPObs"), QString(), TipoCampo::Memo)}},
    };
}

} // namespace

TscfInstituicao::TscfInstituicao(QWidget *parent)
    : TSecaoFormulario(s("Instituição"), QStringLiteral("DadosCadastrais"), gruposInstituicao(), {}, true, parent,
                       {QStringLiteral("Direito"), QStringLiteral("ClassificacaoSociedade"),
                        QStringLiteral("NomesInstituidores"), QStringLiteral("DotacaoInicial")})
{
    setObjectName(QStringLiteral("scfInstituicao"));
    instituidores_ = new TabelaCache(QStringLiteral("DadosInstituidores"), {QStringLiteral("Nome")}, this);
    DefGrade g;
    ColunaGrade nome{QStringLiteral("Nome"), QStringLiteral("Nome")};
    nome.caixa = Caixa::Alta;
    g.colunas = {nome};
    g.excluirTudo = g.colar = false;
    g.legendaNovo = QStringLiteral("Novo ");
    g.legendaExcluir = QStringLiteral("Excluir ");
    auto *pagina = new QWidget(Corpo());
    pagina->setObjectName(QStringLiteral("pnInstituidores"));
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(s("Liste aqui a razão social/órgão (PJ ou PP) ou o nome (PF) dos Instituidores"), pagina));
    grade_ = new GradeEditavel(g, instituidores_, pagina);
    grade_->setMinimumHeight(140);
    l->addWidget(grade_);
    // The founders follow the founder kinds.
    auto *corpo = formulario_->layout();
    if (auto *vl = qobject_cast<QVBoxLayout *>(corpo)) {
        const int i = vl->indexOf(formulario_->Grupo(QStringLiteral("pnForma")));
        vl->insertWidget(i + 1, pagina);
    } else {
        LayoutCorpo()->addWidget(pagina);
    }
    AdicionarConjunto(instituidores_);
}

void TscfInstituicao::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    AbrirConjunto(instituidores_, idPrestacao, false);
    grade_->AtualizarGrade();
    const int classe = tabela_->Linhas() ? InteiroDe(tabela_->Valor(QStringLiteral("ClassificacaoSociedade"))) : 0;
    const int direito = tabela_->Linhas() ? InteiroDe(tabela_->Valor(QStringLiteral("Direito"))) : 0;
    const bool associacao = classe == 2 || classe == 3;
    const auto mostrar = [this](const char *grupo, bool sim) {
        if (QWidget *g = formulario_->Grupo(QString::fromLatin1(grupo)))
            g->setVisible(sim);
    };
    mostrar("gbInformacoes", !associacao);
    mostrar("pnForma", !associacao && direito != 1);
    if (QWidget *p = findChild<QWidget *>(QStringLiteral("pnInstituidores")))
        p->setVisible(!associacao);
    mostrar("gbEscritura", !associacao);
    mostrar("gbAssembleia", associacao);
    mostrar("pnEstrangeiras", direito != 1);
}

void TscfInstituicao::GravarDados()
{
    grade_->PostarLinha();
    TSecaoFormulario::GravarDados();
}

// --- CNAE and legal nature ----------------------------------------------------------

int ExercicioCnae(int ano)
{
    if (ano <= 2003)
        return 2004;
    if (ano <= 2011)
        return 2006;
    if (ano <= 2014)
        return 2013;
    return 2016;
}

int ExercicioNatureza(int ano)
{
    if (ano <= 2002)
        return 2002;
    if (ano <= 2011)
        return 2003;
    if (ano <= 2013)
        return 2009;
    return 2015;
}

QString MaiusculasPesquisa(const QString &s)
{
    return s.toUpper();
}

namespace {

ExecutarEscolhaCnae &executarCnae()
{
    static ExecutarEscolhaCnae f;
    return f;
}

struct LinhaCnae {
    QString codigo, nome;
};

// The reference tables do not change while the program runs: each version is read once.
const QList<LinhaCnae> &cnaeDoExercicio(QSqlDatabase db, int exercicio)
{
    static QHash<int, QList<LinhaCnae>> cache;
    auto it = cache.find(exercicio);
    if (it != cache.end())
        return *it;
    QList<LinhaCnae> l;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT CoCnae, NoCnae FROM CNAE WHERE Exercicio = :Ano ORDER BY CoCnae"));
    q.bindValue(QStringLiteral(":Ano"), exercicio);
    if (q.exec())
        while (q.next())
            l << LinhaCnae{q.value(0).toString(), q.value(1).toString()};
    if (l.isEmpty())
        return *cache.insert(-1, l);   // not kept: the table may be filled later
    return *cache.insert(exercicio, l);
}

QList<OpcaoCampo> opcoesCnae(QSqlDatabase db, int ano)
{
    QList<OpcaoCampo> r{{QString(), QVariant()}};
    for (const LinhaCnae &c : cnaeDoExercicio(db, ExercicioCnae(ano)))
        r << OpcaoCampo{FormatarCnae(c.codigo, ano) + u' ' + c.nome, c.codigo};
    return r;
}

QList<OpcaoCampo> opcoesNatureza(QSqlDatabase db, int ano)
{
    QList<OpcaoCampo> r{{QString(), QVariant()}};
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT CoNaturezaJuridica, NoNaturezaJuridica FROM NaturezaJuridica "
                             "WHERE Exercicio = :Ano ORDER BY CoNaturezaJuridica"));
    q.bindValue(QStringLiteral(":Ano"), ExercicioNatureza(ano));
    if (q.exec())
        while (q.next()) {
            const QString c = q.value(0).toString();
            r << OpcaoCampo{c.left(3) + u'-' + c.mid(3, 1) + QStringLiteral(" - ") + q.value(1).toString(), c};
        }
    return r;
}

DefCampo escolhaCodigo(const QString &coluna, const QString &rotulo, const QList<OpcaoCampo> &itens)
{
    DefCampo c = campo(coluna, rotulo, TipoCampo::Combo, true);
    c.opcoes = itens;
    return c;
}

} // namespace

void DefinirExecutarEscolhaCnae(ExecutarEscolhaCnae f)
{
    executarCnae() = std::move(f);
}

TFEscolheCNAE::TFEscolheCNAE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FEscolheCNAE"));
    setWindowTitle(s("Relação de códigos de Atividades Econômicas (CNAE)"));
    auto *l = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Pesquisa"), this));
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    barra->addWidget(edPesquisa, 1);
    btPesquisar = new QPushButton(QStringLiteral("Pesquisa&r"), this);
    btPesquisar->setToolTip(s("Pesquisar do início"));
    btAnterior = new QPushButton(QStringLiteral("<"), this);
    btAnterior->setToolTip(s("procurar ocorrência anterior"));
    btProxima = new QPushButton(QStringLiteral(">"), this);
    btProxima->setToolTip(s("procurar próxima ocorrência"));
    barra->addWidget(btPesquisar);
    barra->addWidget(btAnterior);
    barra->addWidget(btProxima);
    l->addLayout(barra);
    tvCnae = new QTreeWidget(this);
    tvCnae->setObjectName(QStringLiteral("tvCnae"));
    tvCnae->setHeaderHidden(true);
    tvCnae->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { background: grey; color: white; }"));
    l->addWidget(tvCnae, 1);
    btEscolher = new QPushButton(QStringLiteral("escolher"), this);
    btEscolher->setObjectName(QStringLiteral("btEscolher"));
    l->addWidget(btEscolher, 0, Qt::AlignRight);
    connect(btPesquisar, &QPushButton::clicked, this, [this] { PesquisarDoInicio(edPesquisa->text()); });
    connect(btProxima, &QPushButton::clicked, this, [this] { ProcurarProxima(edPesquisa->text()); });
    connect(btAnterior, &QPushButton::clicked, this, [this] { ProcurarAnterior(edPesquisa->text()); });
    connect(btEscolher, &QPushButton::clicked, this, &QDialog::accept);
    resize(720, 520);
}

void TFEscolheCNAE::Preencher(QSqlDatabase db, int ano)
{
    tvCnae->clear();
    QTreeWidgetItem *topo = nullptr;
    QString prefixo;
    for (const LinhaCnae &c : cnaeDoExercicio(db, ExercicioCnae(ano))) {
        const QString texto = c.codigo + u'-' + c.nome;
        if (topo && c.codigo.left(2) == prefixo) {
            new QTreeWidgetItem(topo, {texto});
        } else {
            topo = new QTreeWidgetItem(tvCnae, {texto});
            prefixo = c.codigo.left(2);
        }
    }
}

QList<QTreeWidgetItem *> TFEscolheCNAE::emOrdem() const
{
    QList<QTreeWidgetItem *> r;
    for (QTreeWidgetItemIterator it(tvCnae); *it; ++it)
        r << *it;
    return r;
}

bool TFEscolheCNAE::PesquisarDoInicio(const QString &texto)
{
    const QString t = MaiusculasPesquisa(texto.trimmed());
    if (t.isEmpty())
        return false;
    tvCnae->collapseAll();
    for (QTreeWidgetItem *i : emOrdem())
        if (MaiusculasPesquisa(i->text(0)).contains(t)) {
            tvCnae->setCurrentItem(i);
            tvCnae->scrollToItem(i);
            return true;
        }
    return false;
}

bool TFEscolheCNAE::procurar(const QString &texto, int passo)
{
    const QString t = MaiusculasPesquisa(texto.trimmed());
    if (t.isEmpty() || !tvCnae->currentItem())
        return false;
    const QList<QTreeWidgetItem *> todos = emOrdem();
    for (qsizetype i = todos.indexOf(tvCnae->currentItem()) + passo; i >= 0 && i < todos.size(); i += passo)
        if (MaiusculasPesquisa(todos[i]->text(0)).contains(t)) {
            tvCnae->setCurrentItem(todos[i]);
            tvCnae->scrollToItem(todos[i]);
            return true;
        }
    return false;
}

bool TFEscolheCNAE::ProcurarProxima(const QString &texto)
{
    return procurar(texto, 1);
}

bool TFEscolheCNAE::ProcurarAnterior(const QString &texto)
{
    return procurar(texto, -1);
}

QString TFEscolheCNAE::CodigoEscolhido() const
{
    const QTreeWidgetItem *i = tvCnae->currentItem();
    return i ? i->text(0).section(u'-', 0, 0) : QString();
}

TscfIdentificacao::TscfIdentificacao(QWidget *parent)
    : TSecaoFormulario(
          s("Identificação"), QStringLiteral("DadosCadastrais"),
          [] {
              QSqlDatabase db = Dados().db();
              const int ano = Prestacao().AnoPrestacao;
              DefCampo atividade = escolhaCodigo(QStringLiteral("CodigoAtividadeEconomica"),
                                                 s("Descrição da Atividade Econômica  Principal"), opcoesCnae(db, ano));
              return QList<DefGrupo>{
                  {QStringLiteral("gbCnpj"), QStringLiteral(" CNPJ "),
                   {campo(QStringLiteral("CNPJ"), s("Número de Inscrição"), TipoCampo::Cnpj),
                    [] {
                        DefCampo c = campo(QStringLiteral("Cnpj_Pdf"),
                                           s("Anexar Comprovante de Inscrição e de Situação Cadastral Emitida no site "
                                             "da Receita Federal"),
                                           TipoCampo::Anexo, true);
                        c.limiteBytes = 5000000;
                        return c;
                    }()}},
                  {QStringLiteral("gbNatureza"), s(" Natureza Jurídica "),
                   {escolhaCodigo(QStringLiteral("CodigoNaturezaJuridica"), s("Descrição da Natureza Jurídica"),
                                  opcoesNatureza(db, ano))}},
                  {QStringLiteral("gbAtividade"), s(" Atividade Econômica "), {atividade}},
                  {QStringLiteral("gbInscricoes"), s(" Inscrições Estadual e Municipal "),
                   {texto(QStringLiteral("InscricaoEstadual"), s("Inscrição Estadual")),
                    texto(QStringLiteral("InscricaoMunicipal"), s("Inscrição Municipal"))}},
                  {QStringLiteral("gbIsencao"), s(" Isenção e Imunidade "),
                   {opcoes(QStringLiteral("Isenta"), s("A Instituição, em relação a tributos, é:"),
                           {{QStringLiteral("Isenta"), 1}, {QStringLiteral("Imune"), 2},
                            {s("Submetida a tributação"), 3}})}},
                  {QStringLiteral("gbSimples"), QString(),
                   {opcoes(QStringLiteral("LucroReal"), s("A Instituição é inscrita no SIMPLES?"), OpcoesSimNao()),
                    [] {
                        DefCampo c = texto(QStringLiteral("EncerramentoExercicio"),
                                           s("Data de Encerramento do Exercício Social (DD/MM):"), Caixa::Mista, true);
                        c.largura = 6;
                        return c;
                    }()}}};
          }(),
          {}, true, parent)
{
    setObjectName(QStringLiteral("scfIdentificacao"));
    const int ano = Prestacao().AnoPrestacao;
    outros2_ = new TabelaCache(QStringLiteral("DadosOutros2"),
                               {QStringLiteral("CodigoAtividadeEconomica2"), QStringLiteral("CodigoAtividadeEconomica3")},
                               this);
    const QList<OpcaoCampo> cnae = opcoesCnae(Dados().db(), ano);
    form2_ = new FormularioCampos(
        {{QStringLiteral("gbSecundarias"), s(" Atividades Econômicas Secundárias "),
          {escolhaCodigo(QStringLiteral("CodigoAtividadeEconomica2"),
                         s("Descrição de uma Atividade Econômica Secundária"), cnae),
           escolhaCodigo(QStringLiteral("CodigoAtividadeEconomica3"),
                         s("Descrição de outra Atividade Econômica Secundária"), cnae)}}},
        outros2_, {}, Corpo());
    form2_->setObjectName(QStringLiteral("fmSecundarias"));
    auto *nota = new QLabel(s("\"Não havendo na Instituição Atividade(s) Econômica(s) Secundária(s), deixar em "
                              "branco\""),
                            form2_);
    form2_->layout()->addWidget(nota);
    if (auto *vl = qobject_cast<QVBoxLayout *>(formulario_->layout()))
        vl->insertWidget(vl->indexOf(formulario_->Grupo(QStringLiteral("gbAtividade"))) + 1, form2_);
    else
        LayoutCorpo()->addWidget(form2_);
    AdicionarConjunto(outros2_);

    escolha_ = new TFEscolheCNAE(this);
    // One choose button beside each activity code.
    const QList<QPair<FormularioCampos *, QString>> alvos = {
        {formulario_, QStringLiteral("CodigoAtividadeEconomica")},
        {form2_, QStringLiteral("CodigoAtividadeEconomica2")},
        {form2_, QStringLiteral("CodigoAtividadeEconomica3")}};
    for (int i = 0; i < alvos.size(); ++i) {
        EditorCampo *e = alvos[i].first->Editor(alvos[i].second);
        if (!e || !e->Widget()->parentWidget())
            continue;
        QWidget *cx = e->Widget()->parentWidget();
        auto *b = new QPushButton(QStringLiteral("..."), cx);
        b->setObjectName(QStringLiteral("btEscolheCnae%1").arg(i + 1));
        b->setToolTip(s("Escolher na relação de códigos de Atividades Econômicas (CNAE)"));
        if (cx->layout())
            cx->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { EscolherCnae(i + 1); });
    }
}

void TscfIdentificacao::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    AbrirConjunto(outros2_, idPrestacao, true);
    form2_->Carregar();
    const int ano = Prestacao().AnoPrestacao;
    anoArvore_ = -1;   // the tree is rebuilt for this report when first shown
    if (QWidget *g = formulario_->Grupo(QStringLiteral("gbIsencao")))
        g->setVisible(ano <= 2008);
}

void TscfIdentificacao::GravarDados()
{
    TSecaoFormulario::GravarDados();
}

TFEscolheCNAE *TscfIdentificacao::Escolha()
{
    if (anoArvore_ != Prestacao().AnoPrestacao) {
        anoArvore_ = Prestacao().AnoPrestacao;
        escolha_->Preencher(Dados().db(), anoArvore_);
    }
    return escolha_;
}

void TscfIdentificacao::EscolherCnae(int qual)
{
    Escolha();
    QString codigo;
    if (executarCnae())
        codigo = executarCnae()(escolha_);
    else if (escolha_->exec() == QDialog::Accepted)
        codigo = escolha_->CodigoEscolhido();
    if (codigo.isEmpty())
        return;
    TabelaCache *t = qual == 1 ? tabela_ : outros2_;
    if (t->Linhas() == 0)
        return;
    t->DefinirValor(qual == 1 ? QStringLiteral("CodigoAtividadeEconomica")
                              : QStringLiteral("CodigoAtividadeEconomica%1").arg(qual),
                    codigo);
    AtualizarBotoes();
}
