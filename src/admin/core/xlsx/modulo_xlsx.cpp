// The module zelpa_xlsx.so: libxlsxwriter's functions for the workbook
// writer.

#include "admin/core/funcoes_xlsx.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// The library reports its failures in English on standard error besides
// returning them; the program gives its own message for each failure, so
// that text is kept off the terminal while a call that may fail runs.
std::mutex gMudo;

struct StderrMudo {
    std::lock_guard<std::mutex> trava{gMudo};
    int salvo = -1;
    StderrMudo()
    {
        std::fflush(stderr);
        const int nulo = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        salvo = nulo >= 0 ? ::fcntl(2, F_DUPFD_CLOEXEC, 0) : -1;
        if (salvo >= 0)
            ::dup2(nulo, 2);
        if (nulo >= 0)
            ::close(nulo);
    }
    ~StderrMudo()
    {
        std::fflush(stderr);
        if (salvo >= 0) {
            ::dup2(salvo, 2);
            ::close(salvo);
        }
    }
};

template <auto F>
struct Mudo;
template <typename R, typename... A, R (*F)(A...)>
struct Mudo<F> {
    static R chamar(A... a)
    {
        StderrMudo mudo;
        return F(a...);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT const FuncoesXlsx *ZelpaFuncoesXlsx()
{
    static const FuncoesXlsx f{&Mudo<&::workbook_new_opt>::chamar,
                               &Mudo<&::workbook_add_worksheet>::chamar,
                               &::workbook_add_format,
                               &Mudo<&::workbook_close>::chamar,
                               &::format_set_font_size,
                               &::format_set_bold,
                               &::format_set_italic,
                               &::format_set_font_color,
                               &::format_set_num_format,
                               &::lxw_format_get_xf_index,
                               &Mudo<&::worksheet_set_column>::chamar,
                               &Mudo<&::worksheet_write_string>::chamar,
                               &Mudo<&::worksheet_freeze_panes>::chamar,
                               &Mudo<&::worksheet_autofilter>::chamar,
                               &::lxw_strerror,
                               &Mudo<&::worksheet_write_number>::chamar};
    return &f;
}
