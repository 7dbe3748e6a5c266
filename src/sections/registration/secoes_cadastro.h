#pragma once
// Registers the registration sections with the section factory.
void RegistrarSecoesCadastro();
