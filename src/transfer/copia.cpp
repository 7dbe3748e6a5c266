#include "transfer/copia.h"
#include "text/mensagens.h"

#include "store/arquivos.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "store/totais.h"
#include "text/texto.h"
#include "transfer/arquivo_dpc.h"
#include "text/lista_ini.h"
#include "transfer/paradox.h"

#include <QDate>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>
#include <type_traits>

namespace {

const QString kMsgExtracao = QStringLiteral(
    "Houve um problema na extração dos dados. Verifique se o arquivo selecionado é uma Prestação de Contas válida.");
const QString kMsgGravacao = QStringLiteral("Houve um problema na gravação dos dados!");

// Row keys and the employees' link: the destination gives its own.
bool nuncaCopiada(const Tabela &t, const Coluna &c)
{
    static const QSet<QString> chaves = {
        "IDINSTITUIDOR", "IDPESSOA", "IDFUNCIONARIO", "IDREGISTRO", "IDFINANCIAMENTO", "IDTFOMENTO",
        "IDACAO", "IDDOACAO", "IDEXPORTACAO", "IDIMPORTACAO", "IDATIVIDADE", "IDANALISE",
        "IDDEMONSTRATIVO", "IDRH", "IDBALANCO", "IDCADASTRO", "IDORGAO", "IDOUTRO", "IDIMOVEIS",
        "IDRAIS", "IDENDERECO"};
    if (c.tipo == TipoColuna::AutoInc || chaves.contains(c.nome.toUpper()))
        return true;
    return c.nome.compare(u"IDCONTA", Qt::CaseInsensitive) == 0
           && t.nome.compare(u"CONTASAREAS", Qt::CaseInsensitive) == 0;
}

bool mesmoNome(const QString &a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// --- copy-database layout -----------------------------------------------------

QList<CampoParadox> camposCopia(const Tabela &t)
{
    QList<CampoParadox> campos;
    for (const Coluna &c : t.colunas) {
        CampoParadox f;
        f.nome = c.nome;
        switch (c.tipo) {
        case TipoColuna::AutoInc:
            // The archive keeps the report's own key as a plain integer.
            f.tipo = t.tipo == TipoTabela::Catalogo ? 'I' : '+';
            break;
        case TipoColuna::Inteiro: f.tipo = 'I'; break;
        case TipoColuna::Pequeno: f.tipo = 'S'; break;
        case TipoColuna::Texto: f.tipo = 'A'; f.tamanho = c.largura > 0 ? c.largura : 255; break;
        case TipoColuna::Real: f.tipo = 'N'; break;
        case TipoColuna::Data: f.tipo = 'D'; break;
        case TipoColuna::DataHora: f.tipo = '@'; break;
        case TipoColuna::Memo: f.tipo = 'M'; break;
        case TipoColuna::MemoFormatado:
        case TipoColuna::Anexo: f.tipo = 'F'; break;
        case TipoColuna::Binario: f.tipo = 'B'; break;
        }
        campos.append(f);
    }
    return campos;
}

// --- values at the archive boundary ----------------------------------------------

// Characters of an archive text column.
int larguraArquivo(const Coluna &c)
{
    return c.largura > 0 ? c.largura : 255;
}

QString trecho(const QString &s)
{
    constexpr int kMaximo = 60;
    return s.size() <= kMaximo ? s : s.left(kMaximo) + QStringLiteral("…");
}

// A value as a message shows it.
QString textoDoValor(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: return QStringLiteral("%1 bytes").arg(v.toByteArray().size());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    default: return trecho(v.toString());
    }
}

bool inteiroDe(const QVariant &v, qint64 *n)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
            return false;
        *n = qint64(d);
        return true;
    }
    case QMetaType::Bool:
        *n = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        *n = v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    default: {
        bool ok = false;
        *n = v.toLongLong(&ok);
        return ok;
    }
    }
}

// A stored value as the archive column takes it. A value the archive cannot
// carry as it is refuses the whole archive, naming table, column and row:
// nothing is wrapped, cut or replaced by "?".
bool paraParadox(const Tabela &t, const Coluna &c, const QVariant &v, int linha, QVariant *saida, QString *erro)
{
    *saida = QVariant();
    if (v.isNull())
        return true;
    auto recusar = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não é possível gravar o arquivo: na tabela %1, coluna %2, linha %3, %4")
                        .arg(t.nome, c.nome).arg(linha).arg(motivo);
        return false;
    };
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: {
        qint64 n = 0;
        if (!inteiroDe(v, &n))
            return recusar(QStringLiteral("o valor \"%1\" não é um número inteiro. Corrija-o e grave o arquivo de novo.")
                               .arg(textoDoValor(v)));
        const qint64 maior = c.maiorInteiro();
        if (n > maior || n < -maior)
            return recusar(QStringLiteral("o número %1 está fora do que o arquivo comporta (de %2 a %3). "
                                          "Corrija-o e grave o arquivo de novo.").arg(n).arg(-maior).arg(maior));
        *saida = int(n);
        return true;
    }
    case TipoColuna::Real: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return recusar(QStringLiteral("o valor \"%1\" não é um número. Corrija-o e grave o arquivo de novo.")
                               .arg(textoDoValor(v)));
        *saida = d;
        return true;
    }
    case TipoColuna::Data:
    case TipoColuna::DataHora: {
        const QVariant lido = ValorLido(c, v);
        const QDate d = c.tipo == TipoColuna::Data ? lido.toDate() : lido.toDateTime().date();
        if (lido.isNull() || !d.isValid() || d.year() < 1 || d.year() > 9999)
            return recusar(QStringLiteral("o valor \"%1\" não é uma data válida. Corrija-o e grave o arquivo de novo.")
                               .arg(textoDoValor(v)));
        *saida = lido;
        return true;
    }
    case TipoColuna::Texto:
    case TipoColuna::Memo:
    case TipoColuna::MemoFormatado: {
        if (v.metaType().id() == QMetaType::QByteArray && c.tipo == TipoColuna::MemoFormatado) {
            *saida = v.toByteArray();    // RTF bytes of a database not yet converted
            return true;
        }
        const QString s = v.toString();
        const QString fora = CaractereForaDoWin1252(s);
        if (!fora.isEmpty())
            return recusar(QStringLiteral("o texto \"%1\" tem o caractere \"%2\", que o arquivo não comporta "
                                          "(só os caracteres do Windows-1252). Substitua-o e grave o arquivo de novo.")
                               .arg(trecho(s), fora));
        if (c.tipo == TipoColuna::Texto && s.size() > larguraArquivo(c))
            return recusar(QStringLiteral("o texto \"%1\" tem %2 caracteres e a coluna comporta %3. "
                                          "Encurte-o e grave o arquivo de novo.")
                               .arg(trecho(s)).arg(s.size()).arg(larguraArquivo(c)));
        *saida = c.tipo == TipoColuna::MemoFormatado ? QVariant(ParaWin1252(s)) : QVariant(s);
        return true;
    }
    case TipoColuna::Anexo:
    case TipoColuna::Binario:
        *saida = v.toByteArray();
        return true;
    }
    return true;
}

// How a value read from an archive went into its working column.
enum class Atribuicao { Feita, Cortada, Vazia };

// A value read from an archive, as the working column takes it: Vazia when
// it cannot be assigned (a text where a number belongs, a number the column
// does not hold, a broken date...), Cortada when a text is longer than the
// column.
Atribuicao doParadox(const Coluna &c, const QVariant &v, QVariant &saida)
{
    saida = QVariant();
    if (v.isNull())
        return Atribuicao::Feita;
    const int tipo = v.metaType().id();
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: {
        qint64 n = 0;
        if (!inteiroDe(v, &n) || n > c.maiorInteiro() || n < -c.maiorInteiro())
            return Atribuicao::Vazia;
        saida = ValorParaGravar(c, n);
        return Atribuicao::Feita;
    }
    case TipoColuna::Real: {
        bool ok = false;
        const double d = tipo == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return Atribuicao::Vazia;
        saida = d;
        return Atribuicao::Feita;
    }
    case TipoColuna::Data:
    case TipoColuna::DataHora: {
        const QVariant lido = ValorLido(c, v);
        if (lido.isNull())
            return Atribuicao::Vazia;
        saida = ValorParaGravar(c, lido);
        return saida.isNull() ? Atribuicao::Vazia : Atribuicao::Feita;
    }
    case TipoColuna::Texto:
    case TipoColuna::Memo: {
        const QString s = tipo == QMetaType::QByteArray ? DeWin1252(v.toByteArray()) : v.toString();
        saida = ValorParaGravar(c, s);
        const bool cortada = c.tipo == TipoColuna::Texto && c.largura > 0 && s.size() > c.largura;
        return cortada ? Atribuicao::Cortada : Atribuicao::Feita;
    }
    case TipoColuna::MemoFormatado:
        saida = ValorParaGravar(c, v);
        return Atribuicao::Feita;
    case TipoColuna::Anexo:
    case TipoColuna::Binario:
        saida = ValorParaGravar(c, tipo == QMetaType::QString ? QVariant(ParaWin1252(v.toString())) : v);
        return Atribuicao::Feita;
    }
    return Atribuicao::Feita;
}

