// Baseline process of bench_inicio: a bare QMainWindow with one label,
// shown, ending as soon as it has been shown (as zelpa does with
// ZELPA_SAIR_AO_MOSTRAR).

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow janela;
    janela.setCentralWidget(new QLabel(QStringLiteral("Zelpa")));
    janela.showMaximized();
    QTimer::singleShot(0, [] { std::_Exit(0); });
    return QApplication::exec();
}
