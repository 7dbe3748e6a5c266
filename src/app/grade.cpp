/*
 * Builds editable grids over a TabelaCache. ModeloGrade exposes the cache's rows as a Qt table
 * model, formats each column by its TipoCampo and keeps running totals in cents. DelegadoCampo
 * edits cells with the editors from CriarEditor. GradeEditavel assembles the buttons, an optional
 * detail form, the table view (optionally sorted through a proxy), a totals footer and pasting.
 * The model follows the cache's insert, remove and reload signals. The view's current row and the
 * cache's current row are kept in step through LinhaDaVista and VistaDaLinha, with movendo_
 * stopping the echo between them. With gravarAoMudarLinha, leaving a row writes it first, and
 * deletions and pastes reach the database at once.
 */
#include "app/grade.h"

#include "app/acessibilidade.h"

#include "app/campos_apoio.h"
#include "app/colar.h"
#include "app/layout_fluxo.h"
#include "app/utilitarios_ui.h"
#include "store/dados.h"
#include "text/entrada.h"
#include "text/texto.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

using namespace campos_apoio;

namespace {

// Numeric kinds are right-aligned, get no tooltip and take the numeric default width.
bool ehNumero(TipoCampo t)
{
    switch (t) {
    case TipoCampo::Moeda:
    case TipoCampo::Inteiro:
    case TipoCampo::Decimal:
    case TipoCampo::Percentual:
        return true;
    default:
        return false;
    }
}

// Matches the stored value against each option's value through MesmoTexto. An unmatched value
// shows as its own text, and a null one as empty.
QString textoOpcao(const QList<OpcaoCampo> &opcoes, const QVariant &v)
{
    for (const OpcaoCampo &o : opcoes)
        if (MesmoTexto(o.valor, v))
            return o.texto;
    return Nulo(v) ? QString() : v.toString();
}

} // namespace

// --- ModeloGrade -------------------------------------------------------------------

ModeloGrade::ModeloGrade(const DefGrade &def, TabelaCache *tabela, QObject *parent)
    : QAbstractTableModel(parent), def_(def), tabela_(tabela)
{
    // The totalled column indexes are collected, and each column name is replaced by the cache's
    // NomeColuna spelling when the cache knows one.
    for (int c = 0; c < def_.colunas.size(); ++c) {
        if (def_.colunas[c].total)
            colunasTotal_ << c;
        // The catalogue's spelling, so each value is one lookup.
        const QString canonico = tabela_->NomeColuna(def_.colunas[c].coluna);
        if (!canonico.isEmpty())
            def_.colunas[c].coluna = canonico;
    }
    // A reload resets the whole model and rebuilds every total from scratch.
    connect(tabela_, &TabelaCache::recarregada, this, [this] {
        beginResetModel();
        endResetModel();
        recontar();
    });
    connect(tabela_, &TabelaCache::antesDeInserir, this, [this](int linha) {
        // The range is kept in inserindo_ because depoisDeInserir carries no arguments. The
        // per-row parcel lists are grown there.
        inserindo_ = {linha, linha};
        beginInsertRows({}, linha, linha);
    });
    connect(tabela_, &TabelaCache::antesDeInserirFaixa, this, [this](int primeira, int ultima) {
        inserindo_ = {primeira, ultima};
        beginInsertRows({}, primeira, ultima);
    });
    connect(tabela_, &TabelaCache::depoisDeInserir, this, [this] {
        endInsertRows();
        // Zeros are inserted into each parcel list at the new rows, so later rows keep their
        // parcels. For example, inserting rows 3..4 into 10 rows shifts old row 3 to 5; rows 3 and
        // 4 are then counted, and totaisMudaram is emitted once.
        for (auto &p : parcelas_)
            p.insert(inserindo_.first, inserindo_.second - inserindo_.first + 1, 0);
        for (int linha = inserindo_.first; linha <= inserindo_.second; ++linha)
            contarLinha(linha, +1, false);
        Q_EMIT totaisMudaram();
    });
    connect(tabela_, &TabelaCache::antesDeRemover, this, [this](int linha) {
        // The row is uncounted and its parcel dropped while the cache still holds it, before
        // beginRemoveRows. contarLinha ignores rows at or past tabela_->Linhas().
        contarLinha(linha, -1);
        for (auto &p : parcelas_)
            if (linha < p.size())
                p.removeAt(linha);
        beginRemoveRows({}, linha, linha);
    });
    connect(tabela_, &TabelaCache::depoisDeRemover, this, [this] {
        endRemoveRows();
        Q_EMIT totaisMudaram();
    });
    connect(tabela_, &TabelaCache::valorMudouNaLinha, this, [this](int linha, const QString &) {
        // The old parcel is subtracted and the new value counted. The whole row then repaints,
        // since a calculo column receives the whole table and row.
        contarLinha(linha, -1);
        contarLinha(linha, +1);
        Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    });
    // Initial totals, counted after the column names were made canonical.
    recontar();
}

int ModeloGrade::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : tabela_->Linhas();
}

int ModeloGrade::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(def_.colunas.size());
}

// A column with calculo is computed from the cache and never read from a field. Display, EditRole
// and totals all come through here, so sorting and totals follow the computed value.
QVariant ModeloGrade::Valor(int linha, int coluna) const
{
    const ColunaGrade &c = def_.colunas[coluna];
    if (c.calculo)
        return c.calculo(*tabela_, linha);
    return tabela_->Valor(linha, c.coluna);
}

