#pragma once
// The start-up splash: the configured state's emblem and texts.

#include <QWidget>

class QLabel;

class TfSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfSplash(QWidget *parent = nullptr);

    QLabel *imgBrasao;
    QLabel *lbTextos;     // NOMEMP, NOMEPGJ, NOMEPF and NOMECAO, one per line
    QLabel *lbVersao;     // "Versão " + version

    // The emblem of the configured state (the stored PNG, else a neutral one).
    static QPixmap Brasao();

protected:
    void paintEvent(QPaintEvent *) override;
};
