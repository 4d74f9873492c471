#include "database.h"
#include "common/gbk.h"

#include <QAtomicInteger>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace fd {

Q_DECLARE_LOGGING_CATEGORY(dbLog)

namespace {

QAtomicInteger<int> connectionCounter;

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// The sort key of a text: its GBK bytes, or its own UTF-8 bytes when GBK
// cannot encode it (the same fallback as the server's fd_gbk).
QByteArray gbkKey(QStringView text)
{
    const QByteArray gbk = toGbk(text);
    if (fromGbk(gbk) == text)
        return gbk;
    return text.toUtf8();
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
    const QByteArray ka = gbkKey(QString::fromUtf8(static_cast<const char*>(a), lenA));
    const QByteArray kb = gbkKey(QString::fromUtf8(static_cast<const char*>(b), lenB));
    const int c = std::memcmp(ka.constData(), kb.constData(), size_t(std::min(ka.size(), kb.size())));
    if (c != 0)
        return c;
    return int(ka.size() - kb.size());
}

// SQLite result codes and PostgreSQL SQLSTATEs, then the engines' texts, to what
// the operator can act on.
DbFault classify(Engine engine, const QString& code, const QString& text)
{
    const QString t = text.toLower();
    if (engine == Engine::SQLite) {
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        if (ok) {
            switch (primary) {
            case SQLITE_FULL: return DbFault::DiskFull;
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB: return DbFault::Damaged;
            case SQLITE_READONLY:
            case SQLITE_PERM:
            case SQLITE_AUTH:
            case SQLITE_CANTOPEN: return DbFault::ReadOnly;
            case SQLITE_BUSY:
            case SQLITE_LOCKED: return DbFault::Busy;
            case SQLITE_CONSTRAINT: return DbFault::Constraint;
            default: break;
            }
        }
        if (t.contains(u"disk is full") || t.contains(u"disk full"))
            return DbFault::DiskFull;
        if (t.contains(u"malformed") || t.contains(u"not a database"))
            return DbFault::Damaged;
        if (t.contains(u"readonly") || t.contains(u"read-only") || t.contains(u"unable to open"))
            return DbFault::ReadOnly;
        if (t.contains(u"locked"))
            return DbFault::Busy;
        if (t.contains(u"unique constraint") || t.contains(u"constraint failed"))
            return DbFault::Constraint;
        return DbFault::Other;
    }
    if (code == u"57014")
        return DbFault::Timeout;
    if (code == u"55P03" || code == u"40P01" || code == u"40001")
        return DbFault::Busy;
    if (code.startsWith(u"08") || code == u"57P01" || code == u"57P02" || code == u"57P03")
        return DbFault::Unreachable;
    if (code == u"53100" || t.contains(u"no space left") || t.contains(u"could not extend file"))
        return DbFault::DiskFull;
    if (code == u"XX001" || code == u"XX002")
        return DbFault::Damaged;
    if (code == u"42501" || code == u"25006" || code.startsWith(u"28"))
        return DbFault::ReadOnly;
    if (code.startsWith(u"23"))
        return DbFault::Constraint;
    if (t.contains(u"statement timeout"))
        return DbFault::Timeout;
    if (t.contains(u"could not connect") || t.contains(u"connection refused") || t.contains(u"server closed")
        || t.contains(u"no connection") || t.contains(u"connection to server") || t.contains(u"terminating connection")
        || t.contains(u"timeout expired") || t.contains(u"could not translate host") || t.contains(u"not open"))
        return DbFault::Unreachable;
    return DbFault::Other;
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

// --- Sql -------------------------------------------------------------------

namespace {

// The statement's text with each ":名字" replaced by what placeholder() gives for
// the name; quoted text, comments and "::" casts are left as they stand.
template <typename Placeholder>
QString rewriteWith(const QString& text, Placeholder placeholder)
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
                out += placeholder(text.mid(i + 1, j - i - 1));
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString Sql::rewrite(const QString& text, std::vector<QString>* names)
{
    return rewriteWith(text, [names](QString name) {
        if (names)
            names->push_back(std::move(name));
        return QStringLiteral("?");
    });
}

QString Sql::rewriteNumbered(const QString& text, std::vector<QString>* names)
{
    std::vector<QString> seen;
    QString out = rewriteWith(text, [&seen](QString name) {
        std::size_t k = 0;
        while (k < seen.size() && seen[k].compare(name, Qt::CaseInsensitive) != 0)
            ++k;
        if (k == seen.size())
            seen.push_back(std::move(name));
        return QStringLiteral(":p%1").arg(k + 1);
    });
    if (names)
        *names = std::move(seen);
    return out;
}

Sql::Sql(Db& db, const QString& text) : db_(db), original_(text)
{
    db_.ensureOpen();
    const int generation = db_.generation_;
    QSqlError err;
    if (!prepareOnce(&err)) {
        DbError e = db_.failure(err, original_);
        if (!retryAfter(e, generation) || !prepareOnce(&err))
            throw db_.failure(err, original_);
    }
}

Sql::~Sql() { release(); }

namespace {

// The engine's statement is the driver's: gone once the connection was closed
// (a reset), though the kept statement still names it.
bool stillPrepared(const PreparedStatement& p)
{
    const QSqlResult* r = p.query.result();
    if (!r)
        return false;
    const QVariant h = r->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0
           && *static_cast<sqlite3_stmt* const*>(h.data()) == p.stmt;
}

} // namespace

void Sql::release()
{
    if (!p_)
        return;
    // Reset, so a kept select holds no read snapshot or lock between uses.
    if (p_->stmt && stillPrepared(*p_)) {
        sqlite3_reset(p_->stmt);
        // The texts bound point into this statement's own values.
        sqlite3_clear_bindings(p_->stmt);
    }
    p_->query.finish();
    p_->inUse = false;
    p_.reset();
    direct_ = false;
    step_ = Step::NotRun;
}

bool Sql::prepareOnce(QSqlError* error)
{
    release();
    p_ = db_.prepared(original_, error);
    if (!p_)
        return false;
    p_->inUse = true;
    direct_ = p_->stmt != nullptr;
    bindCalls_ = 0;
    if (direct_) {
        // Values bound before a new connection's statement are bound again.
        const std::vector<QVariant> kept = std::move(slotValues_);
        const std::vector<char> keptBound = std::move(slotBound_);
        slotValues_.assign(p_->names.size(), QVariant());
        slotBound_.assign(p_->names.size(), 0);
        for (std::size_t i = 0; i < kept.size() && i < slotValues_.size(); ++i)
            if (keptBound[i])
                bindDirect(int(i), kept[i]);
    }
    return true;
}

bool Sql::retryAfter(const DbError& e, int generation)
{
    // A read outside a transaction is run again once on a new connection; a
    // write is not (it may have been done before the connection dropped), nor
    // anything inside a transaction (the transaction is gone).
    const bool read = original_.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive);
    if (e.fault != DbFault::Unreachable || !read || db_.inTransaction())
        throw e;
    db_.ensureOpen();
    if (db_.generation_ == generation)
        throw e;
    return true;
}

int Sql::slotOf(const QString& name)
{
    std::vector<std::pair<QString, int>>& order = p_->bindOrder;
    const std::size_t k = bindCalls_++;
    if (k < order.size() && order[k].first == name)
        return order[k].second;
    int slot = -1;
    if (const auto it = p_->positions.constFind(name); it != p_->positions.cend()) {
        slot = *it;
    } else {
        for (std::size_t i = 0; i < p_->names.size() && slot < 0; ++i)
            if (p_->names[i].compare(name, Qt::CaseInsensitive) == 0)
                slot = int(i);
        if (slot >= 0)
            p_->positions.insert(name, slot);
    }
    if (k < order.size())
        order[k] = {name, slot};
    else if (k == order.size())
        order.emplace_back(name, slot);
    return slot;
}

QString Sql::listMarks(const QString& prefix, qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << u':' + prefix + QString::number(i);
    return marks.join(u',');
}

Sql& Sql::bindList(const QString& prefix, const QStringList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        bind(prefix + QString::number(i), values[i]);
    return *this;
}

Sql& Sql::bind(const QString& name, const SqlValue& value)
{
    if (direct_) {
        // A name the statement does not use is ignored, as below.
        if (const int slot = slotOf(name); slot >= 0)
            bindDirect(slot, value.variant());
        return *this;
    }
    // A statement of many values (a multi-row insert) finds its names through
    // the index rather than comparing each with all before it.
    if (values_.size() >= IndexedValues) {
        if (index_.isEmpty())
            for (std::size_t i = 0; i < values_.size(); ++i)
                index_.insert(values_[i].first, i);
        if (const auto it = index_.constFind(name); it != index_.cend()) {
            values_[*it].second = value.variant();
            return *this;
        }
        index_.insert(name, values_.size());
        values_.emplace_back(name, value.variant());
        return *this;
    }
    for (auto& [n, v] : values_)
        if (n == name) { v = value.variant(); return *this; }
    values_.emplace_back(name, value.variant());
    return *this;
}

namespace {

// "yyyy-MM-dd HH:mm:ss" (or its first len characters) without the general
// formatter; false for a year outside four digits.
bool storedText(const QDate& d, const QTime& t, char* out)
{
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        return false;
    const auto two = [](char* at, int v) { at[0] = char('0' + v / 10); at[1] = char('0' + v % 10); };
    const int y = d.year();
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    two(out + 2, y % 100);
    out[4] = '-';
    two(out + 5, d.month());
    out[7] = '-';
    two(out + 8, d.day());
    out[10] = ' ';
    two(out + 11, t.hour());
    out[13] = ':';
    two(out + 14, t.minute());
    out[16] = ':';
    two(out + 17, t.second());
    return true;
}

// What the driver treats as NULL: besides a null variant, a null text and an
// invalid date or time.
bool nullForDriver(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate: return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime*>(v.constData())->isValid();
    default: return false;
    }
}

} // namespace

namespace {

void checkBind(int rc)
{
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("参数赋值失败：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

void Sql::bindDirect(int slot, const QVariant& value)
{
    sqlite3_stmt* st = p_->stmt;
    const int at = slot + 1;
    // Values go only into a statement at its start: one run before is reset.
    if (step_ != Step::NotRun) {
        sqlite3_reset(st);
        step_ = Step::NotRun;
    }
    slotBound_[std::size_t(slot)] = 1;
    QVariant& kept = slotValues_[std::size_t(slot)];
    kept = value;
    if (nullForDriver(value)) {
        return checkBind(sqlite3_bind_null(st, at));
        
    }
    // The common kinds straight into the statement, as the driver would bind
    // what toEngine() makes of them.
    char buf[19];
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString* s = static_cast<const QString*>(kept.constData());
        // Converted to the file's encoding as it is bound, so nothing keeps the pointer.
        return checkBind(sqlite3_bind_text16(st, at, s->utf16(), int(s->size() * 2), SQLITE_STATIC));
        
    }
    case QMetaType::LongLong:
        return checkBind(sqlite3_bind_int64(st, at, value.toLongLong()));
        
    case QMetaType::Bool:
        return checkBind(sqlite3_bind_int64(st, at, value.toBool() ? 1 : 0));
        
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        if (storedText(d.date(), d.time(), buf)) {
            return checkBind(sqlite3_bind_text(st, at, buf, 19, SQLITE_TRANSIENT));
            
        }
        break;
    }
    case QMetaType::QDate:
        if (storedText(value.toDate(), QTime(0, 0), buf)) {
            return checkBind(sqlite3_bind_text(st, at, buf, 19, SQLITE_TRANSIENT));
            
        }
        break;
    default:
        if (value.typeId() == qMetaTypeId<Money>()) {
            const Money m = value.value<Money>();
            if (!m.inRange())
                throw DbError(QStringLiteral("数值超出范围：%1").arg(m.toString()));
            return checkBind(sqlite3_bind_int64(st, at, m.raw()));
            
        }
        break;
    }
    const QVariant v = db_.toEngine(value);
    if (nullForDriver(v)) {
        return checkBind(sqlite3_bind_null(st, at));
        
    }
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return checkBind(sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT));
        
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return checkBind(sqlite3_bind_int64(st, at, v.toLongLong()));
        
