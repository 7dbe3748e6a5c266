// Filling a report's statements from an ECD file: values and signs as the
// statements hold them, totals and verification's balance rules, refusals
// that leave everything as it was, the mapping remembered for next year.

#include "ecd/importacao_ecd.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "verify/verificacao.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/banco_teste.h"
#include "ecd/escritor_ecd_teste.h"

namespace {
// The report stores the CNPJ formatted, while the ECD file and the remembered rows use its 14
// digits, so both forms must be matched.
const QString kCnpj = QStringLiteral("12.345.678/0001-95");
}

// Each test function gets a new database and temporary folder from init and cleanup, so no test
// sees another's imports or remembered mappings.
class TstImportacaoEcd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void preencheDemonstrativos_data();
    void preencheDemonstrativos();
    void contaSemMapaRecusa();
    void contaDeResultadoNoBalancoRecusada();
    void valoresExistentesSoSubstituidosQuandoPedido();
    void mapaLembradoPreencheOAnoSeguinte();
    void mapaLembradoDoAnoDoPlanoPrevalece();
    void diferencaComOArquivo();
    void sugestaoPeloNome();
    void mapaEmArquivo();
    void outraOrganizacaoNaoGravaNada();
    void anteriorDoResultadoMantido();
    void composicaoDoAtivoNaoCirculante();
    void passivoConferido();
    void livrosDoAnoEmArquivos();
    void mapaPorCodigoReferencial_data();
    void mapaPorCodigoReferencial();

private:
    // Creates a report for the year and gives it kCnpj, which the generated ECD file carries, so
    // the file is accepted as this organisation's. Any failure aborts the run.
    int novaPrestacao(int ano)
    {
        QString erro;
        const int id = CriarPrestacao(b_->db(), ano, &erro);
        if (id < 0)
            qFatal("%s", qPrintable(erro));
        b_->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '%1' WHERE IdPrestacao = %2").arg(kCnpj).arg(id));
        return id;
    }
    // Each call with the default name overwrites the previous ecd.txt.
    QString gravar(const EscritorEcdTeste &e, const QString &nome = QStringLiteral("ecd.txt"))
    {
        const QString arq = dir_->filePath(nome);
        QFile f(arq);
        if (!f.open(QIODevice::WriteOnly) || f.write(e.Gerar()) < 0)
            qFatal("não gravou %s", qPrintable(arq));
        return arq;
    }
    double valor(int id, const QString &conta, const char *coluna = "Valor")
    {
        return b_->valor(QStringLiteral("SELECT %1 FROM ContasDemonstrativos WHERE IdPrestacao = %2 AND IdConta = '%3'")
                             .arg(QLatin1String(coluna)).arg(id).arg(conta)).toDouble();
    }
    // Prepares with name suggestions off, so only the given mapping and remembered rows count,
    // then applies. Without substituir, values already in the report refuse the import.
    ImportacaoEcd importar(int id, const QString &arquivo, const QHash<QString, QString> &mapa, bool substituir = false)
    {
        return AplicarImportacaoEcd(b_->db(), id, PrepararImportacaoEcd(b_->db(), id, arquivo, mapa, false), substituir);
    }
    // Counts the remembered rows stored for later years and other reports.
    int mapasLembrados() { return b_->contar(QStringLiteral("FROM MapaContasEcd")); }

    BancoTeste *b_ = nullptr;
    QTemporaryDir *dir_ = nullptr;
};

// Runs before each test function.
void TstImportacaoEcd::init()
{
    b_ = new BancoTeste;
    dir_ = new QTemporaryDir;
    VERIFICAR_BANCO(*b_);
}

// Runs after each test function. The files go first, then the database.
void TstImportacaoEcd::cleanup()
{
    delete dir_;
    delete b_;
}

void TstImportacaoEcd::preencheDemonstrativos_data()
{
    // versao is the layout, comI355 whether the year's result comes from I355 rather than closing
    // entries, win1252 the encoding of the file.
    QTest::addColumn<int>("versao");
    QTest::addColumn<bool>("comI355");
    QTest::addColumn<bool>("win1252");
    QTest::newRow("leiaute 9, I355") << 9 << true << false;
    QTest::newRow("leiaute 9, encerramentos") << 9 << false << false;
    QTest::newRow("leiaute 7, 1252") << 7 << true << true;
    QTest::newRow("leiaute 2, encerramentos, 1252") << 2 << false << true;
}

