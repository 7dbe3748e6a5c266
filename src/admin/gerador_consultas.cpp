/*
 * Holds the query generator window and the table model behind its result grid. The list of stored
 * queries feeds the name and SQL editor. Selecting another query, starting a new one or closing
 * the window first writes the edited one through GravarAtual, and CarregarLista then reloads the
 * list and reselects by Lancamento. Executar sorts statements into two kinds: ones that change
 * data run on the main database after a confirmation, and reading ones run on a worker thread with
 * a connection of its own. The result goes into ModeloResultado, which writes edited cells back
 * one at a time. The carregando_ flag mutes the list and editor signals while the code itself
 * fills them.
 */
#include "admin/gerador_consultas.h"
#include "app/acessibilidade.h"
#include "app/layout_fluxo.h"

#include "admin/excel.h"
#include "app/progresso.h"
#include "app/colar.h"
#include "app/procura.h"
#include "app/utilitarios_ui.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QVBoxLayout>

#include <optional>

// ---- result model ---------------------------------------------------------------

namespace {

// Key for pendentes_: the row goes in the high 32 bits and the column in the low 32, so row 2,
// column 3 gives 0x0000000200000003.
quint64 celula(int linha, int coluna)
{
    return (quint64(quint32(linha)) << 32) | quint32(coluna);
}

} // namespace

void ModeloResultado::Definir(ResultadoConsulta resultado)
{
    // The reset also drops every refused edit, so the red marks last only until the next result is
    // set.
    beginResetModel();
    r_ = std::move(resultado);
    pendentes_.clear();
    endResetModel();
}

