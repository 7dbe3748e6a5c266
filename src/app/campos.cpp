/*
 * Keeps one prestação's rows of a table in memory and shows them as a form of field editors.
 * TabelaCache reads the rows in one of three ways: a read-only statement, rows read in parts on
 * later turns of the event loop, or key-only placeholders whose pages are read on first access. It
 * keeps each row's stored and edited values apart, queues deleted keys, and writes everything in a
 * transaction after checking that no other program changed the edited rows. FormularioCampos
 * builds groups of editors bound to the cache's columns and sends typed values into the current
 * row. The cache's signals reload the editors, recompute calculated fields, refresh dependent
 * lookup lists and reapply the show/enable rules.
 */
#include "app/campos.h"

#include "app/acessibilidade.h"
#include "app/campos_apoio.h"

#include "app/layout_fluxo.h"
#include "app/utilitarios_ui.h"
#include "print/rtf.h"
#include "store/banco.h"
#include "store/dados.h"
#include "store/erros_banco.h"
#include "text/texto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// --- helpers ----------------------------------------------------------------------

using namespace campos_apoio;

namespace {

// One handler is shared by the whole program. It is a function-local static, empty until
// DefinirAvisoCampo sets it.
AvisoCampo &avisoAtual()
{
    static AvisoCampo aviso;
    return aviso;
}

} // namespace

// The stored codes are Sim → 1 and Não → 2.
QList<OpcaoCampo> OpcoesSimNao()
{
    return {{QStringLiteral("Sim"), 1}, {QStringLiteral("Não"), 2}};
}

// Goes through text, so "12.7" gives 12 and "-3.9" gives -3 (the int conversion truncates toward
// zero). Invalid, null or non-numeric values give 0.
int InteiroDe(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}

// Replaces the shared handler. An empty function brings back the message boxes of AvisarCampo and
// InformarCampo.
void DefinirAvisoCampo(AvisoCampo aviso)
{
    avisoAtual() = std::move(aviso);
}

// A handler receives only the widget and the text, so it cannot tell this call from InformarCampo.
// Without a handler, the message box opens over the origin's top-level window as a warning.
void AvisarCampo(QWidget *origem, const QString &texto)
{
    if (avisoAtual()) {
        avisoAtual()(origem, texto);
        return;
    }
    Avisar(origem ? origem->window() : nullptr, texto, TipoMensagem::Atencao);
}

// Same path as AvisarCampo, but the fallback message box is of the information kind.
void InformarCampo(QWidget *origem, const QString &texto)
{
    if (avisoAtual()) {
        avisoAtual()(origem, texto);
        return;
    }
    Avisar(origem ? origem->window() : nullptr, texto, TipoMensagem::Informacao);
}

// --- TabelaCache --------------------------------------------------------------------

TabelaCache::TabelaCache(QObject *parent) : QObject(parent) {}

// The column list starts with the key (when the table has one), then IdPrestacao, then the given
// columns. Each is in the catalogue's spelling and appears once, ignoring case. For example, key
// "Id" with {"idprestacao", "Nome"} gives ["Id", "IdPrestacao", "Nome"]. An unknown name asserts
// in debug builds and is skipped otherwise.
TabelaCache::TabelaCache(const QString &tabela, const QStringList &colunas, QObject *parent)
    : QObject(parent), tabela_(&Esquema::Obter(tabela))
{
    auto incluir = [this](const QString &nome) {
        const Coluna *c = tabela_->coluna(nome);
        Q_ASSERT_X(c, "TabelaCache", qPrintable(nome));
        if (c && !colunas_.contains(c->nome, Qt::CaseInsensitive))
            colunas_.append(c->nome);
    };
    if (!tabela_->chave.isEmpty())
        incluir(tabela_->chave);
    incluir(QStringLiteral("IdPrestacao"));
    for (const QString &c : colunas)
        incluir(c);
}

// The cache has no table definition, so every column is read-only, and the columns come from the
// statement's result when it is opened.
TabelaCache *TabelaCache::Leitura(const QString &sql, const QVariantMap &parametros, QObject *parent)
{
    auto *t = new TabelaCache(parent);
    t->sqlLeitura_ = sql;
    t->consulta_.parametros = parametros;
    return t;
}

// The computed columns' names go into lidas_. Every lookup of a read, read-only column uses them.
void TabelaCache::DefinirConsulta(const DefConsulta &consulta)
{
    consulta_ = consulta;
    lidas_.clear();
    for (const ColunaLida &c : consulta.lidas)
        lidas_ << c.nome;
}

