// SQLite specifics: collation, statement adaptation, values on write,
// transactions and the creation of a working database.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/schema.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <thread>

// Qt Test runs each private slot below as a test function. A slot named with the suffix _data
// supplies the rows that the slot of the same name without the suffix receives through QFETCH.
class TstBanco : public QObject
{
    Q_OBJECT
private slots:
    void colacao();
    void colacaoNoOrderBy();
    void adaptarSql_data();
    void adaptarSql();
    void substringNoSqlite();
    void valorParaGravar_data();
    void valorParaGravar();
    void valorLido();
    void inserirEAtualizar();
    void transacaoDesfazTudo();
    void criacaoSemDadosDeReferencia();
    void criacaoComCsvDanificado();
    void criacaoGuardaOsValores_data();
    void criacaoGuardaOsValores();
    void criacaoComBrasoesEnviados();
    void conexaoSomenteLeitura();
    void armazenamentoConvertidoUmaVez();
    void indicesCriadosNaVersaoAnterior();
    void ordenacaoMaiorQueAMemoria();
};

void TstBanco::colacao()
{
    // The list mixes case, accents and near-identical stems, so the sort shows how CompararPtBr
    // orders words.
    QStringList nomes = {"zebra", "Érica", "água", "Agua", "ABACAXI", "Ábaco", "Eva", "Zebra", "ação", "acaso"};
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) { return CompararPtBr(a, b) < 0; });
    // Letters decide first and accents or case only break ties. "ABACAXI" comes before "Ábaco"
    // because at the fifth letter 'a' < 'o'. "ação" comes before "acaso" because "acao" meets
    // "acas" at the fourth letter and 'o' < 's'. Only same-letter pairs such as Agua/água and
    // Zebra/zebra are ordered by the tie rule.
    const QStringList esperado = {"ABACAXI", "Ábaco", "ação", "acaso", "Agua", "água", "Érica", "Eva", "Zebra", "zebra"};
    QCOMPARE(nomes, esperado);
    // Identical accented strings must compare as exactly 0, not merely as not-less-than.
    QCOMPARE(CompararPtBr("São José", "São José"), 0);
}

void TstBanco::colacaoNoOrderBy()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QSqlQuery q(b.db());
    // The PTBR collation has to be registered on the test connection. SQLite rejects an ORDER BY
    // naming an unknown collation, so exec would fail here.
    QVERIFY(q.exec("SELECT UF FROM UF WHERE Sigla IN ('AM', 'AP', 'AL', 'AC') ORDER BY UF COLLATE PTBR"));
    QStringList ufs;
    while (q.next())
        ufs << q.value(0).toString();
    // "Amapá" precedes "Amazonas" since 'p' < 'z' once the accent is set aside.
    QCOMPARE(ufs, (QStringList{"Acre", "Alagoas", "Amapá", "Amazonas"}));
    // qUFCP must return all 27 shipped states, with AC in first place.
    const auto lista = Dados().qUFCP();
    QCOMPARE(lista.size(), 27);
    QCOMPARE(lista.first().value("Sigla").toString(), QStringLiteral("AC"));
}

void TstBanco::adaptarSql_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    // SUBSTRING(x FROM a FOR b) becomes SQLite's substr(x, a, b) with the same 1-based start and
    // length.
    QTest::newRow("substring") << "SELECT SUBSTRING(CNPJ FROM 1 FOR 2) FROM X"
                               << "SELECT substr(CNPJ, 1, 2) FROM X";
    // Keywords are matched in any case, and the blanks around the parentheses and arguments are
    // dropped from the output.
    QTest::newRow("minusculas e espacos") << "select substring ( a.CNPJ from 4 for 3 )"
                                          << "select substr(a.CNPJ, 4, 3)";
    QTest::newRow("sem FOR") << "SELECT SUBSTRING(Nome FROM 3)" << "SELECT substr(Nome, 3)";
    // Both the inner and the outer call are rewritten, so each nested level is adapted in turn.
    QTest::newRow("aninhado") << "SELECT SUBSTRING(UPPER(SUBSTRING(Nome FROM 2 FOR 5)) FROM 1 FOR 2)"
                              << "SELECT substr(UPPER(substr(Nome, 2, 5)), 1, 2)";
    // The FROM of the subquery sits one parenthesis deeper, so it must not be taken as the
    // SUBSTRING separator. Only the FROM at the call's own depth splits the arguments.
    QTest::newRow("FROM dentro de parenteses")
        << "SELECT SUBSTRING((SELECT Nome FROM T) FROM 1 FOR 2)"
        << "SELECT substr((SELECT Nome FROM T), 1, 2)";
    // A double-quoted value that is not a known identifier is turned into a single-quoted SQL
    // literal.
    QTest::newRow("literal com aspas duplas") << "SELECT * FROM UF WHERE Sigla = \"RJ\""
                                              << "SELECT * FROM UF WHERE Sigla = 'RJ'";
    // An apostrophe inside the converted literal is doubled to stay valid SQL.
    QTest::newRow("apostrofo dentro") << "WHERE Nome = \"D'Ávila\"" << "WHERE Nome = 'D''Ávila'";
    // Known table and column names keep their double quotes, because there they are identifiers.
    QTest::newRow("identificador conhecido") << "SELECT \"NomeEntidade\" FROM \"DadosCadastrais\""
                                             << "SELECT \"NomeEntidade\" FROM \"DadosCadastrais\"";
    // Double quotes inside a single-quoted literal are text and are left untouched.
    QTest::newRow("aspas dentro de literal simples") << "WHERE a = 'x \"y\" z'" << "WHERE a = 'x \"y\" z'";
    // SUBSTRING is matched only as a whole word, so MYSUBSTRING passes through unchanged.
    QTest::newRow("palavra parecida") << "SELECT MYSUBSTRING(a FROM 1)" << "SELECT MYSUBSTRING(a FROM 1)";
}

