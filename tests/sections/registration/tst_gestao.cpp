// Governance, institution, purposes, accounting, lawsuit and informational
// sections: nothing written by opening, typed values kept, the show/hide
// rules, the member windows' mandate rules, the activity chooser, the
// attachment limits and the move between the lawsuit lists.

#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "app/declaracao.h"
#include "app/grade.h"
#include "store/indice.h"
#include "app/principal.h"
#include "app/visualizador_pdf.h"
#include "print/rtf.h"
#include "sections/registration/gestao.h"
#include "amostra/amostra.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QListWidget>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Section class names under test. Each name gets two rows in abrirSemDigitarNaoGrava, one on an
// empty report and one on the sample, and abrirPeloIndice uses the same set to pick index entries.
// A section added here goes through both tests.
const char *const kClasses[] = {
    "TscfInformacoesOrgaos", "TscfMembrosOrgaos", "TscfGovernanca", "TscfInstituicao", "TscfIdentificacao",
    "TscfFinalidade", "TscfRegistros", "TscfResponsavelDemonstrativos", "TscfInformacoesBalanco", "TscfAuditoria",
    "TscfPareceres", "TscfAcoesJudiciais", "TscfAcoesJudiciais2", "TscfAtividadesLivre",
    "TscfResponsavelPreenchimento", "TscfObservacoes", "TscfQuestionarioOpiniaoPrestacao", "TscfApresentacao",
    "TscfManuaEstado", "TscfAnoBasePrestContas", "TscfMudancasZELPA", "TscfApresentacaoRais",
    "TscfCadastroApresentacao"};

// Tables that retrato reads. A write by a section to a table not named here would go unnoticed by
// the nothing-written check.
const char *const kTabelas[] = {"DadosCadastrais", "DadosOutros", "DadosOutros2", "DadosBalanco",
                                "DadosOrgaosGestao", "DadosMembros", "ContasAreas", "DadosRegistros",
                                "DadosInstituidores", "OutrasAcoesJudiciais", "OutrasAcoesJudiciais2"};

// Builds a text snapshot of every listed table: its name and a colon, then every column value of
// every row, each followed by '|'. Two snapshots match only if no row was added, removed or
// changed. There is no ORDER BY, so the comparison relies on the database returning rows in the
// same order both times.
QString retrato(BancoTeste &b)
{
    QString r;
    for (const char *t : kTabelas) {
        // A fresh query for each table. If exec fails, next() returns false at once, and the table
        // adds only its name and colon.
        QSqlQuery q(b.db());
        q.exec(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(t));
        r += QString::fromLatin1(t) + u':';
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r += q.value(i).toString() + u'|';
    }
    return r;
}

// Writes the bytes into the caller's temporary file and returns its path. The flush puts the bytes
// on disk before the section opens the file by name. The file stays open and belongs to the
// caller's QTemporaryFile, so the path is valid only while that object lives. This is why anexos
// keeps it in scope until the section has read it.
QString arquivo(const QByteArray &conteudo, QTemporaryFile &f)
{
    f.open();
    f.write(conteudo);
    f.flush();
    return f.fileName();
}

} // namespace

// Each test slot builds its own BancoTeste, so the slots share no data. The member id and the
// global Prestacao() current report are still shared state. nova or exemplo sets them and abrir
// reads them, so one of those two must run before abrir.
class TstGestao : public QObject
{
    Q_OBJECT

    int id = -1;

    // Creates an empty report for the year and makes it the current one in both the member and
    // Prestacao(), because sections and the index read the report and its year from there. The
    // error text is dropped, and callers check at most that id is positive.
    int nova(BancoTeste &b, int ano = 2020)
    {
        QString erro;
        id = CriarPrestacao(b.db(), ano, &erro);
        Prestacao().PrestacaoAtual = id;
        Prestacao().AnoPrestacao = ano;
        return id;
    }
    // Like nova, but creates the sample report with its filled-in data. The current report and its
    // year are set the same way.
    int exemplo(BancoTeste &b, int ano = 2020)
    {
        QString erro;
        id = CriarPrestacaoExemplo(b.db(), ano, false, &erro);
        Prestacao().PrestacaoAtual = id;
        Prestacao().AnoPrestacao = ano;
        return id;
    }
    // Creates a section by class name with no parent widget and loads the current id into it. Data
    // is loaded only when the class is known; otherwise it returns null. The caller owns the
    // widget and must either delete it or pass it to Sair.
    TCustomZelpaChildForm *abrir(const QString &classe)
    {
        TCustomZelpaChildForm *s = CriarSecao(classe, nullptr);
        if (s)
            s->AbrirDados(id);
        return s;
    }
    // Uses isHidden rather than isVisible so the check works on sections that were never shown.
    // isHidden reports only an explicit hide, whatever the parent window's state. A child missing
    // under that name counts as not visible.
    static bool visivel(QWidget *raiz, const QString &nome)
    {
        auto *w = raiz->findChild<QWidget *>(nome);
        return w && !w->isHidden();
    }

private Q_SLOTS:
    // Runs once before the first test, so every later CriarSecao call can find the registered
    // section classes.
    void initTestCase() { RegistrarSecoesGestao(); }

    // Opening and leaving without typing writes nothing, on an empty report
    // and on the sample; the sample's picture is kept for review.
    void abrirSemDigitarNaoGrava_data()
    {
        // Two rows for each class in kClasses, named "<class> vazia" and "<class> exemplo"; the
        // bool picks the sample report.
        QTest::addColumn<QString>("classe");
        QTest::addColumn<bool>("comExemplo");
        for (const char *c : kClasses) {
            QTest::newRow(qPrintable(QStringLiteral("%1 vazia").arg(QString::fromLatin1(c))))
                << QString::fromLatin1(c) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 exemplo").arg(QString::fromLatin1(c))))
                << QString::fromLatin1(c) << true;
        }
    }
    // The snapshot is taken before opening, and RespostasModais is created before opening so that
    // any message box raised while loading is recorded. HaAlteracoes must be false right after
    // loading. Sair is where a section writes, so comparing snapshots after it catches writes made
    // on close. The warning list must stay empty.
    void abrirSemDigitarNaoGrava()
    {
        QFETCH(QString, classe);
        QFETCH(bool, comExemplo);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        // The conditional is used only for its effect; both calls set id.
        comExemplo ? exemplo(b) : nova(b);
        QVERIFY(id > 0);
        const QString antes = retrato(b);
        // Records warnings in avisos and questions in perguntas, and answers questions from
        // respostas. Here it makes sure no dialog blocks the test.
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(classe);
        QVERIFY(s);
        QVERIFY(!s->HaAlteracoes());
        if (comExemplo) {
            s->resize(1000, 760);
            // Only the sample rows save an image. It is a 1000x760 grab written as "<class>.png"
            // into a folder under the path given by the environment variable read here. mkpath
            // succeeds whether or not the folder already exists.
            const QString pasta = QDir(qEnvironmentVariable("ZELPA_TESTE_FONTE"))
                                      .filePath(QStringLiteral("sections/registration/imagens"));
            QDir().mkpath(pasta);
            QVERIFY(s->grab().save(QDir(pasta).filePath(classe + QStringLiteral(".png"))));
        }
        Sair(s);
        QCOMPARE(retrato(b), antes);
        QVERIFY2(modais.avisos.isEmpty(), qPrintable(modais.avisos.join(u'|')));
    }

