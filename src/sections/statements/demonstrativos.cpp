/*
 * Implements one generic statement section: a table model over the statement's accounts, the form
 * that hosts it, and helpers for Brazilian number text and a small calculator. Typed values go
 * from the grid's in-cell editor through ModeloDemonstrativo::setData into contas_, and the model
 * then emits valorDigitado. The form reacts by marking itself altered and recomputing totals with
 * EmCalculo raised, so setData refuses edits meanwhile. Only the rows that changed are repainted.
 * AbrirDados reads the accounts and keeps a copy in originais_. GravarDados uses that copy to
 * choose the rows to write, and RecarregarDados uses it to choose the typed rows to carry over.
 * RegistrarSecoesDemonstrativos registers one creator per statement descriptor.
 */
#include "sections/statements/demonstrativos.h"
#include "sections/statements/importacao_ecd_ui.h"

#include "app/acessibilidade.h"
#include "app/ajuda.h"
#include "app/colar.h"
#include "app/declaracao.h"
#include "app/visualizador_pdf.h"
#include "print/formulario_demonstrativo.h"
#include "store/banco.h"
#include "store/composicao.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/demonstrativos.h"
#include "verify/locais.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// Process-wide flag raised by totalizar around CalcularTotais. While it is true, setData rejects
// every edit. It is returned by reference so callers set it directly.
bool &EmCalculo()
{
    static bool emCalculo = false;
    return emCalculo;
}

namespace {

// Portuguese (Brazil) locale, built once and shared by all number text on this screen: comma for
// decimals, dot for grouping.
const QLocale &br()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Counts are rounded to the nearest whole number and printed without decimals. Money always gets
// two places. For example, 1234.5 gives "1.234,50", and as a count 2.5 gives "3".
QString textoValor(double v, bool inteiro)
{
    return inteiro ? br().toString(qint64(std::llround(v))) : br().toString(v, 'f', 2);
}

// Only TemDIRF has its own wording. Any other column gets the volunteer question.
QString textoPergunta(const QString &coluna)
{
    if (coluna == "TemDIRF"_L1)
        return u"A Instituição, de acordo com a Instrução Normativa da SRF, está obrigada a apresentar a DIRF?"_s;
    return u"A Organização utilizou-se de serviços de trabalhadores voluntários no ano-base?"_s;
}

// In-cell editor of the value column: every keystroke reaches the row, so
// the totals follow the typing and a value being typed is never lost when
// the user clicks elsewhere or closes the screen.
class DelegadoValor : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each user keystroke posts commitData, so the model holds the text as it is typed. textEdited
    // fires only for user input, so setText from setEditorData does not loop back here.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        auto *e = new QLineEdit(pai);
        e->setAlignment(Qt::AlignRight);
        // The account and the column, as the cell itself is named.
        e->setAccessibleName(i.siblingAtColumn(ModeloDemonstrativo::Nome).data().toString().trimmed()
                             + QStringLiteral(", ") + i.model()->headerData(i.column(), Qt::Horizontal).toString());
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            Q_EMIT const_cast<DelegadoValor *>(this)->commitData(e);
        });
        return e;
    }
    // setData repaints the whole row, and the view then refreshes this editor from the model. Once
    // the user has typed, the text is left as it is, so a refused or reformatted value does not
    // replace what is being typed.
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        if (!e->isModified())
            e->setText(i.data(Qt::EditRole).toString());
    }
    // The raw text goes to the model, which parses it. Half-typed text that cannot be read is
    // refused there without a message.
    void setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &i) const override
    {
        m->setData(i, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
};

// A small arithmetic reader for the calculator: + - * / and brackets over
// Brazilian numbers ("1.234,56").
class Expressao
{
public:
    explicit Expressao(const QString &t) : t_(t) {}
    // Parses from the start on each call. It succeeds only when the whole text is consumed
    // (trailing spaces allowed) and the result is finite. For example, "2+3)" fails because the
    // ')' is left over.
    bool Avaliar(double *r)
    {
        p_ = 0;
        if (!soma(r))
            return false;
        pular();
        return p_ == t_.size() && std::isfinite(*r);
    }

private:
    void pular()
    {
        while (p_ < t_.size() && t_[p_].isSpace())
            ++p_;
    }
    // Lowest precedence: products joined left to right by + and -, so "10-2-3" is (10-2)-3 = 5.
    bool soma(double *r)
    {
        if (!produto(r))
            return false;
        for (;;) {
            pular();
            if (p_ >= t_.size() || (t_[p_] != u'+' && t_[p_] != u'-'))
                return true;
            const QChar op = t_[p_++];
            double b = 0;
            if (!produto(&b))
                return false;
            *r = op == u'+' ? *r + b : *r - b;
        }
    }
    // Factors joined left to right by * and /. A division by zero fails the whole expression
    // instead of giving infinity.
    bool produto(double *r)
    {
        if (!fator(r))
            return false;
        for (;;) {
            pular();
            if (p_ >= t_.size() || (t_[p_] != u'*' && t_[p_] != u'/'))
                return true;
            const QChar op = t_[p_++];
            double b = 0;
            if (!fator(&b))
                return false;
            if (op == u'/' && b == 0)
                return false;
            *r = op == u'*' ? *r * b : *r / b;
        }
    }
    // A factor is one of three things: a unary minus on another factor (so "--2" is 2 and "-2*3"
    // is (-2)*3), a bracketed sum, or a run of digits, dots and commas. The run is read by
    // LerNumeroBr. An empty run fails, for example at "*" or at the end of the text.
    bool fator(double *r)
    {
        pular();
        if (p_ < t_.size() && t_[p_] == u'-') {
            ++p_;
            if (!fator(r))
                return false;
            *r = -*r;
            return true;
        }
        if (p_ < t_.size() && t_[p_] == u'(') {
            ++p_;
            if (!soma(r))
                return false;
            pular();
            if (p_ >= t_.size() || t_[p_] != u')')
                return false;
            ++p_;
            return true;
        }
        const qsizetype ini = p_;
        while (p_ < t_.size() && (t_[p_].isDigit() || t_[p_] == u'.' || t_[p_] == u','))
            ++p_;
        return p_ > ini && LerNumeroBr(t_.mid(ini, p_ - ini), r);
    }
    // t_ is the expression and p_ the read position. Every helper advances p_ past what it
    // consumed.
    QString t_;
    qsizetype p_ = 0;
};

} // namespace

