// zelpa-cli verificar with several reports, archives or folders of archives:
// the parent lists what to verify and runs "verificar-item" (a command of
// its own, not listed) in worker processes, as many at once as there are
// cores; each worker verifies one report or archive exactly as "verificar"
// does and says which organisation it was. An archive that cannot be read
// does not stop the others: its row says why.

#include "cli/comandos.h"
#include "cli/verificar_varios.h"

#include "admin/core/pasta_planilhas.h"
#include "store/arquivos.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "transfer/arquivo_dpc.h"
#include "verify/verificacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Exit 3 is what a worker returns when its report has an "Erro". lerResultado accepts it alongside
// 0 as a finished verification.
constexpr int kSaidaComErros = 3;
// This prefix marks the worker's first stdout line as the identification, as opposed to a
// pendency. A run without it is treated as failed.
const QLatin1String kMarcaIdentificacao("#prestacao\t");

struct Identificacao {
    QString cnpj, nome;
    int ano = 0;
    bool retificadora = false;
};

// The LEFT JOIN keeps the year and the rectification flag even when the report has no
// DadosCadastrais row. With no report row at all, the defaults stay: an empty CNPJ and name, and
// year 0.
Identificacao lerIdentificacao(QSqlDatabase db, int id)
{
    Identificacao i;
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT p.Ano, p.RETIFICADORA, c.CNPJ, c.NOMEENTIDADE FROM Prestacoes p LEFT JOIN DadosCadastrais c "
        "ON c.IdPrestacao = p.IdPrestacao WHERE p.IdPrestacao = :Id"), {{QStringLiteral("Id"), id}});
    if (!linhas.isEmpty()) {
        i.ano = linhas.first().value(0).toInt();
        // Only a stored 1 marks the report as a rectification; any other value reads as false.
        i.retificadora = linhas.first().value(1).toInt() == 1;
        i.cnpj = linhas.first().value(2).toString();
        i.nome = linhas.first().value(3).toString();
    }
    return i;
}

// Tabs and line breaks become spaces so that each value stays in its own tab-separated column. The
// parent splits worker lines on tabs.
QString semTabulacao(QString t)
{
    for (QChar &c : t)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return t;
}

// --- the worker -----------------------------------------------------------------------

int verificarItem(const QStringList &args)
{
    // The worker gets exactly one target: a report key of the working database, or a file path.
    if (args.size() != 1)
        return Uso();
    ListaPendencias lista;
    QString erro;
    Identificacao ident;
    ResultadoVerificacao r;
    int id = 0;
    if (LerInteiro(args[0], id)) {
        ident = lerIdentificacao(Dados().db(), id);
        r = ExecutarVerificacao(Dados().db(), id, Dados().IdUFEstado, lista, &erro);
    } else {
        if (!QFileInfo(args[0]).isFile())
            return Falhar(QStringLiteral("Arquivo não encontrado: %1").arg(args[0]), Falha::NaoEncontrado);
        // For an archive, the identification comes through the callback, from the database the
        // archive was read into and the key it got there. That is the only place this worker can
        // read it.
        r = VerificarArquivoDpc(QDir(args[0]).absolutePath(), lista, &erro,
                                [&](QSqlDatabase db, int lido) { ident = lerIdentificacao(db, lido); });
    }
    if (r == ResultadoVerificacao::NaoExecutada)
        return Falhar(QStringLiteral("Não foi possível verificar a prestação de contas. ") + semTabulacao(erro));
    Escrever(stdout, kMarcaIdentificacao
                         + QStringList{semTabulacao(ident.cnpj), semTabulacao(ident.nome), QString::number(ident.ano),
                                       ident.retificadora ? QStringLiteral("1") : QStringLiteral("0")}
                               .join(u'\t'));
    EscreverPendencias(lista);
    return r == ResultadoVerificacao::ComErros ? kSaidaComErros : SaidaOk;
}

