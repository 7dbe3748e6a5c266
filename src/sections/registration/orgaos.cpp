// The organisation's governing bodies, their members (each edited in a
// window of its own) and the governance questions.

#include "sections/registration/gestao.h"

#include "app/acessibilidade.h"

#include "app/utilitarios_ui.h"
#include "store/dados.h"
#include "store/indice.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds the registration sections for an organisation's governing bodies and the members of those
// bodies. The bodies form is backed by the DadosOrgaosGestao table. Its three main bodies
// (deliberative, management, internal control) each get a denomination drop-down and a member
// count. The superior, other and auxiliary bodies get denominations only. A second form asks eight
// yes/no governance questions. OrgaosDaPrestacao reads the three main denominations back from
// DadosOrgaosGestao to fill the body drop-down of the member window, so those bodies must be saved
// before a new member can be created. TscfMembrosOrgaos lists the DadosMembros rows, opens
// TdlgEdicaoMembro to create or edit one, and then reloads the list. A member whose Estado is "X"
// is foreign: the list shows it in blue and opens it in the foreign layout.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Builds a text drop-down whose first entry is a blank value and caption, followed by one entry
// per item whose stored value equals its shown text. For example, items {"A", "B"} give three
// entries: blank, A, B. An empty rotulo falls back to the caption "Denominação".
DefCampo denominacao(const QString &coluna, const QStringList &itens, const QString &rotulo = QString())
{
    DefCampo c = texto(coluna, rotulo.isEmpty() ? s("Denominação") : rotulo);
    c.tipo = TipoCampo::ComboTexto;
    c.opcoes << OpcaoCampo{QString(), QString()};
    for (const QString &i : itens)
        c.opcoes << OpcaoCampo{i, i};
    return c;
}

// Passes each literal through s so that accented UTF-8 texts reach the QStringList intact.
QStringList lista(std::initializer_list<const char *> l)
{
    QStringList r;
    for (const char *t : l)
        r << s(t);
    return r;
}

// Shown by the TscfInformacoesOrgaos constructor as a note above the auxiliary bodies' frame.
const char *const kOrgaosAuxiliares =
    "Outros órgãos com funções de aconselhamento de natureza teórica, econômica ou geral, mas que não praticam "
    "atos de gestão ou de representação.";

// Internal control denominations for which AbrirDados hides the member count. Both texts match
// entries of the OCIDenominacao list exactly.
const char *const kNaoTemContagem[] = {"ÓRGÃO DELIBERATIVO/ACUM FUNÇÃO", "NÃO PREVISTO NO ESTATUTO"};

