// The data print: the index tree's ticks and conditional entries, every
// field of the block catalogue present in its view, and the PDF of the
// sample report read back with pdftotext.

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "print/dados/impressao_dados.h"
#include "print/pdf_teste.h"
#include "store/banco.h"
#include "store/schema.h"
#include "text/texto.h"
#include "verify/verificacao.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An association in the configured state, without employees.
ContextoImpressao contexto(int classificacao = 2, int empregados = 0, const QString &sede = QStringLiteral("33"))
{
    // IdUFEstado is always "33", so the sede argument alone decides whether the report's seat
    // matches it. The default "33" gives the in-state case.
    ContextoImpressao c;
    c.Classificacao = classificacao;
    c.Empregados = empregados;
    c.UFSede = sede;
    c.IdUFEstado = QStringLiteral("33");
    return c;
}

// The sample report of a base year in a fresh working database.
int amostra(BancoTeste &b, int ano, QString *erro)
{
    // Returns the new report's id, or -1 without touching the database when BancoTeste failed to
    // open. Callers require id > 0 and print b.erro together with erro.
    return b.ok ? CriarPrestacaoExemplo(b.db(), ano, false, erro) : -1;
}

// Gives the tick state of the node with this code, or -1 when the code is not in the tree. An
// entry dropped for the context therefore shows as "código=-1" in a comparison instead of indexing
// Nos() with a negative number.
int estado(const ArvoreImpressao &a, const QString &codigo)
{
    const int no = a.Procurar(codigo);
    return no < 0 ? -1 : a.Nos()[no].estado;
}

} // namespace

// Qt Test runs each slot that has an X_data companion once per row of that companion's table, and
// reads the row's columns with QFETCH. Every test below builds its own working database and sample
// report, so the tests share no state.
class TstImpressaoDados : public QObject
{
    Q_OBJECT
private slots:
    void marcar_data();
    void marcar();
    void entradasCondicionais_data();
    void entradasCondicionais();

    void colunasDoCatalogo_data();
    void colunasDoCatalogo();
    void impressaoCompleta_data();
    void impressaoCompleta();
    void blocoEscolhidoEMapeamentos();
    void blocoDesconhecido();
    void memosEmQualquerForma_data();
    void memosEmQualquerForma();
    void colunaDoAnoAnterior();
    void semRuido();
};

// Ticks (double-clicks, in order) and the states they leave.
void TstImpressaoDados::marcar_data()
{
    // The states seen in the rows are 0 for unticked, 1 for ticked and 2 for partly ticked. For
    // example, ticking 4.2.3. alone gives 4.2.3.=1 and makes its ancestors 4.2., 4. and 0.
    // partial, while its sibling 4.2.4. and the unrelated 4.1. and 1. stay 0.
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QStringList>("esperado");   // "código=estado"
    QTest::newRow("4.2.3 sozinho") << QStringList{"4.2.3."}
                                   << QStringList{"4.2.3.=1", "4.2.=2", "4.=2", "0.=2", "4.2.4.=0", "4.1.=0", "1.=0"};
    // Ticking the root ticks everything. Unticking 2.2. afterwards clears only that branch: 2. and
    // the root turn partial, and 2.1., 9. and 3.1.1. stay ticked.
    QTest::newRow("raiz, depois sem 2.2")
        << QStringList{"0.", "2.2."} << QStringList{"2.2.=0", "2.=2", "0.=2", "2.1.=1", "9.=1", "3.1.1.=1"};
    QTest::newRow("marcar e desmarcar") << QStringList{"4.2.3.", "4.2.3."}
                                        << QStringList{"4.2.3.=0", "4.2.=0", "4.=0", "0.=0"};
    // After 4.2. is ticked whole and 4.2.3. is unticked, 4.2. is partial. Ticking 4.2. again sets
    // it back to 1 and re-ticks 4.2.3. Its parent 4. stays partial because its other children were
    // never ticked.
    QTest::newRow("grupo parcial volta a inteiro")
        << QStringList{"4.2.", "4.2.3.", "4.2."} << QStringList{"4.2.=1", "4.2.3.=1", "4.=2"};
    QTest::newRow("todos os filhos marcam o pai")
        << QStringList{"3.5.1.", "3.5.2."} << QStringList{"3.5.=1", "3.=2", "0.=2"};
    // "3.6.1" has no final dot, yet marcar requires Procurar to find it, just as "5.3.2" in the
    // next row.
    QTest::newRow("desmarcar o último filho desmarca o pai")
        << QStringList{"3.6.1", "3.6.1"} << QStringList{"3.6.=0", "3.=0"};
    QTest::newRow("raiz desmarcada limpa tudo") << QStringList{"0.", "0."} << QStringList{"0.=0", "5.3.2=0"};
}

