// Backup, restore, previous-year recovery, totals and clearing of statements.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "text/texto.h"
#include "transfer/arquivo_dpc.h"
#include "transfer/copia.h"
#include "text/lista_ini.h"
#include "transfer/paradox.h"
#include "zip_teste.h"

#include <QRegularExpression>

#include <QDir>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {

const QString kSenha = QStringLiteral("71.605.284/2317-92");

// A small chart of our own in plan years 2013 and 2017, so the tests do not
// depend on the shipped charts.
void planoDeTeste(BancoTeste &b)
{
    struct C { const char *id, *nome; int mult; const char *igual; const char *seq; };
    const C contas[] = {
        {"01.", "ATIVO", 1, "", "T01"},
        {"01.01.", "Circulante", 2, "", "T01.01"},
        {"01.01.01", "Disponível", 3, "", "T01.01.01"},
        {"01.01.01.01", "Caixa", 4, "", "T01.01.01.01"},
        {"01.01.01.02", "Bancos", 4, "", "T01.01.01.02"},
        {"01.01.01.03", "(-) Provisão", 4, "", "T01.01.01.03"},
        {"02.", "PASSIVO", 1, "14.", "T02"},
        {"02.01.01.01", "Fornecedores", 4, "", "T02.01.01.01"},
        {"06.01.01.01", "Patrimônio inicial", 4, "", "T06.01"},
        {"06.08.01.01", "Patrimônio final", 4, "", "T06.08"},
        // a mirror target is a posting account: a total would be recomputed
        // by its own statement
        {"14.", "Patrimônio (espelho)", 4, "", "T14"},
    };
    for (int ano : {2013, 2017})
        for (const C &c : contas)
            QVERIFY(Executar(b.db(), QStringLiteral("INSERT OR REPLACE INTO PlanoDemonstrativos (IdConta, Ano, NomeConta, "
                                                    "Multiplicador, IdContaIgual, Sequencia) VALUES (:i, :a, :n, :m, :g, :s)"),
                             {{"i", c.id}, {"a", ano}, {"n", c.nome}, {"m", c.mult},
                              {"g", QString::fromLatin1(c.igual).isEmpty() ? QVariant() : QVariant(c.igual)}, {"s", c.seq}}));
}

// A value for any column, different per row, with accents, zeros and NULLs.
QVariant valorExemplo(const Coluna &c, int linha)
{
    if (linha % 5 == 4 && c.tipo != TipoColuna::AutoInc)
        return {};                                  // some NULLs
    switch (c.tipo) {
    case TipoColuna::AutoInc: return {};
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: return linha % 3 == 0 ? 0 : linha * 7 + 1;
    case TipoColuna::Real: return linha % 3 == 0 ? 0.0 : 1234.56 * linha - 0.01;
    case TipoColuna::Data: return QDate(2020, 1 + linha % 12, 1 + linha % 28);
    case TipoColuna::DataHora: return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    case TipoColuna::Texto: {
        const QString s = QStringLiteral("Ação São José nº %1 — ").arg(linha) + c.nome;
        return s.left(c.largura > 0 ? c.largura : 100);
    }
    case TipoColuna::Memo: return QStringLiteral("Linha 1 ç\nLinha 2 € %1\n").arg(linha).repeated(50);
    case TipoColuna::MemoFormatado: return RtfDeTextoSimples(QStringLiteral("Relatório %1 — atenção").arg(linha));
    case TipoColuna::Binario: return QByteArray("\x89PNG", 4);
    }
    return {};
}

int contar(BancoTeste &b, const QString &tabela, int id)
{
    return b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(tabela).arg(id));
}

QList<QSqlRecord> linhasDe(BancoTeste &b, const Tabela &t, int id)
{
    return LerLinhas(b.db(), QStringLiteral("SELECT * FROM \"%1\" WHERE IdPrestacao = :id ORDER BY \"%2\"").arg(t.nome, t.chave),
                     {{"id", id}});
}

} // namespace

