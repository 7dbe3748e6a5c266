#include "transfer/copia.h"

#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "store/demonstrativos.h"
#include "store/totais.h"
#include "text/texto.h"
#include "transfer/arquivo_dpc.h"
#include "text/lista_ini.h"
#include "transfer/paradox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
        case TipoColuna::MemoFormatado: f.tipo = 'F'; break;
        case TipoColuna::Binario: f.tipo = 'B'; break;
        }
        campos.append(f);
    }
    return campos;
}

QVariant paraParadox(const Coluna &c, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: return v.toInt();
    case TipoColuna::Real: return v.toDouble();
    case TipoColuna::Data: return ValorLido(c, v).toDate();
    case TipoColuna::DataHora: return ValorLido(c, v).toDateTime();
    case TipoColuna::Texto:
    case TipoColuna::Memo: return v.toString();
    case TipoColuna::MemoFormatado:
    case TipoColuna::Binario: return v.toByteArray();
    }
    return v;
}

// A value read from an archive, as the working column takes it; false when
// it cannot be (a text where a number belongs, a broken date...).
bool doParadox(const Coluna &c, const QVariant &v, QVariant &saida)
{
    saida = QVariant();
    if (v.isNull())
        return true;
    const int tipo = v.metaType().id();
    bool ok = true;
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno:
        if (tipo == QMetaType::Double) {
            const double d = v.toDouble();
            ok = std::isfinite(d) && d == std::floor(d);
            saida = qint64(d);
        } else if (tipo == QMetaType::Bool) {
            saida = v.toBool() ? 1 : 0;
        } else {
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            saida = n;
        }
        break;
    case TipoColuna::Real: {
        const double d = v.toDouble(&ok);
        ok = ok && std::isfinite(d);
        saida = d;
        break;
    }
    case TipoColuna::Data:
    case TipoColuna::DataHora: {
        const QVariant lido = ValorLido(c, v);
        ok = !lido.isNull();
        saida = ValorParaGravar(c, lido);
        break;
    }
    case TipoColuna::Texto:
    case TipoColuna::Memo:
        saida = ValorParaGravar(c, tipo == QMetaType::QByteArray ? DeWin1252(v.toByteArray()) : v.toString());
        return true;
    case TipoColuna::MemoFormatado:
    case TipoColuna::Binario:
        saida = ValorParaGravar(c, v);
        return true;
    }
    if (ok)
        saida = ValorParaGravar(c, saida);
    return ok;
}

// --- work folder ------------------------------------------------------------------

bool limparPastaTemporaria(QString *erro)
{
    const QString pasta = PastaTemporaria();
    QDir d(pasta);
    if (d.exists()) {
        const QStringList arquivos = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &a : arquivos) {
            if (!d.remove(a)) {
                if (erro)
                    *erro = QStringLiteral("Não foi possível apagar %1.").arg(d.filePath(a));
                return false;
            }
        }
    }
    if (!QDir().mkpath(pasta)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta);
        return false;
    }
    return true;
}

QString colunasSql(const Tabela &t)
{
    QStringList nomes;
    for (const Coluna &c : t.colunas)
        nomes << QLatin1Char('"') + c.nome + QLatin1Char('"');
    return nomes.join(QStringLiteral(", "));
}

QList<QVariantList> lerLinhas(QSqlDatabase db, const Tabela &t, const QString &filtro,
                              const QVariantMap &parametros, QString *erro, bool *ok)
{
    QList<QVariantList> linhas;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    *ok = Executar(q, QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 ORDER BY \"%4\"")
                          .arg(colunasSql(t), t.nome, filtro, t.chave),
                   parametros, erro);
    while (*ok && q.next()) {
        QVariantList l;
        l.reserve(t.colunas.size());
        for (int i = 0; i < t.colunas.size(); ++i)
            l.append(paraParadox(t.colunas[i], q.value(i)));
        linhas.append(l);
    }
    return linhas;
}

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