void TstImpressaoDados::marcar()
{
    QFETCH(QStringList, cliques);
    QFETCH(QStringList, esperado);
    // The default context is an association (2) in the configured state with no employees.
    ArvoreImpressao a(contexto());
    QVERIFY(a.NadaEscolhido());
    for (const QString &c : cliques) {
        // Every click must name an existing node, because Marcar is given Procurar's index
        // directly and a miss would be negative.
        QVERIFY2(a.Procurar(c) >= 0, qPrintable(c));
        a.Marcar(a.Procurar(c));
    }
    for (const QString &e : esperado) {
        // The text before '=' is the code. The "code=state" pair is rebuilt and compared whole, so
        // a failure shows the code with its actual state.
        const QString codigo = e.section('=', 0, 0);
        QCOMPARE(QStringLiteral("%1=%2").arg(codigo).arg(estado(a, codigo)), e);
    }
}

void TstImpressaoDados::entradasCondicionais_data()
{
    QTest::addColumn<int>("classificacao");
    QTest::addColumn<int>("empregados");
    QTest::addColumn<QString>("sede");
    QTest::addColumn<QStringList>("listadas");
    QTest::addColumn<QStringList>("omitidas");
    // Codes in listadas must be nodes of the tree, and codes in omitidas must be absent. In this
    // row 1.2., 6. and 6.1. are dropped, while the foundation row with 12 employees outside the
    // state lists them and drops 1.5.
    QTest::newRow("associação no estado, sem empregados")
        << 2 << 0 << "33" << QStringList{"1.5.", "1.4."} << QStringList{"1.2.", "6.", "6.1."};
    QTest::newRow("fundação de outro estado, com empregados")
        << 1 << 12 << "35" << QStringList{"1.2.", "6.", "6.1."} << QStringList{"1.5."};
    QTest::newRow("organização religiosa") << 3 << 1 << "33" << QStringList{"1.5.", "6.1."} << QStringList{"1.2."};
}

void TstImpressaoDados::entradasCondicionais()
{
    QFETCH(int, classificacao);
    QFETCH(int, empregados);
    QFETCH(QString, sede);
    QFETCH(QStringList, listadas);
    QFETCH(QStringList, omitidas);
    // The tree is const here because this test only looks codes up and never ticks.
    const ArvoreImpressao a(contexto(classificacao, empregados, sede));
    for (const QString &c : listadas)
        QVERIFY2(a.Procurar(c) >= 0, qPrintable(c));
    for (const QString &c : omitidas)
        QVERIFY2(a.Procurar(c) < 0, qPrintable(c));
    // Grouping: every node hangs under the last entry of a smaller level.
    for (const ArvoreImpressao::No &n : a.Nos())
        if (n.pai >= 0)
            QVERIFY(a.Nos()[n.pai].entrada->nivel < n.entrada->nivel);
    // A whole print of a report without the entry leaves its block out too.
    QSet<QString> todos;
    for (const EntradaImpressao &e : CatalogoImpressao())
        todos.insert(e.codigo);
    // Node count plus omitted count must equal the catalogue size. The omitidas list therefore has
    // to name every entry the context drops, not a sample. In the first row the tree holds exactly
    // three entries fewer than the catalogue.
    QCOMPARE(a.Nos().size() + omitidas.size(), CatalogoImpressao().size());
}

void TstImpressaoDados::colunasDoCatalogo_data()
{
    // Each year creates its own sample report and opens its own views, so the column check runs
    // once for every year's data.
    QTest::addColumn<int>("ano");
    QTest::newRow("2010") << 2010;
    QTest::newRow("2022") << 2022;
}

