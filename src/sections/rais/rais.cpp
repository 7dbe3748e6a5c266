/*
 * Builds the RAIS screen from four parts: an establishment grid read from DadosRAIS1 with a
 * counted number of bonds, a paged bond grid from DadosRAIS2 filtered by the current
 * establishment, a pay-summary model that replaces the bond grid on double click, and an eSocial
 * page with a single checkbox. AbrirDados reads the registration row, then refreshes
 * establishments and bonds. From then on, every change of the current establishment rebinds the
 * bonds' IdRAIS parameter through abrirVinculos. Import, delete and negative-declaration actions
 * first write to the database, then call marcarSemEsocial and reabrir to reload. The checkbox is
 * the only editable state: comparing it with temEsocialGravado_ decides both the unsaved-changes
 * flag and whether the save button shows.
 */
#include "sections/rais/rais.h"

#include "app/acessibilidade.h"

#include "app/carta_representacao.h"
#include "app/grade.h"
#include "app/utilitarios_ui.h"
#include "print/cabecalho_estado.h"
#include "rais/importacao_rais.h"
#include "rais/lista_rais.h"
#include "rais/operacoes_rais.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Formats with the Brazilian locale, showing decimals only when the value has a fraction: 40 gives
// "40", 37.5 gives "37,50", 1234 gives "1.234". A null or empty value gives an empty cell rather
// than "0".
QString numero(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return {};
    const double d = v.toDouble();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d, 'f', d == std::floor(d) ? 0 : 2);
}

// Always shows two decimals with Brazilian grouping, so 1500 gives "1.500,00". A null or empty
// value stays blank.
QString moeda(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return {};
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}

// Only money columns get a text formatter here; every other type keeps an empty one.
ColunaGrade coluna(const char *nome, const char *titulo, TipoCampo tipo = TipoCampo::Texto)
{
    ColunaGrade c{QString::fromUtf8(nome), QString::fromUtf8(titulo), {}, tipo, true};
    if (tipo == TipoCampo::Moeda)
        c.texto = moeda;
    return c;
}

// A text column whose cells go through numero, so whole amounts such as hours show without
// decimals.
ColunaGrade colunaNumero(const char *nome, const char *titulo)
{
    ColunaGrade c = coluna(nome, titulo);
    c.texto = numero;
    return c;
}

// Takes the column by value so it can wrap coluna() calls inline and return the widened copy.
ColunaGrade larga(ColunaGrade c, int largura)
{
    c.largura = largura;
    return c;
}

// Index-aligned with kTitulosMeses; both month loops below read exactly twelve entries from each.
const char *const kMeses[] = {"SalJaneiro", "SalFevereiro", "SalMarco",    "SalAbril",    "SalMaio",     "SalJunho",
                              "SalJulho",   "SalAgosto",    "SalSetembro", "SalOutubro", "SalNovembro", "SalDezembro"};
const char *const kTitulosMeses[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};