// Matches ignoring case and returns the computed column's own spelling, or empty for any other
// name.
QString TabelaCache::nomeLido(const QString &coluna) const
{
    for (const QString &n : lidas_)
        if (n.compare(coluna, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// Catalogue columns win over computed ones. The result is empty when the name is neither.
QString TabelaCache::NomeColuna(const QString &coluna) const
{
    if (tabela_)
        if (const Coluna *c = tabela_->coluna(coluna))
            return c->nome;
    return nomeLido(coluna);
}

// A column is read-only when the whole cache is, or when it is one of the computed columns.
bool TabelaCache::ColunaSomenteLeitura(const QString &coluna) const
{
    return !tabela_ || !nomeLido(coluna).isEmpty();
}

// Sends a value through its stored form and back, so a typed value and the same value read from
// the database end up in one form and MesmoValor can compare them. Columns outside the catalogue
// pass through unchanged.
QVariant TabelaCache::normalizar(const QString &coluna, const QVariant &v) const
{
    const Coluna *c = tabela_ ? tabela_->coluna(coluna) : nullptr;
    if (!c)
        return v;
    return ValorLido(*c, ValorParaGravar(*c, v));
}

// Every statement is limited to the prestação. The filter is wrapped in parentheses, so an OR
// inside it cannot widen the result past the IdPrestacao condition.
QString TabelaCache::selecao(const QStringList &colunas, bool juncoes) const
{
    QString sql = QStringLiteral("SELECT %1 FROM \"%2\" t %3 WHERE t.\"%4\" = :IdPrestacao")
                      .arg(colunas.join(u", "), tabela_->nome, juncoes ? consulta_.juncoes : QString(),
                           NomeColuna(QStringLiteral("IdPrestacao")));
    if (!consulta_.filtro.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(consulta_.filtro);
    return sql;
}

// Fechar runs first, so the rows and deleted keys of an earlier open are dropped. With paging and
// a key, only keys are read now. Otherwise a first part is read here and the rest later on the
// event loop.
bool TabelaCache::Abrir(QSqlDatabase db, int idPrestacao, QString *erro)
{
    Fechar();
    db_ = db;
    idPrestacao_ = idPrestacao;
    QVariantMap parametros = consulta_.parametros;
    parametros.insert(QStringLiteral("IdPrestacao"), idPrestacao);
    // Paging needs the key, because pages are fetched by key.
    if (porPagina_ > 0 && tabela_ && !tabela_->chave.isEmpty())
        return abrirChaves(parametros, erro);
    QString sql;
    if (!tabela_) {
        sql = sqlLeitura_;
        // A read-only statement gets IdPrestacao only when it names that parameter.
        if (!sql.contains(QStringLiteral(":IdPrestacao"), Qt::CaseInsensitive))
            parametros.remove(QStringLiteral("IdPrestacao"));
    } else {
        QStringList sel;
        for (const QString &c : std::as_const(colunas_))
            sel << QStringLiteral("t.\"%1\"").arg(c);
        for (const ColunaLida &c : std::as_const(consulta_.lidas))
            sel << QStringLiteral("%1 AS \"%2\"").arg(c.expressao, c.nome);
        sql = selecao(sel);
        // An explicit order wins. Otherwise the key gives a repeatable order.
        if (!consulta_.ordem.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + consulta_.ordem;
        else if (!tabela_->chave.isEmpty())
            sql += QStringLiteral(" ORDER BY t.\"%1\"").arg(tabela_->chave);
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!Executar(q, sql, parametros, &e)) {
        if (erro)
            *erro = e;
        // Emitted even on failure, because Fechar already dropped the rows the views were showing.
        Q_EMIT recarregada();
        return false;
    }
    auto leitura = std::make_unique<LeituraPendente>();
    leitura->forma = formaDe(q.record());
    // formaDe has just added the result's field names to lidas_, so they become the cache's
    // columns.
    if (!tabela_)
        colunas_ = lidas_;
    leitura->q = std::move(q);
    leitura_ = std::move(leitura);
    // The first part is read without insertion signals, because recarregada below resets the views
    // anyway. -1 reads every row.
    lerLinhas(porParte_ > 0 ? porParte_ : -1, false);
    aberta_ = true;
    atual_ = linhas_.isEmpty() ? -1 : 0;
    Q_EMIT recarregada();
    Q_EMIT alteracoesMudaram();
    // Rows remain, so reading resumes on a later turn of the event loop.
    if (leitura_)
        QTimer::singleShot(0, this, [this] { continuarLeitura(); });
    return true;
}

// Builds the result's names and catalogue definitions: null for computed columns and for read-only
// caches. It also builds the field indices sorted by name with empty and repeated names dropped.
// Sorting uses the same QString order the row map uses, which lets lerLinha insert at the end. For
// example, names ["b", "a", "b"] keep one index for "a" and one for "b", with "a" first.
TabelaCache::FormaLeitura TabelaCache::formaDe(const QSqlRecord &rec)
{
    FormaLeitura f;
    for (int i = 0; i < rec.count(); ++i) {
        QString nome = tabela_ ? NomeColuna(rec.fieldName(i)) : rec.fieldName(i);
        if (!tabela_ && !lidas_.contains(nome))
            lidas_ << nome;
        f.nomes << nome;
        f.defs << (tabela_ && nomeLido(nome).isEmpty() ? tabela_->coluna(nome) : nullptr);
    }
    const QStringList &nomes = f.nomes;
    for (int i = 0; i < nomes.size(); ++i)
        if (!nomes[i].isEmpty())
            f.ordem << i;
    std::sort(f.ordem.begin(), f.ordem.end(), [&nomes](int a, int b) { return nomes[a] < nomes[b]; });
    f.ordem.erase(std::unique(f.ordem.begin(), f.ordem.end(), [&nomes](int a, int b) { return nomes[a] == nomes[b]; }),
                  f.ordem.end());
    return f;
}

// Only Data and DataHora values are converted. Every call counts one more row read in
// linhasLidas_.
TabelaCache::Linha TabelaCache::lerLinha(const QSqlQuery &q, const FormaLeitura &forma)
{
    Linha l;
    for (const int i : std::as_const(forma.ordem)) {
        const QVariant v = q.value(i);
        const Coluna *def = forma.defs[i];
        // Stored values are already in their stored form: only dates need reading.
        l.original.insert(l.original.cend(), forma.nomes[i],
                          def && (def->tipo == TipoColuna::Data || def->tipo == TipoColuna::DataHora)
                              ? ValorLido(*def, v)
                              : v);
    }
    l.atual = l.original;
    ++linhasLidas_;
    return l;
}

// A negative maximo reads to the end. Getting fewer rows than maximo means the statement is
// exhausted, so leitura_ is dropped. For example, maximo 100 with 40 rows left ends reading.
// Exactly 100 left keeps leitura_ until the next call returns none.
QList<TabelaCache::Linha> TabelaCache::lerParte(int maximo)
{
    QList<Linha> novas;
    if (!leitura_)
        return novas;
    while ((maximo < 0 || novas.size() < maximo) && leitura_->q.next())
        novas.append(lerLinha(leitura_->q, leitura_->forma));
    if (maximo < 0 || novas.size() < maximo)
        leitura_.reset();       // every row read: the statement is done
    return novas;
}

namespace {
// Only the parameters a statement names are bound to it.
void ligarNomeados(QSqlQuery &q, const QString &sql, const QVariantMap &parametros)
{
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        if (sql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(it.key())))))
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
}
} // namespace

// Reads every key as a placeholder row (lida false). It then prepares once the page statement with
// porPagina_ key markers; lerPagina rebinds those markers for each page.
bool TabelaCache::abrirChaves(const QVariantMap &parametros, QString *erro)
{
    // The keys in the rows' order (the key last, so equal rows keep one order).
    const QString chave = QStringLiteral("t.\"%1\"").arg(tabela_->chave);
    // The joins are left out of the key statement when they serve only the computed columns.
    QString sql = selecao({chave}, !consulta_.juncoesSoLidas) + QStringLiteral(" ORDER BY ");
    if (!consulta_.ordem.isEmpty())
        sql += consulta_.ordem + QStringLiteral(", ");
    sql += chave;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    QString e;
    if (!q.prepare(sql)) {
        e = MensagemErroBanco(q.lastError(), sql);
    } else {
        ligarNomeados(q, sql, parametros);
        if (!q.exec())
            e = MensagemErroBanco(q.lastError(), sql);
    }
    if (!e.isEmpty()) {
        if (erro)
            *erro = e;
        Q_EMIT recarregada();
        return false;
    }
    while (q.next()) {
        Linha l;
        l.lida = false;
        l.original.insert(tabela_->chave, q.value(0));
        l.atual = l.original;
        linhas_.append(std::move(l));
    }
    // A page is searched by its keys alone; the joins stay for the joined
    // columns, with their own parameters.
    pagina_ = std::make_unique<LeituraPorPagina>();
    QStringList sel;
    for (const QString &c : std::as_const(colunas_))
        sel << QStringLiteral("t.\"%1\"").arg(c);
    for (const ColunaLida &c : std::as_const(consulta_.lidas))
        sel << QStringLiteral("%1 AS \"%2\"").arg(c.expressao, c.nome);
    // With porPagina_ 3 the markers are ":k0, :k1, :k2".
    QStringList marcas;
    for (int k = 0; k < porPagina_; ++k)
        marcas << QStringLiteral(":k%1").arg(k);
    const QString sqlPagina = QStringLiteral("SELECT %1 FROM \"%2\" t %3 WHERE %4 IN (%5)")
                                  .arg(sel.join(u", "), tabela_->nome, consulta_.juncoes, chave, marcas.join(u", "));
    pagina_->q = QSqlQuery(db_);
    pagina_->q.setForwardOnly(true);
    if (!pagina_->q.prepare(sqlPagina)) {
        if (erro)
            *erro = MensagemErroBanco(pagina_->q.lastError(), sqlPagina);
        // A page statement that cannot be prepared makes the key placeholders useless, so they are
        // dropped.
        Fechar();
        Q_EMIT recarregada();
        return false;
    }
    // The statement's other parameters are bound once here. Only the :k markers change from page
    // to page.
    ligarNomeados(pagina_->q, sqlPagina, parametros);
    aberta_ = true;
    atual_ = linhas_.isEmpty() ? -1 : 0;
    Q_EMIT recarregada();
    Q_EMIT alteracoesMudaram();
    return true;
}

// Reads the whole page holding the row the first time any row of that page is asked for.
const TabelaCache::Linha &TabelaCache::linhaLida(int linha) const
{
    // Reading a page changes what the cache holds, never what it shows.
    if (!linhas_[linha].lida)
        const_cast<TabelaCache *>(this)->lerPagina(linha);
    return linhas_[linha];
}

void TabelaCache::lerPagina(int linha)
{
    // With porPagina_ 50, row 123 reads rows 100 to 149, or fewer on the last page.
    const int inicio = linha / porPagina_ * porPagina_;
    const int fim = std::min(int(linhas_.size()), inicio + porPagina_);
    QHash<QString, int> porChave;
    int k = 0;
    for (int i = inicio; i < fim; ++i) {
        Linha &l = linhas_[i];
        if (l.lida)
            continue;
        l.lida = true;          // read once, even when the statement fails
        const QVariant chave = l.original.value(tabela_->chave);
        // Rows are matched by the key's text, so a key returned as another variant type still
        // finds its row.
        porChave.insert(chave.toString(), i);
        pagina_->q.bindValue(QStringLiteral(":k%1").arg(k++), chave);
    }
    // Unused markers are bound to null, so a short last page (say 7 keys of 50 markers) matches no
    // other rows.
    for (; k < porPagina_; ++k)
        pagina_->q.bindValue(QStringLiteral(":k%1").arg(k), QVariant());
    if (!pagina_->q.exec()) {
        qWarning("TabelaCache: %s", qPrintable(pagina_->q.lastError().text()));
        return;
    }
    // The result's shape is taken from the first page executed and reused for every later page.
    if (!pagina_->formaLida) {
        pagina_->forma = formaDe(pagina_->q.record());
        pagina_->formaLida = true;
    }
    while (pagina_->q.next()) {
        Linha lida = lerLinha(pagina_->q, pagina_->forma);
        const int i = porChave.value(lida.original.value(tabela_->chave).toString(), -1);
        // A returned key outside this page is ignored. A row whose key is not returned keeps only
        // its key but is still marked read.
        if (i < 0)
            continue;
        linhas_[i].original = std::move(lida.original);
        linhas_[i].atual = linhas_[i].original;
    }
    // Releases the result so the same prepared statement can run for the next page.
    pagina_->q.finish();
}

// When avisar is true, views are told the exact range inserted, and the first row becomes current
// if there was none.
void TabelaCache::lerLinhas(int maximo, bool avisar)
{
    QList<Linha> novas = lerParte(maximo);
    if (novas.isEmpty())
        return;
    if (!avisar) {
        linhas_.append(std::move(novas));
        return;
    }
    const int primeira = int(linhas_.size());
    Q_EMIT antesDeInserirFaixa(primeira, primeira + int(novas.size()) - 1);
    linhas_.append(std::move(novas));
    Q_EMIT depoisDeInserir();
    if (atual_ < 0) {
        atual_ = 0;
        Q_EMIT linhaAtualMudou(atual_);
    }
}

// Each part holds four times porParte_ rows and runs on its own turn of the event loop, so the
// window keeps responding. leituraConcluida follows the last part.
void TabelaCache::continuarLeitura()
{
    if (!leitura_)
        return;
    lerLinhas(porParte_ > 0 ? porParte_ * 4 : -1, true);
    if (leitura_)
        QTimer::singleShot(0, this, [this] { continuarLeitura(); });
    else
        Q_EMIT leituraConcluida();
}

// Reads every remaining row at once. It is called before anything that walks or appends to all
// rows, so new rows go after the stored ones.
void TabelaCache::TerminarLeitura()
{
    if (!leitura_)
        return;
    lerLinhas(-1, true);
    Q_EMIT leituraConcluida();
}

// Emits nothing. The callers emit recarregada themselves.
void TabelaCache::Fechar()
{
    leitura_.reset();
    pagina_.reset();
    linhasLidas_ = 0;
    linhas_.clear();
    excluidas_.clear();
    atual_ = -1;
    aberta_ = false;
}

// -1 is accepted and means no current row. Choosing the current row again emits nothing.
void TabelaCache::IrPara(int linha)
{
    if (linha < -1 || linha >= linhas_.size() || linha == atual_)
        return;
    atual_ = linha;
    Q_EMIT linhaAtualMudou(linha);
}

// Returns null outside the rows. A row not read yet answers from its placeholder when the name is
// spelled exactly as stored. For example, asking for "id" when the key is "Id" misses here, reads
// the page, and then finds "Id" through NomeColuna.
QVariant TabelaCache::Valor(int linha, const QString &coluna) const
{
    if (linha < 0 || linha >= linhas_.size())
        return {};
    // The catalogue's own spelling finds the value at once; a row not read
    // yet knows its key without being read.
    if (const Linha &l = linhas_[linha]; !l.lida)
        if (const auto it = l.atual.constFind(coluna); it != l.atual.cend())
            return it.value();
    const QVariantMap &atual = linhaLida(linha).atual;
    if (const auto it = atual.constFind(coluna); it != atual.cend())
        return it.value();
    const QString nome = NomeColuna(coluna);
    // A name unknown to the catalogue and to the computed columns is looked up as given.
    return atual.value(nome.isEmpty() ? coluna : nome);
}

// Acts on the current row; with none (-1) nothing is set.
bool TabelaCache::DefinirValor(const QString &coluna, const QVariant &valor, OrigemValor origem)
{
    return DefinirValor(atual_, coluna, valor, origem);
}

// Returns true only when the value changed. It returns false for a row out of range, an unknown or
// computed column, a read-only cache or an equal value.
bool TabelaCache::DefinirValor(int linha, const QString &coluna, const QVariant &valor,
                               OrigemValor origem)
{
    if (linha < 0 || linha >= linhas_.size())
        return false;
    const QString nome = NomeColuna(coluna);
    if (nome.isEmpty() || !tabela_ || !colunas_.contains(nome))
        return false;
    // The page must be read before the change, or reading it later would overwrite atual with the
    // stored values.
    linhaLida(linha);
    Linha &l = linhas_[linha];
    const QVariant v = normalizar(nome, valor);
    // alteracoesMudaram is emitted only when the cache-wide pending state flips, or for any value
    // the user types.
    const bool antes = HaAlteracoes();
    if (MesmoValor(l.atual.value(nome), v)) {
        if (origem == OrigemValor::Usuario && !l.tocada && l.nova) {
            // Typing into a row added in memory makes it a row to write.
            l.tocada = true;
            Q_EMIT alteracoesMudaram();
        }
        return false;
    }
    l.atual.insert(nome, v);
    // Only values the user types decide tocada, so values the program sets alone never make a row
    // to write. A stored row edited by the user is always touched, and precisaGravar then compares
    // its values. A new row whose typed "x" is erased again goes back to untouched.
    if (origem == OrigemValor::Usuario) {
        // A row added in memory whose typed values were all erased again is
        // no row to write.
        l.tocada = !(l.nova && std::all_of(l.atual.keyValueBegin(), l.atual.keyValueEnd(), [&l](const auto &kv) {
            return MesmoValor(kv.second, l.original.value(kv.first));
        }));
    }
    Q_EMIT valorMudouNaLinha(linha, nome);
    if (linha == atual_)
        Q_EMIT valorMudou(nome, v, origem);
    if (antes != HaAlteracoes() || origem == OrigemValor::Usuario)
        Q_EMIT alteracoesMudaram();
    return true;
}

// Reading finishes first, so the new row comes after every stored row. All its columns are null
// except IdPrestacao, and original equals atual so nothing is pending yet. Returns the new row's
// index, or -1 for a read-only cache.
int TabelaCache::Anexar()
{
    TerminarLeitura();
    if (!tabela_)
        return -1;
    Linha l;
    l.nova = true;
    for (const QString &c : std::as_const(colunas_))
        l.atual.insert(c, QVariant());
    l.atual.insert(NomeColuna(QStringLiteral("IdPrestacao")), idPrestacao_);
    l.original = l.atual;
    const int n = int(linhas_.size());
    Q_EMIT antesDeInserir(n);
    linhas_.append(l);
    Q_EMIT depoisDeInserir();
    atual_ = n;
    Q_EMIT linhaAtualMudou(atual_);
    return atual_;
}

bool TabelaCache::LinhaNova(int linha) const
{
    return linha >= 0 && linha < linhas_.size() && linhas_[linha].nova;
}

// A stored row's key is queued for DELETE. A row added in memory is simply dropped. The current
// row is clamped to the new end, which gives -1 when the list becomes empty.
void TabelaCache::Excluir(int linha)
{
    if (!tabela_ || linha < 0 || linha >= linhas_.size())
        return;
    Q_EMIT antesDeRemover(linha);
    const Linha l = linhas_.takeAt(linha);
    Q_EMIT depoisDeRemover();
    if (!l.nova)
        excluidas_.append(l.original.value(tabela_->chave));
    if (atual_ >= linhas_.size())
        atual_ = int(linhas_.size()) - 1;
    Q_EMIT linhaAtualMudou(atual_);
    Q_EMIT alteracoesMudaram();
}

// Reading finishes first, so rows still unread are also queued for deletion.
void TabelaCache::ExcluirTodas()
{
    TerminarLeitura();
    if (!tabela_ || linhas_.isEmpty())
        return;
    for (const Linha &l : std::as_const(linhas_))
        if (!l.nova)
            excluidas_.append(l.original.value(tabela_->chave));
    linhas_.clear();
    atual_ = -1;
    Q_EMIT recarregada();
    Q_EMIT linhaAtualMudou(atual_);
    Q_EMIT alteracoesMudaram();
}

// Only rows the user touched are written. A touched new row always is; a touched stored row only
// when some value differs from what was read.
bool TabelaCache::precisaGravar(const Linha &l) const
{
    if (!l.tocada)
        return false;
    if (l.nova)
        return true;
    for (auto it = l.atual.cbegin(); it != l.atual.cend(); ++it)
        if (!MesmoValor(it.value(), l.original.value(it.key())))
            return true;
    return false;
}

// Any queued deletion already counts as a change.
bool TabelaCache::HaAlteracoes() const
{
    if (!excluidas_.isEmpty())
        return true;
    return std::any_of(linhas_.cbegin(), linhas_.cend(), [this](const Linha &l) { return precisaGravar(l); });
}

bool TabelaCache::LinhaPendente(int linha) const
{
    return linha >= 0 && linha < linhas_.size() && precisaGravar(linhas_[linha]);
}

// A new row is inserted without its key and computed columns, and the key the database gives it
// waits in chaveEscrita until the write is confirmed. A stored row updates only its changed
// columns, found by its original key.
bool TabelaCache::escreverLinha(Linha &l, QString *erro)
{
    if (l.nova) {
        QVariantMap valores = l.atual;
        valores.remove(tabela_->chave);
        for (const QString &n : std::as_const(lidas_))
            valores.remove(n);
        qint64 chave = 0;
        if (!InserirLinha(db_, *tabela_, valores, &chave, erro))
            return false;
        l.chaveEscrita = chave;
        return true;
    }
    QVariantMap mudadas;
    for (auto it = l.atual.cbegin(); it != l.atual.cend(); ++it)
        if (!MesmoValor(it.value(), l.original.value(it.key())))
            mudadas.insert(it.key(), it.value());
    mudadas.remove(tabela_->chave);
    if (mudadas.isEmpty())
        return true;
    return AtualizarLinha(db_, *tabela_, l.original.value(tabela_->chave), mudadas, erro);
}

// Reads again, by key, every read stored row that has pending changes and compares it as text with
// the values first read. A row that no longer exists or differs adds its key. Unread rows are
// skipped, because reading a page comes before any edit. A failing statement stops the loop,
// keeping the keys found so far.
QStringList TabelaCache::alteradasPorOutro(QString *erro)
{
    QStringList chaves;
    if (!tabela_ || tabela_->chave.isEmpty())
        return chaves;
    QStringList sel;
    for (const QString &c : std::as_const(colunas_))
        sel << QStringLiteral("t.\"%1\"").arg(c);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM \"%2\" t WHERE t.\"%3\" = :k")
                       .arg(sel.join(QStringLiteral(", ")), tabela_->nome, tabela_->chave))) {
        if (erro)
            *erro = q.lastError().text();
        return chaves;
    }
    // lerLinha counts rows read, and these checks must not count.
    const int lidas = linhasLidas_;
    for (const Linha &l : std::as_const(linhas_)) {
        if (l.nova || !l.lida || !precisaGravar(l))
            continue;
        const QVariant chave = l.original.value(tabela_->chave);
        q.bindValue(QStringLiteral(":k"), chave);
        if (!q.exec()) {
            if (erro)
                *erro = q.lastError().text();
            break;
        }
        if (!q.next()) {
            chaves << chave.toString();
            continue;
        }
        const Linha agora = lerLinha(q, formaDe(q.record()));
        for (auto it = agora.original.cbegin(); it != agora.original.cend(); ++it)
            if (!MesmoTexto(it.value(), l.original.value(it.key()))) {
                chaves << chave.toString();
                break;
            }
        q.finish();
    }
    linhasLidas_ = lidas;
    return chaves;
}