// --- work folder ------------------------------------------------------------------

// Empties the work folder: every file and folder in it (the leftovers of an
// interrupted transfer too), then makes sure it exists.
bool limparPastaTemporaria(QString *erro)
{
    const QString pasta = PastaTemporaria();
    if (!EsvaziarPasta(pasta, erro))
        return false;
    if (!QDir().mkpath(pasta)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta);
        return false;
    }
    return true;
}

// On every end of a transfer: the work folder emptied, Resultado.txt written.
struct FimTransferencia {
    QStringList resultado;
    ~FimTransferencia()
    {
        limparPastaTemporaria(nullptr);
        GravarResultado(resultado);
    }
};

QSet<QString> contasDoPlano(QSqlDatabase db, int anoPlano)
{
    QSet<QString> contas;
    for (const QSqlRecord &r : LerLinhas(db, QStringLiteral("SELECT IdConta FROM PlanoDemonstrativos WHERE Ano = :ano"),
                                         {{QStringLiteral("ano"), anoPlano}}))
        contas.insert(r.value(0).toString().trimmed());
    return contas;
}

} // namespace

// --- lists -------------------------------------------------------------------------

const QStringList &TabelasAnoAnterior()
{
    static const QStringList t = {
        "ContasAreas", "DadosBalanco", "CONTASRECURSOSHUMANOS", "ContasDemonstrativos", "DadosCadastrais",
        "DadosInstituidores", "DadosMembros", "DadosOrgaosGestao", "DadosOutros", "DadosRegistros",
        "OutrosEnderecos", "OUTRASACOESJUDICIAIS", "OUTRASACOESJUDICIAIS2", "FINANCIAMENTOAUXILIOS",
        "FINANCIAMENTOCONTRATOS", "FINANCIAMENTOCONVENIO", "FINANCIAMENTOGESTAO", "FINANCIAMENTOPARCERIA",
        "FINANCIAMENTOSUBVENCOES", "OUTROSIMOVEIS", "DADOSOUTROS2"};
    return t;
}

const QStringList &ColunasAnoAnterior()
{
    static const QStringList c = {
        // [ContasAreas] [DadosBalanco] [CONTASRECURSOSHUMANOS] [ContasDemonstrativos]
        "idArea", "idPrestacao", "idQuestao", "ValorLogico", "ValorPercentual", "ValorDinheiro", "idConta",
        // [DadosCadastrais]
        "TEMAUXILIOS", "TEMCONTRATOSGESTAO", "TEMCONVENIOS", "TEMPARCERIAS", "TEMCONTRATOS", "TEMSUBVENCOES",
        "CLASSIFICACAOSOCIEDADE", "NOMEENTIDADE", "SIGLA", "SEDELOGRADOURO", "SEDENUMERO", "SEDECOMPLEMENTO",
        "SEDEBAIRRO", "SEDEMUNICIPIO", "SEDEUF", "SEDECEP", "SEDETELEFONE", "SEDEFAX", "SEDECAIXAPOSTAL",
        "SEDEUFCAIXAPOSTAL", "SEDECEPCAIXAPOSTAL", "PAGINAINTERNET", "CORREIOELETRONICO", "EPUFLOGRADOURO",
        "EPUFNUMERO", "EPUFCOMPLEMENTO", "EPUFBAIRRO", "EPUFMUNICIPIO", "EPUFUF", "EPUFCEP", "EPUFTELEFONE",
        "EPUFFAX", "EPUFCAIXAPOSTAL", "EPUFUFCAIXAPOSTAL", "EPUFCEPCAIXAPOSTAL", "EPUFCNPJ",
        "OUTROSENDERECOSPAIS", "OUTROSENDERECOSEXTERIOR", "FORMAINSTITUICAO", "DIREITO", "PAMPPORTARIA",
        "PAMPDATA", "PAMPOBS", "ECDATA", "ECTABELIAO", "ECLIVRO", "ECFOLHAS", "RCDATAREGISTRO", "RCCARTORIO",
        "RCNUMERO", "RCLIVRO", "DATAINICIOATIVIDADES", "INSTPODERPUBLICO", "INSTPESSOAFISICA",
        "INSTPESSOAJURIDICA", "NOMESINSTITUIDORES", "DOTACAOINICIAL", "CNPJ", "CODIGONATUREZAJURIDICA",
        "CODIGOATIVIDADEECONOMICA", "INSCRICAOESTADUAL", "INSCRICAOMUNICIPAL", "ISENTA", "LUCROREAL",
        "ESTATUTONUMEROREFORMAS", "ESTATUTODATAULTIMAREFORMA", "ESTATUTOTRANSCRICAO", "REGIMENTOINTERNO",
        "RINUMEROREFORMAS", "RIDATAULTIMAREFORMA", "RITRANSCRICAO", "MISSAO", "PRINCIPALAREAATUACAO",
        "PRINCIPALAREAOUTRA", "CERTIFICADOFILANTROPIA", "CREDENCIAMENTOMEC", "CREDENCIAMENTOMCT",
        "DUPMUNICIPAL", "DUPESTADUAL", "DUPFEDERAL", "DUP", "IncentivoFiscal", "CNAS", "OSCIP", "ROUANET",
        "OUTROSREG", "OUTROSREGISTROS", "NOMEREPRESENTANTELEGAL", "RLLOGRADOURO", "RLNUMERO", "RLCOMPLEMENTO",
        "RLBAIRRO", "RLMUNICIPIO", "RLUF", "RLCEP", "RLTELEFONE", "RLFAX", "RLCAIXAPOSTAL", "RLUFCAIXAPOSTAL",
        "RLCEPCAIXAPOSTAL", "RLCORREIOELETRONICO", "TEMACOESJUDICIAIS", "TEMACOESJUDICIAIS2", "OBSDOTACAO",
        "DATAREFERENCIA", "ENCERRAMENTOEXERCICIO", "MODALIDADEMUNICIPAL", "MODALIDADEESTADUAL",
        "MODALIDADEFNC", "MODALIDADEAUDIOVISUAL", "MODALIDADEPRONAC", "RLCARGO", "LEIAUTORIZACAO", "LADATA",
        "LADATADO", "LADECRETOLEGISLATIVO", "LADLDATA", "LADLDATADO", "ORGESTRANGAUTORIZFUNC", "OEDATA",
        "OEDATADO", "ORGSOCIAL", "OSLEGFEDERAL", "OSLEGESTADUAL", "OSLEGMUNICIPAL", "OSCIPLEGFEDERAL",
        "OSCIPLEGESTADUAL", "OSCIPLEGMUNICIPAL", "ESTATUTOADAPTADO", "ASSEMBLEIADATA", "ASSEMBLEIAMEMBROS",
        "CARACTERISTICA", "CARACTERISTICAOUTRO",
        // [DadosInstituidores] [DadosMembros]
        "Nome", "NOME", "ORGAO", "CARGO", "CPF", "CI", "CIORGAOEXP", "INICIOMANDATO", "TERMINOMANDATO",
        "TIPOMANDATO", "EMAIL", "DEDICACAO", "LOGRADOURO", "NUMERO", "COMPLEMENTO", "BAIRRO", "MUNICIPIO",
        "ESTADO", "CEP", "FONE",
        // [DadosOrgaosGestao]
        "ODDENOMINACAO", "ODNUMEROMEMBROS", "ODFORMAELEICAO", "OGDENOMINACAO", "OGNUMEROMEMBROS",
        "OGFORMAELEICAO", "OCINUMEROMEMBROS", "OCIFORMAELEICAO", "OCIDENOMINACAO", "OO1DENOMINACAO",
        "OO2DENOMINACAO", "OO3DENOMINACAO", "OA1DENOMINACAO", "OA2DENOMINACAO", "OA3DENOMINACAO",
        "ORGAOSUPERIOR",
        // [DadosOutros] [DadosRegistros]
        "ReceitasPrevistasAnt", "DespesasPrevistasAnt", "Registro",
        // [OutrosEnderecos]
        "CNPJ", "LOGRADOURO", "NUMERO", "COMPLEMENTO", "BAIRRO", "MUNICIPIO", "UF", "CEP", "TELEFONE", "FAX",
        "CAIXAPOSTAL", "CPUF", "CPCEP",
        // [OUTRASACOESJUDICIAIS] [OUTRASACOESJUDICIAIS2]
        "NATUREZA", "SITUACAO", "RISCO", "VALOR", "UF", "VARA", "PROCESSO",
        // funding tables
        "ORGAO", "DATA", "VALOR", "VALORPROJETO", "OBJETO", "DATAINICIO", "DATAFIM", "TIPOCONTA",
        "CONTRAPARTIDAINSTITUICAO", "VALORRECEBIDO", "VALORAPLICADO",
        // [OUTROSIMOVEIS]
        "DESCRICAO", "VALORCONTABIL", "VALORMERCADO",
        // [DADOSOUTROS2]
        "CODIGOATIVIDADEECONOMICA2", "CODIGOATIVIDADEECONOMICA3", "TEMIMOVEIS", "IRPJ", "IR_APLIC_FIN", "IOF",
        "ITR", "II", "IE", "IPI", "ICMS", "ITCMD", "IPVA", "IPTU", "ISS", "ITBI", "INSSPATRONAL", "CSLL", "PIS",
        "COFINS", "PrevConselho", "AuditoriaInterna", "Compliance", "Anticorrupcao", "EticaRespSoc",
        "ManualCompras", "RecHumanos", "CondutaForn"};
    return c;
}

