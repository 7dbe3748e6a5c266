// The module zelpa_xlsx.so: libxlsxwriter's functions for the workbook
// writer.

#include "admin/core/funcoes_xlsx.h"

extern "C" Q_DECL_EXPORT const FuncoesXlsx *ZelpaFuncoesXlsx()
{
    static const FuncoesXlsx f{&::workbook_new_opt,       &::workbook_add_worksheet, &::workbook_add_format,
                               &::workbook_close,         &::format_set_font_size,   &::format_set_bold,
                               &::format_set_italic,      &::format_set_font_color,  &::format_set_num_format,
                               &::lxw_format_get_xf_index, &::worksheet_set_column,  &::worksheet_write_string,
                               &::worksheet_freeze_panes, &::worksheet_autofilter,   &::lxw_strerror,
                               &::worksheet_write_number};
    return &f;
}
