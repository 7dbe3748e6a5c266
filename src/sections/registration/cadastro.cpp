/*
 * Defines the organisation's registration sections: identification with seat address and legal
 * classification, the main address in the configured state, the other addresses, the membership
 * table, statutes and internal rules, the legal representative and the organisation's
 * characteristic. Most of them only pass field groups and show/hide rules to TSecaoCadastro, whose
 * form and data cache read and save the values. TscfCadastro also keeps the session values in
 * Prestacao() (name, year, seat state, classification) in step with what is stored, and emits
 * reconstruirIndice when the seat state or classification changes. TscfOutrosEnderecos joins an
 * address list with a table of answers that decides whether the list is shown.
 */
#include "sections/registration/cadastro.h"

#include "store/configuracao.h"
#include "store/dados.h"
#include "store/indice.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

// --- TscfCadastro ----------------------------------------------------------------------

namespace {

// Column names of the seat address, handed to CamposEndereco for the fields and to RegraMunicipio
// for the state and municipality link.
const ColunasEndereco kSede{QStringLiteral("SedeLogradouro"), QStringLiteral("SedeNumero"),
                            QStringLiteral("SedeComplemento"), QStringLiteral("SedeBairro"),
                            QStringLiteral("SedeUF"), QStringLiteral("SedeMunicipio"),
                            QStringLiteral("SedeCep"), QStringLiteral("SedeTelefone"),
                            QStringLiteral("SedeFax"), QStringLiteral("SedeCaixaPostal"),
                            QStringLiteral("SedeCepCaixaPostal"), QStringLiteral("SedeUFCaixaPostal")};

// Builds the identification, seat and classification groups. The private and public
// classifications both edit ClassificacaoSociedade under different field names, and regrasCadastro
// shows only the one that fits the nature.
QList<DefGrupo> gruposCadastro()
{
    QList<DefCampo> sede = CamposEndereco(kSede);
    sede << texto(QStringLiteral("PaginaInternet"), QStringLiteral("Página na Internet"), Caixa::Baixa, true)
         << texto(QStringLiteral("CorreioEletronico"), QStringLiteral("Correio Eletrônico"), Caixa::Baixa)
         << opcoes(QStringLiteral("MUDANCA_ENDER"), QStringLiteral("Houve mudança de Endereço da Sede? "),
                   {{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}});

    // The nature edits column Direito (1 public, 2 private) but carries the field name
    // NaturezaJuridica.
    DefCampo natureza = opcoes(QStringLiteral("Direito"), QStringLiteral(" Natureza jurídica "),
                               {{QStringLiteral("Direito público interno"), 1}, {QStringLiteral("Direito privado"), 2}});
    natureza.nome = QStringLiteral("NaturezaJuridica");
    // The private codes are not in screen order: Fundação is 1, Associação 2 and Organização
    // Religiosa 3. Code 2 is the one naturezaMudou watches.
    DefCampo privada = opcoes(QStringLiteral("ClassificacaoSociedade"), QStringLiteral(" Classificação "),
                              {{QStringLiteral("Fundação "), 1},
                               {QStringLiteral("Organização Religiosa"), 3},
                               {QStringLiteral("Associação "), 2}},
                              false);
    privada.nome = QStringLiteral("ClassificacaoPrivada");
    privada.vertical = true;
    // The public classifications use codes 4 and 5 in the same column, so a stored code tells
    // which set it came from.
    DefCampo publica = opcoes(QStringLiteral("ClassificacaoSociedade"), QStringLiteral(" Classificação "),
                              {{QStringLiteral("Autarquias, inclusive as associações públicas"), 4},
                               {QStringLiteral("Demais entidades de caráter público criadas por lei"), 5}},
                              false);
    publica.nome = QStringLiteral("ClassificacaoPublica");
    publica.vertical = true;
    natureza.vertical = true;

    return {
        {QStringLiteral("gbIdentificacao"), QString(),
         {texto(QStringLiteral("NomeEntidade"), QStringLiteral("Nome Empresarial")),
          texto(QStringLiteral("Sigla"),
                QStringLiteral("Nome Fantasia / Sigla / Nome pelo qual a Organização é mais conhecida"), Caixa::Alta,
                true)}},
        {QStringLiteral("gbSede"), QStringLiteral(" Endereço da Sede/Matriz da Organização "), sede},
        {QStringLiteral("gbClassificacao"),
         QStringLiteral(" Classificação da Organização (Lei 10.406 de 10/01/2002 - Código Civil) "),
         {natureza, privada, publica}},
    };
}

QList<RegraCampo> regrasCadastro()
{
    // Besides the seat municipality rule, the private classification follows Direito equal to 2
    // and the public one follows Direito equal to 1. With no nature chosen, neither predicate
    // holds.
    return {
        RegraMunicipio(kSede),
        {QStringLiteral("Direito"), [](const QVariant &v) { return EhIgual(v, 2); },
         {QStringLiteral("ClassificacaoPrivada")}, false},
        {QStringLiteral("Direito"), [](const QVariant &v) { return EhIgual(v, 1); },
         {QStringLiteral("ClassificacaoPublica")}, false},
    };
}

} // namespace

