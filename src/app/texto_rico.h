#pragma once
// The formatted memo's text box: besides text, it takes pictures — an image
// copied from any program, or image files copied in the file manager — and
// keeps them in the memo (written into its RTF as pictures, so they print
// with the data print). Files of other kinds are refused with a message
// saying what can be pasted.

#include <QIcon>
#include <QTextEdit>

class QImage;

class TextoRicoEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextoRicoEdit(QWidget *parent = nullptr);

    // Inserts a picture at the cursor: one larger than kLadoMaximoImagem
    // pixels on a side is reduced (the memo keeps what prints well); it is
    // shown at most as wide as the text box and the printed page.
    void InserirImagem(const QImage &imagem);

    static constexpr int kLadoMaximoImagem = 1600;
    // Widest shown (pixels at 96 per inch, some 15.9 cm): within the data print's page.
    static constexpr int kLarguraMaximaMostrada = 600;

protected:
    bool canInsertFromMimeData(const QMimeData *dados) const override;
    void insertFromMimeData(const QMimeData *dados) override;

private:
    int imagens_ = 0;
};

// "Este campo aceita textos e imagens ..." with the names of the files refused.
QString MensagemArquivosNaoColados(const QStringList &arquivos);

// A formatting toolbar icon: the icon theme's (format-justify-left, ...)
// when it has one, else a drawing of the program's own.
QIcon IconeFormatacao(const QString &nomeTema);
