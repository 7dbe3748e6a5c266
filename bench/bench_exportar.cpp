// Spreadsheet export speed: a workbook of `linhas` rows x 20 columns
// (integers, money, dates and text, as a query result hands them over)
// against writing the same rows as CSV, in the same run.
//
//   bench_exportar [execucoes] [linhas]   (defaults 3 and 100000)
//
// The ratio is workbook time / CSV time (the goal is at most 3).

#include "admin/core/planilha.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sorts its own copy and takes the element at index size/2, so an even count gives the upper of
// the two middle values (4 runs give sorted index 2). `main` always passes at least one time,
// because `execucoes` is at least 1.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The column type cycles with `i % 4`: columns 1, 5, 9… are integers, 2, 6… money, 3, 7… dates and
// 4, 8… text. That gives five columns of each type among the 20.
QList<ColunaPlanilha> Colunas()
{
    QList<ColunaPlanilha> c;
    for (int i = 0; i < 20; ++i) {
        const TipoCelula t = i % 4 == 0 ? TipoCelula::Inteiro
                             : i % 4 == 1 ? TipoCelula::Moeda
                             : i % 4 == 2 ? TipoCelula::Data : TipoCelula::Texto;
        c.append({QStringLiteral("Coluna%1").arg(i + 1), t, 15});
    }
    return c;
}

// Each value's QVariant type follows its column's type, which is what `CampoCsv` switches on.
// Example for row 2: column 0 is 40, column 1 is 3.5, column 2 is 2020-01-05 and column 3 is
// "Fundação de Amparo 2-3". The text is non-ASCII, so UTF-8 encoding is exercised.
std::vector<QVariantList> Linhas(int n, const QList<ColunaPlanilha> &colunas)
{
    std::vector<QVariantList> linhas;
    linhas.reserve(size_t(n));
    const QDate base(2020, 1, 1);
    for (int r = 0; r < n; ++r) {
        QVariantList l;
        for (int c = 0; c < colunas.size(); ++c) {
            switch (colunas[c].tipo) {
            case TipoCelula::Inteiro: l << qint64(r * 20 + c); break;
            case TipoCelula::Moeda: l << (r * 1.25 + c); break;
            case TipoCelula::Data: l << base.addDays((r + c) % 3000); break;
            default: l << QStringLiteral("Fundação de Amparo %1-%2").arg(r).arg(c); break;
            }
        }
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// Dates become dd/MM/yyyy, doubles get two decimals and 64-bit integers plain digits. Any other
// value is quoted only if it holds a comma, a quote or a newline, with inner quotes doubled: a"b
// becomes "a""b". The generated text has none of these, so it is never quoted here.
QString CampoCsv(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double: return QString::number(v.toDouble(), 'f', 2);
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    default: {
        QString s = v.toString();
        if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n'))
            s = u'"' + s.replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
        return s;
    }
    }
}

bool GravarCsv(const QString &arquivo, const QList<ColunaPlanilha> &colunas, const std::vector<QVariantList> &linhas)
{
    // QSaveFile writes to a temporary file and only replaces `arquivo` on `commit`, so a failed
    // run never leaves a partial CSV under that name.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QStringList cab;
    for (const ColunaPlanilha &c : colunas)
        cab << c.titulo;
    QByteArray buf = cab.join(u',').toUtf8() + '\n';
    for (const QVariantList &l : linhas) {
        for (qsizetype c = 0; c < l.size(); ++c) {
            if (c)
                buf += ',';
            buf += CampoCsv(l[c]).toUtf8();
        }
        buf += '\n';
        // Writes out and clears the buffer once it passes 1 MiB, so memory stays bounded whatever
        // the row count.
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    }
    f.write(buf);
    return f.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // A non-numeric argument gives `toInt` 0, which `std::max` raises to 1.
    const int execucoes = a.size() > 1 ? std::max(1, a[1].toInt()) : 3;
    const int n = a.size() > 2 ? std::max(1, a[2].toInt()) : 100000;
    QTemporaryDir pasta;
    const auto colunas = Colunas();
    // Rows are generated once, outside the timers, so neither timing includes building the data.
    const auto linhas = Linhas(n, colunas);

    std::vector<double> tXlsx, tCsv;
    for (int e = 0; e < execucoes; ++e) {
        QElapsedTimer t;
        t.start();
        if (!GravarCsv(pasta.filePath(QStringLiteral("b.csv")), colunas, linhas)) {
            std::fprintf(stderr, "CSV falhou\n");
            return 1;
        }
        tCsv.push_back(t.nsecsElapsed() / 1e9);

        t.restart();
        // `i` is declared inside the loop, so each run feeds the workbook from the first row
        // again.
        size_t i = 0;
        QString erro;
        qint64 escritas = 0;
        // `GravarPlanilha` pulls rows through the callback. The callback copies the next row into
        // `l` and returns false once all rows have been handed over.
        if (!GravarPlanilha(pasta.filePath(QStringLiteral("b.xlsx")), colunas, [&](QVariantList &l) {
                if (i >= linhas.size())
                    return false;
                l = linhas[i++];
                return true;
            }, &escritas, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
        tXlsx.push_back(t.nsecsElapsed() / 1e9);
    }
    const double x = Mediana(tXlsx), c = Mediana(tCsv);
    std::printf("exportação de %d linhas x %d colunas (mediana de %d)\n", n, int(colunas.size()), execucoes);
    // The sizes are those of the files left by the last run, since every run overwrites the same
    // two paths.
    std::printf("  xlsx: %.3f s   (%lld bytes)\n", x, QFile(pasta.filePath(QStringLiteral("b.xlsx"))).size());
    std::printf("  csv : %.3f s   (%lld bytes)\n", c, QFile(pasta.filePath(QStringLiteral("b.csv"))).size());
    std::printf("  razão xlsx/csv: %.2f\n", x / c);
    return 0;
}