void TstImportacaoEcd::preencheDemonstrativos()
{
    QFETCH(int, versao);
    QFETCH(bool, comI355);
    QFETCH(bool, win1252);
    const int id = novaPrestacao(2023);
    EscritorEcdTeste e = AnoEquilibradoEcd(versao, comI355);
    // The generator writes the file in Windows-1252 instead of UTF-8.
    e.win1252 = win1252;
    const ImportacaoEcd r = importar(id, gravar(e), MapaEquilibradoEcd());
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    // 16 accounts have a balance in the file, while only 14 statement accounts are filled; several
    // ECD accounts can land in one, as the two bank accounts do in 01.01.01.02.
    QCOMPARE(r.contasEcd, 16);
    QCOMPARE(r.contasPreenchidas, 14);
    QVERIFY2(r.mensagem.contains(QStringLiteral("Total do ativo (J100): confere.")), qPrintable(r.mensagem));
    QVERIFY2(r.mensagem.contains(QStringLiteral("Resultado do exercício (J150): confere.")), qPrintable(r.mensagem));

    // Signs as the statements hold them.
    const QList<QPair<const char *, double>> valores = {
        {"01.01.01.01", 1500},    // moved only in March
        {"01.01.01.02", 6750},    // two bank accounts
        {"01.01.02.05", -100},    // a credit balance in an asset
        {"01.03.03.04", 3000},
        {"01.03.03.09", 900},     // "(-)": its own credit balance, positive
        {"02.01.01.01", 1200},
        {"02.01.02.01", -50},     // a debit balance in a liability
        {"02.04.01.01", 7600},
        {"02.04.03.02", 1500},
        {"03.02.01.02", 4900},    // a donation less a refund (debit)
        {"03.04.01", 300},
        {"04.01.01.01", 3000},
        {"04.03.01.02", 400},
        {"04.05.01", 300},
        {"01.", 10250},           // the totalling subtracts the "(-)" account
        {"02.", 10250},
        {"03.", 5200},
        {"04.", 3700},
        {"05.04.99", 1500},       // the income statement through the mirrors
        {"06.06.01.01", 1500},
    };
    // qFuzzyCompare cannot compare with zero, so 1 is added to both sides, e.g. 0 becomes 1
    // against 1.
    for (const auto &[conta, v] : valores)
        QVERIFY2(qFuzzyCompare(valor(id, QLatin1String(conta)) + 1, v + 1),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(conta)).arg(valor(id, QLatin1String(conta)))));
    // Opening balances in the previous-year column of the balance sheet.
    QCOMPARE(valor(id, QStringLiteral("01.01.01.01"), "VALORANOANT"), 1000.0);
    // Opening total 8400 lands in both previous-year columns, and on the liability side too.
    QCOMPARE(valor(id, QStringLiteral("01."), "ValorAnterior"), 8400.0);
    QCOMPARE(valor(id, QStringLiteral("01."), "VALORANOANT"), 8400.0);
    QCOMPARE(valor(id, QStringLiteral("02."), "VALORANOANT"), 8400.0);
    // Revenues get no previous year from the balances, so a new report keeps 0 there.
    QCOMPARE(valor(id, QStringLiteral("03."), "ValorAnterior"), 0.0);

    // Verification's balance-sheet rules hold.
    ListaPendencias lista;
    QString erro;
    // Verification must run at all; afterwards no pending item may be of type "Balanço".
    QVERIFY(ExecutarVerificacao(b_->db(), id, Dados().IdUFEstado, lista, &erro) != ResultadoVerificacao::NaoExecutada);
    for (const Pendencia &p : lista.Itens())
        QVERIFY2(p.Tipo != QLatin1String("Balanço"), qPrintable(p.Campo + QStringLiteral(": ") + p.Mensagem));
    // A successful import remembers one row for each of the 16 mapped accounts.
    QCOMPARE(mapasLembrados(), 16);
}

