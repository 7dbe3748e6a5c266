// The delivery archive: errors write nothing, warnings do not stop it; the
// archive carries the amending answer in Zelpa.sgn and in its catalogue row,
// its code stays with the report, and it reads back as the report it came
// from (verification and restore).

#include "delivery/entrega.h"

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "apoio/cli_teste.h"
#include "delivery/carta.h"
#include "print/pdf_teste.h"
#include "store/banco.h"
#include "store/entregas.h"
#include "store/schema.h"
#include "text/lista_ini.h"
#include "text/texto.h"
#include "transfer/arquivo_dpc.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Flattens each pendency to "Tipo|Campo|Mensagem|Problema". Two lists then compare as string
// lists, order included, and print readably in a failure message.
QStringList descrever(const ListaPendencias &l)
{
    QStringList s;
    for (const Pendencia &p : l.Itens())
        s << p.Tipo + QLatin1Char('|') + p.Campo + QLatin1Char('|') + p.Mensagem + QLatin1Char('|') + p.Problema;
    return s;
}

// Reads all rows of table t for one report through Dados()'s connection. The rows are ordered by
// the table's key, or by SQLite's rowid when no key is declared, so the rows of two reports can be
// paired by position.
QList<QSqlRecord> linhasDe(const Tabela &t, int id)
{
    const QString ordem = t.chave.isEmpty() ? QStringLiteral("rowid") : t.chave;
    return LerLinhas(Dados().db(),
                     QStringLiteral("SELECT * FROM \"%1\" WHERE IdPrestacao = :id ORDER BY \"%2\"").arg(t.nome, ordem),
                     {{QStringLiteral("id"), id}});
}

} // namespace

class TstEntrega : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void comErroNadaEGravado();
    void soAvisosGravaArquivoConferido_data();
    void soAvisosGravaArquivoConferido();
    void arquivoAdulteradoRecusadoNaConferencia();
    void linhaDeComando();
    void amostraDeCadaAnoEntregue_data();
    void amostraDeCadaAnoEntregue();
    void entregaInterrompidaResolvida_data();
    void entregaInterrompidaResolvida();
    void reimpressaoComOsDadosDoArquivo();
    void semEstadoNadaEGravado();
    void duasPrestacoesSemAPrestacaoAberta();

private:
    // b is the test database, replaced before every test function by init.
    std::unique_ptr<BancoTeste> b;
    // destino is an empty output folder made new for each test, so "nothing written" checks see
    // only that test's files.
    std::unique_ptr<QTemporaryDir> destino;
};

// QTest calls init before every test function and before every data row, so each case gets a new
// database and an empty destination.
void TstEntrega::init()
{
    // The old database closes before the new one opens.
    b.reset();
    b = std::make_unique<BancoTeste>();
    VERIFICAR_BANCO(*b);
    destino = std::make_unique<QTemporaryDir>();
}

