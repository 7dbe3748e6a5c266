/*
 * Maps the accounts of an ECD reading onto the plan accounts of a plan year and keeps those
 * choices. DestinosEcd::Ler loads the allowed destinations once, and every other function checks
 * ids against it, so it must succeed first. MontarMapaEcd builds one item per account with a
 * balance, taking the first answer it finds in this order: a mapping file, a remembered choice, a
 * remembered referential code, then a name match. LembrarMapaEcd stores the choices per CNPJ and
 * plan year, plus per referential code, and MapaLembradoEcd and MapaReferencialLembradoEcd read
 * them back. GravarMapaEcdCsv and LerMapaEcdCsv write and read the same mapping as a ";" file that
 * the user can edit.
 */
#include "ecd/mapa_ecd.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/schema.h"
#include "text/mensagens.h"
#include "text/texto.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Each function here reports its failure through this helper, so a null erro simply drops the
// text.
void definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// The plan accounts an ECD account of a nature is suggested among: the
// group of its referential code when it has one, else its nature.
QStringList prefixosDaNatureza(const ContaEcd &c)
{
    // Keeps the code after "plano:", e.g. "1:2.02.01" gives "2.02.01". An account with no
    // referential code gives an empty string, which skips the group test below.
    const QString ref = c.referencial.section(u':', 1);
    // The first four characters pick the plan group, and all but "2.03" only when the nature
    // agrees. A nature 2 account with "2.02.01" is offered both 02.02 and 02.03.
    if (c.balanco() && ref.size() >= 4) {
        const QStringView grupo = QStringView(ref).left(4);
        if (grupo == u"1.01" && c.natureza == 1)
            return {QStringLiteral("01.01")};
        if (grupo == u"1.02" && c.natureza == 1)
            return {QStringLiteral("01.03")};
        if (grupo == u"2.01" && c.natureza == 2)
            return {QStringLiteral("02.01")};
        if (grupo == u"2.02" && c.natureza == 2)
            return {QStringLiteral("02.02"), QStringLiteral("02.03")};
        if (grupo == u"2.03")
            return {QStringLiteral("02.04")};
    }
    // Fallback by nature. A result account goes by the sign of its balance: debit (positive) gives
    // "04", credit or zero gives "03". Nature 5 and 9 give no prefixes, so no name suggestion is
    // made for them.
    switch (c.natureza) {
    case 1: return {QStringLiteral("01")};
    case 2: return {QStringLiteral("02.01"), QStringLiteral("02.02"), QStringLiteral("02.03")};
    case 3: return {QStringLiteral("02.04")};
    case 4: return {c.saldo > 0 ? QStringLiteral("04") : QStringLiteral("03")};
    default: return {};
    }
}

// Letter pairs of a folded name, sorted (with repeats) for a merge count.
QList<quint32> pares(const QString &s)
{
    QList<quint32> p;
    // Each pair is packed into 32 bits, the first character in the high half. "caixa" gives ca,
    // ai, ix, xa, and a pair of two spaces is skipped.
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i] != u' ' || s[i + 1] != u' ')
            p.append((quint32(s[i].unicode()) << 16) | s[i + 1].unicode());
    // Sorting lets dice count the shared pairs in one merge, with repeats matched one for one.
    std::sort(p.begin(), p.end());
    return p;
}

// Twice the shared pairs over all pairs, from 0 to 1. "caixa" (4 pairs) against "caixas" (5 pairs)
// shares 4, so 2*4/9 ≈ 0.89.
double dice(const QList<quint32> &a, const QList<quint32> &b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0;
    qsizetype i = 0, j = 0, comuns = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            ++comuns;
            ++i;
            ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return 2.0 * double(comuns) / double(a.size() + b.size());
}

// A name suggestion must score strictly above this.
constexpr double kSemelhancaMinima = 0.5;

