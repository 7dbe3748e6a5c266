/*
 * Binds three administrator menu actions, each looked up by its action name on the window, to the
 * windows that show institution profiles, the state table editor and the query generator for that
 * window.
 */
#include "admin/administracao.h"

#include "admin/estados.h"
#include "admin/gerador_consultas.h"
#include "admin/grupos.h"
#include "app/principal.h"

void RegistrarAdministracao(TfMain *janela)
{
    janela->DefinirEfeito(QStringLiteral("ActPerfContab"), [janela] { MostrarGrupos(janela); });
    janela->DefinirEfeito(QStringLiteral("ActEstados"), [janela] { MostrarEstados(janela); });
    janela->DefinirEfeito(QStringLiteral("actGerarConsulta"), [janela] { MostrarGeradorConsultas(janela); });
}