QString ModeloGrade::Texto(int linha, int coluna) const
{
    const ColunaGrade &c = def_.colunas[coluna];
    const QVariant v = Valor(linha, coluna);
    // A column's own texto formatter takes precedence over type formatting, and it also receives
    // nulls.
    if (c.texto)
        return c.texto(v);
    if (Nulo(v))
        return {};
    switch (c.tipo) {
    case TipoCampo::Moeda:
        return FormatarMoeda(v.toDouble());
    case TipoCampo::Inteiro:
        return LocaleBr().toString(v.toLongLong());
    case TipoCampo::Decimal:
        return LocaleBr().toString(v.toDouble(), 'f', c.casas);
    case TipoCampo::Percentual:
        return LocaleBr().toString(v.toDouble(), 'f', c.casas) + QStringLiteral(" %");
    case TipoCampo::Data: {
        // Dates stored as text are parsed from their first 10 characters as ISO, so a value with a
        // time after the date still shows as a date. Anything unparseable shows as stored.
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    case TipoCampo::Opcoes:
    case TipoCampo::Combo:
        return textoOpcao(c.opcoes, v);
    case TipoCampo::Marcador:
        // A checkbox column shows no text; its state comes from CheckStateRole.
        return {};
    case TipoCampo::Memo:
        // Only the first line of a memo appears in the cell.
        return v.toString().section(QLatin1Char('\n'), 0, 0);
    case TipoCampo::Anexo:
        return QStringLiteral("PDF");
    default:
        return v.toString();
    }
}

QVariant ModeloGrade::data(const QModelIndex &i, int papel) const
{
    // Indexes beyond the cache's current row count give an empty value.
    if (!i.isValid() || i.row() >= tabela_->Linhas())
        return {};
    const ColunaGrade &c = def_.colunas[i.column()];
    switch (papel) {
    case Qt::DisplayRole:
        return Texto(i.row(), i.column());
    case Qt::ToolTipRole:
        // A text cut short in a narrowed column is read whole by pointing at it.
        return ehNumero(c.tipo) || c.tipo == TipoCampo::Marcador ? QVariant() : QVariant(Texto(i.row(), i.column()));
    case Qt::EditRole:
        // The raw value. The sort proxy sorts by this role, so numbers and dates order by value,
        // not by their formatted text.
        return Valor(i.row(), i.column());
    case Qt::AccessibleTextRole: {
        // A screen reader says which row and column a cell is, then its value.
        QString valor = Texto(i.row(), i.column());
        // For checkboxes, 1 reads as yes and any other value as no.
        if (c.tipo == TipoCampo::Marcador)
            valor = InteiroDe(Valor(i.row(), i.column())) == 1 ? QStringLiteral("sim") : QStringLiteral("não");
        // Column 0's text labels the row. A cell in column "Valor" of a row whose first column
        // reads "Aluguel" is read as "Aluguel, Valor: " followed by its value. Column 0 itself
        // gives only its title.
        const QString linha = i.column() > 0 ? Texto(i.row(), 0).trimmed() : QString();
        const QString nome = linha.isEmpty() ? c.titulo : linha + QStringLiteral(", ") + c.titulo;
        return valor.isEmpty() ? nome : nome + QStringLiteral(": ") + valor;
    }
    case Qt::CheckStateRole:
        if (c.tipo == TipoCampo::Marcador)
            return InteiroDe(Valor(i.row(), i.column())) == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return ehNumero(c.tipo) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::FontRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // Font, background and text colour each come from a call to aparencia for that row. An
        // invalid colour falls back to the view's default.
        if (!def_.aparencia)
            return {};
        const AparenciaLinha a = def_.aparencia(*tabela_, i.row());
        if (papel == Qt::FontRole) {
            if (!a.negrito)
                return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        const QColor cor = papel == Qt::BackgroundRole ? a.fundo : a.texto;
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags ModeloGrade::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const ColunaGrade &c = def_.colunas[i.column()];
    // A cell is editable only when the grid allows in-cell editing, the column is editable, and
    // neither the cache nor that column is read-only.
    if (!def_.edicaoNaCelula || !c.Editavel() || tabela_->SomenteLeitura() || tabela_->ColunaSomenteLeitura(c.coluna))
        return f;
    // aparencia can also lock a single row.
    if (def_.aparencia && def_.aparencia(*tabela_, i.row()).somenteLeitura)
        return f;
    // Checkbox columns become user-checkable instead of editable.
    if (c.tipo == TipoCampo::Marcador)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool ModeloGrade::setData(const QModelIndex &i, const QVariant &valor, int papel)
{
    if (!i.isValid())
        return false;
    const ColunaGrade &c = def_.colunas[i.column()];
    if (papel == Qt::CheckStateRole && c.tipo == TipoCampo::Marcador && (flags(i) & Qt::ItemIsUserCheckable)) {
        // A checked box stores 1 and an unchecked one stores 2, the same 1/2 reading ListaVisivel
        // and respostaMudou use.
        tabela_->DefinirValor(i.row(), c.coluna, valor.toInt() == Qt::Checked ? 1 : 2, OrigemValor::Usuario);
        return true;
    }
    // Other edits pass only in EditRole and only where flags allows; they are written to the cache
    // as the user's change.
    if (papel != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable))
        return false;
    tabela_->DefinirValor(i.row(), c.coluna, valor, OrigemValor::Usuario);
    return true;
}

QVariant ModeloGrade::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < def_.colunas.size())
        return def_.colunas[secao].titulo;
    if (o == Qt::Horizontal && papel == Qt::TextAlignmentRole && secao >= 0 && secao < def_.colunas.size())
        return ehNumero(def_.colunas[secao].tipo) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                  : int(Qt::AlignLeft | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(secao, o, papel);
}

bool ModeloGrade::noTotal(int linha) const
{
    // Without linhaNoTotal, every row counts.
    return !def_.linhaNoTotal || def_.linhaNoTotal(*tabela_, linha);
}

void ModeloGrade::contarLinha(int linha, int sinal, bool avisar)
{
    // Each total is the sum of per-row parcels in cents, so uncounting subtracts exactly what the
    // row added. A row counted with parcel 1500 takes a total from 4000 to 5500. Uncounting it
    // later subtracts the stored 1500, even when the row's value has already changed.
    if (colunasTotal_.isEmpty() || linha < 0 || linha >= tabela_->Linhas())
        return;
    const bool conta = noTotal(linha);
    for (int k = 0; k < colunasTotal_.size(); ++k) {
        QList<qint64> &p = parcelas_[k];
        // Parcel lists grow on demand, so a row past the size counted at the last recontar still
        // gets a slot.
        if (linha >= p.size())
            p.resize(linha + 1);
        if (sinal < 0) {
            totais_[k] -= p[linha];
            p[linha] = 0;
        } else {
            const QVariant v = Valor(linha, colunasTotal_[k]);
            // Excluded rows and nulls keep a zero parcel, so they can be uncounted like any other
            // row.
            p[linha] = conta && !Nulo(v) ? Centavos(v.toDouble()) : 0;
            totais_[k] += p[linha];
        }
    }
    // Only additions notify here. In this file a subtraction is followed by an addition, or by a
    // removal whose handler notifies.
    if (sinal > 0 && avisar)
        Q_EMIT totaisMudaram();
}

void ModeloGrade::recontar()
{
    // Every total and parcel starts at zero for the current row count. Each row is then counted
    // without notifying, and totaisMudaram is emitted once.
    totais_ = QList<qint64>(colunasTotal_.size(), 0);
    parcelas_ = QList<QList<qint64>>(colunasTotal_.size(), QList<qint64>(tabela_->Linhas(), 0));
    if (!colunasTotal_.isEmpty())
        for (int l = 0; l < tabela_->Linhas(); ++l)
            contarLinha(l, +1, false);
    Q_EMIT totaisMudaram();
}

qint64 ModeloGrade::TotalCentavos(int coluna) const
{
    // Takes a grid column index; a column that is not totalled gives 0.
    const qsizetype k = colunasTotal_.indexOf(coluna);
    return k >= 0 ? totais_[k] : 0;
}

// --- DelegadoCampo --------------------------------------------------------------------

DelegadoCampo::DelegadoCampo(ModeloGrade *modelo, QObject *parent) : QStyledItemDelegate(parent), modelo_(modelo) {}

namespace {
EditorCampo *editorDe(QWidget *w)
{
    // Finds the EditorCampo that createEditor stored on the widget; a widget without one gives
    // null.
    return qobject_cast<EditorCampo *>(w->property("editorCampo").value<QObject *>());
}
} // namespace

QWidget *DelegadoCampo::createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &i) const
{
    const QModelIndex fonte = i;
    const ColunaGrade &c = modelo_->Coluna(fonte.column());
    DefCampo d;
    d.coluna = c.coluna;
    // Option columns are edited as combos.
    d.tipo = c.tipo == TipoCampo::Opcoes ? TipoCampo::Combo : c.tipo;
    d.opcoes = c.opcoes;
    d.caixa = c.caixa;
    d.casas = c.casas;
    const TabelaCache *t = modelo_->Tabela();
    // A read-only cache passes no column definition to CriarEditor.
    const ::Coluna *def = t->SomenteLeitura() ? nullptr : t->Definicao().coluna(c.coluna);
    EditorCampo *e = CriarEditor(d, def, Dados().db(), pai);
    QWidget *w = e->Widget();
    // Parented to its widget, the EditorCampo goes away with the editor widget.
    e->setParent(w);
    w->setProperty("editorCampo", QVariant::fromValue<QObject *>(e));
    // alterado starts false and turns true on the editor's first change. setEditorData and
    // setModelData both read it.
    w->setProperty("alterado", false);
    w->setAutoFillBackground(true);
    // Named as its cell is, without the value.
    const QString linha = fonte.column() > 0 ? fonte.siblingAtColumn(0).data().toString().trimmed() : QString();
    w->setAccessibleName(linha.isEmpty() ? c.titulo : linha + QStringLiteral(", ") + c.titulo);
    QObject::connect(e, &EditorCampo::alterado, w, [w] { w->setProperty("alterado", true); });
    return w;
}

void DelegadoCampo::setEditorData(QWidget *editor, const QModelIndex &i) const
{
    if (EditorCampo *e = editorDe(editor)) {
        if (editor->property("alterado").toBool())
            return;     // the user is typing: keep it
        e->DefinirValor(i.data(Qt::EditRole));
        // Typing replaces the cell's value, as in a spreadsheet.
        if (auto *l = qobject_cast<QLineEdit *>(editor))
            l->selectAll();
    }
}

void DelegadoCampo::setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &i) const
{
    EditorCampo *e = editorDe(editor);
    // Only what the user changed and the editor accepted reaches the cache.
    if (e && editor->property("alterado").toBool())
        m->setData(i, e->Valor(), Qt::EditRole);
}

