#include "database.h"
#include "common/gbk.h"
#include "statementhook.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

#include <cstring>

namespace fd {

namespace {

QAtomicInteger<int> connectionCounter;

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.text();
    return t.trimmed();
}

int gbkCollate(void*, int lenA, const void* a, int lenB, const void* b)
{
    // Plain ASCII (table numbers, mostly) compares byte for byte as it is.
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    bool ascii = true;
    for (int i = 0; i < lenA && ascii; ++i)
        ascii = x[i] < 0x80;
    for (int i = 0; i < lenB && ascii; ++i)
        ascii = y[i] < 0x80;
    if (ascii) {
        const int c = std::memcmp(x, y, size_t(std::min(lenA, lenB)));
        if (c != 0)
            return c;
        return lenA - lenB;
    }
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), lenA);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lenB);
    return gbkCompare(sa, sb);
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

PgParams PgParams::fromKeywords(const QString& text)
{
    PgParams p;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString k = part.left(eq);
        const QString v = part.mid(eq + 1);
        if (k == u"host") p.host = v;
        else if (k == u"port") p.port = v.toInt();
        else if (k == u"user") p.user = v;
        else if (k == u"password") p.password = v;
        else if (k == u"dbname") p.database = v;
    }
    return p;
}

namespace {
std::function<void()> statementHook;
void statementDone()
{
    if (statementHook)
        statementHook();
}
} // namespace

void setStatementHook(std::function<void()> hook) { statementHook = std::move(hook); }

// --- Sql -------------------------------------------------------------------

QString Sql::rewrite(const QString& text, std::vector<QString>* names)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text or identifier: copied as it stands ('' is an escaped quote).
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += QStringView(text).mid(i, std::min(j, n - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            const qsizetype eol = text.indexOf(u'\n', i);
            const qsizetype end = eol < 0 ? n : eol;
            out += QStringView(text).mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && text[i + 1] == u':') { // a cast, not a parameter
                out += QStringLiteral("::");
                ++i;
                continue;
            }
            if (i + 1 < n && isNameChar(text[i + 1]) && !text[i + 1].isDigit()) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(text[j])) ++j;
                if (names)
                    names->push_back(text.mid(i + 1, j - i - 1));
                out += u'?';
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

Sql::Sql(Db& db, const QString& text) : db_(db), q_(db.handle()), original_(text)
{
    q_.setForwardOnly(true);
    q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString rewritten = rewrite(text, &names_);
    if (!q_.prepare(rewritten))
        throw DbError(errorText(q_.lastError()));
}

Sql& Sql::bind(const QString& name, const SqlValue& value)
{
    for (auto& [n, v] : values_)
        if (n == name) { v = value.variant(); return *this; }
    values_.emplace_back(name, value.variant());
    return *this;
}

Sql& Sql::exec()
{
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const QVariant* found = nullptr;
        for (const auto& [n, v] : values_)
            if (n.compare(names_[i], Qt::CaseInsensitive) == 0) { found = &v; break; }
        if (!found)
            throw DbError(QStringLiteral("参数 %1 没有赋值").arg(names_[i]));
        q_.bindValue(int(i), db_.toEngine(*found));
    }
    if (!q_.exec())
        throw DbError(errorText(q_.lastError()));
    statementDone();
    return *this;
}

QVariant Sql::value(const QString& column) const
{
    const int idx = q_.record().indexOf(column);
    if (idx < 0)
        throw DbError(QStringLiteral("没有字段 %1").arg(column));
    return q_.value(idx);
}

QString Sql::text(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.typeId() == QMetaType::Double)
        return Money::fromDouble(v.toDouble()).toString();
    return v.toString();
}

Money Sql::money(const QString& column) const
{
    try {
        return Money::fromVariant(value(column));
    } catch (const MoneyError& e) {
        throw DbError(e.text);
    }
}

qlonglong Sql::integer(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    bool ok = false;
    qlonglong i = v.toLongLong(&ok);
    if (!ok)
        i = qlonglong(Money::fromVariant(v).floor().raw() / Money::Scale);
    return i;
}

QDateTime Sql::dateTime(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}

QTime Sql::time(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString s = v.toString().trimmed();
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss")).time();
    return t;
}

