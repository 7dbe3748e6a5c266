/*
 * Builds a small workbook through the xlsx library's function table, with every sheet taken from
 * memory. Each sheet gets a bold header row, column formats chosen by cell type, a frozen top row
 * and an automatic filter. The workbook is built under a scratch name beside the target and is
 * renamed over the target only after the library closes it without error. Every failure after the
 * scratch file is created removes it and returns false, with a Portuguese reason in *erro.
 */
#include "admin/core/pasta_planilhas.h"

#include "admin/core/funcoes_xlsx.h"
#include "store/arquivos.h"
#include "store/configuracao.h"
#include "text/mensagens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool GravarPastaPlanilhas(const QString &arquivo, const QList<FolhaPlanilha> &folhas, QString *erro)
{
    // Every failure goes through here, so *erro is set only when the caller passed one and the
    // result is always false.
    const auto falhar = [&](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    const QFileInfo destino(arquivo);
    if (!destino.absoluteDir().exists())
        return falhar(QStringLiteral("Não foi possível gravar %1: a pasta não existe.").arg(arquivo));
    // CarregarXlsx gets *erro itself, so when it fails no message is set here.
    const FuncoesXlsx *x = CarregarXlsx(erro);
    if (!x)
        return false;
    const QString temporario = NomeTemporarioDe(destino.absoluteFilePath());
    // What a stopped earlier run left in this folder goes; this one's own
    // name is written anew.
    RemoverTemporariosDeixados(destino.absolutePath(), {QStringLiteral("*.xlsx")});
    QFile::remove(temporario);
    // The library's scratch files stay under the data folder.
    QDir().mkpath(PastaTemporaria());
    const QByteArray pastaTemp = QFile::encodeName(PastaTemporaria());
    lxw_workbook_options opcoes = {};
    // tmpdir points into pastaTemp, which lives until the function returns and so outlives both
    // workbook_new_opt and workbook_close.
    opcoes.tmpdir = const_cast<char *>(pastaTemp.constData());
    lxw_workbook *livro = x->workbook_new_opt(QFile::encodeName(temporario).constData(), &opcoes);
    if (!livro)
        return falhar(QStringLiteral("Não foi possível criar a pasta de trabalho %1.").arg(arquivo));
    lxw_format *cabecalho = x->workbook_add_format(livro);
    x->format_set_bold(cabecalho);
    lxw_format *texto = x->workbook_add_format(livro);
    x->format_set_num_format(texto, "@");
    lxw_format *moeda = x->workbook_add_format(livro);
    x->format_set_num_format(moeda, "#,##0.00");
    for (const FolhaPlanilha &f : folhas) {
        // The cut to 31 counts UTF-16 units. A name the library still refuses, such as two sheets
        // cut to the same 31 characters, gives a null sheet and ends the whole write.
        const QByteArray nome = f.nome.left(31).toUtf8();
        lxw_worksheet *folha = x->workbook_add_worksheet(livro, nome.constData());
        if (!folha) {
            x->workbook_close(livro);
            QFile::remove(temporario);
            return falhar(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(f.nome));
        }
        for (int c = 0; c < f.colunas.size(); ++c) {
            const ColunaPlanilha &col = f.colunas[c];
            x->worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), col.largura,
                                    col.tipo == TipoCelula::Moeda ? moeda : col.tipo == TipoCelula::Texto ? texto : nullptr);
            x->worksheet_write_string(folha, 0, lxw_col_t(c), col.titulo.toUtf8().constData(), cabecalho);
        }
        // Data starts below the header in row 0, so list row l goes to sheet row l + 1.
        for (int l = 0; l < f.linhas.size(); ++l) {
            const QVariantList &linha = f.linhas[l];
            for (int c = 0; c < f.colunas.size() && c < linha.size(); ++c) {
                const QVariant &v = linha[c];
                if (v.isNull())
                    continue;
                bool ok = false;
                const double d = v.toDouble(&ok);
                // A value that converts to a number is written as a number unless its column is
                // Texto. For example, "12.5" in a Moeda column becomes 12.5, while "abc", or any
                // value in a Texto column, goes as text cut to 32767 characters.
                if (f.colunas[c].tipo != TipoCelula::Texto && ok)
                    x->worksheet_write_number(folha, lxw_row_t(l + 1), lxw_col_t(c), d, nullptr);
                else
                    x->worksheet_write_string(folha, lxw_row_t(l + 1), lxw_col_t(c),
                                              v.toString().left(32767).toUtf8().constData(), nullptr);
            }
        }
        x->worksheet_freeze_panes(folha, 1, 0);
        // The filter covers the header and every data row: three rows span sheet rows 0 to 3,
        // across columns 0 to the last one.
        if (!f.colunas.isEmpty())
            x->worksheet_autofilter(folha, 0, 0, lxw_row_t(f.linhas.size()), lxw_col_t(f.colunas.size() - 1));
    }
    const lxw_error rc = x->workbook_close(livro);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temporario);
        // The library's own text is English: the system's reason, in Portuguese.
        return falhar(QStringLiteral("Não foi possível gravar %1: %2. Verifique se a pasta pode ser gravada e se o "
                                     "disco não está cheio.")
                          .arg(arquivo, TraduzirMotivoSistema(QString::fromLocal8Bit(std::strerror(errno)),
                                                              QStringLiteral("falha ao gravar a planilha"))));
    }
    // rename() replaces the old file in one step: never a moment without either.
    if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino.absoluteFilePath()).constData())
        != 0) {
        // The workbook was closed whole, but the rename failed, so the scratch copy goes and the
        // old target stays as it was.
        QFile::remove(temporario);
        return falhar(QStringLiteral("Não foi possível gravar %1: o arquivo não pôde ser substituído.").arg(arquivo));
    }
    return true;
}
