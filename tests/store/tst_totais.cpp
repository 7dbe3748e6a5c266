// The walk engine on small statements that show each rule, the threshold of
// generic accounts, and the composition lines of a generic account (reading
// what is stored, writing so that any description survives).

#include "apoio/contas_teste.h"
#include "store/composicao.h"
#include "store/totais.h"
#include "text/texto.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "code=valor", "code=valor/anterior", "code=-" (no value).
QString Conferir(const ContasDemonstrativos &p, const QStringList &esperado)
{
    // Stops at the first entry that fails and returns a message naming its code. An empty string
    // means every entry matched. A code with no account in the list fails as "ausente".
    for (const QString &e : esperado) {
        const QStringList kv = e.split(u'=');
        const ContaDemonstrativo *c = p.Procurar(kv[0]);
        if (!c)
            return kv[0] + u" ausente"_s;
        // A null account shows as "-". Otherwise its value gets two decimals, and the
        // previous-year value is added only when the expected entry has a '/'. So "01.=200" checks
        // the current value alone, and "01.=200/55" checks both.
        const QString obtido = c->Nulo ? u"-"_s
                                       : FormatarNumero(0, 2, c->Valor)
                                             + (kv[1].contains(u'/') ? u'/' + FormatarNumero(0, 2, c->ValorAnterior)
                                                                     : QString());
        // The wanted text goes through the same formatting so that "200" and "200.00" compare
        // equal. For example, "0.50/0.28" becomes two formatted numbers joined by '/'. "-" is left
        // as it is.
        QString quer = kv[1];
        if (quer != u"-"_s) {
            const QStringList v = quer.split(u'/');
            quer = FormatarNumero(0, 2, v[0].toDouble())
                   + (v.size() > 1 ? u'/' + FormatarNumero(0, 2, v[1].toDouble()) : QString());
        }
        if (obtido != quer)
            return kv[0] + u": "_s + obtido + u" em vez de "_s + quer;
    }
    return {};
}

