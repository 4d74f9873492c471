// The handheld link control: owns the serial port (or the TCP emulator link), answers the
// terminals' frames and hands every request it cannot answer itself to the host as a signal.
// The host reads the request through the properties and answers by writing `Input`.
#pragma once

#include <padform/ids.h>

#include <QString>
#include <QWidget>
#include <memory>

// Forward-declared only, since runDialog takes the dialog by reference.
class QDialog;
class QPlainTextEdit;

namespace padform {

// Holds the control's state behind `d`, so this header needs none of the link or protocol headers.
class PadOcxPrivate;

} // namespace padform

// Declared outside namespace padform so the class name equals kCoclassName.
class pad_ocx : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int SerialPort READ SerialPort WRITE setSerialPort)
    Q_PROPERTY(int BaseAddress READ BaseAddress WRITE setBaseAddress)
    Q_PROPERTY(int PalmAddress READ PalmAddress WRITE setPalmAddress)
    Q_PROPERTY(int Version READ Version WRITE setVersion)
    Q_PROPERTY(int Command READ Command WRITE setCommand)
    Q_PROPERTY(int Control READ Control WRITE setControl)
    Q_PROPERTY(int Language READ Language WRITE setLanguage)
    Q_PROPERTY(int TimeOut READ TimeOut WRITE setTimeOut)
    Q_PROPERTY(QString Company READ Company WRITE setCompany)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)
    Q_PROPERTY(QString Input READ Input WRITE setInput)
    Q_PROPERTY(int IsDebug READ IsDebug WRITE setIsDebug)
    Q_PROPERTY(int Clear READ Clear WRITE setClear)
    Q_PROPERTY(int Channel READ Channel WRITE setChannel)
    Q_PROPERTY(int RFRate READ RFRate WRITE setRFRate)
    Q_PROPERTY(QString Fields READ Fields WRITE setFields)
    Q_PROPERTY(QString FieldItem READ FieldItem WRITE setFieldItem)
    Q_PROPERTY(int Index READ Index WRITE setIndex)
    Q_PROPERTY(int Opened READ Opened WRITE setOpened)
    Q_PROPERTY(int LocalPort READ LocalPort WRITE setLocalPort)
    Q_PROPERTY(int RemotePort READ RemotePort WRITE setRemotePort)
    Q_PROPERTY(QString RemoteHost READ RemoteHost WRITE setRemoteHost)
    Q_PROPERTY(int EmluatorActive READ EmluatorActive WRITE setEmluatorActive)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Account READ Account WRITE setAccount)
    Q_PROPERTY(int CanDownloadMenu READ CanDownloadMenu WRITE setCanDownloadMenu)
    Q_PROPERTY(QString CheckInfo READ CheckInfo WRITE setCheckInfo)
    Q_PROPERTY(int ToDemo READ ToDemo WRITE setToDemo)
    Q_PROPERTY(int NoteExit READ NoteExit WRITE setNoteExit)
    Q_PROPERTY(int ToBeep READ ToBeep WRITE setToBeep)
    Q_PROPERTY(QString OrderItem READ OrderItem WRITE setOrderItem)
    Q_PROPERTY(QString DataPath READ DataPath WRITE setDataPath)
    Q_PROPERTY(QString TableNo READ TableNo WRITE setTableNo)
    Q_PROPERTY(QString WaiterID READ WaiterID WRITE setWaiterID)
    // An addition for Linux: the device of the serial port (a USB adapter or a
    // pseudo-terminal). Empty means /dev/ttyS<SerialPort-1>.
    Q_PROPERTY(QString SerialDevice READ SerialDevice WRITE setSerialDevice)