// Quotes a field only when it holds ";", a quote or a line break, with inner quotes doubled: a"b
// becomes "a""b".
QString campoCsv(const QString &t)
{
    if (!t.contains(u';') && !t.contains(u'"') && !t.contains(u'\n') && !t.contains(u'\r'))
        return t;
    QString q = t;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// One line of a ";" or "," separated file, quotes as spreadsheets write them.
QStringList separarCsv(const QString &linha, QChar sep)
{
    // A separator inside quotes stays in the field, and "" inside quotes is one quote. `1;"a;b";x`
    // gives 1, a;b, x. There is always one field more than the separators outside quotes, so an
    // empty line gives one empty field.
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (aspas) {
            if (c == u'"') {
                if (i + 1 < linha.size() && linha[i + 1] == u'"') {
                    atual += u'"';
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                atual += c;
            }
        } else if (c == u'"') {
            aspas = true;
        } else if (c == sep) {
            campos << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    campos << atual;
    return campos;
}

// The size of the amount with its side and no thousands grouping: -123456 gives "1234,56 C". Zero
// has no side.
QString saldoTexto(qint64 devedorPositivo)
{
    if (devedorPositivo == 0)
        return QStringLiteral("0,00");
    const qint64 m = devedorPositivo < 0 ? -devedorPositivo : devedorPositivo;
    return QStringLiteral("%1,%2 %3")
        .arg(m / 100)
        .arg(m % 100, 2, 10, QChar(u'0'))
        .arg(QChar(devedorPositivo > 0 ? u'D' : u'C'));
}

} // namespace

// Replaces what a previous call loaded. anoPlano_ is set before the query, so AnoPlano reports the
// year asked for even when the reading fails.
bool DestinosEcd::Ler(QSqlDatabase db, int anoPlano, QString *erro)
{
    contas_.clear();
    indice_.clear();
    anoPlano_ = anoPlano;
    QString e;
    // Only rows of the year with Multiplicador 4 or 5 and ids under 01 to 04 become destinations,
    // in the plan's Sequencia order, which is the order SugerirPorNomeEcd breaks ties by.
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT IdConta, NomeConta, Multiplicador FROM PlanoDemonstrativos WHERE Ano = :ano AND "
        "Multiplicador IN (4, 5) AND (IdConta LIKE '01%' OR IdConta LIKE '02%' OR IdConta LIKE '03%' OR "
        "IdConta LIKE '04%') ORDER BY Sequencia, IdConta"), {{QStringLiteral("ano"), anoPlano}}, &e);
    if (!e.isEmpty()) {
        definir(erro, e);
        return false;
    }
    for (const QSqlRecord &r : linhas) {
        ContaDestinoEcd c;
        c.IdConta = r.value(0).toString().trimmed();
        c.NomeConta = r.value(1).toString();
        c.Multiplicador = r.value(2).toInt();
        // The index is taken before the append, so it is the new row's position. If an id repeats,
        // the index points at its last row.
        indice_[c.IdConta] = int(contas_.size());
        contas_.append(c);
    }
    // A plan with none of these accounts is refused, because nothing could be mapped.
    if (contas_.isEmpty()) {
        definir(erro, QStringLiteral("O plano de contas de %1 não tem contas do Balanço e do Resultado.").arg(anoPlano));
        return false;
    }
    return true;
}

// The id is trimmed the same way it was when stored. The pointer goes into contas_ and lasts only
// until the next Ler.
const ContaDestinoEcd *DestinosEcd::Procurar(const QString &idConta) const
{
    const auto it = indice_.find(idConta.trimmed());
    return it == indice_.end() ? nullptr : &contas_[it->second];
}

// An empty result means the mapping is allowed; otherwise the result is a sentence for the user. A
// result account may not go to a balance-sheet destination, and a balance account may only go to
// one. Natures 5 and 9 pass whenever the destination exists.
QString DestinosEcd::Impedimento(const ContaEcd &conta, const QString &idConta) const
{
    const ContaDestinoEcd *d = Procurar(idConta);
    if (!d)
        return QStringLiteral("\"%1\" não é uma conta de lançamento do Balanço Patrimonial, das Receitas ou dos "
                              "Custos e Despesas do plano de contas de %2").arg(idConta).arg(anoPlano_);
    if (conta.resultado() && d->Balanco())
        return QStringLiteral("a conta %1 da ECD é de resultado e só pode ir para Receitas (03) ou Custos e "
                              "Despesas (04), não para %2").arg(conta.codigo, d->IdConta);
    if (conta.balanco() && !d->Balanco())
        return QStringLiteral("a conta %1 da ECD é patrimonial e só pode ir para o Ativo (01) ou o Passivo e "
                              "Patrimônio Líquido (02), não para %2").arg(conta.codigo, d->IdConta);
    return {};
}