void TstBanco::adaptarSql()
{
    QFETCH(QString, entrada);
    QFETCH(QString, saida);
    QCOMPARE(AdaptarSql(entrada), saida);
}

void TstBanco::substringNoSqlite()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QSqlQuery q(b.db());
    // Worked example on '12.345.678/0001-95'. Start 1 for 2 gives "12", 4 for 3 gives "345", 8 for
    // 3 gives "678", 12 for 4 gives "0001" and 17 for 2 gives "95". Together they strip the
    // punctuation only if substr keeps the 1-based positions.
    QVERIFY(q.exec(AdaptarSql("SELECT SUBSTRING('12.345.678/0001-95' FROM 1 FOR 2) || "
                              "SUBSTRING('12.345.678/0001-95' FROM 4 FOR 3) || "
                              "SUBSTRING('12.345.678/0001-95' FROM 8 FOR 3) || "
                              "SUBSTRING('12.345.678/0001-95' FROM 12 FOR 4) || "
                              "SUBSTRING('12.345.678/0001-95' FROM 17 FOR 2)")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("12345678000195"));
}

void TstBanco::valorParaGravar_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QVariant>("entrada");
    QTest::addColumn<QVariant>("gravado");
    const auto T = [](TipoColuna t) { return int(t); };
    // An empty string is written as NULL rather than as ''.
    QTest::newRow("texto vazio e nulo") << T(TipoColuna::Texto) << 10 << QVariant(QString()) << QVariant();
    // The width counts characters: "Associação" cut to 5 gives "Assoc".
    QTest::newRow("texto cortado") << T(TipoColuna::Texto) << 5 << QVariant("Associação") << QVariant("Assoc");
    // A string of blanks is not empty, so it is kept as given.
    QTest::newRow("texto com brancos fica") << T(TipoColuna::Texto) << 5 << QVariant("  ") << QVariant("  ");
    // A Memo with width 0 has no cut, so all 5000 characters are kept.
    QTest::newRow("memo longo inteiro") << T(TipoColuna::Memo) << 0 << QVariant(QString(5000, 'x'))
                                        << QVariant(QString(5000, 'x'));
    // Dates are stored as ISO text, yyyy-MM-dd.
    QTest::newRow("data QDate") << T(TipoColuna::Data) << 0 << QVariant(QDate(2022, 12, 31)) << QVariant("2022-12-31");
    // Text dates are read day first: 05/01/2023 is 5 January, so it is stored as 2023-01-05.
    QTest::newRow("data dd/mm/aaaa") << T(TipoColuna::Data) << 0 << QVariant("05/01/2023") << QVariant("2023-01-05");
    // An impossible date such as 31 February is written as NULL instead of failing.
    QTest::newRow("data invalida") << T(TipoColuna::Data) << 0 << QVariant("31/02/2023") << QVariant();
    QTest::newRow("data-hora") << T(TipoColuna::DataHora) << 0 << QVariant(QDateTime(QDate(1994, 7, 1), QTime(0, 0)))
                               << QVariant("1994-07-01T00:00:00");
    // Integer text is trimmed before parsing and stored as qint64. Empty or non-numeric text gives
    // NULL, as the next two rows show.
    QTest::newRow("inteiro texto") << T(TipoColuna::Inteiro) << 0 << QVariant(" 42 ") << QVariant(qint64(42));
    QTest::newRow("inteiro vazio") << T(TipoColuna::Inteiro) << 0 << QVariant("") << QVariant();
    QTest::newRow("inteiro lixo") << T(TipoColuna::Inteiro) << 0 << QVariant("abc") << QVariant();
    QTest::newRow("real") << T(TipoColuna::Real) << 0 << QVariant(1234.5) << QVariant(1234.5);
    // Brazilian number format: the dot groups thousands and the comma is the decimal point, so
    // "1.234,56" becomes 1234.56.
    QTest::newRow("real com virgula") << T(TipoColuna::Real) << 0 << QVariant("1.234,56") << QVariant(1234.56);
    QTest::newRow("bytes vazios") << T(TipoColuna::Anexo) << 0 << QVariant(QByteArray()) << QVariant();
    // Binary data with an embedded NUL byte keeps all 6 bytes.
    QTest::newRow("bytes") << T(TipoColuna::Anexo) << 0 << QVariant(QByteArray("%PDF\0x", 6))
                           << QVariant(QByteArray("%PDF\0x", 6));
    // Text given for an attachment is encoded in code page 1252, one byte per character here.
    QTest::newRow("texto para bytes em 1252") << T(TipoColuna::Anexo) << 0 << QVariant("ç")
                                              << QVariant(QByteArray("\xE7"));
    // Rich text is stored as text whatever form it comes in.
    QTest::newRow("rtf em bytes 1252 vira texto") << T(TipoColuna::MemoFormatado) << 0
                                                  << QVariant(QByteArray("{\\rtf1 A\xE7\xE3o \x93x\x94}"))
                                                  << QVariant(QStringLiteral("{\\rtf1 Ação “x”}"));
    // RTF that is already text passes through unchanged, and empty RTF bytes become NULL.
    QTest::newRow("rtf em texto fica") << T(TipoColuna::MemoFormatado) << 0 << QVariant("{\\rtf1 x}")
                                       << QVariant("{\\rtf1 x}");
    QTest::newRow("rtf vazio nulo") << T(TipoColuna::MemoFormatado) << 0 << QVariant(QByteArray()) << QVariant();
}

