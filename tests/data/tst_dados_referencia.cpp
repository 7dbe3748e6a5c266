// Checks the reference tables shipped in data/ref: format, column widths,
// codes, the CNAE and legal-nature versions every base year needs, the
// correction-index series and the database version record.

#include "text/csv.h"
#include "text/texto.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One column's header name and the longest value it may hold; colunasELarguras checks that the
// header contains the name and that every row's value fits maximo.
struct Largura {
    const char *coluna;
    int maximo;   // characters; 0 = any length
};

// A reference table: its file stem under PastaRef(), its full set of columns, and the least number
// of data rows colunasELarguras accepts. A minimoLinhas of 0 accepts a file with only its header.
struct DefinicaoTabela {
    const char *nome;
    QList<Largura> colunas;   // every column of the file, in any order
    int minimoLinhas;
};

// Columns and widths of the reference tables. CoCnae holds 7-digit
// subclass codes.
const QList<DefinicaoTabela> &Definicoes()
{
    // Built on the first call, because it is a function-local static, and returned by reference.
    // initTestCase, formatoArquivo_data and geradorReproduzArquivos all iterate it. A table added
    // here is therefore loaded, checked file by file, and counted in the generator's minimum
    // number of files.
    static const QList<DefinicaoTabela> d = {
        {"UF", {{"IDUF", 2}, {"UF", 43}, {"SIGLA", 2}, {"NOMEMP", 200}, {"NOMEPGJ", 200},
                {"NOMEPF", 255}, {"NOMECAO", 255}, {"SEDE", 40}, {"APRESENTACAO", 0},
                {"MANUAL_ESTADO", 0}, {"ANO_BASE", 0}}, 27},
        {"Municipios", {{"IdMunicipio", 12}, {"IdUF", 2}, {"NomeMunicipio", 43}}, 5570},
        {"NaturezaJuridica", {{"CoNaturezaJuridica", 4}, {"NoNaturezaJuridica", 100},
                              {"Exercicio", 4}}, 1},
        {"Cnae", {{"CoCnae", 7}, {"NoCnae", 200}, {"Exercicio", 4}}, 1},
        {"CBO", {{"CBO", 6}, {"Nome", 150}}, 2500},
        {"PlanoRecursosHumanos", {{"IdQuestao", 0}, {"Texto", 50}, {"Titulo", 1},
                                  {"Resposta1", 1}, {"Resposta2", 1}, {"PerguntaSimNao", 30},
                                  {"Pergunta1", 30}, {"Pergunta2", 30}}, 1},
        {"PlanoAreas", {{"idConta", 5}, {"Nome", 150}}, 1},
        {"Moedas", {{"IdMoeda", 0}, {"Nome", 25}, {"Simbolo", 5}, {"Inicio", 19},
                    {"Final", 19}, {"Conversao", 0}, {"Formato", 0}, {"Historico", 0}}, 8},
        {"Tabela", {{"IdTipoIndice", 0}, {"NOME", 50}, {"Tabela", 0}, {"DATAINI", 10},
                    {"DATAFIN", 10}, {"Observacoes", 0}}, 1},
        {"Correcao", {{"IdIndice", 0}, {"DATA", 10}, {"VALOR", 0}, {"TABELA", 0}}, 1},
        {"Observacoes", {{"IdObservacao", 0}, {"Tela", 50}, {"Titulo", 120},
                         {"Observacao", 0}, {"Mostrar", 0}}, 0},
        {"Query", {{"LANCAMENTO", 0}, {"NOME", 50}, {"SQL", 0}, {"DATA", 19},
                   {"ALTERACAO", 19}, {"TIPO", 1}}, 0},
        {"Grupos", {{"IdGrupo", 12}, {"Descricao", 120}, {"Comentario", 0}}, 0},
        {"GruposItens", {{"IdItem", 0}, {"IdGrupo", 12}, {"IdConta", 12}, {"Ano", 0}}, 0},
    };
    return d;
}

QString PastaRef()
{
    // ZELPA_TESTE_DADOS overrides the data folder fixed at build time by ZELPA_PASTA_FONTE_DADOS.
    // Either way, the tables are read from its "ref" subfolder.
    QString dados = qEnvironmentVariable("ZELPA_TESTE_DADOS");
    if (dados.isEmpty())
        dados = QStringLiteral(ZELPA_PASTA_FONTE_DADOS);
    return dados + QStringLiteral("/ref");
}

// CNAE version read by the identification section for a base year.
int ExercicioCnaeSecao(int ano)
{
    // Thresholds are tested in ascending order and the first match wins. For example, 2003 gives
    // 2004, 2010 gives 2006, 2014 gives 2013, and 2015 or later gives 2016.
    if (ano <= 2003) return 2004;
    if (ano <= 2011) return 2006;
    if (ano <= 2014) return 2013;
    return 2016;
}