QStringList NomesArquivoPrestacao()
{
    QStringList tabelas;
    for (const Tabela &t : Esquema::Tabelas())
        if (t.naCopia)
            tabelas << t.nome;
    return NomesPermitidosDpc(tabelas);
}

void GravarResultado(const QStringList &linhas)
{
    // Whole or as it was: replaced only when written.
    QSaveFile f(QDir(Programa().PastaDados).filePath(QStringLiteral("Resultado.txt")));
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const QString &l : linhas)
        f.write(l.toUtf8() + '\n');
    f.commit();
}

// --- writing ------------------------------------------------------------------------

namespace {

// A value of the working database read straight from SQLite into the
// archive's record. The usual values (whole numbers, reals, texts Windows-1252
// carries, ISO dates, bytes) go straight in, a text converted from UTF-8 in
// `texto` (a buffer kept from value to value); anything else takes the
// checked way through paraParadox, with its messages.
bool gravarCampo(const Tabela &t, const Coluna &c, const ComandoEmMassa &q, int k, MontadorParadox &m,
                 int linha, QByteArray &texto, QString *erro)
{
    using Tipo = ComandoEmMassa::Tipo;
    const Tipo tipo = q.tipo(k);
    if (tipo == Tipo::Nulo)
        return true;
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno:
        if (tipo == Tipo::Inteiro) {
            const qint64 n = q.inteiro(k);
            if (n <= c.maiorInteiro() && n >= -c.maiorInteiro())
                return m.inteiro(k, n, erro);
        }
        break;
    case TipoColuna::Real:
        if (tipo == Tipo::Real || tipo == Tipo::Inteiro) {
            const double d = tipo == Tipo::Real ? q.real(k) : double(q.inteiro(k));
            if (std::isfinite(d))
                return m.real(k, d, erro);
        }
        break;
    case TipoColuna::Texto:
    case TipoColuna::Memo:
    case TipoColuna::MemoFormatado:
        if (tipo == Tipo::Texto) {
            const QByteArrayView b = q.bytes(k);
            if (texto.size() < b.size())
                texto.resize(std::max<qsizetype>(b.size(), 256));
            // One byte per character: the width counts either.
            const qsizetype n = Utf8ParaWin1252(b, texto.data());
            if (n >= 0 && (c.tipo != TipoColuna::Texto || n <= larguraArquivo(c)))
                return m.bytes(k, texto.constData(), n, erro);
        } else if (tipo == Tipo::Bytes && c.tipo == TipoColuna::MemoFormatado) {
            const QByteArrayView b = q.bytes(k);
            return m.bytes(k, b.data(), b.size(), erro);
        }
        break;
    case TipoColuna::Data:
        if (tipo == Tipo::Texto) {
            const QByteArrayView b = q.bytes(k);
            auto num = [&](int de, int n) {
                int v = 0;
                for (int i = de; i < de + n; ++i) {
                    if (b[i] < '0' || b[i] > '9')
                        return -1;
                    v = v * 10 + (b[i] - '0');
                }
                return v;
            };
            if (b.size() == 10 && b[4] == '-' && b[7] == '-') {
                const QDate d(num(0, 4), num(5, 2), num(8, 2));
                if (d.isValid() && d.year() >= 1)
                    return m.data(k, d, erro);
            }
        }
        break;
    case TipoColuna::Anexo:
    case TipoColuna::Binario:
        if (tipo == Tipo::Bytes) {
            const QByteArrayView b = q.bytes(k);
            return m.bytes(k, b.data(), b.size(), erro);
        }
        break;
    case TipoColuna::DataHora:
        break;
    }
    QVariant v;
    return paraParadox(t, c, q.valor(k), linha, &v, erro) && m.valor(k, v, erro);
}

// Attachments and binary values at least this large are not read with their
// row (SQLite would load the whole value at each step) but from the row in
// pieces, straight into the archive's blob file.
constexpr qint64 kAnexoEmPartes = qint64(64) << 10;

// The columns a backup reads of a table: every column, except that an
// attachment or binary value of kAnexoEmPartes or more comes as NULL; for
// each of those columns (`emPartes`) its length follows the table's
// columns (NULL when the value is read with the row), then the rowid.
QString colunasGravacao(const Tabela &t, const QList<int> &emPartes)
{
    QStringList nomes, extras;
    for (int i = 0; i < t.colunas.size(); ++i) {
        const QString c = QLatin1Char('"') + t.colunas[i].nome + QLatin1Char('"');
        if (!emPartes.contains(i)) {
            nomes << c;
            continue;
        }
        const QString grande = QStringLiteral("typeof(%1) = 'blob' AND length(%1) >= %2").arg(c).arg(kAnexoEmPartes);
        nomes << QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(grande, c);
        extras << QStringLiteral("CASE WHEN %1 THEN length(%2) END").arg(grande, c);
    }
    if (!extras.isEmpty())
        extras << QStringLiteral("rowid");
    return (nomes + extras).join(QStringLiteral(", "));
}

// The table's files of one report, built record by record as SQLite gives
// the rows and handed to the archive as they fill.
struct Gravacao {
    QSqlDatabase db;
    int id = -1;
    int modo = ModoBackup;
    int retificadora = 0;
    const ProgressoTransferencia &progresso;
    double passo = 0;
    GravadorDpc &arquivo;
    QHash<qint64, qint64> novaDeclaracao;   // RAIS declarations: key -> key in the archive

    // The report's rows of `t` (and how many there are), by its key.
    QString consulta(const Tabela &t, const QString &colunas, bool ordenar) const
    {
        QString filtro = QStringLiteral("IdPrestacao = ?1");
        // Employees through the declarations' index, already in declaration
        // order: no sort of every employee row (which would hold them all).
        if (mesmoNome(t.nome, u"DadosRAIS2"))
            filtro = QStringLiteral("+IdPrestacao = ?1 AND IdRAIS IN (SELECT IdRAIS FROM DadosRAIS1 WHERE IdPrestacao = ?1)");
        QString sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3").arg(colunas, t.nome, filtro);
        if (ordenar)
            sql += mesmoNome(t.nome, u"DadosRAIS2") ? QStringLiteral(" ORDER BY IdRAIS, \"%1\"").arg(t.chave)
                                                    : QStringLiteral(" ORDER BY \"%1\"").arg(t.chave);
        return sql;
    }

    bool contar(const Tabela &t, qint64 *n, QString *erro) const
    {
        ComandoEmMassa q;
        if (!q.preparar(db, consulta(t, QStringLiteral("COUNT(*)"), false), erro))
            return false;
        q.ligar(0, id);
        if (!q.proximaLinha(erro))
            return false;
        *n = q.inteiro(0);
        return true;
    }