// Returns six groups keyed by their frame names; the constructor looks up "gbAuxiliares" by that
// key. The "other" and "auxiliary" groups each reuse one list for their three drop-downs, so an
// item added to that list appears in all three.
QList<DefGrupo> gruposOrgaos()
{
    const QStringList outros = lista({"SECRETARIA EXECUTIVA", "SUPERINTENDÊNCIA", "SUPERINTENDÊNCIA EXECUTIVA",
                                      "SUPERINTENDÊNCIA GERAL", "DIRETORIA TÉCNICA", "GERÊNCIA EXECUTIVA", "SECRETÁRIO",
                                      "[OUTRO - ESPECIFICAR]"});
    const QStringList auxiliares = lista({"CONSELHO CONSULTIVO", "CONSELHO TÉCNICO", "CONSELHO HONORÍFICO",
                                          "ASSESSORIA JURÍDICA", "CONSELHO CIENTÍFICO", "CONSELHO DE NOTÁVEIS",
                                          "[OUTRO - ESPECIFICAR]"});
    const QString membros = s("nº integrantes/membros");
    return {
        {QStringLiteral("gbDeliberativo"), s(" Órgão Deliberativo "),
         {denominacao(QStringLiteral("ODDenominacao"),
                      lista({"CONSELHO CURADOR", "CONSELHO DELIBERATIVO", "CONSELHO SUPERIOR",
                             "CONSELHO DE ADMINISTRAÇÃO", "CONSELHO DIRETOR", "COMISSÃO DIRETORA", "CONSELHO DIRETIVO",
                             "CONSELHO INSTITUIDOR", "[OUTRA - ESPECIFICAR]"})),
          campo(QStringLiteral("ODNumeroMembros"), membros, TipoCampo::Inteiro)}},
        {QStringLiteral("gbGestao"), s(" Órgão de Gestão "),
         {denominacao(QStringLiteral("OGDenominacao"),
                      lista({"DIRETORIA", "DIRETORIA EXECUTIVA", "CONSELHO DIRETOR", "CONSELHO ADMINISTRATIVO",
                             "CONSELHO DE ADMINISTRAÇÃO", "SUPERINTENDÊNCIA EXECUTIVA", "COMISSÃO DIRETORA",
                             "ÓRGÃO EXECUTIVO", "DIRETORIA CLÍNICA", "DIRETORIA DE EVENTOS", "DIRETORIA TÉCNICA",
                             "[OUTRA - ESPECIFICAR]"})),
          campo(QStringLiteral("OGNumeroMembros"), membros, TipoCampo::Inteiro)}},
        {QStringLiteral("gbControleInterno"), s(" Órgão de Controle Interno "),
         {denominacao(QStringLiteral("OCIDenominacao"),
                      lista({"CONSELHO FISCAL", "ÓRGÃO DELIBERATIVO/ACUM FUNÇÃO", "NÃO PREVISTO NO ESTATUTO",
                             "[OUTRO - ESPECIFICAR]"})),
          campo(QStringLiteral("OCINumeroMembros"), membros, TipoCampo::Inteiro)}},
        {QStringLiteral("gbSuperior"), s(" Órgão Superior "),
         {denominacao(QStringLiteral("OrgaoSuperior"),
                      lista({"ASSEMBLÉIA GERAL", "ASSEMBLÉIA NACIONAL", "CONSELHO SUPERIOR", "NÃO PREVISTO/NÃO POSSUI",
                             "[OUTRA - ESPECIFICAR]"}))}},
        {QStringLiteral("gbOutros"), s(" Outros órgãos de Gestão "),
         {denominacao(QStringLiteral("OO1Denominacao"), outros), denominacao(QStringLiteral("OO2Denominacao"), outros),
          denominacao(QStringLiteral("OO3Denominacao"), outros)}},
        {QStringLiteral("gbAuxiliares"), s(" Outros órgãos Auxiliares "),
         {denominacao(QStringLiteral("OA1Denominacao"), auxiliares),
          denominacao(QStringLiteral("OA2Denominacao"), auxiliares),
          denominacao(QStringLiteral("OA3Denominacao"), auxiliares)}},
    };
}

} // namespace

// The third list passed to the base names the three FormaEleicao columns of the main bodies, which
// are not among the fields defined in gruposOrgaos.
TscfInformacoesOrgaos::TscfInformacoesOrgaos(QWidget *parent)
    : TSecaoFormulario(LegendaDaClasse("TscfInformacoesOrgaos"), QStringLiteral("DadosOrgaosGestao"),
                       gruposOrgaos(), {}, true, parent,
                       {QStringLiteral("ODFormaEleicao"), QStringLiteral("OGFormaEleicao"),
                        QStringLiteral("OCIFormaEleicao")})
{
    setObjectName(QStringLiteral("scfInformacoesOrgaos"));
    // What the auxiliary bodies are, above their frame: each of their
    // drop-downs keeps the caption "Denominação".
    if (auto *vl = qobject_cast<QVBoxLayout *>(formulario_->layout())) {
        // The note is inserted at the auxiliary frame's index in the layout, which puts it
        // directly above that frame. If Grupo finds no such frame, indexOf gives -1, and
        // QBoxLayout then appends the note at the end.
        auto *nota = new QLabel(s(kOrgaosAuxiliares), formulario_);
        nota->setObjectName(QStringLiteral("lbNotaAuxiliares"));
        nota->setWordWrap(true);
        vl->insertWidget(vl->indexOf(formulario_->Grupo(QStringLiteral("gbAuxiliares"))), nota);
        // Screen readers reach the same text on the frame itself, because the drop-downs only say
        // "Denominação".
        if (QWidget *g = formulario_->Grupo(QStringLiteral("gbAuxiliares")))
            g->setAccessibleDescription(nota->text());
    }
}

