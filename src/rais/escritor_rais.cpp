/*
 * Serializes a declaration into fixed-width record lines, each followed by CRLF: a header record,
 * then each establishment record followed by its employment records, then optionally a totals
 * record. Linha holds one record as blanks plus one bit per byte, so the first field put at a
 * position wins. inicio fills the prefix every record shares, escreverCampos walks the field
 * tables and formatar turns each column value into bytes. One sequence counter runs across all
 * records in the order they are written.
 */
#include "rais/escritor_rais.h"

#include "text/texto.h"

#include <QBitArray>
#include <QDate>

#include <cmath>

// Thresholds are checked from newest to oldest, so 2010 fails 2012, passes 2006 and gives De2006;
// any year before 2003, 0 included, gives Antigo.
LayoutRais LayoutRaisDoAno(int ano)
{
    if (ano >= 2012)
        return LayoutRais::Recente;
    if (ano >= 2006)
        return LayoutRais::De2006;
    if (ano >= 2003)
        return LayoutRais::De2003;
    return LayoutRais::Antigo;
}

namespace {

using T = TipoCampoRais;

// A record line: blanks, with fields put at 1-based positions; a field never
// overwrites one put before it.
class Linha
{
public:
    // The line starts as tamanho blanks with every position marked unused.
    explicit Linha(int tamanho) : bytes_(tamanho, ' '), usados_(tamanho) {}

    // True only when the whole 1-based span pos..pos+largura-1 lies inside the line and none of it
    // is used; pos 0 or a span past the end gives false.
    bool livre(int pos, int largura) const
    {
        for (int i = pos - 1; i < pos - 1 + largura; ++i)
            if (i < 0 || i >= bytes_.size() || usados_.testBit(i))
                return false;
        return true;
    }
    // Bytes past the line end are dropped; used marks are not checked here, and with marcar false
    // the bytes are written but stay free for later fields.
    void por(int pos, const QByteArray &texto, bool marcar = true)
    {
        for (int i = 0; i < texto.size() && pos - 1 + i < bytes_.size(); ++i) {
            bytes_[pos - 1 + i] = texto[i];
            if (marcar)
                usados_.setBit(pos - 1 + i);
        }
    }
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    QBitArray usados_;
};

// Negative values become 0 and the digits are zero-padded on the left, so numero(42, 6) gives
// "000042".
QByteArray numero(qint64 n, int largura)
{
    return QByteArray::number(n < 0 ? 0 : n).rightJustified(largura, '0', true);
}

// A valid date's length comes from the format alone; a missing or invalid date becomes largura
// zeros.
QByteArray data(const QVariant &v, const char *formato, int largura)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QLatin1String(formato)).toLatin1() : QByteArray(largura, '0');
}

QByteArray formatar(const CampoRais &c, const QVariantMap &dados, int largura)
{
    // A field with no column reads an empty QVariant, so it comes out as blanks or zeros.
    const QVariant v = c.coluna ? dados.value(QString::fromLatin1(c.coluna)) : QVariant();
    switch (c.tipo) {
    case T::Texto:
        return ParaWin1252(v.toString()).leftJustified(largura, ' ', true);
    case T::Inteiro:
    case T::Real:
        // Both kinds are rounded half away from zero, so 2.5 is written as 3.
        return numero(qint64(std::llround(v.toDouble())), largura);
    case T::Dinheiro:
        return numero(Centavos(v.toDouble()), largura);
    case T::Data:
        return data(v, "ddMMyyyy", largura);
    case T::DiaMes:
        return data(v, "ddMM", largura);
    case T::GrauInstrucao:
        // A one-character field keeps the text itself; wider fields take the numeric code.
        return largura == 1 ? ParaWin1252(v.toString()).leftJustified(1, ' ', true)
                            : numero(CodigoDeGrauInstrucao(v.toString()), largura);
    case T::Porte:
        // Porte ignores its own column: Microempresa "1" wins, then EmpresaPeqPorte "1", else "0";
        // only one byte is written and the rest of the field stays blank.
        return dados.value(QStringLiteral("Microempresa")).toString() == u"1"      ? "1"
               : dados.value(QStringLiteral("EmpresaPeqPorte")).toString() == u"1" ? "2"
                                                                                    : "0";
    case T::AnoBase:
    case T::Pular:
        break;
    }
    return QByteArray(largura, ' ');
}

