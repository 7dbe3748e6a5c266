// How the organisation came into being (acts, founders, deed, registry) and
// how it is identified before the tax authority (CNPJ, legal nature, economic
// activities chosen from the official tree).

#include "sections/registration/gestao.h"

#include "app/acessibilidade.h"

#include "store/dados.h"
#include "store/indice.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Decodes a literal as UTF-8 so accented captions keep their characters.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Registration attachments are PDFs capped at 5000000 bytes. The optional warning goes into
// avisoLimite; every caller in this file passes kMuitoGrande.
DefCampo anexoCadastro(const QString &coluna, const QString &rotulo, const QString &aviso = {})
{
    DefCampo c = anexoPdf(coluna, rotulo, 5000000);
    c.avisoLimite = aviso;
    return c;
}

// The message each registration attachment carries in avisoLimite.
const QString kMuitoGrande = QString::fromUtf8("Este arquivo PDF é muito grande!!");

// The section has eight groups. AbrirDados finds gbInformacoes, pnForma, gbEscritura, gbAssembleia
// and pnEstrangeiras by these exact names to show or hide them, so renaming one here would leave
// it always visible.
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

// AbrirDados reads two of the listed extra columns, ClassificacaoSociedade and Direito, from
// tabela_ to decide which groups are shown.
TscfInstituicao::TscfInstituicao(QWidget *parent)
    : TSecaoFormulario(LegendaDaClasse("TscfInstituicao"), QStringLiteral("DadosCadastrais"), gruposInstituicao(), {}, true, parent,
                       {QStringLiteral("Direito"), QStringLiteral("ClassificacaoSociedade"),
                        QStringLiteral("NomesInstituidores"), QStringLiteral("DotacaoInicial")})
{
    setObjectName(QStringLiteral("scfInstituicao"));
    // The founders are separate rows of DadosInstituidores with a single Nome column, edited in
    // the grid below rather than on the form.
    instituidores_ = new TabelaCache(QStringLiteral("DadosInstituidores"), {QStringLiteral("Nome")}, this);
    DefGrade g;
    ColunaGrade nome{QStringLiteral("Nome"), QStringLiteral("Nome")};
    nome.caixa = Caixa::Alta;
    g.colunas = {nome};
    // The grid offers neither delete-all nor paste; rows are added and deleted one at a time, and
    // deletion asks for confirmation.
    g.excluirTudo = g.colar = false;
    g.legendaNovo = QStringLiteral("Novo ");
    g.legendaExcluir = QStringLiteral("Excluir ");
    g.perguntaExcluir = s("Deseja realmente excluir este nome?");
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
    // The founders page goes right after the founder-kind group when the form uses a vertical
    // layout. If pnForma is not found, indexOf gives -1 and the page lands at the top. Any other
    // layout gets the page appended to the body.
    if (auto *vl = qobject_cast<QVBoxLayout *>(corpo)) {
        const int i = vl->indexOf(formulario_->Grupo(QStringLiteral("pnForma")));
        vl->insertWidget(i + 1, pagina);
    } else {
        LayoutCorpo()->addWidget(pagina);
    }
    // Registers the founders table with the section, next to the main row.
    AdicionarConjunto(instituidores_);
}

// The order matters. The base loads the DadosCadastrais row, then the founders, then the grid is
// refreshed. Only after that can the visibility be worked out from the loaded values.
void TscfInstituicao::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    AbrirConjunto(instituidores_, idPrestacao, false);
    grade_->AtualizarGrade();
    // With no row, both values fall back to 0: every non-association group is shown and
    // gbAssembleia is hidden.
    const int classe = tabela_->Linhas() ? InteiroDe(tabela_->Valor(QStringLiteral("ClassificacaoSociedade"))) : 0;
    const int direito = tabela_->Linhas() ? InteiroDe(tabela_->Valor(QStringLiteral("Direito"))) : 0;
    // For example, classe 2 with direito 0 hides gbInformacoes, pnForma, the founders and
    // gbEscritura, and shows gbAssembleia and pnEstrangeiras. Classe 1 with direito 1 shows
    // gbInformacoes, the founders and gbEscritura, and hides pnForma, gbAssembleia and
    // pnEstrangeiras.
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
    // The grid's row in progress is posted before the base save, so a founder name still being
    // typed goes in with the rest.
    grade_->PostarLinha();
    TSecaoFormulario::GravarDados();
}

// --- CNAE and legal nature ----------------------------------------------------------