// These are the words of the CSV origem column. Nenhuma, and any value outside the cases, gives
// "nenhuma".
QString TextoOrigemEcd(OrigemMapaEcd origem)
{
    switch (origem) {
    case OrigemMapaEcd::Lembrada: return QStringLiteral("lembrada");
    case OrigemMapaEcd::Nome: return QStringLiteral("nome");
    case OrigemMapaEcd::Arquivo: return QStringLiteral("arquivo");
    case OrigemMapaEcd::Escolhida: return QStringLiteral("escolhida");
    case OrigemMapaEcd::Referencial: return QStringLiteral("referencial");
    case OrigemMapaEcd::Nenhuma: break;
    }
    return QStringLiteral("nenhuma");
}

// NFD splits accented letters into a letter plus a non-spacing mark, and the mark is dropped. Each
// run of other characters becomes one space, with none at the start (espaco starts true) and a
// trailing one trimmed. "Ação - Matriz" gives "acao matriz".
QString DobrarNomeEcd(const QString &nome)
{
    const QString d = nome.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    bool espaco = true;
    for (const QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber()) {
            r += c.toLower();
            espaco = false;
        } else if (!espaco) {
            r += u' ';
            espaco = true;
        }
    }
    return r.trimmed();
}

double SemelhancaNomesEcd(const QString &a, const QString &b)
{
    // Identical names score 1 even when too short to form a pair, which dice alone would score 0.
    if (a.isEmpty() || b.isEmpty())
        return 0;
    if (a == b)
        return 1;
    return dice(pares(a), pares(b));
}

// Only destinations under the account's prefixes are compared, identical folded names scoring 1.
// The strict comparison keeps the earlier destination in plan order on a tie, and an empty result
// means nothing beat kSemelhancaMinima.
QString SugerirPorNomeEcd(const ContaEcd &conta, const DestinosEcd &destinos)
{
    const QStringList prefixos = prefixosDaNatureza(conta);
    if (prefixos.isEmpty())
        return {};
    const QString nome = DobrarNomeEcd(conta.nome);
    const QList<quint32> p = pares(nome);
    QString melhor;
    double nota = kSemelhancaMinima;
    for (const ContaDestinoEcd &d : destinos.Contas()) {
        if (std::none_of(prefixos.cbegin(), prefixos.cend(), [&](const QString &x) { return d.IdConta.startsWith(x); }))
            continue;
        const QString dn = DobrarNomeEcd(d.NomeConta);
        const double s = dn == nome ? 1.0 : dice(p, pares(dn));
        if (s > nota || (s == nota && melhor.isEmpty() && s > kSemelhancaMinima)) {
            nota = s;
            melhor = d.IdConta;
        }
    }
    return melhor;
}

MapaTextoEcd MapaReferencialLembradoEcd(QSqlDatabase db, const DestinosEcd &destinos, QString *erro)
{
    MapaTextoEcd mapa;
    ComandoEmMassa q;
    // The CASE puts other plan years first and the plan's own year last. Because insert_or_assign
    // lets later rows overwrite, the plan year wins, and among the others the latest year wins. If
    // preparation fails, the empty map is returned.
    if (!q.preparar(db, QStringLiteral("SELECT ContaRef, IdConta FROM MapaReferencialEcd ORDER BY CASE WHEN "
                                       "AnoPlano = ? THEN 1 ELSE 0 END, AnoPlano"), erro))
        return mapa;
    q.ligarInteiro(0, destinos.AnoPlano());
    while (q.proximaLinha(erro)) {
        const QString id = QString::fromUtf8(q.bytes(1)).trimmed();
        // A remembered code whose plan account is not a destination of this plan is dropped.
        if (destinos.Procurar(id))
            mapa.insert_or_assign(QString::fromUtf8(q.bytes(0)), id);
    }
    return mapa;
}