void TstImportacaoEcd::contaSemMapaRecusa()
{
    const int id = novaPrestacao(2023);
    QHash<QString, QString> mapa = MapaEquilibradoEcd();
    // Removing 4.04 and giving 1.12 an empty destination leaves two accounts unmapped, hence "2
    // conta(s)".
    mapa.remove(QStringLiteral("4.04"));
    mapa.insert(QStringLiteral("1.12"), QString());   // an empty account in a mapping file: no mapping
    const ImportacaoEcd r = importar(id, gravar(AnoEquilibradoEcd(9, true)), mapa);
    QVERIFY(!r.ok);
    QVERIFY(!r.jaTinhaValores);
    QVERIFY2(r.mensagem.startsWith(QStringLiteral("2 conta(s) da ECD com saldo")), qPrintable(r.mensagem));
    QVERIFY2(r.mensagem.contains(QStringLiteral("4.04 Energia Elétrica (Resultado, saldo 400,00 D)")), qPrintable(r.mensagem));
    QVERIFY2(r.mensagem.contains(QStringLiteral("1.12 Adiantamentos a Fornecedores")), qPrintable(r.mensagem));
    // The refusal writes no value and remembers no mapping.
    QCOMPARE(ContasComValorEcd(b_->db(), id), 0);
    QCOMPARE(mapasLembrados(), 0);
}

void TstImportacaoEcd::contaDeResultadoNoBalancoRecusada()
{
    const int id = novaPrestacao(2023);
    QHash<QString, QString> mapa = MapaEquilibradoEcd();
    // Sends a result account to a balance-sheet account, which is refused because of the account's
    // nature.
    mapa.insert(QStringLiteral("4.04"), QStringLiteral("01.01.01.03"));
    const ImportacaoEcd r = importar(id, gravar(AnoEquilibradoEcd(9, true)), mapa);
    QVERIFY(!r.ok);
    QVERIFY2(r.mensagem.contains(QStringLiteral("a conta 4.04 da ECD é de resultado")), qPrintable(r.mensagem));
    QCOMPARE(ContasComValorEcd(b_->db(), id), 0);
}

void TstImportacaoEcd::valoresExistentesSoSubstituidosQuandoPedido()
{
    const int id = novaPrestacao(2023);
    // Puts 999 into an account the file does not reach, so the report already has values.
    b_->exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 999 WHERE IdPrestacao = %1 AND "
                            "IdConta = '01.01.01.03'").arg(id));
    const QString arq = gravar(AnoEquilibradoEcd(9, true));
    ImportacaoEcd r = importar(id, arq, MapaEquilibradoEcd());
    QVERIFY(!r.ok);
    QVERIFY(r.jaTinhaValores);
    QVERIFY2(r.mensagem.contains(QStringLiteral("já têm valores em 1 conta(s)")), qPrintable(r.mensagem));
    // The refused import touched nothing: cash, which the file would fill with 1500, is still 0.
    QCOMPARE(valor(id, QStringLiteral("01.01.01.01")), 0.0);
    QCOMPARE(mapasLembrados(), 0);

    // With substituir the import runs, and accounts the file does not reach are emptied.
    r = importar(id, arq, MapaEquilibradoEcd(), true);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QCOMPARE(valor(id, QStringLiteral("01.01.01.03")), 0.0);   // not in the file: emptied
    // Again: replaced, never added to.
    r = importar(id, arq, MapaEquilibradoEcd(), true);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    // A second import with substituir gives the same values, e.g. 6750 and 10250, not their
    // double.
    QCOMPARE(valor(id, QStringLiteral("01.01.01.02")), 6750.0);
    QCOMPARE(valor(id, QStringLiteral("01.")), 10250.0);
    QCOMPARE(mapasLembrados(), 16);
}