// CNAE version read by the verification views for a base year.
int ExercicioCnaeConsulta(int ano)
{
    // Before 2006 the views read the version numbered as the base year itself, so 2002 gives 2002.
    // From 2012 on they stay at 2013. For 2016, then, the section reads version 2016 while the
    // views read 2013, so 2013 must hold every 2016 code.
    if (ano < 2006) return ano;
    if (ano <= 2011) return 2006;
    return 2013;
}

int ExercicioNaturezaSecao(int ano)
{
    // Same first-match scheme for the legal-nature table: 2002 gives 2002, 2010 gives 2003, 2013
    // gives 2009, and 2014 onward gives 2015.
    if (ano <= 2002) return 2002;
    if (ano <= 2011) return 2003;
    if (ano <= 2013) return 2009;
    return 2015;
}

int ExercicioNaturezaConsulta(int ano)
{
    // The views only ever read version 2002 or 2003. naturezaJuridica therefore needs version 2003
    // to contain every code of versions 2009 and 2015 as well.
    return ano < 2003 ? 2002 : 2003;
}

int AnoVersao()
{
    // The first four characters of the build's version string, read as a number. toInt gives 0 if
    // they are not digits. This value bounds the base years the data-driven tests generate and
    // must match the year of the first Tabela row's DATAFIN.
    return QStringLiteral(ZELPA_VERSAO).left(4).toInt();
}

bool SoDigitosN(const QString &s, int n)
{
    // True only for exactly n ASCII digits. Unlike a toInt check, this keeps leading zeros
    // meaningful and rejects signs and spaces: with n = 6, "010105" passes and "10105" fails.
    if (s.size() != n) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool Verdadeiro(const QString &flag)
{
    // A flag is true when its first character is T, t, Y or y. An empty string is false, and so
    // are "F" and "N".
    return !flag.isEmpty() && QStringLiteral("TtYy").contains(flag.at(0));
}

} // namespace

// initTestCase loads every table once into tabelas, keyed by table name, and the slots read
// through t() and v(). Only formatoArquivo and geradorReproduzArquivos open the files again, to
// inspect raw bytes.
class TstDadosReferencia : public QObject
{
    Q_OBJECT

    QHash<QString, TabelaCsv> tabelas;

    // Uses QHash::operator[], so a name that was never loaded inserts an empty table instead of
    // failing. A misspelled name then looks like a table with no rows.
    const TabelaCsv &t(const char *nome) { return tabelas[QString::fromLatin1(nome)]; }
    static QString v(const TabelaCsv &tab, const QStringList &linha, const char *coluna)
    {
        // If coluna gives an index outside the row (a missing column or a short row), QList::value
        // returns an empty string. So every absent cell reads as "", and the emptiness checks in
        // the slots catch it.
        return linha.value(tab.coluna(QString::fromLatin1(coluna)));
    }
    // Codes of one Exercicio of Cnae or NaturezaJuridica.
    QSet<QString> conjunto(const char *tabela, const char *coluna, int exercicio);

private slots:
    void initTestCase();

    void formatoArquivo_data();
    void formatoArquivo();
    void colunasELarguras_data();
    void colunasELarguras();

    void uf();
    void municipios();
    void cbo();
    void cnaeVersoes_data();
    void cnaeVersoes();
    void cnaeConsultaEncontraCodigosDaSecao_data();
    void cnaeConsultaEncontraCodigosDaSecao();
    void naturezaJuridica_data();
    void naturezaJuridica();

    void moedas();
    void tabelaEVersaoDoBanco();
    void correcao();
    void correcaoIncluiTrocasDeMoeda();

    void planoRecursosHumanos();
    void planoAreas();
    void observacoesEConsultas();

    void geradorReproduzArquivos();
};

void TstDadosReferencia::initTestCase()
{
    // A table that cannot be read fails initTestCase with its path and the reader's error, and Qt
    // Test then runs none of the slots.
    for (const DefinicaoTabela &d : Definicoes()) {
        // For example, "UF" becomes PastaRef() + "/UF.csv".
        const QString caminho = PastaRef() + u'/' + QString::fromLatin1(d.nome) + u".csv"_s;
        TabelaCsv tab;
        QString erro;
        QVERIFY2(LerArquivoCsv(caminho, tab, &erro), qPrintable(caminho + u": "_s + erro));
        tabelas.insert(QString::fromLatin1(d.nome), tab);
    }
}

QSet<QString> TstDadosReferencia::conjunto(const char *tabela, const char *coluna, int exercicio)
{
    const TabelaCsv &tab = t(tabela);
    QSet<QString> s;
    // Exercicio is parsed with toInt, so a non-numeric value reads as 0 and matches no real
    // version. Codes go into a set, so duplicates collapse and order is lost; callers only test
    // containment.
    for (const QStringList &l : tab.linhas)
        if (v(tab, l, "Exercicio").toInt() == exercicio)
            s.insert(v(tab, l, coluna));
    return s;
}

void TstDadosReferencia::formatoArquivo_data()
{
    QTest::addColumn<QString>("tabela");
    // One data row per table definition, named after the table, so a failure message names the
    // file.
    for (const DefinicaoTabela &d : Definicoes())
        QTest::newRow(d.nome) << QString::fromLatin1(d.nome);
}