MapaTextoEcd MapaLembradoEcd(QSqlDatabase db, const QString &cnpj, const DestinosEcd &destinos, QString *erro,
                             MapaTextoEcd *doAno)
{
    MapaTextoEcd mapa, doPlano;
    // The plan year's own rows win; among others the latest plan year wins.
    // Read straight through SQLite in the order of the table's index (no
    // sorting): a chart has thousands of accounts.
    ComandoEmMassa q;
    if (!q.preparar(db, QStringLiteral("SELECT ContaEcd, IdConta, AnoPlano FROM MapaContasEcd WHERE CNPJ = ? "
                                       "ORDER BY AnoPlano"), erro))
        return mapa;
    q.ligar(0, SoDigitos(cnpj));
    while (q.proximaLinha(erro)) {
        const QString conta = QString::fromUtf8(q.bytes(0));
        const QString id = QString::fromUtf8(q.bytes(1)).trimmed();
        // doAno receives every row of the plan year, even one whose account is no longer a
        // destination, so LembrarMapaEcd can tell which rows are unchanged.
        const bool doAnoPlano = q.inteiro(2) == destinos.AnoPlano();
        if (doAno && doAnoPlano)
            doAno->insert_or_assign(conta, id);
        if (destinos.Procurar(id))
            (doAnoPlano ? doPlano : mapa).insert_or_assign(conta, id);
    }
    // With no rows from other years, doPlano alone is the same answer as the overlay below.
    if (mapa.empty())
        return doPlano;
    for (const auto &[conta, id] : doPlano)
        mapa.insert_or_assign(conta, id);
    return mapa;
}

bool LembrarMapaEcd(QSqlDatabase db, const QString &cnpj, int anoPlano, const QList<ItemMapaEcd> &itens,
                    const MapaTextoEcd &doAno, QString *erro)
{
    const QString digitos = SoDigitos(cnpj);
    const Tabela &t = Esquema::Obter(u"MapaContasEcd");
    QSqlQuery gravar(db);
    bool preparado = false;
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    // The statement is prepared only when a row actually needs writing. A failure stops at that
    // row, and rows already written stay written.
    for (const ItemMapaEcd &i : itens) {
        if (i.idConta.isEmpty())
            continue;
        // A row the plan year already holds with the same account is not rewritten, so its
        // DataAlteracao is kept.
        if (const auto j = doAno.find(i.conta.codigo); j != doAno.end() && j->second == i.idConta)
            continue;
        if (!preparado && !gravar.prepare(QStringLiteral("INSERT OR REPLACE INTO MapaContasEcd (CNPJ, AnoPlano, "
                                                         "ContaEcd, IdConta, NomeEcd, DataAlteracao) VALUES "
                                                         "(?, ?, ?, ?, ?, ?)"))) {
            definir(erro, gravar.lastError().text());
            return false;
        }
        preparado = true;
        gravar.addBindValue(digitos);
        gravar.addBindValue(anoPlano);
        gravar.addBindValue(ValorParaGravar(*t.coluna(u"ContaEcd"), i.conta.codigo));
        gravar.addBindValue(i.idConta);
        gravar.addBindValue(ValorParaGravar(*t.coluna(u"NomeEcd"), i.conta.nome));
        gravar.addBindValue(hoje);
        if (!gravar.exec()) {
            definir(erro, gravar.lastError().text());
            return false;
        }
    }
    // Referential codes: only those whose accounts agree on one plan account.
    MapaTextoEcd porReferencial;
    std::unordered_map<QString, bool, HashTextoEcd> divergentes;
    for (const ItemMapaEcd &i : itens) {
        if (i.idConta.isEmpty() || i.conta.referencial.isEmpty())
            continue;
        // try_emplace keeps the first account for a code. A later item with another account marks
        // the code, and no row is written for it: two accounts of "1:1.01.01" mapped to 01.01.01
        // and 01.01.02 leave that code out.
        const auto [it, novo] = porReferencial.try_emplace(i.conta.referencial, i.idConta);
        if (!novo && it->second != i.idConta)
            divergentes[i.conta.referencial] = true;
    }
    QSqlQuery ref(db);
    // Prepared only when some code is a candidate; otherwise the loop below does not run.
    if (!porReferencial.empty()
        && !ref.prepare(QStringLiteral("INSERT OR REPLACE INTO MapaReferencialEcd (ContaRef, AnoPlano, IdConta, "
                                       "DataAlteracao) VALUES (?, ?, ?, ?)"))) {
        definir(erro, ref.lastError().text());
        return false;
    }
    const Tabela &tr = Esquema::Obter(u"MapaReferencialEcd");
    for (const auto &[codigo, idConta] : porReferencial) {
        if (divergentes.count(codigo))
            continue;
        ref.addBindValue(ValorParaGravar(*tr.coluna(u"ContaRef"), codigo));
        ref.addBindValue(anoPlano);
        ref.addBindValue(idConta);
        ref.addBindValue(hoje);
        if (!ref.exec()) {
            definir(erro, ref.lastError().text());
            return false;
        }
    }
    return true;
}

