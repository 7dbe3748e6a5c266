// The activities report, the closing sections and the pages that only show
// text (the configured state's presentation texts and fixed pages).

#include "sections/registration/gestao.h"

#include "print/rtf.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/indice.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Decodes a literal as UTF-8, so that accented captions such as "Relatório" or "Não tenho opinião
// formada" keep their characters. A Latin-1 reading would garble them.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace

// --- activities report -----------------------------------------------------------------

TscfAtividadesLivre::TscfAtividadesLivre(QWidget *parent)
    : TSecaoFormulario(
          s("Relatório de atividades com formato livre"), QStringLiteral("DadosOutros"),
          {{QStringLiteral("gbAno"), QString(),
            {campo(QStringLiteral("AnoRelativ"),
                   s("Relatório das Atividades desenvolvidas pela Organização referente ao ano-base de"),
                   TipoCampo::Codigo)}},
           {QStringLiteral("gbPdf"), QString(),
            {[] {
                // The lambda runs at once and hands the framework a finished field. It builds the
                // PDF attachment with a size cap of 15000000 bytes and the class's own caption,
                // then replaces the three button captions with PDF wording.
                DefCampo c = anexoPdf(QStringLiteral("AtividadesPDF"),
                                      s("O relatório de atividades deve ser informado no formato PDF. O tamanho "
                                        "máximo aceito é de 5mb."),
                                      15000000, LegendaDaClasse("TscfAtividadesLivre"));
                c.legendaAnexar = QStringLiteral("anexar PDF");
                c.legendaVer = QStringLiteral("visualizar PDF");
                c.legendaExcluir = QStringLiteral("excluir PDF");
                return c;
            }()}},
           {QStringLiteral("gbEstado"), QString(),
            {[] {
                // This free-text RTF box for the state's own activities report sits in "gbEstado".
                // AbrirDados shows that group only to organisations whose headquarters is outside
                // the configured state.
                DefCampo c = campo(QStringLiteral("AtividadesObservacao"),
                                   s("\nRemeta, no espaço abaixo, o Relatório das Atividades desenvolvidas neste "
                                     "Estado:"),
                                   TipoCampo::MemoRtf, true);
                // The memo's height, in lines of text.
                c.linhasMemo = 12;
                return c;
            }()}}},
          {}, true, parent, {QStringLiteral("Atividades")})
{
    setObjectName(QStringLiteral("scfAtividadesLivre"));
    // The join brings in the report's DadosCadastrais row on the same IdPrestacao. The loaded
    // DadosOutros row then also carries the headquarters state as "SedeUF" (read from c.SedeUF),
    // which AbrirDados compares.
    DefConsulta q;
    q.juncoes = QStringLiteral("LEFT JOIN DadosCadastrais c ON c.IdPrestacao = t.IdPrestacao");
    q.lidas = {{QStringLiteral("SedeUF"), QStringLiteral("c.SedeUF")}};
    tabela_->DefinirConsulta(q);
}

// This runs after the base has loaded the row, because SedeUF only exists in tabela_ from then on.
void TscfAtividadesLivre::AbrirDados(int idPrestacao)
{
    TSecaoFormulario::AbrirDados(idPrestacao);
    // With no row there is no SedeUF to read, so the comparison falls back to an empty state.
    const QString sede = tabela_->Linhas() > 0 ? tabela_->Valor(QStringLiteral("SedeUF")).toString() : QString();
    // For example, SedeUF "MG" with IdUFEstado "SP" shows the group. SedeUF "SP" hides it, because
    // the state's report is then covered by the PDF and the year field.
    if (QWidget *g = formulario_->Grupo(QStringLiteral("gbEstado")))
        g->setVisible(sede != Dados().IdUFEstado);
}

// --- closing sections -------------------------------------------------------------------

TscfResponsavelPreenchimento::TscfResponsavelPreenchimento(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfResponsavelPreenchimento"), QStringLiteral("DadosCadastrais"),
          {{QStringLiteral("gbResponsavel"),
            s(" Identificação do Responsável pelo preenchimento e/ou pela centralização das informações desta PC "),
            {texto(QStringLiteral("NomeResponsavelInformacao"), s("Nome do Responsável")),
             campo(QStringLiteral("RPITelefone"), QStringLiteral("Telefone"), TipoCampo::Telefone, true),
             texto(QStringLiteral("RPICargo"), s("Cargo na Organização")),
             texto(QStringLiteral("RPICorreioEletronico"), s("Correio Eletrônico"), Caixa::Baixa, true)}}},
          {}, true, parent)
{
    setObjectName(QStringLiteral("scfResponsavelPreenchimento"));
}