// Opens DadosCadastrais with ClassificacaoAntiga as an extra column and listens to field changes
// to keep the session values in step. It also filters the web address editor for double clicks.
TscfCadastro::TscfCadastro(QWidget *parent)
    : TSecaoCadastro(LegendaDaClasse("TscfCadastro"), QStringLiteral("DadosCadastrais"), gruposCadastro(),
                     regrasCadastro(), true, parent, {QStringLiteral("ClassificacaoAntiga")})
{
    setObjectName(QStringLiteral("scfCadastro"));
    connect(formulario_, &FormularioCampos::campoAlterado, this, &TscfCadastro::aoAlterar);
    if (EditorCampo *e = formulario_->Editor(QStringLiteral("PaginaInternet")))
        e->Widget()->installEventFilter(this);
}

void TscfCadastro::AbrirDados(int idPrestacao)
{
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    TabelaCache *t = tabela_;
    // The record must exist as exactly one stored row. Zero rows, several rows or an unsaved new
    // row only raise a warning, and the rules are then not applied.
    if (t->Linhas() != 1 || t->LinhaNova(0)) {
        AvisarCampo(this, QString::fromUtf8(kFalhaDadosCadastrais));
        return;
    }
    // Applying the rules after loading shows the classification group that matches the stored
    // nature.
    formulario_->AplicarRegras();
}

// After a successful save, copies the stored name into the session and rereads the year and seat
// state from the prestação view. It does nothing more when nothing was pending or the save failed.
void TscfCadastro::GravarDados()
{
    // Read before the base save, because the session values are refreshed only when this save had
    // changes to store.
    const bool havia = HaAlteracoes();
    TCustomZelpaChildForm::GravarDados();
    if (!havia || !UltimoErro().isEmpty())
        return;
    Prestacao().NomeEntidadePrestacao = tabela_->Valor(QStringLiteral("NomeEntidade")).toString();
    ResumoPrestacao resumo;
    // When the view has no row for the current prestação, the year and seat state keep their
    // previous values.
    if (::Dados().qPrestacoesView(Prestacao().PrestacaoAtual, resumo)) {
        Prestacao().AnoPrestacao = resumo.Ano;
        Prestacao().UFSedePrestacao = resumo.SedeUF;
    }
}

// Dispatches on the field name, ignoring case; a change to any other field does nothing here.
void TscfCadastro::aoAlterar(const QString &campo, const QVariant &)
{
    if (campo.compare(u"NaturezaJuridica", Qt::CaseInsensitive) == 0)
        naturezaMudou();
    else if (campo.compare(u"ClassificacaoPrivada", Qt::CaseInsensitive) == 0)
        classificacaoPrivadaMudou();
    else if (campo.compare(u"SedeUF", Qt::CaseInsensitive) == 0)
        sedeMudou();
}

// Keeps the session classification in step with a new nature and asks for an index rebuild when
// association status (code 2) changes. Private, with session 2 and stored 1: (true != false)
// triggers a rebuild and the session becomes 1. Public with session 2: triggers a rebuild and the
// session becomes 0. Public with session 4: no rebuild, and the session takes the stored code.
void TscfCadastro::naturezaMudou()
{
    const int direito = InteiroDe(tabela_->Valor(QStringLiteral("Direito")));
    const bool privada = direito == 2;
    const bool publica = direito == 1;
    int &k = Prestacao().ClassificacaoPrestacao;
    const int p = InteiroDe(tabela_->Valor(QStringLiteral("ClassificacaoSociedade")));
    const bool reconstruir = (privada && ((k == 2) != (p == 2))) || (publica && k == 2);
    k = (publica && k == 2) ? 0 : p;
    if (reconstruir)
        Q_EMIT reconstruirIndice();
}