void GravarResultado()
{
    QFile f(QDir(Programa().PastaDados).filePath(QStringLiteral("Resultado.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.close();
}

// --- writing ------------------------------------------------------------------------

namespace {

struct Gravacao {
    QSqlDatabase db;
    int id = -1;
    const ProgressoTransferencia &progresso;
    double passo = 0;
    QString *erro = nullptr;

    // Rows of the report in a table, as the copy database holds them: new row
    // keys, the report key kept.
    bool copiarTabela(const Tabela &t, QList<QVariantList> &destino)
    {
        bool ok = false;
        const QList<QVariantList> origem =
            lerLinhas(db, t, QStringLiteral("IdPrestacao = :id"), {{QStringLiteral("id"), id}}, erro, &ok);
        if (!ok)
            return false;
        const bool rais1 = mesmoNome(t.nome, u"DadosRAIS1");
        const Tabela &rais2 = Esquema::Obter(u"DadosRAIS2");
        const int idxIdRais = t.indice(u"IdRais");
        for (const QVariantList &l : origem) {
            QVariantList d = l;
            for (int i = 0; i < t.colunas.size(); ++i)
                if (nuncaCopiada(t, t.colunas[i]))
                    d[i] = QVariant();
            if (t.colunas.first().tipo == TipoColuna::AutoInc)
                d[0] = int(destino.size() + 1);
            destino.append(d);
            progresso.passo(passo);
            if (rais1) {
                // Employees go with their declaration and point to its new key.
                QList<QVariantList> empregados =
                    lerLinhas(db, rais2, QStringLiteral("IdPrestacao = :id AND IdRAIS = :rais"),
                              {{QStringLiteral("id"), id}, {QStringLiteral("rais"), l[idxIdRais]}}, erro, &ok);
                if (!ok)
                    return false;
                QList<QVariantList> &lista = funcionarios;
                const int idxLink = rais2.indice(u"IdRAIS");
                for (QVariantList &e : empregados) {
                    e[0] = int(lista.size() + 1);
                    e[idxLink] = d[0];
                    lista.append(e);
                    progresso.passo(passo);
                }
            }
        }
        return true;
    }

    QList<QVariantList> funcionarios;
};

int contarLinhas(QSqlDatabase db, const QString &tabela, int id)
{
    const auto r = LerLinhas(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE IdPrestacao = :id").arg(tabela),
                             {{QStringLiteral("id"), id}});
    return r.isEmpty() ? 0 : r.first().value(0).toInt();
}

// Moves a file; *copiado tells when it had to be copied (another disk).
bool moverArquivo(const QString &de, const QString &para, bool *copiado)
{
    *copiado = false;
    if (QFile::rename(de, para))
        return true;
    if (!QFile::copy(de, para))
        return false;
    *copiado = true;
    QFile::remove(de);
    return true;
}

} // namespace

bool GravarArquivo(int modo, int idPrestacao, const QString &pastaDestino, int retificadora,
                   ResultadoGravacao *resultado, QString *erro, const ProgressoTransferencia &progresso)
{
    QSqlDatabase db = Dados().db();
    ResumoPrestacao r;
    if (!Dados().qPrestacoesView(idPrestacao, r, erro))
        return false;
    const QString prefixo = modo == ModoEntrega ? QStringLiteral("pc") : QStringLiteral("bk");
    if (NomeArquivoDpc(prefixo, r.Ano, r.CNPJ, QStringLiteral("000000"), erro).isEmpty())
        return false;
    if (!QFileInfo(pastaDestino).isDir()) {
        if (erro)
            *erro = QStringLiteral("A pasta %1 não existe.").arg(pastaDestino);
        return false;
    }
    if (modo == ModoEntrega) {
        if (!Executar(db, QStringLiteral("UPDATE Prestacoes SET RETIFICADORA = :r WHERE IdPrestacao = :id"),
                      {{QStringLiteral("r"), retificadora}, {QStringLiteral("id"), idPrestacao}}, erro))
            return false;
        Prestacao().RetificadoraPrestacao = retificadora;
    } else {
        Prestacao().RetificadoraPrestacao = r.Retificadora.toInt();
    }

    progresso.mostrar(QStringLiteral("Preparando os dados. Aguarde..."));
    if (!limparPastaTemporaria(erro))
        return false;
    const QString pasta = PastaTemporaria();

    // Progress: every row copied and every plan account, 95 in all.
    int total = 1;
    for (const QString &t : Esquema::OrdemCopia())
        total += contarLinhas(db, t, idPrestacao);
    total += contarLinhas(db, QStringLiteral("DadosRAIS2"), idPrestacao);
    Gravacao g{db, idPrestacao, progresso, 95.0 / total, erro, {}};

    bool ok = true;
    progresso.mostrar(QStringLiteral("Copiando os dados. Aguarde..."));
    QHash<QString, QList<QVariantList>> linhas;
    {
        const Tabela &p = Esquema::Obter(u"Prestacoes");
        QList<QVariantList> cat = lerLinhas(db, p, QStringLiteral("IdPrestacao = :id"),
                                            {{QStringLiteral("id"), idPrestacao}}, erro, &ok);
        if (!ok || cat.isEmpty()) {
            if (ok && erro)
                *erro = QStringLiteral("Prestação não encontrada.");
            return false;
        }
        if (modo == ModoEntrega)
            cat[0][p.indice(u"RETIFICADORA")] = retificadora;
        linhas.insert(p.nome, cat);
    }
    for (const QString &nome : Esquema::OrdemCopia()) {
        const Tabela &t = Esquema::Obter(nome);
        progresso.mostrar(t.nome);
        QList<QVariantList> destino;
        if (!g.copiarTabela(t, destino))
            return false;
        linhas.insert(t.nome, destino);
    }
    linhas.insert(QStringLiteral("DadosRAIS2"), g.funcionarios);

    for (const Tabela &t : Esquema::Tabelas()) {
        if (!t.naCopia)
            continue;
        if (!EscreverTabelaParadox(pasta, t.nome, camposCopia(t), linhas.value(t.nome),
                                   t.chavePrimariaNaCopia, erro))
            return false;
    }
    progresso.mostrar(QStringLiteral("Copiados os dados em uma pasta temporária."));

    // Code, signature file, archive.
    QString codigo, destino;
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        codigo = TDados::NovoCodigoAssinatura();
        destino = QDir(pastaDestino).filePath(NomeArquivoDpc(prefixo, r.Ano, r.CNPJ, codigo, erro));
        if (!QFileInfo::exists(destino))
            break;
    }
    progresso.mostrar(QStringLiteral("Criando um arquivo compactado com os dados. Aguarde..."));
    Dados().strAssinatura = TDados::ModeloAssinatura();
    if (!Dados().PreencherAssinatura(modo, codigo, idPrestacao, erro))
        return false;
    if (!GravarArquivoLista(QDir(pasta).filePath(QStringLiteral("Zelpa.sgn")), Dados().strAssinatura, erro))
        return false;
    const QString temporario = QDir(pasta).filePath(QStringLiteral("temp.tmp"));
    QString motivo;
    if (!CompactarPastaDpc(pasta, temporario, SenhaArquivos(), &motivo)) {
        if (erro)
            *erro = kMsgGravacao + QLatin1Char('\n') + motivo;
        limparPastaTemporaria(nullptr);
        return false;
    }
    progresso.passo(5);
    progresso.mostrar(QStringLiteral("Transferindo o arquivo compactado para o disquete. Aguarde..."));
    const QString msgDestino = QStringLiteral(
        "Não foi possível gravar o arquivo %1. Verifique se o disco não está cheio ou se o Relatório de "
        "Atividades está muito grande.").arg(destino);
    bool copiado = false;
    if (QFileInfo::exists(destino) || !moverArquivo(temporario, destino, &copiado)) {
        if (erro)
            *erro = msgDestino;
        limparPastaTemporaria(nullptr);
        return false;
    }
    // The archive was read whole before the move; a copy to another disk is
    // read whole once more before success is reported.
    if (copiado && !VerificarArquivoDpc(destino, SenhaArquivos(), NomesArquivoPrestacao(), nullptr, &motivo)) {
        QFile::remove(destino);
        if (erro)
            *erro = msgDestino + QLatin1Char('\n') + motivo;
        limparPastaTemporaria(nullptr);
        return false;
    }
    progresso.passo(4);
    limparPastaTemporaria(nullptr);
    GravarResultado();
    if (resultado) {
        resultado->arquivo = destino;
        resultado->codigo = codigo;
    }
    return true;
}

// --- reading ------------------------------------------------------------------------

namespace {

struct Leitura {
    QSqlDatabase db;
    int modo;
    int idDestino = -1;
    QSet<QString> colunasAnoAnterior;
    const ProgressoTransferencia &progresso;
    double passo = 0;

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
        QSqlQuery q;
    };

    bool preparar(Insercao &ins, const Tabela &t, const TabelaParadox &arq, const QStringList &fixos,
                  QString *erro) const
    {
        ins = Insercao();
        ins.t = &t;
        ins.q = QSqlQuery(db);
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
        if (!ins.q.prepare(sql)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível copiar a tabela %1: %2").arg(t.nome, ins.q.lastError().text());
            return false;
        }
        return true;
    }

    // Inserts one archive row through a prepared insert.
    bool inserir(Insercao &ins, const TabelaParadox &arq, const QVariantList &linha, const QVariantMap &fixos,
                 qint64 *chave, QString *erro) const
    {
        const Tabela &t = *ins.t;
        for (int k = 0; k < ins.colunas.size(); ++k) {
            const Coluna &c = *ins.colunas[k];
            QVariant v;
            const int i = ins.origem[k];
            if (i >= 0) {
                if (i < linha.size() && !doParadox(c, linha[i], v)) {
                    if (erro)
                        *erro = QStringLiteral("Valor inválido no arquivo: tabela %1, coluna %2 (\"%3\").")
                                    .arg(t.nome, c.nome, linha[i].toString().left(40));
                    return false;
                }
            } else if (i == -2) {
                const int j = ins.previsao[k];
                if (j >= 0 && j < linha.size())
                    doParadox(c, linha[j], v);
            } else {
                v = ValorParaGravar(c, fixos.value(ins.fixos[k]));
            }
            ins.q.bindValue(k, v);
        }
        if (!ins.q.exec()) {
            if (erro)
                *erro = QStringLiteral("Não foi possível copiar uma linha da tabela %1: %2")
                            .arg(t.nome, ins.q.lastError().text());
            return false;
        }
        if (chave)
            *chave = ins.q.lastInsertId().toLongLong();
        Q_UNUSED(arq);
        progresso.passo(passo);
        return true;
    }
};

QVariant campo(const TabelaParadox &t, const QVariantList &linha, QStringView nome)
{
    for (int i = 0; i < t.campos.size() && i < linha.size(); ++i)
        if (mesmoNome(t.campos[i].nome, nome))
            return linha[i];
    return {};
}

bool lerTabelaArquivo(const QString &pasta, const QString &nome, TabelaParadox *t, bool *existe, QString *erro)
{
    const QString arquivo = LocalizarArquivoTabela(pasta, nome, QStringLiteral(".DB"));
    *existe = !arquivo.isEmpty();
    if (!*existe)
        return true;
    QString e;
    if (!LerTabelaParadox(arquivo, t, &e)) {
        if (erro)
            *erro = kMsgExtracao + QLatin1Char('\n') + e;
        return false;
    }
    return true;
}

bool completarGrades(QSqlDatabase db, int id, int anoPlano, QString *erro)
{
    // Every plan account and every benefit question gets its row.
    return Executar(db, QStringLiteral(
        "INSERT INTO ContasDemonstrativos (IdPrestacao, IdConta, Valor, ValorAnterior) "
        "SELECT :id, p.IdConta, 0, 0 FROM PlanoDemonstrativos p WHERE p.Ano = :ano AND NOT EXISTS "
        "(SELECT 1 FROM ContasDemonstrativos c WHERE c.IdPrestacao = :id2 AND trim(c.IdConta) = p.IdConta) "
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

int LerArquivo(int modo, const QString &arquivo, QString *erro, const ProgressoTransferencia &progresso)
{
    QSqlDatabase db = Dados().db();
    if (!QFileInfo(arquivo).isFile()) {
        if (erro)
            *erro = QStringLiteral("Arquivo não encontrado: %1").arg(arquivo);
        return -1;
    }
    progresso.mostrar(QStringLiteral("Preparando os dados. Aguarde..."));
    if (!limparPastaTemporaria(erro))
        return -1;
    const QString pasta = PastaTemporaria();
    auto terminar = [&](int resultado) {
        limparPastaTemporaria(nullptr);
        GravarResultado();
        return resultado;
    };

    QString motivo;
    if (!ExtrairArquivoDpc(arquivo, SenhaArquivos(), pasta, NomesArquivoPrestacao(), nullptr, &motivo)) {
        if (erro)
            *erro = kMsgExtracao + QLatin1Char('\n') + motivo;
        return terminar(-1);
    }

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

    // Everything is read and checked before anything is written.
    bool existe = false;
    TabelaParadox catalogo;
    if (!lerTabelaArquivo(pasta, QStringLiteral("Prestacoes"), &catalogo, &existe, erro))
        return terminar(-1);
    if (!existe || catalogo.linhas.isEmpty()) {
        if (erro)
            *erro = kMsgExtracao;
        return terminar(-1);
    }
    QHash<QString, TabelaParadox> tabelas;
    int total = 1;
    for (const QString &nome : Esquema::OrdemCopia() + QStringList{QStringLiteral("DadosRAIS2")}) {
        TabelaParadox t;
        if (!lerTabelaArquivo(pasta, nome, &t, &existe, erro))
            return terminar(-1);
        if (existe) {
            total += t.linhas.size();
            tabelas.insert(nome.toUpper(), t);
        }
    }

    const Tabela &tp = Esquema::Obter(u"Prestacoes");
    const QVariantList &linhaCat = catalogo.linhas.first();
    const int anoArquivo = campo(catalogo, linhaCat, u"ANO").toInt();
    const int anoNovo = modo == ModoRecuperacao ? anoArquivo + 1 : anoArquivo;
    if (anoArquivo < 1900 || anoArquivo > 9999) {
        if (erro)
            *erro = kMsgExtracao;
        return terminar(-1);
    }
    const int anoPlano = AnoPlanoContas(anoNovo);
    const QSet<QString> plano = contasDoPlano(db, anoPlano);

    Leitura l{db, modo, -1, {}, progresso, 95.0 / total};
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
            QVariant v;
            if (!doParadox(*c, linhaCat[i], v)) {
                if (e) *e = QStringLiteral("Valor inválido no arquivo: tabela Prestacoes, coluna %1.").arg(c->nome);
                return false;
            }
            valores.insert(c->nome, v);
        }
        if (modo == ModoRecuperacao) {
            valores.insert(QStringLiteral("Recuperacao"), 1);
            valores.insert(QStringLiteral("ANO"), anoNovo);
            valores.insert(QStringLiteral("RETIFICADORA"), 0);
            valores.insert(QStringLiteral("ASSINATURA"), QVariant());
        } else if (!retificadora.isEmpty()) {
            valores.insert(QStringLiteral("RETIFICADORA"), retificadora.toInt());
        }
        qint64 chave = -1;
        if (!InserirLinha(db, tp, valores, &chave, e))
            return false;
        l.idDestino = int(chave);
        const QVariantMap fixos{{QStringLiteral("IdPrestacao"), l.idDestino}};

        for (const QString &nome : Esquema::OrdemCopia()) {
            const auto it = tabelas.constFind(nome.toUpper());
            if (it == tabelas.cend())
                continue;   // an archive of an older version without this table
            if (modo == ModoRecuperacao && !TabelasAnoAnterior().contains(nome, Qt::CaseInsensitive))
                continue;
            const Tabela &t = Esquema::Obter(nome);
            progresso.mostrar(t.nome);
            const TabelaParadox &arq = *it;
            const bool contas = mesmoNome(t.nome, u"ContasDemonstrativos");
            const bool rais1 = mesmoNome(t.nome, u"DadosRAIS1");
            Leitura::Insercao ins, insEmpregados;
            if (!l.preparar(ins, t, arq, {QStringLiteral("IdPrestacao")}, e))
                return false;
            const auto emp = tabelas.constFind(QStringLiteral("DADOSRAIS2"));
            if (rais1 && emp != tabelas.cend()
                && !l.preparar(insEmpregados, Esquema::Obter(u"DadosRAIS2"), *emp,
                               {QStringLiteral("IdPrestacao"), QStringLiteral("IdRAIS")}, e))
                return false;
            for (const QVariantList &linha : arq.linhas) {
                if (contas && !plano.contains(campo(arq, linha, u"IDCONTA").toString().trimmed()))
                    continue;
                qint64 nova = -1;
                if (!l.inserir(ins, arq, linha, fixos, &nova, e))
                    return false;
                if (rais1) {
                    if (emp == tabelas.cend())
                        continue;
                    const QVariant idRais = campo(arq, linha, u"IdRais");
                    const QString cnpj = campo(arq, linha, u"CNPJ").toString();
                    const QVariantMap fixos2{{QStringLiteral("IdPrestacao"), l.idDestino},
                                             {QStringLiteral("IdRAIS"), nova}};
                    for (const QVariantList &f : emp->linhas) {
                        const bool daDeclaracao = idRais.toInt() > 0
                                                      ? campo(*emp, f, u"IdRAIS").toInt() == idRais.toInt()
                                                      : campo(*emp, f, u"CNPJ").toString() == cnpj;
                        if (daDeclaracao && !l.inserir(insEmpregados, *emp, f, fixos2, nullptr, e))
                            return false;
                    }
                }
            }
        }
        if (!completarGrades(db, l.idDestino, anoPlano, e) || !ConverterClassificacoesAntigas(db, l.idDestino, e))
            return false;
        return modo != ModoRecuperacao || ajustarContasAnoAnterior(db, l.idDestino, anoNovo, e);
    }, erro);
    progresso.mostrar(QStringLiteral("Copiados os dados em uma pasta temporária."));
    return terminar(ok ? l.idDestino : -1);
}

// --- totals and clearing ----------------------------------------------------------------

bool RecalcularTotais(QSqlDatabase db, int idPrestacao, QString *erro)
{
    return RecalcularDemonstrativos(db, idPrestacao, erro);
}

bool ApagarContasDemonstrativos(QSqlDatabase db, int idPrestacao, QString *erro)
{
    const auto ano = LerLinhas(db, QStringLiteral("SELECT Ano FROM Prestacoes WHERE IdPrestacao = :id"),
                               {{QStringLiteral("id"), idPrestacao}}, erro);
    if (ano.isEmpty()) {
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("Prestação não encontrada.");
        return false;
    }
    return EmTransacao(db, [&](QString *e) {
        return Executar(db, QStringLiteral("DELETE FROM ContasDemonstrativos WHERE IdPrestacao = :IdPrestacao"),
                        {{QStringLiteral("IdPrestacao"), idPrestacao}}, e)
               && InserirContasDemonstrativos(db, idPrestacao, AnoPlanoContas(ano.first().value(0).toInt()), e);
    }, erro);
}
