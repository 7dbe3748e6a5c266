/*
 * Reads spreadsheet text pasted from the clipboard against columns the caller describes, shows it
 * for checking, and writes it into a table. TfColar::Ler wraps the text in a TextoColado, runs
 * ConferirColagem to fill conferencia_ and erro_, then mostrar() reloads ModeloColar (which marks
 * refused and warned cells), sizes the GradeColar columns and lists the problem cells. No
 * converted rows are stored: the model, Linhas, LinhaUsada and GravarColagem all rebuild values
 * from the text with ValoresColados. colagemDe and ajusteDe turn a ColunaColar list into what the
 * checking functions take, keeping positions aligned.
 */
#include "app/colar.h"

#include "app/acessibilidade.h"
#include "app/ajuda.h"
#include "app/progresso.h"
#include "app/utilitarios_ui.h"
#include "store/banco.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

// --- reading -------------------------------------------------------------------------

bool LerValorPlanilha(const QString &texto, double *valor)
{
    // A blank text is rejected before reading; the cell is read as a TipoColado::Real column with
    // no name, and a null valor only reports whether it could be read.
    QVariant v;
    QString motivo;
    if (texto.trimmed().isEmpty() || !LerCelulaColada(texto, {QString(), TipoColado::Real}, &v, &motivo))
        return false;
    if (valor)
        *valor = v.toDouble();
    return true;
}

