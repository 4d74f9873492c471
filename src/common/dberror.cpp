/*
 * Turns a database failure into two texts: a detailed one for bug.txt, and a short explanation for
 * the operator chosen by the kind of fault.
 */
#include "dberror.h"

namespace fd {

namespace {

QString describe(const QString& engineText, const QString& statement)
{
    QString t = engineText.trimmed();
    // An engine that gave no message still yields a readable text. The statement follows on its
    // own line with its whitespace collapsed.
    if (t.isEmpty())
        t = QStringLiteral("数据库没有说明原因");
    if (!statement.isEmpty())
        t += QStringLiteral("\n语句：") + statement.simplified();
    return t;
}

} // namespace

DbError::DbError(DbFault f, const QString& engineText, const QString& c, const QString& stmt)
    : std::runtime_error(describe(engineText, stmt).toStdString()), text(describe(engineText, stmt)),
      raw(engineText.trimmed()), code(c), statement(stmt), fault(f)
{
}

QString explainDbError(const DbError& e)
{
    switch (e.fault) {
    case DbFault::DiskFull:
        return QStringLiteral("磁盘空间已满，数据没有保存。请清理磁盘或联系管理员后再试。");
    case DbFault::Damaged:
        return QStringLiteral("数据库文件已损坏，数据没有保存。请停止使用本机，用备份恢复数据库或联系管理员。");
    case DbFault::ReadOnly:
        return QStringLiteral("没有写入数据库的权限（文件只读或权限不足），数据没有保存。请联系管理员检查数据库文件或账号的权限。");
    case DbFault::Unreachable:
        return QStringLiteral("无法连接数据库服务器，这次操作没有保存。请检查网络和服务器，连接恢复后再试。");
    case DbFault::Timeout:
        return QStringLiteral("数据库服务器长时间没有响应，这次操作已取消，没有保存。请稍后再试；仍然如此请检查服务器。");
    case DbFault::Busy:
        return QStringLiteral("其他工作站正在使用这些数据，这次操作没有保存。请稍后再试。");
    case DbFault::Constraint:
        return QStringLiteral("数据与已有记录冲突（例如编号重复），这次操作没有保存。请重试。");
    case DbFault::Other:
        break;
    }
    // A DbError built from a message alone has an empty statement and code, so its text is shown
    // as it stands. Other failures of kind Other get the generic message.
    if (e.statement.isEmpty() && e.code.isEmpty() && !e.text.isEmpty())
        return e.text; // a refusal in the system's own words
    return QStringLiteral("数据库操作失败，这次操作没有保存。详细信息已记录在 bug.txt 中，请联系管理员。");
}

} // namespace fd
