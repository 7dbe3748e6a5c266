#pragma once
// The bulk insert of the baselines through the sqlite3 C interface, the
// way the program itself writes rows: one prepared statement per table,
// each value bound by its type (text as UTF-16), step, reset; the caller
// opens one transaction around it. QSqlQuery::bindValue/exec costs two to
// four times as much per row and would flatter the program.

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

inline sqlite3 *SqliteDe(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

class InsercaoC
{
public:
    InsercaoC(sqlite3 *h, const QString &sql) : h_(h)
    {
        if (!h || sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(char16_t)), &st_, nullptr) != SQLITE_OK)
            falhar();
    }
    ~InsercaoC() { sqlite3_finalize(st_); }
    InsercaoC(const InsercaoC &) = delete;
    InsercaoC &operator=(const InsercaoC &) = delete;

    // Position from 0.
    void Ligar(int posicao, const QVariant &v)
    {
        const int k = posicao + 1;
        if (v.isNull()) {
            sqlite3_bind_null(st_, k);
            return;
        }
        switch (v.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            sqlite3_bind_int64(st_, k, v.toLongLong());
            return;
        case QMetaType::Double:
            sqlite3_bind_double(st_, k, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray *b = static_cast<const QByteArray *>(v.constData());
            sqlite3_bind_blob64(st_, k, b->constData(), sqlite3_uint64(b->size()), SQLITE_STATIC);
            return;
        }
        case QMetaType::QString: {
            const QString *s = static_cast<const QString *>(v.constData());
            sqlite3_bind_text16(st_, k, s->utf16(), int(s->size() * sizeof(char16_t)), SQLITE_STATIC);
            return;
        }
        default: {
            const QString s = v.toString();
            sqlite3_bind_text16(st_, k, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
            return;
        }
        }
    }
    // Step and reset; the bound values must live until here.
    void Executar()
    {
        if (sqlite3_step(st_) != SQLITE_DONE)
            falhar();
        sqlite3_reset(st_);
    }
    sqlite3_int64 UltimaChave() const { return sqlite3_last_insert_rowid(h_); }

private:
    [[noreturn]] void falhar() const
    {
        std::fprintf(stderr, "inserção da linha de base: %s\n", h_ ? sqlite3_errmsg(h_) : "sem conexão");
        std::exit(1);
    }
    sqlite3 *h_;
    sqlite3_stmt *st_ = nullptr;
};

inline void ExecutarC(sqlite3 *h, const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, msg ? msg : "");
        std::exit(1);
    }
}
