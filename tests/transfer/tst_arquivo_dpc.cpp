// Transfer archives: writing and reading back, interchange with Info-ZIP,
// refusal of crafted archives (leaving nothing behind), the archive name and
// the signature list.

#include "tabelas_teste.h"
#include "transfer/arquivo_dpc.h"
#include "store/dados.h"
#include "text/lista_ini.h"
#include "transfer/paradox.h"
#include "zip_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace teste;

namespace {

// This password is used for every archive in these tests, and it has the masked CNPJ shape.
const QString kSenha = QStringLiteral("71.605.284/2317-92");

// Builds the allowed-name list from three table names; every extraction and verification here
// passes it.
QStringList Permitidos()
{
    return NomesPermitidosDpc({QStringLiteral("DadosCadastrais"), QStringLiteral("Prestacoes"),
                               QStringLiteral("OutrosAnexos")});
}

// A work folder like the one a backup packs.
void PrepararPasta(const QString &pasta)
{
    // DadosCadastrais gets the sample fields and 30 extra rows; Prestacoes gets a single row,
    // written with the opposite flag.
    QString erro;
    QVERIFY2(EscreverTabelaParadox(pasta, QStringLiteral("DadosCadastrais"), CamposAmostra(), LinhasAmostra(30),
                                   true, &erro),
             qPrintable(erro));
    QVERIFY2(EscreverTabelaParadox(pasta, QStringLiteral("Prestacoes"),
                                   {{QStringLiteral("IdPrestacao"), 'I', 0}, {QStringLiteral("Ano"), 'I', 0}},
                                   {{7, 2022}}, false, &erro),
             qPrintable(erro));
    // A 3 MiB incompressible attachment is written under a table's .MB name.
    QVERIFY(GravarTudo(QDir(pasta).filePath(QStringLiteral("OutrosAnexos.MB")), PdfFalso(3 * 1024 * 1024, 11)));
    // The signature list is given an accented institution name, so its encoding also goes through
    // the archive.
    QStringList sgn = TDados::ModeloAssinatura();
    DefinirValorLista(&sgn, QStringLiteral("Instituicao"), QStringLiteral("Associação Beneficente São José"));
    QVERIFY(GravarArquivoLista(QDir(pasta).filePath(QStringLiteral("Zelpa.sgn")), sgn, &erro));
}

// Hidden files and folders are listed too, sorted by name, so stray leftovers show up in
// comparisons.
QStringList Arquivos(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every entry of `arquivo` read back byte for byte, through our reader and
// (when installed) through Info-ZIP.
void ConferirEntradas(const QString &arquivo, const QList<EntradaDpc> &esperadas)
{
    // Separate folders keep the output of the two readers apart.
    QTemporaryDir nossa, infoZip;
    QStringList nomes;
    for (const EntradaDpc &e : esperadas)
        nomes << e.nome;
    QString erro;
    // Our reader extracts only the expected names and does not report what it extracted (nullptr).
    QVERIFY2(ExtrairArquivoDpc(arquivo, kSenha, nossa.path(), nomes, nullptr, &erro), qPrintable(erro));
    // Info-ZIP is used only when unzip is found on the PATH.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!unzip.isEmpty()) {
        QProcess extracao;
        // The flags are -qq for silence, -P for the password and -d for the target folder.
        extracao.start(unzip, {QStringLiteral("-qq"), QStringLiteral("-P"), kSenha, QStringLiteral("-d"),
                               infoZip.path(), arquivo});
        QVERIFY(extracao.waitForFinished(60000));
        QVERIFY2(extracao.exitCode() == 0, extracao.readAllStandardError().constData());
    }
    for (const EntradaDpc &e : esperadas) {
        // The sizes are compared first, since that mismatch is easier to read than a failed byte
        // comparison.
        QCOMPARE(LerTudo(nossa.filePath(e.nome)).size(), e.dados.size());
        QVERIFY2(LerTudo(nossa.filePath(e.nome)) == e.dados, qPrintable(e.nome));
        if (!unzip.isEmpty())
            QVERIFY2(LerTudo(infoZip.filePath(e.nome)) == e.dados, qPrintable(e.nome));
    }
}

// Stored entry: patches the uncompressed size recorded in the local and
// central headers of the first entry.
QByteArray MentirTamanho(QByteArray zip, quint32 tamanho)
{
    // Writes tamanho as four little-endian bytes at offset p.
    auto poe = [&](qsizetype p) {
        for (int i = 0; i < 4; ++i)
            zip[p + i] = char((tamanho >> (8 * i)) & 0xFF);
    };
    // These find the first local file header and the first central directory header by their
    // signatures.
    const qsizetype local = zip.indexOf("PK\x03\x04");
    const qsizetype central = zip.indexOf("PK\x01\x02");
    // The uncompressed size sits at offset 22 of a local header and at offset 24 of a central
    // header.
    poe(local + 22);
    poe(central + 24);
    return zip;
}

} // namespace