void TstImportacaoEcd::mapaLembradoPreencheOAnoSeguinte()
{
    const int id2023 = novaPrestacao(2023);
    QVERIFY(importar(id2023, gravar(AnoEquilibradoEcd(9, true, 2023), QStringLiteral("2023.txt")),
                     MapaEquilibradoEcd()).ok);
    const int id2024 = novaPrestacao(2024);
    const QString arq2024 = gravar(AnoEquilibradoEcd(9, false, 2024), QStringLiteral("2024.txt"));
    // No mapping file: only what was remembered (no suggestion by name).
    const ImportacaoEcd r = ImportarArquivoEcd(b_->db(), id2024, arq2024, QString(), false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QCOMPARE(valor(id2024, QStringLiteral("01.01.01.02")), 6750.0);
    QCOMPARE(valor(id2024, QStringLiteral("03.02.01.02")), 4900.0);
    QCOMPARE(valor(id2024, QStringLiteral("05.04.99")), 1500.0);
    // Even with suggestions by name on, every item takes its remembered destination.
    const PreparacaoEcd p = PrepararImportacaoEcd(b_->db(), id2024, arq2024, {}, true);
    for (const ItemMapaEcd &i : p.itens)
        QCOMPARE(i.origem, OrigemMapaEcd::Lembrada);

    // Another organisation has nothing remembered.
    const int outra = novaPrestacao(2024);
    // A second organisation with its own CNPJ, in report and file alike.
    b_->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81' WHERE IdPrestacao = %1").arg(outra));
    EscritorEcdTeste e = AnoEquilibradoEcd(9, false, 2024);
    e.cnpj = QStringLiteral("11222333000181");
    const ImportacaoEcd r2 = ImportarArquivoEcd(b_->db(), outra, gravar(e, QStringLiteral("outra.txt")), QString(), false);
    QVERIFY(!r2.ok);
    // Remembered rows are looked up by CNPJ, so none apply and all 16 accounts are unmapped.
    QVERIFY2(r2.mensagem.startsWith(QStringLiteral("16 conta(s) da ECD")), qPrintable(r2.mensagem));
}

void TstImportacaoEcd::mapaLembradoDoAnoDoPlanoPrevalece()
{
    DestinosEcd d;
    QString erro;
    // Remembered rows are kept per plan year; this is the plan year used for 2023.
    const int plano = AnoPlanoContas(2023);
    QVERIFY2(d.Ler(b_->db(), plano, &erro), qPrintable(erro));
    QVERIFY(d.Contas().size() >= 3);
    const QString a = d.Contas()[0].IdConta, b = d.Contas()[1].IdConta, c = d.Contas()[2].IdConta;
    // Stores a remembered row under kCnpj's digits, ECD account conta and program account id, for
    // the given plan year.
    auto lembrar = [&](int ano, const char *conta, const QString &id) {
        b_->exec(QStringLiteral("INSERT INTO MapaContasEcd (CNPJ, AnoPlano, ContaEcd, IdConta, NomeEcd, DataAlteracao) "
                                "VALUES ('12345678000195', %1, '%2', '%3', 'x', '2024-01-01')")
                     .arg(ano).arg(QLatin1String(conta), id));
    };
    // The plan year's row wins over an earlier and a later plan year.
    lembrar(plano + 1, "1.01", c);
    lembrar(plano, "1.01", b);
    lembrar(plano - 5, "1.01", a);
    // Among other plan years the latest wins.
    lembrar(plano - 7, "1.02", a);
    lembrar(plano - 4, "1.02", c);
    // A plan year's row naming no account of the plan leaves the other years'.
    lembrar(plano, "1.03", QStringLiteral("99.99.99"));
    lembrar(plano - 7, "1.03", a);
    // Receives only the rows of the plan year itself, even one naming an account the plan lacks.
    MapaTextoEcd doAno;
    const MapaTextoEcd m = MapaLembradoEcd(b_->db(), kCnpj, d, &erro, &doAno);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    const MapaTextoEcd esperado{{QStringLiteral("1.01"), b}, {QStringLiteral("1.02"), c}, {QStringLiteral("1.03"), a}};
    // 1.01 takes b from its own plan year, 1.02 takes c from the later of two other years, 1.03
    // falls back to a since 99.99.99 is not in the plan.
    QVERIFY(m == esperado);
    const MapaTextoEcd esperadoDoAno{{QStringLiteral("1.01"), b}, {QStringLiteral("1.03"), QStringLiteral("99.99.99")}};
    QVERIFY(doAno == esperadoDoAno);
}

void TstImportacaoEcd::diferencaComOArquivo()
{
    const int id = novaPrestacao(2023);
    EscritorEcdTeste e = AnoEquilibradoEcd(8, true);
    // The total is in cents: +12345 is R$ 123,45, so the file shows 10.250,00 + 123,45 =
    // 10.373,45.
    e.totalAtivo = *e.totalAtivo + 12345;
    // Without J150 the result is not compared, yet the import still succeeds and says so.
    e.resultado.reset();
    const ImportacaoEcd r = importar(id, gravar(e), MapaEquilibradoEcd());
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QVERIFY2(r.mensagem.contains(QStringLiteral("Total do ativo (J100): R$ 10.373,45 no arquivo e R$ 10.250,00 nos "
                                                "demonstrativos; diferença de R$ 123,45.")),
             qPrintable(r.mensagem));
    QVERIFY2(r.mensagem.contains(QStringLiteral("o arquivo não traz o registro J150")), qPrintable(r.mensagem));
}

void TstImportacaoEcd::sugestaoPeloNome()
{
    const int id = novaPrestacao(2023);
    // Empty mapping with suggestions on: every destination comes from the account name, or none is
    // found.
    const PreparacaoEcd p = PrepararImportacaoEcd(b_->db(), id, gravar(AnoEquilibradoEcd(9, true)), {}, true);
    QVERIFY2(p.ok(), qPrintable(p.mensagem));
    QCOMPARE(p.itens.size(), 16);
    QHash<QString, QString> sugerido;
    for (const ItemMapaEcd &i : p.itens) {
        QCOMPARE(i.origem, i.idConta.isEmpty() ? OrigemMapaEcd::Nenhuma : OrigemMapaEcd::Nome);
        sugerido.insert(i.conta.codigo, i.idConta);
    }
    QCOMPARE(sugerido.value(QStringLiteral("1.01")), QStringLiteral("01.01.01.01"));
    QCOMPARE(sugerido.value(QStringLiteral("1.11")), QStringLiteral("01.03.03.09"));
    QCOMPARE(sugerido.value(QStringLiteral("1.10")), QStringLiteral("01.03.03.04"));
    QCOMPARE(sugerido.value(QStringLiteral("2.02")), QStringLiteral("02.01.02.01"));
    // The name leads to the expense account, not to a liability of similar name.
    QCOMPARE(sugerido.value(QStringLiteral("4.03")), QStringLiteral("04.01.01.01"));   // expenses, not the liability
    QCOMPARE(sugerido.value(QStringLiteral("4.01")), QStringLiteral("03.02.01.02"));
}

void TstImportacaoEcd::mapaEmArquivo()
{
    const int id = novaPrestacao(2023);
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    // A name with the separator and double quotes, so the CSV has to quote the field and double
    // the quotes.
    e.contas[1].nome = QStringLiteral("Caixa; \"fundo fixo\"");
    const QString arq = gravar(e);
    PreparacaoEcd p = PrepararImportacaoEcd(b_->db(), id, arq, MapaEquilibradoEcd(), false);
    const QString csv = dir_->filePath(QStringLiteral("mapa.csv"));
    QString erro;
    QVERIFY2(GravarMapaEcdCsv(csv, p.itens, p.destinos, &erro), qPrintable(erro));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    f.close();
    QVERIFY(b.startsWith("\xEF\xBB\xBF" "conta_ecd;nome_ecd;natureza;saldo;conta_zelpa;nome_zelpa;origem\r\n"));
    // Destinations given by the mapping passed in get origin "arquivo".
    QVERIFY2(b.contains("1.01;\"Caixa; \"\"fundo fixo\"\"\";Ativo;1500,00 D;01.01.01.01;Caixa;arquivo\r\n"), b.constData());
    QVERIFY(b.contains(QStringLiteral("1.11;(-) DEPRECIAÇÃO ACUMULADA;Ativo;900,00 C;01.03.03.09;(-) Depreciação "
                                      "acumulada;arquivo").toUtf8()));
    QHash<QString, QString> lido;
    QVERIFY2(LerMapaEcdCsv(csv, p.destinos, lido, &erro), qPrintable(erro));
    // Reading the written file back yields exactly the mapping that produced it.
    QCOMPARE(lido, MapaEquilibradoEcd());

    // A plan account that cannot receive: refused with its line.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Columns in another order and LF line ends; the second data row sends 1.02 to 01.01., a
    // totalling account.
    f.write("nome_zelpa;conta_zelpa;conta_ecd\n;01.01.01.01;1.01\n;01.01.;1.02\n");
    f.close();
    QVERIFY(!LerMapaEcdCsv(csv, p.destinos, lido, &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("Linha 3 do mapa mapa.csv, coluna conta_zelpa: \"01.01.\"")), qPrintable(erro));
    // Only a regular file is read as a mapping.
    QVERIFY(!LerMapaEcdCsv(dir_->path(), p.destinos, lido, &erro));
    QVERIFY2(erro.contains(QStringLiteral("não é um arquivo comum")), qPrintable(erro));
    // csv still holds the bad mapping, so reading it fails again and leaves its message in erro.
    QVERIFY(!LerMapaEcdCsv(csv, p.destinos, lido, &erro));
    // Importing with that mapping file fails with the same message and writes nothing.
    const ImportacaoEcd r = ImportarArquivoEcd(b_->db(), id, arq, csv, false);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensagem, erro);
    QCOMPARE(ContasComValorEcd(b_->db(), id), 0);
}

