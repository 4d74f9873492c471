// Build step: turns the patch source (patches.txt) into the patch file buding.db.
#include "data/database.h"
#include "data/upgrade.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes exactly the patch source and the output path; exit code 2 is a usage error, 1 any
    // DbError.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fd_mkbuding patches.txt buding.db\n");
        return 2;
    }
    try {
        QFile src(QString::fromLocal8Bit(argv[1]));
        if (!src.open(QIODevice::ReadOnly))
            throw fd::DbError(QStringLiteral("cannot read %1").arg(src.fileName()));
        const auto patches = fd::parsePatchSource(QString::fromUtf8(src.readAll()));
        const QString out = QString::fromLocal8Bit(argv[2]);
        const QString tmp = out + QStringLiteral(".tmp");
        // The file is built under a .tmp name first, so a failure while parsing or writing leaves
        // the existing output alone.
        QFile::remove(tmp);
        {
            auto db = fd::Db::openSqlite(tmp);
            // DELETE journal mode leaves no journal file beside the patch file once it commits.
            db->execRaw(QStringLiteral("pragma journal_mode=DELETE"));
            fd::writePatchFile(*db, patches);
        }
        // QFile::rename does not replace an existing file, so the old output goes first.
        QFile::remove(out);
        if (!QFile::rename(tmp, out))
            throw fd::DbError(QStringLiteral("cannot write %1").arg(out));
    } catch (const fd::DbError& e) {
        std::fprintf(stderr, "fd_mkbuding: %s\n", e.what());
        return 1;
    }
    return 0;
}