// A misspelt column would print as an empty field: every name the
// catalogue uses must be a column of its view.
void TstImpressaoDados::colunasDoCatalogo()
{
    QFETCH(int, ano);
    BancoTeste b;
    QString erro;
    const int id = amostra(b, ano, &erro);
    QVERIFY2(id > 0, qPrintable(b.erro + erro));
    DadosTabelas d;
    // Fills d with the views of this report. On failure it returns false and leaves the reason in
    // erro.
    QVERIFY2(d.AbrirConsultas(b.db(), id, &erro), qPrintable(erro));
    QStringList faltando;
    for (const EntradaImpressao &e : CatalogoImpressao())
        for (const ParteBloco &p : e.partes) {
            // Parts without a view have no columns to check.
            if (p.visao.isEmpty())
                continue;
            // A missing view is recorded as "code view" and its fields are skipped, so Visao is
            // never asked for a view that is not open.
            if (!d.TemVisao(p.visao)) {
                faltando << e.codigo + QLatin1Char(' ') + p.visao;
                continue;
            }
            // Main and alternative fields are both checked, because either may be printed. A
            // negative Coluna result means the name is not a column, and it is recorded as "code
            // view.column".
            for (const CampoBloco &c : p.campos + p.alternativos)
                if (d.Visao(p.visao).Coluna(c.coluna) < 0)
                    faltando << e.codigo + QLatin1Char(' ') + p.visao + QLatin1Char('.') + c.coluna;
        }
    // Misses are gathered rather than failed one by one, so a single run lists every misspelt
    // name.
    QVERIFY2(faltando.isEmpty(), qPrintable(faltando.join(QStringLiteral(", "))));
}

void TstImpressaoDados::impressaoCompleta_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QStringList>("textos");
    // The strings depend on the year. The 2010 sample prints the DOAR and the DIPJ mirror, and the
    // 2022 sample prints cash flows and governance answers.
    QTest::newRow("2010") << 2010
                          << QStringList{"Ano-base: 2010", "Demonstrativo de Origens e Aplicações de Recursos - DOAR",
                                         // the DOAR's second half (group 13) under the same heading
                                         "VARIAÇÃO DO CAPITAL CIRCULANTE LÍQUIDO", "Espelho da DIPJ - Ativo"};
    QTest::newRow("2022") << 2022
                          << QStringList{"Ano-base: 2022", "Demonstração dos Fluxos de Caixa",
                                         "Conselho independente: Sim", "Auditoria interna: Não"};
}