// The plain reading of a stored composition: descriptions dropped at "|",
// each amount read at "#" with a decimal comma. What a reader that knows
// only the plain format adds up.
double SomaSimples(const QString &texto, bool *ok)
{
    *ok = true;
    // Characters are gathered into a buffer. A '|' throws the gathered description away, and a '#'
    // ends an amount. Anything after the last '#' is never added, so "A|1#B|2" sums to 1.
    double soma = 0;
    QString buffer;
    for (QChar c : texto.trimmed()) {
        if (c == u'|') {
            buffer.clear();
        } else if (c == u'#') {
            // A blank amount, as in "A|#", adds nothing and leaves ok unchanged.
            if (!buffer.trimmed().isEmpty()) {
                bool lido = false;
                // Reads with the Brazilian locale, so "10,5" is 10.5. An amount that fails sets ok
                // to false for the rest of the text, but the loop goes on adding the other
                // amounts.
                soma += QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(buffer.trimmed(), &lido);
                *ok = *ok && lido;
            }
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    return soma;
}

} // namespace

// Each name_data slot fills the table of rows that the slot of the same name reads with QFETCH,
// one run per row.
class TstTotais : public QObject
{
    Q_OBJECT
private slots:
    void caminhadas_data();
    void caminhadas();
    void participacoes_data();
    void participacoes();
    void espelhoDaLinhaEditada();
    void lerComposicao_data();
    void lerComposicao();
    void composicaoIdaEVolta_data();
    void composicaoIdaEVolta();
    void composicaoConfere();
    void composicaoAleatoria();
    void exibicao_data();
    void exibicao();
};

void TstTotais::caminhadas_data()
{
    // classe names the statement member that MembroPorClasse looks up. linhas are the rows that
    // ContasDeTeste turns into accounts. esperado uses the Conferir format.
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("momento");
    QTest::addColumn<bool>("recuperada");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QStringList>("esperado");
    // The moments are kept as int to fit the int column, and caminhadas casts them back to
    // MomentoTotais.
    const int abre = int(MomentoTotais::Abertura), edita = int(MomentoTotais::AposEdicao),
              tudo = int(MomentoTotais::Recalculo);
    const QString ativo = u"TscfDemonstrativoAtivo"_s;

    // The deductor "(-) D" is subtracted: 300 − 100 = 200 for the level-3 group, and the level-1
    // total carries the same 200.
    QTest::newRow("base: dedutora subtraída") << ativo << abre << false
        << QStringList{u"01.;1;A;0"_s, u"01.01.;3;G;0"_s, u"01.01.01;4;C;300"_s, u"01.01.02;4;(-) D;100"_s}
        << QStringList{u"01.01.=200"_s, u"01.=200"_s};
    // The current values are 0.125 + 0.375 = 0.50, and the previous ones are 0.135 + 0.145 = 0.28.
    // Both are compared as two-decimal text.
    QTest::newRow("base: centavos com empate par") << ativo << abre << false
        << QStringList{u"01.;1;A;0;0"_s, u"01.01.;3;G;0;0"_s, u"01.01.01;4;C;0.125;0.135"_s,
                       u"01.01.02;4;D;0.375;0.145"_s}
        << QStringList{u"01.01.=0.50/0.28"_s, u"01.=0.50/0.28"_s};
    // G has no rows before the next total of its own level, H, so its stored 9 becomes 0. H takes
    // C's 7, and the level-1 total adds 0 + 7.
    QTest::newRow("base: total seguido de total do mesmo nível") << ativo << abre << false
        << QStringList{u"01.;1;A;0"_s, u"01.01.;2;G;9"_s, u"01.02.;2;H;0"_s, u"01.02.01;4;C;7"_s}
        << QStringList{u"01.01.=0"_s, u"01.02.=7"_s, u"01.=7"_s};
    // A total with nothing after it is reset to 0 and does not keep its stored 5.
    QTest::newRow("base: total no fim da caminhada") << ativo << abre << false
        << QStringList{u"01.;1;A;5"_s} << QStringList{u"01.=0"_s};
    // The generic "Outros" row counts toward its level-3 total. The two level-3 totals, 5 and 6,
    // give 11 at level 2 and level 1.
    QTest::newRow("base: nível 2 soma o nível 3, genérica conta") << ativo << abre << false
        << QStringList{u"01.;1;A;0"_s, u"01.01.;2;G;0"_s, u"01.01.01.;3;H;0"_s, u"01.01.01.01;4;C;5"_s,
                       u"01.01.02.;3;I;0"_s, u"01.01.02.01;5;Outros;6"_s}
        << QStringList{u"01.01.01.=5"_s, u"01.01.02.=6"_s, u"01.01.=11"_s, u"01.=11"_s};
    // Income statement: a level-3 row shows the running total; headings
    // and generic rows have no value; (-) subtracted.
    QTest::newRow("resultado") << u"TscfDemonstrativoResultado"_s << abre << false
        << QStringList{u"05.;0;T;3"_s, u"05.01;4;R;300"_s, u"05.02;4;(-) C;100"_s, u"05.03;3;S1;0"_s,
                       u"05.04;4;R2;50"_s, u"05.05;3;S2;0"_s, u"05.06;5;X;8"_s, u"05.07;2;S3;0"_s,
                       u"05.08;4;R3;1"_s, u"05.99;1;F;0"_s}
        << QStringList{u"05.=-"_s, u"05.03=200"_s, u"05.05=250"_s, u"05.06=-"_s, u"05.07=250"_s, u"05.99=251"_s};
    // Changes in equity: nothing on opening; top-down after an edit, kind
    // 5 ignored.
    QTest::newRow("mutações ao abrir") << u"TscfDemonstrativoMutacoes"_s << abre << false
        << QStringList{u"06.01;4;I;100"_s, u"06.02;2;S;9"_s} << QStringList{u"06.02=9"_s};
    // Traced with current/previous values. 06.02 takes 06.01 alone (100/90), since 06.015 is kind
    // 5. 06.05 takes 0 − 10 = −10, with previous 0. 06.99 takes 100 − 10 = 90, with previous 90 +
    // 0 = 90.
    QTest::newRow("mutações após edição") << u"TscfDemonstrativoMutacoes"_s << edita << false
        << QStringList{u"06.01;4;I;100;90"_s, u"06.015;5;X;7"_s, u"06.02;2;S;9"_s, u"06.03;4;M;0"_s,
                       u"06.04;4;(-) R;10"_s, u"06.05;2;T;0"_s, u"06.99;1;F;0"_s}
        << QStringList{u"06.02=100/90"_s, u"06.05=-10/0"_s, u"06.99=90/90"_s};
    // Four levels: kind 0 takes everything below it; kind 5 ignored.
    QTest::newRow("quatro níveis") << u"TscfDFC"_s << abre << false
        << QStringList{u"22.;0;T;0"_s, u"22.01.;1;A;0"_s, u"22.01.01;4;a;10"_s, u"22.01.02;5;x;99"_s,
                       u"22.02.;1;B;0"_s, u"22.02.01.;2;b;0"_s, u"22.02.01.01;4;(-) c;4"_s, u"22.04.;0;V;0"_s,
                       u"22.04.01;4;f;6"_s}
        << QStringList{u"22.04.=6"_s, u"22.02.01.=-4"_s, u"22.02.=-4"_s, u"22.01.=10"_s, u"22.=6"_s};
    // 10.03 gives 100 − 30 = 70, and 10.99 adds c's 5 to reach 75. 11.99 holds d's 75 alone. The
    // kind-1 and kind-2 headings stay null.
    QTest::newRow("valor adicionado") << u"TscfValorAdicionado"_s << abre << false
        << QStringList{u"10.;1;T;5"_s, u"10.01.;2;A;5"_s, u"10.01.01;4;a;100"_s, u"10.02.;2;B;0"_s,
                       u"10.02.01;4;(-) b;30"_s, u"10.03.;3;S;0"_s, u"10.04.01;4;c;5"_s, u"10.99;3;F;0"_s,
                       u"11.;1;D;0"_s, u"11.01;4;d;75"_s, u"11.99;3;G;0"_s}
        << QStringList{u"10.=-"_s, u"10.01.=-"_s, u"10.02.=-"_s, u"10.03.=70"_s, u"10.99=75"_s, u"11.=-"_s,
                       u"11.99=75"_s};
    // DIRF: totalled on opening only.
    QTest::newRow("DIRF ao abrir") << u"TscfDIPJDIRF"_s << abre << false
        << QStringList{u"21.02.01.;1;R;0"_s, u"21.02.01.01;4;a;4"_s} << QStringList{u"21.02.01.=4"_s};
    // After an edit, DIRF is not walked, so the total keeps its stored 0 rather than 4.
    QTest::newRow("DIRF após edição") << u"TscfDIPJDIRF"_s << edita << false
        << QStringList{u"21.02.01.;1;R;0"_s, u"21.02.01.01;4;a;4"_s} << QStringList{u"21.02.01.=0"_s};
    // Composition of non-current assets of a recovered report: the
    // previous-year totals stay.
    QTest::newRow("ativo não circulante recuperado") << u"TscfVariacaoAtivoPermanente"_s << tudo << true
        << QStringList{u"07.;1;T;0;55"_s, u"07.01;4;a;10;20"_s} << QStringList{u"07.=10/55"_s};
    // Without the recovered flag, the previous-year total is rebuilt from 07.01's 20 instead of
    // keeping the stored 55.
    QTest::newRow("ativo não circulante") << u"TscfVariacaoAtivoPermanente"_s << tudo << false
        << QStringList{u"07.;1;T;0;55"_s, u"07.01;4;a;10;20"_s} << QStringList{u"07.=10/20"_s};
}

void TstTotais::caminhadas()
{
    QFETCH(QString, classe);
    QFETCH(int, momento);
    QFETCH(bool, recuperada);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, esperado);
    // CalcularTotais changes p in place, and Conferir then reads the new values from the same
    // list.
    ContasDemonstrativos p = ContasDeTeste(linhas);
    OpcoesTotais o;
    o.prestacaoRecuperada = recuperada;
    // The fourth argument is the edited row index, as espelhoDaLinhaEditada passes it. It is 0 in
    // every row here, and the options carry only the recovered flag.
    CalcularTotais(*MembroPorClasse(classe), p, MomentoTotais(momento), 0, o);
    const QString falha = Conferir(p, esperado);
    QVERIFY2(falha.isEmpty(), qPrintable(falha));
}

