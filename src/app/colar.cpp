#include "app/colar.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// --- reading -------------------------------------------------------------------------

bool LerValorPlanilha(const QString &texto, double *valor)
{
    QString s = texto.trimmed();
    bool negativo = false;
    if (s.size() >= 2 && s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        s = s.mid(1, s.size() - 2).trimmed();
        if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')))
            return false;
        negativo = true;
    }
    double d = 0;
    if (!LerNumeroBr(s, &d))
        return false;
    if (valor)
        *valor = negativo ? -d : d;
    return true;
}

namespace {

QString tituloDe(const ColunaColar &c)
{
    return c.titulo.isEmpty() ? c.nome : c.titulo;
}

// One cell: null when blank; false with the reason when it cannot be read.
bool lerCelula(const QString &peca, const ColunaColar &c, QVariant *valor, QString *motivo)
{
    const QString s = peca.trimmed();
    if (s.isEmpty()) {
        *valor = QVariant();
        return true;
    }
    switch (c.tipo) {
    case TipoColado::Texto: {
        QString adequado;
        if (!AdequarWin1252(s, &adequado, motivo))
            return false;
        if (c.largura > 0 && adequado.size() > c.largura) {
            *motivo = QStringLiteral("o texto tem %1 caracteres (máximo %2)").arg(adequado.size()).arg(c.largura);
            return false;
        }
        *valor = adequado;
        return true;
    }
    case TipoColado::Inteiro:
    case TipoColado::Curto: {
        qint64 n = 0;
        if (!LerInteiroBr(s, &n)) {
            *motivo = QStringLiteral("\"%1\" não é um número inteiro").arg(s);
            return false;
        }
        const LimitesInteiro &l = c.tipo == TipoColado::Curto ? kLimitesCurto : kLimitesLongo;
        if (n < l.minimo || n > l.maximo) {
            *motivo = MensagemForaDosLimites(n, l);
            return false;
        }
        *valor = n;
        return true;
    }
    case TipoColado::Real: {
        double d = 0;
        if (!LerValorPlanilha(s, &d)) {
            *motivo = QStringLiteral("\"%1\" não é um valor (use 1.234,56)").arg(s);
            return false;
        }
        *valor = d;
        return true;
    }
    case TipoColado::Data: {
        QDate d;
        if (!LerDataBr(s, &d)) {
            *motivo = QStringLiteral("\"%1\" não é uma data (use dd/mm/aaaa)").arg(s);
            return false;
        }
        *valor = d;
        return true;
    }
    }
    return false;
}

} // namespace

bool LerTextoColado(const QString &texto, const QList<ColunaColar> &colunas, QList<QVariantList> *linhas,
                    QString *erro)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    QList<QVariantList> lidas;
    if (!t.isEmpty() || texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'))) {
        const QStringList lista = t.split(QLatin1Char('\n'));
        for (qsizetype n = 0; n < lista.size(); ++n) {
            const QStringList pecas = lista[n].split(QLatin1Char('\t'));
            QVariantList valores(colunas.size());
            for (qsizetype k = 0; k < pecas.size() && k < colunas.size(); ++k) {
                QString motivo;
                if (!lerCelula(pecas[k], colunas[k], &valores[k], &motivo)) {
                    if (erro)
                        *erro = QStringLiteral("Linha %1, coluna \"%2\": %3. Nada foi colado.")
                                    .arg(n + 1)
                                    .arg(tituloDe(colunas[k]), motivo);
                    return false;
                }
            }
            lidas << valores;
        }
    }
    if (linhas)
        *linhas = lidas;
    return true;
}

// --- the column chooser ------------------------------------------------------------------

