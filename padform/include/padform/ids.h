// Interface identity of the handheld link control. Hosts written against the original
// interface bind to these identifiers, so they are kept verbatim.
#pragma once

namespace padform {

// Each group below pairs a name with an identifier string and a help text: the library (version
// 1.0), the coclass, the dispatch interface and the events interface.
inline constexpr char kLibraryName[] = "padform";
inline constexpr char kLibraryGuid[] = "{7FC0B270-433C-4745-A183-C6BFD242179A}";
inline constexpr char kLibraryHelp[] = "padform Library";
inline constexpr int kLibraryVersionMajor = 1;
inline constexpr int kLibraryVersionMinor = 0;

// The control class pad_ocx carries this same name.
inline constexpr char kCoclassName[] = "pad_ocx";
inline constexpr char kCoclassGuid[] = "{ECAA231D-D925-4B9C-802E-4D7AAE0DDA18}";
inline constexpr char kCoclassHelp[] = "pad_ocx Control";

// Its property ids are in namespace dispid and its methods are the Q_PROPERTY accessors of
// pad_ocx.
inline constexpr char kInterfaceName[] = "Ipad_ocx";
inline constexpr char kInterfaceGuid[] = "{D00DE08C-FAB0-4DA2-915E-7B6670DDD02A}";
inline constexpr char kInterfaceHelp[] = "Dispatch interface for pad_ocx Control";

// Its members are the Event values, which pad_ocx declares as signals of the same names.
inline constexpr char kEventsName[] = "Ipad_ocxEvents";
inline constexpr char kEventsGuid[] = "{91FE8D29-14C4-4E7F-B42A-E9C5755D406D}";
inline constexpr char kEventsHelp[] = "Events interface for pad_ocx Control";

// Each enumerator has an explicit value, because these cross the interface as plain integers.
enum TxActiveFormBorderStyle { afbNone = 0, afbSingle = 1, afbSunken = 2, afbRaised = 3 };
enum TxPrintScale { poNone = 0, poProportional = 1, poPrintToFit = 2 };
enum TxMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Property DISPIDs of Ipad_ocx.
namespace dispid {
// The negative ids are the standard dispatch ids of stock properties (caption, color, font,
// enabled); the rest count up from 201.
inline constexpr int Visible = 201, AutoScroll = 202, AutoSize = 203, AxBorderStyle = 204,
                     Caption = -518, Color = -501, Font = -512, KeyPreview = 205,
                     PixelsPerInch = 206, PrintScale = 207, Scaled = 208, Active = 209,
                     DropTarget = 210, HelpFile = 211, ScreenSnap = 212, SnapBuffer = 213,
                     DoubleBuffered = 214, AlignDisabled = 215, VisibleDockClientCount = 216,
                     Enabled = -514;
// Runs consecutively from 217 to 250 with no gaps; every id has a pad_ocx property of the same
// name, spelling included, while SerialDevice has none.
inline constexpr int SerialPort = 217, BaseAddress = 218, PalmAddress = 219, Version = 220,
                     Command = 221, Control = 222, Language = 223, TimeOut = 224, Company = 225,
                     Password = 226, Input = 227, IsDebug = 228, Clear = 229, Channel = 230,
                     RFRate = 231, Fields = 232, FieldItem = 233, Index = 234, Opened = 235,
                     LocalPort = 236, RemotePort = 237, RemoteHost = 238, EmluatorActive = 239,
                     Text = 240, Account = 241, CanDownloadMenu = 242, CheckInfo = 243,
                     ToDemo = 244, NoteExit = 245, ToBeep = 246, OrderItem = 247,
                     DataPath = 248, TableNo = 249, WaiterID = 250;
} // namespace dispid

// Event DISPIDs of Ipad_ocxEvents; the value doubles as the event's id inside the library.
enum class Event : int {
    // Numbered consecutively from 201 to 261, giving 61 events; these overlap the property ids
    // numerically, which is harmless since the two belong to different interfaces.
    OnActivate = 201, OnOpenTable = 202, OnCreate = 203, OnGetSystemTime = 204, OnDestroy = 205,
    OnDeactivate = 206, OnSetBase = 207, OnPaint = 208, OnGetBase = 209, OnConfig = 210,
    OnDownloadReason = 211, OnDownloadNote = 212, OnTableChange = 213, OnTableCombine = 214,
    OnTableCancel = 215, OnAccountCombine = 216, OnCheckOut = 217, OnOrder = 218,
    OnSetStatus = 219, OnPluDelete = 220, OnPluPush = 221, OnPluMarks = 222, OnNote = 223,
    OnLogin = 224, OnAgreements = 225, OnAudit = 226, OnOrderEnd = 227, OnShortMessage = 228,
    OnDownloadTable = 229, OnDownloadPlu = 230, OnDownloadSmell = 231, OnChangePassword = 232,
    OnMemo = 233, OnAllVacants = 234, OnTypeVacants = 235, OnAllBooked = 236,
    OnBookedByTable = 237, OnLogout = 238, OnTableVacants = 239, OnSelectTable = 240,
    OnAllOpened = 241, OnOrderItemTemp = 242, OnSuspendPlu = 243, OnSuspendOrder = 244,
    OnToPrint = 245, OnCallupPlu = 246, OnDelayUp = 247, OnDownloadIndex = 248,
    OnTableEdit = 249, OnDownloadMenu = 250, OnDownloadHZK = 251, OnDownloadLogo = 252,
    OnDefineCommand1 = 253, OnDefineCommand2 = 254, OnDefineCommand3 = 255, OnDownloadNew = 256,
    OnOneOrder = 257, OnDownloadSmellIndex = 258, OnQuit = 259, OnChangePlu = 260,
    OnSendOrder = 261,
};

// The signal name of an event ("OnLogin"), or nullptr for an unknown id.
const char* eventName(Event e);

} // namespace padform
