#include "app/pendencias.h"

#include "app/carta_representacao.h"
#include "app/principal.h"
#include "app/utilitarios_ui.h"
#include "print/lista_pendencias.h"
#include "store/dados.h"
#include "verify/locais.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- the list model ------------------------------------------------------------------

int ModeloPendencias::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(itens_.size());
}

int ModeloPendencias::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : 4;
}

QVariant ModeloPendencias::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= itens_.size())
        return {};
    const Pendencia &p = itens_[indice.row()];
    switch (papel) {
    case Qt::DisplayRole:
        switch (indice.column()) {
        case 0: return p.Tipo;
        case 1: return p.Campo;
        case 2: return p.Mensagem;
        default: return p.Problema;
        }
    case Qt::ForegroundRole:
        return QColor(p.Problema == kErro ? Qt::black : Qt::blue);
    case Qt::UserRole:
        return p.Problema;
    default:
        return {};
    }
}

QVariant ModeloPendencias::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    static const char *titulos[] = {"Local do erro", "Campo", "Mensagem", " "};
    return secao >= 0 && secao < 4 ? QString::fromUtf8(titulos[secao]) : QVariant();
}

void ModeloPendencias::Limpar()
{
    beginResetModel();
    itens_.clear();
    endResetModel();
}

void ModeloPendencias::Acrescentar(const Pendencia &p)
{
    const int n = int(itens_.size());
    beginInsertRows({}, n, n);
    itens_.append(p);
    endInsertRows();
}

// --- the window ------------------------------------------------------------------------