// A new private classification replaces the session value and rebuilds the index; choosing the
// same code again does nothing.
void TscfCadastro::classificacaoPrivadaMudou()
{
    const int p = InteiroDe(tabela_->Valor(QStringLiteral("ClassificacaoSociedade")));
    if (p == Prestacao().ClassificacaoPrestacao)
        return;
    Prestacao().ClassificacaoPrestacao = p;
    Q_EMIT reconstruirIndice();
}

void TscfCadastro::sedeMudou()
{
    // A state whose municipality list is empty cannot hold the seat: the
    // state is cleared (a change of the user's like the choice itself).
    const QString sede = tabela_->Valor(QStringLiteral("SedeUF")).toString();
    // Without a municipality editor, the state keeps whatever value it holds.
    EditorCampo *municipio = formulario_->Editor(QStringLiteral("SedeMunicipio"));
    if (!sede.isEmpty() && municipio && municipio->ItensLista() == 0)
        tabela_->DefinirValor(QStringLiteral("SedeUF"), QVariant(), OrigemValor::Usuario);
    const QString novo = tabela_->Valor(QStringLiteral("SedeUF")).toString();
    // The session seat state changes, and the index is rebuilt, only when the final value differs.
    // This includes a change to empty after the state was cleared.
    if (novo == Prestacao().UFSedePrestacao)
        return;
    Prestacao().UFSedePrestacao = novo;
    Q_EMIT reconstruirIndice();
}

// Consumes any double click that reaches this filter, which the constructor installs on the web
// address editor. It opens the stored address when there is one and does nothing when the address
// is blank; other events go to the base filter.
bool TscfCadastro::eventFilter(QObject *alvo, QEvent *ev)
{
    if (ev->type() == QEvent::MouseButtonDblClick) {
        QString endereco = tabela_->Valor(QStringLiteral("PaginaInternet")).toString().trimmed();
        if (!endereco.isEmpty()) {
            if (!endereco.contains(QLatin1String("://")))
                endereco.prepend(QStringLiteral("http://"));
            QDesktopServices::openUrl(QUrl::fromUserInput(endereco));
        }
        return true;
    }
    return TSecaoCadastro::eventFilter(alvo, ev);
}

// --- TscfEnderecoPrincipalUF -------------------------------------------------------------

namespace {

// Column names of the main address in this state, with the EPUF prefix.
const ColunasEndereco kEPUF{QStringLiteral("EPUFLogradouro"), QStringLiteral("EPUFNumero"),
                            QStringLiteral("EPUFComplemento"), QStringLiteral("EPUFBairro"),
                            QStringLiteral("EPUFUF"), QStringLiteral("EPUFMunicipio"),
                            QStringLiteral("EPUFCep"), QStringLiteral("EPUFTelefone"),
                            QStringLiteral("EPUFFax"), QStringLiteral("EPUFCaixaPostal"),
                            QStringLiteral("EPUFCEPCaixaPostal"), QStringLiteral("EPUFUFCaixaPostal")};

// The address group plus the CNPJ of that address.
QList<DefGrupo> gruposEPUF()
{
    QList<DefCampo> campos = CamposEndereco(kEPUF);
    campos << campo(QStringLiteral("EPUFCNPJ"), QStringLiteral("CNPJ (deste endereço)"), TipoCampo::Cnpj, true);
    return {{QStringLiteral("gbEndereco"), QStringLiteral(" Endereço Principal neste Estado "), campos}};
}

} // namespace

// SedeUF is read as an extra column so AbrirDados can compare the seat state with the configured
// one.
TscfEnderecoPrincipalUF::TscfEnderecoPrincipalUF(QWidget *parent)
    : TSecaoCadastro(LegendaDaClasse("TscfEnderecoPrincipalUF"), QStringLiteral("DadosCadastrais"),
                     gruposEPUF(), {RegraMunicipio(kEPUF)}, true, parent, {QStringLiteral("SedeUF")})
{
    setObjectName(QStringLiteral("scfEnderecoPrincipalUF"));
    // The message label starts hidden and is inserted before the body layout's last item.
    lbMensagem = new QLabel(Corpo());
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);
    lbMensagem->setVisible(false);
    LayoutCorpo()->insertWidget(LayoutCorpo()->count() - 1, lbMensagem);
}