    case QMetaType::Double:
        return checkBind(sqlite3_bind_double(st, at, v.toDouble()));
        
    default: {
        const QString s = v.toString();
        return checkBind(sqlite3_bind_text16(st, at, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT));
        
    }
    }
}

bool Sql::stepDirect()
{
    const int rc = sqlite3_step(p_->stmt);
    if (rc == SQLITE_ROW) {
        step_ = Step::AtRow;
        return true;
    }
    step_ = Step::Done;
    directError_ = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_reset(p_->stmt);
    return false;
}

bool Sql::execDirect()
{
    for (std::size_t i = 0; i < slotBound_.size(); ++i)
        if (!slotBound_[i])
            throw DbError(QStringLiteral("参数 %1 没有赋值：%2").arg(p_->names[i], original_.simplified()));
    bindCalls_ = 0;
    rowsRead_ = 0;
    sqlite3_reset(p_->stmt);
    if (stepDirect()) {
        step_ = Step::FirstRow;
        return true;
    }
    return directError_ == SQLITE_OK;
}

bool Sql::execOnce()
{
    if (direct_ && !stillPrepared(*p_)) {
        // The connection was made again since: the same statement on the new one,
        // with the values bound so far.
        QSqlError error;
        if (!prepareOnce(&error))
            throw db_.failure(error, original_);
    }
    if (direct_)
        return execDirect();
    const std::vector<QString>& names = p_->names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QVariant* found = nullptr;
        // Values are mostly bound in the order the statement names them.
        if (i < values_.size() && values_[i].first.compare(names[i], Qt::CaseInsensitive) == 0)
            found = &values_[i].second;
        for (std::size_t k = 0; !found && k < values_.size(); ++k)
            if (values_[k].first.compare(names[i], Qt::CaseInsensitive) == 0)
                found = &values_[k].second;
        if (!found)
            throw DbError(QStringLiteral("参数 %1 没有赋值：%2").arg(names[i], original_.simplified()));
        q().bindValue(int(i), db_.toEngine(*found));
    }
    return q().exec();
}