// Both observation fields are RTF memos on the DadosOutros row. The first (10 lines) holds free
// comments. The second (6 lines) takes pasted images, as its caption tells the user.
TscfObservacoes::TscfObservacoes(QWidget *parent)
    : TSecaoFormulario(
          LegendaDaClasse("TscfObservacoes"), QStringLiteral("DadosOutros"),
          {{QStringLiteral("gbObservacoes"), QString(),
            {[] {
                 DefCampo c = campo(QStringLiteral("Observacoes"), QString(), TipoCampo::MemoRtf);
                 c.linhasMemo = 10;
                 return c;
             }(),
             [] {
                 DefCampo c = campo(QStringLiteral("ArquivosOBS"),
                                    s("Inclusão de imagens: copie uma figura (de um documento, planilha ou página) "
                                      "ou um arquivo de imagem (PNG, JPEG, BMP ou GIF) e cole no campo abaixo com "
                                      "<ctrl V>. Arquivos de outros tipos (word, excel, pdf) não são colados: copie "
                                      "deles o texto ou a figura."),
                                    TipoCampo::MemoRtf, true);
                 c.linhasMemo = 6;
                 return c;
             }()}}},
          {}, true, parent)
{
    setObjectName(QStringLiteral("scfObservacoes"));
}

// The groups come from a lambda run in the initializer. It pairs each statement's column name with
// its caption and gives every statement the same five choices. The second group has no fields; its
// title alone shows the thanks.
TscfQuestionarioOpiniaoPrestacao::TscfQuestionarioOpiniaoPrestacao(QWidget *parent)
    : TSecaoFormulario(
          s("Questionário de opinião"), QStringLiteral("DadosOutros"),
          [] {
              // The value of the chosen degree is what the column stores. For example, "Concordo
              // totalmente" stores 4 and "Não tenho opinião formada" stores 5.
              const QList<OpcaoCampo> graus = {{QStringLiteral("Discordo totalmente"), 1},
                                               {QStringLiteral("Discordo parcialmente"), 2},
                                               {QStringLiteral("Concordo parcialmente"), 3},
                                               {QStringLiteral("Concordo totalmente"), 4},
                                               {s("Não tenho opinião formada"), 5}};
              QList<DefCampo> l;
              // The first member of each pair is the column name, used exactly as written
              // (including "OpConfiavel" with a capital O). It is plain ASCII, so Latin-1 decoding
              // suffices. The second member is the UTF-8 caption.
              const QList<QPair<const char *, const char *>> afirmacoes = {
                  {"opFinalidade", "O ZELPA cumpriu com a finalidade de simplificar a prestação de contas."},
                  {"opManutencao", "A manutenção deste roteiro básico de prestação de contas virá facilitar a "
                                   "organização das informações  de minha Instituição durante o ano."},
                  {"opObterDados", "Minha Instituição teve dificuldades para obter os dados solicitados."},
                  {"opEsclarecida", "Minha Instituição está mais esclarecida sobre o processo de prestação de contas."},
                  {"OpConfiavel", "Minha Instituição acredita que este processo de prestação de contas é confiável."}};
              for (const auto &a : afirmacoes)
                  l << opcoes(QString::fromLatin1(a.first), s(a.second), graus);
              return QList<DefGrupo>{
                  {QStringLiteral("gbOpiniao"), s("Indique seu grau de concordância com as seguintes afirmações:"), l,
                   s("Sobre a prestação de contas")},
                  {QStringLiteral("gbAgradecimento"), s("Agradecemos sua contribuição"), {},
                   s("Sobre a prestação de contas")}};
          }(),
          {}, false, parent,
          {QStringLiteral("opProblemas"), QStringLiteral("opDesempenho"), QStringLiteral("opNavegacao"),
           QStringLiteral("opTecnologia"), QStringLiteral("opSuporte"), QStringLiteral("opExplicacoes"),
           QStringLiteral("opAuxilios")})
{
    setObjectName(QStringLiteral("scfQuestionarioOpiniaoPrestacao"));
}

// --- informational pages ---------------------------------------------------------------

TSecaoInformativa::TSecaoInformativa(const QString &titulo, QWidget *parent) : TCustomZelpaChildForm(parent)
{
    // The page is a single read-only text box filling the body, with the vertical scroll bar
    // always visible.
    DefinirTitulo(titulo);
    texto_ = new QTextEdit(Corpo());
    texto_->setObjectName(QStringLiteral("reTexto"));
    texto_->setReadOnly(true);
    texto_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LayoutCorpo()->addWidget(texto_);
    // A page that only shows text has nothing to save, cancel or annotate. So the save, cancel and
    // observation buttons are hidden, each only if the base form created it.
    for (QToolButton *b : {btGravar, btCancelar, btObs})
        if (b)
            b->hide();
}