class TstArquivoDpc : public QObject
{
    Q_OBJECT

private slots:
    void idaEVolta();
    void infoZipLeNossoArquivo();
    void entradasEmBlocos_data();
    void entradasEmBlocos();
    void gravadorPorPartes();
    void gravadorInterrompido();
    void lemosArquivoDoInfoZip();
    void recusados_data();
    void recusados();
    void senhaErradaSempreDetectada();
    void nomesDesconhecidosIgnorados();
    void compactarPastaVazia();
    void nomeArquivo_data();
    void nomeArquivo();
    void listaAssinatura();
};

void TstArquivoDpc::idaEVolta()
{
    QTemporaryDir origem, saida, destino;
    PrepararPasta(origem.path());
    // The name follows the pattern that nomeArquivo checks for backups.
    const QString arquivo = saida.filePath(QStringLiteral("bk202212345678000199123456.dpc"));
    QString erro;
    QVERIFY2(CompactarPastaDpc(origem.path(), arquivo, kSenha, &erro), qPrintable(erro));
    // Only the finished archive remains in the output folder, with no temporary or partial file.
    QCOMPARE(Arquivos(saida.path()), QStringList{QStringLiteral("bk202212345678000199123456.dpc")});
    // Every entry encrypted with the traditional method, deflated.
    int codigo = 0;
    // libzip opens the archive read-only to inspect each entry's methods and name.
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo);
    QVERIFY(z);
    // There is one entry per file of the source folder.
    QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(Arquivos(origem.path()).size()));
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        QCOMPARE(zip_stat_index(z, zip_uint64_t(i), 0, &st), 0);
        QCOMPARE(int(st.encryption_method), ZIP_EM_TRAD_PKWARE);
        QCOMPARE(int(st.comp_method), ZIP_CM_DEFLATE);
        // Names are stored flat, with no folder part.
        QVERIFY(!QString::fromUtf8(st.name).contains(QLatin1Char('/')));
    }
    zip_discard(z);

    // A file already in the destination under another case is replaced.
    QVERIFY(GravarTudo(destino.filePath(QStringLiteral("PRESTACOES.DB")), "antigo"));
    QStringList extraidos;
    QVERIFY2(ExtrairArquivoDpc(arquivo, kSenha, destino.path(), Permitidos(), &extraidos, &erro), qPrintable(erro));
    // The listing equals the source's, so the upper-case PRESTACOES.DB no longer sits beside
    // Prestacoes.DB.
    QCOMPARE(Arquivos(destino.path()), Arquivos(origem.path()));
    QCOMPARE(extraidos.size(), Arquivos(origem.path()).size());
    for (const QString &n : Arquivos(origem.path()))
        QVERIFY2(LerTudo(origem.filePath(n)) == LerTudo(destino.filePath(n)), qPrintable(n));
    TabelaParadox t;
    // The extracted table must parse and return all the rows that were written.
    QVERIFY2(LerTabelaParadox(destino.filePath(QStringLiteral("DadosCadastrais.DB")), &t, &erro), qPrintable(erro));
    QCOMPARE(t.linhas.size(), LinhasAmostra(30).size());
}

void TstArquivoDpc::infoZipLeNossoArquivo()
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QSKIP("unzip (Info-ZIP) não está instalado");
    QTemporaryDir origem, saida, destino;
    PrepararPasta(origem.path());
    const QString arquivo = saida.filePath(QStringLiteral("pc202212345678000199654321.dpc"));
    QString erro;
    QVERIFY2(CompactarPastaDpc(origem.path(), arquivo, kSenha, &erro), qPrintable(erro));

    QProcess lista;
    // unzip -l must list every packed name.
    lista.start(unzip, {QStringLiteral("-l"), arquivo});
    QVERIFY(lista.waitForFinished(30000));
    QCOMPARE(lista.exitCode(), 0);
    const QString texto = QString::fromLocal8Bit(lista.readAllStandardOutput());
    for (const QString &n : Arquivos(origem.path()))
        QVERIFY2(texto.contains(n), qPrintable(texto));

    QProcess extracao;
    extracao.start(unzip, {QStringLiteral("-P"), kSenha, QStringLiteral("-d"), destino.path(), arquivo});
    QVERIFY(extracao.waitForFinished(60000));
    QVERIFY2(extracao.exitCode() == 0, extracao.readAllStandardError().constData());
    for (const QString &n : Arquivos(origem.path()))
        QVERIFY2(LerTudo(origem.filePath(n)) == LerTudo(destino.filePath(n)), qPrintable(n));

    // Info-ZIP also says the entries need the password.
    QProcess errada;
    // unzip -t with a wrong password must exit with a non-zero code.
    errada.start(unzip, {QStringLiteral("-t"), QStringLiteral("-P"), QStringLiteral("outra senha"), arquivo});
    QVERIFY(errada.waitForFinished(60000));
    QVERIFY(errada.exitCode() != 0);
}