TfCampos::TfCampos(const QList<ColunaColar> &colunas, const QList<int> &escolhidas, QWidget *parent)
    : QDialog(parent), colunas_(int(colunas.size()))
{
    setObjectName(QStringLiteral("TfCampos"));
    setWindowTitle(QString::fromUtf8(kTituloCampos));
    auto *l = new QVBoxLayout(this);
    lista_ = new QTableWidget(int(colunas.size()), 3, this);
    lista_->setObjectName(QStringLiteral("grdCampos"));
    lista_->setHorizontalHeaderLabels({QStringLiteral("Sel"), QStringLiteral("Ord"), QStringLiteral("Nome")});
    lista_->verticalHeader()->hide();
    for (int i = 0; i < colunas.size(); ++i) {
        auto *sel = new QTableWidgetItem;
        sel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const qsizetype pos = escolhidas.indexOf(i);
        sel->setCheckState(pos >= 0 ? Qt::Checked : Qt::Unchecked);
        lista_->setItem(i, 0, sel);
        auto *ordem = new QTableWidgetItem;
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
    bt->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btOk"));
    connect(bt, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bt, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(bt);
}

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

TfColar::TfColar(const QList<ColunaColar> &colunas, QWidget *parent) : QDialog(parent), colunas_(colunas)
{
    setObjectName(QStringLiteral("TfColar"));
    setWindowTitle(QString::fromUtf8(kTituloColar));
    for (int i = 0; i < colunas_.size(); ++i)
        escolhidas_ << i;
    auto *l = new QVBoxLayout(this);
    auto *quadro = new QGroupBox(QStringLiteral(" Selecione os registros para colar "), this);
    auto *lq = new QVBoxLayout(quadro);
    grade_ = new QTableWidget(quadro);
    grade_->setObjectName(QStringLiteral("grdColar"));
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lq->addWidget(grade_);
    l->addWidget(quadro);
    lbErro_ = new QLabel(this);
    lbErro_->setObjectName(QStringLiteral("lbErro"));
    lbErro_->setWordWrap(true);
    lbErro_->setStyleSheet(QStringLiteral("color: #B00000"));
    lbErro_->hide();
    l->addWidget(lbErro_);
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
    connect(grade_, &QTableWidget::itemSelectionChanged, this, [this] {
        btColar_->setText(grade_->selectionModel()->selectedRows().isEmpty() ? QStringLiteral("Colar todos")
                                                                             : QStringLiteral("Colar selecionados"));
    });
    botoes->addWidget(btCancelar);
    botoes->addWidget(btColar_);
    l->addLayout(botoes);
    resize(640, 420);
}

void TfColar::DefinirEscolhidas(const QList<int> &escolhidas)
{
    escolhidas_ = escolhidas;
    Ler(texto_);
}

void TfColar::EscolherColunas()
{
    TfCampos c(colunas_, escolhidas_, this);
    if (c.exec() == QDialog::Accepted)
        DefinirEscolhidas(c.Escolhidas());
}

void TfColar::LerAreaTransferencia()
{
    Ler(QApplication::clipboard()->text());
}

bool TfColar::Ler(const QString &texto)
{
    texto_ = texto;
    erro_.clear();
    linhas_.clear();
    QList<ColunaColar> usadas;
    for (int i : std::as_const(escolhidas_))
        usadas << colunas_.value(i);
    QList<QVariantList> lidas;
    const bool ok = LerTextoColado(texto, usadas, &lidas, &erro_);
    for (const QVariantList &v : std::as_const(lidas)) {
        QVariantList linha(colunas_.size());
        for (int k = 0; k < escolhidas_.size(); ++k)
            linha[escolhidas_[k]] = v.value(k);
        linhas_ << linha;
    }
    mostrar();
    return ok;
}

void TfColar::mostrar()
{
    grade_->clear();
    grade_->setColumnCount(int(escolhidas_.size()));
    QStringList titulos;
    for (int i : std::as_const(escolhidas_))
        titulos << tituloDe(colunas_.value(i));
    grade_->setHorizontalHeaderLabels(titulos);
    grade_->setRowCount(int(linhas_.size()));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (int r = 0; r < linhas_.size(); ++r)
        for (int k = 0; k < escolhidas_.size(); ++k) {
            const QVariant v = linhas_[r].value(escolhidas_[k]);
            QString s;
            if (v.typeId() == QMetaType::Double)
                s = br.toString(v.toDouble(), 'f', 2);
            else if (v.typeId() == QMetaType::QDate)
                s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                s = v.toString();
            grade_->setItem(r, k, new QTableWidgetItem(s));
        }
    lbErro_->setText(erro_);
    lbErro_->setVisible(!erro_.isEmpty());
    btColar_->setEnabled(erro_.isEmpty() && !linhas_.isEmpty());
}

QList<QVariantList> TfColar::LinhasParaColar() const
{
    QList<int> sel;
    for (const QModelIndex &i : grade_->selectionModel()->selectedRows())
        sel << i.row();
    if (sel.isEmpty())
        return linhas_;
    std::sort(sel.begin(), sel.end());
    QList<QVariantList> r;
    for (int i : std::as_const(sel))
        r << linhas_.value(i);
    return r;
}
