// The processes of the evening other than the driver: a front-desk workstation
// working its own tables through the real steps, and the counter's handheld host.
// Each says what it did as lines on stdout for the driver:
//   b <step> <table>       a step begins (a step begun and never timed was in flight at a kill)
//   t <step> <ms>          a step done, with its time
//   f <step> <table> <why> a step refused or failed (the server restarting, a race lost)
//   k <printed> <kept>     the kitchen tickets of an order commit: on paper, or kept unprinted
//   done                   the evening is over for this workstation
#include "actors.h"

#include "bill.h"
#include "venue.h"

#include "biz/checkout/posting.h"
#include "biz/dinein/opening.h"
#include "biz/dinein/ordercommit.h"
#include "biz/dinein/ordering.h"
#include "biz/dinein/regroup.h"
#include "biz/reports/handover.h"
#include "biz/session.h"
#include "biz/takeout/desk.h"
#include "biz/takeout/order.h"
#include "biz/takeout/payment.h"
#include "common/clock.h"
#include "common/paths.h"
#include "data/schema.h"
#include "forms/handheld/tfdiancai_ocx.h"
#include "print/printer.h"

#include <padform/pad_ocx.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <iostream>
#include <random>
#include <string>

namespace evening {

namespace {

void say(const QString& line) { std::cout << line.toStdString() << std::endl; }

QString oneLine(QString text) { return text.replace(u'\n', u' '); }

std::unique_ptr<fd::Db> localStore()
{
    auto local = fd::Db::openSqlite(fd::ProgramFolder::ofThisRun().file(QStringLiteral("local.db")));
    fd::ensureSchema(*local, fd::Store::Local);
    return local;
}

// One workstation: its connection, its local store, a session with every right.
class Workstation {
public:
    Workstation(int number, unsigned seed)
        : number_(number), random_(seed), venue_(connect()), local_(localStore()),
          session_(venue_.get(), local_.get(), clock_)
    {
        session_.folder = fd::ProgramFolder::ofThisRun();
        session_.sz.kitchenPrintType = fd::KitchenTicketKind::OnePerDish;
        session_.printing.printers = &capture_;
        capture_.failing << failingPrinter();
        session_.printing.keepStore = local_.get();
    }

    // Runs one step, timed; a DbError (the server gone) or a refusal is reported, not fatal.
    template <class F> void step(const char* name, const QString& table, F&& run)
    {
        say(QStringLiteral("b %1 %2").arg(QLatin1String(name), table));
        QElapsedTimer t;
        t.start();
        QString why;
        try {
            why = run();
        } catch (const fd::DbError& e) {
            why = e.text;
        }
        if (why.isEmpty())
            say(QStringLiteral("t %1 %2").arg(QLatin1String(name)).arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 2));
        else
            say(QStringLiteral("f %1 %2 %3").arg(QLatin1String(name), table, oneLine(why)));
    }

    void act()
    {
        const auto tables = ownTables();
        QStringList freeTables, mains;
        for (const auto& [no, main] : tables) {
            if (main.isEmpty())
                freeTables << no;
            else if (main == no)
                mains << no;
        }
        if (++actions_ % 7 == 0)
            return takeout();
        if (number_ == Workstations && chance(0.25))
            if (const QString h = fullHandheldTable(); !h.isEmpty())
                return checkout(h, false);
        if (mains.size() < 4 && !freeTables.isEmpty())
            return open(pick(freeTables));
        if (mains.isEmpty())
            return;
        const QString main = pick(mains);
        const qlonglong committed = count(s(u"select count(*) from 店内消费记录 where 主牌=:t and 新老='老单'"), main);
        if (committed < 3 || chance(0.35))
            return order(main);
        if (chance(0.1) && !freeTables.isEmpty())
            return move(main, pick(freeTables));
        if (chance(0.1) && mains.size() >= 2) {
            QStringList others = mains;
            others.removeAll(main);
            return merge(main, pick(others));
        }
        if (chance(0.1))
            return giveBack(main);
        checkout(main);
    }

    // Settles every open bill of its own tables.
    void closeUp()
    {
        for (int pass = 0; pass < 3; ++pass)
            for (const auto& [no, main] : ownTables())
                if (no == main)
                    checkout(no);
    }

