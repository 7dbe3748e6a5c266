// Rules over the financial statements and the accounting information:
// balance sheet totals, the tax-return mirror, value added, volunteer
// counts, the composition of generic accounts, revenues, expenses and
// surplus, cash flow, sources of funds, the composition of non-current
// assets, the accountant, explanatory notes, employment figures, opinions,
// registration and publication of the balance sheet, and audits.
//
// An account "is found" when its view has a row whose IdConta equals the
// code exactly; its amount is Valor in whole cents (half to even). The
// statement accounts are read from qDemonstrativosTodos, the tax-return
// mirror ("18.", "19.", "20.") from qDIPJ, which uses its own plan year.

#include "verify/regras.h"

#include "text/texto.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// --- accounts -------------------------------------------------------------------

bool achada(const Verificacao &v, const char *conta) { return v.Conta(QString::fromLatin1(conta)) != nullptr; }
// Amount of a statement account in whole cents, read from its Valor. As the comments further down
// say, an absent account reads as 0. Callers that must tell an absent account from a zero one
// check achada first.
qint64 valor(const Verificacao &v, const char *conta) { return v.CentavosConta(QString::fromLatin1(conta)); }
// Requires the account to be present, so an absent account is never "zeroed". Rules built on
// contaZerada (V-B01, V-B10, V-B20…) therefore fire only when the row exists and holds exactly 0
// cents.
bool zerada(const Verificacao &v, const char *conta) { return achada(v, conta) && valor(v, conta) == 0; }

// Looks up the tax-return mirror by exact IdConta in qDIPJ, separately from the statement
// accounts. It returns a pointer to the matching row, or null when no row has that code.
const Linha *contaDipj(const Verificacao &v, const char *conta)
{
    return v.Visao("qDIPJ").Procurar("IdConta", QString::fromLatin1(conta));
}
bool achadaDipj(const Verificacao &v, const char *conta) { return contaDipj(v, conta) != nullptr; }
// Mirror amount in cents, with 0 for an absent account. A mirror total of 0 is therefore
// indistinguishable from a missing one here, which is why V-B04 to V-B08 check achadaDipj before
// reading it.
qint64 valorDipj(const Verificacao &v, const char *conta)
{
    const Linha *l = contaDipj(v, conta);
    // Reads Valor as cents only when the row exists; the null case falls through to 0.
    return l ? l->Centavos("Valor") : 0;
}

// Both amounts set and unequal.
bool diferentes(qint64 a, qint64 b) { return a != 0 && b != 0 && a != b; }

// A rule over the statement accounts only: its condition ignores the row.
Condicao contas(std::function<bool(const Verificacao &)> teste)
{
    // The test is moved into the closure, and the row argument is discarded. For such a rule the
    // outcome depends only on account amounts, whatever row the rule's view supplies.
    return [teste = std::move(teste)](const Verificacao &v, const Linha &) { return teste(v); };
}

// "<conta> found and its amount zero".
Condicao contaZerada(const char *conta)
{
    // Captures the account code pointer by value; every caller in this file passes a string
    // literal, so the pointer stays valid for the rule's lifetime.
    return contas([conta](const Verificacao &v) { return zerada(v, conta); });
}

// Strict comparison: antesDe(2014) lets base years up to and including 2013 through, and blocks
// 2014 onward.
Portao antesDe(int ano)
{
    // The gate reads only the verification's base year, never any row.
    return [ano](const Verificacao &v) { return v.Ano() < ano; };
}
// Strict as well: depoisDe(2013) opens from 2014, and depoisDe(2016) (V-B33) from 2017.
Portao depoisDe(int ano)
{
    return [ano](const Verificacao &v) { return v.Ano() > ano; };
}

// --- composition of generic accounts -------------------------------------------

// An amount of a composition, written with a decimal comma ("10,5", "-3",
// "1,5E3"); a point or a thousands separator is not a number.
bool lerValorComposicao(const QString &texto, double *valor)
{
    // Accepts an optional sign, then digits with an optional comma and fraction, or a comma
    // followed by digits, then an optional exponent. "10,5", "5," and ",5" match. "10.5",
    // "1.000,00", "," and "" do not. The pattern is static, so it is compiled once and shared by
    // every call.
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    if (!numero.match(texto).hasMatch())
        return false;
    // Works on a copy; the caller's text, which also goes into the error message, is left as
    // written.
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *valor = t.toDouble(&ok);
    // Both the conversion flag and finiteness must hold. A huge exponent such as "1E400" is
    // therefore not accepted as an amount, even though it passes the pattern.
    return ok && std::isfinite(*valor);
}

