#include "store/configuracao.h"

#include "text/lista_ini.h"
#include "text/mensagens.h"
#include "text/texto.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>


// --- Configuracao ----------------------------------------------------------

QStringList Configuracao::LinhasPadrao()
{
    return {QStringLiteral("[Configuração do Programa]"), QStringLiteral("Estado=UF"),
            QStringLiteral("[Configuração dos Dados]"), QStringLiteral("1stExec=0"),
            QStringLiteral("DatabasePath=.\\")};
}

namespace {

// How the reader tells the encodings apart: UTF-8 when there is a non-ASCII
// byte and every byte fits UTF-8 (then *texto, when given, is the text).
bool LidoComoUtf8(const QByteArray &bytes, QString *texto = nullptr)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decodificado = utf8.decode(bytes);
    const bool temNaoAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const bool ehUtf8 = temNaoAscii && !utf8.hasError();
    if (ehUtf8 && texto)
        *texto = std::move(decodificado);
    return ehUtf8;
}

} // namespace

bool Configuracao::Carregar(const QString &arquivo)
{
    arquivo_ = arquivo;
    linhas_.clear();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        erro_ = QStringLiteral("Não foi possível ler %1: %2.")
                    .arg(QDir::toNativeSeparators(arquivo), MotivoFalhaArquivo(f));
        return false;
    }
    // A configuration file is a few hundred bytes: a huge one is not read
    // (nor rewritten, which would lose it).
    if (f.size() > kMaiorConfiguracao) {
        erro_ = QStringLiteral("O arquivo de configuração %1 tem %2 bytes; o limite é %3 KB. Ele não é um "
                               "Zelpa.cfg válido: corrija-o com um editor de texto ou remova-o para que um "
                               "arquivo padrão seja criado.")
                    .arg(QDir::toNativeSeparators(arquivo)).arg(f.size()).arg(kMaiorConfiguracao / 1024);
        return false;
    }
    // Read by the size found (a cap as large as the limit would reserve the
    // whole limit for every read).
    const QByteArray bytes = f.read(std::clamp<qint64>(f.size(), 0, kMaiorConfiguracao));
    crlf_ = bytes.contains("\r\n");
    // A file edited with a UTF-8 editor stays UTF-8; otherwise Windows-1252.
    QString texto;
    utf8_ = LidoComoUtf8(bytes, &texto);
    if (!utf8_)
        texto = DeWin1252(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    linhas_ = texto.split(QLatin1Char('\n'));
    if (!linhas_.isEmpty() && linhas_.last().isEmpty())
        linhas_.removeLast();
    return true;
}

void Configuracao::CarregarPadrao(const QString &arquivo)
{
    arquivo_ = arquivo;
    linhas_ = LinhasPadrao();
    utf8_ = false;
    crlf_ = false;
}

bool Configuracao::Salvar(QString *erro) const
{
    QString texto = linhas_.join(crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    texto += crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Windows-1252 is kept only while it gives the same text back: a
    // character it lacks, or bytes that would now read as UTF-8 (the byte
    // that made the file Windows-1252 was in the value just replaced), make
    // the file UTF-8, which reads back as written.
    QByteArray bytes;
    if (!utf8_) {
        bytes = ParaWin1252(texto);
        if (DeWin1252(bytes) != texto || LidoComoUtf8(bytes))
            bytes.clear();
    }
    if (bytes.isEmpty())
        bytes = texto.toUtf8();
    QSaveFile f(arquivo_);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0
        || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1: %2.")
                        .arg(QDir::toNativeSeparators(arquivo_), MotivoFalhaArquivo(f));
        return false;
    }
    return true;
}

QString Configuracao::Valor(const QString &chave) const
{
    return ValorLista(linhas_, chave);
}

bool Configuracao::Existe(const QString &chave) const
{
    bool achou = false;
    ValorLista(linhas_, chave, &achou);
    return achou;
}

void Configuracao::DefinirValor(const QString &chave, const QString &valor)
{
    DefinirValorLista(&linhas_, chave, valor);
}

// --- program context -------------------------------------------------------

ContextoPrograma &Programa()
{
    static ContextoPrograma contexto;
    return contexto;
}