    // Rows keep the report key; row keys are new (1, 2, ...), the other
    // never-copied columns are left empty, and employees point to the new
    // key of their declaration. The catalogue row keeps its own values.
    bool gravarTabela(const Tabela &t, qint64 registros, QString *erro)
    {
        const bool catalogo = t.tipo == TipoTabela::Catalogo;
        const bool rais1 = mesmoNome(t.nome, u"DadosRAIS1");
        const bool rais2 = mesmoNome(t.nome, u"DadosRAIS2");
        const int idxLink = rais2 ? t.indice(u"IdRAIS") : -1;
        const int idxRetificadora = catalogo && modo == ModoEntrega ? t.indice(u"RETIFICADORA") : -1;
        const bool chaveNova = !catalogo && t.colunas.first().tipo == TipoColuna::AutoInc;
        bool temAuto = false;
        for (const Coluna &c : t.colunas)
            temAuto = temAuto || c.tipo == TipoColuna::AutoInc;

        const int kDb = arquivo.novaEntrada(t.nome + QStringLiteral(".DB"));
        int kMb = -1;
        MontadorParadox m;
        bool ok = m.iniciar(t.nome, camposCopia(t), t.chavePrimariaNaCopia, registros,
                            temAuto && !catalogo ? registros : 0,
                            [&](QByteArray &&p) { ok = arquivo.acrescentar(kDb, std::move(p)) && ok; },
                            [&](QByteArray &&p) { ok = arquivo.acrescentar(kMb, std::move(p)) && ok; }, erro);
        if (!ok)
            return false;
        if (m.temArquivoMemorando())
            kMb = arquivo.novaEntrada(t.nome + QStringLiteral(".MB"));
        const int kPx = t.chavePrimariaNaCopia ? arquivo.novaEntrada(t.nome + QStringLiteral(".PX")) : -1;

        QList<bool> nunca;
        QList<int> emPartes;
        for (int i = 0; i < t.colunas.size(); ++i) {
            const Coluna &c = t.colunas[i];
            nunca << nuncaCopiada(t, c);
            if (!nunca.last() && (c.tipo == TipoColuna::Anexo || c.tipo == TipoColuna::Binario))
                emPartes << i;
        }
        ComandoEmMassa q;
        if (registros > 0) {
            if (!q.preparar(db, consulta(t, colunasGravacao(t, emPartes), true), erro))
                return false;
            q.ligar(0, id);
        }
        const int colunaRowid = int(t.colunas.size() + emPartes.size());
        BlobEmPartes blob;
        const MontadorParadox::LeitorBlob lerBlob = [&](qint64 deslocamento, char *destino, qint64 n, QString *e) {
            return blob.ler(deslocamento, destino, n, e);
        };
        QByteArray texto;
        qint64 linha = 0;
        QString falhaLeitura;
        while (registros > 0 && q.proximaLinha(&falhaLeitura)) {
            ++linha;
            m.novoRegistro();
            for (int i = 0; i < t.colunas.size(); ++i) {
                const Coluna &c = t.colunas[i];
                if (i == 0 && chaveNova) {
                    if (!m.inteiro(0, linha, erro))
                        return false;
                } else if (i == idxLink) {
                    if (!m.inteiro(i, novaDeclaracao.value(q.inteiro(i)), erro))
                        return false;
                } else if (i == idxRetificadora) {
                    if (!m.inteiro(i, retificadora, erro))
                        return false;
                } else if (nunca[i]) {
                    // The catalogue's key and an employee's other links stay as stored.
                    if ((catalogo || rais2) && !m.valor(i, q.valor(i), erro))
                        return false;
                } else if (const int x = int(t.colunas.size() + emPartes.indexOf(i));
                           x >= t.colunas.size() && q.tipo(x) != ComandoEmMassa::Tipo::Nulo) {
                    if (!blob.abrir(db, t.nome, c.nome, q.inteiro(colunaRowid), erro)
                        || !m.blob(i, blob.tamanho(), lerBlob, erro))
                        return false;
                } else if (!gravarCampo(t, c, q, i, m, int(linha), texto, erro)) {
                    return false;
                }
            }
            if (rais1)
                novaDeclaracao.insert(q.inteiro(t.indice(t.chave)), linha);
            if (!m.fecharRegistro(erro))
                return false;
            if (!ok)
                return falhaDoArquivo(erro);
            progresso.passo(passo);
        }
        if (!falhaLeitura.isEmpty()) {
            if (erro)
                *erro = falhaLeitura;
            return false;
        }
        QByteArray px;
        if (!m.concluir(&px, erro))
            return false;
        if (!ok || !arquivo.terminar(kDb) || (kMb >= 0 && !arquivo.terminar(kMb))
            || (kPx >= 0 && (!arquivo.acrescentar(kPx, px) || !arquivo.terminar(kPx))))
            return falhaDoArquivo(erro);
        return true;
    }

    // The archive writer stopped: its reason, after the common message.
    bool falhaDoArquivo(QString *erro)
    {
        QString motivo;
        arquivo.concluir(&motivo);
        if (erro)
            *erro = kMsgGravacao + QLatin1Char('\n') + motivo;
        return false;
    }
};

} // namespace

bool GravarArquivo(int modo, int idPrestacao, const QString &pastaDestino, int retificadora,
                   ResultadoGravacao *resultado, QString *erro, const ProgressoTransferencia &progresso,
                   const FinalizarArquivo &finalizar, Falha *tipo)
{
    QSqlDatabase db = Dados().db();
    ResumoPrestacao r;
    if (!Dados().qPrestacoesView(idPrestacao, r, erro))
        return false;
    const QString prefixo = modo == ModoEntrega ? QStringLiteral("pc") : QStringLiteral("bk");
    if (NomeArquivoDpc(prefixo, r.Ano, r.CNPJ, QStringLiteral("000000"), erro).isEmpty())
        return false;
    // A folder that cannot take the archive is told before any work.
    if (!PastaAceitaGravacao(pastaDestino, erro, tipo))
        return false;
    // Held until the work folder has been emptied at the end (`fim` below).
    const auto trava = TravarPastaTemporaria(erro, tipo);
    if (!trava)
        return false;
    // A delivery archive carries the answer; the report takes it only with
    // the archive's code, when the archive is made final (`finalizar`).
    const int retificadoraArquivo = modo == ModoEntrega ? retificadora : r.Retificadora.toInt();

    progresso.mostrar(QStringLiteral("Preparando os dados. Aguarde..."));
    if (!limparPastaTemporaria(erro))
        return false;
    FimTransferencia fim;
    const QString pasta = PastaTemporaria();

    // Code and signature file first: the archive is written as it is built.
    QString codigo, destino;
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        codigo = TDados::NovoCodigoAssinatura();
        destino = QDir(pastaDestino).filePath(NomeArquivoDpc(prefixo, r.Ano, r.CNPJ, codigo, erro));
        if (!QFileInfo::exists(destino))
            break;
    }
    Dados().strAssinatura = TDados::ModeloAssinatura();
    if (!Dados().PreencherAssinatura(modo, codigo, idPrestacao, retificadoraArquivo, erro))
        return false;
    // A backup carries the amending flag as the report holds it: empty while
    // never answered, so that a restore keeps it empty.
    if (modo == ModoBackup && r.Retificadora.isNull())
        DefinirValorLista(&Dados().strAssinatura, QStringLiteral("Retificadora"), QString());
    const QByteArray assinatura = GravarListaIni(Dados().strAssinatura);

    // Written straight into the destination folder under a temporary name:
    // the final name is given by a rename in that folder once the archive is
    // whole and read back.
    const QString temporario = NomeTemporarioDe(destino);
    // What a stopped earlier backup or delivery left in this folder under
    // its temporary name goes (a whole archive no report knows of).
    RemoverTemporariosDeixados(QFileInfo(destino).absolutePath(), {QStringLiteral("pc*.dpc"), QStringLiteral("bk*.dpc")});
    // A failure names the archive the user asked for, not its temporary
    // name, and says what to do.
    struct MensagemNoDestino {
        QString *erro;
        QString temporario, destino;
        bool feito = false;
        ~MensagemNoDestino()
        {
            if (feito || !erro)
                return;
            for (const QString &t : {temporario + QStringLiteral(".parcial"), temporario})
                erro->replace(QDir::toNativeSeparators(t), QDir::toNativeSeparators(destino));
            // Advice on the disk only for a failure that does not already
            // say what to do (another program holding the database or the
            // work folder asks to wait and try again).
            static const char *const kJaDiz[] = {"Verifique", "grave", "tente novamente", "tente de novo", "Aguarde",
                                                 "Espere"};
            if (std::none_of(std::begin(kJaDiz), std::end(kJaDiz), [this](const char *t) {
                    return erro->contains(QString::fromUtf8(t), Qt::CaseInsensitive);
                }))
                *erro += QStringLiteral("\nVerifique se o disco não está cheio e se a pasta pode ser gravada, e grave "
                                        "de novo.");
        }
    } mensagem{erro, temporario, destino};
    GravadorDpc arquivo;
    arquivo.definirPastaRascunho(pasta);
    QString motivo;
    if (!arquivo.abrir(temporario, SenhaArquivos(), &motivo)) {
        if (erro)
            *erro = kMsgGravacao + QLatin1Char('\n') + motivo;
        return false;
    }
    Gravacao g{db, idPrestacao, modo, retificadora, progresso, 0, arquivo, {}};

    // Entries in the order of their names, each table's files together; the
    // rows are read in one read transaction, so counts and rows agree.
    progresso.mostrar(QStringLiteral("Copiando os dados. Aguarde..."));
    const bool ok = EmTransacao(db, [&](QString *e) {
        // The copy database also has tables the copy leaves empty
        // (OutrasDotacao): only the catalogue, the copied tables and the
        // employees carry rows.
        const QStringList comLinhas = QStringList{QStringLiteral("Prestacoes"), QStringLiteral("DadosRAIS2")}
                                      + Esquema::OrdemCopia();
        QHash<QString, qint64> registros;
        qint64 total = 1;
        for (const Tabela &t : Esquema::Tabelas()) {
            if (!t.naCopia)
                continue;
            qint64 n = 0;
            if (comLinhas.contains(t.nome, Qt::CaseInsensitive) && !g.contar(t, &n, e))
                return false;
            if (t.tipo == TipoTabela::Catalogo && n == 0) {
                if (e)
                    *e = QStringLiteral("Prestação não encontrada.");
                return false;
            }
            registros.insert(t.nome, n);
            if (t.tipo != TipoTabela::Catalogo)
                total += n;
        }
        g.passo = 95.0 / double(total);
        QStringList nomes{QStringLiteral("Zelpa.sgn")};
        for (auto it = registros.cbegin(); it != registros.cend(); ++it)
            nomes << it.key() + QStringLiteral(".DB");
        std::sort(nomes.begin(), nomes.end());
        for (const QString &nome : std::as_const(nomes)) {
            if (nome == QLatin1String("Zelpa.sgn")) {
                const int k = arquivo.novaEntrada(nome);
                if (!arquivo.acrescentar(k, assinatura) || !arquivo.terminar(k))
                    return g.falhaDoArquivo(e);
                continue;
            }
            const Tabela &t = Esquema::Obter(nome.chopped(3));
            progresso.mostrar(t.nome);
            if (!g.gravarTabela(t, registros.value(t.nome), e))
                return false;
        }
        return true;
    }, erro);
    if (!ok)
        return false;
    progresso.mostrar(QStringLiteral("Criando um arquivo compactado com os dados. Aguarde..."));
    if (!arquivo.concluir(&motivo)) {
        if (erro)
            *erro = kMsgGravacao + QLatin1Char('\n') + motivo;
        return false;
    }
    progresso.passo(5);
    progresso.mostrar(QStringLiteral("Transferindo o arquivo compactado para o disquete. Aguarde..."));
    const QString msgDestino = QStringLiteral(
        "Não foi possível gravar o arquivo %1. Verifique se o disco não está cheio ou se o Relatório de "
        "Atividades está muito grande.").arg(destino);
    const bool feito = finalizar ? finalizar(temporario, destino, codigo, &motivo)
                                 : TornarArquivoFinal(temporario, destino, false, &motivo);
    if (!feito) {
        QFile::remove(temporario);
        if (erro)
            *erro = finalizar ? motivo : msgDestino + QLatin1Char('\n') + motivo;
        return false;
    }
    progresso.passo(4);
    mensagem.feito = true;
    if (resultado) {
        resultado->arquivo = destino;
        resultado->codigo = codigo;
    }
    return true;
}

