#pragma once
// The data steps of a login: checking the operator, the rights write-back, the
// caller-ID choices of the workstation, the last shift handover, the venue
// settings and the data fix-ups.
#include "biz/session.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace fd {
class Db;
}

namespace fd::login {

struct OperatorRow {
    QString user;
    std::array<QString, 9> rights;
};

QStringList operatorNames(Db& db);
bool hasOperators(Db& db);
// The first operator of a new database, with every right.
void createFirstOperator(Db& db, const QString& name, const QString& password);

// The operator when name and password match exactly as typed, else nothing. A
// password stored before hashing matches as plain text once and is rewritten hashed.
std::optional<OperatorRow> authenticate(Db& db, const QString& name, const QString& password);
// The same on the session's venue; a failed attempt is journaled with the name
// typed and never the password.
std::optional<OperatorRow> authenticate(Session& session, const QString& name, const QString& password);

// The operator's rights for this session. An empty right1 means all rights and
// writes the all-rights value into right1..right9; an empty rightk (k > 1) means
// group k in full for this session, with nothing written.
std::array<QString, 9> sessionRights(Db& db, const OperatorRow& op);

struct CallerIdChoice {
    bool callerId = false;
    QString port = QStringLiteral("1"); // ComboBox2
    QString lines = QStringLiteral("一路"); // ComboBox3
    bool recorder = false;
    QString model; // ComboBox4
    QString channels = QStringLiteral("1"); // ComboBox5
};

// What the login window shows at first, from the local tables. A missing, empty
// or non-numeric port counts as caller ID off.
CallerIdChoice readCallerIdPresets(Db& local);
// Stores the choices in the local tables and the run-time state.
void storeCallerIdChoice(Db& local, const CallerIdChoice& choice, CallerIdSetup& setup);

// The latest handover without a successor gets this operator as 接班人.
void completeLastHandover(Db& db, const QString& user);
void loadVenueSettings(Db& db, VenueInfo& venue);
// Does `typed` match one of the venue's administrator passwords (酒店设置.高级管理密码),
// exactly as typed? A password stored before hashing is rewritten hashed.
bool checkAdministratorPassword(Db& db, const QString& typed);
// The fixed data fix-ups of every login, statement by statement.
void runFixups(Db& db, const QString& initialAdminPassword);

} // namespace fd::login