// Entries from memory, deflated in blocks on several cores: block edges,
// empty entries and repetitive data must come back byte for byte, through
// Info-ZIP and through our own reader.
void TstArquivoDpc::entradasEmBlocos_data()
{
    // Each row lists entry sizes, with kBloco at 512 KiB.
    QTest::addColumn<QList<qsizetype>>("tamanhos");
    constexpr qsizetype kBloco = qsizetype(512) << 10;
    QTest::newRow("vazia e pequena") << QList<qsizetype>{0, 1, 100};
    // The sizes sit one below, at and one above a single block.
    QTest::newRow("no limite do bloco") << QList<qsizetype>{kBloco - 1, kBloco, kBloco + 1};
    QTest::newRow("vários blocos") << QList<qsizetype>{3 * kBloco + 7, 2 * kBloco};
}

void TstArquivoDpc::entradasEmBlocos()
{
    QFETCH(QList<qsizetype>, tamanhos);
    QList<EntradaDpc> entradas;
    for (int i = 0; i < tamanhos.size(); ++i) {
        // Half repetitive text (matches across block edges), half PDF-like bytes.
        QByteArray dados = QByteArray("Associação São José; ").toUpper().repeated(tamanhos[i] / 40 + 1)
                               .left(tamanhos[i] / 2);
        // The rest is filled with seeded bytes; for size 0 both parts are empty, and for size 1
        // the entry is just "%".
        dados += PdfFalso(tamanhos[i] - dados.size(), quint32(i + 3));
        // Entries are named T0.DB, T1.DB and so on, each capped at its requested size.
        entradas.append({QStringLiteral("T%1.DB").arg(i), dados.left(tamanhos[i])});
    }
    QTemporaryDir saida;
    const QString arquivo = saida.filePath(QStringLiteral("blocos.dpc"));
    QString erro;
    QVERIFY2(CompactarEntradasDpc(entradas, arquivo, kSenha, &erro), qPrintable(erro));
    ConferirEntradas(arquivo, entradas);
}

// Entries fed in pieces of every size, two of them at once (as a table's
// .DB and .MB are built together), some finished out of order: the archive
// keeps the order the entries were opened in and reads back byte for byte,
// through our reader and through Info-ZIP.
void TstArquivoDpc::gravadorPorPartes()
{
    constexpr qsizetype kBloco = qsizetype(512) << 10;
    // The piece sizes include 0, 1 and sizes around one and several blocks.
    const QList<qsizetype> pedacos = {1, 7, kBloco - 1, 2, kBloco, 3 * kBloco + 5, 100, 0, 40000};
    QList<EntradaDpc> esperadas;
    for (int i = 0; i < 3; ++i)
        esperadas.append({QStringLiteral("P%1.DB").arg(i), {}});
    QTemporaryDir saida, rascunho;
    const QString arquivo = saida.filePath(QStringLiteral("partes.dpc"));
    GravadorDpc g;
    // Blocks that must wait for an earlier entry are spilled to this scratch folder.
    g.definirPastaRascunho(rascunho.path());
    QString erro;
    QVERIFY2(g.abrir(arquivo, kSenha, &erro), qPrintable(erro));
    QList<int> k;
    for (const EntradaDpc &e : std::as_const(esperadas))
        k.append(g.novaEntrada(e.nome));
    // The last entry ends first; the first two grow side by side.
    QVERIFY(g.acrescentar(k[2], PdfFalso(12345, 99)) && g.terminar(k[2]));
    esperadas[2].dados = PdfFalso(12345, 99);
    for (int i = 0; i < pedacos.size(); ++i)
        for (int e = 0; e < 2; ++e) {
            // P0 gets incompressible pieces and P1 repetitive text, fed alternately, piece by
            // piece.
            QByteArray p = e == 0 ? PdfFalso(pedacos[i], quint32(i + 1))
                                  : QByteArray("Fundação ").repeated(pedacos[i] / 10 + 1).left(pedacos[i]);
            esperadas[e].dados += p;
            // The piece is copied into the expected data before being moved into the writer.
            QVERIFY(g.acrescentar(k[e], std::move(p)));
        }
    // The deflated blocks of the entries that must wait for the first one
    // are put aside on disk, not held.
    QTRY_VERIFY_WITH_TIMEOUT(!Arquivos(rascunho.path()).isEmpty(), 20000);
    // P1 finishes before P0, although P0 was opened first.
    QVERIFY(g.terminar(k[1]) && g.terminar(k[0]));
    QVERIFY2(g.concluir(&erro), qPrintable(erro));
    // Concluding must remove the ".parcial" file and empty the scratch folder.
    QVERIFY(!QFile::exists(arquivo + QStringLiteral(".parcial")));
    QVERIFY(Arquivos(rascunho.path()).isEmpty());

    QStringList nomes;
    for (const EntradaDpc &e : std::as_const(esperadas))
        nomes << e.nome;
    QStringList naOrdem;
    // naOrdem receives names in archive order, which must be P0, P1, P2 even though P2 finished
    // first.
    QVERIFY2(VerificarArquivoDpc(arquivo, kSenha, nomes, &naOrdem, &erro), qPrintable(erro));
    QCOMPARE(naOrdem, nomes);
    ConferirEntradas(arquivo, esperadas);
}