void TstImportacaoEcd::outraOrganizacaoNaoGravaNada()
{
    const int id = novaPrestacao(2023);
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    e.cnpj = QStringLiteral("11222333000181");
    const ImportacaoEcd r = importar(id, gravar(e), MapaEquilibradoEcd(), true);
    QVERIFY(!r.ok);
    QVERIFY2(r.mensagem.contains(QStringLiteral("campo CNPJ do registro 0000")), qPrintable(r.mensagem));
    QCOMPARE(ContasComValorEcd(b_->db(), id), 0);
    QCOMPARE(mapasLembrados(), 0);
}

// The balances carry no previous year of revenues and expenses: what the
// report holds there is kept, and the file's previous result is compared.
void TstImportacaoEcd::anteriorDoResultadoMantido()
{
    const int id = novaPrestacao(2023);
    // The report already holds a previous-year revenue.
    b_->exec(QStringLiteral("UPDATE ContasDemonstrativos SET ValorAnterior = 2050945.90 WHERE IdPrestacao = %1 AND "
                            "IdConta = '03.02.01.02'").arg(id));
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    // resultadoAnterior is in cents: 205094590 is 2.050.945,90, matching the value set above.
    e.resultadoAnterior = 205094590;
    const ImportacaoEcd r = importar(id, gravar(e), MapaEquilibradoEcd(), true);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    // The import keeps that previous-year value and the 03. total carries it.
    QCOMPARE(valor(id, QStringLiteral("03.02.01.02"), "ValorAnterior"), 2050945.90);
    QCOMPARE(valor(id, QStringLiteral("03."), "ValorAnterior"), 2050945.90);
    QVERIFY2(r.mensagem.contains(QStringLiteral("Resultado do exercício anterior (J150): confere.")), qPrintable(r.mensagem));
}

