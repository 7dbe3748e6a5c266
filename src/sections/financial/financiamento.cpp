/*
 * Declares every list section of the funding and other-resources pages as a DefFinanciamento
 * record: public funding kinds, maintainers, donations, imports, exports and real estate. declarar
 * builds that list once, and SecoesFinanciamento keeps it in a static that lives for the whole
 * program. TCustomFinanciamento takes one record, turns it through gradeDe into the grid
 * definition of its TSecaoLista base, and adds the yes/no question. It also checks the CPF or CNPJ
 * on leaving that field and on paste. TscfImportacoes adds an exemption box that stores -1 as the
 * tax of the current row.
 */
#include "sections/financial/financiamento.h"

#include "store/indice.h"
#include "text/texto.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds a grid column; width and the other settings keep their defaults, and gradeDe later gives
// text columns without a width a width of 30.
ColunaGrade col(const QString &coluna, const QString &titulo, TipoCampo tipo = TipoCampo::Texto)
{
    ColunaGrade c;
    c.coluna = coluna;
    c.titulo = titulo;
    c.tipo = tipo;
    return c;
}

ColunaGrade moeda(const QString &coluna, const QString &titulo)
{
    return col(coluna, titulo, TipoCampo::Moeda);
}

DefCampo data(const QString &coluna, const QString &rotulo)
{
    return campo(coluna, rotulo, TipoCampo::Data);
}

DefCampo valor(const QString &coluna, const QString &rotulo)
{
    return campo(coluna, rotulo, TipoCampo::Moeda);
}

// Memo editors in these sections get three lines.
DefCampo memo(const QString &coluna, const QString &rotulo)
{
    DefCampo c = campo(coluna, rotulo, TipoCampo::Memo, true);
    c.linhasMemo = 3;
    return c;
}

// Every section's body field is the ORGAO column; the flag decides whether its editor forces upper
// case.
DefCampo orgao(const QString &rotulo, bool maiusculas)
{
    return texto(QStringLiteral("ORGAO"), rotulo, maiusculas ? Caixa::Alta : Caixa::Mista);
}

const QString kObjeto = QStringLiteral("Objeto ");
const QString kIntervenientes = QStringLiteral("Interveniente(s)");
const QString kRecebidoNoAno = QStringLiteral("Valor Recebido no Ano");

// Management contracts, partnership terms and contracts share the shape of
// their editors: body, date, amount, start and end, object, received in the
// year, intervening parties.
struct RotulosContrato {
    // Labels are plain UTF-8 literals, decoded by QString::fromUtf8 in detalheContrato.
    const char *orgao, *data, *valor, *inicio, *fim;
    bool maiusculas;
};
// Editors appear in this order: body, date, amount, start, end, object, received in the year,
// intervening parties.
QList<DefCampo> detalheContrato(const RotulosContrato &r)
{
    return {orgao(QString::fromUtf8(r.orgao), r.maiusculas),
            data(QStringLiteral("DATA"), QString::fromUtf8(r.data)),
            valor(QStringLiteral("VALOR"), QString::fromUtf8(r.valor)),
            data(QStringLiteral("DATAINICIO"), QString::fromUtf8(r.inicio)),
            data(QStringLiteral("DATAFIM"), QString::fromUtf8(r.fim)),
            memo(QStringLiteral("OBJETO"), kObjeto),
            valor(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno),
            memo(QStringLiteral("INTERVENIENTES"), kIntervenientes)};
}
// The clipboard order differs from the editor order: the object comes before the start and end
// dates.
const QStringList kColunasContrato = {QStringLiteral("ORGAO"),        QStringLiteral("DATA"),
                                      QStringLiteral("VALOR"),        QStringLiteral("OBJETO"),
                                      QStringLiteral("DATAINICIO"),   QStringLiteral("DATAFIM"),
                                      QStringLiteral("RECEBIDONOANO"), QStringLiteral("INTERVENIENTES")};

// Terms of promotion and of collaboration share their editors.
QList<DefCampo> detalheTermo(const QString &rotuloOrgao)
{
    // The body editor of terms never forces upper case.
    return {orgao(rotuloOrgao, false),
            data(QStringLiteral("DATA"), QStringLiteral("Data do Termo")),
            data(QStringLiteral("DATAINICIO"), QStringLiteral("Data de início")),
            data(QStringLiteral("DATAFIM"), QStringLiteral("Data de término")),
            valor(QStringLiteral("VALOR"), QStringLiteral("Valor do Termo")),
            valor(QStringLiteral("CONTRAPARTIDA"), QStringLiteral("Contrapartida")),
            valor(QStringLiteral("RECEBIDONOANO"), QStringLiteral("Valor recebido no ano")),
            valor(QStringLiteral("APLICADONOANO"), QStringLiteral("Valor aplicado no ano")),
            memo(QStringLiteral("OBJETO"), kObjeto),
            memo(QStringLiteral("INTERVENIENTES"), kIntervenientes)};
}

