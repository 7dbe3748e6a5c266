/*
 * Shows the progress of a loop of total_ rows on the wait window and reports whether a stop was
 * asked for; a total of zero or less counts as one.
 */
#include "app/progresso.h"

#include "app/utilitarios_ui.h"

ProgressoAguarde::ProgressoAguarde(qint64 total) : total_(total > 0 ? total : 1)
{
    AguardeMaximo(100);
    relogio_.start();
}

bool ProgressoAguarde::Feitas(qint64 feitas)
{
    const double agora = 100.0 * double(feitas) / double(total_);
    if (agora - mostrado_ >= 1 || relogio_.elapsed() >= 50) {
        AguardeAvanca(agora - mostrado_);
        mostrado_ = agora;
        relogio_.restart();
    }
    return !AguardePararPedido();
}
