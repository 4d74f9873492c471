#pragma once
// What the printing layer still reads about the run: the sz.ini switches of its
// layouts, the venue's printed details and the operator's name. The application
// copies them from its session after login; business steps and windows read the
// session, never this.
#include "rights.h"
#include "settings.h"

#include <QString>

namespace fd {

struct Runtime {
    SzSettings sz;
    QString currentUser;
    QString venueName;
    QString venuePhone;
    QString venueAddress;
    QString receiptFooter3;
    int receiptLeftMargin = 0;
    QString dateSeparator = QStringLiteral("-");

    // "yyyy-MM-dd" or "yyyy/MM/dd" by the date separator.
    QString dateFormat() const;
};

Runtime& rt();

} // namespace fd