public:
    // `dataPath` empty: the user's documents folder + "padform/".
    explicit pad_ocx(QWidget* parent = nullptr, const QString& dataPath = QString());
    // Defined out of line because destroying the unique_ptr needs PadOcxPrivate to be a complete
    // type.
    ~pad_ocx() override;

    int SerialPort() const;
    void setSerialPort(int v);
    int BaseAddress() const;
    void setBaseAddress(int v);
    int PalmAddress() const;
    void setPalmAddress(int v);
    int Version() const;
    // Writes are discarded, so Version is read-only in practice despite the declared WRITE.
    void setVersion(int) {}
    int Command() const;
    void setCommand(int v);
    int Control() const;
    void setControl(int v);
    int Language() const;
    void setLanguage(int v);
    int TimeOut() const;
    void setTimeOut(int v);
    QString Company() const;
    void setCompany(const QString& v);
    QString Password() const;
    void setPassword(const QString& v);
    // Reading always yields an empty string; only writing has an effect.
    QString Input() const { return {}; }
    void setInput(const QString& text);
    int IsDebug() const;
    void setIsDebug(int v);
    // Reads as 0; only writing has an effect.
    int Clear() const { return 0; }
    void setClear(int v);
    int Channel() const;
    void setChannel(int v);
    int RFRate() const;
    void setRFRate(int v);
    QString Fields() const;
    // Setters with empty bodies such as this one (and those of FieldItem, Index, Account,
    // OrderItem, TableNo, WaiterID) discard writes, so these properties only carry values from the
    // control to the host.
    void setFields(const QString&) {}
    // The only non-const getter, so it cannot be read through a const pad_ocx.
    QString FieldItem();
    void setFieldItem(const QString&) {}
    // Reads as 0 and ignores writes.
    int Index() const { return 0; }
    void setIndex(int) {}
    int Opened() const;
    void setOpened(int n);
    int LocalPort() const;
    void setLocalPort(int v);
    int RemotePort() const;
    void setRemotePort(int v);
    QString RemoteHost() const;
    void setRemoteHost(const QString& v);
    int EmluatorActive() const;
    void setEmluatorActive(int v);
    QString Text() const;
    void setText(const QString& v);
    QString Account() const;
    void setAccount(const QString&) {}
    int CanDownloadMenu() const;
    void setCanDownloadMenu(int v);
    QString CheckInfo() const;
    void setCheckInfo(const QString& v);
    int ToDemo() const;
    void setToDemo(int v);
    int NoteExit() const;
    void setNoteExit(int v);
    int ToBeep() const;
    void setToBeep(int v);
    // Reads as empty and ignores writes.
    QString OrderItem() const { return {}; }
    void setOrderItem(const QString&) {}
    QString DataPath() const;
    void setDataPath(const QString& v);
    QString TableNo() const;
    void setTableNo(const QString&) {}
    QString WaiterID() const;
    void setWaiterID(const QString&) {}
    QString SerialDevice() const;
    void setSerialDevice(const QString& v);

    // The status area and the log (`Memo2`, `Memo1`).
    QString statusText() const;

public slots:
    // The parameter window ("参数设置"). However it is closed, the serial port is closed
    // afterwards and has to be opened again.
    void openParameterWindow();
    // The terminal menu layout window ("点菜菜单布局"); its "确定" rewrites palm_menu.txt.
    void openMenuLayoutWindow();

signals:
    // The signals carry no arguments. They are declared in a different order from the Event
    // numbering (OnOpenTable is 202 but comes sixth), so a signal's meta-method index is not its
    // event id.
    void OnActivate();
    void OnCreate();
    void OnDestroy();
    void OnDeactivate();
    void OnPaint();
    void OnOpenTable();
    void OnGetSystemTime();
    void OnSetBase();
    void OnGetBase();
    void OnConfig();
    void OnDownloadReason();
    void OnDownloadNote();
    void OnTableChange();
    void OnTableCombine();
    void OnTableCancel();
    void OnAccountCombine();
    void OnCheckOut();
    void OnOrder();
    void OnSetStatus();
    void OnPluDelete();
    void OnPluPush();
    void OnPluMarks();
    void OnNote();
    void OnLogin();
    void OnAgreements();
    void OnAudit();
    void OnOrderEnd();
    void OnShortMessage();
    void OnDownloadTable();
    void OnDownloadPlu();
    void OnDownloadSmell();
    void OnChangePassword();
    void OnMemo();
    void OnAllVacants();
    void OnTypeVacants();
    void OnAllBooked();
    void OnBookedByTable();
    void OnLogout();
    void OnTableVacants();
    void OnSelectTable();
    void OnAllOpened();
    void OnOrderItemTemp();
    void OnSuspendPlu();
    void OnSuspendOrder();
    void OnToPrint();
    void OnCallupPlu();
    void OnDelayUp();
    void OnDownloadIndex();
    void OnTableEdit();
    void OnDownloadMenu();
    void OnDownloadHZK();
    void OnDownloadLogo();
    void OnDefineCommand1();
    void OnDefineCommand2();
    void OnDefineCommand3();
    void OnDownloadNew();
    void OnOneOrder();
    void OnDownloadSmellIndex();
    void OnQuit();
    void OnChangePlu();
    void OnSendOrder();

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Shows a window of the control modally; true when it was confirmed.
    virtual bool runDialog(QDialog& dialog);
    // An error message box of the control.
    virtual void showError(const QString& caption, const QString& text);

private:
    // Gives PadOcxPrivate access to the protected runDialog and showError and to the private
    // members.
    friend class padform::PadOcxPrivate;
    // Every accessor without an inline body goes through this object.
    std::unique_ptr<padform::PadOcxPrivate> d;
};