// The list order is the bond grid's column order, and it also supplies the column names read from
// DadosRAIS2.
QList<ColunaGrade> colunasVinculos()
{
    QList<ColunaGrade> c = {
        larga(coluna("NomeEmpregado", "Nome"), 34),
        larga(coluna("CPF", "CPF"), 15),
        coluna("DataNascimento", "Nasc", TipoCampo::Data),
        coluna("CBO", "CBO"),
        larga(coluna("Cargo", "Cargo"), 30),
        coluna("Nacionalidade", "Nac"),
        coluna("PISPasep", "PIS/Pasep"),
        coluna("CTPS", "CTPS"),
        coluna("TAdm", "TAdm"),
        coluna("GrauInstrucao", "Grau Instr"),
        coluna("SalContratual", "Sal Contratual", TipoCampo::Moeda),
        coluna("TSContr", "Tipo"),
        colunaNumero("Horas", "Horas"),
        coluna("CodDesligamento", "Deslig"),
        coluna("MesAnoDesligamento", "Dia/Mês"),
    };
    for (int m = 0; m < 12; ++m)
        c << coluna(kMeses[m], kTitulosMeses[m], TipoCampo::Moeda);
    c << coluna("SalAdiantamento", "Adiantam.", TipoCampo::Moeda) << colunaNumero("MesAdiantamento", "Mês Ad")
      << coluna("SalParcelaFinal", "Parcela Final", TipoCampo::Moeda) << colunaNumero("MesParcelaFinal", "Mês")
      << coluna("RacaCor", "Raça/Cor") << coluna("DeficienteFisico", "Def.Fis.") << colunaNumero("Alvara", "Alvará")
      << colunaNumero("Sexo", "Sexo") << coluna("Vinculo", "Vinculo") << coluna("AnoChegada", "Ano Cheg")
      << coluna("DataAdmissao", "DataAdmissao", TipoCampo::Data) << colunaNumero("DiasAfasta", "Dias Afast.")
      << coluna("AvisoPrevio", "Aviso Prévio", TipoCampo::Moeda);
    // Adds three leave blocks of motive, start and end. For example, a = 2 yields Afasta2Motivo,
    // Afasta2DataI and Afasta2DataF, with the title "Afastam Motivo (2)". Names are assigned after
    // construction because coluna() takes fixed C strings.
    for (int a = 1; a <= 3; ++a) {
        const QByteArray n = QByteArray::number(a);
        ColunaGrade motivo = colunaNumero("", "");
        motivo.coluna = QStringLiteral("Afasta%1Motivo").arg(a);
        motivo.titulo = QStringLiteral("Afastam Motivo (%1)").arg(a);
        ColunaGrade ini = coluna("", "Data Ini.", TipoCampo::Data);
        ini.coluna = QStringLiteral("Afasta%1DataI").arg(a);
        ColunaGrade fim = coluna("", "Data Fin.", TipoCampo::Data);
        fim.coluna = QStringLiteral("Afasta%1DataF").arg(a);
        c << motivo << ini << fim;
    }
    return c;
}

// Keeps the grid's column names that are non-empty and not in fora. Here it drops Cargo, which is
// read through the CBO join instead of stored.
QStringList colunasDe(const QList<ColunaGrade> &colunas, const QStringList &fora)
{
    QStringList r;
    for (const ColunaGrade &c : colunas)
        if (!c.coluna.isEmpty() && !fora.contains(c.coluna))
            r << c.coluna;
    return r;
}

// Turns off insert, delete, delete-all, paste, in-cell editing and saving on row change, so the
// grid only displays.
DefGrade gradeSoLeitura(const QList<ColunaGrade> &colunas)
{
    DefGrade g;
    g.colunas = colunas;
    g.novo = g.excluir = g.excluirTudo = g.colar = false;
    g.edicaoNaCelula = false;
    g.gravarAoMudarLinha = false;
    return g;
}

// Columns of the pay summary: name, what the totals come from, the three
// computed values and the months.
struct ColunaResumo {
    const char *nome;
    const char *titulo;
    // Selects money formatting and right alignment in the summary model.
    bool dinheiro;
};
// Built once in a function-local static. The position in the list is the model's column index:
// eight fixed columns, twelve months and two final ones, 22 in all.
const QList<ColunaResumo> &colunasResumo()
{
    static const QList<ColunaResumo> c = [] {
        QList<ColunaResumo> l = {
            {"NomeEmpregado", "Nome", false},
            {"CPF", "CPF", false},
            {"Cargo", "Cargo", false},
            {"Horas", "Horas", false},
            {"SalContratual", "Sal Contratual", true},
            {"SalarioContratual", "Sal. contr (40 hs)", true},
            {"SalarioTotal", "Sal Total Ano", true},
            {"SalarioMedio", "Sal. médio", true},
        };
        for (int m = 0; m < 12; ++m)
            l.append({kMeses[m], kTitulosMeses[m], true});
        l.append({"SalParcelaFinal", "Parcela Final", true});
        l.append({"SalAdiantamento", "Adiantam.", true});
        return l;
    }();
    return c;
}

} // namespace

// --- ModeloResumoRais ------------------------------------------------------------------

void ModeloResumoRais::Definir(QList<LinhaResumoRais> linhas)
{
    // A full reset, so attached views drop their selection and re-read every row.
    beginResetModel();
    linhas_ = std::move(linhas);
    endResetModel();
}

// QList::value gives a default entry for an out-of-range index, so such a column yields an empty
// name.
QString ModeloResumoRais::ColunaDe(int coluna)
{
    return QString::fromLatin1(colunasResumo().value(coluna).nome);
}

// Called by header clicks. The range check keeps a bad section from reaching the sort, and the
// reset makes the view re-read rows in their new order.
void ModeloResumoRais::Ordenar(int coluna)
{
    if (coluna < 0 || coluna >= colunasResumo().size())
        return;
    beginResetModel();
    OrdenarResumoRais(linhas_, ColunaDe(coluna));
    endResetModel();
}

