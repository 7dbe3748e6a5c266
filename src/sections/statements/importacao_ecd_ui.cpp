/*
 * Lets the user map each account with a balance in an ECD file to an account of the program, then
 * writes the import into the open accounting record. ImportarEcdNaJanela picks the files, and
 * ImportarArquivoEcdNaJanela reads them into a PreparacaoEcd. That preparation is held by
 * reference in TdlgImportacaoEcd while the user edits its items in place. On acceptance it goes to
 * AplicarImportacaoEcd. Grid row l always shows p_.itens[l], so the dialog's methods pass plain
 * row numbers between them. The dialog accepts only once no item is left without an account.
 */
#include "sections/statements/importacao_ecd_ui.h"

#include "app/acessibilidade.h"
#include "app/ajuda.h"
#include "app/principal.h"
#include "app/secao.h"
#include "app/transferencias.h"
#include "app/utilitarios_ui.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Column positions of the grid; Colunas is the column count given to the table.
enum Coluna { ContaEcdCol, NomeCol, SaldoCol, ContaCol, OrigemCol, Colunas };

// Shows the closing balance, or the opening balance when the closing one is zero, as an absolute
// amount in cents with a side suffix: -12345 becomes TextoCentavos(12345) followed by " C", and
// zero or positive amounts get " D".
QString saldoTexto(const ContaEcd &c)
{
    const qint64 s = c.saldo != 0 ? c.saldo : c.saldoInicial;
    return TextoCentavos(s < 0 ? -s : s) + (s < 0 ? u" C"_s : u" D"_s);
}

// Cells are selectable but carry no ItemIsEditable flag, so accounts are changed only through the
// combo box, never by typing in the grid.
QTableWidgetItem *celula(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *i = new QTableWidgetItem(texto);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    i->setTextAlignment(alinhamento);
    return i;
}

void avisar(QWidget *pai, const QString &texto)
{
    Avisar(pai, texto);
}

} // namespace

