#pragma once
// Zelpa.cfg and the program-wide values read from it.

#include "text/mensagens.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

// The configuration file kept in memory as lines: "name=value" lines are
// settings, found by name in whichever section they stand; other lines are
// kept as they are.
class Configuracao
{
public:
    static QStringList LinhasPadrao();

    // Reads the file; false when it does not exist, cannot be read or is
    // larger than any configuration file (Erro() tells why).
    static constexpr qint64 kMaiorConfiguracao = 256 * 1024;
    bool Carregar(const QString &arquivo);
    QString Erro() const { return erro_; }
    void CarregarPadrao(const QString &arquivo);
    bool Salvar(QString *erro = nullptr) const;

    QString Valor(const QString &chave) const;     // empty when absent
    bool Existe(const QString &chave) const;
    void DefinirValor(const QString &chave, const QString &valor);

    const QStringList &Linhas() const { return linhas_; }
    QString Arquivo() const { return arquivo_; }

private:
    QString arquivo_;
    QStringList linhas_;
    bool utf8_ = false;        // keep the encoding the file came in
    bool crlf_ = false;        // and its line endings
    QString erro_;
};

// Program-wide values, one per process.
struct ContextoPrograma {
    QString VersaoPrograma;      // "2026 Compilação 1"
    QString PastaPrograma;       // folder of Zelpa.cfg
    QString PastaDados;          // folder holding Dados/
    QString SiglaEstado;         // "RJ"
    QString UltimoDir;
    QString ModoAdministrador;   // "1" = administrator mode
    QString PrimeiraExecucao;    // "0" until the data path was fixed once
    Configuracao Config;

    bool Administrador() const { return ModoAdministrador == QLatin1String("1"); }
};

ContextoPrograma &Programa();

// Password of the transfer archives: the setting "SenhaArquivo" of Zelpa.cfg,
// by default the one every installation has always used, so every
// installation reads every archive.
QString SenhaArquivos();
// Folder of the temporary copy database used by transfers.
QString PastaTemporaria();
// The work folder is shared by every instance of the program on the same
// data path, on this computer or another: a transfer holds this lock from
// before it first empties the folder until it has emptied it at the end, and
// the start-up clean-up leaves a folder another instance holds alone. Returns
// the held lock, or null with the reason (another transfer under way, or no
// lock file could be made).
// *tipo: busy when another program holds it, else no permission.
std::unique_ptr<QLockFile> TravarPastaTemporaria(QString *erro = nullptr, Falha *tipo = nullptr);
// Set by a process holding that lock for the workers it starts (their
// parent's process id): a worker then proceeds under its parent's lock.
inline constexpr char kVariavelTravaDoPai[] = "ZELPA_TRAVA_DO_PAI";
// One writer per report: the program holds this lock while a report is open
// in it, and the command line while one of its writing commands changes a
// report. The lock dies with its process (a lock left by a process that
// ended is taken over). Returns the held lock, or null with a message that
// names the report and the program holding it; *tipo tells a report held
// elsewhere (busy) from a lock file that cannot be written.
std::unique_ptr<QLockFile> TravarPrestacao(int idPrestacao, QString *erro = nullptr, Falha *tipo = nullptr);

// "2023.1.1.1" -> "2023 Compilação 1"
QString ComporVersao(const QString &versaoArquivo);
// Year the working database must carry (first four characters of the version).
QString AnoVersao();
// Highest base year a new report may have in this release.
int AnoBaseMaximo();

// Per-user program folder: $ZELPA_PASTA, else $XDG_DATA_HOME/zelpa, else
// ~/.local/share/zelpa.
QString PastaProgramaPadrao();
// Folder with the files shipped with the program (reference data, models,
// manuals) as installed or, in a build tree, in the source tree.
QString PastaArquivosInstalados();
// A shipped file: the one in the program folder when it has it, else the
// installed one. Empty when neither exists.
QString ArquivoDoPrograma(const QString &relativo);

// Paths in Zelpa.cfg may use "\" (files written on other systems) and may be
// relative to the program folder.
QString ResolverCaminho(const QString &base, const QString &caminho);
// How a path is written into Zelpa.cfg: relative to the program folder when
// it lies inside it ("." for the folder itself), so that a copy of the folder
// (on a pen drive, say) uses its own files and never the original's; else
// absolute.
QString CaminhoNaConfiguracao(const QString &caminho);

inline const char *kMensagemConfigAusente =
    "Arquivo de configuração não encontrado. Um arquivo padrão será criado. "
    "Verifique Zelpa.cfg com um editor de texto (o gedit ou o nano, por exemplo).";

// Start-up steps that need no window.
//  - PrepararConfiguracao: version text, program folder, Zelpa.cfg (default
//    file written when missing: *criada tells it), `1stExec` and `ad`.
//  - GravarEstado: the state chosen on the initial screen.
//  - AjustarPastaDados: keeps DatabasePath when it holds a working database,
//    else falls back to the program folder; then loads the remaining values.
//  - RemoverTemporarios: leftovers of an interrupted run (the work folder
//    of transfers emptied, files and folders, unless a transfer of another
//    instance holds it).
bool PrepararConfiguracao(const QString &pastaPrograma, bool *criada, QString *erro);
bool GravarEstado(const QString &sigla, QString *erro = nullptr);
bool AjustarPastaDados(QString *erro = nullptr);
// The folder AjustarPastaDados will choose, without changing anything.
QString PastaDadosPrevista();
void RemoverTemporarios(const QString &pasta);
// Removes every file and folder inside `pasta` (which stays); true when the
// folder is empty or does not exist.
bool EsvaziarPasta(const QString &pasta, QString *erro = nullptr);
// The working database file under a data path.
QString ArquivoBancoTrabalho(const QString &pastaDados);