// --- GradeEditavel ---------------------------------------------------------------------

GradeEditavel::GradeEditavel(const DefGrade &def, TabelaCache *tabela, QWidget *parent)
    : QWidget(parent), def_(def), tabela_(tabela)
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    lista_ = new QWidget(this);
    lista_->setObjectName(QStringLiteral("painelLista"));
    auto *l = new QVBoxLayout(lista_);
    l->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(lista_, 1);
    raiz->addStretch();               // the question stays at the top while the list is hidden

    // The buttons wrap to a second line on a narrow screen.
    auto *painelBotoes = new QWidget(lista_);
    painelBotoes->setObjectName(QStringLiteral("painelBotoes"));
    auto *barra = new LayoutFluxo(painelBotoes, 6, 4);
    // Buttons the definition turns off are never created. Each btX_ pointer may therefore be null,
    // and every later use checks it.
    const auto botao = [&](const QString &nome, const QString &texto, bool mostrar) -> QPushButton * {
        if (!mostrar)
            return nullptr;
        auto *b = new QPushButton(texto, lista_);
        b->setObjectName(nome);
        barra->Adicionar(b, false, false);
        return b;
    };
    btNovo_ = botao(QStringLiteral("btNovo"), def.legendaNovo, def.novo);
    btExcluir_ = botao(QStringLiteral("btExcluir"), def.legendaExcluir, def.excluir);
    btExcluirTudo_ = botao(QStringLiteral("btExcluirTudo"), QStringLiteral("Excluir Tudo"), def.excluirTudo);
    btColar_ = botao(QStringLiteral("btColar"), QStringLiteral("&Colar"), def.colar);
    l->addWidget(painelBotoes);
    barra_ = barra;
    if (def.colar) {
        auto *nota = new RotuloFluxo(QString::fromUtf8(kNotaColar), lista_);
        nota->setObjectName(QStringLiteral("lbNotaColar"));
        nota->setWordWrap(true);
        l->addWidget(nota);
    }
    if (!def.detalhe.isEmpty()) {
        detalhe_ = new FormularioCampos(def.detalhe, tabela, def.regrasDetalhe, lista_);
        l->addWidget(detalhe_);
    }

    // The model keeps its own copy of def, in which column names are replaced by their canonical
    // spelling.
    modelo_ = new ModeloGrade(def, tabela, this);
    grade_ = new QTableView(lista_);
    grade_->setObjectName(QStringLiteral("grade"));
    if (def.ordenavel) {
        ordem_ = new QSortFilterProxyModel(this);
        ordem_->setSourceModel(modelo_);
        // Sorting by EditRole compares stored values. sortByColumn(-1) starts unsorted, in cache
        // order.
        ordem_->setSortRole(Qt::EditRole);
        grade_->setModel(ordem_);
        grade_->setSortingEnabled(true);
        grade_->sortByColumn(-1, Qt::AscendingOrder);
    } else {
        grade_->setModel(modelo_);
    }
    grade_->setItemDelegate(new DelegadoCampo(modelo_, grade_));
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setSelectionBehavior(def.edicaoNaCelula ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    grade_->setEditTriggers(def.edicaoNaCelula ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                     | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                               : QAbstractItemView::NoEditTriggers);
    // A list of rows is left by Tab at once; a grid of cells after its last cell.
    grade_->setTabKeyNavigation(def.edicaoNaCelula);
    SairDaGradeComTab(grade_);
    grade_->setAlternatingRowColors(def.faixas);
    grade_->setWordWrap(false);
    // Fixed row heights: the view never measures rows it does not paint.
    grade_->verticalHeader()->setVisible(false);
    grade_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grade_->verticalHeader()->setDefaultSectionSize(grade_->fontMetrics().height() + 8);
    QHeaderView *h = grade_->horizontalHeader();
    h->setStretchLastSection(true);
    const int caractere = grade_->fontMetrics().averageCharWidth();
    // Titles are measured bold: some styles draw them so.
    QFont negrito = h->font();
    negrito.setBold(true);
    const QFontMetrics medidaTitulo(negrito);
    // The header margin on both sides, plus 2 px.
    const int margemTitulo = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
    for (int c = 0; c < def.colunas.size(); ++c) {
        const ColunaGrade &col = def.colunas[c];
        // Widths are counted in average characters. An unset width takes the title length plus 2,
        // at least 16 for money, 10 for other numbers and 14 otherwise. It is capped at 60
        // characters, 12 px are added, and it is never narrower than the bold title. For example,
        // a 5-letter money title gives max(7, 16) = 16 characters. minimas_ is the floor
        // ajustarColunas shrinks to: the title or 4 characters, whichever is wider.
        int n = col.largura;
        if (n <= 0)
            n = std::max<int>(int(col.titulo.size()) + 2, col.tipo == TipoCampo::Moeda ? 16 : ehNumero(col.tipo) ? 10 : 14);
        const int titulo = medidaTitulo.horizontalAdvance(col.titulo) + margemTitulo;
        larguras_ << std::max(std::min(n, 60) * caractere + 12, titulo);
        minimas_ << std::max(titulo, 4 * caractere);
        grade_->setColumnWidth(c, larguras_.last());
    }
    // The columns share the grid's width: they narrow (down to their
    // titles) rather than scroll sideways.
    if (def.rolagemLateral)
        grade_->setProperty("rolagemLateral", true);
    else
        grade_->viewport()->installEventFilter(this);
    // Room for at least six rows.
    grade_->setMinimumHeight(grade_->verticalHeader()->defaultSectionSize() * 6);
    l->addWidget(grade_, 1);

    if (std::any_of(def.colunas.cbegin(), def.colunas.cend(), [](const ColunaGrade &c) { return c.total; })) {
        // The totals footer is a one-row table with the same columns. Its widths follow the
        // header's resizes and its scroll follows the grid's horizontal scrollbar, so each total
        // stays under its column.
        rodape_ = new QTableView(lista_);
        rodape_->setObjectName(QStringLiteral("rodapeTotais"));
        auto *m = new QStandardItemModel(1, int(def.colunas.size()), rodape_);
        rodape_->setModel(m);
        rodape_->horizontalHeader()->setVisible(false);
        rodape_->verticalHeader()->setVisible(false);
        rodape_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rodape_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rodape_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rodape_->setSelectionMode(QAbstractItemView::NoSelection);
        rodape_->setFocusPolicy(Qt::NoFocus);
        rodape_->horizontalHeader()->setStretchLastSection(true);
        const int alt = grade_->verticalHeader()->defaultSectionSize();
        rodape_->verticalHeader()->setDefaultSectionSize(alt);
        rodape_->setFixedHeight(alt + 2 * rodape_->frameWidth());
        for (int c = 0; c < def.colunas.size(); ++c)
            rodape_->setColumnWidth(c, grade_->columnWidth(c));
        connect(h, &QHeaderView::sectionResized, rodape_,
                [this](int c, int, int novo) { rodape_->setColumnWidth(c, novo); });
        connect(grade_->horizontalScrollBar(), &QScrollBar::valueChanged, rodape_->horizontalScrollBar(),
                &QScrollBar::setValue);
        l->addWidget(rodape_);
        connect(modelo_, &ModeloGrade::totaisMudaram, this, &GradeEditavel::atualizarRodape);
        atualizarRodape();
    }

    if (btNovo_)
        connect(btNovo_, &QPushButton::clicked, this, &GradeEditavel::NovoRegistro);
    if (btExcluir_)
        connect(btExcluir_, &QPushButton::clicked, this, &GradeEditavel::ExcluirRegistro);
    if (btExcluirTudo_)
        connect(btExcluirTudo_, &QPushButton::clicked, this, &GradeEditavel::ExcluirTudo);
    if (btColar_) {
        connect(btColar_, &QPushButton::clicked, this, &GradeEditavel::Colar);
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &GradeEditavel::atualizarColar);
        // Clipboard text is checked when it changes, so atualizarBotoes never reads the clipboard.
        temTextoColar_ = !QGuiApplication::clipboard()->text().isEmpty();
    }
    // A current-row change in the view moves the cache's current row through aoMudarLinhaAtual.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &anterior) {
                aoMudarLinhaAtual(atual.row(), anterior.row());
            });
    connect(tabela_, &TabelaCache::recarregada, this, &GradeEditavel::AtualizarGrade);
    connect(tabela_, &TabelaCache::depoisDeRemover, this, &GradeEditavel::atualizarBotoes);
    connect(tabela_, &TabelaCache::depoisDeInserir, this, &GradeEditavel::atualizarBotoes);
    AtualizarGrade();
}