// The base call comes first so that tabela_ already holds the loaded row. With no row, oci is
// empty and matches neither entry, so the count stays visible. Visibility is decided only here,
// when data is opened.
void TscfInformacoesOrgaos::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    // The internal control body's count means nothing when no such body exists.
    const QString oci = tabela_->Linhas() ? tabela_->Valor(QStringLiteral("OCIDenominacao")).toString() : QString();
    bool semContagem = false;
    // The comparison is exact and case-sensitive. A value typed in lower case does not match until
    // GravarDados has stored it in upper case and the data is reopened.
    for (const char *t : kNaoTemContagem)
        semContagem = semContagem || oci == s(t);
    if (QWidget *cx = formulario_->findChild<QWidget *>(QStringLiteral("cxOCINumeroMembros")))
        cx->setVisible(!semContagem);
}

// Only the three main denominations are upper-cased, and only before the base save writes them.
// The "other" and "auxiliary" denominations are saved as typed.
void TscfInformacoesOrgaos::GravarDados()
{
    // The texts are offered upper case; what was typed is kept upper case too.
    if (tabela_->Linhas() > 0)
        for (const char *c : {"ODDenominacao", "OCIDenominacao", "OGDenominacao"}) {
            const QVariant v = tabela_->Valor(QString::fromLatin1(c));
            // A null value is skipped, and a value is rewritten only when upper-casing changes it.
            // For example, "conselho fiscal" becomes "CONSELHO FISCAL", while "CONSELHO FISCAL" is
            // left untouched.
            if (!v.isNull() && v.toString() != v.toString().toUpper())
                tabela_->DefinirValor(QString::fromLatin1(c), v.toString().toUpper());
        }
    TSecaoFormulario::GravarDados();
}

// The groups are built by a lambda that is called on the spot, because the base constructor needs
// them in the initialiser list.
TscfGovernanca::TscfGovernanca(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfGovernanca"), QStringLiteral("DadosOutros2"),
          [] {
              // Each pair maps a DadosOutros2 column (ASCII, read as Latin-1) to its question text
              // (UTF-8, through s).
              const QList<QPair<const char *, const char *>> q = {
                  {"PrevConselho", "No estatuto da organização há a previsão do Conselho Independente?"},
                  {"AuditoriaInterna", "Há na estrutura organizacional e implantada a atividade de auditoria Interna?"},
                  {"Compliance",
                   "A Organização tem formalizada e implantado um programa de conformidade (compliance)?"},
                  {"EticaRespSoc",
                   "A Organização tem formalizado um Código de Conduta Ética e Responsabilidade Social?"},
                  {"RecHumanos",
                   "A Organização tem um Regulamento ou Manual de Boas Práticas de Recursos Humanos?"},
                  {"ManualCompras",
                   "A Organização tem um Regulamento ou Manual de Boas Práticas de Compras e Contratações?"},
                  {"Anticorrupcao", "A Organização tem formalizada e implantado um programa de Integridade tendo "
                                    "como foco medidas anticorrupção?"},
                  {"CondutaForn",
                   "Nas relações comerciais a Organização tem um Código de Conduta do Forncecedor Implantado?"}};
              QList<DefCampo> l;
              for (const auto &p : q)
                  l << opcoes(QString::fromLatin1(p.first), s(p.second), OpcoesSimNao());
              // There is one untitled group holding all eight yes/no fields, plus the instruction
              // sentence.
              return QList<DefGrupo>{{QStringLiteral("gbGovernanca"), QString(), l,
                                      s("Responder as questões apresentadas sobre Gestão e Governança da "
                                        "Organização ")}};
          }(),
          {}, true, parent)
{
    setObjectName(QStringLiteral("scfGovernanca"));
}

