/*
 * Maps each Event value to the text of its enumerator name. One macro writes both the case label
 * and the returned string, so the two cannot drift apart.
 */
#include <padform/ids.h>

namespace padform {

const char* eventName(Event e)
{
    switch (e) {
// PADFORM_EVENT(X) expands to `case Event::X: return "X";`, so the returned text is exactly the
// enumerator's spelling. The macro is undefined right after the list so it does not leak into
// later code.
#define PADFORM_EVENT(name) case Event::name: return #name;
    PADFORM_EVENT(OnActivate) PADFORM_EVENT(OnOpenTable) PADFORM_EVENT(OnCreate)
    PADFORM_EVENT(OnGetSystemTime) PADFORM_EVENT(OnDestroy) PADFORM_EVENT(OnDeactivate)
    PADFORM_EVENT(OnSetBase) PADFORM_EVENT(OnPaint) PADFORM_EVENT(OnGetBase)
    PADFORM_EVENT(OnConfig) PADFORM_EVENT(OnDownloadReason) PADFORM_EVENT(OnDownloadNote)
    PADFORM_EVENT(OnTableChange) PADFORM_EVENT(OnTableCombine) PADFORM_EVENT(OnTableCancel)
    PADFORM_EVENT(OnAccountCombine) PADFORM_EVENT(OnCheckOut) PADFORM_EVENT(OnOrder)
    PADFORM_EVENT(OnSetStatus) PADFORM_EVENT(OnPluDelete) PADFORM_EVENT(OnPluPush)
    PADFORM_EVENT(OnPluMarks) PADFORM_EVENT(OnNote) PADFORM_EVENT(OnLogin)
    PADFORM_EVENT(OnAgreements) PADFORM_EVENT(OnAudit) PADFORM_EVENT(OnOrderEnd)
    PADFORM_EVENT(OnShortMessage) PADFORM_EVENT(OnDownloadTable) PADFORM_EVENT(OnDownloadPlu)
    PADFORM_EVENT(OnDownloadSmell) PADFORM_EVENT(OnChangePassword) PADFORM_EVENT(OnMemo)
    PADFORM_EVENT(OnAllVacants) PADFORM_EVENT(OnTypeVacants) PADFORM_EVENT(OnAllBooked)
    PADFORM_EVENT(OnBookedByTable) PADFORM_EVENT(OnLogout) PADFORM_EVENT(OnTableVacants)
    PADFORM_EVENT(OnSelectTable) PADFORM_EVENT(OnAllOpened) PADFORM_EVENT(OnOrderItemTemp)
    PADFORM_EVENT(OnSuspendPlu) PADFORM_EVENT(OnSuspendOrder) PADFORM_EVENT(OnToPrint)
    PADFORM_EVENT(OnCallupPlu) PADFORM_EVENT(OnDelayUp) PADFORM_EVENT(OnDownloadIndex)
    PADFORM_EVENT(OnTableEdit) PADFORM_EVENT(OnDownloadMenu) PADFORM_EVENT(OnDownloadHZK)
    PADFORM_EVENT(OnDownloadLogo) PADFORM_EVENT(OnDefineCommand1)
    PADFORM_EVENT(OnDefineCommand2) PADFORM_EVENT(OnDefineCommand3)
    PADFORM_EVENT(OnDownloadNew) PADFORM_EVENT(OnOneOrder) PADFORM_EVENT(OnDownloadSmellIndex)
    PADFORM_EVENT(OnQuit) PADFORM_EVENT(OnChangePlu) PADFORM_EVENT(OnSendOrder)
#undef PADFORM_EVENT
    }
    // Reached for any value that matches no listed case, for example an integer cast to Event.
    // Callers must be ready for nullptr here.
    return nullptr;
}

} // namespace padform
