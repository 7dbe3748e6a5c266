// The module zelpa_zip.so: libzip's functions for the archive reader.

#include "transfer/funcoes_zip.h"

// Hands the archive reader a table of libzip's entry points, exported with C linkage under an
// unmangled name; the table is built on the first call and the same address is returned every
// time.
extern "C" Q_DECL_EXPORT const FuncoesZip *ZelpaFuncoesZip()
{
    static const FuncoesZip f{&::zip_open,           &::zip_discard,        &::zip_get_num_entries,
                              &::zip_get_name,       &::zip_get_error,      &::zip_error_code_zip,
                              &::zip_stat_init,      &::zip_stat_index,     &::zip_fopen_index,
                              &::zip_fopen_index_encrypted, &::zip_fopen_encrypted, &::zip_fread,
                              &::zip_fclose};
    return &f;
}
