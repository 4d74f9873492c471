#pragma once
// The main window's maintenance commands: initialisation, backup and restore,
// and the automatic copy when the program closes.
class QObject;
class QWidget;

namespace fd {

class Session;
class Tmain;

// Connects "数据初始化", "手工数据备份"/"手工数据还原", "自动备份设置" and
// "审计校验" to their windows, and the automatic copy to the main window's close. `owner` keeps the
// connections alive.
void wireMaintenance(QObject* owner, Session& session, Tmain& main);

// The copy made when the program closes, when it is switched on; a failure is
// shown and the program still ends.
void backupOnClose(Session& session, QWidget* parent);

// "审计校验": recomputes the audit chain and says where it was broken, if anywhere.
void checkAudit(Session& session, QWidget* parent);

} // namespace fd
