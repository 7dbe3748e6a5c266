// Test helper: reads and writes Paradox tables with pxlib, so that the
// program's own reader and writer can be compared with an independent one.
// pxlib is used only here, never by the program. It hangs or aborts on some
// inputs, so the tests run this helper as a child process under a timeout.
//
//   pxlib_oraculo ler ARQUIVO.DB [ARQUIVO.MB|-] [ARQUIVO.PX]
//       prints "campo<TAB>nome<TAB>tipo<TAB>tamanho" per field, then one line
//       per record: values separated by tabs, "~" for NULL, "I:n" integers,
//       "N:%.17g" numbers, "D:n" days since 0001-01-01 = 1, "A:hex" texts,
//       "X:hex" blobs, "L:0/1" logicals.
//   pxlib_oraculo escrever PASTA
//       writes PXSIMPLES.DB/.MB (no key, blobs) and PXCHAVE.DB (key) with the
//       fixed rows the test expects.

extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Writes each byte as two lowercase hex digits, high nibble first. The cast to unsigned char keeps
// bytes above 0x7f, such as 0xe3, from becoming negative indexes, so 0xe3 prints as "e3".
void Hex(const char *p, int n)
{
    static const char *d = "0123456789abcdef";
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        std::putchar(d[c >> 4]);
        std::putchar(d[c & 15]);
    }
}

// Error callback given to every PX_new2 call. It ignores the document, the error code and the user
// pointer. It sends only the message to stderr, so stdout carries nothing but the table dump.
void Erro(pxdoc_t *, int, const char *msg, void *)
{
    std::fprintf(stderr, "pxlib: %s\n", msg);
}

// Each failing step returns its own code from 2 to 7, so the caller can tell an open failure from
// an index or record failure. On success it prints the field lines, then "registros\tN", then one
// line per record, and returns 0.
int Ler(const char *db, const char *mb, const char *px)
{
    pxdoc_t *doc = PX_new2(Erro, nullptr, nullptr, nullptr);
    if (PX_open_file(doc, db) < 0)
        return 2;
    // "-" lets the caller skip the blob file and still pass an index file as the fifth argument.
    if (mb && std::strcmp(mb, "-") != 0 && PX_set_blob_file(doc, mb) < 0)
        return 3;
    // The index is opened as a separate document. Its primary index is read and then attached to
    // the data document before any record is fetched.
    if (px) {
        pxdoc_t *indice = PX_new2(Erro, nullptr, nullptr, nullptr);
        if (PX_open_file(indice, px) < 0)
            return 4;
        if (PX_read_primary_index(indice) < 0)
            return 5;
        if (PX_add_primary_index(doc, indice) < 0)
            return 6;
    }
    const int nCampos = PX_get_num_fields(doc);
    const int nRegistros = PX_get_num_records(doc);
    pxfield_t *campos = PX_get_fields(doc);
    for (int i = 0; i < nCampos; ++i)
        std::printf("campo\t%s\t%d\t%d\n", campos[i].px_fname, campos[i].px_ftype, campos[i].px_flen);
    std::printf("registros\t%d\n", nRegistros);
    // The buffer holds one record plus 16 spare bytes and is reused for every record.
    std::vector<char> dados(static_cast<size_t>(PX_get_recordsize(doc)) + 16);
    for (int r = 0; r < nRegistros; ++r) {
        if (!PX_get_record(doc, r, dados.data()))
            return 7;
        // Field i starts at the sum of the earlier field lengths. In PXSIMPLES, Codigo (4) and
        // Nome (30) put Valor at offset 34.
        int pos = 0;
        for (int i = 0; i < nCampos; ++i) {
            if (i)
                std::putchar('\t');
            char *p = dados.data() + pos;
            const int n = campos[i].px_flen;
            switch (campos[i].px_ftype) {
            case pxfAlpha: {
                char *v = nullptr;
                // A value is printed only when the call returns a positive result and a non-null
                // string. The string is then released through the document's own free. Otherwise
                // the field prints as NULL.
                if (PX_get_data_alpha(doc, p, n, &v) > 0 && v) {
                    std::printf("A:");
                    Hex(v, int(std::strlen(v)));
                    doc->free(doc, v);
                } else {
                    std::printf("~");
                }
                break;
            }
            case pxfShort: {
                short v = 0;
                if (PX_get_data_short(doc, p, n, &v) > 0)
                    std::printf("I:%d", v);
                else
                    std::printf("~");
                break;
            }
            // AutoInc and date fields are read as longs like plain longs; only the "D:" prefix
            // sets dates apart.
            case pxfLong: case pxfAutoInc: case pxfDate: {
                long v = 0;
                if (PX_get_data_long(doc, p, n, &v) > 0)
                    std::printf(campos[i].px_ftype == pxfDate ? "D:%ld" : "I:%ld", v);
                else
                    std::printf("~");
                break;
            }
            case pxfNumber: case pxfCurrency: {
                double v = 0;
                if (PX_get_data_double(doc, p, n, &v) > 0)
                    std::printf("N:%.17g", v);
                else
                    std::printf("~");
                break;
            }
            case pxfLogical: {
                char v = 0;
                if (PX_get_data_byte(doc, p, n, &v) > 0)
                    std::printf("L:%d", v ? 1 : 0);
                else
                    std::printf("~");
                break;
            }
            case pxfMemoBLOb: case pxfBLOb: case pxfFmtMemoBLOb: {
                int mod = 0, tamanho = 0;
                char *v = nullptr;
                // When the call fails but still reports a positive size, the field prints "?".
                // This keeps an unreadable blob apart from an empty one, which prints "~".
                const int ret = PX_get_data_blob(doc, p, n, &mod, &tamanho, &v);
                if (ret > 0 && v && tamanho > 0) {
                    std::printf("X:");
                    Hex(v, tamanho);
                    doc->free(doc, v);
                } else if (ret < 0 && tamanho > 0) {
                    std::printf("?");
                } else {
                    std::printf("~");
                }
                break;
            }
            default:
                // An unknown type prints "?", but pos still advances by its length, so the later
                // fields stay aligned.
                std::printf("?");
            }
            pos += n;
        }
        std::putchar('\n');
    }
    PX_close(doc);
    PX_delete(doc);
    return 0;
}

