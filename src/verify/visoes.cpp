// The view engine: rows in memory, typed by the catalogue's columns, read by
// column name; the reference views kept between reports.

#include "verify/visoes.h"
#include "verify/definicoes_visoes.h"

#include "store/banco.h"
#include "store/schema.h"
#include "text/texto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

// --- values --------------------------------------------------------------------

QString TextoDoValor(const QVariant &valor)
{
    // Null is handled before the type switch, so a null date or number renders as "" and not as a
    // default-formatted value.
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A date-time at exactly midnight renders as a date only: 2014-03-05 00:00 gives
        // "05/03/2014", while 2014-03-05 08:30 gives "05/03/2014 08:30:00".
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        // Fifteen significant digits in 'g' form keep 12.5 as "12.5" (later "12,5") and give an
        // integral double such as 3.0 as "3", with no decimals.
        QString t = QString::number(d, 'g', 15);
        if (t.contains(QLatin1Char('e'))) {
            // 1e+20 -> 1E20, 1e-05 -> 1E-5 (the data layer's general format)
            const qsizetype e = t.indexOf(QLatin1Char('e'));
            // Reading the exponent back through toInt drops the plus sign and leading zeros:
            // "1e+20" gives 20, so the text becomes "1E20".
            const int exp = t.mid(e + 1).toInt();
            t = t.left(e) + QLatin1Char('E') + QString::number(exp);
        }
        // The comma swap comes after the exponent rewrite, so a mantissa such as "1.5E20" still
        // becomes "1,5E20".
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    }
    // Binary fields render as empty text, the same as null.
    case QMetaType::QByteArray:
        return {};
    default:
        return valor.toString();
    }
}

namespace {

// Gives the number behind Valor, Inteiro and Centavos. Numeric types and bool convert directly,
// text is parsed, and null or any other type (dates, bytes) gives 0.
double numero(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        QString t = v.toString().trimmed();
        // The first parse expects a point ("12.5"). If it fails, the comma is swapped in, so
        // "12,5" gives 12.5. Text such as "1.234,5" fails both parses and gives 0.
        double d = t.toDouble(&ok);
        if (!ok)
            d = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? d : 0;
    }
    default:
        return 0;
    }
}

// A single static null value lets Bruto(int) return a reference for out-of-range positions without
// referring to a temporary.
const QVariant &nulo()
{
    static const QVariant n;
    return n;
}

// Upper-casing is the key rule shared by column positions and view names, which is why every
// lookup ignores letter case.
QString chaveNome(QAnyStringView nome)
{
    return nome.toString().toUpper();
}

} // namespace

// --- Linha ---------------------------------------------------------------------

int Linha::indice(QAnyStringView coluna) const
{
    // A row with no view, such as a default-constructed Linha, treats every column as unknown and
    // throws, naming the view "(nenhuma)".
    const int i = visao_ ? visao_->Coluna(coluna) : -1;
    if (i < 0)
        throw ErroVerificacao{QStringLiteral("A consulta %1 não tem o campo %2.")
                                  .arg(visao_ ? visao_->Nome() : QStringLiteral("(nenhuma)"), coluna.toString())};
    return i;
}

const QVariant &Linha::Bruto(int coluna) const
{
    // Positions outside the row read as null instead of failing. This includes any position of a
    // view's empty row.
    return coluna >= 0 && coluna < valores_.size() ? valores_[coluna] : nulo();
}

QVariant Linha::Bruto(QAnyStringView coluna) const { return Bruto(indice(coluna)); }
bool Linha::Nulo(QAnyStringView coluna) const { return Bruto(indice(coluna)).isNull(); }
QString Linha::Texto(QAnyStringView coluna) const { return TextoDoValor(Bruto(indice(coluna))); }
double Linha::Valor(QAnyStringView coluna) const { return numero(Bruto(indice(coluna))); }

qint64 Linha::Inteiro(QAnyStringView coluna) const
{
    const QVariant &v = Bruto(indice(coluna));
    // Integer-typed values are taken whole. Anything else goes through numero and is rounded to
    // the nearest integer by nearbyint, so "7,6" gives 8.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    return qint64(std::nearbyint(numero(v)));
}

QDate Linha::Data(QAnyStringView coluna) const
{
    const QVariant &v = Bruto(indice(coluna));
    // Only date and date-time values yield a date. Text such as "05/03/2014" gives an invalid
    // QDate.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return {};
}

qint64 Linha::Centavos(QAnyStringView coluna) const { return ::Centavos(Valor(coluna)); }

