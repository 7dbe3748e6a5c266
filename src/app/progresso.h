#pragma once
// Progress of a long loop on the wait window.

#include <QElapsedTimer>

// The percentage follows the rows done, redrawn only when it grew by a
// whole point or 50 ms went by, so a loop over many rows is not slowed by
// painting; the stop button is read on every row.
class ProgressoAguarde
{
public:
    explicit ProgressoAguarde(qint64 total);
    // After `feitas` rows (counted from 1); false once "Parar" was pressed.
    bool Feitas(qint64 feitas);

private:
    qint64 total_;
    double mostrado_ = 0;
    QElapsedTimer relogio_;
};
