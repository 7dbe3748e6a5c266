// The report index: which entries a report gets, and how the list nests.

#include "store/indice.h"
#include "store/totais.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

// Base conditions: classification 1, and a seat state equal to IdUFEstado. Empregados and
// Voluntarios are left at their defaults, and each test changes only the fields it checks.
CondicoesIndice Base(int ano)
{
    CondicoesIndice c;
    c.Ano = ano;
    c.UFSede = QStringLiteral("33");
    c.IdUFEstado = QStringLiteral("33");
    c.Classificacao = 1;
    return c;
}

// Generates the index lines for c and parses them back into entries. Every check therefore also
// runs through LerEntradasIndice, and it compares captions as whole strings.
QStringList Textos(const CondicoesIndice &c)
{
    QStringList l;
    for (const EntradaIndice &e : LerEntradasIndice(GerarLinhasIndice(c)))
        l << e.Texto();
    return l;
}

// Captions as the catalogue spells them. A change of wording or accent there breaks the checks
// that use these constants.
const QString kDOAR = QStringLiteral("Demonstrativo de Origens e Aplicações de Recursos - DOAR");
const QString kDFC = QStringLiteral("Demonstração dos Fluxos de Caixa");
const QString kDIPJ = QStringLiteral("Espelho da DIPJ");
const QString kGovernanca = QStringLiteral("Gestão e Governança");
const QString kTributos = QStringLiteral("Tributos abrangidos pela Imunidade ou Isenção Tributária");
const QString kEndereco = QStringLiteral("Endereço Principal neste Estado");
const QString kQuadro = QStringLiteral("Quadro Associativo");
const QString kBeneficios = QStringLiteral("Benefícios e Estruturas de Remuneração");
const QStringList kVoluntarios = {QStringLiteral("Termo de Adesão/Sexo/Ocupação"),
                                  QStringLiteral("Grau de Instrução/Idade"),
                                  QStringLiteral("Horas Doadas/Atividades")};

} // namespace

class TstIndice : public QObject
{
    Q_OBJECT
private slots:
    void entradasPorAno_data();
    void entradasPorAno();
    void entradasPorCadastro_data();
    void entradasPorCadastro();
    void listaCompleta();
    void dipjSobOGrupo();
    void voluntariosSobVoluntariado();
    void aninhamento_data();
    void aninhamento();
    void imagens_data();
    void imagens();
    void procurarPorTitulo();
    void classesDoIndice();
    void itemDoCodigo_data();
    void itemDoCodigo();
    void demonstrativosDoCatalogo();
    void legendaNumSoLugar();
    void legendasUnicas();
};

// Entries that depend on the base year: in the list (true) or not (false).
void TstIndice::entradasPorAno_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("presente");
    // By the table: DOAR runs through 2011 and DFC from 2009. DIPJ and its DIRF child run through
    // 2013, and Governança and Tributos from 2019. Cadastro is always present. For example, 2012
    // has DFC and DIPJ but no DOAR, and 2014 has only DFC of the first three.
    const struct { int ano; bool doar, dfc, dipj, apos2018; } casos[] = {
        {2008, true, false, true, false},
        {2009, true, true, true, false},
        {2010, true, true, true, false},
        {2011, true, true, true, false},
        {2012, false, true, true, false},
        {2013, false, true, true, false},
        {2014, false, true, false, false},
        {2018, false, true, false, false},
        {2019, false, true, false, true},
        {2025, false, true, false, true},
    };
    for (const auto &c : casos) {
        // Row names start with the year, so a failure reads like "2014 DIPJ".
        const QByteArray a = QByteArray::number(c.ano);
        QTest::newRow(a + " DOAR") << c.ano << kDOAR << c.doar;
        QTest::newRow(a + " DFC") << c.ano << kDFC << c.dfc;
        QTest::newRow(a + " DIPJ") << c.ano << kDIPJ << c.dipj;
        QTest::newRow(a + " DIPJ - DIRF") << c.ano << QStringLiteral("DIPJ - DIRF") << c.dipj;
        QTest::newRow(a + " 2.3") << c.ano << kGovernanca << c.apos2018;
        QTest::newRow(a + " tributos") << c.ano << kTributos << c.apos2018;
        QTest::newRow(a + " cadastro") << c.ano << QStringLiteral("Cadastro") << true;
    }
}

void TstIndice::entradasPorAno()
{
    QFETCH(int, ano);
    QFETCH(QString, entrada);
    QFETCH(bool, presente);
    QCOMPARE(Textos(Base(ano)).contains(entrada), presente);
}