QList<ItemMapaEcd> MontarMapaEcd(const LeituraEcd &leitura, const DestinosEcd &destinos,
                                 const MapaTextoEcd &lembrado, const QHash<QString, QString> &escolhido,
                                 bool sugerir, const MapaTextoEcd &referencial)
{
    QList<ItemMapaEcd> itens;
    itens.reserve(leitura.contas.size());
    for (const ContaEcd &c : leitura.contas) {
        // Only analytic balance or result accounts with a year's or an opening balance get an
        // item.
        if (!c.comSaldo())
            continue;
        ItemMapaEcd i;
        i.conta = c;
        // A key from the mapping file wins even with an empty value, which sets Nenhuma and so
        // lets the file clear a mapping.
        if (const auto it = escolhido.constFind(c.codigo); it != escolhido.cend()) {
            i.idConta = *it;
            i.origem = it->isEmpty() ? OrigemMapaEcd::Nenhuma : OrigemMapaEcd::Arquivo;
        } else if (const auto l = lembrado.find(c.codigo); l != lembrado.end()) {
            i.idConta = l->second;
            i.origem = OrigemMapaEcd::Lembrada;
        } else if (const auto r = !sugerir || c.referencial.isEmpty() ? referencial.end()
                                                                    : referencial.find(c.referencial);
                   r != referencial.end() && destinos.Impedimento(c, r->second).isEmpty()) {
            i.idConta = r->second;
            i.origem = OrigemMapaEcd::Referencial;
        } else if (sugerir) {
            i.idConta = SugerirPorNomeEcd(c, destinos);
            if (!i.idConta.isEmpty())
                i.origem = OrigemMapaEcd::Nome;
        }
        // A remembered account of the wrong side (the chart changed) is no mapping.
        if (!i.idConta.isEmpty() && i.origem != OrigemMapaEcd::Arquivo && !destinos.Impedimento(c, i.idConta).isEmpty()) {
            i.idConta.clear();
            i.origem = OrigemMapaEcd::Nenhuma;
        }
        itens.append(std::move(i));
    }
    return itens;
}

bool GravarMapaEcdCsv(const QString &arquivo, const QList<ItemMapaEcd> &itens, const DestinosEcd &destinos,
                      QString *erro)
{
    // LerMapaEcdCsv finds the conta_ecd and conta_zelpa columns by these names, not by position.
    QString texto = QStringLiteral("conta_ecd;nome_ecd;natureza;saldo;conta_zelpa;nome_zelpa;origem\r\n");
    for (const ItemMapaEcd &i : itens) {
        const ContaDestinoEcd *d = destinos.Procurar(i.idConta);
        // The saldo column shows the year's balance, or the opening balance when the year's is
        // zero. An id with no destination gets an empty name.
        texto += QStringList{campoCsv(i.conta.codigo), campoCsv(i.conta.nome), NomeNaturezaEcd(i.conta.natureza),
                             saldoTexto(i.conta.saldo != 0 ? i.conta.saldo : i.conta.saldoInicial),
                             campoCsv(i.idConta), campoCsv(d ? d->NomeConta : QString()), TextoOrigemEcd(i.origem)}
                     .join(u';')
                 + QStringLiteral("\r\n");
    }
    // Whole or absent: written under a temporary name beside the target and
    // renamed only when every byte reached the disk.
    QSaveFile f(arquivo);
    // The UTF-8 byte order mark goes first, and LerMapaEcdCsv strips it on reading.
    const QByteArray dados = QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
    // If the open fails, the write is short or the commit fails, the temporary file is dropped and
    // the target stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        const QString motivo = MotivoFalhaArquivo(f);
        f.cancelWriting();
        definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1: %2. Verifique se o disco não está cheio e "
                                     "se a pasta existe e pode ser gravada, e grave de novo; nenhum mapa foi gravado.")
                          .arg(QFileInfo(arquivo).absoluteFilePath(), motivo));
        return false;
    }
    return true;
}

