/*
 * Implements the pad_ocx widget, a control with two read-only text areas: memo2 on top for status
 * lines and memo1 below for the log. PadOcxPrivate holds the state and serves as the engine's
 * host. Bytes from the serial link or the TCP link go into Engine::feed, and the engine calls back
 * through the host to raise the widget's signals, send frames, log, alert, save the records and
 * read data files. The property accessors forward to the engine or to plain fields, and some
 * setters drop out-of-range values. Opening the serial port stops the TCP link, and starting TCP
 * closes the serial port. The data folder is loaded at construction and again whenever DataPath
 * changes.
 */
#include <padform/pad_ocx.h>

#include "files/data_dir.h"
#include "forms/tfrm_menu.h"
#include "forms/tfrm_set.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "protocol/engine.h"
#include "protocol/prepack.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace padform {

// Owns the engine and both links. The engine is built with this object as its host, so the
// callbacks below run inside engine.feed.
class PadOcxPrivate : public EngineHost {
public:
    explicit PadOcxPrivate(pad_ocx* q) : q(q), engine(*this), serial(q), tcp(q) {}

    bool raise(Event e) override
    {
        // An event with no name, an event whose name matches no signal, and a signal with no
        // receivers all return false. For example, a name "X" looks up the signal "X()".
        const char* name = eventName(e);
        if (!name)
            return false;
        const QByteArray signature = QByteArray(name) + "()";
        const QMetaMethod m = q->metaObject()->method(q->metaObject()->indexOfSignal(signature));
        if (!m.isValid() || !q->isSignalConnected(m))
            return false;
        // The signal is invoked directly, so its slots have finished before the engine continues.
        return m.invoke(q, Qt::DirectConnection);
    }

    Output output() const override
    {
        // The serial link is checked first, so it wins if both links were ever up at once.
        if (serial.isOpen())
            return Output::Serial;
        if (tcp.isActive())
            return Output::Tcp;
        return Output::None;
    }

    void send(const QByteArray& frame, Output via) override
    {
        if (via == Output::Serial)
            serial.write(frame);
        else if (via == Output::Tcp)
            tcp.send(frame);
    }

    void log(const QString& line, int keepLines) override
    {
        QTextDocument* doc = memo1->document();
        // For example, with keepLines 1000 and 1003 blocks, the first three blocks are selected
        // from the start and removed before the new line is appended. An empty document still
        // counts one block, hence the isEmpty guard.
        const int excess = doc->blockCount() - keepLines;
        if (excess > 0 && !doc->isEmpty()) {
            QTextCursor c(doc);
            c.movePosition(QTextCursor::Start);
            c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
            c.removeSelectedText();
        }
        memo1->appendPlainText(line);
    }

    void status(const QString& line) override { memo2->appendPlainText(line); }

    void alert(const QString& caption, const QString& text) override { q->showError(caption, text); }

    bool handled() override
    {
        // The save syncs to disk, which costs far more than a request; skip it when the
        // records are as last saved.
        QByteArray text = writePrepack(engine.records());
        // savedPrepack changes only after a successful write. A failed save therefore leaves the
        // old text, and the next request tries again.
        if (text == savedPrepack)
            return true;
        if (!savePrepackText(dataPath, text))
            return false;
        savedPrepack = std::move(text);
        return true;
    }

    MenuLayout menuLayout() override
    {
        // Re-read while the file exists; otherwise the layout stays as it is.
        if (QFile::exists(dataFile(dataPath, QStringLiteral("palm_menu.txt"))))
            menu = loadMenuLayout(dataPath);
        return menu;
    }

    DataFile readDataFile(const QString& name, qint64 maxBytes) override
    {
        DataFile out;
        const QString path = dataFile(dataPath, name);
        QFile f(path);
        // A rejected name, a missing file or a folder returns the DataFile as default-built, with
        // no bytes.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return out;
        // A maxBytes of zero or less means no limit. The size is checked before opening, so an
        // oversized file is never read.
        if (maxBytes > 0 && f.size() > maxBytes) {
            out.status = DataFile::TooLarge;
            return out;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            out.status = DataFile::Unreadable;
            return out;
        }
        // One byte past the limit is read, to catch a file that grew after the size check. For
        // example, with maxBytes 4096 and a file grown to 5000 bytes, 4097 bytes are read, so the
        // result is TooLarge and the bytes are cleared.
        out.bytes = maxBytes > 0 ? f.read(maxBytes + 1) : f.readAll();
        out.status = maxBytes > 0 && out.bytes.size() > maxBytes ? DataFile::TooLarge : DataFile::Ok;
        if (out.status == DataFile::TooLarge)
            out.bytes.clear();
        return out;
    }