namespace {

// The engine's error as the driver words it.
QSqlError sqliteError(sqlite3_stmt* st, int code)
{
    sqlite3* db = sqlite3_db_handle(st);
    return QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                     QSqlError::ConnectionError, QString::number(code));
}

} // namespace

Sql& Sql::exec()
{
    const int generation = db_.generation_;
    if (!execOnce()) {
        const QSqlError err = direct_ ? sqliteError(p_->stmt, directError_) : q().lastError();
        // Prepared afresh next time: the server refuses a kept plan once another
        // workstation has changed the table's columns.
        db_.forget(p_);
        DbError e = db_.failure(err, original_);
        retryAfter(e, generation);
        QSqlError again;
        if (!prepareOnce(&again))
            throw db_.failure(again, original_);
        if (!execOnce()) {
            const QSqlError last = direct_ ? sqliteError(p_->stmt, directError_) : q().lastError();
            db_.forget(p_);
            throw db_.failure(last, original_);
        }
    }
    // Which result columns hold ten-thousandths is fixed for a prepared
    // statement: found once, from the columns' declared types. A kept "select *"
    // whose table another workstation changed has other columns: found again.
    if (p_->stmt && p_->kindsKnown && std::size_t(sqlite3_column_count(p_->stmt)) != p_->kinds.size()) {
        p_->kindsKnown = false;
        p_->columns.clear();
    }
    if (!p_->kindsKnown && db_.dialect().scaledMoney()) {
        sqlite3_stmt* stmt = p_->stmt;
        if (!stmt && q().isSelect()) {
            const QVariant h = q().result()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                stmt = *static_cast<sqlite3_stmt* const*>(h.data());
        }
        const int n = stmt ? sqlite3_column_count(stmt) : 0;
        if (n > 0) {
            p_->kinds.assign(std::size_t(n), ColumnKind::Expression);
            for (int i = 0; i < n; ++i) {
                if (const char* t = sqlite3_column_decltype(stmt, i))
                    p_->kinds[std::size_t(i)] =
                        qstricmp(t, SqliteScaledType) == 0 ? ColumnKind::Scaled : ColumnKind::Plain;
            }
            p_->kindsKnown = true;
        }
    }
    db_.statementDone();
    return *this;
}

