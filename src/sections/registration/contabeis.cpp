// Who answers for the financial statements, how they were registered and
// published, who audited them and the opinions on them.

#include "sections/registration/gestao.h"

#include "store/configuracao.h"
#include "store/indice.h"

#include <QSqlQuery>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Builds a PDF attachment field through anexoPdf with a cap of 15000000 and stores the given name
// in anexoTemporario. The three Pareceres attachments and AutenticacaoPDF keep the default name
// "temp.pdf", while the five SPED slots each pass their own name, temp1.pdf to temp5.pdf.
DefCampo anexo(const QString &coluna, const QString &rotulo, const QString &titulo = QStringLiteral("Parecer"),
             const QString &temporario = QStringLiteral("temp.pdf"))
{
    DefCampo c = anexoPdf(coluna, rotulo, 15000000, titulo);
    c.anexoTemporario = temporario;
    return c;
}

// The balance's documents: delete is offered even on an empty slot.
DefCampo anexoBalanco(const QString &coluna, const QString &rotulo, const QString &titulo, const QString &temporario)
{
    // Same field as anexo, with excluirSempre set on top. This is the only place in the file that
    // sets that flag, so only the balance documents in TscfInformacoesBalanco carry it.
    DefCampo c = anexo(coluna, rotulo, titulo, temporario);
    c.excluirSempre = true;
    return c;
}

// Makes a rule whose predicate is true exactly when campo's value equals valor under EhIgual, with
// the fourth member left false. For example, mostrarQuando("FormaRegistro", 2, {"gbAutenticacao"})
// ties gbAutenticacao to the answer coded 2. Every call in this file passes 1 or 2.
RegraCampo mostrarQuando(const QString &campo, int valor, const QStringList &alvos)
{
    return {campo, [valor](const QVariant &v) { return EhIgual(v, valor); }, alvos, false};
}

} // namespace

// A single group edited against the DadosBalanco table, with no rules. Every field is a plain
// entry except CRFax, which needs the lambda below to set its mask.
TscfResponsavelDemonstrativos::TscfResponsavelDemonstrativos(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfResponsavelDemonstrativos"),
          QStringLiteral("DadosBalanco"),
          {{QStringLiteral("gbResponsavel"), s(" Responsável pelas Informações dos Demonstrativos Contábeis"),
            {texto(QStringLiteral("CRNome"), s("Nome do Profissional de Contabilidade")),
             campo(QStringLiteral("CRCPF"), QStringLiteral("CPF"), TipoCampo::Cpf, true),
             texto(QStringLiteral("CRCRC"), QStringLiteral("Registro no CRC")),
             uf(QStringLiteral("CRUF"), QStringLiteral("UF")),
             campo(QStringLiteral("CRTelefone"), QStringLiteral("Telefone"), TipoCampo::Telefone, true),
             [] {
                 // The fax is a generic masked field with its mask set by hand, while CRTelefone
                 // uses the dedicated TipoCampo::Telefone. Changing the mask here changes only the
                 // fax.
                 DefCampo fax = campo(QStringLiteral("CRFax"), QStringLiteral("Fax"), TipoCampo::Mascarado);
                 fax.mascara = QStringLiteral("(999) 9999-9999");
                 return fax;
             }(),
             texto(QStringLiteral("CREmail"), s("Correio Eletrônico"), Caixa::Baixa, true)}}},
          {}, true, parent)
{
    setObjectName(QStringLiteral("scfResponsavelDemonstrativos"));
}