// Shares of the base walk and the threshold of generic accounts: 10 % and
// above, signed.
void TstTotais::participacoes_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("generica");
    QTest::addColumn<double>("perc");
    QTest::addColumn<bool>("exige");
    QTest::addColumn<bool>("mostra");   // red and the composition panel on the screen
    // A positive share of exactly 10 % already requires a composition.
    QTest::newRow("exatamente 10%") << 1000.0 << 100.0 << 10.0 << true << true;
    QTest::newRow("10,01%") << 10000.0 << 1001.0 << 10.01 << true << true;
    QTest::newRow("9,99%") << 10000.0 << 999.0 << 9.99 << false << false;
    // A negative generic at or below −10 % is shown in red with its panel but is not required.
    QTest::newRow("-15%") << 1000.0 << -150.0 << -15.0 << false << true;
    QTest::newRow("exatamente -10%") << 1000.0 << -100.0 << -10.0 << false << true;
    QTest::newRow("-9,99%") << 10000.0 << -999.0 << -9.99 << false << false;
    // An all-zero group gives a share of 0 and neither flag.
    QTest::newRow("grupo zero") << 0.0 << 0.0 << 0.0 << false << false;
    // 0.07 of 0.70 must come out as exactly 10 % and require a composition, so the threshold holds
    // for small amounts too.
    QTest::newRow("7 de 70 centavos") << 0.70 << 0.07 << 10.0 << true << true;
}