// Every listed entry, in index order, with the sample's data.
void TstImpressaoDados::impressaoCompleta()
{
    QFETCH(int, ano);
    QFETCH(QStringList, textos);
    BancoTeste b;
    QString erro;
    const int id = amostra(b, ano, &erro);
    QVERIFY2(id > 0, qPrintable(b.erro + erro));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("dados.pdf"));
    DadosTabelas d;
    // An empty selection prints every entry listed for the report, which the order check below
    // relies on. d is filled by this call and reused for the tree.
    QVERIFY2(GravarImpressaoDados(d, b.db(), id, pdf, {}, &erro), qPrintable(erro));
    const QString texto = Simplificado(TextoPdf(pdf));
    QVERIFY(!texto.isEmpty());

    // The tree is rebuilt from the report's own context, so it lists exactly the entries this
    // report prints.
    const ArvoreImpressao arvore(ContextoDaPrestacao(d));
    // Each title is searched for from where the previous one was found, so a heading that is
    // missing or printed out of index order fails the test.
    qsizetype pos = 0;
    for (const ArvoreImpressao::No &n : arvore.Nos()) {
        // The root and option entries print no heading of their own, so they are skipped.
        if (n.entrada->nivel == 0 || n.entrada->opcao)
            continue;
        // A heading is titulo or else "code legenda". For example, code 4.2.3. with its caption
        // reads "4.2.3. Convênios, Acordos ou Ajustes".
        const QString titulo = n.entrada->titulo.isEmpty() ? n.entrada->codigo + QLatin1Char(' ') + n.entrada->legenda
                                                           : n.entrada->titulo;
        const qsizetype p = texto.indexOf(titulo, pos);
        QVERIFY2(p >= 0, qPrintable(QStringLiteral("fora de ordem ou ausente: ") + titulo));
        pos = p;
    }
    // The page count comes from the PDF's own info. Both the first footer and the last footer must
    // quote that same total.
    const int paginas = InfoPdf(pdf).value(QStringLiteral("Pages")).toInt();
    QVERIFY(paginas > 5);
    QVERIFY(texto.contains(QStringLiteral("Página 1 de %1").arg(paginas)));
    QVERIFY(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
    QVERIFY(texto.contains(QStringLiteral("Relatório de informações digitadas para conferência")));
    // Sample data through the mappings.
    for (const QString &t : textos + QStringList{"ASSOCIAÇÃO EXEMPLO DE ASSISTÊNCIA SOCIAL", "Classificação: Associação",
                                                  "Dedicação: Integral", "Contribuição associativa: Sim",
                                                  "Associados registrados: 120", "MARIA JOSÉ DA CONCEIÇÃO",
                                                  "Ativo", "Passivo e Patrimônio Líquido"})
        QVERIFY2(texto.contains(t), qPrintable(t));
    // U+FFFD in the extracted text would mean characters were lost when the text was encoded.
    QVERIFY(!texto.contains(QChar(0xFFFD)));
    // Searchable as typed: no ligature glyphs ("ﬁ" for "fi").
    for (char16_t l = 0xFB00; l <= 0xFB06; ++l)
        QVERIFY2(!texto.contains(QChar(l)), qPrintable(QString(QChar(l))));
    QVERIFY(texto.contains(QStringLiteral("1.6. Identificação")));
    // No page ends with a heading: what a heading opens starts on its page.
    QStringList titulos;
    for (const ArvoreImpressao::No &n : arvore.Nos())
        if (n.entrada->nivel > 0 && !n.entrada->opcao)
            titulos << (n.entrada->titulo.isEmpty() ? n.entrada->codigo + QLatin1Char(' ') + n.entrada->legenda
                                                    : n.entrada->titulo);
    // pdftotext separates pages with form feeds, and the text ends with one. For example, 8 pages
    // split into 9 parts, and the loop checks pages 1 to 7: the last page may end with anything.
    const QStringList paginasTexto = TextoPdf(pdf).split(QLatin1Char('\f'));
    // (the text ends with a form feed; the last page has nothing after it)
    for (int i = 0; i + 2 < paginasTexto.size(); ++i) {
        QStringList linhas = Simplificado(paginasTexto[i]).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Footer lines are dropped so that the last line of content is the one compared with the
        // titles.
        while (!linhas.isEmpty() && linhas.last().startsWith(QStringLiteral("Página ")))
            linhas.removeLast();
        QVERIFY(!linhas.isEmpty());
        QVERIFY2(!titulos.contains(linhas.last()),
                 qPrintable(QStringLiteral("página %1 termina com %2").arg(i + 1).arg(linhas.last())));
        // nor with a question whose list follows
        static const QRegularExpression questao(QStringLiteral("^(Celebrou|Recebeu|Realizou) .*: (Sim|Não|Não inf\\.)$"));
        // A page that ends with a question such as "Celebrou ...: Sim" would separate the answer
        // from the list printed after it.
        QVERIFY2(!questao.match(linhas.last()).hasMatch(),
                 qPrintable(QStringLiteral("página %1 termina com %2").arg(i + 1).arg(linhas.last())));
        // Every page says whose report it is.
        QVERIFY2(Simplificado(paginasTexto[i]).contains(QStringLiteral("ASSOCIAÇÃO EXEMPLO DE ASSISTÊNCIA SOCIAL - CNPJ ")),
                 qPrintable(QString::number(i + 1)));
        // Every page header must also carry the base year, for example "Ano-base 2022".
        QVERIFY2(Simplificado(paginasTexto[i]).contains(QStringLiteral("Ano-base %1").arg(ano)), qPrintable(QString::number(i + 1)));
    }
    // Associations print no foundation-only parts.
    QVERIFY(!texto.contains(QStringLiteral("Aprovação do Ministério Público")));
    // The sample is an association, so parts meant only for foundations must not appear.
    QVERIFY(!texto.contains(QStringLiteral("Instituidores")));
}