QSqlQuery& Sql::query()
{
    if (!direct_ || step_ == Step::NotRun)
        return q();
    // Run again through the driver with the same values, at the same row; the
    // statement is then bound and read through the driver.
    direct_ = false;
    const int read = rowsRead_;
    sqlite3_reset(p_->stmt);
    values_.clear();
    index_.clear();
    for (std::size_t i = 0; i < slotValues_.size(); ++i) {
        values_.emplace_back(p_->names[i], slotValues_[i]);
        q().bindValue(int(i), db_.toEngine(slotValues_[i]));
    }
    if (!q().exec())
        throw db_.failure(q().lastError(), original_);
    for (int i = 0; i < read; ++i)
        q().next();
    return q();
}

int Sql::rowsAffected() const
{
    if (direct_)
        return sqlite3_changes(sqlite3_db_handle(p_->stmt));
    return q().numRowsAffected();
}

QVariant Sql::lastInsertId() const
{
    if (direct_) {
        if (const sqlite3_int64 id = sqlite3_last_insert_rowid(sqlite3_db_handle(p_->stmt)))
            return qlonglong(id);
        return {};
    }
    return q().lastInsertId();
}

QVariant Sql::rawValue(int index) const
{
    if (!direct_)
        return q().value(index);
    sqlite3_stmt* st = p_->stmt;
    if (step_ != Step::AtRow || index < 0 || index >= sqlite3_column_count(st))
        return {};
    // As the driver gives them (a fraction as its text: high precision).
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, index));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, index)), sqlite3_column_bytes(st, index));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, index)),
                                 sqlite3_column_bytes(st, index));
    }
}

ColumnKind Sql::kind(int index) const
{
    const std::vector<ColumnKind>& k = p_->kinds;
    return index >= 0 && std::size_t(index) < k.size() ? k[std::size_t(index)] : ColumnKind::Expression;
}

QVariant Sql::fromEngine(int index, QVariant v) const
{
    if (kind(index) != ColumnKind::Scaled || v.isNull())
        return v;
    return Money::fromRaw(v.toLongLong()).toString();
}

bool Sql::next()
{
    row_ = {};
    if (!direct_)
        return q().next();
    switch (step_) {
    case Step::FirstRow:
        step_ = Step::AtRow;
        ++rowsRead_;
        return true;
    case Step::AtRow:
        if (stepDirect()) {
            ++rowsRead_;
            return true;
        }
        if (directError_ != SQLITE_OK)
            qCWarning(dbLog) << "reading rows failed:" << sqlite3_errmsg(sqlite3_db_handle(p_->stmt));
        return false;
    default:
        return false;
    }
}

int Sql::column(const QString& name) const
{
    if (const auto it = p_->columns.constFind(name); it != p_->columns.constEnd())
        return *it;
    int idx = -1;
    if (direct_) {
        // As the driver names them: without double quotes, compared ignoring case;
        // "表.字段" by its field.
        const qsizetype dot = name.indexOf(u'.');
        const QStringView field = dot < 0 ? QStringView(name) : QStringView(name).mid(dot + 1);
        for (int i = 0, n = sqlite3_column_count(p_->stmt); i < n && idx < 0; ++i)
            if (QString::fromUtf8(sqlite3_column_name(p_->stmt, i)).remove(u'"').compare(field, Qt::CaseInsensitive) == 0)
                idx = i;
    } else {
        idx = q().record().indexOf(name);
    }
    if (idx < 0)
        throw DbError(QStringLiteral("没有字段 %1：%2").arg(name, original_.simplified()));
    p_->columns.insert(name, idx);
    return idx;
}

QVariant Sql::value(const QString& name) const
{
    const int idx = column(name);
    return fromEngine(idx, rawValue(idx));
}

bool Sql::serverNumeric(int index) const
{
    if (!p_->numericKnown) {
        const QSqlRecord r = q().record();
        p_->numeric.assign(std::size_t(r.count()), false);
        for (int i = 0; i < r.count(); ++i)
            p_->numeric[std::size_t(i)] = r.field(i).metaType().id() == QMetaType::Double;
        p_->numericKnown = true;
    }
    return index >= 0 && std::size_t(index) < p_->numeric.size() && p_->numeric[std::size_t(index)];
}

namespace {

// The server's type oids read without the driver.
constexpr Oid Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25, BpcharOid = 1042, VarcharOid = 1043,
              DateOid = 1082, TimestampOid = 1114, NumericOid = 1700;

bool serverInteger(Oid type) { return type == Int8Oid || type == Int2Oid || type == Int4Oid; }

// A short Latin-1 value (a number, a date) seen as UTF-16 without allocating.
class ShortText {
public:
    ShortText(const char* data, int size)
    {
        if (size < 0 || size > int(std::size(buf_)))
            return;
        for (int i = 0; i < size; ++i)
            buf_[i] = char16_t(uchar(data[i]));
        size_ = size;
        ok_ = true;
    }
    bool ok() const { return ok_; }
    QStringView view() const { return QStringView(buf_, size_); }

private:
    char16_t buf_[40] = {};
    qsizetype size_ = 0;
    bool ok_ = false;
};

// Digits at s[from, from+n) as a number, or -1.
int digitsAt(QStringView s, qsizetype from, qsizetype n)
{
    int out = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        out = out * 10 + (c - u'0');
    }
    return out;
}

// Stored text exactly "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", read by hand: a long
// list would otherwise run the general date parser on every row. Anything else
// (or an impossible date or time) gives false, for the general parser to judge.
bool storedParts(QStringView s, QDate* date, QTime* time)
{
    if ((s.size() != 10 && s.size() != 19) || s[4] != u'-' || s[7] != u'-')
        return false;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return false;
    *date = QDate(y, m, d);
    *time = QTime(0, 0);
    if (s.size() == 10)
        return true;
    if (s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return false;
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
    if (h < 0 || mi < 0 || sec < 0 || !QTime::isValid(h, mi, sec))
        return false;
    *time = QTime(h, mi, sec);
    return true;
}

} // namespace

