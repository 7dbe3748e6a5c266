// How the catalogue runs its entries: identifier order, gates, per-row rules
// and groups run row by row, texts from the row, widths, rules that stop the
// verification.

#include "fixture_verificacao.h"

#include <QRegularExpression>

class TstRegrasMotor : public QObject
{
    Q_OBJECT
    FixtureVerificacao f;

private slots:
    void initTestCase()
    {
        VERIFICAR_FIXTURE(f);
        QVERIFY(f.NovaPrestacao(2015) > 0);
        QVERIFY(f.Inserir("DadosMembros", {{"Nome", "ANA"}, {"Cargo", "PRESIDENTE"}}) > 0);
        QVERIFY(f.Inserir("DadosMembros", {{"Nome", QString(40, QLatin1Char('B'))}, {"Cargo", QVariant()}}) > 0);
        QVERIFY(f.Abrir());
    }

    void ordemDoCatalogo();
    void catalogoBemFormado();
    void todaRegraNomeiaCampo();
    void textosSemErroDeGrafia();
    void grupoPorLinha();
    void portaoFechado();
    void acaoEInterrupcao();
    void larguras();
    void campoDesconhecido();
};

namespace {

QStringList rodar(FixtureVerificacao &f, const QList<Regra> &regras)
{
    ListaPendencias lista;
    Verificacao v(f.dados, lista, Dados().IdUFEstado);
    ExecutarRegras(v, regras);
    return FixtureVerificacao::Linhas(lista.Itens());
}

Regra porMembro(const char *id, const char *grupo, Condicao c, const char *campo)
{
    return {.id = id, .visao = "qDadosMembros", .cadaLinha = true, .grupo = grupo, .condicao = std::move(c),
            .tipo = TextoRegra::DaLinha("Nome"), .campo = campo, .mensagem = "M", .problema = kAviso};
}

} // namespace

void TstRegrasMotor::ordemDoCatalogo()
{
    QVERIFY(AntesNoCatalogo("V-A9", "V-A10"));
    QVERIFY(AntesNoCatalogo("V-A133", "V-B01"));
    QVERIFY(AntesNoCatalogo("V-B63", "V-C1"));
    QVERIFY(!AntesNoCatalogo("V-C10", "V-C9"));
    QVERIFY(!AntesNoCatalogo("V-A01", "V-A1"));
}

// Every entry has a well-formed, unique identifier, a kind, and either a
// condition or an action; the catalogue is in identifier order.
void TstRegrasMotor::catalogoBemFormado()
{
    const QRegularExpression forma(QStringLiteral("^V-[ABC][0-9]{2,3}$"));
    QSet<QString> vistos;
    QString anterior;
    for (const Regra &r : Catalogo()) {
        QVERIFY2(forma.match(r.id).hasMatch(), qPrintable(r.id));
        QVERIFY2(!vistos.contains(r.id), qPrintable(r.id + " repetida"));
        vistos.insert(r.id);
        QVERIFY2(bool(r.condicao) != bool(r.acao), qPrintable(r.id));
        if (r.condicao) {
            QVERIFY2(r.problema == kErro || r.problema == kAviso, qPrintable(r.id));
            QVERIFY2(DadosTabelas::NomesVisoes().contains(r.visao, Qt::CaseInsensitive)
                         || r.visao.isEmpty(),
                     qPrintable(r.id + ": " + r.visao));
        }
        if (!anterior.isEmpty())
            QVERIFY2(AntesNoCatalogo(anterior, r.id), qPrintable(anterior + " " + r.id));
        anterior = r.id;
    }
}

// Every rule names the field that mends its pendencies: a column some
// report table has (a misspelt one would leave the jump at the section's
// first field), a list, an account row, or the section as a whole.
void TstRegrasMotor::todaRegraNomeiaCampo()
{
    const QRegularExpression conta(QStringLiteral("^([0-9]{2}(\\.[0-9]{1,2})*\\.?)?$"));
    QStringList falhas;
    for (const Regra &r : Catalogo()) {
        if (r.alvo.isEmpty()) {
            falhas << r.id + QStringLiteral(": sem campo");
        } else if (r.alvo == kCampoLista || r.alvo == kCampoSecao) {
            continue;
        } else if (r.alvo.startsWith(kCampoConta)) {
            if (!conta.match(r.alvo.mid(kCampoConta.size())).hasMatch())
                falhas << r.id + QStringLiteral(": conta ") + r.alvo;
        } else {
            bool existe = false;
            for (const Tabela &t : Esquema::Tabelas())
                existe = existe || (t.ehDaPrestacao() && t.coluna(r.alvo));
            if (!existe)
                falhas << r.id + QStringLiteral(": coluna ") + r.alvo;
        }
    }
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(u'\n')));
    // A rule over a list names the list or one of its columns, never the
    // section as a whole.
    for (const Regra &r : Catalogo())
        if (r.cadaLinha)
            QVERIFY2(r.alvo != kCampoSecao, qPrintable(r.id));
}

