#include "store/schema.h"

#include <QHash>

#include <algorithm>

namespace {

// The storage version that added a table or a column declared after the
// first layout, written last in its entry: {"Ano", TipoColuna::Inteiro, 0,
// Desde{4}}. An entry without one is of the first layout (version 0).
struct Desde {
    int versao = 0;
};

struct DefColuna {
    const char *nome;
    TipoColuna tipo;
    int largura;
    bool fixa = false;
    int versao = 0;

    constexpr DefColuna(const char *n, TipoColuna t, int l, bool f = false) : nome(n), tipo(t), largura(l), fixa(f) {}
    constexpr DefColuna(const char *n, TipoColuna t, int l, Desde d) : nome(n), tipo(t), largura(l), versao(d.versao) {}
};

struct DefTabela {
    const char *nome;
    TipoTabela tipo;
    std::initializer_list<DefColuna> colunas;
    Desde desde = {};
};

// clang-format off
const DefTabela kTabelas[] = {
#include "store/tabelas.inc"
};
// clang-format on

// Indexes besides the row keys and the report key of every report table:
// the columns that sections, views and the import join or search on. A
// reference table joined to a report table needs one on its joined column,
// or every row read scans it.
struct DefIndice {
    const char *nome;
    const char *tabela;
    const char *colunas;
    int versao;
    bool unico = false;
};
const DefIndice kIndices[] = {
    {"ix_DadosRAIS2_rais", "DadosRAIS2", "IdRAIS", 0},
    // The bonds of an establishment in the RAIS grid's order, keys only.
    {"ix_DadosRAIS2_rais_nome", "DadosRAIS2", "IdRAIS, IdPrestacao, NomeEmpregado", 3},
    {"ix_Municipios_uf", "Municipios", "IdUF", 0},
    {"ix_Correcao_tabela", "Correcao", "TABELA, DATA", 0},
    {"ix_Cnae_exercicio", "Cnae", "Exercicio, CoCnae", 0},
    {"ix_CBO_cbo", "CBO", "CBO", 2},
    {"ix_PlanoDemonstrativos_conta", "PlanoDemonstrativos", "IdConta", 2},
    {"ix_PlanoRecursosHumanos_questao", "PlanoRecursosHumanos", "IdQuestao", 2},
    // One remembered destination per account of an organisation's chart and plan year.
    {"ix_MapaContasEcd_conta", "MapaContasEcd", "CNPJ, AnoPlano, ContaEcd", 4, true},
    // One confirmed destination per referential code and plan year, for every organisation.
    {"ix_MapaReferencialEcd_conta", "MapaReferencialEcd", "AnoPlano, ContaRef", 4, true},
};
// The report key's index of every report table came with the first layout.
constexpr int kVersaoIndicePrestacao = 0;

// Reference tables whose key is their first column.
const char *const kChavesReferencia[] = {"UF", "Municipios", "Tabela", "Correcao",
                                         "Grupos", "GruposItens", "Query", "Observacoes"};

QList<Tabela> montar()
{
    const QStringList semCopia = {QStringLiteral("DadosAtividades")};
    const QStringList semChaveNaCopia = {QStringLiteral("Prestacoes"), QStringLiteral("DadosRAIS1")};

    QList<Tabela> lista;
    for (const DefTabela &d : kTabelas) {
        Tabela t;
        t.nome = QString::fromUtf8(d.nome);
        t.tipo = d.tipo;
        t.versao = d.desde.versao;
        for (const DefColuna &c : d.colunas)
            t.colunas.append(Coluna{QString::fromUtf8(c.nome), c.tipo, c.largura, c.fixa, c.versao});
        if (t.tipo == TipoTabela::Programa) {
            // Kept by the program alone: keyed by an increasing number, if any.
            if (t.colunas.first().tipo == TipoColuna::AutoInc)
                t.chave = t.colunas.first().nome;
        } else if (t.ehDaPrestacao()) {
            t.chave = t.colunas.first().nome;
            const bool dotacao = t.nome.compare(u"OUTRASDOTACAO", Qt::CaseInsensitive) == 0;
            t.transferida = !dotacao && !semCopia.contains(t.nome, Qt::CaseInsensitive);
            // Every report table goes with its report, carried or not.
            t.excluidaComPrestacao = true;
            t.naCopia = t.transferida || dotacao;
            t.chavePrimariaNaCopia = t.naCopia && !semChaveNaCopia.contains(t.nome, Qt::CaseInsensitive);
        } else {
            for (const char *k : kChavesReferencia)
                if (t.nome.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                    t.chave = t.colunas.first().nome;
        }
        lista.append(std::move(t));
    }
    return lista;
}

QString tipoSqlite(const Coluna &c)
{
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro: return QStringLiteral("INTEGER");
    case TipoColuna::Pequeno: return QStringLiteral("SMALLINT");
    case TipoColuna::Texto:
        return c.largura > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.largura) : QStringLiteral("TEXT");
    case TipoColuna::Real: return QStringLiteral("FLOAT");
    // Declared so that SQLite keeps ISO text as text (no numeric affinity surprises).
    case TipoColuna::Data: return QStringLiteral("DATE");
    case TipoColuna::DataHora: return QStringLiteral("DATETIME");
    case TipoColuna::Memo:
    case TipoColuna::MemoFormatado: return QStringLiteral("TEXT");
    case TipoColuna::Anexo:
    case TipoColuna::Binario: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

} // namespace

int Tabela::indice(QStringView nomeColuna) const
{
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].nome.compare(nomeColuna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Coluna *Tabela::coluna(QStringView nomeColuna) const
{
    const int i = indice(nomeColuna);
    return i < 0 ? nullptr : &colunas[i];
}

namespace Esquema {

const QList<Tabela> &Tabelas()
{
    static const QList<Tabela> tabelas = montar();
    return tabelas;
}

const Tabela *Procurar(QStringView nome)
{
    static const QHash<QString, int> porNome = [] {
        QHash<QString, int> h;
        const auto &ts = Tabelas();
        for (int i = 0; i < ts.size(); ++i)
            h.insert(ts[i].nome.toUpper(), i);
        return h;
    }();
    const auto it = porNome.constFind(nome.toString().toUpper());
    return it == porNome.cend() ? nullptr : &Tabelas()[*it];
}

const Tabela &Obter(QStringView nome)
{
    const Tabela *t = Procurar(nome);
    Q_ASSERT_X(t, "Esquema::Obter", "tabela desconhecida");
    return *t;
}

const QStringList &OrdemCopia()
{
    static const QStringList ordem = {
        "CONTASAREAS", "CONTASDEMONSTRATIVOS", "CONTASRECURSOSHUMANOS", "DADOSBALANCO",
        "DADOSCADASTRAIS", "DADOSINSTITUIDORES", "DADOSMEMBROS", "DADOSORGAOSGESTAO",
        "DADOSOUTROS", "DADOSRAIS1", "DADOSREGISTROS", "FINANCIAMENTOAUXILIOS",
        "FINANCIAMENTOCONTRATOS", "FINANCIAMENTOCONVENIO", "FINANCIAMENTOGESTAO",
        "FINANCIAMENTOPARCERIA", "FINANCIAMENTOSUBVENCOES", "FINANCIAMENTOFOMENTO",
        "FINANCIAMENTOACORCOLAB", "FINANCIAMENTOCOLABORACAO", "OUTRASACOESJUDICIAIS",
        "OUTRASACOESJUDICIAIS2", "OUTRASDOACOES", "OUTRASDOACOESREC", "OUTRASEXPORTACOES",
        "OUTRASIMPORTACOES", "OUTRASMANTENEDORES", "OUTROSENDERECOS", "OUTROSIMOVEIS",
        "DADOSOUTROS2"};
    return ordem;
}

const QStringList &OrdemExclusao()
{
    // The catalogue row goes last, so a report is never left without its
    // catalogue row while rows of it remain.
    static const QStringList ordem = {
        "DadosCadastrais", "DadosOrgaosGestao", "DadosMembros", "DadosBalanco",
        "ContasDemonstrativos", "ContasAreas", "OutrosEnderecos", "OutrasMantenedores",
        "OutrasImportacoes", "OutrasExportacoes", "OutrasDoacoesRec", "OutrasDoacoes",
        "OutrasAcoesJudiciais", "FinanciamentoSubvencoes", "FinanciamentoParceria",
        "FinanciamentoGestao", "FinanciamentoConvenio", "FinanciamentoContratos",
        "FinanciamentoAuxilios", "DadosRegistros", "DadosRAIS2", "DadosRAIS1", "DadosOutros",
        "DadosAtividades", "ContasRecursosHumanos", "DadosInstituidores", "DadosOutros2",
        "OutrosImoveis", "OutrasAcoesJudiciais2", "FinanciamentoFomento",
        "FINANCIAMENTOCOLABORACAO", "FINANCIAMENTOACORCOLAB", "OUTRASDOTACAO", "Prestacoes"};
    return ordem;
}

QString CreateTableSqlite(const Tabela &t, int versao)
{
    QStringList defs;
    for (const Coluna &c : t.colunas) {
        if (c.versao > versao)
            continue;
        QString d = QLatin1Char('"') + c.nome + QStringLiteral("\" ") + tipoSqlite(c);
        if (c.nome.compare(t.chave, Qt::CaseInsensitive) == 0) {
            if (c.tipo == TipoColuna::AutoInc)
                d += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
            else
                d += QStringLiteral(" PRIMARY KEY");
        }
        defs.append(d);
    }
    if (t.nome.compare(u"PlanoDemonstrativos", Qt::CaseInsensitive) == 0)
        defs.append(QStringLiteral("UNIQUE(\"Ano\", \"IdConta\")"));
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.nome, defs.join(QStringLiteral(", ")));
}

QString AddColumnSqlite(const Tabela &t, const Coluna &c)
{
    return QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(t.nome, c.nome, tipoSqlite(c));
}

const QList<Indice> &Indices()
{
    static const QList<Indice> indices = [] {
        QList<Indice> lista;
        // Every report table is read by report key.
        for (const Tabela &t : Tabelas()) {
            if (!t.ehDaPrestacao() || t.tipo == TipoTabela::Catalogo)
                continue;
            if (const Coluna *c = t.coluna(u"IdPrestacao"))
                lista.append({QStringLiteral("ix_%1_prestacao").arg(t.nome), t.nome,
                              QLatin1Char('"') + c->nome + QLatin1Char('"'), false,
                              std::max({kVersaoIndicePrestacao, t.versao, c->versao})});
        }
        for (const DefIndice &i : kIndices)
            lista.append({QLatin1String(i.nome), QLatin1String(i.tabela), QLatin1String(i.colunas), i.unico, i.versao});
        return lista;
    }();
    return indices;
}

QStringList IndicesSqlite()
{
    QStringList script;
    for (const Indice &i : Indices())
        script.append(QStringLiteral("CREATE %1INDEX IF NOT EXISTS \"%2\" ON \"%3\" (%4)")
                          .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), i.nome, i.tabela, i.colunas));
    return script;
}

QStringList ScriptCriacaoSqlite()
{
    QStringList script;
    for (const Tabela &t : Tabelas())
        script.append(CreateTableSqlite(t));
    script.append(IndicesSqlite());
    return script;
}

} // namespace Esquema