namespace {

// An empty titulo falls back to nome, both in the windows and in the messages built from
// colagemDe.
QString tituloDe(const ColunaColar &c)
{
    return c.titulo.isEmpty() ? c.nome : c.titulo;
}

// Keeps the order of `colunas`, so position k here is position k in every value list built from
// it.
QList<ColunaColagem> colagemDe(const QList<ColunaColar> &colunas)
{
    QList<ColunaColagem> r;
    for (const ColunaColar &c : colunas)
        r.append({tituloDe(c), c.tipo, c.largura});
    return r;
}

// With no ajustar on any column this returns an empty AjusteColagem. Otherwise the lambda holds
// its own copy of the columns, so k must be a position in that list; columns without ajustar pass
// unchanged, and the others replace *v in place.
AjusteColagem ajusteDe(const QList<ColunaColar> &colunas)
{
    if (std::none_of(colunas.cbegin(), colunas.cend(), [](const ColunaColar &c) { return bool(c.ajustar); }))
        return {};
    return [colunas](int k, QVariant *v, QString *motivo) {
        const ColunaColar &c = colunas[k];
        return !c.ajustar || c.ajustar(*v, v, motivo);
    };
}

// Doubles use Brazilian grouping and two decimals, e.g. 1234.5 becomes "1.234,50"; dates become
// dd/MM/yyyy; anything else uses QVariant's own text.
QString textoDoValor(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

} // namespace

bool LerTextoColado(const QString &texto, const QList<ColunaColar> &colunas, QList<QVariantList> *linhas,
                    QString *erro)
{
    // The whole text is checked before any row is built, so on a refused cell the caller's list is
    // left untouched.
    const TextoColado t(texto);
    const QList<ColunaColagem> cc = colagemDe(colunas);
    const AjusteColagem ajuste = ajusteDe(colunas);
    ConferenciaColagem c;
    if (!ConferirColagem(t, cc, &c, {}, 10, ajuste)) {
        if (erro)
            *erro = MensagemCelulasRecusadas(c, cc, 10);
        return false;
    }
    if (linhas) {
        // Cleared so rows from an earlier call never mix in; a null `linhas` only checks the text.
        linhas->clear();
        for (qsizetype n = 0; n < t.Linhas(); ++n)
            linhas->append(ValoresColados(t, n, cc, ajuste));
    }
    return true;
}

// --- the column chooser ------------------------------------------------------------------

TfCampos::TfCampos(const QList<ColunaColar> &colunas, const QList<int> &escolhidas, QWidget *parent)
    : QDialog(parent), colunas_(int(colunas.size()))
{
    // Each table row is one caller column: a checkbox, an editable "Ord" number and a read-only
    // name.
    setObjectName(QStringLiteral("TfCampos"));
    setWindowTitle(QString::fromUtf8(kTituloCampos));
    auto *l = new QVBoxLayout(this);
    lista_ = new QTableWidget(int(colunas.size()), 3, this);
    lista_->setObjectName(QStringLiteral("grdCampos"));
    lista_->setAccessibleName(QStringLiteral("Colunas do texto copiado"));
    lista_->setHorizontalHeaderLabels({QStringLiteral("Sel"), QStringLiteral("Ord"), QStringLiteral("Nome")});
    NomearCelulasPelaColuna(lista_);
    lista_->verticalHeader()->hide();
    for (int i = 0; i < colunas.size(); ++i) {
        auto *sel = new QTableWidgetItem;
        // Without Qt::ItemIsEditable the Sel cell can only be ticked, not typed into.
        sel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const qsizetype pos = escolhidas.indexOf(i);
        sel->setCheckState(pos >= 0 ? Qt::Checked : Qt::Unchecked);
        lista_->setItem(i, 0, sel);
        auto *ordem = new QTableWidgetItem;
        // Chosen columns get their position plus one; unchosen ones get numbers after all of
        // those, in list order. Example: 3 columns with escolhidas {2,0}: column 2 gets Ord 1,
        // column 0 gets 2, column 1 gets 2+1+1 = 4.
        ordem->setData(Qt::EditRole, pos >= 0 ? int(pos) + 1 : int(escolhidas.size() + i + 1));
        lista_->setItem(i, 1, ordem);
        auto *nome = new QTableWidgetItem(tituloDe(colunas[i]));
        nome->setFlags(Qt::ItemIsEnabled);
        lista_->setItem(i, 2, nome);
    }
    lista_->resizeColumnsToContents();
    l->addWidget(lista_);
    auto *bt = new QDialogButtonBox(this);
    bt->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btCancelar"));
    QPushButton *ok = bt->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOk"));
    connect(bt, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bt, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(bt);
    PrepararDialogo(this, ok);
    DefinirAjudaDaJanela(this, QString::fromUtf8(kAjudaColar));
}

// Only ticked rows count. The stable sort on Ord keeps list order when the user types the same Ord
// twice, so ties resolve to the caller's order.
QList<int> TfCampos::Escolhidas() const
{
    QList<std::pair<int, int>> ordem;   // (Ord, position)
    for (int i = 0; i < colunas_; ++i)
        if (lista_->item(i, 0)->checkState() == Qt::Checked)
            ordem.append({lista_->item(i, 1)->data(Qt::EditRole).toInt(), i});
    std::stable_sort(ordem.begin(), ordem.end(), [](auto a, auto b) { return a.first < b.first; });
    QList<int> r;
    for (const auto &p : ordem)
        r << p.second;
    return r;
}

// --- the paste window ------------------------------------------------------------------

// The rows of the window, read again from the text as the view asks for
// them (the last line read is kept: a row is painted column by column).
class ModeloColar : public QAbstractTableModel
{
public:
    // The model reads the text and the check result from the window it belongs to, so it must not
    // outlive it.
    explicit ModeloColar(TfColar *janela) : QAbstractTableModel(janela), janela_(janela) {}

    // The check result must already be up to date (Ler fills it) before this reset.
    void Recarregar(const QList<ColunaColar> &usadas)
    {
        beginResetModel();
        usadas_ = usadas;
        colagem_ = colagemDe(usadas);
        ajuste_ = ajusteDe(usadas);
        // Dropping the cached line stops values read with the old columns from being reused.
        linhaLida_ = -1;
        marcas_.clear();
        const ConferenciaColagem &c = janela_->Conferencia();
        for (const CelulaColada &a : c.avisos)
            marcas_.insert(chave(a.linha - 1, a.coluna), {false, a.motivo});
        for (const CelulaColada &r : c.recusadas)
            marcas_.insert(chave(r.linha - 1, r.coluna), {true, r.motivo});
        endResetModel();
    }

    int rowCount(const QModelIndex &pai = {}) const override
    {
        // The count is clamped to INT_MAX because Qt row numbers are int.
        return pai.isValid() ? 0 : int(std::min<qsizetype>(janela_->Texto().Linhas(), INT_MAX));
    }
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(usadas_.size()); }

    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (!i.isValid())
            return {};
        const auto marca = marcas_.constFind(chave(i.row(), i.column()));
        const bool marcada = marca != marcas_.cend();
        switch (papel) {
        case Qt::DisplayRole:
            // A refused cell has no value that could be read, so the copied text is shown as it
            // was.
            if (marcada && marca->recusada)
                return celulas(i.row()).value(i.column());
            return textoDoValor(valores(i.row()).value(i.column()));
        case Qt::AccessibleTextRole:
            // The column's title before the value, for a screen reader.
            return headerData(i.column(), Qt::Horizontal, Qt::DisplayRole).toString() + QStringLiteral(": ")
                   + data(i, Qt::DisplayRole).toString();
        case Qt::TextAlignmentRole:
            // Text and dates are left-aligned, every numeric type right-aligned.
            return usadas_[i.column()].tipo == TipoColado::Texto || usadas_[i.column()].tipo == TipoColado::Data
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // These colours match the problem list that mostrar() fills, so a listed cell and its
            // grid cell look the same.
            if (marcada)
                return marca->recusada ? QColor(0xF8, 0xC8, 0xC8) : QColor(0xFF, 0xEE, 0xAA);
            return {};
        case Qt::ForegroundRole:
            return marcada ? QVariant(QColor(Qt::black)) : QVariant();
        case Qt::ToolTipRole:
            return marcada ? QVariant(marca->motivo) : QVariant();
        default:
            return {};
        }
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (papel != Qt::DisplayRole)
            return {};
        if (o == Qt::Vertical)
            return secao + 1;
        return secao < usadas_.size() ? tituloDe(usadas_[secao]) : QVariant();
    }