// --- members -------------------------------------------------------------------------

QStringList OrgaosDaPrestacao(QSqlDatabase db, int idPrestacao)
{
    // Returns the non-blank denominations in the order deliberative, management, internal control,
    // so there are at most three. Whitespace-only values are dropped, but kept values are not
    // trimmed. Duplicates remain: two bodies both named "CONSELHO DIRETOR" give that text twice. A
    // missing row or a failed query gives an empty list.
    QStringList r;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ODDenominacao, OGDenominacao, OCIDenominacao FROM DadosOrgaosGestao "
                             "WHERE IdPrestacao = :IdPrestacao"));
    q.bindValue(QStringLiteral(":IdPrestacao"), idPrestacao);
    if (q.exec() && q.next())
        for (int i = 0; i < 3; ++i)
            if (!q.value(i).toString().trimmed().isEmpty())
                r << q.value(i).toString();
    return r;
}

namespace {

// Only the first ten characters are parsed as yyyy-MM-dd, so "2021-05-03T00:00:00" gives 3 May
// 2021. Any other form gives an invalid QDate, which Salvar treats as no date.
QDate dataDe(const QVariant &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The body drop-down offers exactly the given denominations, each stored as its own text. The
// foreign layout is a single group that reuses the national columns under other captions: CI holds
// the nationality, Email the state, Bairro the country, and Municipio a free-typed city.
QList<DefGrupo> gruposMembro(bool estrangeiro, const QStringList &orgaos)
{
    DefCampo orgao = campo(QStringLiteral("Orgao"), s("Órgão a que pertence"), TipoCampo::Combo, true);
    for (const QString &o : orgaos)
        orgao.opcoes << OpcaoCampo{o, o};
    if (estrangeiro)
        return {{QStringLiteral("gbMembro"), QString(),
                 {texto(QStringLiteral("Nome"), QStringLiteral("Nome")), orgao,
                  texto(QStringLiteral("Cargo"), s("Cargo na Instituição"), Caixa::Alta, true),
                  texto(QStringLiteral("CI"), QStringLiteral("Nacionalidade")),
                  texto(QStringLiteral("Logradouro"), s("Endereço completo"), Caixa::Alta, true),
                  texto(QStringLiteral("Municipio"), QStringLiteral("Cidade"), Caixa::Alta, true),
                  texto(QStringLiteral("Email"), QStringLiteral("Estado")),
                  texto(QStringLiteral("Bairro"), s("País"))}}};
    // The municipality choices come from kConsultaMunicipios with the Estado field as its
    // parameter, so the offered list depends on the chosen UF.
    DefCampo municipio = campo(QStringLiteral("Municipio"), s("Município"), TipoCampo::Lookup);
    municipio.consulta = QString::fromUtf8(kConsultaMunicipios);
    municipio.parametro = QStringLiteral("Estado");
    municipio.caixa = Caixa::Alta;     // as every municipality chooser shows it
    // The national layout has four groups. The mandate's TipoMandato uses 1 for Indeterminado and
    // 2 for Vitalício, and 0 means neither; 0 is the value that terminoMudou and Salvar write.
    return {
        {QStringLiteral("gbMembro"), QString(),
         {texto(QStringLiteral("Nome"), QStringLiteral("Nome")), orgao,
          texto(QStringLiteral("Cargo"), s("Cargo na Organização"), Caixa::Alta, true),
          campo(QStringLiteral("CPF"), QStringLiteral("CPF"), TipoCampo::Cpf, true),
          texto(QStringLiteral("CI"), QStringLiteral("Carteira de Identidade")),
          texto(QStringLiteral("CIOrgaoExp"), s("Órgão Exp.")),
          campo(QStringLiteral("DATA_NASCTO"), QStringLiteral("Data Nascto."), TipoCampo::Data)}},
        {QStringLiteral("gbMandato"), QStringLiteral(" Mandato "),
         {campo(QStringLiteral("InicioMandato"), s("Início"), TipoCampo::Data),
          campo(QStringLiteral("TerminoMandato"), s("Término"), TipoCampo::Data),
          opcoes(QStringLiteral("TipoMandato"), QString(),
                 {{QStringLiteral("Indeterminado"), 1}, {s("Vitalício"), 2}}, false)}},
        {QStringLiteral("gbDedicacao"), s(" Dedicação "),
         {opcoes(QStringLiteral("Dedicacao"), QString(),
                 {{QStringLiteral("Integral"), 1}, {QStringLiteral("Um turno"), 2}, {s("Esporádica"), 3}}, false)}},
        {QStringLiteral("gbEndereco"), QStringLiteral(" Endereço Residencial "),
         {texto(QStringLiteral("Logradouro"), QStringLiteral("Logradouro")),
          texto(QStringLiteral("Numero"), s("Número")), texto(QStringLiteral("Complemento"), QStringLiteral("Complemento")),
          texto(QStringLiteral("Bairro"), QStringLiteral("Bairro"), Caixa::Alta, true),
          uf(QStringLiteral("Estado"), QStringLiteral("UF")), municipio,
          campo(QStringLiteral("Cep"), QStringLiteral("Cep"), TipoCampo::Cep, true),
          campo(QStringLiteral("Fone"), QStringLiteral("Telefone"), TipoCampo::Telefone),
          texto(QStringLiteral("Email"), s("Correio Eletrônico"), Caixa::Baixa, true)}},
    };
}

// These are the columns that TabelaCache loads for the member window. Every key used by either
// layout appears here, including Estado, which holds "X" for a foreign member.
const QStringList kColunasMembro = {
    QStringLiteral("Nome"), QStringLiteral("Orgao"), QStringLiteral("Cargo"), QStringLiteral("CPF"),
    QStringLiteral("CI"), QStringLiteral("CIOrgaoExp"), QStringLiteral("DATA_NASCTO"),
    QStringLiteral("InicioMandato"), QStringLiteral("TerminoMandato"), QStringLiteral("TipoMandato"),
    QStringLiteral("Dedicacao"), QStringLiteral("Logradouro"), QStringLiteral("Numero"),
    QStringLiteral("Complemento"), QStringLiteral("Bairro"), QStringLiteral("Estado"), QStringLiteral("Municipio"),
    QStringLiteral("Cep"), QStringLiteral("Fone"), QStringLiteral("Email")};

} // namespace

TdlgEdicaoMembro::TdlgEdicaoMembro(int idPrestacao, int idPessoa, bool estrangeiro, QWidget *parent)
    : QDialog(parent), estrangeiro_(estrangeiro)
{
    setObjectName(estrangeiro ? QStringLiteral("dlgEdicaoMembroEstrangeiro") : QStringLiteral("dlgEdicaoMembro"));
    membro_ = new TabelaCache(QStringLiteral("DadosMembros"), kColunasMembro, this);
    DefConsulta q;
    q.filtro = QStringLiteral("t.IdPessoa = :IdPessoa");
    q.parametros = {{QStringLiteral("IdPessoa"), idPessoa}};
    membro_->DefinirConsulta(q);

    const QStringList orgaos = OrgaosDaPrestacao(Dados().db(), idPrestacao);
    // A negative idPessoa means a new member; TscfMembrosOrgaos::Novo passes -1.
    const bool novo = idPessoa < 0;
    const QString titulo = novo ? (estrangeiro ? s("Novo integrante Estrangeiro") : s("Novo integrante"))
                                : s("Editar integrante");
    setWindowTitle(titulo);
    // Without any saved body denomination, a new member would have no body to belong to. The
    // dialog therefore stops unprepared, and the caller skips exec when Preparado is false.
    if (novo && orgaos.isEmpty()) {
        AvisarCampo(parent, s(kCadastreOrgaos));
        preparado_ = false;
        return;
    }
    QString erro;
    membro_->Abrir(Dados().db(), idPrestacao, &erro);
    if (novo) {
        // The new member exists only here until it is saved.
        membro_->Anexar();
        // A new member starts in the first listed body. A foreign one also gets Estado "X", the
        // marker the list uses to colour it and to reopen it in the foreign layout.
        membro_->DefinirValor(QStringLiteral("Orgao"), orgaos.first(), OrigemValor::Programa);
        if (estrangeiro)
            membro_->DefinirValor(QStringLiteral("Estado"), QStringLiteral("X"), OrigemValor::Programa);
    }
    // Exactly one row must be present. An id that does not belong to this accounts record leaves
    // the table without that one row, and the dialog stops unprepared.
    if (membro_->Linhas() != 1) {
        AvisarCampo(parent, s("Este integrante não foi encontrado nesta prestação de contas."));
        preparado_ = false;
        return;
    }
    auto *l = new QVBoxLayout(this);
    lbCabecalho = new QLabel(titulo, this);
    lbCabecalho->setObjectName(QStringLiteral("lbCabecalho"));
    QFont f = lbCabecalho->font();
    f.setBold(true);
    lbCabecalho->setFont(f);
    l->addWidget(lbCabecalho);
    // Only the national layout gets rules. The first is keyed on TerminoMandato, tests for an
    // empty end date and names TipoMandato. The second ties Municipio to Estado.
    QList<RegraCampo> regras;
    if (!estrangeiro)
        regras << RegraCampo{QStringLiteral("TerminoMandato"),
                             [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); },
                             {QStringLiteral("TipoMandato")}, false}
               << RegraMunicipio({{}, {}, {}, {}, QStringLiteral("Estado"), QStringLiteral("Municipio")});
    formulario_ = new FormularioCampos(gruposMembro(estrangeiro, orgaos), membro_, regras, this);
    l->addWidget(formulario_);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btGravar->setObjectName(QStringLiteral("btGravar"));
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addWidget(btGravar);
    botoes->addWidget(btCancelar);
    l->addLayout(botoes);
    // The dialog closes only after a successful Salvar. Setting terminado_ stops closeEvent from
    // saving a second time.
    connect(btGravar, &QPushButton::clicked, this, [this] {
        if (Salvar()) {
            terminado_ = true;
            accept();
        }
    });
    // Pending edits are discarded before rejecting. terminado_ keeps closeEvent from saving them
    // afterwards.
    connect(btCancelar, &QPushButton::clicked, this, [this] {
        membro_->Descartar();
        terminado_ = true;
        reject();
    });
    // The foreign layout has no mandate fields, so its changes are ignored. Choosing a mandate
    // type above 0 clears the end date. Keys are compared without regard to case.
    connect(formulario_, &FormularioCampos::campoAlterado, this, [this](const QString &chave, const QVariant &v) {
        if (estrangeiro_)
            return;
        if (chave.compare(u"TerminoMandato", Qt::CaseInsensitive) == 0)
            terminoMudou();
        else if (chave.compare(u"TipoMandato", Qt::CaseInsensitive) == 0 && InteiroDe(v) > 0)
            membro_->DefinirValor(QStringLiteral("TerminoMandato"), QVariant());
    });
    // The record is loaded into the editors before the rules are applied, so the rules run against
    // the loaded values.
    formulario_->Carregar();
    formulario_->AplicarRegras();
    PrepararDialogo(this, btGravar);
    // The cursor starts in Nome with its text selected, so typing replaces it. This happens only
    // when that editor's widget is a QLineEdit.
    if (EditorCampo *e = formulario_->Editor(QStringLiteral("Nome")))
        if (auto *le = qobject_cast<QLineEdit *>(e->Widget())) {
            le->setFocus();
            le->selectAll();
        }
}