class TstCopia : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void backupERestauracaoCompletos();
    void nomeEAssinatura();
    void cnpjIncompletoRecusado();
    void restaurarDuasVezes();
    void retificadoraDaAssinatura();
    void entregaGravaRetificadora();
    void arquivoAntigoSemTabelasEColunas();
    void arquivoRuimNaoMudaNada_data();
    void arquivoRuimNaoMudaNada();
    void valorInvalidoFalhaComNome();
    void falhaNoMeioNaoDeixaPrestacao();
    void contasForaDoPlanoECompletadas();
    void recuperacaoDoAnoAnterior();
    void recuperacaoAte2013RecriaContas();
    void recalcularTotais();
    void apagarContasDuasVezes();

private:
    std::unique_ptr<BancoTeste> b;
    std::unique_ptr<QTemporaryDir> destino;
    QString backup(int id, int modo = ModoBackup, int retificadora = 0);
};

void TstCopia::init()
{
    b.reset();      // one working database at a time
    b = std::make_unique<BancoTeste>();
    VERIFICAR_BANCO(*b);
    planoDeTeste(*b);
    destino = std::make_unique<QTemporaryDir>();
}

QString TstCopia::backup(int id, int modo, int retificadora)
{
    ResultadoGravacao r;
    QString erro;
    if (!GravarArquivo(modo, id, destino->path(), retificadora, &r, &erro)) {
        qWarning("%s", qPrintable(erro));
        return {};
    }
    return r.arquivo;
}

void TstCopia::backupERestauracaoCompletos()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(id > 0);
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81' WHERE IdPrestacao = %1").arg(id)));
    QVERIFY(b->exec("UPDATE Prestacoes SET RETIFICADORA = 0, PROCESSO = 'Processo nº 1', DATALEITURA = '2022-05-06'"));
    // Two rows in every list table, every column filled (some NULL), and the
    // single-row tables filled too.
    for (const QString &nome : Esquema::OrdemCopia()) {
        const Tabela &t = Esquema::Obter(nome);
        if (t.tipo == TipoTabela::GradePlano || nome.compare("DADOSRAIS1", Qt::CaseInsensitive) == 0)
            continue;
        const bool unica = t.tipo == TipoTabela::LinhaUnica;
        for (int linha = 1; linha <= (unica ? 1 : 2); ++linha) {
            QVariantMap v;
            for (const Coluna &c : t.colunas)
                if (!c.nome.compare("IdPrestacao", Qt::CaseInsensitive) == 0 && c.tipo != TipoColuna::AutoInc
                    && !(unica && c.nome.compare("CNPJ", Qt::CaseInsensitive) == 0)
                    && !(t.nome == "ContasAreas" && c.nome == "IDCONTA"))
                    v.insert(c.nome, valorExemplo(c, linha));
            v.insert("IdPrestacao", id);
            if (unica) {
                QVERIFY2(AtualizarLinha(b->db(), t, b->valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdPrestacao = %3")
                                                              .arg(t.chave, t.nome).arg(id)), v, &erro), qPrintable(erro));
            } else {
                QVERIFY2(InserirLinha(b->db(), t, v, nullptr, &erro), qPrintable(t.nome + ": " + erro));
            }
        }
    }
    // A 3 MB PDF in an attachment column.
    QByteArray pdf = "%PDF-1.4\n";
    while (pdf.size() < 3 * 1024 * 1024)
        pdf += QByteArray::number(pdf.size() * 2654435761u, 36);
    QVERIFY(Executar(b->db(), "UPDATE DadosCadastrais SET CNPJ_PDF = :p WHERE IdPrestacao = :id", {{"p", pdf}, {"id", id}}));
    // Two declarations, 300 employees on the second.
    qint64 d1 = 0, d2 = 0;
    QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"DadosRAIS1"), {{"IdPrestacao", id}, {"CNPJ", "11222333000181"}}, &d1, &erro));
    QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"DadosRAIS1"), {{"IdPrestacao", id}, {"CNPJ", "11222333000262"}}, &d2, &erro));
    for (int i = 0; i < 300; ++i)
        QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"DadosRAIS2"),
                             {{"IdPrestacao", id}, {"IdRAIS", i == 0 ? d1 : d2}, {"NomeEmpregado", QStringLiteral("EMPREGADO %1 Ç").arg(i)},
                              {"SalJaneiro", 1500.5 + i}, {"DataAdmissao", QDate(2019, 3, 1)}}, nullptr, &erro));
    QVERIFY(b->exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 10.25, ValorAnterior = 0, "
                                   "NotaExplicativa = 'nota', Perc = 0.5 WHERE IdPrestacao = %1").arg(id)));

    const QString arquivo = backup(id);
    QVERIFY(!arquivo.isEmpty());
    const int novo = LerArquivo(ModoRestauracao, arquivo, &erro);
    QVERIFY2(novo > id, qPrintable(erro));

    // Every value identical, apart from the row keys and the report key.
    for (const Tabela &t : Esquema::Tabelas()) {
        if (!t.transferida)
            continue;
        const auto a = linhasDe(*b, t, id), c = linhasDe(*b, t, novo);
        QVERIFY2(a.size() == c.size(), qPrintable(QStringLiteral("%1: %2 x %3").arg(t.nome).arg(a.size()).arg(c.size())));
        for (int r = 0; r < a.size(); ++r)
            for (const Coluna &col : t.colunas) {
                if (col.tipo == TipoColuna::AutoInc || col.nome.compare("IdPrestacao", Qt::CaseInsensitive) == 0
                    || col.nome.compare("IdRAIS", Qt::CaseInsensitive) == 0
                    || (t.nome == "ContasAreas" && col.nome == "IDCONTA"))
                    continue;
                QVERIFY2(a[r].value(col.nome) == c[r].value(col.nome),
                         qPrintable(QStringLiteral("%1.%2 linha %3: %4 x %5").arg(t.nome, col.nome).arg(r)
                                        .arg(a[r].value(col.nome).toString().left(30), c[r].value(col.nome).toString().left(30))));
            }
    }
    // Employees point to the keys their declarations received.
    QCOMPARE(b->contar(QStringLiteral("FROM DadosRAIS2 e JOIN DadosRAIS1 d ON d.IdRais = e.IdRAIS AND d.IdPrestacao = %1 "
                                      "WHERE e.IdPrestacao = %1 AND d.CNPJ = '11222333000262'").arg(novo)), 299);
    QCOMPARE(b->valor(QStringLiteral("SELECT length(CNPJ_PDF) FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toInt(),
             pdf.size());
    QVERIFY(QFile::exists(Programa().PastaDados + "/Resultado.txt"));
    QVERIFY(QDir(PastaTemporaria()).entryList(QDir::Files).isEmpty());

    // Info-ZIP reads the archive with the password.
    if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
        QProcess p;
        p.start("unzip", {"-P", kSenha, "-t", arquivo});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }
}