// A writer given up (an entry never finished, or no conclusion at all)
// leaves neither the archive nor its partial file.
void TstArquivoDpc::gravadorInterrompido()
{
    QTemporaryDir saida;
    const QString arquivo = saida.filePath(QStringLiteral("interrompido.dpc"));
    QString erro;
    {
        // This writer concludes with entry A.DB still open; concluir fails and names it.
        GravadorDpc g;
        QVERIFY2(g.abrir(arquivo, kSenha, &erro), qPrintable(erro));
        const int k = g.novaEntrada(QStringLiteral("A.DB"));
        QVERIFY(g.acrescentar(k, PdfFalso(3 << 20, 5)));
        QVERIFY(!g.concluir(&erro));
        QVERIFY2(erro.contains(QStringLiteral("A.DB")), qPrintable(erro));
    }
    // Once the writer is destroyed, the output folder is empty.
    QVERIFY(Arquivos(saida.path()).isEmpty());
    {
        GravadorDpc g;
        QVERIFY2(g.abrir(arquivo, kSenha, &erro), qPrintable(erro));
        const int k = g.novaEntrada(QStringLiteral("A.DB"));
        QVERIFY(g.acrescentar(k, PdfFalso(3 << 20, 5)));
        // A name climbing out of the folder is rejected with a negative index; this writer is then
        // destroyed without concluding.
        QVERIFY(g.novaEntrada(QStringLiteral("../fora")) < 0);
    }
    QVERIFY(Arquivos(saida.path()).isEmpty());
}