// Also edits DadosBalanco, the same table as TscfResponsavelDemonstrativos. FormaRegistro picks at
// most one of two groups: 1 ties gbCartorio, 2 ties gbAutenticacao, and 3 ("Sem Registro") matches
// no rule. The ECD and publication questions each tie one group to the answer 1. gbRegistro, gbEcd
// and gbPublicacao carry no rule of their own.
TscfInformacoesBalanco::TscfInformacoesBalanco(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfInformacoesBalanco"), QStringLiteral("DadosBalanco"),
          {{QStringLiteral("gbRegistro"), s(" Registro das Demonstrações Contábeis"),
            {opcoes(QStringLiteral("FormaRegistro"), s("Forma de Registro em  Cartório"),
                    {{s("Livro Próprio"), 1}, {s("Autenticação de Livro Digital Contábil"), 2}, {s("Sem Registro"), 3}})}},
           {QStringLiteral("gbCartorio"), s("Registro em Cartório"),
            {texto(QStringLiteral("BalancoTranscritoAsFolhas"), s("Transcrito às  folhas")),
             texto(QStringLiteral("NumeroDiario"), s("do Diário nº")),
             campo(QStringLiteral("DataRegistroBalanco"), s("Data de registro em cartório"), TipoCampo::Data, true),
             texto(QStringLiteral("NumeroRegistroDiario"), s("Número de registro do diário")),
             texto(QStringLiteral("CartorioRegistroBalanco"), s("Nome do cartório"), Caixa::Alta, true)}},
           {QStringLiteral("gbAutenticacao"), s("Registro em Autenticação de Livro Digital Contábil"),
            {anexoBalanco(QStringLiteral("AutenticacaoPDF"),
                          s("Inserir em formato PDF a Autenticação de Livro Digital Contábil (Cartório de Registro de "
                            "Títulos e Documentos)"),
                          QStringLiteral("Parecer"), QStringLiteral("temp.pdf"))}},
           {QStringLiteral("gbEcd"), s("Escrituração Contábil Digital (ECD)"),
            {opcoes(QStringLiteral("EscrituracaoDigital"),
                    s("A Organização teve sua escrituração transmitida via arquivo de Escrituração Contábil Digital "
                      "(ECD)?"),
                    OpcoesSimNao())}},
           {QStringLiteral("gbSped"), s("Anexar os documentos abaixo em formato PDF gerados pelo SPED Contábil"),
            {anexoBalanco(QStringLiteral("BalancoPDF"), s("1. Balanço Patrimonial"), QStringLiteral("Parecer"),
                          QStringLiteral("temp1.pdf")),
             anexoBalanco(QStringLiteral("DrePDF"), s("2. Demonstração de Resultado do Exercício"),
                          QStringLiteral("Parecer"), QStringLiteral("temp2.pdf")),
             anexoBalanco(QStringLiteral("ReciboPDF"), s("3. Recibo de Entrega de Escrituração Contábil"),
                          QStringLiteral("Parecer"), QStringLiteral("temp3.pdf")),
             anexoBalanco(QStringLiteral("LivroAberturaPDF"), s("4. Termo de abertura do Livro Diário"),
                          QStringLiteral("Livro Abertura"), QStringLiteral("temp4.pdf")),
             anexoBalanco(QStringLiteral("LivroEncerraPDF"), s("5. Termo de encerramento do Livro Diário"),
                          QStringLiteral("Livro Encerramento"), QStringLiteral("temp5.pdf"))}},
           {QStringLiteral("gbPublicacao"), s(" Publicação das Demonstrações Contábeis "),
            {opcoes(QStringLiteral("PublicouBalanco"),
                    s("A Organização Publicou suas Demonstrações Contábeis na Imprensa?"), OpcoesSimNao())}},
           {QStringLiteral("pnPublicacao"), QString(),
            {campo(QStringLiteral("DataPublicacaoBalanco"), s("Data da Publicação"), TipoCampo::Data),
             texto(QStringLiteral("LocalPublicacaoBalanco"), s("Nome do veículo (jornal, revista, boletm etc)"),
                   Caixa::Alta, true)}}},
          {mostrarQuando(QStringLiteral("FormaRegistro"), 1, {QStringLiteral("gbCartorio")}),
           mostrarQuando(QStringLiteral("FormaRegistro"), 2, {QStringLiteral("gbAutenticacao")}),
           mostrarQuando(QStringLiteral("EscrituracaoDigital"), 1, {QStringLiteral("gbSped")}),
           mostrarQuando(QStringLiteral("PublicouBalanco"), 1, {QStringLiteral("pnPublicacao")})},
          true, parent)
{
    setObjectName(QStringLiteral("scfInformacoesBalanco"));
}

