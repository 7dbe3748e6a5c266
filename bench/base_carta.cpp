// Baseline process of bench_nova_carta: the letter's text drawn line by line
// through a plain QPdfWriter, nothing else (no database, no layout).
//
//   base_carta TEXTO.txt SAIDA.pdf [--faces]   (a form feed line starts a new page)
//
// With --faces the lines take, in turn, the faces and sizes the letter and
// its protocol print with (regular and bold, 7.5 to 14 points), so that the
// file embeds the same two faces and the process makes the same font
// engines; without it every line is in one face and size.

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <iterator>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3 && !(argc == 4 && qstrcmp(argv[3], "--faces") == 0))
        return 2;
    const bool faces = argc == 4;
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
    const QFont simples(QStringLiteral("Liberation Sans"), 11);
    struct Face {
        double pontos;
        bool negrito;
    };
    static constexpr Face kFaces[] = {{7.5, false}, {8.5, false}, {9, false},  {9.5, false}, {10, false}, {10, true},
                                      {11, false},  {11, true},   {12, true},  {13, true},   {14, true}};
    p.setFont(simples);
    double y = 20 * mm;
    int n = 0;
    for (const QString &l : linhas) {
        if (faces) {
            const Face &f = kFaces[n++ % std::size(kFaces)];
            QFont fonte(QStringLiteral("Liberation Sans"));
            fonte.setPointSizeF(f.pontos);
            fonte.setBold(f.negrito);
            p.setFont(fonte);
        }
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