void TstCopia::nomeEAssinatura()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '12.345.678/0001-95', NomeEntidade = 'Fundação Ação'"));
    const QString arquivo = backup(id);
    const QString nome = QFileInfo(arquivo).fileName();
    QVERIFY2(QRegularExpression("^bk202212345678000195\\d{6}\\.dpc$").match(nome).hasMatch(), qPrintable(nome));
    QTemporaryDir x;
    QStringList nomes;
    QVERIFY(ExtrairArquivoDpc(arquivo, kSenha, x.path(), NomesArquivoPrestacao(), &nomes, &erro));
    QVERIFY(nomes.contains("Zelpa.sgn"));
    QVERIFY(nomes.contains("DadosCadastrais.DB"));
    QVERIFY(nomes.contains("OUTRASDOTACAO.DB"));
    QStringList sgn;
    QVERIFY(LerArquivoLista(x.filePath("Zelpa.sgn"), &sgn, &erro));
    QCOMPARE(ValorLista(sgn, "Arquivo"), QStringLiteral("Backup"));
    QCOMPARE(ValorLista(sgn, "Assinatura"), nome.mid(20, 6));
    QCOMPARE(ValorLista(sgn, "CNPJ"), QStringLiteral("12345678000195"));
    QCOMPARE(ValorLista(sgn, "Instituicao"), QStringLiteral("Fundação Ação"));
    TabelaParadox cat;
    QVERIFY(LerTabelaParadox(x.filePath("Prestacoes.DB"), &cat, &erro));
    QCOMPARE(cat.linhas.size(), 1);
    QCOMPARE(cat.linhas[0][0].toInt(), id);     // the archive keeps the report's key
}