// Statement 07 follows the non-current accounts, and the import leaves no
// "Erro" that the report did not have before it.
void TstImportacaoEcd::composicaoDoAtivoNaoCirculante()
{
    const int id = novaPrestacao(2023);
    // Collects each "Erro" as one text of type, field and message, so sets taken before and after
    // can be subtracted.
    auto erros = [&] {
        ListaPendencias lista;
        QString erro;
        ExecutarVerificacao(b_->db(), id, Dados().IdUFEstado, lista, &erro);
        QSet<QString> e;
        for (const Pendencia &p : lista.Itens())
            if (p.Problema == QLatin1String("Erro"))
                e.insert(p.Tipo + QStringLiteral(" - ") + p.Campo + QStringLiteral(" - ") + p.Mensagem);
        return e;
    };
    const QSet<QString> antes = erros();
    const ImportacaoEcd r = importar(id, gravar(AnoEquilibradoEcd(9, true)), MapaEquilibradoEcd());
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QVERIFY2(r.revisar.isEmpty(), qPrintable(r.revisar.join(u'\n')));
    // 3000 of the fixed asset less 900 of its accumulated depreciation gives the 2100 of 07.,
    // equal to 01.01.99.
    QCOMPARE(valor(id, QStringLiteral("07.03.04.01")), 3000.0);
    QCOMPARE(valor(id, QStringLiteral("07.03.04.02")), 900.0);   // "(-) Depreciação acumulada" of the only item
    QCOMPARE(valor(id, QStringLiteral("07.03.04.02"), "ValorAnterior"), 600.0);
    QCOMPARE(valor(id, QStringLiteral("07.")), valor(id, QStringLiteral("01.01.99")));
    QCOMPARE(valor(id, QStringLiteral("07.")), 2100.0);
    const QSet<QString> depois = erros();
    QVERIFY2((depois - antes).isEmpty(), qPrintable(QStringList((depois - antes).values()).join(u'\n')));

    // Two items and a depreciation that names neither: 07 is named to review.
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    // Adds a second fixed asset with an opening debit of 100000, balanced by a credit of the same
    // amount on 3.01.
    e.contas.append({QStringLiteral("1.13"), 1, true, QStringLiteral("Veículos")});
    e.aberturas.append({QStringLiteral("1.13"), 100000});
    e.aberturas.append({QStringLiteral("3.01"), -100000});
    QHash<QString, QString> mapa = MapaEquilibradoEcd();
    // The new asset goes to another fixed-asset account, so the single depreciation 1.11 can no
    // longer be tied to one item.
    mapa.insert(QStringLiteral("1.13"), QStringLiteral("01.03.03.05"));
    const ImportacaoEcd r2 = importar(id, gravar(e, QStringLiteral("dois.txt")), mapa, true);
    QVERIFY2(r2.ok, qPrintable(r2.mensagem));
    QVERIFY2(r2.mensagem.contains(QStringLiteral("Revise:\nComposição Analítica do Ativo Não Circulante (3.3.1): não foi "
                                                 "preenchida, porque a depreciação acumulada da conta 1.11")),
             qPrintable(r2.mensagem));
}

