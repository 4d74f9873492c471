// Windows hold no SQL: every statement and transaction lives in a business step
// under src/biz. This scans the window sources, the application's and the
// kitchen display server's, and fails on the first sign of database work.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The lines of `source` that do database work, as "line: text".
QStringList sqlLines(const QString& source)
{
    static const QRegularExpression code(
        QStringLiteral(R"(\bSql\s*(\w+\s*)?[({]|\bTransaction\b|\bexecRaw\s*\(|\bscalar\s*\(|\btexts\s*\()"
                       R"(|\bexec\s*\(\s*(QString|QStringLiteral|u")|\bexec\s*\(\s*s\(u")"));
    static const QRegularExpression literal(QStringLiteral(R"("([^"\\]|\\.)*")"));
    static const QRegularExpression statement(
        QStringLiteral(R"(\b(select\s+.+\s+from|insert\s+into|update\s+\S+\s+set|delete\s+from|create\s+table|alter\s+table|drop\s+table)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList hits;
    const QStringList lines = source.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().startsWith(QStringLiteral("//")))
            continue;
        bool hit = code.match(line).hasMatch();
        for (auto m = literal.globalMatch(line); !hit && m.hasNext();)
            hit = statement.match(m.next().captured()).hasMatch();
        if (hit)
            hits << QStringLiteral("%1: %2").arg(i + 1).arg(line.trimmed());
    }
    return hits;
}

TEST(NoSqlInWindows, TheScannerSeesEveryKindOfDatabaseWork)
{
    const struct { const char* line; bool sql; } cases[] = {
        {R"~(Sql q(db, QStringLiteral("select 姓名 from 服务员列表"));)~", true},
        {R"~(Sql q(session_.venue(), text);)~", true},
        {R"~(Transaction tx(db);)~", true},
        {R"~(db.exec(QStringLiteral("anything"));)~", true},
        {R"~(db_->exec(QString::fromUtf16(u"x"));)~", true},
        {R"~(const auto n = db.scalar(sql);)~", true},
        {R"~(names = db.texts(q);)~", true},
        {R"~(db.execRaw(text);)~", true},
        {R"~(const QString s = QStringLiteral("UPDATE 手牌表 SET 备注=:b");)~", true},
        {R"~(x = "delete from 退菜原因";)~", true},
        {R"~(x = u"insert into 登陆 (用户) values (:u)";)~", true},
        {R"~(prompt->exec();)~", false},
        {R"~(menu.exec(pos);)~", false},
        {R"~(ui::showMessage(this, QStringLiteral("请选择餐台号！！"));)~", false},
        {R"~(// the comment says select x from y)~", false},
        {R"~(label->setText(QStringLiteral("更新状态"));)~", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!sqlLines(QString::fromUtf8(c.line)).isEmpty(), c.sql) << c.line;
}

// The windows, the application around them and the kitchen display server
// all read and write through the steps.
TEST(NoSqlInWindows, WindowSourcesHoldNone)
{
    for (const char* folder : {"forms", "app", "kitchen"}) {
        QDirIterator it(QStringLiteral(FD_SOURCE_DIR "/src/") + QString::fromUtf8(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ++files;
            const QStringList hits = sqlLines(QString::fromUtf8(f.readAll()));
            EXPECT_TRUE(hits.isEmpty()) << f.fileName().toStdString() << "\n" << hits.join(u'\n').toStdString();
        }
        EXPECT_GT(files, 0) << folder;
    }
}

} // namespace
