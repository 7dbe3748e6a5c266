/*
 * Declares the function that registers the RAIS section's factory.
 */
#pragma once

void RegistrarSecoesRais();
