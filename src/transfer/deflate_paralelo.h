#pragma once
// Raw deflate cut into pieces that are compressed independently, on several
// cores at once, and joined in order into one stream; and a plain ZIP
// container for entries compressed that way.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

// One piece of a raw deflate stream. It is primed with the data that comes
// before it in the stream (`anteriores`, of which the last 32 KB count), so
// the joined stream compresses almost as one; every piece but the last ends
// on a byte boundary (sync flush), so the pieces join by plain concatenation.
bool DeflatePedaco(QByteArrayView anteriores, QByteArrayView dados, bool ultimo, int nivel, QByteArray *saida);

// A stream of bytes handed over piece by piece (any sizes; half a megabyte
// or so keeps every core busy) and compressed on worker threads while the
// caller goes on producing. The compressed pieces come back in order, on the
// caller's thread, through `saida`. At most a few pieces are in flight at
// once, so memory stays bounded whatever the stream's length.
class DeflateParalelo
{
public:
    using Saida = std::function<bool(const QByteArray &comprimido)>;

    // trabalhadores 0: one per core.
    DeflateParalelo(int nivel, Saida saida, int trabalhadores = 0);
    ~DeflateParalelo();
    DeflateParalelo(const DeflateParalelo &) = delete;
    DeflateParalelo &operator=(const DeflateParalelo &) = delete;

    // False once compressing or `saida` failed; nothing more is done then.
    bool Acrescentar(QByteArray dados);
    // Ends the stream and waits for every piece.
    bool Terminar();

    quint32 Crc() const { return crc_; }                 // CRC-32 of the bytes handed over
    qint64 Tamanho() const { return tamanho_; }          // bytes handed over
    qint64 Comprimido() const { return comprimido_; }    // bytes handed to `saida`

private:
    struct Pedaco {
        qint64 ordem = 0;
        QByteArray anteriores, dados, saida;
        quint32 crc = 0;
        bool ultimo = false, ok = false;
    };
    void enviar(QByteArray dados, bool ultimo);
    bool entregar(bool esperarTodos);
    void trabalhar();

    int nivel_;
    Saida saida_;
    std::vector<std::thread> trabalhadores_;
    std::mutex trava_;
    std::condition_variable haTrabalho_, haPronto_;
    std::deque<Pedaco> fila_;
    std::map<qint64, Pedaco> prontos_;
    qint64 enviados_ = 0, entregues_ = 0;
    int maximoEmVoo_ = 4;
    bool parar_ = false;
    bool falhou_ = false;
    bool terminado_ = false;
    QByteArray anterior_;
    quint32 crc_ = 0;
    qint64 tamanho_ = 0, comprimido_ = 0;
};

// ZIP records (little-endian fields), shared by the plain writer below and
// the encrypted archives.
namespace registro_zip {
void Poe16(QByteArray &b, quint32 v);
void Poe32(QByteArray &b, quint32 v);
// The fields a local and a central header share, from "version needed" to
// the extra field length (flags bit 0: encrypted).
QByteArray CamposComuns(const QByteArray &nome, quint16 flags, quint16 metodo, quint32 crc, quint32 comprimido,
                        quint32 tamanho, quint16 hora, quint16 data);
// One central directory record for an entry whose local header is at `deslocamento`.
void AcrescentarCentral(QByteArray &central, const QByteArray &comuns, quint32 deslocamento, const QByteArray &nome);
// The end of central directory record.
QByteArray FimCentral(int entradas, qint64 tamanhoCentral, qint64 inicioCentral);
} // namespace registro_zip

// A plain ZIP archive (no encryption, 32-bit sizes) written entry by entry
// to a device, then closed with its central directory.
class GravadorZip
{
public:
    explicit GravadorZip(QIODevice *destino);

    // Starts an entry whose data is already in its final form: raw deflate
    // (metodo 8) or stored (metodo 0). `crc` and `tamanho` are those of the
    // uncompressed data; exactly `comprimido` bytes must follow through Dados.
    bool Entrada(const QByteArray &nome, quint16 metodo, quint32 crc, qint64 tamanho, qint64 comprimido);
    bool Dados(const QByteArray &bytes);
    // `n` bytes read from `origem`, from its current position.
    bool Dados(QIODevice *origem, qint64 n);
    // The central directory and its end record.
    bool Fechar();

private:
    bool escrever(const QByteArray &b);
    QIODevice *destino_;
    QByteArray central_;
    qint64 posicao_ = 0;
    qint64 faltam_ = 0;        // bytes the current entry still owes
    int entradas_ = 0;
    quint16 hora_ = 0, data_ = 0;
    bool ok_ = true;
};