// --- reading ------------------------------------------------------------------------

namespace {

// A value of the archive that its working column could not take as it was.
struct ValorDescartado {
    QString tabela, coluna;
    int linha = 0;          // record of the archive table, from 1
    QString original;
    bool cortado = false;   // a text cut to the column's width; otherwise left empty

    QString Texto() const
    {
        return QStringLiteral("%1, coluna %2, linha %3: \"%4\" (%5)")
            .arg(tabela, coluna).arg(linha).arg(original,
                 cortado ? QStringLiteral("cortado no tamanho da coluna") : QStringLiteral("ficou vazio"));
    }
};

// A blob at least this large is written into its row in pieces.
constexpr qsizetype kBlobEmPartes = qsizetype(64) << 10;

struct Leitura {
    QSqlDatabase db;
    int modo;
    int idDestino = -1;
    QSet<QString> colunasAnoAnterior;
    const ProgressoTransferencia &progresso;
    double passo = 0;
    QList<ValorDescartado> descartados;

    // The working value of an archive value; what could not be kept is listed.
    QVariant atribuir(const Tabela &t, const Coluna &c, const QVariant &v, int linha)
    {
        QVariant saida;
        const Atribuicao a = doParadox(c, v, saida);
        if (a != Atribuicao::Feita)
            descartados.append({t.nome, c.nome, linha, textoDoValor(v), a == Atribuicao::Cortada});
        return saida;
    }

    bool colunaCopiada(const Tabela &t, const Coluna &c) const
    {
        if (nuncaCopiada(t, c))
            return false;
        return modo != ModoRecuperacao || colunasAnoAnterior.contains(c.nome.toUpper());
    }

    // An insert prepared once per table: which archive field feeds each
    // working column, in bind order.
    struct Insercao {
        const Tabela *t = nullptr;
        QList<const Coluna *> colunas;
        QList<int> origem;        // archive field; -1: a fixed value; -2: next year's forecast
        QList<int> previsao;      // for -2: the archive field of the forecast (-1: none)
        QStringList fixos;        // for -1: name in the fixed values
        // The fixed values as bound (by bind position), converted once for
        // the map they came from: rows given the same map reuse them.
        QVariantMap fixosConvertidos;
        QList<QVariant> valoresFixos;
        ComandoEmMassa q;
        // Where each bound column lies in the row as SQLite stores it, and
        // the stored columns with a default value (by stored position).
        QList<int> posicaoNaLinha;
        QList<bool> temPadrao;
        // Per bound column, for the row being inserted: whether its value
        // takes no bytes in the stored row (NULL, 0 or 1, a large blob).
        std::vector<bool> semBytes;   // written for every value: no shared list to detach
        // Per bound column: a text converted to UTF-8, bound in place until
        // the row is inserted (the buffer is kept from row to row).
        QList<QByteArray> textos;
        // Large blobs of the row being inserted: bound empty, written after
        // the insert from where they lie in the archive's file.
        struct BlobPendente {
            const Coluna *coluna;
            int campo;
            QByteArrayView bytes;
            int posicao;   // bind position
        };
        QList<BlobPendente> blobs;

        // Binds the row's large blobs empty. One that only empty values
        // follow in the stored row stays a zero blob SQLite never allocates;
        // the others are built into the row (see ligarBlobVazio).
        void ligarBlobs()
        {
            if (blobs.isEmpty())
                return;
            QList<bool> depoisVazio(temPadrao.size() + 1, true);   // by stored position: all after it are empty
            QList<bool> vazio(temPadrao.size());
            for (int p = 0; p < temPadrao.size(); ++p)
                vazio[p] = !temPadrao[p];
            for (int k = 0; k < posicaoNaLinha.size(); ++k)
                if (posicaoNaLinha[k] >= 0)
                    vazio[posicaoNaLinha[k]] = semBytes[size_t(k)];
            for (int p = int(vazio.size()) - 1; p >= 0; --p)
                depoisVazio[p] = depoisVazio[p + 1] && vazio[p];
            for (const BlobPendente &b : std::as_const(blobs)) {
                const int p = posicaoNaLinha[b.posicao];
                q.ligarBlobVazio(b.posicao, b.bytes.size(), p >= 0 && depoisVazio[p + 1]);
            }
        }
    };