// Called after code outside the model changed the result in place, such as the proper-case
// conversion. Emitting one range over the whole grid makes every visible cell reread. The guard
// skips an empty result, where the last index would be row or column -1.
void ModeloResultado::Atualizar()
{
    if (rowCount() && columnCount())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ModeloResultado::rowCount(const QModelIndex &p) const
{
    // Flat table: only the invisible root has rows or columns; a valid parent has none.
    return p.isValid() ? 0 : int(r_.linhas.size());
}

int ModeloResultado::columnCount(const QModelIndex &p) const
{
    return p.isValid() ? 0 : int(r_.colunas.size());
}

QVariant ModeloResultado::data(const QModelIndex &i, int role) const
{
    if (!i.isValid())
        return {};
    const ColunaResultado &c = r_.colunas[i.column()];
    // A refused edit overrides the stored value for display and editing. It also colours the cell
    // light red and puts the refusal message in the tooltip. Any other role falls through to the
    // stored value.
    const auto p = pendentes_.constFind(celula(i.row(), i.column()));
    if (p != pendentes_.cend()) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return p->first;
        if (role == Qt::BackgroundRole)
            return QColor(255, 220, 220);
        if (role == Qt::ToolTipRole)
            return p->second;
    }
    const QVariant v = ValorExibido(c, r_.linhas[i.row()][i.column()]);
    switch (role) {
    case Qt::DisplayRole:
        // A null value shows as an empty cell rather than as text.
        if (v.isNull())
            return {};
        // Money columns are formatted, and dates and timestamps use the day/month/year order. Any
        // other value is shown as it comes.
        if (c.tipo == TipoCelula::Moeda)
            return FormatarMoeda(v.toDouble());
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        return v;
    case Qt::EditRole:
        // The editor gets the raw value, not the formatted text, so a money cell is edited as a
        // plain number.
        return v;
    case Qt::TextAlignmentRole:
        // Integer and money columns are right-aligned; the others keep the view's default.
        return c.tipo == TipoCelula::Inteiro || c.tipo == TipoCelula::Moeda
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant ModeloResultado::headerData(int s, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return s < r_.colunas.size() ? QVariant(r_.colunas[s].nome) : QVariant();
    return s + 1;
}

Qt::ItemFlags ModeloResultado::flags(const QModelIndex &i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // A column whose semEscrita holds any text stays read-only.
    if (i.isValid() && r_.colunas[i.column()].semEscrita.isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloResultado::setData(const QModelIndex &i, const QVariant &v, int role)
{
    if (!i.isValid() || role != Qt::EditRole)
        return false;
    QString erro;
    // Each edit is written at once as a one-cell change. On success any earlier refusal for the
    // cell is forgotten. On failure the typed value and the message are kept for the cell, and
    // recusado makes the window show a warning. True is returned either way, so the view keeps the
    // typed text (marked) instead of reverting it.
    if (GravarAlteracoes(Dados().db(), r_, {{i.row(), i.column(), v}}, &erro)) {
        pendentes_.remove(celula(i.row(), i.column()));
    } else {
        pendentes_.insert(celula(i.row(), i.column()), {v, erro});
        emit recusado(erro);
    }
    emit dataChanged(i, i);
    return true;
}

// ---- window -------------------------------------------------------------------

TfGeradorConsultas::TfGeradorConsultas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfGeradorConsultas"));
    setWindowTitle(QStringLiteral("Gerador de Consultas para Pesquisa"));
    resize(900, 600);

    // The buttons wrap to a second line on a narrow screen.
    auto *painelBotoes = new QWidget;
    auto *barra = new LayoutFluxo(painelBotoes, 6, 4);
    barra->setContentsMargins(0, 0, 0, 0);
    // Buttons join the flow bar in creation order, which is the order shown.
    auto botao = [&](const QString &t, const QString &dica = {}) {
        auto *b = new QPushButton(t);
        b->setToolTip(dica);
        barra->addWidget(b);
        return b;
    };
    btNovo = botao(QStringLiteral("Nova"), QStringLiteral("Nova consulta"));
    btExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("Excluir a consulta"));
    btGravar = botao(QStringLiteral("Gravar"), QStringLiteral("Gravar a consulta"));
    btCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Descartar as alterações da consulta"));
    btLimpar = botao(QStringLiteral("Limpar"));
    btExecutar = botao(QStringLiteral("Executar"));
    btParar = botao(QStringLiteral("Parar"), QStringLiteral("Interromper a consulta em execução"));
    // Parar is enabled only while a reading run is in progress; Habilitar flips it.
    btParar->setEnabled(false);
    btExportar = botao(QStringLiteral("Exportar"));
    btFechar = botao(QStringLiteral("Fechar"));

    lista = new QTableWidget(0, 3);
    lista->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Criação"), QStringLiteral("Alteração")});
    NomearCelulasPelaColuna(lista);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The dates as wide as they are: the description keeps the room.
    lista->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lista->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lista->verticalHeader()->hide();
    lista->setAccessibleName(QStringLiteral("Consultas gravadas"));
    edNome = new QLineEdit;
    edNome->setMaxLength(50);
    edNome->setPlaceholderText(QStringLiteral("Descrição"));
    edNome->setAccessibleName(QStringLiteral("Descrição da consulta"));
    edSql = new QPlainTextEdit;
    edSql->setAccessibleName(QStringLiteral("Comando SQL da consulta"));
    auto *editor = new QWidget;
    auto *le = new QVBoxLayout(editor);
    le->setContentsMargins(0, 0, 0, 0);
    le->addWidget(edNome);
    le->addWidget(edSql, 1);
    auto *cima = new QSplitter(Qt::Horizontal);
    cima->addWidget(lista);
    cima->addWidget(editor);
    cima->setStretchFactor(1, 2);

    modelo = new ModeloResultado(this);
    grade = new QTableView;
    grade->setModel(modelo);
    grade->setAccessibleName(QStringLiteral("Resultado da consulta"));
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    menuGrade = new QMenu(this);
    // The grid's context menu is built once and reused at each right-click position.
    menuGrade->addAction(QStringLiteral("Procurar palavra"), this, [this] { ProcurarNaGrade(grade); });
    menuGrade->addAction(QStringLiteral("Colar da Área de Transferência"), this, &TfGeradorConsultas::Colar);
    menuGrade->addAction(QStringLiteral("MAIÚSCULAS/Minúsculas (todos)"), this, &TfGeradorConsultas::ConverterTodos);
    menuGrade->addAction(QStringLiteral("MAIÚSCULAS/Minúsculas (selecionado)"), this,
                         &TfGeradorConsultas::ConverterSelecionado);
    connect(grade, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menuGrade->popup(grade->viewport()->mapToGlobal(p)); });

    auto *divisor = new QSplitter(Qt::Vertical);
    divisor->addWidget(cima);
    divisor->addWidget(grade);
    divisor->setStretchFactor(1, 2);
    lbStatus = new QLabel;

    auto *l = new QVBoxLayout(this);
    l->addWidget(painelBotoes);
    l->addWidget(divisor, 1);
    l->addWidget(lbStatus);

    connect(modelo, &ModeloResultado::recusado, this,
            [this](const QString &m) { Avisar(this, m, TipoMensagem::Atencao, windowTitle()); });
    connect(btNovo, &QPushButton::clicked, this, &TfGeradorConsultas::Novo);
    connect(btExcluir, &QPushButton::clicked, this, &TfGeradorConsultas::ExcluirAtual);
    connect(btGravar, &QPushButton::clicked, this, &TfGeradorConsultas::GravarAtual);
    // Clearing alterada_ before MostrarAtual discards the typed name and SQL. The editor returns
    // to the text of atual_.
    connect(btCancelar, &QPushButton::clicked, this, [this] {
        alterada_ = false;
        MostrarAtual();
    });
    connect(btLimpar, &QPushButton::clicked, this, &TfGeradorConsultas::Limpar);
    connect(btExecutar, &QPushButton::clicked, this, &TfGeradorConsultas::Executar);
    // Parar only raises the atomic flag; the worker sees it through LimitesLeitura::parar.
    connect(btParar, &QPushButton::clicked, this, [this] { parar_ = true; });
    connect(btExportar, &QPushButton::clicked, this, &TfGeradorConsultas::Exportar);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(lista, &QTableWidget::currentCellChanged, this, [this](int linha) {
        // Ignored while the list is being refilled, so reloading never triggers Selecionar and its
        // save.
        if (!carregando_)
            Selecionar(linha);
    });
    // textEdited fires only on user typing, so no guard is needed. textChanged on the SQL editor
    // also fires on setPlainText, hence the carregando_ check.
    connect(edNome, &QLineEdit::textEdited, this, [this] { alterada_ = true; });
    connect(edSql, &QPlainTextEdit::textChanged, this, [this] {
        if (!carregando_)
            alterada_ = true;
    });

    PrepararDialogo(this, btGravar);
    CarregarLista(0);
}

// The result is emptied before the reading connection is closed.
TfGeradorConsultas::~TfGeradorConsultas()
{
    modelo->Definir({});
    FecharConexaoLeituraAdmin();
}

void TfGeradorConsultas::CarregarLista(qint64 manter)
{
    QString erro;
    consultas_ = ListarConsultas(Dados().db(), &erro);
    // The error shows in the status line, but the list is still filled with whatever was returned.
    if (!erro.isEmpty())
        lbStatus->setText(erro);
    // Each setItem and setCurrentCell below would otherwise reach Selecionar through
    // currentCellChanged.
    carregando_ = true;
    lista->setRowCount(int(consultas_.size()));
    int escolhida = consultas_.isEmpty() ? -1 : 0;
    for (int i = 0; i < consultas_.size(); ++i) {
        const ConsultaSalva &c = consultas_[i];
        lista->setItem(i, 0, new QTableWidgetItem(c.Nome));
        lista->setItem(i, 1, new QTableWidgetItem(c.Data.date().toString(QStringLiteral("dd/MM/yyyy"))));
        lista->setItem(i, 2, new QTableWidgetItem(c.Alteracao.date().toString(QStringLiteral("dd/MM/yyyy"))));
        // The row whose Lancamento equals manter wins. Otherwise the first row is chosen, or none
        // when the list is empty. For example, manter 17 with rows of Lancamento 5 and 17 selects
        // row 1.
        if (c.Lancamento == manter)
            escolhida = i;
    }
    lista->setCurrentCell(escolhida, 0);
    carregando_ = false;
    atual_ = escolhida >= 0 ? consultas_[escolhida] : ConsultaSalva();
    alterada_ = false;
    MostrarAtual();
}

void TfGeradorConsultas::MostrarAtual()
{
    // setPlainText emits textChanged; the flag keeps it from marking the query as edited.
    carregando_ = true;
    edNome->setText(atual_.Nome);
    edSql->setPlainText(atual_.Sql);
    carregando_ = false;
}

void TfGeradorConsultas::Selecionar(int linha)
{
    // A cleared selection (-1) or a row past the list does nothing.
    if (linha < 0 || linha >= consultas_.size())
        return;
    // Re-selecting the stored query already shown keeps its edits. An unsaved query never matches
    // because its Lancamento is 0.
    if (consultas_[linha].Lancamento == atual_.Lancamento && atual_.Lancamento != 0)
        return;
    const qint64 alvo = consultas_[linha].Lancamento;
    if (alterada_) {
        // Moving to another stored query writes the one being edited.
        if (!GravarAtual()) {
            carregando_ = true;
            lista->clearSelection();
            carregando_ = false;
            return;
        }
        // The save reloaded the list, so the target is looked up again by Lancamento rather than
        // by its old row.
        CarregarLista(alvo);
        return;
    }
    atual_ = consultas_[linha];
    MostrarAtual();
}

void TfGeradorConsultas::Novo()
{
    // Unsaved edits are written first; if that fails the current query stays.
    if (!GravarAtual())
        return;
    atual_ = ConsultaSalva();
    alterada_ = false;
    MostrarAtual();
    // Clearing the selection under the flag keeps Selecionar from running.
    carregando_ = true;
    lista->clearSelection();
    carregando_ = false;
    edNome->setFocus();
}

bool TfGeradorConsultas::GravarAtual()
{
    // Nothing was typed since loading, so there is nothing to write and the call counts as
    // success.
    if (!alterada_)
        return true;
    ConsultaSalva c = atual_;
    c.Nome = edNome->text().trimmed();
    c.Sql = edSql->toPlainText();
    QString erro;
    if (!GravarConsulta(Dados().db(), c, &erro)) {
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
        return false;
    }
    // Reloading picks the row whose Lancamento equals c's, falling back to the first row.
    CarregarLista(c.Lancamento);
    return true;
}

bool TfGeradorConsultas::ExcluirAtual()
{
    // A query never stored (Lancamento 0) is dropped without confirmation by reloading from the
    // database.
    if (atual_.Lancamento == 0) {
        alterada_ = false;
        CarregarLista(0);
        return true;
    }
    if (!Confirmar(QStringLiteral("Deseja excluir a consulta %1?").arg(atual_.Nome)))
        return false;
    QString erro;
    if (!ExcluirConsulta(Dados().db(), atual_.Lancamento, &erro)) {
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
        return false;
    }
    CarregarLista(0);
    return true;
}

void TfGeradorConsultas::Limpar()
{
    // Only a text longer than 20 characters asks and is cleared. A shorter one is left as it is.
    if (edSql->toPlainText().size() > 20 && Confirmar(QStringLiteral("Deseja apagar as linhas desta consulta")))
        edSql->clear();
}

bool TfGeradorConsultas::Executar()
{
    lbStatus->setText(QStringLiteral("Aguarde..."));
    // repaint shows "Aguarde..." at once, before the statement classification blocks the event
    // loop.
    lbStatus->repaint();
    const QString sql = edSql->toPlainText();
    QString erro;
    QSqlDatabase leitura = ConexaoLeituraAdmin(&erro);
    bool somenteLeitura = true;
    if (!leitura.isOpen() || !ComandoSomenteLeitura(leitura, sql, &somenteLeitura, &erro)) {
        lbStatus->setText(erro);
        return false;
    }
    // Statements that change data run on the main database on this thread, after confirmation. n
    // receives the number of rows changed.
    if (!somenteLeitura) {
        if (!Confirmar(QStringLiteral("Este comando altera dados do banco. Deseja executá-lo?"))) {
            lbStatus->setText(QStringLiteral("Comando não executado."));
            return false;
        }
        qint64 n = 0;
        if (!ExecutarAlteracao(Dados().db(), sql, &n, &erro)) {
            lbStatus->setText(erro);
            Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
            return false;
        }
        lbStatus->setText(QStringLiteral("%1 registros alterados").arg(n));
        return true;
    }
    // Reading statements reopen the reading connection's database file, by name, on the worker
    // thread.
    return ExecutarLeitura(leitura.databaseName(), sql);
}

bool TfGeradorConsultas::ExecutarLeitura(const QString &arquivo, const QString &sql)
{
    ResultadoConsulta r;
    QString erro;
    bool ok = false;
    std::atomic<qint64> lidas{0};
    parar_ = false;
    // Cleared so a close request from an earlier run is not replayed.
    fecharPedido_ = -1;
    // A copy of the public limits, with pointers to the stop flag and to the row counter the
    // worker increments.
    LimitesLeitura lim = limites;
    lim.parar = &parar_;
    lim.lidas = &lidas;
    // A Qt connection is used only in the thread that opened it, so the worker opens its own,
    // named after its thread id. The locals captured by reference outlive the thread because this
    // method waits for it before returning.
    QThread *trabalho = QThread::create([&] {
        const QString conexao = QStringLiteral("zelpa_gerador_%1").arg(quintptr(QThread::currentThreadId()));
        if (AbrirConexao(arquivo, conexao, true, &erro))
            ok = ExecutarConsulta(QSqlDatabase::database(conexao, false), sql, r, &erro, {}, lim);
        FecharConexao(conexao);
    });
    // The local event loop keeps the window handling events, such as Parar, the progress timer and
    // close requests, until the thread finishes.
    QEventLoop espera;
    connect(trabalho, &QThread::finished, &espera, &QEventLoop::quit);
    QTimer progresso;
    // Every 200 ms the counter is shown with Brazilian digit grouping, so 12345 reads "12.345".
    connect(&progresso, &QTimer::timeout, this, [&] {
        lbStatus->setText(QStringLiteral("Executando... %1 registros lidos")
                              .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(lidas.load())));
    });
    // Makes done() defer a close until the run ends.
    executando_ = true;
    Habilitar(false);
    lbStatus->setText(QStringLiteral("Executando..."));
    trabalho->start();
    progresso.start(200);
    espera.exec();
    progresso.stop();
    trabalho->wait();
    delete trabalho;
    executando_ = false;
    Habilitar(true);
    // Stopped or past a bound: what was read is shown, with the reason.
    const qsizetype n = r.linhas.size();
    // A failed run that still produced columns, such as one stopped or past a limit, shows the
    // rows read with the error in the status line. A failure with no columns keeps the previous
    // result in the grid.
    if (ok || !r.colunas.isEmpty()) {
        modelo->Definir(std::move(r));
        grade->resizeColumnsToContents();
    }
    lbStatus->setText(ok ? QStringLiteral("%1 registros").arg(n) : erro);
    // A close requested during the run is applied now with its stored code, and exchange resets
    // the request.
    if (fecharPedido_ >= 0)
        done(std::exchange(fecharPedido_, -1));
    return ok;
}