// Collects the pending work, reopens the table and replays that work over the fresh rows. The work
// is the changed columns of stored rows by key, the values of new rows and the deleted keys. Edits
// to rows that are gone now and deleted keys no longer present are dropped. The current row is
// restored by position when it still exists.
void TabelaCache::Reaplicar()
{
    if (!aberta_ || !tabela_)
        return;
    TerminarLeitura();
    QHash<QString, QVariantMap> mudadas;    // stored rows: the columns typed
    QList<QVariantMap> novas;               // rows added here
    for (int i = 0; i < linhas_.size(); ++i) {
        const Linha &l = linhaLida(i);
        if (!precisaGravar(l))
            continue;
        if (l.nova) {
            novas << l.atual;
            continue;
        }
        QVariantMap m;
        for (auto it = l.atual.cbegin(); it != l.atual.cend(); ++it)
            if (!MesmoValor(it.value(), l.original.value(it.key())))
                m.insert(it.key(), it.value());
        mudadas.insert(l.original.value(tabela_->chave).toString(), m);
    }
    const QList<QVariant> excluir = excluidas_;
    const int atual = atual_;
    // Abrir clears excluidas_ through Fechar, which is why the keys were copied first.
    Abrir(db_, idPrestacao_);
    TerminarLeitura();
    for (int i = 0; i < linhas_.size(); ++i) {
        linhaLida(i);
        const auto it = mudadas.constFind(linhas_[i].original.value(tabela_->chave).toString());
        if (it == mudadas.cend())
            continue;
        for (auto c = it->cbegin(); c != it->cend(); ++c)
            DefinirValor(i, c.key(), c.value());
    }
    for (const QVariantMap &n : std::as_const(novas)) {
        const int i = Anexar();
        for (auto c = n.cbegin(); c != n.cend(); ++c)
            if (c.key() != tabela_->chave)
                DefinirValor(i, c.key(), c.value());
    }
    for (const QVariant &k : excluir)
        for (int i = 0; i < linhas_.size(); ++i)
            if (!linhas_[i].nova && linhas_[i].original.value(tabela_->chave) == k) {
                Excluir(i);
                break;
            }
    if (atual >= 0 && atual < linhas_.size())
        IrPara(atual);
    Q_EMIT alteracoesMudaram();
}

