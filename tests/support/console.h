#pragma once
// The console as every window test builds it: on the venue's session, with the
// venue's manual clock set to `now` before the window exists (the board takes
// its date and slot from the clock when it is built).
#include "forms/console/tmain.h"
#include "support/venue.h"

namespace fdtest {

struct Console {
    explicit Console(Venue& v, const QDateTime& now = Venue::DefaultNow) : venue(v), main(startAt(v, now)) {}

    Venue& venue;
    fd::Tmain main;

private:
    static fd::Session& startAt(Venue& v, const QDateTime& now)
    {
        v.clock.set(now);
        return v.session();
    }
};

} // namespace fdtest