// --- Visao ---------------------------------------------------------------------

void Visao::Definir(const QString &nome, const QStringList &colunas)
{
    // Every cached lookup index is cleared with the rows, so a redefined view keeps nothing from
    // its earlier contents.
    nome_ = nome;
    colunas_.clear();
    posicao_.clear();
    linhas_.clear();
    indices_.clear();
    for (const QString &c : colunas)
        AcrescentarColuna(c);
    // The empty row points back at this view, so naming an unknown column still throws on a view
    // with no rows.
    vazia_ = Linha();
    vazia_.visao_ = this;
}

int Visao::AcrescentarColuna(const QString &nome)
{
    // The position is the column count before appending, so a new column always lands last.
    const int i = int(colunas_.size());
    colunas_.append(nome);
    const QString chave = nome.toUpper();
    if (!posicao_.contains(chave))    // a repeated name keeps its first position
        posicao_.insert(chave, i);
    return i;
}

int Visao::Coluna(QAnyStringView nome) const
{
    return posicao_.value(chaveNome(nome), -1);
}

void Visao::AcrescentarLinha(QList<QVariant> valores)
{
    Linha l;
    l.visao_ = this;
    // Rows shorter than the column list are padded with nulls, and longer ones are cut to the
    // column count.
    valores.resize(colunas_.size());
    l.valores_ = std::move(valores);
    linhas_.append(std::move(l));
}

void Visao::DefinirValor(Linha &linha, int coluna, const QVariant &valor)
{
    // Rows added before a calculated column existed are padded up to the current width before the
    // write.
    if (linha.valores_.size() < colunas_.size())
        linha.valores_.resize(colunas_.size());
    linha.valores_[coluna] = valor;
    // The cached index of that column no longer matches its texts, so it is dropped and Procurar
    // rebuilds it on its next use.
    indices_.remove(coluna);
}

const Linha *Visao::Procurar(QAnyStringView coluna, const QString &valor) const
{
    const int c = Coluna(coluna);
    if (c < 0)
        throw ErroVerificacao{QStringLiteral("A consulta %1 não tem o campo %2.").arg(nome_, coluna.toString())};
    // Indexes are built per column on first lookup and kept in the mutable indices_, which is how
    // a const lookup can fill the cache.
    auto it = indices_.find(c);
    if (it == indices_.end()) {
        QHash<QString, int> indice;
        indice.reserve(linhas_.size());
        // Walking backward lets each later insert overwrite the earlier one, so each text maps to
        // its lowest row: rows "A", "B", "A" give A→0.
        for (int i = int(linhas_.size()) - 1; i >= 0; --i)     // the first row wins
            indice.insert(TextoDoValor(linhas_[i].valores_.value(c)), i);
        it = indices_.insert(c, std::move(indice));
    }
    // Matching is on the rendered text, so a number must be looked up as "12,5", not "12.5".
    const int i = it->value(valor, -1);
    return i < 0 ? nullptr : &linhas_[i];
}

// --- year rules ----------------------------------------------------------------

// The mirror follows the plan year up to its last plan, 2015.
int AnoEspelhoDipj(int anoBase)
{
    return std::min(AnoPlanoContas(anoBase), 2015);
}

// The legal-nature and activity-code versions follow the identification
// screen, which offers the codes the report stores.
int AnoNaturezaJuridica(int anoBase)
{
    // Each base year falls into one range: 2010 gives 2003, and 2012 gives 2009.
    if (anoBase <= 2002)
        return 2002;
    if (anoBase <= 2011)
        return 2003;
    if (anoBase <= 2013)
        return 2009;
    return 2015;
}

int AnoCnae(int anoBase)
{
    // For example, base year 2005 gives 2006, and 2012 gives 2013.
    if (anoBase <= 2003)
        return 2004;
    if (anoBase <= 2011)
        return 2006;
    if (anoBase <= 2014)
        return 2013;
    return 2016;
}

QString FormatarCnae(const QString &codigo, int anoBase)
{
    QString t = codigo;
    const qsizetype n = codigo.size();
    // Positions are 1-based in the growing string, so each insertion counts the separators already
    // added, while the length tests use the original length n. In the middle branch, "8531600"
    // becomes "8.531600", then "8.53.1600", then "8.53.16-00", then "8.53.16-0/0".
    auto inserir = [&t](int posicao, char c) { t.insert(posicao - 1, QLatin1Char(c)); };
    if (anoBase < 2004) {
        if (n > 2) inserir(3, '.');
        if (n > 4) inserir(6, '-');
    } else if (anoBase < 2006) {
        if (n > 1) inserir(2, '.');
        if (n > 3) inserir(5, '.');
        if (n > 5) inserir(8, '-');
        if (n > 6) inserir(10, '/');
    } else {
        if (n > 4) inserir(5, '-');
        if (n > 6) inserir(7, '/');
    }
    return t;
}