// UTF-8 without BOM, LF line endings.
void TstDadosReferencia::formatoArquivo()
{
    QFETCH(QString, tabela);
    QFile f(PastaRef() + u'/' + tabela + u".csv"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "arquivo com BOM");
    // Any CR byte fails, which rejects both CRLF endings and stray carriage returns.
    QVERIFY2(!bytes.contains('\r'), "arquivo com CR");
    QVERIFY2(bytes.endsWith('\n'), "última linha sem LF");
    // fromUtf8 turns invalid byte sequences into U+FFFD, so finding that character flags bad
    // bytes. A file that genuinely contains U+FFFD would fail too.
    const QString texto = QString::fromUtf8(bytes);
    QVERIFY2(!texto.contains(QChar::ReplacementCharacter), "UTF-8 inválido");
}

void TstDadosReferencia::colunasELarguras_data()
{
    // Same data rows as formatoArquivo: one per defined table.
    formatoArquivo_data();
}

// Exactly the table's columns; every value within its width, representable
// in Windows-1252 (the archives' code page) and without blanks at the ends.
void TstDadosReferencia::colunasELarguras()
{
    QFETCH(QString, tabela);
    // The table loaded in initTestCase. Its definition is then found by a linear scan of
    // Definicoes on the same name.
    const TabelaCsv &tab = tabelas[tabela];
    const DefinicaoTabela *def = nullptr;
    for (const DefinicaoTabela &d : Definicoes())
        if (tabela == QLatin1String(d.nome)) def = &d;
    QVERIFY(def);

    // The counts must match and every defined column must be found. Together these mean the header
    // holds exactly the defined columns, in any order.
    QCOMPARE(tab.cabecalho.size(), def->colunas.size());
    for (const Largura &c : def->colunas)
        QVERIFY2(tab.coluna(QString::fromLatin1(c.coluna)) >= 0, c.coluna);
    QVERIFY2(tab.linhas.size() >= def->minimoLinhas,
             qPrintable(QStringLiteral("%1 linhas").arg(tab.linhas.size())));

    for (int r = 0; r < tab.linhas.size(); ++r) {
        for (const Largura &c : def->colunas) {
            const QString valor = v(tab, tab.linhas[r], c.coluna);
            const QString onde = QStringLiteral("%1.%2 linha %3: \"%4\"")
                                     .arg(tabela, QString::fromLatin1(c.coluna)).arg(r + 2).arg(valor);
            // A maximo of 0 skips the width check for that column.
            if (c.maximo)
                QVERIFY2(valor.size() <= c.maximo, qPrintable(onde + u" largo demais"_s));
            QVERIFY2(valor == valor.trimmed(), qPrintable(onde + u" com brancos nas pontas"_s));
            // A newline is allowed because values may span lines; every other character must pass
            // RepresentavelWin1252.
            for (QChar ch : valor)
                QVERIFY2(ch == u'\n' || RepresentavelWin1252(ch),
                         qPrintable(onde + u" fora de Windows-1252"_s));
        }
    }
}

void TstDadosReferencia::uf()
{
    const TabelaCsv &tab = t("UF");
    const TabelaCsv &mun = t("Municipios");
    // Exactly 27 rows. Combined with the 27 distinct ids and siglas checked after the loop, no
    // state appears twice.
    QCOMPARE(tab.linhas.size(), 27);

    QSet<QString> ids, siglas;
    for (const QStringList &l : tab.linhas) {
        const QString id = v(tab, l, "IDUF"), sigla = v(tab, l, "SIGLA");
        // The string comparison acts as a numeric range only because SoDigitosN has already forced
        // exactly two digits, so "11" through "53" are accepted.
        QVERIFY2(SoDigitosN(id, 2) && id >= u"11" && id <= u"53", qPrintable(id));
        QVERIFY2(QRegularExpression(u"^[A-Z]{2}$"_s).match(sigla).hasMatch(), qPrintable(sigla));
        ids.insert(id);
        siglas.insert(sigla);
        // Every descriptive column must be filled for every state.
        for (const char *c : {"UF", "NOMEMP", "NOMEPGJ", "NOMEPF", "NOMECAO", "SEDE",
                              "APRESENTACAO", "MANUAL_ESTADO", "ANO_BASE"})
            QVERIFY2(!v(tab, l, c).isEmpty(), qPrintable(sigla + u' ' + QString::fromLatin1(c)));

        const QString nomeMp = v(tab, l, "NOMEMP");
        // DF is the one row with a fixed full name. Every other row must begin with the shared
        // stem, whose final "d" allows do, da and de, and end with the row's own UF name.
        if (sigla == u"DF")
            QCOMPARE(nomeMp, u"Ministério Público do Distrito Federal e Territórios"_s);
        else
            QVERIFY2(nomeMp.startsWith(u"Ministério Público do Estado d"_s)
                         && nomeMp.endsWith(u' ' + v(tab, l, "UF")),
                     qPrintable(nomeMp));

        // The seat is one of the state's municipalities.
        bool achou = false;
        // Scans all municipalities for each state. A match needs both the state id and the exact
        // name, so a same-named town in another state does not count.
        for (const QStringList &m : mun.linhas)
            if (v(mun, m, "IdUF") == id && v(mun, m, "NomeMunicipio") == v(tab, l, "SEDE"))
                achou = true;
        QVERIFY2(achou, qPrintable(sigla + u": sede "_s + v(tab, l, "SEDE")));
    }
    QCOMPARE(ids.size(), 27);
    QCOMPARE(siglas.size(), 27);

    // The preposition follows the state's name.
    QHash<QString, QString> mp;
    for (const QStringList &l : tab.linhas)
        mp.insert(v(tab, l, "SIGLA"), v(tab, l, "NOMEMP"));
    QCOMPARE(mp[u"RJ"_s], u"Ministério Público do Estado do Rio de Janeiro"_s);
    QCOMPARE(mp[u"BA"_s], u"Ministério Público do Estado da Bahia"_s);
    QCOMPARE(mp[u"SP"_s], u"Ministério Público do Estado de São Paulo"_s);
    QCOMPARE(mp[u"MT"_s], u"Ministério Público do Estado de Mato Grosso"_s);
    QCOMPARE(mp[u"PB"_s], u"Ministério Público do Estado da Paraíba"_s);
    QCOMPARE(mp[u"AL"_s], u"Ministério Público do Estado de Alagoas"_s);
}

