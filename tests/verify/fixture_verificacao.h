#pragma once
// A small report to verify, for the rule tests.
//
//     FixtureVerificacao f;                       // a member of the test class (or one
//                                                 // created in initTestCase); check it
//                                                 // there with VERIFICAR_FIXTURE(f)
//     f.NovaPrestacao(2015);                      // a fresh report, as created by the program
//     f.Definir("DadosCadastrais", {{"ClassificacaoSociedade", 1}});
//     f.Inserir("DadosMembros", {{"Nome", "MARIA"}, {"Cpf", "111.111.111-11"}});
//     f.Conta("01.", 1000.0);
//     QCOMPARE(f.Rodar({"V-A01"}), QStringList{"Cadastro|Classificação|Não selecionada|Erro"});
//
// Rodar opens the views for the report and runs the given rules (the whole
// catalogue when none is named), returning each pendency as
// "Tipo|Campo|Mensagem|Problema". The configured state is RJ (IDUF "33")
// unless the constructor says otherwise. Rodar does not recompute the
// statement totals (the whole verification does): the amounts set with Conta
// are what the rules read.

#include "../apoio/banco_teste.h"

#include "store/banco.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "verify/regras.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

struct FixtureVerificacao {
    BancoTeste banco;
    int id = -1;
    QString erro;
    DadosTabelas dados;

    explicit FixtureVerificacao(const QString &estado = QStringLiteral("RJ")) : banco(estado) {}

    bool ok() const { return banco.ok; }
    QSqlDatabase db() const { return banco.db(); }

    // A new report of a base year, with the rows the program creates; it
    // becomes the one Definir/Inserir/Conta/Rodar work on.
    int NovaPrestacao(int ano)
    {
        id = CriarPrestacao(db(), ano, &erro);
        if (id < 0)
            qWarning("%s", qPrintable(erro));
        return id;
    }

    // Sets columns of the report's row of a single-row table (DadosCadastrais,
    // DadosOutros, DadosOutros2, DadosOrgaosGestao, DadosBalanco) or of the
    // catalogue row (Prestacoes). Values go through the same normalisation as
    // the program's writes (empty text -> NULL, dates as ISO text).
    bool Definir(const QString &tabela, const QVariantMap &valores)
    {
        const Tabela &t = Esquema::Obter(tabela);
        QStringList sets;
        QVariantMap p;
        int i = 0;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it, ++i) {
            const Coluna *c = t.coluna(it.key());
            if (!c) {
                qWarning("coluna desconhecida %s.%s", qPrintable(tabela), qPrintable(it.key()));
                return false;
            }
            sets.append(QStringLiteral("%1 = :v%2").arg(c->nome).arg(i));
            p.insert(QStringLiteral("v%1").arg(i), ValorParaGravar(*c, it.value()));
        }
        p.insert(QStringLiteral("IdPrestacao"), id);
        const bool r = Executar(db(), QStringLiteral("UPDATE %1 SET %2 WHERE IdPrestacao = :IdPrestacao")
                                          .arg(t.nome, sets.join(QLatin1String(", "))),
                                p, &erro);
        if (!r)
            qWarning("%s", qPrintable(erro));
        return r;
    }

    // Adds a row to a list table of the report (IdPrestacao is filled in);
    // returns its row key, or -1.
    qint64 Inserir(const QString &tabela, QVariantMap valores)
    {
        valores.insert(QStringLiteral("IdPrestacao"), id);
        qint64 chave = -1;
        if (!InserirLinha(db(), Esquema::Obter(tabela), valores, &chave, &erro)) {
            qWarning("%s", qPrintable(erro));
            return -1;
        }
        return chave;
    }

    // Sets the amount (and, when given, the composition text) of one of the
    // report's statement accounts.
    bool Conta(const QString &idConta, double valor, const QVariant &nota = {})
    {
        QVariantMap p{{QStringLiteral("v"), valor}, {QStringLiteral("c"), idConta},
                      {QStringLiteral("IdPrestacao"), id}};
        QString sql = QStringLiteral("UPDATE ContasDemonstrativos SET Valor = :v");
        if (nota.isValid()) {
            sql += QStringLiteral(", NotaExplicativa = :n");
            p.insert(QStringLiteral("n"), nota.toString().isEmpty() ? QVariant() : nota);
        }
        sql += QStringLiteral(" WHERE IdPrestacao = :IdPrestacao AND IdConta = :c");
        QSqlQuery q(db());
        if (!Executar(q, sql, p, &erro))
            return false;
        if (q.numRowsAffected() != 1) {
            qWarning("conta %s não existe nesta prestação", qPrintable(idConta));
            return false;
        }
        return true;
    }

    // Opens the views for the report (no rule runs).
    bool Abrir()
    {
        if (!dados.AbrirConsultas(db(), id, &erro)) {
            qWarning("%s", qPrintable(erro));
            return false;
        }
        return true;
    }

    // Opens the views and runs the named rules (all when `ids` is empty);
    // the pendencies as "Tipo|Campo|Mensagem|Problema". A rule that stops
    // the verification gives one line "ERRO: <message>".
    QStringList Rodar(const QStringList &ids = {})
    {
        if (!Abrir())
            return {QStringLiteral("ERRO: ") + erro};
        ListaPendencias lista;
        Verificacao v(dados, lista, Dados().IdUFEstado);
        QStringList r;
        try {
            ExecutarRegras(v, ids.isEmpty() ? Catalogo() : RegrasDoCatalogo(ids));
        } catch (const ErroVerificacao &e) {
            r = Linhas(lista.Itens());
            r.append(QStringLiteral("ERRO: ") + e.mensagem);
            return r;
        }
        return Linhas(lista.Itens());
    }

    static QStringList Linhas(const QList<Pendencia> &pendencias)
    {
        QStringList r;
        for (const Pendencia &p : pendencias)
            r.append(p.Tipo + QLatin1Char('|') + p.Campo + QLatin1Char('|') + p.Mensagem + QLatin1Char('|')
                     + p.Problema);
        return r;
    }
};

#define VERIFICAR_FIXTURE(f) QVERIFY2((f).ok(), qPrintable((f).banco.erro))