// One block chosen: its group titles and itself only. The import tax "-1"
// prints "Isenta", a benefits question answered "Não" prints no details.
void TstImpressaoDados::blocoEscolhidoEMapeamentos()
{
    BancoTeste b;
    QString erro;
    const int id = amostra(b, 2022, &erro);
    QVERIFY2(id > 0, qPrintable(b.erro + erro));
    // Sets these flags alongside the rows inserted below, so that the chosen blocks 4.2.3 and 7.1
    // have data to print.
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET TemImportacoes = 1, TemConvenios = 1 WHERE IdPrestacao = %1").arg(id)));
    // The header comment describes an Imposto of -1 as printing "Isenta". A Valor of 1234.5 prints
    // in Brazilian format as "1.234,50".
    QVERIFY(b.exec(QStringLiteral("INSERT INTO OutrasImportacoes (IdPrestacao, Discriminacao, Imposto, Valor) "
                                  "VALUES (%1, 'MÁQUINA DE COSTURA', -1, 1234.5)").arg(id)));
    QVERIFY(b.exec(QStringLiteral("INSERT INTO FinanciamentoConvenio (IdPrestacao, Orgao, Valor, Objeto) "
                                  "VALUES (%1, 'SECRETARIA DE ASSISTÊNCIA', 98765.43, 'OFICINAS')").arg(id)));
    // The first question with both details, answered "Não".
    const QVariant questao = b.valor(QStringLiteral("SELECT IdQuestao FROM PlanoRecursosHumanos WHERE Titulo = 'F' "
                                                    "AND Resposta1 = 'T' AND Resposta2 = 'T' ORDER BY IdQuestao LIMIT 1"));
    // pergunta1's length later sizes the window of text that is checked after the question.
    const QString pergunta1 = b.valor(QStringLiteral("SELECT Pergunta1 FROM PlanoRecursosHumanos WHERE IdQuestao = %1")
                                          .arg(questao.toInt())).toString();
    const QString textoQuestao = b.valor(QStringLiteral("SELECT Texto FROM PlanoRecursosHumanos WHERE IdQuestao = %1")
                                             .arg(questao.toInt())).toString();
    // This question gets ValorLogico 2 with 12%, and every other question gets 1 with 37.5%. The
    // printed text must show this question as "Não" with no 12,00, and show 37,50% elsewhere.
    QVERIFY(b.exec(QStringLiteral("UPDATE ContasRecursosHumanos SET ValorLogico = 2, ValorPercentual = 12 "
                                  "WHERE IdPrestacao = %1 AND IdQuestao = %2").arg(id).arg(questao.toInt())));
    QVERIFY(b.exec(QStringLiteral("UPDATE ContasRecursosHumanos SET ValorLogico = 1, ValorPercentual = 37.5 "
                                  "WHERE IdPrestacao = %1 AND IdQuestao <> %2").arg(id).arg(questao.toInt())));

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("parte.pdf"));
    DadosTabelas d;
    // Codes are accepted with or without the final dot. Choosing 4.2.3 also prints its group
    // titles 4. and 4.2., while siblings such as 4.1., 4.2.4. and 7.2. and unrelated blocks stay
    // out.
    QVERIFY2(GravarImpressaoDados(d, b.db(), id, pdf, {"4.2.3", "7.1", "6.1."}, &erro), qPrintable(erro));
    const QString texto = Simplificado(TextoPdf(pdf));
    for (const char *t : {"4. Fontes de Recursos", "4.2. Financiamento com Recursos do Orçamento Público",
                          "4.2.3. Convênios, Acordos ou Ajustes", "SECRETARIA DE ASSISTÊNCIA", "98.765,43",
                          "7.1. Importações", "Imposto (R$): Isenta", "1.234,50", "6.1. Benefícios"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
    for (const char *t : {"4.1.", "4.2.4.", "7.2.", "1.1. Cadastro", "Gestão"})
        QVERIFY2(!texto.contains(QString::fromUtf8(t)), t);
    // The question's text is followed by "? Não", and the search below starts from this position.
    const qsizetype q = texto.indexOf(textoQuestao + QStringLiteral("? Não"));
    QVERIFY2(q >= 0, qPrintable(textoQuestao));
    // Its detail is not printed; the others' are.
    const QString depois = texto.mid(q, texto.indexOf(QLatin1Char('\n'), q) - q + 1 + pergunta1.size() + 8);
    // The window runs from the question to the end of its line, then pergunta1's length plus 8
    // more characters, which covers roughly the first detail line. The 12% answer must not appear
    // in it.
    QVERIFY(!depois.contains(QStringLiteral("12,00")));
    QVERIFY(texto.contains(QStringLiteral("37,50%")));
}

void TstImpressaoDados::blocoDesconhecido()
{
    BancoTeste b;
    QString erro;
    const int id = amostra(b, 2022, &erro);
    QVERIFY2(id > 0, qPrintable(b.erro + erro));
    QTemporaryDir pasta;
    DadosTabelas d;
    // "4.2.99" names no catalogue entry, so the call fails with "Bloco desconhecido".
    QVERIFY(!GravarImpressaoDados(d, b.db(), id, pasta.filePath("x.pdf"), {"4.2.99"}, &erro));
    QVERIFY(erro.contains(QStringLiteral("Bloco desconhecido")));
    // Listed for some reports only: the sample is an association in the configured state.
    QVERIFY(!GravarImpressaoDados(d, b.db(), id, pasta.filePath("x.pdf"), {"1.2"}, &erro));
    // "1.2" exists in the catalogue but is dropped for an association in the configured state, as
    // in entradasCondicionais. It fails with a different message.
    QVERIFY(erro.contains(QStringLiteral("não faz parte do índice")));
    // Neither failed call may leave a PDF behind.
    QVERIFY(!QFile::exists(pasta.filePath("x.pdf")));
}

void TstImpressaoDados::memosEmQualquerForma_data()
{
    QTest::addColumn<QString>("forma");
    // These are the three forms a memo may be stored in: plain text, RTF, and Windows-1252 bytes.
    QTest::newRow("texto simples") << "texto";
    QTest::newRow("RTF") << "rtf";
    QTest::newRow("bytes Windows-1252 de versão anterior") << "win1252";
}

// Every memo and formatted memo the catalogue prints, filled with accented
// text in each form a report may hold it, reads back whole from the PDF.
void TstImpressaoDados::memosEmQualquerForma()
{
    QFETCH(QString, forma);
    BancoTeste b;
    QString erro;
    const int id = amostra(b, 2022, &erro);
    QVERIFY2(id > 0, qPrintable(b.erro + erro));
    // Conditional parts print.
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET RegimentoInterno = 1, PrincipalAreaAtuacao = '14.' "
                                  "WHERE IdPrestacao = %1").arg(id)));

    // The memo columns named by the catalogue, each with its own text.
    QMap<QString, QString> textos;   // column (upper case) -> text
    // For each field, every report table is searched for a memo column of that name. The first
    // sighting of a name, in upper case, gets text numbered by insertion order, such as "Ação nº 1
    // às famílias em situação", then nº 2, and so on.
    for (const EntradaImpressao &e : CatalogoImpressao())
        for (const ParteBloco &p : e.partes)
            for (const CampoBloco &c : p.campos)
                for (const Tabela &t : Esquema::Tabelas()) {
                    const Coluna *col = t.ehDaPrestacao() ? t.coluna(c.coluna) : nullptr;
                    if (col && (col->tipo == TipoColuna::Memo || col->tipo == TipoColuna::MemoFormatado)
                        && !textos.contains(c.coluna.toUpper()))
                        textos.insert(c.coluna.toUpper(),
                                      QStringLiteral("Ação nº %1 às famílias em situação").arg(textos.size() + 1));
                }
    // At least 10 names and ATIVIDADES must be found, so the check below cannot pass simply
    // because the scan found nothing.
    QVERIFY(textos.size() >= 10);
    QVERIFY(textos.contains(QStringLiteral("ATIVIDADES")));
    // The second pass writes each text into every memo column with that name in report tables
    // other than catalogues. A name shared by several tables gets the same text in each.
    for (const Tabela &t : Esquema::Tabelas()) {
        if (!t.ehDaPrestacao() || t.tipo == TipoTabela::Catalogo)
            continue;
        for (const Coluna &c : t.colunas) {
            const auto it = textos.constFind(c.nome.toUpper());
            if (it == textos.cend() || (c.tipo != TipoColuna::Memo && c.tipo != TipoColuna::MemoFormatado))
                continue;
            // A list row for the text to be printed in.
            if (t.tipo == TipoTabela::Lista
                && b.contar(QStringLiteral("FROM \"%1\" WHERE IdPrestacao = %2").arg(t.nome).arg(id)) == 0)
                QVERIFY(b.exec(QStringLiteral("INSERT INTO \"%1\" (IdPrestacao) VALUES (%2)").arg(t.nome).arg(id)));
            // The stored value depends on the form: RTF built from the plain text and read as
            // Latin-1, Windows-1252 bytes from ParaWin1252, or the plain QString.
            const QVariant valor = forma == u"rtf"   ? QVariant(QString::fromLatin1(RtfDeTextoSimples(*it)))
                                   : forma == u"win1252" ? QVariant(ParaWin1252(*it))
                                                         : QVariant(*it);
            // The value and id are bound as parameters, and only the table and column names are
            // formatted into the SQL, inside double quotes.
            QVERIFY2(Executar(b.db(), QStringLiteral("UPDATE \"%1\" SET \"%2\" = :v WHERE IdPrestacao = :id")
                                          .arg(t.nome, c.nome),
                              {{QStringLiteral("v"), valor}, {QStringLiteral("id"), id}}, &erro),
                     qPrintable(erro));
        }
    }
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("memos.pdf"));
    DadosTabelas d;
    QVERIFY2(GravarImpressaoDados(d, b.db(), id, pdf, {}, &erro), qPrintable(erro));
    // Line breaks become spaces, so a text that wraps across lines in the PDF still matches as one
    // string.
    const QString texto = Simplificado(TextoPdf(pdf, 0, 0, false)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QVERIFY(!texto.contains(QChar(0xFFFD)));
    // Any raw "\rtf" in the output would mean RTF was printed as source instead of being
    // converted.
    QVERIFY(!texto.contains(QStringLiteral("\\rtf")));
    QStringList faltando;
    // Each text must be followed by a space or close the extracted text, so it is found whole and
    // not run into following characters.
    for (auto it = textos.cbegin(); it != textos.cend(); ++it)
        if (!texto.contains(it.value() + QLatin1Char(' ')) && !texto.endsWith(it.value()))
            faltando << it.key();
    QVERIFY2(faltando.isEmpty(), qPrintable(faltando.join(QStringLiteral(", "))));
}