void TstTotais::participacoes()
{
    QFETCH(double, total);
    QFETCH(double, generica);
    QFETCH(double, perc);
    QFETCH(bool, exige);
    QFETCH(bool, mostra);
    // The ordinary account gets the rest, so the group adds up to total. For example, 1000 − 100 =
    // 900 beside 100 makes 10 %.
    const double outra = total - generica;
    // Amounts are written with two decimals, the form the row text takes.
    ContasDemonstrativos p = ContasDeTeste({u"01.;1;A;0"_s, u"01.01.;3;G;0"_s,
                                     u"01.01.01;4;C;"_s + QString::number(outra, 'f', 2),
                                     u"01.01.02;5;Outros;"_s + QString::number(generica, 'f', 2)});
    CalcularTotais(*MembroPorClasse(u"TscfDemonstrativoAtivo"_s), p, MomentoTotais::Abertura);
    const ContaDemonstrativo &g = *p.Procurar(u"01.01.02"_s);
    // The share is optional, so it must be present before it is read. It is compared within 1e-9,
    // and the failure message prints it to 17 significant digits.
    QVERIFY(g.Perc.has_value());
    QVERIFY2(std::fabs(*g.Perc - perc) < 1e-9, qPrintable(QString::number(*g.Perc, 'g', 17)));
    QCOMPARE(ExigeComposicao(g), exige);
    QCOMPARE(MostraComposicao(g), mostra);
    // The group's own share is 100 % of itself.
    QCOMPARE(*p.Procurar(u"01.01."_s)->Perc, 100.0);
    // An ordinary account never asks for a composition, whatever its share.
    ContaDemonstrativo conta = g;
    // Only the kind changes to 4, the ordinary account. The share copied from the generic row
    // stays as it was.
    conta.Multiplicador = 4;
    QVERIFY(!ExigeComposicao(conta));
    QVERIFY(!MostraComposicao(conta));
}

