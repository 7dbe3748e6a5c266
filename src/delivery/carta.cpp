// The representation letter and the delivery protocol.

#include "delivery/carta.h"
#include "text/mensagens.h"

#include "print/rtf.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/entregas.h"
#include "text/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Lower-case, as in a date written inside a sentence.
const char *const kMeses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                              "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

// Upper limit of 32 MiB (33,554,432 bytes) for the letter template. A larger file is refused
// before any of it is read.
constexpr qint64 kTamanhoMaximoModelo = 32 * 1024 * 1024;

// Reads a column by name and trims it. A missing column, or the empty QSqlRecord used when a table
// had no row, yields a null QVariant and so an empty string.
QString Campo(const QSqlRecord &r, const char *nome)
{
    return r.value(QLatin1String(nome)).toString().trimmed();
}

// An empty id skips the query. No matching row gives an empty string, so the letter prints nothing
// for the city rather than failing.
QString NomeMunicipio(QSqlDatabase db, const QString &id)
{
    if (id.isEmpty())
        return {};
    const auto l = LerLinhas(db, QStringLiteral("SELECT NomeMunicipio FROM Municipios WHERE IdMunicipio = :Id"),
                             {{QStringLiteral("Id"), id}});
    return l.isEmpty() ? QString() : l.first().value(0).toString().trimmed();
}

// Same pattern as NomeMunicipio, for a state's abbreviation in table UF. An empty id or no row
// gives an empty string.
QString SiglaUF(QSqlDatabase db, const QString &id)
{
    if (id.isEmpty())
        return {};
    const auto l = LerLinhas(db, QStringLiteral("SELECT Sigla FROM UF WHERE IDUF = :Id"), {{QStringLiteral("Id"), id}});
    return l.isEmpty() ? QString() : l.first().value(0).toString().trimmed();
}

// Joins the parts as "street, number complement" and trims only the ends. ("Rua A", "10", "")
// becomes "Rua A, 10 " and then "Rua A, 10". With all three parts empty, the result is a lone ",".
QString Endereco(const QString &logradouro, const QString &numero, const QString &complemento)
{
    return (logradouro + QStringLiteral(", ") + numero + QLatin1Char(' ') + complemento).trimmed();
}

// A signature: a line and the texts centred below it.
void Assinatura(TBanda &b, double x, double y, double largura, const QStringList &linhas, const QFont &fonte)
{
    b.Linha(QPointF(x, y), QPointF(x + largura, y), 0.2)
        .Texto(QRectF(x, y + 1, largura, 4), linhas.join(QLatin1Char('\n')), fonte, Qt::AlignHCenter | Qt::AlignTop,
               Qt::black, true);
}

// With CRCRC "12345" and CREstado "SP", this gives "CRC nº 12345 - UF: SP". Empty fields leave the
// labels in place.
QString LinhaCrc(const DadosCarta &d)
{
    return QStringLiteral("CRC nº %1 - UF: %2").arg(d.CRCRC, d.CREstado);
}

// The archive code, marked when the delivery amends an earlier one.
QString TextoCodigo(const DadosCarta &d)
{
    // Only Retificadora equal to 1 adds the suffix. Code "ABC" on an amending delivery prints
    // "Código do arquivo: ABC - Retificadora".
    return QStringLiteral("Código do arquivo: %1%2")
        .arg(d.Codigo, d.Retificadora == 1 ? QStringLiteral(" - Retificadora") : QString());
}

// Every page of the letter and of the protocol says whose it is, which
// archive it goes with and where it stands, so a loose sheet finds its place.
// The short line first; the name below it may wrap and grow the footer.
void RodapeCarta(TRelatorio &r, const DadosCarta &d)
{
    // Width, font and texts are computed once here and captured by value below. The footer
    // callback keeps no reference to d, so it stays valid after this function returns.
    const double w = r.LarguraUtilMm();
    const QFont fonte = FonteImpressao(QStringLiteral("Arial"), 7.5);
    // The CNPJ part is added only when present. With no CNPJ, the line is just the archive code.
    QStringList partes;
    if (!d.CNPJ.isEmpty())
        partes << QStringLiteral("CNPJ %1").arg(d.CNPJ);
    partes << TextoCodigo(d);
    const QString linha = partes.join(QStringLiteral(" - "));
    const QString nome = d.NomeEntidade;
    // Called for each page with its number and the page total, building a fresh 9 mm band each
    // time. The left text stops 32 mm short of the right edge, so it never overlaps the 30 mm
    // page-count box.
    r.DefinirRodapePagina([=](int pagina, int total) {
        TBanda b(9);
        b.Linha(QPointF(0, 1), QPointF(w, 1), 0.1, QColor(0x80, 0x80, 0x80))
            .Texto(QRectF(0, 2, w - 32, 3.5), linha, fonte)
            .Texto(QRectF(w - 30, 2, 30, 3.5), QStringLiteral("Página %1 de %2").arg(pagina).arg(total), fonte,
                   Qt::AlignRight | Qt::AlignTop)
            .Texto(QRectF(0, 5.5, w, 3.5), nome, fonte, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
        return b;
    });
}

} // namespace

// --- data ----------------------------------------------------------------------

