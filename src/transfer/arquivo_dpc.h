#pragma once
// Transfer archives (".dpc"): a ZIP of the copy-database files and Zelpa.sgn,
// deflated at level 9, every entry under the traditional PKWARE password
// encryption, entries named by bare file names.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct LimitesArquivoDpc {
    qint64 maximoPorEntrada = qint64(512) << 20;   // uncompressed bytes of one entry
    qint64 maximoTotal = qint64(2) << 30;          // uncompressed bytes of all entries
    // Uncompressed bytes per byte of the archive file, checked as the
    // entries inflate (above `pisoRazao`): a crafted archive whose entries
    // inflate far beyond any real report is refused before it fills a disk.
    qint64 razaoMaxima = 200;
    qint64 pisoRazao = qint64(64) << 20;
};

// Several processes reading archives at once (the workers of one
// verification) share one budget of uncompressed bytes: the parent names a
// file of 8 bytes in this variable (CriarOrcamentoCompartilhado) and every
// archive read in a process that has it counts against it.
inline constexpr char kVariavelOrcamento[] = "ZELPA_ORCAMENTO_DESCOMPACTADO";
inline constexpr qint64 kOrcamentoCompartilhado = qint64(4) << 30;
// Creates that file (zero bytes counted) at `arquivo`; false when it cannot.
bool CriarOrcamentoCompartilhado(const QString &arquivo);

// Packs every regular file directly inside `pasta` (sub-folders, hidden
// files, symbolic links and the archive itself are left out) into
// `arquivoZip`. The archive is written under a temporary name beside the
// target, read back as CompactarEntradasDpc does, and only then renamed
// over the target. False and a message when
// the folder holds no file or anything fails; the target is then untouched.
bool CompactarPastaDpc(const QString &pasta, const QString &arquivoZip,
                       const QString &senha, QString *erro);

// One entry of an archive built from memory: a bare file name and its bytes.
struct EntradaDpc {
    QString nome;
    QByteArray dados;
};

// The same from bytes in memory: the entries are deflated (level 9) on every
// core at once, written in the order given, the archive synced to disk once,
// read back (its bytes against those written; each entry opened with the
// password) and only then renamed over the target.
bool CompactarEntradasDpc(const QList<EntradaDpc> &entradas, const QString &arquivoZip,
                          const QString &senha, QString *erro);

// Writes an archive as its entries come, in the order they are opened: the
// bytes of each entry are deflated (level 9) in 512 KB blocks on every core
// while more arrive, and an entry is encrypted and written as soon as it is
// complete and its turn has come (the encryption header carries the CRC of
// the whole entry). Until then its deflated blocks are put aside in a
// scratch file of their own, read back when the entry is written. Memory
// holds the blocks waiting for a core (the producer is held back beyond a
// few) and fixed buffers, whatever the size of the entries. concluir() writes the central directory,
// syncs the file once, reads it back as CompactarEntradasDpc does and only
// then renames it over the target; an archive not concluded is removed.
class GravadorDpc
{
public:
    GravadorDpc();
    ~GravadorDpc();
    GravadorDpc(const GravadorDpc &) = delete;
    GravadorDpc &operator=(const GravadorDpc &) = delete;

    // Where entries that cannot be written yet are put aside (before abrir;
    // by default the archive's folder).
    void definirPastaRascunho(const QString &pasta);
    bool abrir(const QString &arquivoZip, const QString &senha, QString *erro);
    // The next entry's number (-1 for a name an archive cannot carry).
    int novaEntrada(const QString &nome);
    // More bytes of an entry; false once anything failed (concluir tells what).
    bool acrescentar(int entrada, QByteArray dados);
    bool terminar(int entrada);
    bool concluir(QString *erro);

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};

// Extracts an archive into `pastaDestino` (created when missing). The names
// of `nomesPermitidos` are extracted, compared without regard to case, each
// file written under the spelling of that list; any other bare name is
// skipped and listed in `ignorados` (cut to a line). Any name with a path
// separator, "..", a drive or a control character, a repeated name, an entry
// or a total larger than the limits (declared, and counted on the bytes
// actually read), a wrong password (every entry is read whole, so the CRC
// catches the passwords that pass the header check) or a damaged archive
// refuses the whole archive: nothing is left in `pastaDestino`. `extraidos`
// receives the names written.
bool ExtrairArquivoDpc(const QString &arquivoZip, const QString &senha,
                       const QString &pastaDestino, const QStringList &nomesPermitidos,
                       QStringList *extraidos, QString *erro,
                       const LimitesArquivoDpc &limites = {}, QStringList *ignorados = nullptr);

// The same checks as the extraction, reading every entry whole without writing
// anything; `nomes` receives the entry names in the spelling of the list.
bool VerificarArquivoDpc(const QString &arquivoZip, const QString &senha,
                         const QStringList &nomesPermitidos, QStringList *nomes,
                         QString *erro, const LimitesArquivoDpc &limites = {},
                         QStringList *ignorados = nullptr);

// Each table with the extensions .DB, .PX and .MB, plus "Zelpa.sgn".
QStringList NomesPermitidosDpc(const QStringList &tabelas);

// prefixo ("bk" or "pc") + year (4 digits) + the CNPJ digits + code
// (6 digits) + ".dpc". The CNPJ may carry its mask ('.', '/', '-'). A backup
// takes the digits there are (none for a report without CNPJ); a delivery
// refuses a CNPJ without exactly 14 digits or with other characters.
QString NomeArquivoDpc(const QString &prefixo, int ano, const QString &cnpj,
                       const QString &codigo, QString *erro);
