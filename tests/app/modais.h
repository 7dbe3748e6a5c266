#pragma once
// Answering the modal windows a step opens, from inside the test, and
// typing as a user does. The one home of these helpers: each watches the
// active modal window every 5 ms (the step under test runs its own event
// loop), so a test never needs a timer of its own for a message box.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `acao` once on the next visible modal window that `aceitar` takes
// (any, when null). A window already open when this is called is not taken,
// unless `incluirAtual`. Gives up after `limiteMs` (0: never).
inline void EsperarModal(std::function<void(QWidget *)> acao, bool incluirAtual, int limiteMs,
                         std::function<bool(QWidget *)> aceitar = {})
{
    QPointer<QWidget> antes = incluirAtual ? nullptr : QApplication::activeModalWidget();
    auto *t = new QTimer;
    auto *relogio = new QElapsedTimer;
    relogio->start();
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, relogio, acao, aceitar, antes, limiteMs] {
        QWidget *w = QApplication::activeModalWidget();
        const bool achou = w && w != antes && w->isVisible() && (!aceitar || aceitar(w));
        if (!achou && (limiteMs <= 0 || relogio->elapsed() <= limiteMs))
            return;
        t->stop();
        t->deleteLater();
        delete relogio;
        if (achou)
            acao(w);
    });
    t->start();
}

// Runs `acao` on the next modal window that shows up (a window already open
// when this is called is not taken, unless `incluirAtual`). Gives up after
// five seconds.
inline void AoAbrirModal(std::function<void(QWidget *)> acao, bool incluirAtual = false)
{
    EsperarModal(std::move(acao), incluirAtual, 5000);
}

// Answers the next message box (one already open included; other modal
// windows, such as the wait window, are let be) with the button of this
// text, or accepts it when `botao` is empty; a box without that button is
// rejected. Its text goes to `textos` when given. Gives up after
// `limiteMs` (0: never).
inline void ResponderCaixa(const QString &botao, QStringList *textos, int limiteMs = 0)
{
    EsperarModal(
        [botao, textos](QWidget *w) {
            auto *m = static_cast<QMessageBox *>(w);
            if (textos)
                *textos << m->text();
            if (botao.isEmpty()) {
                m->accept();
                return;
            }
            for (QAbstractButton *b : m->buttons())
                if (b->text() == botao) {
                    b->click();
                    return;
                }
            m->reject();
        },
        true, limiteMs, [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; });
}

// Clicks the button of the modal window with this text.
inline void ClicarBotao(QWidget *janela, const QString &texto)
{
    for (QPushButton *b : janela->findChildren<QPushButton *>())
        if (b->text().remove(QLatin1Char('&')) == texto && b->isVisible()) {
            b->click();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("botão %1 não encontrado").arg(texto)));
}

// Calls `acao` with the visible active modal window every 5 ms while
// `timer` runs (a watcher of a whole step).
inline void VigiarModais(QTimer &timer, std::function<void(QWidget *)> acao)
{
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [acao] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible())
            acao(w);
    });
    timer.start();
}

// Counts every modal window that opens while it lives, and closes it (a
// step that must not ask anything).
struct VigiaModais {
    QTimer timer;
    int abertas = 0;
    QPointer<QWidget> ultima;
    VigiaModais()
    {
        VigiarModais(timer, [this](QWidget *w) {
            if (w == ultima)
                return;
            ++abertas;
            ultima = w;
            w->close();
        });
    }
};

// Accepts the message boxes that open while it lives and keeps their texts
// (the wait window is modal too, and is left alone).
struct VigiaMensagens {
    QTimer timer;
    QStringList textos;
    VigiaMensagens()
    {
        VigiarModais(timer, [this](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w)) {
                textos.append(m->text());
                m->accept();
            }
        });
    }
};

// Types a text one key event per character, each carrying its text (so
// accented letters arrive as typed, which QTest::keyClicks cannot map to
// keys); a digit also carries its key, as a keyboard sends it.
inline void Digitar(QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        QKeyEvent p(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_unknown,
                    Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
        QKeyEvent r(QEvent::KeyRelease, p.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &r);
    }
}

// Counts the blocked/unblocked notices a window gets from modal windows.
struct ContaBloqueio : QObject {
    int bloqueios = 0, desbloqueios = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            ++bloqueios;
        else if (e->type() == QEvent::WindowUnblocked)
            ++desbloqueios;
        return false;
    }
};