// Performs the checks and writes in this order: conflict check, deletions, then each pending row.
// It changes nothing in memory beyond chaveEscrita, so ConfirmarEscrita or DesfazerEscrita must
// follow once the transaction ends.
bool TabelaCache::Escrever(QString *erro)
{
    TerminarLeitura();
    alteradaPorOutro_ = false;
    if (!tabela_)
        return true;
    // A conflict sets alteradaPorOutro_ and replaces any error text with the message about another
    // program.
    if (const QStringList outras = alteradasPorOutro(erro); !outras.isEmpty()) {
        alteradaPorOutro_ = true;
        if (erro)
            *erro = QStringLiteral("Outro programa alterou estes dados depois que a tela foi aberta.");
        return false;
    }
    for (const QVariant &chave : std::as_const(excluidas_)) {
        if (!Executar(db_, QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = :k").arg(tabela_->nome, tabela_->chave),
                      {{QStringLiteral("k"), chave}}, erro))
            return false;
    }
    for (Linha &l : linhas_) {
        l.chaveEscrita = 0;
        if (precisaGravar(l) && !escreverLinha(l, erro))
            return false;
    }
    return true;
}

// A new row takes the key it was given and stops being new. After that its current values become
// its stored ones.
void TabelaCache::confirmarLinha(Linha &l) const
{
    if (l.nova) {
        if (!tabela_->chave.isEmpty())
            l.atual.insert(tabela_->chave, l.chaveEscrita);
        l.nova = false;
    }
    l.original = l.atual;
    l.tocada = false;
    l.chaveEscrita = 0;
}