// Sets TipoMandato to 0 only when the end date is null or empty and a type above 0 is stored.
// Otherwise both values stay as they are.
void TdlgEdicaoMembro::terminoMudou()
{
    const QVariant t = membro_->Valor(QStringLiteral("TerminoMandato"));
    if ((t.isNull() || t.toString().isEmpty()) && InteiroDe(membro_->Valor(QStringLiteral("TipoMandato"))) > 0)
        membro_->DefinirValor(QStringLiteral("TipoMandato"), 0);
}

// A record with no changes counts as saved without writing, and gravou_ is left unchanged, so the
// list does not signal a save. Name and body are required, and whitespace alone counts as empty.
bool TdlgEdicaoMembro::Salvar()
{
    if (!membro_->HaAlteracoes())
        return true;
    if (membro_->Valor(QStringLiteral("Nome")).toString().trimmed().isEmpty()
        || membro_->Valor(QStringLiteral("Orgao")).toString().trimmed().isEmpty()) {
        AvisarCampo(this, s("Informe o nome do integrante e o órgão a que pertence."));
        return false;
    }
    const QDate inicio = dataDe(membro_->Valor(QStringLiteral("InicioMandato")));
    const QDate termino = dataDe(membro_->Valor(QStringLiteral("TerminoMandato")));
    // A mandate whose end is after its start has its type reset to 0. For example, start
    // 2020-01-01 and end 2024-01-01 give type 0. Equal dates, an earlier end or an unparsable date
    // leave the type as it is.
    if (inicio.isValid() && termino.isValid() && termino > inicio)
        membro_->DefinirValor(QStringLiteral("TipoMandato"), 0, OrigemValor::Programa);
    QString erro;
    if (!membro_->Gravar(&erro)) {
        AvisarCampo(this, s(kFalhaGravarRegistro));
        return false;
    }
    gravou_ = true;
    return true;
}