// The pendency texts are read on the screen and on paper: no misspelt
// word, one way of writing "Não informado", captions starting in capitals.
void TstRegrasMotor::textosSemErroDeGrafia()
{
    const QStringList erros{QStringLiteral("Atuacao"), QStringLiteral("Exercicio"), QStringLiteral("Orgão"),
                            QStringLiteral("Não Informado"), QStringLiteral("Munípio")};
    int textos = 0;
    for (const Regra &r : Catalogo()) {
        for (const TextoRegra *t : {&r.tipo, &r.campo, &r.mensagem}) {
            if (!t->Fixo() || t->TextoFixo().isEmpty())
                continue;
            ++textos;
            const QString &x = t->TextoFixo();
            for (const QString &e : erros)
                QVERIFY2(!x.contains(e), qPrintable(r.id + QStringLiteral(": ") + x));
            QVERIFY2(!x.front().isLower(), qPrintable(r.id + QStringLiteral(": ") + x));
        }
    }
    QVERIFY(textos > 100);
}

// A group runs all its rules for the first row, then for the second; a
// per-row rule alone walks all rows before the next rule.
void TstRegrasMotor::grupoPorLinha()
{
    auto sempre = [](const Verificacao &, const Linha &) { return true; };
    const QString b30(30, QLatin1Char('B'));
    QCOMPARE(rodar(f, {porMembro("V-A01", "g", sempre, "1"), porMembro("V-A02", "g", sempre, "2")}),
             (QStringList{"ANA|1|M|Aviso", "ANA|2|M|Aviso", b30 + "|1|M|Aviso", b30 + "|2|M|Aviso"}));
    QCOMPARE(rodar(f, {porMembro("V-A01", "", sempre, "1"), porMembro("V-A02", "", sempre, "2")}),
             (QStringList{"ANA|1|M|Aviso", b30 + "|1|M|Aviso", "ANA|2|M|Aviso", b30 + "|2|M|Aviso"}));
    auto semCargo = [](const Verificacao &, const Linha &l) { return Curto(l, "Cargo"); };
    QCOMPARE(rodar(f, {porMembro("V-A01", "g", semCargo, "Cargo")}), QStringList{b30 + "|Cargo|M|Aviso"});
}

void TstRegrasMotor::portaoFechado()
{
    Regra r = porMembro("V-A01", "g", [](const Verificacao &, const Linha &) { return true; }, "1");
    r.portao = [](const Verificacao &v) { return v.Ano() < 2015; };
    Regra s{.id = "V-A02", .portao = [](const Verificacao &v) { return v.Ano() == 2015; },
            .visao = "qDadosCadastrais", .condicao = [](const Verificacao &, const Linha &c) {
                return Zero(c, "ClassificacaoSociedade"); },
            .tipo = "T", .campo = "C", .mensagem = "M", .problema = kErro};
    QCOMPARE(rodar(f, {r, s}), QStringList{"T|C|M|Erro"});
}

void TstRegrasMotor::acaoEInterrupcao()
{
    Regra a{.id = "V-B01", .acao = [](Verificacao &v) {
                v.AdicionaPendencia("X", "Y", "Z", kAviso);
                throw ErroVerificacao{QStringLiteral("parou")};
            }};
    Regra depois{.id = "V-B02", .acao = [](Verificacao &v) { v.AdicionaPendencia("N", "N", "N", kErro); }};
    ListaPendencias lista;
    Verificacao v(f.dados, lista, Dados().IdUFEstado);
    bool parou = false;
    try {
        ExecutarRegras(v, {a, depois});
    } catch (const ErroVerificacao &e) {
        parou = e.mensagem == QLatin1String("parou");
    }
    QVERIFY(parou);
    QCOMPARE(FixtureVerificacao::Linhas(lista.Itens()), QStringList{"X|Y|Z|Aviso"});   // rows kept
}

void TstRegrasMotor::larguras()
{
    ListaPendencias l;
    l.Adicionar(QString(31, QLatin1Char('t')), QString(51, QLatin1Char('c')), QString(61, QLatin1Char('m')),
                QStringLiteral("Errado"));
    const Pendencia &p = l.Itens().constFirst();
    QCOMPARE(p.Tipo.size(), 30);
    QCOMPARE(p.Campo.size(), 50);
    QCOMPARE(p.Mensagem.size(), 60);
    QCOMPARE(p.Problema, QStringLiteral("Errad"));
    QVERIFY(!l.TemErro());
    l.Adicionar("a", "b", "c", kErro);
    QVERIFY(l.TemErro());
}

// A misspelt column must stop the run, not read as "not informed".
void TstRegrasMotor::campoDesconhecido()
{
    Regra r{.id = "V-A01", .visao = "qDadosCadastrais",
            .condicao = [](const Verificacao &, const Linha &c) { return Curto(c, "NomeEntidadeX"); },
            .tipo = "T", .campo = "C", .mensagem = "M", .problema = kErro};
    QVERIFY_THROWS_EXCEPTION(ErroVerificacao, rodar(f, {r}));
    QVERIFY_THROWS_EXCEPTION(ErroVerificacao, f.dados.Visao("qNaoExiste"));
}

QTEST_GUILESS_MAIN(TstRegrasMotor)
#include "tst_regras_motor.moc"