// Flags in ComandoCli order: needs the database, no fonts, read-only, no text drawing, no detail,
// hidden. Hidden keeps it out of --help and the manual page.
RegistroComando rItem({QStringLiteral("verificar-item"), QStringLiteral("verificar-item ID|ARQUIVO.dpc"),
                       QStringLiteral("(uso interno de verificar)"), true, verificarItem, false, true, false, {}, true});

// --- the parent -----------------------------------------------------------------------

struct Item {
    // rotulo is shown to the user, while alvo is what the worker receives. For a folder with no
    // archives, alvo is empty and the item is never started.
    QString rotulo;      // what the user named: the report's key or the archive's name
    QString alvo;        // passed to the worker
    // A falha set before the run means the item is skipped. After the run, it holds the worker's
    // stderr or a stock reason.
    QString falha;       // why it was not verified
    Identificacao ident;
    QList<Pendencia> pendencias;
    int erros = 0, avisos = 0;
    bool verificado = false;
};

// The summary cell follows this precedence: an unverified item shows its reason; otherwise any
// error gives "com erros", warnings alone give "só avisos", and neither gives "sem pendências".
QString situacao(const Item &i)
{
    if (!i.verificado)
        return QStringLiteral("não verificada: ") + i.falha;
    if (i.erros > 0)
        return QStringLiteral("com erros");
    return i.avisos > 0 ? QStringLiteral("só avisos") : QStringLiteral("sem pendências");
}

struct Argumentos {
    QStringList alvos;
    QString planilha;
    QString erro;
};

// "--planilha" consumes the next argument whatever it is. Any other "--" option is rejected, and
// the first problem found is returned at once. A spreadsheet path given twice keeps the last.
Argumentos lerArgumentos(const QStringList &args)
{
    Argumentos a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--planilha")) {
            if (i + 1 >= args.size()) {
                a.erro = QStringLiteral("A opção --planilha precisa de um valor: --planilha RESUMO.xlsx");
                return a;
            }
            a.planilha = QDir(args[++i]).absolutePath();
        } else if (args[i].startsWith(QLatin1String("--"))) {
            a.erro = QStringLiteral("Opção desconhecida: %1").arg(args[i]);
            return a;
        } else {
            a.alvos << args[i];
        }
    }
    if (a.alvos.isEmpty())
        a.erro = QStringLiteral("Informe ao menos uma prestação de contas, arquivo .dpc ou pasta.");
    return a;
}

// An integer is always taken as a report key, even when a file of that name exists.
QList<Item> listarItens(const QStringList &alvos)
{
    QList<Item> itens;
    for (const QString &a : alvos) {
        int id = 0;
        if (LerInteiro(a, id)) {
            itens.append({QStringLiteral("prestação %1").arg(id), a});
            continue;
        }
        const QFileInfo fi(a);
        if (fi.isDir()) {
            // Only the folder's own files are listed, with no subfolders, sorted by name.
            // Extensions ".dpc" and ".DPC" both match.
            const QFileInfoList dpc = QDir(a).entryInfoList({QStringLiteral("*.dpc"), QStringLiteral("*.DPC")},
                                                            QDir::Files, QDir::Name);
            // A folder without archives still yields one row, marked as failed, so the user sees
            // it was looked at.
            if (dpc.isEmpty()) {
                Item i{fi.absoluteFilePath(), QString()};
                i.falha = QStringLiteral("a pasta não tem arquivos .dpc");
                itens.append(i);
            }
            for (const QFileInfo &f : dpc)
                itens.append({f.fileName(), f.absoluteFilePath()});
            continue;
        }
        // Whatever is neither a key nor a folder is treated as a file. A missing one becomes a
        // failed row instead of stopping the others.
        Item i{fi.fileName(), fi.absoluteFilePath()};
        if (!fi.isFile())
            i.falha = QStringLiteral("arquivo não encontrado");
        itens.append(i);
    }
    return itens;
}