int GradeEditavel::LinhaDaVista(int linhaVista) const
{
    // Maps a row as shown, after sorting, to the cache row. A negative row gives -1, and without a
    // proxy both numbers are the same.
    if (linhaVista < 0)
        return -1;
    if (!ordem_)
        return linhaVista;
    return ordem_->mapToSource(ordem_->index(linhaVista, 0)).row();
}

int GradeEditavel::VistaDaLinha(int linha) const
{
    // The reverse of LinhaDaVista: a cache row to its shown position, or -1.
    if (linha < 0)
        return -1;
    if (!ordem_)
        return linha;
    return ordem_->mapFromSource(modelo_->index(linha, 0)).row();
}

void GradeEditavel::IrParaLinha(int linha)
{
    // Moves both the cache and the view to a cache row. movendo_ keeps the view's
    // currentRowChanged from moving the cache again or posting the row. The current column is
    // kept, or column 0 when there is none.
    movendo_ = true;
    tabela_->IrPara(linha);
    const int v = VistaDaLinha(linha);
    if (v >= 0) {
        const int coluna = std::max(0, grade_->currentIndex().column());
        grade_->setCurrentIndex(grade_->model()->index(v, coluna));
        grade_->scrollTo(grade_->currentIndex());
    }
    movendo_ = false;
    atualizarBotoes();
}