// A flat table: child indexes report no rows or columns.
int ModeloResumoRais::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloResumoRais::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(colunasResumo().size());
}

// Hours use numero and money columns use moeda; every other column shows its raw text. Those same
// two kinds are right-aligned.
QVariant ModeloResumoRais::data(const QModelIndex &i, int papel) const
{
    if (!i.isValid() || i.row() >= linhas_.size())
        return {};
    const ColunaResumo &c = colunasResumo()[i.column()];
    const QVariant v = linhas_[i.row()].valor(QString::fromLatin1(c.nome));
    if (papel == Qt::DisplayRole)
        return c.dinheiro ? moeda(v) : (QLatin1String(c.nome) == QLatin1String("Horas") ? numero(v) : v.toString());
    if (papel == Qt::TextAlignmentRole && (c.dinheiro || QLatin1String(c.nome) == QLatin1String("Horas")))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloResumoRais::headerData(int secao, Qt::Orientation o, int papel) const
{
    // Only horizontal display titles come from the list; vertical headers fall through to the base
    // class.
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao < colunasResumo().size())
        return QString::fromUtf8(colunasResumo()[secao].titulo);
    return QAbstractTableModel::headerData(secao, o, papel);
}

// --- TscfRAIS --------------------------------------------------------------------------

TscfRAIS::TscfRAIS(QWidget *parent) : TCustomZelpaChildForm(parent)
{
    setObjectName(QStringLiteral("scfRAIS"));
    DefinirTitulo(QString::fromUtf8(kTituloRais));
    // Saving goes through the eSocial save button or GravarDados, so the generic buttons are
    // hidden.
    btGravar->setVisible(false);
    btCancelar->setVisible(false);

    // Assumes the header panel's layout is horizontal. Each insert lands at btObs's current index,
    // so the final order is print, PDF, then btObs.
    auto *cab = static_cast<QHBoxLayout *>(Panel1->layout());
    btImprimir = new QToolButton(Panel1);
    btImprimir->setObjectName(QStringLiteral("btImprimir"));
    btImprimir->setToolTip(QStringLiteral("Imprime o relatório de vínculos da RAIS"));
    btImprimir->setIcon(IconePadrao(style(), QStyle::SP_FileDialogDetailedView));
    btImprimir->setAutoRaise(true);
    btPdf = new QToolButton(Panel1);
    btPdf->setObjectName(QStringLiteral("btPdf"));
    btPdf->setToolTip(QStringLiteral("Grava o relatório de vínculos da RAIS em PDF"));
    btPdf->setIcon(IconePadrao(style(), QStyle::SP_DialogSaveButton));
    btPdf->setAutoRaise(true);
    cab->insertWidget(cab->indexOf(btObs), btImprimir);
    cab->insertWidget(cab->indexOf(btObs), btPdf);

    // Button bar.
    auto *barra = new QHBoxLayout;
    // Captures barra by reference; each button is parented to the body and added left to right.
    auto botao = [&](const char *nome, const char *texto) {
        auto *b = new QPushButton(QString::fromUtf8(texto), Corpo());
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        return b;
    };
    btLer = botao("btLer", "Ler dados da declaração da RAIS");
    btExcluir = botao("btExcluir", "Excluir Registro");
    btRaisNegativa = botao("btRaisNegativa", "RAIS Negativa");
    btEsocial = botao("btEsocial", "eSocial");
    barra->addStretch();
    LayoutCorpo()->addLayout(barra);

    // Establishments: the count of bonds read with the rows.
    estabelecimentos_ = new TabelaCache(QStringLiteral("DadosRAIS1"),
                                        {QStringLiteral("CNPJ"), QStringLiteral("RazaoSocial"),
                                         QStringLiteral("Municipio"), QStringLiteral("AnoBase")},
                                        this);
    DefConsulta qe;
    // Adds a read-only Vinculos value: a correlated subquery counting the DadosRAIS2 rows of each
    // establishment's IdRais.
    qe.lidas = {{QStringLiteral("Vinculos"),
                 QStringLiteral("(SELECT Count(r2.IdFuncionario) FROM DadosRAIS2 r2 WHERE r2.IdRAIS = t.IdRais)")}};
    estabelecimentos_->DefinirConsulta(qe);
    DefinirMainDataSource(estabelecimentos_);

    // Cargo is left out of the stored columns because it is read below as c.Nome from the CBO
    // table.
    vinculos_ = new TabelaCache(QStringLiteral("DadosRAIS2"), colunasDe(colunasVinculos(), {QStringLiteral("Cargo")}),
                                this);
    DefConsulta qv;
    // The LEFT JOIN keeps bonds whose CBO has no match; their Cargo is simply empty.
    qv.juncoes = QStringLiteral("LEFT JOIN CBO c ON c.CBO = t.CBO");
    qv.lidas = {{QStringLiteral("Cargo"), QStringLiteral("c.Nome")}};
    qv.filtro = QStringLiteral("t.IdRAIS = :IdRAIS");
    qv.ordem = QStringLiteral("t.NomeEmpregado");
    // Starts at -1, the same value idRaisAtual returns when no stored establishment is current.
    qv.parametros = {{QStringLiteral("IdRAIS"), -1}};
    qv.juncoesSoLidas = true;
    vinculos_->DefinirConsulta(qv);
    // An establishment may have thousands of bonds of ~70 fields: the grid
    // reads those it shows, so opening costs the same for ten or ten thousand.
    vinculos_->DefinirLeituraPorPagina(kVinculosPorPagina);

    // Exactly one of the two tabs is visible at a time; mostrarPagina switches them.
    paginas_ = new QTabWidget(Corpo());
    paginas_->setObjectName(QStringLiteral("paginas"));
    LayoutCorpo()->addWidget(paginas_, 1);

    // RAIS page.
    paginaRais_ = new QWidget;
    paginaRais_->setObjectName(QStringLiteral("tsRais"));
    auto *lr = new QVBoxLayout(paginaRais_);
    lbVinculos = new QLabel(QStringLiteral("Vínculos:"), paginaRais_);
    lr->addWidget(lbVinculos);
    ColunaGrade vinc = larga(coluna("Vinculos", "Vínc.", TipoCampo::Inteiro), 8);
    ColunaGrade cnpj = coluna("CNPJ", "CNPJ");
    // Only a 14-character value is formatted as a CNPJ; any other length is shown as stored.
    cnpj.texto = [](const QVariant &v) {
        const QString d = v.toString();
        return d.size() == 14 ? FormatarCnpj(d) : d;
    };
    gradeEstab_ = new GradeEditavel(
        gradeSoLeitura({vinc, larga(cnpj, 20), larga(coluna("RazaoSocial", "Razão Social (Nome Empresarial)"), 52),
                        larga(coluna("Municipio", "Municipio"), 30)}),
        estabelecimentos_, paginaRais_);
    gradeEstab_->setObjectName(QStringLiteral("gradeEstabelecimentos"));
    lr->addWidget(gradeEstab_, 1);

    // Holds the bond grid and the summary table; AlternarResumo switches between them.
    pilhaVinculos_ = new QStackedWidget(paginaRais_);
    // A bond of the declaration has more fields than any screen holds: this
    // list alone scrolls sideways, its columns as wide as their contents ask.
    DefGrade defVinculos = gradeSoLeitura(colunasVinculos());
    defVinculos.rolagemLateral = true;
    gradeVinc_ = new GradeEditavel(defVinculos, vinculos_, pilhaVinculos_);
    gradeVinc_->setObjectName(QStringLiteral("gradeVinculos"));
    resumo_ = new ModeloResumoRais(this);
    gradeResumo_ = new QTableView(pilhaVinculos_);
    gradeResumo_->setObjectName(QStringLiteral("gradeResumo"));
    gradeResumo_->setModel(resumo_);
    gradeResumo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeResumo_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gradeResumo_->setTabKeyNavigation(false);
    // With tab navigation off, Tab leaves the table instead of moving across its cells.
    SairDaGradeComTab(gradeResumo_);
    gradeResumo_->setAlternatingRowColors(true);
    // Rows are sized to the font height plus 6 pixels.
    gradeResumo_->verticalHeader()->setDefaultSectionSize(gradeResumo_->fontMetrics().height() + 6);
    // Clicking a header sorts the summary through the connection to Ordenar below.
    gradeResumo_->horizontalHeader()->setSectionsClickable(true);
    pilhaVinculos_->addWidget(gradeVinc_);
    pilhaVinculos_->addWidget(gradeResumo_);
    lr->addWidget(pilhaVinculos_, 3);
    paginas_->addTab(paginaRais_, QString::fromUtf8(kPaginaRais));

    // eSocial page.
    paginaEsocial_ = new QWidget;
    paginaEsocial_->setObjectName(QStringLiteral("tsEsocial"));
    auto *ls = new QVBoxLayout(paginaEsocial_);
    mmDeclaracao = new QTextEdit(paginaEsocial_);
    mmDeclaracao->setObjectName(QStringLiteral("mmDeclaracao"));
    mmDeclaracao->setReadOnly(true);
    ls->addWidget(mmDeclaracao, 1);
    auto *linha = new QHBoxLayout;
    cbTemEsocial = new QCheckBox(QString::fromUtf8(kPaginaEsocial), paginaEsocial_);
    cbTemEsocial->setObjectName(QStringLiteral("cbTemEsocial"));
    btGravarEsocial = new QPushButton(QStringLiteral("gravar"), paginaEsocial_);
    btGravarEsocial->setObjectName(QStringLiteral("btGravarEsocial"));
    // Stays hidden until the box differs from the stored answer.
    btGravarEsocial->setVisible(false);
    linha->addWidget(cbTemEsocial);
    linha->addWidget(btGravarEsocial);
    linha->addStretch();
    ls->addLayout(linha);
    paginas_->addTab(paginaEsocial_, QString::fromUtf8(kPaginaEsocial));

    connect(btLer, &QPushButton::clicked, this, &TscfRAIS::btLerClick);
    connect(btExcluir, &QPushButton::clicked, this, &TscfRAIS::btExcluirClick);
    connect(btRaisNegativa, &QPushButton::clicked, this, &TscfRAIS::btRaisNegativaClick);
    connect(btEsocial, &QPushButton::clicked, this, &TscfRAIS::btEsocialClick);
    connect(btGravarEsocial, &QPushButton::clicked, this, &TscfRAIS::btGravarEsocialClick);
    connect(btImprimir, &QToolButton::clicked, this, &TscfRAIS::btImprimirClick);
    connect(btPdf, &QToolButton::clicked, this, &TscfRAIS::btPdfClick);
    // Each toggle refreshes the save button and reports the current unsaved state.
    connect(cbTemEsocial, &QCheckBox::toggled, this, [this] {
        atualizarGravarEsocial();
        Q_EMIT alteracoesMudaram(HaAlteracoes());
    });
    // Any change of the current establishment reloads its bonds.
    connect(estabelecimentos_, &TabelaCache::linhaAtualMudou, this, [this] { abrirVinculos(); });
    // Double-clicking either grid toggles between bonds and summary.
    connect(gradeVinc_->Grade(), &QTableView::doubleClicked, this, &TscfRAIS::AlternarResumo);
    connect(gradeResumo_, &QTableView::doubleClicked, this, &TscfRAIS::AlternarResumo);
    connect(gradeResumo_->horizontalHeader(), &QHeaderView::sectionClicked, resumo_, &ModeloResumoRais::Ordenar);
    // Lets eventFilter catch Ctrl+Delete on the establishment grid.
    gradeEstab_->Grade()->installEventFilter(this);
    mostrarPagina(false);
}