void TstIndice::entradasPorCadastro_data()
{
    QTest::addColumn<QString>("ufSede");
    QTest::addColumn<int>("classificacao");
    QTest::addColumn<int>("empregados");
    QTest::addColumn<int>("voluntarios");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("presente");
    const QString rj = QStringLiteral("33");
    // The Endereço entry shows when the seat state differs from IdUFEstado or is empty, and hides
    // when they are equal.
    QTest::newRow("sede no estado: sem 1.1") << rj << 1 << 0 << 0 << kEndereco << false;
    QTest::newRow("sede em outro estado: 1.1") << QStringLiteral("35") << 1 << 0 << 0 << kEndereco << true;
    QTest::newRow("sede não informada: 1.1") << QString() << 1 << 0 << 0 << kEndereco << true;
    // Quadro Associativo appears only for classification 2; classifications 0, 1 and 3 hide it.
    QTest::newRow("associação: 1.5") << rj << 2 << 0 << 0 << kQuadro << true;
    QTest::newRow("fundação: sem 1.5") << rj << 1 << 0 << 0 << kQuadro << false;
    QTest::newRow("religiosa: sem 1.5") << rj << 3 << 0 << 0 << kQuadro << false;
    QTest::newRow("sem classificação: sem 1.5") << rj << 0 << 0 << 0 << kQuadro << false;
    // Benefícios needs at least one employee; zero and negative counts both hide it.
    QTest::newRow("sem empregados: sem 8.1.2") << rj << 1 << 0 << 0 << kBeneficios << false;
    QTest::newRow("empregados negativos: sem 8.1.2") << rj << 1 << -3 << 0 << kBeneficios << false;
    QTest::newRow("um empregado: 8.1.2") << rj << 1 << 1 << 0 << kBeneficios << true;
    // The three volunteer entries appear only when Voluntarios is 1. Both 2 and 0 (unanswered)
    // hide them, while their group and RAIS stay regardless.
    for (const QString &v : kVoluntarios) {
        QTest::newRow(qPrintable(QStringLiteral("com voluntários: ") + v)) << rj << 1 << 0 << 1 << v << true;
        QTest::newRow(qPrintable(QStringLiteral("sem voluntários (2): ") + v)) << rj << 1 << 0 << 2 << v << false;
        QTest::newRow(qPrintable(QStringLiteral("não respondido: ") + v)) << rj << 1 << 0 << 0 << v << false;
    }
    QTest::newRow("voluntariado sempre") << rj << 1 << 0 << 0 << QStringLiteral("Voluntariado Externo") << true;
    QTest::newRow("RAIS sempre") << rj << 1 << 0 << 0 << QStringLiteral("RAIS") << true;
}

void TstIndice::entradasPorCadastro()
{
    QFETCH(QString, ufSede);
    QFETCH(int, classificacao);
    QFETCH(int, empregados);
    QFETCH(int, voluntarios);
    QFETCH(QString, entrada);
    QFETCH(bool, presente);
    // Every row uses year 2022, so only the four fields set below vary between rows.
    CondicoesIndice c = Base(2022);
    c.UFSede = ufSede;
    c.Classificacao = classificacao;
    c.Empregados = empregados;
    c.Voluntarios = voluntarios;
    QCOMPARE(Textos(c).contains(entrada), presente);
}

void TstIndice::listaCompleta()
{
    // The complete list ignores all conditions and holds 86 entries.
    const QList<EntradaIndice> todas = LerEntradasIndice(LinhasIndiceCompleto());
    QCOMPARE(todas.size(), 86);
    QStringList titulos;
    for (const EntradaIndice &e : todas) {
        QVERIFY2(!titulos.contains(e.Texto()), qPrintable(e.Texto()));   // captions identify entries
        titulos << e.Texto();
        // Levels run from 0 to 2. An entry counts as a group exactly when it has neither a help
        // topic nor a class.
        QVERIFY(e.Nivel >= 0 && e.Nivel <= 2);
        QCOMPARE(e.Grupo(), e.Ajuda.isEmpty() && e.Classe.isEmpty());
    }
    // A report with every optional entry gets them all but the year-bound
    // ones of other periods.
    CondicoesIndice c = Base(2010);
    c.UFSede = QStringLiteral("35");
    c.Classificacao = 2;
    c.Empregados = 5;
    c.Voluntarios = 1;
    QCOMPARE(GerarLinhasIndice(c).size(), 86 - 2);   // no 2.3, no "Tributos"
    // The raw line at index 5 must parse to Cadastro. This fixes both its place in the full list
    // and the value each parsed field takes, including the trailing dot in the code.
    const EntradaIndice cadastro = LerEntradaIndice(LinhasIndiceCompleto().at(5));
    QCOMPARE(cadastro.Nivel, 1);
    QCOMPARE(cadastro.Codigo, QStringLiteral("1.0."));
    QCOMPARE(cadastro.Titulo, QStringLiteral("Cadastro"));
    QCOMPARE(cadastro.Classe, QStringLiteral("TscfCadastro"));
    QCOMPARE(cadastro.Ajuda, QStringLiteral("cadastro"));
}

