// Backup, restore and previous-year recovery of a large report against the
// plain tools, as ratios from one run (below 1: faster than the baseline).
// Ours run as whole processes (zelpa-cli), like zip and unzip; each child's
// time and peak memory (ru_maxrss through wait4) are taken.
//
//   backup:    zelpa-cli backup     vs  zip -9 -P over the same table files
//   restore:   zelpa-cli restaurar  vs  unzip -P plus a bulk SQLite insert of
//              the same rows (one prepared INSERT per table through the
//              sqlite3 C interface: bind, step, reset; one transaction, into
//              a scratch database with the working database's layout)
//   recovery:  zelpa-cli recuperar  vs  unzip -P of the tables it carries plus
//              the bulk insert of those tables' rows
//
//   bench_transferencia [execucoes] [empregados] [megabytes_pdf] [linhas_por_lista] [zelpa-cli]
//   (defaults 5, 20000, 20 and 6: the full chart, every list table, 20,000
//   RAIS employees and 20 MB of PDF attachments; another build's zelpa-cli
//   may be given for its figures). A report of many text rows:
//   "5 1000 5 800"; of large attachments: "3 2000 80".

#include "amostra/amostra.h"
#include "apoio_bench.h"
#include "insercao_c_bench.h"
#include "lancador_bench.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "transfer/copia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Falhar(const QString &msg)
{
    std::fprintf(stderr, "bench_transferencia: %s\n", qPrintable(msg));
    std::exit(1);
}

bool Rodar(const QString &programa, const QStringList &args, const QString &pasta = QString())
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.start(programa, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The rows a restore writes: the report's rows of every carried table.
struct TabelaLinhas {
    const Tabela *tabela;
    QList<int> colunas;          // without the autoincrement key
    QList<QVariantList> linhas;
};

QList<TabelaLinhas> LinhasDaPrestacao(QSqlDatabase db, int id)
{
    QList<TabelaLinhas> r;
    for (const QString &nome : QStringList{QStringLiteral("Prestacoes")} + Esquema::OrdemCopia()
                                   + QStringList{QStringLiteral("DadosRAIS2")}) {
        TabelaLinhas tl;
        tl.tabela = &Esquema::Obter(nome);
        QStringList cols;
        for (int i = 0; i < tl.tabela->colunas.size(); ++i)
            if (tl.tabela->colunas[i].tipo != TipoColuna::AutoInc) {
                tl.colunas.append(i);
                cols << QStringLiteral("\"%1\"").arg(tl.tabela->colunas[i].nome);
            }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE IdPrestacao = ?").arg(cols.join(u','), tl.tabela->nome));
        q.addBindValue(id);
        if (!q.exec())
            Falhar(q.lastError().text());
        while (q.next()) {
            QVariantList l;
            for (int i = 0; i < tl.colunas.size(); ++i)
                l.append(q.value(i));
            tl.linhas.append(l);
        }
        r.append(tl);
    }
    return r;
}

// Processor time of this thread, in ms.
double CpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The baseline's insert: one prepared INSERT per table through the sqlite3
// C interface (bind, step, reset) in one transaction. Wall time in ms; *cpu
// receives the processor time.
double InserirEmMassa(const QString &arquivo, const QList<TabelaLinhas> &dados, double *cpu = nullptr)
{
    const QString conexao = QStringLiteral("bench_base");
    QString erro;
    QFile::remove(arquivo);
    if (!AbrirConexao(arquivo, conexao, false, &erro))
        Falhar(erro);
    double ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(conexao);
        for (const QString &sql : Esquema::ScriptCriacaoSqlite())
            if (!Executar(db, sql, {}, &erro))
                Falhar(erro);
        QElapsedTimer t;
        t.start();
        const double cpu0 = CpuMs();
        sqlite3 *h = SqliteDe(db);
        ExecutarC(h, "BEGIN");
        for (const TabelaLinhas &tl : dados) {
            QStringList cols, marcas;
            for (int i : tl.colunas) {
                cols << QStringLiteral("\"%1\"").arg(tl.tabela->colunas[i].nome);
                marcas << QStringLiteral("?");
            }
            InsercaoC q(h, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(tl.tabela->nome, cols.join(u','), marcas.join(u',')));
            for (const QVariantList &l : tl.linhas) {
                for (int i = 0; i < l.size(); ++i)
                    q.Ligar(i, l[i]);
                q.Executar();
            }
        }
        ExecutarC(h, "COMMIT");
        ms = Ms(t);
        if (cpu)
            *cpu = CpuMs() - cpu0;
    }
    FecharConexao(conexao);
    return ms;
}

qint64 TamanhoPasta(const QString &pasta)
{
    qint64 s = 0;
    for (const QFileInfo &f : QDir(pasta).entryInfoList(QDir::Files))
        s += f.size();
    return s;
}

} // namespace

