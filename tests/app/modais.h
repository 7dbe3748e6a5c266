#pragma once
// Answering the modal windows a step opens, from inside the test.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `acao` on the next modal window that shows up (a window already open
// when this is called is not taken, unless `incluirAtual`). Gives up after
// five seconds.
inline void AoAbrirModal(std::function<void(QWidget *)> acao, bool incluirAtual = false)
{
    QPointer<QWidget> antes = incluirAtual ? nullptr : QApplication::activeModalWidget();
    auto *t = new QTimer;
    auto *relogio = new QElapsedTimer;
    relogio->start();
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, relogio, acao, antes] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != antes && w->isVisible()) {
            t->stop();
            t->deleteLater();
            delete relogio;
            acao(w);
        } else if (relogio->elapsed() > 5000) {
            t->stop();
            t->deleteLater();
            delete relogio;
        }
    });
    t->start();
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

// Counts every modal window that opens while it lives (a step that must not
// ask anything).
struct VigiaModais {
    QTimer timer;
    int abertas = 0;
    QPointer<QWidget> ultima;
    VigiaModais()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w != ultima && w->isVisible()) {
                ++abertas;
                ultima = w;
                w->close();
            }
        });
        timer.start();
    }
};

#include <QKeyEvent>

// Types a text one key event per character (also for accented letters,
// which QTest::keyClicks cannot map to keys).
inline void Digitar(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        QKeyEvent p(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
        QKeyEvent r(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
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