void TstIndice::dipjSobOGrupo()
{
    // DescreverArvore indents two spaces per depth, so indexOf on the bare caption finds the
    // top-level group node.
    const QStringList arvore = DescreverArvore(MontarArvoreIndice(LerEntradasIndice(GerarLinhasIndice(Base(2010)))));
    const int grupo = arvore.indexOf(QStringLiteral("Espelho da DIPJ"));
    QVERIFY(grupo > 0);
    // In 2010 the DIPJ group holds four children, and the next top-level node is Valor Adicionado.
    QCOMPARE(arvore.mid(grupo, 6),
             (QStringList{QStringLiteral("Espelho da DIPJ"), QStringLiteral("  DIPJ - Ativo"),
                          QStringLiteral("  DIPJ - Passivo"), QStringLiteral("  DIPJ - Origens e Aplicações de Recursos"),
                          QStringLiteral("  DIPJ - DIRF"), QStringLiteral("Valor Adicionado")}));
    // The node text drops the caption's surrounding blanks.
    QVERIFY(arvore.contains(QStringLiteral("  Composição de Contas do Ativo Não Circulante")));
    // Four spaces: DOAR sits at depth two, under the composition group.
    QVERIFY(arvore.contains(QStringLiteral("    Demonstrativo de Origens e Aplicações de Recursos - DOAR")));
}

void TstIndice::voluntariosSobVoluntariado()
{
    // Year 2019 with one volunteer and three employees turns on Benefícios under Recursos Humanos
    // and the three volunteer entries under Voluntariado Externo.
    CondicoesIndice c = Base(2019);
    c.Voluntarios = 1;
    c.Empregados = 3;
    const QStringList arvore = DescreverArvore(MontarArvoreIndice(LerEntradasIndice(GerarLinhasIndice(c))));
    const int i = arvore.indexOf(QStringLiteral("Informações Sociais"));
    QCOMPARE(arvore.mid(i, 8),
             (QStringList{QStringLiteral("Informações Sociais"), QStringLiteral("  Recursos Humanos"),
                          QStringLiteral("    RAIS"), QStringLiteral("    Benefícios e Estruturas de Remuneração"),
                          QStringLiteral("  Voluntariado Externo"), QStringLiteral("    Termo de Adesão/Sexo/Ocupação"),
                          QStringLiteral("    Grau de Instrução/Idade"), QStringLiteral("    Horas Doadas/Atividades")}));
    // The tree opens on Apresentação and ends on a depth-one entry.
    QCOMPARE(arvore.first(), QStringLiteral("Apresentação"));
    QCOMPARE(arvore.last(), QStringLiteral("  Observações, Comentários ou Explicações"));
}

// The nesting rules on small lists (levels only).
void TstIndice::aninhamento_data()
{
    // Only levels vary; titles are e0, e1, and so on by position. A title missing from the
    // expected tree therefore shows which entry was dropped.
    QTest::addColumn<QList<int>>("niveis");
    QTest::addColumn<QStringList>("arvore");
    QTest::newRow("plana") << QList<int>{0, 0, 0} << QStringList{"e0", "e1", "e2"};
    QTest::newRow("filhos") << QList<int>{0, 1, 1, 0} << QStringList{"e0", "  e1", "  e2", "e3"};
    // A jump from level 0 to level 2 still nests one step under the previous node, and the next
    // level-2 entry becomes its sibling.
    QTest::newRow("salto de dois níveis") << QList<int>{0, 2, 2, 0} << QStringList{"e0", "  e1", "  e2", "e3"};
    QTest::newRow("volta a nível intermediário")
        << QList<int>{0, 1, 2, 1, 0} << QStringList{"e0", "  e1", "    e2", "  e3", "e4"};
    // A deeper entry that does not follow an added one is passed over.
    QTest::newRow("órfão ignorado") << QList<int>{0, 2, 1, 0} << QStringList{"e0", "  e1", "e3"};
    // An empty list yields an empty tree.
    QTest::newRow("vazia") << QList<int>{} << QStringList{};
}