    // The view asks for a row one column at a time, so keeping only the last line read avoids
    // converting the same line once per column. The cache is mutable because data() is const.
    QVariantList valores(qsizetype linha) const
    {
        if (linha != linhaLida_) {
            linhaLida_ = linha;
            celulas_ = janela_->Texto().Celulas(linha);
            valores_ = ValoresColados(janela_->Texto(), linha, colagem_, ajuste_);
        }
        return valores_;
    }

private:
    QStringList celulas(qsizetype linha) const
    {
        // Called for its side effect: it brings celulas_ up to date for this line.
        valores(linha);
        return celulas_;
    }
    static qint64 chave(qsizetype linha, int coluna) { return (qint64(linha) << 8) | (coluna & 0xFF); }
    struct Marca {
        bool recusada;
        QString motivo;
    };
    TfColar *janela_;
    QList<ColunaColar> usadas_;
    QList<ColunaColagem> colagem_;
    AjusteColagem ajuste_;
    QHash<qint64, Marca> marcas_;
    // -1 means no line is cached.
    mutable qsizetype linhaLida_ = -1;
    mutable QStringList celulas_;
    mutable QVariantList valores_;
};

// The paste window's grid. Its column widths come from the header, the
// first rows and, per column, the line with the longest cell as copied:
// measuring every cell of a long paste costs as much as painting them all.
class GradeColar : public QTableView
{
public:
    static constexpr int kLinhasMedidas = 40;          // the first rows measured
    static constexpr qsizetype kLinhasProcuradas = 5000; // lines searched for the longest cell

    // The header measures only the first kLinhasMedidas rows; ProcurarMaisLongas covers the longer
    // lines.
    explicit GradeColar(QWidget *pai) : QTableView(pai) { horizontalHeader()->setResizeContentsPrecision(kLinhasMedidas); }