// Shows either the address group or the message. When the seat is in the configured state, the
// group is hidden and the message, naming the state's abbreviation, takes its place.
void TscfEnderecoPrincipalUF::AbrirDados(int idPrestacao)
{
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    const QString estado = ::Dados().IdUFEstado;
    // Compares the stored seat state as text with the configured state id; an empty seat state
    // counts as being elsewhere.
    const bool sedeNoEstado = tabela_->Valor(QStringLiteral("SedeUF")).toString() == estado;
    formulario_->Grupo(QStringLiteral("gbEndereco"))->setVisible(!sedeNoEstado);
    lbMensagem->setVisible(sedeNoEstado);
    lbMensagem->setText(QStringLiteral("Esta tela só é aberta para alteração quando o endereço da sede se situa em "
                                       "uma unidade federativa diferente de %1.")
                            .arg(Programa().SiglaEstado));
    // The main address in this state lies in the configured state: the
    // screen shows it so, and stores it when it is left, as if typed (a
    // state shown but not stored would leave an error the user cannot see).
    if (!sedeNoEstado && tabela_->LinhaAtual() >= 0 && !tabela_->Valor(QStringLiteral("SedeUF")).isNull()
        && tabela_->Valor(QStringLiteral("EPUFUF")).toString() != estado)
        tabela_->DefinirValor(QStringLiteral("EPUFUF"), estado);
}

// --- TscfOutrosEnderecos -------------------------------------------------------------------

namespace {

// Column names of each row of OutrosEnderecos.
const ColunasEndereco kOutro{QStringLiteral("Logradouro"), QStringLiteral("Numero"),
                             QStringLiteral("Complemento"), QStringLiteral("Bairro"),
                             QStringLiteral("UF"), QStringLiteral("Municipio"),
                             QStringLiteral("CEP"), QStringLiteral("Telefone"),
                             QStringLiteral("Fax"), QStringLiteral("CaixaPostal"),
                             QStringLiteral("CPCEP"), QStringLiteral("CPUF")};

// The fields of one address row. The same list builds the cache columns and the list's detail
// editor.
QList<DefGrupo> gruposOutroEndereco()
{
    QList<DefCampo> campos = CamposEndereco(kOutro);
    campos << campo(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), TipoCampo::Cnpj, true);
    return {{QStringLiteral("gbEndereco"), QString(), campos}};
}

// The two yes/no questions, stored in DadosCadastrais; the domestic one decides whether the list
// is shown.
QList<DefGrupo> gruposPerguntasEnderecos()
{
    return {{QStringLiteral("gbPerguntas"), QString(),
             {opcoes(QStringLiteral("OutrosEnderecosPais"),
                     QStringLiteral("A Organização possui outros endereços na Cidade-sede, neste Estado ou em outro "
                                    "lugar do Brasil?"),
                     OpcoesSimNao()),
              opcoes(QStringLiteral("OutrosEnderecosExterior"),
                     QStringLiteral("Possui outros endereços no exterior?"), OpcoesSimNao())}}};
}

// Texts shown in the list for stored codes.
QString textoDe(const QString &sql, const QVariant &codigo)
{
    // A null or empty code gives empty text without running a query.
    if (codigo.isNull() || codigo.toString().isEmpty())
        return {};
    // Binds the code as :c; a code with no matching row shows an empty cell.
    const auto linhas = LerLinhas(::Dados().db(), sql, {{QStringLiteral("c"), codigo}});
    return linhas.isEmpty() ? QString() : linhas.first().value(0).toString();
}

} // namespace