// Ctrl+Delete is consumed, so the grid never receives it; every other key, including a plain
// Delete, goes to the base class.
bool TscfRAIS::eventFilter(QObject *alvo, QEvent *ev)
{
    if (alvo == gradeEstab_->Grade() && ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            ExcluirEstabelecimento();
            return true;
        }
    }
    return TCustomZelpaChildForm::eventFilter(alvo, ev);
}

void TscfRAIS::avisar(const QString &texto)
{
    AvisarCampo(this, texto);
}

bool TscfRAIS::respostaDiferente() const
{
    // The difference between the box and the last stored value is the screen's only unsaved
    // change.
    return cbTemEsocial->isChecked() != temEsocialGravado_;
}

bool TscfRAIS::HaAlteracoes()
{
    // The grids only show; the one answer typed here is the eSocial box.
    return respostaDiferente();
}

// Does nothing when the box already matches what is stored.
void TscfRAIS::GravarDados()
{
    if (respostaDiferente())
        btGravarEsocialClick();
}

void TscfRAIS::CancelarDados()
{
    // setChecked is not blocked here, so a real change emits toggled, which hides the save button
    // and reports no pending changes.
    cbTemEsocial->setChecked(temEsocialGravado_);
}

void TscfRAIS::AbrirDados(int idPrestacao)
{
    // id_ is set before the base call and before any query that reads it.
    id_ = idPrestacao;
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    // The eSocial button is offered only for years after 2018.
    btEsocial->setVisible(Prestacao().AnoPrestacao > 2018);
    // Must run before mostrarPagina, which reads the temEsocialGravado_ value set here.
    lerCadastro();
    // Clears any summary left from a previous prestação and shows the bond grid.
    resumo_->Definir({});
    pilhaVinculos_->setCurrentWidget(gradeVinc_);
    gradeEstab_->AtualizarGrade();
    abrirVinculos();
    mostrarPagina(temEsocialGravado_);
    AtualizarBotoes();
}