    // Replaces the whole status area, unlike status(), which appends a line.
    void setStatus(const QStringList& lines) { memo2->setPlainText(lines.join(u'\n')); }

    void loadFiles()
    {
        // Clearing forces the first handled() after a reload to write the file, even if the
        // records are unchanged.
        savedPrepack.clear();
        // The folder is created first, so that loadPrepack can create an empty pre_pack.dat in it.
        QDir().mkpath(dataPath);
        if (!loadPrepack(dataPath, engine.records()))
            status(QStringLiteral("无法读取 %1pre_pack.dat").arg(dataPath));
        menu = loadMenuLayout(dataPath);
    }

    // Gathers the values shown in the parameter window. The base address and the menu download
    // flag come from the engine, and password and serialDevice are not carried.
    PadSettings settings() const
    {
        PadSettings s;
        s.serialPort = serialPort;
        s.baseAddress = engine.baseAddress();
        s.channel = channel;
        s.rfRate = rfRate;
        s.company = company;
        s.timeOut = timeOut;
        s.language = language;
        s.checkInfo = checkInfo;
        s.noteExit = noteExit;
        s.toDemo = toDemo;
        s.toBeep = toBeep;
        s.canDownloadMenu = engine.canDownloadMenu();
        s.remotePort = remotePort;
        s.localPort = localPort;
        s.remoteHost = remoteHost;
        return s;
    }

    void apply(const PadSettings& s)
    {
        serialPort = s.serialPort;
        // The dialog's base address goes through storeBaseAddress, whereas the BaseAddress
        // property uses setBaseAddress.
        engine.storeBaseAddress(s.baseAddress);
        channel = s.channel;
        rfRate = s.rfRate;
        company = s.company;
        timeOut = s.timeOut;
        language = s.language;
        checkInfo = s.checkInfo;
        noteExit = s.noteExit;
        toDemo = s.toDemo;
        toBeep = s.toBeep;
        engine.setCanDownloadMenu(s.canDownloadMenu);
        remotePort = s.remotePort;
        localPort = s.localPort;
        remoteHost = s.remoteHost;
    }

    void closeSerial()
    {
        serial.close();
        // Both the explicit close and the disable path leave this single line in the status area.
        setStatus({QStringLiteral("串行口已关闭")});
    }

    pad_ocx* q;
    Engine engine;
    SerialLink serial;
    TcpLink tcp;
    // The log area, which log() trims and which the Text property reads and writes.
    QPlainTextEdit* memo1 = nullptr;
    // The status area, which is limited in height and is what statusText returns.
    QPlainTextEdit* memo2 = nullptr;
    // The layout served to terminals. It is replaced by loadFiles, by menuLayout() when the file
    // exists, and by a layout saved from the window.
    MenuLayout menu;
    // The text last written to pre_pack.dat, which handled() compares against to skip unchanged
    // writes.
    QByteArray savedPrepack;

    int serialPort = 0;
    QString serialDevice;
    int language = 0;
    int timeOut = 0;
    QString company;
    QString password;
    int channel = 0;
    int rfRate = 0;
    int localPort = 0;
    int remotePort = 0;
    QString remoteHost;
    QString checkInfo;
    int toDemo = 0;
    int noteExit = 0;
    int toBeep = 0;
    QString dataPath;
};

} // namespace padform

using padform::PadOcxPrivate;