void TstBanco::valorParaGravar()
{
    QFETCH(int, tipo);
    QFETCH(int, largura);
    QFETCH(QVariant, entrada);
    QFETCH(QVariant, gravado);
    // The column is built from name, type and width. The tests only ever vary the type and the
    // width.
    const Coluna c{QStringLiteral("X"), TipoColuna(tipo), largura};
    const QVariant v = ValorParaGravar(c, entrada);
    // The null check comes first, so any null form of QVariant counts as NULL. The values are
    // compared only when a non-null result is expected.
    QCOMPARE(v.isNull(), gravado.isNull());
    if (!gravado.isNull())
        QCOMPARE(v, gravado);
}

void TstBanco::valorLido()
{
    const Coluna data{QStringLiteral("D"), TipoColuna::Data};
    // Reading reverses the write: ISO text becomes a QDate, and NULL stays null.
    QCOMPARE(ValorLido(data, QVariant("2022-03-04")).toDate(), QDate(2022, 3, 4));
    QVERIFY(ValorLido(data, QVariant()).isNull());
    // Formatted memos are read as RTF bytes, whichever way they were stored.
    const Coluna rtf{QStringLiteral("R"), TipoColuna::MemoFormatado};
    // Stored RTF text is handed back as RTF bytes, in the encoding that byte array shows.
    QCOMPARE(ValorLido(rtf, QVariant(QStringLiteral("{\\rtf1 Ação}"))).toByteArray(), QByteArray("{\\rtf1 A\xE7\xE3o}"));
    // RTF already stored as bytes is returned untouched.
    QCOMPARE(ValorLido(rtf, QVariant(QByteArray("{\\rtf1 A\xE7}"))).toByteArray(), QByteArray("{\\rtf1 A\xE7}"));
    const QByteArray simples = ValorLido(rtf, QVariant(QStringLiteral("Ω"))).toByteArray();
    QVERIFY2(simples.startsWith("{\\rtf1") && simples.contains("\\u937?"), simples.constData());
    QVERIFY(ValorLido(rtf, QVariant()).isNull());
}

