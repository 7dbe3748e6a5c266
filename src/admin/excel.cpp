/*
 * Asks where to save a query result as a workbook, then writes it. The folder starts as the last
 * folder used and the file name comes from the title and today's date. ExportarPlanilha reopens
 * the dialog after each failed export so the entries can be corrected, until an export succeeds or
 * the dialog is cancelled. Exportar checks the entries, remembers the folder, confirms
 * overwriting, runs ExportarResultado under a wait window that can stop the writing, and may then
 * open the file.
 */
#include "admin/excel.h"
#include "app/acessibilidade.h"

#include "admin/core/planilha.h"
#include "app/progresso.h"
#include "app/utilitarios_ui.h"
#include "store/configuracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

TfExcel::TfExcel(const QString &titulo, QWidget *parent) : QDialog(parent), titulo_(titulo)
{
    setObjectName(QStringLiteral("TfExcel"));
    setWindowTitle(QStringLiteral("Exportação para o MS Excel"));
    resize(524, 101);
    // UltimoDir is kept with native separators; the field shows it with forward slashes.
    edPasta = new QLineEdit(QDir::fromNativeSeparators(Programa().UltimoDir));
    btPasta = new QPushButton(QStringLiteral("..."));
    btPasta->setFixedWidth(32);
    btPasta->setToolTip(QStringLiteral("Escolher a pasta"));
    btPasta->setAccessibleName(btPasta->toolTip());
    edArquivo = new QLineEdit(NomeArquivoPlanilha(titulo, QDate::currentDate()));
    ckExibir = new QCheckBox(QStringLiteral("Exibir a Planilha após o cálculo"));
    ckExibir->setChecked(true);
    btExportar = new QPushButton(QStringLiteral("Exportar"));
    btExportar->setDefault(true);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"));

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Gravar os dados em:")), 0, 0);
    g->addWidget(edPasta, 0, 1);
    g->addWidget(btPasta, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Nome do arquivo :")), 1, 0);
    g->addWidget(edArquivo, 1, 1, 1, 2);
    g->addWidget(ckExibir, 2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btExportar);
    botoes->addWidget(btCancelar);
    g->addLayout(botoes, 3, 0, 1, 3);

    // The default opener hands the file to whatever program the desktop uses for it. Exportar
    // skips opening when this is left empty.
    abrirArquivo = [](const QString &arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    connect(btPasta, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione a pasta para gravação"),
                                                            edPasta->text());
        if (!p.isEmpty())
            edPasta->setText(p);
    });
    // Accepting only closes the dialog; ExportarPlanilha calls Exportar once exec returns.
    connect(btExportar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    PrepararDialogo(this, btExportar);
}

bool TfExcel::Exportar(const ResultadoConsulta &resultado, QString *saida)
{
    const QString pasta = edPasta->text().trimmed();
    QString nome = edArquivo->text().trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        Avisar(this, QStringLiteral("Escolha uma pasta que exista para gravar a planilha."), TipoMensagem::Atencao,
               windowTitle());
        return false;
    }
    // A slash would place the file outside the chosen folder.
    if (nome.isEmpty() || nome.contains(u'/')) {
        Avisar(this, QStringLiteral("Digite o nome do arquivo (sem barras)."), TipoMensagem::Atencao, windowTitle());
        return false;
    }
    // "Membros" becomes "Membros.xlsx"; "dados.XLSX" is kept as typed.
    if (!nome.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        nome += QStringLiteral(".xlsx");
    const QString arquivo = QDir(pasta).absoluteFilePath(nome);

    // The folder is remembered, in memory and in Zelpa.cfg (a failure to
    // write the file does not stop the export).
    ContextoPrograma &p = Programa();
    // The folder is remembered even if the user then declines to overwrite or the export fails.
    p.UltimoDir = QDir::toNativeSeparators(QDir(pasta).absolutePath());
    p.Config.DefinirValor(QStringLiteral("UltimoDir"), CaminhoNaConfiguracao(p.UltimoDir));
    p.Config.Salvar();

    // Declining returns false, so ExportarPlanilha shows the dialog again.
    if (QFileInfo::exists(arquivo)
        && !Confirmar(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(arquivo)))
        return false;

    MostrarAguarde();
    // After each row the writer reports the count. When Feitas returns false, parar is set, and
    // the writer asks for it after that row and stops.
    ProgressoAguarde aguarde(resultado.linhas.size());
    bool parar = false;
    ProgressoPlanilha progresso;
    progresso.linha = [&](qint64 n) { parar = !aguarde.Feitas(n); };
    progresso.parar = [&] { return parar; };
    QString erro;
    qint64 linhas = 0;
    const bool ok = ExportarResultado(arquivo, resultado, &linhas, &erro, progresso, titulo_);
    FecharAguarde();
    if (!ok) {
        AvisarErro(this, erro, windowTitle());
        return false;
    }
    // A message that comes with success is shown as a warning, and the export still counts as
    // done.
    if (!erro.isEmpty())
        Avisar(this, erro, TipoMensagem::Atencao, windowTitle());
    if (saida)
        *saida = arquivo;
    if (!ckExibir->isChecked() || !abrirArquivo)
        return true;
    Informar(this, QStringLiteral("Clique em Ok e aguarde a entrada do MS Excel..."), windowTitle());
    // Failing to open the file does not undo the export, which has already been written.
    if (!abrirArquivo(arquivo))
        Avisar(this, QStringLiteral("Não foi possível executar o Microsoft Excel. Tente acessar o Excel "
                                    "externamente e abra o arquivo ") + arquivo, TipoMensagem::Atencao, windowTitle());
    return true;
}

bool ExportarPlanilha(QWidget *parent, const QString &titulo, const ResultadoConsulta &resultado)
{
    TfExcel dialogo(titulo, parent);
    // Returns false only when the dialog is cancelled.
    while (dialogo.exec() == QDialog::Accepted) {
        if (dialogo.Exportar(resultado))
            return true;
    }
    return false;
}
