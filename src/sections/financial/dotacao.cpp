/*
 * Builds the initial-endowment section of the form: a group with an explanation text, a group with
 * the reference date and nominal amount, a group with a description memo, and below them a row
 * showing the currency in force, an index chooser and the corrected amount. AtualizarTabelas
 * refills the index list for the reference date. Calcula calls it first, then corrects the stored
 * amount from that date to today with the chosen table. The chosen table number is kept in
 * tabela_num_, so it survives each refill of the combo. Opening the data, changing the date,
 * choosing an index and pressing the button drive these two methods.
 */
#include "sections/financial/dotacao.h"

#include "app/layout_fluxo.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The explanation group is declared with no fields; the constructor fills it with a word-wrapped
// label.
QList<DefGrupo> gruposDotacao()
{
    DefCampo data = campo(QStringLiteral("DataReferencia"),
                          QStringLiteral("Data de Referência - Dotação inicial (fundações) ou Capital/Investimento "
                                         "inicial ou Patrimônio Social inicial (associações ou organizações religiosas)"),
                          TipoCampo::Data, true);
    DefCampo valor = campo(QStringLiteral("DotacaoInicial"),
                           QStringLiteral("Valor nominal da Dotação inicial ou do Capital/Investimento inicial ou do "
                                          "Patrimônio Social inicial da Organização (sem atualização/correção ou adições)"),
                           TipoCampo::Moeda, true);
    DefCampo obs = campo(QStringLiteral("ObsDotacao"),
                         QStringLiteral("Observações ou descrição da Dotação inicial ou do Capital/Investimento inicial "
                                        "ou do Patrimônio Social inicial da Organização (quando não puder ser "
                                        "representada por valor monetário)"),
                         TipoCampo::Memo, true);
    // The description memo is given eight lines.
    obs.linhasMemo = 8;
    return {{QStringLiteral("gbExplicacao"), QString(), {}},
            {QStringLiteral("gbDotacao"), QString(), {data, valor}},
            {QStringLiteral("gbObs"), QString(), {obs}}};
}

// The "today" used both for the index list and as the correction's end date: the application's
// DataHoje when it is valid, else the system date.
QDate hoje()
{
    return Dados().DataHoje.isValid() ? Dados().DataHoje : QDate::currentDate();
}

} // namespace

TscfDotacao::TscfDotacao(QWidget *parent)
    : TSecaoFormulario(QStringLiteral("Dotação Inicial/Patrimônio Social"), QStringLiteral("DadosCadastrais"),
                       gruposDotacao(), {}, false, parent)
{
    setObjectName(QStringLiteral("scfDotacao"));
    // The explanation label is added only when the group exists and already has a layout.
    if (QWidget *g = formulario_->Grupo(QStringLiteral("gbExplicacao")); g && g->layout()) {
        auto *lb = new QLabel(QString::fromUtf8(kExplicacaoDotacao), g);
        lb->setObjectName(QStringLiteral("lbExplicacao"));
        lb->setWordWrap(true);
        g->layout()->addWidget(lb);
    }
    QWidget *g = formulario_->Grupo(QStringLiteral("gbDotacao"));
    auto *linha = new QWidget(g);
    auto *v = new QVBoxLayout(linha);
    v->setContentsMargins(0, 0, 0, 0);
    // Currency, index and button wrap on a narrow screen (the index names are long).
    auto *faixa = new QWidget(linha);
    // The flow layout lets the pairs and the button wrap to new lines while the result row below
    // stays a plain horizontal row.
    auto *h = new LayoutFluxo(faixa, 16, 4);
    auto *h2 = new QHBoxLayout;
    v->addWidget(faixa);
    v->addLayout(h2);
    // Puts a caption and its widget into one holder, so a wrap in the flow layout never separates
    // them; both widgets are reparented into the holder.
    const auto par = [faixa, h](QWidget *a, QWidget *b) {
        auto *w = new QWidget(faixa);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        a->setParent(w);
        b->setParent(w);
        l->addWidget(a);
        l->addWidget(b);
        h->Adicionar(w, false, false);
    };
    lbMoeda = new QLabel(QStringLiteral("R$"));
    lbMoeda->setObjectName(QStringLiteral("lbMoeda"));
    par(new QLabel(QStringLiteral("Moeda da data de referência:")), lbMoeda);
    auto *lbIndice = new QLabel(QStringLiteral("Índice:"));
    // Created without a parent; par reparents it into its holder.
    cbIndice = new QComboBox;
    cbIndice->setObjectName(QStringLiteral("cbIndice"));
    lbIndice->setBuddy(cbIndice);
    par(lbIndice, cbIndice);
    btCalcula = new QPushButton(QStringLiteral("Calcula"), faixa);
    btCalcula->setObjectName(QStringLiteral("btCalcula"));
    btCalcula->setToolTip(QStringLiteral("Calcula o valor atualizado da dotação inicial"));
    h->Adicionar(btCalcula, false, false);
    lbResultado = new QLabel(QStringLiteral("R$"), linha);
    lbResultado->setObjectName(QStringLiteral("lbResultado"));
    lbResultado->setStyleSheet(QStringLiteral("font-weight: bold;"));
    h2->addWidget(lbResultado);
    lbDataIndice = new QLabel(linha);
    lbDataIndice->setObjectName(QStringLiteral("lbDataIndice"));
    lbDataIndice->setWordWrap(true);
    // The stretch of 1 lets the long update message take the spare width and wrap.
    h2->addWidget(lbDataIndice, 1);
    // The composed row is put into the group only when the group has a layout.
    if (g && g->layout())
        g->layout()->addWidget(linha);
    connect(btCalcula, &QPushButton::clicked, this, &TscfDotacao::Calcula);
    // The table number is stored before Calcula runs, because Calcula rebuilds the combo and
    // reselects the item whose data equals tabela_num_.
    connect(cbIndice, &QComboBox::activated, this, [this](int i) {
        tabela_num_ = cbIndice->itemData(i).toInt();
        Calcula();
    });
    // Only a change of the reference date alters which index tables and which currency apply.
    connect(formulario_, &FormularioCampos::campoAlterado, this, [this](const QString &campo, const QVariant &) {
        if (campo.compare(u"DataReferencia", Qt::CaseInsensitive) == 0)
            AtualizarTabelas();
    });
}