void TstBanco::inserirEAtualizar()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const Tabela &t = Esquema::Obter(u"DadosInstituidores");
    qint64 k1 = 0, k2 = 0;
    QString erro;
    // Column names are found in any case ("nome", "NOME", "Nome"). The 120-character name is cut
    // to the column's width, which the check below shows is 100.
    QVERIFY2(InserirLinha(b.db(), t, {{"IdPrestacao", 1}, {"nome", QString(120, 'A')}}, &k1, &erro), qPrintable(erro));
    QVERIFY2(InserirLinha(b.db(), t, {{"IdPrestacao", 1}, {"NOME", "Maria"}}, &k2, &erro), qPrintable(erro));
    // Each insert returns its new key, and keys increase.
    QVERIFY(k2 > k1);
    QCOMPARE(b.valor(QStringLiteral("SELECT length(NOME) FROM DadosInstituidores WHERE IDINSTITUIDOR = %1").arg(k1)).toInt(), 100);
    // The update follows the same write rules as insert, so "" is stored as NULL.
    QVERIFY(AtualizarLinha(b.db(), t, k2, {{"Nome", ""}}, &erro));
    QVERIFY(b.valor(QStringLiteral("SELECT NOME IS NULL FROM DadosInstituidores WHERE IDINSTITUIDOR = %1").arg(k2)).toBool());
    // An unknown column fails the insert with an error naming it. A null key pointer is accepted
    // when the caller does not need the key.
    QVERIFY(!InserirLinha(b.db(), t, {{"Inexistente", 1}}, nullptr, &erro));
    QVERIFY(erro.contains("Inexistente"));
    // Keys are never reused, even after the newest row is deleted.
    QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosInstituidores WHERE IDINSTITUIDOR = %1").arg(k2)));
    qint64 k3 = 0;
    QVERIFY(InserirLinha(b.db(), t, {{"IdPrestacao", 1}}, &k3, &erro));
    QVERIFY(k3 > k2);
}

void TstBanco::transacaoDesfazTudo()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    // The lambda passes its error pointer on and returns false on the first failure. EmTransacao
    // then rolls back, so the first INSERT, which did succeed, leaves no row behind.
    const bool ok = EmTransacao(b.db(), [&](QString *e) {
        if (!Executar(b.db(), "INSERT INTO Prestacoes (Ano) VALUES (2020)", {}, e))
            return false;
        return Executar(b.db(), "INSERT INTO TabelaQueNaoExiste VALUES (1)", {}, e);
    }, &erro);
    QVERIFY(!ok);
    // The driver's message for the failing statement reaches the caller's error string.
    QVERIFY(erro.contains("TabelaQueNaoExiste"));
    QCOMPARE(b.contar("FROM Prestacoes"), 0);
}

void TstBanco::criacaoSemDadosDeReferencia()
{
    QTemporaryDir d;
    const QString arquivo = d.filePath("Dados/Zelpa.db");
    QString erro;
    // With no reference folder, creation fails before leaving any file behind: neither the
    // database nor its ".novo" companion exists afterwards.
    QVERIFY(!CriarBancoTrabalho(arquivo, d.filePath("nada"), &erro));
    QVERIFY2(erro.contains("Dados de referência não encontrados"), qPrintable(erro));
    QVERIFY(!QFile::exists(arquivo));
    QVERIFY(!QFile::exists(arquivo + ".novo"));
}