// Builds the section from two caches, with the questions form above and the address list below.
TscfOutrosEnderecos::TscfOutrosEnderecos(QWidget *parent) : TCustomZelpaChildForm(parent)
{
    setObjectName(QStringLiteral("scfOutrosEnderecos"));
    DefinirTitulo(LegendaDaClasse("TscfOutrosEnderecos"));
    // Both caches take their columns from the same groups that build the form and the list, so
    // fields and columns match by construction.
    enderecos_ = new TabelaCache(QStringLiteral("OutrosEnderecos"), ColunasDe(gruposOutroEndereco()), this);
    respostas_ = new TabelaCache(QStringLiteral("DadosCadastrais"), ColunasDe(gruposPerguntasEnderecos()), this);
    // The address rows are saved first, then the answers.
    DefinirMainDataSource(enderecos_);
    AdicionarConjunto(respostas_);

    lbLinkObservacoes = AdicionarLinkObservacoes(this);

    perguntas_ = new FormularioCampos(gruposPerguntasEnderecos(), respostas_, {}, Corpo());
    LayoutCorpo()->addWidget(perguntas_);
    auto *nota = new QLabel(QStringLiteral("(Não relacionar os endereços no exterior)"), Corpo());
    nota->setObjectName(QStringLiteral("lbNotaExterior"));
    LayoutCorpo()->addWidget(nota);

    // The list shows the state's abbreviation and the municipality name in upper case instead of
    // their stored ids.
    const QString sqlUF = QStringLiteral("SELECT Sigla FROM UF WHERE idUF = :c");
    const QString sqlMunicipio = QStringLiteral("SELECT NomeMunicipio FROM Municipios WHERE IdMunicipio = :c");
    const QList<ColunaGrade> colunas = {
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), {}},
        {QStringLiteral("UF"), QStringLiteral("UF"), [sqlUF](const QVariant &v) { return textoDe(sqlUF, v); }},
        {QStringLiteral("Municipio"), QStringLiteral("Município"),
         [sqlMunicipio](const QVariant &v) { return textoDe(sqlMunicipio, v).toUpper(); }},
        {QStringLiteral("Logradouro"), QStringLiteral("Logradouro"), {}},
        {QStringLiteral("Numero"), QStringLiteral("Número"), {}},
    };
    lista_ = new GradeLista(gruposOutroEndereco(), colunas, enderecos_, {RegraMunicipio(kOutro)}, Corpo());
    lista_->setObjectName(QStringLiteral("lista"));
    LayoutCorpo()->addWidget(lista_, 1);
    LayoutCorpo()->addStretch();      // takes the room while the list is hidden

    // The list follows the domestic-addresses answer both when the user changes it and when the
    // answers are reloaded.
    connect(perguntas_, &FormularioCampos::campoAlterado, this, [this] { mostrarLista(); });
    connect(respostas_, &TabelaCache::recarregada, this, [this] { mostrarLista(); });
    // Called here as well so the list has the right visibility before any data is opened.
    mostrarLista();
}

void TscfOutrosEnderecos::mostrarLista()
{
    // The list is shown only for an answer of 1; no answer, or any other value, hides it.
    lista_->setVisible(InteiroDe(respostas_->Valor(QStringLiteral("OutrosEnderecosPais"))) == 1);
}

// Opens the main data, then the answers for the same prestação, then refreshes the list rows, its
// visibility and the buttons.
void TscfOutrosEnderecos::AbrirDados(int idPrestacao)
{
    TCustomZelpaChildForm::AbrirDados(idPrestacao);
    AbrirConjunto(respostas_, idPrestacao, false);
    lista_->AtualizarGrade();
    mostrarLista();
    AtualizarBotoes();
}

void TscfOutrosEnderecos::GravarDados()
{
    TCustomZelpaChildForm::GravarDados();
    // Refreshes the list after the save so it shows the stored rows.
    lista_->AtualizarGrade();
}

// --- TscfQuadroAssociativo ---------------------------------------------------------------

