#pragma once
// The run-time state every window reads: who is logged in, the rights strings,
// the sz.ini switches and the venue settings. One instance for the whole run.
#include "settings.h"

#include <QString>
#include <array>

namespace fd {

// The all-rights value the system writes for an operator without rights.
inline constexpr char16_t AllRights[] = u"1111111111111111111111111111111111";

// Right n (from 1) of a rights string. An empty string means every right;
// otherwise only a "1" grants, and a string too short for n grants nothing.
bool rightHeld(const QString& rights, int n);

struct Runtime {
    QString sqlText;
    QString runMode;
    QString debugMode;
    QString databaseName;
    QString venueType;
    SzSettings sz; // every sz.ini switch (venueType is re-read into it at login)

    QString currentUser;
    std::array<QString, 9> rights; // rights1 .. rights9

    QString venueName;
    QString venuePhone;
    QString venueAddress;
    QString receiptFooter3;
    int receiptLeftMargin = 0;

    QString callerIdMode;  // "来电登陆", "录音登陆" + model, or empty
    QString callerIdLines; // "一路", "二路", "四路"
    int callerIdPort = 0;
    int recorderChannels = 0;
    QString dateSeparator = QStringLiteral("-");

    // Does the operator hold right n of group k (both from 1)?
    bool hasRight(int group, int n) const;
    // shopShortName + venueType + "管理系统": the application title and the
    // caption of confirmations.
    QString systemTitle() const;
    // "yyyy-MM-dd" or "yyyy/MM/dd" by the date separator.
    QString dateFormat() const;
};

Runtime& rt();

// A millisecond tick count, stored with time-charge and ordered lines.
qint64 tickCount();

} // namespace fd
