#include "biz/basedata/people.h"
#include "forms/basedata/tfkouwei_shezhi.h"
#include "forms/common/ui.h"
#include "support/venue.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// What reached one session's sink: "caption|text" per box, the error log's lines.
struct Sink {
    explicit Sink(fd::Session& session, const QString& caption)
    {
        session.notices->caption = caption;
        session.notices->answer = [this](fd::MessageKind, const QString& caption, const QString& text) {
            boxes << caption + u'|' + text;
            return false;
        };
        session.notices->errorLog = [this](const QString& text) { logged << text; };
    }
    QStringList boxes;
    QStringList logged;
};

// Two runs side by side (two workstations' sessions in one process): each
// window's boxes, caption and logged failures go to its own session only.
TEST(Notices, EachSessionsWindowsReachOnlyItsOwnSink)
{
    fdtest::Venue a(fd::Engine::SQLite);
    fdtest::Venue b(fd::Engine::SQLite);
    Sink sa(a.session(), q(u"好客餐饮管理系统"));
    Sink sb(b.session(), q(u"聚福楼茶楼管理系统"));
    ASSERT_TRUE(fd::basedata::addTaste(a.session(), q(u"微辣")));
    fd::Tfkouwei_shezhi wa(a.session());
    fd::Tfkouwei_shezhi wb(b.session());

    // A's window: a deletion asked under a's caption.
    wa.Button3Click();
    EXPECT_EQ(sa.boxes, QStringList{q(u"好客餐饮管理系统|确实要进行删除吗？？")});
    // B's window: an empty taste refused, in b's sink only.
    wb.Button1Click();
    wb.Button2Click();
    EXPECT_EQ(sb.boxes, QStringList{q(u"|口味不能为空")});
    EXPECT_EQ(sa.boxes.size(), 1);
    // A dialog without a session of its own is found through its owner.
    QDialog owned(&wb);
    EXPECT_EQ(fd::ui::caption(&owned), q(u"聚福楼茶楼管理系统"));
    EXPECT_EQ(fd::ui::caption(&wa), q(u"好客餐饮管理系统"));

    // B's database fails: the engine's text goes to b's log, a's stays empty.
    b.db().exec(q(u"drop table 口味"));
    sb.boxes.clear();
    wb.Button1Click();
    wb.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(q(u"少盐"));
    wb.Button2Click();
    ASSERT_EQ(sb.logged.size(), 1);
    EXPECT_TRUE(sb.logged[0].contains(q(u"口味"))) << sb.logged[0].toStdString();
    ASSERT_EQ(sb.boxes.size(), 1);
    EXPECT_NE(sb.boxes[0], u'|' + sb.logged[0]);
    EXPECT_TRUE(sa.logged.isEmpty());
    EXPECT_EQ(sa.boxes.size(), 1);
}

} // namespace