// After an edit the edited row's mirror follows it; a mirror account among
// the rows is updated there, one outside is returned; DIRF updates none.
void TstTotais::espelhoDaLinhaEditada()
{
    // Rows: 0 is the level-1 total, 1 the level-3 group, and 2 the edited account holding 40.
    ContasDemonstrativos p = ContasDeTeste({u"01.;1;A;0"_s, u"01.01.;3;G;0"_s, u"01.01.01;4;C;40"_s});
    // Neither mirror code is among the three rows, so both come back in espelhos.
    p[0].IdContaIgual = u"22.04.01.01"_s;
    p[2].IdContaIgual = u"01.01.02"_s;      // absent: returned
    const ResultadoTotais r = CalcularTotais(*MembroPorClasse(u"TscfDemonstrativoAtivo"_s), p,
                                             MomentoTotais::AposEdicao, 2);
    // The total's mirror comes first, with the 40 it received from the walk. The edited row's
    // mirror follows.
    QCOMPARE(r.espelhos.size(), 2);
    QCOMPARE(r.espelhos[0].IdConta, u"22.04.01.01"_s);
    QCOMPARE(r.espelhos[0].Valor, 40.0);
    QCOMPARE(r.espelhos[1].IdConta, u"01.01.02"_s);
    // Rows 0 and 1 changed their totals, and row 2 changed its share.
    QCOMPARE(r.alteradas, (QList<int>{0, 1, 2}));   // totals and shares

    ContasDemonstrativos d = ContasDeTeste({u"21.02.01.;1;R;0"_s, u"21.02.01.01;4;a;4"_s});
    d[1].IdContaIgual = u"21.02.01.02"_s;
    // For DIRF, an edit changes nothing, even with a mirror set on the edited row.
    QVERIFY(!CalcularTotais(*MembroPorClasse(u"TscfDIPJDIRF"_s), d, MomentoTotais::AposEdicao, 1).mudou());
}

void TstTotais::lerComposicao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("descricoes");
    QTest::addColumn<QList<double>>("valores");
    // Both comma and point decimals are accepted.
    QTest::newRow("vírgula") << u"Aluguel|10,5#Diversos|3#"_s << true << QStringList{u"Aluguel"_s, u"Diversos"_s}
                             << QList<double>{10.5, 3};
    QTest::newRow("ponto decimal") << u"Aluguel|10.5#Diversos|3#"_s << true
                                   << QStringList{u"Aluguel"_s, u"Diversos"_s} << QList<double>{10.5, 3};
    // Both thousands styles are accepted: "1.234.567,89" and the comma-grouped "1,234.5".
    QTest::newRow("milhar e decimal") << u"Obra|1.234.567,89#Peça|1,234.5#"_s << true
                                      << QStringList{u"Obra"_s, u"Peça"_s} << QList<double>{1234567.89, 1234.5};
    // Points and commas inside a description are kept, because only the text after the last '|' is
    // an amount.
    QTest::newRow("descrição com ponto e vírgula") << u"Cia. Ltda., filial|2#"_s << true
                                                   << QStringList{u"Cia. Ltda., filial"_s} << QList<double>{2};
    // \x7C, \x23 and \x5C stand for '|', '#' and '\'. An unknown escape such as "\z" stays
    // literal.
    QTest::newRow("escapes") << u"a\\x7Cb\\x23c\\x5Cd \\z|1#"_s << true << QStringList{u"a|b#c\\d \\z"_s}
                             << QList<double>{1};
    // An amount in parentheses is negative, like a leading minus.
    QTest::newRow("negativo e parênteses") << u"A|-3,5#B|(2,00)#"_s << true << QStringList{u"A"_s, u"B"_s}
                                           << QList<double>{-3.5, -2};
    // Blanks at both ends are ignored, and a final line without '#' still counts.
    QTest::newRow("última linha sem #") << u"  A|1#B|2,5  "_s << true << QStringList{u"A"_s, u"B"_s}
                                        << QList<double>{1, 2.5};
    // "7#" has no '|', so it is read as an amount with an empty description.
    QTest::newRow("linha sem descrição") << u"A|1#7#"_s << true << QStringList{u"A"_s, QString()}
                                         << QList<double>{1, 7};
    // An empty amount reads as 0.
    QTest::newRow("valor vazio") << u"A|#"_s << true << QStringList{u"A"_s} << QList<double>{0};
    // Blank text succeeds with no items.
    QTest::newRow("vazio") << u"   "_s << true << QStringList{} << QList<double>{};
    // The rows below fail: a word where the amount goes, free text with no delimiters, and an
    // amount with two decimal separators.
    QTest::newRow("valor que não é número") << u"A|1#B|dez#"_s << false << QStringList{} << QList<double>{};
    QTest::newRow("texto livre") << u"Conta de despesas diversas"_s << false << QStringList{} << QList<double>{};
    QTest::newRow("dois decimais") << u"A|1,2,3#"_s << false << QStringList{} << QList<double>{};
}

