/*
 * Fuzz targets that take raw input bytes and return an empty string when every expectation holds,
 * or otherwise a text naming the one that broke. The Paradox target splits its input with a
 * four-byte length prefix, the form JuntarParadox builds. It reads the table, writes it back,
 * rereads the result and compares canonical text forms of the tables. The archive and
 * configuration targets write their input to a scratch folder that is created once per process
 * through `rascunho()` and reused. The RTF, CSV, RAIS and paste targets check round trips, field
 * counts, the bounds of what was read, and the shape of their refusals.
 */
#include "alvos.h"

#include "print/rtf.h"
#include "rais/leitor_rais.h"
#include "store/configuracao.h"
#include "text/csv.h"
#include "text/entrada.h"
#include "transfer/arquivo_dpc.h"
#include "transfer/paradox.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cmath>

namespace {

// One scratch folder per process, emptied for each input. In memory where
// the system offers it (/dev/shm): the writes and the sync of a saved file
// then cost no disk time, which was most of each run on a disk folder.
// ZELPA_FUZZ_RASCUNHO names another parent folder (to compare).
QString pastaRascunho()
{
    // When this variable is set, its value is used as given and /dev/shm is not considered.
    const QString pedida = qEnvironmentVariable("ZELPA_FUZZ_RASCUNHO");
    if (!pedida.isEmpty())
        return pedida;
    // Without a writable /dev/shm the system temporary folder is used.
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

const QString &rascunho()
{
    // Static, so it is created on the first call and removed by the QTemporaryDir destructor at
    // process exit. The XXXXXX part is replaced with random characters.
    static QTemporaryDir dir(pastaRascunho() + QStringLiteral("/zelpa-fuzz-XXXXXX"));
    static const QString caminho = dir.path();
    return caminho;
}

bool gravar(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    // Returns false when the open fails or when fewer bytes are written than given.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Turns a value into text so that two tables can be compared as plain strings.
QString descrever(const QVariant &v)
{
    // Empty text and NULL are the same value to the program.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QStringLiteral("∅");
    // 17 significant digits are enough to tell any two doubles apart, and NaN gets a fixed
    // spelling.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return std::isnan(d) ? QStringLiteral("nan") : QString::number(d, 'g', 17);
    }
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    // The type name is part of the text, so the integer 1 and the text "1" do not compare equal.
    return QStringLiteral("%1:%2").arg(v.typeName(), v.toString());
}

// Columns, then rows in order; `semColuna` leaves one column's values out
// and sorts the rows (the writer numbers NULL autoinc values and orders the
// rows by key, so the rows are compared as a set without that column).
// `comoConjunto` sorts the rows too: a keyed table is written in the order
// of its encoded keys (dates, texts, numbers alike).
QString descrever(const TabelaParadox &t, int semColuna = -1, bool comoConjunto = false)
{
    QString s;
    for (const CampoParadox &c : t.campos)
        s += QStringLiteral("%1/%2/%3;").arg(c.nome).arg(c.tipo).arg(c.tamanho);
    QStringList linhas;
    for (const QVariantList &l : t.linhas) {
        QString d;
        for (int i = 0; i < l.size(); ++i)
            d += (i == semColuna ? QStringLiteral("*") : descrever(l[i])) + QLatin1Char('|');
        linhas << d;
    }
    if (semColuna >= 0 || comoConjunto)
        linhas.sort();
    return s + QLatin1Char('\n') + linhas.join(QLatin1Char('\n'));
}

} // namespace

// Builds the input layout FuzzParadox reads: the db size as four little-endian bytes, then the db
// bytes, then the mb bytes. A 300-byte db gives the prefix 2C 01 00 00.
QByteArray JuntarParadox(const QByteArray &db, const QByteArray &mb)
{
    QByteArray r(4, '\0');
    const quint32 n = quint32(db.size());
    for (int i = 0; i < 4; ++i)
        r[i] = char((n >> (8 * i)) & 0xFF);
    return r + db + mb;
}

QString FuzzParadox(const QByteArray &entrada)
{
    if (entrada.size() < 4)
        return {};
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n |= quint32(quint8(entrada[i])) << (8 * i);
    // The length is clamped to the bytes that are present. With a 10-byte input and a prefix of
    // 100, db gets the 6 remaining bytes and mb is empty.
    const QByteArray db = entrada.mid(4, qsizetype(std::min<quint32>(n, quint32(entrada.size() - 4))));
    const QByteArray mb = entrada.mid(4 + db.size());
    TabelaParadox t;
    QString erro;
    // A refusal passes only when its message starts with the damaged-table prefix.
    if (!LerTabelaParadoxDeBytes(db, mb.isEmpty() ? nullptr : &mb, &t, &erro)) {
        if (!erro.startsWith(QStringLiteral("Arquivo de tabela danificado: ")))
            return QStringLiteral("recusa sem a mensagem de tabela danificada: ") + erro;
        return {};
    }
    // What was read is written back; when the writer takes it, reading the
    // result gives the same columns and rows.
    ArquivosParadox saida;
    // A table the writer refuses ends the case without a complaint.
    if (!MontarTabelaParadox(t.nome.isEmpty() ? QStringLiteral("Fuzz") : t.nome, t.campos, t.linhas,
                             t.camposChave > 0, &saida, &erro))
        return {};
    TabelaParadox volta;
    if (!LerTabelaParadoxDeBytes(saida.db, saida.mb.isEmpty() ? nullptr : &saida.mb, &volta, &erro))
        return QStringLiteral("a tabela gravada não foi relida: ") + erro;
    TabelaParadox esperado = t;
    // The writer gives a formatted memo at least one byte of leader, as the
    // archives have always carried it.
    for (CampoParadox &c : esperado.campos)
        if (c.tipo == 'F' && c.tamanho == 0)
            c.tamanho = 1;
    // For a keyed table the expected rows are ordered by the integer value of their first column,
    // so keys 3, 1, 2 become 1, 2, 3. The stable sort keeps rows with equal keys in their input
    // order.
    if (t.camposChave > 0)
        std::stable_sort(esperado.linhas.begin(), esperado.linhas.end(), [](const QVariantList &a, const QVariantList &b) {
            return a.value(0).toLongLong() < b.value(0).toLongLong();
        });
    // Finds the first autoincrement column that holds a NULL in any row. The loop stops at that
    // column, and only that column is masked in the comparison.
    int autoNulo = -1;
    for (int c = 0; c < t.campos.size() && autoNulo < 0; ++c)
        if (t.campos[c].tipo == '+')
            for (const QVariantList &l : t.linhas)
                if (l.value(c).isNull())
                    autoNulo = c;
    const bool comChave = t.camposChave > 0;
    const QString a = descrever(esperado, autoNulo, comChave), b = descrever(volta, autoNulo, comChave);
    // The reread passes if it matches either the adjusted expectation or the table as first read.
    if (a != b && descrever(t, autoNulo, comChave) != b) {
        const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
        int i = 0;
        while (i < la.size() && i < lb.size() && la[i] == lb[i])
            ++i;
        return QStringLiteral("a tabela relida difere da gravada na linha %1: [%2] [%3]")
            .arg(i).arg(la.value(i).left(300), lb.value(i).left(300));
    }
    return {};
}

QString FuzzArquivo(const QByteArray &entrada)
{
    const QString arquivo = rascunho() + QStringLiteral("/caso.dpc");
    const QString destino = rascunho() + QStringLiteral("/destino");
    // Clears whatever the previous input left, so every file found afterwards comes from this
    // case.
    QDir(destino).removeRecursively();
    if (!gravar(arquivo, entrada))
        return QStringLiteral("rascunho sem gravação");
    LimitesArquivoDpc limites;
    // 4 << 20 is 4 MiB per entry, and 8 << 20 is 8 MiB in total.
    limites.maximoPorEntrada = 4 << 20;
    limites.maximoTotal = 8 << 20;
    const QStringList permitidos = NomesPermitidosDpc({QStringLiteral("Prestacoes"), QStringLiteral("DadosCadastrais"),
                                                       QStringLiteral("DadosRAIS2")});
    QStringList extraidos;
    QString erro;
    QString falha;
    if (ExtrairArquivoDpc(arquivo, QStringLiteral("71.605.284/2317-92"), destino, permitidos, &extraidos, &erro,
                          limites)) {
        // Hidden files are counted too, so an extracted dot-file must also appear in the reported
        // list.
        const QStringList presentes = QDir(destino).entryList(QDir::Files | QDir::Hidden);
        if (presentes.size() != extraidos.size())
            falha = QStringLiteral("arquivos extraídos diferentes dos informados");
        // The tables of an accepted archive go through the table reader.
        for (const QString &nome : presentes) {
            if (!nome.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
                continue;
            TabelaParadox t;
            QString e;
            if (!LerTabelaParadox(QDir(destino).filePath(nome), &t, &e)
                && !e.startsWith(QStringLiteral("Arquivo de tabela danificado: ")))
                falha = QStringLiteral("recusa de tabela sem a mensagem de tabela danificada: ") + e;
        }
    } else if (erro.isEmpty()) {
        // A refused archive must give a message, leave the destination empty and keep the message
        // to 2000 characters. The first of these checks that fails is the one reported.
        falha = QStringLiteral("recusa sem mensagem");
    } else if (!QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) {
        falha = QStringLiteral("arquivo recusado deixou arquivos no destino");
    } else if (erro.size() > 2000) {
        falha = QStringLiteral("mensagem longa demais");
    }
    QDir(destino).removeRecursively();
    return falha;
}

QString FuzzRtf(const QByteArray &entrada)
{
    QTextDocument doc;
    // The result of reading arbitrary input is not checked. The read and TextoSimplesRtf only have
    // to return.
    LerRtf(entrada, &doc);
    TextoSimplesRtf(entrada);
    const QByteArray escrito = EscreverRtf(&doc);
    QTextDocument volta;
    // Whatever the program wrote must read back as ok, with no warnings and with the same plain
    // text.
    const ResultadoRtf r = LerRtf(escrito, &volta);
    if (!r.ok || !r.avisos.isEmpty())
        return QStringLiteral("o RTF escrito pelo programa não foi relido sem avisos");
    QString a = doc.toPlainText(), b = volta.toPlainText();
    // Object replacement characters are dropped from both texts, so embedded objects do not take
    // part in the comparison.
    a.remove(QChar::ObjectReplacementCharacter);
    b.remove(QChar::ObjectReplacementCharacter);
    if (a != b)
        return QStringLiteral("o texto mudou ao escrever e reler");
    return {};
}

QString FuzzCsv(const QByteArray &entrada)
{
    TabelaCsv t;
    QString erro;
    // The input is decoded as UTF-8. A refusal that carries a message is accepted, and one without
    // a message is a failure.
    if (!LerCsv(QString::fromUtf8(entrada), t, &erro))
        return erro.isEmpty() ? QStringLiteral("recusa sem mensagem") : QString();
    for (const QStringList &l : t.linhas)
        if (l.size() != t.cabecalho.size())
            return QStringLiteral("linha com número de campos diferente do cabeçalho");
    return {};
}

QString FuzzConfiguracao(const QByteArray &entrada)
{
    const QString arquivo = rascunho() + QStringLiteral("/Zelpa.cfg");
    if (!gravar(arquivo, entrada))
        return QStringLiteral("rascunho sem gravação");
    Configuracao c;
    if (!c.Carregar(arquivo))
        return c.Erro().isEmpty() ? QStringLiteral("recusa sem mensagem") : QString();
    // A setting changed and saved is read back, and the other lines stay.
    const QString antes = c.Valor(QStringLiteral("DatabasePath"));
    c.DefinirValor(QStringLiteral("Estado"), QStringLiteral("RJ"));
    QString erro;
    if (!c.Salvar(&erro))
        return QStringLiteral("não gravou: ") + erro;
    Configuracao volta;
    if (!volta.Carregar(arquivo))
        return QStringLiteral("o arquivo gravado não foi relido: ") + volta.Erro();
    if (volta.Valor(QStringLiteral("Estado")) != QLatin1String("RJ"))
        return QStringLiteral("a chave gravada não foi relida");
    if (volta.Valor(QStringLiteral("DatabasePath")) != antes)
        return QStringLiteral("outra chave mudou ao gravar");
    return {};
}

QString FuzzRais(const QByteArray &entrada)
{
    if (entrada.size() < 2)
        return {};
    // The year comes from the first two bytes read as little-endian, modulo 56, giving 1990 to
    // 2045. The bytes 0x10 0x00 give 16 and the year 2006.
    const int ano = 1990 + (quint8(entrada[0]) | quint8(entrada[1]) << 8) % 56;
    const LeituraRais l = LerDeclaracaoRais(entrada.mid(2), ContextoRais{QStringLiteral("12.345.678/0001-95"), ano});
    // A refusal must keep no establishments and must give a message of at most 2000 characters.
    if (!l.ok()) {
        if (!l.estabelecimentos.isEmpty())
            return QStringLiteral("arquivo recusado com estabelecimentos lidos");
        if (l.mensagem.isEmpty())
            return QStringLiteral("recusa sem mensagem");
        if (l.mensagem.size() > 2000)
            return QStringLiteral("mensagem longa demais");
        return {};
    }
    // The reader may not return more establishments or links than the record counts it reports for
    // the file.
    if (l.estabelecimentos.size() > l.registrosEstabelecimento || l.totalVinculos() > l.registrosVinculo)
        return QStringLiteral("mais registros lidos que os do arquivo");
    for (const EstabelecimentoRais &e : l.estabelecimentos) {
        // Every accepted establishment's CNPJ must begin with the digits that open the context's
        // string.
        if (!e.valor(u"CNPJ").toString().startsWith(u"12345678"))
            return QStringLiteral("estabelecimento de outra entidade aceito");
        for (const RegistroRais &v : e.vinculos) {
            if (v.linha <= e.linha)
                return QStringLiteral("vínculo antes do seu estabelecimento");
            for (const QVariant &x : v.valores)
                if ((x.metaType().id() == QMetaType::QDate && !x.toDate().isValid())
                    || (x.metaType().id() == QMetaType::Double && !std::isfinite(x.toDouble())))
                    return QStringLiteral("data inválida ou número não finito aceito");
        }
    }
    return {};
}

QString FuzzColagem(const QByteArray &entrada)
{
    // First byte: how many columns (1 to 8); then one byte per column: its
    // kind and, for text, its width (0 = no limit); the rest is the text.
    if (entrada.isEmpty())
        return {};
    // Gives 1 to 8 columns: a first byte of 10 gives 10 % 8 + 1 = 3.
    const int n = quint8(entrada[0]) % 8 + 1;
    if (entrada.size() < 1 + n)
        return {};
    QList<ColunaColagem> colunas;
    for (int i = 0; i < n; ++i) {
        const quint8 b = quint8(entrada[1 + i]);
        // The kind is b % 5 and the width is (b / 5 % 12) * 5, which ranges from 0 to 55 in steps
        // of 5. For b = 37 that is kind 2 and width 35.
        colunas << ColunaColagem{QStringLiteral("C%1").arg(i + 1), TipoColado(b % 5), b / 5 % 12 * 5};
    }
    const QString texto = QString::fromUtf8(entrada.mid(1 + n));
    // The list starts with one empty row, so the check below can see whether a refused paste
    // touched it.
    QList<LinhaColada> linhas{LinhaColada{}};
    QString erro;
    if (!LerColagem(texto, colunas, &linhas, &erro)) {
        if (erro.isEmpty())
            return QStringLiteral("recusa sem mensagem");
        if (erro.size() > 500)
            return QStringLiteral("mensagem longa demais (%1 caracteres)").arg(erro.size());
        if (linhas.size() != 1 || !linhas[0].valores.isEmpty())
            return QStringLiteral("colagem recusada devolveu linhas");
        return {};
    }
    // Every \n and every \r counts as a break, so "\r\n" counts twice. The text "a\nb" allows at
    // most 2 rows.
    const qsizetype quebras = texto.count(QLatin1Char('\n')) + texto.count(QLatin1Char('\r'));
    if (linhas.size() > quebras + 1)
        return QStringLiteral("mais linhas que quebras de linha");
    for (const LinhaColada &l : linhas) {
        if (l.valores.size() != n)
            return QStringLiteral("linha com número de valores diferente das colunas");
        for (int k = 0; k < n; ++k) {
            const QVariant &v = l.valores[k];
            // A NULL value is accepted for every kind of column.
            if (v.isNull())
                continue;
            const ColunaColagem &c = colunas[k];
            bool certo = false;
            switch (c.tipo) {
            case TipoColado::Texto: {
                const QString t = v.toString();
                QString adequado;
                // Text must be a QString, fit the width unless the width is 0, and come back
                // unchanged from AdequarWin1252.
                certo = v.typeId() == QMetaType::QString && (c.largura == 0 || t.size() <= c.largura)
                        && AdequarWin1252(t, &adequado) && adequado == t;
                break;
            }
            case TipoColado::Inteiro:
            case TipoColado::Curto: {
                // Both integer kinds must hold a LongLong within the limits of their kind.
                const LimitesInteiro lim = c.tipo == TipoColado::Curto ? kLimitesCurto : kLimitesLongo;
                certo = v.typeId() == QMetaType::LongLong && v.toLongLong() >= lim.minimo && v.toLongLong() <= lim.maximo;
                break;
            }
            case TipoColado::Real:
                certo = v.typeId() == QMetaType::Double && std::isfinite(v.toDouble());
                break;
            case TipoColado::Data:
                certo = v.typeId() == QMetaType::QDate && v.toDate().isValid();
                break;
            }
            // The column is numbered from 1, and the value is shown cut to 80 characters.
            if (!certo)
                return QStringLiteral("valor fora do tipo da coluna %1: %2").arg(k + 1).arg(v.toString().left(80));
        }
    }
    return {};
}