void TstBanco::criacaoComCsvDanificado()
{
    QTemporaryDir d;
    QDir().mkpath(d.filePath("arq/ref"));
    // The three required CSV files are copied from the folder named by ZELPA_TESTE_DADOS. Only
    // Moedas.csv is damaged.
    for (const char *n : {"UF.csv", "Municipios.csv", "Tabela.csv"})
        QFile::copy(QString::fromLocal8Bit(qgetenv("ZELPA_TESTE_DADOS")) + "/ref/" + n, d.filePath("arq/ref/") + n);
    QFile f(d.filePath("arq/ref/Moedas.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // IdMoeda is given as "X", which is not a number.
    f.write("IdMoeda,Nome\nX,Real\n");
    f.close();
    const QString arquivo = d.filePath("Dados/Zelpa.db");
    QString erro;
    QVERIFY(!CriarBancoTrabalho(arquivo, d.filePath("arq"), &erro));
    // The error names both the CSV file and the column, and no database file is left.
    QVERIFY2(erro.contains("Moedas.csv") && erro.contains("IdMoeda"), qPrintable(erro));
    QVERIFY(!QFile::exists(arquivo));
}

namespace {

// A reference folder with the three required files of the shipped data plus
// the given extra files (name -> content).
void PastaReferencia(const QTemporaryDir &d, const QMap<QString, QByteArray> &extras)
{
    // Lays out arq/ref with the three required shipped files, then writes each extra file under
    // its map key as the file name.
    QDir().mkpath(d.filePath("arq/ref"));
    for (const char *n : {"UF.csv", "Municipios.csv", "Tabela.csv"})
        QFile::copy(QString::fromLocal8Bit(qgetenv("ZELPA_TESTE_DADOS")) + "/ref/" + n, d.filePath("arq/ref/") + n);
    for (auto it = extras.begin(); it != extras.end(); ++it) {
        QFile f(d.filePath("arq/ref/") + it.key());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}

} // namespace

// Each shipped text reaches the database as the column's own value, whether
// it is bound straight from the file or converted first; a value that is
// not one fails the creation naming the column.
void TstBanco::criacaoGuardaOsValores_data()
{
    QTest::addColumn<QByteArray>("linha");        // one Correcao and one Moedas row: see the test body
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("esperado");       // invalid: the creation fails naming the column
    QTest::addColumn<QString>("tipoSql");

    // Fields 0 to 3 form the Correcao row (IdIndice, DATA, VALOR, TABELA). Fields 4 to 8 form the
    // Moedas row (IdMoeda, Nome, Simbolo, Conversao, Formato).
    const QByteArray base = "1,2020-01-31,1.5,3|1,Real,R$,1.5,Moeda";
    // Splits base into its 9 fields and replaces field `campo`. It then rejoins the first four
    // with commas, adds '|', and joins the rest. For example, troca(3, "007") gives
    // "1,2020-01-31,1.5,007|1,Real,R$,1.5,Moeda".
    auto troca = [&](int campo, const QByteArray &v) {
        QList<QByteArray> partes;
        for (const QByteArray &p : base.split('|'))
            partes += p.split(',');
        partes[campo] = v;
        return partes.mid(0, 4).join(',') + '|' + partes.mid(4).join(',');
    };
    QTest::newRow("whole number") << base << "Correcao.TABELA" << QVariant(3LL) << "integer";
    // Leading zeros and surrounding blanks still give an integer, 7 and 8. "3a" is rejected and
    // fails the creation.
    QTest::newRow("leading zeros") << troca(3, "007") << "Correcao.TABELA" << QVariant(7LL) << "integer";
    QTest::newRow("number with blanks") << troca(3, " 8 ") << "Correcao.TABELA" << QVariant(8LL) << "integer";
    QTest::newRow("not a number") << troca(3, "3a") << "Correcao.TABELA" << QVariant() << "";
    QTest::newRow("decimal") << base << "Correcao.VALOR" << QVariant(1.5) << "real";
    // Exponent notation is accepted: 1e3 is stored as the real 1000.0.
    QTest::newRow("exponent") << troca(2, "1e3") << "Correcao.VALOR" << QVariant(1000.0) << "real";
    QTest::newRow("date") << base << "Correcao.DATA" << QVariant("2020-01-31") << "text";
    // Dates must be real and zero-padded: both 2020-02-30 and 2020-1-31 fail the creation.
    QTest::newRow("impossible date") << troca(1, "2020-02-30") << "Correcao.DATA" << QVariant() << "";
    QTest::newRow("short date") << troca(1, "2020-1-31") << "Correcao.DATA" << QVariant() << "";
    // This is a valid but null QVariant. It counts as a success case, and the body then only
    // checks that typeof is "null".
    QTest::newRow("empty is NULL") << troca(2, "") << "Correcao.VALOR" << QVariant(QMetaType(QMetaType::QString)) << "null";
    QTest::newRow("text") << base << "Moedas.Nome" << QVariant("Real") << "text";
    QTest::newRow("accented text") << troca(5, "Cruzeiro Real ção") << "Moedas.Nome"
                                   << QVariant(QStringLiteral("Cruzeiro Real ção")) << "text";
    // The field is a CSV quoted value. The doubled quotes become single ones, and the comma inside
    // the quotes does not split the field.
    QTest::newRow("quoted text") << troca(5, "\"Dito \"\"Real\"\", 1994\"") << "Moedas.Nome"
                                 << QVariant("Dito \"Real\", 1994") << "text";
    // Simbolo is cut to its width of 5, counted in characters. The 7 accented letters keep their
    // first 5, "ÇÃOÇÃ".
    QTest::newRow("text over its width is cut") << troca(6, "ABCDEFG") << "Moedas.Simbolo" << QVariant("ABCDE")
                                                << "text";
    QTest::newRow("accented text over its width") << troca(6, "ÇÃOÇÃOÇ") << "Moedas.Simbolo"
                                                  << QVariant(QStringLiteral("ÇÃOÇÃ")) << "text";
}

void TstBanco::criacaoGuardaOsValores()
{
    QFETCH(QByteArray, linha);
    QFETCH(QString, coluna);
    QFETCH(QVariant, esperado);
    QFETCH(QString, tipoSql);
    // The row splits into the Correcao row and the Moedas row, and each is written under its own
    // header line.
    const QList<QByteArray> partes = linha.split('|');
    QTemporaryDir d;
    PastaReferencia(d, {{"Correcao.csv", "IdIndice,DATA,VALOR,TABELA\n" + partes[0] + "\n"},
                        {"Moedas.csv", "IdMoeda,Nome,Simbolo,Conversao,Formato\n" + partes[1] + "\n"}});
    const QString arquivo = d.filePath("Dados/Zelpa.db");
    QString erro;
    const bool criado = CriarBancoTrabalho(arquivo, d.filePath("arq"), &erro);
    const QString tabela = coluna.section('.', 0, 0), nome = coluna.section('.', 1);
    // An invalid esperado marks a case where creation must fail, name the table's CSV file and the
    // column, and leave no file behind.
    if (!esperado.isValid()) {
        QVERIFY(!criado);
        QVERIFY2(erro.contains(tabela + ".csv") && erro.contains(nome), qPrintable(erro));
        QVERIFY(!QFile::exists(arquivo));
        return;
    }
    QVERIFY2(criado, qPrintable(erro));
    // The true flag is the one conexaoSomenteLeitura uses for a read-only connection.
    QVERIFY(AbrirConexao(arquivo, "valores", true, &erro));
    {
        QSqlQuery q(QSqlDatabase::database("valores"));
        // typeof reports SQLite's storage class, so the test shows, for example, that TABELA holds
        // an integer and not the text "3".
        QVERIFY(q.exec(QStringLiteral("SELECT \"%1\", typeof(\"%1\") FROM \"%2\"").arg(nome, tabela)));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), tipoSql);
        if (tipoSql != "null")
            QCOMPARE(q.value(0), esperado);
    }
    // The inner block has already destroyed the query, so nothing still uses the "valores"
    // connection when it is closed.
    FecharConexao("valores");
}

// The emblems shipped with the reference data are stored as they are; a
// state without one gets one drawn.
void TstBanco::criacaoComBrasoesEnviados()
{
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    // A 4x4 red PNG is shipped base64-encoded, so RJ's stored bytes can be compared exactly.
    QVERIFY(img.save(&buf, "PNG"));
    QTemporaryDir d;
    // SP is given a value that is not an image, so it must be handled like a state that has no
    // emblem.
    PastaReferencia(d, {{"Brasoes.csv", "SIGLA,BRASAO\nRJ," + png.toBase64() + "\nSP,nao e png\n"}});
    const QString arquivo = d.filePath("Dados/Zelpa.db");
    QString erro;
    QVERIFY2(CriarBancoTrabalho(arquivo, d.filePath("arq"), &erro), qPrintable(erro));
    QVERIFY(AbrirConexao(arquivo, "brasoes", true, &erro));
    {
        QSqlQuery q(QSqlDatabase::database("brasoes"));
        QVERIFY(q.exec("SELECT SIGLA, BRASAO FROM UF"));
        int estados = 0;
        while (q.next()) {
            ++estados;
            const QByteArray b = q.value(1).toByteArray();
            if (q.value(0).toString() == "RJ")
                QCOMPARE(b, png);
            else   // SP's shipped value is no picture: drawn like the others
                QVERIFY2(!QImage::fromData(b).isNull() && QImage::fromData(b).width() == 120,
                         qPrintable(q.value(0).toString()));
        }
        // All 27 states are visited. Every state other than RJ must carry a drawn image 120 pixels
        // wide.
        QCOMPARE(estados, 27);
    }
    FecharConexao("brasoes");
}

void TstBanco::conexaoSomenteLeitura()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    // A second connection is opened to the file BancoTeste created, with the read-only flag.
    QVERIFY2(AbrirConexao(ArquivoBancoTrabalho(Programa().PastaDados), "leitura", true, &erro), qPrintable(erro));
    {
        QSqlQuery q(QSqlDatabase::database("leitura"));
        QVERIFY(q.exec("SELECT COUNT(*) FROM UF"));
        // Writes and schema changes are refused on this connection.
        QVERIFY(!q.exec("DELETE FROM UF"));
        QVERIFY(!q.exec("CREATE TABLE x (a)"));
        // Nothing that reaches other files or the connection's settings.
        for (const QString &sql : {QStringLiteral("VACUUM INTO '%1'").arg(b.pasta.filePath("copia.db")),
                                   QStringLiteral("ATTACH '%1' AS outro").arg(b.pasta.filePath("outro.db")),
                                   QStringLiteral("PRAGMA query_only = OFF"),
                                   QStringLiteral("PRAGMA journal_mode = DELETE")})
            QVERIFY2(!q.exec(sql), qPrintable(sql));
        // Earlier failed statements leave the connection usable for reading.
        QVERIFY(q.exec("SELECT COUNT(*) FROM UF WHERE Sigla LIKE 'R%'"));
        // The check the program runs when it opens the database again.
        QVERIFY2(q.exec("PRAGMA quick_check(1)") && q.next() && q.value(0).toString() == "ok",
                 qPrintable(q.lastError().text()));
    }
    FecharConexao("leitura");
    // Neither VACUUM INTO nor ATTACH created its file, and the test's own connection still sees
    // all 27 states.
    QVERIFY(!QFile::exists(b.pasta.filePath("copia.db")));
    QVERIFY(!QFile::exists(b.pasta.filePath("outro.db")));
    QCOMPARE(b.contar("FROM UF"), 27);
    // A missing file makes AbrirConexao fail instead of creating a new database.
    QVERIFY(!AbrirConexao(Programa().PastaDados + "/naoexiste.db", "leitura", true, &erro));
}