// --- model ----------------------------------------------------------------------------

ModeloDemonstrativo::ModeloDemonstrativo(const MembroDemonstrativo &membro, ContasDemonstrativos *contas,
                                         QObject *parent)
    : QAbstractTableModel(parent), membro_(membro), contas_(contas)
{
}

// A flat table with no child rows: one row per account in the list the model points to.
int ModeloDemonstrativo::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(contas_->Tamanho());
}

int ModeloDemonstrativo::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : Colunas;
}

// Display text of one cell, read through data with the display role.
QString ModeloDemonstrativo::Texto(int linha, int coluna) const
{
    return data(index(linha, coluna)).toString();
}

// Display and edit text share one format, so an editor opens with the text shown, for example
// "1.234,56".
QVariant ModeloDemonstrativo::data(const QModelIndex &i, int papel) const
{
    // Indexes past the end of the account list give an empty value.
    if (!i.isValid() || i.row() >= contas_->Tamanho())
        return {};
    const ContaDemonstrativo &c = (*contas_)[i.row()];
    // Counting statements show whole numbers in both value columns.
    const bool inteiro = membro_.contagem;
    if (papel == Qt::DisplayRole || papel == Qt::EditRole) {
        switch (i.column()) {
        case Codigo: return c.IdConta;
        case Nome: return NomeExibido(c);
        case Valor:
            // A Nulo account shows a blank cell, not zero.
            if (c.Nulo)
                return QString();
            // Value added: headings show no value.
            if (membro_.rotina == RotinaTotal::ValorAdicionado && c.Multiplicador <= 2)
                return QString();
            return textoValor(c.Valor, inteiro);
        // Percent is optional: absent shows blank, present always has two decimals, even in
        // counting statements.
        case Perc: return c.Perc ? br().toString(*c.Perc, 'f', 2) : QString();
        case AnoAnterior: return c.ValorAnoAnt ? textoValor(*c.ValorAnoAnt, inteiro) : QString();
        }
        return {};
    }
    // Columns from Valor onward in the column order are right-aligned.
    if (papel == Qt::TextAlignmentRole && i.column() >= Valor)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A screen reader hears the account and the column before the value.
    if (papel == Qt::AccessibleTextRole) {
        const QString titulo = headerData(i.column(), Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        const QString conta = NomeExibido(c).trimmed();
        const QString valor = data(i, Qt::DisplayRole).toString().trimmed();
        if (i.column() == Nome)
            return titulo + QStringLiteral(": ") + conta;
        // For example, account "Caixa" in the previous-year column with 10,00 reads "Caixa, Vlr
        // Ano Anterior: 10,00". An empty value drops the colon part.
        const QString nome = conta + QStringLiteral(", ") + titulo;
        return valor.isEmpty() ? nome : nome + QStringLiteral(": ") + valor;
    }
    // A name cut short on a narrow screen is read whole by pointing at it.
    if (papel == Qt::ToolTipRole && i.column() == Nome)
        return NomeExibido(c).trimmed();
    // Row looks by kind: level-1 totals on a grey band in bold white, level-2
    // on a silver band in bold, level-3 bold without a band; headings plain
    // (a grey band in bold white in the four-level statements); accounts and
    // generic accounts plain.
    const bool faixaCinza = c.Multiplicador == 1 || (c.Multiplicador == 0 && membro_.rotina == RotinaTotal::QuatroNiveis);
    if (papel == Qt::FontRole && (faixaCinza || c.Multiplicador == 2 || c.Multiplicador == 3)) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (papel == Qt::BackgroundRole) {
        if (faixaCinza)
            return QColor(128, 128, 128);                 // grey band
        if (c.Multiplicador == 2)
            return QColor(192, 192, 192);                 // silver band
        return {};
    }
    // The order sets priority. Rows that MostraComposicao picks are red at any level. Grey-band
    // rows come next and are white. Only after that can ValorEmVermelho turn a single value cell
    // red.
    if (papel == Qt::ForegroundRole) {
        if (MostraComposicao(c))
            return QColor(Qt::red);                       // a generic account to itemise
        if (faixaCinza)
            return QColor(Qt::white);
        if (i.column() == Valor && !c.Nulo && ValorEmVermelho(c, c.Valor))
            return QColor(Qt::red);
        if (i.column() == AnoAnterior && c.ValorAnoAnt && ValorEmVermelho(c, *c.ValorAnoAnt))
            return QColor(Qt::red);
        return {};
    }
    return {};
}

// Only the Valor cell of an account whose Lancamento() holds is editable. setData checks this
// again, so pasted and calculated values obey the same rule.
Qt::ItemFlags ModeloDemonstrativo::flags(const QModelIndex &i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.isValid() && i.column() == Valor && (*contas_)[i.row()].Lancamento())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloDemonstrativo::setData(const QModelIndex &i, const QVariant &valor, int papel)
{
    // Rejects other roles, read-only cells and any call made while totals are being computed.
    if (papel != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable) || EmCalculo())
        return false;
    const QString s = valor.toString().trimmed();
    double v = 0;
    // Numbers from DefinirValor (paste, calculator, composition) are used as given. Editor text is
    // parsed instead: blank or a lone "-" counts as 0, so clearing the cell stores zero and clears
    // Nulo.
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Int
        || valor.typeId() == QMetaType::LongLong)
        v = valor.toDouble();
    else if (!s.isEmpty() && s != "-"_L1 && !LerValorPlanilha(s, &v))
        return false;     // half-typed or unreadable text: the row keeps its value
    // Counting statements store whole numbers, so 2.6 becomes 3.
    if (membro_.contagem)
        v = std::nearbyint(v);
    ContaDemonstrativo &c = (*contas_)[i.row()];
    // An unchanged value returns true with no signals. Re-committing the same text therefore
    // neither marks the form altered nor reruns totals. A Nulo row given 0 still counts as a
    // change.
    if (!c.Nulo && c.Valor == v)
        return true;
    c.Valor = v;
    c.Nulo = false;
    // The whole row is repainted. valorDigitado then lets the form mark the change and recompute
    // totals from this row.
    Q_EMIT dataChanged(index(i.row(), 0), index(i.row(), Colunas - 1));
    Q_EMIT valorDigitado(i.row());
    return true;
}