// Both sides of the balance sheet are compared.
void TstImportacaoEcd::passivoConferido()
{
    const int id = novaPrestacao(2023);
    // The same check in an older and a newer layout.
    for (int versao : {5, 9}) {
        EscritorEcdTeste e = AnoEquilibradoEcd(versao, true);
        // +150000 cents is R$ 1.500,00: 10.250,00 becomes the 11.750,00 of the file.
        e.totalPassivo = *e.totalPassivo + 150000;
        const ImportacaoEcd r = importar(id, gravar(e), MapaEquilibradoEcd(), true);
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QVERIFY2(r.mensagem.contains(QStringLiteral("Total do ativo (J100): confere.")), qPrintable(r.mensagem));
        QVERIFY2(r.mensagem.contains(QStringLiteral("Total do passivo e patrimônio líquido (J100): R$ 11.750,00 no "
                                                    "arquivo e R$ 10.250,00 nos demonstrativos; diferença de R$ 1.500,00.")),
                 qPrintable(r.mensagem));
    }
}

// The two books of a year split by a change of accountant, given together.
void TstImportacaoEcd::livrosDoAnoEmArquivos()
{
    const int id = novaPrestacao(2023);
    EscritorEcdTeste a = AnoEquilibradoEcd(9, false), b = a;
    a.mesFinal = 6;
    a.totalAtivo.reset();
    a.totalPassivo.reset();
    a.resultado = a.resultadoDosMeses(1, 6);
    b.mesInicial = 7;
    b.resultado = b.resultadoDosMeses(7, 12);
    const QString arqA = gravar(a, QStringLiteral("a.txt")), arqB = gravar(b, QStringLiteral("b.txt"));
    // The first half alone covers only part of the year and is refused without writing.
    ImportacaoEcd r = AplicarImportacaoEcd(b_->db(), id, PrepararImportacaoEcd(b_->db(), id, QStringList{arqA},
                                                                               MapaEquilibradoEcd(), false), false);
    QVERIFY(!r.ok);
    QVERIFY2(r.mensagem.contains(QStringLiteral("cobre só parte do ano-base 2023")), qPrintable(r.mensagem));
    QCOMPARE(ContasComValorEcd(b_->db(), id), 0);
    // Given as second half then first, the two books fill the year as one.
    r = AplicarImportacaoEcd(b_->db(), id, PrepararImportacaoEcd(b_->db(), id, QStringList{arqB, arqA},
                                                                 MapaEquilibradoEcd(), false), false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QCOMPARE(valor(id, QStringLiteral("01.")), 10250.0);
    // The opening balance 8400 comes from the start of the first half.
    QCOMPARE(valor(id, QStringLiteral("01."), "ValorAnterior"), 8400.0);
    QCOMPARE(valor(id, QStringLiteral("03.")), 5200.0);
    QCOMPARE(valor(id, QStringLiteral("04.")), 3700.0);
    QVERIFY2(r.mensagem.contains(QStringLiteral("Resultado do exercício (J150): confere.")), qPrintable(r.mensagem));
}

// A mapping confirmed for a referential code is suggested to every
// organisation before the name; the group of the code bounds the name.
void TstImportacaoEcd::mapaPorCodigoReferencial_data()
{
    QTest::addColumn<int>("versao");
    QTest::newRow("leiaute 5 (COD_ENT_REF no I051)") << 5;
    QTest::newRow("leiaute 9 (COD_PLAN_REF no 0000)") << 9;
}

void TstImportacaoEcd::mapaPorCodigoReferencial()
{
    QFETCH(int, versao);
    const int id = novaPrestacao(2023);
    QVERIFY(importar(id, gravar(AnoEquilibradoEcd(versao, true)), MapaEquilibradoEcd()).ok);
    QCOMPARE(b_->contar(QStringLiteral("FROM MapaReferencialEcd")), 15);   // 1.02 and 1.03 share one code

    // Another organisation, another chart, the same referential codes.
    const int outra = novaPrestacao(2023);
    b_->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '11.222.333/0001-81' WHERE IdPrestacao = %1").arg(outra));
    EscritorEcdTeste e = AnoEquilibradoEcd(versao, true);
    e.cnpj = QStringLiteral("11222333000181");
    // Every name is replaced so that no suggestion by name can match.
    for (ContaTesteEcd &c : e.contas)
        c.nome = QStringLiteral("Conta %1 do cliente").arg(c.codigo);
    const PreparacaoEcd p = PrepararImportacaoEcd(b_->db(), outra, gravar(e, QStringLiteral("cliente.txt")), {}, true);
    QVERIFY2(p.ok(), qPrintable(p.mensagem));
    const QHash<QString, QString> mapa = MapaEquilibradoEcd();
    for (const ItemMapaEcd &i : p.itens) {
        // With no remembered row for this CNPJ, each destination comes from the referential codes
        // confirmed by the first organisation.
        QCOMPARE(i.origem, OrigemMapaEcd::Referencial);
        QCOMPARE(i.idConta, mapa.value(i.conta.codigo));
    }
    // Without suggestions (the command line without --mapa) nothing is taken.
    QCOMPARE(PrepararImportacaoEcd(b_->db(), outra, gravar(e, QStringLiteral("cliente.txt")), {}, false).semConta(),
             16);

    // The name never crosses the group of the referential code: a current
    // asset named like a fixed asset stays among the current assets.
    ContaEcd c;
    c.codigo = QStringLiteral("1.50");
    c.natureza = 1;
    c.analitica = true;
    c.nome = QStringLiteral("MÓVEIS E UTENSÍLIOS");
    c.saldo = 100;
    // Without a referential code the name alone points to the fixed-asset account 01.03.03.04.
    QCOMPARE(SugerirPorNomeEcd(c, p.destinos), QStringLiteral("01.03.03.04"));
    // With a referential code set, the suggestion may not fall among the 01.03 accounts.
    c.referencial = QStringLiteral("2:1.01.03.01.01");
    QVERIFY(!SugerirPorNomeEcd(c, p.destinos).startsWith(QStringLiteral("01.03")));
}

QTEST_GUILESS_MAIN(TstImportacaoEcd)
#include "tst_importacao_ecd.moc"
