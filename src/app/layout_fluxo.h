#pragma once
// A layout that places its items left to right and wraps them to the next
// line when the width runs out, so a form never needs a horizontal scroll
// bar. An item may start a new line, or take a whole line of its own.

#include <QLabel>
#include <QLayout>
#include <QList>
#include <QWidget>

class LayoutFluxo : public QLayout
{
public:
    explicit LayoutFluxo(QWidget *parent = nullptr, int espacoH = 8, int espacoV = 4);
    ~LayoutFluxo() override;

    // `quebra`: starts a new line; `largo`: takes the whole width of its line.
    // addWidget() adds a widget on a whole line of its own.
    void Adicionar(QWidget *w, bool quebra, bool largo);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &r) override;
    void invalidate() override;

private:
    struct Item {
        QLayoutItem *item;
        bool quebra;
        bool largo;
    };
    int dispor(const QRect &r, bool soMedir) const;

    QList<Item> itens_;
    int espacoH_, espacoV_;
    // Heights measured since the last change: the parent layouts ask the
    // same widths many times while a form is shown, and each measure lays
    // out every wrapped caption again.
    mutable QList<QPair<int, int>> alturas_;
};

// A widget holding wrapping layouts whose minimum height is what they need at
// the width it has. A plain widget reports the height of its narrowest
// squeeze, which a scroll area or a tab page then reserves as an empty band
// under the fields.
class PainelFluxo : public QWidget
{
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

// A caption in a form. A plain QLabel lays its whole text out again for every
// height a layout asks of it, three times for its two size hints, and anew in
// every section opened, although the sections show the same captions in the
// same fonts at the same few widths each time. What a caption measured is
// kept for every caption of the same text and settings; a caption with a
// frame, margins, an indent, a picture or a mnemonic is measured by QLabel
// as usual.
class RotuloFluxo : public QLabel
{
public:
    explicit RotuloFluxo(const QString &texto = QString(), QWidget *parent = nullptr) : QLabel(texto, parent) {}
    int heightForWidth(int largura) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    struct Medidas;
    Medidas *medidas() const;
    bool umaLinhaSimples() const;
};