void TstTotais::lerComposicao()
{
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    QFETCH(QStringList, descricoes);
    QFETCH(QList<double>, valores);
    // The list starts with one item. A success must replace it, and a failure must leave the list
    // empty.
    QList<ItemComposicao> itens{{u"antes"_s, 1}};
    QString erro;
    QCOMPARE(LerComposicao(texto, itens, &erro), ok);
    if (!ok) {
        QVERIFY(itens.isEmpty());
        // The error message names a "linha".
        QVERIFY(erro.contains(u"linha"_s));
        return;
    }
    QCOMPARE(itens.size(), descricoes.size());
    for (qsizetype i = 0; i < itens.size(); ++i) {
        QCOMPARE(itens[i].descricao, descricoes[i]);
        QCOMPARE(itens[i].valor, valores[i]);
    }
}

// Written and read back unchanged; a plain reader adds up the same amounts.
void TstTotais::composicaoIdaEVolta_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<double>("valor");
    QTest::newRow("barra") << u"Aluguel | sala 2"_s << 1500.0;
    QTest::newRow("cerquilha") << u"Nota #123"_s << 10.5;
    QTest::newRow("ponto e vírgula") << u"Cia. Ltda., filial 1.2"_s << 0.1;
    QTest::newRow("contrabarra") << u"C:\\x7C e \\x23"_s << 2.0;
    QTest::newRow("acentos") << u"Serviços de manutenção"_s << 1234567.89;
    QTest::newRow("vazia") << QString() << -3.25;
    QTest::newRow("terço de centavo") << u"Rateio"_s << 1.0 / 3.0;
}

void TstTotais::composicaoIdaEVolta()
{
    QFETCH(QString, descricao);
    QFETCH(double, valor);
    // A second line is added so that both the round trip and the sum cover more than one item.
    const QList<ItemComposicao> itens{{descricao, valor}, {u"Diversos"_s, 3}};
    const QString texto = EscreverComposicao(itens);
    QList<ItemComposicao> lidos;
    QString erro;
    QVERIFY2(LerComposicao(texto, lidos, &erro), qPrintable(erro));
    // Descriptions containing '|', '#' or literal escape text must be escaped when written so they
    // read back unchanged. 1/3 must also survive the text form.
    QCOMPARE(lidos, itens);
    bool ok = false;
    // The plain reader, which knows no escapes and no point decimals, must reach the same cents as
    // the written amounts: for example, the cents of 1/3 + 3.
    QCOMPARE(Centavos(SomaSimples(texto, &ok)), Centavos(valor + 3));
    QVERIFY(ok);
}

void TstTotais::composicaoConfere()
{
    QList<ItemComposicao> itens;
    QVERIFY(LerComposicao(u"Aluguel|10.5#Diversos|3#"_s, itens));
    // 10.5 + 3 = 13.50, which is 1350 cents.
    QCOMPARE(CentavosComposicao(itens), 1350);
    QVERIFY(ComposicaoConfere(13.50, itens));
    // One cent off is enough to fail.
    QVERIFY(!ComposicaoConfere(13.51, itens));
    // An empty composition matches a zero value.
    QVERIFY(ComposicaoConfere(0, {}));
    // The writer uses a comma decimal and drops trailing zeros, giving "10,5" and "3" rather than
    // "10,50" and "3,00".
    QCOMPARE(EscreverComposicao({{u"Aluguel"_s, 10.5}, {u"Diversos"_s, 3}}), u"Aluguel|10,5#Diversos|3#"_s);
}