void TstBanco::armazenamentoConvertidoUmaVez()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QCOMPARE(b.valor("PRAGMA user_version").toInt(), kVersaoArmazenamento);
    // A database of an earlier version: rich text and memos as bytes, an
    // attachment as text.
    QVERIFY(b.exec("PRAGMA user_version = 0"));
    // Ressalvas holds RTF as 1252 bytes, Atividades holds empty bytes, and MISSAO holds UTF-8
    // bytes.
    QVERIFY(Executar(b.db(), "INSERT INTO DadosOutros (IdPrestacao, Ressalvas, Atividades) VALUES (1, :r, :a)",
                     {{"r", QByteArray("{\\rtf1 Observa\xE7\xE3o \x96 fim}")}, {"a", QByteArray()}}));
    QVERIFY(Executar(b.db(), "INSERT INTO DadosCadastrais (IdPrestacao, CNPJ_PDF, MISSAO) VALUES (1, '%PDF texto', :m)",
                     {{"m", QByteArray("Miss\xC3\xA3o")}}));
    QString erro;
    QVERIFY2(AjustarArmazenamento(b.db(), &erro), qPrintable(erro));
    // The 1252 RTF bytes become text, as the expected string shows: çã and an en dash.
    QCOMPARE(b.valor("SELECT typeof(Ressalvas) || '|' || Ressalvas FROM DadosOutros").toString(),
             QStringLiteral("text|{\\rtf1 Observação – fim}"));
    // Empty bytes become NULL. The attachment given as text becomes a blob.
    QVERIFY(b.valor("SELECT Atividades IS NULL FROM DadosOutros").toBool());
    QCOMPARE(b.valor("SELECT typeof(CNPJ_PDF) FROM DadosCadastrais").toString(), QStringLiteral("blob"));
    // MISSAO's bytes are read as UTF-8, unlike the 1252 RTF column.
    QCOMPARE(b.valor("SELECT typeof(MISSAO) || '|' || MISSAO FROM DadosCadastrais").toString(), QStringLiteral("text|Missão"));
    // Once the column is text, LIKE finds accented words in it.
    QCOMPARE(b.contar("FROM DadosOutros WHERE Ressalvas LIKE '%Observação%'"), 1);
    QCOMPARE(b.valor("PRAGMA user_version").toInt(), kVersaoArmazenamento);
    // Once: a later run leaves the database alone.
    QVERIFY(Executar(b.db(), "UPDATE DadosOutros SET Ressalvas = x'7B7D'"));
    QVERIFY(AjustarArmazenamento(b.db(), &erro));
    QCOMPARE(b.valor("SELECT typeof(Ressalvas) FROM DadosOutros").toString(), QStringLiteral("blob"));
}