    bool preparar(Insercao &ins, const Tabela &t, const TabelaParadox &arq, const QStringList &fixos,
                  QString *erro) const
    {
        ins = Insercao();
        ins.t = &t;
        auto ehFixa = [&](const Coluna &c) { return fixos.contains(c.nome, Qt::CaseInsensitive); };
        auto indiceArquivo = [&](QStringView nome) {
            for (int i = 0; i < arq.campos.size(); ++i)
                if (mesmoNome(arq.campos[i].nome, nome))
                    return i;
            return -1;
        };
        for (int i = 0; i < arq.campos.size(); ++i) {
            const Coluna *c = t.coluna(arq.campos[i].nome);
            if (!c || !colunaCopiada(t, *c) || ehFixa(*c) || ins.colunas.contains(c))
                continue;
            ins.colunas << c;
            ins.origem << i;
            ins.previsao << -1;
            ins.fixos << QString();
        }
        if (modo == ModoRecuperacao) {
            // Last year's forecast for the next year becomes this year's budget.
            for (const auto &[ant, prox] : {std::pair{u"ReceitasPrevistasAnt", u"ReceitasPrevistasProx"},
                                            std::pair{u"DespesasPrevistasAnt", u"DespesasPrevistasProx"}}) {
                const Coluna *c = t.coluna(ant);
                if (!c)
                    continue;
                int k = int(ins.colunas.indexOf(c));
                if (k < 0) {
                    ins.colunas << c;
                    ins.origem << -2;
                    ins.previsao << -1;
                    ins.fixos << QString();
                    k = int(ins.colunas.size() - 1);
                }
                ins.origem[k] = -2;
                ins.previsao[k] = indiceArquivo(prox);
            }
        }
        for (const QString &f : fixos) {
            const Coluna *c = t.coluna(f);
            if (!c)
                continue;
            ins.colunas << c;
            ins.origem << -1;
            ins.previsao << -1;
            ins.fixos << f;
        }
        QStringList nomes;
        for (const Coluna *c : std::as_const(ins.colunas))
            nomes << QLatin1Char('"') + c->nome + QLatin1Char('"');
        const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                .arg(t.nome, nomes.join(u','), QStringList(nomes.size(), QStringLiteral("?")).join(u','));
        QString motivo;
        ComandoEmMassa colunas;   // the stored order of the table's columns
        if (!colunas.preparar(db, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?1)"), &motivo)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível copiar a tabela %1: %2").arg(t.nome, motivo);
            return false;
        }
        colunas.ligar(0, t.nome);
        ins.posicaoNaLinha = QList<int>(ins.colunas.size(), -1);
        while (colunas.proximaLinha(&motivo)) {
            const int p = int(ins.temPadrao.size());
            ins.temPadrao << (colunas.tipo(1) != ComandoEmMassa::Tipo::Nulo);
            const QByteArrayView nome = colunas.bytes(0);
            for (int k = 0; k < ins.colunas.size(); ++k)
                if (mesmoNome(ins.colunas[k]->nome, QString::fromUtf8(nome.data(), nome.size())))
                    ins.posicaoNaLinha[k] = p;
        }
        ins.semBytes.assign(size_t(ins.colunas.size()), false);
        ins.textos = QList<QByteArray>(ins.colunas.size());
        if (!ins.q.preparar(db, sql, &motivo)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível copiar a tabela %1: %2").arg(t.nome, motivo);
            return false;
        }
        return true;
    }

    // A value through QVariant at bind position k.
    static void ligarValor(Insercao &ins, int k, const QVariant &v)
    {
        ins.semBytes[size_t(k)] = v.isNull();
        ins.q.ligar(k, v);
    }

    // Archive field `i` of a row as read into values: through atribuir.
    void ligar(Insercao &ins, int k, const Coluna &c, const QVariantList &linha, int i, int numero)
    {
        ligarValor(ins, k, i < linha.size() ? atribuir(*ins.t, c, linha[i], numero) : QVariant());
    }

    // Archive field `i` of a record: the usual values (whole numbers, reals,
    // texts that fit their column) go from the record's bytes straight into
    // the insert; anything else takes the checked way of atribuir.
    void ligar(Insercao &ins, int k, const Coluna &c, const RegistroParadox &r, int i, int numero)
    {
        if (r.nulo(i)) {
            ins.semBytes[size_t(k)] = true;
            ins.q.ligarNulo(k);
            return;
        }
        ins.semBytes[size_t(k)] = false;
        const char tipo = r.tipo(i);
        switch (c.tipo) {
        case TipoColuna::AutoInc:
        case TipoColuna::Inteiro:
        case TipoColuna::Pequeno:
            if (tipo == 'S' || tipo == 'I' || tipo == '+') {
                const qint64 n = r.inteiro(i);
                if (n <= c.maiorInteiro() && n >= -c.maiorInteiro()) {
                    ins.semBytes[size_t(k)] = n == 0 || n == 1;   // stored by its type alone
                    ins.q.ligarInteiro(k, n);
                    return;
                }
            }
            break;
        case TipoColuna::Real:
            if (tipo == 'N' || tipo == '$') {
                const double d = r.real(i);
                if (std::isfinite(d)) {
                    ins.q.ligarReal(k, d);
                    return;
                }
            }
            break;
        case TipoColuna::Data:
            if (tipo == 'D') {
                // As the working column stores it: "yyyy-MM-dd".
                int a = 0, mes = 0, dia = 0;
                if (const QDate d = r.data(i); d.isValid())
                    d.getDate(&a, &mes, &dia);
                if (a >= 1 && a <= 9999) {
                    QByteArray &texto = ins.textos[k];
                    if (texto.size() < 10)
                        texto.resize(16);
                    char *b = texto.data();
                    for (int j = 3; j >= 0; --j, a /= 10)
                        b[j] = char('0' + a % 10);
                    b[4] = b[7] = '-';
                    b[5] = char('0' + mes / 10);
                    b[6] = char('0' + mes % 10);
                    b[8] = char('0' + dia / 10);
                    b[9] = char('0' + dia % 10);
                    ins.q.ligarUtf8(k, QByteArrayView(b, 10));
                    return;
                }
            }
            break;
        case TipoColuna::Anexo:
        case TipoColuna::Binario:
            // Stored as the archive holds them (a memo's Windows-1252 bytes too).
            if (tipo == 'B' || tipo == 'F' || tipo == 'M') {
                const QByteArrayView b = r.blob(i);
                if (b.size() >= kBlobEmPartes) {
                    // bound once the whole row is known (Insercao::ligarBlobs)
                    ins.semBytes[size_t(k)] = true;
                    ins.blobs.append({&c, i, b, k});
                    return;
                }
            }
            break;
        case TipoColuna::Texto:
        case TipoColuna::Memo:
            if (tipo == 'A' || tipo == 'M') {
                // One character per byte: the width counts either. A memo
                // as large as an attachment takes the checked way.
                const QByteArrayView b = tipo == 'A' ? r.alfa(i) : r.blob(i);
                if (!b.isEmpty() && b.size() < kBlobEmPartes
                    && (c.tipo != TipoColuna::Texto || c.largura <= 0 || b.size() <= c.largura)) {
                    const bool ascii = std::all_of(b.begin(), b.end(), [](char ch) { return uchar(ch) < 0x80; });
                    if (ascii) {
                        ins.q.ligarUtf8(k, b);   // the record stays mapped until the row is inserted
                        return;
                    }
                    QByteArray &texto = ins.textos[k];
                    if (texto.size() < 3 * b.size())
                        texto.resize(std::max<qsizetype>(3 * b.size(), 256));
                    ins.q.ligarUtf8(k, QByteArrayView(texto.constData(), Win1252ParaUtf8(b, texto.data())));
                    return;
                }
            }
            break;
        default:
            break;
        }
        ligarValor(ins, k, atribuir(*ins.t, c, r.valor(i), numero));
    }

    // Inserts one archive row (record `numero`, from 1) through a prepared insert.
    template <typename Linha>
    bool inserir(Insercao &ins, const Linha &linha, int numero, const QVariantMap &fixos, qint64 *chave,
                 QString *erro)
    {
        const Tabela &t = *ins.t;
        ins.blobs.clear();
        for (int k = 0; k < ins.colunas.size(); ++k) {
            const Coluna &c = *ins.colunas[k];
            const int i = ins.origem[k];
            if (i >= 0) {
                ligar(ins, k, c, linha, i, numero);
            } else if (i == -2) {
                const int j = ins.previsao[k];
                if (j >= 0)
                    ligar(ins, k, c, linha, j, numero);
                else
                    ligarValor(ins, k, QVariant());
            } else {
                if (!ins.fixosConvertidos.isSharedWith(fixos) || ins.valoresFixos.size() != ins.colunas.size()) {
                    ins.fixosConvertidos = fixos;
                    ins.valoresFixos = QList<QVariant>(ins.colunas.size());
                    for (int j = 0; j < ins.colunas.size(); ++j)
                        if (ins.origem[j] == -1)
                            ins.valoresFixos[j] = ValorParaGravar(*ins.colunas[j], fixos.value(ins.fixos[j]));
                }
                ligarValor(ins, k, ins.valoresFixos.at(k));
            }
        }
        ins.ligarBlobs();
        QString motivo;
        if (!ins.q.executar(&motivo)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível copiar uma linha da tabela %1: %2").arg(t.nome, motivo);
            return false;
        }
        if (chave)
            *chave = ins.q.ultimaChave();
        if constexpr (std::is_same_v<Linha, RegistroParadox>) {
            // One attachment at a time, in pieces, each piece's pages let go
            // once written.
            const qint64 linhaInserida = ins.q.ultimaChave();
            for (const Insercao::BlobPendente &b : std::as_const(ins.blobs)) {
                if (!ins.q.gravarBlobEmPartes(t.nome, b.coluna->nome, linhaInserida, b.bytes, &motivo,
                                              [&](QByteArrayView parte) { linha.soltar(b.campo, parte); })) {
                    if (erro)
                        *erro = QStringLiteral("Não foi possível copiar uma linha da tabela %1: %2").arg(t.nome, motivo);
                    ins.blobs.clear();
                    return false;
                }
                linha.soltar(b.campo);
            }
            ins.blobs.clear();
        }
        progresso.passo(passo);
        return true;
    }
};

