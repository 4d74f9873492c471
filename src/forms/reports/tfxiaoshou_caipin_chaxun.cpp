#include "tfxiaoshou_caipin_chaxun.h"

#include "biz/reports/sales.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/itemfilter.h"
#include "forms/reports/periodchoice.h"
#include "forms/reports/queryparts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

TFxiaoshou_caipin_chaxun::TFxiaoshou_caipin_chaxun(Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFxiaoshou_caipin_chaxun"));
    setWindowTitle(QStringLiteral("销售菜品流水查询"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    period_ = new PeriodChoice(this);
    items_ = new ItemFilterBox(session, this);
    auto* find = ui::button(this, "Button1", QStringLiteral("查询"));
    top->addWidget(period_);
    top->addWidget(items_);
    top->addWidget(find);
    layout->addLayout(top);
    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {QStringLiteral("流水号"), QStringLiteral("手牌号"), QStringLiteral("消费项目"),
                              QStringLiteral("单价"), QStringLiteral("消费数量"), QStringLiteral("金额"),
                              QStringLiteral("技师"), QStringLiteral("消费日期")});
    layout->addWidget(DBGrid1, 1);
    auto* exportButton = ui::button(this, "Button2", QStringLiteral("导出到EXCEL"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出"));
    layout->addLayout(reportsui::buttonRow({exportButton, quit}));
    connect(find, &QPushButton::clicked, this, &TFxiaoshou_caipin_chaxun::Button1Click);
    connect(exportButton, &QPushButton::clicked, this, &TFxiaoshou_caipin_chaxun::Button2Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

void TFxiaoshou_caipin_chaxun::showEvent(QShowEvent* event)
{
    period_->reset(session_.now().date());
    items_->load();
    QDialog::showEvent(event);
}

void TFxiaoshou_caipin_chaxun::Button1Click()
{
    std::vector<reports::SoldLine> rows;
    if (!ui::guarded(this, [&] {
            rows = reports::soldLines(session_.venue(), period_->period(session_.now().date()), items_->filter());
        }))
        return;
    std::vector<QStringList> cells;
    for (const auto& l : rows)
        cells.push_back({l.dailyNo, l.tableNo, l.item, l.price.toString(), l.quantity.toString(), l.amount.toString(),
                         l.technician, l.time.toString(TimeFormat)});
    grid::fill(DBGrid1, cells);
}

void TFxiaoshou_caipin_chaxun::Button2Click()
{
    reportsui::exportGrid(this, DBGrid1, QStringLiteral("销售菜品流水"));
}

} // namespace fd