void TstBanco::indicesCriadosNaVersaoAnterior()
{
    // A database of the previous version, whose reference tables had no
    // index on their joined columns, gets them once when it is opened.
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString existe = QStringLiteral("FROM sqlite_master WHERE type = 'index' AND name = 'ix_CBO_cbo'");
    QCOMPARE(b.contar(existe), 1);
    // Three indexes are dropped and the file is marked as version 1. The adjustment must recreate
    // the missing ones.
    QVERIFY(b.exec("DROP INDEX ix_CBO_cbo"));
    QVERIFY(b.exec("DROP INDEX ix_PlanoRecursosHumanos_questao"));
    QVERIFY(b.exec("DROP INDEX ix_DadosRAIS2_rais_nome"));
    QVERIFY(b.exec("PRAGMA user_version = 1"));
    QString erro;
    QVERIFY2(AjustarArmazenamento(b.db(), &erro), qPrintable(erro));
    QCOMPARE(b.contar(existe), 1);
    QCOMPARE(b.contar("FROM sqlite_master WHERE type = 'index' AND name = 'ix_PlanoRecursosHumanos_questao'"), 1);
    // A database of version 2 gets the index of the bonds in their grid's order.
    QVERIFY(b.exec("DROP INDEX ix_DadosRAIS2_rais_nome"));
    QVERIFY(b.exec("PRAGMA user_version = 2"));
    QVERIFY2(AjustarArmazenamento(b.db(), &erro), qPrintable(erro));
    QCOMPARE(b.contar("FROM sqlite_master WHERE type = 'index' AND name = 'ix_DadosRAIS2_rais_nome'"), 1);
    QCOMPARE(b.valor("PRAGMA user_version").toInt(), kVersaoArmazenamento);
    // The join of the RAIS section searches the occupations by index.
    QSqlQuery q(b.db());
    QVERIFY(q.exec("EXPLAIN QUERY PLAN SELECT t.NomeEmpregado, c.Nome FROM DadosRAIS2 t LEFT JOIN CBO c "
                   "ON c.CBO = t.CBO WHERE t.IdPrestacao = 1 AND t.IdRAIS = 1"));
    QStringList plano;
    while (q.next())
        plano << q.value(3).toString();
    // The plan must use ix_CBO_cbo for the joined CBO table instead of a scan.
    QVERIFY2(plano.join(u'|').contains(QStringLiteral("SEARCH c USING INDEX ix_CBO_cbo")), qPrintable(plano.join(u'|')));
}

