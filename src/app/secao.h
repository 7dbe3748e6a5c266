#pragma once
// The section framework's contract: the base class of every section shown in
// the main window's section host, and the registry of section classes by the
// class names the report index uses.

#include <QString>
#include <QWidget>

#include <functional>

// Base of every section (a panel filling the section host).
class TCustomZelpaChildForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomZelpaChildForm(QWidget *parent = nullptr);
    ~TCustomZelpaChildForm() override;

    // The five virtual operations, in this order.
    virtual bool HaAlteracoes();
    virtual void AbrirDados(int idPrestacao);
    virtual void GravarDados();
    virtual void CancelarDados();
    virtual void FecharTela();        // writes pending changes, then destroys the section

    // The header buttons (also the main window's "Salvar alterações" and
    // "Cancelar alterações" while this section is shown).
    void Gravar();
    void Cancelar();

    QString Titulo() const;

Q_SIGNALS:
    void alteracoesMudaram(bool haAlteracoes);
    // Something the report index depends on changed (classification, seat state...).
    void reconstruirIndice();
};

// Section classes by name ("TscfCadastro"). Sections register themselves
// through the explicit registration function of their library, called by
// the program's main() (static registration would be dropped by the linker).
using CriadorSecao = std::function<TCustomZelpaChildForm *(QWidget *parent)>;
void RegistrarSecao(const QString &classe, CriadorSecao criador);
bool SecaoRegistrada(const QString &classe);
// nullptr when the class is not built yet (the host then stays empty).
TCustomZelpaChildForm *CriarSecao(const QString &classe, QWidget *parent);

// The section shown, one per process; nullptr when none.
TCustomZelpaChildForm *&SecaoAtual();

// Screen context of the shell.
struct ContextoTela {
    QString TelaAtual;      // caption of the index entry shown
    QString AjudaAtual;     // "IDH_" + help keyword
    bool IndiceAtivo = false;
};
ContextoTela &Tela();
