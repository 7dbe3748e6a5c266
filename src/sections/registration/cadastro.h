#pragma once
// The registration sections: who the organisation is, its seat and other
// addresses, its legal representative, its associative membership, its
// character and its statutes. Each edits, for the open report, columns of a
// report table keyed by IdPrestacao through the section framework's cached
// edit; nothing is written before the user types and the section saves.

#include "app/declaracao.h"

class QLabel;

// Base of the family: the framework's single-row form.
using TSecaoCadastro = TSecaoFormulario;

// " 1.0. ;Cadastro"
class TscfCadastro : public TSecaoCadastro
{
    Q_OBJECT
public:
    explicit TscfCadastro(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;

private:
    void aoAlterar(const QString &campo, const QVariant &valor);
    void naturezaMudou();
    void classificacaoPrivadaMudou();
    void sedeMudou();
    bool eventFilter(QObject *alvo, QEvent *ev) override;
};

inline constexpr const char *kFalhaDadosCadastrais = "Falha ao abrir a tabela de dados cadastrais";

// " 1.1. ;Endereço Principal neste Estado"
class TscfEnderecoPrincipalUF : public TSecaoCadastro
{
    Q_OBJECT
public:
    explicit TscfEnderecoPrincipalUF(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    QLabel *lbMensagem = nullptr;
};

// " 1.2. ;Outros Endereços": a list of address rows under two questions.
class TscfOutrosEnderecos : public TCustomZelpaChildForm
{
    Q_OBJECT
public:
    explicit TscfOutrosEnderecos(QWidget *parent = nullptr);
    void AbrirDados(int idPrestacao) override;
    void GravarDados() override;

    TabelaCache *Enderecos() const { return enderecos_; }
    TabelaCache *Respostas() const { return respostas_; }
    FormularioCampos *Perguntas() const { return perguntas_; }
    GradeLista *Lista() const { return lista_; }
    QLabel *lbLinkObservacoes = nullptr;

private:
    void mostrarLista();

    TabelaCache *enderecos_;
    TabelaCache *respostas_;
    FormularioCampos *perguntas_;
    GradeLista *lista_;
};

// " 1.5. ;Quadro Associativo"
class TscfQuadroAssociativo : public TSecaoCadastro
{
    Q_OBJECT
public:
    explicit TscfQuadroAssociativo(QWidget *parent = nullptr);
};

// " 1.7. ;Estatuto e Regimento Interno"
class TscfEstatutosRegimento : public TSecaoCadastro
{
    Q_OBJECT
public:
    explicit TscfEstatutosRegimento(QWidget *parent = nullptr);
};

// " 1.A. ;Representante Legal da Organização"
class TscfRepresentanteLegal : public TSecaoCadastro
{
    Q_OBJECT
public:
    explicit TscfRepresentanteLegal(QWidget *parent = nullptr);
};

// The organisation's character (reached by its class name only).
class TscfCaracteristica : public TSecaoCadastro
{
    Q_OBJECT
public:
    explicit TscfCaracteristica(QWidget *parent = nullptr);
    void GravarDados() override;
};