bool LerDadosCarta(QSqlDatabase db, int idPrestacao, const QString &codigo, DadosCarta &d, QString *erro)
{
    // Resets d first, so no field from an earlier call survives a failed or partial read.
    d = DadosCarta();
    d.IdPrestacao = idPrestacao;
    d.Codigo = codigo;
    QString e;
    // The report row must exist. A query error is passed on as is; an empty result is reported as
    // "Prestação não encontrada.".
    const auto prestacao = LerLinhas(db, QStringLiteral("SELECT Ano, RETIFICADORA FROM Prestacoes WHERE IdPrestacao = :Id"),
                                     {{QStringLiteral("Id"), idPrestacao}}, &e);
    if (!e.isEmpty() || prestacao.isEmpty()) {
        if (erro)
            *erro = e.isEmpty() ? QStringLiteral("Prestação não encontrada.") : e;
        return false;
    }
    d.Ano = prestacao.first().value(0).toInt();
    // Any RETIFICADORA value other than 1, including null, is stored as 0.
    d.Retificadora = prestacao.first().value(1).toInt() == 1 ? 1 : 0;

    // One binding map shared by the four reads below. Their common error string is checked only
    // once, after all four have run.
    const QVariantMap id{{QStringLiteral("IdPrestacao"), idPrestacao}};
    // Only the columns the letter prints: the tables also hold attachments.
    const auto cadastro = LerLinhas(
        db, QStringLiteral("SELECT NomeEntidade, NomeRepresentanteLegal, CNPJ, SedeUF, SedeLogradouro, SedeNumero, "
                           "SedeComplemento, SedeMunicipio, SedeCep, EPUFCNPJ, EPUFLogradouro, EPUFNumero, "
                           "EPUFComplemento, EPUFMunicipio, EPUFUF, EPUFCep "
                           "FROM DadosCadastrais WHERE IdPrestacao = :IdPrestacao"),
        id, &e);
    const auto balanco = LerLinhas(
        db, QStringLiteral("SELECT CRNome, CRCRC, CRUF FROM DadosBalanco WHERE IdPrestacao = :IdPrestacao"), id, &e);
    const auto contas = LerLinhas(
        db, QStringLiteral("SELECT IdConta, Valor FROM ContasDemonstrativos WHERE IdPrestacao = :IdPrestacao order by IdConta"),
        id, &e);
    const auto outros = LerLinhas(
        db, QStringLiteral("Select IdPrestacao, Ressalvas from DadosOutros where IdPrestacao=:IdPrestacao"), id, &e);
    // Any read error stops here, so no partly filled DadosCarta is returned as a success.
    if (!e.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler a prestação de contas: %1").arg(e);
        return false;
    }

    // A missing DadosCadastrais row is not an error: the empty record makes every Campo below
    // empty.
    const QSqlRecord c = cadastro.isEmpty() ? QSqlRecord() : cadastro.first();
    d.NomeEntidade = Campo(c, "NomeEntidade");
    d.NomeRepresentanteLegal = Campo(c, "NomeRepresentanteLegal");
    // The configured state comes from the program settings, not from the report. It decides which
    // of the two address blocks the letter uses.
    d.SiglaEstado = Programa().SiglaEstado;

    const QString sedeEstado = SiglaUF(db, Campo(c, "SedeUF"));
    // When the head office's state differs from the configured one, the CNPJ and address come from
    // the EPUF columns. With no registration row, sedeEstado is empty, so this branch also runs
    // whenever a state is configured, and every field is empty.
    d.EnderecoNoEstado = sedeEstado != d.SiglaEstado;
    if (d.EnderecoNoEstado) {
        d.CNPJ = Campo(c, "EPUFCNPJ");
        d.Endereco = Endereco(Campo(c, "EPUFLogradouro"), Campo(c, "EPUFNumero"), Campo(c, "EPUFComplemento"));
        d.Cidade = NomeMunicipio(db, Campo(c, "EPUFMunicipio"));
        d.Estado = SiglaUF(db, Campo(c, "EPUFUF"));
        d.Cep = Campo(c, "EPUFCep");
    } else {
        d.CNPJ = Campo(c, "CNPJ");
        d.Endereco = Endereco(Campo(c, "SedeLogradouro"), Campo(c, "SedeNumero"), Campo(c, "SedeComplemento"));
        d.Cidade = NomeMunicipio(db, Campo(c, "SedeMunicipio"));
        // Reuses the state already looked up for the comparison instead of querying UF again.
        d.Estado = sedeEstado;
        d.Cep = Campo(c, "SedeCep");
    }

    // Without a DadosBalanco row, the accountant's name, CRC and state stay empty.
    if (!balanco.isEmpty()) {
        const QSqlRecord &b = balanco.first();
        d.CRNome = Campo(b, "CRNome");
        d.CRCRC = Campo(b, "CRCRC");
        d.CREstado = SiglaUF(db, Campo(b, "CRUF"));
    }
    for (const QSqlRecord &r : contas)
        d.Valores.insert(r.value(0).toString().trimmed(), r.value(1).toDouble());
    if (!outros.isEmpty())
        d.Ressalvas = RtfDeValor(outros.first().value(1));

    d.NomeMP = Dados().NomeMP;
    d.SedeMP = Dados().SedeMP;
    d.Brasao = LerImagem(Dados().qUF.value(QStringLiteral("BRASAO")).toByteArray());
    // A valid DataHoje from Dados takes precedence over the system clock for the letter's date.
    d.Hoje = Dados().DataHoje.isValid() ? Dados().DataHoje : QDate::currentDate();
    return true;
}

