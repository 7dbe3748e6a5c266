// The page writer's PDF files: reports written through QPdfWriter, with the
// document's properties (information dictionary and XMP) added to the file's
// tail, and pictures read for the bands.

#include "print/pagina.h"
#include "text/mensagens.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace {

QByteArray XmlEscapado(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

QByteArray XmpDe(const PropriedadesDocumento &p)
{
    QByteArray x;
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
    x += "   <dc:format>application/pdf</dc:format>\n";
    if (!p.titulo.isEmpty())
        x += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscapado(p.titulo)
             + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!p.autor.isEmpty())
        x += "   <dc:creator><rdf:Seq><rdf:li>" + XmlEscapado(p.autor) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!p.assunto.isEmpty())
        x += "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscapado(p.assunto)
             + "</rdf:li></rdf:Alt></dc:description>\n";
    if (!p.criador.isEmpty())
        x += "   <xmp:CreatorTool>" + XmlEscapado(p.criador) + "</xmp:CreatorTool>\n";
    x += "   <pdf:Producer>Qt " QT_VERSION_STR "</pdf:Producer>\n"
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
    return x;
}

// PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray TextoPdf(const QString &s)
{
    QByteArray b("<FEFF");
    for (QChar c : s)
        b += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return b + '>';
}

QByteArray DataPdf(const QDateTime &agora)
{
    const int desvio = agora.offsetFromUtc() / 60;
    QByteArray b = "(D:" + agora.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (desvio == 0)
        return b + "Z)";
    b += desvio > 0 ? '+' : '-';
    b += QByteArray::number(std::abs(desvio) / 60).rightJustified(2, '0') + '\''
         + QByteArray::number(std::abs(desvio) % 60).rightJustified(2, '0') + "')";
    return b;
}

} // namespace

namespace {

bool EspacoPdf(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

qsizetype PularEspacos(QByteArrayView t, qsizetype i)
{
    while (i < t.size() && EspacoPdf(t[i]))
        ++i;
    return i;
}

// The unsigned number after position `i`, past the white space before it
// (at least one character of it unless `espacoOpcional`); -1 when there is none.
// *fim: just past its digits.
qint64 NumeroPdf(QByteArrayView t, qsizetype i, bool espacoOpcional, qsizetype *fim)
{
    const qsizetype inicio = PularEspacos(t, i);
    if (!espacoOpcional && inicio == i)
        return -1;
    qsizetype j = inicio;
    qint64 n = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9' && j - inicio < 18)
        n = n * 10 + (t[j++] - '0');
    if (j == inicio)
        return -1;
    *fim = j;
    return n;
}

// The document information update for a PDF of which only the tail is at
// hand: `cauda` holds its bytes from offset `inicio` to its end.
bool AtualizacaoInformacoes(const QByteArray &cauda, qint64 inicio, const PropriedadesDocumento &p,
                            QByteArray *atualizacao)
{
    // The last cross-reference section and its trailer.
    const qsizetype sx = cauda.lastIndexOf("startxref");
    if (sx < 0)
        return false;
    qsizetype fim = 0;
    const qint64 xrefAnterior = NumeroPdf(cauda, sx + 9, true, &fim);
    const qint64 xrefNaCauda = xrefAnterior - inicio;
    if (xrefAnterior <= 0 || xrefNaCauda < 0 || xrefNaCauda >= sx
        || !cauda.mid(xrefNaCauda, 4).startsWith("xref"))
        return false;   // cross-reference streams are not handled
    const qsizetype tr = cauda.lastIndexOf("trailer", sx);
    if (tr < xrefNaCauda)
        return false;
    const QByteArrayView trailer = QByteArrayView(cauda).sliced(tr, sx - tr);
    // /Size N
    const qsizetype ps = trailer.indexOf("/Size");
    const qint64 novo = ps < 0 ? -1 : NumeroPdf(trailer, ps + 5, false, &fim);
    // /Root N G R
    QByteArray raiz;
    if (const qsizetype pr = trailer.indexOf("/Root"); pr >= 0) {
        qsizetype a = 0, b = 0;
        const qint64 objeto = NumeroPdf(trailer, pr + 5, false, &a);
        const qint64 geracao = objeto < 0 ? -1 : NumeroPdf(trailer, a, false, &b);
        const qsizetype c = geracao < 0 ? -1 : PularEspacos(trailer, b);
        if (c > b && c < trailer.size() && trailer[c] == 'R')
            raiz = QByteArray::number(objeto) + ' ' + QByteArray::number(geracao) + " R";
    }
    if (novo <= 0 || raiz.isEmpty())
        return false;
    const qint64 tamanho = inicio + cauda.size();
    QByteArray a;
    if (!cauda.endsWith('\n'))
        a += '\n';
    const qint64 posObjeto = tamanho + a.size();
    a += QByteArray::number(novo) + " 0 obj\n<<\n";
    if (!p.titulo.isEmpty())
        a += "/Title " + TextoPdf(p.titulo) + '\n';
    if (!p.autor.isEmpty())
        a += "/Author " + TextoPdf(p.autor) + '\n';
    if (!p.assunto.isEmpty())
        a += "/Subject " + TextoPdf(p.assunto) + '\n';
    if (!p.criador.isEmpty())
        a += "/Creator " + TextoPdf(p.criador) + '\n';
    a += "/Producer " + TextoPdf(QStringLiteral("Qt " QT_VERSION_STR)) + '\n';
    const QByteArray data = DataPdf(QDateTime::currentDateTime());
    a += "/CreationDate " + data + "\n/ModDate " + data + "\n>>\nendobj\n";
    const qint64 posXref = tamanho + a.size();
    a += "xref\n" + QByteArray::number(novo) + " 1\n" + QByteArray::number(posObjeto).rightJustified(10, '0')
         + " 00000 n \n";
    a += "trailer\n<<\n/Size " + QByteArray::number(novo + 1) + "\n/Root " + raiz
         + "\n/Info " + QByteArray::number(novo) + " 0 R\n/Prev " + QByteArray::number(xrefAnterior) + '\n';
    // /ID [...] as it stands
    if (const qsizetype pi = trailer.indexOf("/ID"); pi >= 0) {
        const qsizetype ab = PularEspacos(trailer, pi + 3);
        const qsizetype fe = ab < trailer.size() && trailer[ab] == '[' ? trailer.indexOf(']', ab) : -1;
        if (fe > 0)
            a += trailer.sliced(pi, fe + 1 - pi).toByteArray() + '\n';
    }
    a += ">>\nstartxref\n" + QByteArray::number(posXref) + "\n%%EOF\n";
    *atualizacao = std::move(a);
    return true;
}

// Passes what the PDF writer writes on to the destination and keeps only its
// tail, from the last cross-reference table on: a long document is never
// held in memory.
class SaidaPdf : public QIODevice
{
public:
    explicit SaidaPdf(QIODevice *destino) : destino_(destino) { open(QIODevice::WriteOnly); }

    QByteArray cauda;
    qint64 total = 0;
    bool falhou = false;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 n) override
    {
        const qint64 escrito = destino_->write(dados, n);
        if (escrito != n) {
            falhou = true;
            return -1;
        }
        total += n;
        const QByteArrayView parte(dados, qsizetype(n));
        if (parte.startsWith("xref")) {
            cauda = parte.toByteArray();
            naTabela_ = true;
            return n;
        }
        cauda.append(parte);
        // Before the table only a little is kept, in case it comes in pieces.
        if (!naTabela_ && cauda.size() > 2 * kJanela)
            cauda.remove(0, cauda.size() - kJanela);
        return n;
    }

private:
    static constexpr qsizetype kJanela = 64 * 1024;
    QIODevice *destino_;
    bool naTabela_ = false;
};

bool EscreverPdf(const QList<TRelatorio *> &relatorios, QIODevice *destino, QString *erro)
{
    if (relatorios.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Não há nada para imprimir.");
        return false;
    }
    const PropriedadesDocumento props = relatorios.first()->Propriedades();
    SaidaPdf saida(destino);
    {
        QPdfWriter escritor(&saida);
        escritor.setResolution(1200);
        escritor.setTitle(props.titulo);
        escritor.setCreator(props.criador);
        escritor.setDocumentXmpMetadata(XmpDe(props));
        if (!ImprimirRelatorios(relatorios, &escritor, erro))
            return false;
    }
    if (saida.falhou)
        return false;     // the caller tells why
    QByteArray atualizacao;
    if (!AtualizacaoInformacoes(saida.cauda, saida.total - saida.cauda.size(), props, &atualizacao)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar as propriedades do documento PDF.");
        return false;
    }
    return destino->write(atualizacao) == atualizacao.size();
}

} // namespace