    // Typed with accents, left, read back from the database and on reopening.
    void idaEVolta_data()
    {
        // Expected stored values show the rules the sections apply on leaving a field: lowercase
        // text with accents is stored uppercased with the accents kept ("nº 12/ação" becomes "Nº
        // 12/AÇÃO"). The contact email field goes the other way and is stored lowercased.
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("órgãos") << "TscfInformacoesOrgaos" << "ODDenominacao" << "conselho de pais e mães"
                                << "DadosOrgaosGestao" << "CONSELHO DE PAIS E MÃES";
        QTest::newRow("instituição") << "TscfInstituicao" << "PAMPPortaria" << "nº 12/ação"
                                     << "DadosCadastrais" << "Nº 12/AÇÃO";
        QTest::newRow("identificação") << "TscfIdentificacao" << "InscricaoMunicipal" << "isenção"
                                       << "DadosCadastrais" << "ISENÇÃO";
        QTest::newRow("contador") << "TscfResponsavelDemonstrativos" << "CRNome" << "joão guimarães"
                                  << "DadosBalanco" << "JOÃO GUIMARÃES";
        QTest::newRow("correio do contador") << "TscfResponsavelDemonstrativos" << "CREmail" << "Contábil@X.com"
                                             << "DadosBalanco" << "contábil@x.com";
        QTest::newRow("auditoria") << "TscfAuditoria" << "AuditoriaNome" << "auditores são jorge"
                                   << "DadosOutros" << "AUDITORES SÃO JORGE";
        QTest::newRow("responsável") << "TscfResponsavelPreenchimento" << "RPICargo" << "secretária"
                                     << "DadosCadastrais" << "SECRETÁRIA";
    }
    // Types into the field and leaves it, which commits the value and marks the section changed.
    // Sair then writes it. The value is read straight from the column, since each field name here
    // is also the column name. A reopened section must show the stored, converted text in the same
    // field.
    void idaEVolta()
    {
        QFETCH(QString, classe);
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QString, tabela);
        QFETCH(QString, gravado);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(classe);
        QLineEdit *e = Linha(s, campo);
        QVERIFY2(e, qPrintable(campo));
        Digitar(e, digitado);
        SairDoCampo(e);
        QVERIFY(s->HaAlteracoes());
        Sair(s);
        QVERIFY2(modais.avisos.isEmpty(), qPrintable(modais.avisos.join(u'|')));
        // The two-argument arg fills %1 and %2 with the column and the table; the second arg call
        // fills %3 with the id.
        QCOMPARE(b.valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdPrestacao = %3").arg(campo, tabela).arg(id)).toString(),
                 gravado);
        s = abrir(classe);
        QCOMPARE(Linha(s, campo)->text(), gravado);
        // Deleted without Sair, so the second instance writes nothing.
        delete s;
    }

    // Show/hide rules from the stored values and the report's year.
    void regras_data()
    {
        // Each row gives a section, the report's year, an optional UPDATE run before opening, a
        // widget name and whether it must be shown. For the ledger, FormaRegistro 1 shows the
        // registry group only, 2 shows the authentication group, and 3 shows neither.
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<bool>("mostrado");
        const QString bal = QStringLiteral("UPDATE DadosBalanco SET ");
        const QString out = QStringLiteral("UPDATE DadosOutros SET ");
        const QString cad = QStringLiteral("UPDATE DadosCadastrais SET ");
        QTest::newRow("livro próprio: cartório") << "TscfInformacoesBalanco" << 2020 << bal + "FormaRegistro = 1" << "gbCartorio" << true;
        QTest::newRow("livro próprio: sem autenticação") << "TscfInformacoesBalanco" << 2020 << bal + "FormaRegistro = 1" << "gbAutenticacao" << false;
        QTest::newRow("livro digital: autenticação") << "TscfInformacoesBalanco" << 2020 << bal + "FormaRegistro = 2" << "gbAutenticacao" << true;
        QTest::newRow("sem registro: sem cartório") << "TscfInformacoesBalanco" << 2020 << bal + "FormaRegistro = 3" << "gbCartorio" << false;
        QTest::newRow("sem registro: sem autenticação") << "TscfInformacoesBalanco" << 2020 << bal + "FormaRegistro = 3" << "gbAutenticacao" << false;
        QTest::newRow("ECD não: sem SPED") << "TscfInformacoesBalanco" << 2020 << bal + "EscrituracaoDigital = 2" << "gbSped" << false;
        QTest::newRow("ECD sim: SPED") << "TscfInformacoesBalanco" << 2020 << bal + "EscrituracaoDigital = 1" << "gbSped" << true;
        QTest::newRow("publicou") << "TscfInformacoesBalanco" << 2020 << bal + "PublicouBalanco = 1" << "pnPublicacao" << true;
        QTest::newRow("não publicou") << "TscfInformacoesBalanco" << 2020 << bal + "PublicouBalanco = 2" << "pnPublicacao" << false;
        QTest::newRow("auditada") << "TscfAuditoria" << 2020 << out + "Auditoria = 1" << "gbAuditor" << true;
        QTest::newRow("não auditada") << "TscfAuditoria" << 2020 << out + "Auditoria = 2" << "gbAuditor" << false;
        QTest::newRow("tribunal sim") << "TscfAuditoria" << 2020 << out + "AuditoriaTC = 1" << "gbTribunal" << true;
        QTest::newRow("tribunal não se aplica") << "TscfAuditoria" << 2020 << out + "AuditoriaTC = 3" << "gbTribunal" << false;
        QTest::newRow("parecer sem auditoria") << "TscfPareceres" << 2020 << out + "Auditoria = 2" << "gbAuditoria" << false;
        QTest::newRow("parecer com auditoria") << "TscfPareceres" << 2020 << out + "Auditoria = 1" << "gbAuditoria" << true;
        // ClassificacaoSociedade and Direito together pick the deed or assembly groups. For
        // example, 1 with Direito 2 shows the deed and the founder panel; 1 with Direito 1 hides
        // the founder and foreign panels.
        QTest::newRow("associação: sem escritura") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 2, Direito = 2" << "gbEscritura" << false;
        QTest::newRow("associação: assembleia") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 2, Direito = 2" << "gbAssembleia" << true;
        QTest::newRow("religiosa: sem instituidores") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 3, Direito = 2" << "pnInstituidores" << false;
        QTest::newRow("fundação: escritura") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 1, Direito = 2" << "gbEscritura" << true;
        QTest::newRow("fundação: sem assembleia") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 1, Direito = 2" << "gbAssembleia" << false;
        QTest::newRow("fundação privada: instituidor") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 1, Direito = 2" << "pnForma" << true;
        QTest::newRow("fundação pública: sem instituidor") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 1, Direito = 1" << "pnForma" << false;
        QTest::newRow("fundação pública: sem estrangeiras") << "TscfInstituicao" << 2020 << cad + "ClassificacaoSociedade = 1, Direito = 1" << "pnEstrangeiras" << false;
        // Year-only rows run no SQL. gbIsencao is shown for 2008 and hidden from 2009;
        // pnCaracteristica is hidden for 2018 and shown from 2019.
        QTest::newRow("isenção em 2008") << "TscfIdentificacao" << 2008 << QString() << "gbIsencao" << true;
        QTest::newRow("isenção em 2009") << "TscfIdentificacao" << 2009 << QString() << "gbIsencao" << false;
        QTest::newRow("característica em 2018") << "TscfRegistros" << 2018 << QString() << "pnCaracteristica" << false;
        QTest::newRow("característica em 2019") << "TscfRegistros" << 2019 << QString() << "pnCaracteristica" << true;
        QTest::newRow("outros registros") << "TscfRegistros" << 2020 << cad + "OutrosReg = 1" << "pnOutrosRegistros" << true;
        QTest::newRow("sem outros registros") << "TscfRegistros" << 2020 << cad + "OutrosReg = 2" << "pnOutrosRegistros" << false;
        QTest::newRow("utilidade pública") << "TscfRegistros" << 2020 << cad + "DUP = 1" << "gbDup" << true;
        QTest::newRow("sem utilidade pública") << "TscfRegistros" << 2020 << cad + "DUP = 2" << "gbDup" << false;
        QTest::newRow("CEBAS saúde marcada") << "TscfRegistros" << 2020 << cad + "CertificadoFilantropia = 1, CFSaude = 1" << "cxCebasSaudePdf" << true;
        QTest::newRow("CEBAS saúde desmarcada") << "TscfRegistros" << 2020 << cad + "CertificadoFilantropia = 1, CFSaude = 2" << "cxCebasSaudePdf" << false;
        QTest::newRow("característica outra") << "TscfRegistros" << 2020 << cad + "Caracteristica = 9" << "cxCaracteristicaOutro" << true;
        QTest::newRow("característica comunitária") << "TscfRegistros" << 2020 << cad + "Caracteristica = 1" << "cxCaracteristicaOutro" << false;
        // The main area is stored as text with a trailing dot. '14.' shows the box for another
        // area and '01.' hides it.
        QTest::newRow("área 14") << "TscfFinalidade" << 2020 << cad + "PrincipalAreaAtuacao = '14.'" << "cxPrincipalAreaOutra" << true;
        QTest::newRow("área 01") << "TscfFinalidade" << 2020 << cad + "PrincipalAreaAtuacao = '01.'" << "cxPrincipalAreaOutra" << false;
        QTest::newRow("controle interno não previsto") << "TscfInformacoesOrgaos" << 2020
            << QStringLiteral("UPDATE DadosOrgaosGestao SET OCIDenominacao = 'NÃO PREVISTO NO ESTATUTO'") << "cxOCINumeroMembros" << false;
        QTest::newRow("conselho fiscal") << "TscfInformacoesOrgaos" << 2020
            << QStringLiteral("UPDATE DadosOrgaosGestao SET OCIDenominacao = 'CONSELHO FISCAL'") << "cxOCINumeroMembros" << true;
        // These two rows differ only in the stored SedeUF code: '33' hides the state report group
        // and '35' shows it.
        QTest::newRow("sede no estado: sem relatório estadual") << "TscfAtividadesLivre" << 2020 << cad + "SedeUF = '33'" << "gbEstado" << false;
        QTest::newRow("sede fora: relatório estadual") << "TscfAtividadesLivre" << 2020 << cad + "SedeUF = '35'" << "gbEstado" << true;
        QTest::newRow("lista de réu com sim") << "TscfAcoesJudiciais" << 2020 << cad + "TemAcoesJudiciais = 1" << "lista" << true;
    }
    // An UPDATE with no matching row changes nothing, so the loop first inserts a bare row into
    // the three tables the rule SQL may touch. The rule SQL has no WHERE, which in a fresh
    // database reaches only this report's rows. The target's existence is checked separately, so a
    // renamed widget fails with its name instead of passing as hidden.
    void regras()
    {
        QFETCH(QString, classe);
        QFETCH(int, ano);
        QFETCH(QString, sql);
        QFETCH(QString, alvo);
        QFETCH(bool, mostrado);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b, ano);
        for (const char *t : {"DadosOutros", "DadosBalanco", "DadosOrgaosGestao"})
            if (b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(QString::fromLatin1(t)).arg(id)) == 0)
                QVERIFY(b.exec(QStringLiteral("INSERT INTO %1 (IdPrestacao) VALUES (%2)").arg(QString::fromLatin1(t)).arg(id)));
        if (!sql.isEmpty())
            QVERIFY2(b.exec(sql), qPrintable(sql));
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(classe);
        QVERIFY(s);
        QVERIFY2(s->findChild<QWidget *>(alvo), qPrintable(alvo));
        QCOMPARE(visivel(s, alvo), mostrado);
        delete s;
    }

    // The member window: bodies offered, mandate rules, nothing written on cancel.
    void membros()
    {
        // Walks the member dialog through its rules. The second argument is the person id (-1
        // means a new member) and the third marks a foreign member.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        RespostasModais modais;
        {
            // With no bodies stored, the dialog is not prepared and raises exactly one warning,
            // kCadastreOrgaos.
            QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosOrgaosGestao")));
            TdlgEdicaoMembro d(id, -1, false);
            QVERIFY(!d.Preparado());
            QCOMPARE(modais.avisos, QStringList{QString::fromUtf8(kCadastreOrgaos)});
        }
        // One body row is inserted. OrgaosDaPrestacao must list just its denomination, which is
        // the only body the dialog can offer.
        QVERIFY(b.exec(QStringLiteral("INSERT INTO DadosOrgaosGestao (IdPrestacao, OCIDenominacao) VALUES (%1, 'CONSELHO FISCAL')").arg(id)));
        QCOMPARE(OrgaosDaPrestacao(b.db(), id), QStringList{QStringLiteral("CONSELHO FISCAL")});
        {
            // A new member opens titled "Novo integrante". Cancelling after typing a name must
            // leave DadosMembros empty.
            TdlgEdicaoMembro d(id, -1, false);
            QVERIFY(d.Preparado());
            QCOMPARE(d.windowTitle(), QStringLiteral("Novo integrante"));
            Digitar(Linha(&d, QStringLiteral("Nome")), QStringLiteral("joão"));
            d.btCancelar->click();
        }
        QCOMPARE(b.contar(QStringLiteral("FROM DadosMembros")), 0);
        {
            TdlgEdicaoMembro d(id, -1, false);
            // Membro() gives the record the dialog edits. Setting values on it directly triggers
            // the same show/hide rules as typing, which is how the end date is set and cleared
            // below.
            TabelaCache *m = d.Membro();
            Digitar(Linha(&d, QStringLiteral("Nome")), QStringLiteral("joão"));
            SairDoCampo(Linha(&d, QStringLiteral("Nome")));
            // A chosen type clears the end; a cleared end resets the type and shows the choice.
            m->DefinirValor(QStringLiteral("TerminoMandato"), QStringLiteral("2023-12-31"));
            QVERIFY(!visivel(&d, QStringLiteral("cxTipoMandato")));
            m->DefinirValor(QStringLiteral("TerminoMandato"), QVariant());
            QVERIFY(visivel(&d, QStringLiteral("cxTipoMandato")));
            // Combo index 1 stores TipoMandato 2 and leaves the end date null.
            Escolher(&d, QStringLiteral("TipoMandato"), 1);
            QCOMPARE(InteiroDe(m->Valor(QStringLiteral("TipoMandato"))), 2);
            QVERIFY(m->Valor(QStringLiteral("TerminoMandato")).isNull());
            // Start, end and type are set together before saving. The stored row is checked below:
            // name uppercased, body taken from the only one offered, and TipoMandato 0 despite the
            // 2 set here alongside an end date.
            m->DefinirValor(QStringLiteral("InicioMandato"), QStringLiteral("2020-01-01"));
            m->DefinirValor(QStringLiteral("TerminoMandato"), QStringLiteral("2023-12-31"));
            m->DefinirValor(QStringLiteral("TipoMandato"), 2);
            d.btGravar->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(b.valor(QStringLiteral("SELECT Nome FROM DadosMembros")).toString(), QStringLiteral("JOÃO"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Orgao FROM DadosMembros")).toString(), QStringLiteral("CONSELHO FISCAL"));
        QCOMPARE(b.valor(QStringLiteral("SELECT TipoMandato FROM DadosMembros")).toInt(), 0);
        {
            // Clearing the end of a member whose type was chosen asks for the type again.
            QVERIFY(b.exec(QStringLiteral("UPDATE DadosMembros SET TipoMandato = 1")));
            // The existing member is reopened by its IdPerson. With an end date stored, the title
            // is "Editar integrante" and the type chooser starts hidden.
            const int pessoa = b.valor(QStringLiteral("SELECT IdPessoa FROM DadosMembros")).toInt();
            TdlgEdicaoMembro d(id, pessoa, false);
            QCOMPARE(d.windowTitle(), QStringLiteral("Editar integrante"));
            QVERIFY(!visivel(&d, QStringLiteral("cxTipoMandato")));
            QLineEdit *termino = Linha(&d, QStringLiteral("TerminoMandato"));
            // The end is cleared through the keyboard (select all, Delete, leave). The field must
            // become null, the chooser must appear again and the stored type 1 must reset to 0.
            termino->selectAll();
            QTest::keyClick(termino, Qt::Key_Delete);
            SairDoCampo(termino);
            QVERIFY(d.Membro()->Valor(QStringLiteral("TerminoMandato")).isNull());
            QVERIFY(visivel(&d, QStringLiteral("cxTipoMandato")));
            QCOMPARE(InteiroDe(d.Membro()->Valor(QStringLiteral("TipoMandato"))), 0);
            d.btCancelar->click();
        }
        // An empty name is refused and the window keeps what was typed.
        {
            // A foreign member gets "Estrangeiro" in the title. Salvar with no name is refused
            // with exactly one warning, and the district already typed stays, uppercased. Once a
            // name is typed, Salvar succeeds.
            TdlgEdicaoMembro d(id, -1, true);
            QCOMPARE(d.windowTitle(), QStringLiteral("Novo integrante Estrangeiro"));
            modais.avisos.clear();
            Digitar(Linha(&d, QStringLiteral("Bairro")), QStringLiteral("frança"));
            SairDoCampo(Linha(&d, QStringLiteral("Bairro")));
            QVERIFY(!d.Salvar());
            QCOMPARE(modais.avisos.size(), 1);
            QCOMPARE(Linha(&d, QStringLiteral("Bairro"))->text(), QStringLiteral("FRANÇA"));
            Digitar(Linha(&d, QStringLiteral("Nome")), QStringLiteral("rené"));
            SairDoCampo(Linha(&d, QStringLiteral("Nome")));
            QVERIFY(d.Salvar());
        }
        // Foreign members are expected to be stored with Estado "X".
        QCOMPARE(b.valor(QStringLiteral("SELECT Estado FROM DadosMembros WHERE Nome = 'RENÉ'")).toString(), QStringLiteral("X"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Bairro FROM DadosMembros WHERE Nome = 'RENÉ'")).toString(), QStringLiteral("FRANÇA"));

        // The section lists both, the foreign one in blue, and deletes after asking.
        auto *s = static_cast<TscfMembrosOrgaos *>(abrir(QStringLiteral("TscfMembrosOrgaos")));
        QCOMPARE(s->Lista()->Linhas(), 2);
        const QModelIndex rene = s->Grade()->Modelo()->index(1, 0);
        QCOMPARE(s->Grade()->Modelo()->data(rene, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        s->Grade()->IrParaLinha(1);
        modais.respostas = {true};
        s->Excluir();
        QCOMPARE(modais.perguntas.last(), QString::fromUtf8(kPerguntaExcluirRegistro));
        QCOMPARE(b.contar(QStringLiteral("FROM DadosMembros")), 1);
        QCOMPARE(s->Lista()->Linhas(), 1);
        delete s;
    }

    void formatoCnae_data()
    {
        // Worked masks. For 2010, seven digits "9430800" become "9430-8/00". For 2003, five digits
        // "12345" become "12.34-5". Shorter input gets punctuation only up to the digits present:
        // "12" stays and "123" becomes "12.3". For 2020, five digits get the four-one mask. For
        // 2005, seven digits become "9.43.08-0/0".
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("2010") << "9430800" << 2010 << "9430-8/00";
        QTest::newRow("2003") << "12345" << 2003 << "12.34-5";
        QTest::newRow("2003 curto") << "12" << 2003 << "12";
        QTest::newRow("2003 três") << "123" << 2003 << "12.3";
        QTest::newRow("2020 cinco") << "94308" << 2020 << "9430-8";
        QTest::newRow("2005") << "9430800" << 2005 << "9.43.08-0/0";
    }
    void formatoCnae()
    {
        QFETCH(QString, codigo);
        QFETCH(int, ano);
        QFETCH(QString, mostrado);
        QCOMPARE(FormatarCnae(codigo, ano), mostrado);
    }

    void versoes_data()
    {
        // Table version each base year reads. For example, 2013 uses CNAE 2013 and nature 2009,
        // 2014 keeps CNAE 2013 but moves nature to 2015, and 2015 moves CNAE to 2016.
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("cnae");
        QTest::addColumn<int>("natureza");
        QTest::newRow("2002") << 2002 << 2004 << 2002;
        QTest::newRow("2003") << 2003 << 2004 << 2003;
        QTest::newRow("2010") << 2010 << 2006 << 2003;
        QTest::newRow("2013") << 2013 << 2013 << 2009;
        QTest::newRow("2014") << 2014 << 2013 << 2015;
        QTest::newRow("2015") << 2015 << 2016 << 2015;
    }
    void versoes()
    {
        QFETCH(int, ano);
        QFETCH(int, cnae);
        QFETCH(int, natureza);
        QCOMPARE(ExercicioCnae(ano), cnae);
        QCOMPARE(ExercicioNatureza(ano), natureza);
    }

    // The chooser from the keyboard: Enter in "Pesquisa" searches and keeps
    // the window open (also when nothing is found); Enter in the tree and a
    // double-click on an activity choose it; "escolher" with nothing chosen
    // keeps the window.
    void escolhaCnaeTeclado()
    {
        // The chooser is shown for real here so key and mouse events reach it. Clearing the
        // current item makes btEscolher a choice with nothing chosen, which must keep the window
        // open.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b, 2020);
        RespostasModais modais;
        auto *s = static_cast<TscfIdentificacao *>(abrir(QStringLiteral("TscfIdentificacao")));
        TFEscolheCNAE *e = s->Escolha();
        e->tvCnae->setCurrentItem(nullptr);
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        e->btEscolher->click();
        QVERIFY(e->isVisible());
        e->edPesquisa->setFocus();
        // A search with no match keeps the window open and shows lbResultado.
        Digitar(e->edPesquisa, QStringLiteral("xyzw"));
        QTest::keyClick(e->edPesquisa, Qt::Key_Return);
        QVERIFY(e->isVisible());
        QVERIFY(!e->lbResultado->isHidden());
        e->edPesquisa->clear();
        // A search with a match hides the label and makes the first match the tree's current item.
        Digitar(e->edPesquisa, QStringLiteral("assistência social"));
        QTest::keyClick(e->edPesquisa, Qt::Key_Return);
        QVERIFY(e->isVisible());
        QVERIFY(e->lbResultado->isHidden());
        QTreeWidgetItem *primeiro = e->tvCnae->currentItem();
        QVERIFY(primeiro);
        // Pressing the keypad Enter in the search box again, with the text unchanged, moves to the
        // next match instead of closing the window.
        QTest::keyClick(e->edPesquisa, Qt::Key_Enter);
        QVERIFY(e->isVisible());
        QVERIFY(e->tvCnae->currentItem() != primeiro);     // the next one
        e->tvCnae->setFocus();
        // Return with focus in the tree accepts the dialog and hides it.
        QTest::keyClick(e->tvCnae, Qt::Key_Return);
        QVERIFY(!e->isVisible());
        QCOMPARE(e->result(), int(QDialog::Accepted));
        // A double-click on an activity (a leaf) chooses it.
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        // Finds the first top-level item that has children and takes its first child as the
        // activity to click.
        QTreeWidgetItem *folha = nullptr;
        for (int i = 0; i < e->tvCnae->topLevelItemCount() && !folha; ++i)
            if (e->tvCnae->topLevelItem(i)->childCount() > 0)
                folha = e->tvCnae->topLevelItem(i)->child(0);
        QVERIFY(folha);
        e->tvCnae->expandItem(folha->parent());
        e->tvCnae->scrollToItem(folha);
        // The wait lets the view lay out the expanded branch, so visualItemRect returns the leaf's
        // real place instead of an empty rectangle.
        QTest::qWait(50);   // laid out after the expansion
        const QPoint ponto = e->tvCnae->visualItemRect(folha).center();
        // Selected by a click first, as a user does before double-clicking.
        QTest::mouseClick(e->tvCnae->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(e->tvCnae->viewport(), Qt::LeftButton, {}, ponto);
        QVERIFY(!e->isVisible());
        // The chosen code is the part of the item's text before its first '-'.
        QCOMPARE(e->CodigoEscolhido(), folha->text(0).section(u'-', 0, 0));
    }

    // The chooser's tree and searches, and the code written where the button is.
    void escolhaCnae()
    {
        // The chooser is only built here, not shown; the search methods are called directly and
        // return whether a match was found.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b, 2020);
        RespostasModais modais;
        auto *s = static_cast<TscfIdentificacao *>(abrir(QStringLiteral("TscfIdentificacao")));
        TFEscolheCNAE *e = s->Escolha();
        QVERIFY(e->tvCnae->topLevelItemCount() > 0);
        QTreeWidgetItem *primeiro = e->tvCnae->topLevelItem(0);
        // Every child of the first group starts with the same two characters as the group, so
        // activities sit under their two-digit group.
        for (int i = 0; i < primeiro->childCount(); ++i)
            QCOMPARE(primeiro->child(i)->text(0).left(2), primeiro->text(0).left(2));
        // Accent-blind: "saude" finds "SAÚDE", as "saúde" does.
        QVERIFY(e->PesquisarDoInicio(QStringLiteral("saude")));
        QVERIFY(e->tvCnae->currentItem()->text(0).toUpper().contains(QStringLiteral("SAÚDE")));
        QVERIFY(e->PesquisarDoInicio(QStringLiteral("assistencia social")));
        QVERIFY2(e->tvCnae->currentItem()->text(0).toUpper().contains(QStringLiteral("ASSISTÊNCIA")),
                 qPrintable(e->tvCnae->currentItem()->text(0)));
        QVERIFY(e->PesquisarDoInicio(QStringLiteral("saúde")));
        QVERIFY(e->tvCnae->currentItem()->text(0).toUpper().contains(QStringLiteral("SAÚDE")));
        QTreeWidgetItem *achado = e->tvCnae->currentItem();
        // ProcurarProxima with uppercase text and ProcurarAnterior with lowercase text find the
        // same items, so both directions ignore case. Going next and then back returns to the same
        // item.
        QVERIFY(e->ProcurarProxima(QStringLiteral("SAÚDE")));
        QVERIFY(e->tvCnae->currentItem() != achado);
        QVERIFY(e->ProcurarAnterior(QStringLiteral("saúde")));
        QCOMPARE(e->tvCnae->currentItem(), achado);
        // A blank or unmatched search returns false and leaves the current item where it was. The
        // unmatched one also puts the searched text into lbResultado.
        QVERIFY(!e->PesquisarDoInicio(QStringLiteral("   ")));
        QVERIFY(!e->PesquisarDoInicio(QStringLiteral("nada disso existe aqui")));
        QCOMPARE(e->tvCnae->currentItem(), achado);
        // A search that finds nothing says so.
        QVERIFY(!e->lbResultado->isHidden());
        QCOMPARE(e->lbResultado->text(), QStringLiteral("Nada encontrado com \"nada disso existe aqui\"."));
        // A search by the bare seven-digit code selects that activity.
        QVERIFY(e->PesquisarDoInicio(QStringLiteral("8800600")));
        QCOMPARE(e->CodigoEscolhido(), QStringLiteral("8800600"));

        // Replaces the modal run of the chooser with a function that returns the selected code, so
        // EscolherCnae(2) finishes without a window. Passing {} afterwards restores the normal run
        // for later code.
        DefinirExecutarEscolhaCnae([](TFEscolheCNAE *f) { return f->CodigoEscolhido(); });
        s->EscolherCnae(2);
        DefinirExecutarEscolhaCnae({});
        QVERIFY(s->HaAlteracoes());
        // The second activity field shows the masked code, and its description label holds the
        // CNAE name from the 2016 table rows, the version this 2020 report is expected to use. The
        // column is stored unmasked.
        QCOMPARE(Linha(s, QStringLiteral("CodigoAtividadeEconomica2"))->text(), QStringLiteral("8800-6/00"));
        auto *descricao = s->findChild<QWidget *>(QStringLiteral("edCodigoAtividadeEconomica2"))
                              ->findChild<QLabel *>(QStringLiteral("lbDescricao"));
        QCOMPARE(descricao->text(), b.valor(QStringLiteral("SELECT NoCnae FROM CNAE WHERE CoCnae = '8800600' AND "
                                                           "Exercicio = 2016")).toString());
        Sair(s);
        QCOMPARE(b.valor(QStringLiteral("SELECT CodigoAtividadeEconomica2 FROM DadosOutros2 WHERE IdPrestacao = %1").arg(id)).toString(),
                 QStringLiteral("8800600"));
    }

    // Tab from the third activity code goes to its chooser button, then to
    // Inscrição Estadual and straight on to Inscrição Municipal: "ISENTO",
    // Tab, "ISENTO" fills both.
    void ordemTabIdentificacao()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b, 2020);
        RespostasModais modais;
        auto *s = abrir(QStringLiteral("TscfIdentificacao"));
        // Shown at a fixed size so isVisibleTo and the focus chain reflect a laid-out window.
        s->resize(1000, 700);
        s->show();
        // Follows the focus chain from w to the first widget that accepts Tab focus, is enabled
        // and is visible inside s. This predicts where Tab lands without sending key events. It
        // stops if the chain loops back to w.
        const auto proximo = [s](QWidget *w) {
            for (QWidget *p = w->nextInFocusChain(); p && p != w; p = p->nextInFocusChain())
                if ((p->focusPolicy() & Qt::TabFocus) && p->isEnabled() && p->isVisibleTo(s))
                    return p;
            return static_cast<QWidget *>(nullptr);
        };
        QWidget *cnae3 = s->findChild<QWidget *>(QStringLiteral("edCodigoAtividadeEconomica3"));
        QVERIFY(cnae3);
        QWidget *botao3 = cnae3->findChild<QAbstractButton *>(QStringLiteral("btEscolher"));
        // The order checked: third activity line edit, then its chooser button, then the state
        // registration, then straight on to the municipal registration.
        QCOMPARE(proximo(cnae3->findChild<QLineEdit *>()), botao3);
        QCOMPARE(proximo(botao3), static_cast<QWidget *>(Linha(s, QStringLiteral("InscricaoEstadual"))));
        QCOMPARE(proximo(Linha(s, QStringLiteral("InscricaoEstadual"))),
                 static_cast<QWidget *>(Linha(s, QStringLiteral("InscricaoMunicipal"))));
        Sair(s);
    }

    // The legal-nature chooser offers the version of the base year, and its
    // choice lands in the field with its description.
    void naturezaPorAno_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("exercicio");
        QTest::newRow("2013") << 2013 << 2009;
        QTest::newRow("2014") << 2014 << 2015;
    }
    void naturezaPorAno()
    {
        QFETCH(int, ano);
        QFETCH(int, exercicio);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b, ano);
        RespostasModais modais;
        auto *s = abrir(QStringLiteral("TscfIdentificacao"));
        // DefinirEscolhaNatureza swaps the chooser for a lambda that keeps the offered list and
        // picks its last option. Resetting it with {} afterwards restores the real chooser.
        QList<OpcaoCampo> oferecidas;
        DefinirEscolhaNatureza([&oferecidas](const QList<OpcaoCampo> &l) {
            oferecidas = l;
            return l.last().valor.toString();
        });
        s->findChild<QWidget *>(QStringLiteral("edCodigoNaturezaJuridica"))
            ->findChild<QAbstractButton *>(QStringLiteral("btEscolher"))
            ->click();
        DefinirEscolhaNatureza({});
        // The number of options must equal the number of nature rows for the version tied to the
        // year (2013 reads 2009, 2014 reads 2015).
        QCOMPARE(oferecidas.size(), b.contar(QStringLiteral("FROM NaturezaJuridica WHERE Exercicio = %1").arg(exercicio)));
        const QString cod = oferecidas.last().valor.toString();
        // Worked example: a code "1234" is offered as text starting "123-4 - ", which is eight
        // characters. The field then shows "123-4", and the column stores "1234".
        QCOMPARE(oferecidas.last().texto.left(8), cod.left(3) + u'-' + cod.mid(3, 1) + QStringLiteral(" - "));
        QCOMPARE(Linha(s, QStringLiteral("CodigoNaturezaJuridica"))->text(), cod.left(3) + u'-' + cod.mid(3, 1));
        Sair(s);
        QCOMPARE(b.valor(QStringLiteral("SELECT CodigoNaturezaJuridica FROM DadosCadastrais WHERE IdPrestacao = %1")
                             .arg(id)).toString(), cod);
        QVERIFY(modais.avisos.isEmpty());
    }

    // Codes and masked texts typed: stored without (codes) or with (texts)
    // the mask's punctuation; an incomplete value or a code not in the
    // base year's table is refused and the stored value stays.
    void codigosDigitados_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("tabela");
        // An empty gravado means the column stays NULL, and toString() of NULL compares equal to
        // it.
        QTest::addColumn<QString>("gravado");   // empty: nothing written
        QTest::addColumn<QString>("aviso");
        const QString cnaeFora = QString::fromUtf8("Código de atividade econômica não encontrado na tabela CNAE deste ano-base.");
        const QString incompleto = QString::fromUtf8(kValorIncompleto);
        // Worked rows. A 2003 report takes a five-digit activity code. "3112" is stored as "31/12"
        // with the slash, while "3102" is refused. The fax "02123456789" is stored as "(021)
        // 2345-6789". "880" and "2123" are too short and get kValorIncompleto.
        QTest::newRow("atividade 2020") << "TscfIdentificacao" << 2020 << "CodigoAtividadeEconomica" << "8800600"
                                        << "DadosCadastrais" << "8800600" << QString();
        QTest::newRow("atividade 2003") << "TscfIdentificacao" << 2003 << "CodigoAtividadeEconomica" << "88006"
                                        << "DadosCadastrais" << "88006" << QString();
        QTest::newRow("código fora da tabela") << "TscfIdentificacao" << 2020 << "CodigoAtividadeEconomica" << "9999999"
                                                << "DadosCadastrais" << QString() << cnaeFora;
        QTest::newRow("atividade incompleta") << "TscfIdentificacao" << 2020 << "CodigoAtividadeEconomica" << "880"
                                              << "DadosCadastrais" << QString() << incompleto;
        QTest::newRow("secundária") << "TscfIdentificacao" << 2015 << "CodigoAtividadeEconomica3" << "8599604"
                                    << "DadosOutros2" << "8599604" << QString();
        QTest::newRow("natureza fora da tabela") << "TscfIdentificacao" << 2020 << "CodigoNaturezaJuridica" << "9999"
            << "DadosCadastrais" << QString()
            << QString::fromUtf8("Código de natureza jurídica não encontrado na tabela deste ano-base.");
        QTest::newRow("encerramento") << "TscfIdentificacao" << 2020 << "EncerramentoExercicio" << "3112"
                                      << "DadosCadastrais" << "31/12" << QString();
        QTest::newRow("encerramento 31/02") << "TscfIdentificacao" << 2020 << "EncerramentoExercicio" << "3102"
            << "DadosCadastrais" << QString() << QString::fromUtf8("Data de encerramento inválida! Informe o dia e o mês (DD/MM).");
        QTest::newRow("fax") << "TscfResponsavelDemonstrativos" << 2020 << "CRFax" << "02123456789"
                             << "DadosBalanco" << "(021) 2345-6789" << QString();
        QTest::newRow("fax incompleto") << "TscfResponsavelDemonstrativos" << 2020 << "CRFax" << "2123"
                                        << "DadosBalanco" << QString() << incompleto;
    }
    void codigosDigitados()
    {
        QFETCH(QString, classe);
        QFETCH(int, ano);
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QString, tabela);
        QFETCH(QString, gravado);
        QFETCH(QString, aviso);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b, ano);
        // Inserts a bare row into the target table if none exists, so a stored value has a row to
        // land in and a refused one leaves NULL.
        if (b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(tabela).arg(id)) == 0)
            QVERIFY(b.exec(QStringLiteral("INSERT INTO %1 (IdPrestacao) VALUES (%2)").arg(tabela).arg(id)));
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(classe);
        QLineEdit *e = Linha(s, campo);
        QVERIFY2(e, qPrintable(campo));
        // The cursor is put at the start so the typed digits fill the mask from its first slot.
        e->setCursorPosition(0);
        Digitar(e, digitado);
        SairDoCampo(e);
        // Lets queued validation and its message box run before the warnings are read.
        QCoreApplication::processEvents();
        // Exactly the expected warning must be raised, or none. HaAlteracoes must be true exactly
        // when a value is expected in the column.
        QCOMPARE(modais.avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(s->HaAlteracoes(), !gravado.isEmpty());
        Sair(s);
        const QVariant lido = b.valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdPrestacao = %3").arg(campo, tabela).arg(id));
        QCOMPARE(lido.toString(), gravado);
    }

    // Per-slot limits, PDF by its content, the stored file kept on refusal.
    void anexos_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QString>("aviso");
        const QString curto = QString::fromUtf8("Este arquivo PDF é muito grande!!");
        const QString longo = QString::fromUtf8(kPdfMuitoGrande);
        // Limits for each slot: the law slot accepts 4,999,999 bytes and refuses 5,000,000 with
        // the short message; the opinion slot accepts 14,999,999 and refuses 15,000,000 with
        // kPdfMuitoGrande. A small file without a PDF header is refused with kNaoEhPdf.
        QTest::newRow("lei no limite") << "TscfInstituicao" << "LeiPDF" << 4999999 << true << QString();
        QTest::newRow("lei grande") << "TscfInstituicao" << "LeiPDF" << 5000000 << true << curto;
        QTest::newRow("lei não pdf") << "TscfInstituicao" << "LeiPDF" << 2000 << false << QString::fromUtf8(kNaoEhPdf);
        QTest::newRow("parecer no limite") << "TscfPareceres" << "ParecerOSpdf" << 14999999 << true << QString();
        QTest::newRow("parecer grande") << "TscfPareceres" << "ParecerOSpdf" << 15000000 << true << longo;
        QTest::newRow("parecer não pdf") << "TscfPareceres" << "ParecerOSpdf" << 100 << false << QString::fromUtf8(kNaoEhPdf);
    }
    void anexos()
    {
        QFETCH(QString, classe);
        QFETCH(QString, coluna);
        QFETCH(int, tamanho);
        QFETCH(bool, pdf);
        QFETCH(QString, aviso);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        // The slot is preloaded with these bytes so a refusal can be shown to keep the stored
        // file.
        const QByteArray antigo("%PDF-1.4 antigo");
        if (b.contar(QStringLiteral("FROM DadosBalanco WHERE IdPrestacao = %1").arg(id)) == 0)
            QVERIFY(b.exec(QStringLiteral("INSERT INTO DadosBalanco (IdPrestacao) VALUES (%1)").arg(id)));
        const QString tabela = classe == QLatin1String("TscfInstituicao") ? QStringLiteral("DadosCadastrais")
                                                                         : QStringLiteral("DadosBalanco");
        {
            QSqlQuery q(b.db());
            q.prepare(QStringLiteral("UPDATE %1 SET %2 = ?").arg(tabela, coluna));
            q.addBindValue(antigo);
            QVERIFY(q.exec());
        }
        // The header is padded with 'x' to exactly tamanho bytes. The temporary file's name does
        // not end in .pdf, so acceptance rests on the content.
        QByteArray conteudo = (pdf ? QByteArray("%PDF-1.5\n") : QByteArray("PK\3\4 planilha")).leftJustified(tamanho, 'x');
        QTemporaryFile f;
        const QString nome = arquivo(conteudo, f);
        // Replaces the file dialog with one that returns the temporary path; it is reset right
        // after the click.
        DefinirEscolhaArquivo([nome](QWidget *) { return nome; });
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(classe);
        // The attachment box is looked up as "cx" plus the column name, and its btAnexar is
        // clicked.
        auto *caixa = s->findChild<QWidget *>(QStringLiteral("cx") + coluna);
        QVERIFY(caixa);
        caixa->findChild<QPushButton *>(QStringLiteral("btAnexar"))->click();
        DefinirEscolhaArquivo({});
        Sair(s);
        const QByteArray gravado =
            b.valor(QStringLiteral("SELECT %1 FROM %2 WHERE IdPrestacao = %3").arg(coluna, tabela).arg(id)).toByteArray();
        // On success the stored blob has the file's full size. On refusal exactly one warning was
        // raised and the old bytes are still stored.
        if (aviso.isEmpty()) {
            QVERIFY(modais.avisos.isEmpty());
            QCOMPARE(gravado.size(), conteudo.size());
        } else {
            QCOMPARE(modais.avisos, QStringList{aviso});
            QCOMPARE(gravado, antigo);
        }
    }

    // Each slot's own button captions and viewer title; view (and delete,
    // unless the slot offers it always) only with a document in the slot.
    void legendasDosAnexos_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("anexar");
        QTest::addColumn<QString>("ver");
        QTest::addColumn<QString>("excluir");   // empty: no delete button
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("excluirVazio");
        // Each row gives the slot's captions for attach, view and delete (empty when the slot has
        // no delete button), the viewer's title, and whether delete stays enabled with the slot
        // empty.
        QTest::newRow("CEBAS") << "TscfRegistros" << "CebasAssSocpdf" << "Anexar" << "Ver" << QString()
                               << QString::fromUtf8("Certificado CEBAS Assistência Social") << false;
        QTest::newRow("atividades") << "TscfAtividadesLivre" << "AtividadesPDF" << "anexar PDF" << "visualizar PDF"
                                    << "excluir PDF" << QString::fromUtf8("Relatório de Atividades") << false;
        QTest::newRow("balanço") << "TscfInformacoesBalanco" << "BalancoPDF" << "Anexar PDF" << "Visualizar"
                                 << "Excluir" << "Parecer" << true;
        QTest::newRow("termo de abertura") << "TscfInformacoesBalanco" << "LivroAberturaPDF" << "Anexar PDF"
                                           << "Visualizar" << "Excluir" << "Livro Abertura" << true;
        QTest::newRow("parecer") << "TscfPareceres" << "ParecerOCIpdf" << "Anexar PDF" << "Visualizar" << "Excluir"
                                 << "Parecer" << false;
        QTest::newRow("comprovante do CNPJ") << "TscfIdentificacao" << "Cnpj_Pdf" << "Anexar PDF" << "Visualizar"
                                             << "Excluir" << "Parecer" << false;
        QTest::newRow("escritura") << "TscfInstituicao" << "EscrituraPDF" << "Anexar PDF" << "Visualizar" << "Excluir"
                                   << "Escritura" << false;
    }
    void legendasDosAnexos()
    {
        QFETCH(QString, classe);
        QFETCH(QString, coluna);
        QFETCH(QString, anexar);
        QFETCH(QString, ver);
        QFETCH(QString, excluir);
        QFETCH(QString, titulo);
        QFETCH(bool, excluirVazio);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        exemplo(b);
        RespostasModais modais;
        {
            // The sample report has a document in each slot, so view must be enabled. Clicking it
            // must open a visible top-level window named fVisualizadorPdf with the slot's title.
            std::unique_ptr<TCustomZelpaChildForm> s(abrir(classe));
            auto *caixa = s->findChild<QWidget *>(QStringLiteral("ed") + coluna);
            QVERIFY(caixa);
            auto *btAnexar = caixa->findChild<QPushButton *>(QStringLiteral("btAnexar"));
            auto *btVer = caixa->findChild<QPushButton *>(QStringLiteral("btVisualizar"));
            auto *btExcluir = caixa->findChild<QPushButton *>(QStringLiteral("btExcluirAnexo"));
            QCOMPARE(btAnexar->text(), anexar);
            QCOMPARE(btVer->text(), ver);
            QCOMPARE(btExcluir ? btExcluir->text() : QString(), excluir);
            QVERIFY(btVer->isEnabled());
            btVer->click();
            QWidget *janela = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("fVisualizadorPdf") && w->isVisible())
                    janela = w;
            QVERIFY(janela);
            QCOMPARE(janela->windowTitle(), titulo);
            janela->close();
            QVERIFY(modais.avisos.isEmpty());
        }
        // Flushes deferred deletes so the closed viewer and the deleted section are gone before
        // the second report is created.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A fresh empty report with bare DadosOutros and DadosBalanco rows. View must then be
        // disabled, and a delete button, where the slot has one, is enabled only as excluirVazio
        // says.
        nova(b);
        for (const char *t : {"DadosOutros", "DadosBalanco"})
            if (b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(QString::fromLatin1(t)).arg(id)) == 0)
                QVERIFY(b.exec(QStringLiteral("INSERT INTO %1 (IdPrestacao) VALUES (%2)").arg(QString::fromLatin1(t)).arg(id)));
        std::unique_ptr<TCustomZelpaChildForm> s(abrir(classe));
        auto *caixa = s->findChild<QWidget *>(QStringLiteral("ed") + coluna);
        QVERIFY(!caixa->findChild<QPushButton *>(QStringLiteral("btVisualizar"))->isEnabled());
        if (auto *btExcluir = caixa->findChild<QPushButton *>(QStringLiteral("btExcluirAnexo")))
            QCOMPARE(btExcluir->isEnabled(), excluirVazio);
    }

    // Deleting a founder asks about the name.
    void excluirInstituidor()
    {
        // With a queued yes, deleting the only founder must ask exactly this question. After Sair
        // the table is empty, so the removal is written with the section.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        QVERIFY(b.exec(QStringLiteral("INSERT INTO DadosInstituidores (IdPrestacao, Nome) VALUES (%1, 'JOSÉ DA SILVA')").arg(id)));
        RespostasModais modais;
        modais.respostas = {true};
        auto *s = static_cast<TscfInstituicao *>(abrir(QStringLiteral("TscfInstituicao")));
        s->GradeInstituidores()->IrParaLinha(0);
        s->GradeInstituidores()->ExcluirRegistro();
        QCOMPARE(modais.perguntas, QStringList{QString::fromUtf8("Deseja realmente excluir este nome?")});
        Sair(s);
        QCOMPARE(b.contar(QStringLiteral("FROM DadosInstituidores")), 0);
    }

    // Answering "Não" offers to delete the actions only when the first one
    // has a process number; refusing keeps them.
    void respostaNaoAcoes_data()
    {
        // The question appears only when the first action's process is non-blank: a number asks,
        // while blanks or NULL do not.
        QTest::addColumn<QString>("processo");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("com processo") << "0001/2020" << true;
        QTest::newRow("processo em branco") << "   " << false;
        QTest::newRow("sem processo") << QString() << false;
    }
    void respostaNaoAcoes()
    {
        QFETCH(QString, processo);
        QFETCH(bool, pergunta);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET TemAcoesJudiciais = 1")));
        QSqlQuery q(b.db());
        q.prepare(QStringLiteral("INSERT INTO OutrasAcoesJudiciais (IdPrestacao, Processo, Valor) VALUES (?, ?, 10)"));
        q.addBindValue(id);
        // QString() is bound as NULL and "   " is stored as blanks, so the two rows without a
        // question test different stored values.
        q.addBindValue(processo.isNull() ? QVariant() : QVariant(processo));
        QVERIFY(q.exec());
        RespostasModais modais;
        auto *s = abrir(QStringLiteral("TscfAcoesJudiciais"));
        // Combo index 1 is the "Não" answer, stored as 2. No answers are queued in modais, and the
        // single action row must still be there at the end in every row.
        Escolher(s, QStringLiteral("TemAcoesJudiciais"), 1);
        QCOMPARE(!modais.perguntas.isEmpty(), pergunta);
        Sair(s);
        QCOMPARE(b.contar(QStringLiteral("FROM OutrasAcoesJudiciais")), 1);
        QCOMPARE(b.valor(QStringLiteral("SELECT TemAcoesJudiciais FROM DadosCadastrais")).toInt(), 2);
    }

    // A lawsuit list pastes through the paste window, in the table's column
    // order (nature, situation, risk, amount, state, court, process, date);
    // the risk is taken by its text or number.
    void colarAcoes()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET TemAcoesJudiciais = 1")));
        RespostasModais modais;
        auto *s = qobject_cast<TSecaoLista *>(abrir(QStringLiteral("TscfAcoesJudiciais")));
        QVERIFY(s);
        // Two tab-separated lines in the order of the grid's columns. The risk is given once as
        // text ("2 - Possível") and once as a bare number.
        QApplication::clipboard()->setText(
            QStringLiteral("Trabalhista\tEm curso\t2 - Possível\t12.500,00\tRJ\t1ª VARA\t0001/2023\t10/03/2023\n"
                           "Cível\tEncerrada\t3\t(1.000,00)\tSP\t2ª VARA\t0002/2023\t11/04/2023\n"));
        QStringList titulos;
        // The paste window is modal, so the click below blocks until it closes. The timer fires
        // every 5 ms inside that modal loop. It ignores any modal widget other than TfColar,
        // records the header titles, then clicks the button that pastes all rows.
        QTimer responder;
        QObject::connect(&responder, &QTimer::timeout, [&] {
            QWidget *j = QApplication::activeModalWidget();
            if (!j || !j->isVisible() || j->objectName() != QLatin1String("TfColar"))
                return;
            auto *grade = j->findChild<QTableView *>(QStringLiteral("grdColar"));
            for (int c = 0; c < grade->model()->columnCount(); ++c)
                titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
            j->findChild<QPushButton *>(QStringLiteral("btColarTodos"))->click();
        });
        responder.start(5);
        s->Grade()->BotaoColar()->click();
        responder.stop();
        Sair(s);
        // Eight columns, from "Natureza da Ação" to "Data autuação".
        QCOMPARE(titulos.size(), 8);
        QCOMPARE(titulos.first(), QStringLiteral("Natureza da Ação"));
        QCOMPARE(titulos.last(), QStringLiteral("Data autuação"));
        QCOMPARE(modais.avisos, QStringList());
        QCOMPARE(b.contar(QStringLiteral("FROM OutrasAcoesJudiciais")), 2);
        // Worked numbers: the risks 2 and 3 add up to 5. The amounts 12.500,00 and (1.000,00) are
        // read as 12500 and -1000, so the parentheses mean a negative amount, and they add up to
        // 11500. The day/month/year date is stored as year-month-day.
        QCOMPARE(b.valor(QStringLiteral("SELECT SUM(Risco) FROM OutrasAcoesJudiciais")).toInt(), 5);
        QCOMPARE(b.valor(QStringLiteral("SELECT SUM(Valor) FROM OutrasAcoesJudiciais")).toDouble(), 11500.0);
        QCOMPARE(b.valor(QStringLiteral("SELECT Data_Autuacao FROM OutrasAcoesJudiciais WHERE Uf = 'SP'")).toString(),
                 QStringLiteral("2023-04-11"));
    }

    // The governance entry follows the open report's base year.
    void governancaNoIndice_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<bool>("presente");
        QTest::newRow("2018") << 2018 << false;
        QTest::newRow("2019") << 2019 << true;
    }
    void governancaNoIndice()
    {
        QFETCH(int, ano);
        QFETCH(bool, presente);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        exemplo(b, ano);
        QStringList classes;
        // Index conditions come from the current report and the configured state. The governance
        // entry is absent for 2018 and present from 2019, while the bodies entry is present in
        // both years.
        for (const EntradaIndice &e : LerEntradasIndice(GerarLinhasIndice(CondicoesIndice::De(Prestacao(), Dados().IdUFEstado))))
            classes << e.Classe;
        QCOMPARE(classes.contains(QStringLiteral("TscfGovernanca")), presente);
        QVERIFY(classes.contains(QStringLiteral("TscfInformacoesOrgaos")));
    }

    // The auditors' opinions offered depend on the configured state.
    void opinioesPorEstado_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QStringList>("opinioes");
        const QStringList comuns = {QStringLiteral("Sem ressalva"), QStringLiteral("Com Ressalva"),
                                    QStringLiteral("Adverso"),
                                    QString::fromUtf8("Com abstenção de opinião, por limitação na extensão"),
                                    QString::fromUtf8("Com abstenção de opinião, por incertezas")};
        QTest::newRow("RS") << "RS" << comuns;
        QTest::newRow("RJ") << "RJ" << QStringList{QString::fromUtf8("Em tramitação")} + comuns;
    }
    void opinioesPorEstado()
    {
        QFETCH(QString, estado);
        QFETCH(QStringList, opinioes);
        // BancoTeste takes the state abbreviation as its configured state.
        BancoTeste b(estado);
        VERIFICAR_BANCO(b);
        nova(b);
        std::unique_ptr<TCustomZelpaChildForm> s(abrir(QStringLiteral("TscfPareceres")));
        auto *c = s->findChild<QComboBox *>(QStringLiteral("edParecerAEAprovacao"));
        QVERIFY(c);
        QStringList oferecidas;
        // Blank items are skipped, so only the offered opinions are compared, in order. RJ puts
        // "Em tramitação" before the five options shared with RS.
        for (int i = 0; i < c->count(); ++i)
            if (!c->itemText(i).isEmpty())
                oferecidas << c->itemText(i);
        QCOMPARE(oferecidas, opinioes);
        // The bodies' opinions never offer "Em tramitação".
        QCOMPARE(s->findChild<QComboBox *>(QStringLiteral("edParecerOSAprovacao"))->findText(QString::fromUtf8("Em tramitação")), -1);
    }

    // The state's activities report keeps its formatting through a save.
    void relatorioEstadualRtf()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        // SedeUF '35' is the code that shows the state report box (see regras). A bare DadosOutros
        // row is inserted so the text has a row to be stored in.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '35'")));
        if (b.contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = %1").arg(id)) == 0)
            QVERIFY(b.exec(QStringLiteral("INSERT INTO DadosOutros (IdPrestacao) VALUES (%1)").arg(id)));
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(QStringLiteral("TscfAtividadesLivre"));
        auto *caixa = s->findChild<QWidget *>(QStringLiteral("edAtividadesObservacao"));
        QVERIFY(caixa && !caixa->isHidden());
        auto *texto = caixa->findChild<QTextEdit *>();
        texto->setFocus();
        // Typed plain, then bold switched on, then more text typed, then the paragraph centered.
        // After Sair the stored bytes must be RTF.
        Digitar(texto, QString::fromUtf8("Ações em São Paulo: "));
        caixa->findChild<QToolButton *>(QStringLiteral("btNegrito"))->click();
        Digitar(texto, QStringLiteral("oficinas"));
        caixa->findChild<QToolButton *>(QStringLiteral("btCentro"))->click();
        QVERIFY(s->HaAlteracoes());
        Sair(s);
        QVERIFY(modais.avisos.isEmpty());
        const QByteArray gravado =
            b.valor(QStringLiteral("SELECT AtividadesObservacao FROM DadosOutros WHERE IdPrestacao = %1").arg(id)).toByteArray();
        QVERIFY(EhRtf(gravado));
        s = abrir(QStringLiteral("TscfAtividadesLivre"));
        texto = s->findChild<QWidget *>(QStringLiteral("edAtividadesObservacao"))->findChild<QTextEdit *>();
        QCOMPARE(texto->toPlainText(), QString::fromUtf8("Ações em São Paulo: oficinas"));
        QTextCursor c(texto->document());
        // Worked positions in "Ações em São Paulo: oficinas" (28 characters): position 3 reads the
        // format of the "õ", which must not be bold, and position 26 falls inside "oficinas",
        // which must be bold. The first block must be centered, and loading must not mark the
        // section changed.
        c.setPosition(3);
        QVERIFY(c.charFormat().fontWeight() < QFont::Bold);
        c.setPosition(texto->toPlainText().size() - 2);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(texto->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(!s->HaAlteracoes());
        delete s;
    }

    // The presentation pages show the configured state's texts, whatever the report.
    void textosDoEstado_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("nomeDoEstado");
        QTest::newRow("apresentação RJ") << "TscfApresentacao" << "APRESENTACAO" << "RJ" << true;
        QTest::newRow("apresentação SP") << "TscfApresentacao" << "APRESENTACAO" << "SP" << true;
        QTest::newRow("entrega RJ") << "TscfManuaEstado" << "MANUAL_ESTADO" << "RJ" << true;
        QTest::newRow("entrega SP") << "TscfManuaEstado" << "MANUAL_ESTADO" << "SP" << true;
        QTest::newRow("ano-base SP") << "TscfAnoBasePrestContas" << "ANO_BASE" << "SP" << false;
    }
    void textosDoEstado()
    {
        QFETCH(QString, classe);
        QFETCH(QString, coluna);
        QFETCH(QString, estado);
        QFETCH(bool, nomeDoEstado);
        BancoTeste b(estado);
        VERIFICAR_BANCO(b);
        nova(b);
        QSqlQuery q(b.db());
        // The column name is formatted into the SQL and the state abbreviation is bound. The
        // second selected column is the state's full name.
        q.prepare(QStringLiteral("SELECT %1, UF FROM UF WHERE Sigla = ?").arg(coluna));
        q.addBindValue(estado);
        QVERIFY(q.exec() && q.next());
        const QByteArray guardado = q.value(0).toByteArray();
        QTextDocument esperado;
        // The stored page text may be RTF or plain UTF-8. The expected plain text is built the
        // same way the section would show it.
        if (EhRtf(guardado))
            LerRtf(guardado, &esperado);
        else
            esperado.setPlainText(QString::fromUtf8(guardado));
        std::unique_ptr<TCustomZelpaChildForm> s(abrir(classe));
        auto *pagina = qobject_cast<TSecaoInformativa *>(s.get());
        QVERIFY(pagina);
        QVERIFY(!esperado.toPlainText().trimmed().isEmpty());
        // The page must show that text read-only and contain the state's full name on the
        // presentation and delivery pages but not on the base-year page. Loading must not mark it
        // changed.
        QCOMPARE(pagina->Texto()->toPlainText(), esperado.toPlainText());
        QVERIFY(pagina->Texto()->isReadOnly());
        QCOMPARE(pagina->Texto()->toPlainText().contains(q.value(1).toString()), nomeDoEstado);
        QVERIFY(!s->HaAlteracoes());
    }

    // Every index entry of these sections opens on the sample report through
    // the main window, as "--abrir ID --tela LEGENDA" does, without a single
    // warning from the toolkit (what the program would write to stderr).
    void abrirPeloIndice()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        exemplo(b, 2023);
        // Keeps only index entries whose created class is one of kClasses; at least 19 titles are
        // expected.
        const QSet<QString> nossas(std::begin(kClasses), std::end(kClasses));
        QStringList titulos;
        for (const EntradaIndice &e : LerEntradasIndice(LinhasIndiceCompleto()))
            if (nossas.contains(ClasseCriada(e.Classe)))
                titulos << e.Texto();
        QVERIFY(titulos.size() >= 19);
        // Static because the handler lambda captures nothing, which lets it convert to the
        // QtMessageHandler function pointer. It is cleared first because it outlives each run.
        static QStringList mensagens;
        mensagens.clear();
        const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            // The offscreen platform's own notice is no message of the program.
            if (!m.contains(QLatin1String("propagateSizeHints")))
                mensagens << m;
        });
        RespostasModais modais;
        {
            // The main window opens each title for the sample report and must select that same
            // entry in its index tree.
            TfMain janela;
            janela.show();
            for (const QString &t : std::as_const(titulos)) {
                QString erro;
                QVERIFY2(janela.AbrirEntrada(id, t, &erro), qPrintable(t + QStringLiteral(": ") + erro));
                QCoreApplication::processEvents();
                QCOMPARE(janela.tvIndice->currentItem()->text(0), t);
            }
        }
        // The window's scope closes first and deferred deletes are flushed before the old handler
        // is restored, so messages raised while widgets are destroyed are also caught.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qInstallMessageHandler(anterior);
        QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.join(u'\n')));
        QVERIFY2(modais.avisos.isEmpty(), qPrintable(modais.avisos.join(u'|')));
    }

    // A certificate goes with its ticked CEBAS area only.
    void certificadoDesmarcado()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        // Stores a small blob in the health certificate slot with the health area ticked, so the
        // attachment box starts visible.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET CertificadoFilantropia = 1, CFSaude = 1, "
                                      "CebasSaudePdf = X'255044462D31'")));
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(QStringLiteral("TscfRegistros"));
        QVERIFY(visivel(s, QStringLiteral("cxCebasSaudePdf")));
        // Unticking the area hides the box. After Sair the area is stored as 2 and the certificate
        // column is NULL.
        s->findChild<QCheckBox *>(QStringLiteral("edCFSaude"))->click();
        QVERIFY(!visivel(s, QStringLiteral("cxCebasSaudePdf")));
        Sair(s);
        QCOMPARE(b.valor(QStringLiteral("SELECT CFSaude FROM DadosCadastrais")).toInt(), 2);
        QVERIFY(b.valor(QStringLiteral("SELECT CebasSaudePdf FROM DadosCadastrais")).isNull());
    }

    // Secondary areas: one row per area, written with the section.
    void areas()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        RespostasModais modais;
        auto *s = static_cast<TscfFinalidade *>(abrir(QStringLiteral("TscfFinalidade")));
        // AdicionarArea returns false for an area already chosen, so two adds give two chosen
        // rows. They are written as two ContasAreas rows after Sair.
        QVERIFY(s->lbTodas->count() > 3);
        const QString area = s->lbTodas->item(1)->data(Qt::UserRole).toString();
        QVERIFY(s->AdicionarArea(area));
        QVERIFY(!s->AdicionarArea(area));
        QVERIFY(s->AdicionarArea(s->lbTodas->item(2)->data(Qt::UserRole).toString()));
        QCOMPARE(s->lbEscolhidas->count(), 2);
        QVERIFY(s->HaAlteracoes());
        Sair(s);
        QCOMPARE(b.contar(QStringLiteral("FROM ContasAreas WHERE IdPrestacao = %1").arg(id)), 2);
        s = static_cast<TscfFinalidade *>(abrir(QStringLiteral("TscfFinalidade")));
        QCOMPARE(s->lbEscolhidas->count(), 2);
        s->lbEscolhidas->setCurrentRow(0);
        // Removing chosen row 0 (the area from item 1) leaves the one from item 2. The expected id
        // is the third idConta in order, which means lbTodas lists areas in idConta order.
        s->RemoverArea();
        Sair(s);
        QCOMPARE(b.valor(QStringLiteral("SELECT IdArea FROM ContasAreas")).toString(),
                 b.valor(QStringLiteral("SELECT idConta FROM PlanoAreas ORDER BY idConta LIMIT 1 OFFSET 2")).toString());
    }

    // Moving the only defendant action to the plaintiff list.
    void transferirAcao()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        nova(b);
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET TemAcoesJudiciais = 1")));
        // DadosOutros2 is emptied so the move has to create that report row itself.
        QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosOutros2")));
        QVERIFY(b.exec(QStringLiteral("INSERT INTO OutrasAcoesJudiciais (IdPrestacao, Processo, Vara, Natureza, Valor, Risco) "
                                      "VALUES (%1, '0001/2020', '1ª VARA', 'Cobrança indevida', 1500.5, 3)").arg(id)));
        RespostasModais modais;
        auto *s = static_cast<TscfAcoesJudiciais *>(abrir(QStringLiteral("TscfAcoesJudiciais")));
        ModeloGrade *m = s->Grade()->Modelo();
        // The grid shows the row number in column 0, risk 3 as "Ausente" in column 2, and only
        // "Cobrança" from the nature in column 6.
        QCOMPARE(m->Texto(0, 0), QStringLiteral("1"));
        QCOMPARE(m->Texto(0, 2), QStringLiteral("Ausente"));
        QCOMPARE(m->Texto(0, 6), QStringLiteral("Cobrança"));
        s->Grade()->IrParaLinha(0);
        // After the move the defendant list is empty. The database is read after a plain delete
        // without Sair: the row is gone from the first table, and nature and amount are kept in
        // the second.
        QVERIFY(s->Transferir());
        QCOMPARE(s->Linhas()->Linhas(), 0);
        delete s;
        QCOMPARE(b.contar(QStringLiteral("FROM OutrasAcoesJudiciais")), 0);
        QCOMPARE(b.valor(QStringLiteral("SELECT Natureza FROM OutrasAcoesJudiciais2")).toString(), QStringLiteral("Cobrança indevida"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Valor FROM OutrasAcoesJudiciais2")).toDouble(), 1500.5);
        // The plaintiff answer is set to 1 in the new DadosOutros2 row, and the defendant answer
        // stays 1.
        QCOMPARE(b.valor(QStringLiteral("SELECT TemAcoesJudiciais2 FROM DadosOutros2 WHERE IdPrestacao = %1").arg(id)).toInt(), 1);
        QCOMPARE(b.valor(QStringLiteral("SELECT TemAcoesJudiciais FROM DadosCadastrais")).toInt(), 1);
        // The plaintiff section lists the moved action, and its button offers the move back.
        auto *s2 = static_cast<TscfAcoesJudiciais *>(abrir(QStringLiteral("TscfAcoesJudiciais2")));
        QCOMPARE(s2->Linhas()->Linhas(), 1);
        QCOMPARE(s2->btTransferir->text(), QString::fromUtf8("Transferir para Ações-Réu"));
        delete s2;
    }
};

// Creates the application object and runs every private slot in order, including the data-driven
// rows. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstGestao)
#include "tst_gestao.moc"