// A sort larger than the engine's memory spills into temporary files: they
// are made in the data folder's work folder (never the system's), and a
// reading statement stops at their ceiling with a message.
void TstBanco::ordenacaoMaiorQueAMemoria()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString pasta = QDir(Programa().PastaDados).filePath("Dados/Temp");
    // The engine's temporary folder is <data folder>/Dados/Temp.
    QCOMPARE(PastaTemporariaBanco(), pasta);
    QString erro;
    QVERIFY2(AbrirConexao(ArquivoBancoTrabalho(Programa().PastaDados), "leitura_ordenacao", true, &erro), qPrintable(erro));
    qint64 maior = 0;
    {
        QSqlDatabase db = QSqlDatabase::database("leitura_ordenacao");
        LimitesLeitura limites;
        // 24 << 20 is 25,165,824 bytes, the "24 MB" in the expected message.
        limites.disco = qint64(24) << 20;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The watcher is set on the connection before exec so that it can stop the statement while
        // it runs.
        VigiaLeitura vigia(db, limites);
        // The growth is seen from another thread while the sort runs.
        std::atomic_bool fim = false;
        // The thread samples the temporary usage every 5 ms and keeps the largest value. maior is
        // read only after join(), so no other access overlaps the thread's writes.
        std::thread olho([&] {
            while (!fim) {
                maior = std::max(maior, DiscoTemporarioBanco());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        // 2,000,000 rows with a 300-byte blob each, ordered by random(), amount to roughly 600 MB.
        // That is far past the 24 MB ceiling, so the sort must spill to disk.
        const bool ok = q.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 2000000) "
                               "SELECT x, randomblob(300) FROM c ORDER BY random()");
        fim = true;
        olho.join();
        // The stop may surface either as a failed exec or as a query with no first row.
        QVERIFY(!ok || !q.next());
        QVERIFY2(vigia.Motivo().startsWith("A consulta passou do limite de 24 MB de arquivos temporários em disco"),
                 qPrintable(vigia.Motivo() + " / " + q.lastError().text()));
    }
    FecharConexao("leitura_ordenacao");
    // Temporary files appeared in the data folder during the sort, and none remain once the
    // connection is closed.
    QVERIFY2(maior > 0, "nenhum arquivo temporário na pasta de dados");
    QCOMPARE(DiscoTemporarioBanco(), 0);
}

// Builds main with a QCoreApplication. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstBanco)
#include "tst_banco.moc"