// Builds the field array from (name, type, length) tuples. The array and each name are allocated
// through the document's allocator, and px_fdc is set to 0 for every field.
pxfield_t *Campos(pxdoc_t *doc, const std::vector<std::tuple<const char *, char, int>> &def)
{
    auto *f = static_cast<pxfield_t *>(doc->malloc(doc, def.size() * sizeof(pxfield_t), "campos"));
    for (size_t i = 0; i < def.size(); ++i) {
        const char *nome = std::get<0>(def[i]);
        f[i].px_fname = static_cast<char *>(doc->malloc(doc, std::strlen(nome) + 1, "nome"));
        std::strcpy(f[i].px_fname, nome);
        f[i].px_ftype = std::get<1>(def[i]);
        f[i].px_flen = std::get<2>(def[i]);
        f[i].px_fdc = 0;
    }
    return f;
}

// Returns 10–12 for failures on the first table, 20–21 for the second, and 0 when both are
// written.
int Escrever(const std::string &pasta)
{
    // Table without key, with memo, formatted memo and blobs in and out of the leader.
    {
        pxdoc_t *doc = PX_new2(Erro, nullptr, nullptr, nullptr);
        const std::string db = pasta + "/PXSIMPLES.DB";
        const std::string mb = pasta + "/PXSIMPLES.MB";
        pxfield_t *f = Campos(doc, {{"Codigo", pxfLong, 4}, {"Nome", pxfAlpha, 30},
                                    {"Valor", pxfNumber, 8}, {"Data", pxfDate, 4},
                                    {"Obs", pxfMemoBLOb, 15}, {"Rtf", pxfFmtMemoBLOb, 11}});
        // The count 6 must match the number of tuples passed to Campos.
        if (PX_create_file(doc, f, 6, db.c_str(), pxfFileTypNonIndexDB) < 0)
            return 10;
        pxblob_t *blob = PX_new_blob(doc);
        if (PX_create_blob_file(blob, mb.c_str()) < 0)
            return 11;
        // The offsets used below (4, 34, 42, 46, 61) are running sums of the field lengths 4, 30,
        // 8, 4, 15 and 11, which add up to 72.
        const int tamanho = PX_get_recordsize(doc);
        std::vector<char> r(static_cast<size_t>(tamanho));
        std::string grande(5000, 'x');
        for (int i = 0; i < 5000; ++i)
            grande[size_t(i)] = char('a' + i % 26);
        std::string medio(300, 'm');
        const char *nomes[] = {"Jo\xe3o da Silva", "A\xe7\xe3o Social", ""};
        const double valores[] = {1234.5, -0.01, 0.0};
        // A zero date skips the write and leaves the field's bytes zeroed. The empty memo and
        // empty RTF below are skipped the same way.
        const long datas[] = {738886 /* 2023-12-31 */, 1, 0};
        const std::string memos[] = {"curto", medio, grande};
        // The third RTF takes the first 2100 characters of the 5000-character alphabet string.
        const std::string rtfs[] = {"{\\rtf1 ol\\'e1}", "", grande.substr(0, 2100)};
        for (int i = 0; i < 3; ++i) {
            // Zeroing each row keeps a field skipped in this row from keeping bytes from the
            // previous row.
            std::memset(r.data(), 0, r.size());
            PX_put_data_long(doc, r.data(), 4, i + 1);
            PX_put_data_alpha(doc, r.data() + 4, 30, const_cast<char *>(nomes[i]));
            PX_put_data_double(doc, r.data() + 34, 8, valores[i]);
            if (datas[i])
                PX_put_data_long(doc, r.data() + 42, 4, int(datas[i]));
            if (!memos[i].empty())
                PX_put_data_blob(doc, r.data() + 46, 15, const_cast<char *>(memos[i].data()), int(memos[i].size()));
            if (!rtfs[i].empty())
                PX_put_data_blob(doc, r.data() + 61, 11, const_cast<char *>(rtfs[i].data()), int(rtfs[i].size()));
            if (PX_put_record(doc, r.data()) < 0)
                return 12;
        }
        PX_close(doc);
        PX_delete(doc);
    }
    // Keyed table, enough rows for several blocks.
    {
        pxdoc_t *doc = PX_new2(Erro, nullptr, nullptr, nullptr);
        const std::string db = pasta + "/PXCHAVE.DB";
        pxfield_t *f = Campos(doc, {{"Id", pxfLong, 4}, {"Texto", pxfAlpha, 60}, {"Qtd", pxfShort, 2}});
        if (PX_create_file(doc, f, 3, db.c_str(), pxfFileTypIndexDB) < 0)
            return 20;
        // Set after the file is created, this makes the first field, Id, the single primary key.
        // Ids are written in ascending order: 10, 20, … 5000.
        PX_set_value(doc, "numprimkeys", 1);
        std::vector<char> r(static_cast<size_t>(PX_get_recordsize(doc)));
        for (int i = 1; i <= 500; ++i) {
            std::memset(r.data(), 0, r.size());
            PX_put_data_long(doc, r.data(), 4, i * 10);
            char texto[64];
            std::snprintf(texto, sizeof texto, "linha %d", i);
            PX_put_data_alpha(doc, r.data() + 4, 60, texto);
            // Qtd runs from -50 to 49. For example, i=1 gives -49, i=50 gives 0, and i=100 gives
            // -50.
            PX_put_data_short(doc, r.data() + 64, 2, short(i % 100 - 50));
            if (PX_put_record(doc, r.data()) < 0)
                return 21;
        }
        PX_close(doc);
        PX_delete(doc);
    }
    return 0;
}

} // namespace

// PX_boot runs before any other library call. "ler" takes 3 to 5 arguments and ignores any beyond
// that, while "escrever" needs exactly 3. Anything else prints the usage line and exits with 1.
int main(int argc, char **argv)
{
    PX_boot();
    if (argc >= 3 && std::strcmp(argv[1], "ler") == 0)
        return Ler(argv[2], argc >= 4 ? argv[3] : nullptr, argc >= 5 ? argv[4] : nullptr);
    if (argc == 3 && std::strcmp(argv[1], "escrever") == 0)
        return Escrever(argv[2]);
    std::fprintf(stderr, "uso: pxlib_oraculo ler ARQ.DB [ARQ.MB|-] [ARQ.PX] | escrever PASTA\n");
    return 1;
}
