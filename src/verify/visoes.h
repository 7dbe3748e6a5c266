#pragma once
// The read-only data views that verification and the data print read: each
// view is a statement over the working database, opened for one report into
// memory, with calculated fields. Rules read rows by column name, without
// regard to letter case:
//
//     const Linha &c = d.Visao("qDadosCadastrais").Primeira();
//     if (Curto(c.Texto("NomeEntidade"))) ...
//     for (const Linha &m : d.Visao("qDadosMembros")) ... m.Texto("Nome") ...
//
// A view that returned no row is open and empty: its Primeira() is a row
// whose every field is null. Naming a column a view does not have throws
// ErroVerificacao (a misspelt name must not read as "not informed").

#include <QAnyStringView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// A failure that stops a verification: the message is shown to the user.
struct ErroVerificacao {
    QString mensagem;
};

class Visao;

class Linha
{
public:
    Linha() = default;

    bool Existe() const { return !valores_.isEmpty(); }   // false for a view's empty row
    bool Nulo(QAnyStringView coluna) const;                // the field holds no value
    QVariant Bruto(QAnyStringView coluna) const;          // as stored (dates as QDate)
    // The field as text the way the data layer renders it: null -> "",
    // dates "dd/mm/yyyy", numbers with a decimal comma ("12,5"), integers plain.
    QString Texto(QAnyStringView coluna) const;
    double Valor(QAnyStringView coluna) const;             // null or not a number -> 0
    qint64 Inteiro(QAnyStringView coluna) const;           // null or not a number -> 0
    QDate Data(QAnyStringView coluna) const;               // null -> invalid date
    qint64 Centavos(QAnyStringView coluna) const;          // Valor x 100, half to even

    // By position (see Visao::Coluna), for hot loops.
    const QVariant &Bruto(int coluna) const;

private:
    friend class Visao;
    friend class DadosTabelas;
    int indice(QAnyStringView coluna) const;
    const Visao *visao_ = nullptr;
    QList<QVariant> valores_;
};

// Rendering shared with Linha::Texto.
QString TextoDoValor(const QVariant &valor);

class Visao
{
public:
    QString Nome() const { return nome_; }
    const QStringList &Colunas() const { return colunas_; }
    int Coluna(QAnyStringView nome) const;                 // -1 when absent

    qsizetype Tamanho() const { return linhas_.size(); }
    bool Vazia() const { return linhas_.isEmpty(); }
    const QList<Linha> &Linhas() const { return linhas_; }
    const Linha &operator[](qsizetype i) const { return linhas_[i]; }
    QList<Linha>::const_iterator begin() const { return linhas_.cbegin(); }
    QList<Linha>::const_iterator end() const { return linhas_.cend(); }
    // The first row, or the empty row when the view returned none.
    const Linha &Primeira() const { return linhas_.isEmpty() ? vazia_ : linhas_.constFirst(); }

    // The first row whose field's text (Linha::Texto) equals `valor` exactly,
    // or nullptr. Backed by an index built on first use.
    const Linha *Procurar(QAnyStringView coluna, const QString &valor) const;

    // Building (used by DadosTabelas and by tests that need a view by hand).
    void Definir(const QString &nome, const QStringList &colunas);
    int AcrescentarColuna(const QString &nome);            // a calculated field; its position
    void AcrescentarLinha(QList<QVariant> valores);
    Linha &LinhaEditavel(qsizetype i) { return linhas_[i]; }
    void DefinirValor(Linha &linha, int coluna, const QVariant &valor);

private:
    QString nome_;
    QStringList colunas_;
    QHash<QString, int> posicao_;       // upper-cased name -> position (first one wins)
    QList<Linha> linhas_;
    Linha vazia_;
    mutable QHash<int, QHash<QString, int>> indices_;
};

// Parameters chosen from the base year.
int AnoEspelhoDipj(int anoBase);          // tax-return mirror plan year
int AnoNaturezaJuridica(int anoBase);     // legal-nature codes
int AnoCnae(int anoBase);                 // activity codes
// An activity code with its separators for the codes of a base year
// ("9430800" -> "9430-8/00" from 2006; "85316" -> "85.31-6" before 2004).
QString FormatarCnae(const QString &codigo, int anoBase);

// Every view of one report plus the reference views, opened in one
// operation. Reference views (municipalities, states, areas, activity codes,
// legal natures) are kept between openings and re-read only when the
// database or the year they need changes.
class DadosTabelas
{
public:
    // Opens every view for a report, in one read transaction. `passo` is
    // called after each step (the wait window advances).
    bool AbrirConsultas(QSqlDatabase db, int idPrestacao, QString *erro,
                        const std::function<void()> &passo = {});
    void Fechar();

    int IdPrestacao() const { return idPrestacao_; }
    int Ano() const { return ano_; }                      // base year of the report

    // A view by name ("qDadosCadastrais"); throws ErroVerificacao when unknown.
    const ::Visao &Visao(QAnyStringView nome) const;
    bool TemVisao(QAnyStringView nome) const;
    // Values copied into the report context when the views open.
    int TemVoluntarios() const;
    int Classificacao() const;
    int NumeroEmpregados() const;

    // Names of every view, in opening order.
    static QStringList NomesVisoes();
    // Progress steps of one opening.
    static int TotalPassos();

private:
    friend struct AberturaVisoes;
    int idPrestacao_ = -1;
    int ano_ = 0;
    QString banco_;                                       // connection + file of the reference views
    QHash<QString, std::shared_ptr<::Visao>> visoes_;     // by upper-cased name
    QHash<QString, int> anoReferencia_;                   // year a reference view was read with
};