void TstDadosReferencia::municipios()
{
    const TabelaCsv &tab = t("Municipios");
    QSet<QString> ufs;
    // The valid state ids come from the UF table, so every municipality must point at a loaded
    // state.
    for (const QStringList &l : t("UF").linhas)
        ufs.insert(v(t("UF"), l, "IDUF"));

    QSet<QString> ids;
    QHash<QString, int> porUf;
    for (const QStringList &l : tab.linhas) {
        const QString id = v(tab, l, "IdMunicipio"), uf = v(tab, l, "IdUF");
        QVERIFY2(SoDigitosN(id, 7), qPrintable(id));
        QVERIFY2(ufs.contains(uf), qPrintable(id + u" UF "_s + uf));
        // A 7-digit code begins with its 2-digit state id; for example, "5300108" falls under
        // "53".
        QVERIFY2(id.startsWith(uf), qPrintable(id));
        QVERIFY2(!v(tab, l, "NomeMunicipio").isEmpty(), qPrintable(id));
        ids.insert(id);
        ++porUf[uf];
    }
    // The set being as large as the row list means no municipality code repeats.
    QCOMPARE(ids.size(), tab.linhas.size());
    // All 27 states must have at least one municipality.
    QCOMPARE(porUf.size(), 27);
    QCOMPARE(porUf.value(u"53"_s), 1);   // Brasília
    QVERIFY(ids.contains(u"5300108"_s));
    QVERIFY(ids.contains(u"1100015"_s)); // leading digits kept as text
}

void TstDadosReferencia::cbo()
{
    const TabelaCsv &tab = t("CBO");
    QSet<QString> codigos;
    for (const QStringList &l : tab.linhas) {
        const QString c = v(tab, l, "CBO");
        QVERIFY2(SoDigitosN(c, 6), qPrintable(c));
        QVERIFY2(!v(tab, l, "Nome").isEmpty(), qPrintable(c));
        codigos.insert(c);
    }
    // No repeated occupation code.
    QCOMPARE(codigos.size(), tab.linhas.size());
    QVERIFY(codigos.contains(u"010105"_s));   // leading zero kept
}

void TstDadosReferencia::cnaeVersoes_data()
{
    // Each data row pairs a CNAE version with the digit count its codes must have.
    QTest::addColumn<int>("exercicio");
    QTest::addColumn<int>("digitos");
    // Classes for the years before the subclass table; subclasses after.
    for (int ano : {2000, 2001, 2002, 2003, 2004})
        QTest::addRow("%d", ano) << ano << 5;
    for (int ano : {2005, 2006, 2013, 2016})
        QTest::addRow("%d", ano) << ano << 7;
}

void TstDadosReferencia::cnaeVersoes()
{
    QFETCH(int, exercicio);
    QFETCH(int, digitos);
    const TabelaCsv &tab = t("Cnae");
    QSet<QString> codigos;
    int linhas = 0;
    QString anterior;
    for (const QStringList &l : tab.linhas) {
        // Rows of other versions are skipped, so the file may hold versions in any arrangement;
        // only the order within one version is checked.
        if (v(tab, l, "Exercicio").toInt() != exercicio) continue;
        const QString c = v(tab, l, "CoCnae");
        QVERIFY2(SoDigitosN(c, digitos), qPrintable(c));
        QVERIFY2(!v(tab, l, "NoCnae").isEmpty(), qPrintable(c));
        // The chooser groups consecutive rows by their first two digits:
        // the rows of a version come in code order.
        QVERIFY2(c > anterior, qPrintable(c));
        // All codes of a version have the same length, so the string comparison above follows
        // numeric order. It also rejects a repeated code. The empty starting value lets the first
        // code pass.
        anterior = c;
        codigos.insert(c);
        ++linhas;
    }
    // More than 500 codes per version.
    QVERIFY(linhas > 500);
    QCOMPARE(codigos.size(), linhas);
    // The same activity must exist in the matching form: 7 digits in the subclass versions, 5 in
    // the class versions.
    if (digitos == 7)
        QVERIFY(codigos.contains(u"9430800"_s));
    else
        QVERIFY(codigos.contains(u"94308"_s));
}