void TscfDotacao::AbrirDados(int idPrestacao)
{
    // The base loads the record first, so the date and amount read below are the opened ones.
    TSecaoFormulario::AbrirDados(idPrestacao);
    AtualizarTabelas();
    Calcula();
}

void TscfDotacao::AtualizarTabelas()
{
    // With no valid reference date the list is built for today.
    QDate data = QDate::fromString(tabela_->Valor(QStringLiteral("DataReferencia")).toString(), Qt::ISODate);
    if (!data.isValid())
        data = hoje();
    const QList<TabelaIndice> tabelas = TabelasIndice(tabela_->Banco(), data);
    cbIndice->clear();
    int escolhida = -1;
    // Writes through this reference go straight into tabela_num_.
    int &numero = tabela_num_;
    for (int i = 0; i < tabelas.size(); ++i) {
        cbIndice->addItem(tabelas[i].nome, tabelas[i].tabela);
        if (tabelas[i].tabela == numero)
            escolhida = i;
    }
    // When the previous choice is not offered for this date, the first table is taken and
    // remembered. With no tables at all the combo is left with no current item and tabela_num_
    // keeps its old value.
    if (escolhida < 0 && !tabelas.isEmpty()) {
        escolhida = 0;
        numero = tabelas.first().tabela;
    }
    cbIndice->setCurrentIndex(escolhida);
    // The currency in force at the reference date.
    const QDate ref = QDate::fromString(tabela_->Valor(QStringLiteral("DataReferencia")).toString(), Qt::ISODate);
    // Unlike the index list, the currency is looked up only for a valid date; otherwise the symbol
    // and tooltips keep their previous values.
    if (ref.isValid()) {
        const Moeda m = MoedaEmVigor(tabela_->Banco(), ref);
        lbMoeda->setText(m.simbolo);
        if (EditorCampo *e = formulario_->Editor(QStringLiteral("DotacaoInicial")))
            e->Widget()->setToolTip(m.nome);
        lbMoeda->setToolTip(m.nome);
    }
}

void TscfDotacao::Calcula()
{
    // The override cursor is restored at the end on every path, as nothing returns early in
    // between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AtualizarTabelas();
    const QDate ref = QDate::fromString(tabela_->Valor(QStringLiteral("DataReferencia")).toString(), Qt::ISODate);
    const double valor = tabela_->Valor(QStringLiteral("DotacaoInicial")).toDouble();
    // Without a valid date or with a zero amount nothing is computed, and the result labels keep
    // whatever they showed before.
    if (ref.isValid() && valor != 0) {
        if (cbIndice->count() == 0) {
            lbDataIndice->setText(QStringLiteral("Nenhum índice de correção cobre a data de referência (%1).")
                                      .arg(ref.toString(QStringLiteral("MM/yyyy"))));
        } else {
            // Corrects from the reference month to today's month with the chosen table; the result
            // carries the months actually used and the index at each end.
            const ResultadoCorrecao r = CorrigirValor(tabela_->Banco(), tabela_num_, valor, ref, hoje());
            if (!r.ok) {
                lbDataIndice->setText(r.erro);
            } else {
                const QString indice = QStringLiteral("Valor do índice: ");
                // The starting index goes on the date editor's tooltip and the final index on the
                // result's tooltip, each with six decimals.
                if (EditorCampo *e = formulario_->Editor(QStringLiteral("DataReferencia")))
                    e->Widget()->setToolTip(indice + QString::number(r.indiceInicial, 'f', 6));
                lbResultado->setToolTip(indice + QString::number(r.indiceFinal, 'f', 6));
                lbResultado->setText(QStringLiteral("R$ ") + FormatarValor(12, 2, r.valorCorrigido));
                lbDataIndice->setText(QStringLiteral("Valores atualizados para ")
                                      + r.mesFinal.toString(QStringLiteral("dd/MM/yyyy"))
                                      + QStringLiteral(" pelo %1 (índice de %2 a %3)")
                                            .arg(cbIndice->currentText(),
                                                 r.mesInicial.toString(QStringLiteral("MM/yyyy")),
                                                 r.mesFinal.toString(QStringLiteral("MM/yyyy"))));
            }
        }
    }
    QApplication::restoreOverrideCursor();
}