void TstIndice::aninhamento()
{
    QFETCH(QList<int>, niveis);
    QFETCH(QStringList, arvore);
    QList<EntradaIndice> e;
    // Bare entries with only Nivel and Titulo set; every other field keeps its default.
    for (int i = 0; i < niveis.size(); ++i) {
        EntradaIndice x;
        x.Nivel = niveis[i];
        x.Titulo = QStringLiteral("e%1").arg(i);
        e << x;
    }
    QCOMPARE(DescreverArvore(MontarArvoreIndice(e)), arvore);
}

void TstIndice::imagens_data()
{
    QTest::addColumn<QString>("icone");
    QTest::addColumn<int>("imagem");
    QTest::addColumn<int>("selecionada");
    // Icons "0" and "1" give images 0 and 1, with selected images 2 and 3. An empty icon gives -2,
    // yet its selected image is still 3.
    QTest::newRow("grupo") << "0" << 0 << 2;
    QTest::newRow("página") << "1" << 1 << 3;
    QTest::newRow("vazio") << "" << -2 << 3;
}

void TstIndice::imagens()
{
    QFETCH(QString, icone);
    QFETCH(int, imagem);
    QFETCH(int, selecionada);
    EntradaIndice e;
    e.Icone = icone;
    QCOMPARE(e.Imagem(), imagem);
    QCOMPARE(e.ImagemSelecionada(), selecionada);
}

void TstIndice::procurarPorTitulo()
{
    EntradaIndice e;
    QVERIFY(ProcurarEntradaIndice(QStringLiteral("Cadastro"), &e));
    QCOMPARE(e.Classe, QStringLiteral("TscfCadastro"));
    // The caption padded with blanks still finds the composition group, and that entry is a group.
    QVERIFY(ProcurarEntradaIndice(QStringLiteral(" Composição de Contas do Ativo Não Circulante "), &e));
    QVERIFY(e.Grupo());
    QVERIFY(ProcurarEntradaIndice(QStringLiteral("Voluntariado Externo"), &e));
    QCOMPARE(e.Classe, QStringLiteral("TscfVoluntariado"));
    QCOMPARE(e.Ajuda, QStringLiteral("voluntariadoexterno"));
    // An unknown caption returns false; the contents of e after a miss are not checked.
    QVERIFY(!ProcurarEntradaIndice(QStringLiteral("Inexistente"), &e));
}

void TstIndice::classesDoIndice()
{
    // Exactly 68 class names are expected. removeDuplicates changes c and returns how many it
    // removed, so 0 proves the names are unique; the call must stay last.
    QStringList c = ClassesDoIndice();
    QCOMPARE(c.size(), 68);
    QVERIFY(c.contains(QStringLiteral("TscfManualEstado")));
    // ClasseCriada maps TscfManualEstado to the differently spelled TscfManuaEstado, while
    // TscfCadastro maps to itself.
    QCOMPARE(ClasseCriada(QStringLiteral("TscfManualEstado")), QStringLiteral("TscfManuaEstado"));
    QCOMPARE(ClasseCriada(QStringLiteral("TscfCadastro")), QStringLiteral("TscfCadastro"));
    QCOMPARE(c.removeDuplicates(), 0);
}

void TstIndice::itemDoCodigo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("legenda");   // empty: no entry
    // "3.1" and "3.1." are two entries: the exact code wins.
    QTest::newRow("exato sem ponto") << "3.1" << "Tributos abrangidos pela Imunidade ou Isenção Tributária";
    QTest::newRow("exato com ponto") << "3.1." << "Demonstrações Contábeis";
    // A code missing as written is also tried with a trailing dot, so "3.1.1" finds its entry.
    // "3.3.1" is stored without the dot and matches directly.
    QTest::newRow("sem o ponto final") << "3.1.1" << "Ativo";
    QTest::newRow("sem ponto no catálogo") << "3.3.1" << "Composição Analítica do Ativo Não Circulante";
    // There is no fallback to a parent code: an unknown or empty code yields null.
    QTest::newRow("desconhecido") << "3.1.1.1" << "";
    QTest::newRow("vazio") << "" << "";
}

void TstIndice::itemDoCodigo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, legenda);
    const ItemIndice *i = ItemDoCodigo(codigo);
    // A null result becomes an empty string, which matches the empty legenda column.
    QCOMPARE(i ? i->Legenda() : QString(), legenda);
}