void TstDadosReferencia::cnaeConsultaEncontraCodigosDaSecao_data()
{
    // The base years run from 2000 up to the build's version year.
    QTest::addColumn<int>("ano");
    // 2004 is left out: its section stores subclasses (version 2006) while the
    // views look the code up in version 2004, which holds the classes that the
    // reports up to 2003 need.
    for (int ano = 2000; ano <= AnoVersao(); ++ano)
        if (ano != 2004)
            QTest::addRow("%d", ano) << ano;
}

// Every code the identification section offers for a base year is found by
// the verification views of that year, and both versions exist.
void TstDadosReferencia::cnaeConsultaEncontraCodigosDaSecao()
{
    QFETCH(int, ano);
    const QSet<QString> secao = conjunto("Cnae", "CoCnae", ExercicioCnaeSecao(ano));
    const QSet<QString> consulta = conjunto("Cnae", "CoCnae", ExercicioCnaeConsulta(ano));
    QVERIFY(!secao.isEmpty());
    QVERIFY(!consulta.isEmpty());
    // QSet::contains with a set is true when every section code is also in the views' set. For
    // 2000, that means version 2004 must be a subset of version 2000.
    QVERIFY(consulta.contains(secao));
}

void TstDadosReferencia::naturezaJuridica_data()
{
    QTest::addColumn<int>("ano");
    // Every base year from 2000 through AnoVersao() gets a row, 2004 included.
    for (int ano = 2000; ano <= AnoVersao(); ++ano)
        QTest::addRow("%d", ano) << ano;
}

// The section's version exists with 4-digit codes, and the views' version
// holds every code the section offers (otherwise a valid choice would be
// reported as "Código inválido").
void TstDadosReferencia::naturezaJuridica()
{
    QFETCH(int, ano);
    const TabelaCsv &tab = t("NaturezaJuridica");
    // The section's version for the year; only its rows are validated in the loop.
    const int exercicio = ExercicioNaturezaSecao(ano);
    int linhas = 0;
    QSet<QString> secao;
    for (const QStringList &l : tab.linhas) {
        if (v(tab, l, "Exercicio").toInt() != exercicio) continue;
        const QString c = v(tab, l, "CoNaturezaJuridica");
        QVERIFY2(SoDigitosN(c, 4), qPrintable(c));
        QVERIFY2(!v(tab, l, "NoNaturezaJuridica").isEmpty(), qPrintable(c));
        secao.insert(c);
        ++linhas;
    }
    // More than 50 codes. The set being as large as the row count means no code repeats within the
    // version.
    QVERIFY(linhas > 50);
    QCOMPARE(secao.size(), linhas);
    QVERIFY(secao.contains(u"3069"_s));   // Fundação Privada
    QVERIFY(secao.contains(u"3999"_s));   // Associação Privada
    QVERIFY(secao.contains(u"3220"_s));   // Organização Religiosa
    // Version 2003 (or 2002 before 2003) must contain every code the section offers. For 2014,
    // that is every code of version 2015.
    QVERIFY(conjunto("NaturezaJuridica", "CoNaturezaJuridica",
                     ExercicioNaturezaConsulta(ano)).contains(secao));
}

void TstDadosReferencia::moedas()
{
    const TabelaCsv &tab = t("Moedas");
    QCOMPARE(tab.linhas.size(), 8);
    int idAnterior = 0;
    QDate inicioAnterior;
    for (int r = 0; r < tab.linhas.size(); ++r) {
        const QStringList &l = tab.linhas[r];
        const int id = v(tab, l, "IdMoeda").toInt();
        // Ids strictly increase in file order.
        QVERIFY(id > idAnterior);
        idAnterior = id;
        const QDate inicio = QDate::fromString(v(tab, l, "Inicio"), Qt::ISODate);
        QVERIFY2(inicio.isValid(), qPrintable(v(tab, l, "Inicio")));
        // Start dates strictly increase too. The first row passes because inicioAnterior is still
        // invalid.
        QVERIFY(!inicioAnterior.isValid() || inicio > inicioAnterior);
        inicioAnterior = inicio;
        bool ok = false;
        // The conversion factor must parse, checked through ok, and be positive.
        QVERIFY(v(tab, l, "Conversao").toDouble(&ok) > 0 && ok);
        QVERIFY(!v(tab, l, "Simbolo").isEmpty());
        // The display format must begin with the currency symbol followed by a space.
        QVERIFY(v(tab, l, "Formato").startsWith(v(tab, l, "Simbolo") + u' '));
        QVERIFY(!v(tab, l, "Historico").isEmpty());
        // Periods follow each other without gap or overlap: a date belongs to
        // the first currency whose Final is on or after it.
        if (r + 1 < tab.linhas.size()) {
            const QDate final = QDate::fromString(v(tab, l, "Final"), Qt::ISODate);
            const QDate proximo =
                QDate::fromString(v(tab, tab.linhas[r + 1], "Inicio"), Qt::ISODate);
            // Each currency's Final is the day before the next one's Inicio. A gap or an overlap
            // of even one day fails.
            QCOMPARE(final, proximo.addDays(-1));
        } else {
            // Only the last, current currency has an empty Final, so its period stays open.
            QVERIFY(v(tab, l, "Final").isEmpty());
        }
    }
    // Both rows exist because the count was checked to be 8 above.
    const QStringList &primeira = tab.linhas.first(), &ultima = tab.linhas.last();
    QCOMPARE(v(tab, primeira, "Inicio"), u"1942-11-01"_s);
    QCOMPARE(v(tab, ultima, "Nome"), u"Real"_s);
    QCOMPARE(v(tab, ultima, "Simbolo"), u"R$"_s);
    QCOMPARE(v(tab, ultima, "Inicio"), u"1994-07-01"_s);
    QCOMPARE(v(tab, ultima, "Conversao").toDouble(), 2750.0);
}

