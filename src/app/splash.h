#pragma once
// The start-up splash: the configured state's emblem and texts.

#include <QPixmap>
#include <QWidget>

class TfSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfSplash(QWidget *parent = nullptr);

    // What it shows: the emblem, NOMEMP, NOMEPGJ, NOMEPF and NOMECAO one per
    // line, and "Versão " + version.
    const QPixmap &Imagem() const { return imagem_; }
    const QString &Textos() const { return textos_; }
    const QString &Versao() const { return versao_; }

    // Painted at least once (on some platforms showing it paints it).
    bool Pintado() const { return pintado_; }

    // The emblem of the configured state (the stored picture, else a neutral
    // one).
    static QPixmap Brasao();
    // Decodes and scales, on whichever thread, the stored emblem of the state
    // whose texts are loaded, for the splash of that state to show (the
    // start-up does it on the thread that opens the database).
    static void PrepararBrasao();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // The window is shown for a moment only: it is drawn directly, without
    // child widgets and layouts to measure.
    QPixmap imagem_;
    QString textos_, versao_;
    QFont fonteTitulo_;
    QRect rImagem_, rTitulo_, rTextos_, rVersao_;
    bool pintado_ = false;
};