void TfGeradorConsultas::Habilitar(bool livre)
{
    // Fechar is absent from the list, so the window can still be closed during a run; that stops
    // the run first.
    for (QWidget *w : std::initializer_list<QWidget *>{btNovo, btExcluir, btGravar, btCancelar, btLimpar, btExecutar,
                                                        btExportar, lista, edNome, edSql, grade})
        w->setEnabled(livre);
    btParar->setEnabled(!livre);
}

void TfGeradorConsultas::Exportar()
{
    // Exports whatever result the grid holds, titled with the current query's name.
    ExportarPlanilha(this, atual_.Nome, modelo->Resultado());
}

// Spreadsheet rows from the clipboard as new rows of the result's table: the
// paste window shows them as read (and lets the columns be chosen); one cell
// that cannot be read, or one row that cannot be written, pastes nothing.
void TfGeradorConsultas::Colar()
{
    const ResultadoConsulta &r = modelo->Resultado();
    if (r.colunas.isEmpty()) {
        Informar(this, QStringLiteral("Execute a consulta antes de colar."), windowTitle());
        return;
    }
    QList<int> posicoes;
    // posicoes runs in step with colagem: entry k gives the place used as the destination of
    // pasteable column k.
    const QList<ColunaColagem> colagem = ColunasColagem(r, &posicoes);
    if (colagem.isEmpty()) {
        Informar(this, QStringLiteral("Esta consulta não traz colunas de uma tabela em que se possa colar."),
                 windowTitle());
        return;
    }
    const QString texto = QApplication::clipboard()->text();
    if (texto.isEmpty()) {
        Informar(this, QStringLiteral("A área de transferência não tem texto."), windowTitle());
        return;
    }
    QList<ColunaColar> colunas;
    for (const ColunaColagem &c : colagem)
        colunas.append({c.nome, c.nome, c.tipo, c.largura});
    TfColar janela(colunas, this);
    janela.Ler(texto);
    // A cancelled paste window, or one with a read error, pastes nothing.
    if (janela.exec() != QDialog::Accepted || !janela.Erro().isEmpty())
        return;
    const QList<QVariantList> lidas = janela.LinhasParaColar();
    if (lidas.isEmpty() || !Confirmar(QStringLiteral("Confirma a inclusão de todos estes registros? ")))
        return;
    // Only the columns the text fills, in its order.
    QList<int> destino;
    // Only the chosen columns are kept, in the order the window returns them. A column index
    // outside posicoes maps to -1.
    for (int k : janela.Escolhidas())
        destino << posicoes.value(k, -1);
    QList<QVariantList> linhas;
    // Each read row is narrowed to the chosen columns in that same order, so its values line up
    // with destino. For example, chosen {2, 0} gives destino {posicoes[2], posicoes[0]} and values
    // {l[2], l[0]}.
    for (const QVariantList &l : lidas) {
        QVariantList v;
        for (int k : janela.Escolhidas())
            v << l.value(k);
        linhas << v;
    }
    QString erro;
    int n = 0;
    if (!InserirLinhasColadas(Dados().db(), r, destino, linhas, &n, &erro)) {
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
        return;
    }
    // The query runs again so the new rows appear; the status line then replaces Executar's text
    // with the insert count.
    Executar();
    lbStatus->setText(QStringLiteral("%1 registros incluídos").arg(n));
}

