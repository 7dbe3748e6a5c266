#pragma once
// Messages about things outside the program (files, folders, names read from
// files): what is shown is bounded, and the system's reasons reach the user
// in Portuguese.

#include <QString>

#include <utility>
#include <variant>

class QFileDevice;

// --- faults of the world outside the program, one message each -------------
//
// Every library boundary (the database, archives, workbooks, the file
// system) turns its failure into one of these; MensagemFalha gives the one
// Portuguese text the user reads for it: what happened and what to do, with
// the technical detail (never shown alone) on a second line.
enum class Falha {
    Nenhuma,
    DiscoCheio,           // no space left (or the user's quota)
    SomenteLeitura,       // read-only disk or folder
    SemPermissao,         // the system refuses access to the file or folder
    BancoOcupado,         // another program is writing into the data folder
    Danificado,           // the file is damaged, truncated or of another kind
    ArquivoGrande,        // too large for the disk's file system
    NaoEncontrado,        // the file or folder does not exist
    ErroDisco,            // the device failed to read or write
    Memoria,              // out of memory
    Outra,                // anything else: the detail says what
};

// A failure that keeps its kind beside its message: whoever handles it can
// tell a busy database (worth trying again) from a full disk or a damaged
// file, while the user reads the one message.
struct Erro {
    Falha tipo = Falha::Outra;
    QString mensagem;
};

// A value, or the Erro that kept it from being made.
template <typename T>
class Resultado
{
public:
    Resultado(T valor) : v_(std::move(valor)) {}
    Resultado(Erro erro) : v_(std::move(erro)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T &valor() const { return std::get<0>(v_); }
    T &valor() { return std::get<0>(v_); }
    const Erro &erro() const { return std::get<1>(v_); }

private:
    std::variant<T, Erro> v_;
};

// The message for a fault about `onde` (a file or folder: the disk of a full
// disk is named from it; may be empty). `detalhe` (the library's own words,
// technical) follows on a second line when given.
QString MensagemFalha(Falha falha, const QString &onde = {}, const QString &detalhe = {});
// The fault of a system error number (errno), and of a reason text the
// system or a library gave in English ("No space left on device", ...).
Falha FalhaDeErrno(int numero);
Falha FalhaDeTexto(const QString &texto);
// The disk a path is on, as the user knows it (mount point or drive).
QString NomeDisco(const QString &caminho);

// A text taken from outside for a message: control characters shown as
// blanks and cut to `maximo` characters with an ellipsis and the full size.
QString TrechoMensagem(const QString &texto, int maximo = 80);
// A message with every run of characters without a blank longer than
// `maximo` (a value pasted or read whole) cut as TrechoMensagem cuts it.
QString CortarValoresLongos(const QString &mensagem, int maximo = 300);

// The reason of a failed file operation, in Portuguese (never the system's
// English text): from what the system said, else from the kind of failure.
QString MotivoFalhaArquivo(const QFileDevice &arquivo);
// The same for a reason text the system gave in English ("Permission
// denied", "No space left on device", ...); an unknown text gives `geral`.
QString TraduzirMotivoSistema(const QString &texto, const QString &geral = {});

// Whether a new file can be written in `pasta`: it must exist, be a folder
// and accept a file (tried for real, so a read-only disk or a folder without
// permission is found whoever runs the program). *motivo tells why not and
// *tipo its kind (a missing folder, no permission, a read-only or full disk).
bool PastaAceitaGravacao(const QString &pasta, QString *motivo = nullptr, Falha *tipo = nullptr);