// The sum of a composition "descrição|valor#descrição|valor#...". A "|"
// drops what came before it (the description), a "#" ends an amount;
// whatever follows the last "#" is ignored. An amount that is not a number
// stops the verification, naming the account.
double SomaComposicao(const QString &composicao, const QString &idConta)
{
    // The whole composition is trimmed once; each amount is trimmed again when it is closed.
    const QString texto = Aparado(composicao);
    // The sum stays in double here and is rounded to cents only by the caller. Example:
    // "Aluguel|1500,50#Luz|-200#resto" gives 1500.5 + (-200) = 1300.5, and "resto" is never added.
    double soma = 0;
    QString buffer;
    // A single pass with one buffer. Only '|' and '#' are special, so any other character,
    // including spaces and letters, accumulates until one of them appears.
    for (const QChar c : texto) {
        // A '|' discards the text gathered so far. With "a|b|10#", only "10" survives to the '#'.
        if (c == QLatin1Char('|')) {
            buffer.clear();
        } else if (c == QLatin1Char('#')) {
            // Trimming allows " 10,5 " between the separators. Text with no '|' before it, such as
            // "x 100#", keeps the description and fails the number test.
            const QString item = Aparado(buffer);
            buffer.clear();
            // An empty item, as in "##" or "Luz|#", adds nothing and raises no error.
            if (item.isEmpty())
                continue;
            double v = 0;
            // The thrown ErroVerificacao ends the whole verification, not only this rule. The
            // message names the account and quotes the offending trimmed item.
            if (!lerValorComposicao(item, &v))
                throw ErroVerificacao{
                    QStringLiteral("Conta %1: o valor \"%2\" do detalhamento não é um número válido.")
                        .arg(idConta, item)};
            // Amounts may be negative, so items can cancel each other out.
            soma += v;
        } else {
            buffer.append(c);
        }
    }
    // Reaching the end of the text without a final '#' is not an error. The trailing buffer is
    // simply dropped.
    return soma;
}

// Maps an account code to the statement it belongs to, for the field label of V-B19.
QString nomeDemonstrativo(const QString &idConta)
{
    // Uses only the first two characters. "03.01.99" gives "03", which maps to "RECEITAS".
    const QString prefixo = idConta.left(2);
    // Static table built once; only six prefixes are named.
    static const QHash<QString, QString> nomes{
        {QStringLiteral("01"), QStringLiteral("ATIVO")},
        {QStringLiteral("02"), QStringLiteral("PASSIVO")},
        {QStringLiteral("03"), QStringLiteral("RECEITAS")},
        {QStringLiteral("04"), QStringLiteral("DESPESAS")},
        {QStringLiteral("07"), QStringLiteral("COMP.AN.ATIVO N CIRC")},
        {QStringLiteral("08"), QStringLiteral("FONTE RECURSOS")},
    };
    // QHash::value returns an empty QString for any prefix not in the table, such as "05", so such
    // a row gets an empty field label.
    return nomes.value(prefixo);
}

// True when a row with a share of at least 10 and Multiplicador exactly 5 has an itemisation whose
// sum, in cents, differs from its Valor.
bool composicaoDifere(const Linha &l)
{
    // The share is signed: a deducting account at -15 % is not examined.
    if (l.Valor("Perc") < 10 || l.Inteiro("Multiplicador") != 5)
        return false;
    // The itemisation is read from the NotaExplicativa column. Its IdConta is passed only so that
    // a parse error can name the account; such an error propagates out of the rule.
    const double soma = SomaComposicao(l.Texto("NotaExplicativa"), l.Texto("IdConta"));
    // Rounding the double sum to whole cents before comparing avoids spurious differences from
    // binary fractions. For example, 0,1 + 0,2 compares as 30 cents. A sum of 1300.5 against a
    // Valor of 1300,50 gives 130050 on both sides and is not flagged.
    return Centavos(soma) != l.Centavos("Valor");
}

// --- registration and other fields ----------------------------------------------

