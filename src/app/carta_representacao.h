#pragma once
// The window "Carta de Representação da Administração": the filled letter,
// read-only, and the reservations the user types; OK stores them and shows
// the letter and then the delivery protocol in the print preview.

#include "delivery/carta.h"

#include <QDialog>

#include <functional>

class QTextEdit;

class TfCartaRepresentacao : public QDialog
{
    Q_OBJECT
public:
    explicit TfCartaRepresentacao(QWidget *parent = nullptr);
    ~TfCartaRepresentacao() override;

    // Reads the report and fills the letter with the archive code; false with
    // *erro (missing or damaged model, unreadable report).
    bool Preparar(int idPrestacao, const QString &codigo, QString *erro, const QString &modelo = {});

    QTextEdit *EditorCarta() const { return edCarta_; }
    QTextEdit *EditorRessalvas() const { return edRessalvas_; }
    const TCartaRepresentacao &Carta() const { return carta_; }

    // How a printout is shown: by default the print preview, maximised at
    // page width. Returns when the preview is closed.
    using Mostrar = std::function<void(TRelatorio &relatorio, const QString &titulo)>;
    void DefinirVisualizacao(Mostrar mostrar) { mostrar_ = std::move(mostrar); }
    static void Visualizar(QWidget *parent, TRelatorio &relatorio, const QString &titulo);

protected:
    void accept() override;

private:
    TCartaRepresentacao carta_;
    QTextEdit *edCarta_ = nullptr;
    QTextEdit *edRessalvas_ = nullptr;
    Mostrar mostrar_;
};

// The caption of the wait window during the printing step.
QString LegendaImpressaoCarta();

// The printing step of a delivery: prepares and shows the window modally,
// with the wait window behind it under LegendaImpressaoCarta() until it
// closes. A failure is shown to the user; it never undoes the archive
// already written.
void ImprimirCartaRepresentacao(QWidget *parent, int idPrestacao, const QString &codigo);