QVariant ModeloDemonstrativo::headerData(int secao, Qt::Orientation o, int papel) const
{
    // Only horizontal display text is given. The value column's title comes from the descriptor,
    // so each statement names its own.
    if (o != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    switch (secao) {
    case Codigo: return u"Código"_s;
    case Nome: return u"Nome"_s;
    case Valor: return membro_.TituloValor();
    case Perc: return u"%"_s;
    case AnoAnterior: return u"Vlr Ano Anterior"_s;
    }
    return {};
}

// An empty reset. contas_ is replaced outside the model, and the reset makes views re-read the row
// count and every cell.
void ModeloDemonstrativo::Recarregar()
{
    beginResetModel();
    endResetModel();
}

void ModeloDemonstrativo::LinhasMudaram(const QList<int> &linhas)
{
    // Out-of-range rows are skipped, so the list from CalcularTotais can be passed as it is.
    for (int l : linhas)
        if (l >= 0 && l < contas_->Tamanho())
            Q_EMIT dataChanged(index(l, 0), index(l, Colunas - 1));
}

// --- the section ------------------------------------------------------------------------

TCustomDemonstrativos::TCustomDemonstrativos(const MembroDemonstrativo &membro, QWidget *parent)
    : TCustomZelpaChildForm(parent), membro_(membro)
{
    // The object name is the descriptor's class, the same key RegistrarSecoesDemonstrativos
    // registers this form under.
    setObjectName(membro.classe);
    DefinirTitulo(membro.titulo);

    auto *barra = new QHBoxLayout;
    btImprimir = new QToolButton(Corpo());
    btImprimir->setObjectName(u"btImprimir"_s);
    btImprimir->setText(u"Imprimir"_s);
    btImprimir->setToolTip(u"Imprime"_s);
    connect(btImprimir, &QToolButton::clicked, this, &TCustomDemonstrativos::Imprimir);
    btCalculadora = new QToolButton(Corpo());
    btCalculadora->setObjectName(u"btCalculadora"_s);
    btCalculadora->setText(u"Calculadora"_s);
    btCalculadora->setToolTip(u"Apresenta uma calculadora básica. Utilize também um duplo clique sobre um campo "
                              u"numérico para chamar a calculadora."_s);
    connect(btCalculadora, &QToolButton::clicked, this, &TCustomDemonstrativos::Calculadora);
    btColar = new QPushButton(u"&Colar"_s, Corpo());
    btColar->setObjectName(u"btColar"_s);
    btColar->setToolTip(u"Cola uma coluna de valores copiada de uma planilha, a partir da linha atual"_s);
    connect(btColar, &QPushButton::clicked, this, &TCustomDemonstrativos::Colar);
    barra->addWidget(btImprimir);
    barra->addWidget(btCalculadora);
    barra->addWidget(btColar);
    // The statements the ECD fills (and the income statement it totals).
    if (std::any_of(membro_.prefixos.cbegin(), membro_.prefixos.cend(),
                    [](const QString &x) { return QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s}.contains(x.left(2)); }))
        barra->addWidget(CriarBotaoImportarEcd(Corpo()));
    barra->addStretch();
    LayoutCorpo()->addLayout(barra);

    // A statement with a question gets a one-field form bound to the DadosCadastrais row. Through
    // gradeVisivel, its answer decides whether the grid shows, and every change runs
    // respostaMudou.
    if (!membro_.pergunta.isEmpty()) {
        respostas_ = new TabelaCache(u"DadosCadastrais"_s, {membro_.pergunta}, this);
        pergunta_ = new FormularioCampos(
            {{u"gbPergunta"_s, QString(), {opcoes(membro_.pergunta, textoPergunta(membro_.pergunta), OpcoesSimNao())}}},
            respostas_, {}, Corpo());
        LayoutCorpo()->addWidget(pergunta_);
        connect(pergunta_, &FormularioCampos::campoAlterado, this, [this] { respostaMudou(); });
    }
    if (membro_.pergunta == "TemDIRF"_L1) {
        // The number of employees (account 21.01.01 of the report), under the question.
        empregados_ = new TabelaCache(u"ContasDemonstrativos"_s, {u"VALOR"_s}, this);
        // The account name from PlanoDemonstrativos is read next to the value, so AbrirDados can
        // label the field with it.
        DefConsulta q;
        q.lidas = {{u"NomeConta"_s,
                    u"(SELECT MAX(p.NomeConta) FROM PlanoDemonstrativos p WHERE p.IdConta = t.IDCONTA)"_s}};
        q.filtro = u"t.IDCONTA LIKE '21.01.01'"_s;
        empregados_->DefinirConsulta(q);
        linhaEmpregados_ = new FormularioCampos(
            {{u"gbEmpregados"_s, QString(), {campo(u"VALOR"_s, u"Número de empregados"_s, TipoCampo::Inteiro)}}},
            empregados_, {}, Corpo());
        LayoutCorpo()->addWidget(linhaEmpregados_);
        // An employee-count edit only refreshes the buttons. HaAlteracoes sees the pending change
        // in the cache.
        connect(empregados_, &TabelaCache::alteracoesMudaram, this, [this] { AtualizarBotoes(); });
    }

    // The model reads contas_ through a pointer, so every replacement of contas_ must be followed
    // by Recarregar.
    modelo_ = new ModeloDemonstrativo(membro_, &contas_, this);
    connect(modelo_, &ModeloDemonstrativo::valorDigitado, this, &TCustomDemonstrativos::posEdicao);
    grade_ = new QTableView(Corpo());
    grade_->setObjectName(u"grdDemonstrativo"_s);
    grade_->setModel(modelo_);
    grade_->setItemDelegateForColumn(ModeloDemonstrativo::Valor, new DelegadoValor(grade_));
    grade_->setToolTip(u"Dê um duplo clique sobre um campo numérico para ativar a calculadora."_s);
    // Double click is left out of the edit triggers because it opens the calculator.
    grade_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    SairDaGradeComTab(grade_);
    grade_->verticalHeader()->setDefaultSectionSize(20);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setStretchLastSection(false);
    grade_->horizontalHeader()->setSectionResizeMode(ModeloDemonstrativo::Nome, QHeaderView::Stretch);
    grade_->setColumnWidth(ModeloDemonstrativo::Valor, 130);
    grade_->setColumnWidth(ModeloDemonstrativo::AnoAnterior, 130);
    grade_->setColumnWidth(ModeloDemonstrativo::Perc, 64);      // "100,00": the names keep the room
    grade_->setColumnHidden(ModeloDemonstrativo::Perc, !membro_.colunaPercentual);
    connect(grade_, &QTableView::doubleClicked, this, [this] { Calculadora(); });
    // A single click on a row that MostraComposicao picks opens its composition panel, through
    // LinhaEscolhida.
    connect(grade_, &QTableView::clicked, this, [this](const QModelIndex &i) { LinhaEscolhida(i.row()); });
    // The note follows the current row, whether it moved by mouse or by keys.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { atualizarNota(); });
    LayoutCorpo()->addWidget(grade_, 1);

    auto *lbNota = new QLabel(u"Nota explicativa da conta selecionada:"_s, Corpo());
    lbNota->setObjectName(u"lbNota"_s);
    LayoutCorpo()->addWidget(lbNota);
    nota_ = new QPlainTextEdit(Corpo());
    nota_->setObjectName(u"mmNotaExplicativa"_s);
    nota_->setMaximumHeight(70);
    connect(nota_, &QPlainTextEdit::textChanged, this, [this] {
        // carregandoNota_ stops this from firing while atualizarNota fills the box. With no
        // current row, or on a generic account, nothing is stored. The composition panel writes a
        // row's NotaExplicativa through ConfirmarComposicao.
        const int l = LinhaAtual();
        if (carregandoNota_ || l < 0 || contas_[l].Generica())
            return;
        contas_[l].NotaExplicativa = nota_->toPlainText();
        alterado_ = true;
        AtualizarBotoes();
        Q_EMIT alteracoesMudaram(true);
    });
    LayoutCorpo()->addWidget(nota_);

    // Composition of a generic account.
    painel_ = new QFrame(Corpo());
    painel_->setObjectName(u"pnComposicao"_s);
    static_cast<QFrame *>(painel_)->setFrameShape(QFrame::StyledPanel);
    auto *lp = new QVBoxLayout(painel_);
    auto *aviso = new QLabel(AvisoContaGenerica(), painel_);
    aviso->setWordWrap(true);
    lp->addWidget(aviso);
    auto *lc = new QHBoxLayout;
    lbContaComposicao_ = new QLabel(painel_);
    lbContaComposicao_->setObjectName(u"lbConta"_s);
    // Read-only: shows the account's current amount, to compare with the lines' total.
    edValorComposicao_ = new QLineEdit(painel_);
    edValorComposicao_->setReadOnly(true);
    edValorComposicao_->setAlignment(Qt::AlignRight);
    lc->addWidget(lbContaComposicao_, 1);
    lc->addWidget(new QLabel(u"Valor (R$)"_s, painel_));
    lc->addWidget(edValorComposicao_);
    lp->addLayout(lc);
    lp->addWidget(new QLabel(TituloComposicao(), painel_));
    itens_ = new QTableWidget(0, 2, painel_);
    itens_->setObjectName(u"grdComposicao"_s);
    itens_->setHorizontalHeaderLabels({u"Conta"_s, u"Valor"_s});
    itens_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Each edit of a line recomputes the total label. abrirComposicao blocks this signal while it
    // fills the table.
    connect(itens_, &QTableWidget::itemChanged, this, [this] { atualizarTotalComposicao(); });
    lp->addWidget(itens_);
    auto *li = new QHBoxLayout;
    auto *btInserir = new QPushButton(u"Inserir"_s, painel_);
    btInserir->setObjectName(u"btInserirItem"_s);
    connect(btInserir, &QPushButton::clicked, this, &TCustomDemonstrativos::InserirItemComposicao);
    auto *btExcluir = new QPushButton(u"Excluir"_s, painel_);
    btExcluir->setObjectName(u"btExcluirItem"_s);
    connect(btExcluir, &QPushButton::clicked, this, &TCustomDemonstrativos::ExcluirItemComposicao);
    lbTotal_ = new QLabel(painel_);
    lbTotal_->setObjectName(u"lbTotal"_s);
    li->addWidget(btInserir);
    li->addWidget(btExcluir);
    li->addStretch();
    li->addWidget(new QLabel(u"Total"_s, painel_));
    li->addWidget(lbTotal_);
    lp->addLayout(li);
    auto *lb = new QHBoxLayout;
    lb->addStretch();
    auto *btCancelarComp = new QPushButton(u"Cancelar"_s, painel_);
    btCancelarComp->setObjectName(u"btCancelarComposicao"_s);
    connect(btCancelarComp, &QPushButton::clicked, this, &TCustomDemonstrativos::CancelarComposicao);
    auto *btOk = new QPushButton(u"OK"_s, painel_);
    btOk->setObjectName(u"btOkComposicao"_s);
    connect(btOk, &QPushButton::clicked, this, &TCustomDemonstrativos::ConfirmarComposicao);
    lb->addWidget(btCancelarComp);
    lb->addWidget(btOk);
    lp->addLayout(lb);
    // The panel starts hidden. While it is open the grid is disabled, and every way out re-enables
    // it.
    painel_->hide();
    LayoutCorpo()->addWidget(painel_);
    // Applies the question's current state. While the answer cache is not open, gradeVisivel lets
    // the grid show whenever the descriptor allows it.
    mostrarGrade();
}