// An attached document (a PDF kept whole in the column) or a text: empty
// when null or without any content.
bool semConteudo(const Linha &l, QAnyStringView coluna)
{
    // Reads the raw stored value, before any text conversion, so a stored PDF can be recognised by
    // its type.
    const QVariant b = l.Bruto(coluna);
    // A byte array is an attached document; it counts as empty only when it holds zero bytes.
    if (b.typeId() == QMetaType::QByteArray)
        return b.toByteArray().isEmpty();
    // Any other stored type is judged by the shared Vazio test, as a text field would be.
    return Vazio(l, coluna);
}

// Reads the Auditoria answer from the first qOutrosDados row. Only the answer 1 counts as audited;
// 0, 2 or any other value does not.
bool auditoria(const Verificacao &v) { return Escolha(v.Visao("qOutrosDados").Primeira(), "Auditoria") == 1; }

// A field of the balance-sheet information read as text and trimmed.
QString aparado(const Linha &l, QAnyStringView coluna) { return Aparado(l.Texto(coluna)); }

// The accounts of the income statement that make up the year's result.
const char *const kResultado[] = {
    "05.01.01",    "05.01.02.02", "05.01.03.02", "05.01.99",    "05.02.01.02", "05.02.99",    "05.03.01.02",
    "05.03.02.02", "05.03.03.02", "05.03.04.02", "05.03.05.01", "05.03.06.02", "05.03.99",    "05.04.01.02",
    "05.04.02.01", "05.04.03.",   "05.04.04.",   "05.04.05.",   "05.04.06.",   "05.04.99",
};

// Volunteer breakdowns that must match the number of volunteers.
Regra voluntarios(const char *id, const char *conta, const char *campo)
{
    // Builds a warning rule that compares one volunteer breakdown with the volunteer total
    // "16.1.". V-B13 to V-B18 each pass their own breakdown account and field label.
    return {.id = id,
            .condicao = contas([conta](const Verificacao &v) {
                // Nothing is checked unless the total is present and strictly positive, so a zero
                // or negative total never triggers the breakdown rules.
                if (!achada(v, "16.1.") || valor(v, "16.1.") <= 0)
                    return false;
                // The breakdown must itself be present. For example, 16.1.=12 and 16.3.=10 fires
                // V-B14, while a missing 16.3. does not, even though it would read as 0.
                return achada(v, conta) && valor(v, conta) != valor(v, "16.1.");
            }),
            .tipo = "Voluntariado", .campo = campo, .mensagem = "Difere do total de voluntários",
            .problema = kAviso};
}

// A rule over a field of the balance-sheet information.
Regra balanco(const char *id, std::function<bool(const Linha &)> teste, const char *tipo, const char *campo,
              const char *mensagem, const QString &problema, Portao portao = {})
{
    // Every rule built here is evaluated against the qDadosBalanco view. The test sees only the
    // row, never the verification.
    return {.id = id, .portao = std::move(portao), .visao = "qDadosBalanco",
            .condicao = [teste = std::move(teste)](const Verificacao &, const Linha &l) { return teste(l); },
            .tipo = tipo, .campo = campo, .mensagem = mensagem, .problema = problema};
}

// A rule over the audit answers.
Regra auditorias(const char *id, std::function<bool(const Linha &)> teste, const char *campo,
                 const char *mensagem, const QString &problema)
{
    // The same construction, over qOutrosDados and with the fixed type "Auditorias". These rules
    // share the view that auditoria() reads.
    return {.id = id, .visao = "qOutrosDados",
            .condicao = [teste = std::move(teste)](const Verificacao &, const Linha &l) { return teste(l); },
            .tipo = "Auditorias", .campo = campo, .mensagem = mensagem, .problema = problema};
}

// Audited by an external auditor and the field fails the test.
std::function<bool(const Linha &)> seAuditada(bool (*teste)(const Linha &, QAnyStringView), const char *coluna)
{
    // Captures a plain function pointer and the column literal, so the returned test can be stored
    // in the rule and called later.
    return [teste, coluna](const Linha &l) {
        // Audited means an Auditoria answer of 1 on the same row. When the answer is 0, V-B54
        // reports it instead, and none of the detail rules fire.
        return Escolha(l, "Auditoria") == 1 && teste(l, QString::fromLatin1(coluna));
    };
}