// Edits DadosOutros rather than DadosBalanco. TscfPareceres::AbrirDados reads the Auditoria column
// of this table later. The last rule differs from the mostrarQuando ones: it tests for a non-blank
// AuditoriaUF rather than equality, and its flag is true. AuditoriaTC has three codes, and only 1
// ("Sim") ties gbTribunal; 2 and 3 match nothing.
TscfAuditoria::TscfAuditoria(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfAuditoria"), QStringLiteral("DadosOutros"),
          {{QStringLiteral("gbPergunta"), QString(),
            {opcoes(QStringLiteral("Auditoria"),
                    s("A Organização tem suas Demonstrações Contábeis verificadas por auditores externos "
                      "independentes?"),
                    OpcoesSimNao())}},
           {QStringLiteral("gbAuditor"), s(" Empresa ou auditor que examinou as Demonstrações Contábeis no ano-base"),
            {texto(QStringLiteral("AuditoriaNome"), s("Nome da empresa/auditor")),
             texto(QStringLiteral("AuditoriaLogradouro"), QStringLiteral("Logradouro"), Caixa::Alta, true),
             texto(QStringLiteral("AuditoriaNumero"), s("Número")),
             texto(QStringLiteral("AuditoriaComplemento"), QStringLiteral("Complemento")),
             campo(QStringLiteral("AuditoriaCEP"), QStringLiteral("Cep"), TipoCampo::Cep, true),
             uf(QStringLiteral("AuditoriaUF"), QStringLiteral("UF")),
             [] {
                 // The municipality lookup runs kConsultaMunicipios with AuditoriaUF as its
                 // parameter, so its choices follow the chosen state. The UF rule further down
                 // ties this field to AuditoriaUF being non-blank after trimming.
                 DefCampo m = campo(QStringLiteral("AuditoriaMunicipio"), s("Município"), TipoCampo::Lookup);
                 m.consulta = QString::fromUtf8(kConsultaMunicipios);
                 m.parametro = QStringLiteral("AuditoriaUF");
                 m.caixa = Caixa::Alta;
                 return m;
             }(),
             opcoes(QStringLiteral("AuditoriaCVM"), s("Possui registro na CVM?"), OpcoesSimNao()),
             texto(QStringLiteral("AuditoriaCNAI"),
                   s("Número do Cadastro Nacional de Auditores Independentes (CNAI)"), Caixa::Alta, true)}},
           {QStringLiteral("gbPerguntaTC"), QString(),
            {opcoes(QStringLiteral("AuditoriaTC"),
                    s("A Organização tem suas Demonstrações Contábeis verificadas pelo Tribunal de Contas?"),
                    {{QStringLiteral("Sim"), 1}, {s("Não"), 2}, {s("Não se aplica"), 3}})}},
           {QStringLiteral("gbTribunal"), QStringLiteral(" pelo Tribunal de Contas "),
            {campo(QStringLiteral("AuditoriaTCMunicipio"), s("do Município"), TipoCampo::Marcador),
             campo(QStringLiteral("AuditoriaTCEstado"), QStringLiteral("do Estado"), TipoCampo::Marcador),
             campo(QStringLiteral("AuditoriaTCUniao"), s("da União"), TipoCampo::Marcador)}}},
          {mostrarQuando(QStringLiteral("Auditoria"), 1, {QStringLiteral("gbAuditor")}),
           mostrarQuando(QStringLiteral("AuditoriaTC"), 1, {QStringLiteral("gbTribunal")}),
           {QStringLiteral("AuditoriaUF"), [](const QVariant &v) { return !v.toString().trimmed().isEmpty(); },
            {QStringLiteral("AuditoriaMunicipio")}, true}},
          true, parent, {QStringLiteral("AuditoriaParecer")})
{
    setObjectName(QStringLiteral("scfAuditoria"));
}

