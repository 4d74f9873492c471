#pragma once
// Whole-database copies of a SQLite connection through SQLite's online backup:
// the copy is one consistent state even while other connections write.
#include "database.h"

#include <QString>

namespace fd {

struct KfSettings;

// The server connection kf.ini describes ("host" or "host:port").
PgParams serverParams(const KfSettings& kf);

// The server's tool of that name (pg_dump, pg_restore): on the PATH, else the
// newest one the server packages installed. Empty when there is none.
QString serverTool(const QString& name);

// Writes the server database to `file` in pg_dump's custom format. The tool gets
// an argument list and the password through its environment, never on a
// command line. Gives up after `timeoutMs` (the tool is stopped and the partial
// file removed). Throws DbError with the tool's own message.
void pgDumpTo(const PgParams& params, const QString& file, int timeoutMs);

// Copies the database of `db` into `file`, which must not exist or be empty.
// Throws DbError when the copy cannot be made (the partial file is removed).
void sqliteCopyTo(Db& db, const QString& file);

// Replaces the whole content of `db` by the database in `file`, as one write:
// on any failure `db` keeps what it held. The caller opens the connection again
// afterwards so no statement kept for the old content is used.
void sqliteReplaceFrom(Db& db, const QString& file);

} // namespace fd