// Gives -1 when the grid has no current cell. Callers either check for it or clamp it to 0 before
// indexing contas_.
int TCustomDemonstrativos::LinhaAtual() const
{
    return grade_->currentIndex().isValid() ? grade_->currentIndex().row() : -1;
}

// The grid shows only when the descriptor allows it. It also needs one of these: no question, an
// unopened cache, no answer row, or an answer equal to 1. Any other answer hides it.
bool TCustomDemonstrativos::gradeVisivel() const
{
    if (!membro_.gradeVisivel)
        return false;
    return !respostas_ || !respostas_->Aberta() || respostas_->Linhas() == 0
           || EhIgual(respostas_->Valor(0, membro_.pergunta), 1);
}

void TCustomDemonstrativos::mostrarGrade()
{
    const bool sim = gradeVisivel();
    // linhaEmpregados_ exists only for the TemDIRF statement, hence the null check. lbNota has no
    // member, so it is found by object name.
    for (QWidget *w : {static_cast<QWidget *>(grade_), static_cast<QWidget *>(nota_),
                       static_cast<QWidget *>(btImprimir), static_cast<QWidget *>(btCalculadora),
                       static_cast<QWidget *>(btColar), findChild<QWidget *>(u"lbNota"_s),
                       static_cast<QWidget *>(linhaEmpregados_)})
        if (w)
            w->setVisible(sim);
    // Hiding the grid also closes an open composition panel.
    if (!sim)
        painel_->hide();
}