void escreverCampos(Linha &linha, const QList<CampoRais> &campos, const FormatoRais &f, const QVariantMap &dados)
{
    // cursor is the end of the last applicable field, and PosicaoCampoRais may place a field
    // there; skipped Pular and AnoBase fields and occupied spans still move it, so later positions
    // stay aligned.
    int cursor = 1;
    for (const CampoRais &c : campos) {
        if (!CampoRaisAplica(c, f))
            continue;
        const int largura = LarguraCampoRais(c, f);
        const int pos = PosicaoCampoRais(c, f, cursor);
        cursor = pos + largura;
        // A span touching any used byte, such as the prefix from inicio, is skipped whole.
        if (c.tipo == T::Pular || c.tipo == T::AnoBase || !linha.livre(pos, largura))
            continue;
        linha.por(pos, formatar(c, dados, largura));
    }
}

void inicio(Linha &l, int sequencia, const QString &cnpj, const QString &prefixo, char tipo)
{
    // Sequence, CNPJ, prefix and record type fill bytes 1 to 23 and are marked used, so no table
    // field can overwrite them.
    l.por(1, numero(sequencia, 6));
    l.por(7, ParaWin1252(cnpj).leftJustified(14, ' ', true));
    l.por(21, ParaWin1252(prefixo).leftJustified(2, ' ', true));
    l.por(23, QByteArray(1, tipo));
}

} // namespace

QByteArray EscreverDeclaracaoRais(const DeclaracaoRaisEscrita &d)
{
    FormatoRais f;
    f.layout = d.layout;
    f.ctpsLonga = d.ctpsLonga;
    f.deslocamento = d.layout == LayoutRais::Recente || d.layout == LayoutRais::De2006 ? 2 : 0;
    f.ano = QString::number(d.ano);
    // Compact formats apply the 2012 rules whatever the base year.
    f.anoRegras = f.compacto() ? 2012 : d.ano;
    const int tamanho = f.compacto() ? 428 : 540;

    QByteArray saida;
    int sequencia = 0;
    auto terminar = [&](const Linha &l) {
        saida += l.bytes();
        saida += "\r\n";
    };

    Linha cab(tamanho);
    // The header always carries sequence 1, the responsible's CNPJ, prefix "00" and type '0'.
    inicio(cab, ++sequencia, d.cnpj, QStringLiteral("00"), '0');
    if (d.ctpsLonga)
        cab.por(337, "G1");
    else if (f.compacto())
        cab.por(338, "G14");
    terminar(cab);

    int vinculos = 0;
    for (const auto &e : d.estabelecimentos) {
        Linha l(tamanho);
        const QString cnpj = e.dados.value(QStringLiteral("CNPJ")).toString();
        inicio(l, ++sequencia, cnpj, e.dados.value(QStringLiteral("Prefixo")).toString(), '1');
        escreverCampos(l, CamposEstabelecimentoRais(), f, e.dados);
        // The base year goes at the format's position after the fields and is not marked; a year
        // of 0 is written "0000".
        l.por(f.posicaoAno(), QByteArray::number(d.ano).rightJustified(4, '0'), false);
        terminar(l);
        for (const QVariantMap &v : e.vinculos) {
            Linha b(tamanho);
            // An employment record missing CNPJ or Prefixo takes its establishment's.
            inicio(b, ++sequencia, v.value(QStringLiteral("CNPJ"), cnpj).toString(),
                   v.value(QStringLiteral("Prefixo"), e.dados.value(QStringLiteral("Prefixo"))).toString(), '2');
            escreverCampos(b, CamposVinculoRais(), f, v);
            terminar(b);
            ++vinculos;
        }
    }
    if (d.totais) {
        Linha t(tamanho);
        inicio(t, ++sequencia, d.cnpj, QStringLiteral("00"), '9');
        // Six digits each: 5 establishments and 1000 employment records give "000005" and
        // "001000".
        t.por(24, numero(d.estabelecimentos.size(), 6));
        t.por(30, numero(vinculos, 6));
        terminar(t);
    }
    return saida;
}
