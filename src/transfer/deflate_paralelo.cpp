/*
 * Compresses a byte stream as raw deflate in pieces on worker threads, and writes a plain ZIP
 * container around entries whose data is already in final form. DeflateParalelo numbers each piece
 * in enviar and primes it with the piece before it as a dictionary. A worker runs trabalhar on the
 * piece, and entregar hands finished pieces to the caller's Saida strictly by number, folding
 * their CRCs and sizes into running totals. GravadorZip writes a local header per Entrada, then
 * exactly the announced bytes through Dados, and Fechar appends the central directory it built
 * along the way. The registro_zip helpers lay out the little-endian fields both writers share.
 */
#include "transfer/deflate_paralelo.h"

#include <QDateTime>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>

namespace {

// 32 << 10 = 32,768 bytes. DeflatePedaco passes only this tail of the preceding data as the
// dictionary, since deflate cannot refer back any further.
constexpr qsizetype kJanela = qsizetype(32) << 10;   // what deflate can refer back to

} // namespace

namespace registro_zip {

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so callers must narrow
// values themselves.
void Poe16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void Poe32(QByteArray &b, quint32 v)
{
    Poe16(b, v & 0xFFFF);
    Poe16(b, v >> 16);
}

// The same 26 bytes go into both the local header and the central record, so the two always agree
// on sizes, CRC and time.
QByteArray CamposComuns(const QByteArray &nome, quint16 flags, quint16 metodo, quint32 crc, quint32 comprimido,
                        quint32 tamanho, quint16 hora, quint16 data)
{
    QByteArray b;
    Poe16(b, 20);        // version needed: deflate
    Poe16(b, flags);
    Poe16(b, metodo);
    Poe16(b, hora);
    Poe16(b, data);
    Poe32(b, crc);
    Poe32(b, comprimido);
    Poe32(b, tamanho);
    Poe16(b, quint16(nome.size()));
    Poe16(b, 0);         // extra field
    return b;
}

// The central record repeats the common fields and adds the offset of the entry's local header, so
// a reader can reach every entry from the directory alone.
void AcrescentarCentral(QByteArray &central, const QByteArray &comuns, quint32 deslocamento, const QByteArray &nome)
{
    Poe32(central, 0x02014b50u);
    Poe16(central, 20);  // made by: MS-DOS, 2.0
    central += comuns;
    Poe16(central, 0);   // comment
    Poe16(central, 0);   // disk
    Poe16(central, 0);   // internal attributes
    Poe32(central, 0);   // external attributes
    Poe32(central, deslocamento);
    central += nome;
}

// Counts, size and offset are cut to 16 and 32 bits; GravadorZip has already marked itself failed
// when its values would not fit.
QByteArray FimCentral(int entradas, qint64 tamanhoCentral, qint64 inicioCentral)
{
    QByteArray fim;
    Poe32(fim, 0x06054b50u);
    Poe16(fim, 0);
    Poe16(fim, 0);
    Poe16(fim, quint16(entradas));
    Poe16(fim, quint16(entradas));
    Poe32(fim, quint32(tamanhoCentral));
    Poe32(fim, quint32(inicioCentral));
    Poe16(fim, 0);
    return fim;
}

} // namespace registro_zip

using registro_zip::Poe16;
using registro_zip::Poe32;