void TCustomDemonstrativos::respostaMudou()
{
    mostrarGrade();
    AtualizarBotoes();
    Q_EMIT alteracoesMudaram(HaAlteracoes());
    // The volunteer question on a descriptor without a grid only feeds the report index. Answer 1
    // maps to flag 1 and anything else to 2. The index is rebuilt only when the stored flag
    // changes.
    if (membro_.pergunta != "TemVoluntarios"_L1 || membro_.gradeVisivel)
        return;
    // The volunteer question decides which entries the report index shows.
    const int flag = EhIgual(respostas_->Valor(0, membro_.pergunta), 1) ? 1 : 2;
    if (flag != Prestacao().VoluntariosPrestacao) {
        Prestacao().VoluntariosPrestacao = flag;
        Q_EMIT reconstruirIndice();
    }
}

bool TCustomDemonstrativos::HaAlteracoes()
{
    // Pending changes have three sources: typed grid values or notes, the question's answer, and
    // the employee count.
    return alterado_ || (respostas_ && respostas_->HaAlteracoes()) || (empregados_ && empregados_->HaAlteracoes());
}

void TCustomDemonstrativos::totalizar(MomentoTotais momento, int linha)
{
    EmCalculo() = true;
    // Mirror updates are keyed by account, so a later one for the same account replaces the
    // earlier one until GravarDados writes them. Only rows that CalcularTotais reports are
    // repainted.
    const ResultadoTotais r = CalcularTotais(membro_, contas_, momento, linha, opcoes_);
    EmCalculo() = false;
    for (const EspelhoPendente &e : r.espelhos)
        espelhos_.insert(e.IdConta, e);
    modelo_->LinhasMudaram(r.alteradas);
}

void TCustomDemonstrativos::AbrirDados(int idPrestacao)
{
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    // All per-report state is reset before reading, so nothing from the previous report survives a
    // failed read.
    idPrestacao_ = idPrestacao;
    contas_ = ContasDemonstrativos();
    espelhos_.clear();
    alterado_ = false;
    QString erro;
    DadosPrestacaoTotais dados;
    // If either read fails, the list is emptied and a warning is shown. The section still opens,
    // with no rows.
    if (!LerDadosPrestacaoTotais(Dados().db(), idPrestacao, dados, &erro)
        || !LerContas(Dados().db(), idPrestacao, &membro_, contas_, &erro)) {
        contas_ = ContasDemonstrativos();
        AvisarCampo(this, u"Não foi possível ler este demonstrativo.\n"_s + erro);
    }
    opcoes_ = dados.opcoes;
    // The baseline is taken before the opening totals. GravarDados compares the whole list against
    // it, so amounts changed by those totals are written only once some later edit sets alterado_.
    originais_ = contas_;
    modelo_->Recarregar();
    if (membro_.totalAoAbrir)
        totalizar(MomentoTotais::Abertura, -1);
    if (respostas_)
        AbrirConjunto(respostas_, idPrestacao, false);
    if (pergunta_)
        pergunta_->Carregar();
    if (empregados_) {
        AbrirConjunto(empregados_, idPrestacao, false);
        linhaEmpregados_->Carregar();
        if (empregados_->Linhas() > 0) {
            // The first QLabel in the employee form gets the account name read by the query.
            if (auto *e = linhaEmpregados_->findChild<QLabel *>())
                e->setText(empregados_->Valor(0, u"NomeConta"_s).toString().trimmed());
        }
    }
    // The account code column is shown to administrators only.
    grade_->setColumnHidden(ModeloDemonstrativo::Codigo, !Programa().Administrador());
    // The previous report's column takes room only when it has values: the
    // account names keep the width.
    bool comAnterior = false;
    for (int i = 0; i < contas_.Tamanho() && !comAnterior; ++i)
        comAnterior = contas_[i].ValorAnoAnt.has_value();
    const QHeaderView *h = grade_->horizontalHeader();
    QFont negrito = h->font();
    negrito.setBold(true);
    // The column is at least as wide as its bold title plus both header margins and 6 px. When any
    // row has a previous-year value, it widens to at least 130.
    const int tituloAnterior = QFontMetrics(negrito).horizontalAdvance(u"Vlr Ano Anterior"_s)
                               + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 6;
    grade_->setColumnWidth(ModeloDemonstrativo::AnoAnterior, comAnterior ? std::max(130, tituloAnterior) : tituloAnterior);
    mostrarGrade();
    // The cursor starts on the first row's value cell, so typing goes straight in.
    if (contas_.Tamanho() > 0)
        grade_->setCurrentIndex(modelo_->index(0, ModeloDemonstrativo::Valor));
    atualizarNota();
    AtualizarBotoes();
}

void TCustomDemonstrativos::posEdicao(int linha)
{
    // Any typed value marks the form altered. Totals rerun from the edited row only for
    // descriptors that total or mirror after an edit.
    alterado_ = true;
    if (membro_.totalAposEdicao || membro_.espelhoAposEdicao)
        totalizar(MomentoTotais::AposEdicao, linha);
    AtualizarBotoes();
    Q_EMIT alteracoesMudaram(true);
}

bool TCustomDemonstrativos::DefinirValor(int linha, double valor)
{
    // Goes through setData, so the same editability, EmCalculo and rounding rules apply and
    // valorDigitado fires. Returns false when the cell refuses the value.
    return modelo_->setData(modelo_->index(linha, ModeloDemonstrativo::Valor), valor);
}

