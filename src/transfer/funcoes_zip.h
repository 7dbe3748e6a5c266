#pragma once
// libzip reached through the module zelpa_zip.so, opened the first time an
// archive is read: libzip (and the crypto library it brings) is not loaded
// at every start of the program. The members carry libzip's own names and
// signatures.

#include <QString>

#include <zip.h>

struct FuncoesZip {
    decltype(&::zip_open) zip_open;
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_get_name) zip_get_name;
    decltype(&::zip_get_error) zip_get_error;
    decltype(&::zip_error_code_zip) zip_error_code_zip;
    decltype(&::zip_stat_init) zip_stat_init;
    decltype(&::zip_stat_index) zip_stat_index;
    decltype(&::zip_fopen_index) zip_fopen_index;
    decltype(&::zip_fopen_index_encrypted) zip_fopen_index_encrypted;
    decltype(&::zip_fopen_encrypted) zip_fopen_encrypted;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_fclose) zip_fclose;
};

// The functions, or nullptr with *erro when the module is missing.
const FuncoesZip *CarregarZip(QString *erro);
// After a successful CarregarZip.
const FuncoesZip &Zip();