// The largest of the runs' peaks, in MB.
double Maior(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

int main(int argc, char **argv)
{
    IniciarLancador();
    QCoreApplication app(argc, argv);
    const int execucoes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    OpcoesExemplo opcoes;
    opcoes.grande = true;
    if (argc > 2)
        opcoes.funcionarios = std::max(1, std::atoi(argv[2]));
    if (argc > 3)
        opcoes.bytesPdf = qint64(std::max(0, std::atoi(argv[3]))) << 20;
    if (argc > 4)
        opcoes.linhasPorLista = std::max(1, std::atoi(argv[4]));

    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (zip.isEmpty() || unzip.isEmpty())
        Falhar(QStringLiteral("zip e unzip (Info-ZIP) são necessários para a linha de base"));
    const QString cli = argc > 5 ? QString::fromLocal8Bit(argv[5])
                                 : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/cli/zelpa-cli"));
    if (!QFileInfo(cli).isExecutable())
        Falhar(QStringLiteral("zelpa-cli não encontrado em %1 (compile o alvo zelpa-cli)").arg(cli));

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        Falhar(erro);
    QSqlDatabase db = Dados().db();

    QElapsedTimer t;
    t.start();
    const int id = CriarPrestacaoExemplo(db, 2022, opcoes, &erro);
    if (id < 0)
        Falhar(erro);
    // The largest attachment: the memory goal of a transfer is that plus fixed buffers.
    qint64 maiorAnexo = 0;
    for (const Tabela &tb : Esquema::Tabelas())
        for (const Coluna &c : tb.colunas)
            if (tb.ehDaPrestacao() && c.tipo == TipoColuna::Anexo) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT MAX(length(\"%1\")) FROM \"%2\" WHERE IdPrestacao = %3")
                               .arg(c.nome, tb.nome).arg(id)) && q.next())
                    maiorAnexo = std::max(maiorAnexo, q.value(0).toLongLong());
            }
    std::printf("Prestação de exemplo: %d empregados, %d linhas por lista, %.1f MB de PDF (maior anexo %.1f MB), "
                "criada em %.0f ms\n",
                opcoes.funcionarios, opcoes.linhasPorLista, double(opcoes.bytesPdf) / (1 << 20),
                double(maiorAnexo) / (1 << 20), Ms(t));
    const QList<TabelaLinhas> dados = LinhasDaPrestacao(db, id);
    qint64 nLinhas = 0;
    QList<TabelaLinhas> carregadas;   // what a recovery carries
    for (const TabelaLinhas &tl : dados) {
        nLinhas += tl.linhas.size();
        if (tl.tabela->nome.compare(u"Prestacoes", Qt::CaseInsensitive) == 0
            || TabelasAnoAnterior().contains(tl.tabela->nome, Qt::CaseInsensitive))
            carregadas.append(tl);
    }

    const QString senha = SenhaArquivos();
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("saida"));
    const QString tabelas = QDir(pasta.path()).filePath(QStringLiteral("tabelas"));
    const QString extraidas = QDir(pasta.path()).filePath(QStringLiteral("extraidas"));
    const QString base = QDir(pasta.path()).filePath(QStringLiteral("base.zip"));
    const QString rascunho = QDir(pasta.path()).filePath(QStringLiteral("rascunho.db"));
    QDir().mkpath(saida);
    const QStringList naPasta{QStringLiteral("--pasta"), pasta.path()};

    std::vector<double> nossoBackup, zipBackup, nossaRestauracao, unzipRestauracao, insercao, baseRestauracao;
    std::vector<double> nossaRecuperacao, baseRecuperacao;
    std::vector<double> cpuNossoBackup, cpuZip, cpuNossaRestauracao, cpuUnzip, cpuBaseRestauracao;
    std::vector<double> memNossoBackup, memZip, memNossaRestauracao, memUnzip, memNossaRecuperacao;
    qint64 tamanhoNosso = 0, tamanhoZip = 0, tamanhoTabelas = 0;
    for (int r = 0; r < execucoes; ++r) {
        // Backup.
        const Filho b = RodarMedindo(cli, naPasta + QStringList{QStringLiteral("backup"), QString::number(id), saida});
        nossoBackup.push_back(b.ms);
        cpuNossoBackup.push_back(b.cpuMs);
        memNossoBackup.push_back(b.maxMb);
        const QString arquivo = QString::fromUtf8(b.saida).trimmed();
        tamanhoNosso = QFileInfo(arquivo).size();

        // The same table files, packed by zip.
        QDir(tabelas).removeRecursively();
        QDir().mkpath(tabelas);
        if (!Rodar(unzip, {QStringLiteral("-qq"), QStringLiteral("-P"), senha, arquivo, QStringLiteral("-d"), tabelas}))
            Falhar(QStringLiteral("unzip não leu o arquivo gravado"));
        tamanhoTabelas = TamanhoPasta(tabelas);
        QFile::remove(base);
        const QStringList arquivos = QDir(tabelas).entryList(QDir::Files, QDir::Name);
        const Filho z = RodarMedindo(zip, QStringList{QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("-P"),
                                                      senha, base} + arquivos, tabelas);
        zipBackup.push_back(z.ms);
        cpuZip.push_back(z.cpuMs);
        memZip.push_back(z.maxMb);
        tamanhoZip = QFileInfo(base).size();

        // Restore.
        const Filho l = RodarMedindo(cli, naPasta + QStringList{QStringLiteral("restaurar"), arquivo});
        nossaRestauracao.push_back(l.ms);
        cpuNossaRestauracao.push_back(l.cpuMs);
        memNossaRestauracao.push_back(l.maxMb);
        if (!ExcluirPrestacao(db, QString::fromUtf8(l.saida).trimmed().toInt(), &erro))
            Falhar(erro);

        // unzip, then the bulk insert of the same rows.
        QDir(extraidas).removeRecursively();
        QDir().mkpath(extraidas);
        const Filho u = RodarMedindo(unzip, {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("-P"), senha,
                                             arquivo, QStringLiteral("-d"), extraidas});
        unzipRestauracao.push_back(u.ms);
        cpuUnzip.push_back(u.cpuMs);
        memUnzip.push_back(u.maxMb);
        double cpuInsercao = 0;
        insercao.push_back(InserirEmMassa(rascunho, dados, &cpuInsercao));
        cpuBaseRestauracao.push_back(u.cpuMs + cpuInsercao);
        baseRestauracao.push_back(unzipRestauracao.back() + insercao.back());

        // Previous-year recovery, against unzipping and inserting what it carries.
        const Filho c = RodarMedindo(cli, naPasta + QStringList{QStringLiteral("recuperar"), arquivo});
        nossaRecuperacao.push_back(c.ms);
        memNossaRecuperacao.push_back(c.maxMb);
        if (!ExcluirPrestacao(db, QString::fromUtf8(c.saida).trimmed().toInt(), &erro))
            Falhar(erro);
        QStringList nomesCarregados;
        for (const QString &f : arquivos)
            for (const TabelaLinhas &tl : carregadas)
                if (QFileInfo(f).completeBaseName().compare(tl.tabela->nome, Qt::CaseInsensitive) == 0)
                    nomesCarregados << f;
        QDir(extraidas).removeRecursively();
        QDir().mkpath(extraidas);
        const Filho uc = RodarMedindo(unzip, QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("-P"),
                                                         senha, arquivo, QStringLiteral("-d"), extraidas}
                                                 + nomesCarregados);
        baseRecuperacao.push_back(uc.ms + InserirEmMassa(rascunho, carregadas));
        QFile::remove(arquivo);
    }

    const double nb = Mediana(nossoBackup), zb = Mediana(zipBackup);
    const double nr = Mediana(nossaRestauracao), ur = Mediana(unzipRestauracao), ir = Mediana(insercao),
                 br = Mediana(baseRestauracao);
    const double nc = Mediana(nossaRecuperacao), bc = Mediana(baseRecuperacao);
    std::printf("%lld linhas, tabelas %.1f MB, arquivo %.1f MB (zip -9: %.1f MB); medianas de %d execuções\n",
                static_cast<long long>(nLinhas), double(tamanhoTabelas) / (1 << 20),
                double(tamanhoNosso) / (1 << 20), double(tamanhoZip) / (1 << 20), execucoes);
    std::printf("backup:      zelpa-cli %8.1f ms   zip -9 -P %8.1f ms                     razão %.2f\n", nb, zb,
                nb / zb);
    std::printf("restauração: zelpa-cli %8.1f ms   unzip %8.1f ms + inserção %8.1f ms   razão %.2f\n", nr, ur, ir,
                nr / br);
    std::printf("recuperação: zelpa-cli %8.1f ms   unzip das tabelas levadas + inserção %8.1f ms  razão %.2f\n", nc,
                bc, nc / bc);
    // On a loaded machine the wall times follow the scheduler; the processor
    // time (user + system, every thread) shows the work each side does.
    const double cb = Mediana(cpuNossoBackup), cz = Mediana(cpuZip), cr = Mediana(cpuNossaRestauracao),
                 cu = Mediana(cpuUnzip), cbr = Mediana(cpuBaseRestauracao);
    std::printf("processador: backup %8.1f ms / zip %8.1f ms  razão %.2f;  restauração %8.1f ms / "
                "(unzip %.1f ms + inserção %.1f ms)  razão %.2f\n",
                cb, cz, cb / cz, cr, cu, cbr - cu, cr / cbr);
    std::printf("memória (pico, maior das execuções): backup %.1f MB (zip %.1f MB), restauração %.1f MB "
                "(unzip %.1f MB), recuperação %.1f MB\n",
                Maior(memNossoBackup), Maior(memZip), Maior(memNossaRestauracao), Maior(memUnzip),
                Maior(memNossaRecuperacao));
    std::printf("meta de memória: maior anexo + 64 MB = %.1f MB\n", double(maiorAnexo) / (1 << 20) + 64.0);
    db = QSqlDatabase();
    Dados().FecharBanco();
    return 0;
}