// --- DadosTabelas ------------------------------------------------------------------

const Visao &DadosTabelas::Visao(QAnyStringView nome) const
{
    // A view that was never opened, or was dropped after a failed opening, throws instead of
    // reading as empty.
    const auto it = visoes_.constFind(chaveNome(nome));
    if (it == visoes_.cend())
        throw ErroVerificacao{QStringLiteral("A consulta %1 não está aberta.").arg(nome.toString())};
    return **it;
}

bool DadosTabelas::TemVisao(QAnyStringView nome) const
{
    return visoes_.contains(chaveNome(nome));
}

int DadosTabelas::TemVoluntarios() const
{
    // An empty qDadosCadastrais gives 0 through the empty row, but a missing column throws.
    return int(Visao("qDadosCadastrais").Primeira().Inteiro("TemVoluntarios"));
}

int DadosTabelas::Classificacao() const
{
    return int(Visao("qDadosCadastrais").Primeira().Inteiro("ClassificacaoSociedade"));
}

int DadosTabelas::NumeroEmpregados() const
{
    return int(Visao("qDadosBalanco").Primeira().Inteiro("NumeroEmpregados"));
}

QStringList DadosTabelas::NomesVisoes()
{
    QStringList r;
    for (const DefVisao &d : DefinicoesVisoes())
        r.append(d.nome);
    return r;
}

int DadosTabelas::TotalPassos()
{
    // The count starts at 1 for the step AbrirConsultas takes before its first view. Each view
    // then adds its passos, whether it is read or reused.
    int n = 1;
    for (const DefVisao &d : DefinicoesVisoes())
        n += d.passos;
    return n;
}

void DadosTabelas::Fechar()
{
    // Reference views and the database identity are cleared too, so the next opening reads every
    // view again.
    visoes_.clear();
    anoReferencia_.clear();
    banco_.clear();
    idPrestacao_ = -1;
    ano_ = 0;
}

namespace {

// Type of a result column: the first listed table that has a column of that name.
const Coluna *colunaDoCatalogo(const QList<const Tabela *> &tabelas, const QString &nome)
{
    // The order of def.tabelas decides the type when several tables share a column name. A nullptr
    // result leaves the column's values as the driver returned them.
    for (const Tabela *t : tabelas)
        if (const Coluna *c = t->coluna(nome))
            return c;
    return nullptr;
}

int anoDaVisao(AnoVisao regra, int anoBase)
{
    switch (regra) {
    case AnoVisao::PlanoContas: return AnoPlanoContas(anoBase);
    case AnoVisao::EspelhoDipj: return AnoEspelhoDipj(anoBase);
    case AnoVisao::NaturezaJuridica: return AnoNaturezaJuridica(anoBase);
    case AnoVisao::Cnae: return AnoCnae(anoBase);
    case AnoVisao::Nenhum: break;
    }
    // AnoVisao::Nenhum yields 0, and lerVisao then binds no :Ano parameter.
    return 0;
}

bool lerVisao(QSqlDatabase db, const DefVisao &def, int idPrestacao, int ano, Visao &v, QString *erro)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QVariantMap p;
    // :IdPrestacao is bound only when the statement names it. :Ano is bound whenever the view has
    // a year rule.
    if (def.sql.contains(QLatin1String(":IdPrestacao")))
        p.insert(QStringLiteral("IdPrestacao"), idPrestacao);
    if (def.ano != AnoVisao::Nenhum)
        p.insert(QStringLiteral("Ano"), ano);
    if (!Executar(q, def.sql, p, erro))
        return false;
    QList<const Tabela *> tabelas;
    for (const QString &t : def.tabelas)
        if (const Tabela *tab = Esquema::Procurar(t))
            tabelas.append(tab);
    // The record supplies the result's column names in order, so the view gets its columns even
    // when no row follows.
    const QSqlRecord rec = q.record();
    QStringList nomes;
    QList<const Coluna *> tipos;
    for (int i = 0; i < rec.count(); ++i) {
        nomes.append(rec.fieldName(i));
        tipos.append(colunaDoCatalogo(tabelas, rec.fieldName(i)));
    }
    v.Definir(QString::fromLatin1(def.nome), nomes);
    const int n = int(nomes.size());
    while (q.next()) {
        QList<QVariant> valores;
        // Room is reserved for the calculated fields that AberturaVisoes::calcular appends later.
        valores.reserve(n + def.calculados.size());
        for (int i = 0; i < n; ++i) {
            const QVariant x = q.value(i);
            valores.append(tipos[i] ? ValorLido(*tipos[i], x) : x);
        }
        v.AcrescentarLinha(std::move(valores));
    }
    return true;
}

} // namespace

