#pragma once
// The pendency list of a verification: rows in the order the rules add them,
// each text cut to its width when added.

#include <QList>
#include <QString>

#include <functional>

// Widths of the four texts of a pendency.
inline constexpr int kLarguraTipo = 30;
inline constexpr int kLarguraCampo = 50;
inline constexpr int kLarguraMensagem = 60;
inline constexpr int kLarguraProblema = 5;

// The two kinds of pendency. An "Erro" blocks delivery; an "Aviso" does not.
inline const QString kErro = QStringLiteral("Erro");
inline const QString kAviso = QStringLiteral("Aviso");

// One thing the verification found.
struct Pendencia {
    QString Tipo;        // where (30 characters)
    QString Campo;       // item (50)
    QString Mensagem;    // what is wrong (60)
    QString Problema;    // "Erro" or "Aviso"
    // Where it came from (never printed): the rule's identifier and, for a
    // rule over every row of a list, the row's position in it (from 0) and
    // its account code when the list is of statement accounts.
    QString IdRegra;
    int LinhaLista = -1;
    QString Conta;
};

class ListaPendencias
{
public:
    // Appends one row, each text cut to its width, then calls `aoAdicionar`
    // (the window shows the row and lets the interface breathe).
    void Adicionar(const QString &tipo, const QString &campo, const QString &mensagem,
                   const QString &problema);
    void Limpar() { itens_.clear(); }
    // The rule (and list row) the next rows come from, stamped on them.
    void DefinirOrigem(const QString &idRegra, int linhaLista = -1, const QString &conta = {})
    {
        idRegra_ = idRegra;
        linhaLista_ = linhaLista;
        conta_ = conta;
    }

    const QList<Pendencia> &Itens() const { return itens_; }
    qsizetype Tamanho() const { return itens_.size(); }
    bool Vazia() const { return itens_.isEmpty(); }
    bool TemErro() const;

    // Called after every row added (may be empty).
    std::function<void(const Pendencia &)> aoAdicionar;

private:
    QList<Pendencia> itens_;
    QString idRegra_;
    int linhaLista_ = -1;
    QString conta_;
};
