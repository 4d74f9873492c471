/*
 * Operator login and the setup around it, over 登陆 and the venue and local settings tables.
 * authenticate checks a password against its stored hash and stores it again when needsRehash says
 * so. sessionRights then gives the nine right strings the session uses, filling gaps with
 * AllRights. Caller-ID and recorder choices move between the local tables 串口编号, 来电路数 and 录音设备 and
 * a CallerIdSetup. completeLastHandover, loadVenueSettings and runFixups prepare the venue data,
 * and checkAdministratorPassword checks 高级管理密码.
 */
#include "login.h"
#include "biz/audit/audit.h"
#include "common/password.h"
#include "data/database.h"

#include <QTime>

namespace fd::login {

namespace {
// The rights live in columns right1 to right9; k=3 gives right3.
QString rightColumn(int k) { return QStringLiteral("right%1").arg(k); }
} // namespace

QStringList operatorNames(Db& db)
{
    return db.texts(QStringLiteral("select 用户 from 登陆"));
}

bool hasOperators(Db& db)
{
    return db.scalar(QStringLiteral("select count(*) from 登陆")).toLongLong() > 0;
}

void createFirstOperator(Db& db, const QString& name, const QString& password)
{
    // The one :r placeholder fills all nine right columns, and the name is also written into 姓名.
    Sql q(db, QStringLiteral("insert into 登陆 (用户, 密码, 姓名, 权限, right1, right2, right3, right4, right5, right6, "
                             "right7, right8, right9) values (:用户, :密码, :用户, :权限, :r, :r, :r, :r, :r, :r, :r, :r, :r)"));
    q.bind(QStringLiteral("用户"), name)
        .bind(QStringLiteral("密码"), hashPassword(password))
        .bind(QStringLiteral("权限"), u"管理员")
        .bind(QStringLiteral("r"), QString::fromUtf16(AllRights))
        .exec();
}

std::optional<OperatorRow> authenticate(Db& db, const QString& name, const QString& password)
{
    Sql q(db, QStringLiteral("select * from 登陆 where 用户=:nm"));
    q.bind(QStringLiteral("nm"), name).exec();
    // An unknown user and a wrong password both give nullopt, so the caller cannot tell the two
    // apart.
    if (!q.next())
        return std::nullopt;
    const QString stored = q.text(QStringLiteral("密码"));
    const PasswordCheck check = checkPassword(stored, password);
    if (!check.ok)
        return std::nullopt;
    OperatorRow op;
    op.user = q.text(QStringLiteral("用户"));
    for (int k = 1; k <= 9; ++k)
        op.rights[size_t(k - 1)] = q.text(rightColumn(k));
    // A password that passed under an older hash is stored again with hashPassword, and only after
    // the check succeeded.
    if (check.needsRehash)
        db.exec(QStringLiteral("update 登陆 set 密码=:密码 where 用户=:用户"),
                {{QStringLiteral("密码"), hashPassword(password)}, {QStringLiteral("用户"), op.user}});
    return op;
}

std::optional<OperatorRow> authenticate(Session& session, const QString& name, const QString& password)
{
    std::optional<OperatorRow> op = authenticate(session.venue(), name, password);
    // Only failures are journalled, with the typed name in the last field and the other fields
    // empty.
    if (!op) {
        audit::Entry failed{audit::Action::LoginFailed, {}, {}, {}, {}, {}, {}, name};
        audit::journal(session.venue(), session, failed);
    }
    return op;
}

std::array<QString, 9> sessionRights(Db& db, const OperatorRow& op)
{
    const QString all = QString::fromUtf16(AllRights);
    std::array<QString, 9> r = op.rights;
    // When right1 is empty, all nine rights become AllRights and are written back to 登陆, replacing
    // whatever right2 to right9 held.
    if (r[0].isEmpty()) {
        r.fill(all);
        db.exec(QStringLiteral("update 登陆 set right1=:right1,right2=:right2,right3=:right3,right4=:right4,"
                               "right5=:right5,right6=:right6,right7=:right7,right8=:right8,right9=:right9 "
                               "where 用户=:用户"),
                {{QStringLiteral("right1"), all}, {QStringLiteral("right2"), all}, {QStringLiteral("right3"), all},
                 {QStringLiteral("right4"), all}, {QStringLiteral("right5"), all}, {QStringLiteral("right6"), all},
                 {QStringLiteral("right7"), all}, {QStringLiteral("right8"), all}, {QStringLiteral("right9"), all},
                 {QStringLiteral("用户"), op.user}});
        return r;
    }
    // Otherwise only the empty rights are filled, and only in the returned copy; the table keeps
    // them empty.
    for (QString& s : r)
        if (s.isEmpty())
            s = all;
    return r;
}

CallerIdChoice readCallerIdPresets(Db& local)
{
    CallerIdChoice c;
    {
        Sql q(local, QStringLiteral("select * from 串口编号"));
        q.exec();
        // The port counts only as a positive integer: " 3 " turns caller ID on with port "3",
        // while "0", text or an empty table leave it off.
        const QString port = q.next() ? q.text(QStringLiteral("编号")).trimmed() : QString();
        bool ok = false;
        const int n = port.toInt(&ok);
        if (ok && n > 0) {
            c.callerId = true;
            c.port = QString::number(n);
            Sql l(local, QStringLiteral("select * from 来电路数"));
            l.exec();
            // An empty 路数 keeps the lines default of CallerIdChoice.
            if (l.next() && !l.text(QStringLiteral("路数")).isEmpty())
                c.lines = l.text(QStringLiteral("路数"));
        }
    }
    Sql r(local, QStringLiteral("select * from 录音设备"));
    r.exec();
    if (r.next() && !r.text(QStringLiteral("录音设备")).isEmpty()) {
        c.recorder = true;
        c.model = r.text(QStringLiteral("录音设备"));
        c.channels = r.text(QStringLiteral("路数"));
    }
    return c;
}

void storeCallerIdChoice(Db& local, const CallerIdChoice& c, CallerIdSetup& state)
{
    if (c.callerId) {
        state.mode = QStringLiteral("来电登陆");
        state.lines = c.lines;
        state.port = c.port.toInt();
        local.exec(QStringLiteral("update 串口编号 set 编号=:编号"), {{QStringLiteral("编号"), c.port}});
        local.exec(QStringLiteral("update 来电路数 set 路数=:路数"), {{QStringLiteral("路数"), c.lines}});
    } else {
        state.mode.clear();
        // Writing 编号 0 is what readCallerIdPresets later reads back as off; 来电路数 is left as it
        // was.
        local.exec(QStringLiteral("update 串口编号 set 编号=:编号"), {{QStringLiteral("编号"), u"0"}});
    }
    // The recorder step runs second, so when both are on, state.mode ends as 录音登陆 followed by the
    // model, not 来电登陆.
    if (c.recorder) {
        state.mode = QStringLiteral("录音登陆") + c.model;
        state.recorderChannels = c.channels.toInt();
        local.exec(QStringLiteral("update 录音设备 set 录音设备=:录音设备,路数=:路数"),
                   {{QStringLiteral("录音设备"), c.model}, {QStringLiteral("路数"), c.channels}});
    } else {
        local.exec(QStringLiteral("update 录音设备 set 录音设备=:录音设备"), {{QStringLiteral("录音设备"), u""}});
    }
}

void completeLastHandover(Db& db, const QString& user)
{
    // Only the newest handover, the one with the highest 编号, is looked at, and it gets this user
    // as 接班人 only when the field is still empty.
    Sql q(db, db.dialect().limit(QStringLiteral("select 编号, 接班人 from 交班管理 order by 编号 desc"), 1));
    q.exec();
    if (!q.next() || !q.text(QStringLiteral("接班人")).isEmpty())
        return;
    db.exec(QStringLiteral("update 交班管理 set 接班人=:接班人 where 编号=:编号"),
            {{QStringLiteral("接班人"), user}, {QStringLiteral("编号"), q.integer(QStringLiteral("编号"))}});
}

void loadVenueSettings(Db& db, VenueInfo& state)
{
    Sql q(db, QStringLiteral("select * from 酒店设置"));
    q.exec();
    if (!q.next())
        return;
    state.name = q.text(QStringLiteral("酒店名称"));
    state.phone = q.text(QStringLiteral("酒店电话"));
    state.address = q.text(QStringLiteral("酒店地址"));
    state.receiptFooter3 = q.text(QStringLiteral("脚注3"));
    const Money margin = q.money(QStringLiteral("页面左边距"));
    // Keeps only whole units of the margin, by dividing raw() by Money::Scale.
    state.receiptLeftMargin = int(margin.raw() / Money::Scale);
}

// Each step touches only missing data, meaning absent rows or null columns, so a second run
// changes nothing.
void runFixups(Db& db, const QString& initialAdminPassword)
{
    // The reserved item that carries time charges.
    if (db.scalar(QStringLiteral("select count(*) from 服务项目 where 项目名称=:项目名称"),
                  {{QStringLiteral("项目名称"), u"房间费"}})
            .toLongLong() == 0)
        db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号) values (:项目名称,:项目编号)"),
                {{QStringLiteral("项目名称"), u"房间费"}, {QStringLiteral("项目编号"), u"9999"}});
    db.exec(QStringLiteral("update 会员卡表 set 支付金额=:零 where 支付金额 is null"), {{QStringLiteral("零"), Money()}});
    if (db.scalar(QStringLiteral("select count(*) from 预定时间段")).toLongLong() == 0) {
        // The four default meal periods are inserted only into an empty 预定时间段; each ends at
        // :59:59, so the next begins one second later.
        const struct { const char16_t* name; QTime from; QTime to; } defaults[] = {
            {u"早餐", QTime(6, 0, 0), QTime(9, 59, 59)},
            {u"午餐", QTime(10, 0, 0), QTime(14, 59, 59)},
            {u"晚餐", QTime(15, 0, 0), QTime(20, 59, 59)},
            {u"夜宵", QTime(21, 0, 0), QTime(23, 59, 59)},
        };
        for (const auto& s : defaults)
            db.exec(QStringLiteral("insert into 预定时间段 (时段名称,开始时间,结束时间) values (:时段名称,:开始时间,:结束时间)"),
                    {{QStringLiteral("时段名称"), s.name},
                     {QStringLiteral("开始时间"), s.from},
                     {QStringLiteral("结束时间"), s.to}});
    }
    db.exec(QStringLiteral("update 手牌表 set 押金=:零 where 押金 is null"), {{QStringLiteral("零"), Money()}});
    db.exec(QStringLiteral("update 店内消费记录 set 可退数量=消费数量 where 可退数量 is null"));
    // Only tables opened without a count: a count entered at opening stays.
    db.exec(QStringLiteral("update 手牌表 set 人数=:人数 where 使用状态=:使用状态 and 人数 is null"),
            {{QStringLiteral("人数"), Money::fromInt(1)}, {QStringLiteral("使用状态"), u"占用"}});
    db.exec(QStringLiteral("update 手牌表 set 使用状态=:使用状态 where 使用状态 is null"),
            {{QStringLiteral("使用状态"), u"空闲"}});
    // The initial administrator password is stored hashed, and only in rows that have none.
    if (db.scalar(QStringLiteral("select count(*) from 酒店设置 where 高级管理密码 is null")).toLongLong() > 0)
        db.exec(QStringLiteral("update 酒店设置 set 高级管理密码=:高级管理密码 where 高级管理密码 is null"),
                {{QStringLiteral("高级管理密码"), hashPassword(initialAdminPassword)}});
    // All three stock columns are zeroed together, keyed on 当前库存 being null.
    db.exec(QStringLiteral("update 服务项目 set 当前库存=:零,单位成本=:零,库存总额=:零 where 当前库存 is null"),
            {{QStringLiteral("零"), Money()}});
}

bool checkAdministratorPassword(Db& db, const QString& typed)
{
    // The read and any rehash share one transaction, which is committed only when a row matched.
    Transaction tx(db);
    Sql q(db, QStringLiteral("select 高级管理密码 from 酒店设置"));
    q.exec();
    // Every 酒店设置 row is tried, and the first whose stored hash accepts the text wins.
    while (q.next()) {
        const QString stored = q.text(QStringLiteral("高级管理密码"));
        const PasswordCheck check = checkPassword(stored, typed);
        if (!check.ok)
            continue;
        if (check.needsRehash)
            db.exec(QStringLiteral("update 酒店设置 set 高级管理密码=:新 where 高级管理密码=:旧"),
                    {{QStringLiteral("新"), hashPassword(typed)}, {QStringLiteral("旧"), stored}});
        tx.commit();
        return true;
    }
    return false;
}

} // namespace fd::login