// Called after a commit: queued deletions are done and every written row becomes stored.
void TabelaCache::ConfirmarEscrita()
{
    excluidas_.clear();
    for (Linha &l : linhas_)
        if (precisaGravar(l))
            confirmarLinha(l);
    Q_EMIT alteracoesMudaram();
}

// Called after a rollback: inserted keys no longer exist, but every edit stays pending for another
// try.
void TabelaCache::DesfazerEscrita()
{
    for (Linha &l : linhas_)
        l.chaveEscrita = 0;
}

// A closed cache or one without changes succeeds without touching the database.
bool TabelaCache::Gravar(QString *erro)
{
    if (!aberta_ || !HaAlteracoes())
        return true;
    const bool ok = EmTransacao(db_, [this](QString *e) { return Escrever(e); }, erro);
    if (ok)
        ConfirmarEscrita();
    else
        DesfazerEscrita();
    return ok;
}

// Writes one row in its own transaction. Queued deletions and other rows stay pending. Returns
// true at once when the row has nothing to write.
bool TabelaCache::GravarLinha(int linha, QString *erro)
{
    TerminarLeitura();
    if (linha < 0 || linha >= linhas_.size() || !precisaGravar(linhas_[linha]))
        return true;
    Linha &l = linhas_[linha];
    const bool ok = EmTransacao(db_, [this, &l](QString *e) { return escreverLinha(l, e); }, erro);
    if (ok)
        confirmarLinha(l);
    else
        l.chaveEscrita = 0;
    Q_EMIT alteracoesMudaram();
    return ok;
}