void TstCopia::cnpjIncompletoRecusado()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    ResultadoGravacao r;
    QVERIFY(!GravarArquivo(ModoBackup, id, destino->path(), 0, &r, &erro));
    QVERIFY2(erro.contains("CNPJ"), qPrintable(erro));
    QVERIFY(QDir(destino->path()).isEmpty());
}

void TstCopia::restaurarDuasVezes()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    const QString arquivo = backup(id);
    const int a = LerArquivo(ModoRestauracao, arquivo, &erro);
    const int c = LerArquivo(ModoRestauracao, arquivo, &erro);
    QCOMPARE(a, id + 1);
    QCOMPARE(c, id + 2);
    QCOMPARE(contar(*b, "DadosCadastrais", c), 1);
}

void TstCopia::retificadoraDaAssinatura()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'; ")));
    QVERIFY(b->exec(QStringLiteral("UPDATE Prestacoes SET RETIFICADORA = 1 WHERE IdPrestacao = %1").arg(id)));
    const QString amending = backup(id);
    QVERIFY(b->exec(QStringLiteral("UPDATE Prestacoes SET RETIFICADORA = 0 WHERE IdPrestacao = %1").arg(id)));
    const QString regular = backup(id);
    const int r1 = LerArquivo(ModoRestauracao, amending, &erro);
    // A later archive with 0 does not inherit the earlier archive's 1.
    const int r2 = LerArquivo(ModoRestauracao, regular, &erro);
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(r1)).toInt(), 1);
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(r2)).toInt(), 0);
}

void TstCopia::entregaGravaRetificadora()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    ResultadoGravacao r;
    QVERIFY2(GravarArquivo(ModoEntrega, id, destino->path(), 1, &r, &erro), qPrintable(erro));
    QVERIFY(QFileInfo(r.arquivo).fileName().startsWith("pc2022"));
    QCOMPARE(r.codigo.size(), 6);
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 1);
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(r.arquivo, kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    QStringList sgn;
    QVERIFY(LerArquivoLista(x.filePath("Zelpa.sgn"), &sgn, &erro));
    QCOMPARE(ValorLista(sgn, "Arquivo"), QStringLiteral("Prestação de Contas"));
    QCOMPARE(ValorLista(sgn, "Retificadora"), QStringLiteral("1"));
    TabelaParadox cat;
    QVERIFY(LerTabelaParadox(x.filePath("Prestacoes.DB"), &cat, &erro));
    QCOMPARE(cat.linhas[0][Esquema::Obter(u"Prestacoes").indice(u"RETIFICADORA")].toInt(), 1);
}