void TscfRAIS::lerCadastro()
{
    // The defaults below are set before the query, so a missing row or a failed query leaves an
    // empty name and CNPJ and an unticked answer.
    QSqlQuery q(::Dados().db());
    q.prepare(QStringLiteral("SELECT CNPJ, NomeEntidade, TemEsocial FROM DadosCadastrais WHERE IdPrestacao = :id"));
    q.bindValue(QStringLiteral(":id"), id_);
    nomeEntidade_.clear();
    cnpj_.clear();
    temEsocialGravado_ = false;
    if (q.exec() && q.next()) {
        cnpj_ = q.value(0).toString();
        nomeEntidade_ = q.value(1).toString();
        // Only "S" counts as ticked; any other stored value reads as false.
        temEsocialGravado_ = q.value(2).toString() == QLatin1String("S");
    }
    // The blocker stops the stored value from emitting toggled, so loading never reports a change.
    const QSignalBlocker b(cbTemEsocial);
    cbTemEsocial->setChecked(temEsocialGravado_);
    mmDeclaracao->setPlainText(TextoDeclaracaoEsocial(nomeEntidade_, cnpj_).join(QString()));
    atualizarGravarEsocial();
}

void TscfRAIS::mostrarPagina(bool esocial)
{
    // Exactly one of the two tabs is shown, and it becomes current.
    paginas_->setTabVisible(paginas_->indexOf(paginaRais_), !esocial);
    paginas_->setTabVisible(paginas_->indexOf(paginaEsocial_), esocial);
    paginas_->setCurrentWidget(esocial ? paginaEsocial_ : paginaRais_);
}