// A result is accepted only with exit 0 or 3 and a first line starting with the marker. Anything
// else, including the -1 given for a crash, keeps the item unverified with its stderr as the
// reason.
void lerResultado(Item &i, int codigo, const QByteArray &saida, const QByteArray &erros)
{
    const QStringList linhas = QString::fromUtf8(saida).split(u'\n', Qt::SkipEmptyParts);
    if ((codigo != SaidaOk && codigo != kSaidaComErros) || linhas.isEmpty()
        || !linhas.first().startsWith(kMarcaIdentificacao)) {
        QString motivo = QString::fromUtf8(erros).trimmed();
        motivo.replace(u'\n', u' ');
        i.falha = motivo.isEmpty() ? QStringLiteral("a verificação terminou sem resultado") : motivo;
        return;
    }
    const QStringList id = linhas.first().mid(kMarcaIdentificacao.size()).split(u'\t');
    // value() yields an empty string for a missing column, so a short identification line cannot
    // index out of range.
    i.ident = {id.value(0), id.value(1), id.value(2).toInt(), id.value(3) == QLatin1String("1")};
    for (qsizetype n = 1; n < linhas.size(); ++n) {
        QString l = linhas[n];
        // A stray "\r" is removed before splitting, so it does not end up inside the Problema
        // column.
        if (l.endsWith(u'\r'))
            l.chop(1);
        const QStringList c = l.split(u'\t');
        Pendencia p{c.value(0), c.value(1), c.value(2), c.value(3)};
        (p.Problema == QLatin1String("Erro") ? i.erros : i.avisos)++;
        i.pendencias.append(p);
    }
    i.verificado = true;
}

// Runs the workers, as many at a time as there are cores.
void verificarTodos(QList<Item> &itens)
{
    // Each worker holds a working database of its own while it reads an
    // archive: a few at most, even on a computer of many cores.
    constexpr int kMaximoSimultaneos = 8;
    // Example: 16 cores give 8 workers and 4 cores give 4. The lower bound keeps at least one
    // worker even if the reported count is 0 or less.
    const int simultaneos = std::clamp(QThread::idealThreadCount(), 1, kMaximoSimultaneos);
    const QString programa = QCoreApplication::applicationFilePath();
    // Each worker is this same executable with "--pasta" set to this process's program folder, so
    // it reads the same configuration.
    const QStringList base{QStringLiteral("--pasta"), Programa().PastaPrograma, QStringLiteral("verificar-item")};
    // The workers read archives into throw-away folders of the shared work
    // folder: this process holds its lock for all of them, so that no
    // transfer or start-up of another copy empties it meanwhile.
    // Reports of the working database need no work folder.
    const auto ehArquivo = [](const Item &i) {
        int id = 0;
        return !LerInteiro(i.alvo, id);
    };
    std::unique_ptr<QLockFile> trava;
    // The shared temporary folder is locked only when at least one target is an archive.
    if (std::any_of(itens.cbegin(), itens.cend(), ehArquivo)) {
        QString erroTrava;
        trava = TravarPastaTemporaria(&erroTrava);
        // If the lock cannot be taken, only archive items not already failed are marked with its
        // reason. Report keys still run.
        if (!trava)
            for (Item &i : itens)
                if (i.falha.isEmpty() && ehArquivo(i))
                    i.falha = erroTrava;
    }
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Each worker gets this process's id in the environment variable named by kVariavelTravaDoPai.
    ambiente.insert(QString::fromLatin1(kVariavelTravaDoPai), QString::number(QCoreApplication::applicationPid()));
    // One budget of uncompressed bytes for all the workers together.
    std::unique_ptr<QTemporaryDir> pastaOrcamento;
    // The shared budget file is set up only under the lock. If its folder or file cannot be made,
    // the variable is left out and the workers start without it.
    if (trava) {
        pastaOrcamento = PastaDescartavel(QStringLiteral("orcamento"));
        const QString arquivo = pastaOrcamento ? pastaOrcamento->filePath(QStringLiteral("orcamento")) : QString();
        if (!arquivo.isEmpty() && CriarOrcamentoCompartilhado(arquivo))
            ambiente.insert(QString::fromLatin1(kVariavelOrcamento), arquivo);
    }
    // The parent's id is taken before any fork, because the modifier runs in the child, where
    // getpid() would give the child's own id.
    const pid_t pai = ::getpid();
    QEventLoop laco;
    qsizetype proximo = 0;
    int ativos = 0;
    std::function<void()> iniciar = [&] {
        // Items that already failed are skipped without taking a slot, so the loop keeps looking
        // for the next runnable item.
        while (ativos < simultaneos && proximo < itens.size()) {
            const qsizetype n = proximo++;
            if (!itens[n].falha.isEmpty())
                continue;
            auto *p = new QProcess;
            p->setProcessEnvironment(ambiente);
            // A worker ends with this process, however it ends (killed too).
            p->setChildProcessModifier([pai] {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                // The death signal is set only after the fork. If the parent already died in
                // between, the child's parent differs from pai and the child leaves at once.
                if (::getppid() != pai)
                    ::_exit(127);
            });
            ++ativos;
            // The captures by reference stay valid because laco.exec() below returns only after
            // the last worker has finished. Each finish frees a slot, starts the next item, and
            // ends the loop once nothing is running or left.
            auto terminar = [&, p, n](int codigo, const QByteArray &err) {
                lerResultado(itens[n], codigo, p->readAllStandardOutput(), err);
                p->deleteLater();
                --ativos;
                iniciar();
                if (ativos == 0 && proximo >= itens.size())
                    laco.quit();
            };
            // A crash or kill is passed on as code -1, which lerResultado never accepts.
            QObject::connect(p, &QProcess::finished, p, [p, terminar](int codigo, QProcess::ExitStatus estado) {
                terminar(estado == QProcess::NormalExit ? codigo : -1, p->readAllStandardError());
            });
            // Only FailedToStart is handled here, since in that case Qt emits no finished signal.
            // Without this, the slot would never be freed.
            QObject::connect(p, &QProcess::errorOccurred, p, [terminar](QProcess::ProcessError e) {
                if (e == QProcess::FailedToStart)
                    terminar(-1, QByteArray("o verificador não pôde ser iniciado"));
            });
            p->start(programa, base + QStringList{itens[n].alvo});
        }
    };
    // When every item failed before starting, nothing runs. The loop is then not entered, because
    // exec() would never return.
    iniciar();
    if (ativos > 0)
        laco.exec();
}