pad_ocx::pad_ocx(QWidget* parent, const QString& dataPath)
    : QWidget(parent), d(std::make_unique<PadOcxPrivate>(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->memo2 = new QPlainTextEdit(this);
    d->memo2->setObjectName(QStringLiteral("Memo2"));
    d->memo2->setReadOnly(true);
    // The status area stays small, and the stretch factor 1 below gives the rest of the height to
    // the log.
    d->memo2->setMaximumHeight(80);
    d->memo1 = new QPlainTextEdit(this);
    d->memo1->setObjectName(QStringLiteral("Memo1"));
    d->memo1->setReadOnly(true);
    layout->addWidget(d->memo2);
    layout->addWidget(d->memo1, 1);
    // Pop-up items of both text areas; the windows they open are attached by the settings work.
    for (QPlainTextEdit* memo : {d->memo2, d->memo1}) {
        memo->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* settings = new QAction(QStringLiteral("参数设置"), memo);
        settings->setObjectName(QStringLiteral("N1"));
        auto* menu = new QAction(QStringLiteral("点菜菜单布局"), memo);
        menu->setObjectName(QStringLiteral("N2"));
        memo->addAction(settings);
        memo->addAction(menu);
        connect(settings, &QAction::triggered, this, &pad_ocx::openParameterWindow);
        connect(menu, &QAction::triggered, this, &pad_ocx::openMenuLayoutWindow);
        // Double clicks on a text area reach its viewport, not this widget, so the filter is what
        // opens the parameter window from there.
        memo->viewport()->installEventFilter(this);
    }

    connect(&d->serial, &padform::SerialLink::received, this,
            [this](const QByteArray& bytes) { d->engine.feed(bytes, padform::Link::Serial); });
    connect(&d->serial, &padform::SerialLink::lost, this, [this] {
        d->setStatus({QStringLiteral("串行口 %1 连接已断开，端口已关闭").arg(d->serialPort)});
    });
    connect(&d->tcp, &padform::TcpLink::received, this,
            [this](const QByteArray& line) { d->engine.feed(line, padform::Link::Tcp); });

    // An empty argument means the documents folder. Either way the path gets a trailing separator
    // before files are loaded.
    d->dataPath = padform::normaliseDataPath(dataPath.isEmpty() ? padform::defaultDataPath()
                                                                : dataPath);
    d->loadFiles();
    // Deferred to the event loop, so OnCreate fires after the constructor returns and the creator
    // has had a chance to connect it.
    QTimer::singleShot(0, this, [this] { emit OnCreate(); });
}

pad_ocx::~pad_ocx()
{
    // Emitted while the links are still up, before they are closed.
    emit OnDestroy();
    d->serial.close();
    d->tcp.stop();
}

void pad_ocx::changeEvent(QEvent* e)
{
    // Disabling the widget closes an open serial port. Re-enabling does not reopen it.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && d->serial.isOpen())
        d->closeSerial();
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            emit OnActivate();
        else
            emit OnDeactivate();
    }
    QWidget::changeEvent(e);
}

void pad_ocx::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        openParameterWindow();
    QWidget::mouseDoubleClickEvent(e);
}

