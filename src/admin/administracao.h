#pragma once
// The administrator menu's actions: institution profiles, the state table
// editor and the query generator.

class TfMain;

void RegistrarAdministracao(TfMain *janela);