    void handover()
    {
        step("handover", QString(), [&]() -> QString {
            const fd::reports::HandoverFigures f = fd::reports::currentFigures(*venue_, clock_.now());
            const auto r = fd::reports::handOver(session_, {fd::Money(), fd::Money(), f});
            if (!r)
                return r.text();
            const auto& h = r->figures;
            say(QStringLiteral("handover %1 %2 %3 %4 %5 %6").arg(h.bills).arg(h.cash.toString(), h.credit.toString(),
                                                               h.storedValue.toString(), h.voucher.toString(),
                                                               h.creditCard.toString()));
            return {};
        });
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    QString pick(const QStringList& list) { return list[below(int(list.size()))]; }

    qlonglong count(const QString& sql, const QString& table)
    {
        return venue_->scalar(sql, {{s(u"t"), table}}).toLongLong();
    }

    // (table, main table) of this workstation's tables; the main is empty when free.
    std::vector<std::pair<QString, QString>> ownTables()
    {
        fd::Sql q(*venue_, s(u"select 手牌号, 使用状态, 主牌 from 手牌表 where 手牌号 like :p order by 手牌号"));
        q.bind(s(u"p"), QStringLiteral("S%1%").arg(number_)).exec();
        std::vector<std::pair<QString, QString>> out;
        while (q.next())
            out.emplace_back(q.text(s(u"手牌号")), q.text(s(u"使用状态")) == u"空闲" ? QString() : q.text(s(u"主牌")));
        return out;
    }

    // A handheld table with enough committed lines to be settled, or none.
    QString fullHandheldTable()
    {
        return venue_
            ->scalar(s(u"select min(主牌) from 店内消费记录 where 手牌号 like 'H%' and 新老='老单' group by 主牌 "
                       u"having count(*) >= 6 order by 1 limit 1"))
            .toString();
    }

    qlonglong uncommitted(const QString& main)
    {
        return count(s(u"select count(*) from 店内消费记录 where 主牌=:t and 新老='新单'"), main);
    }

    void open(const QString& table)
    {
        step("open", table, [&]() -> QString {
            fd::dinein::OpenRequest o;
            o.tableNo = table;
            o.guests = fd::Money::fromInt(2 + below(5));
            o.deposit = chance(0.2) ? fd::Money::fromInt(50) : fd::Money();
            o.now = clock_.now();
            const auto r = fd::dinein::openTable(session_, o);
            return r ? QString() : r.text();
        });
    }

    void order(const QString& main)
    {
        step("order", main, [&]() -> QString {
            const int lines = 2 + below(3);
            for (int i = 0; i < lines; ++i) {
                const Dish& d = menu()[size_t(below(int(menu().size())))];
                const auto item = fd::dinein::readItem(*venue_, s(d.name));
                if (!item)
                    return s(u"没有菜品") + s(d.name);
                fd::dinein::NewRow row;
                row.tableNo = main;
                row.mainTag = main;
                row.item = *item;
                row.quantity = fd::Money::fromInt(1 + below(2));
                row.category = fd::dinein::readCategory(*venue_, item->category);
                row.now = clock_.now();
                fd::dinein::insertRow(*venue_, row);
            }
            return {};
        });
        commit(main);
    }

    void commit(const QString& main, fd::dinein::CommitMode mode = fd::dinein::CommitMode::CloseWindow)
    {
        step("commit", main, [&]() -> QString {
            const auto r = fd::dinein::orderCommit(session_, {main, main, mode, clock_.now()});
            if (!r)
                return r.text();
            say(QStringLiteral("k %1 %2").arg(r->ticketsPrinted).arg(r->ticketsKept));
            return {};
        });
    }

    void giveBack(const QString& main)
    {
        step("return", main, [&]() -> QString {
            const qlonglong id = venue_
                                     ->scalar(s(u"select min(ID) from 店内消费记录 where 主牌=:t and 新老='老单' and 可退数量>=1 "
                                                u"and 消费数量>0"),
                                              {{s(u"t"), main}})
                                     .toLongLong();
            if (id == 0)
                return {};
            const auto r = fd::dinein::returnRow(session_, {id, fd::Money::fromInt(1), s(u"上错菜"), clock_.now(), 0, {}});
            return r ? QString() : r.text();
        });
        commit(main);
    }

    void move(const QString& main, const QString& to)
    {
        step("move", main, [&]() -> QString {
            const auto r = fd::dinein::changeTable(session_, {main, to});
            return r ? QString() : r.text();
        });
    }

    void merge(const QString& main, const QString& other)
    {
        step("merge", main, [&]() -> QString {
            const auto r = fd::dinein::mergeBills(session_, {{main, other}, main});
            return r ? QString() : r.text();
        });
    }

    // Cash, a member card or on credit, by turns of chance. The cashier's own
    // tables go from the ordering window to checkout ("结帐F5"): what is still new
    // there is committed first. A handheld table is settled only once its waiter
    // ended the order: rows still new would be billed without reaching the kitchen
    // or the stock.
    void checkout(const QString& main, bool own = true)
    {
        if (own && uncommitted(main) > 0)
            commit(main, fd::dinein::CommitMode::ToCheckout);
        const double how = std::uniform_real_distribution<double>(0, 1)(random_);
        const QString card = how < 0.3 ? cardNo(1 + below(Cards)) : QString();
        const bool credit = how >= 0.3 && how < 0.4;
        step(card.isEmpty() ? (credit ? "checkout_credit" : "checkout_cash") : "checkout_card", main, [&]() -> QString {
            const auto group = fd::checkout::loadBillGroup(*venue_, main);
            if (group.rows.empty() && group.deposit == fd::Money())
                return {};
            // Read after the group: a row ordered later makes the posting refuse.
            if (uncommitted(main) > 0)
                return own ? s(u"未送厨房的点菜") : QString();
            fd::checkout::CheckoutRequest req = wstest::request(*venue_, main, group, card);
            req.now = clock_.now();
            if (credit) {
                req.credit = true;
                req.creditConfirmed = true;
                req.print = true; // a bill on credit is printed for the guest to sign
                req.payment = fd::Money();
                req.change = fd::Money();
            }
            const auto r = fd::checkout::postCheckout(session_, req);
            return r ? QString() : r.text();
        });
    }

    // A takeout order of two dishes, paid in cash or signed for (on credit).
    void takeout()
    {
        const int card = 1 + below(Cards);
        QString orderNo;
        step("takeout_order", QString(), [&]() -> QString {
            fd::takeout::NewOrder o;
            for (int i = 0; i < 2; ++i) {
                const Dish& d = menu()[size_t(below(int(menu().size())))];
                o.lines.push_back({s(d.name), {}, fd::Money::fromInt(d.price), fd::Money::fromInt(1)});
            }
            const auto customer = fd::takeout::customerByPhone(session_, QStringLiteral("1390000%1").arg(9000 + card));
            if (!customer)
                return s(u"没有客户");
            o.customer = *customer;
            o.deliveryAt = clock_.now();
            const auto r = fd::takeout::newOrder(session_, o);
            if (!r)
                return r.text();
            orderNo = r->orderNo;
            return {};
        });
        if (orderNo.isEmpty())
            return;
        step("takeout_pay", orderNo, [&]() -> QString {
            const auto view = fd::takeout::paymentView(session_, orderNo);
            if (!view)
                return s(u"没有订单");
            fd::takeout::Payment p;
            p.orderNo = orderNo;
            if (chance(0.2))
                p.mode = fd::takeout::PaymentMode::SignedFor;
            else
                p.cash = view->due;
            const auto r = fd::takeout::payOrder(session_, p);
            return r ? QString() : r.text();
        });
    }

    int number_;
    std::mt19937 random_;
    fd::SystemClock clock_;
    std::unique_ptr<fd::Db> venue_;
    std::unique_ptr<fd::Db> local_;
    fd::print::Capture capture_{installedPrinters()};
    fd::Session session_;
    int actions_ = 0;
};

} // namespace

int station(const QStringList& args)
{
    // station <number> <ms of the evening left> <ms between steps> <seed>
    if (args.size() != 6)
        return 2;
    const int number = args[2].toInt();
    QDeadlineTimer end(args[3].toLongLong());
    const int every = args[4].toInt();
    try {
        Workstation w(number, args[5].toUInt());
        say(QStringLiteral("ready"));
        while (!end.hasExpired()) {
            w.act();
            QThread::msleep(every);
        }
        w.closeUp();
        say(QStringLiteral("done"));
        std::string line;
        while (std::getline(std::cin, line))
            if (line == "handover")
                w.handover();
    } catch (const fd::DbError& e) {
        say(QStringLiteral("error %1").arg(oneLine(e.text)));
        return 1;
    }
    return 0;
}

int host(const QStringList& args)
{
    // host <port the host listens on> <port the terminals take replies on>
    if (args.size() != 4)
        return 2;
    fd::SystemClock clock;
    auto venue = connect();
    auto local = localStore();
    fd::Session session(venue.get(), local.get(), clock);
    session.folder = fd::ProgramFolder::ofThisRun();
    fd::print::Capture capture{installedPrinters()};
    session.printing.printers = &capture;
    capture.failing << failingPrinter();
    session.printing.keepStore = local.get();
    session.sz.kitchenPrintType = fd::KitchenTicketKind::OnePerDish;
    session.sz.handheldPort = s(u"TCP");
    fd::TFdiancai_ocx window(session, nullptr, session.folder.file(QStringLiteral("padform")));
    window.pad_ocx1->setLocalPort(quint16(args[2].toUInt()));
    window.pad_ocx1->setRemotePort(quint16(args[3].toUInt()));
    if (!window.Button1Click() || window.pad_ocx1->EmluatorActive() != 1) {
        say(QStringLiteral("error the link did not open"));
        return 1;
    }
    // The tickets on paper, said whenever their number grows; the driver ends the host by closing stdin.
    size_t told = 0;
    QTimer paper;
    QObject::connect(&paper, &QTimer::timeout, [&] {
        if (capture.documents.size() != told) {
            told = capture.documents.size();
            say(QStringLiteral("printed %1").arg(told));
        }
    });
    paper.start(200);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            paper.stop();
            say(QStringLiteral("printed %1").arg(capture.documents.size()));
            QApplication::quit();
        }
    });
    say(QStringLiteral("ready"));
    return QApplication::exec();
}

} // namespace evening