void TCustomDemonstrativos::GravarDados()
{
    // The value being typed is already in the row (the editor posts each
    // keystroke); close the editor so that the grid shows the stored text.
    if (QWidget *e = grade_->indexWidget(grade_->currentIndex()))
        Q_UNUSED(e);
    // With nothing pending, no transaction is opened.
    if (!HaAlteracoes())
        return;
    QList<ContaDemonstrativo> mudadas;
    // Only rows that differ from originais_ are written: in amount, previous amount, Nulo, percent
    // or note. A row missing from originais_ is always written.
    if (alterado_) {
        for (const ContaDemonstrativo &c : contas_.Contas()) {
            const ContaDemonstrativo *o = originais_.Procurar(c.IdConta);
            if (!o || o->Valor != c.Valor || o->ValorAnterior != c.ValorAnterior || o->Nulo != c.Nulo
                || o->Perc != c.Perc || o->NotaExplicativa != c.NotaExplicativa)
                mudadas << c;
        }
    }
    // Pending mirrors are written only together with altered grid rows.
    const QList<EspelhoPendente> espelhos = alterado_ ? espelhos_.values() : QList<EspelhoPendente>();
    QList<TabelaCache *> pendentes;
    for (TabelaCache *t : {respostas_, empregados_})
        if (t && t->HaAlteracoes())
            pendentes << t;
    // The pending caches and this callback are written in one transaction. On failure, originais_,
    // the mirrors and alterado_ are left as they were.
    if (!GravarEmTransacao(pendentes, [&](QString *e) {
            // Inside the write lock: rows another program changed since they
            // were read are not written over (their totals would disagree).
            if (!ContasAlteradasDesde(Dados().db(), idPrestacao_, originais_, e).isEmpty()) {
                AcusarAlteracaoExterna();
                if (e)
                    *e = QString::fromUtf8(kAlteracaoExterna);
                return false;
            }
            return EscreverContas(Dados().db(), idPrestacao_, mudadas, espelhos, e);
        }))
        return;     // the typed values stay on screen for another try
    // After success, the saved list becomes the new baseline.
    originais_ = contas_;
    espelhos_.clear();
    alterado_ = false;
    AtualizarBotoes();
    Q_EMIT alteracoesMudaram(false);
    Q_EMIT dadosGravados();
}

void TCustomDemonstrativos::RecarregarDados(bool manterDigitado)
{
    // What was typed: the rows that are not totals whose amounts or note
    // differ from what was read, and any note.
    QList<ContaDemonstrativo> digitadas;
    if (manterDigitado && alterado_)
        for (const ContaDemonstrativo &c : contas_.Contas()) {
            const ContaDemonstrativo *o = originais_.Procurar(c.IdConta);
            if (!o)
                continue;
            // Multiplicador 1 to 3 marks totals. Their amounts are recomputed, so only their notes
            // carry over.
            const bool total = c.Multiplicador >= 1 && c.Multiplicador <= 3;
            if (o->NotaExplicativa != c.NotaExplicativa
                || (!total && (o->Valor != c.Valor || o->ValorAnterior != c.ValorAnterior || o->Nulo != c.Nulo)))
                digitadas << c;
        }
    QString erro;
    espelhos_.clear();
    alterado_ = false;
    // A failed read falls back to the last baseline, not an empty list.
    if (!LerContas(Dados().db(), idPrestacao_, &membro_, contas_, &erro)) {
        AvisarCampo(this, u"Não foi possível ler este demonstrativo.\n"_s + erro);
        contas_ = originais_;
    }
    originais_ = contas_;
    modelo_->Recarregar();
    if (membro_.totalAoAbrir)
        totalizar(MomentoTotais::Abertura, -1);
    // Typed rows are put back onto the fresh data by account code. Accounts no longer in the
    // report are dropped. Each restored row goes through posEdicao, which marks the form altered
    // and reruns totals from it.
    for (const ContaDemonstrativo &d : std::as_const(digitadas)) {
        const int i = contas_.Posicao(d.IdConta);
        if (i < 0)
            continue;
        ContaDemonstrativo &c = contas_[i];
        c.NotaExplicativa = d.NotaExplicativa;
        if (!(c.Multiplicador >= 1 && c.Multiplicador <= 3)) {
            c.Valor = d.Valor;
            c.ValorAnterior = d.ValorAnterior;
            c.Nulo = d.Nulo;
        }
        posEdicao(i);
    }
    // A second reset repaints the rows changed by the restored edits.
    modelo_->Recarregar();
    for (TabelaCache *t : {respostas_, empregados_}) {
        if (!t || !t->Aberta())
            continue;
        // The caches either re-apply their pending edits over the fresh rows or drop them,
        // following manterDigitado.
        if (manterDigitado)
            t->Reaplicar();
        else
            t->Descartar();
    }
    if (pergunta_)
        pergunta_->Carregar();
    if (empregados_)
        linhaEmpregados_->Carregar();
    mostrarGrade();
    atualizarNota();
    AtualizarBotoes();
}

void TCustomDemonstrativos::CancelarDados()
{
    // Closes the panel, restores the baseline and drops cache edits. The opening totals rerun so
    // the screen matches what AbrirDados showed.
    painel_->hide();
    grade_->setEnabled(true);
    contas_ = originais_;
    espelhos_.clear();
    alterado_ = false;
    modelo_->Recarregar();
    if (membro_.totalAoAbrir)
        totalizar(MomentoTotais::Abertura, -1);
    if (respostas_) {
        respostas_->Descartar();
        if (pergunta_)
            pergunta_->Carregar();
    }
    if (empregados_) {
        empregados_->Descartar();
        linhaEmpregados_->Carregar();
    }
    mostrarGrade();
    atualizarNota();
    AtualizarBotoes();
}

void TCustomDemonstrativos::atualizarNota()
{
    const int l = LinhaAtual();
    // The flag keeps textChanged from storing the loaded text as an edit. A generic account, or no
    // row, gives an empty read-only box.
    carregandoNota_ = true;
    const bool generica = l >= 0 && contas_[l].Generica();
    nota_->setPlainText(l >= 0 && !generica ? contas_[l].NotaExplicativa : QString());
    nota_->setReadOnly(l < 0 || generica);
    carregandoNota_ = false;
}