// A year of 0, meaning no identification, becomes an empty cell. The rectification cell stays
// empty for items that were not verified.
QVariantList identificacao(const Item &i)
{
    return {i.rotulo, i.ident.cnpj, i.ident.nome, i.ident.ano > 0 ? QVariant(i.ident.ano) : QVariant(),
            i.verificado ? QVariant(i.ident.retificadora ? QStringLiteral("Sim") : QStringLiteral("Não")) : QVariant()};
}

// Both sheets begin with the same five identification columns. Resumo has one row per item, and
// Pendências has one row per pendency, repeating its item's identification.
bool gravarPlanilha(const QString &arquivo, const QList<Item> &itens, QString *erro)
{
    const QList<ColunaPlanilha> id{{QStringLiteral("Arquivo ou prestação"), TipoCelula::Texto, 40},
                                   {QStringLiteral("CNPJ"), TipoCelula::Texto, 20},
                                   {QStringLiteral("Nome"), TipoCelula::Texto, 45},
                                   {QStringLiteral("Ano-base"), TipoCelula::Inteiro, 10},
                                   {QStringLiteral("Retificadora"), TipoCelula::Texto, 12}};
    FolhaPlanilha resumo{QStringLiteral("Resumo"), id, {}};
    resumo.colunas << ColunaPlanilha{QStringLiteral("Erros"), TipoCelula::Inteiro, 8}
                   << ColunaPlanilha{QStringLiteral("Avisos"), TipoCelula::Inteiro, 8}
                   << ColunaPlanilha{QStringLiteral("Situação"), TipoCelula::Texto, 40};
    FolhaPlanilha pendencias{QStringLiteral("Pendências"), id, {}};
    pendencias.colunas << ColunaPlanilha{QStringLiteral("Tipo"), TipoCelula::Texto, 30}
                       << ColunaPlanilha{QStringLiteral("Campo"), TipoCelula::Texto, 40}
                       << ColunaPlanilha{QStringLiteral("Mensagem"), TipoCelula::Texto, 50}
                       << ColunaPlanilha{QStringLiteral("Problema"), TipoCelula::Texto, 10};
    for (const Item &i : itens) {
        resumo.linhas.append(identificacao(i) + QVariantList{i.verificado ? QVariant(i.erros) : QVariant(),
                                                              i.verificado ? QVariant(i.avisos) : QVariant(),
                                                              situacao(i)});
        for (const Pendencia &p : i.pendencias)
            pendencias.linhas.append(identificacao(i) + QVariantList{p.Tipo, p.Campo, p.Mensagem, p.Problema});
    }
    return GravarPastaPlanilhas(arquivo, {resumo, pendencias}, erro);
}

} // namespace

