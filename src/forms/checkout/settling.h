#pragma once
// What the checkout and repayment windows say once a settling step has run:
// its refusal as it stands, a failure rolled back (its cause to the error
// log), or "结帐完毕！！" with what the printer made of the receipt.
#include "forms/common/ui.h"
#include "print/printer.h"

#include <QString>
#include <functional>

namespace fd {

// "结帐完毕！！", and on a second line a print problem (the bill stays settled).
inline QString settledMessage(const print::Outcome& printing)
{
    const QString problem = printing.message();
    return problem.isEmpty() ? QStringLiteral("结帐完毕！！") : QStringLiteral("结帐完毕！！\n") + problem;
}

// How a failure is said: "结帐信息错误：" with the cause, or only "结帐信息错误！！".
enum class FailureText { WithCause, Plain };

// Runs `step` (which returns a Result whose value has `printing`) and says what
// came of it: its refusal (an empty text says nothing), or, once it committed,
// `settled` and then "结帐完毕！！". A DbError is a failure: the transaction
// rolled back, its cause goes to `failed` for the error log. True when settled.
template <class Step>
bool settleAndSay(QWidget* parent, Step&& step, const std::function<void()>& settled,
                  const std::function<void(const QString&)>& failed, FailureText failure)
{
    try {
        const auto result = step();
        if (!result) {
            if (!result.text().isEmpty())
                ui::showMessage(parent, result.text());
            return false;
        }
        settled();
        ui::showMessage(parent, settledMessage(result->printing));
        return true;
    } catch (const MoneyError& e) {
        ui::showMessage(parent, e.text);
    } catch (const DbError& e) {
        failed(e.text);
        ui::showMessage(parent, failure == FailureText::WithCause ? QStringLiteral("结帐信息错误：") + e.text
                                                                  : QStringLiteral("结帐信息错误！！"));
    }
    return false;
}

} // namespace fd