QString ComporVersao(const QString &versaoArquivo)
{
    return versaoArquivo.left(4) + QStringLiteral(" Compilação ")
           + CampoN(4, versaoArquivo, QLatin1Char('.'));
}

QString SenhaArquivos()
{
    const QString s = Programa().Config.Valor(QStringLiteral("SenhaArquivo"));
    return s.isEmpty() ? QStringLiteral("71.605.284/2317-92") : s;
}

QString PastaTemporaria()
{
    return QDir(Programa().PastaDados).filePath(QStringLiteral("Dados/Temp"));
}

namespace {

// Takes a lock file at once. A lock left by a process that ended without
// releasing it is taken over: at once on this computer, after the stale time
// when another computer wrote it. A live holder keeps its lock however long
// it runs: the file stays locked (flock) by its process, and a stale lock is
// only removed once that lock can be taken. A lock file without its holder's
// name (a process killed between creating and writing it) is removed the
// same way, instead of blocking everyone for the stale time.
bool tomarTrava(QLockFile &trava)
{
    if (trava.tryLock(0))
        return true;
    qint64 dono = 0;
    QString computador, programa;
    if (trava.error() == QLockFile::LockFailedError && !trava.getLockInfo(&dono, &computador, &programa)
        && trava.removeStaleLockFile())
        return trava.tryLock(0);
    return false;
}

// The lock of the work folder under a data path: beside the folder, so that
// emptying the folder leaves it.
std::unique_ptr<QLockFile> travaTemporaria(const QString &pastaDados)
{
    auto trava = std::make_unique<QLockFile>(QDir(pastaDados).filePath(QStringLiteral("Dados/Transferencia.lck")));
    tomarTrava(*trava);
    return trava;
}

} // namespace

std::unique_ptr<QLockFile> TravarPastaTemporaria(QString *erro, Falha *tipo)
{
    auto trava = travaTemporaria(Programa().PastaDados);
    if (trava->isLocked())
        return trava;
    // A worker started by a process that holds the lock for it (zelpa-cli
    // verificar over several archives) works under its parent's lock: the
    // parent waits for it, and its throw-away folders have names of their own.
    qint64 dono = 0;
    QString computador;
    bool ok = false;
    const qint64 pai = qEnvironmentVariableIntValue(kVariavelTravaDoPai, &ok);
    if (ok && pai > 0 && trava->error() == QLockFile::LockFailedError && trava->getLockInfo(&dono, &computador, nullptr)
        && dono == pai && computador == QSysInfo::machineHostName())
        return trava;
    if (tipo)
        *tipo = trava->error() == QLockFile::LockFailedError ? Falha::BancoOcupado : Falha::SemPermissao;
    if (erro)
        *erro = trava->error() == QLockFile::LockFailedError
                    ? QStringLiteral("Outra cópia do programa, neste ou em outro computador, está gravando ou lendo um "
                                     "arquivo de prestação de contas com a mesma pasta de dados. Aguarde o término e "
                                     "tente de novo.")
                    : QStringLiteral("Não foi possível criar o arquivo %1. Verifique se a pasta de dados pode ser "
                                     "gravada.")
                          .arg(QDir::toNativeSeparators(trava->fileName()));
    return nullptr;
}