// An unprepared dialog, or one already finished by a button, closes without saving. terminado_ is
// set so that a later close does not save again.
void TdlgEdicaoMembro::closeEvent(QCloseEvent *e)
{
    // Closing the window saves as the save button does; a failed save keeps it open.
    if (!terminado_ && preparado_ && !Salvar()) {
        e->ignore();
        return;
    }
    terminado_ = true;
    QDialog::closeEvent(e);
}

TscfMembrosOrgaos::TscfMembrosOrgaos(QWidget *parent) : TCustomZelpaChildForm(parent)
{
    setObjectName(QStringLiteral("scfMembrosOrgaos"));
    DefinirTitulo(LegendaDaClasse("TscfMembrosOrgaos"));
    // The list is read-only. Estado is fetched only to mark foreign members and to choose their
    // layout; it is not shown as a column.
    lista_ = TabelaCache::Leitura(QStringLiteral("SELECT IdPessoa, IdPrestacao, Nome, Orgao, Cargo, Estado FROM "
                                                 "DadosMembros WHERE IdPrestacao = :IdPrestacao ORDER BY Nome"),
                                  {}, this);
    DefGrade g;
    g.colunas = {{QStringLiteral("Nome"), QStringLiteral("Nome")},
                 {QStringLiteral("Orgao"), s("Órgão a que pertence")},
                 {QStringLiteral("Cargo"), s("Cargo na Instituição")}};
    g.colunas[0].largura = 40;
    g.colunas[1].largura = 30;
    g.colunas[2].largura = 30;
    // Editing in cells, new, delete, delete-all, paste and save-on-row-change are all off in the
    // grid, so every change goes through the member window or Excluir.
    g.edicaoNaCelula = false;
    g.novo = g.excluir = g.excluirTudo = g.colar = false;
    g.gravarAoMudarLinha = false;
    g.aparencia = [](const TabelaCache &t, int i) {
        AparenciaLinha a;
        if (t.Valor(i, QStringLiteral("Estado")).toString() == QLatin1String("X"))
            a.texto = QColor(Qt::blue);
        return a;
    };
    auto *botoes = new QHBoxLayout;
    // Each button is parented to the section body and added to the shared button row, which the
    // lambda captures by reference.
    const auto botao = [&](const QString &nome, const QString &texto) {
        auto *b = new QPushButton(texto, Corpo());
        b->setObjectName(nome);
        botoes->addWidget(b);
        return b;
    };
    connect(botao(QStringLiteral("btNovo"), s("&Novo Integrante/Membro")), &QPushButton::clicked, this,
            [this] { Novo(false); });
    connect(botao(QStringLiteral("btNovoEstrangeiro"), s("Novo Integrante/Membro estrangeiro")),
            &QPushButton::clicked, this, [this] { Novo(true); });
    connect(botao(QStringLiteral("btAlterar"), QStringLiteral("&Alterar")), &QPushButton::clicked, this,
            [this] { Alterar(); });
    connect(botao(QStringLiteral("btExcluir"), QStringLiteral("&Excluir")), &QPushButton::clicked, this,
            [this] { Excluir(); });
    botoes->addStretch();
    LayoutCorpo()->addLayout(botoes);
    grade_ = new GradeEditavel(g, lista_, Corpo());
    LayoutCorpo()->addWidget(grade_);
    connect(grade_->Grade(), &QTableView::doubleClicked, this, [this] { Alterar(); });
}

