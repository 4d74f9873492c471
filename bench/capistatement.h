// A statement straight through the SQLite C API, for a benchmark's side that
// measures the engine itself: each text prepared once per connection and kept,
// as ours keeps its statements; values bound by position.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace fdbench::capi {

// The C API side's own statement cache: each text is prepared once per
// connection and reset after use, as ours keeps its statements.
inline std::map<std::pair<sqlite3*, std::string>, sqlite3_stmt*>& statementCache()
{
    static std::map<std::pair<sqlite3*, std::string>, sqlite3_stmt*> cache;
    return cache;
}

// Finalizes the connection's kept statements, then closes it.
inline void closeDirect(sqlite3* db)
{
    auto& cache = statementCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->first.first == db) {
            sqlite3_finalize(it->second);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
    sqlite3_close(db);
}

struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const std::string& sql)
    {
        sqlite3_stmt*& kept = statementCache()[{db, sql}];
        if (!kept && sqlite3_prepare_v2(db, sql.c_str(), -1, &kept, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        st = kept;
    }
    ~Stmt() { sqlite3_reset(st); }
    Stmt& text(int i, const QString& v)
    {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& integer(int i, qlonglong v)
    {
        sqlite3_bind_int64(st, i, v);
        return *this;
    }
    Stmt& null(int i)
    {
        sqlite3_bind_null(st, i);
        return *this;
    }
    // Runs to the end; the columns of the first row (none: no row).
    QStringList run()
    {
        QStringList first;
        int rc;
        bool firstRow = true;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (firstRow)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    first << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            firstRow = false;
        }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
        sqlite3_reset(st);
        return first;
    }
};

inline void exec(sqlite3* db, const char* sql) { Stmt(db, sql).run(); }

} // namespace fdbench::capi