bool TscfRAIS::PaginaRaisVisivel() const
{
    // True only when the tab is both visible and current.
    return paginas_->isTabVisible(paginas_->indexOf(paginaRais_)) && paginas_->currentWidget() == paginaRais_;
}

bool TscfRAIS::PaginaEsocialVisivel() const
{
    return paginas_->isTabVisible(paginas_->indexOf(paginaEsocial_)) && paginas_->currentWidget() == paginaEsocial_;
}

void TscfRAIS::atualizarGravarEsocial()
{
    btGravarEsocial->setVisible(respostaDiferente());
}

qint64 TscfRAIS::idRaisAtual() const
{
    const int l = estabelecimentos_->LinhaAtual();
    // Returns -1 when no row is current or the row is not yet stored, which selects no bonds.
    if (l < 0 || estabelecimentos_->LinhaNova(l))
        return -1;
    return estabelecimentos_->Valor(l, QStringLiteral("IdRais")).toLongLong();
}

void TscfRAIS::abrirVinculos()
{
    const qint64 idRais = idRaisAtual();
    vinculos_->DefinirParametro(QStringLiteral("IdRAIS"), idRais);
    QString erro;
    // On failure the error is shown, but the grid is still refreshed.
    if (!vinculos_->Abrir(::Dados().db(), id_, &erro))
        avisar(erro);
    gradeVinc_->AtualizarGrade();
    // The summary is rebuilt only while it is showing, so it follows the establishment.
    if (ResumoVisivel()) {
        resumo_->Definir(ResumoRais(VinculosRais(::Dados().db(), idRais)));
    }
}

void TscfRAIS::reabrir(qint64 idRaisAtual)
{
    // The loop keeps the last row matching the given IdRais; with no match or a negative id it
    // stays on row 0. For example, after removing duplicates of IdRais 7 the cursor returns to
    // establishment 7, and after an import it goes to the first row.
    AbrirConjunto(estabelecimentos_, id_, true);
    int linha = 0;
    for (int i = 0; i < estabelecimentos_->Linhas(); ++i)
        if (idRaisAtual >= 0 && estabelecimentos_->Valor(i, QStringLiteral("IdRais")).toLongLong() == idRaisAtual)
            linha = i;
    gradeEstab_->AtualizarGrade();
    // IrPara is skipped on an empty table, where row 0 does not exist.
    if (estabelecimentos_->Linhas() > 0) {
        estabelecimentos_->IrPara(linha);
        gradeEstab_->IrParaLinha(linha);
    }
    abrirVinculos();
    AtualizarBotoes();
}