std::unique_ptr<QLockFile> TravarPrestacao(int idPrestacao, QString *erro, Falha *tipo)
{
    const QString pasta = QDir(Programa().PastaDados).filePath(QStringLiteral("Dados"));
    QDir().mkpath(pasta);
    auto trava = std::make_unique<QLockFile>(QDir(pasta).filePath(QStringLiteral("Prestacao%1.lck").arg(idPrestacao)));
    if (tomarTrava(*trava))
        return trava;
    if (tipo)
        *tipo = trava->error() == QLockFile::LockFailedError ? Falha::BancoOcupado : Falha::SemPermissao;
    if (erro) {
        qint64 dono = 0;
        QString computador, programa;
        if (trava->error() != QLockFile::LockFailedError) {
            *erro = QStringLiteral("Não foi possível criar o arquivo %1. Verifique se a pasta de dados pode ser "
                                   "gravada.")
                        .arg(QDir::toNativeSeparators(trava->fileName()));
        } else {
            trava->getLockInfo(&dono, &computador, &programa);
            const QString quem = programa.compare(QLatin1String("zelpa-cli"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("sendo alterada pela linha de comando (zelpa-cli)")
                                     : QStringLiteral("aberta no programa Zelpa");
            const QString onde = computador.isEmpty() || computador == QSysInfo::machineHostName()
                                     ? QStringLiteral("processo %1").arg(dono)
                                     : QStringLiteral("computador %1, processo %2").arg(computador).arg(dono);
            *erro = QStringLiteral("A prestação de contas número %1 está %2 (%3). Feche-a lá, ou aguarde o "
                                   "término, e tente de novo; nada foi alterado.")
                        .arg(idPrestacao).arg(quem, onde);
        }
    }
    return nullptr;
}

QString AnoVersao()
{
    return QStringLiteral(ZELPA_VERSAO).left(4);
}

int AnoBaseMaximo()
{
    return AnoVersao().toInt() - 1;
}

QString PastaProgramaPadrao()
{
    const QString env = qEnvironmentVariable("ZELPA_PASTA");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(base).absoluteFilePath(QStringLiteral("zelpa"));
}

QString PastaArquivosInstalados()
{
    QStringList candidatos;
    const QString env = qEnvironmentVariable("ZELPA_ARQUIVOS");
    if (!env.isEmpty())
        candidatos << env;
    if (QCoreApplication::instance())
        candidatos << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelpa");
    candidatos << QStringLiteral(ZELPA_PASTA_FONTE_DADOS);
    for (const QString &c : candidatos)
        if (QFileInfo(c + QStringLiteral("/ref")).isDir())
            return QDir(c).absolutePath();
    return QDir(candidatos.last()).absolutePath();
}

QString ArquivoDoPrograma(const QString &relativo)
{
    const QString local = QDir(Programa().PastaPrograma).filePath(relativo);
    if (!Programa().PastaPrograma.isEmpty() && QFileInfo::exists(local))
        return local;
    const QString instalado = QDir(PastaArquivosInstalados()).filePath(relativo);
    return QFileInfo::exists(instalado) ? instalado : QString();
}

QString ResolverCaminho(const QString &base, const QString &caminho)
{
    QString c = caminho.trimmed();
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (c.isEmpty())
        c = QStringLiteral(".");
    if (QDir::isRelativePath(c))
        c = QDir(base).filePath(c);
    return QDir::cleanPath(c);
}

QString CaminhoNaConfiguracao(const QString &caminho)
{
    const QString base = QDir::cleanPath(QDir(Programa().PastaPrograma).absolutePath());
    const QString alvo = QDir::cleanPath(QDir(base).absoluteFilePath(caminho));
    if (alvo == base)
        return QStringLiteral(".");
    if (alvo.startsWith(base + QLatin1Char('/')))
        return QDir(base).relativeFilePath(alvo);
    return alvo;
}

QString ArquivoBancoTrabalho(const QString &pastaDados)
{
    return QDir(pastaDados).filePath(QStringLiteral("Dados/Zelpa.db"));
}

bool PrepararConfiguracao(const QString &pastaPrograma, bool *criada, QString *erro)
{
    ContextoPrograma &p = Programa();
    p.VersaoPrograma = ComporVersao(QStringLiteral(ZELPA_VERSAO));
    p.PastaPrograma = QDir(pastaPrograma).absolutePath();
    p.PastaDados = p.PastaPrograma;
    if (criada)
        *criada = false;
    if (!QDir().mkpath(p.PastaPrograma)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(p.PastaPrograma);
        return false;
    }
    const QString arquivo = QDir(p.PastaPrograma).filePath(QStringLiteral("Zelpa.cfg"));
    if (!QFileInfo::exists(arquivo)) {
        if (criada)
            *criada = true;
        p.Config.CarregarPadrao(arquivo);
        if (!p.Config.Salvar(erro))
            return false;
    } else if (!p.Config.Carregar(arquivo)) {
        if (erro)
            *erro = p.Config.Erro();
        return false;
    }
    p.PrimeiraExecucao = p.Config.Valor(QStringLiteral("1stExec"));
    p.ModoAdministrador = p.Config.Valor(QStringLiteral("ad"));
    p.SiglaEstado = p.Config.Valor(QStringLiteral("Estado"));
    return true;
}

bool GravarEstado(const QString &sigla, QString *erro)
{
    ContextoPrograma &p = Programa();
    const QString s = MaiusculasAscii(sigla.trimmed());
    p.Config.DefinirValor(QStringLiteral("Estado"), s);
    p.SiglaEstado = s;
    return p.Config.Salvar(erro);
}

namespace {

// The configured data folder when it holds a working database (and this is
// not a first run), else empty.
QString pastaDadosExistente(const ContextoPrograma &p)
{
    const QString atual = ResolverCaminho(p.PastaPrograma, p.Config.Valor(QStringLiteral("DatabasePath")));
    return p.PrimeiraExecucao != QLatin1String("0") && QFileInfo::exists(ArquivoBancoTrabalho(atual)) ? atual
                                                                                                     : QString();
}

} // namespace

QString PastaDadosPrevista()
{
    const QString existente = pastaDadosExistente(Programa());
    return existente.isEmpty() ? Programa().PastaPrograma : existente;
}

bool AjustarPastaDados(QString *erro)
{
    ContextoPrograma &p = Programa();
    const QString existente = pastaDadosExistente(p);
    if (!existente.isEmpty()) {
        p.PastaDados = existente;
        // An absolute path into the program folder, as earlier versions
        // wrote it, becomes relative (a failure to write it changes nothing).
        const QString escrito = p.Config.Valor(QStringLiteral("DatabasePath"));
        const QString relativo = CaminhoNaConfiguracao(existente);
        if (QDir::isAbsolutePath(QString(escrito).replace(QLatin1Char('\\'), QLatin1Char('/')))
            && QDir::isRelativePath(relativo)) {
            p.Config.DefinirValor(QStringLiteral("DatabasePath"), relativo);
            p.Config.Salvar();
        }
    } else {
        p.Config.DefinirValor(QStringLiteral("DatabasePath"), CaminhoNaConfiguracao(p.PastaPrograma));
        p.Config.DefinirValor(QStringLiteral("1stExec"), QStringLiteral("1"));
        p.PrimeiraExecucao = QStringLiteral("1");
        p.PastaDados = p.PastaPrograma;
        if (!p.Config.Salvar(erro))
            return false;
    }
    p.SiglaEstado = p.Config.Valor(QStringLiteral("Estado"));
    const QString ultimo = p.Config.Valor(QStringLiteral("UltimoDir"));
    p.UltimoDir = ultimo.trimmed().isEmpty() ? ultimo
                                             : QDir::toNativeSeparators(ResolverCaminho(p.PastaPrograma, ultimo));
    return true;
}

bool EsvaziarPasta(const QString &pasta, QString *erro)
{
    QDir d(pasta);
    if (!d.exists())
        return true;
    const QFileInfoList itens = d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &i : itens) {
        const bool ok = i.isDir() && !i.isSymLink() ? QDir(i.absoluteFilePath()).removeRecursively()
                                                    : QFile::remove(i.absoluteFilePath());
        if (!ok) {
            if (erro)
                *erro = QStringLiteral("Não foi possível apagar %1.").arg(QDir::toNativeSeparators(i.absoluteFilePath()));
            return false;
        }
    }
    return true;
}

void RemoverTemporarios(const QString &pasta)
{
    // What an interrupted transfer left in the work folder goes first, unless
    // a transfer of another instance is using the folder now.
    const QDir temp(QDir(pasta).filePath(QStringLiteral("Dados/Temp")));
    if (!temp.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const auto trava = travaTemporaria(pasta);
        if (trava->isLocked() || trava->error() != QLockFile::LockFailedError)
            EsvaziarPasta(temp.path(), nullptr);
    }
    QDir dir(pasta);
    const QStringList arquivos = dir.entryList({QStringLiteral("_qsq*.*"), QStringLiteral("del*.MB"),
                                                QStringLiteral("del*.lck")},
                                               QDir::Files | QDir::Hidden);
    for (const QString &a : arquivos)
        QFile::remove(dir.filePath(a));   // a file that cannot be removed is left
}
