#include "admin/core/planilha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

constexpr int kMaxTextoCelula = 32767;     // the most a cell holds

QByteArray textoCelula(const QVariant &v)
{
    QString s = v.toString();
    if (s.size() > kMaxTextoCelula)
        s.truncate(kMaxTextoCelula);
    return s.toUtf8();
}

void definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

const qint64 kJulianoBase = QDate(1899, 12, 30).toJulianDay();

} // namespace

QString LetrasColuna(int coluna)
{
    QString s;
    for (int n = coluna; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

QString NomeArquivoPlanilha(const QString &titulo, const QDate &data)
{
    QString base = titulo.trimmed();
    for (QChar &c : base)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'-';
    if (base.isEmpty())
        base = QStringLiteral("Tabela");
    return base + QStringLiteral(" (") + data.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(").xlsx");
}

QList<ColunaPlanilha> ColunasPlanilha(const QList<ColunaResultado> &colunas)
{
    QList<ColunaPlanilha> lista;
    for (const ColunaResultado &c : colunas) {
        double largura = 20;
        switch (c.tipo) {
        case TipoCelula::Inteiro: largura = 10; break;
        case TipoCelula::Moeda: largura = 15; break;
        case TipoCelula::Data: largura = 11; break;
        case TipoCelula::DataHora: largura = 17; break;
        case TipoCelula::Texto: largura = c.largura > 0 ? std::clamp(c.largura, 4, 60) : 40; break;
        case TipoCelula::Bytes: largura = 40; break;
        }
        lista.append({c.nome, c.tipo, std::max<double>(largura, c.nome.size() + 2)});
    }
    return lista;
}

bool GravarPlanilha(const QString &arquivo, const QList<ColunaPlanilha> &colunas,
                    const std::function<bool(QVariantList &)> &proxima, qint64 *linhas, QString *erro,
                    const ProgressoPlanilha &progresso)
{
    if (linhas)
        *linhas = 0;
    if (colunas.isEmpty()) {
        definir(erro, QStringLiteral("A consulta não tem colunas para exportar."));
        return false;
    }
    if (colunas.size() > 16384) {
        definir(erro, QStringLiteral("Uma planilha tem no máximo 16384 colunas."));
        return false;
    }
    const QFileInfo destino(arquivo);
    if (!destino.absoluteDir().exists()) {
        definir(erro, QStringLiteral("Erro ao gravar %1. Verifique se o nome foi digitado corretamente. \n"
                                     "A pasta não existe.").arg(arquivo));
        return false;
    }
    const QString temporario = destino.absoluteFilePath() + QStringLiteral(".parcial");
    const QByteArray nomeTemp = QFile::encodeName(temporario);
    const QByteArray pastaTemp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opcoes = {};
    opcoes.constant_memory = LXW_TRUE;          // rows go to disk as they are written
    opcoes.tmpdir = const_cast<char *>(pastaTemp.constData());
    lxw_workbook *livro = workbook_new_opt(nomeTemp.constData(), &opcoes);
    if (!livro) {
        definir(erro, QStringLiteral("Não foi possível criar a pasta de trabalho (%1).").arg(arquivo));
        return false;
    }
    lxw_worksheet *folha = workbook_add_worksheet(livro, nullptr);

    lxw_format *cabecalho = workbook_add_format(livro);
    format_set_font_size(cabecalho, 8);
    format_set_bold(cabecalho);
    format_set_italic(cabecalho);
    format_set_font_color(cabecalho, LXW_COLOR_BLACK);
    auto formato = [&](const char *numero) {
        lxw_format *f = workbook_add_format(livro);
        format_set_font_size(f, 8);
        format_set_font_color(f, LXW_COLOR_BLACK);
        if (numero)
            format_set_num_format(f, numero);
        return f;
    };
    lxw_format *fInteiro = formato(nullptr);
    lxw_format *fMoeda = formato("#,##0.00");
    lxw_format *fData = formato("dd/mm/yyyy");
    lxw_format *fDataHora = formato("dd/mm/yyyy hh:mm");
    lxw_format *fTexto = formato("@");

    const int n = int(colunas.size());
    for (int c = 0; c < n; ++c) {
        const ColunaPlanilha &col = colunas[c];
        lxw_format *f = col.tipo == TipoCelula::Inteiro ? fInteiro
                        : col.tipo == TipoCelula::Moeda ? fMoeda
                        : col.tipo == TipoCelula::Data ? fData
                        : col.tipo == TipoCelula::DataHora ? fDataHora : fTexto;
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), col.largura, f);
    }
    for (int c = 0; c < n; ++c)
        worksheet_write_string(folha, 0, lxw_col_t(c), textoCelula(colunas[c].titulo).constData(),
                               cabecalho);
    worksheet_freeze_panes(folha, 1, 0);

    qint64 escritas = 0;
    QVariantList linha;
    const qint64 maxLinhas = 1048575;
    bool excedeu = false;
    while (proxima(linha)) {
        if (escritas >= maxLinhas) {
            excedeu = true;
            break;
        }
        const lxw_row_t r = lxw_row_t(escritas + 1);
        for (int c = 0; c < n && c < linha.size(); ++c) {
            const QVariant &v = linha[c];
            if (v.isNull() || !v.isValid())
                continue;
            const lxw_col_t k = lxw_col_t(c);
            switch (colunas[c].tipo) {
            case TipoCelula::Inteiro:
            case TipoCelula::Moeda: {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok)
                    worksheet_write_number(folha, r, k, d, colunas[c].tipo == TipoCelula::Moeda ? fMoeda : fInteiro);
                else
                    worksheet_write_string(folha, r, k, textoCelula(v).constData(), fTexto);
                break;
            }
            case TipoCelula::Data:
            case TipoCelula::DataHora: {
                // Serial day numbers counted from 30/12/1899, exact from
                // 01/03/1900 on; earlier dates go as text.
                const bool soData = v.metaType().id() == QMetaType::QDate;
                const QDate d = soData ? v.toDate() : v.toDateTime().date();
                if (d.isValid() && d >= QDate(1900, 3, 1)) {
                    double serial = double(d.toJulianDay() - kJulianoBase);
                    if (!soData)
                        serial += v.toDateTime().time().msecsSinceStartOfDay() / 86400000.0;
                    worksheet_write_number(folha, r, k, serial,
                                           colunas[c].tipo == TipoCelula::Data ? fData : fDataHora);
                } else {
                    worksheet_write_string(folha, r, k, v.toString().toUtf8().constData(), fTexto);
                }
                break;
            }
            case TipoCelula::Texto:
            case TipoCelula::Bytes:
                worksheet_write_string(folha, r, k, textoCelula(v).constData(), fTexto);
                break;
            }
        }
        ++escritas;
        if (progresso.linha)
            progresso.linha(escritas);
        if (progresso.parar && progresso.parar())
            break;
    }
    worksheet_autofilter(folha, 0, 0, lxw_row_t(escritas), lxw_col_t(n - 1));
    const lxw_error rc = workbook_close(livro);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temporario);
        definir(erro, QStringLiteral("Erro ao gravar: \n%1").arg(QString::fromUtf8(lxw_strerror(rc))));
        return false;
    }
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo)) {
        QFile::remove(temporario);
        definir(erro, QStringLiteral("Erro ao gravar %1. Verifique se o nome foi digitado corretamente. \n"
                                     "O arquivo não pôde ser substituído.").arg(arquivo));
        return false;
    }
    if (linhas)
        *linhas = escritas;
    if (excedeu) {
        definir(erro, QStringLiteral("A planilha comporta %1 linhas; as demais não foram exportadas.").arg(maxLinhas));
    }
    return true;
}

bool ExportarResultado(const QString &arquivo, const ResultadoConsulta &r, qint64 *linhas, QString *erro,
                       const ProgressoPlanilha &progresso)
{
    qsizetype i = 0;
    return GravarPlanilha(arquivo, ColunasPlanilha(r.colunas), [&](QVariantList &linha) {
        if (i >= r.linhas.size())
            return false;
        const QVariantList &origem = r.linhas[i++];
        linha.resize(origem.size());
        for (qsizetype c = 0; c < origem.size(); ++c)
            linha[c] = ValorExibido(r.colunas[c], origem[c]);
        return true;
    }, linhas, erro, progresso);
}