void TstCopia::arquivoAntigoSemTabelasEColunas()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81', NomeEntidade = 'Antiga', TemEsocial = 'S'"));
    const QString arquivo = backup(id);
    // An older version's archive: no DadosOutros2 or OutrosImoveis, and a
    // DadosCadastrais without its newest columns.
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(arquivo, kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    for (const QString &f : QDir(x.path()).entryList({"DadosOutros2.*", "OutrosImoveis.*"}, QDir::Files))
        QVERIFY(QFile::remove(x.filePath(f)));
    TabelaParadox cad;
    QVERIFY(LerTabelaParadox(x.filePath("DadosCadastrais.DB"), &cad, &erro));
    const int corte = cad.campos.size() - 5;
    cad.campos = cad.campos.mid(0, corte);
    for (QVariantList &l : cad.linhas)
        l = l.mid(0, corte);
    for (const QString &f : QDir(x.path()).entryList({"DadosCadastrais.*"}, QDir::Files))
        QFile::remove(x.filePath(f));
    QVERIFY2(EscreverTabelaParadox(x.path(), "DADOSCADASTRAIS", cad.campos, cad.linhas, true, &erro), qPrintable(erro));
    const QString antigo = destino->filePath("antigo.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), antigo, kSenha, &erro));
    const int novo = LerArquivo(ModoRestauracao, antigo, &erro);
    QVERIFY2(novo > 0, qPrintable(erro));
    QCOMPARE(b->valor(QStringLiteral("SELECT NomeEntidade FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toString(),
             QStringLiteral("Antiga"));
    QVERIFY(b->valor(QStringLiteral("SELECT TemEsocial IS NULL FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toBool());
    QCOMPARE(contar(*b, "DadosOutros2", novo), 0);
}

void TstCopia::arquivoRuimNaoMudaNada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("senha errada") << "senha";
    QTest::newRow("truncado") << "truncado";
    QTest::newRow("lixo") << "lixo";
    QTest::newRow("nome com caminho") << "caminho";
    QTest::newRow("sem catálogo") << "semcatalogo";
    QTest::newRow("tabela danificada") << "danificada";
}

void TstCopia::arquivoRuimNaoMudaNada()
{
    QFETCH(QString, caso);
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    const QString bom = backup(id);
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(bom, kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    const QString ruim = destino->filePath("ruim.dpc");
    if (caso == "senha") {
        QVERIFY(CompactarPastaDpc(x.path(), ruim, "outra senha", &erro));
    } else if (caso == "truncado" || caso == "lixo") {
        QFile f(bom);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        if (caso == "truncado")
            bytes.truncate(bytes.size() / 2);
        else
            for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) & 0xFF);
        QFile g(ruim);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(bytes);
    } else if (caso == "caminho") {
        QFile f(x.filePath("Zelpa.sgn"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(teste::CriarZip(ruim, {{"../Zelpa.sgn", f.readAll()}}, kSenha.toLatin1()));
    } else if (caso == "semcatalogo") {
        for (const QString &f : QDir(x.path()).entryList({"Prestacoes.*"}, QDir::Files))
            QFile::remove(x.filePath(f));
        QVERIFY(CompactarPastaDpc(x.path(), ruim, kSenha, &erro));
    } else {
        QFile f(x.filePath("DadosCadastrais.DB"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(6);
        f.write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
        f.close();
        QVERIFY(CompactarPastaDpc(x.path(), ruim, kSenha, &erro));
    }
    const int antes = b->contar("FROM Prestacoes");
    const int linhas = b->contar("FROM DadosCadastrais");
    erro.clear();
    QCOMPARE(LerArquivo(ModoRestauracao, ruim, &erro), -1);
    QVERIFY2(erro.startsWith("Houve um problema na extração dos dados."), qPrintable(erro));
    QCOMPARE(b->contar("FROM Prestacoes"), antes);
    QCOMPARE(b->contar("FROM DadosCadastrais"), linhas);
    QVERIFY(QDir(PastaTemporaria()).entryList(QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(QDir(PastaTemporaria()).filePath("../Zelpa.sgn")));
}

void TstCopia::valorInvalidoFalhaComNome()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    QTemporaryDir x;
    QVERIFY(ExtrairArquivoDpc(backup(id), kSenha, x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    // A membership table whose start-of-term column holds text.
    QList<CampoParadox> campos = {{"IDPESSOA", '+', 0}, {"IDPRESTACAO", 'I', 0}, {"NOME", 'A', 60}, {"INICIOMANDATO", 'A', 10}};
    for (const QString &f : QDir(x.path()).entryList({"DadosMembros.*"}, QDir::Files))
        QFile::remove(x.filePath(f));
    QVERIFY(EscreverTabelaParadox(x.path(), "DadosMembros", campos, {{1, id, "Maria", "ontem"}}, true, &erro));
    const QString ruim = destino->filePath("ruim.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), ruim, kSenha, &erro));
    const int antes = b->contar("FROM Prestacoes");
    QCOMPARE(LerArquivo(ModoRestauracao, ruim, &erro), -1);
    QVERIFY2(erro.contains("DadosMembros") && erro.contains("INICIOMANDATO"), qPrintable(erro));
    QCOMPARE(b->contar("FROM Prestacoes"), antes);
}

void TstCopia::falhaNoMeioNaoDeixaPrestacao()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    QVERIFY(InserirLinha(b->db(), Esquema::Obter(u"OutrosImoveis"), {{"IdPrestacao", id}, {"MATRICULA", "1"}}, nullptr, &erro));
    const QString arquivo = backup(id);
    QVERIFY(b->exec("CREATE TRIGGER falha BEFORE INSERT ON OutrosImoveis BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    const int antes = b->contar("FROM Prestacoes");
    const int contas = b->contar("FROM ContasDemonstrativos");
    QCOMPARE(LerArquivo(ModoRestauracao, arquivo, &erro), -1);
    QVERIFY2(erro.contains("OutrosImoveis") && erro.contains("disco cheio"), qPrintable(erro));
    QCOMPARE(b->contar("FROM Prestacoes"), antes);
    QCOMPARE(b->contar("FROM ContasDemonstrativos"), contas);
}

void TstCopia::contasForaDoPlanoECompletadas()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    QVERIFY(b->exec(QStringLiteral("DELETE FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '01.01.01.02'").arg(id)));
    QVERIFY(b->exec(QStringLiteral("INSERT INTO ContasDemonstrativos (IdPrestacao, IdConta, Valor) VALUES (%1, '77.77', 5)").arg(id)));
    const int novo = LerArquivo(ModoRestauracao, backup(id), &erro);
    QVERIFY2(novo > 0, qPrintable(erro));
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '77.77'").arg(novo)), 0);
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '01.01.01.02' "
                                      "AND Valor = 0 AND ValorAnterior = 0").arg(novo)), 1);
    QCOMPARE(contar(*b, "ContasDemonstrativos", novo), b->contar("FROM PlanoDemonstrativos WHERE Ano = 2017"));
    QCOMPARE(contar(*b, "ContasRecursosHumanos", novo), b->contar("FROM PlanoRecursosHumanos"));
}

void TstCopia::recuperacaoDoAnoAnterior()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2021, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81', NomeEntidade = 'Instituto', SedeUF = '33'"));
    QVERIFY(b->exec("UPDATE DadosOutros SET ReceitasPrevistasProx = 100.5, DespesasPrevistasProx = 90.25, "
                    "ReceitasPrevistasAnt = 1, IPI = 1, Observacoes = x'7B7D'"));
    QVERIFY(b->exec("UPDATE DadosOutros2 SET IPI_V = 55, TEMIMOVEIS = 1"));
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 7, ValorAnterior = 3"));
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 999.99 WHERE IdConta = '06.08.01.01'"));
    QVERIFY(b->exec("UPDATE Prestacoes SET RETIFICADORA = 1, ASSINATURA = '123456'"));
    for (const char *t : {"DadosInstituidores", "DadosMembros", "OutrasDoacoes", "OutrasDoacoesRec", "OutrasImportacoes",
                          "OutrasExportacoes", "OutrasMantenedores", "FinanciamentoFomento", "FinanciamentoAuxilios",
                          "DadosRAIS1", "OutrosImoveis"})
        QVERIFY(InserirLinha(b->db(), Esquema::Obter(QString::fromLatin1(t)), {{"IdPrestacao", id}}, nullptr, &erro));
    const int novo = LerArquivo(ModoRecuperacao, backup(id), &erro);
    QVERIFY2(novo > 0, qPrintable(erro));

    const QSqlRecord p = LerLinhas(b->db(), QStringLiteral("SELECT * FROM Prestacoes WHERE IdPrestacao = %1").arg(novo)).first();
    QCOMPARE(p.value("ANO").toInt(), 2022);
    QCOMPARE(p.value("Recuperacao").toInt(), 1);
    QCOMPARE(p.value("RETIFICADORA").toInt(), 0);
    QVERIFY(p.value("ASSINATURA").isNull());
    QCOMPARE(b->valor(QStringLiteral("SELECT NomeEntidade FROM DadosCadastrais WHERE IdPrestacao = %1").arg(novo)).toString(),
             QStringLiteral("Instituto"));
    for (const char *t : {"DadosInstituidores", "DadosMembros", "FinanciamentoAuxilios", "OutrosImoveis"})
        QCOMPARE(contar(*b, QLatin1String(t), novo), 1);
    for (const char *t : {"OutrasDoacoes", "OutrasDoacoesRec", "OutrasImportacoes", "OutrasExportacoes",
                          "OutrasMantenedores", "FinanciamentoFomento", "DadosRAIS1", "DadosRAIS2"})
        QCOMPARE(contar(*b, QLatin1String(t), novo), 0);
    // Budget: last year's forecast for the next year is this year's; no new forecast.
    const QSqlRecord o = LerLinhas(b->db(), QStringLiteral("SELECT * FROM DadosOutros WHERE IdPrestacao = %1").arg(novo)).first();
    QCOMPARE(o.value("ReceitasPrevistasAnt").toDouble(), 100.5);
    QCOMPARE(o.value("DespesasPrevistasAnt").toDouble(), 90.25);
    QVERIFY(o.value("ReceitasPrevistasProx").isNull());
    QVERIFY(o.value("Observacoes").isNull());
    QCOMPARE(o.value("IPI").toInt(), 1);     // a legacy flag named in the list
    QVERIFY(b->valor(QStringLiteral("SELECT IPI_V IS NULL FROM DadosOutros2 WHERE IdPrestacao = %1").arg(novo)).toBool());
    QCOMPARE(b->valor(QStringLiteral("SELECT TEMIMOVEIS FROM DadosOutros2 WHERE IdPrestacao = %1").arg(novo)).toInt(), 1);
    // Accounts: last year's amounts move to VALORANOANT; the year opens with last year's closing equity.
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta <> '06.01.01.01' "
                                      "AND (Valor <> 0 OR ValorAnoAnt NOT IN (7, 999.99))").arg(novo)), 0);
    QCOMPARE(b->valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '06.01.01.01'")
                          .arg(novo)).toDouble(), 999.99);
    QVERIFY(b->valor(QStringLiteral("SELECT ValorAnterior IS NULL FROM ContasDemonstrativos WHERE IdPrestacao = %1 "
                                    "AND IdConta = '01.01.01.01'").arg(novo)).toBool());
    QCOMPARE(b->valor(QStringLiteral("SELECT Recuperacao FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 0);
}

void TstCopia::recuperacaoAte2013RecriaContas()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2012, &erro);
    QVERIFY(b->exec("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81'"));
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 7"));
    const int novo = LerArquivo(ModoRecuperacao, backup(id), &erro);
    QVERIFY2(novo > 0, qPrintable(erro));
    QCOMPARE(contar(*b, "ContasDemonstrativos", novo), b->contar("FROM PlanoDemonstrativos WHERE Ano = 2013"));
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND Valor = 0 AND ValorAnoAnt IS NULL").arg(novo)),
             contar(*b, "ContasDemonstrativos", novo));
}

void TstCopia::recalcularTotais()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    auto valor = [&](const char *conta, double v) {
        QVERIFY(Executar(b->db(), "UPDATE ContasDemonstrativos SET Valor = :v, ValorAnterior = :p WHERE IdPrestacao = :id AND IdConta = :c",
                         {{"v", v}, {"p", v * 2}, {"id", id}, {"c", conta}}));
    };
    valor("01.01.01.01", 0.125);
    valor("01.01.01.02", 0.375);
    valor("01.01.01.03", 0.10);      // a deducting account
    valor("02.01.01.01", 5.0);
    QVERIFY2(RecalcularTotais(b->db(), id, &erro), qPrintable(erro));
    auto total = [&](const char *conta, const char *coluna) {
        return b->valor(QStringLiteral("SELECT %1 FROM ContasDemonstrativos WHERE IdPrestacao = %2 AND IdConta = '%3'")
                            .arg(coluna).arg(id).arg(conta)).toDouble();
    };
    // 0.125 -> 0.12 and 0.375 -> 0.38 (cents, ties to even), minus 0.10.
    QCOMPARE(total("01.01.01", "Valor"), 0.40);
    QCOMPARE(total("01.01.", "Valor"), 0.40);
    QCOMPARE(total("01.", "Valor"), 0.40);
    QCOMPARE(total("01.", "ValorAnterior"), 0.80);
    QCOMPARE(total("02.", "Valor"), 5.0);
    QCOMPARE(total("14.", "Valor"), 5.0);            // mirror of "02."
    QCOMPARE(total("14.", "ValorAnterior"), 10.0);
}

void TstCopia::apagarContasDuasVezes()
{
    QString erro;
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 3"));
    QVERIFY(ApagarContasDemonstrativos(b->db(), id, &erro));
    QVERIFY(ApagarContasDemonstrativos(b->db(), id, &erro));
    QCOMPARE(contar(*b, "ContasDemonstrativos", id), b->contar("FROM PlanoDemonstrativos WHERE Ano = 2017"));
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND Valor <> 0").arg(id)), 0);
    QVERIFY(!ApagarContasDemonstrativos(b->db(), id + 100, &erro));
}

QTEST_GUILESS_MAIN(TstCopia)
#include "tst_copia.moc"