// Builds the check panel, the filters, one row per prepared item, the account combo box and the
// summary, then wires the filters and the combo to the grid.
TdlgImportacaoEcd::TdlgImportacaoEcd(PreparacaoEcd &preparacao, const QString &arquivo, QWidget *parent)
    : QDialog(parent), p_(preparacao)
{
    setObjectName(u"TdlgImportacaoEcd"_s);
    setWindowTitle(u"Importar ECD"_s);
    auto *layout = new QVBoxLayout(this);

    const LeituraEcd &l = p_.leitura;
    QStringList nomes;
    // A preparation that lists no files falls back to the single name passed in, so the header
    // always names at least one file.
    for (const QString &a : p_.arquivos.isEmpty() ? QStringList{arquivo} : p_.arquivos)
        nomes << QFileInfo(a).fileName();
    auto *cabecalho = new QLabel(
        u"%1: %2\n%3 - período de %4 a %5. Escolha a conta do programa que recebe cada conta da ECD com "
        u"saldo; as escolhas ficam lembradas para a próxima importação desta organização."_s
            .arg(nomes.size() > 1 ? u"Arquivos"_s : u"Arquivo"_s, nomes.join(u", "_s), l.nome,
                 l.inicio.toString(u"dd/MM/yyyy"_s), l.fim.toString(u"dd/MM/yyyy"_s)),
        this);
    cabecalho->setWordWrap(true);
    layout->addWidget(cabecalho);

    // The check of the file, before anything is written.
    auto *lbConferencia = new QLabel(u"Con&ferência do arquivo:"_s, this);
    edConferencia = new QPlainTextEdit(this);
    edConferencia->setObjectName(u"edConferencia"_s);
    edConferencia->setAccessibleName(u"Conferência do arquivo"_s);
    edConferencia->setReadOnly(true);
    edConferencia->setTabChangesFocus(true);
    // Caps the check text at about seven lines so the grid keeps most of the height.
    edConferencia->setMaximumHeight(fontMetrics().lineSpacing() * 7);
    lbConferencia->setBuddy(edConferencia);
    layout->addWidget(lbConferencia);
    layout->addWidget(edConferencia);

    auto *filtros = new QHBoxLayout;
    auto *lbProcurar = new QLabel(u"&Procurar:"_s, this);
    edProcurar = new QLineEdit(this);
    edProcurar->setObjectName(u"edProcurar"_s);
    edProcurar->setAccessibleName(u"Procurar"_s);
    lbProcurar->setBuddy(edProcurar);
    ckSemConta = new QCheckBox(u"&só as sem conta"_s, this);
    ckSemConta->setObjectName(u"ckSemConta"_s);
    ckSemConta->setAccessibleName(u"só as sem conta"_s);
    filtros->addWidget(lbProcurar);
    filtros->addWidget(edProcurar, 1);
    filtros->addWidget(ckSemConta);
    layout->addLayout(filtros);

    // The table is created with exactly p_.itens.size() rows, which keeps row index and item index
    // equal for preencherLinha, Escolher and Filtrar.
    grade = new QTableWidget(int(p_.itens.size()), Colunas, this);
    grade->setObjectName(u"grade"_s);
    grade->setAccessibleName(u"Contas da ECD com saldo"_s);
    grade->setHorizontalHeaderLabels({u"Conta ECD"_s, u"Nome"_s, u"Saldo"_s, u"Conta do programa"_s, u"Origem"_s});
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setSectionResizeMode(NomeCol, QHeaderView::Stretch);
    grade->horizontalHeader()->setSectionResizeMode(ContaCol, QHeaderView::Stretch);
    SairDaGradeComTab(grade);
    NomearCelulasPelaColuna(grade);
    for (int i = 0; i < p_.itens.size(); ++i)
        preencherLinha(i);
    grade->resizeColumnToContents(ContaEcdCol);
    grade->resizeColumnToContents(SaldoCol);
    layout->addWidget(grade, 1);

    auto *escolha = new QHBoxLayout;
    auto *lbConta = new QLabel(u"Conta do p&rograma:"_s, this);
    cbConta = new QComboBox(this);
    cbConta->setObjectName(u"cbConta"_s);
    cbConta->setAccessibleName(u"Conta do programa"_s);
    cbConta->setEditable(true);
    cbConta->setInsertPolicy(QComboBox::NoInsert);
    // Entry 0 carries an empty id; linhaAtualMudou falls back to it for unmapped rows, and
    // choosing it clears a row's account.
    cbConta->addItem(u"(sem conta)"_s, QString());
    for (const ContaDestinoEcd &d : p_.destinos.Contas())
        cbConta->addItem(d.IdConta + u"  "_s + d.NomeConta, d.IdConta);
    // Typing any part of a code or name, in any case, offers matching accounts in a popup.
    cbConta->completer()->setFilterMode(Qt::MatchContains);
    cbConta->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cbConta->completer()->setCompletionMode(QCompleter::PopupCompletion);
    lbConta->setBuddy(cbConta);
    escolha->addWidget(lbConta);
    escolha->addWidget(cbConta, 1);
    layout->addLayout(escolha);

    lbResumo = new QLabel(this);
    lbResumo->setObjectName(u"lbResumo"_s);
    layout->addWidget(lbResumo);

    auto *botoes = new QDialogButtonBox(this);
    btImportar = botoes->addButton(u"&Importar"_s, QDialogButtonBox::AcceptRole);
    btImportar->setObjectName(u"btImportar"_s);
    btImportar->setDefault(true);
    QPushButton *cancelar = botoes->addButton(u"Cancelar"_s, QDialogButtonBox::RejectRole);
    cancelar->setObjectName(u"btCancelar"_s);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botoes);

    connect(edProcurar, &QLineEdit::textChanged, this, &TdlgImportacaoEcd::Filtrar);
    connect(ckSemConta, &QCheckBox::toggled, this, &TdlgImportacaoEcd::Filtrar);
    connect(grade, &QTableWidget::currentCellChanged, this, [this] { linhaAtualMudou(); });
    // activated fires only on a user choice, not on setCurrentIndex, and is ignored while no row
    // is current.
    connect(cbConta, &QComboBox::activated, this, [this](int i) {
        if (grade->currentRow() >= 0)
            Escolher(grade->currentRow(), cbConta->itemData(i).toString());
    });

    resize(900, 560);
    PrepararDialogo(this, btImportar);
    DefinirAjudaDaJanela(this, QString::fromUtf8(kAjudaEcd));
    // The summary and check text are filled before the first row becomes current.
    atualizarResumo();
    // Making row 0 current fires currentCellChanged, so the combo opens showing that row's
    // account.
    if (grade->rowCount() > 0)
        grade->setCurrentCell(0, ContaEcdCol);
}

// Rewrites every cell of one row from its item; an id that destinos cannot find shows an empty
// account cell.
void TdlgImportacaoEcd::preencherLinha(int linha)
{
    const ItemMapaEcd &i = p_.itens[linha];
    const ContaDestinoEcd *d = p_.destinos.Procurar(i.idConta);
    grade->setItem(linha, ContaEcdCol, celula(i.conta.codigo));
    grade->setItem(linha, NomeCol, celula(i.conta.nome));
    grade->setItem(linha, SaldoCol, celula(saldoTexto(i.conta), Qt::AlignRight | Qt::AlignVCenter));
    grade->setItem(linha, ContaCol, celula(d ? d->IdConta + u"  "_s + d->NomeConta : QString()));
    grade->setItem(linha, OrigemCol, celula(TextoOrigemEcd(i.origem)));
}