// Random lines over the characters that matter (delimiters, escapes, hex
// digits, blanks, points, commas, accents): every text written reads back
// as written, and a plain reader adds up the same cents. Bounded, fixed seed.
void TstTotais::composicaoAleatoria()
{
    // The literal text "\x7C" puts a backslash, 'x', '7' and 'C' into the alphabet. With '2', '3'
    // and the hex letters, this lets random descriptions form things that look like escapes.
    const QString alfabeto = u"|#\\x7C23 .,-()aZ\u00e7\u00c3\u00a0\t"_s;
    // The fixed seed makes a failing case repeat on every run.
    QRandomGenerator g(20261213);
    for (int n = 0; n < 3000; ++n) {
        QList<ItemComposicao> itens;
        // Each text gets 1 to 4 lines, and each description 0 to 11 characters.
        const int linhas = g.bounded(1, 5);
        for (int l = 0; l < linhas; ++l) {
            QString d;
            const int tamanho = g.bounded(0, 12);
            for (int k = 0; k < tamanho; ++k)
                d += alfabeto[g.bounded(int(alfabeto.size()))];
            // Integers from −10,000,000 up to 9,999,999 are divided by 100 or 1000, giving two or
            // three decimals. For example, 1234567 / 1000 = 1234.567, so rounding to cents is
            // exercised.
            const double valor = double(g.bounded(-10000000, 10000000)) / (g.bounded(2) ? 100.0 : 1000.0);
            itens.append({d, valor});
        }
        const QString texto = EscreverComposicao(itens);
        QList<ItemComposicao> lidos;
        QString erro;
        QVERIFY2(LerComposicao(texto, lidos, &erro), qPrintable(texto + u": "_s + erro));
        QVERIFY2(lidos == itens, qPrintable(texto));
        bool ok = false;
        // The cents of the plain sum must equal CentavosComposicao over the same items.
        QCOMPARE(Centavos(SomaSimples(texto, &ok)), CentavosComposicao(itens));
        QVERIFY2(ok, qPrintable(texto));
    }
}

void TstTotais::exibicao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("exibido");
    QTest::addColumn<bool>("vermelho");
    // Titles keep the bare name. Levels 1, 2 and 3 are indented by 1, 3 and 5 spaces, and accounts
    // and generics by 7.
    QTest::newRow("título") << 0 << u"ATIVO"_s << 5.0 << u"ATIVO"_s << false;
    // A negative level-1 total is shown in red.
    QTest::newRow("nível 1") << 1 << u"Total"_s << -1.0 << u" Total"_s << true;
    QTest::newRow("nível 2") << 2 << u"Grupo"_s << 0.0 << u"   Grupo"_s << false;
    QTest::newRow("nível 3") << 3 << u"Sub"_s << 1.0 << u"     Sub"_s << false;
    QTest::newRow("conta") << 4 << u"Caixa"_s << 1.0 << u"       Caixa"_s << false;
    // A "(-)" account is red for any nonzero value, whatever its sign, but not at zero.
    QTest::newRow("dedutora positiva") << 4 << u"(-) Perdas"_s << 1.0 << u"       (-) Perdas"_s << true;
    QTest::newRow("dedutora negativa") << 4 << u"(-) Perdas"_s << -1.0 << u"       (-) Perdas"_s << true;
    QTest::newRow("dedutora zero") << 4 << u"(-) Perdas"_s << 0.0 << u"       (-) Perdas"_s << false;
    QTest::newRow("genérica") << 5 << u"Outros"_s << 2.0 << u"       Outros"_s << false;
}

void TstTotais::exibicao()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QFETCH(double, valor);
    QFETCH(QString, exibido);
    QFETCH(bool, vermelho);
    ContaDemonstrativo c;
    // The row kind is carried by Multiplicador, the same field participacoes changes.
    c.Multiplicador = tipo;
    c.NomeConta = nome;
    QCOMPARE(NomeExibido(c), exibido);
    QCOMPARE(ValorEmVermelho(c, valor), vermelho);
}

QTEST_GUILESS_MAIN(TstTotais)
#include "tst_totais.moc"
