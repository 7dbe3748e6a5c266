// Lawsuits and administrative proceedings, as defendant and as plaintiff,
// each list able to hand an action over to the other.

#include "sections/registration/gestao.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/indice.h"
#include "store/schema.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Wraps a UTF-8 C string as a QString. Every Lista text is a plain const char pointer, so each
// passes through here or fromLatin1 before use.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Holds everything that tells the two lists apart: the table, the section class, the yes/no
// question with the table and column that store its answer, the date labels of the detail and the
// grid, and the transfer button text. Transferir reads one instance as the source and the other as
// the destination.
struct Lista {
    const char *tabela, *classe, *pergunta, *respostas, *resposta, *data, *dataGrade, *transferir;
};
// The list where the organisation is defendant. Its answer lives in
// DadosCadastrais.TemAcoesJudiciais, and its button moves an action to the plaintiff list.
const Lista kRe{"OutrasAcoesJudiciais",
                "TscfAcoesJudiciais",
                "A Organização é RÉ em processos judiciais ou administrativos no exercício?",
                "DadosCadastrais",
                "TemAcoesJudiciais",
                "Data autuação",
                "Data Autuação",
                "Transferir para Ações-Autor"};
// The plaintiff counterpart, answered in DadosOutros2.TemAcoesJudiciais2 and moving actions the
// other way.
const Lista kAutora{"OutrasAcoesJudiciais2",
                    "TscfAcoesJudiciais2",
                    "A Organização é AUTORA em processos judiciais ou administrativos no exercício?",
                    "DadosOutros2",
                    "TemAcoesJudiciais2",
                    "Data de entrada",
                    "Data Entrada",
                    "Transferir para Ações-Réu"};

// Builds the grid for either list from computed and stored columns. All of them are read-only, so
// rows are edited only through the detail panel; re adds the nature column for the defendant list.
DefGrade gradeAcoes(const Lista &l, bool re)
{
    DefGrade g;
    ColunaGrade linha{QString(), s("Nº linha")};
    // The row number comes from the position and is 1-based: the first row shows 1, whatever its
    // stored key.
    linha.calculo = [](const TabelaCache &, int i) { return QVariant(i + 1); };
    ColunaGrade valor{QStringLiteral("VALOR"), QStringLiteral("Montante (R$)"), {}, TipoCampo::Moeda};
    ColunaGrade risco{QString(), s("Classificação de risco")};
    risco.calculo = [](const TabelaCache &t, int i) -> QVariant {
        // Maps the stored risk code to its label. Null, or any code outside 1 to 3, shows an empty
        // cell.
        switch (InteiroDe(t.Valor(i, QStringLiteral("RISCO")))) {
        case 1: return s("Provável");
        case 2: return s("Possível");
        case 3: return QStringLiteral("Ausente");
        default: return QString();
        }
    };
    ColunaGrade data{QStringLiteral("DATA_AUTUACAO"), s(l.dataGrade), {}, TipoCampo::Data};
    g.colunas = {linha, valor, risco, {QStringLiteral("PROCESSO"), s("Nº Processo")}, {QStringLiteral("VARA"), QStringLiteral("Vara")},
                 data};
    if (re) {
        ColunaGrade natureza{QString(), QStringLiteral("Natureza")};
        // Only the first 8 characters of the nature are shown, so a long text is cut in the grid
        // but kept whole in the detail memo.
        natureza.calculo = [](const TabelaCache &t, int i) {
            return QVariant(t.Valor(i, QStringLiteral("NATUREZA")).toString().left(8));
        };
        g.colunas << natureza;
    }
    for (ColunaGrade &c : g.colunas)
        c.somenteLeitura = true;
    g.edicaoNaCelula = false;
    // Pasted spreadsheet columns come in the table's order.
    g.ordemColagem = {QStringLiteral("NATUREZA"), QStringLiteral("SITUACAO"), QStringLiteral("RISCO"),
                      QStringLiteral("VALOR"),    QStringLiteral("UF"),       QStringLiteral("VARA"),
                      QStringLiteral("PROCESSO"), QStringLiteral("DATA_AUTUACAO")};
    // "Não" offers to delete the list only when its first action has a process number.
    g.excluirAoResponderNao = [](const TabelaCache &t) {
        return t.Linhas() > 0 && !t.Valor(0, QStringLiteral("PROCESSO")).toString().trimmed().isEmpty();
    };
    DefCampo naturezaCampo = campo(QStringLiteral("NATUREZA"), s("Natureza da Ação"), TipoCampo::Memo, true);
    naturezaCampo.linhasMemo = 2;
    DefCampo situacao = campo(QStringLiteral("SITUACAO"), s("Situação"), TipoCampo::Memo, true);
    situacao.linhasMemo = 2;
    g.detalhe = {{QStringLiteral("gbAcao"), QString(),
                  {texto(QStringLiteral("PROCESSO"), QStringLiteral("Processo")), texto(QStringLiteral("VARA"), QStringLiteral("Vara")),
                   uf(QStringLiteral("UF"), QStringLiteral("UF")),
                   campo(QStringLiteral("DATA_AUTUACAO"), s(l.data), TipoCampo::Data),
                   campo(QStringLiteral("VALOR"), QStringLiteral("Montante (R$)"), TipoCampo::Moeda, true),
                   [] {
                       DefCampo r = campo(QStringLiteral("RISCO"), s("Classificação de risco"), TipoCampo::Combo);
                       r.opcoes = {{QString(), QVariant()},
                                   {s("1 - Provável"), 1},
                                   {s("2 - Possível"), 2},
                                   {QStringLiteral("3 - Remoto"), 3}};
                       return r;
                   }(),
                   naturezaCampo, situacao}}};
    return g;
}

} // namespace