ColunaColar TCustomDemonstrativos::colunaColar() const
{
    // Paste takes one column named Valor: whole numbers for counting statements, reals otherwise.
    return {u"Valor"_s, membro_.TituloValor(), membro_.contagem ? TipoColado::Inteiro : TipoColado::Real, 0};
}

void TCustomDemonstrativos::Colar()
{
    // The values are shown (and what could not be read listed) before any is set.
    TfColar janela({colunaColar()}, window());
    janela.ColarSempreTodos(true);
    janela.LerAreaTransferencia();
    // A cancelled dialog, or one that reported errors, pastes nothing.
    if (janela.exec() != QDialog::Accepted || !janela.Erro().isEmpty())
        return;
    ColarValores(janela.Texto().Texto());
}

bool TCustomDemonstrativos::ColarValores(const QString &texto)
{
    QList<QVariantList> linhas;
    QString erro;
    if (!LerTextoColado(texto, {colunaColar()}, &linhas, &erro)) {
        AvisarCampo(this, erro);
        return false;
    }
    // Every value needs an account that takes one, from the current row down.
    const int inicio = qMax(0, LinhaAtual());
    QList<int> destino;
    for (int l = inicio; l < contas_.Tamanho() && destino.size() < linhas.size(); ++l)
        if (contas_[l].Lancamento())
            destino << l;
    if (destino.size() < linhas.size()) {
        AvisarCampo(this, u"O texto colado tem %1 valores, mas da linha atual até o fim só há %2 contas que "
                          u"recebem valores. Nada foi colado: escolha uma linha mais acima ou copie menos valores."_s
                              .arg(linhas.size())
                              .arg(destino.size()));
        return false;
    }
    // A blank pasted cell skips its account and leaves its value, but still uses up that account's
    // place.
    for (int i = 0; i < linhas.size(); ++i)
        if (!linhas[i].value(0).isNull())
            DefinirValor(destino[i], linhas[i].value(0).toDouble());
    return true;
}

// --- composition panel ----------------------------------------------------------------

void TCustomDemonstrativos::LinhaEscolhida(int linha)
{
    // Ignored while the panel is open, and for rows that MostraComposicao does not pick.
    if (linha < 0 || linha >= contas_.Tamanho() || painel_->isVisible())
        return;
    if (MostraComposicao(contas_[linha]))
        abrirComposicao(linha);
}

void TCustomDemonstrativos::abrirComposicao(int linha)
{
    linhaComposicao_ = linha;
    const ContaDemonstrativo &c = contas_[linha];
    lbContaComposicao_->setText(c.NomeConta);
    edValorComposicao_->setText(textoValor(c.Valor, false));
    QList<ItemComposicao> lidos;
    QString erro;
    // The lines come from the account's note. An unreadable note is reported, and the panel still
    // opens with whatever LerComposicao returned.
    if (!LerComposicao(c.NotaExplicativa, lidos, &erro))
        AvisarCampo(this, erro);
    // With signals blocked, itemChanged does not fire per item. The total is recomputed once after
    // filling.
    const QSignalBlocker b(itens_);
    itens_->setRowCount(0);
    for (const ItemComposicao &i : std::as_const(lidos)) {
        const int r = itens_->rowCount();
        itens_->insertRow(r);
        itens_->setItem(r, 0, new QTableWidgetItem(i.descricao));
        auto *v = new QTableWidgetItem(textoValor(i.valor, false));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        itens_->setItem(r, 1, v);
    }
    atualizarTotalComposicao();
    // Disabling the grid keeps the current row, and so linhaComposicao_, fixed while the panel is
    // open.
    grade_->setEnabled(false);
    painel_->show();
    if (itens_->rowCount() > 0)
        itens_->setCurrentCell(0, 0);
}

void TCustomDemonstrativos::InserirItemComposicao()
{
    // The new blank line becomes current so the user types into it. Blank lines are skipped when
    // the panel is read.
    const int r = itens_->rowCount();
    itens_->insertRow(r);
    itens_->setCurrentCell(r, 0);
}

void TCustomDemonstrativos::ExcluirItemComposicao()
{
    if (itens_->currentRow() >= 0)
        itens_->removeRow(itens_->currentRow());
    atualizarTotalComposicao();
}

namespace {
// The panel's lines; false with a message naming the line when an amount
// cannot be read. Lines left wholly blank are skipped.
bool itensDoPainel(QTableWidget *t, QList<ItemComposicao> &itens, QString *erro)
{
    itens.clear();
    for (int r = 0; r < t->rowCount(); ++r) {
        const QString d = t->item(r, 0) ? t->item(r, 0)->text().trimmed() : QString();
        const QString v = t->item(r, 1) ? t->item(r, 1)->text().trimmed() : QString();
        if (d.isEmpty() && v.isEmpty())
            continue;
        double x = 0;
        // A line with only a description counts as 0. The first unreadable amount stops the read.
        if (!v.isEmpty() && !LerValorPlanilha(v, &x)) {
            if (erro)
                *erro = u"Linha %1 da composição: \"%2\" não é um valor."_s.arg(r + 1).arg(v);
            return false;
        }
        itens << ItemComposicao{d, x};
    }
    return true;
}
} // namespace

void TCustomDemonstrativos::atualizarTotalComposicao()
{
    QList<ItemComposicao> itens;
    // "?" marks an unreadable line. Otherwise the sum is taken in whole cents by
    // CentavosComposicao and shown with two decimals.
    if (!itensDoPainel(itens_, itens, nullptr)) {
        lbTotal_->setText(u"?"_s);
        return;
    }
    lbTotal_->setText(textoValor(double(CentavosComposicao(itens)) / 100.0, false));
}

