#include "text/mensagens.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryFile>

QString TrechoMensagem(const QString &texto, int maximo)
{
    QString t = texto.left(maximo + 1);
    for (QChar &c : t)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    if (texto.size() <= maximo)
        return t;
    t.truncate(std::max(0, maximo - 1));
    return t + QStringLiteral("… (%1 caracteres)").arg(texto.size());
}

QString TraduzirMotivoSistema(const QString &texto, const QString &geral)
{
    // The texts of the C library and of Qt's own file classes.
    static const struct { const char *ingles; const char *portugues; } kMotivos[] = {
        {"permission denied", "sem permissão de acesso"},
        {"operation not permitted", "operação não permitida"},
        {"read-only file system", "o disco está protegido contra gravação (somente leitura)"},
        {"is not writable", "sem permissão de gravação"},
        {"no space left on device", "não há espaço livre no disco"},
        {"disk quota exceeded", "a cota de disco do usuário se esgotou"},
        {"file too large", "o arquivo ficou grande demais para o disco"},
        {"filename refers to a directory", "o nome indicado é de uma pasta, não de um arquivo"},
        {"is a directory", "o nome indicado é de uma pasta, não de um arquivo"},
        {"not a directory", "parte do caminho não é uma pasta"},
        {"no such file or directory", "arquivo ou pasta não encontrado"},
        {"file name too long", "nome de arquivo longo demais"},
        {"too many open files", "há arquivos abertos demais no sistema"},
        {"input/output error", "erro de leitura ou gravação no disco"},
        {"device or resource busy", "o arquivo está em uso"},
        {"text file busy", "o arquivo está em uso"},
        {"file exists", "o arquivo já existe"},
        {"invalid cross-device link", "não é possível mover entre discos"},
    };
    const QString t = texto.toLower();
    for (const auto &m : kMotivos)
        if (t.contains(QLatin1String(m.ingles)))
            return QString::fromUtf8(m.portugues);
    return geral.isEmpty() ? QStringLiteral("falha do sistema de arquivos") : geral;
}

QString MotivoFalhaArquivo(const QFileDevice &arquivo)
{
    QString geral;
    switch (arquivo.error()) {
    case QFileDevice::ReadError: geral = QStringLiteral("falha na leitura do arquivo"); break;
    case QFileDevice::WriteError: geral = QStringLiteral("falha na gravação do arquivo"); break;
    case QFileDevice::ResourceError: geral = QStringLiteral("faltou espaço ou memória para concluir"); break;
    case QFileDevice::OpenError: geral = QStringLiteral("o arquivo não pôde ser aberto"); break;
    case QFileDevice::PermissionsError: geral = QStringLiteral("sem permissão de acesso"); break;
    case QFileDevice::RemoveError: geral = QStringLiteral("o arquivo não pôde ser removido"); break;
    case QFileDevice::RenameError: geral = QStringLiteral("o arquivo não pôde ser renomeado"); break;
    case QFileDevice::CopyError: geral = QStringLiteral("o arquivo não pôde ser copiado"); break;
    default: geral = QStringLiteral("falha do sistema de arquivos"); break;
    }
    return TraduzirMotivoSistema(arquivo.errorString(), geral);
}

bool PastaAceitaGravacao(const QString &pasta, QString *motivo)
{
    auto falha = [&](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    const QFileInfo info(pasta);
    const QString nome = QDir::toNativeSeparators(TrechoMensagem(pasta, 200));
    if (!info.exists())
        return falha(QStringLiteral("A pasta %1 não existe.").arg(nome));
    if (!info.isDir())
        return falha(QStringLiteral("%1 não é uma pasta.").arg(nome));
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".zelpa-teste-XXXXXX")));
    if (!teste.open())
        return falha(QStringLiteral("Não é possível gravar na pasta %1: %2. Escolha outra pasta ou peça "
                                    "permissão de gravação nela.")
                         .arg(nome, TraduzirMotivoSistema(teste.errorString(), QStringLiteral("sem permissão de gravação"))));
    return true;
}