// The driver turns every value into a QVariant (a date through the general parser
// and a local-time conversion); for a long list that was most of its time. The
// plain types are read here from the server's text instead, exactly as the driver
// would give them; anything unusual still goes through the driver.
bool Sql::serverValue(int index, ServerValue* out) const
{
    if (db_.engine() != Engine::PostgreSQL)
        return false;
    if (!row_.known) {
        row_.known = true;
        const QSqlResult* r = q().result();
        const QVariant h = r ? r->handle() : QVariant();
        // The driver's metatype is named after the struct behind libpq's typedef.
        if (h.isValid() && (qstrcmp(h.typeName(), "pg_result*") == 0 || qstrcmp(h.typeName(), "PGresult*") == 0)) {
            const PGresult* res = *static_cast<PGresult* const*>(h.data());
            // One row per result in single-row mode (forward-only), else the whole result.
            const int row = res && PQntuples(res) == 1 ? 0 : q().at();
            if (res && row >= 0 && row < PQntuples(res)) {
                row_.result = res;
                row_.index = row;
            }
        }
    }
    const auto* res = static_cast<const PGresult*>(row_.result);
    if (!res || index < 0 || index >= PQnfields(res))
        return false;
    out->type = PQftype(res, index);
    switch (out->type) {
    case Int8Oid: case Int2Oid: case Int4Oid: case TextOid: case BpcharOid: case VarcharOid:
    case DateOid: case TimestampOid: case NumericOid:
        break;
    default:
        return false;
    }
    out->null = PQgetisnull(res, row_.index, index);
    out->data = PQgetvalue(res, row_.index, index);
    out->size = PQgetlength(res, row_.index, index);
    return true;
}

QString Sql::columnName(int index) const
{
    if (direct_)
        return QString::fromUtf8(sqlite3_column_name(p_->stmt, index));
    return q().record().fieldName(index);
}

QString Sql::text(int idx) const
{
    if (direct_ && step_ == Step::AtRow) {
        sqlite3_stmt* st = p_->stmt;
        switch (sqlite3_column_type(st, idx)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, idx)),
                                     sqlite3_column_bytes(st, idx));
        case SQLITE_INTEGER:
            if (kind(idx) == ColumnKind::Scaled)
                return Money::fromRaw(sqlite3_column_int64(st, idx)).toString();
            return QString::number(sqlite3_column_int64(st, idx));
        default:
            break;
        }
    }
    ServerValue raw;
    if (serverValue(idx, &raw)) {
        if (raw.null)
            return {};
        if (raw.type == TextOid || raw.type == VarcharOid || raw.type == BpcharOid)
            return QString::fromUtf8(raw.data, raw.size);
        if (serverInteger(raw.type))
            return QString::fromLatin1(raw.data, raw.size);
        const ShortText t(raw.data, raw.size);
        if (t.ok() && raw.type == NumericOid) {
            if (const auto m = Money::tryParse(t.view()))
                return m->toString();
        }
        QDate d;
        QTime tm;
        if (t.ok() && (raw.type == DateOid || raw.type == TimestampOid) && storedParts(t.view(), &d, &tm))
            return t.view().toString();
    }
    const QVariant v = fromEngine(idx, rawValue(idx));
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.typeId() == QMetaType::Double)
        return Money::fromDouble(v.toDouble()).toString();
    // The server's numeric comes as text with all four places: "50.1000".
    if (db_.engine() == Engine::PostgreSQL && v.typeId() == QMetaType::QString && serverNumeric(idx)) {
        if (const auto m = Money::tryParse(v.toString()))
            return m->toString();
    }
    return v.toString();
}

Money Sql::money(int idx) const
{
    // On SQLite a money column, or an expression over such columns (a sum, a
    // difference; an average may be fractional), is a count of ten-thousandths.
    if (direct_ && step_ == Step::AtRow && sqlite3_column_type(p_->stmt, idx) == SQLITE_INTEGER
        && kind(idx) != ColumnKind::Plain)
        return Money::fromRaw(sqlite3_column_int64(p_->stmt, idx));
    ServerValue raw;
    if (serverValue(idx, &raw) && (raw.type == NumericOid || serverInteger(raw.type))) {
        if (raw.null)
            return Money();
        if (const ShortText t(raw.data, raw.size); t.ok())
            if (const auto m = Money::tryParse(t.view()))
                return *m;
    }
    const QVariant v = rawValue(idx);
    try {
        const bool plainColumn = kind(idx) == ColumnKind::Plain;
        if (db_.dialect().scaledMoney() && !plainColumn && !v.isNull()) {
            bool ok = false;
            const qlonglong raw = v.toLongLong(&ok);
            if (ok)
                return Money::fromRaw(raw);
            const double d = v.toDouble(&ok);
            if (ok && std::isfinite(d) && std::fabs(d) < double(Money::MaxRaw))
                return Money::fromRaw(std::llround(d));
        }
        return Money::fromVariant(v);
    } catch (const MoneyError& e) {
        throw DbError(QStringLiteral("%1：%2").arg(e.text, columnName(idx)));
    }
}