// The statement screens take class, caption and accounts from their index
// entry: every entry with accounts is a statement, and each statement shown
// from the index has the entry's class and accounts.
void TstIndice::demonstrativosDoCatalogo()
{
    // Both directions are checked. Each item with accounts has a statement member with the same
    // prefixes, whose index code leads back to that very item by pointer. Each member with a code
    // points to an item with accounts. Equal counts then pair them one to one.
    int comContas = 0;
    for (const ItemIndice &i : CatalogoIndice()) {
        if (!i.contas)
            continue;
        ++comContas;
        const MembroDemonstrativo *m = MembroPorClasse(i.Classe());
        QVERIFY2(m, i.classe);
        QCOMPARE(m->prefixos, i.Contas());
        QCOMPARE(ItemDoCodigo(m->indice), &i);
    }
    int doIndice = 0;
    for (const MembroDemonstrativo &m : MembrosDemonstrativos()) {
        if (m.indice.isEmpty())
            continue;
        ++doIndice;
        const ItemIndice *i = ItemDoCodigo(m.indice);
        QVERIFY2(i && i->contas, qPrintable(m.indice));
        QCOMPARE(m.classe, i->Classe());
        QVERIFY(!m.titulo.isEmpty());
    }
    // A member pointing to a second item that shares a class would make doIndice exceed comContas.
    QCOMPARE(doIndice, comContas);
    // A form without a title of its own shows the entry's caption.
    QCOMPARE(MembroPorIndice(QStringLiteral("3.1.5"))->titulo, QStringLiteral("Demonstração do Resultado do Período"));
}

// A section's caption is written once, in the catalogue: a source that
// spells one out again would drift from the index. The files listed hold the
// same words as other texts: the pendencies' fixed Tipo and Campo texts, the
// data print's own table of contents, and column or group names of the
// printouts and of the ECD file.
void TstIndice::legendaNumSoLugar()
{
    // Sources are found relative to ZELPA_TESTE_FONTE. If it is unset, the root becomes "/../src",
    // and the file-count check below reports that root.
    const QString raiz = qEnvironmentVariable("ZELPA_TESTE_FONTE") + QStringLiteral("/../src");
    const QStringList outrosTextos = {
        QStringLiteral("store/indice.cpp"),           // the catalogue itself
        QStringLiteral("verify/regras.h"),            // Tipo and Campo of the pendencies
        QStringLiteral("verify/regras_a.cpp"),
        QStringLiteral("verify/regras_b.cpp"),
        QStringLiteral("verify/regras_c.cpp"),
        QStringLiteral("verify/locais.cpp"),          // the Tipo texts it recognises
        QStringLiteral("print/dados/catalogo_dados.cpp"),   // the data print's headings
        QStringLiteral("print/pagina.cpp"),           // a printout's field label
        QStringLiteral("rais/lista_rais.cpp"),
        QStringLiteral("ecd/leitor_ecd.h"),           // the ECD's account groups
        QStringLiteral("ecd/leitor_ecd.cpp"),
    };
    QStringList legendas;
    // Only captions of items with a class are searched for.
    for (const ItemIndice &i : CatalogoIndice())
        if (i.classe)
            legendas << i.Legenda();
    QStringList achados;
    QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.inc")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int arquivos = 0;
    while (it.hasNext()) {
        const QString caminho = it.next();
        // Exempt files are matched by their path relative to src, in the form
        // QDir::relativeFilePath returns.
        const QString relativo = QDir(raiz).relativeFilePath(caminho);
        ++arquivos;
        if (outrosTextos.contains(relativo))
            continue;
        QFile f(caminho);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(caminho));
        // Read as UTF-8, since many captions carry accents.
        const QString texto = QString::fromUtf8(f.readAll());
        for (const QString &l : legendas)
            if (texto.contains(u'"' + l + u'"'))
                achados << relativo + QStringLiteral(": ") + l;
    }
    // Guards against a wrong root: with few or no files found, the scan would pass without reading
    // anything.
    QVERIFY2(arquivos > 100, qPrintable(raiz));
    QVERIFY2(achados.isEmpty(), qPrintable(achados.join(u'\n')));
}

// An entry is found by its caption (the tree, the pendencies, the command
// line): two entries with one caption would open the first for both.
void TstIndice::legendasUnicas()
{
    QStringList vistas;
    for (const ItemIndice &i : CatalogoIndice()) {
        // The failure message is the raw caption field, so the repeated caption is named.
        QVERIFY2(!vistas.contains(i.Legenda()), i.legenda);
        vistas << i.Legenda();
        // Each class's caption must lead back to its own item. LegendaDaClasse returns an empty
        // string for an unknown class.
        if (i.classe)
            QCOMPARE(LegendaDaClasse(i.classe), i.Legenda());
    }
    QCOMPARE(LegendaDaClasse("TscfInexistente"), QString());
}

QTEST_GUILESS_MAIN(TstIndice)
#include "tst_indice.moc"
