/*
 * A process-wide table maps class names to section builders, and it lives alongside the current
 * section and the screen context, each a static created on first use.
 */
#include "app/secao.h"

#include <QHash>

namespace {
QHash<QString, CriadorSecao> &registro()
{
    static QHash<QString, CriadorSecao> r;
    return r;
}
} // namespace

void RegistrarSecao(const QString &classe, CriadorSecao criador)
{
    // Registering a name again replaces its earlier builder.
    registro().insert(classe, std::move(criador));
}

bool SecaoRegistrada(const QString &classe)
{
    return registro().contains(classe);
}

TCustomZelpaChildForm *CriarSecao(const QString &classe, QWidget *parent)
{
    const auto it = registro().constFind(classe);
    return it == registro().cend() ? nullptr : (*it)(parent);
}

TCustomZelpaChildForm *&SecaoAtual()
{
    static TCustomZelpaChildForm *secao = nullptr;
    return secao;
}

ContextoTela &Tela()
{
    static ContextoTela contexto;
    return contexto;
}