bool LerMapaEcdCsv(const QString &arquivo, const DestinosEcd &destinos, QHash<QString, QString> &mapa, QString *erro)
{
    // Cleared first. On a refused line, mapa still holds the rows read before it.
    mapa.clear();
    // Bounded: a mapping has a line per account of a chart.
    constexpr qint64 kMaiorMapa = 16 * 1024 * 1024;
    const QFileInfo info(arquivo);
    // A missing file passes this check and is refused at the open below. The 16 MiB cap applies
    // only to existing regular files.
    if (info.exists() && (!info.isFile() || info.size() > kMaiorMapa)) {
        definir(erro, QStringLiteral("O mapa %1 não é um arquivo de mapa: %2. Gere-o com \"zelpa-cli ecd-mapa\". "
                                     "Nada foi importado.")
                          .arg(arquivo, info.isFile() ? QStringLiteral("tem mais de 16 MB")
                                                      : QStringLiteral("não é um arquivo comum")));
        return false;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        definir(erro, QStringLiteral("Não foi possível abrir o mapa %1. Verifique o nome e se ele pode ser lido.")
                          .arg(arquivo));
        return false;
    }
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // One invalid UTF-8 sequence makes the whole file decode as Windows-1252.
    QString texto = utf8(b);
    if (utf8.hasError())
        texto = DeWin1252(b);   // saved again by a spreadsheet in the system's code page
    // Splitting on "\n" leaves the "\r" of CRLF lines, which trimmed() removes.
    const QStringList linhas = texto.split(u'\n');
    if (linhas.isEmpty() || linhas.first().trimmed().isEmpty()) {
        definir(erro, QStringLiteral("O mapa %1 está vazio.").arg(arquivo));
        return false;
    }
    const QString cab = linhas.first().trimmed();
    // A header with any ";" makes ";" the separator for every line; otherwise it is ",". Column
    // names match in any case and position, and a repeated name takes the last position.
    const QChar sep = cab.contains(u';') ? u';' : u',';
    const QStringList nomes = separarCsv(cab, sep);
    int cEcd = -1, cZelpa = -1;
    for (int i = 0; i < nomes.size(); ++i) {
        const QString n = nomes[i].trimmed().toLower();
        if (n == QLatin1String("conta_ecd"))
            cEcd = i;
        else if (n == QLatin1String("conta_zelpa"))
            cZelpa = i;
    }
    if (cEcd < 0 || cZelpa < 0) {
        definir(erro, QStringLiteral("O mapa %1 não tem as colunas conta_ecd e conta_zelpa na primeira linha; "
                                     "gere-o com \"zelpa-cli ecd-mapa\".").arg(arquivo));
        return false;
    }
    for (int n = 1; n < linhas.size(); ++n) {
        const QString l = linhas[n].trimmed();
        if (l.isEmpty())
            continue;
        const QStringList c = separarCsv(l, sep);
        const QString ecd = c.value(cEcd).trimmed();
        const QString zelpa = c.value(cZelpa).trimmed();
        if (ecd.isEmpty())
            continue;
        if (!zelpa.isEmpty() && !destinos.Procurar(zelpa)) {
            definir(erro, QStringLiteral("Linha %1 do mapa %2, coluna conta_zelpa: \"%3\" não é uma conta de "
                                         "lançamento do Balanço Patrimonial, das Receitas ou dos Custos e Despesas "
                                         "do plano de contas de %4. Nada foi importado.")
                              .arg(n + 1).arg(QFileInfo(arquivo).fileName(), zelpa).arg(destinos.AnoPlano()));
            return false;
        }
        // An empty conta_zelpa is kept as an empty mapping, which MontarMapaEcd turns into
        // Nenhuma. A repeated conta_ecd keeps its last line.
        mapa.insert(ecd, zelpa);
    }
    return true;
}