void GradeEditavel::aoMudarLinhaAtual(int linhaVista, int anterior)
{
    // Changes the view makes itself, while movendo_ is set, are ignored.
    if (movendo_ || linhaVista == anterior)
        return;
    // With gravarAoMudarLinha the row being left is written first. On a failed write this returns
    // early, and PostarLinha has already put the view back on the cache's current row.
    if (def_.gravarAoMudarLinha && !PostarLinha())
        return;
    movendo_ = true;
    // The target is clamped to the last cache row; -1 passes through.
    tabela_->IrPara(std::min(LinhaDaVista(linhaVista), tabela_->Linhas() - 1));
    movendo_ = false;
    atualizarBotoes();
}

void GradeEditavel::AtualizarGrade()
{
    // Puts the view's current cell on the cache's current row, or clears it when there is none,
    // without echoing the change back to the cache.
    movendo_ = true;
    const int atual = tabela_->LinhaAtual();
    const int v = VistaDaLinha(atual);
    if (v >= 0)
        grade_->setCurrentIndex(grade_->model()->index(v, std::max(0, grade_->currentIndex().column())));
    else
        grade_->setCurrentIndex({});
    movendo_ = false;
    atualizarBotoes();
}

void GradeEditavel::atualizarBotoes()
{
    // Novo needs only a writable cache, Excluir also a current row, Excluir Tudo at least one row,
    // and Colar non-empty clipboard text.
    const bool temLinha = tabela_->LinhaAtual() >= 0;
    const bool somenteLeitura = tabela_->SomenteLeitura();
    if (btNovo_)
        btNovo_->setEnabled(!somenteLeitura);
    if (btExcluir_)
        btExcluir_->setEnabled(temLinha && !somenteLeitura);
    if (btExcluirTudo_)
        btExcluirTudo_->setEnabled(tabela_->Linhas() > 0 && !somenteLeitura);
    if (btColar_)
        btColar_->setEnabled(!somenteLeitura && temTextoColar_);
}

void GradeEditavel::atualizarColar()
{
    // Read when the clipboard changes, never on a row change.
    temTextoColar_ = !QGuiApplication::clipboard()->text().isEmpty();
    atualizarBotoes();
}