    // Before sizing the columns: the line with the longest cell of each.
    void ProcurarMaisLongas(const TextoColado &texto, int colunas)
    {
        // Lines from kLinhasMedidas to kLinhasProcuradas are searched, since the header already
        // measures the first ones. Length is taken from the text as copied, not the formatted
        // value. The strict comparison keeps the first of equal lengths. A column stays -1 when no
        // searched line has a cell in it.
        maisLongas_ = QList<qsizetype>(colunas, -1);
        QList<qsizetype> tamanhos(colunas, 0);
        const qsizetype linhas = std::min(texto.Linhas(), kLinhasProcuradas);
        for (qsizetype n = kLinhasMedidas; n < linhas; ++n) {
            const QStringList celulas = texto.Celulas(n);
            for (int c = 0; c < colunas && c < celulas.size(); ++c)
                if (celulas[c].size() > tamanhos[c]) {
                    tamanhos[c] = celulas[c].size();
                    maisLongas_[c] = n;
                }
        }
    }

protected:
    int sizeHintForColumn(int coluna) const override
    {
        // The result is the larger of Qt's hint and the width of the longest-line cell, plus one
        // pixel when the grid is drawn.
        int largura = QTableView::sizeHintForColumn(coluna);
        const qsizetype linha = maisLongas_.value(coluna, -1);
        // The row is checked against the model because the search may refer to an older text or
        // more columns.
        if (linha >= 0 && linha < model()->rowCount()) {
            QStyleOptionViewItem opcao;
            initViewItemOption(&opcao);
            const QModelIndex i = model()->index(int(linha), coluna);
            largura = std::max(largura, itemDelegateForIndex(i)->sizeHint(opcao, i).width() + (showGrid() ? 1 : 0));
        }
        return largura;
    }

private:
    QList<qsizetype> maisLongas_;
};

TfColar::TfColar(const QList<ColunaColar> &colunas, QWidget *parent) : QDialog(parent), colunas_(colunas)
{
    setObjectName(QStringLiteral("TfColar"));
    setWindowTitle(QString::fromUtf8(kTituloColar));
    // Every column starts chosen, in the caller's order.
    for (int i = 0; i < colunas_.size(); ++i)
        escolhidas_ << i;
    auto *l = new QVBoxLayout(this);
    auto *quadro = new QGroupBox(QStringLiteral(" Selecione os registros para colar "), this);
    auto *lq = new QVBoxLayout(quadro);
    modelo_ = new ModeloColar(this);
    grade_ = new GradeColar(quadro);
    grade_->setObjectName(QStringLiteral("grdColar"));
    grade_->setAccessibleName(QStringLiteral("Registros para colar"));
    grade_->setModel(modelo_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setWordWrap(false);
    grade_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height means the view never measures rows one by one on a long paste.
    grade_->verticalHeader()->setDefaultSectionSize(grade_->fontMetrics().height() + 6);
    grade_->horizontalHeader()->setStretchLastSection(true);
    lq->addWidget(grade_);
    l->addWidget(quadro, 1);
    lbErro_ = new QLabel(this);
    lbErro_->setObjectName(QStringLiteral("lbErro"));
    lbErro_->setWordWrap(true);
    lbErro_->setStyleSheet(QStringLiteral("color: #B00000"));
    lbErro_->hide();
    l->addWidget(lbErro_);
    lbAvisos_ = new QLabel(this);
    lbAvisos_->setObjectName(QStringLiteral("lbAvisos"));
    lbAvisos_->setWordWrap(true);
    lbAvisos_->hide();
    l->addWidget(lbAvisos_);
    problemas_ = new QListWidget(this);
    problemas_->setObjectName(QStringLiteral("lstProblemas"));
    problemas_->setAccessibleName(QStringLiteral("Células a corrigir ou conferir"));
    // The list is capped at about seven lines, so it cannot squeeze the grid.
    problemas_->setMaximumHeight(problemas_->fontMetrics().height() * 7);
    problemas_->hide();
    // Choosing a listed cell shows it in the grid.
    connect(problemas_, &QListWidget::currentRowChanged, this, [this](int i) {
        if (i < 0)
            return;
        // The item's data is the (zero-based line, column) pair that mostrar() stores.
        const QVariant d = problemas_->item(i)->data(Qt::UserRole);
        const QModelIndex m = modelo_->index(int(d.toList().value(0).toLongLong()), d.toList().value(1).toInt());
        grade_->scrollTo(m);
        grade_->setCurrentIndex(m);
    });
    l->addWidget(problemas_);
    l->addWidget(new QLabel(
        QStringLiteral("Clique pressionando a tecla <ctrl> ou <shift> para selecionar mais de um  registro."), this));
    auto *botoes = new QHBoxLayout;
    auto *btColunas = new QPushButton(QStringLiteral("Colunas..."), this);
    btColunas->setObjectName(QStringLiteral("btColunas"));
    connect(btColunas, &QPushButton::clicked, this, &TfColar::EscolherColunas);
    botoes->addWidget(btColunas);
    botoes->addStretch();
    auto *btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    btColar_ = new QPushButton(QStringLiteral("Colar todos"), this);
    btColar_->setObjectName(QStringLiteral("btColarTodos"));
    connect(btColar_, &QPushButton::clicked, this, &QDialog::accept);
    // The button says what it pastes: the selected rows, or all.
    connect(grade_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        btColar_->setText(todos_ || grade_->selectionModel()->selectedRows().isEmpty()
                              ? QStringLiteral("Colar todos")
                              : QStringLiteral("Colar selecionados"));
    });
    botoes->addWidget(btCancelar);
    botoes->addWidget(btColar_);
    l->addLayout(botoes);
    resize(720, 460);
    PrepararDialogo(this, btColar_);
    DefinirAjudaDaJanela(this, QString::fromUtf8(kAjudaColar));
}