void TstDadosReferencia::tabelaEVersaoDoBanco()
{
    const TabelaCsv &tab = t("Tabela");
    QVERIFY(!tab.linhas.isEmpty());
    // The first row (lowest IdTipoIndice) carries the database version.
    int menor = INT_MAX, linhaMenor = -1;
    QSet<int> ids, numeros;
    for (int r = 0; r < tab.linhas.size(); ++r) {
        const QStringList &l = tab.linhas[r];
        const int id = v(tab, l, "IdTipoIndice").toInt();
        // Keeps the lowest id seen and the row where it was found.
        if (id < menor) { menor = id; linhaMenor = r; }
        ids.insert(id);
        // The series number in Tabela is what Correcao's TABELA column refers to, so it must also
        // be unique.
        numeros.insert(v(tab, l, "Tabela").toInt());
        const QDate ini = QDate::fromString(v(tab, l, "DATAINI"), Qt::ISODate);
        const QDate fin = QDate::fromString(v(tab, l, "DATAFIN"), Qt::ISODate);
        // Both dates must parse as ISO dates, and DATAINI must come strictly before DATAFIN.
        QVERIFY(ini.isValid() && fin.isValid() && ini < fin);
        QVERIFY(!v(tab, l, "NOME").isEmpty());
    }
    QCOMPARE(ids.size(), tab.linhas.size());
    QCOMPARE(numeros.size(), tab.linhas.size());
    // The row with the lowest id is also the first row in the file, so reading by id and reading
    // by file order find the same record.
    QCOMPARE(linhaMenor, 0);   // also first as stored
    const QDate fin = QDate::fromString(v(tab, tab.linhas[0], "DATAFIN"), Qt::ISODate);
    // That row's DATAFIN year must equal the build's version year.
    QCOMPARE(fin.year(), AnoVersao());
}

void TstDadosReferencia::correcao()
{
    const TabelaCsv &tab = t("Correcao");
    const TabelaCsv &tabela = t("Tabela");
    QHash<int, QPair<QDate, QDate>> periodo;   // series -> DATAINI, DATAFIN
    // Each series number is mapped to its DATAINI and DATAFIN from Tabela.
    for (const QStringList &l : tabela.linhas)
        periodo.insert(v(tabela, l, "Tabela").toInt(),
                       {QDate::fromString(v(tabela, l, "DATAINI"), Qt::ISODate),
                        QDate::fromString(v(tabela, l, "DATAFIN"), Qt::ISODate)});

    QSet<int> ids;
    QHash<int, QDate> ultima, primeira;
    QHash<int, int> meses;
    for (const QStringList &l : tab.linhas) {
        const int id = v(tab, l, "IdIndice").toInt();
        const int serie = v(tab, l, "TABELA").toInt();
        const QDate data = QDate::fromString(v(tab, l, "DATA"), Qt::ISODate);
        bool ok = false;
        const double valor = v(tab, l, "VALOR").toDouble(&ok);
        const QString onde = QStringLiteral("IdIndice %1").arg(id);
        // IdIndice must be unique across all series, not just within one.
        QVERIFY2(!ids.contains(id), qPrintable(onde + u" repetido"_s));
        ids.insert(id);
        QVERIFY2(periodo.contains(serie), qPrintable(onde));
        QVERIFY2(data.isValid(), qPrintable(onde));
        QVERIFY2(ok && std::isfinite(valor) && valor > 0, qPrintable(onde));
        // Within one series, dates strictly increase in file order; rows of different series may
        // be interleaved.
        QVERIFY2(!ultima.contains(serie) || data > ultima[serie],
                 qPrintable(onde + u": datas fora de ordem"_s));
        if (!primeira.contains(serie)) primeira.insert(serie, data);
        ultima[serie] = data;
        // Only rows dated on the 1st count as monthly values. Rows on other days, added for
        // currency changes inside a month, are not counted.
        if (data.day() == 1) ++meses[serie];
    }
    for (auto it = periodo.cbegin(); it != periodo.cend(); ++it) {
        QVERIFY2(primeira.contains(it.key()), "série sem valores");
        // A series must start exactly on its DATAINI and must not run past its DATAFIN.
        QCOMPARE(primeira[it.key()], it.value().first);
        QVERIFY(ultima[it.key()] <= it.value().second);
        // One value per month from the first to the last.
        const QDate a = primeira[it.key()], b = ultima[it.key()];
        // For example, a series from 1990-03-01 to 1991-02-01 needs (1991 - 1990) * 12 + 2 - 3 + 1
        // = 12 rows dated on the 1st. Since dates strictly increase, that means one row for each
        // month.
        QCOMPARE(meses[it.key()], (b.year() - a.year()) * 12 + b.month() - a.month() + 1);
    }
}