// Negative window bits make zlib write raw deflate with no header or trailer, so pieces can be
// joined by concatenation. The output is sized by deflateBound plus 16 spare bytes for the flush
// marker, so one deflate call must take all the input.
bool DeflatePedaco(QByteArrayView anteriores, QByteArrayView dados, bool ultimo, int nivel, QByteArray *saida)
{
    z_stream z{};
    if (deflateInit2(&z, nivel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Priming with the last 32 KB the decoder will already have produced lets matches reach back
    // across the piece boundary.
    if (!anteriores.isEmpty()) {
        const QByteArrayView janela = anteriores.last(std::min(anteriores.size(), kJanela));
        if (deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(janela.data()), uInt(janela.size())) != Z_OK) {
            deflateEnd(&z);
            return false;
        }
    }
    saida->resize(qsizetype(deflateBound(&z, uLong(dados.size()))) + 16);
    z.next_in = const_cast<Bytef *>(reinterpret_cast<const Bytef *>(dados.data()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida->data());
    z.avail_out = uInt(saida->size());
    const int r = deflate(&z, ultimo ? Z_FINISH : Z_SYNC_FLUSH);
    // A last piece must end the stream. Any other piece must take all its input and leave output
    // room free, which shows the sync flush completed within this single call.
    const bool ok = ultimo ? r == Z_STREAM_END : (r == Z_OK && z.avail_in == 0 && z.avail_out > 0);
    saida->resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return ok;
}

// ---- streaming on worker threads -------------------------------------------------

DeflateParalelo::DeflateParalelo(int nivel, Saida saida, int trabalhadores)
    : nivel_(nivel), saida_(std::move(saida))
{
    // One worker per reported core, or one when the core count is unknown (0).
    if (trabalhadores <= 0)
        trabalhadores = int(std::max(1u, std::thread::hardware_concurrency()));
    // Sending waits once this many pieces are outstanding: with 4 workers, at most 10 pieces hold
    // their data and output at once.
    maximoEmVoo_ = 2 * trabalhadores + 2;
    for (int i = 0; i < trabalhadores; ++i)
        trabalhadores_.emplace_back([this] { trabalhar(); });
}

// Workers leave as soon as parar_ is set, even with pieces still queued, so only a stream closed
// with Terminar is complete.
DeflateParalelo::~DeflateParalelo()
{
    {
        std::lock_guard<std::mutex> l(trava_);
        parar_ = true;
    }
    haTrabalho_.notify_all();
    for (std::thread &t : trabalhadores_)
        t.join();
}

void DeflateParalelo::trabalhar()
{
    for (;;) {
        Pedaco p;
        {
            std::unique_lock<std::mutex> l(trava_);
            haTrabalho_.wait(l, [this] { return parar_ || !fila_.empty(); });
            if (parar_)
                return;
            p = std::move(fila_.front());
            fila_.pop_front();
        }
        // Each piece's CRC is computed from zero here, on the worker, and combined in order by
        // entregar. The dictionary copy is dropped before the piece waits in prontos_.
        p.ok = DeflatePedaco(p.anteriores, p.dados, p.ultimo, nivel_, &p.saida);
        p.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(p.dados.constData()), size_t(p.dados.size())));
        p.anteriores = QByteArray();
        {
            std::lock_guard<std::mutex> l(trava_);
            // prontos_ is keyed by sequence number, so pieces that finish out of order wait there
            // until their turn.
            prontos_.emplace(p.ordem, std::move(p));
        }
        haPronto_.notify_all();
    }
}

void DeflateParalelo::enviar(QByteArray dados, bool ultimo)
{
    Pedaco p;
    // Numbering and anterior_ are touched only on the caller's thread. An empty closing piece
    // leaves anterior_ as it was, so it is still primed with the last real data.
    p.ordem = enviados_++;
    p.anteriores = anterior_;
    p.ultimo = ultimo;
    if (!dados.isEmpty())
        anterior_ = dados;
    p.dados = std::move(dados);
    {
        std::lock_guard<std::mutex> l(trava_);
        fila_.push_back(std::move(p));
    }
    haTrabalho_.notify_one();
}

// Hands the finished pieces over in order: every one when `esperarTodos`,
// otherwise those already done, waiting only while too many are in flight.
bool DeflateParalelo::entregar(bool esperarTodos)
{
    for (;;) {
        Pedaco p;
        {
            std::unique_lock<std::mutex> l(trava_);
            // Example: maximoEmVoo_ 10, enviados_ 12, entregues_ 2 gives 10 in flight, so the
            // caller waits for piece 2. Once piece 2 is handed over, 9 remain in flight, and the
            // loop only takes pieces that are already done.
            const bool esperar = esperarTodos ? entregues_ < enviados_ : enviados_ - entregues_ >= maximoEmVoo_;
            if (esperar)
                haPronto_.wait(l, [this] { return prontos_.count(entregues_) > 0; });
            const auto it = prontos_.find(entregues_);
            // The next piece by number is not finished yet: stop here, reporting any failure seen
            // so far.
            if (it == prontos_.end())
                return !falhou_;
            p = std::move(it->second);
            prontos_.erase(it);
        }
        ++entregues_;
        // After a failure pieces are still drained in order, so entregues_ keeps up with
        // enviados_, but nothing more reaches saida_.
        if (falhou_)
            continue;
        if (!p.ok) {
            falhou_ = true;
            continue;
        }
        // crc32_combine joins the running CRC with the piece's own CRC, given the piece's length,
        // which yields the CRC of the whole stream as if it had been computed in one pass.
        crc_ = quint32(crc32_combine(crc_, p.crc, z_off_t(p.dados.size())));
        tamanho_ += p.dados.size();
        comprimido_ += p.saida.size();
        if (!saida_(p.saida))
            falhou_ = true;
    }
}

