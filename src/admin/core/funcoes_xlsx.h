#pragma once
// libxlsxwriter reached through the module zelpa_xlsx.so, opened the first
// time a workbook is written: the library (and the zip and crypto libraries
// it brings) is not loaded at every start of the program. The members carry
// the library's own names and signatures.

#include <QString>

#include <xlsxwriter.h>

struct FuncoesXlsx {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_italic) format_set_italic;
    decltype(&::format_set_font_color) format_set_font_color;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::lxw_format_get_xf_index) lxw_format_get_xf_index;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes;
    decltype(&::worksheet_autofilter) worksheet_autofilter;
    decltype(&::lxw_strerror) lxw_strerror;
    decltype(&::worksheet_write_number) worksheet_write_number;
};

// The functions, or nullptr with *erro when the module is missing.
const FuncoesXlsx *CarregarXlsx(QString *erro);