namespace {

// Rebuilt on every call and read once, when TscfPareceres is constructed. The state in Programa()
// at that moment decides whether code 1 ("Em tramitação") is offered. For "RS" the list starts at
// code 2. Code 4 is never used in this list.
QList<OpcaoCampo> opinioesAuditoria()
{
    QList<OpcaoCampo> l;
    if (Programa().SiglaEstado != QLatin1String("RS"))
        l << OpcaoCampo{s("Em tramitação"), 1};
    l << OpcaoCampo{QStringLiteral("Sem ressalva"), 2} << OpcaoCampo{QStringLiteral("Com Ressalva"), 3}
      << OpcaoCampo{QStringLiteral("Adverso"), 5}
      << OpcaoCampo{s("Com abstenção de opinião, por limitação na extensão"), 6}
      << OpcaoCampo{s("Com abstenção de opinião, por incertezas"), 7};
    return l;
}

// Codes 2 to 4 for the deliberative and internal-control opinions. The control-interno combo
// appends codes 5 and 6 to a copy, so adding a code here changes both combos.
const QList<OpcaoCampo> kOpinioesOrgao = {
    {QStringLiteral("Aprovado"), 2}, {QStringLiteral("Aprovado com Ressalvas"), 3}, {s("Não Aprovado"), 4}};

// A combo whose items are given explicitly, as opposed to opcoes, which the other sections use for
// their answer sets.
DefCampo escolha(const QString &coluna, const QString &rotulo, const QList<OpcaoCampo> &itens)
{
    DefCampo c = campo(coluna, rotulo, TipoCampo::Combo);
    c.opcoes = itens;
    return c;
}

} // namespace

// A third section on DadosBalanco, with no rules. gbAuditoria's visibility is set instead in
// AbrirDados, from the answer recorded in TscfAuditoria.
TscfPareceres::TscfPareceres(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfPareceres"), QStringLiteral("DadosBalanco"),
          {{QStringLiteral("gbAuditoria"), s("Opinião da Auditoria"),
            {escolha(QStringLiteral("ParecerAEAprovacao"), s("Opinião da Auditoria"), opinioesAuditoria()),
             anexo(QStringLiteral("ParecerAEpdf"),
                   s("Inserir cópia integral do original do \"Relatório dos Auditores Independentes sobre as "
                     "Demonstrações Contábeis\", devidamente firmado pelo Contador Auditor."))}},
           {QStringLiteral("gbOrgaoSuperior"), s(" Parecer do Órgão Deliberativo e/ou Órgão Superior"),
            {escolha(QStringLiteral("ParecerOSAprovacao"),
                     s("Parecer do Órgão Deliberativo com as necessárias assinaturas"), kOpinioesOrgao),
             anexo(QStringLiteral("ParecerOSpdf"), s("Inserir cópia integral do original da Ata de Reunião e "
                                                     "Parecer do Órgão Deliberativo e/ou Órgão Superior"))}},
           {QStringLiteral("gbControleInterno"), s(" Parecer do Órgão de Controle Interno "),
            {escolha(QStringLiteral("ParecerOCIAprovacao"), s("Parecer do Órgão de Controle Interno:"),
                     kOpinioesOrgao + QList<OpcaoCampo>{{s("Órgão Deliberativo acum. função"), 5},
                                                        {s("Não previsto no estatuto"), 6}}),
             anexo(QStringLiteral("ParecerOCIpdf"),
                   s("Inserir cópia integral do original da Ata de Reunião e Parecer do Órgão de Controle Interno "
                     "(geralmente intitulado de Conselho Fiscal), com as necessárias assinaturas"))}}},
          {}, true, parent, {QStringLiteral("ParecerOCI"), QStringLiteral("ParecerAE")})
{
    setObjectName(QStringLiteral("scfPareceres"));
}

// Opens the form first, then looks up the Auditoria answer for the same IdPrestacao in DadosOutros
// on the section table's own database. The group shows only when that answer is 1. It is read only
// here, so a change made in TscfAuditoria takes effect the next time this section is opened.
void TscfPareceres::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    QSqlQuery q(tabela_->Banco());
    q.prepare(QStringLiteral("SELECT Auditoria FROM DadosOutros WHERE IdPrestacao = :IdPrestacao"));
    q.bindValue(QStringLiteral(":IdPrestacao"), idPrestacao);
    // A failed query or a missing DadosOutros row gives 0, which hides the auditor group. For
    // example, Auditoria = 1 shows it and 2 hides it.
    auditoria_ = (q.exec() && q.next()) ? InteiroDe(q.value(0)) : 0;
    if (QWidget *g = formulario_->Grupo(QStringLiteral("gbAuditoria")))
        g->setVisible(auditoria_ == 1);
}