bool GravarInformacoesPdf(QByteArray &pdf, const PropriedadesDocumento &p)
{
    QByteArray atualizacao;
    if (!AtualizacaoInformacoes(pdf, 0, p, &atualizacao))
        return false;
    pdf += atualizacao;
    return true;
}

bool GerarPdf(const QList<TRelatorio *> &relatorios, QByteArray &pdf, QString *erro)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!EscreverPdf(relatorios, &buffer, erro))
        return false;
    buffer.close();
    pdf = std::move(bytes);
    return true;
}

bool GravarPdf(const QList<TRelatorio *> &relatorios, const QString &arquivo, QString *erro)
{
    // Written straight into the file, which replaces the old one only when
    // complete.
    QSaveFile f(arquivo);
    QString motivo;
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        ok = EscreverPdf(relatorios, &f, &motivo);
        if (!ok && !motivo.isEmpty()) {
            f.cancelWriting();
            if (erro)
                *erro = motivo;
            return false;
        }
    }
    if (!ok || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2. Verifique se o disco não está cheio "
                                   "e se a pasta pode ser gravada, e grave de novo.")
                        .arg(QFileInfo(arquivo).absoluteFilePath(), MotivoFalhaArquivo(f));
        return false;
    }
    return true;
}

QImage LerImagem(const QByteArray &dados)
{
    if (dados.isEmpty())
        return {};
    if (dados.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"))) {
        // With the format named and detection off, the reader goes straight
        // to the built-in PNG decoder instead of asking every plugin.
        QBuffer b;
        b.setData(dados);
        b.open(QIODevice::ReadOnly);
        QImageReader r(&b, "png");
        r.setAutoDetectImageFormat(false);
        QImage i = r.read();
        if (!i.isNull())
            return i;
    }
    return QImage::fromData(dados);
}