void TCustomDemonstrativos::ConfirmarComposicao()
{
    const int l = linhaComposicao_;
    // A row index that is no longer valid just closes the panel.
    if (l < 0 || l >= contas_.Tamanho())
        return CancelarComposicao();
    QList<ItemComposicao> itens;
    QString erro;
    if (!itensDoPainel(itens_, itens, &erro)) {
        AvisarCampo(this, erro);
        return;     // the panel stays open with what was typed
    }
    // A mismatch with the account's current amount only warns. The lines are still saved, and
    // their sum becomes the amount.
    if (!itens.isEmpty() && !ComposicaoConfere(contas_[l].Valor, itens))
        AvisarCampo(this, MensagemComposicaoDifere());
    contas_[l].NotaExplicativa = EscreverComposicao(itens);
    painel_->hide();
    grade_->setEnabled(true);
    linhaComposicao_ = -1;
    if (!itens.isEmpty()) {
        // The lines' sum is the account's amount.
        const double soma = double(CentavosComposicao(itens)) / 100.0;
        // DefinirValor already runs posEdicao when the amount changes. posEdicao is called here
        // only when setData refused, or when the sum equals the old amount and the form was not
        // yet altered, so the new note alone still marks the change.
        if (!DefinirValor(l, soma) || (contas_[l].Valor == soma && !alterado_))
            posEdicao(l);
    } else {
        // With no lines, the note is rewritten from the empty list and the amount is left as it
        // is.
        posEdicao(l);
    }
    // Repaints the row so its look follows the new note and amount.
    modelo_->LinhasMudaram({l});
}

void TCustomDemonstrativos::CancelarComposicao()
{
    painel_->hide();
    grade_->setEnabled(true);
    linhaComposicao_ = -1;
}

// --- print and calculator ---------------------------------------------------------------

void TCustomDemonstrativos::Imprimir()
{
    // The PDF goes to a temporary file named after the descriptor's class. Each print of the same
    // statement reuses that name.
    const QString arquivo = QDir(QDir::tempPath()).filePath(u"zelpa-formulario-%1.pdf"_s.arg(membro_.classe));
    QString erro;
    if (!GravarFormularioDemonstrativoPdf(Dados().db(), idPrestacao_, membro_, arquivo, &erro)) {
        AvisarCampo(this, u"Não foi possível gerar o formulário.\n"_s + erro);
        return;
    }
    MostrarDocumentoPdf(this, arquivo, membro_.titulo);
}

void TCustomDemonstrativos::Calculadora()
{
    const QModelIndex i = grade_->currentIndex();
    // Only the value column opens the calculator. On a read-only account it still evaluates, but
    // OK stays disabled.
    if (!i.isValid() || i.column() != ModeloDemonstrativo::Valor) {
        AvisarCampo(this, QString::fromUtf8(kSoCamposNumericos));
        return;
    }
    const bool editavel = modelo_->flags(i) & Qt::ItemIsEditable;
    QDialog d(this);
    d.setObjectName(u"dlgCalculadora"_s);
    d.setWindowTitle(u"Calculadora"_s);
    DefinirAjudaDaJanela(&d, QString::fromUtf8(kAjudaDemonstrativos));
    auto *l = new QVBoxLayout(&d);
    // The expression starts with the current amount as Brazilian text, or empty for a Nulo
    // account.
    auto *ed = new QLineEdit(contas_[i.row()].Nulo ? QString() : textoValor(contas_[i.row()].Valor, false), &d);
    ed->setObjectName(u"edExpressao"_s);
    auto *res = new QLabel(&d);
    res->setObjectName(u"lbResultado"_s);
    auto *rotulo = new QLabel(u"Digite a conta (+ - * / e parênteses):"_s, &d);
    rotulo->setBuddy(ed);
    ed->setAccessibleName(LegendaComoNome(rotulo->text()));
    l->addWidget(rotulo);
    l->addWidget(ed);
    l->addWidget(res);
    auto *bt = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    bt->button(QDialogButtonBox::Cancel)->setText(u"Cancelar"_s);
    bt->button(QDialogButtonBox::Ok)->setEnabled(editavel);
    l->addWidget(bt);
    double resultado = 0;
    bool valido = false;
    // Re-evaluated on every change. OK is enabled only for a complete expression on an editable
    // cell.
    auto avaliar = [&] {
        valido = Expressao(ed->text()).Avaliar(&resultado);
        res->setText(valido ? u"= "_s + textoValor(resultado, false) : u"Conta incompleta"_s);
        bt->button(QDialogButtonBox::Ok)->setEnabled(editavel && valido);
    };
    connect(ed, &QLineEdit::textChanged, &d, avaliar);
    connect(bt, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(bt, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    PrepararDialogo(&d, bt->button(QDialogButtonBox::Ok));
    // Runs once before showing, so the prefilled amount shows its result straight away.
    avaliar();
    if (d.exec() == QDialog::Accepted && valido && editavel)
        DefinirValor(i.row(), std::nearbyint(resultado * 100.0) / 100.0);
}

// --- registration ------------------------------------------------------------------------

void RegistrarSecoesDemonstrativos()
{
    // Each creator keeps a pointer to the descriptor. The list returned by MembrosDemonstrativos
    // must therefore outlive every later creation made from it.
    for (const MembroDemonstrativo &m : MembrosDemonstrativos()) {
        const MembroDemonstrativo *membro = &m;
        RegistrarSecao(m.classe, [membro](QWidget *pai) -> TCustomZelpaChildForm * {
            return new TCustomDemonstrativos(*membro, pai);
        });
    }
}

// --- from a pendency ---------------------------------------------------------------------

QWidget *TCustomDemonstrativos::CampoDaPendencia(const LocalPendencia &local)
{
    // Fields that do not name an account are left to the base form.
    if (!local.campo.startsWith(kCampoConta))
        return TCustomZelpaChildForm::CampoDaPendencia(local);
    if (!grade_->isVisibleTo(this) && pergunta_)
        return pergunta_;      // the statement is hidden until its question is answered
    // Accounts with Multiplicador 4 or more are the typed ones.
    const auto digitada = [this](int i) { return contas_[i].Multiplicador >= 4; };
    const int n = int(contas_.Tamanho());
    int linha = contas_.Posicao(local.campo.mid(kCampoConta.size()));
    // A total: the first account typed under it; an account of another
    // statement: the first account typed here.
    if (linha < 0)
        linha = 0;
    // Scans forward from the named row to the first typed account. For example, a total on row 5
    // with accounts on rows 6 and 7 lands on row 6, and a typed row is chosen as it is. When no
    // typed account follows, the grid is returned without moving.
    while (linha < n && !digitada(linha))
        ++linha;
    if (linha >= n)
        return grade_;
    const QModelIndex i = modelo_->index(linha, ModeloDemonstrativo::Valor);
    grade_->setCurrentIndex(i);
    grade_->scrollTo(i);
    return grade_;
}