// Applies a user's choice to one item: a non-empty id is first checked against destinos, and a
// reported impediment leaves the item unchanged.
void TdlgImportacaoEcd::Escolher(int linha, const QString &idConta)
{
    if (linha < 0 || linha >= p_.itens.size())
        return;
    ItemMapaEcd &i = p_.itens[linha];
    if (!idConta.isEmpty()) {
        const QString impedimento = p_.destinos.Impedimento(i.conta, idConta);
        if (!impedimento.isEmpty()) {
            avisar(this, u"Esta conta não pode receber a conta da ECD: "_s + impedimento + u"."_s);
            // Puts the combo back on the account the row already had, undoing the rejected
            // selection on screen.
            linhaAtualMudou();
            return;
        }
    }
    i.idConta = idConta;
    // A cleared account marks the origin Nenhuma and any chosen one Escolhida, so the Origem
    // column tells user picks from others.
    i.origem = idConta.isEmpty() ? OrigemMapaEcd::Nenhuma : OrigemMapaEcd::Escolhida;
    preencherLinha(linha);
    atualizarResumo();
    if (ckSemConta->isChecked() && !idConta.isEmpty()) {
        // The row leaves the list of those without an account: on to the next one.
        Filtrar();
        // If the filter hides every row, the current cell is left where it was.
        for (int l = 0; l < grade->rowCount(); ++l)
            if (!grade->isRowHidden(l)) {
                grade->setCurrentCell(l, ContaCol);
                break;
            }
    }
}

// A row stays visible when it passes the "without account" filter and, if search text is set, its
// folded "code name" contains the folded search. With "caixa" typed and the box checked, only
// unmapped rows whose code or name holds it remain.
void TdlgImportacaoEcd::Filtrar()
{
    const QString procura = DobrarNomeEcd(edProcurar->text());
    for (int l = 0; l < p_.itens.size(); ++l) {
        const ItemMapaEcd &i = p_.itens[l];
        bool mostrar = !ckSemConta->isChecked() || i.idConta.isEmpty();
        if (mostrar && !procura.isEmpty())
            mostrar = DobrarNomeEcd(i.conta.codigo + u' ' + i.conta.nome).contains(procura);
        grade->setRowHidden(l, !mostrar);
    }
}

// Mirrors the current row's account in the combo; the blocker keeps this programmatic change from
// emitting the combo's signals.
void TdlgImportacaoEcd::linhaAtualMudou()
{
    const int l = grade->currentRow();
    const QString id = l >= 0 && l < p_.itens.size() ? p_.itens[l].idConta : QString();
    const QSignalBlocker b(cbConta);
    // findData gives -1 for an id not in the list, which max turns into entry 0.
    cbConta->setCurrentIndex(std::max(0, cbConta->findData(id)));
}

void TdlgImportacaoEcd::atualizarResumo()
{
    // Recounts with semConta() and rebuilds the file check text after every choice, since both
    // depend on the current mapping.
    lbResumo->setText(u"%1 conta(s) da ECD com saldo; %2 sem conta do programa."_s.arg(p_.itens.size())
                          .arg(p_.semConta()));
    edConferencia->setPlainText(ConferenciaDoArquivoEcd(p_));
}

// Refuses to close while any item lacks an account. It turns on the filter so that only those rows
// show, and its toggled signal runs Filtrar.
void TdlgImportacaoEcd::accept()
{
    if (const int n = p_.semConta(); n > 0) {
        avisar(this, u"Ainda há %1 conta(s) da ECD sem conta do programa. Escolha a conta de cada uma (marque "
                     u"\"só as sem conta\" para vê-las) e importe de novo."_s.arg(n));
        ckSemConta->setChecked(true);
        return;
    }
    QDialog::accept();
}

// Menu path: needs an open accounting record, saves the shown screen, asks for one or more files
// and hands them to ImportarArquivoEcdNaJanela.
void ImportarEcdNaJanela(TfMain *janela)
{
    const int id = janela->PrestacaoAberta();
    if (id < 0) {
        avisar(janela, u"Abra uma prestação de contas antes de importar a ECD."_s);
        return;
    }
    // A statement shown must not write its old amounts back afterwards.
    janela->SalvarTelaAtual();
    // Several files: the books of a year split (a change of accountant).
    const QStringList arquivos = QFileDialog::getOpenFileNames(
        janela, u"Selecione o arquivo da ECD (ou os livros do ano)"_s, Programa().UltimoDir,
        u"Arquivo da ECD (*.txt *.TXT);;Todos os arquivos (*)"_s);
    if (arquivos.isEmpty())
        return;
    // Only the first file's folder is remembered for the next dialog.
    LembrarPasta(QFileInfo(arquivos.first()).absolutePath());
    ImportarArquivoEcdNaJanela(janela, arquivos);
}