void GradeEditavel::atualizarRodape()
{
    if (!rodape_)
        return;
    auto *m = static_cast<QStandardItemModel *>(rodape_->model());
    bool tituloPosto = false;
    for (int c = 0; c < def_.colunas.size(); ++c) {
        const ColunaGrade &col = def_.colunas[c];
        QString texto;
        if (col.total) {
            // Integer columns show cents / 100 in whole units, so a total of 1250 shows as 12;
            // other totals show as money.
            const qint64 cents = modelo_->TotalCentavos(c);
            texto = col.tipo == TipoCampo::Inteiro ? LocaleBr().toString(cents / 100) : FormatarMoeda(double(cents) / 100.0);
        } else if (!tituloPosto) {
            texto = def_.tituloTotal;
            tituloPosto = true;
        }
        auto *item = new QStandardItem(texto);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        item->setTextAlignment(col.total ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        m->setItem(0, c, item);
    }
}

bool GradeEditavel::PostarLinha()
{
    const int i = tabela_->LinhaAtual();
    // Nothing to write counts as success: no current row, or no pending change. postando_ keeps a
    // nested call from writing the same row again while GravarLinha runs.
    if (postando_ || i < 0 || !tabela_->LinhaPendente(i))
        return true;
    QString erro;
    postando_ = true;
    const bool ok = tabela_->GravarLinha(i, &erro);
    if (ok) {
        postando_ = false;
        Q_EMIT linhaGravada();
        return true;
    }
    // movendo_ is saved and restored, so discarding the row does not move the cache through the
    // view. The user is then warned, and false tells the caller not to go on.
    const bool antes = movendo_;
    movendo_ = true;
    tabela_->DescartarLinha(i);
    movendo_ = antes;
    postando_ = false;
    AtualizarGrade();
    AvisarCampo(this, QString::fromUtf8(kFalhaGravarRegistro));
    return false;
}

bool GradeEditavel::eventFilter(QObject *o, QEvent *e)
{
    if (o == grade_->viewport() && e->type() == QEvent::Resize)
        ajustarColunas();
    return QWidget::eventFilter(o, e);
}

void GradeEditavel::ajustarColunas()
{
    const int disponivel = grade_->viewport()->width();
    // An unlaid-out viewport has no width yet and is skipped.
    if (disponivel <= 0)
        return;
    // A list that scrolls sideways by design (a RAIS bond has ~50 fields)
    // keeps its columns as wide as their contents.
    if (grade_->property("rolagemLateral").toBool()) {
        for (int c = 0; c < larguras_.size(); ++c)
            grade_->setColumnWidth(c, larguras_[c]);
        return;
    }
    // When the columns do not fit, the widest give up their width first,
    // down to a common cap (never below their titles): a wide text column
    // no longer shrinks to its title while narrower ones keep room to spare.
    const auto ehTexto = [this](int c) {
        const TipoCampo t = def_.colunas.value(c).tipo;
        return t == TipoCampo::Texto || t == TipoCampo::Memo || t == TipoCampo::ComboTexto || t == TipoCampo::Lookup
               || t == TipoCampo::Combo;
    };
    const auto largura = [this](int c, int teto) { return std::max(minimas_[c], std::min(larguras_[c], teto)); };
    const auto soma = [&](int teto) {
        int t = 0;
        for (int c = 0; c < larguras_.size(); ++c)
            if (!grade_->isColumnHidden(c))
                t += largura(c, teto);
        return t;
    };
    // teto starts at the widest natural width, where every column keeps its natural width.
    int teto = 0;
    for (int w : std::as_const(larguras_))
        teto = std::max(teto, w);
    // Binary search for the largest cap whose sum fits; soma never grows as the cap falls. For
    // natural widths 300, 120 and 80 in 400 px, the cap ends at 200 (200+120+80 = 400), so only
    // the widest column narrows. When even the minimums are too wide, the cap reaches 0 and every
    // column sits at its minimum.
    if (soma(teto) > disponivel) {
        int baixo = 0, alto = teto;   // soma(baixo) fits or is the least there is
        while (baixo < alto) {
            const int meio = (baixo + alto + 1) / 2;
            if (soma(meio) <= disponivel)
                baixo = meio;
            else
                alto = meio - 1;
        }
        teto = baixo;
    }
    // Room to spare goes to the text columns (names, descriptions), not to
    // the last column whatever it holds.
    QList<int> larguras(larguras_.size(), 0);
    int sobra = disponivel, pesos = 0;
    for (int c = 0; c < larguras_.size(); ++c)
        if (!grade_->isColumnHidden(c)) {
            larguras[c] = largura(c, teto);
            sobra -= larguras[c];
            if (ehTexto(c))
                pesos += larguras[c];
        }
    // Spare width is split among the visible text columns in proportion to their widths. For
    // example, 100 px spare with text columns of 150 and 50 gives them 75 and 25. Pixels lost to
    // integer division go to the stretched last section.
    for (int c = 0; c < larguras_.size() && sobra > 0 && pesos > 0; ++c)
        if (!grade_->isColumnHidden(c) && ehTexto(c)) {
            larguras[c] += int(qint64(sobra) * larguras[c] / pesos);
        }
    for (int c = 0; c < larguras_.size(); ++c)
        if (!grade_->isColumnHidden(c))
            grade_->setColumnWidth(c, larguras[c]);
}

void GradeEditavel::AdicionarBotao(QPushButton *botao)
{
    // An extra button joins the same wrapping bar as the built-in ones.
    barra_->Adicionar(botao, false, false);
}

void GradeEditavel::NovoRegistro()
{
    if (tabela_->SomenteLeitura())
        return;
    const int atual = tabela_->LinhaAtual();
    // A new row nobody typed in yet is the new row: no second one.
    if (!(atual >= 0 && tabela_->LinhaNova(atual) && !tabela_->LinhaPendente(atual))) {
        // Before appending, the row being left is written; a failed write cancels the new row.
        if (def_.gravarAoMudarLinha && !PostarLinha())
            return;
        movendo_ = true;
        tabela_->Anexar();
        movendo_ = false;
    }
    IrParaLinha(tabela_->LinhaAtual());
    // Focus goes to the first visible, enabled line edit of the detail form. Without a form it
    // goes to the first editable cell of the new row in the grid.
    if (detalhe_) {
        const auto filhos = detalhe_->findChildren<QLineEdit *>();
        for (QLineEdit *e : filhos)
            if (e->isVisibleTo(detalhe_) && e->isEnabled()) {
                e->setFocus();
                break;
            }
    } else {
        grade_->setFocus();
        for (int c = 0; c < def_.colunas.size(); ++c)
            if (modelo_->flags(modelo_->index(tabela_->LinhaAtual(), c)) & Qt::ItemIsEditable) {
                grade_->setCurrentIndex(grade_->model()->index(VistaDaLinha(tabela_->LinhaAtual()), c));
                break;
            }
    }
}

void GradeEditavel::ExcluirRegistro()
{
    const int i = tabela_->LinhaAtual();
    const QString pergunta =
        def_.perguntaExcluir.isEmpty() ? QString::fromUtf8(kPerguntaExcluirRegistro) : def_.perguntaExcluir;
    if (i < 0 || tabela_->SomenteLeitura() || !Confirmar(pergunta))
        return;
    // A row never written is only dropped from the cache. Without gravarAoMudarLinha, the deletion
    // of a written row waits in the cache.
    const bool nova = tabela_->LinhaNova(i);
    tabela_->Excluir(i);
    bool gravou = false;
    if (!nova && def_.gravarAoMudarLinha) {
        QString erro;
        // With gravarAoMudarLinha a written row is deleted from the database at once. A failed
        // write discards the cache's pending changes, and registrosGravados is emitted only on
        // success.
        gravou = tabela_->Gravar(&erro);
        if (!gravou) {
            tabela_->Descartar();
            AvisarCampo(this, QString::fromUtf8(kFalhaGravarRegistro));
        }
    }
    AtualizarGrade();
    if (gravou)
        Q_EMIT registrosGravados();
}

void GradeEditavel::ExcluirTudo()
{
    // An empty or read-only list asks nothing; otherwise two confirmations are needed.
    if (tabela_->Linhas() == 0 || tabela_->SomenteLeitura())
        return;
    if (!Confirmar(QString::fromUtf8(kPerguntaExcluirTudo)) || !Confirmar(QString::fromUtf8(kPerguntaExcluirTudo2)))
        return;
    tabela_->ExcluirTodas();
    bool gravou = false;
    if (def_.gravarAoMudarLinha) {
        // Every row goes in one transaction, or none does.
        QString erro;
        gravou = tabela_->Gravar(&erro);
        if (!gravou) {
            tabela_->Descartar();
            AvisarCampo(this, QStringLiteral("Não foi possível excluir os registros. Nada foi excluído.\n") + erro);
        }
    }
    AtualizarGrade();
    if (gravou)
        Q_EMIT registrosGravados();
}

namespace {

TipoColado tipoColado(const ColunaGrade &c, const ::Coluna *def)
{
    switch (c.tipo) {
    case TipoCampo::Moeda:
    case TipoCampo::Decimal:
    case TipoCampo::Percentual:
        return TipoColado::Real;
    case TipoCampo::Inteiro:
        // Integer columns stored as TipoColuna::Pequeno parse as short.
        return def && def->tipo == TipoColuna::Pequeno ? TipoColado::Curto : TipoColado::Inteiro;
    case TipoCampo::Data:
        return TipoColado::Data;
    default:
        return TipoColado::Texto;
    }
}

// A table column pasted without a grid column or field of its own.
ColunaGrade colunaDaTabela(const QString &nome, const ::Coluna *def)
{
    // The title is the column name. Real columns are treated as money, so pasted values are
    // rounded to cents, and other types keep ColunaGrade's default tipo.
    ColunaGrade c{nome, nome};
    if (def) {
        switch (def->tipo) {
        case TipoColuna::Data: c.tipo = TipoCampo::Data; break;
        case TipoColuna::Real: c.tipo = TipoCampo::Moeda; break;
        case TipoColuna::Memo: c.tipo = TipoCampo::Memo; break;
        case TipoColuna::Inteiro:
        case TipoColuna::Pequeno: c.tipo = TipoCampo::Inteiro; break;
        default: break;
        }
    }
    return c;
}

// A pasted text as the column stores it; false with a reason when it cannot be.
bool valorColado(const ColunaGrade &c, const QVariant &v, QVariant *saida, QString *motivo)
{
    *saida = v;
    // Nulls pass unchanged for every type.
    if (Nulo(v))
        return true;
    switch (c.tipo) {
    case TipoCampo::Cnpj:
    case TipoCampo::Cpf: {
        // Only the digits are checked, so punctuation in the pasted text is accepted. The stored
        // value is the formatted number.
        const QString d = SoDigitos(v.toString());
        const bool cnpj = c.tipo == TipoCampo::Cnpj;
        if ((cnpj && (d.size() != 14 || !CnpjValido(d))) || (!cnpj && (d.size() != 11 || !CpfValido(d)))) {
            *motivo = cnpj ? QStringLiteral("não é um CNPJ válido") : QStringLiteral("não é um CPF válido");
            return false;
        }
        *saida = cnpj ? FormatarCnpj(d) : FormatarCpf(d);
        return true;
    }
    case TipoCampo::Opcoes:
    case TipoCampo::Combo:
        // An option matches by its text, ignoring case and surrounding spaces, or by its stored
        // value. The option's stored value is what is kept.
        for (const OpcaoCampo &o : c.opcoes)
            if (o.texto.trimmed().compare(v.toString().trimmed(), Qt::CaseInsensitive) == 0
                || MesmoTexto(o.valor, v.toString().trimmed())) {
                *saida = o.valor;
                return true;
            }
        {
            // The refusal lists every non-empty option text.
            QStringList textos;
            for (const OpcaoCampo &o : c.opcoes)
                if (!o.texto.trimmed().isEmpty())
                    textos << o.texto.trimmed();
            *motivo = QStringLiteral("não é uma das opções (%1)").arg(textos.join(u", "));
        }
        return false;
    case TipoCampo::Moeda:
        *saida = ArredondarCentavos(v.toDouble());
        return true;
    case TipoCampo::Texto:
    case TipoCampo::ComboTexto:
    case TipoCampo::Memo:
        *saida = ConverterCaixa(v.toString(), c.caixa);
        return true;
    default:
        // Other types are accepted as read.
        return true;
    }
}

} // namespace

QList<ColunaColar> GradeEditavel::ColunasColagem() const
{
    QList<ColunaGrade> fontes;
    // Without ordemColagem, the paste columns are the grid's editable, writable columns in grid
    // order.
    if (def_.ordemColagem.isEmpty()) {
        for (const ColunaGrade &col : def_.colunas)
            if (col.Editavel() && !tabela_->ColunaSomenteLeitura(col.coluna))
                fontes << col;
    } else {
        // Each listed name is matched, ignoring case, to an editable grid column, else to an
        // editable field of the detail form, else to a column built from the table's own
        // definition. A paste can thus fill fields the grid does not show.
        for (const QString &nome : def_.ordemColagem) {
            const auto mesma = [&](const QString &c) { return c.compare(nome, Qt::CaseInsensitive) == 0; };
            const auto g = std::find_if(def_.colunas.cbegin(), def_.colunas.cend(),
                                        [&](const ColunaGrade &c) { return mesma(c.coluna) && c.Editavel(); });
            if (g != def_.colunas.cend()) {
                fontes << *g;
                continue;
            }
            std::optional<ColunaGrade> doCampo;
            for (const DefGrupo &grupo : def_.detalhe)
                for (const DefCampo &f : grupo.campos)
                    if (!doCampo && mesma(f.coluna) && f.Editavel()) {
                        ColunaGrade c{f.coluna, f.rotulo.trimmed(), {}, f.tipo};
                        c.opcoes = f.opcoes;
                        c.caixa = f.caixa;
                        doCampo = c;
                    }
            fontes << doCampo.value_or(colunaDaTabela(nome, tabela_->Definicao().coluna(nome)));
        }
    }
    QList<ColunaColar> r;
    for (const ColunaGrade &col : std::as_const(fontes)) {
        const ::Coluna *def = tabela_->Definicao().coluna(col.coluna);
        ColunaColar c{col.coluna, col.titulo.trimmed().isEmpty() ? col.coluna : col.titulo.trimmed(),
                      tipoColado(col, def), 0};
        // Only text columns stored as text carry the stored width.
        if (c.tipo == TipoColado::Texto && def && def->tipo == TipoColuna::Texto)
            c.largura = def->largura;
        // conferirColagem is keyed by the upper-case column name. Its check runs after the type
        // conversion and sees the converted value.
        const auto extra = def_.conferirColagem.value(col.coluna.toUpper());
        c.ajustar = [col, extra](const QVariant &lido, QVariant *valor, QString *motivo) {
            if (!valorColado(col, lido, valor, motivo))
                return false;
            return !extra || extra(*valor, valor, motivo);
        };
        r << c;
    }
    return r;
}

bool GradeEditavel::ColarTexto(const QString &texto)
{
    if (tabela_->SomenteLeitura())
        return false;
    const QList<ColunaColar> colunas = ColunasColagem();
    const TextoColado lido(texto);
    QList<ColunaColagem> cc;
    for (const ColunaColar &c : colunas)
        cc.append({c.titulo, c.tipo, c.largura});
    ConferenciaColagem conferencia;
    // Text pasted without the dialog is checked in full first; any refused cell stops the whole
    // paste. The same limit of 10 is given to the check and to the message.
    if (!ConferirColagem(lido, cc, &conferencia, {}, 10, [&colunas](int k, QVariant *v, QString *m) {
            return colunas[k].ajustar(*v, v, m);
        })) {
        AvisarCampo(this, MensagemCelulasRecusadas(conferencia, cc, 10));
        return false;
    }
    return colarLido(lido, colunas);
}

bool GradeEditavel::colarLido(const TextoColado &texto, const QList<ColunaColar> &colunas)
{
    if (texto.Linhas() == 0) {
        AvisarCampo(this, QStringLiteral("A área de transferência não tem registros para colar."));
        return false;
    }
    // The row being edited is written before any pasted row is added.
    if (def_.gravarAoMudarLinha && !PostarLinha())
        return false;
    QString erro;
    if (def_.gravarAoMudarLinha) {
        // Straight into the table, in one transaction; the list is read again.
        bool parado = false;
        // GravarColagem writes all rows in one transaction, with texts of kLinhasColagemLonga
        // lines or more flagged as long. When parado is set, the error text is shown alone,
        // without the nothing-included preface.
        if (!GravarColagem(tabela_->Banco(), tabela_->Definicao(), tabela_->IdPrestacao(), colunas, texto,
                           texto.Linhas() >= kLinhasColagemLonga, &erro, &parado)) {
            AvisarCampo(this, parado ? erro : QStringLiteral("Não foi possível gravar os registros colados. Nada foi "
                                                             "incluído.\n") + erro);
            return false;
        }
        // The cache is reopened from the database to show the written rows, and the view moves to
        // its last row.
        tabela_->Abrir(tabela_->Banco(), tabela_->IdPrestacao());
        tabela_->TerminarLeitura();
        Q_EMIT linhaGravada();
        IrParaLinha(tabela_->Linhas() - 1);
        Q_EMIT registrosGravados();
        return true;
    }
    // A grid saved with its section: the rows wait in the cache.
    QList<ColunaColagem> cc;
    for (const ColunaColar &c : colunas)
        cc.append({c.titulo, c.tipo, c.largura});
    const AjusteColagem ajuste = [&colunas](int k, QVariant *v, QString *m) { return colunas[k].ajustar(*v, v, m); };
    // movendo_ stays set while rows are appended, so the view's row changes neither post nor move
    // the cache.
    movendo_ = true;
    for (qsizetype n = 0; n < texto.Linhas(); ++n) {
        // Each line is converted with the same ajustar the check used, so the stored values match
        // what was checked.
        const QVariantList vs = ValoresColados(texto, n, cc, ajuste);
        const int linha = tabela_->Anexar();
        for (int k = 0; k < colunas.size(); ++k)
            tabela_->DefinirValor(linha, colunas[k].nome, vs[k], OrigemValor::Usuario);
        // An all-empty line is still a row the user pasted.
        tabela_->DefinirValor(linha, QStringLiteral("IdPrestacao"), tabela_->IdPrestacao(), OrigemValor::Usuario);
    }
    movendo_ = false;
    IrParaLinha(tabela_->Linhas() - 1);
    return true;
}

void GradeEditavel::Colar()
{
    if (tabela_->SomenteLeitura())
        return;
    TfColar janela(ColunasColagem(), window());
    // A list takes every row pasted, whatever is selected.
    janela.ColarSempreTodos(true);
    janela.LerAreaTransferencia();
    // A rejected dialog, or one reporting an error, pastes nothing. Otherwise only the columns the
    // dialog used are passed on.
    if (janela.exec() != QDialog::Accepted || !janela.Erro().isEmpty())
        return;
    colarLido(janela.Texto(), janela.ColunasUsadas());
}

// --- the yes/no question ----------------------------------------------------------------

void GradeEditavel::DefinirPergunta(TabelaCache *respostas, const DefCampo &pergunta)
{
    // The question is answered in another cache. The list shows only while the answer is 1 (Sim).
    respostas_ = respostas;
    colunaPergunta_ = pergunta.coluna;
    pergunta_ = new FormularioCampos({{QStringLiteral("gbPergunta"), QString(), {pergunta}}}, respostas, {}, this);
    pergunta_->setObjectName(QStringLiteral("pergunta"));
    // Index 0 of the root layout puts the question above the list.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, pergunta_);
    connect(pergunta_, &FormularioCampos::campoAlterado, this, &GradeEditavel::respostaMudou);
    connect(respostas_, &TabelaCache::recarregada, this, &GradeEditavel::mostrarLista);
    mostrarLista();
}

bool GradeEditavel::ListaVisivel() const
{
    // Without a question the list is always visible.
    return !respostas_ || InteiroDe(respostas_->Valor(colunaPergunta_)) == 1;
}

void GradeEditavel::mostrarLista()
{
    lista_->setVisible(ListaVisivel());
}

void GradeEditavel::respostaMudou()
{
    // "Não" with rows: they go only after both questions are answered "Sim".
    if (InteiroDe(respostas_->Valor(colunaPergunta_)) == 2 && tabela_->Linhas() > 0) {
        // Only rows already written, or edited, count. An untouched new row does not trigger the
        // deletion questions.
        const bool temGravadas = [this] {
            for (int i = 0; i < tabela_->Linhas(); ++i)
                if (!tabela_->LinhaNova(i) || tabela_->LinhaPendente(i))
                    return true;
            return false;
        }();
        // excluirAoResponderNao can veto the deletion. ExcluirTudo then asks both confirmations;
        // declining leaves the rows, though the list is hidden.
        if (temGravadas && (!def_.excluirAoResponderNao || def_.excluirAoResponderNao(*tabela_)))
            ExcluirTudo();
    }
    mostrarLista();
}

// --- GradeLista -------------------------------------------------------------------------

namespace {
DefGrade defLista(const QList<DefGrupo> &detalhe, const QList<ColunaGrade> &colunas, const QList<RegraCampo> &regras)
{
    // A plain list: whole-row selection, no in-cell editing, no Excluir Tudo, no paste and no
    // alternating stripes. Other settings keep DefGrade's defaults.
    DefGrade d;
    d.colunas = colunas;
    d.detalhe = detalhe;
    d.regrasDetalhe = regras;
    d.edicaoNaCelula = false;
    d.excluirTudo = false;
    d.colar = false;
    d.faixas = false;
    return d;
}
} // namespace

GradeLista::GradeLista(const QList<DefGrupo> &detalhe, const QList<ColunaGrade> &colunas, TabelaCache *tabela,
                       const QList<RegraCampo> &regras, QWidget *parent)
    : GradeEditavel(defLista(detalhe, colunas, regras), tabela, parent)
{
}