void TstArquivoDpc::lemosArquivoDoInfoZip()
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty())
        QSKIP("zip (Info-ZIP) não está instalado");
    QTemporaryDir origem, saida, destino;
    PrepararPasta(origem.path());
    const QString arquivo = saida.filePath(QStringLiteral("infozip.dpc"));
    // The flags are -9 for maximum compression, -j to store bare names and -P for the password.
    QStringList args{QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"), kSenha, arquivo};
    for (const QString &n : Arquivos(origem.path()))
        args << origem.filePath(n);
    QProcess p;
    p.start(zip, args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QString erro;
    QStringList extraidos;
    QVERIFY2(ExtrairArquivoDpc(arquivo, kSenha, destino.path(), Permitidos(), &extraidos, &erro), qPrintable(erro));
    for (const QString &n : Arquivos(origem.path()))
        QVERIFY2(LerTudo(origem.filePath(n)) == LerTudo(destino.filePath(n)), qPrintable(n));
}

using Montador = std::function<bool(const QString &caminho)>;
// A builder that writes a crafted archive at the given path and reports whether it managed to.
Q_DECLARE_METATYPE(Montador)
Q_DECLARE_METATYPE(LimitesArquivoDpc)

void TstArquivoDpc::recusados_data()
{
    QTest::addColumn<Montador>("montar");
    QTest::addColumn<LimitesArquivoDpc>("limites");
    QTest::addColumn<QString>("mensagem");

    const QByteArray senha = kSenha.toLatin1();
    const QByteArray bom("conteudo valido ");
    // A null password argument selects kSenha. QByteArray("") is not null, so it reaches CriarZip
    // as an empty password.
    auto com = [=](QList<Entrada> entradas, QByteArray s = QByteArray()) {
        const QByteArray sen = s.isNull() ? senha : s;
        return Montador([=](const QString &c) { return CriarZip(c, entradas, sen); });
    };
    const LimitesArquivoDpc padrao;
    LimitesArquivoDpc pequenos;
    // These limits allow 1000 bytes per entry and 1500 in total.
    pequenos.maximoPorEntrada = 1000;
    pequenos.maximoTotal = 1500;
    const QString nomeProibido = QStringLiteral("O arquivo contém um nome não permitido: ");
    const QString msgSenha = QStringLiteral("Senha incorreta ou arquivo danificado.");
    const QString msgDanificado = QStringLiteral("O arquivo está danificado ou não é um arquivo compactado válido.");

    // The message must carry the offending name; rows that expect only the prefix do not check the
    // name.
    QTest::newRow("subida de pasta") << com({{"Zelpa.sgn", bom}, {"../Prestacoes.DB", bom}}) << padrao
                                     << nomeProibido + QStringLiteral("../Prestacoes.DB");
    QTest::newRow("subida no fim") << com({{"Prestacoes.DB/..", bom}}) << padrao << nomeProibido;
    QTest::newRow("caminho absoluto") << com({{"/tmp/Prestacoes.DB", bom}}) << padrao << nomeProibido;
    QTest::newRow("subpasta") << com({{"dados/Prestacoes.DB", bom}}) << padrao << nomeProibido;
    QTest::newRow("barra invertida") << com({{"..\\Prestacoes.DB", bom}}) << padrao << nomeProibido;
    QTest::newRow("unidade") << com({{"C:Prestacoes.DB", bom}}) << padrao << nomeProibido;
    // The 3002-character name appears in the message cut to 80 characters plus an ellipsis.
    QTest::newRow("nome longo cortado na mensagem") << com({{QByteArray(3000, 'x') + "/a", bom}}) << padrao
                                                    << nomeProibido + QString(80, 'x') + QStringLiteral("…");
    // The size limit also applies to a name the program would otherwise ignore.
    QTest::newRow("nome desconhecido grande") << com({{"leiame.txt", QByteArray(1001, 'a')}}) << pequenos
                                              << QStringLiteral("grande demais: leiame.txt");
    // Names repeated under a different case are refused, and the second spelling is reported.
    QTest::newRow("nome repetido") << com({{"Prestacoes.DB", bom}, {"PRESTACOES.db", bom}}) << padrao
                                   << QStringLiteral("O arquivo contém um nome repetido: PRESTACOES.db");
    QTest::newRow("entrada grande") << com({{"Prestacoes.DB", QByteArray(1001, 'a')}}) << pequenos
                                    << QStringLiteral("O arquivo contém uma entrada grande demais: Prestacoes.DB");
    // Each entry fits under 1000 bytes, but 800 plus 800 exceeds the 1500 total.
    QTest::newRow("total grande") << com({{"Prestacoes.DB", QByteArray(800, 'a')}, {"Zelpa.sgn", QByteArray(800, 'b')}})
                                  << pequenos << QStringLiteral("excede o tamanho máximo");
    // The header says 100 bytes; inflating yields 1 MB: counted as read.
    QTest::newRow("tamanho declarado falso") << Montador([=](const QString &c) {
        // 1 MiB of zeros is written without a password, then the headers are patched to claim 100
        // bytes.
        return CriarZip(c, {{"Prestacoes.DB", QByteArray(1 << 20, '\0')}}, QByteArray())
               && GravarTudo(c, MentirTamanho(LerTudo(c), 100));
    }) << pequenos << QStringLiteral("grande demais");
    // Entries that inflate far beyond the archive's own size are refused as
    // they stream, before their bytes fill the destination's disk.
    LimitesArquivoDpc proporcao;
    // Even with pisoRazao at 1 MiB, 8 MiB of zeros still trips the ratio refusal.
    proporcao.pisoRazao = 1 << 20;
    QTest::newRow("inflação desproporcional") << com({{"Prestacoes.DB", QByteArray(8 << 20, '\0')}}) << proporcao
                                              << QStringLiteral("é mais de 200 vezes maior que o próprio arquivo");
    QTest::newRow("inflação desproporcional sem senha")
        << com({{"Prestacoes.DB", QByteArray(8 << 20, '\0')}}, QByteArray("")) << proporcao
        << QStringLiteral("é mais de 200 vezes maior que o próprio arquivo");
    // The archive is encrypted with another password, so the right one looks wrong.
    QTest::newRow("senha errada") << com({{"Prestacoes.DB", bom}}, "outra") << padrao << msgSenha;
    QTest::newRow("truncado") << Montador([=](const QString &c) {
        // About 5000 bytes are cut to the first 3000.
        return CriarZip(c, {{"Prestacoes.DB", PdfFalso(5000, 1)}}, senha) && GravarTudo(c, LerTudo(c).left(3000));
    }) << padrao << msgDanificado;
    QTest::newRow("só o diretório central perdido") << Montador([=](const QString &c) {
        // The zip is built, read back, and everything from the first central directory header
        // onward is dropped.
        const QByteArray z = (CriarZip(c, {{"Prestacoes.DB", PdfFalso(5000, 1)}}, senha), LerTudo(c));
        return GravarTudo(c, z.left(z.indexOf("PK\x01\x02")));
    }) << padrao << msgDanificado;
    QTest::newRow("dado alterado") << Montador([=](const QString &c) {
        if (!CriarZip(c, {{"Prestacoes.DB", PdfFalso(5000, 1)}}, senha))
            return false;
        QByteArray z = LerTudo(c);
        // Flipping one byte in the encrypted data is reported with the password message, not as
        // damage.
        z[200] = char(z[200] ^ 0x55);
        return GravarTudo(c, z);
    }) << padrao << msgSenha;
    QTest::newRow("bytes aleatórios") << Montador([](const QString &c) {
        // Random bytes carry no zip structure.
        return GravarTudo(c, PdfFalso(10000, 99));
    }) << padrao << msgDanificado;
    QTest::newRow("arquivo vazio") << Montador([](const QString &c) { return GravarTudo(c, QByteArray()); })
                                   << padrao << msgDanificado;
    QTest::newRow("sem entradas") << Montador([](const QString &c) {
        // A bare 22-byte end-of-central-directory record with zero entries.
        return GravarTudo(c, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    }) << padrao << QStringLiteral("O arquivo não contém dados.");
}

void TstArquivoDpc::recusados()
{
    QFETCH(Montador, montar);
    QFETCH(LimitesArquivoDpc, limites);
    QFETCH(QString, mensagem);
    QTemporaryDir saida, destino;
    const QString arquivo = saida.filePath(QStringLiteral("montado.dpc"));
    // The crafted archive must exist before the extraction is tried.
    QVERIFY(montar(arquivo));
    // What was in the destination stays as it was; nothing is added.
    QVERIFY(GravarTudo(destino.filePath(QStringLiteral("Prestacoes.DB")), "antigo"));
    QString erro;
    // The list is pre-filled so the test can see the failed call clear it.
    QStringList extraidos{QStringLiteral("x")};
    QVERIFY(!ExtrairArquivoDpc(arquivo, kSenha, destino.path(), Permitidos(), &extraidos, &erro, limites));
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
    QVERIFY(extraidos.isEmpty());
    QCOMPARE(Arquivos(destino.path()), QStringList{QStringLiteral("Prestacoes.DB")});
    QCOMPARE(LerTudo(destino.filePath(QStringLiteral("Prestacoes.DB"))), QByteArray("antigo"));
    // Nothing escaped above the output folder or into /tmp.
    QVERIFY(!QFile::exists(QDir(saida.path()).filePath(QStringLiteral("../Prestacoes.DB"))));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/Prestacoes.DB")));
    QStringList nomes;
    // Verification alone refuses the same archive under the same limits.
    QVERIFY(!VerificarArquivoDpc(arquivo, kSenha, Permitidos(), &nomes, &erro, limites));
}

void TstArquivoDpc::senhaErradaSempreDetectada()
{
    // About 1 in 256 wrong passwords passes the header check of the
    // traditional encryption; reading the entries whole still refuses them.
    QTemporaryDir saida, destino;
    const QString arquivo = saida.filePath(QStringLiteral("a.dpc"));
    QVERIFY(CriarZip(arquivo, {{"Prestacoes.DB", PdfFalso(3000, 2)}, {"Zelpa.sgn", QByteArray(500, 's')}},
                     kSenha.toLatin1()));
    // With about 1 in 256 passing the header check, 1500 tries should include several that get
    // past it. Every one must still fail with the exact message.
    for (int i = 0; i < 1500; ++i) {
        QString erro;
        QStringList nomes;
        const QString senha = QStringLiteral("senha errada %1").arg(i);
        QVERIFY2(!VerificarArquivoDpc(arquivo, senha, Permitidos(), &nomes, &erro), qPrintable(senha));
        QCOMPARE(erro, QStringLiteral("Senha incorreta ou arquivo danificado."));
    }
    QString erro;
    // A failed extraction leaves the destination empty, and the same folder then extracts with the
    // right password.
    QVERIFY(!ExtrairArquivoDpc(arquivo, QStringLiteral("senha errada 0"), destino.path(), Permitidos(), nullptr, &erro));
    QVERIFY(Arquivos(destino.path()).isEmpty());
    QVERIFY2(ExtrairArquivoDpc(arquivo, kSenha, destino.path(), Permitidos(), nullptr, &erro), qPrintable(erro));
}

void TstArquivoDpc::nomesDesconhecidosIgnorados()
{
    // Bare names the program does not know are left out and listed; the
    // known ones are extracted.
    QTemporaryDir saida, destino;
    const QString arquivo = saida.filePath(QStringLiteral("a.dpc"));
    // The 300-character unknown name is listed cut to 80 characters plus an ellipsis.
    const QByteArray longo(300, 'n');
    QVERIFY(CriarZip(arquivo, {{"Zelpa.sgn", "sgn"}, {"leiame.exe", "x"}, {longo, "y"}, {"Prestacoes.DB", "db"}},
                     kSenha.toLatin1()));
    QString erro;
    QStringList extraidos, ignorados;
    QVERIFY2(ExtrairArquivoDpc(arquivo, kSenha, destino.path(), Permitidos(), &extraidos, &erro, {}, &ignorados),
             qPrintable(erro));
    // Extracted names come in archive order, while the folder listing is sorted by name.
    QCOMPARE(extraidos, (QStringList{QStringLiteral("Zelpa.sgn"), QStringLiteral("Prestacoes.DB")}));
    QCOMPARE(ignorados, (QStringList{QStringLiteral("leiame.exe"), QString(80, 'n') + QStringLiteral("…")}));
    QCOMPARE(Arquivos(destino.path()), (QStringList{QStringLiteral("Prestacoes.DB"), QStringLiteral("Zelpa.sgn")}));
    // Verification reports the same two ignored names without being asked for the name list.
    QVERIFY(VerificarArquivoDpc(arquivo, kSenha, Permitidos(), nullptr, &erro, {}, &ignorados));
    QCOMPARE(ignorados.size(), 2);
}

void TstArquivoDpc::compactarPastaVazia()
{
    QTemporaryDir vazia, saida;
    QString erro;
    // An empty folder is refused with a message and no archive, and a missing folder is refused as
    // well.
    QVERIFY(!CompactarPastaDpc(vazia.path(), saida.filePath(QStringLiteral("x.dpc")), kSenha, &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(Arquivos(saida.path()).isEmpty());
    QVERIFY(!CompactarPastaDpc(saida.filePath(QStringLiteral("nao_existe")), saida.filePath(QStringLiteral("x.dpc")),
                               kSenha, &erro));
    QVERIFY(Arquivos(saida.path()).isEmpty());
}

void TstArquivoDpc::nomeArquivo_data()
{
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");

    // Only the digits of a masked CNPJ go into the name.
    QTest::newRow("backup com máscara") << "bk" << 2022 << "12.345.678/0001-99" << "123456"
                                        << "bk202212345678000199123456.dpc";
    QTest::newRow("entrega só dígitos") << "pc" << 2023 << "12345678000199" << "000000"
                                        << "pc202312345678000199000000.dpc";
    // A backup takes the digits there are; a delivery needs all 14.
    QTest::newRow("backup CNPJ curto") << "bk" << 2022 << "12.345.678/0001-9" << "123456"
                                       << "bk20221234567800019123456.dpc";
    // With no CNPJ, the name is just prefix, year and code.
    QTest::newRow("backup sem CNPJ") << "bk" << 2022 << "" << "123456" << "bk2022123456.dpc";
    QTest::newRow("entrega CNPJ curto") << "pc" << 2022 << "12.345.678/0001-9" << "123456" << "";
    QTest::newRow("entrega sem CNPJ") << "pc" << 2022 << "" << "123456" << "";
    QTest::newRow("entrega CNPJ longo") << "pc" << 2022 << "12.345.678/0001-999" << "123456" << "";
    QTest::newRow("entrega CNPJ com letras") << "pc" << 2022 << "12.345.678/0001-9X9" << "123456" << "";
    // Other prefixes, a 5-digit code and a 2-digit year are all refused.
    QTest::newRow("prefixo") << "xx" << 2022 << "12345678000199" << "123456" << "";
    QTest::newRow("código curto") << "bk" << 2022 << "12345678000199" << "12345" << "";
    QTest::newRow("ano") << "bk" << 22 << "12345678000199" << "123456" << "";
}

void TstArquivoDpc::nomeArquivo()
{
    QFETCH(QString, prefixo);
    QFETCH(int, ano);
    QFETCH(QString, cnpj);
    QFETCH(QString, codigo);
    QFETCH(QString, esperado);
    QString erro;
    QCOMPARE(NomeArquivoDpc(prefixo, ano, cnpj, codigo, &erro), esperado);
    // An error message is set exactly when no name is returned.
    QCOMPARE(erro.isEmpty(), !esperado.isEmpty());
    // The 14-digit message is checked only for delivery rows that fail because of the CNPJ, not
    // those with another bad field.
    if (esperado.isEmpty() && prefixo == QLatin1String("pc") && codigo.size() == 6 && ano > 1000)
        QVERIFY2(erro.contains(QStringLiteral("14 dígitos")), qPrintable(erro));
}

void TstArquivoDpc::listaAssinatura()
{
    // The model has 12 lines, and Retificadora starts at "0".
    QStringList sgn = TDados::ModeloAssinatura();
    QCOMPARE(sgn.size(), 12);
    QCOMPARE(ValorLista(sgn, QStringLiteral("Retificadora")), QStringLiteral("0"));
    DefinirValorLista(&sgn, QStringLiteral("ARQUIVO"), QStringLiteral("Prestação de Contas"));
    DefinirValorLista(&sgn, QStringLiteral("Instituicao"), QStringLiteral("Fundação Ação & Saúde = Vida"));
    DefinirValorLista(&sgn, QStringLiteral("Retificadora"), QStringLiteral("1"));
    DefinirValorLista(&sgn, QStringLiteral("Extra"), QStringLiteral("x"));
    QCOMPARE(sgn.size(), 13);
    QCOMPARE(sgn[1], QStringLiteral("Arquivo=Prestação de Contas"));

    const QByteArray bytes = GravarListaIni(sgn);
    // The bytes hold non-ASCII letters as single bytes and end lines with CRLF.
    QVERIFY(bytes.contains("[PRESTA\xC7\xC3O DE CONTAS]\r\n"));
    QVERIFY(bytes.contains("Arquivo=Presta\xE7\xE3o de Contas\r\n"));
    QVERIFY(bytes.endsWith("Extra=x\r\n"));
    // Reading the bytes back yields the same list, and lookup ignores case ("instituicao").
    const QStringList lida = LerListaIni(bytes);
    QCOMPARE(lida, sgn);
    QCOMPARE(ValorLista(lida, QStringLiteral("instituicao")), QStringLiteral("Fundação Ação & Saúde = Vida"));
    // A lookup scoped to a section finds the key only inside that section.
    QCOMPARE(ValorListaSecao(lida, QStringLiteral("Prestação de Contas"), QStringLiteral("Retificadora")),
             QStringLiteral("1"));
    // The flag is pre-set to true so the test can see a missing section clear it.
    bool achou = true;
    QVERIFY(ValorListaSecao(lida, QStringLiteral("ASSINATURA DE ARQUIVO DE PRESTACAO DE CONTAS"),
                            QStringLiteral("Retificadora"), &achou).isEmpty());
    QVERIFY(!achou);
    ValorLista(lida, QStringLiteral("Inexistente"), &achou);
    QVERIFY(!achou);
    // Unix line ends and a final line without end are read the same way.
    QCOMPARE(LerListaIni("[A]\nChave=1\nOutra=2"),
             (QStringList{QStringLiteral("[A]"), QStringLiteral("Chave=1"), QStringLiteral("Outra=2")}));

    QTemporaryDir dir;
    QString erro;
    QVERIFY(GravarArquivoLista(dir.filePath(QStringLiteral("Zelpa.sgn")), sgn, &erro));
    QStringList doArquivo;
    QVERIFY(LerArquivoLista(dir.filePath(QStringLiteral("Zelpa.sgn")), &doArquivo, &erro));
    QCOMPARE(doArquivo, sgn);
    // A 100000-byte file is refused by the reader, and so is a missing one.
    QVERIFY(GravarTudo(dir.filePath(QStringLiteral("grande.sgn")), QByteArray(100000, 'a')));
    QVERIFY(!LerArquivoLista(dir.filePath(QStringLiteral("grande.sgn")), &doArquivo, &erro));
    QVERIFY(!LerArquivoLista(dir.filePath(QStringLiteral("nada.sgn")), &doArquivo, &erro));
}

QTEST_GUILESS_MAIN(TstArquivoDpc)
#include "tst_arquivo_dpc.moc"