// Builds a compact JSON snapshot of what the letter and protocol print. Valores holds only the
// accounts TotaisProtocolo lists for d.Ano, each 0.0 when the report lacks it, so every snapshot
// of a year has the same keys. Ressalvas, Brasao, Codigo and IdPrestacao are left out.
QByteArray RetratoCarta(const DadosCarta &d)
{
    QJsonObject valores;
    for (const TotalProtocolo &t : TotaisProtocolo(d.Ano))
        valores.insert(t.Conta, d.Valores.value(t.Conta, 0.0));
    const QJsonObject o{
        {QStringLiteral("Ano"), d.Ano},
        {QStringLiteral("Retificadora"), d.Retificadora},
        {QStringLiteral("NomeEntidade"), d.NomeEntidade},
        {QStringLiteral("EnderecoNoEstado"), d.EnderecoNoEstado},
        {QStringLiteral("CNPJ"), d.CNPJ},
        {QStringLiteral("Endereco"), d.Endereco},
        {QStringLiteral("Cidade"), d.Cidade},
        {QStringLiteral("Estado"), d.Estado},
        {QStringLiteral("Cep"), d.Cep},
        {QStringLiteral("NomeRepresentanteLegal"), d.NomeRepresentanteLegal},
        {QStringLiteral("CRNome"), d.CRNome},
        {QStringLiteral("CRCRC"), d.CRCRC},
        {QStringLiteral("CREstado"), d.CREstado},
        {QStringLiteral("NomeMP"), d.NomeMP},
        {QStringLiteral("SedeMP"), d.SedeMP},
        {QStringLiteral("SiglaEstado"), d.SiglaEstado},
        {QStringLiteral("Data"), d.Hoje.toString(Qt::ISODate)},
        {QStringLiteral("Valores"), valores},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Overwrites d from a snapshot. Input that is not a JSON object leaves d untouched and returns
// false. A missing Ano or Retificadora keeps its current value, a missing text becomes empty, and
// Data applies only when it parses as an ISO date.
bool AplicarRetratoCarta(const QByteArray &retrato, DadosCarta &d)
{
    const QJsonDocument doc = QJsonDocument::fromJson(retrato);
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    auto texto = [&](const char *nome) { return o.value(QLatin1String(nome)).toString(); };
    d.Ano = o.value(QStringLiteral("Ano")).toInt(d.Ano);
    d.Retificadora = o.value(QStringLiteral("Retificadora")).toInt(d.Retificadora);
    d.NomeEntidade = texto("NomeEntidade");
    d.EnderecoNoEstado = o.value(QStringLiteral("EnderecoNoEstado")).toBool();
    d.CNPJ = texto("CNPJ");
    d.Endereco = texto("Endereco");
    d.Cidade = texto("Cidade");
    d.Estado = texto("Estado");
    d.Cep = texto("Cep");
    d.NomeRepresentanteLegal = texto("NomeRepresentanteLegal");
    d.CRNome = texto("CRNome");
    d.CRCRC = texto("CRCRC");
    d.CREstado = texto("CREstado");
    d.NomeMP = texto("NomeMP");
    d.SedeMP = texto("SedeMP");
    d.SiglaEstado = texto("SiglaEstado");
    const QDate data = QDate::fromString(texto("Data"), Qt::ISODate);
    if (data.isValid())
        d.Hoje = data;
    // Valores is replaced as a whole. An account absent from the snapshot therefore prints as zero
    // in the protocol, even if the current report has it.
    d.Valores.clear();
    const QJsonObject valores = o.value(QStringLiteral("Valores")).toObject();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        d.Valores.insert(it.key(), it.value().toDouble());
    return true;
}

// Writes the reservations to the report's DadosOutros row. The bound value is prepared by
// ValorParaGravar for the schema's Ressalvas column, while the fallback insert passes the raw RTF.
bool GravarRessalvas(QSqlDatabase db, int idPrestacao, const QByteArray &rtf, QString *erro)
{
    const Tabela &t = Esquema::Obter(u"DadosOutros");
    const QVariant valor = ValorParaGravar(*t.coluna(u"Ressalvas"), rtf);
    QString e;
    QSqlQuery q(db);
    if (Executar(q, QStringLiteral("update DadosOutros set Ressalvas = :Ressalvas where IdPrestacao = :IdPrestacao"),
                 {{QStringLiteral("Ressalvas"), valor}, {QStringLiteral("IdPrestacao"), idPrestacao}}, &e)) {
        // Zero affected rows means this report has no DadosOutros row. Before inserting one, the
        // code checks that the report itself exists.
        if (q.numRowsAffected() > 0)
            return true;
        // The report lost its row: give it one rather than drop what was typed.
        if (LerLinhas(db, QStringLiteral("SELECT 1 FROM Prestacoes WHERE IdPrestacao = :Id"),
                      {{QStringLiteral("Id"), idPrestacao}}, &e)
                .isEmpty()) {
            // The existence check can fail on its own; its error is kept, and only a clean empty
            // result is reported as a missing report.
            if (e.isEmpty())
                e = QStringLiteral("Prestação não encontrada.");
        } else {
            // InserirLinha needs somewhere to put the new key; the key is not used afterwards.
            qint64 chave = 0;
            if (InserirLinha(db, t, {{QStringLiteral("IdPrestacao"), idPrestacao}, {QStringLiteral("Ressalvas"), rtf}},
                             &chave, &e))
                return true;
        }
    }
    // Every failure ends here with its cause on a second line: the update, the missing report, or
    // the insert.
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar as ressalvas e observações à Carta de Representação.\n%1").arg(e);
    return false;
}

// --- the letter ------------------------------------------------------------------

QString TextoDataCarta(const QString &cidade, const QDate &data)
{
    // The day is not zero-padded, the month is the lower-case name from kMeses, and the year is
    // padded to four digits, so year 987 prints "0987". qBound keeps an invalid date, whose month
    // QDate reports as 0, from indexing outside the table.
    return QStringLiteral("%1, %2 de %3 de %4")
        .arg(cidade)
        .arg(data.day())
        .arg(QString::fromUtf8(kMeses[qBound(1, data.month(), 12) - 1]))
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

// Replaces at most limite case-sensitive occurrences and returns how many were replaced. A null
// document or an empty marker changes nothing and returns 0.
int SubstituirMarcador(QTextDocument *doc, const QString &marcador, const QString &valor, int limite)
{
    if (!doc || marcador.isEmpty())
        return 0;
    int n = 0;
    QTextCursor c(doc);
    // Each search starts from c, which after insertText sits just after the inserted value. A
    // value that itself contains the marker is therefore not found again, and the loop does not
    // spin on it.
    while (n < limite) {
        c = doc->find(marcador, c, QTextDocument::FindCaseSensitively);
        if (c.isNull())
            break;
        // A separate one-character selection reads the format of the marker's first character. The
        // value then gets that format: the template's font, size and weight at that spot, even if
        // the rest of the marker was formatted differently.
        QTextCursor primeiro(doc);
        primeiro.setPosition(c.selectionStart());
        primeiro.setPosition(c.selectionStart() + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat formato = primeiro.charFormat();
        c.insertText(valor, formato);
        ++n;
    }
    return n;
}

// Three different markers all take the prosecutor's office name. "(cidade)" gets the office seat
// and configured state, so "Cuiabá" with "MT" gives "Cuiabá - MT", while "(data)" uses the
// organisation's own city. Each call uses the header's default limit.
void PreencherCarta(QTextDocument *doc, const DadosCarta &d)
{
    const QList<std::pair<const char *, QString>> marcadores = {
        {"(ministerio)", d.NomeMP},
        {"(promotoria)", d.NomeMP},
        {"(procuradoria)", d.NomeMP},
        {"(exercicio)", QString::number(d.Ano)},
        {"(nome)", d.NomeEntidade},
        {"(cidade)", d.SedeMP + QStringLiteral(" - ") + d.SiglaEstado},
        {"(CNPJ)", d.CNPJ},
        {"(data)", TextoDataCarta(d.Cidade, d.Hoje)},
    };
    for (const auto &[marcador, valor] : marcadores)
        SubstituirMarcador(doc, QString::fromLatin1(marcador), valor);
}

// Reads Representacao.rtf from the program folder unless a path is given. The checks run in order:
// the file exists, is a regular file and opens, is within the size limit, and parses into a
// non-empty document. Each failure returns false with a message saying the letter and protocol
// were not printed.
bool CarregarModeloCarta(QTextDocument *doc, QString *erro, const QString &arquivo)
{
    const QString nome = QStringLiteral("Representacao.rtf");
    const QString caminho = arquivo.isEmpty() ? ArquivoDoPrograma(nome) : arquivo;
    auto falhar = [&](const QString &m) {
        if (erro)
            *erro = m;
        return false;
    };
    const QFileInfo info(caminho);
    // When ArquivoDoPrograma gives an empty path, the message names the bare file name instead.
    if (caminho.isEmpty() || !info.exists())
        return falhar(QStringLiteral("O modelo da carta de representação (%1) não foi encontrado na pasta do programa. "
                                     "A carta e o protocolo não foram impressos.")
                          .arg(caminho.isEmpty() ? nome : QDir::toNativeSeparators(caminho)));
    QFile f(caminho);
    // A directory with the template's name is reported as "não é um arquivo" rather than with an
    // open error.
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return falhar(QStringLiteral("Não foi possível ler o modelo da carta de representação (%1): %2. "
                                     "A carta e o protocolo não foram impressos.")
                          .arg(QDir::toNativeSeparators(caminho),
                               info.isFile() ? MotivoFalhaArquivo(f) : QStringLiteral("não é um arquivo")));
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > kTamanhoMaximoModelo)
        return falhar(QStringLiteral("O modelo da carta de representação (%1) é grande demais. "
                                     "A carta e o protocolo não foram impressos.")
                          .arg(QDir::toNativeSeparators(caminho)));
    const QByteArray bytes = f.readAll();
    const ResultadoRtf r = LerRtf(bytes, doc);
    // A template that parses but yields no text also counts as damaged. LerRtf's own message is
    // appended when it gave one.
    if (!r.ok || doc->isEmpty())
        return falhar(QStringLiteral("O modelo da carta de representação (%1) está vazio ou danificado%2. "
                                     "A carta e o protocolo não foram impressos.")
                          .arg(QDir::toNativeSeparators(caminho), r.erro.isEmpty() ? QString() : QStringLiteral(": ") + r.erro));
    return true;
}

// --- protocol --------------------------------------------------------------------

QList<TotalProtocolo> TotaisProtocolo(int ano)
{
    // Years before 2009 use 11 totals, including long-term realizable and permanent assets; later
    // years use 10. ValorProtocolo matches these codes as exact strings against the trimmed
    // IdConta keys, so each code must equal a stored account id.
    if (ano < 2009)
        return {
            {QStringLiteral("Total do ativo circulante"), QStringLiteral("01.01.")},
            {QStringLiteral("Total do ativo realizável a longo prazo"), QStringLiteral("01.02.")},
            {QStringLiteral("Total do ativo permanente"), QStringLiteral("01.03.")},
            {QStringLiteral("Total do ativo"), QStringLiteral("01.")},
            {QStringLiteral("Total do passivo circulante"), QStringLiteral("02.01.")},
            {QStringLiteral("Total do passivo exigível a longo prazo"), QStringLiteral("02.02.")},
            {QStringLiteral("Total do patrimônio social líquido"), QStringLiteral("02.04.")},
            {QStringLiteral("Total do passivo"), QStringLiteral("02.")},
            {QStringLiteral("Total das receitas"), QStringLiteral("03.")},
            {QStringLiteral("Total das despesas"), QStringLiteral("04.")},
            {QStringLiteral("Superávit ou déficit do exercício"), QStringLiteral("05.04.99")},
        };
    return {
        {QStringLiteral("Total do ativo circulante"), QStringLiteral("01.01.")},
        {QStringLiteral("Total do ativo não circulante"), QStringLiteral("01.01.99")},
        {QStringLiteral("Total do ativo"), QStringLiteral("01.")},
        {QStringLiteral("Total do passivo circulante"), QStringLiteral("02.01.")},
        {QStringLiteral("Total do passivo não circulante"), QStringLiteral("02.02.")},
        {QStringLiteral("Total do patrimônio social líquido"), QStringLiteral("02.04.")},
        {QStringLiteral("Total do passivo"), QStringLiteral("02.")},
        {QStringLiteral("Total das receitas"), QStringLiteral("03.")},
        {QStringLiteral("Total das despesas"), QStringLiteral("04.")},
        {QStringLiteral("Superávit ou déficit do exercício"), QStringLiteral("05.04.99")},
    };
}

// Exact-key lookup. An account the report lacks prints as a formatted zero, not as a blank.
QString ValorProtocolo(const DadosCarta &d, const QString &conta)
{
    const auto it = d.Valores.constFind(conta);
    return FormatarMoeda(it == d.Valores.constEnd() ? 0.0 : it.value());
}

// The notarial office is named only from 2009 and only when the configured state is "MT"; every
// other case gets the Ministério Público.
QString OrgaoRecebedor(int ano, const QString &siglaEstado)
{
    if (ano >= 2009 && siglaEstado == QLatin1String("MT"))
        return QStringLiteral("Protocolo 1º Serviço Notarial e Registral de Cuiabá");
    return QStringLiteral("Ministério Público");
}

// Splits the letter into two clones: the body, and the last non-blank paragraph. A null letter
// gives two nulls. A letter whose only non-blank paragraph is the first, or that is entirely
// blank, comes back whole, with null for the second part.
std::pair<std::shared_ptr<QTextDocument>, std::shared_ptr<QTextDocument>>
SepararUltimoParagrafo(const std::shared_ptr<QTextDocument> &carta)
{
    if (!carta)
        return {};
    QTextBlock ultimo = carta->lastBlock();
    // Trailing empty or whitespace-only blocks are skipped, so a blank line at the end of the
    // template is never the paragraph kept with the signatures.
    while (ultimo.isValid() && ultimo.text().trimmed().isEmpty())
        ultimo = ultimo.previous();
    if (!ultimo.isValid() || ultimo == carta->firstBlock())
        return {carta, nullptr};
    // Each copy is given the original's default font and margin explicitly, so both halves lay out
    // like the whole letter.
    auto copia = [&] {
        std::shared_ptr<QTextDocument> d(carta->clone());
        d->setDefaultFont(carta->defaultFont());
        d->setDocumentMargin(carta->documentMargin());
        return d;
    };
    const int inicio = ultimo.position();
    auto corpo = copia();
    QTextCursor c(corpo.get());
    // In the body copy, removal starts at the block separator just before the last paragraph and
    // runs to the end. The body then ends on the preceding paragraph, with no empty block left
    // behind.
    c.setPosition(inicio - 1);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    auto fim = copia();
    QTextCursor f(fim.get());
    // In the second copy, everything before the last paragraph's start is removed. That paragraph
    // remains, along with any blank blocks after it.
    f.setPosition(0);
    f.setPosition(inicio, QTextCursor::KeepAnchor);
    f.removeSelectedText();
    return {corpo, fim};
}

// Margins are left 25, top 20, right 20 and bottom 12, in the same units as LarguraUtilMm. The
// body is added as one divisible band. Everything from IniciarGrupo to TerminarGrupo forms one
// group: last paragraph, reservations title and text, closing, code, and the two signature bands.
std::unique_ptr<TRelatorio> RelatorioCarta(const DadosCarta &d, std::shared_ptr<QTextDocument> carta)
{
    auto r = std::make_unique<TRelatorio>();
    r->DefinirMargens(QMarginsF(25, 20, 20, 12));
    r->DefinirPropriedades({QStringLiteral("Carta de Representação da Administração"), QStringLiteral("Zelpa"),
                            QStringLiteral("Prestação de Contas %1 - %2").arg(d.Ano).arg(d.NomeEntidade)});
    RodapeCarta(*r, d);
    const double w = r->LarguraUtilMm();
    const QFont normal = FonteImpressao(QStringLiteral("Arial"), 10);
    const QFont negrito = FonteImpressao(QStringLiteral("Arial"), 10, true);
    const QFont pequena = FonteImpressao(QStringLiteral("Arial"), 9);

    // The letter's last paragraph goes with the closing and the signatures:
    // a page never holds the signatures alone.
    auto [corpo, ultimo] = SepararUltimoParagrafo(carta);
    if (corpo)
        r->Adicionar(std::move(TBanda().TextoRico(QRectF(0, 0, w, 0), corpo).Divisivel()));
    r->IniciarGrupo(true);
    if (ultimo)
        r->Adicionar(std::move(TBanda().TextoRico(QRectF(0, 0, w, 0), ultimo)));

    // Reservations and observations typed by the user.
    auto ressalvas = std::make_shared<QTextDocument>();
    ressalvas->setDefaultFont(normal);
    // Empty reservations leave the document empty. The title is still printed, but the text band
    // is skipped.
    if (!d.Ressalvas.isEmpty())
        LerRtf(d.Ressalvas, ressalvas.get());
    TBanda titulo(9);
    titulo.Texto(QRectF(0, 4, w, 5),
                 QStringLiteral("Ressalvas e observações à Carta de Representação e à Prestação de Contas"), negrito,
                 Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
    r->Adicionar(std::move(titulo));
    if (!ressalvas->isEmpty())
        r->Adicionar(std::move(TBanda().TextoRico(QRectF(0, 1, w, 0), ressalvas).Divisivel()));

    // Closing and signatures, kept together.
    // One band each: a name on several lines pushes the code down.
    TBanda fecho(16);
    fecho.Texto(QRectF(0, 8, w, 5), QStringLiteral("Atenciosamente,"), normal)
        .Texto(QRectF(0, 16, w, 5), d.NomeEntidade, negrito, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
    TBanda codigo(6);
    codigo.Texto(QRectF(0, 2, w, 4), TextoCodigo(d), normal, Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
    // The two 72 mm signature lines sit at the left and right edges. The president's line is
    // centred alone in its own band, at x = (w - 72) / 2.
    const double la = 72;
    TBanda assinaturas(34);
    Assinatura(assinaturas, 0, 20, la, {d.NomeRepresentanteLegal, QStringLiteral("Responsável legal da Instituição")},
               pequena);
    Assinatura(assinaturas, w - la, 20, la,
               {d.CRNome, LinhaCrc(d), QStringLiteral("Profissional de Contabilidade")}, pequena);
    TBanda presidente(30);
    Assinatura(presidente, (w - la) / 2, 20, la, {QStringLiteral("Presidente"), QStringLiteral("Conselho Deliberativo")},
               pequena);
    r->Adicionar(std::move(fecho));
    r->Adicionar(std::move(codigo));
    r->Adicionar(std::move(assinaturas));
    r->Adicionar(std::move(presidente));
    r->TerminarGrupo();
    return r;
}

// Margins are left 15, top 10, right 15 and bottom 8. Reports before 2009 get two signatories and
// the older wording; later ones get three.
std::unique_ptr<TRelatorio> RelatorioProtocolo(const DadosCarta &d)
{
    const bool antigo = d.Ano < 2009;
    auto r = std::make_unique<TRelatorio>();
    r->DefinirMargens(QMarginsF(15, 10, 15, 8));
    r->DefinirPropriedades({QStringLiteral("Protocolo de entrega de Prestação de Contas Anual"), QStringLiteral("Zelpa"),
                            QStringLiteral("Prestação de Contas %1 - %2").arg(d.Ano).arg(d.NomeEntidade)});
    RodapeCarta(*r, d);
    const double w = r->LarguraUtilMm();
    const QFont legenda = FonteImpressao(QStringLiteral("Arial"), 7.5);
    const QFont valor = FonteImpressao(QStringLiteral("Arial"), 10);
    const QFont normal = FonteImpressao(QStringLiteral("Arial"), 9.5);
    const QFont secao = FonteImpressao(QStringLiteral("Arial"), 10, true);
    const QFont pequena = FonteImpressao(QStringLiteral("Arial"), 8.5);
    const QColor cinzaEscuro(0x60, 0x60, 0x60), fundoSecao(0xE6, 0xE6, 0xE6);

    // State, title and base year.
    TBanda topo(38);
    topo.Imagem(QRectF(0, 0, 20, 20), d.Brasao)
        .Texto(QRectF(24, 0, w - 24, 20), d.NomeMP, FonteImpressao(QStringLiteral("Arial"), 12, true),
               Qt::AlignLeft | Qt::AlignVCenter, Qt::black, true)
        .Texto(QRectF(0, 24, w, 7), QStringLiteral("Protocolo de entrega de Prestação de Contas Anual"),
               FonteImpressao(QStringLiteral("Arial"), 14, true), Qt::AlignHCenter | Qt::AlignTop)
        .Texto(QRectF(0, 31.5, w, 5), QStringLiteral("Ano-base: %1").arg(d.Ano),
               FonteImpressao(QStringLiteral("Arial"), 11), Qt::AlignHCenter | Qt::AlignTop);
    r->Adicionar(std::move(topo));

    // Section heading: a grey-filled box 6 mm tall starting 1 mm down, with the title on the left
    // and an optional caption on the right, such as "Valores em R$".
    auto tituloSecao = [&](const QString &texto, const QString &direita = {}) {
        TBanda b(7);
        b.Caixa(QRectF(0, 1, w, 6), 0.2, Qt::black, fundoSecao)
            .Texto(QRectF(2, 1, w - 4, 6), texto, secao, Qt::AlignLeft | Qt::AlignVCenter);
        if (!direita.isEmpty())
            b.Texto(QRectF(2, 1, w - 4, 6), direita, legenda, Qt::AlignRight | Qt::AlignVCenter);
        return b;
    };
    // A boxed field: caption above, value below, wrapping; the boxes of a
    // row reach down to its tallest value.
    auto campo = [&](TBanda &b, double x, double largura, double altura, const QString &titulo, const QString &texto) {
        // The caption goes in dark grey 7.5 pt in the top 3 mm. The value starts 3.8 mm down in
        // the remaining height, inset 1.5 mm on each side.
        b.CaixaAteOFim(QRectF(x, 0, largura, altura), 0.2)
            .Texto(QRectF(x + 1.5, 0.6, largura - 3, 3), titulo, legenda, Qt::AlignLeft | Qt::AlignTop, cinzaEscuro)
            .Texto(QRectF(x + 1.5, 3.8, largura - 3, altura - 4), texto, valor, Qt::AlignLeft | Qt::AlignTop,
                   Qt::black, true);
    };

    r->Adicionar(tituloSecao(QStringLiteral("Identificação da Organização")));
    // The boxes tile each row exactly. Row one is a 50 mm CNPJ box plus the name. Row two is the
    // address at full width. Row three is the city up to w - 60, then UF from w - 60 to w - 40,
    // then CEP from w - 40 to w.
    TBanda l1(13), l2(9), l3(9);
    campo(l1, 0, 50, 13, QStringLiteral("CNPJ do declarante"), d.CNPJ);
    campo(l1, 50, w - 50, 13, QStringLiteral("Nome"), d.NomeEntidade);
    campo(l2, 0, w, 9, QStringLiteral("Endereço"), d.Endereco);
    campo(l3, 0, w - 60, 9, QStringLiteral("Município"), d.Cidade);
    campo(l3, w - 60, 20, 9, QStringLiteral("UF"), d.Estado);
    campo(l3, w - 40, 40, 9, QStringLiteral("CEP"), d.Cep);
    r->Adicionar(std::move(l1));
    r->Adicionar(std::move(l2));
    r->Adicionar(std::move(l3));

    // Empty 3 mm band used as spacing between the two sections.
    r->Adicionar(TBanda(3));
    r->Adicionar(tituloSecao(QStringLiteral("Informações dos demonstrativos financeiros"),
                             QStringLiteral("Valores em R$")));
    // One 5.6 mm row per total: legend on the left, value right-aligned in the last 48 mm, and a
    // light grey rule on the row's bottom edge.
    for (const TotalProtocolo &t : TotaisProtocolo(d.Ano)) {
        TBanda b(5.6);
        b.Texto(QRectF(2, 0.8, w - 50, 4.5), t.Legenda, normal)
            .Texto(QRectF(w - 48, 0.8, 46, 4.5), ValorProtocolo(d, t.Conta), normal, Qt::AlignRight | Qt::AlignTop)
            .Linha(QPointF(0, 5.6), QPointF(w, 5.6), 0.1, QColor(0xB0, 0xB0, 0xB0));
        r->Adicionar(std::move(b));
    }

    // The declaration names the same signatories printed below: two before 2009, three from then
    // on.
    const QString signatarios = antigo ? QStringLiteral("o Representante legal e o Contabilista")
                                       : QStringLiteral("o Representante legal, o Presidente do Conselho Deliberativo e "
                                                        "o Profissional da Contabilidade");
    TBanda declaracao(4);
    declaracao.Texto(QRectF(0, 4, w, 10),
                     QStringLiteral("Declaramos que, juntamente com as informações desta Prestação de Contas, relativas a "
                                    "este ano-base, %1, responsáveis pelos demonstrativos contábeis e financeiros, "
                                    "reviram estes relatórios e que as informações neles contidas são verdadeiras.")
                         .arg(signatarios),
                     normal, Qt::AlignJustify | Qt::AlignTop, Qt::black, true)
        .Texto(QRectF(0, 16, w, 5),
               QStringLiteral("Responsabilizamo-nos pela guarda, durante o período legal, da documentação que dá lastro à "
                              "presente Prestação de Contas."),
               normal, Qt::AlignJustify | Qt::AlignTop, Qt::black, true);
    r->Adicionar(std::move(declaracao));

    TBanda local(14);
    local.Texto(QRectF(0, 8, 25, 5), QStringLiteral("Local e data"), normal)
        .Linha(QPointF(25, 12), QPointF(110, 12), 0.2);
    r->Adicionar(std::move(local));

    // Signatures, the archive code and the receiving office's box.
    TBanda assinaturas(30);
    const QStringList representante{d.NomeRepresentanteLegal, QStringLiteral("Responsável legal da Instituição")};
    const QStringList contador{d.CRNome, LinhaCrc(d), QStringLiteral("Profissional de Contabilidade")};
    if (antigo) {
        const double la = 72;
        Assinatura(assinaturas, 0, 16, la, representante, pequena);
        Assinatura(assinaturas, w - la, 16, la, contador, pequena);
    } else {
        // Three equal boxes with two 6 mm gaps. With w = 180, la = 56, so the boxes start at 0, 62
        // and 124, and the last ends exactly at 180.
        const double la = (w - 12) / 3;
        Assinatura(assinaturas, 0, 16, la, representante, pequena);
        Assinatura(assinaturas, la + 6, 16, la,
                   {QStringLiteral("Presidente"), QStringLiteral("Conselho Deliberativo")}, pequena);
        Assinatura(assinaturas, 2 * (la + 6), 16, la, contador, pequena);
    }
    // The code first: a long name below it only makes the band taller.
    TBanda protocolo(40);
    // The code and name share the left w - 96 mm. The receiving office's box is the right 90 mm,
    // 34 mm tall from y 4, leaving a 6 mm gap between the two.
    protocolo.Texto(QRectF(0, 6, w - 96, 5), TextoCodigo(d), valor, Qt::AlignLeft | Qt::AlignTop, Qt::black, true)
        .Texto(QRectF(0, 13, w - 96, 5), d.NomeEntidade, secao, Qt::AlignLeft | Qt::AlignTop, Qt::black, true)
        .CaixaAteOFim(QRectF(w - 90, 4, 90, 34), 0.3)
        .Texto(QRectF(w - 88, 5.5, 86, 5), OrgaoRecebedor(d.Ano, d.SiglaEstado), secao,
               Qt::AlignHCenter | Qt::AlignTop, Qt::black, true);
    // The signatures and the protocol box form one group, like the letter's closing.
    r->IniciarGrupo(true);
    r->Adicionar(std::move(assinaturas));
    r->Adicionar(std::move(protocolo));
    r->TerminarGrupo();
    return r;
}

// --- the letter of one delivery ------------------------------------------------------

TCartaRepresentacao::TCartaRepresentacao() = default;
TCartaRepresentacao::~TCartaRepresentacao() = default;

// carta_ is cleared first, so after any failure Imprimir and GravarPdf refuse to run. The steps
// follow in order: check the state configuration, read the data, overlay a recorded delivery's
// snapshot, load the template and fill its markers. Only then is carta_ set.
bool TCartaRepresentacao::Preparar(QSqlDatabase db, int idPrestacao, const QString &codigo, QString *erro,
                                   const QString &modelo)
{
    db_ = db;
    carta_.reset();
    if (!Dados().EstadoConfigurado(erro))
        return false;
    if (!LerDadosCarta(db, idPrestacao, codigo, dados_, erro))
        return false;
    // The letter of a recorded delivery prints what that archive holds.
    if (const auto entrega = EntregaPorCodigo(db, idPrestacao, codigo); entrega && !entrega->Carta.isEmpty()) {
        const QString siglaAtual = dados_.SiglaEstado;
        AplicarRetratoCarta(entrega->Carta, dados_);
        dados_.Retificadora = entrega->Retificadora == 1 ? 1 : 0;
        // If the snapshot was made under another configured state, the coat of arms is reloaded by
        // that state's sigla. No matching row leaves a null image.
        if (dados_.SiglaEstado != siglaAtual) {
            const auto uf = LerLinhas(db, QStringLiteral("SELECT BRASAO FROM UF WHERE Sigla = :s"),
                                      {{QStringLiteral("s"), dados_.SiglaEstado}});
            dados_.Brasao = uf.isEmpty() ? QImage() : LerImagem(uf.first().value(0).toByteArray());
        }
    }
    auto doc = std::make_shared<QTextDocument>();
    doc->setDefaultFont(FonteImpressao(QStringLiteral("Arial"), 11));
    if (!CarregarModeloCarta(doc.get(), erro, modelo))
        return false;
    PreencherCarta(doc.get(), dados_);
    carta_ = std::move(doc);
    return true;
}

// The copy in memory is updated before the write, so later reports show the typed reservations
// even if storing them fails.
bool TCartaRepresentacao::GravarRessalvas(const QByteArray &rtf, QString *erro)
{
    dados_.Ressalvas = rtf;
    return ::GravarRessalvas(db_, dados_.IdPrestacao, rtf, erro);
}

std::unique_ptr<TRelatorio> TCartaRepresentacao::RelatorioCarta() const
{
    return ::RelatorioCarta(dados_, carta_);
}

std::unique_ptr<TRelatorio> TCartaRepresentacao::RelatorioProtocolo() const
{
    return ::RelatorioProtocolo(dados_);
}

// Both reports are rebuilt from dados_ on every call and printed together, the letter first.
bool TCartaRepresentacao::Imprimir(QPagedPaintDevice *dispositivo, QString *erro) const
{
    if (!carta_) {
        if (erro)
            *erro = QStringLiteral("A carta de representação não foi preparada.");
        return false;
    }
    auto carta = RelatorioCarta();
    auto protocolo = RelatorioProtocolo();
    return ImprimirRelatorios({carta.get(), protocolo.get()}, dispositivo, erro);
}

bool TCartaRepresentacao::GravarPdf(const QString &arquivo, QString *erro) const
{
    if (!carta_) {
        if (erro)
            *erro = QStringLiteral("A carta de representação não foi preparada.");
        return false;
    }
    auto carta = RelatorioCarta();
    auto protocolo = RelatorioProtocolo();
    return ::GravarPdf({carta.get(), protocolo.get()}, arquivo, erro);
}

// Prepares, then writes the PDF. A failed preparation skips the write, and erro holds the message
// from whichever step failed.
bool GravarCartaPdf(QSqlDatabase db, int idPrestacao, const QString &codigo, const QString &arquivo, QString *erro,
                    const QString &modelo)
{
    TCartaRepresentacao c;
    return c.Preparar(db, idPrestacao, codigo, erro, modelo) && c.GravarPdf(arquivo, erro);
}