void TfColar::DefinirEscolhidas(const QList<int> &escolhidas)
{
    escolhidas_ = escolhidas;
    // The same text is read again so the checks, messages and grid follow the new columns.
    Ler(texto_.Texto());
}

void TfColar::EscolherColunas()
{
    TfCampos c(colunas_, escolhidas_, this);
    // The chosen columns change only when the chooser is accepted.
    if (c.exec() == QDialog::Accepted)
        DefinirEscolhidas(c.Escolhidas());
}

void TfColar::LerAreaTransferencia()
{
    Ler(QApplication::clipboard()->text());
}

QList<ColunaColar> TfColar::ColunasUsadas() const
{
    QList<ColunaColar> r;
    // An index beyond colunas_ yields a default ColunaColar rather than stopping.
    for (int i : escolhidas_)
        r << colunas_.value(i);
    return r;
}

bool TfColar::Ler(const QString &texto)
{
    // The new text replaces the old one before checking, so the grid and the rows always follow
    // the last text read.
    texto_ = TextoColado(texto);
    erro_.clear();
    const QList<ColunaColar> usadas = ColunasUsadas();
    const QList<ColunaColagem> cc = colagemDe(usadas);
    // A long text is checked under the wait window, which can stop it.
    std::optional<ProgressoAguarde> progresso;
    std::function<bool(qsizetype)> avancar;
    // Below kLinhasColagemLonga lines no wait window is shown, and avancar stays empty.
    if (texto_.Linhas() >= kLinhasColagemLonga) {
        MostrarAguardeTexto(QStringLiteral("Lendo o texto colado..."));
        progresso.emplace(texto_.Linhas());
        // The lambda holds progresso by reference, so it is only valid for the ConferirColagem
        // call below.
        avancar = [&progresso](qsizetype n) { return progresso->Feitas(n); };
    }
    const bool ok = ConferirColagem(texto_, cc, &conferencia_, avancar, 1000, ajusteDe(usadas));
    if (progresso)
        FecharAguarde();
    if (!ok) {
        // A failure with no refused cell is taken as the wait window being stopped. The text is
        // dropped so nothing can be pasted, and erro_ reports the interruption.
        if (conferencia_.totalRecusadas == 0) {
            texto_ = TextoColado();
            erro_ = QString::fromUtf8(kColagemInterrompida);
        } else {
            erro_ = MensagemCelulasRecusadas(conferencia_, cc, 10);
        }
    }
    // The window is refreshed even on failure, so refused cells are marked and listed.
    mostrar();
    return ok;
}