void TstEntrega::comErroNadaEGravado()
{
    QString erro;
    // CriarPrestacaoExemplo returns the new report's id, or a value of 0 or less with the reason
    // in erro.
    const int id = CriarPrestacaoExemplo(b->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // The person responsible for the information is required.
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeResponsavelInformacao = NULL WHERE IdPrestacao = %1").arg(id)));
    ListaPendencias lista;
    // The amending answer passed is 1, yet RETIFICADORA must stay 0. When the check finds errors,
    // the answer is not stored, no archive is written and no code is recorded.
    const ResultadoEntrega r = EntregarPrestacao(b->db(), id, Dados().IdUFEstado, destino->path(), 1, lista, &erro);
    QCOMPARE(r.situacao, SituacaoEntrega::ComErros);
    QVERIFY(lista.TemErro());
    QVERIFY(QDir(destino->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(CodigoUltimaEntrega(b->db(), id).isEmpty());
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 0);
}

void TstEntrega::soAvisosGravaArquivoConferido_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("retificadora");
    // One regular and one amending row, so both answers are followed into the catalogue row and
    // into Zelpa.sgn.
    QTest::newRow("2010 regular") << 2010 << 0;
    QTest::newRow("2022 retificadora") << 2022 << 1;
}

void TstEntrega::soAvisosGravaArquivoConferido()
{
    QFETCH(int, ano);
    QFETCH(int, retificadora);
    QString erro;
    const int id = CriarPrestacaoExemplo(b->db(), ano, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // A warning left on purpose (the council's member count below its
    // members'): warnings do not stop the delivery.
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosOrgaosGestao SET ODNumeroMembros = 1 WHERE IdPrestacao = %1").arg(id)));
    ListaPendencias lista;
    const ResultadoEntrega r = EntregarPrestacao(b->db(), id, Dados().IdUFEstado, destino->path(), retificadora,
                                                 lista, &erro);
    QVERIFY2(r.situacao == SituacaoEntrega::Gravada, qPrintable(erro + descrever(lista).join('\n')));
    QVERIFY(!lista.TemErro());
    QVERIFY(!lista.Vazia());
    const QFileInfo arquivo(r.arquivo.arquivo);
    QVERIFY(arquivo.isFile());
    // The archive's name begins with "pc" and the base year and ends with the delivery code and
    // ".dpc", for example pc2022…424242.dpc.
    QVERIFY(arquivo.fileName().startsWith(QStringLiteral("pc%1").arg(ano)));
    QVERIFY(arquivo.fileName().endsWith(r.arquivo.codigo + QStringLiteral(".dpc")));

    // Amending answer in the catalogue, the code kept with the report.
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(),
             retificadora);
    QCOMPARE(CodigoUltimaEntrega(b->db(), id), r.arquivo.codigo);

    // Zelpa.sgn.
    QTemporaryDir extraido;
    // The archive is opened with the program's archive password and unpacked into its own
    // temporary folder so its Zelpa.sgn can be read.
    QVERIFY2(ExtrairArquivoDpc(arquivo.filePath(), SenhaArquivos(), extraido.path(), NomesArquivoPrestacao(), nullptr,
                               &erro),
             qPrintable(erro));
    QStringList sgn;
    QVERIFY(LerArquivoLista(QDir(extraido.path()).filePath(QStringLiteral("Zelpa.sgn")), &sgn, &erro));
    // The amending answer is stored as the text "0" or "1", matching the row's value.
    QCOMPARE(ValorLista(sgn, QStringLiteral("Retificadora")), QString::number(retificadora));
    QCOMPARE(ValorLista(sgn, QStringLiteral("Assinatura")), r.arquivo.codigo);
    QCOMPARE(ValorLista(sgn, QStringLiteral("Arquivo")), QStringLiteral("Prestação de Contas"));

    // The archive verifies as the report does.
    ListaPendencias doArquivo;
    // Verifying the archive alone must give only warnings, and the same pendencies in the same
    // order as the check made during delivery.
    QCOMPARE(VerificarArquivoDpc(arquivo.filePath(), doArquivo, &erro), ResultadoVerificacao::SoAvisos);
    QCOMPARE(descrever(doArquivo), descrever(lista));

    // A restore gives the report back, value for value.
    const int novo = LerArquivo(ModoRestauracao, arquivo.filePath(), &erro);
    QVERIFY2(novo > id, qPrintable(erro));
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(novo)).toInt(),
             retificadora);
    // Only tables that travel in the archive are compared, and catalogue tables are excluded; each
    // must have the same row count for both reports.
    for (const Tabela &t : Esquema::Tabelas()) {
        if (!t.transferida || t.tipo == TipoTabela::Catalogo)
            continue;
        const auto a = linhasDe(t, id), c = linhasDe(t, novo);
        QVERIFY2(a.size() == c.size(), qPrintable(QStringLiteral("%1: %2 x %3").arg(t.nome).arg(a.size()).arg(c.size())));
        for (int i = 0; i < a.size(); ++i)
            for (const Coluna &col : t.colunas) {
                // Autoincrement keys and IdPrestacao necessarily differ between the original and
                // the restored report; IdRAIS is left out of the comparison as well.
                if (col.tipo == TipoColuna::AutoInc || col.nome.compare(QLatin1String("IdPrestacao"), Qt::CaseInsensitive) == 0
                    || col.nome.compare(QLatin1String("IdRAIS"), Qt::CaseInsensitive) == 0)
                    continue;
                QVERIFY2(a[i].value(col.nome) == c[i].value(col.nome),
                         qPrintable(QStringLiteral("%1.%2 linha %3").arg(t.nome, col.nome).arg(i)));
            }
    }
}