// Converts rows de through ate, inclusive, in the grid's current column.
void TfGeradorConsultas::Converter(int de, int ate, bool aguarde)
{
    QString erro;
    int n = 0;
    AposCelula apos;
    std::optional<ProgressoAguarde> progresso;
    if (aguarde) {
        // Rows already in proper case count too: the bar follows the rows.
        MostrarAguarde();
        progresso.emplace(ate - de + 1);
        // The callback receives the absolute row and reports rows done from de. With de 10, row 12
        // reports 3 of ate-de+1.
        apos = [&](int linha) { return progresso->Feitas(linha - de + 1); };
    }
    const bool ok = ConverterNomeProprio(Dados().db(), modelo->Resultado(), grade->currentIndex().column(), de, ate,
                                         &n, &erro, apos);
    if (aguarde)
        FecharAguarde();
    // Called even on failure, so whatever the conversion changed in the result is redrawn.
    modelo->Atualizar();
    if (!ok) {
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
        return;
    }
    lbStatus->setText(QStringLiteral("%1 registros convertidos").arg(n));
}

void TfGeradorConsultas::ConverterTodos()
{
    const QModelIndex i = grade->currentIndex();
    if (!i.isValid())
        return;
    if (!Confirmar(QStringLiteral("Deseja converter todos os registros, deste ponto para baixo, para letras minúsculas?")))
        return;
    // Runs from the current row to the last row, with the wait window.
    Converter(i.row(), modelo->rowCount() - 1, true);
}