// Any change to the RAIS data clears the stored eSocial answer. If that write fails, the method
// stops and keeps the flag. When nothing is stored and the box is unticked, it does nothing.
void TscfRAIS::marcarSemEsocial()
{
    QString erro;
    if (temEsocialGravado_ && !GravarTemEsocial(::Dados().db(), id_, false, &erro)) {
        avisar(erro);
        return;
    }
    if (temEsocialGravado_ || cbTemEsocial->isChecked()) {
        temEsocialGravado_ = false;
        // The box is cleared silently, as in lerCadastro, so no change is reported.
        const QSignalBlocker b(cbTemEsocial);
        cbTemEsocial->setChecked(false);
        atualizarGravarEsocial();
    }
}

void TscfRAIS::btLerClick()
{
    mostrarPagina(false);
    const QString pasta = Programa().UltimoDir.isEmpty() ? QString() : Programa().UltimoDir;
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir arquivo da RAIS"), pasta);
    // A cancelled dialog returns an empty name and reads nothing.
    if (arquivo.isEmpty())
        return;
    LerArquivo(arquivo);
}

void TscfRAIS::LerArquivo(const QString &arquivo)
{
    mostrarPagina(false);
    // Runs the import with a progress dialog; the same lambda serves both the first attempt and
    // the replacing retry.
    auto importar = [&](bool substituir) {
        MostrarAguardeTexto(QStringLiteral("Lendo o arquivo da RAIS"));
        AguardeMaximo(100);
        int ultimo = 0;
        ImportacaoRais r = ImportarArquivoRais(::Dados().db(), id_, arquivo, substituir, [&](qint64 feito, qint64 total) {
            // Converts bytes into a percentage and advances only by the increase. For example,
            // with a total of 2000, 500 done gives 25; if the last value was 10, the bar advances
            // 15. A zero total stays at 0.
            const int pct = total > 0 ? int(feito * 100 / total) : 0;
            if (pct > ultimo) {
                AguardeAvanca(pct - ultimo);
                ultimo = pct;
                // Repaints the wait dialog without delivering clicks or keys during the import.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
        FecharAguarde();
        return r;
    };
    ImportacaoRais r = importar(false);
    // The first attempt never replaces. Only a failure caused by existing data asks the user, and
    // declining leaves silently.
    if (!r.ok && r.jaTinhaDados) {
        if (!Confirmar(QString::fromUtf8(kPerguntaSubstituirRais)))
            return;
        r = importar(true);
    }
    if (!r.ok) {
        avisar(r.mensagem);
        return;
    }
    // After a successful import: the eSocial answer is cleared, the summary is emptied, the grid
    // is shown and data reloads at the first row.
    marcarSemEsocial();
    resumo_->Definir({});
    pilhaVinculos_->setCurrentWidget(gradeVinc_);
    reabrir();
    InformarCampo(this, r.mensagem);
}

void TscfRAIS::btExcluirClick()
{
    mostrarPagina(false);
    const qint64 idRais = idRaisAtual();
    // Nothing happens without a stored current establishment.
    if (idRais < 0)
        return;
    if (!Confirmar(QString::fromUtf8(kPerguntaExcluirRais)))
        return;
    QString erro;
    if (!ExcluirDeclaracaoRais(::Dados().db(), idRais, &erro)) {
        avisar(erro);
        return;
    }
    marcarSemEsocial();
    reabrir();
    avisar(QString::fromUtf8(kOperacaoRealizadaRais));
}

void TscfRAIS::ExcluirEstabelecimento()
{
    // Two questions lead to two outcomes: deleting the establishment with its bonds, or, if that
    // is declined, removing only repeated bonds. Declining both changes nothing.
    const qint64 idRais = idRaisAtual();
    if (idRais < 0)
        return;
    if (!Confirmar(QString::fromUtf8(kPerguntaExcluirRegistro)))
        return;
    QString erro;
    if (Confirmar(QString::fromUtf8(kPerguntaExcluirVinculosRais))) {
        // The establishment goes with its bonds, together: a row without its
        // bonds or bonds without their row are never left behind.
        if (!ExcluirDeclaracaoRais(::Dados().db(), idRais, &erro)) {
            avisar(erro);
            return;
        }
        marcarSemEsocial();
        reabrir();
    } else if (Confirmar(QString::fromUtf8(kPerguntaExcluirDuplicidadesRais))) {
        // A negative count signals failure. Afterwards reabrir keeps the same establishment
        // selected.
        if (ExcluirVinculosRepetidosRais(::Dados().db(), idRais, &erro) < 0) {
            avisar(erro);
            return;
        }
        reabrir(idRais);
    }
}

void TscfRAIS::btRaisNegativaClick()
{
    mostrarPagina(false);
    // A non-empty reason blocks the negative declaration before confirmation is asked.
    const QString motivo = VerificarRaisNegativa(::Dados().db(), id_);
    if (!motivo.isEmpty()) {
        avisar(motivo);
        return;
    }
    if (!Confirmar(QString::fromUtf8(kPerguntaRaisNegativa)))
        return;
    QString erro;
    if (!GravarRaisNegativa(::Dados().db(), id_, ::Dados().IdUFEstado, &erro)) {
        avisar(erro);
        return;
    }
    marcarSemEsocial();
    reabrir();
}

void TscfRAIS::btEsocialClick()
{
    // A non-empty reason keeps the page hidden.
    const QString motivo = VerificarEsocial(::Dados().db(), id_);
    if (!motivo.isEmpty()) {
        avisar(motivo);
        return;
    }
    // Re-reads the stored answer, so an unsaved tick is discarded when the page opens.
    lerCadastro();
    mostrarPagina(true);
}

void TscfRAIS::btGravarEsocialClick()
{
    QString erro;
    if (!GravarTemEsocial(::Dados().db(), id_, cbTemEsocial->isChecked(), &erro)) {
        avisar(erro);     // the box keeps what the user ticked
        return;
    }
    // The stored copy follows the box only after a successful write, which also hides the button.
    temEsocialGravado_ = cbTemEsocial->isChecked();
    atualizarGravarEsocial();
    AtualizarBotoes();
    Q_EMIT dadosGravados();
}

bool TscfRAIS::ResumoVisivel() const
{
    return pilhaVinculos_->currentWidget() == gradeResumo_;
}

void TscfRAIS::AlternarResumo()
{
    // Hiding the summary also empties it, so the next showing reads the bonds afresh.
    if (ResumoVisivel()) {
        resumo_->Definir({});
        pilhaVinculos_->setCurrentWidget(gradeVinc_);
        return;
    }
    QString erro;
    const QList<QVariantMap> vinculos = VinculosRais(::Dados().db(), idRaisAtual(), &erro);
    // An error keeps the bond grid in place.
    if (!erro.isEmpty()) {
        avisar(erro);
        return;
    }
    resumo_->Definir(ResumoRais(vinculos));
    // Widths are measured in the advance of 'M': 24 for the name, 10 for the CPF and 20 for the
    // position.
    const int letra = gradeResumo_->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    gradeResumo_->setColumnWidth(0, 24 * letra);
    gradeResumo_->setColumnWidth(1, 10 * letra);
    gradeResumo_->setColumnWidth(2, 20 * letra);
    pilhaVinculos_->setCurrentWidget(gradeResumo_);
}

void TscfRAIS::btImprimirClick()
{
    QString erro;
    // The report is built for the whole prestação, not just the current establishment. A null
    // result carries an error.
    auto relatorio = RelatorioListaRais(::Dados().db(), id_, CabecalhoPendenciasAtual(id_), &erro);
    if (!relatorio) {
        avisar(erro);
        return;
    }
    TfCartaRepresentacao::Visualizar(this, *relatorio, QString::fromUtf8(kTituloRais));
}

// Shows the error and returns false when the PDF is not written.
bool TscfRAIS::GravarPdf(const QString &arquivo)
{
    QString erro;
    if (!GravarListaRaisPdf(::Dados().db(), id_, arquivo, &erro)) {
        avisar(erro);
        return false;
    }
    return true;
}

void TscfRAIS::btPdfClick()
{
    // Offers rais.pdf as the default name; a cancelled dialog writes nothing.
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Gravar o relatório da RAIS em PDF"),
                                                         QStringLiteral("rais.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!arquivo.isEmpty())
        GravarPdf(arquivo);
}