void TstEntrega::amostraDeCadaAnoEntregue_data()
{
    QTest::addColumn<int>("ano");
    // One row per base year from 2009 to 2025 inclusive: 17 rows.
    for (int ano = 2009; ano <= 2025; ++ano)
        QTest::newRow(qPrintable(QString::number(ano))) << ano;
}

// The sample report is what a new user learns from: of every base year it
// verifies with no "Erro" and its delivery archive is written and checked.
void TstEntrega::amostraDeCadaAnoEntregue()
{
    QFETCH(int, ano);
    QString erro;
    const int id = CriarPrestacaoExemplo(b->db(), ano, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    ListaPendencias lista;
    const ResultadoEntrega r = EntregarPrestacao(b->db(), id, Dados().IdUFEstado, destino->path(), 0, lista, &erro);
    QVERIFY2(r.situacao == SituacaoEntrega::Gravada, qPrintable(erro + descrever(lista).join('\n')));
    QVERIFY(!lista.TemErro());
    QVERIFY(QFileInfo(r.arquivo.arquivo).isFile());
}

void TstEntrega::arquivoAdulteradoRecusadoNaConferencia()
{
    QString erro;
    const int id = CriarPrestacaoExemplo(b->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    ResultadoGravacao r;
    // The archive is written straight away, without the verification step, so the code check can
    // be tested on its own.
    QVERIFY2(GravarArquivoEntrega(id, destino->path(), 0, &r, &erro), qPrintable(erro));
    // The freshly written archive matches the database when given its own code and amending answer
    // 0.
    QVERIFY(ConferirArquivoEntrega(b->db(), id, r.arquivo, r.codigo, 0, &erro));
    // A row added after the archive was written, a wrong code or a wrong
    // amending answer: the archive no longer matches.
    QVERIFY(!ConferirArquivoEntrega(b->db(), id, r.arquivo, QStringLiteral("000001"), 0, &erro));
    QVERIFY(!ConferirArquivoEntrega(b->db(), id, r.arquivo, r.codigo, 1, &erro));
    // The added DadosMembros row makes the database's content differ from the archive's. The check
    // must fail and name that table in erro.
    QVERIFY(b->exec(QStringLiteral("INSERT INTO DadosMembros (IdPrestacao, Nome) VALUES (%1, 'NOVO')").arg(id)));
    QVERIFY(!ConferirArquivoEntrega(b->db(), id, r.arquivo, r.codigo, 0, &erro));
    QVERIFY(erro.contains(QStringLiteral("DadosMembros")));
}

// A delivery stopped between its record and its confirmation: the record is
// settled when the deliveries are next read, by whether the archive got its
// name.
void TstEntrega::entregaInterrompidaResolvida_data()
{
    QTest::addColumn<bool>("arquivoNoLugar");
    QTest::newRow("parou depois de dar o nome ao arquivo") << true;
    QTest::newRow("parou antes de dar o nome ao arquivo") << false;
}

void TstEntrega::entregaInterrompidaResolvida()
{
    QFETCH(bool, arquivoNoLugar);
    QString erro;
    const int id = CriarPrestacaoExemplo(b->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    EntregaRegistrada e;
    e.IdPrestacao = id;
    e.Codigo = QStringLiteral("424242");
    e.DataHora = QDateTime::currentDateTime();
    // Only the name matters here. The file is created empty when the row needs it, and the QFile
    // closes it when it leaves the block.
    e.Arquivo = destino->filePath(QStringLiteral("pc2022123456780001954242.dpc"));
    e.Retificadora = 1;
    // The delivery is recorded but not yet confirmed, like a run stopped before confirmation.
    QVERIFY2(RegistrarEntrega(b->db(), e, &erro), qPrintable(erro));
    if (arquivoNoLugar) {
        QFile f(e.Arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The next start settles it (as would the next reading of the deliveries).
    ResolverEntregasPendentes(b->db());
    QCOMPARE(b->contar(QStringLiteral("FROM Entregas WHERE Confirmada = 0")), 0);
    const QList<EntregaRegistrada> entregas = EntregasDaPrestacao(b->db(), id);
    QCOMPARE(entregas.size(), arquivoNoLugar ? 1 : 0);
    // With the file present, the record is confirmed and the catalogue takes its code and answer
    // ("424242/1"). Without it, the record is dropped and the report keeps no code and answer 0
    // ("/0").
    QCOMPARE(b->valor(QStringLiteral("SELECT IFNULL(ASSINATURA, '') || '/' || IFNULL(RETIFICADORA, 0) FROM Prestacoes "
                                     "WHERE IdPrestacao = %1").arg(id)).toString(),
             arquivoNoLugar ? QStringLiteral("424242/1") : QStringLiteral("/0"));
    // Reading the deliveries again after they were settled leaves them unchanged.
    QCOMPARE(b->contar(QStringLiteral("FROM Entregas WHERE Confirmada = 0")), 0);
    QCOMPARE(b->contar(QStringLiteral("FROM Entregas")), arquivoNoLugar ? 1 : 0);
}

// The letter printed again for an archive shows that archive's data, after
// the report changed and was delivered again; each delivery is kept.
void TstEntrega::reimpressaoComOsDadosDoArquivo()
{
    QString erro;
    const int id = CriarPrestacaoExemplo(b->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    const QString receitas = QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '03.'")
                                 .arg(id);
    const double original = b->valor(receitas).toDouble();
    ResultadoGravacao primeira;
    // The first delivery is regular. The balance value and the organisation's name then change,
    // and the second delivery is amending.
    QVERIFY2(GravarArquivoEntrega(id, destino->path(), 0, &primeira, &erro), qPrintable(erro));
    QVERIFY(b->exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = Valor + 1000 WHERE IdPrestacao = %1 "
                                   "AND IdConta = '03.'").arg(id)));
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = 'OUTRO NOME' WHERE IdPrestacao = %1").arg(id)));
    ResultadoGravacao segunda;
    QVERIFY2(GravarArquivoEntrega(id, destino->path(), 1, &segunda, &erro), qPrintable(erro));

    const QList<EntregaRegistrada> entregas = EntregasDaPrestacao(b->db(), id);
    // The deliveries come back newest first: index 0 is the second delivery, index 1 the first,
    // whose file path is kept.
    QCOMPARE(entregas.size(), 2);
    QCOMPARE(entregas[0].Codigo, segunda.codigo);
    QCOMPARE(entregas[1].Codigo, primeira.codigo);
    QCOMPARE(entregas[1].Arquivo, primeira.arquivo);
    QCOMPARE(entregas[0].Retificadora, 1);
    QCOMPARE(CodigoUltimaEntrega(b->db(), id), segunda.codigo);

    const QString pdf1 = destino->filePath(QStringLiteral("primeira.pdf"));
    const QString pdf2 = destino->filePath(QStringLiteral("segunda.pdf"));
    // Through zelpa-cli: drawing needs the fonts of a GUI application.
    const QString pasta = b->pasta.path();
    // Each delivery's code prints its own letter into its own file.
    for (const auto &[codigo, pdf] : {std::pair{primeira.codigo, pdf1}, std::pair{segunda.codigo, pdf2}}) {
        const SaidaCli s = RodarCli({"--pasta", pasta, "carta", QString::number(id), codigo, pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
    }
    const QString t1 = TextoPdf(pdf1), t2 = TextoPdf(pdf2);
    QVERIFY(t1.contains(primeira.codigo));
    // FormatarMoeda gives the amount in the same format the letter prints, so a plain text search
    // finds it.
    QVERIFY2(t1.contains(FormatarMoeda(original)), qPrintable(t1));
    QVERIFY(!t1.contains(FormatarMoeda(original + 1000)));
    QVERIFY(!t1.contains(QStringLiteral("OUTRO NOME")));
    QVERIFY(t2.contains(FormatarMoeda(original + 1000)));
    QVERIFY(t2.contains(QStringLiteral("OUTRO NOME")));
}

// Without a configured state nothing is verified or written, and no letter
// is printed: both name the state's prosecutor's office.
void TstEntrega::semEstadoNadaEGravado()
{
    QString erro;
    const int id = CriarPrestacaoExemplo(b->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // Loading state "UF" must fail, which leaves no state configured for the rest of this test.
    QVERIFY(!Dados().CarregarEstado(QStringLiteral("UF")));
    ListaPendencias lista;
    const ResultadoEntrega r = EntregarPrestacao(b->db(), id, Dados().IdUFEstado, destino->path(), 1, lista, &erro);
    QCOMPARE(r.situacao, SituacaoEntrega::Falhou);
    QVERIFY2(erro.contains(QStringLiteral("Nenhum estado está configurado")), qPrintable(erro));
    // Hidden entries are listed too: not even a partial or temporary file may be left behind.
    QVERIFY(QDir(destino->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(b->valor(QStringLiteral("SELECT IFNULL(RETIFICADORA, 0) FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 0);
    TCartaRepresentacao carta;
    // Preparing the letter also refuses, with the same message.
    QVERIFY(!carta.Preparar(b->db(), id, QStringLiteral("123456"), &erro));
    QVERIFY(erro.contains(QStringLiteral("Nenhum estado está configurado")));
    // Loads RJ back so a state is configured again after this test.
    QVERIFY(Dados().CarregarEstado(QStringLiteral("RJ")));
}

// zelpa-cli entregar: 3 and the pendencies as `verificar` lists them when
// an "Erro" exists; otherwise the archive and the letter beside it.
void TstEntrega::linhaDeComando()
{
    QString erro;
    const int id = CriarPrestacaoExemplo(b->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // Removing the person responsible makes the report fail with an "Erro".
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeResponsavelInformacao = NULL WHERE IdPrestacao = %1").arg(id)));
    const QString pasta = b->pasta.path();
    const QStringList entregar{"--pasta", pasta, "entregar", QString::number(id), destino->path()};
    SaidaCli s = RodarCli(entregar);
    QCOMPARE(s.codigo, 3);
    // On failure, stdout is exactly what `verificar` prints for the same report.
    QCOMPARE(s.out, RodarCli({"--pasta", pasta, "verificar", QString::number(id)}).out);
    QVERIFY(s.out.contains(QStringLiteral("\tErro\n")));
    // The count of "\tErro\n" lines picks the wording: 1 gives "1 erro", 3 gives "3 erros".
    QCOMPARE(s.err.trimmed(), QStringLiteral("A prestação de contas não foi gravada para entrega: %1.")
                                  .arg(s.out.count(QStringLiteral("\tErro\n")) == 1
                                           ? QStringLiteral("1 erro")
                                           : QStringLiteral("%1 erros").arg(s.out.count(QStringLiteral("\tErro\n")))));
    QVERIFY(QDir(destino->path()).entryList(QDir::Files).isEmpty());

    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeResponsavelInformacao = 'ANA' WHERE IdPrestacao = %1").arg(id)));
    // After the fix, --retificadora makes the delivery amending, which must show as RETIFICADORA =
    // 1.
    s = RodarCli(entregar + QStringList{"--retificadora"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    // On success, two lines are printed: the archive's path, then the letter's path.
    const QStringList linhas = s.out.trimmed().split('\n');
    QCOMPARE(linhas.size(), 2);
    QVERIFY(linhas[0].endsWith(".dpc") && QFileInfo(linhas[0]).isFile());
    QVERIFY(linhas[1].endsWith(".pdf") && QFileInfo(linhas[1]).size() > 0);
    QCOMPARE(b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 1);
    QVERIFY(linhas[0].endsWith(CodigoUltimaEntrega(b->db(), id) + ".dpc"));
    // The letter printed again later carries the same code.
    const QString outra = destino->filePath("de-novo.pdf");
    // carta without a code uses the code of the report's latest delivery.
    QCOMPARE(RodarCli({"--pasta", pasta, "carta", QString::number(id), outra}).codigo, 0);
    QVERIFY(TextoPdf(outra).contains(CodigoUltimaEntrega(b->db(), id)));
    QVERIFY(TextoPdf(linhas[1]).contains(CodigoUltimaEntrega(b->db(), id)));

    // An unknown option is a usage error, code 2.
    QCOMPARE(RodarCli({"--pasta", pasta, "entregar", QString::number(id), destino->path(), "--x"}).codigo, 2);
    // Only a code of this report's deliveries.
    s = RodarCli({"--pasta", pasta, "carta", QString::number(id), "123456", destino->filePath("falsa.pdf")});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(QStringLiteral("não é de um arquivo de entrega")), qPrintable(s.err));
    QVERIFY(!QFileInfo::exists(destino->filePath("falsa.pdf")));
    // This 2021 report was never delivered, so carta without a code has no code to use.
    const int nunca = CriarPrestacaoExemplo(b->db(), 2021, false, &erro);
    s = RodarCli({"--pasta", pasta, "carta", QString::number(nunca), destino->filePath("nunca.pdf")});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(QStringLiteral("ainda não tem arquivo de entrega")), qPrintable(s.err));
}

// Two reports handled in one process while the windows' open report is a
// third: each verification, backup, delivery, letter and archive check reads
// the report it is given, and the open report stays as it was.
void TstEntrega::duasPrestacoesSemAPrestacaoAberta()
{
    QString erro;
    const int a = CriarPrestacaoExemplo(b->db(), 2010, false, &erro);
    QVERIFY2(a > 0, qPrintable(erro));
    const int c = CriarPrestacaoExemplo(b->db(), 2022, false, &erro);
    QVERIFY2(c > 0, qPrintable(erro));
    // A has an error and no volunteers; B differs from it in what decides
    // the index entries.
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeResponsavelInformacao = NULL, TemVoluntarios = 0, "
                                   "ClassificacaoSociedade = 1 WHERE IdPrestacao = %1").arg(a)));
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosCadastrais SET TemVoluntarios = 1, ClassificacaoSociedade = 2, "
                                   "NomeEntidade = 'ENTIDADE B' WHERE IdPrestacao = %1").arg(c)));
    QVERIFY(b->exec(QStringLiteral("UPDATE DadosBalanco SET NumeroEmpregados = 7 WHERE IdPrestacao = %1").arg(a)));

    ContextoPrestacao aberta;
    // The open report gets an id, year, state and counts that neither a nor c has, so any of them
    // leaking into a result would show.
    aberta.PrestacaoAtual = a + c + 100;
    aberta.AnoPrestacao = 1999;
    aberta.UFSedePrestacao = QStringLiteral("99");
    aberta.ClassificacaoPrestacao = 5;
    aberta.VoluntariosPrestacao = 5;
    aberta.EmpregadosPrestacao = 55;
    aberta.RetificadoraPrestacao = 1;
    aberta.NomeEntidadePrestacao = QStringLiteral("OUTRA");
    // Prestacao() returns the shared open-report context, which every step below must leave
    // untouched.
    Prestacao() = aberta;
    auto abertaIntacta = [&] {
        const ContextoPrestacao &p = Prestacao();
        return p.PrestacaoAtual == aberta.PrestacaoAtual && p.AnoPrestacao == aberta.AnoPrestacao
               && p.UFSedePrestacao == aberta.UFSedePrestacao && p.ClassificacaoPrestacao == aberta.ClassificacaoPrestacao
               && p.VoluntariosPrestacao == aberta.VoluntariosPrestacao
               && p.EmpregadosPrestacao == aberta.EmpregadosPrestacao
               && p.RetificadoraPrestacao == aberta.RetificadoraPrestacao
               && p.NomeEntidadePrestacao == aberta.NomeEntidadePrestacao;
    };

    // Verification: each report's own result and context.
    ContextoPrestacao contextoA, contextoB;
    ListaPendencias listaA, listaB;
    // The last argument receives the context that the verification built for the report it was
    // given.
    QCOMPARE(ExecutarVerificacao(b->db(), a, Dados().IdUFEstado, listaA, &erro, {}, &contextoA),
             ResultadoVerificacao::ComErros);
    QVERIFY2(ExecutarVerificacao(b->db(), c, Dados().IdUFEstado, listaB, &erro, {}, &contextoB)
                 != ResultadoVerificacao::NaoExecutada,
             qPrintable(erro));
    QVERIFY2(!listaB.TemErro(), qPrintable(descrever(listaB).join('\n')));
    QCOMPARE(contextoA.ClassificacaoPrestacao, 1);
    QCOMPARE(contextoA.VoluntariosPrestacao, 0);
    QCOMPARE(contextoA.EmpregadosPrestacao, 7);
    QCOMPARE(contextoB.ClassificacaoPrestacao, 2);
    QCOMPARE(contextoB.VoluntariosPrestacao, 1);
    // B's employee count is read from its own DadosBalanco row, not from the open report's 55.
    QCOMPARE(contextoB.EmpregadosPrestacao,
             b->valor(QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = %1").arg(c)).toInt());
    QVERIFY(abertaIntacta());

    // A backup of A carries A's year and its own amending flag (empty while
    // never answered), not the open report's.
    ResultadoGravacao copia;
    QVERIFY2(GravarArquivo(ModoBackup, a, destino->path(), 0, &copia, &erro), qPrintable(erro));
    QVERIFY(abertaIntacta());
    // When extraction or reading fails, the lambda only warns and returns an empty list, so the
    // ValorLista comparisons after it fail.
    auto assinatura = [&](const QString &arquivo) {
        QTemporaryDir extraido;
        QStringList sgn;
        if (!ExtrairArquivoDpc(arquivo, SenhaArquivos(), extraido.path(), NomesArquivoPrestacao(), nullptr, &erro)
            || !LerArquivoLista(QDir(extraido.path()).filePath(QStringLiteral("Zelpa.sgn")), &sgn, &erro))
            qWarning("%s", qPrintable(erro));
        return sgn;
    };
    const QStringList sgnA = assinatura(copia.arquivo);
    QCOMPARE(ValorLista(sgnA, QStringLiteral("Ano")), QStringLiteral("2010"));
    const QVariant retificadoraA =
        b->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(a));
    // A RETIFICADORA that was never answered (NULL) must appear as an empty value in Zelpa.sgn.
    QCOMPARE(ValorLista(sgnA, QStringLiteral("Retificadora")),
             retificadoraA.isNull() ? QString() : QString::number(retificadoraA.toInt()));

    // B's delivery, regular while the open report says amending.
    ListaPendencias entrega;
    // Answer 0 is passed while the open report says amending (1); the archive must carry "0".
    const ResultadoEntrega r = EntregarPrestacao(b->db(), c, Dados().IdUFEstado, destino->path(), 0, entrega, &erro);
    QVERIFY2(r.situacao == SituacaoEntrega::Gravada, qPrintable(erro));
    QVERIFY(abertaIntacta());
    const QStringList sgnB = assinatura(r.arquivo.arquivo);
    QCOMPARE(ValorLista(sgnB, QStringLiteral("Ano")), QStringLiteral("2022"));
    QCOMPARE(ValorLista(sgnB, QStringLiteral("Instituicao")), QStringLiteral("ENTIDADE B"));
    QCOMPARE(ValorLista(sgnB, QStringLiteral("Retificadora")), QStringLiteral("0"));

    // The letter of each names its own organisation and year.
    DadosCarta cartaA, cartaB;
    QVERIFY2(LerDadosCarta(b->db(), a, QStringLiteral("111111"), cartaA, &erro), qPrintable(erro));
    QVERIFY2(LerDadosCarta(b->db(), c, r.arquivo.codigo, cartaB, &erro), qPrintable(erro));
    QCOMPARE(cartaA.Ano, 2010);
    QCOMPARE(cartaB.Ano, 2022);
    QCOMPARE(cartaB.NomeEntidade, QStringLiteral("ENTIDADE B"));
    QVERIFY(cartaA.NomeEntidade != QStringLiteral("OUTRA") && !cartaA.NomeEntidade.isEmpty());

    // B's archive verifies as B did; the open report is still the third.
    ListaPendencias doArquivo;
    QVERIFY(VerificarArquivoDpc(r.arquivo.arquivo, doArquivo, &erro) != ResultadoVerificacao::NaoExecutada);
    QCOMPARE(descrever(doArquivo), descrever(listaB));
    QVERIFY(abertaIntacta());
    // Clears the shared context so the invented open report does not reach later tests.
    Prestacao() = ContextoPrestacao();
}

// Runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TstEntrega)
#include "tst_entrega.moc"
