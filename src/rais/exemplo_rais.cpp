/*
 * Builds a made-up declaration for a given context and can import it as if it came from a file.
 * DeclaracaoRaisExemplo puts four establishments under the context's CNPJ root, shares the
 * requested employment records among them, then adds one establishment under another root with
 * three records. Every record value is derived from its index, so the same context and count give
 * the same bytes. ImportarRaisExemplo reads the context, writes the declaration with
 * EscreverDeclaracaoRais and passes the bytes to InserirDeclaracaoRais.
 */
#include "rais/exemplo_rais.h"

#include "amostra/amostra.h"
#include "rais/importacao_rais.h"
#include "store/arquivos.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "text/csv.h"
#include "text/texto.h"

#include <QDate>
#include <QBuffer>

namespace {

// CNPJ digits of an establishment: root, order number and check digits.
QString cnpjDoEstabelecimento(const QString &raiz, int ordem)
{
    // Eight root digits and four order digits make twelve; each pass appends one check digit
    // computed over all digits so far, with weights 2 to 9 from the right, repeating.
    QString d = raiz.left(8).rightJustified(8, u'0') + QStringLiteral("%1").arg(ordem, 4, 10, QLatin1Char('0'));
    for (int passo = 0; passo < 2; ++passo) {
        int soma = 0, peso = 2;
        for (qsizetype i = d.size() - 1; i >= 0; --i) {
            soma += d[i].digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        // A sum of 100 leaves remainder 1 and gives digit 0; a sum of 101 leaves 2 and gives 9.
        const int resto = soma % 11;
        d += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return d;
}

// Eleven digits with a valid check digit (weights 3,2,9,...,2).
QString pisExemplo(int n)
{
    // For non-negative n, the modulo keeps the value between 1200000000 and 1999999999, so it
    // always has ten digits.
    QString d = QStringLiteral("%1").arg(1200000000LL + qint64(n) * 7393 % 800000000, 10, 10, QLatin1Char('0'));
    static const int pesos[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 10; ++i)
        soma += d[i].digitValue() * pesos[i];
    // A sum of 23 gives 11 minus 1 = 10, written as 0; a sum of 24 gives 9.
    const int resto = 11 - soma % 11;
    return d + QString::number(resto >= 10 ? 0 : resto);
}

// The names hold non-ASCII letters and curly apostrophes, which the writer converts with
// ParaWin1252.
const char *const kPrenomes[] = {"JOSÉ", "MARIA", "JOÃO", "ANA", "ANTÔNIO", "FRANCISCA", "CONCEIÇÃO", "SEBASTIÃO",
                                 "LÚCIA", "MÁRCIO", "IRACEMA", "JOAQUIM", "BEATRIZ", "ÍCARO", "GLÓRIA", "RENÊ"};
const char *const kSobrenomes[] = {"DA SILVA", "GONÇALVES", "D’ÁVILA", "ARAÚJO", "CONCEIÇÃO", "MAGALHÃES",
                                   "SIMÕES", "FALCÃO", "BRANDÃO", "O’NEILL", "ASSUNÇÃO", "SOUZA",
                                   "LEÃO", "GUSMÃO", "ESPÍRITO SANTO", "CAMPOS"};

QString nome(int i)
{
    const int np = int(std::size(kPrenomes)), ns = int(std::size(kSobrenomes));
    // For i = 17 this takes first name 1 and surnames 1 and 10.
    return QString::fromUtf8(kPrenomes[i % np]) + u' ' + QString::fromUtf8(kSobrenomes[(i / np) % ns]) + u' '
           + QString::fromUtf8(kSobrenomes[(i / 5 + 7) % ns]);
}

QVariantMap vinculo(int i, int ano, const QString &cnpj, const QString &cbo)
{
    static const char *const kMeses[] = {"SalJaneiro", "SalFevereiro", "SalMarco", "SalAbril", "SalMaio",
                                         "SalJunho", "SalJulho", "SalAgosto", "SalSetembro", "SalOutubro",
                                         "SalNovembro", "SalDezembro"};
    // i = 3 gives 1412 + 3 × 137.25 = 1823.75; since 9 is tested before 5, i = 45 works 20 hours,
    // and pay is scaled by hours over 40.
    const double salario = ArredondarCentavos(1412.0 + (i % 40) * 137.25);
    const int horas = i % 9 == 0 ? 20 : (i % 5 == 0 ? 30 : 40);
    // Admission days are taken modulo the days from 2000-01-03 to the base year's start, kept at
    // least 1 so a base year of 2000 or earlier still works.
    QVariantMap v{
        {QStringLiteral("CNPJ"), cnpj},
        {QStringLiteral("PISPasep"), pisExemplo(i)},
        {QStringLiteral("NomeEmpregado"), nome(i)},
        {QStringLiteral("DataNascimento"), QDate(1958, 1, 1).addDays((i * 97) % 16000)},
        {QStringLiteral("Nacionalidade"), QStringLiteral("10")},
        {QStringLiteral("GrauInstrucao"), GrauInstrucaoDeCodigo(1 + i % 11)},
        {QStringLiteral("CPF"), SoDigitos(CpfExemplo(1000 + i))},
        {QStringLiteral("CTPS"), QStringLiteral("%1").arg(30000 + i * 7, 8, 10, QLatin1Char('0'))},
        {QStringLiteral("DataAdmissao"), QDate(2000, 1, 3).addDays((i * 31) % std::max(1, int(QDate(2000, 1, 3).daysTo(QDate(ano, 1, 1)))))},
        {QStringLiteral("TAdm"), QStringLiteral("2")},
        {QStringLiteral("SalContratual"), salario * horas / 40},
        {QStringLiteral("TSContr"), QStringLiteral("1")},
        {QStringLiteral("Horas"), horas},
        {QStringLiteral("CBO"), cbo},
        {QStringLiteral("Vinculo"), QStringLiteral("10")},
        {QStringLiteral("CodDesligamento"), QStringLiteral("00")},
        {QStringLiteral("MesAnoDesligamento"), QStringLiteral("0000")},
        {QStringLiteral("RacaCor"), QString::number(1 + i % 6)},
        {QStringLiteral("DeficienteFisico"), i % 31 == 0 ? QStringLiteral("1") : QStringLiteral("2")},
        {QStringLiteral("Alvara"), 2},
        {QStringLiteral("Sexo"), 1 + i % 2},
        {QStringLiteral("Afasta1Motivo"), 0},
    };
    // One in twelve leaves during the year: no pay after the month they left.
    const int saida = i % 12 == 5 ? 3 + i % 8 : 13;
    // For i = 5 the record leaves in month 3 + 5 = 8, written "1508".
    if (saida <= 12) {
        v.insert(QStringLiteral("CodDesligamento"), QStringLiteral("11"));
        v.insert(QStringLiteral("MesAnoDesligamento"), QStringLiteral("15%1").arg(saida, 2, 10, QLatin1Char('0')));
    }
    // With saida 8, months 0 to 7 are paid and September on are zero.
    for (int m = 0; m < 12; ++m)
        v.insert(QString::fromLatin1(kMeses[m]), m < saida ? salario * horas / 40 : 0.0);
    // Only records that stay all year get two halves of the monthly pay, in months 11 and 12.
    if (saida > 12) {
        v.insert(QStringLiteral("SalAdiantamento"), salario * horas / 80);
        v.insert(QStringLiteral("MesAdiantamento"), 11);
        v.insert(QStringLiteral("SalParcelaFinal"), salario * horas / 80);
        v.insert(QStringLiteral("MesParcelaFinal"), 12);
    }
    // A sick leave now and then, inside the base year.
    if (i % 23 == 7 && ano >= 2019) {
        // March 2 to 31 inclusive is the 30 days written in DiasAfasta.
        v.insert(QStringLiteral("Afasta1Motivo"), 40);
        v.insert(QStringLiteral("Afasta1DataI"), QDate(ano, 3, 2));
        v.insert(QStringLiteral("Afasta1DataF"), QDate(ano, 3, 31));
        v.insert(QStringLiteral("DiasAfasta"), 30);
    }
    return v;
}

// The first occupation codes, from the open database or, without one (a
// file made for a test or a benchmark), from the shipped reference file the
// database is filled from: the same codes either way.
QStringList codigosCbo()
{
    // At most 200 codes in ascending order from either source; an unreadable CSV or one without a
    // CBO column gives an empty list.
    constexpr int kCodigos = 200;
    QStringList codigos;
    if (Dados().Aberto()) {
        for (const QSqlRecord &r : LerLinhas(Dados().db(), QStringLiteral("SELECT CBO FROM CBO ORDER BY CBO LIMIT %1")
                                                               .arg(kCodigos)))
            codigos << r.value(0).toString();
        return codigos;
    }
    TabelaCsv t;
    if (!LerArquivoCsv(PastaArquivosInstalados() + QStringLiteral("/ref/CBO.csv"), t))
        return codigos;
    const int coluna = t.coluna(QStringLiteral("CBO"));
    for (const QStringList &l : t.linhas)
        if (coluna >= 0 && !l[coluna].isEmpty())
            codigos << l[coluna];
    // Sorting before taking the first 200 matches the ORDER BY and LIMIT of the query.
    codigos.sort();
    return codigos.mid(0, kCodigos);
}

} // namespace

DeclaracaoRaisEscrita DeclaracaoRaisExemplo(const ContextoRais &ctx, int vinculos)
{
    DeclaracaoRaisEscrita d;
    d.ano = ctx.anoBase;
    d.layout = LayoutRaisDoAno(ctx.anoBase);
    // The declaration's own CNPJ is the first establishment's, order 1 under the context's root.
    const QString raiz = SoDigitos(ctx.cnpj).left(8);
    d.cnpj = cnpjDoEstabelecimento(raiz, 1);
    const QStringList cbos = codigosCbo();
    // With no codes at all, every record gets the same fixed code.
    auto cbo = [&](int i) { return cbos.isEmpty() ? QStringLiteral("411010") : cbos[i % cbos.size()]; };

    static const char *const kLocais[][2] = {{"SEDE", "CENTRO"}, {"UNIDADE SÃO JOSÉ", "SÃO JOSÉ"},
                                             {"CRECHE CORAÇÃO DE MARIA", "JARDIM AMÉRICA"},
                                             {"OFICINA Nº 3 D’ÁGUA", "VILA NOVA"}};
    const int n = 4;
    for (int e = 0; e < n; ++e) {
        DeclaracaoRaisEscrita::Estabelecimento est;
        const QString cnpj = cnpjDoEstabelecimento(raiz, e + 1);
        est.dados = {{QStringLiteral("CNPJ"), cnpj},
                     {QStringLiteral("Prefixo"), QStringLiteral("00")},
                     {QStringLiteral("RazaoSocial"), QStringLiteral("ASSOCIAÇÃO EXEMPLO – %1").arg(QString::fromUtf8(kLocais[e][0]))},
                     {QStringLiteral("IdMunicipio"), QStringLiteral("3304557")},
                     {QStringLiteral("Municipio"), QString::fromUtf8(kLocais[e][1])},
                     {QStringLiteral("UF"), QStringLiteral("RJ")},
                     {QStringLiteral("Cnae"), QStringLiteral("8800600")},
                     {QStringLiteral("NaturezaJuridica"), QStringLiteral("3999")},
                     {QStringLiteral("Data_Base"), QStringLiteral("01")},
                     {QStringLiteral("TipoInscricao"), 1},
                     {QStringLiteral("TipoRais"), 0},
                     {QStringLiteral("OptanteSimples"), QStringLiteral("2")},
                     {QStringLiteral("PAT"), QStringLiteral("2")},
                     {QStringLiteral("PAT5menos"), 0},
                     {QStringLiteral("PAT5mais"), 0},
                     {QStringLiteral("Encerramento"), 2}};
        // The product is formed in 64 bits; for 10 records the boundaries are 0, 2, 5, 7 and 10,
        // so each index lands in exactly one establishment.
        const int de = int(qint64(vinculos) * e / n), ate = int(qint64(vinculos) * (e + 1) / n);
        for (int i = de; i < ate; ++i)
            est.vinculos.append(vinculo(i, ctx.anoBase, cnpj, cbo(i)));
        d.estabelecimentos.append(std::move(est));
    }
    // Another organisation's establishment in the same file: skipped on reading.
    DeclaracaoRaisEscrita::Estabelecimento outra;
    // The other root always differs from the context's root.
    const QString cnpjOutra = cnpjDoEstabelecimento(raiz == u"98765432" ? QStringLiteral("11222333") : QStringLiteral("98765432"), 1);
    outra.dados = {{QStringLiteral("CNPJ"), cnpjOutra}, {QStringLiteral("Prefixo"), QStringLiteral("00")},
                   {QStringLiteral("RazaoSocial"), QStringLiteral("OUTRA ENTIDADE DECLARADA PELO MESMO ESCRITÓRIO")},
                   {QStringLiteral("TipoInscricao"), 1}, {QStringLiteral("TipoRais"), 0}};
    // These indices start at 900000, while their occupation codes use 0 to 2.
    for (int i = 0; i < 3; ++i)
        outra.vinculos.append(vinculo(900000 + i, ctx.anoBase, cnpjOutra, cbo(i)));
    d.estabelecimentos.append(std::move(outra));
    return d;
}

bool ImportarRaisExemplo(QSqlDatabase db, int idPrestacao, int vinculos, QString *erro)
{
    ContextoRais ctx;
    // A failed context lookup returns false before anything is written.
    if (!ContextoRaisDaPrestacao(db, idPrestacao, ctx, erro))
        return false;
    // The declaration file's bytes, read back as an import reads a file.
    QBuffer arquivo;
    arquivo.setData(EscreverDeclaracaoRais(DeclaracaoRaisExemplo(ctx, vinculos)));
    // The buffer is opened read-only after its data is set, as a file would be before reading.
    arquivo.open(QIODevice::ReadOnly);
    return InserirDeclaracaoRais(db, idPrestacao, arquivo, ctx, true, nullptr, erro);
}