// A "--planilha" option or any folder selects the many-target mode, even with a single target.
// Otherwise it takes more than one non-option argument. Example: "3 --por-secao" counts one
// target, so it is false.
bool VerificacaoDeVarios(const QStringList &args)
{
    int alvos = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--planilha"))
            return true;
        if (args[i].startsWith(QLatin1String("--")))
            continue;
        ++alvos;
        if (QFileInfo(args[i]).isDir())
            return true;
    }
    return alvos > 1;
}

int VerificarVarios(const QStringList &args)
{
    const Argumentos a = lerArgumentos(args);
    if (!a.erro.isEmpty())
        return Uso(a.erro);
    // The spreadsheet's folder is checked before any worker runs, so a long verification does not
    // end on a path that cannot be written.
    if (!a.planilha.isEmpty() && !QFileInfo(a.planilha).absoluteDir().exists())
        return Falhar(QStringLiteral("A pasta de %1 não existe.").arg(a.planilha), Falha::NaoEncontrado);
    QList<Item> itens = listarItens(a.alvos);
    // The workers open the working database on their own.
    Dados().FecharBanco();
    verificarTodos(itens);

    bool comErros = false, falhou = false;
    for (const Item &i : itens) {
        comErros = comErros || i.erros > 0;
        falhou = falhou || !i.verificado;
    }
    // A single item can come from one folder with one archive, or one target with --planilha. It
    // prints the pendency lines as "verificar" does, with no summary row.
    if (itens.size() == 1) {
        // One report: its pendencies as "verificar" lists them.
        const Item &i = itens.first();
        if (!i.verificado)
            falhou = true;
        for (const Pendencia &p : i.pendencias)
            Escrever(stdout, QStringList{p.Tipo, p.Campo, p.Mensagem, p.Problema}.join(u'\t'));
        if (!i.verificado)
            Escrever(stderr, i.falha);
    } else {
        // Each target gets one row: identification, error and warning counts (empty when
        // unverified) and the situation. Tabs are removed so the columns stay aligned.
        for (const Item &i : itens) {
            QStringList l;
            for (const QVariant &v : identificacao(i))
                l << semTabulacao(v.toString());
            l << (i.verificado ? QString::number(i.erros) : QString())
              << (i.verificado ? QString::number(i.avisos) : QString()) << semTabulacao(situacao(i));
            Escrever(stdout, l.join(u'\t'));
        }
    }
    if (!a.planilha.isEmpty()) {
        QString erro;
        if (!gravarPlanilha(a.planilha, itens, &erro))
            return Falhar(erro);
    }
    // Errors take precedence. Exit is 3 if any item had an "Erro", even if others failed;
    // otherwise exit is 1 when any item failed.
    if (comErros)
        return kSaidaComErros;
    return falhou ? SaidaFalha : SaidaOk;
}