qlonglong Sql::integer(int idx) const
{
    if (direct_ && step_ == Step::AtRow) {
        const int type = sqlite3_column_type(p_->stmt, idx);
        if (type == SQLITE_NULL)
            return 0;
        if (type == SQLITE_INTEGER && kind(idx) != ColumnKind::Scaled)
            return sqlite3_column_int64(p_->stmt, idx);
    }
    ServerValue raw;
    if (serverValue(idx, &raw) && serverInteger(raw.type)) {
        if (raw.null)
            return 0;
        qlonglong i = 0;
        const auto [end, err] = std::from_chars(raw.data, raw.data + raw.size, i);
        if (err == std::errc() && end == raw.data + raw.size)
            return i;
    }
    const QVariant v = value(idx);
    if (v.isNull())
        return 0;
    bool ok = false;
    qlonglong i = v.toLongLong(&ok);
    if (!ok)
        i = qlonglong(Money::fromVariant(v).floor().raw() / Money::Scale);
    return i;
}

// A server date or timestamp in the stored form, read by hand.
bool Sql::serverDate(int idx, QDate* date, QTime* time) const
{
    // SQLite's stored text, read from the engine's bytes.
    if (direct_) {
        if (step_ != Step::AtRow || sqlite3_column_type(p_->stmt, idx) != SQLITE_TEXT)
            return false;
        const int size = sqlite3_column_bytes(p_->stmt, idx);
        const ShortText t(reinterpret_cast<const char*>(sqlite3_column_text(p_->stmt, idx)), size);
        return t.ok() && storedParts(t.view(), date, time);
    }
    ServerValue raw;
    if (!serverValue(idx, &raw) || raw.null || (raw.type != DateOid && raw.type != TimestampOid))
        return false;
    const ShortText t(raw.data, raw.size);
    return t.ok() && storedParts(t.view(), date, time);
}

QDate Sql::date(int idx) const
{
    QDate d;
    QTime t;
    if (serverDate(idx, &d, &t))
        return d;
    const QVariant v = value(idx);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (storedParts(QStringView(s).trimmed(), &d, &t))
            return d;
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return dateTime(idx).date();
}

QDateTime Sql::dateTime(int idx) const
{
    QDate day;
    QTime at;
    if (serverDate(idx, &day, &at))
        return QDateTime(day, at);
    const QVariant v = value(idx);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (storedParts(s, &day, &at))
        return QDateTime(day, at);
    QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}

QTime Sql::time(int idx) const
{
    const QVariant v = value(idx);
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

bool Sql::boolean(int idx) const
{
    const QVariant v = value(idx);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    return s == u"1" || s == u"true" || s == u"t";
}

// --- Db --------------------------------------------------------------------

Q_LOGGING_CATEGORY(dbLog, "frontdesk.db")

Db::Db(Engine engine, QString name, QString location)
    : engine_(engine), name_(std::move(name)), location_(std::move(location)) {}

Db::~Db()
{
    clearStatements();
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
    std::unique_ptr<Db> out(new Db(Engine::SQLite, name, file));
    out->readOnly_ = readOnly;
    out->open();
    return out;
}

std::unique_ptr<Db> Db::openPostgres(const PgParams& p)
{
    const QString name = QStringLiteral("fd_pg_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<Db> out(new Db(Engine::PostgreSQL, name, p.database));
    out->params_ = p;
    out->open();
    return out;
}

void Db::open()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (!db.isValid()) {
            db = QSqlDatabase::addDatabase(engine_ == Engine::SQLite ? QStringLiteral("QSQLITE")
                                                                     : QStringLiteral("QPSQL"),
                                           name_);
            if (engine_ == Engine::SQLite) {
                db.setDatabaseName(location_);
                const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(StatementTimeoutMs);
                db.setConnectOptions(readOnly_ ? busy + QStringLiteral(";QSQLITE_OPEN_READONLY") : busy);
            } else {
                db.setHostName(params_.host);
                db.setPort(params_.port);
                db.setUserName(params_.user);
                db.setPassword(params_.password);
                db.setDatabaseName(params_.database);
                // Keepalives and a user timeout notice a dropped network within
                // seconds instead of the system's hours.
                db.setConnectOptions(QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=5;"
                                                    "keepalives_interval=2;keepalives_count=3;tcp_user_timeout=%1")
                                         .arg(StatementTimeoutMs));
            }
        }
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db.close();
            const QString what = engine_ == Engine::SQLite ? QStringLiteral("打开数据库文件 ") + location_
                                                           : QStringLiteral("连接数据库服务器 ") + params_.host;
            DbFault fault = classify(engine_, e.nativeErrorCode(), errorText(e));
            if (engine_ == Engine::PostgreSQL && fault == DbFault::Other)
                fault = DbFault::Unreachable;
            throw DbError(fault, errorText(e), e.nativeErrorCode(), what);
        }
    }
    broken_ = false;
    configure();
}

void Db::configure()
{
    if (engine_ == Engine::SQLite) {
        if (!readOnly_) {
            execRaw(QStringLiteral("pragma journal_mode=WAL"));
            execRaw(QStringLiteral("pragma synchronous=FULL"));
        }
        // The index pages a posting touches stay in the connection's cache as the
        // history grows (the engine's default keeps 2 MB).
        execRaw(QStringLiteral("pragma cache_size=-16384"));
        const QVariant h = handle().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
            sqlite3* raw = *static_cast<sqlite3* const*>(h.data());
            if (raw)
                sqlite3_create_collation(raw, "GBK", SQLITE_UTF8, nullptr, gbkCollate);
        }
        return;
    }
    execRaw(QStringLiteral("set client_min_messages to warning"));
    // A settled bill must survive a crash of the server, whatever its default.
    execRaw(QStringLiteral("set synchronous_commit to on"));
    execRaw(QStringLiteral("set statement_timeout = %1").arg(StatementTimeoutMs));
    execRaw(QStringLiteral("set lock_timeout = %1").arg(lockTimeoutMs_));
    for (const QString& setup : dialect().connectionSetup()) {
        try {
            execRaw(setup);
        } catch (const DbError& e) {
            // A user who may not create functions still works; only Chinese
            // ordering will then fail, with this reason in the log.
            qCWarning(dbLog) << "connection setup failed:" << e.text;
        }
    }
}