void TscfMembrosOrgaos::AbrirDados(int idPrestacao)
{
    // id_ is stored first because editar and Excluir use it for every later query.
    id_ = idPrestacao;
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    lista_->Abrir(Dados().db(), idPrestacao);
    grade_->AtualizarGrade();
}

void TscfMembrosOrgaos::editar(int idPessoa, bool estrangeiro)
{
    // The dialog runs only when prepared, but Gravou is read in either case and before the dialog
    // is deleted.
    auto *d = new TdlgEdicaoMembro(id_, idPessoa, estrangeiro, this);
    if (d->Preparado())
        d->exec();
    const bool gravou = d->Gravou();
    delete d;
    // The current row is remembered before reloading and restored only if it still exists. For
    // example, row 4 of a list that shrank to 3 rows is not restored.
    const int linha = lista_->LinhaAtual();
    lista_->Abrir(Dados().db(), id_);
    grade_->AtualizarGrade();
    if (linha >= 0 && linha < lista_->Linhas())
        grade_->IrParaLinha(linha);
    // Written outside the section's own save: the index counts follow.
    if (gravou)
        Q_EMIT dadosGravados();
}

void TscfMembrosOrgaos::Novo(bool estrangeiro)
{
    editar(-1, estrangeiro);
}

void TscfMembrosOrgaos::Alterar()
{
    // Without a current row nothing happens. Otherwise the stored Estado "X" decides which layout
    // the member reopens in.
    if (lista_->LinhaAtual() < 0)
        return;
    editar(InteiroDe(lista_->Valor(QStringLiteral("IdPessoa"))),
           lista_->Valor(QStringLiteral("Estado")).toString() == QLatin1String("X"));
}

void TscfMembrosOrgaos::Excluir()
{
    // Nothing is deleted without a current row or when the user declines the confirmation.
    if (lista_->LinhaAtual() < 0 || !Confirmar(s(kPerguntaExcluirRegistro)))
        return;
    QSqlQuery q(Dados().db());
    q.prepare(QStringLiteral("DELETE FROM DadosMembros WHERE IdPessoa = :IdPessoa AND IdPrestacao = :IdPrestacao"));
    q.bindValue(QStringLiteral(":IdPessoa"), lista_->Valor(QStringLiteral("IdPessoa")));
    q.bindValue(QStringLiteral(":IdPrestacao"), id_);
    // The row is deleted directly in the database, matched on both the person and this accounts
    // record. The list is reloaded whether or not the delete succeeded, but dadosGravados is
    // emitted only after a successful delete.
    const bool excluiu = q.exec();
    if (!excluiu)
        AvisarCampo(this, s("Não foi possível excluir este integrante. Por favor, tente novamente."));
    lista_->Abrir(Dados().db(), id_);
    grade_->AtualizarGrade();
    if (excluiu)
        Q_EMIT dadosGravados();
}