// EhRtf decides how the bytes are read. RTF is parsed into the text box's document by LerRtf.
// Anything else is decoded as UTF-8 and shown as plain text, replacing whatever was there.
void TSecaoInformativa::MostrarRtf(const QByteArray &rtf)
{
    if (EhRtf(rtf))
        LerRtf(rtf, texto_->document());
    else
        texto_->setPlainText(QString::fromUtf8(rtf));
}

// The text is read once, at construction, from the state record held in Dados().qUF. If the record
// has no such column, the box stays empty. Later changes to qUF are not reflected until the page
// is created again.
TSecaoTextoEstado::TSecaoTextoEstado(const QString &titulo, const QString &coluna, QWidget *parent)
    : TSecaoInformativa(titulo, parent)
{
    const QSqlRecord &uf = Dados().qUF;
    if (uf.indexOf(coluna) >= 0)
        MostrarRtf(uf.value(coluna).toByteArray());
}

TscfApresentacao::TscfApresentacao(QWidget *parent)
    : TSecaoTextoEstado(LegendaDaClasse("TscfApresentacao"), QStringLiteral("APRESENTACAO"), parent)
{
    setObjectName(QStringLiteral("scfApresentacao"));
}

TscfManuaEstado::TscfManuaEstado(QWidget *parent)
    : TSecaoTextoEstado(LegendaDaClasse("TscfManualEstado"), QStringLiteral("MANUAL_ESTADO"), parent)
{
    setObjectName(QStringLiteral("scfManuaEstado"));
}

TscfAnoBasePrestContas::TscfAnoBasePrestContas(QWidget *parent)
    : TSecaoTextoEstado(LegendaDaClasse("TscfAnoBasePrestContas"), QStringLiteral("ANO_BASE"), parent)
{
    setObjectName(QStringLiteral("scfAnoBasePrestContas"));
}

// The plain notice goes in first as a fallback. It stays only when the RTF file in the program
// folder cannot be opened; otherwise the file's content replaces it.
TscfMudancasZELPA::TscfMudancasZELPA(QWidget *parent) : TSecaoInformativa(s("O que há de novo no ZELPA"), parent)
{
    setObjectName(QStringLiteral("scfMudancasZELPA"));
    texto_->setPlainText(s("As novidades desta versão estão descritas no arquivo \"O que há de novo.rtf\"."));
    QFile f(QDir(Programa().PastaPrograma).filePath(s("O que há de novo.rtf")));
    if (f.open(QIODevice::ReadOnly))
        MostrarRtf(f.readAll());
}

// Fixed explanatory text about the RAIS, set once as plain text; nothing is read from the database
// or from files.
TscfApresentacaoRais::TscfApresentacaoRais(QWidget *parent) : TSecaoInformativa(s("Explicações sobre a RAIS"), parent)
{
    setObjectName(QStringLiteral("scfApresentacaoRais"));
    texto_->setPlainText(s(
        "1. A RAIS (Relação Anual de Informações Sociais) é uma declaração anual que todo empregador presta ao "
        "governo federal sobre os vínculos de emprego do ano-base.\n\n"
        "2. O empregador preenche a declaração no programa gerador da RAIS, distribuído pelo governo, informando "
        "os dados do estabelecimento e de cada empregado.\n\n"
        "3. Depois de conferida, a declaração é gravada pelo programa gerador em um arquivo próprio para "
        "transmissão.\n\n"
        "4. A transmissão é feita pela internet, com o programa transmissor do governo, que emite um recibo de "
        "entrega.\n\n"
        "5. O arquivo gravado para transmissão é o que deve ser carregado na seção RAIS do ZELPA."));
}

TscfCadastroApresentacao::TscfCadastroApresentacao(QWidget *parent)
    : TSecaoInformativa(s("Adaptação ao Código Civil"), parent)
{
    setObjectName(QStringLiteral("scfCadastroApresentacao"));
    // Panel1 is hidden only when the base form created it; this page shows nothing but the fixed
    // text below.
    if (Panel1)
        Panel1->hide();
    texto_->setPlainText(s(
        "Medida Provisória de 10 de janeiro de 2005: as associações, sociedades e fundações constituídas na forma "
        "das leis anteriores tiveram prazo até 11 de janeiro de 2006 para se adaptarem às disposições do Código "
        "Civil (Lei 10.406, de 10 de janeiro de 2002)."));
}