void TfColar::mostrar()
{
    const QList<ColunaColar> usadas = ColunasUsadas();
    const QList<ColunaColagem> cc = colagemDe(usadas);
    modelo_->Recarregar(usadas);
    // grade_ is always created as a GradeColar in the constructor. The search must run before
    // resizeColumnsToContents, which calls sizeHintForColumn.
    static_cast<GradeColar *>(grade_)->ProcurarMaisLongas(texto_, int(usadas.size()));
    grade_->resizeColumnsToContents();
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grade_->setColumnWidth(c, std::min(grade_->columnWidth(c), 320));
    problemas_->clear();
    const auto listar = [&](const QList<CelulaColada> &celulas, const QColor &cor, const QString &prefixo) {
        for (const CelulaColada &c : celulas) {
            auto *item = new QListWidgetItem(prefixo + DescreverCelula(c, cc), problemas_);
            item->setBackground(cor);
            item->setForeground(QColor(Qt::black));
            // The zero-based line is stored so the list's selection handler can index the model
            // directly.
            item->setData(Qt::UserRole, QVariantList{qint64(c.linha - 1), c.coluna});
        }
    };
    listar(conferencia_.recusadas, QColor(0xF8, 0xC8, 0xC8), QString());
    listar(conferencia_.avisos, QColor(0xFF, 0xEE, 0xAA), QStringLiteral("Confira: "));
    const qsizetype listadas = conferencia_.recusadas.size() + conferencia_.avisos.size();
    const qsizetype todas = conferencia_.totalRecusadas + conferencia_.totalAvisos;
    // The totals can exceed the cells recorded, so a final line tells how many more there are.
    if (todas > listadas)
        new QListWidgetItem(QStringLiteral("... e mais %1 células.").arg(todas - listadas), problemas_);
    problemas_->setVisible(problemas_->count() > 0);
    // The cells themselves are in the list below the grid.
    const QString resumo = erro_.section(QLatin1Char('\n'), 0, 0);
    lbErro_->setText(conferencia_.totalRecusadas > 0
                         ? resumo + QStringLiteral(" Corrija na planilha as células listadas abaixo e copie de novo.")
                         : resumo);
    lbErro_->setVisible(!erro_.isEmpty());
    const qsizetype avisos = conferencia_.totalAvisos;
    lbAvisos_->setText(avisos == 1 ? QStringLiteral("Confira antes de colar: 1 valor com ponto de milhar "
                                                    "(listado abaixo) será colado como mostrado.")
                                   : QStringLiteral("Confira antes de colar: %1 valores com ponto de milhar "
                                                    "(listados abaixo) serão colados como mostrados.")
                                         .arg(avisos));
    // Warnings are hidden while there is an error, since nothing can be pasted then.
    lbAvisos_->setVisible(avisos > 0 && erro_.isEmpty());
    btColar_->setEnabled(erro_.isEmpty() && texto_.Linhas() > 0);
}

qsizetype TfColar::QuantidadeLinhas() const
{
    return texto_.Linhas();
}

QVariantList TfColar::LinhaUsada(qsizetype linha) const
{
    const QList<ColunaColar> usadas = ColunasUsadas();
    // The column helpers are rebuilt on each call, so per-line callers pay that cost every time.
    return ValoresColados(texto_, linha, colagemDe(usadas), ajusteDe(usadas));
}

QList<QVariantList> TfColar::Linhas() const
{
    QList<QVariantList> r;
    // Rows are only returned for a text with no error, so a refused or stopped paste returns none.
    if (!erro_.isEmpty())
        return r;
    const QList<ColunaColar> usadas = ColunasUsadas();
    const QList<ColunaColagem> cc = colagemDe(usadas);
    const AjusteColagem ajuste = ajusteDe(usadas);
    for (qsizetype n = 0; n < texto_.Linhas(); ++n) {
        const QVariantList v = ValoresColados(texto_, n, cc, ajuste);
        QVariantList linha(colunas_.size());
        for (int k = 0; k < escolhidas_.size(); ++k)
            linha[escolhidas_[k]] = v.value(k);
        r << linha;
    }
    return r;
}