// Reads, maps and applies the files. It returns true only when the import was written, and false
// on no record, no files, a stop, a read error, an empty result, a cancelled dialog or a declined
// replacement.
bool ImportarArquivoEcdNaJanela(TfMain *janela, const QStringList &arquivos)
{
    const int id = janela->PrestacaoAberta();
    if (id < 0 || arquivos.isEmpty())
        return false;
    janela->SalvarTelaAtual();
    // The screen name is taken after saving so it can be shown again once the import has changed
    // the data underneath it.
    const QString tela = Tela().TelaAtual;
    // Large files show their progress and can be stopped.
    constexpr qint64 kArquivoGrande = 8 * 1024 * 1024;
    qint64 tamanho = 0;
    for (const QString &a : arquivos)
        tamanho += QFileInfo(a).isFile() ? QFileInfo(a).size() : 0;
    std::unique_ptr<QProgressDialog> progresso;
    std::function<bool(qint64, qint64)> aoLer;
    if (tamanho > kArquivoGrande) {
        progresso = std::make_unique<QProgressDialog>(u"Lendo o arquivo da ECD..."_s, u"Parar"_s, 0, 1000, janela);
        progresso->setObjectName(u"progressoEcd"_s);
        progresso->setWindowTitle(u"Importar ECD"_s);
        progresso->setWindowModality(Qt::WindowModal);
        progresso->setMinimumDuration(0);
        progresso->setValue(0);
        // Maps bytes read onto 0..1000: 4 MiB of 16 MiB gives 250. It keeps events flowing and
        // returns false once Parar was pressed.
        aoLer = [&progresso](qint64 lidos, qint64 total) {
            progresso->setValue(total > 0 ? int(lidos * 1000 / total) : 0);
            QApplication::processEvents();
            return !progresso->wasCanceled();
        };
    } else {
        // Small reads get only a wait cursor, and aoLer stays an empty function.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    PreparacaoEcd p = PrepararImportacaoEcd(Dados().db(), id, arquivos, {}, true, aoLer);
    // The cancel state must be read before the dialog is destroyed by reset.
    const bool parado = progresso && progresso->wasCanceled();
    if (progresso)
        progresso.reset();
    else
        QApplication::restoreOverrideCursor();
    if (parado)
        return false;
    if (!p.ok()) {
        avisar(janela, p.mensagem);
        return false;
    }
    if (p.itens.isEmpty()) {
        avisar(janela, u"O arquivo não tem contas do balanço nem de resultado com saldo no ano-base. Nada foi "
                       u"importado."_s);
        return false;
    }
    TdlgImportacaoEcd dlg(p, arquivos.first(), janela);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportacaoEcd r = AplicarImportacaoEcd(Dados().db(), id, p, false);
    QApplication::restoreOverrideCursor();
    // A first apply with the last argument false fails when values already exist; only after the
    // user confirms is it repeated with true.
    if (!r.ok && r.jaTinhaValores) {
        if (!Confirmar(QString::fromUtf8(kPerguntaSubstituirEcd)))
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        r = AplicarImportacaoEcd(Dados().db(), id, p, true);
        QApplication::restoreOverrideCursor();
    }
    // Reopening the saved screen lets it show the imported amounts instead of what it held before.
    if (r.ok && SecaoAtual() && !tela.isEmpty())
        janela->MostrarTela(tela);
    // Written outside a section's save: the index counts follow.
    if (r.ok)
        Q_EMIT janela->secaoGravada();
    if (r.ok)
        Informar(janela, r.mensagem);
    else
        avisar(janela, r.mensagem);
    return r.ok;
}

// The button does nothing by itself: it triggers the main window's import action, and only when
// that action exists and is enabled.
QPushButton *CriarBotaoImportarEcd(QWidget *pai)
{
    auto *b = new QPushButton(u"Importar &ECD..."_s, pai);
    b->setObjectName(u"btImportarEcd"_s);
    b->setToolTip(u"Preenche o Balanço, as Receitas e os Custos e Despesas com o arquivo da ECD"_s);
    QObject::connect(b, &QPushButton::clicked, b, [] {
        if (TfMain *j = JanelaPrincipal())
            if (QAction *a = j->Acao(QString::fromLatin1(kAcaoImportarEcd)); a && a->isEnabled())
                a->trigger();
    });
    return b;
}

void RegistrarImportacaoEcd(TfMain *janela)
{
    // Binds the import action to ImportarEcdNaJanela for this window.
    janela->DefinirEfeito(QString::fromLatin1(kAcaoImportarEcd), [janela] { ImportarEcdNaJanela(janela); });
}