struct AberturaVisoes {
    // Fields are computed in definition order, each filled on every row before the next starts. A
    // later field's function can therefore read earlier calculated fields from the same row.
    static void calcular(DadosTabelas &d, const DefVisao &def, Visao &v)
    {
        for (const CampoCalculado &c : def.calculados) {
            const int col = v.AcrescentarColuna(QString::fromLatin1(c.nome));
            for (qsizetype i = 0; i < v.Tamanho(); ++i) {
                Linha &l = v.LinhaEditavel(i);
                QVariant valor = c.valor(d, l);
                // Only text is cut to largura characters; other types, and a width of 0, are left
                // as they are.
                if (c.largura > 0 && valor.typeId() == QMetaType::QString)
                    valor = valor.toString().left(c.largura);
                v.DefinirValor(l, col, valor);
            }
        }
    }
};

bool DadosTabelas::AbrirConsultas(QSqlDatabase db, int idPrestacao, QString *erro,
                                  const std::function<void()> &passo)
{
    auto avancar = [&passo] { if (passo) passo(); };
    QSqlQuery qa(db);
    if (!Executar(qa, QStringLiteral("SELECT Ano FROM Prestacoes WHERE IdPrestacao = :IdPrestacao"),
                  {{QStringLiteral("IdPrestacao"), idPrestacao}}, erro))
        return false;
    if (!qa.next()) {
        if (erro)
            *erro = QStringLiteral("Prestação de contas não encontrada.");
        return false;
    }
    // The base year drives every per-view year chosen by anoDaVisao.
    const int ano = qa.value(0).toInt();
    qa.finish();

    // The database identity is the connection name plus the file name. A change discards the
    // reference views, since they belong to another database.
    const QString banco = db.connectionName() + QLatin1Char('|') + db.databaseName();
    if (banco != banco_) {
        visoes_.clear();
        anoReferencia_.clear();
        banco_ = banco;
    }
    // Report views are dropped first: a failure leaves nothing half-open.
    for (const DefVisao &def : DefinicoesVisoes())
        if (!def.referencia)
            visoes_.remove(QString::fromLatin1(def.nome).toUpper());
    idPrestacao_ = idPrestacao;
    ano_ = ano;

    // One read transaction: every view sees the same state of the report.
    const bool transacao = db.transaction();
    bool ok = true;
    avancar();
    for (const DefVisao &def : DefinicoesVisoes()) {
        const QString chave = QString::fromLatin1(def.nome).toUpper();
        const int anoParam = anoDaVisao(def.ano, ano);
        // A reference view with calculated fields depends on the base year too.
        const int chaveAno = def.calculados.isEmpty() ? anoParam : anoParam * 10000 + ano;
        const bool reaproveitar = def.referencia && visoes_.contains(chave)
                                  && anoReferencia_.value(chave, -1) == chaveAno;
        if (!reaproveitar) {
            auto v = std::make_shared<::Visao>();
            if (!lerVisao(db, def, idPrestacao, anoParam, *v, erro)) {
                ok = false;
                break;
            }
            // The view is inserted before its fields are calculated, so a calculation can already
            // reach it through DadosTabelas::Visao.
            visoes_.insert(chave, v);
            anoReferencia_.insert(chave, chaveAno);
            AberturaVisoes::calcular(*this, def, *v);
        }
        // Progress advances for reused views too, so a completed opening takes exactly TotalPassos
        // steps.
        for (int i = 0; i < def.passos; ++i)
            avancar();
    }
    // The transaction is closed whether or not every view was read. When transaction() fails, the
    // views are read without one.
    if (transacao)
        db.commit();
    // Report views read before the failure are removed again. Reference views already read stay,
    // keyed by their year, for reuse.
    if (!ok) {
        for (const DefVisao &def : DefinicoesVisoes())
            if (!def.referencia)
                visoes_.remove(QString::fromLatin1(def.nome).toUpper());
        idPrestacao_ = -1;
    }
    return ok;
}