// Registered in a notary's office (FormaRegistro "1") and the field fails the test.
std::function<bool(const Linha &)> seRegistrado(bool (*teste)(const Linha &, QAnyStringView), const char *coluna)
{
    // Builds a test that applies only when the balance sheet was registered in a notary's office.
    return [teste, coluna](const Linha &l) {
        // The comparison is made after trimming, so " 1 " counts as registered. Any other value,
        // including blank (reported by V-B43), leaves the registry fields unchecked.
        return aparado(l, "FormaRegistro") == QLatin1String("1") && teste(l, QString::fromLatin1(coluna));
    };
}

// Transmitted as digital bookkeeping (EscrituracaoDigital "1") and the document missing.
std::function<bool(const Linha &)> seDigital(const char *coluna)
{
    // Ties each required PDF to the digital-bookkeeping answer; when that answer is not "1", the
    // documents are not required.
    return [coluna](const Linha &l) {
        // Uses semConteudo, so a stored PDF of zero bytes counts as missing, just like a null
        // column.
        return aparado(l, "EscrituracaoDigital") == QLatin1String("1") && semConteudo(l, QString::fromLatin1(coluna));
    };
}

} // namespace

// Builds the list of B rules from the local helpers. The helpers take the rule's view, gate and
// row test; .Em sets the field the pendency points at.
QList<Regra> RegrasB()
{
    // Labels shared by several entries below, kept as literals so they can be passed where a const
    // char * is expected.
    const char *const informacoes = "Informações do Balanço";
    const char *const contador = "Responsável/Contador";
    const char *const empregos = "Empregabilidade";
    const char *const naoInformado = "Não informado";

    return {
        // Balance sheet totals.
        {.id = "V-B01", .condicao = contaZerada("01."),
         .tipo = "Balanço", .campo = "Ativo", .mensagem = "Não informado", .problema = kErro,
         .alvo = CampoConta("01.")},
        {.id = "V-B02",
         .condicao = contas([](const Verificacao &v) { return achada(v, "01.") && zerada(v, "02."); }),
         .tipo = "Balanço", .campo = "Passivo", .mensagem = "Não informado", .problema = kErro,
         .alvo = CampoConta("02.")},
        {.id = "V-B03",
         .condicao = contas([](const Verificacao &v) {
             // diferentes ignores a zero on either side, so a zero asset or liability total is
             // left to V-B01 or V-B02. For example, 01.=100000 cents against 02.=99999 fires this
             // rule.
             return achada(v, "01.") && achada(v, "02.") && diferentes(valor(v, "01."), valor(v, "02."));
         }),
         .tipo = "Balanço", .campo = "Ativo e Passivo", .mensagem = "Possuem totais diferentes", .problema = kErro,
         .alvo = CampoConta("01.")},

        // Tax-return mirror, up to base year 2013. A mirror total is compared
        // with the statement total; an absent statement total reads as 0.
        {.id = "V-B04", .portao = antesDe(2014),
         .condicao = contas([](const Verificacao &v) {
             // When 01. is missing from the statements, any non-zero mirror total fires this rule.
             // A mirror total of 0 with 01. missing compares equal and is left to V-B05.
             return achadaDipj(v, "18.") && valorDipj(v, "18.") != valor(v, "01.");
         }),
         .tipo = "Espelho da DIPJ", .campo = "Ativo", .mensagem = "Total Ativo DIPJ difere Total Ativo Demonstrativo",
         .problema = kErro, .alvo = CampoConta("18.")},
        {.id = "V-B05", .portao = antesDe(2014),
         .condicao = contas([](const Verificacao &v) { return achadaDipj(v, "18.") && valorDipj(v, "18.") == 0; }),
         .tipo = "Espelho da DIPJ", .campo = "Ativo", .mensagem = "Não informado", .problema = kAviso,
         .alvo = CampoConta("18.")},
        {.id = "V-B06", .portao = antesDe(2014),
         .condicao = contas([](const Verificacao &v) {
             // The liability mirror is examined only when the asset mirror row also exists, as in
             // V-B07 and V-B08.
             return achadaDipj(v, "18.") && achadaDipj(v, "19.") && valorDipj(v, "19.") != valor(v, "02.");
         }),
         .tipo = "Espelho da DIPJ", .campo = "Passivo",
         .mensagem = "Total Passivo DIPJ difere Total Passivo Demonstrativo", .problema = kErro,
         .alvo = CampoConta("19.")},
        {.id = "V-B07", .portao = antesDe(2014),
         .condicao = contas([](const Verificacao &v) {
             // A liability mirror row present with 0 cents gives a warning only; the error rules
             // above need non-zero differences.
             return achadaDipj(v, "18.") && achadaDipj(v, "19.") && valorDipj(v, "19.") == 0;
         }),
         .tipo = "Espelho da DIPJ", .campo = "Passivo", .mensagem = "Não informado", .problema = kAviso,
         .alvo = CampoConta("19.")},
        {.id = "V-B08", .portao = antesDe(2014),
         .condicao = contas([](const Verificacao &v) {
             // Compares the two mirror totals with each other, not with the statements. When
             // either is 0, this rule stays silent.
             return achadaDipj(v, "18.") && achadaDipj(v, "19.")
                    && diferentes(valorDipj(v, "18."), valorDipj(v, "19."));
         }),
         .tipo = "Espelho da DIPJ", .campo = "Ativo e Passivo", .mensagem = "Possuem totais diferentes",
         .problema = kErro, .alvo = CampoConta("18.")},
        {.id = "V-B09", .portao = antesDe(2014), .visao = "qDadosCadastrais",
         .condicao = [](const Verificacao &, const Linha &c) { return Zero(c, "TemDirf"); },
         .tipo = "Espelho da DIPJ/DIRF", .campo = "Apresenta a DIRF", .mensagem = "Não informado",
         .problema = kErro, .alvo = "TemDirf"},

        // Value added: computed ("10.99") and distributed ("11.99").
        {.id = "V-B10", .condicao = contaZerada("10.99"),
         .tipo = "Demon. Valor Adic.", .campo = "Apuração", .mensagem = "Não informado", .problema = kAviso,
         .alvo = CampoConta("10.")},
        {.id = "V-B11", .condicao = contaZerada("11.99"),
         .tipo = "Demon. Valor Adic.", .campo = "Destinação", .mensagem = "Não informada", .problema = kAviso,
         .alvo = CampoConta("11.")},
        {.id = "V-B12",
         .condicao = contas([](const Verificacao &v) {
             // 11.99 must be present. 10.99 is read without a presence check, but a missing 10.99
             // reads as 0, and diferentes then returns false.
             return achada(v, "11.99") && diferentes(valor(v, "11.99"), valor(v, "10.99"));
         }),
         .tipo = "Demon. Valor Adic.", .campo = "Apuração e Destinação", .mensagem = "Possuem totais diferentes",
         .problema = kErro, .alvo = CampoConta("11.")},

        // Volunteer counts.
        voluntarios("V-B13", "16.2.", "Grau Instrução").Em(CampoConta("16.2.")),
        voluntarios("V-B14", "16.3.", "Sexo").Em(CampoConta("16.3.")),
        voluntarios("V-B15", "16.4.", "Faixa Etária").Em(CampoConta("16.4.")),
        voluntarios("V-B16", "16.5.", "Ocupação").Em(CampoConta("16.5.")),
        voluntarios("V-B17", "16.6.", "Horas doadas").Em(CampoConta("16.6.")),
        voluntarios("V-B18", "16.7.", "Tipo Atividade").Em(CampoConta("16.7.")),

        // Generic accounts with a share of 10 % or more must be itemised.
        {.id = "V-B19", .portao = depoisDe(2013), .visao = "qDemonstrativosTodos", .cadaLinha = true,
         .condicao = [](const Verificacao &, const Linha &l) { return composicaoDifere(l); },
         .tipo = "Demonstrativos",
         .campo = TextoRegra::Calculado(
             [](const Verificacao &, const Linha &l) { return nomeDemonstrativo(l.Texto("IdConta")); }),
         .mensagem = TextoRegra::Calculado(
             [](const Verificacao &, const Linha &l) { return QStringLiteral("Detalhar ") + l.Texto("NomeConta"); }),
         .problema = kErro, .alvo = kCampoConta},

        // Revenues, expenses and surplus.
        {.id = "V-B20", .condicao = contaZerada("03."),
         .tipo = "Balanço", .campo = "Receitas", .mensagem = "Não informadas", .problema = kAviso,
         .alvo = CampoConta("03.")},
        {.id = "V-B21", .condicao = contaZerada("04."),
         .tipo = "Balanço", .campo = "Despesas", .mensagem = "Não informadas", .problema = kAviso,
         .alvo = CampoConta("04.")},
        {.id = "V-B22",
         .condicao = contas([](const Verificacao &v) {
             // Fires only when the statement surplus and the mirror's "20." are both present and
             // both non-zero. For example, 500000 against 490000 cents gives a warning.
             return achada(v, "05.04.99") && achadaDipj(v, "20.")
                    && diferentes(valor(v, "05.04.99"), valorDipj(v, "20."));
         }),
         .tipo = "Demonstrativos e DIPJ", .campo = "Superávit ou déficit", .mensagem = "Possuem valores diferentes",
         .problema = kAviso, .alvo = CampoConta("05.04.99")},
        {.id = "V-B23",
         .condicao = contas([](const Verificacao &v) {
             // Codes are matched exactly, so "05.04.03." with its trailing point is a different
             // account from "05.04.03". Any non-zero account ends the test at once with no
             // pendency.
             for (const char *conta : kResultado)
                 if (valor(v, conta) != 0)
                     return false;
             // All of the listed accounts are zero or absent, since absent ones read as 0, so the
             // year's result is considered not reported.
             return true;
         }),
         .tipo = "Balanço", .campo = "Superávit ou Déficit do exercício", .mensagem = "Não informado",
         .problema = kAviso, .alvo = CampoConta("05.04.99")},
        {.id = "V-B24",
         .condicao = contas([](const Verificacao &v) {
             return achada(v, "06.06.01.01") && valor(v, "06.06.01.01") != 0 && zerada(v, "05.04.99");
         }),
         .tipo = "Superávit/Déficit", .campo = "Demonst. Financ. Superávit/Déficit", .mensagem = "Não informado",
         .problema = kErro, .alvo = CampoConta("06.06.01.01")},
        {.id = "V-B25",
         .condicao = contas([](const Verificacao &v) {
             // Only a present, non-zero asset total makes the cash-flow statement required; a
             // present 22.01. of 0 then fires.
             return achada(v, "01.") && valor(v, "01.") != 0 && zerada(v, "22.01.");
         }),
         .tipo = "DFC", .campo = "Demonstrativo de Fluxo de Caixa", .mensagem = "Não informado", .problema = kAviso,
         .alvo = CampoConta("22.01.")},
        {.id = "V-B26", .condicao = contaZerada("08."),
         .tipo = "Fontes de Recursos", .campo = "Valor total", .mensagem = "Não informado", .problema = kAviso,
         .alvo = CampoConta("08.")},

        // Composition of non-current assets: the newer layout ("07.00.00")
        // against the non-current total, the older one against it less the
        // long-term receivables. Values in cents, absent accounts 0.
        {.id = "V-B27",
         .condicao = contas([](const Verificacao &v) {
             // The newer layout is recognised by the presence of 07.00.00. A missing 07. reads as
             // 0, so any non-zero 01.01.99 then fires.
             return achada(v, "01.01.99") && achada(v, "07.00.00") && valor(v, "01.01.99") != valor(v, "07.");
         }),
         .tipo = "Comp. Analítica Ativo Não Circ.", .campo = "TOTAL", .mensagem = "Difere do Ativo não circulante",
         .problema = kErro, .alvo = CampoConta("07.")},
        {.id = "V-B28",
         .condicao = contas([](const Verificacao &v) {
             return achada(v, "01.01.99") && !achada(v, "07.00.00")
                    && valor(v, "01.01.99") - valor(v, "01.03.01.01") != valor(v, "07.");
         }),
         .tipo = "Comp. An. de Contas Ativo Circulante", .campo = "Total",
         .mensagem = "Difere Ativo n.circ(-)Ativo Realizável L.Prz", .problema = kAviso, .alvo = CampoConta("07.")},

        // Accountant, explanatory notes, permanent assets.
        balanco("V-B29", [](const Linha &l) { return Curto(l, "CRNome"); }, contador, "Nome", naoInformado, kErro)
            .Em("CRNome"),
        balanco("V-B30", [](const Linha &l) { return Curto(l, "CRCPF"); }, contador, "CPF", naoInformado, kErro)
            .Em("CRCPF"),
        balanco("V-B31", [](const Linha &l) { return Curto(l, "CRCRC"); }, contador, "CRC", naoInformado, kErro)
            .Em("CRCRC"),
        balanco("V-B32", [](const Linha &l) { return Branco(l, "CRUF"); }, contador, "UF", naoInformado, kErro)
            .Em("CRUF"),
        balanco("V-B33", [](const Linha &l) { return Zero(l, "AnoNotasExpl"); }, "Notas Explicativas", "Ano",
                naoInformado, kErro, depoisDe(2016)).Em("AnoNotasExpl"),
        {.id = "V-B34", .portao = [](const Verificacao &v) { return v.Ano() >= 2004 && v.Ano() <= 2008; },
         .condicao = contas([](const Verificacao &v) {
             // The gate is inclusive at both ends, covering base years 2004 through 2008. Both
             // accounts must be present for any comparison.
             return achada(v, "01.03.") && achada(v, "07.") && valor(v, "01.03.") != valor(v, "07.");
         }),
         .tipo = "Composição do Ativo Permanente", .campo = "Valor em Ativos e Composição",
         .mensagem = "Possuem valores diferentes", .problema = kAviso, .alvo = CampoConta("07.")},

        // Employment.
        balanco("V-B35", [](const Linha &l) { return Vazio(l, "AdotaSped"); }, empregos, "Sped", naoInformado, kErro)
            .Em("AdotaSped"),
        balanco("V-B36", [](const Linha &l) { return Vazio(l, "RegimeContabil"); }, empregos, "Regime Contábil",
                naoInformado, kAviso).Em("RegimeContabil"),
        balanco("V-B37", [](const Linha &l) { return Vazio(l, "NumeroEmpregados"); }, empregos,
                "No. Empreg. Exerc.", naoInformado, kErro).Em("NumeroEmpregados"),
        balanco("V-B38", [](const Linha &l) { return Vazio(l, "NumeroEmpregadosFim"); }, empregos,
                "No. Empreg. 31/12", naoInformado, kErro).Em("NumeroEmpregadosFim"),
        balanco("V-B39",
                [](const Linha &l) { return l.Inteiro("NumeroEmpregados") < l.Inteiro("NumeroEmpregadosFim"); },
                empregos, "No. Empreg. 31/12 maior que Empreg. Exerc.", "Incompatibilidade", kErro)
            .Em("NumeroEmpregadosFim"),

        // Opinions.
        {.id = "V-B40", .visao = "qDadosBalanco",
         .condicao = [](const Verificacao &v, const Linha &l) {
             // Takes the internal control body's name from the first qOrgaosGestao row, trimmed
             // and converted with MaiusculasAscii, so spacing and ASCII letter case do not affect
             // the match below.
             const QString orgao = MaiusculasAscii(Aparado(v.Visao("qOrgaosGestao").Primeira().Texto("OCIDenominacao")));
             // The opinion PDF is required unless that name equals the literal exactly. An empty
             // name also makes the PDF required.
             return orgao != QStringLiteral("NÃO PREVISTO NO ESTATUTO") && semConteudo(l, "ParecerOCIpdf");
         },
         .tipo = "Pareceres", .campo = "Parecer Órgão Contr Interno", .mensagem = "Não informado", .problema = kErro,
         .alvo = "ParecerOCIpdf"},
        {.id = "V-B41", .visao = "qDadosBalanco",
         .condicao = [](const Verificacao &v, const Linha &l) {
             // The external audit opinion is required only when qOutrosDados answers Auditoria
             // with 1. Emptiness follows semConteudo, so zero bytes count as missing.
             return auditoria(v) && semConteudo(l, "ParecerAEpdf");
         },
         .tipo = "Pareceres", .campo = "Parecer Auditoria Externa", .mensagem = "Não informado", .problema = kAviso,
         .alvo = "ParecerAEpdf"},
        {.id = "V-B42", .visao = "qDadosBalanco",
         .condicao = [](const Verificacao &v, const Linha &l) {
             // Besides being audited, ParecerOSAprovacao must be above 1. With a value of 0 or 1,
             // no superior body's opinion is demanded.
             return auditoria(v) && l.Inteiro("ParecerOSAprovacao") > 1 && semConteudo(l, "ParecerOSpdf");
         },
         .tipo = "Pareceres", .campo = "Parecer do Órgão Superior", .mensagem = "Não informado", .problema = kAviso,
         .alvo = "ParecerOSpdf"},

        // Registration and publication of the balance sheet.
        balanco("V-B43", [](const Linha &l) { return Branco(l, "FormaRegistro"); }, informacoes,
                "Forma Registro Cartorio", naoInformado, kErro).Em("FormaRegistro"),
        balanco("V-B44", seRegistrado(Branco, "NumeroRegistroDiario"), informacoes, "Número do Registro do Diário",
                naoInformado, kAviso).Em("NumeroRegistroDiario"),
        balanco("V-B45", seRegistrado(Branco, "CartorioRegistroBalanco"), informacoes,
                "Nome do Cartório do Registro do Diário", naoInformado, kAviso).Em("CartorioRegistroBalanco"),
        balanco("V-B46", seRegistrado(Curto, "DataRegistroBalanco"), informacoes, "Data do Registro do Balanço",
                "Não Informada", kAviso).Em("DataRegistroBalanco"),
        balanco("V-B47", [](const Linha &l) { return Branco(l, "EscrituracaoDigital"); }, informacoes,
                "Transmissão ECD", naoInformado, kErro).Em("EscrituracaoDigital"),
        balanco("V-B48", seDigital("BalancoPDF"), informacoes, "Balanço ECD pdf", naoInformado, kErro)
            .Em("BalancoPDF"),
        balanco("V-B49", seDigital("DrePDF"), informacoes, "DRE ECD pdf", naoInformado, kErro).Em("DrePDF"),
        balanco("V-B50", seDigital("ReciboPDF"), informacoes, "Recibo ECD pdf", naoInformado, kErro).Em("ReciboPDF"),
        balanco("V-B51", seDigital("LivroEncerraPDF"), informacoes, "Livro Enc. pdf", naoInformado, kErro)
            .Em("LivroEncerraPDF"),
        balanco("V-B52", seDigital("LivroAberturaPDF"), informacoes, "Livro Abert. pdf", naoInformado, kErro)
            .Em("LivroAberturaPDF"),
        balanco("V-B53", [](const Linha &l) { return Zero(l, "PublicouBalanco"); }, informacoes,
                "Publicou o balanço", naoInformado, kAviso).Em("PublicouBalanco"),

        // Audits.
        auditorias("V-B54", [](const Linha &l) { return Zero(l, "Auditoria"); }, "Verificação por Auditor Externo",
                   "Não Informada", kAviso).Em("Auditoria"),
        auditorias("V-B55", seAuditada(Curto, "AuditoriaNome"), "Nome", naoInformado, kErro).Em("AuditoriaNome"),
        auditorias("V-B56", seAuditada(Curto, "AuditoriaLogradouro"), "Logradouro", naoInformado, kErro)
            .Em("AuditoriaLogradouro"),
        auditorias("V-B57", seAuditada(Branco, "AuditoriaUF"), "UF", naoInformado, kErro).Em("AuditoriaUF"),
        auditorias("V-B58", seAuditada(Curto, "AuditoriaMunicipio"), "Município", naoInformado, kErro)
            .Em("AuditoriaMunicipio"),
        auditorias("V-B59", seAuditada(Curto, "AuditoriaCEP"), "CEP", naoInformado, kErro).Em("AuditoriaCEP"),
        auditorias("V-B60", seAuditada(Zero, "AuditoriaCVM"), "Registro na CVM", naoInformado, kErro)
            .Em("AuditoriaCVM"),
        auditorias("V-B61", seAuditada(Curto, "AuditoriaCNAI"), "N. Registro CNAI", naoInformado, kErro)
            .Em("AuditoriaCNAI"),
        auditorias("V-B62", [](const Linha &l) { return Zero(l, "AuditoriaTC"); },
                   "Verificação pelo Tribunal de Contas", "Não Informada", kAviso).Em("AuditoriaTC"),
        auditorias("V-B63",
                   [](const Linha &l) {
                       // Fires when the audit court check is answered 1 but the municipal, state
                       // and union answers are all 2, so no court level was named. Any 0 among
                       // them stops the rule from firing.
                       return Escolha(l, "AuditoriaTC") == 1 && Escolha(l, "AuditoriaTCMunicipio") == 2
                              && Escolha(l, "AuditoriaTCEstado") == 2 && Escolha(l, "AuditoriaTCUniao") == 2;
                   },
                   "Órgão Tribunal de Contas", "Não definido", kErro).Em("AuditoriaTCMunicipio"),
    };
}