// The ratio of two values is the correction factor including the currency
// changes: on a change day the value drops by the conversion factor (less
// that month's inflation), and a change day inside a month has its own row.
void TstDadosReferencia::correcaoIncluiTrocasDeMoeda()
{
    const TabelaCsv &tab = t("Correcao");
    const TabelaCsv &moedas = t("Moedas");
    // Values are grouped per series in file order, which correcao has checked to be ascending by
    // date.
    QHash<int, QList<QPair<QDate, double>>> series;
    for (const QStringList &l : tab.linhas)
        series[v(tab, l, "TABELA").toInt()].append(
            {QDate::fromString(v(tab, l, "DATA"), Qt::ISODate), v(tab, l, "VALOR").toDouble()});

    int verificadas = 0;
    for (const QStringList &m : moedas.linhas) {
        const QDate inicio = QDate::fromString(v(moedas, m, "Inicio"), Qt::ISODate);
        const double k = v(moedas, m, "Conversao").toDouble();
        for (auto it = series.cbegin(); it != series.cend(); ++it) {
            const auto &s = it.value();
            // Only series that begin before the currency's start and reach it are checked.
            // Otherwise there is no previous value to compare with, or no value on the change day.
            if (s.first().first >= inicio || s.last().first < inicio) continue;
            int i = 0;
            while (s[i].first < inicio) ++i;
            // A series must have a row dated exactly on the change day, even when that day is in
            // the middle of a month.
            QVERIFY2(s[i].first == inicio,
                     qPrintable(QStringLiteral("série %1 sem valor em %2")
                                    .arg(it.key()).arg(inicio.toString(Qt::ISODate))));
            const double razao = s[i].second / s[i - 1].second;
            // With no conversion (k == 1) the value must not fall, within rounding, and must stay
            // under double. Otherwise the ratio must lie in [0.5/k, 2/k); for k = 1000 that is
            // [0.0005, 0.002).
            if (k == 1)
                QVERIFY(razao >= 1.0 - 1e-12 && razao < 2.0);
            else
                QVERIFY2(razao >= 0.5 / k && razao < 2.0 / k,
                         qPrintable(QStringLiteral("série %1 em %2: razão %3")
                                        .arg(it.key()).arg(inicio.toString(Qt::ISODate)).arg(razao)));
            ++verificadas;
        }
    }
    // At least 10 pairs of currency and series must actually be checked, so the loop cannot pass
    // without checking anything.
    QVERIFY(verificadas >= 10);

    // R$ 1,00 stays R$ 1,00 over the changeover day of the real.
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        for (const auto &p : it.value())
            if (p.first == QDate(1994, 7, 1))
                QCOMPARE(p.second, 100.0);
}

void TstDadosReferencia::planoRecursosHumanos()
{
    const TabelaCsv &tab = t("PlanoRecursosHumanos");
    QSet<int> ids;
    int perguntas = 0;
    for (const QStringList &l : tab.linhas) {
        const int id = v(tab, l, "IdQuestao").toInt();
        // Question ids are positive and unique.
        QVERIFY(id > 0 && !ids.contains(id));
        ids.insert(id);
        // Each flag must be exactly "T" or "F". This is stricter than Verdadeiro, which would also
        // accept lower case and Y.
        for (const char *flag : {"Titulo", "Resposta1", "Resposta2"})
            QVERIFY2(QStringList({u"T"_s, u"F"_s}).contains(v(tab, l, flag)),
                     qPrintable(QString::number(id)));
        QVERIFY(!v(tab, l, "Texto").isEmpty());
        // A title row has no yes/no caption and is not counted as a question.
        if (Verdadeiro(v(tab, l, "Titulo"))) {
            QVERIFY(v(tab, l, "PerguntaSimNao").isEmpty());
            continue;
        }
        ++perguntas;
        // The printout drops the last character of the caption and joins the
        // text: "A Organização oferece" + " " + Texto + "?".
        QVERIFY2(v(tab, l, "PerguntaSimNao").endsWith(u':'), qPrintable(QString::number(id)));
        // Resposta1 is set exactly when Pergunta1 has text, and the same holds for Resposta2 and
        // Pergunta2.
        QCOMPARE(Verdadeiro(v(tab, l, "Resposta1")), !v(tab, l, "Pergunta1").isEmpty());
        QCOMPARE(Verdadeiro(v(tab, l, "Resposta2")), !v(tab, l, "Pergunta2").isEmpty());
    }
    // At least five questions, and the first row must be a title.
    QVERIFY(perguntas >= 5);
    QVERIFY(Verdadeiro(v(tab, tab.linhas.first(), "Titulo")));
}