void TfGeradorConsultas::ConverterSelecionado()
{
    const QModelIndex i = grade->currentIndex();
    if (!i.isValid())
        return;
    Converter(i.row(), i.row(), false);
    // Moving down one row in the same column lets repeated use walk down the grid. On the last row
    // the cursor stays put.
    if (i.row() + 1 < modelo->rowCount())
        grade->setCurrentIndex(modelo->index(i.row() + 1, i.column()));
}

QString TfGeradorConsultas::Status() const
{
    return lbStatus->text();
}

// Every close path ends here, whether Fechar's accept or a reject such as Escape or the window's
// close button.
void TfGeradorConsultas::done(int r)
{
    // A run in progress stops first; the window closes once it has.
    if (executando_) {
        // The worker stops through the flag, and ExecutarLeitura calls done again with this code
        // once the thread has ended.
        parar_ = true;
        fecharPedido_ = r;
        return;
    }
    // What was typed in the stored query is written on the way out; when it
    // cannot be, the user chooses.
    if (alterada_ && !edNome->text().trimmed().isEmpty() && !GravarAtual())
        return;
    if (alterada_ && edNome->text().trimmed().isEmpty()
        && !Confirmar(QStringLiteral("A consulta não tem descrição e não foi gravada. Deseja fechar assim mesmo?")))
        return;
    QDialog::done(r);
}

// Modal; the window lives only for the exec call.
void MostrarGeradorConsultas(QWidget *parent)
{
    TfGeradorConsultas janela(parent);
    janela.exec();
}