namespace {

class CursorDeEspera
{
public:
    CursorDeEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorDeEspera() { QApplication::restoreOverrideCursor(); }
};

QFont tahoma(int pixels, bool negrito = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

} // namespace

TfPendencias::TfPendencias(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TfPendencias"));
    setWindowTitle(QStringLiteral("Pendências encontradas"));
    resize(676, 467);

    auto *barraTopo = new QWidget(this);
    barraTopo->setObjectName(QStringLiteral("pnTopo"));
    barraTopo->setFixedHeight(24);
    barraTopo->setAutoFillBackground(true);
    QPalette pal = barraTopo->palette();
    pal.setColor(QPalette::Window, Qt::gray);
    barraTopo->setPalette(pal);
    lbTitulo = new QLabel(QStringLiteral("Erros e avisos"), barraTopo);
    lbTitulo->setFont(tahoma(15, true));
    lbTitulo->setStyleSheet(QStringLiteral("color: white"));
    lbAjuda = new QLabel(QStringLiteral("IDH_Pendencias"), barraTopo);
    lbAjuda->hide();
    lbProgresso = new QLabel(barraTopo);
    lbProgresso->setStyleSheet(QStringLiteral("color: white"));
    barra = new QProgressBar(barraTopo);
    barra->setMaximumWidth(140);
    barra->setTextVisible(false);
    barra->hide();
    cbSomenteErros = new QCheckBox(QStringLiteral("Somente erros"), barraTopo);
    cbSomenteErros->setStyleSheet(QStringLiteral("color: white"));
    btImprimir = new QToolButton(barraTopo);
    btImprimir->setText(QStringLiteral("Imprimir"));
    btImprimir->setToolTip(QStringLiteral("Gravar as informações desta tela"));
    btImprimir->setAutoRaise(true);
    auto *lt = new QHBoxLayout(barraTopo);
    lt->setContentsMargins(6, 0, 4, 0);
    lt->addWidget(lbTitulo);
    lt->addWidget(lbAjuda);
    lt->addStretch();
    lt->addWidget(lbProgresso);
    lt->addWidget(barra);
    lt->addWidget(cbSomenteErros);
    lt->addWidget(btImprimir);

    modelo = new ModeloPendencias(this);
    filtro = new QSortFilterProxyModel(this);
    filtro->setSourceModel(modelo);
    filtro->setFilterRole(Qt::UserRole);
    filtro->setFilterKeyColumn(3);
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grdPendencias"));
    grade->setModel(filtro);
    grade->setFont(tahoma(11));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSortingEnabled(false);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(QFontMetrics(grade->font()).height() + 4);
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const int larguras[] = {172, 230, 190, 48};
    for (int i = 0; i < 4; ++i)
        grade->setColumnWidth(i, larguras[i]);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(barraTopo);
    l->addWidget(grade);

    visualizar = [this](TRelatorio &r) {
        TfCartaRepresentacao::Visualizar(this, r, QStringLiteral("Pendências encontradas na prestação de contas"));
    };
    connect(btImprimir, &QToolButton::clicked, this, &TfPendencias::Imprimir);
    connect(grade, &QTableView::doubleClicked, this, &TfPendencias::AbrirLocal);
    connect(cbSomenteErros, &QCheckBox::toggled, this, [this](bool somente) {
        filtro->setFilterFixedString(somente ? kErro : QString());
    });

    lista_.aoAdicionar = [this](const Pendencia &p) {
        modelo->Acrescentar(p);
        QCoreApplication::processEvents();
    };

    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

ResultadoVerificacao TfPendencias::Verificar(int idPrestacao, QString *erro)
{
    if (verificando_) {
        if (erro)
            *erro = QStringLiteral("Uma verificação já está em andamento.");
        return ResultadoVerificacao::NaoExecutada;
    }
    verificando_ = true;
    idPrestacao_ = idPrestacao;
    modelo->Limpar();
    CursorDeEspera cursor;
    QPointer<TfPendencias> eu(this);
    const bool aguardeJaAberto = JanelaAguarde() && JanelaAguarde()->isVisible();
    QElapsedTimer relogio;
    relogio.start();

    EtapasVerificacao etapas;
    etapas.regras = regras;
    etapas.abrindo = [aguardeJaAberto](const QString &texto, int passos) {
        if (!aguardeJaAberto)
            MostrarAguardeTexto(texto);
        AguardeMaximo(passos);
    };
    etapas.passo = [] {
        AguardeAvanca(1);
        QCoreApplication::processEvents();
    };
    etapas.aberto = [] { FecharAguarde(); };
    etapas.antesDasRegras = [this] {
        barra->setValue(0);
        barra->show();
        lbProgresso->setText(QStringLiteral("Verificando..."));
        show();
        raise();
        QCoreApplication::processEvents();
    };
    // Between rules the interface breathes a few times a second, so a long
    // run with few findings does not freeze the window.
    etapas.regra = [this, &relogio](qsizetype feitas, qsizetype total) {
        if (relogio.elapsed() < 50 && feitas < total)
            return;
        relogio.restart();
        barra->setMaximum(int(total));
        barra->setValue(int(feitas));
        QCoreApplication::processEvents();
    };
    const ResultadoVerificacao r =
        ExecutarVerificacao(Dados().db(), idPrestacao, Dados().IdUFEstado, lista_, erro, etapas);
    if (eu) {
        barra->hide();
        lbProgresso->clear();
        grade->scrollToTop();
        if (filtro->rowCount() > 0)
            grade->selectRow(0);
        verificando_ = false;
    }
    return r;
}

void TfPendencias::AbrirLocal(const QModelIndex &linhaVisivel)
{
    const QModelIndex i = filtro->mapToSource(linhaVisivel);
    if (!i.isValid())
        return;
    TfMain *janela = JanelaPrincipal();
    if (!janela || janela->PrestacaoAberta() < 0)
        return;
    const Pendencia &p = modelo->Itens().at(i.row());
    QTreeWidgetItem *item = janela->ItemDoIndice(EntradaDoIndice(p));
    if (!item)   // an entry this report's index leaves out
        return;
    janela->tvIndice->setCurrentItem(item);
    janela->raise();
    janela->activateWindow();
}

void TfPendencias::Imprimir()
{
    const CabecalhoPendencias cabecalho = CabecalhoPendenciasAtual(idPrestacao_);
    auto relatorio = RelatorioPendencias(modelo->Itens(), cabecalho);
    if (relatorio && visualizar)
        visualizar(*relatorio);
}

// Not a child of the main window: closing that window in the middle of a
// run must not delete the list the run is still adding to. It does not keep
// the program open either.
TfPendencias *JanelaPendencias()
{
    static QPointer<TfPendencias> janela;
    if (!janela) {
        janela = new TfPendencias;
        janela->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return janela;
}

namespace {

ResultadoVerificacao verificar(int idPrestacao)
{
    TfPendencias *janela = JanelaPendencias();
    if (janela->Verificando())
        return ResultadoVerificacao::NaoExecutada;
    SalvarTelaAtual();
    AbrirPrestacao(idPrestacao);
    QString erro;
    const ResultadoVerificacao r = janela->Verificar(idPrestacao, &erro);
    if (r == ResultadoVerificacao::NaoExecutada && !erro.isEmpty())
        QMessageBox::critical(JanelaPrincipal(), QString::fromUtf8(kTituloAplicacao), erro);
    else if (r == ResultadoVerificacao::SemPendencias)
        janela->close();
    return r;
}

} // namespace

bool VerificarPrestacao(int idPrestacao)
{
    const ResultadoVerificacao r = verificar(idPrestacao);
    return r == ResultadoVerificacao::ComErros || r == ResultadoVerificacao::NaoExecutada;
}

void VerificarPrestacaoAtual()
{
    const int id = Prestacao().PrestacaoAtual;
    if (id < 0)
        return;
    const ResultadoVerificacao r = verificar(id);
    const QString mensagem = MensagemVerificacao(r);
    if (!mensagem.isEmpty())
        QMessageBox::information(JanelaPrincipal(), QString::fromUtf8(kTituloAplicacao), mensagem);
}

void RegistrarVerificacao(TfMain *janela)
{
    janela->DefinirEfeito(QStringLiteral("actVerificarPC"), [] { VerificarPrestacaoAtual(); });
}