namespace {

// Periodicity is an upper-case text combo whose options store the same text they show. The
// contribution panel holding it is shown by a rule in the constructor.
QList<DefGrupo> gruposQuadro()
{
    DefCampo periodicidade = campo(QStringLiteral("CAPeriodicidade"), QStringLiteral("Periodicidade da contribuição"),
                                   TipoCampo::ComboTexto);
    periodicidade.caixa = Caixa::Alta;
    for (const char *t : {"MENSAL", "BIMESTRAL", "TRIMESTRAL", "SEMESTRAL", "ANUAL", "[outra - especificar]"})
        periodicidade.opcoes << OpcaoCampo{QString::fromUtf8(t), QString::fromUtf8(t)};
    return {
        {QStringLiteral("gbMembros"), QStringLiteral(" Associados "),
         {campo(QStringLiteral("MembrosRegistrados"), QStringLiteral("Número de associados registrados"),
                TipoCampo::Inteiro),
          campo(QStringLiteral("MembrosEmDia"), QStringLiteral("Associados em dia"), TipoCampo::Inteiro),
          campo(QStringLiteral("MembrosEmAtraso"), QStringLiteral("Associados em atraso"), TipoCampo::Inteiro),
          campo(QStringLiteral("MembrosSemContato"), QStringLiteral("Associados sem contato"), TipoCampo::Inteiro),
          campo(QStringLiteral("DataUltimaAssembleia"), QStringLiteral("Data da última assembleia"), TipoCampo::Data,
                true),
          campo(QStringLiteral("DataUltimaEleicao"), QStringLiteral("Data da última eleição"), TipoCampo::Data)}},
        {QStringLiteral("gbContribuicao"), QString(),
         {opcoes(QStringLiteral("ContribuicaoAssociativa"),
                 QStringLiteral("A Organização recebe contribuições monetárias de seus associados para a sua "
                                "manutenção?"),
                 OpcoesSimNao())}},
        {QStringLiteral("pnContribuicao"), QString(),
         {campo(QStringLiteral("CAValor"), QStringLiteral("Valor da contribuição"), TipoCampo::Moeda),
          periodicidade}},
    };
}

} // namespace

// Stored in DadosOutros. The contribution value and periodicity show only when the contribution
// question is 1.
TscfQuadroAssociativo::TscfQuadroAssociativo(QWidget *parent)
    : TSecaoCadastro(LegendaDaClasse("TscfQuadroAssociativo"), QStringLiteral("DadosOutros"), gruposQuadro(),
                     {{QStringLiteral("ContribuicaoAssociativa"), [](const QVariant &v) { return EhIgual(v, 1); },
                       {QStringLiteral("pnContribuicao")}, false}},
                     false, parent)
{
    setObjectName(QStringLiteral("scfQuadroAssociativo"));
}

// --- TscfEstatutosRegimento ----------------------------------------------------------------

namespace {

// Statute fields, plus the internal rules question with its three fields.
QList<DefGrupo> gruposEstatuto()
{
    DefCampo transcricao = campo(QStringLiteral("EstatutoTranscricao"),
                                 QStringLiteral("Transcrição das alterações da última reforma"), TipoCampo::Memo, true);
    DefCampo riTranscricao = campo(QStringLiteral("RITranscricao"),
                                   QStringLiteral("Transcrição das alterações da última reforma"), TipoCampo::Memo, true);
    return {
        {QStringLiteral("gbEstatuto"), QStringLiteral(" Estatuto "),
         {campo(QStringLiteral("EstatutoNumeroReformas"), QStringLiteral("Número de reformas"), TipoCampo::Inteiro),
          campo(QStringLiteral("EstatutoDataUltimaReforma"), QStringLiteral("Data da última reforma"),
                TipoCampo::Data),
          transcricao}},
        {QStringLiteral("gbRegimento"), QStringLiteral(" Regimento Interno "),
         {opcoes(QStringLiteral("RegimentoInterno"), QStringLiteral("Possui Regimento Interno?"), OpcoesSimNao()),
          campo(QStringLiteral("RINumeroReformas"), QStringLiteral("Número de reformas"), TipoCampo::Inteiro, true),
          campo(QStringLiteral("RIDataUltimaReforma"), QStringLiteral("Data da última reforma"), TipoCampo::Data),
          riTranscricao}},
    };
}

} // namespace

// The three internal rules fields follow RegimentoInterno equal to 1, and this rule passes true
// where the other sections' rules pass false. EstatutoAdaptado is read as an extra column.
TscfEstatutosRegimento::TscfEstatutosRegimento(QWidget *parent)
    : TSecaoCadastro(LegendaDaClasse("TscfEstatutosRegimento"), QStringLiteral("DadosCadastrais"),
                     gruposEstatuto(),
                     {{QStringLiteral("RegimentoInterno"), [](const QVariant &v) { return EhIgual(v, 1); },
                       {QStringLiteral("RINumeroReformas"), QStringLiteral("RIDataUltimaReforma"),
                        QStringLiteral("RITranscricao")},
                       true}},
                     true, parent, {QStringLiteral("EstatutoAdaptado")})
{
    setObjectName(QStringLiteral("scfEstatutosRegimento"));
}

