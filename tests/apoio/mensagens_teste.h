#pragma once
// Accepts the message boxes that open while it lives and keeps their texts
// (the wait window is modal too, and is left alone).

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

struct VigiaMensagens {
    QTimer timer;
    QStringList textos;
    VigiaMensagens()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                textos.append(m->text());
                m->accept();
            }
        });
        timer.start();
    }
};