// The current row is kept by position when the reread table still has it.
void TabelaCache::Descartar()
{
    if (!aberta_)
        return;
    // Simplest faithful way back to the stored state: read the rows again.
    const int atual = atual_;
    Abrir(db_, idPrestacao_);
    if (atual >= 0 && atual < linhas_.size())
        IrPara(atual);
}

// A row added in memory is removed. A stored row gets back its read values, and the empty column
// name tells listeners the whole row changed.
void TabelaCache::DescartarLinha(int linha)
{
    if (linha < 0 || linha >= linhas_.size())
        return;
    if (linhas_[linha].nova) {
        Q_EMIT antesDeRemover(linha);
        linhas_.removeAt(linha);
        Q_EMIT depoisDeRemover();
        if (atual_ >= linhas_.size())
            atual_ = int(linhas_.size()) - 1;
        Q_EMIT linhaAtualMudou(atual_);
    } else {
        linhas_[linha].atual = linhas_[linha].original;
        linhas_[linha].tocada = false;
        Q_EMIT valorMudouNaLinha(linha, QString());
        if (linha == atual_)
            Q_EMIT linhaAtualMudou(atual_);
    }
    Q_EMIT alteracoesMudaram();
}

// --- FormularioCampos ------------------------------------------------------------

FormularioCampos::FormularioCampos(const QList<DefGrupo> &grupos, TabelaCache *tabela,
                                   const QList<RegraCampo> &regras, QWidget *parent)
    : QWidget(parent), tabela_(tabela), regras_(regras)
{
    // Builds each group as a flow layout inside a frame or plain widget, with one captioned editor
    // box per field. Groups with a tab title go to that tab's page, the others to the form itself.
    // The cache's signals are connected last, then the first load runs.
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    const QSqlDatabase db = Dados().db();
    for (const DefGrupo &g : grupos) {
        // A frame's title is one line: a long one wraps as the frame's first line instead.
        const bool tituloLongo = g.titulo.trimmed().size() > 60;
        // A title over no fields is a prompt: a line of text, not an empty frame.
        const bool soTitulo = g.campos.isEmpty() && !g.titulo.trimmed().isEmpty();
        // A plain widget holds untitled groups and prompts. A long title leaves the group box
        // untitled and becomes its first, wrapped line instead.
        QWidget *caixaGrupo = g.titulo.isEmpty() || soTitulo ? new QWidget(this)
                                                             : new QGroupBox(tituloLongo ? QString() : g.titulo, this);
        // Unnamed groups get a name by position, but only named groups can be found by Grupo and
        // by the rules.
        caixaGrupo->setObjectName(g.nome.isEmpty() ? QStringLiteral("grupo%1").arg(grupos_.size()) : g.nome);
        if (!g.nome.isEmpty())
            grupos_.insert(g.nome.toLower(), caixaGrupo);
        auto *fluxo = new LayoutFluxo(caixaGrupo);
        if (!g.titulo.isEmpty() && !soTitulo)
            fluxo->setContentsMargins(8, 4, 8, 6);
        if (tituloLongo || soTitulo) {
            auto *titulo = new RotuloFluxo(g.titulo.trimmed(), caixaGrupo);
            titulo->setObjectName(QStringLiteral("lbTitulo") + caixaGrupo->objectName());
            titulo->setWordWrap(true);
            caixaGrupo->setAccessibleName(g.titulo.trimmed());
            fluxo->Adicionar(titulo, true, true);
        }
        for (const DefCampo &c : g.campos) {
            auto *caixa = new QWidget(caixaGrupo);
            caixa->setObjectName(QStringLiteral("cx") + c.Chave());
            auto *v = new QVBoxLayout(caixa);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(1);
            const bool rotuloLongo = c.rotulo.size() > 60;
            QLabel *rotulo = nullptr;
            if (c.tipo != TipoCampo::Marcador && !c.rotulo.isEmpty()) {
                rotulo = new RotuloFluxo(c.rotulo, caixa);
                rotulo->setObjectName(QStringLiteral("lb") + c.Chave());
                rotulo->setWordWrap(rotuloLongo);
                v->addWidget(rotulo);
            }
            // A read-only cache passes no column definition to the editor.
            EditorCampo *e = CriarEditor(c, tabela_->SomenteLeitura() ? nullptr : tabela_->Definicao().coluna(c.coluna),
                                         db, caixa);
            // The editor object belongs to the form, while its widget sits in the field's box.
            e->setParent(this);
            e->Widget()->setObjectName(QStringLiteral("ed") + c.Chave());
            v->addWidget(e->Widget());
            // A field without a caption of its own is named after its group.
            NomearEditor(e->Widget(), rotulo, c.rotulo.isEmpty() ? g.titulo : c.rotulo);
            const bool largo = c.tipo == TipoCampo::Memo || c.tipo == TipoCampo::MemoRtf || rotuloLongo;
            fluxo->Adicionar(caixa, c.quebra, largo);
            // Keys are lowercased, so Editor, mostrar and the rules find them in any case. A
            // repeated key replaces the earlier editor in the lookup.
            const QString chave = c.Chave().toLower();
            editores_.insert(chave, e);
            caixas_.insert(chave, caixa);
            if (c.calculo)
                calculados_ << e;
            // Typing is ignored during loads, without a current row and for fields that cannot be
            // edited. campoAlterado carries the value as the cache stored it, which may differ
            // from the typed form.
            connect(e, &EditorCampo::alterado, this, [this, e] {
                if (carregando_ || !tabela_ || tabela_->LinhaAtual() < 0 || !e->Def().Editavel())
                    return;
                const QString col = e->Def().coluna;
                tabela_->DefinirValor(col, e->Valor(), OrigemValor::Usuario);
                Q_EMIT campoAlterado(e->Def().Chave(), tabela_->Valor(col));
            });
        }
        if (g.aba.isEmpty()) {
            raiz->addWidget(caixaGrupo);
        } else {
            Aba(g.aba)->layout()->addWidget(caixaGrupo);
        }
    }
    // Pages keep their groups at the top; the section decides what stretches below the form.
    for (QWidget *pagina : std::as_const(paginas_))
        static_cast<QVBoxLayout *>(pagina->layout())->addStretch();
    // The cache's value changes update the editors in place, while reloads and moves to another
    // row load the whole form again.
    connect(tabela_, &TabelaCache::valorMudou, this, &FormularioCampos::aoValorMudou);
    connect(tabela_, &TabelaCache::recarregada, this, &FormularioCampos::Carregar);
    connect(tabela_, &TabelaCache::linhaAtualMudou, this, &FormularioCampos::Carregar);
    Carregar();
}