bool DeflateParalelo::Acrescentar(QByteArray dados)
{
    if (falhou_ || terminado_)
        return false;
    // An empty chunk is skipped: it would take a piece number and gain nothing.
    if (dados.isEmpty())
        return true;
    enviar(std::move(dados), false);
    return entregar(false);
}

bool DeflateParalelo::Terminar()
{
    // A second call only repeats the result of the first.
    if (terminado_)
        return !falhou_;
    terminado_ = true;
    // An empty last piece closes the stream whatever came before.
    enviar(QByteArray(), true);
    return entregar(true) && !falhou_;
}

// ---- ZIP container ---------------------------------------------------------------

GravadorZip::GravadorZip(QIODevice *destino) : destino_(destino)
{
    const QDateTime agora = QDateTime::currentDateTime();
    const QDate d = agora.date();
    const QTime h = agora.time();
    // MS-DOS date and time as ZIP headers hold them. The year counts from 1980 in 7 bits (clamped
    // to 1980–2107), and seconds are halved to fit 5 bits. Example: 14:07:33 gives (14 << 11) | (7
    // << 5) | 16.
    data_ = quint16(((std::clamp(d.year(), 1980, 2107) - 1980) << 9) | (d.month() << 5) | d.day());
    hora_ = quint16((h.hour() << 11) | (h.minute() << 5) | (h.second() / 2));
}

// After the first failed write nothing more is written, but posicao_ still advances; ok_ carries
// the failure on to Fechar.
bool GravadorZip::escrever(const QByteArray &b)
{
    if (ok_ && destino_->write(b) != b.size())
        ok_ = false;
    posicao_ += b.size();
    return ok_;
}

bool GravadorZip::Entrada(const QByteArray &nome, quint16 metodo, quint32 crc, qint64 tamanho, qint64 comprimido)
{
    // Plain 32-bit sizes and offsets.
    constexpr qint64 kLimite = 0xFFFFFFFFLL;
    // Refused when the previous entry has not received all its bytes, or when a size, this entry's
    // end, the name length or the entry count would overflow ZIP's 32- and 16-bit fields. The 30
    // is the local header before the name: a 4-byte signature plus the 26 common bytes.
    if (faltam_ != 0 || tamanho >= kLimite || comprimido >= kLimite
        || posicao_ + comprimido + nome.size() + 30 >= kLimite || nome.size() > 0xFFFF || entradas_ >= 0xFFFF)
        ok_ = false;
    if (!ok_)
        return false;
    const QByteArray comuns =
        registro_zip::CamposComuns(nome, 0, metodo, crc, quint32(comprimido), quint32(tamanho), hora_, data_);
    // The entry's offset is posicao_ before its local header is written.
    registro_zip::AcrescentarCentral(central_, comuns, quint32(posicao_), nome);
    ++entradas_;

    QByteArray local;
    Poe32(local, 0x04034b50u);
    local += comuns;
    local += nome;
    if (!escrever(local))
        return false;
    // From here Dados must deliver exactly this many bytes before the next Entrada or Fechar.
    faltam_ = comprimido;
    return true;
}

bool GravadorZip::Dados(const QByteArray &bytes)
{
    // More bytes than announced mark the writer failed; faltam_ then goes negative, and Fechar
    // refuses as well.
    if (bytes.size() > faltam_)
        ok_ = false;
    faltam_ -= bytes.size();
    return escrever(bytes);
}

bool GravadorZip::Dados(QIODevice *origem, qint64 n)
{
    while (ok_ && n > 0) {
        // Reads at most 1 MB at a time. An empty read (end of file or error) fails the writer and
        // ends the loop.
        const QByteArray pedaco = origem->read(std::min<qint64>(n, qint64(1) << 20));
        if (pedaco.isEmpty())
            ok_ = false;
        n -= pedaco.size();
        Dados(pedaco);
    }
    return ok_;
}

bool GravadorZip::Fechar()
{
    // The directory starts where the last entry's data ended.
    const qint64 inicio = posicao_;
    if (faltam_ != 0 || inicio + central_.size() >= 0xFFFFFFFFLL)
        ok_ = false;
    const QByteArray fim = registro_zip::FimCentral(entradas_, central_.size(), inicio);
    return escrever(central_) && escrever(fim);
}