// The option under 3.1.1. adds the previous year's column to the statements.
void TstImpressaoDados::colunaDoAnoAnterior()
{
    BancoTeste b;
    QString erro;
    const int id = amostra(b, 2022, &erro);
    QVERIFY2(id > 0, qPrintable(b.erro + erro));
    // Only account '03.' gets a previous-year value, so "7.654.321,09" appears in the print only
    // when the previous-year column is printed.
    QVERIFY(b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET ValorAnoAnt = 7654321.09 WHERE IdPrestacao = %1 "
                                  "AND IdConta = '03.'").arg(id)));
    DadosTabelas d;
    QVERIFY2(d.AbrirConsultas(b.db(), id, &erro), qPrintable(erro));
    const ContextoImpressao c = ContextoDaPrestacao(d);
    for (const bool comAnterior : {true, false}) {
        ArvoreImpressao a(c);
        // Ticking 3.1.1. does not tick its option 3.1.1.1. In both passes 3.1.1. counts as fully
        // ticked, so an unticked option never makes its parent partial.
        a.Marcar(a.Procurar(QStringLiteral("3.1.1.")));
        QCOMPARE(estado(a, QStringLiteral("3.1.1.1")), 0);
        if (comAnterior)
            a.Marcar(a.Procurar(QStringLiteral("3.1.1.1")));
        QCOMPARE(estado(a, QStringLiteral("3.1.1.")), 1);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("d.pdf"));
        // The report is built from the tree's current choices and written as the only report in
        // the PDF.
        auto r = RelatorioDados(d, c, a.Escolhidos());
        QVERIFY2(GravarPdf({r.get()}, pdf, &erro), qPrintable(erro));
        const QString texto = Simplificado(TextoPdf(pdf));
        QVERIFY(texto.contains(QStringLiteral("3.1.1. Ativo, passivo")));
        QVERIFY(!texto.contains(QStringLiteral("Coluna do ano anterior")));   // an option, not a heading
        QCOMPARE(texto.contains(QStringLiteral("7.654.321,09")), comAnterior);
        // The previous-year heading reads 2021, one year before the 2022 sample, and appears only
        // when the option is ticked.
        QCOMPARE(texto.contains(QStringLiteral("Ano-base 2021 (R$)")), comAnterior);
    }
}