void TstDadosReferencia::planoAreas()
{
    const TabelaCsv &tab = t("PlanoAreas");
    QSet<QString> principais, todas;
    for (const QStringList &l : tab.linhas) {
        const QString c = v(tab, l, "idConta");
        QVERIFY2(!todas.contains(c), qPrintable(c));
        todas.insert(c);
        QVERIFY(!v(tab, l, "Nome").isEmpty());
        // A code ending in "." is a main area of the form "NN.". Every other code is "NN.NN" and
        // needs its main area already read. For example, "14.02" requires "14." on an earlier
        // line, since principais holds only rows seen so far.
        if (c.endsWith(u'.')) {
            QVERIFY2(QRegularExpression(u"^\\d\\d\\.$"_s).match(c).hasMatch(), qPrintable(c));
            principais.insert(c);
        } else {
            QVERIFY2(QRegularExpression(u"^\\d\\d\\.\\d\\d$"_s).match(c).hasMatch(), qPrintable(c));
            QVERIFY2(principais.contains(c.left(3)), qPrintable(c));
        }
    }
    QVERIFY(principais.contains(u"14."_s));
    QVERIFY(principais.size() >= 10);
}

void TstDadosReferencia::observacoesEConsultas()
{
    const TabelaCsv &obs = t("Observacoes");
    QSet<QString> telas;
    for (const QStringList &l : obs.linhas) {
        // Each screen name appears once. Mostrar must be "0" or "1", and the note text must not be
        // empty.
        QVERIFY(!telas.contains(v(obs, l, "Tela")));
        telas.insert(v(obs, l, "Tela"));
        QVERIFY(QStringList({u"0"_s, u"1"_s}).contains(v(obs, l, "Mostrar")));
        QVERIFY(!v(obs, l, "Observacao").isEmpty());
    }
    const TabelaCsv &q = t("Query");
    QSet<int> lancamentos;
    for (const QStringList &l : q.linhas) {
        const int n = v(q, l, "LANCAMENTO").toInt();
        // Entry numbers are positive and unique.
        QVERIFY(n > 0 && !lancamentos.contains(n));
        lancamentos.insert(n);
        // The SQL must start with lower-case "select "; the match is case-sensitive.
        QVERIFY(v(q, l, "SQL").startsWith(u"select "_s));
        // The generator takes the table name after the first lower-case "from ".
        QVERIFY(v(q, l, "SQL").contains(u" from "_s));
        // DATA must parse as an ISO date-time.
        QVERIFY(QDateTime::fromString(v(q, l, "DATA"), Qt::ISODate).isValid());
    }
}

// The shipped files are exactly what gerar.py writes from the reference-data
// folder (when that folder and a Python 3 are at hand).
void TstDadosReferencia::geradorReproduzArquivos()
{
    QString refdata = qEnvironmentVariable("ZELPA_REFDATA");
    // By default the source folder sits three levels above the ref folder, under shared/refdata.
    if (refdata.isEmpty())
        refdata = QDir(PastaRef()).absoluteFilePath(u"../../../shared/refdata"_s);
    // The test skips rather than fails when the source folder or a python3 executable is missing,
    // so it passes without checking anything on such machines.
    if (!QFile::exists(refdata + u"/municipios.csv"_s))
        QSKIP("pasta refdata ausente");
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        QSKIP("python3 ausente");

    QTemporaryDir saida;
    QVERIFY(saida.isValid());
    QProcess p;
    // gerar.py writes into a temporary folder, which is removed when saida goes out of scope, for
    // the build's version year.
    p.start(python, {PastaRef() + u"/gerar.py"_s, refdata, u"--saida"_s, saida.path(),
                     u"--ano"_s, QString::number(AnoVersao())});
    // Waits up to two minutes; a timeout fails the test.
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             p.readAllStandardError().constData());

    const QStringList gerados = QDir(saida.path()).entryList({u"*.csv"_s}, QDir::Files);
    // There must be at least one generated file per defined table. Any extra generated CSV is
    // compared too and must also exist in ref.
    QVERIFY(gerados.size() >= Definicoes().size());
    for (const QString &nome : gerados) {
        QFile a(saida.path() + u'/' + nome), b(PastaRef() + u'/' + nome);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(nome + u" não foi entregue"_s));
        // The comparison is byte for byte, so line endings, quoting and column order must all
        // match.
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(nome + u" difere do gerado por gerar.py"_s));
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstDadosReferencia)
#include "tst_dados_referencia.moc"