// The clipboard order of terms; the counterpart comes last, though its editor sits after the
// amount.
const QStringList kColunasTermo = {QStringLiteral("ORGAO"),         QStringLiteral("OBJETO"),
                                   QStringLiteral("DATA"),          QStringLiteral("VALOR"),
                                   QStringLiteral("DATAINICIO"),    QStringLiteral("DATAFIM"),
                                   QStringLiteral("RECEBIDONOANO"), QStringLiteral("APLICADONOANO"),
                                   QStringLiteral("INTERVENIENTES"), QStringLiteral("CONTRAPARTIDA")};

// Terms show only body, date and amount received in the grid; the other fields are edited in the
// detail.
QList<ColunaGrade> colunasTermo()
{
    return {col(QStringLiteral("ORGAO"), QStringLiteral("Órgão")),
            col(QStringLiteral("DATA"), QStringLiteral("Data"), TipoCampo::Data),
            moeda(QStringLiteral("RECEBIDONOANO"), QStringLiteral("Valor Recebido"))};
}

// One record d is reused for every section. Where it is not reset with d = {}, the next section
// inherits every field not reassigned, so each reset marks the start of a new set of defaults.
QList<DefFinanciamento> declarar()
{
    QList<DefFinanciamento> r;
    // Each section is appended as a copy, so the later changes to d do not reach the records
    // already added.
    auto add = [&r](DefFinanciamento d) { r << std::move(d); };

    // --- public funding -------------------------------------------------------------
    DefFinanciamento d;
    d.classe = QStringLiteral("TscfFinanciamentoAuxilios");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FinanciamentoAuxilios");
    d.colunaResposta = QStringLiteral("TemAuxilios");
    d.pergunta = QStringLiteral("A Organização recebeu, no ano-base, Auxílios ou Contribuições?");
    d.colunas = {col(QStringLiteral("ORGAO"), QStringLiteral("Órgão")),
                 col(QStringLiteral("DATA"), QStringLiteral("Data assinatura"), TipoCampo::Data),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor recebido")),
                 moeda(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno)};
    d.detalhe = {orgao(QStringLiteral("Órgão que forneceu o Auxílio ou Contribuição"), true),
                 data(QStringLiteral("DATA"), QStringLiteral("Data assinatura")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor recebido")),
                 valor(QStringLiteral("VALORPROJETO"), QStringLiteral("Valor do projeto")),
                 memo(QStringLiteral("OBJETO"), kObjeto),
                 valor(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno)};
    // The order in which pasted spreadsheet columns are read into the table, which need not match
    // the grid or the editors.
    d.ordemColagem = {QStringLiteral("ORGAO"),        QStringLiteral("DATA"),   QStringLiteral("VALOR"),
                      QStringLiteral("VALORPROJETO"), QStringLiteral("OBJETO"), QStringLiteral("RECEBIDONOANO")};
    add(d);

    d = {};
    d.classe = QStringLiteral("TscfFinanciamentoSubvencoes");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FinanciamentoSubvencoes");
    d.colunaResposta = QStringLiteral("TemSubvencoes");
    d.pergunta = QStringLiteral("A Organização recebeu, no ano-base, Subvenções Sociais?");
    d.colunas = {col(QStringLiteral("ORGAO"), QStringLiteral("Órgão")),
                 col(QStringLiteral("DATA"), QStringLiteral("Data"), TipoCampo::Data),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor da Subvenção")),
                 moeda(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno)};
    d.detalhe = {orgao(QStringLiteral("Órgão que forneceu a Subvenção"), true),
                 data(QStringLiteral("DATA"), QStringLiteral("Data")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor da Subvenção")),
                 valor(QStringLiteral("VALORPROJETO"), QStringLiteral("Valor do projeto")),
                 memo(QStringLiteral("OBJETO"), kObjeto),
                 valor(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno),
                 memo(QStringLiteral("INTERVENIENTES"), kIntervenientes)};
    d.ordemColagem = {QStringLiteral("ORGAO"),        QStringLiteral("DATA"),   QStringLiteral("VALOR"),
                      QStringLiteral("VALORPROJETO"), QStringLiteral("OBJETO"), QStringLiteral("RECEBIDONOANO"),
                      QStringLiteral("INTERVENIENTES")};
    add(d);

    d = {};
    d.classe = QStringLiteral("TscfFinanciamentoConvenios");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FinanciamentoConvenio");
    d.colunaResposta = QStringLiteral("TemConvenios");
    d.pergunta = QStringLiteral("A Organização manteve, no ano-base, Convênios, Acordos ou Ajustes com Órgãos da "
                                "Administração Pública?");
    d.colunas = {col(QStringLiteral("ORGAO"), QStringLiteral("Órgão")),
                 col(QStringLiteral("DATA"), QStringLiteral("Data"), TipoCampo::Data),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor do Convênio"))};
    d.detalhe = {orgao(QStringLiteral("Órgão com quem foi feito o Convênio, Acordo ou Ajuste"), false),
                 data(QStringLiteral("DATA"), QStringLiteral("Data do Convênio")),
                 data(QStringLiteral("DATAINICIO"), QStringLiteral("Data de início")),
                 data(QStringLiteral("DATAFIM"), QStringLiteral("Data de término")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor do Convênio")),
                 valor(QStringLiteral("CONTRAPARTIDAINSTITUICAO"), QStringLiteral("Contrapartida")),
                 valor(QStringLiteral("VALORRECEBIDO"), QStringLiteral("Valor recebido no ano")),
                 valor(QStringLiteral("VALORAPLICADO"), QStringLiteral("Valor aplicado no ano")),
                 memo(QStringLiteral("OBJETO"), kObjeto),
                 memo(QStringLiteral("INTERVENIENTES"), kIntervenientes)};
    d.ordemColagem = {QStringLiteral("ORGAO"),         QStringLiteral("DATA"),
                      QStringLiteral("VALOR"),         QStringLiteral("CONTRAPARTIDAINSTITUICAO"),
                      QStringLiteral("OBJETO"),        QStringLiteral("VALORRECEBIDO"),
                      QStringLiteral("VALORAPLICADO"), QStringLiteral("DATAINICIO"),
                      QStringLiteral("DATAFIM"),       QStringLiteral("INTERVENIENTES")};
    // After a new row is created, focus goes to the body editor.
    d.focoAoNovo = QStringLiteral("ORGAO");
    add(d);

    d = {};
    d.classe = QStringLiteral("TscfFinanciamentoContratosGestao");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FinanciamentoGestao");
    d.colunaResposta = QStringLiteral("TemContratosGestao");
    d.pergunta = QStringLiteral("A Organização manteve, no ano-base, Contratos de Gestão?");
    d.colunas = {col(QStringLiteral("ORGAO"), QStringLiteral("Órgão")),
                 col(QStringLiteral("OBJETO"), QStringLiteral("Objeto")),
                 col(QStringLiteral("DATA"), QStringLiteral("Data"), TipoCampo::Data),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor do Contrato")),
                 moeda(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno)};
    d.detalhe = detalheContrato({"Órgão com quem foi celebrado o Contrato de Gestão", "Data do Contrato", "Valor do Contrato", "Início do Projeto", "Fim do Projeto", true});
    d.ordemColagem = kColunasContrato;
    add(d);

    d = {};
    d.classe = QStringLiteral("TscfFinanciamentoParcerias");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FinanciamentoParceria");
    d.colunaResposta = QStringLiteral("TemParcerias");
    d.pergunta = QStringLiteral("A Organização manteve, no ano-base, Termos de  Parcerias?");
    d.colunas = {col(QStringLiteral("ORGAO"), QStringLiteral("Órgão")),
                 col(QStringLiteral("DATA"), QStringLiteral("Data assinatura"), TipoCampo::Data),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor total")),
                 moeda(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno)};
    d.detalhe = detalheContrato({"Órgão com quem foi firmado o Termo de Parceria", "Data assinatura", "Valor total do projeto", "Início do projeto", "Fim do projeto", true});
    d.ordemColagem = {QStringLiteral("ORGAO"),      QStringLiteral("DATA"),    QStringLiteral("OBJETO"),
                      QStringLiteral("VALOR"),      QStringLiteral("DATAINICIO"), QStringLiteral("DATAFIM"),
                      QStringLiteral("RECEBIDONOANO"), QStringLiteral("INTERVENIENTES")};
    add(d);

    d = {};
    d.classe = QStringLiteral("TscfFinanciamentosContratos");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FinanciamentoContratos");
    d.colunaResposta = QStringLiteral("TemContratos");
    d.pergunta = QStringLiteral("A Organização manteve Contratos, no ano-base, com órgão da administração pública "
                                "direta e indireta de qualquer dos poderes da União, dos Estados, do Distrito Federal "
                                "e dos Municípios?");
    d.colunas = {col(QStringLiteral("ORGAO"), QStringLiteral("Órgão")),
                 col(QStringLiteral("DATA"), QStringLiteral("Data"), TipoCampo::Data),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor do Contrato")),
                 moeda(QStringLiteral("RECEBIDONOANO"), kRecebidoNoAno)};
    d.detalhe = detalheContrato({"Órgão com quem foi firmado o Contrato", "Data Assinatura", "Valor do Contrato", "Data início", "Data fim", false});
    d.ordemColagem = kColunasContrato;
    add(d);

    d = {};
    d.classe = QStringLiteral("TscfFinanciamentoFomento");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FinanciamentoFomento");
    d.colunaResposta = QStringLiteral("TemFomento");
    d.pergunta = QStringLiteral("A Organização manteve, no ano-base, Termos de fomento com Órgãos da Administração "
                                "Pública?");
    d.colunas = colunasTermo();
    d.detalhe = detalheTermo(QStringLiteral("Órgão com quem foi feito o Termo de Fomento"));
    d.ordemColagem = kColunasTermo;
    d.focoAoNovo = QStringLiteral("ORGAO");
    add(d);

    // No reset here: collaboration terms inherit from the promotion terms their grid columns,
    // their clipboard order and the focus on ORGAO, and change only the names, question and
    // editors.
    d.classe = QStringLiteral("TscfFinanciamentoColaboracao");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FINANCIAMENTOCOLABORACAO");
    d.colunaResposta = QStringLiteral("TemColaboracao");
    d.pergunta = QStringLiteral("A Organização manteve, no ano-base, Termos de Colaboração com Órgãos da "
                                "Administração Pública?");
    d.detalhe = detalheTermo(QStringLiteral("Órgão com quem foi feito o Termo de Colaboração"));
    add(d);

    // Still no reset: cooperation agreements keep the terms' grid columns and clipboard order,
    // which include amount columns, while their own editors have no amount fields.
    d.classe = QStringLiteral("TscfFinanciamentoAcordoColaboracao");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("FINANCIAMENTOACORCOLAB");
    d.colunaResposta = QStringLiteral("TemAcordoColab");
    d.pergunta = QStringLiteral("A Organização manteve, no ano-base, Acordos de Cooperação com Órgãos da "
                                "Administração Pública?");
    d.detalhe = {orgao(QStringLiteral("Órgão com quem foi feito o Acordo de Cooperação"), false),
                 data(QStringLiteral("DATA"), QStringLiteral("Data do Acordo")),
                 data(QStringLiteral("DATAINICIO"), QStringLiteral("Data de início")),
                 data(QStringLiteral("DATAFIM"), QStringLiteral("Data de término")),
                 memo(QStringLiteral("OBJETO"), kObjeto),
                 memo(QStringLiteral("INTERVENIENTES"), kIntervenientes)};
    add(d);

    // --- donations, maintainers, imports, exports -----------------------------------------
    d = {};
    // ManterLinhas makes gradeDe's check for answering "no" always return false. Without a reset,
    // donations received, donations made, imports and exports inherit it too.
    d.aoResponderNao = AoResponderNao::ManterLinhas;
    d.classe = QStringLiteral("TscfMantenedores");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("OutrasMantenedores");
    d.colunaResposta = QStringLiteral("TemMantenedores");
    d.pergunta = QStringLiteral("A Organização recebeu recursos de Mantenedores no exercício?");
    d.colunas = {col(QStringLiteral("NOME"), QStringLiteral("Nome")),
                 col(QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ")),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("          Valor"))};
    d.detalhe = {texto(QStringLiteral("NOME"), QStringLiteral("Nome do Mantenedor")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor recebido")),
                 texto(QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ"))};
    d.ordemColagem = {QStringLiteral("NOME"), QStringLiteral("VALOR"), QStringLiteral("CNPJ")};
    // Only the maintainers' amount column is totalled; donations received inherit it, and
    // donations made clear it for themselves and for the later sections.
    d.colunaTotal = QStringLiteral("VALOR");
    add(d);

    d.classe = QStringLiteral("TscfDoacoesRecebidas");
    // Fixed titles are used here in place of LegendaDaClasse.
    d.titulo = QStringLiteral("Doações recebidas");
    d.tabela = QStringLiteral("OutrasDoacoesRec");
    d.colunaResposta = QStringLiteral("TemDoacoesRec");
    d.pergunta = QStringLiteral("A Organização recebeu doações individuais de valores superiores a R$50.000,00 no "
                                "exercício?");
    d.colunas = {col(QStringLiteral("DOADOR"), QStringLiteral("Nome do doador")),
                 col(QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ")),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor (R$)"))};
    d.detalhe = {texto(QStringLiteral("DOADOR"), QStringLiteral("Nome do doador")),
                 texto(QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor (R$)"))};
    d.ordemColagem = {QStringLiteral("DOADOR"), QStringLiteral("CNPJ"), QStringLiteral("VALOR")};
    add(d);

    d.classe = QStringLiteral("TscfDoacoes");
    d.titulo = QStringLiteral("Doações realizadas");
    d.tabela = QStringLiteral("OutrasDoacoes");
    d.colunaResposta = QStringLiteral("TemDoacoes");
    d.pergunta = QStringLiteral("A Organização realizou doações individuais de valores superiores a R$ 10.000,00 no "
                                "ano-base?");
    d.colunas = {col(QStringLiteral("DESTINATARIO"), QStringLiteral("Nome do beneficiário")),
                 col(QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ")),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor (R$)"))};
    d.detalhe = {texto(QStringLiteral("DESTINATARIO"), QStringLiteral("Nome do beneficiário")),
                 texto(QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor (R$)"))};
    d.ordemColagem = {QStringLiteral("DESTINATARIO"), QStringLiteral("CNPJ"), QStringLiteral("VALOR")};
    d.colunaTotal.clear();
    add(d);

    d.classe = QStringLiteral("TscfImportacoes");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("OutrasImportacoes");
    d.colunaResposta = QStringLiteral("TemImportacoes");
    d.pergunta = QStringLiteral("A Organização realizou Importações no ano-base?");
    d.colunas = {col(QStringLiteral("DISCRIMINACAO"), QStringLiteral("Discriminação")),
                 col(QStringLiteral("DATAENTRADA"), QStringLiteral("Data de Entrada"), TipoCampo::Data),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor")),
                 moeda(QStringLiteral("IMPOSTO"), QStringLiteral("      Imposto"))};
    // A tax of -1 is shown literally as "-1" instead of as a currency amount, and an empty value
    // is shown blank. The -1 is the value TscfImportacoes writes for an exempt import.
    d.colunas[3].texto = [](const QVariant &v) {
        return v.isNull() ? QString() : v.toDouble() == -1 ? QStringLiteral("-1") : FormatarMoeda(v.toDouble());
    };
    d.detalhe = {texto(QStringLiteral("DISCRIMINACAO"), QStringLiteral("Discriminação")),
                 data(QStringLiteral("DATAENTRADA"), QStringLiteral("Data de entrada")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor (R$)")),
                 valor(QStringLiteral("IMPOSTO"), QStringLiteral("Imposto Recolhido (R$)"))};
    d.ordemColagem = {QStringLiteral("DISCRIMINACAO"), QStringLiteral("DATAENTRADA"), QStringLiteral("VALOR"),
                      QStringLiteral("IMPOSTO")};
    add(d);

    d.classe = QStringLiteral("TscfExportacoes");
    d.titulo = LegendaDaClasse(d.classe);
    d.tabela = QStringLiteral("OutrasExportacoes");
    d.colunaResposta = QStringLiteral("TemExportacoes");
    d.pergunta = QStringLiteral("A Organização efetuou Exportações no ano-base?");
    d.colunas = {col(QStringLiteral("PRODUTO"), QStringLiteral("Produto")),
                 col(QStringLiteral("PAIS"), QStringLiteral("País")),
                 moeda(QStringLiteral("VALOR"), QStringLiteral("Valor"))};
    d.detalhe = {texto(QStringLiteral("PRODUTO"), QStringLiteral("Produto")),
                 texto(QStringLiteral("PAIS"), QStringLiteral("País de Destino")),
                 valor(QStringLiteral("VALOR"), QStringLiteral("Valor (US$ - FOB)"))};
    d.ordemColagem = {QStringLiteral("PRODUTO"), QStringLiteral("PAIS"), QStringLiteral("VALOR")};
    add(d);

    // --- own real estate ---------------------------------------------------------------
    d = {};
    // A fresh record, so real estate inherits nothing from exports; its answer is kept in
    // DadosOutros2 and shown as a combo.
    d.aoResponderNao = AoResponderNao::ManterLinhas;
    d.classe = QStringLiteral("TscfImoveis");
    d.titulo = QStringLiteral("Imóveis próprios");
    d.tabela = QStringLiteral("OutrosImoveis");
    d.tabelaResposta = QStringLiteral("DadosOutros2");
    d.colunaResposta = QStringLiteral("TemImoveis");
    d.respostaCombo = true;
    d.pergunta = QStringLiteral("A Organização possui bens imóveis de sua propriedade?");
    ColunaGrade imovel;
    imovel.titulo = QStringLiteral("Imóvel");
    // The first column has no table column of its own: it shows the first line of the description,
    // at most 100 characters.
    imovel.calculo = [](const TabelaCache &t, int i) { return QVariant(PrimeiraLinhaImovel(t.Valor(i, QStringLiteral("DESCRICAO")).toString())); };
    imovel.largura = 40;
    d.colunas = {imovel, moeda(QStringLiteral("VALORCONTABIL"), QStringLiteral("Valor contábil")),
                 moeda(QStringLiteral("VALORMERCADO"), QStringLiteral("Valor de mercado")),
                 col(QStringLiteral("MATRICULA"), QStringLiteral("Matrícula do Imóvel")),
                 col(QStringLiteral("CARTORIO"), QStringLiteral("Nome do Cartório de Registro de Imóveis"))};
    // Indexes 3 and 4 are the registration number and registry office columns in the list above.
    d.colunas[3].caixa = Caixa::Alta;
    d.colunas[4].caixa = Caixa::Alta;
    d.detalhe = {memo(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")),
                 valor(QStringLiteral("VALORCONTABIL"), QStringLiteral("Valor contábil (R$)")),
                 valor(QStringLiteral("VALORMERCADO"), QStringLiteral("Valor mercado (R$)")),
                 texto(QStringLiteral("MATRICULA"), QStringLiteral("Matrícula do Imóvel"), Caixa::Alta, true),
                 texto(QStringLiteral("CARTORIO"), QStringLiteral("Nome do Cartório de Registro de Imóveis"))};
    d.ordemColagem = {QStringLiteral("DESCRICAO"), QStringLiteral("VALORCONTABIL"), QStringLiteral("VALORMERCADO"),
                      QStringLiteral("MATRICULA"), QStringLiteral("CARTORIO")};
    d.edicaoNaCelula = true;
    add(d);
    return r;
}

// Converts a section record into the grid definition of TSecaoLista.
DefGrade gradeDe(const DefFinanciamento &d)
{
    DefGrade g;
    g.colunas = d.colunas;
    for (ColunaGrade &c : g.colunas) {
        // The non-empty test keeps a computed column without a name from matching an empty
        // colunaTotal. Real estate has both: its first column has no name and its total is empty.
        if (!c.coluna.isEmpty() && c.coluna.compare(d.colunaTotal, Qt::CaseInsensitive) == 0)
            c.total = true;
        // Only text columns with no width get 30; the real estate column keeps its 40.
        if (c.largura == 0 && c.tipo == TipoCampo::Texto)
            c.largura = 30;
    }
    g.tituloTotal = QString::fromUtf8(kRotuloTotalMontante);
    g.edicaoNaCelula = d.edicaoNaCelula;
    g.faixas = false;
    g.detalhe = {{QStringLiteral("gbDetalhe"), QString(), d.detalhe}};
    // The clipboard's columns follow the list's reading order, which is not
    // the order of the columns shown; a CPF or CNPJ is told by its length.
    g.ordemColagem = d.ordemColagem;
    // A pasted CNPJ cell is accepted only when ConferirCpfCnpj returns a masked value; a blank
    // cell also returns empty and is refused with the same reason. The accepted value is stored in
    // its masked form.
    g.conferirColagem.insert(QStringLiteral("CNPJ"), [](const QVariant &lido, QVariant *valor, QString *motivo) {
        QString mensagem;
        const QString certo = TCustomFinanciamento::ConferirCpfCnpj(lido.toString(), &mensagem);
        if (certo.isEmpty()) {
            *motivo = QStringLiteral("não é um CPF nem um CNPJ válido");
            return false;
        }
        *valor = certo;
        return true;
    });
    if (d.aoResponderNao == AoResponderNao::ManterLinhas) {
        // For sections that keep their rows this check always answers false.
        g.excluirAoResponderNao = [](const TabelaCache &) { return false; };
    } else {
        // Otherwise it answers true only when the table has at least one row and the VALOR of the
        // first row is not zero.
        g.excluirAoResponderNao = [](const TabelaCache &t) {
            return t.Linhas() > 0 && t.Valor(0, QStringLiteral("VALOR")).toDouble() != 0;
        };
    }
    return g;
}

} // namespace

QString PrimeiraLinhaImovel(const QString &descricao)
{
    QString s = descricao;
    // A carriage return anywhere takes precedence over an earlier line feed. "Casa\r\nRua" gives
    // "Casa", while text with no line break is kept untrimmed. Either way the result is cut to 100
    // characters.
    const int cr = s.indexOf(QLatin1Char('\r')) >= 0 ? s.indexOf(QLatin1Char('\r')) : s.indexOf(QLatin1Char('\n'));
    if (cr >= 0)
        s = s.left(cr).trimmed();
    return s.left(100);
}

const QList<DefFinanciamento> &SecoesFinanciamento()
{
    // Built on the first call and kept until the program ends, so pointers returned by
    // DefinicaoFinanciamento stay valid.
    static const QList<DefFinanciamento> r = declarar();
    return r;
}

// Exact, case-sensitive match on the class name; returns nullptr when no section has it.
const DefFinanciamento *DefinicaoFinanciamento(const QString &classe)
{
    for (const DefFinanciamento &d : SecoesFinanciamento())
        if (d.classe == classe)
            return &d;
    return nullptr;
}

// --- TCustomFinanciamento --------------------------------------------------------------

TCustomFinanciamento::TCustomFinanciamento(const DefFinanciamento &def, QWidget *parent)
    : TSecaoLista(def.titulo, def.tabela, gradeDe(def), parent, def.ordemColagem), def_(def)
{
    // The object name is "scf" plus the class name after its first four characters:
    // "TscfImportacoes" becomes "scfImportacoes".
    setObjectName(QStringLiteral("scf") + def.classe.mid(4));
    DefCampo pergunta = opcoes(def.colunaResposta, def.pergunta, OpcoesSimNao());
    if (def.respostaCombo)
        pergunta.tipo = TipoCampo::Combo;
    // Most sections leave tabelaResposta empty; real estate stores its answer in DadosOutros2.
    DefinirPergunta(def.tabelaResposta, pergunta);
    if (QPushButton *b = grade_->BotaoColar()) {
        // Removes the paste button's connections to the grid, so a click pastes only through
        // ColarPlanilha, which also refreshes the buttons.
        b->disconnect(grade_);
        connect(b, &QPushButton::clicked, this, &TCustomFinanciamento::ColarPlanilha);
    }
    if (grade_->Detalhe() && grade_->Detalhe()->Editor(QStringLiteral("CNPJ"))) {
        // Remembers the CNPJ of the newly current or reloaded row as the value to restore when an
        // edit is refused.
        auto lembrar = [this] { cnpjAceito_ = linhas_->Valor(QStringLiteral("CNPJ")); };
        connect(linhas_, &TabelaCache::linhaAtualMudou, this, lembrar);
        connect(linhas_, &TabelaCache::recarregada, this, lembrar);
    }
    // Checked when the user leaves the field (not at every key).
    if (grade_->Detalhe())
        if (EditorCampo *e = grade_->Detalhe()->Editor(QStringLiteral("CNPJ")))
            e->Widget()->installEventFilter(this);
    if (!def.focoAoNovo.isEmpty()) {
        if (QPushButton *b = grade_->BotaoNovo()) {
            // Focus moves to the named editor after the Novo button is clicked.
            connect(b, &QPushButton::clicked, this, [this] {
                if (grade_->Detalhe())
                    if (EditorCampo *e = grade_->Detalhe()->Editor(def_.focoAoNovo))
                        e->Widget()->setFocus();
            });
        }
    }
}

void TCustomFinanciamento::AbrirDados(int idPrestacao)
{
    TSecaoLista::AbrirDados(idPrestacao);
}

void TCustomFinanciamento::ColarPlanilha()
{
    grade_->Colar();
    AtualizarBotoes();
}

QString TCustomFinanciamento::ConferirCpfCnpj(const QString &texto, QString *mensagem)
{
    // Blank text yields an empty result with no message, so an empty CPF/CNPJ is not treated as an
    // error here.
    const QString d = SoDigitos(texto);
    if (texto.trimmed().isEmpty())
        return {};
    if (d.size() == 11 && CpfValido(d))
        return FormatarCpf(d);
    if (d.size() == 14 && CnpjValido(d))
        return FormatarCnpj(d);
    // Any length other than 14 digits gets the CPF message: 12 digits, or text with no digits,
    // reports an invalid CPF.
    if (mensagem)
        *mensagem = QString::fromUtf8(d.size() == 14 ? kCnpjInvalido : kCpfInvalido);
    return {};
}

// Called when the CNPJ editor loses focus, for the current row.
void TCustomFinanciamento::conferirCpfCnpj(const QVariant &valor)
{
    // A CPF (11 digits) or a CNPJ (14), recognised by its length, checked by
    // its check digits and stored with its mask; a bad one is refused and
    // the value before it comes back.
    const int linha = linhas_->LinhaAtual();
    QString msg;
    const QString certo = ConferirCpfCnpj(valor.toString(), &msg);
    // A refused value is replaced by the last accepted one, and the detail is reloaded so the
    // editor shows it again before the warning appears.
    if (!msg.isEmpty()) {
        linhas_->DefinirValor(linha, QStringLiteral("CNPJ"), cnpjAceito_);
        if (grade_->Detalhe())
            grade_->Detalhe()->Carregar();
        AvisarCampo(this, msg);
        return;
    }
    // An accepted value is rewritten only when its masked form differs from what was typed.
    if (!certo.isEmpty() && certo != valor.toString())
        linhas_->DefinirValor(linha, QStringLiteral("CNPJ"), certo);
    // A blank value also becomes the accepted one.
    cnpjAceito_ = linhas_->Valor(linha, QStringLiteral("CNPJ"));
}

bool TCustomFinanciamento::eventFilter(QObject *alvo, QEvent *ev)
{
    // Only the CNPJ editor's loss of focus on an existing current row triggers the check; every
    // event is still passed on to the base.
    if (ev->type() == QEvent::FocusOut && grade_->Detalhe() && linhas_->LinhaAtual() >= 0)
        if (EditorCampo *e = grade_->Detalhe()->Editor(QStringLiteral("CNPJ")); e && alvo == e->Widget())
            conferirCpfCnpj(linhas_->Valor(QStringLiteral("CNPJ")));
    return TSecaoLista::eventFilter(alvo, ev);
}

QString TCustomFinanciamento::TextoTotal() const
{
    if (def_.colunaTotal.isEmpty())
        return {};
    // The index found in def_.colunas is used as the model's column, since gradeDe copies the
    // columns in the same order. The model totals in cents, so 123456 is shown as 1234.56.
    for (int c = 0; c < def_.colunas.size(); ++c)
        if (def_.colunas[c].coluna.compare(def_.colunaTotal, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(kRotuloTotalMontante)
                   + FormatarMoeda(double(grade_->Modelo()->TotalCentavos(c)) / 100.0);
    return {};
}

// --- TscfImportacoes -------------------------------------------------------------------

TscfImportacoes::TscfImportacoes(QWidget *parent)
    : TCustomFinanciamento(*DefinicaoFinanciamento(QStringLiteral("TscfImportacoes")), parent)
{
    // The detail form is dereferenced without a check; the checkbox goes into the gbDetalhe group
    // when it has a layout, else into the form's own layout.
    FormularioCampos *f = grade_->Detalhe();
    cbIsenta = new QCheckBox(QStringLiteral("Isenta ou imune (-1)"), f);
    cbIsenta->setObjectName(QStringLiteral("cbIsenta"));
    if (QWidget *g = f->Grupo(QStringLiteral("gbDetalhe")); g && g->layout())
        g->layout()->addWidget(cbIsenta);
    else if (f->layout())
        f->layout()->addWidget(cbIsenta);
    connect(cbIsenta, &QCheckBox::clicked, this, &TscfImportacoes::isentaClicada);
    // The checkbox is resynchronised whenever the current row changes, the table reloads or the
    // tax value changes.
    connect(linhas_, &TabelaCache::linhaAtualMudou, this, &TscfImportacoes::linhaMudou);
    connect(linhas_, &TabelaCache::recarregada, this, &TscfImportacoes::linhaMudou);
    connect(linhas_, &TabelaCache::valorMudou, this, [this](const QString &coluna, const QVariant &, OrigemValor) {
        if (coluna.compare(u"IMPOSTO", Qt::CaseInsensitive) == 0)
            linhaMudou();
    });
}

void TscfImportacoes::linhaMudou()
{
    // A row counts as exempt only when it is current and its tax is exactly -1.
    const bool isenta = linhas_->LinhaAtual() >= 0 && linhas_->Valor(QStringLiteral("IMPOSTO")).toDouble() == -1;
    // Marks the change as coming from the code, so isentaClicada ignores it.
    ajustando_ = true;
    cbIsenta->setChecked(isenta);
    ajustando_ = false;
    // The tax editor is hidden while the row is exempt. Its holder, with the caption, is hidden as
    // well, unless the holder is the gbDetalhe group itself, so the whole group is never hidden.
    if (EditorCampo *e = grade_->Detalhe()->Editor(QStringLiteral("IMPOSTO"))) {
        QWidget *w = e->Widget();
        // The editor and its caption share a holder.
        (w->parentWidget() && w->parentWidget() != grade_->Detalhe()->Grupo(QStringLiteral("gbDetalhe"))
             ? w->parentWidget()
             : w)
            ->setVisible(!isenta);
    }
}

void TscfImportacoes::isentaClicada(bool marcada)
{
    if (ajustando_)
        return;
    // Checking the box with no current row first appends a row to hold the -1.
    if (linhas_->LinhaAtual() < 0)
        linhas_->Anexar();
    if (marcada) {
        const double imposto = linhas_->Valor(QStringLiteral("IMPOSTO")).toDouble();
        // Keeps a positive tax for a later uncheck; otherwise 0. For example, a tax of 150 is
        // stored as -1 when checked and returns to 150 when unchecked.
        impostoLembrado_ = imposto > 0 ? imposto : 0;
        linhas_->DefinirValor(QStringLiteral("IMPOSTO"), -1.0);
    } else {
        linhas_->DefinirValor(QStringLiteral("IMPOSTO"), impostoLembrado_);
    }
    linhaMudou();
    AtualizarBotoes();
}