// What the office reads without noise: heading rows without a value, no
// empty previous-year column, "not informed" saying what, percentages with
// "%", the captions of the screens.
void TstImpressaoDados::semRuido()
{
    BancoTeste b;
    QString erro;
    const int id = amostra(b, 2022, &erro);
    QVERIFY2(id > 0, qPrintable(b.erro + erro));
    // NULL fields must print as named "not informed" phrases, which are checked below.
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosBalanco SET RegimeContabil = NULL, AdotaSped = NULL WHERE IdPrestacao = %1").arg(id)));
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET OutrosEnderecosPais = 1, TemFomento = 1, TemAcordoColab = 1 "
                                  "WHERE IdPrestacao = %1").arg(id)));
    // 12.5 must print as "12,50%".
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosOutros SET PercentualAplicado = 12.5, ValorAplicado = 1000 WHERE IdPrestacao = %1").arg(id)));
    // Every previous-year value is cleared, so the previous-year column must stay out even though
    // the root tick below selects its option.
    QVERIFY(b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET ValorAnoAnt = NULL WHERE IdPrestacao = %1").arg(id)));
    DadosTabelas d;
    QVERIFY2(d.AbrirConsultas(b.db(), id, &erro), qPrintable(erro));
    const ContextoImpressao c = ContextoDaPrestacao(d);
    ArvoreImpressao a(c);
    // Node 0 is the root, so this ticks the whole tree, and unlike ticking 3.1.1. alone it also
    // ticks the option 3.1.1.1.
    a.Marcar(0);
    QCOMPARE(estado(a, QStringLiteral("3.1.1.1")), 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("d.pdf"));
    auto r = RelatorioDados(d, c, a.Escolhidos());
    QVERIFY2(GravarPdf({r.get()}, pdf, &erro), qPrintable(erro));
    const QString texto = Simplificado(TextoPdf(pdf));

    // Heading rows (kind 0) print no value.
    const Visao &v = d.Visao("qDemonstrativos");
    // Rows with Multiplicador 0 are treated as heading rows. For each one, no line of the text may
    // be its account name followed by a number such as "-1.234,56". MultilineOption lets ^ and $
    // match at line ends.
    int titulos = 0;
    for (const Linha &l : v) {
        if (l.Inteiro("Multiplicador") != 0)
            continue;
        ++titulos;
        const QRegularExpression comValor(QLatin1Char('^') + QRegularExpression::escape(l.Texto("NomeConta").simplified())
                                          + QStringLiteral(" -?[\\d.]+,\\d\\d$"),
                                          QRegularExpression::MultilineOption);
        QVERIFY2(!comValor.match(texto).hasMatch(), qPrintable(l.Texto("NomeConta")));
    }
    // At least one heading row must have been checked, so the loop cannot pass vacuously.
    QVERIFY(titulos > 0);
    // Not recovered from last year: no previous-year column even if asked.
    QVERIFY(!texto.contains(QStringLiteral("Ano-base 2021 (R$)")));
    // What is not informed is named.
    QVERIFY(texto.contains(QStringLiteral("Regime contábil: não informado.")));
    // The SPED phrase takes the feminine form, "não informada", unlike the regime phrase.
    QVERIFY(texto.contains(QStringLiteral("Adoção do SPED: não informada.")));
    QVERIFY(!texto.contains(QRegularExpression(QStringLiteral("^Não informado\\.$"), QRegularExpression::MultilineOption)));
    // On failure, the message shows 200 characters from "Percentual" to help find the wrong
    // format.
    QVERIFY2(texto.contains(QStringLiteral("12,50%")), qPrintable(texto.mid(texto.indexOf(QStringLiteral("Percentual")), 200)));
    // The screens' words.
    for (const char *t : {"4.2.7. Termos de Fomento", "4.2.9. Acordos de Cooperação", "Celebrou acordos de cooperação"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
    // These words must not appear: the check covers terms other than the screen captions, and "Não
    // Informado" with a capital I.
    for (const char *t : {"Termos de Compromisso", "Acordos de Colaboração", "Não Informado"})
        QVERIFY2(!texto.contains(QString::fromUtf8(t)), t);
    QCOMPARE(texto.count(QStringLiteral("Natureza jurídica:")), 0);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TstImpressaoDados)
#include "tst_impressao_dados.moc"
