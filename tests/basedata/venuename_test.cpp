// The venue's name in the base-data window: a new venue's is editable and
// saved for the receipts; an sz.ini that locks it keeps it as it is.
#include "biz/session.h"
#include "data/database.h"
#include "forms/basedata/tjichu_ziliao.h"
#include "support/venue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using fdtest::Venue;

namespace {

// Turns a UTF-16 literal into a QString, so the Chinese texts can be written as u"" literals.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Empty fixture: the test parameter supplies engine(), and the instantiation at the end runs each
// TEST_P once per database engine.
class VenueName : public fdtest::BothEngines {};

TEST_P(VenueName, ANewVenuesNameIsEditedAndSaved)
{
    Venue v(engine());
    fd::Tjichu_ziliao w(v.session());
    // The spy proves that one save emits venueDetailsChanged exactly once, neither zero times nor
    // twice.
    QSignalSpy changed(&w, &fd::Tjichu_ziliao::venueDetailsChanged);
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("hotelName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isEnabled());
    name->setText(q(u"好运楼"));
    w.findChild<QLineEdit*>(QStringLiteral("hotelPhone"))->setText(q(u"0571-88886666"));
    w.findChild<QLineEdit*>(QStringLiteral("hotelAddress"))->setText(q(u"湖滨路1号"));
    // Button24 saves all three boxes together, and the checks below read each column back from
    // 酒店设置.
    w.findChild<QPushButton*>(QStringLiteral("Button24"))->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:信息保存完毕")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(v.db().scalar(q(u"select 酒店名称 from 酒店设置")).toString(), q(u"好运楼"));
    EXPECT_EQ(v.db().scalar(q(u"select 酒店电话 from 酒店设置")).toString(), q(u"0571-88886666"));
    EXPECT_EQ(v.db().scalar(q(u"select 酒店地址 from 酒店设置")).toString(), q(u"湖滨路1号"));
}

TEST_P(VenueName, TheLockOfSzIniIsKept)
{
    struct Case {
        const char16_t* szIni;
        bool editable;
    };
    // Only 开锁 unlocks the box. 锁定 and an unknown value such as 随便 both leave the name box
    // disabled.
    for (const Case& c : {Case{u"[小票内容]\r\n类型=锁定\r\n", false}, Case{u"[小票内容]\r\n类型=开锁\r\n", true},
                          Case{u"[小票内容]\r\n类型=随便\r\n", false}}) {
        Venue v(engine(), q(c.szIni));
        fd::Tjichu_ziliao w(v.session());
        auto* name = w.findChild<QLineEdit*>(QStringLiteral("hotelName"));
        // Streaming the sz.ini text names the failing case in the output.
        EXPECT_EQ(name->isEnabled(), c.editable) << QString::fromUtf16(c.szIni).toStdString();
        EXPECT_EQ(name->toolTip().isEmpty(), c.editable); // a locked box says how to unlock it
    }
}

} // namespace

FD_INSTANTIATE_BOTH_ENGINES(VenueName);