int ExercicioCnae(int ano)
{
    // Maps a base year to the CNAE version whose rows are used. Years up to 2003 use 2004,
    // 2004–2011 use 2006, 2012–2014 use 2013, and later years use 2016; for example 2012 gives
    // 2013.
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
    // Maps a base year to the legal-nature version. Years up to 2002 use 2002, 2003–2011 use 2003,
    // 2012–2013 use 2009, and 2014 on use 2015.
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
    // "assistencia" finds "ASSISTÊNCIA": the accents fall off the letters.
    QString r;
    r.reserve(s.size());
    // Decomposition NFD splits an accented letter into its base letter and combining marks, for
    // example "Ç" into "C" plus a cedilla. Dropping the non-spacing marks keeps only the base
    // letters before the upper-casing.
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toUpper();
}

namespace {

// Enter in a chooser's search line searches (`pesquisar`) instead of
// pressing the dialog's default button with nothing chosen.
class EnterPesquisa : public QObject
{
public:
    // The filter is parented to the line, so it is deleted with the line and needs no other owner.
    EnterPesquisa(QLineEdit *linha, std::function<void()> pesquisar)
        : QObject(linha), pesquisar_(std::move(pesquisar))
    {
        linha->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Only Return and Enter key presses are consumed, by returning true after running the
        // action. Every other event reaches the line as usual.
        if (e->type() != QEvent::KeyPress)
            return false;
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
            return false;
        pesquisar_();
        return true;
    }

private:
    std::function<void()> pesquisar_;
};

// The line under a chooser's search that says when nothing was found.
QLabel *resultadoPesquisa(QWidget *pai)
{
    // The label starts hidden and red; only mostrarResultado shows it.
    auto *l = new QLabel(pai);
    l->setObjectName(QStringLiteral("lbResultado"));
    l->setStyleSheet(QStringLiteral("color: #b00000"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

void mostrarResultado(QLabel *l, bool achou, const QString &texto)
{
    // Finding something, or searching for blank text, hides the line. A failed search names the
    // trimmed text, so "  xyz " reports "xyz".
    if (achou || texto.trimmed().isEmpty()) {
        l->hide();
        return;
    }
    l->setText(QStringLiteral("Nada encontrado com \"%1\".").arg(texto.trimmed()));
    l->show();
    // A screen reader says it, though the focus stays in the search line.
    QAccessibleEvent aviso(l, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
}

} // namespace

namespace {

// Holds the test hook for the CNAE chooser. While it is empty, EscolherCodigoCnae runs the real
// dialog.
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
    // Each version is cached once it has rows. An empty result is stored under key -1 and returned
    // from there, so the next call for that version misses the cache and queries again.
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

// Code -> name of the CNAE version, for the description beside a typed code.
const QHash<QString, QString> &nomesCnae(int exercicio)
{
    // Builds the lookup from the cached rows of the same version. It uses the same rule: an empty
    // version goes under key -1 and is rebuilt on the next call.
    static QHash<int, QHash<QString, QString>> cache;
    auto it = cache.find(exercicio);
    if (it != cache.end())
        return *it;
    QHash<QString, QString> h;
    for (const LinhaCnae &c : cnaeDoExercicio(Dados().db(), exercicio))
        h.insert(c.codigo, c.nome);
    if (h.isEmpty())
        return *cache.insert(-1, h);
    return *cache.insert(exercicio, h);
}

// The legal natures of a version: display text "999-9 - Nome", value the code.
const QList<OpcaoCampo> &naturezasDoExercicio(int exercicio)
{
    // Each row becomes one chooser option. The display text puts a dash before the code's fourth
    // character, so a code "1234" shows as "123-4 - " followed by its name; the bare code stays as
    // the value.
    static QHash<int, QList<OpcaoCampo>> cache;
    auto it = cache.find(exercicio);
    if (it != cache.end())
        return *it;
    QList<OpcaoCampo> r;
    QSqlQuery q(Dados().db());
    q.prepare(QStringLiteral("SELECT CoNaturezaJuridica, NoNaturezaJuridica FROM NaturezaJuridica "
                             "WHERE Exercicio = :Ano ORDER BY CoNaturezaJuridica"));
    q.bindValue(QStringLiteral(":Ano"), exercicio);
    if (q.exec())
        while (q.next()) {
            const QString c = q.value(0).toString();
            r << OpcaoCampo{c.left(3) + u'-' + c.mid(3, 1) + QStringLiteral(" - ") + q.value(1).toString(), c};
        }
    if (r.isEmpty())
        return *cache.insert(-1, r);
    return *cache.insert(exercicio, r);
}

// Holds the test hook for the nature chooser; while it is empty, the real dialog runs.
EscolhaNatureza &executarNatureza()
{
    static EscolhaNatureza f;
    return f;
}

// The legal-nature chooser: the version's display texts, narrowed by what is
// typed in its search line; a double click or "escolher" picks one.
QString escolherNatureza(QWidget *origem, int ano)
{
    // With a test hook set, the hook answers from the version's options and no dialog is built.
    const QList<OpcaoCampo> &itens = naturezasDoExercicio(ExercicioNatureza(ano));
    if (executarNatureza())
        return executarNatureza()(itens);
    QDialog d(origem ? origem->window() : nullptr);
    d.setObjectName(QStringLiteral("dlgEscolheNatureza"));
    d.setWindowTitle(s("Relação de códigos de Natureza Jurídica"));
    auto *l = new QVBoxLayout(&d);
    auto *busca = new QLineEdit(&d);
    busca->setPlaceholderText(QStringLiteral("Pesquisa"));
    auto *lista = new QListWidget(&d);
    for (const OpcaoCampo &o : itens) {
        auto *i = new QListWidgetItem(o.texto, lista);
        i->setData(Qt::UserRole, o.valor);
    }
    busca->setAccessibleName(QStringLiteral("Pesquisa"));
    lista->setAccessibleName(d.windowTitle());
    auto *escolher = new QPushButton(QStringLiteral("escolher"), &d);
    PrepararDialogo(&d, escolher);
    l->addWidget(busca);
    l->addWidget(lista, 1);
    l->addWidget(escolher, 0, Qt::AlignRight);
    QLabel *resultado = resultadoPesquisa(&d);
    // The "nothing found" line goes between the search line and the list.
    l->insertWidget(1, resultado);
    // Each keystroke hides the items whose accent-free upper case lacks the typed text. If the
    // current item is missing or now hidden, the first visible item becomes current, so "escolher"
    // always has a visible target when anything matches.
    QObject::connect(busca, &QLineEdit::textChanged, &d, [lista, resultado](const QString &t) {
        const QString procurado = MaiusculasPesquisa(t.trimmed());
        QListWidgetItem *primeiro = nullptr;
        for (int i = 0; i < lista->count(); ++i) {
            const bool mostra = MaiusculasPesquisa(lista->item(i)->text()).contains(procurado);
            lista->item(i)->setHidden(!mostra);
            if (mostra && !primeiro)
                primeiro = lista->item(i);
        }
        if (primeiro && (!lista->currentItem() || lista->currentItem()->isHidden()))
            lista->setCurrentItem(primeiro);
        mostrarResultado(resultado, primeiro, t);
    });
    // Enter in the search goes to what it found.
    new EnterPesquisa(busca, [lista] {
        if (lista->currentItem() && !lista->currentItem()->isHidden())
            lista->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    // "escolher" closes the dialog only on a visible current item, so a filter that hid everything
    // cannot pick something unseen.
    QObject::connect(escolher, &QPushButton::clicked, &d, [&d, lista] {
        if (lista->currentItem() && !lista->currentItem()->isHidden())
            d.accept();
    });
    d.resize(640, 480);
    // Cancelling, or ending with no visible current item, yields an empty code. Otherwise the
    // result is the bare code kept in UserRole, not the display text.
    if (d.exec() != QDialog::Accepted || !lista->currentItem() || lista->currentItem()->isHidden())
        return {};
    return lista->currentItem()->data(Qt::UserRole).toString();
}

// The year is fixed when the field is built, so the mask, check and chooser all follow the version
// for that year.
DefCampo codigoNatureza(int ano)
{
    DefCampo c = campo(QStringLiteral("CodigoNaturezaJuridica"), s("Descrição da Natureza Jurídica"),
                       TipoCampo::CodigoTabela, true);
    c.mascara = QStringLiteral("999-9");
    const int exercicio = ExercicioNatureza(ano);
    // Returns the description of a known code. mid(8) skips the "999-9 - " prefix, which is 3 + 1
    // + 1 + 3 = 8 characters. An unknown code gets a null QString.
    c.conferir = [exercicio](const QString &codigo) {
        for (const OpcaoCampo &o : naturezasDoExercicio(exercicio))
            if (o.valor.toString() == codigo)
                return o.texto.mid(8);
        return QString();
    };
    c.avisoConferir = s("Código de natureza jurídica não encontrado na tabela deste ano-base.");
    c.escolher = [ano](QWidget *origem) { return escolherNatureza(origem, ano); };
    c.dicaEscolher = s("Escolher na relação de códigos de Natureza Jurídica");
    return c;
}

DefCampo codigoCnae(const QString &coluna, const QString &rotulo, int ano, std::function<QString(QWidget *)> escolher)
{
    DefCampo c = campo(coluna, rotulo, TipoCampo::CodigoTabela, true);
    // The mask depends on the base year: years up to 2003 use "99.99-9", later years use
    // "9999-9/99".
    c.mascara = ano <= 2003 ? QStringLiteral("99.99-9") : QStringLiteral("9999-9/99");
    const int exercicio = ExercicioCnae(ano);
    // value() gives a null QString for a code missing from the version, which is the not-found
    // result here as in the nature check.
    c.conferir = [exercicio](const QString &codigo) { return nomesCnae(exercicio).value(codigo); };
    c.avisoConferir = s("Código de atividade econômica não encontrado na tabela CNAE deste ano-base.");
    c.escolher = std::move(escolher);
    c.dicaEscolher = s("Escolher na relação de códigos de Atividades Econômicas (CNAE)");
    return c;
}

DefCampo encerramentoExercicio()
{
    DefCampo c = campo(QStringLiteral("EncerramentoExercicio"), s("Data de Encerramento do Exercício Social (DD/MM):"),
                       TipoCampo::Mascarado, true);
    c.mascara = QStringLiteral("99/99");
    // Any year will do to check a day and month but 29/02.
    c.conferir = [](const QString &t) {
        // Year 2000 is a leap year, so "29/02" passes, while "31/04" makes an invalid date and
        // returns null. A valid date returns an empty but non-null string, which passes without
        // adding any description.
        return QDate(2000, t.mid(3, 2).toInt(), t.left(2).toInt()).isValid() ? QStringLiteral("") : QString();
    };
    c.avisoConferir = s("Data de encerramento inválida! Informe o dia e o mês (DD/MM).");
    return c;
}

// The section pointer is only captured by the main-activity chooser. It is called when the button
// is used, after the section has finished construction.
QList<DefGrupo> gruposIdentificacao(TscfIdentificacao *secao, int ano)
{
    const DefCampo comprovante = anexoPdf(QStringLiteral("Cnpj_Pdf"),
                                          s("Anexar Comprovante de Inscrição e de Situação Cadastral Emitida no "
                                            "site da Receita Federal"),
                                          5000000, QStringLiteral("Parecer"));
    return {{QStringLiteral("gbCnpj"), QStringLiteral(" CNPJ "),
             {campo(QStringLiteral("CNPJ"), s("Número de Inscrição"), TipoCampo::Cnpj), comprovante}},
            {QStringLiteral("gbNatureza"), s(" Natureza Jurídica "), {codigoNatureza(ano)}},
            {QStringLiteral("gbAtividade"), s(" Atividade Econômica "),
             {codigoCnae(QStringLiteral("CodigoAtividadeEconomica"), s("Descrição da Atividade Econômica  Principal"),
                         ano, [secao](QWidget *) { return secao->EscolherCodigoCnae(); })}},
            {QStringLiteral("gbInscricoes"), s(" Inscrições Estadual e Municipal "),
             {texto(QStringLiteral("InscricaoEstadual"), s("Inscrição Estadual")),
              texto(QStringLiteral("InscricaoMunicipal"), s("Inscrição Municipal"))}},
            {QStringLiteral("gbIsencao"), s(" Isenção e Imunidade "),
             {opcoes(QStringLiteral("Isenta"), s("A Instituição, em relação a tributos, é:"),
                     {{QStringLiteral("Isenta"), 1}, {QStringLiteral("Imune"), 2}, {s("Submetida a tributação"), 3}})}},
            {QStringLiteral("gbSimples"), QString(),
             {opcoes(QStringLiteral("LucroReal"), s("A Instituição é inscrita no SIMPLES?"), OpcoesSimNao()),
              encerramentoExercicio()}}};
}

} // namespace

// An empty function restores the real dialog.
void DefinirExecutarEscolhaCnae(ExecutarEscolhaCnae f)
{
    executarCnae() = std::move(f);
}

// An empty function restores the real dialog.
void DefinirEscolhaNatureza(EscolhaNatureza f)
{
    executarNatureza() = std::move(f);
}

TFEscolheCNAE::TFEscolheCNAE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FEscolheCNAE"));
    setWindowTitle(s("Relação de códigos de Atividades Econômicas (CNAE)"));
    auto *l = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    auto *rotuloPesquisa = new QLabel(QStringLiteral("Pesquisa"), this);
    barra->addWidget(rotuloPesquisa);
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    rotuloPesquisa->setBuddy(edPesquisa);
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
    lbResultado = resultadoPesquisa(this);
    l->addWidget(lbResultado);
    tvCnae = new QTreeWidget(this);
    tvCnae->setObjectName(QStringLiteral("tvCnae"));
    tvCnae->setHeaderHidden(true);
    tvCnae->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { background: grey; color: white; }"));
    // Long activity names wrap instead of ending in "...".
    QuebrarTextoDaArvore(tvCnae);
    l->addWidget(tvCnae, 1);
    btEscolher = new QPushButton(QStringLiteral("escolher"), this);
    btEscolher->setObjectName(QStringLiteral("btEscolher"));
    l->addWidget(btEscolher, 0, Qt::AlignRight);
    connect(btPesquisar, &QPushButton::clicked, this, [this] { PesquisarDoInicio(edPesquisa->text()); });
    connect(btProxima, &QPushButton::clicked, this, [this] { ProcurarProxima(edPesquisa->text()); });
    connect(btAnterior, &QPushButton::clicked, this, [this] { ProcurarAnterior(edPesquisa->text()); });
    // "escolher" (and Enter in the tree) chooses the selected activity; with
    // none selected the window stays.
    connect(btEscolher, &QPushButton::clicked, this, [this] {
        if (!CodigoEscolhido().isEmpty())
            accept();
    });
    // Enter in "Pesquisa" searches: from the top for a new text, else the next.
    new EnterPesquisa(edPesquisa, [this] {
        const QString t = edPesquisa->text();
        if (t != ultimaPesquisa_ || !ProcurarProxima(t))
            PesquisarDoInicio(t);
    });
    // A double-click on an activity chooses it; on a division it opens it.
    connect(tvCnae, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *i) {
        // Only a leaf is chosen by double-click. A node with children keeps the tree's usual
        // double-click handling.
        if (i && i->childCount() == 0) {
            tvCnae->setCurrentItem(i);
            accept();
        }
    });
    tvCnae->setAccessibleName(windowTitle());
    resize(720, 520);
    PrepararDialogo(this, btEscolher);
}

// Builds a two-level tree from rows ordered by code. The first row with a new two-character prefix
// becomes a top item. Each following row with that prefix becomes its child, so codes "0111…" and
// "0112…" hang under the first "01" row.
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
    // The list is in pre-order and includes collapsed children: each top item, then its children,
    // then the next top item.
    for (QTreeWidgetItemIterator it(tvCnae); *it; ++it)
        r << *it;
    return r;
}

// Remembers the text so Enter can tell a new search from a repeat. A blank search hides the
// message and returns false. Otherwise the tree is collapsed and the first match in tree order is
// selected.
bool TFEscolheCNAE::PesquisarDoInicio(const QString &texto)
{
    ultimaPesquisa_ = texto;
    const QString t = MaiusculasPesquisa(texto.trimmed());
    if (t.isEmpty()) {
        mostrarResultado(lbResultado, true, texto);
        return false;
    }
    tvCnae->collapseAll();
    for (QTreeWidgetItem *i : emOrdem())
        if (MaiusculasPesquisa(i->text(0)).contains(t)) {
            tvCnae->setCurrentItem(i);
            tvCnae->scrollToItem(i);
            mostrarResultado(lbResultado, true, texto);
            return true;
        }
    mostrarResultado(lbResultado, false, texto);
    return false;
}

// Walks from the item next to the current one, in the direction of passo, and stops at either end
// without wrapping. It needs a current item. It neither updates the message line nor remembers the
// text.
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

// For an item "0111301-Cultivo", the code is "0111301". Top items are code rows too, so choosing
// one with "escolher" also returns a code.
QString TFEscolheCNAE::CodigoEscolhido() const
{
    const QTreeWidgetItem *i = tvCnae->currentItem();
    return i ? i->text(0).section(u'-', 0, 0) : QString();
}

TscfIdentificacao::TscfIdentificacao(QWidget *parent)
    : TSecaoFormulario(LegendaDaClasse("TscfIdentificacao"), QStringLiteral("DadosCadastrais"),
                       gruposIdentificacao(this, Prestacao().AnoPrestacao), {}, true, parent)
{
    setObjectName(QStringLiteral("scfIdentificacao"));
    // The year is read at construction, so the masks and checks of both secondary codes follow
    // that year, like the main form's fields.
    const int ano = Prestacao().AnoPrestacao;
    outros2_ = new TabelaCache(QStringLiteral("DadosOutros2"),
                               {QStringLiteral("CodigoAtividadeEconomica2"), QStringLiteral("CodigoAtividadeEconomica3")},
                               this);
    const auto escolher = [this](QWidget *) { return EscolherCodigoCnae(); };
    // The secondary activities live in a second form on the DadosOutros2 row. It is placed right
    // after gbAtividade when the main form's layout is vertical, and appended to the body
    // otherwise.
    form2_ = new FormularioCampos(
        {{QStringLiteral("gbSecundarias"), s(" Atividades Econômicas Secundárias "),
          {codigoCnae(QStringLiteral("CodigoAtividadeEconomica2"), s("Descrição de uma Atividade Econômica Secundária"),
                      ano, escolher),
           codigoCnae(QStringLiteral("CodigoAtividadeEconomica3"), s("Descrição de outra Atividade Econômica Secundária"),
                      ano, escolher)}}},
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
    // The chooser is created once, with no tree; Escolha fills it on first use.
    escolha_ = new TFEscolheCNAE(this);

    // From the main activity through the secondary ones to the registrations,
    // each code's chooser button right after the code it serves.
    QList<QWidget *> ordem;
    const auto codigo = [&ordem](FormularioCampos *f, const char *chave) {
        if (EditorCampo *e = f->Editor(QString::fromLatin1(chave))) {
            ordem << e->Widget()->findChild<QLineEdit *>()
                  << e->Widget()->findChild<QAbstractButton *>(QStringLiteral("btEscolher"));
        }
    };
    codigo(formulario_, "CodigoAtividadeEconomica");
    codigo(form2_, "CodigoAtividadeEconomica2");
    codigo(form2_, "CodigoAtividadeEconomica3");
    ordem << formulario_->Editor(QStringLiteral("InscricaoEstadual"))->Widget()
          << formulario_->Editor(QStringLiteral("InscricaoMunicipal"))->Widget();
    // Editors or chooser buttons that were not found are dropped, so each remaining pair in the
    // tab chain links two real widgets.
    ordem.removeAll(nullptr);
    for (qsizetype i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
}

void TscfIdentificacao::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    AbrirConjunto(outros2_, idPrestacao, true);
    form2_->Carregar();
    const int ano = Prestacao().AnoPrestacao;
    // The tree is rebuilt on the next use even when the year is unchanged. A CNAE version that was
    // empty before is then queried again.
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
    // The tree is rebuilt only when the open report's year differs from the year it was last built
    // for.
    if (anoArvore_ != Prestacao().AnoPrestacao) {
        anoArvore_ = Prestacao().AnoPrestacao;
        escolha_->Preencher(Dados().db(), anoArvore_);
    }
    return escolha_;
}

QString TscfIdentificacao::EscolherCodigoCnae()
{
    // The tree is prepared before the test hook too, so the hook gets a filled dialog and its
    // answer replaces the result of exec.
    Escolha();
    if (executarCnae())
        return executarCnae()(escolha_);
    return escolha_->exec() == QDialog::Accepted ? escolha_->CodigoEscolhido() : QString();
}

void TscfIdentificacao::EscolherCnae(int qual)
{
    // qual 1 selects the main activity on the main form. 2 and 3 select CodigoAtividadeEconomica2
    // and CodigoAtividadeEconomica3 on the secondary form.
    FormularioCampos *f = qual == 1 ? formulario_ : form2_;
    EditorCampo *e = f->Editor(qual == 1 ? QStringLiteral("CodigoAtividadeEconomica")
                                         : QStringLiteral("CodigoAtividadeEconomica%1").arg(qual));
    // Clicking the field's own chooser button takes the same path as a user's click. If the editor
    // or button is missing, nothing happens.
    if (auto *b = e ? e->Widget()->findChild<QAbstractButton *>(QStringLiteral("btEscolher")) : nullptr)
        b->click();
}
