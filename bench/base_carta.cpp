// Baseline process of bench_nova_carta: the letter's text drawn line by line
// through a plain QPdfWriter, nothing else (no database, no layout).
//
//   base_carta TEXTO.txt SAIDA.pdf   (a form feed line starts a new page)

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QFile entrada(QString::fromLocal8Bit(argv[1]));
    if (!entrada.open(QIODevice::ReadOnly))
        return 1;
    const QStringList linhas = QString::fromUtf8(entrada.readAll()).split(QLatin1Char('\n'));
    QPdfWriter w(QString::fromLocal8Bit(argv[2]));
    w.setResolution(1200);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    const double mm = 1200 / 25.4;
    QPainter p(&w);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 11));
    double y = 20 * mm;
    for (const QString &l : linhas) {
        if (l == QLatin1String("\f") || y > 280 * mm) {
            w.newPage();
            y = 20 * mm;
            if (l == QLatin1String("\f"))
                continue;
        }
        p.drawText(QPointF(20 * mm, y), l);
        y += 5 * mm;
    }
    return p.end() ? 0 : 1;
}