// The flag picks kRe or kAutora once for the caption, the table and the grid, and is kept in re_
// for Transferir.
TscfAcoesJudiciais::TscfAcoesJudiciais(bool re, QWidget *parent)
    : TSecaoLista(LegendaDaClasse((re ? kRe : kAutora).classe), QString::fromLatin1((re ? kRe : kAutora).tabela),
                  gradeAcoes(re ? kRe : kAutora, re), parent),
      re_(re)
{
    const Lista &l = re ? kRe : kAutora;
    setObjectName(re ? QStringLiteral("scfAcoesJudiciais") : QStringLiteral("scfAcoesJudiciais2"));
    DefConsulta q;
    q.ordem = QStringLiteral("t.PROCESSO");
    linhas_->DefinirConsulta(q);
    DefinirPergunta(QString::fromLatin1(l.respostas),
                    opcoes(QString::fromLatin1(l.resposta), s(l.pergunta), OpcoesSimNao()));
    // The transfer button sits in the grid's own bar and acts on the current row.
    btTransferir = new QPushButton(s(l.transferir), grade_);
    btTransferir->setObjectName(QStringLiteral("btTransferir"));
    grade_->AdicionarBotao(btTransferir);
    connect(btTransferir, &QPushButton::clicked, this, [this] { Transferir(); });
}

// Moves the current action to the other list. Returns false when there is no row, a pending save
// fails, the row is not stored yet or the database work fails; returns true after the list is
// reloaded without the row.
bool TscfAcoesJudiciais::Transferir()
{
    if (linhas_->LinhaAtual() < 0 || linhas_->Linhas() == 0)
        return false;
    // Unsaved edits are stored first so the copy taken from the database matches what the user
    // sees; a save error stops the move.
    if (HaAlteracoes()) {
        GravarDados();
        if (!UltimoErro().isEmpty())
            return false;
    }
    const int linha = linhas_->LinhaAtual();
    // A new row has no database record to copy yet.
    if (linhas_->LinhaNova(linha))
        return false;
    const QVariant idAcao = linhas_->Valor(linha, QStringLiteral("IDACAO"));
    const Lista &de = re_ ? kRe : kAutora;
    const Lista &para = re_ ? kAutora : kRe;
    const Tabela &origem = Esquema::Obter(QString::fromLatin1(de.tabela));
    const Tabela &destino = Esquema::Obter(QString::fromLatin1(para.tabela));
    // Copies only the destination's columns that the origin also has. Autoincrement columns are
    // left out so the destination numbers the new row itself.
    QStringList comuns;
    for (const Coluna &c : destino.colunas)
        if (c.tipo != TipoColuna::AutoInc && origem.coluna(c.nome))
            comuns << c.nome;
    const int id = linhas_->IdPrestacao();
    QSqlDatabase db = Dados().db();
    QString erro;
    // Copy, deletion and the other list's answer go together or not at all.
    const bool ok = EmTransacao(
        db,
        [&](QString *e) {
            QSqlQuery q(db);
            const QString cols = comuns.join(QStringLiteral(", "));
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE IDACAO = :IdAcao")
                          .arg(destino.nome, cols, origem.nome));
            q.bindValue(QStringLiteral(":IdAcao"), idAcao);
            // Exactly one copied row is required; zero rows, as when the action is already gone,
            // fail the transaction just like an error.
            if (!q.exec() || q.numRowsAffected() != 1) {
                *e = q.lastError().text();
                return false;
            }
            q.prepare(QStringLiteral("DELETE FROM %1 WHERE IDACAO = :IdAcao").arg(origem.nome));
            q.bindValue(QStringLiteral(":IdAcao"), idAcao);
            if (!q.exec()) {
                *e = q.lastError().text();
                return false;
            }
            // The receiving list now holds an action, so its question is set to 1. This is an
            // UPDATE of the prestação's answer row, or an INSERT when that row does not exist yet.
            const QString resp = QString::fromLatin1(para.respostas);
            const QString col = QString::fromLatin1(para.resposta);
            q.prepare(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE IdPrestacao = :Id").arg(resp, col));
            q.bindValue(QStringLiteral(":Id"), id);
            if (!q.exec()) {
                *e = q.lastError().text();
                return false;
            }
            if (q.numRowsAffected() == 0) {
                q.prepare(QStringLiteral("INSERT INTO %1 (IdPrestacao, %2) VALUES (:Id, 1)").arg(resp, col));
                q.bindValue(QStringLiteral(":Id"), id);
                if (!q.exec()) {
                    *e = q.lastError().text();
                    return false;
                }
            }
            return true;
        },
        &erro);
    // The text in erro is not shown: the user gets the generic warning and the row stays in its
    // list.
    if (!ok) {
        AvisarCampo(this, s("Houve falha na transferência. O registro não foi transferido; por favor, tente "
                            "novamente."));
        return false;
    }
    // Reloads the list from the database for this prestação so the moved row disappears, then
    // refreshes the grid and the buttons.
    AbrirConjunto(linhas_, id, false);
    grade_->AtualizarGrade();
    AtualizarBotoes();
    return true;
}