// A field of an archive table, looked up by name once.
struct CampoArquivo {
    int indice = -1;
    CampoArquivo(const TabelaParadox &t, QStringView nome)
    {
        for (int i = 0; i < t.campos.size() && indice < 0; ++i)
            if (mesmoNome(t.campos[i].nome, nome))
                indice = i;
    }
    QVariant operator()(const QVariantList &linha) const
    {
        return indice >= 0 && indice < linha.size() ? linha[indice] : QVariant();
    }
    QVariant operator()(const RegistroParadox &r) const { return indice >= 0 ? r.valor(indice) : QVariant(); }
};

QVariant campo(const TabelaParadox &t, const QVariantList &linha, QStringView nome)
{
    return CampoArquivo(t, nome)(linha);
}

// A table of the unpacked archive read record by record (`receptor`), or
// its header only (no receptor). *existe is false when the archive has no
// such table. A damaged table gives the extraction message; a failure of the
// receptor its own.
bool lerTabelaArquivo(const QString &pasta, const QString &nome, TabelaParadox *t, bool *existe, QString *erro,
                      const ReceptorRegistroParadox &receptor = {})
{
    // The unpacked files are named as the layout spells its tables: looked
    // up by that spelling, the name is found at once.
    const Tabela *conhecida = Esquema::Procurar(nome);
    const QString arquivo = LocalizarArquivoTabela(pasta, conhecida ? conhecida->nome : nome, QStringLiteral(".DB"));
    *existe = !arquivo.isEmpty();
    if (!*existe)
        return true;
    bool falhaReceptor = false;
    const ReceptorRegistroParadox repasse = [&](const RegistroParadox &r, QString *e) {
        falhaReceptor = !receptor(r, e);
        return !falhaReceptor;
    };
    QString e;
    const bool ok = receptor ? LerTabelaParadoxPorRegistro(arquivo, t, repasse, &e) : LerCabecalhoParadox(arquivo, t, &e);
    if (!ok && erro)
        *erro = falhaReceptor ? e : kMsgExtracao + QLatin1Char('\n') + e;
    return ok;
}

bool completarGrades(QSqlDatabase db, int id, int anoPlano, QString *erro)
{
    // Every plan account and every benefit question gets its row.
    return Executar(db, QStringLiteral(
        "INSERT INTO ContasDemonstrativos (IdPrestacao, IdConta, Valor, ValorAnterior) "
        // The report's accounts gathered once (NOT IN of a list made once),
        // not searched again for every plan account.
        "SELECT :id, p.IdConta, 0, 0 FROM PlanoDemonstrativos p WHERE p.Ano = :ano AND (p.IdConta IS NULL OR "
        "p.IdConta NOT IN (SELECT trim(c.IdConta) FROM ContasDemonstrativos c WHERE c.IdPrestacao = :id2 "
        "AND c.IdConta IS NOT NULL)) "
        "ORDER BY p.Sequencia, p.IdConta"),
        {{QStringLiteral("id"), id}, {QStringLiteral("id2"), id}, {QStringLiteral("ano"), anoPlano}}, erro)
        && Executar(db, QStringLiteral(
        "INSERT INTO ContasRecursosHumanos (IdPrestacao, IdQuestao) "
        "SELECT :id, q.IdQuestao FROM PlanoRecursosHumanos q WHERE NOT EXISTS "
        "(SELECT 1 FROM ContasRecursosHumanos c WHERE c.IdPrestacao = :id2 AND c.IdQuestao = q.IdQuestao) "
        "ORDER BY q.IdQuestao"),
        {{QStringLiteral("id"), id}, {QStringLiteral("id2"), id}}, erro);
}

bool ajustarContasAnoAnterior(QSqlDatabase db, int id, int anoBase, QString *erro)
{
    const QVariantMap p{{QStringLiteral("IdPrestacao"), id}};
    if (anoBase > 2013) {
        const auto r = LerLinhas(db, QStringLiteral(
            "SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = :IdPrestacao AND IdConta = '06.08.01.01'"), p);
        const double v = r.isEmpty() ? 0.0 : r.first().value(0).toDouble();
        return Executar(db, QStringLiteral("UPDATE ContasDemonstrativos SET VALORANOANT = VALOR, VALOR = 0 "
                                           "WHERE IdPrestacao = :IdPrestacao"), p, erro)
               && Executar(db, QStringLiteral("UPDATE ContasDemonstrativos SET VALOR = :v WHERE "
                                              "IdPrestacao = :IdPrestacao AND IdConta = '06.01.01.01'"),
                           {{QStringLiteral("v"), v}, {QStringLiteral("IdPrestacao"), id}}, erro);
    }
    return Executar(db, QStringLiteral("DELETE FROM ContasDemonstrativos WHERE IdPrestacao = :IdPrestacao"), p, erro)
           && InserirContasDemonstrativos(db, id, AnoPlanoContas(anoBase), erro);
}

} // namespace