// One page per tab title. The tab widget is created on first use and stretches to take the form's
// spare height.
QWidget *FormularioCampos::Aba(const QString &titulo)
{
    if (QWidget *p = paginas_.value(titulo))
        return p;
    if (!abas_) {
        abas_ = new QTabWidget(this);
        abas_->setObjectName(QStringLiteral("abas"));
        abas_->setDocumentMode(true);
        auto *raiz = static_cast<QVBoxLayout *>(layout());
        // After the groups above the pages, before the final stretch (if any).
        const int pos = raiz->count() > 0 && raiz->itemAt(raiz->count() - 1)->spacerItem() ? raiz->count() - 1
                                                                                          : raiz->count();
        raiz->insertWidget(pos, abas_, 1);
    }
    // As tall as its fields need at the page's width (the tab widget reserves
    // its pages' minimum height).
    auto *pagina = new PainelFluxo(abas_);
    pagina->setObjectName(QStringLiteral("aba%1").arg(abas_->count()));
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(4, 6, 4, 4);
    abas_->addTab(pagina, titulo);
    paginas_.insert(titulo, pagina);
    return pagina;
}

// Starts from the fixed parameters; the column-bound ones then override names they share. The
// single parameter takes the name of the first :name in the query. For example, a query with
// ":Conta" and parametro "IdConta" gives {"Conta": value of IdConta}.
QVariantMap FormularioCampos::parametrosDe(const EditorCampo *e) const
{
    const DefCampo &d = e->Def();
    QVariantMap p = d.fixos;
    if (!d.parametro.isEmpty()) {
        // The single parameter: whatever the query calls it.
        static const QRegularExpression nome(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        const QRegularExpressionMatch m = nome.match(d.consulta);
        if (m.hasMatch())
            p.insert(m.captured(1), tabela_->Valor(d.parametro));
    }
    for (const QString &c : d.parametros)
        p.insert(c, tabela_->Valor(c));
    return p;
}

// Compares ignoring case with both the single parameter and the list.
bool FormularioCampos::dependeDe(const EditorCampo *e, const QString &coluna)
{
    const DefCampo &d = e->Def();
    if (d.parametro.compare(coluna, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString &c : d.parametros)
        if (c.compare(coluna, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Without a current row, calculated fields show null. Fields with a column also write their value
// into the row as the program's, which neither touches the row nor comes back here, because both
// callers run it while carregando_ is set.
void FormularioCampos::recalcular()
{
    const int linha = tabela_->LinhaAtual();
    for (EditorCampo *e : std::as_const(calculados_)) {
        const QVariant v = linha >= 0 ? e->Def().calculo(*tabela_, linha) : QVariant();
        e->DefinirValor(v);
        if (!e->Def().coluna.isEmpty() && linha >= 0)
            tabela_->DefinirValor(e->Def().coluna, v, OrigemValor::Programa);
    }
}

EditorCampo *FormularioCampos::Editor(const QString &chave) const
{
    return editores_.value(chave.toLower());
}

QWidget *FormularioCampos::Grupo(const QString &nome) const
{
    return grupos_.value(nome.toLower());
}

QList<EditorCampo *> FormularioCampos::editoresDaColuna(const QString &coluna) const
{
    QList<EditorCampo *> r;
    for (EditorCampo *e : std::as_const(editores_))
        if (e->Def().coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            r << e;
    return r;
}

// Lookup lists are loaded first, then values, then calculated fields. The rules come last, after
// carregando_ is cleared. Every editor is disabled while there is no current row.
void FormularioCampos::Carregar()
{
    carregando_ = true;
    const bool temLinha = tabela_->LinhaAtual() >= 0;
    // Lookup lists first, so the values find their items.
    for (EditorCampo *e : std::as_const(editores_))
        if (!e->Def().parametro.isEmpty() || !e->Def().parametros.isEmpty())
            e->Recarregar(parametrosDe(e));
    for (EditorCampo *e : std::as_const(editores_)) {
        if (!e->Def().calculo)
            e->DefinirValor(tabela_->Valor(e->Def().coluna));
        e->Widget()->setEnabled(temLinha);
    }
    recalcular();
    carregando_ = false;
    AplicarRegras();
}

// Runs for every value set in the cache, including those typed into this form.
void FormularioCampos::aoValorMudou(const QString &coluna, const QVariant &valor, OrigemValor)
{
    if (carregando_)
        return;
    // Editors that do not show the value yet (changes made by the program,
    // or by another editor of the same column) take it silently.
    carregando_ = true;
    for (EditorCampo *e : editoresDaColuna(coluna))
        if (!e->Def().calculo && !MesmoTexto(e->Valor(), valor))
            e->DefinirValor(valor);
    recalcular();
    carregando_ = false;
    // Lists that depend on the column are refreshed after the calculated fields, so they use the
    // new values.
    recarregarDependentes(coluna);
    AplicarRegras();
}

// Restores the earlier flag, so it also works when called from within a load.
void FormularioCampos::recarregarDependentes(const QString &coluna)
{
    const bool antes = carregando_;
    carregando_ = true;
    for (EditorCampo *e : std::as_const(editores_)) {
        if (dependeDe(e, coluna)) {
            e->Recarregar(parametrosDe(e));
            e->DefinirValor(tabela_->Valor(e->Def().coluna));
        }
    }
    carregando_ = antes;
}

// A group name is looked up before a field key; unknown targets are ignored. habilitar chooses
// between enabling and showing.
void FormularioCampos::mostrar(const QString &alvo, bool sim, bool habilitar)
{
    QWidget *w = grupos_.value(alvo.toLower());
    if (!w)
        w = caixas_.value(alvo.toLower());
    if (!w)
        return;
    if (habilitar)
        w->setEnabled(sim);
    else
        w->setVisible(sim);
}

// A rule without a condition always holds. Enabling rules also need a current row: with no row
// selected, their targets are disabled whatever the condition says.
void FormularioCampos::AplicarRegras()
{
    for (const RegraCampo &r : std::as_const(regras_)) {
        const bool sim = r.condicao ? r.condicao(tabela_->Valor(r.campo)) : true;
        for (const QString &alvo : r.alvos)
            mostrar(alvo, sim && (!r.habilitar || tabela_->LinhaAtual() >= 0), r.habilitar);
    }
}

// Only passes the flag to each editor; the cache itself stays writable.
void FormularioCampos::DefinirSomenteLeitura(bool sim)
{
    for (EditorCampo *e : std::as_const(editores_))
        e->DefinirSomenteLeitura(sim);
}

