/*
 * Brings a database's schema forward by versioned SQL patches. parsePatchSource reads the patch
 * source text, writePatchFile stores the patches in 命令表 of a patch file, readPatches loads one
 * engine's rows back, and upgradeSchema applies those newer than the 版本号 row and then records the
 * highest version. parseVersion turns every version text into one comparable number.
 */
#include "upgrade.h"
#include "database.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>

namespace fd {

qlonglong parseVersion(const QString& text)
{
    // Dots are dropped before the number is read, so " 2.10 " gives 210; empty, non-numeric or
    // negative text gives -1, which callers treat as no version.
    QString t = text.trimmed();
    t.remove(u'.');
    if (t.isEmpty())
        return -1;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok && v >= 0 ? v : -1;
}

std::vector<Patch> readPatches(Db& patchDb, const QString& engineWord)
{
    std::vector<Patch> out;
    Sql q(patchDb, QStringLiteral("select 版本号, sql语句 from 命令表 where 数据库=:数据库"));
    q.bind(QStringLiteral("数据库"), engineWord).exec();
    while (q.next()) {
        const qlonglong v = parseVersion(q.text(QStringLiteral("版本号")));
        // Rows whose version cannot be read are skipped.
        if (v < 0)
            continue;
        out.push_back({v, engineWord, q.text(QStringLiteral("sql语句"))});
    }
    return out;
}

UpgradeResult upgradeSchema(Db& db, const std::vector<Patch>& patchesIn, const QString& bugLog, const QDateTime& now)
{
    UpgradeResult r;
    {
        // A missing version row leaves from at 0, and an unreadable one is clamped to 0.
        Sql q(db, db.dialect().limit(QStringLiteral("select 版本号 from 版本号"), 1));
        q.exec();
        if (q.next())
            r.from = std::max<qlonglong>(0, parseVersion(q.text(QStringLiteral("版本号"))));
    }
    r.to = r.from;
    std::vector<Patch> patches;
    // From 3 with patches 2, 4 and 5, only 4 and 5 remain and to becomes 5.
    for (const Patch& p : patchesIn)
        if (p.version > r.from)
            patches.push_back(p);
    // With nothing newer, no transaction is opened and the version row is left as it is.
    if (patches.empty())
        return r;
    // A stable sort keeps the source order of statements that share a version.
    std::stable_sort(patches.begin(), patches.end(),
                     [](const Patch& a, const Patch& b) { return a.version < b.version; });
    r.to = patches.back().version;

    // Each patch runs in its own savepoint, so a failing one is rolled back alone and logged, the
    // rest still run, and the version still moves to the highest.
    Transaction tx(db, Transaction::Immediate);
    int n = 0;
    for (const Patch& p : patches) {
        const QString sp = QStringLiteral("fd_patch_%1").arg(++n);
        db.execRaw(QStringLiteral("savepoint ") + sp);
        try {
            db.execRaw(p.statement);
            db.execRaw(QStringLiteral("release savepoint ") + sp);
            ++r.applied;
        } catch (const DbError& e) {
            db.execRaw(QStringLiteral("rollback to savepoint ") + sp);
            db.execRaw(QStringLiteral("release savepoint ") + sp);
            ++r.failed;
            appendBugLog(bugLog, now, QStringLiteral("升级库结构 版本%1 语句：%2 错误：%3")
                                     .arg(p.version).arg(p.statement, e.text));
        }
    }
    db.exec(QStringLiteral("delete from 版本号"));
    db.exec(QStringLiteral("insert into 版本号 (版本号) values (:版本号)"),
            {{QStringLiteral("版本号"), QString::number(r.to)}});
    tx.commit();
    return r;
}

std::vector<Patch> parsePatchSource(const QString& text)
{
    std::vector<Patch> out;
    const QStringList lines = text.split(u'\n');
    for (const QString& rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank and # lines are skipped; an indented line joins the last statement on a new line.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !out.empty()) {
            out.back().statement += u'\n' + line.trimmed();
            continue;
        }
        // Only the first two '|' split a line, so "12|sql|update t set a='x|y'" gives version 12,
        // engine sql and the rest as its statement.
        const qsizetype a = line.indexOf(u'|');
        const qsizetype b = a < 0 ? -1 : line.indexOf(u'|', a + 1);
        if (a < 0 || b < 0)
            throw DbError(QStringLiteral("补丁行格式错误：%1").arg(line));
        Patch p;
        p.version = parseVersion(line.left(a));
        p.engine = line.mid(a + 1, b - a - 1).trimmed();
        p.statement = line.mid(b + 1).trimmed();
        if (p.version < 0 || (p.engine != u"access" && p.engine != u"sql"))
            throw DbError(QStringLiteral("补丁行格式错误：%1").arg(line));
        out.push_back(p);
    }
    return out;
}

void writePatchFile(Db& patchDb, const std::vector<Patch>& patches)
{
    // Dropping and rebuilding the table in one transaction leaves the file holding exactly these
    // patches.
    Transaction tx(patchDb);
    patchDb.execRaw(QStringLiteral("drop table if exists 命令表"));
    patchDb.execRaw(QStringLiteral("create table 命令表 (版本号 text, 数据库 text, sql语句 text)"));
    for (const Patch& p : patches)
        patchDb.exec(QStringLiteral("insert into 命令表 (版本号, 数据库, sql语句) values (:v, :d, :s)"),
                     {{QStringLiteral("v"), QString::number(p.version)},
                      {QStringLiteral("d"), p.engine},
                      {QStringLiteral("s"), p.statement}});
    tx.commit();
}

} // namespace fd