int LerArquivo(int modo, const QString &arquivo, QString *erro, const ProgressoTransferencia &progresso,
               QStringList *avisos, Falha *tipo)
{
    if (tipo)
        *tipo = Falha::Outra;
    QSqlDatabase db = Dados().db();
    if (avisos)
        avisos->clear();
    if (!QFileInfo(arquivo).isFile()) {
        if (erro)
            *erro = QStringLiteral("Arquivo não encontrado: %1").arg(arquivo);
        if (tipo)
            *tipo = Falha::NaoEncontrado;
        return -1;
    }
    const auto trava = TravarPastaTemporaria(erro, tipo);
    if (!trava)
        return -1;
    progresso.mostrar(QStringLiteral("Preparando os dados. Aguarde..."));
    if (!limparPastaTemporaria(erro))
        return -1;
    FimTransferencia fim;
    const QString pasta = PastaTemporaria();

    QString motivo;
    QStringList ignorados;
    // A recovery unpacks only the tables it carries: the employees and the
    // attached documents it leaves behind are never read.
    const QStringList conhecidos = NomesArquivoPrestacao();
    const QStringList extrair = modo == ModoRecuperacao
                                    ? NomesPermitidosDpc(QStringList{QStringLiteral("Prestacoes")} + TabelasAnoAnterior())
                                    : conhecidos;
    if (!ExtrairArquivoDpc(arquivo, SenhaArquivos(), pasta, extrair, nullptr, &motivo, {}, &ignorados)) {
        if (erro)
            *erro = kMsgExtracao + QLatin1Char('\n') + motivo;
        if (tipo)
            *tipo = Falha::Danificado;
        return -1;
    }
    ignorados.removeIf([&](const QString &n) { return conhecidos.contains(n, Qt::CaseInsensitive); });

    // The signature of this archive only: nothing carried over from an earlier one.
    Dados().strAssinatura = TDados::ModeloAssinatura();
    QString retificadora;
    const QString sgn = LocalizarArquivoTabela(pasta, QStringLiteral("Zelpa"), QStringLiteral(".sgn"));
    if (!sgn.isEmpty()) {
        QStringList lista;
        if (LerArquivoLista(sgn, &lista, nullptr)) {
            Dados().strAssinatura = lista;
            retificadora = ValorLista(lista, QStringLiteral("Retificadora")).trimmed();
        }
    }

    // The catalogue's first row; the headers of every table (tables are read
    // record by record while copying, never held whole).
    bool existe = false;
    TabelaParadox catalogo;
    QVariantList linhaCat;
    bool temLinha = false;
    if (!lerTabelaArquivo(pasta, QStringLiteral("Prestacoes"), &catalogo, &existe, erro,
                          [&](const RegistroParadox &r, QString *) {
                              if (!temLinha)
                                  for (int i = 0; i < catalogo.campos.size(); ++i)
                                      linhaCat.append(r.valor(i));
                              temLinha = true;
                              return true;
                          }))
        return -1;
    if (!existe || !temLinha) {
        if (erro)
            *erro = kMsgExtracao;
        return -1;
    }
    const QVariant anoLido = campo(catalogo, linhaCat, u"ANO");
    const int anoArquivo = anoLido.toInt();
    const int anoNovo = modo == ModoRecuperacao ? anoArquivo + 1 : anoArquivo;
    if (anoLido.isNull() || anoNovo < 2000 || anoNovo > AnoBaseMaximo()) {
        if (erro) {
            const QString aceitos = QStringLiteral("O programa aceita prestações de contas dos anos-base de 2000 a %1.")
                                        .arg(AnoBaseMaximo());
            if (anoLido.isNull())
                *erro = kMsgExtracao + QStringLiteral("\nO arquivo não informa o ano-base da prestação de contas.");
            else if (modo == ModoRecuperacao)
                *erro = QStringLiteral("O arquivo é do ano-base %1; a recuperação criaria a prestação de contas "
                                       "do ano-base %2. %3").arg(anoArquivo).arg(anoNovo).arg(aceitos);
            else
                *erro = QStringLiteral("O arquivo é do ano-base %1. %2").arg(anoArquivo).arg(aceitos);
        }
        return -1;
    }

    QHash<QString, TabelaParadox> cabecalhos;
    qint64 total = 1;
    for (const QString &nome : Esquema::OrdemCopia() + QStringList{QStringLiteral("DadosRAIS2")}) {
        TabelaParadox t;
        if (!lerTabelaArquivo(pasta, nome, &t, &existe, erro))
            return -1;
        if (existe) {
            total += t.registros;
            cabecalhos.insert(nome.toUpper(), t);
        }
    }
    // The whole archive within what one table may hold: far above a real
    // report, so that a crafted archive cannot fill the disk table by table.
    if (total > kMaximoRegistrosParadox) {
        if (erro)
            *erro = kMsgExtracao + QStringLiteral("\nO arquivo tem %1 registros; o máximo aceito é %2.")
                                       .arg(total - 1).arg(kMaximoRegistrosParadox);
        return -1;
    }

    const Tabela &tp = Esquema::Obter(u"Prestacoes");
    const int anoPlano = AnoPlanoContas(anoNovo);
    const QSet<QString> plano = contasDoPlano(db, anoPlano);

    Leitura l{db, modo, -1, {}, progresso, 95.0 / double(total), {}};
    for (const QString &c : ColunasAnoAnterior())
        l.colunasAnoAnterior.insert(c.toUpper());

    progresso.mostrar(QStringLiteral("Copiando os dados. Aguarde..."));
    const bool ok = EmTransacao(db, [&](QString *e) {
        // The catalogue row: every column but the key.
        QVariantMap valores;
        for (int i = 0; i < catalogo.campos.size() && i < linhaCat.size(); ++i) {
            const Coluna *c = tp.coluna(catalogo.campos[i].nome);
            if (!c || c->tipo == TipoColuna::AutoInc)
                continue;
            valores.insert(c->nome, l.atribuir(tp, *c, linhaCat[i], 1));
        }
        if (modo == ModoRecuperacao) {
            valores.insert(QStringLiteral("Recuperacao"), 1);
            valores.insert(QStringLiteral("ANO"), anoNovo);
            valores.insert(QStringLiteral("RETIFICADORA"), 0);
            valores.insert(QStringLiteral("ASSINATURA"), QVariant());
        } else if (bool inteiro = false; !retificadora.isEmpty() && (retificadora.toInt(&inteiro), inteiro)) {
            valores.insert(QStringLiteral("RETIFICADORA"), retificadora.toInt());
        }
        qint64 chave = -1;
        if (!InserirLinha(db, tp, valores, &chave, e))
            return false;
        l.idDestino = int(chave);
        const QVariantMap fixos{{QStringLiteral("IdPrestacao"), l.idDestino}};

        // Declarations by their key in the archive, or by CNPJ when the
        // archive gives them none: the employees follow them.
        QHash<int, qint64> declaracaoPorChave;
        QHash<QString, qint64> declaracaoPorCnpj;
        for (const QString &nome : Esquema::OrdemCopia()) {
            const auto it = cabecalhos.constFind(nome.toUpper());
            if (it == cabecalhos.cend())
                continue;   // an archive of an older version without this table
            if (modo == ModoRecuperacao && !TabelasAnoAnterior().contains(nome, Qt::CaseInsensitive))
                continue;
            const Tabela &t = Esquema::Obter(nome);
            progresso.mostrar(t.nome);
            const TabelaParadox &arq = *it;
            const bool contas = mesmoNome(t.nome, u"ContasDemonstrativos");
            const bool rais1 = mesmoNome(t.nome, u"DadosRAIS1");
            const bool unica = t.tipo == TipoTabela::LinhaUnica;
            Leitura::Insercao ins;
            if (!l.preparar(ins, t, arq, {QStringLiteral("IdPrestacao")}, e))
                return false;
            // Rows with no column the program knows would add nothing but
            // empty rows; a single-row table gets its row all the same.
            if (!unica && std::all_of(ins.origem.cbegin(), ins.origem.cend(), [](int i) { return i == -1; }))
                continue;
            const CampoArquivo idConta(arq, u"IDCONTA"), idRais(arq, u"IdRais"), cnpj(arq, u"CNPJ");
            int numero = 0;
            TabelaParadox lida;
            bool lidaExiste = false;
            if (!lerTabelaArquivo(pasta, nome, &lida, &lidaExiste, e, [&](const RegistroParadox &linha, QString *e2) {
                    ++numero;
                    if (unica && numero > 1)
                        return true;   // one row per report
                    if (contas && !plano.contains(idConta(linha).toString().trimmed()))
                        return true;
                    qint64 nova = -1;
                    if (!l.inserir(ins, linha, numero, fixos, &nova, e2))
                        return false;
                    if (rais1) {
                        const int chaveAntiga = idRais(linha).toInt();
                        if (chaveAntiga > 0)
                            declaracaoPorChave.insert(chaveAntiga, nova);
                        else if (const QString c = cnpj(linha).toString(); !declaracaoPorCnpj.contains(c))
                            declaracaoPorCnpj.insert(c, nova);
                    }
                    return true;
                }))
                return false;
        }

        // Employees, each to the new key of its declaration; one without a
        // copied declaration is dropped.
        const auto emp = cabecalhos.constFind(QStringLiteral("DADOSRAIS2"));
        if (emp != cabecalhos.cend() && (!declaracaoPorChave.isEmpty() || !declaracaoPorCnpj.isEmpty())) {
            progresso.mostrar(QStringLiteral("DadosRAIS2"));
            Leitura::Insercao ins;
            if (!l.preparar(ins, Esquema::Obter(u"DadosRAIS2"), *emp,
                            {QStringLiteral("IdPrestacao"), QStringLiteral("IdRAIS")}, e))
                return false;
            const CampoArquivo idRais(*emp, u"IdRAIS"), cnpj(*emp, u"CNPJ");
            int numero = 0;
            TabelaParadox lida;
            bool lidaExiste = false;
            if (!lerTabelaArquivo(pasta, QStringLiteral("DadosRAIS2"), &lida, &lidaExiste, e,
                                  [&, fixos2 = QVariantMap(), declaracaoAnterior = qint64(-1)](
                                      const RegistroParadox &linha, QString *e2) mutable {
                    ++numero;
                    qint64 declaracao = declaracaoPorChave.value(idRais(linha).toInt(), -1);
                    if (declaracao < 0)
                        declaracao = declaracaoPorCnpj.value(cnpj(linha).toString(), -1);
                    if (declaracao < 0)
                        return true;
                    // Employees come by declaration: the map changes with it.
                    if (declaracao != declaracaoAnterior || fixos2.isEmpty()) {
                        fixos2 = QVariantMap{{QStringLiteral("IdPrestacao"), l.idDestino},
                                             {QStringLiteral("IdRAIS"), declaracao}};
                        declaracaoAnterior = declaracao;
                    }
                    return l.inserir(ins, linha, numero, fixos2, nullptr, e2);
                }))
                return false;
        }
        if (!completarGrades(db, l.idDestino, anoPlano, e) || !ConverterClassificacoesAntigas(db, l.idDestino, e))
            return false;
        if (modo == ModoRecuperacao && !ajustarContasAnoAnterior(db, l.idDestino, anoNovo, e))
            return false;
        // Every row of the new report is in the working database (still
        // inside the transaction).
        return true;
    }, erro);
    progresso.mostrar(QStringLiteral("Copiados os dados em uma pasta temporária."));
    if (!ok)
        return -1;

    QStringList lista;
    if (!l.descartados.isEmpty()) {
        lista << QStringLiteral("Valores do arquivo que não cabem na coluna e ficaram vazios ou foram cortados:");
        for (const ValorDescartado &d : std::as_const(l.descartados))
            lista << QStringLiteral("  ") + d.Texto();
    }
    if (!ignorados.isEmpty()) {
        lista << QStringLiteral("Arquivos de nome desconhecido, deixados de lado:");
        for (const QString &n : std::as_const(ignorados))
            lista << QStringLiteral("  ") + n;
    }
    fim.resultado = lista;
    if (avisos)
        *avisos = lista;
    if (modo == ModoRestauracao)
        RegistrarRestauracao(Programa().PastaDados, l.idDestino, QDate::currentDate());
    return l.idDestino;
}