bool pad_ocx::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton
        && (watched == d->memo1->viewport() || watched == d->memo2->viewport())) {
        openParameterWindow();
        // Consuming the event keeps the text area from acting on the double click itself.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

bool pad_ocx::runDialog(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

void pad_ocx::showError(const QString& caption, const QString& text)
{
    QMessageBox::critical(this, caption, text);
}

void pad_ocx::openParameterWindow()
{
    padform::TfrmSet window(this);
    window.fill(d->settings());
    const bool confirmed = runDialog(window);
    // The TCP link is stopped whether the window was confirmed or cancelled.
    if (d->tcp.isActive())
        d->tcp.stop();
    // "取  消" leaves the settings as they were; the port is closed either way.
    QString error;
    if (confirmed) {
        if (const std::optional<padform::PadSettings> taken = window.take(error))
            d->apply(*taken);
    }
    // Raised and followed by the serial close in both outcomes, so the engine's host always
    // reports the port as closed afterwards.
    d->raise(padform::Event::OnSetBase);
    d->closeSerial();
    // Appended after closeSerial, because closeSerial replaces the status area and would otherwise
    // wipe out this error.
    if (!error.isEmpty())
        d->status(QStringLiteral("数据处理出错：%1，参数未保存").arg(error));
    showError(QStringLiteral("参数设置..."), QStringLiteral("端口已关闭，请重新打开!"));
}

void pad_ocx::openMenuLayoutWindow()
{
    padform::Tfrm_menu window(d->menu, this);
    if (!runDialog(window))
        return;
    const padform::MenuLayout layout = window.layout();
    // The in-memory layout changes only after the file is written, so the two stay matched when
    // the write fails.
    if (!padform::saveMenuLayout(d->dataPath, layout)) {
        showError(QStringLiteral("点菜菜单布局"),
                  QStringLiteral("无法写入 %1palm_menu.txt，菜单布局未改变").arg(d->dataPath));
        return;
    }
    d->menu = layout;
}

void pad_ocx::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    // Emitted after the base class has painted.
    emit OnPaint();
}

int pad_ocx::SerialPort() const { return d->serialPort; }
void pad_ocx::setSerialPort(int v)
{
    // Values above 255 show an error and leave the port number unchanged.
    if (v > 255) {
        showError(QStringLiteral("串行口设置错误..."), QStringLiteral("请正确设置串行口号！"));
        return;
    }
    d->serialPort = v;
}

int pad_ocx::BaseAddress() const { return d->engine.baseAddress(); }
void pad_ocx::setBaseAddress(int v) { d->engine.setBaseAddress(v); }
int pad_ocx::PalmAddress() const { return d->engine.palmAddress(); }
void pad_ocx::setPalmAddress(int v) { d->engine.setPalmAddress(v); }
int pad_ocx::Version() const { return d->engine.version(); }
int pad_ocx::Command() const { return d->engine.command(); }
void pad_ocx::setCommand(int v) { d->engine.setCommand(v); }
int pad_ocx::Control() const { return d->engine.control(); }
void pad_ocx::setControl(int v) { d->engine.setControl(v); }

int pad_ocx::Language() const { return d->language; }
void pad_ocx::setLanguage(int v)
{
    // Only values below 2 are accepted. Anything else is ignored silently.
    if (v < 2)
        d->language = v;
}

int pad_ocx::TimeOut() const { return d->timeOut; }
void pad_ocx::setTimeOut(int v)
{
    // Values above 10 are ignored silently.
    if (v <= 10)
        d->timeOut = v;
}

QString pad_ocx::Company() const { return d->company; }
// cutGbk shortens the company name to the limit of 20, and the password and check info to 8.
void pad_ocx::setCompany(const QString& v) { d->company = padform::cutGbk(v, 20); }
QString pad_ocx::Password() const { return d->password; }
void pad_ocx::setPassword(const QString& v) { d->password = padform::cutGbk(v, 8); }

void pad_ocx::setInput(const QString& text) { d->engine.writeInput(text); }

int pad_ocx::IsDebug() const { return d->engine.debug() ? 1 : 0; }
void pad_ocx::setIsDebug(int v) { d->engine.setDebug(v != 0); }

void pad_ocx::setClear(int v)
{
    // Any positive value clears both text areas. Zero or less does nothing.
    if (v > 0) {
        d->memo1->clear();
        d->memo2->clear();
    }
}

int pad_ocx::Channel() const { return d->channel; }
void pad_ocx::setChannel(int v) { d->channel = v; }
int pad_ocx::RFRate() const { return d->rfRate; }
void pad_ocx::setRFRate(int v)
{
    // Only these five rates are stored. Any other value keeps the previous rate.
    if (v == 1200 || v == 2400 || v == 4800 || v == 10000 || v == 100000)
        d->rfRate = v;
}

QString pad_ocx::Fields() const { return d->engine.fieldsText(); }
QString pad_ocx::FieldItem() { return d->engine.takeFieldItem(); }

// An open port reads as -1 and a closed one as 0.
int pad_ocx::Opened() const { return d->serial.isOpen() ? -1 : 0; }
void pad_ocx::setOpened(int n)
{
    // While the widget is disabled, the call is ignored in both directions.
    if (!isEnabled())
        return;
    if (n < 1) {
        d->closeSerial();
        return;
    }
    // An already open port is left as it is, even if n asks for a different baud rate.
    if (d->serial.isOpen())
        return;
    // The TCP link is stopped so that only the serial link carries frames.
    if (d->tcp.isActive())
        d->tcp.stop();
    const int baud = padform::SerialLink::baudRate(n);
    const QString path = padform::SerialLink::devicePath(d->serialPort, d->serialDevice);
    const QString error = d->serial.open(path, baud);
    if (!error.isEmpty()) {
        d->setStatus({QStringLiteral("串行口 %1 无法打开：%2").arg(d->serialPort).arg(error)});
        return;
    }
    d->setStatus({QStringLiteral("串行口 %1 已经打开").arg(d->serialPort),
                  QStringLiteral("波特率设置为： %1").arg(d->serial.currentBaudRate())});
}

int pad_ocx::LocalPort() const { return d->localPort; }
void pad_ocx::setLocalPort(int v)
{
    // Only ports above 10000 are stored. The same rule applies to RemotePort below.
    if (v > 10000)
        d->localPort = v;
}

int pad_ocx::RemotePort() const { return d->remotePort; }
void pad_ocx::setRemotePort(int v)
{
    if (v > 10000)
        d->remotePort = v;
}

QString pad_ocx::RemoteHost() const { return d->remoteHost; }
void pad_ocx::setRemoteHost(const QString& v) { d->remoteHost = v; }

int pad_ocx::EmluatorActive() const { return d->tcp.isActive() ? 1 : 0; }
void pad_ocx::setEmluatorActive(int v)
{
    if (v == 0) {
        d->tcp.stop();
        return;
    }
    if (d->tcp.isActive())
        return;
    // A stored port of 9999 or less falls back to the default. For example, a local port of 0
    // gives 11023 and a remote port of 0 gives 11024.
    const int local = d->localPort <= 9999 ? 11023 : d->localPort;
    const int remote = d->remotePort <= 9999 ? 11024 : d->remotePort;
    const QString host = d->remoteHost.trimmed().isEmpty() ? QStringLiteral("127.0.0.1")
                                                           : d->remoteHost.trimmed();
    // The serial port is closed before the range check, so it is closed even when the start is
    // refused.
    if (d->serial.isOpen())
        d->closeSerial();
    if (local > 65535 || remote > 65535) {
        d->setStatus({QStringLiteral("端口号不能大于65535")});
        return;
    }
    const QString error = d->tcp.start(static_cast<quint16>(local), host,
                                       static_cast<quint16>(remote));
    if (!error.isEmpty()) {
        d->setStatus({QStringLiteral("仿真操作无法起动：%1").arg(error)});
        return;
    }
    d->setStatus({QStringLiteral("仿真操作起动!"), QStringLiteral("本地端口为：%1").arg(local),
                  QStringLiteral("远程端口为：%1").arg(remote)});
}

QString pad_ocx::Text() const { return d->memo1->toPlainText(); }
void pad_ocx::setText(const QString& v) { d->memo1->setPlainText(v); }

QString pad_ocx::Account() const { return d->engine.current().account; }

int pad_ocx::CanDownloadMenu() const { return d->engine.canDownloadMenu(); }
void pad_ocx::setCanDownloadMenu(int v) { d->engine.setCanDownloadMenu(v); }

QString pad_ocx::CheckInfo() const { return d->checkInfo; }
void pad_ocx::setCheckInfo(const QString& v) { d->checkInfo = padform::cutGbk(v, 8); }
int pad_ocx::ToDemo() const { return d->toDemo; }
void pad_ocx::setToDemo(int v) { d->toDemo = v != 0 ? 1 : 0; }
int pad_ocx::NoteExit() const { return d->noteExit; }
void pad_ocx::setNoteExit(int v) { d->noteExit = v != 0 ? 1 : 0; }
int pad_ocx::ToBeep() const { return d->toBeep; }
void pad_ocx::setToBeep(int v) { d->toBeep = v != 0 ? 1 : 0; }

QString pad_ocx::DataPath() const { return d->dataPath; }
void pad_ocx::setDataPath(const QString& v)
{
    // The files are reloaded from the new folder, and the folder is then logged with a limit of
    // 1000 kept lines.
    d->dataPath = padform::normaliseDataPath(v);
    d->loadFiles();
    d->log(QStringLiteral("控件默认数据文件路径： ") + d->dataPath, 1000);
}

QString pad_ocx::TableNo() const { return d->engine.current().palmTable; }
QString pad_ocx::WaiterID() const { return d->engine.current().waiterId; }

QString pad_ocx::SerialDevice() const { return d->serialDevice; }
void pad_ocx::setSerialDevice(const QString& v) { d->serialDevice = v; }

QString pad_ocx::statusText() const { return d->memo2->toPlainText(); }