void Db::setLockTimeout(int ms)
{
    lockTimeoutMs_ = ms;
    if (engine_ == Engine::PostgreSQL)
        execRaw(QStringLiteral("set lock_timeout = %1").arg(ms));
}

PlanEachRun::PlanEachRun(Db& db)
{
    if (db.engine() != Engine::PostgreSQL || db.inTransaction())
        return;
    try {
        db.execRaw(QStringLiteral("set plan_cache_mode = force_custom_plan"));
        db_ = &db;
    } catch (const DbError& e) {
        // A server before version 12 has no such setting; its reports still run.
        qCWarning(dbLog) << "plan_cache_mode not set:" << e.text;
    }
}

PlanEachRun::~PlanEachRun()
{
    if (!db_)
        return;
    try {
        db_->execRaw(QStringLiteral("reset plan_cache_mode"));
    } catch (const DbError& e) {
        qCWarning(dbLog) << "plan_cache_mode not reset:" << e.text;
    }
}

void Db::setConnectionListener(std::function<void(const ConnectionEvent&)> listener)
{
    listener_ = std::move(listener);
}

void Db::notify(ConnectionEvent::Kind kind, const QString& message)
{
    if (listener_)
        listener_(ConnectionEvent{kind, message});
}

bool Db::connectionLost(const QSqlError& e) const
{
    if (engine_ != Engine::PostgreSQL)
        return false;
    const QSqlDatabase db = handle();
    if (!db.isOpen())
        return true;
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "PGconn*") == 0) {
        PGconn* conn = *static_cast<PGconn* const*>(h.data());
        if (!conn || PQstatus(conn) == CONNECTION_BAD)
            return true;
    }
    return classify(engine_, e.nativeErrorCode(), errorText(e)) == DbFault::Unreachable;
}

DbError Db::failure(const QSqlError& e, const QString& statement)
{
    QString text = errorText(e);
    if (!handle().isOpen() && text.isEmpty())
        text = QStringLiteral("数据库连接没有打开");
    DbFault fault = classify(engine_, e.nativeErrorCode(), text);
    if (connectionLost(e)) {
        fault = DbFault::Unreachable;
        if (!broken_) {
            broken_ = true;
            // Whatever the transaction did is gone with the connection: its
            // objects must not commit on the new one.
            ++generation_;
            txDepth_ = 0;
            notify(ConnectionEvent::Lost, QString::fromUtf16(ConnectionLostText));
        }
    }
    return DbError(fault, text, e.nativeErrorCode(), statement);
}

void Db::ensureOpen()
{
    if (!broken_ && handle().isOpen())
        return;
    if (!broken_) {
        broken_ = true;
        if (engine_ == Engine::PostgreSQL)
            notify(ConnectionEvent::Lost, QString::fromUtf16(ConnectionLostText));
    }
    if (!reconnect()) {
        notify(ConnectionEvent::GaveUp, QStringLiteral("无法连接数据库服务器，请检查网络和服务器后再试。"));
        throw DbError(DbFault::Unreachable, QStringLiteral("重新连接失败"), QString(),
                      engine_ == Engine::SQLite ? location_ : params_.host);
    }
}

bool Db::reconnect()
{
    int delay = policy_.firstDelayMs;
    for (int attempt = 0; attempt < std::max(1, policy_.attempts); ++attempt) {
        if (attempt > 0) {
            QThread::msleep(ulong(delay));
            delay = std::min(delay * 2, policy_.maxDelayMs);
        }
        try {
            reset();
            notify(ConnectionEvent::Restored, QString::fromUtf16(ConnectionRestoredText));
            return true;
        } catch (const DbError& e) {
            qCWarning(dbLog) << "reconnect attempt" << attempt + 1 << "failed:" << e.raw;
        }
    }
    return false;
}

void Db::reset()
{
    // Kept statements belong to the connection being closed.
    clearStatements();
    ++generation_;
    txDepth_ = 0;
    broken_ = true;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    open();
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
        // SQLite keeps money as a count of ten-thousandths; the text form keeps
        // the server's numeric exact.
        if (dialect().scaledMoney())
            return qlonglong(m.raw());
        return m.toString();
    }
    return v;
}

namespace {
// Binds the parameters and runs the statement: the one-call helpers below.
void runWith(Sql& q, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    for (const auto& [k, v] : params)
        q.bind(k, v);
    q.exec();
}
} // namespace

int Db::exec(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    Sql q(*this, text);
    runWith(q, params);
    return q.rowsAffected();
}

QVariant Db::scalar(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    Sql q(*this, text);
    runWith(q, params);
    if (!q.next())
        return {};
    return q.value(0);
}

Money Db::scalarMoney(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    Sql q(*this, text);
    runWith(q, params);
    if (!q.next())
        return {};
    return q.money(0);
}