QList<QVariantList> TfColar::LinhasParaColar() const
{
    const QList<QVariantList> todas = Linhas();
    QList<int> sel;
    if (!todos_)
        for (const QModelIndex &i : grade_->selectionModel()->selectedRows())
            sel << i.row();
    if (sel.isEmpty())
        return todas;
    // selectedRows() comes in the order rows were selected; sorting puts them in text order.
    std::sort(sel.begin(), sel.end());
    QList<QVariantList> r;
    for (int i : std::as_const(sel))
        r << todas.value(i);
    return r;
}

// --- writing into a list's table ----------------------------------------------------------

bool GravarColagem(QSqlDatabase db, const Tabela &tabela, int idPrestacao, const QList<ColunaColar> &colunas,
                   const TextoColado &texto, bool progresso, QString *erro, bool *parado, qsizetype *gravadas)
{
    // The outputs are reset first, so they are defined on every early return.
    if (parado)
        *parado = false;
    if (gravadas)
        *gravadas = 0;
    // IdPrestacao comes first so that it binds at placeholder 0 and the pasted columns start at 1.
    QList<const Coluna *> defs{tabela.coluna(u"IdPrestacao")};
    for (const ColunaColar &c : colunas)
        defs << tabela.coluna(c.nome);
    QStringList nomes;
    for (qsizetype k = 0; k < defs.size(); ++k) {
        // A column missing from the table stops everything before any SQL is prepared.
        if (!defs[k]) {
            if (erro)
                *erro = QStringLiteral("A tabela %1 não tem a coluna %2.")
                            .arg(tabela.nome, k == 0 ? QStringLiteral("IdPrestacao") : colunas[k - 1].nome);
            return false;
        }
        nomes << QLatin1Char('"') + defs[k]->nome + QLatin1Char('"');
    }
    // One "?" per quoted column name keeps the placeholders matching the bound values.
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                            .arg(tabela.nome, nomes.join(u", "), QStringList(nomes.size(), QStringLiteral("?")).join(u", "));
    const QList<ColunaColagem> cc = colagemDe(colunas);
    const AjusteColagem ajuste = ajusteDe(colunas);
    std::optional<ProgressoAguarde> barra;
    if (progresso) {
        MostrarAguardeTexto(QStringLiteral("Colando os registros..."));
        barra.emplace(texto.Linhas());
    }
    bool interrompida = false;
    // The whole insert runs in one EmTransacao call; the lambda returns false with the message in
    // *e to fail it.
    const bool ok = EmTransacao(
        db,
        [&](QString *e) {
            ComandoEmMassa cmd;
            if (!cmd.preparar(db, sql, e))
                return false;
            for (qsizetype n = 0; n < texto.Linhas(); ++n) {
                const QVariantList v = ValoresColados(texto, n, cc, ajuste);
                cmd.ligar(0, idPrestacao);
                for (int k = 0; k < cc.size(); ++k)
                    cmd.ligar(k + 1, ValorParaGravar(*defs[k + 1], v[k]));
                if (!cmd.executar(e)) {
                    *e = QStringLiteral("Não foi possível gravar a linha %1 do texto colado. Nada foi colado.\n%2")
                             .arg(n + 1)
                             .arg(*e);
                    return false;
                }
                // Stopping is checked after each line is executed, and interrompida is how *parado
                // tells a stop apart from a database error.
                if (barra && !barra->Feitas(n + 1)) {
                    interrompida = true;
                    *e = QString::fromUtf8(kColagemInterrompida);
                    return false;
                }
            }
            return true;
        },
        erro);
    if (barra)
        FecharAguarde();
    if (parado)
        *parado = interrompida;
    // The count is set only on success, and is then every line of the text.
    if (ok && gravadas)
        *gravadas = texto.Linhas();
    return ok;
}