// --- TscfRepresentanteLegal ----------------------------------------------------------------

namespace {

const ColunasEndereco kRL{QStringLiteral("RLLogradouro"), QStringLiteral("RLNumero"),
                          QStringLiteral("RLComplemento"), QStringLiteral("RLBairro"),
                          QStringLiteral("RLUF"), QStringLiteral("RLMunicipio"),
                          QStringLiteral("RLCep"), QStringLiteral("RLTelefone"),
                          QStringLiteral("RLFax"), QStringLiteral("RLCaixaPostal"),
                          QStringLiteral("RLCEPCaixaPostal"), QStringLiteral("RLUFCaixaPostal")};

// Representative name and post, then an address group with its own RL-prefixed columns and an
// e-mail.
QList<DefGrupo> gruposRepresentante()
{
    QList<DefCampo> endereco = CamposEndereco(kRL);
    endereco << texto(QStringLiteral("RLCorreioEletronico"), QStringLiteral("Correio Eletrônico"), Caixa::Baixa, true);
    return {
        {QStringLiteral("gbRepresentante"), QString(),
         {texto(QStringLiteral("NomeRepresentanteLegal"), QStringLiteral("Nome")),
          texto(QStringLiteral("RLCargo"), QStringLiteral("Cargo"), Caixa::Alta, true)}},
        {QStringLiteral("gbEndereco"), QStringLiteral(" Endereço "), endereco},
    };
}

} // namespace

TscfRepresentanteLegal::TscfRepresentanteLegal(QWidget *parent)
    : TSecaoCadastro(LegendaDaClasse("TscfRepresentanteLegal"), QStringLiteral("DadosCadastrais"),
                     gruposRepresentante(), {RegraMunicipio(kRL)}, false, parent)
{
    setObjectName(QStringLiteral("scfRepresentanteLegal"));
}

// --- TscfCaracteristica ----------------------------------------------------------------------

namespace {

// Codes 1 to 9 in screen order. Code 9 is Outra, the only value that shows and keeps the
// Especifique text.
QList<DefGrupo> gruposCaracteristica()
{
    DefCampo c = opcoes(QStringLiteral("Caracteristica"), QStringLiteral("Característica da Organização"),
                        {{QStringLiteral("Comunitária"), 1},
                         {QStringLiteral("De Apoio"), 2},
                         {QStringLiteral("Empresarial"), 3},
                         {QStringLiteral("Familiar com gestão profissional"), 4},
                         {QStringLiteral("Familiar com gestão familiar"), 5},
                         {QStringLiteral("Gestora de fundo patrimonial"), 6},
                         {QStringLiteral("Independente"), 7},
                         {QStringLiteral("Pública de direito privado"), 8},
                         {QStringLiteral("Outra"), 9}});
    c.vertical = true;
    return {{QStringLiteral("gbCaracteristica"), QString(),
             {c, texto(QStringLiteral("CaracteristicaOutro"), QStringLiteral("Especifique"), Caixa::Alta, true)}}};
}

} // namespace

// The caption is a fixed text instead of one looked up by class name.
TscfCaracteristica::TscfCaracteristica(QWidget *parent)
    : TSecaoCadastro(QStringLiteral("Característica"), QStringLiteral("DadosCadastrais"), gruposCaracteristica(),
                     {{QStringLiteral("Caracteristica"), [](const QVariant &v) { return EhIgual(v, 9); },
                       {QStringLiteral("CaracteristicaOutro")}, false}},
                     false, parent)
{
    setObjectName(QStringLiteral("scfCaracteristica"));
}

// Before the base save, and only when something is pending, empties CaracteristicaOutro for any
// characteristic other than 9, so the cleared text goes out in that same save.
void TscfCaracteristica::GravarDados()
{
    // The "other" text goes with "Outra" only.
    if (HaAlteracoes() && InteiroDe(tabela_->Valor(QStringLiteral("Caracteristica"))) != 9)
        tabela_->DefinirValor(QStringLiteral("CaracteristicaOutro"), QVariant(), OrigemValor::Programa);
    TSecaoCadastro::GravarDados();
}
