#pragma once
// How often a step's printing opened the cash drawer (its job went out).
#include "print/printer.h"

#include <algorithm>

namespace fdtest {

inline int drawerOpenings(const fd::print::Outcome& outcome)
{
    return int(std::count_if(outcome.jobs.begin(), outcome.jobs.end(), [](const fd::print::JobOutcome& j) {
        return j.job == u"打开钱箱" && j.result == fd::print::Result::Printed;
    }));
}

} // namespace fdtest