QStringList Db::texts(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    Sql q(*this, text);
    runWith(q, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

namespace {

// Statements that change tables or indexes; kept statements may describe the old shape.
bool changesSchema(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    for (const char16_t* word : {u"create", u"alter", u"drop"})
        if (t.startsWith(QStringView(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// A "*" outside count(*): the result's columns follow the table's, which another
// workstation may change; the server refuses a kept plan whose columns changed,
// so such statements are prepared for each use.
bool columnsFollowTable(const QString& text)
{
    for (qsizetype i = text.indexOf(u'*'); i >= 0; i = text.indexOf(u'*', i + 1))
        if (i == 0 || text[i - 1] != u'(')
            return true;
    return false;
}

constexpr qsizetype MaxKeptStatements = 256;

} // namespace

std::shared_ptr<PreparedStatement> Db::prepared(const QString& text, QSqlError* error)
{
    const auto kept = statements_.constFind(text);
    if (kept != statements_.constEnd() && !(*kept)->inUse)
        return *kept;
    // New text, or the same statement still being read (a nested use): prepare one.
    auto p = std::make_shared<PreparedStatement>(handle());
    p->query.setForwardOnly(true);
    p->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const bool sqlite = engine_ == Engine::SQLite;
    if (!p->query.prepare(sqlite ? Sql::rewriteNumbered(text, &p->names) : Sql::rewrite(text, &p->names))) {
        if (error)
            *error = p->query.lastError();
        return nullptr;
    }
    if (sqlite) {
        // Bound, stepped and read below the driver: its binding looks each value's
        // place up by a name it makes, and it turns every column into a variant.
        const QVariant h = p->query.result()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            p->stmt = *static_cast<sqlite3_stmt* const*>(h.data());
        if (p->stmt && sqlite3_bind_parameter_count(p->stmt) != int(p->names.size()))
            p->stmt = nullptr;
    }
    // SQLite prepares a kept statement again by itself when the table changed
    // (its columns are checked at each run, see Sql::exec), so there "*" is kept too.
    if (kept == statements_.constEnd() && (sqlite || !columnsFollowTable(text))) {
        if (statements_.size() >= MaxKeptStatements)
            statements_.removeIf([](const auto& entry) { return !entry.value()->inUse; });
        statements_.insert(text, p);
    }
    return p;
}

void Db::forget(const std::shared_ptr<PreparedStatement>& p)
{
    statements_.removeIf([&p](const auto& entry) { return entry.value() == p; });
}

void Db::clearStatements()
{
    for (const auto& p : std::as_const(statements_))
        if (!p->inUse)
            p->query.clear();
    statements_.clear();
}

namespace {

// The transaction's own statements: on SQLite kept prepared like any other, as
// every posting runs them.
bool transactionControl(const QString& text)
{
    for (const char16_t* word : {u"begin", u"commit", u"rollback", u"savepoint", u"release"})
        if (text.startsWith(QStringView(word), Qt::CaseInsensitive))
            return !text.contains(u':') && !text.contains(u';');
    return false;
}

} // namespace

void Db::execRaw(const QString& text)
{
    if (engine_ == Engine::SQLite && transactionControl(text)) {
        Sql(*this, text).exec();
        return;
    }
    ensureOpen();
    if (changesSchema(text))
        clearStatements();
    QSqlQuery q(handle());
    if (!q.exec(text))
        throw failure(q.lastError(), text);
    statementDone();
}

void Db::lockTable(const QString& table)
{
    if (const QString sql = dialect().lockTable(table); !sql.isEmpty())
        execRaw(sql);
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
    ensureOpen();
    QStringList out;
    const QSqlRecord r = handle().record(engine_ == Engine::SQLite ? table : table.toLower());
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// --- Transaction -------------------------------------------------------------

Transaction::Transaction(Db& db, Mode mode) : db_(db), depth_(db.txDepth_ + 1), generation_(db.generation_)
{
    if (depth_ == 1) {
        db_.execRaw(db_.dialect().begin(mode == Immediate));
        generation_ = db_.generation_; // a reconnect before the begin is no loss
    } else {
        db_.execRaw(QStringLiteral("savepoint fd_sp%1").arg(depth_));
    }
    db_.txDepth_ = depth_;
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        rollback();
    } catch (const DbError& e) {
        // rollback() has reset the connection; nothing can be thrown from here.
        qCCritical(dbLog) << "rollback failed, connection reset:" << e.text;
    } catch (const std::exception& e) {
        qCCritical(dbLog) << "rollback failed:" << e.what();
    }
}

void Transaction::commit()
{
    if (!open_)
        return;
    if (lost()) {
        open_ = false;
        throw DbError(DbFault::Unreachable, QStringLiteral("连接已重新建立，事务的修改已被数据库撤销"), QString(),
                      QStringLiteral("commit"));
    }
    if (depth_ != db_.txDepth_)
        throw DbError(QStringLiteral("内层事务尚未结束，不能提交外层事务"));
    db_.execRaw(depth_ == 1 ? QStringLiteral("commit") : QStringLiteral("release savepoint fd_sp%1").arg(depth_));
    open_ = false;
    db_.txDepth_ = depth_ - 1;
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    if (lost())
        return; // the engine undid it when the connection went
    db_.txDepth_ = depth_ - 1;
    try {
        if (depth_ == 1) {
            db_.execRaw(QStringLiteral("rollback"));
        } else {
            db_.execRaw(QStringLiteral("rollback to savepoint fd_sp%1").arg(depth_));
            db_.execRaw(QStringLiteral("release savepoint fd_sp%1").arg(depth_));
        }
    } catch (const DbError& e) {
        // The connection's state is unknown: a fresh one is the only safe one.
        // (A lost server connection has undone the work already.)
        qCCritical(dbLog) << "rollback failed:" << e.text;
        try {
            db_.reset();
        } catch (const DbError& again) {
            qCCritical(dbLog) << "reopening the connection failed:" << again.text;
        }
        throw;
    }
}

} // namespace fd