bool Sql::boolean(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    return s == u"1" || s == u"true" || s == u"t";
}

// --- Db --------------------------------------------------------------------

Db::Db(Engine engine, QString name, QString location)
    : engine_(engine), name_(std::move(name)), location_(std::move(location)) {}

Db::~Db()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

std::unique_ptr<Db> Db::openSqlite(const QString& file, bool readOnly)
{
    const QString name = QStringLiteral("fd_sqlite_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString err = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(err);
        }
    }
    std::unique_ptr<Db> out(new Db(Engine::SQLite, name, file));
    if (!readOnly) {
        out->execRaw(QStringLiteral("pragma journal_mode=WAL"));
        out->execRaw(QStringLiteral("pragma synchronous=FULL"));
    }
    const QVariant h = out->handle().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3* raw = *static_cast<sqlite3* const*>(h.data());
        if (raw)
            sqlite3_create_collation(raw, "GBK", SQLITE_UTF8, nullptr, gbkCollate);
    }
    return out;
}

std::unique_ptr<Db> Db::openPostgres(const PgParams& p)
{
    const QString name = QStringLiteral("fd_pg_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setDatabaseName(p.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!db.open()) {
            const QString err = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(err);
        }
    }
    std::unique_ptr<Db> out(new Db(Engine::PostgreSQL, name, p.database));
    out->execRaw(QStringLiteral("set client_min_messages to warning"));
    // A settled bill must survive a crash of the server, whatever its default.
    out->execRaw(QStringLiteral("set synchronous_commit to on"));
    return out;
}

QVariant Db::toEngine(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        if (engine_ == Engine::SQLite)
            return qlonglong(v.toBool() ? 1 : 0);
        return v;
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<Money>()) {
        const Money m = v.value<Money>();
        if (!m.inRange())
            throw DbError(QStringLiteral("数值超出范围：%1").arg(m.toString()));
        // SQLite keeps numeric columns as numbers; the text form keeps PostgreSQL's
        // numeric exact.
        if (engine_ == Engine::SQLite)
            return m.isInteger() ? QVariant(qlonglong(m.raw() / Money::Scale)) : QVariant(m.toDouble());
        return m.toString();
    }
    return v;
}

int Db::exec(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    Sql q(*this, text);
    for (const auto& [k, v] : params)
        q.bind(k, v);
    q.exec();
    return q.rowsAffected();
}

QVariant Db::scalar(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    Sql q(*this, text);
    for (const auto& [k, v] : params)
        q.bind(k, v);
    q.exec();
    if (!q.next())
        return {};
    return q.value(0);
}

QStringList Db::texts(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    Sql q(*this, text);
    for (const auto& [k, v] : params)
        q.bind(k, v);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void Db::execRaw(const QString& text)
{
    QSqlQuery q(handle());
    if (!q.exec(text))
        throw DbError(errorText(q.lastError()));
    statementDone();
}

bool Db::tableExists(const QString& table)
{
    if (engine_ == Engine::SQLite)
        return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=:n"),
                      {{QStringLiteral("n"), table}}).toLongLong() > 0;
    return scalar(QStringLiteral("select count(*) from information_schema.tables "
                                 "where table_schema=current_schema() and table_name=:n"),
                  {{QStringLiteral("n"), table.toLower()}}).toLongLong() > 0;
}

QStringList Db::columns(const QString& table)
{
    QStringList out;
    const QSqlRecord r = handle().record(engine_ == Engine::SQLite ? table : table.toLower());
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// --- Transaction -------------------------------------------------------------

Transaction::Transaction(Db& db, Mode mode) : db_(db)
{
    if (db_.engine() == Engine::SQLite)
        db_.execRaw(mode == Immediate ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
    else
        db_.execRaw(QStringLiteral("begin"));
    ++db_.txDepth_;
}

Transaction::~Transaction()
{
    if (open_) {
        try {
            rollback();
        } catch (...) {
            // The connection is gone; the server has rolled back already.
        }
    }
}

void Transaction::commit()
{
    if (!open_)
        return;
    db_.execRaw(QStringLiteral("commit"));
    open_ = false;
    --db_.txDepth_;
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    --db_.txDepth_;
    db_.execRaw(QStringLiteral("rollback"));
}

} // namespace fd
