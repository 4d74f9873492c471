/*
 * Drives the control's side of the terminal protocol. Bytes go through feed to a Receiver, each
 * accepted frame is published into the engine's address, control, command and field state by
 * dispatch, and handle picks a path by command number. Some paths answer directly from data files
 * read through the host; others raise an event, and the host answers through writeInput. Every
 * answer goes through reply, which applies the command's field rules, caches the text in the
 * terminal's record so repeated requests get the same answer, and builds the outgoing frame. The
 * published state is shared by all handlers and stays valid only until the next frame is
 * dispatched.
 */
#include "engine.h"

#include <initializer_list>
#include <utility>

namespace padform {

// A version that is not a number, or is zero, counts as 10: "21 " gives 21, while "" and "0" both
// give 10.
int TerminalRecord::versionNumber() const
{
    bool ok = false;
    const int n = version.trimmed().toInt(&ok);
    return ok && n != 0 ? n : 10;
}

// The throw reaches the catch in dispatch, so a request with a bad number gets a status message
// and no reply.
int toNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw RequestError("not a number");
    return n;
}

// Refusing twice changes nothing: a command already at or above kRefused is returned unchanged.
static int refused(int command)
{
    return command < kRefused ? command + kRefused : command;
}

Engine::Engine(EngineHost& host) : host_(host) {}

// 0 and 255 are ignored, so a host writing either value leaves the previous address in place.
void Engine::setBaseAddress(int v)
{
    if (v != 0 && v != 255)
        base_ = v;
}

void Engine::setPalmAddress(int v)
{
    if (v != 0 && v != 255)
        palm_ = v;
}

// Values of 16 and below are ignored.
void Engine::setCommand(int v)
{
    if (v > 16)
        command_ = v;
}

void Engine::setControl(int v)
{
    if (v == kCtrlSingle || v == kCtrlItem)
        control_ = v;
}

// Each call removes the first remaining line, so repeated calls walk through the request; an empty
// string means the lines are used up.
QString Engine::takeFieldItem()
{
    return fields_.isEmpty() ? QString() : fields_.takeFirst();
}

// The throw ends the request in the catch of dispatch, so a request that is too short gets no
// reply.
QString Engine::line(int n) const
{
    if (n < 1 || n > fields_.size())
        throw RequestError("missing line");
    return fields_[n - 1];
}

// The serial link keeps a shorter log: 100 lines instead of 1000.
int Engine::keepLines() const
{
    return lastLink_ == Link::Serial ? 100 : 1000;
}

// A call made while another is handling a frame only queues its bytes. The bytes are copied
// because the view may not outlive the call.
void Engine::feed(QByteArrayView bytes, Link link)
{
    if (busy_) {
        queue_.emplace_back(bytes.toByteArray(), link);
        return;
    }
    busy_ = true;
    // busy_ is cleared when feed returns, including the case where the queue drain is left by an
    // exception.
    struct Release {
        bool& b;
        ~Release() { b = false; }
    } release{busy_};

    auto run = [this](QByteArrayView chunk, Link l) {
        try {
            Receiver line;
            // A TCP chunk gets a fresh receiver that is dropped at the end of the chunk. The
            // serial link keeps receiver_, so a frame split across reads is still assembled.
            Receiver& rx = l == Link::Tcp ? line : receiver_;
            for (char c : chunk)
                if (auto frame = rx.push(static_cast<quint8>(c), l))
                    dispatch(*frame, l);
        } catch (...) {
            host_.status(l == Link::Serial ? QStringLiteral("数据处理出错")
                                           : QStringLiteral("处理数据出错"));
        }
    };
    run(bytes, link);
    // The drain also picks up chunks queued while earlier queued chunks were being handled.
    while (!queue_.empty()) {
        auto [chunk, l] = std::move(queue_.front());
        queue_.pop_front();
        run(chunk, l);
    }
}

void Engine::dispatch(const Frame& frame, Link link)
{
    // Frames from terminal addresses above kMaxTerminalAddress are dropped before any state
    // changes, so the previous request's fields stay published.
    if (frame.palm > kMaxTerminalAddress && frame.command != 23 && frame.command != 24)
        return;
    // Published only now that the checksum has been accepted.
    base_ = frame.base;
    palm_ = frame.palm;
    control_ = frame.control;
    command_ = frame.command;
    fields_ = frame.lines;
    lastLink_ = link;
    if (debug_)
        logFrame(link);
    try {
        handle();
    } catch (...) {
        host_.status(QStringLiteral("数据处理出错"));
    }
    // The host's check runs even after a failed request, so an unsaved record reports a status
    // line of its own.
    if (!host_.handled())
        host_.status(link == Link::Serial ? QStringLiteral("数据处理出错")
                                          : QStringLiteral("处理数据出错"));
}

void Engine::logFrame(Link link)
{
    QString text = link == Link::Serial
        ? QStringLiteral("收到:地址:%1 控制字:%2 命令:%3 内容:").arg(palm_).arg(control_).arg(command_)
        : QStringLiteral("Get  :地址:%1 基站:%2 控制字:%3 命令:%4 内容:")
              .arg(palm_).arg(base_).arg(control_).arg(command_);
    // The serial log line has no base address; the TCP log line includes it.
    for (int i = 0; i < fields_.size(); ++i) {
        // Passwords of login and change-password requests stay out of the log.
        const bool secret = (command_ == 32 && i == 1) || (command_ == 34 && i >= 1);
        text += u'[' + (secret ? QStringLiteral("******") : fields_[i]) + u']';
    }
    host_.log(text, keepLines());
}

void Engine::raise(Event e)
{
    host_.raise(e);
}

void Engine::handle()
{
    // The version is read before cases 25 and 32 rewrite it, so only later requests see the new
    // value.
    TerminalRecord& rec = current();
    const int v = rec.versionNumber();
    switch (command_) {
    case 21: statusRequest(); break;
    case 22: raise(Event::OnGetSystemTime); break;
    case 23: raise(Event::OnSetBase); break;
    case 24: raise(Event::OnGetBase); break;
    case 25:
        rec.version = line(1).trimmed().isEmpty() ? QStringLiteral("10") : line(1);
        configRequest();
        break;
    case 32:
        // Without a fifth line the version becomes "0", which versionNumber reads as 10.
        rec.version = fields_.size() >= 5 ? fields_[4] : QStringLiteral("0");
        rec.waiterId = line(1);
        raise(Event::OnLogin);
        break;
    case 33: raise(Event::OnLogout); break;
    case 34: raise(Event::OnChangePassword); break;
    case 48: raise(Event::OnShortMessage); break;
    case 50: sendOrder(); break;
    case 64: bitmapRequest(QStringLiteral("logo.dat"), logo_); break;
    case 65: listRequest(QStringLiteral("s_index.txt"), ListFile::SmellIndex, Event::OnDownloadSmellIndex); break;
    case 66: listRequest(QStringLiteral("NewPlu.txt"), ListFile::NewPlu, Event::OnDownloadNew); break;
    case 67:
        if (canDownloadMenu_ == 1)
            raise(Event::OnDownloadMenu);
        else
            menuRequest();
        break;
    case 68: listRequest(QStringLiteral("plu.txt"), ListFile::Plu, Event::OnDownloadPlu); break;
    case 69: listRequest(QStringLiteral("index.txt"), ListFile::Index, Event::OnDownloadIndex); break;
    case 70: listRequest(QStringLiteral("smell.txt"), ListFile::Smell, Event::OnDownloadSmell); break;
    case 71: listRequest(QStringLiteral("table.txt"), ListFile::Table, Event::OnDownloadTable); break;
    case 72: bitmapRequest(QStringLiteral("hzk16"), hzk_); break;
    case 73: listRequest(QStringLiteral("Reason.txt"), ListFile::Reason, Event::OnDownloadReason); break;
    case 74: listRequest(QStringLiteral("note.txt"), ListFile::Note, Event::OnDownloadNote); break;
    case 82: raise(Event::OnTableVacants); break;
    case 83: raise(Event::OnAllVacants); break;
    case 84:
        // The vacancy type is kept only from the first request, so the item requests that follow
        // reuse it. For example, "AB" gives vacantAB.txt.
        if (control_ == kCtrlSingle)
            rec.vacancyType = line(1).left(4);
        listRequest(QStringLiteral("vacant") + rec.vacancyType.trimmed() + QStringLiteral(".txt"),
                    ListFile::Vacant, Event::OnTypeVacants);
        break;
    case 85: listRequest(QStringLiteral("search.txt"), ListFile::Search, Event::OnAllOpened); break;
    case 86: listRequest(QStringLiteral("book.txt"), ListFile::Book, Event::OnAllBooked); break;
    case 87: raise(Event::OnBookedByTable); break;
    case 88: raise(Event::OnAgreements); break;
    case 89: raise(Event::OnAudit); break;
    case 96:
        rec.palmTable = line(1);
        raise(Event::OnOpenTable);
        break;
    case 97:
        rec.palmTable = line(1);
        raise(Event::OnSelectTable);
        break;
    case 98: transactional(Event::OnTableChange, v <= 20 ? 3 : 2); break;
    case 99: transactional(Event::OnTableCombine, v <= 20 ? 3 : 2); break;
    case 100: transactional(Event::OnTableCancel, v <= 20 ? 3 : 1); break;
    case 101: transactional(Event::OnAccountCombine, v <= 20 ? 3 : 2); break;
    case 102: transactional(Event::OnCheckOut, v < 20 || v >= 30 ? 6 : 4); break;
    case 103: transactional(Event::OnOrder, v < 20 ? 7 : v == 20 ? 6 : 5); break;
    case 104:
    case 120:
        rec.orderAck = 65535;
        raise(Event::OnPluDelete);
        break;
    case 105: raise(Event::OnPluPush); break;
    case 106: raise(Event::OnMemo); break;
    case 107: raise(Event::OnPluMarks); break;
    case 108: raise(Event::OnNote); break;
    case 109: transactional(Event::OnOrderEnd, 2); break;
    case 110: transactional(Event::OnTableEdit, 4); break;
    case 111: raise(Event::OnSuspendPlu); break;
    case 112:
        // A request with six or fewer lines is raised without the repeat check.
        if (fields_.size() <= 6)
            raise(Event::OnOrderItemTemp);
        else
            transactional(Event::OnOrderItemTemp, v <= 20 ? 7 : 6);
        break;
    case 113:
        if (control_ == kCtrlSingle && line(1) == u"1")
            rec.palmTable = v > 20 ? line(3) : line(2);
        raise(Event::OnOneOrder);
        break;
    case 114: transactional(Event::OnSuspendOrder, v <= 20 ? 2 : 1); break;
    case 115: transactional(Event::OnToPrint, v <= 20 ? 2 : 1); break;
    case 116: transactional(Event::OnCallupPlu, v <= 20 ? 3 : 2); break;
    case 117: transactional(Event::OnDelayUp, v <= 20 ? 2 : 1); break;
    case 118: raise(Event::OnQuit); break;
    case 119: raise(Event::OnChangePlu); break;
    case 125: raise(Event::OnDefineCommand1); break;
    case 126: raise(Event::OnDefineCommand2); break;
    case 127: raise(Event::OnDefineCommand3); break;
    default: break;  // unknown commands get no reply
    }
}

// Keeps a repeated request from being handled twice: a request with the same sequence and command
// as the last one, while a reply is cached, gets that reply again without the host seeing it.
void Engine::transactional(Event e, int seqLine)
{
    TerminalRecord& rec = current();
    // A request too short to carry a sequence number goes straight to the host, and the record's
    // sequence is left alone.
    if (fields_.size() < seqLine) {
        raise(e);
        return;
    }
    const int seq = toNumber(fields_[seqLine - 1]);
    if (seq == rec.lastSequence && rec.lastCommand == command_ && rec.replyCached) {
        command_ = rec.lastCommand;
        reply(rec.replyCache, false);
        return;
    }
    // The record's sequence and command are saved before the host is called, and the cache is
    // cleared, so the reply given during raise is cached for this sequence.
    rec.lastSequence = seq;
    rec.lastCommand = command_;
    rec.replyCache.clear();
    rec.replyCached = false;
    raise(e);
    // Carries +128 when the host refused, so a repeat of a refused request reaches it again.
    rec.lastCommand = command_;
}

// Tracks an order sent in packets, keyed on orderPacketMark, orderAck and orderReply.
void Engine::sendOrder()
{
    TerminalRecord& rec = current();
    if (control_ == kCtrlSingle) {
        rec.orderPacketMark = 1000;
        if (fields_.size() > 1)
            rec.palmTable = fields_[1];
        raise(Event::OnSendOrder);
    } else if (control_ == kCtrlItem || control_ == kCtrlPacket) {
        const int n = toNumber(line(1));
        // The mark stores the packet number plus 100: packet 3 gives 103, and a repeat of packet 3
        // with a cached reply gets the cached reply.
        if (n + 100 == rec.orderPacketMark && rec.replyCached) {
            reply(rec.replyCache, false);
            return;
        }
        rec.orderPacketMark = n + 100;
        rec.lastCommand = command_;
        rec.lastControl = control_;
        rec.replyCache.clear();
        rec.replyCached = false;
        // A packet the record already acknowledged is answered with the stored order reply, not
        // passed to the host.
        if (n == rec.orderAck)
            reply(rec.orderReply, false);
        else
            raise(Event::OnSendOrder);
    } else if (control_ == kCtrlMore) {
        raise(Event::OnSendOrder);
    }
}

// The single request answers with the number of menu entries. An item request answers entry n with
// its index, name and number; an out-of-range n gets no reply.
void Engine::menuRequest()
{
    const MenuLayout menu = host_.menuLayout();
    if (control_ == kCtrlSingle) {
        reply(QString::number(menu.size()), true);
        return;
    }
    const int n = toNumber(line(1));
    if (n >= 0 && n < menu.size())
        reply(joinLines({QString::number(n), menu[n].first, QString::number(menu[n].second)}),
              true);
}

bool Engine::readFile(const QString& name, QByteArray& bytes)
{
    DataFile f = host_.readDataFile(name, 0);
    if (f.status == DataFile::Missing)
        return false;
    // Any status other than Missing or Ok throws, so the request ends with a status message
    // instead of an event.
    if (f.status != DataFile::Ok)
        throw RequestError("data file unreadable");
    bytes = std::move(f.bytes);
    return true;
}

void Engine::listRequest(const QString& name, ListFile kind, Event e)
{
    QByteArray file;
    if (!readFile(name, file)) {
        raise(e);
        return;
    }
    // An empty result from answerList sends nothing, and the host is not asked either.
    if (const std::optional<QString> text = answerList(kind, file, control_, fields_, version()))
        reply(*text, true);
}

void Engine::statusRequest()
{
    QByteArray file;
    if (readFile(QStringLiteral("status.txt"), file))
        reply(statusFromText(file), true);
    else
        raise(Event::OnSetStatus);
}

void Engine::configRequest()
{
    const int v = version();
    QByteArray file;
    // config.ini wins for any version. Without it, versions 20 to 29 use config21.txt and all
    // others use config.txt: v 21 gives config21.txt, while v 10 and v 30 give config.txt.
    if (readFile(QStringLiteral("config.ini"), file))
        reply(configFromIni(file, v), true);
    else if ((v < 20 || v > 29) && readFile(QStringLiteral("config.txt"), file))
        reply(configFromText(file, false), true);
    else if (v >= 20 && v <= 29 && readFile(QStringLiteral("config21.txt"), file))
        reply(configFromText(file, true), true);
    else
        raise(Event::OnConfig);
}

void Engine::bitmapRequest(const QString& name, Bitmap& buffer)
{
    auto load = [&] {
        DataFile f = host_.readDataFile(name, kMaxBitmapFile);
        // A failed load still counts as loaded with empty bytes, so block requests do not retry
        // the read.
        buffer.loaded = true;
        buffer.bytes.clear();
        if (f.status == DataFile::TooLarge)
            host_.status(QStringLiteral("文件 %1 超过 %2K，不能下载").arg(name).arg(kMaxBitmapFile / 1024));
        else if (f.status == DataFile::Unreadable)
            throw RequestError("data file unreadable");
        else if (f.status == DataFile::Ok)
            buffer.bytes = std::move(f.bytes);
    };
    constexpr qint64 block = 24;
    if (control_ == kCtrlSingle) {
        // A missing or refused file downloads as no blocks at all.
        load();
        // The count rounds up: 100 bytes give (100 + 23) / 24 = 5 blocks.
        reply(QString::number((buffer.bytes.size() + block - 1) / block), true);
        return;
    }
    const qint64 a = toNumber(line(1));
    if (!buffer.loaded)
        load();  // a terminal resuming a download after a restart of the control
    // In the 100-byte file, block 4 starts at byte 96 and is answered; block 5 starts at byte 120,
    // past the end, and gets no reply.
    if (a < 0 || a * block >= buffer.bytes.size())
        return;  // beyond the file: no reply
    QByteArray bytes = buffer.bytes.mid(a * block, block);
    bytes.append(block - bytes.size(), '\0');  // the last block padded
    // The reply is the block number, CR LF, then the 24 bytes as 48 hexadecimal digits. For
    // example, block 4 of 100 bytes holds bytes 96 to 99 followed by 20 zero bytes.
    reply(QString::number(a) + QStringLiteral("\r\n") + QString::fromLatin1(bytes.toHex()), true);
}

void Engine::writeInput(const QString& text)
{
    reply(text, true);
}

// Checks the first three lines in order: rate at least 4800, base address at least 32, channel at
// most 200. The first failure shows an alert and stops, and reply then sends nothing.
bool Engine::checkBaseParameters(const QStringList& lines)
{
    const QString caption = QStringLiteral("参数设置...");
    if (lines.size() < 3) {
        host_.alert(caption, QStringLiteral("参数数量不够！"));
        return false;
    }
    struct Rule {
        bool (*ok)(int);
        const char16_t* message;
    };
    static const Rule rules[3] = {
        {[](int x) { return x >= 4800; }, u"通讯速率设置错误！"},
        {[](int x) { return x >= 32; }, u"基站地址设置错误！"},
        {[](int x) { return x <= 200; }, u"信道不要大于200！"},
    };
    for (int i = 0; i < 3; ++i) {
        bool isNumber = false;
        const int x = lines[i].trimmed().toInt(&isNumber);
        if (!isNumber) {
            host_.alert(caption, QStringLiteral("数据错误！"));
            return false;
        }
        if (!rules[i].ok(x)) {
            host_.alert(caption, QString::fromUtf16(rules[i].message));
            return false;
        }
    }
    return true;
}

// Checks the reply's lines, not the request's. Lines longer than their limit, measured by
// gbkLength, refuse the whole reply. Some commands also copy the account or table from the reply
// into the record, and the flag marks lines that were rewritten.
bool Engine::checkFields(QStringList& lines, TerminalRecord& rec, bool& modified)
{
    const int v = rec.versionNumber();
    // The line lookup is 1-based, and a line past the end is empty, so it passes every length
    // limit.
    auto at = [&](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };
    auto fit = [&](std::initializer_list<std::pair<int, int>> limits) {
        for (auto [n, max] : limits)
            if (gbkLength(at(n)) > max)
                return false;
        return true;
    };
    // A count line: at most 50, and 0 when it is not a number.
    auto capCount = [&](int n) {
        if (n > lines.size())
            return;
        bool ok = false;
        const int c = lines[n - 1].trimmed().toInt(&ok);
        if (!ok || c > 50) {
            lines[n - 1] = ok ? QStringLiteral("50") : QStringLiteral("0");
            modified = true;
        }
    };

    bool ok = true;
    switch (command_) {
    case 84:
        if (control_ == kCtrlSingle)
            capCount(1);
        break;
    case 96:
    case 97:
        if (v <= 20) {
            ok = fit({{1, 4}, {2, 10}, {3, 20}});
            if (ok)
                rec.account = at(2);
        } else {
            ok = fit({{1, 10}});
            if (ok)
                rec.account = at(1);
        }
        // The order acknowledgement is reset even when the fields are too long.
        rec.orderAck = 65535;
        break;
    case 98:
    case 99:
    case 101:
        rec.account = at(2);
        rec.palmTable = at(1);
        ok = fit({{1, 4}, {2, 10}, {3, 20}});
        break;
    case 100:
    case 102:
    case 110:
        if (v <= 20)
            ok = fit({{1, 4}});
        break;
    case 33:
    case 34: ok = fit({{1, 8}}); break;
    case 32:
        ok = fit({{1, 8}, {2, 8}});
        if (ok)
            rec.waiterId = at(1);
        break;
    case 25: ok = fit({{1, 20}, {2, 8}, {v > 20 ? 3 : 5, 8}}); break;
    case 69:
        if (lines.size() >= 2) {
            lines[1] = lines[1].toLower();
            modified = true;
        }
        break;
    case 89:
        if (v >= 21) {
            ok = fit({{2, 8}});
        } else if (control_ == kCtrlSingle) {
            ok = fit({{1, 4}});
            if (ok)
                capCount(3);
        } else {
            ok = fit({{2, 8}, {4, 20}, {6, 4}, {9, 20}, {10, 20}});
        }
        break;
    case 113:
        if (v <= 20) {
            if (control_ == kCtrlSingle) {
                ok = fit({{2, 8}, {3, 20}});
                if (ok)
                    rec.account = at(4);
            } else {
                ok = fit({{4, 10}});
            }
        }
        if (ok && control_ == kCtrlSingle && at(1) == u"0")
            rec.account = at(4);
        break;
    case 103:
    case 112:
        if (v <= 20)
            ok = fit({{1, 4}, {2, 8}, {3, 20}});
        break;
    default: break;
    }
    return ok;
}

void Engine::reply(QString text, bool checks)
{
    TerminalRecord& rec = current();
    if (checks) {
        if (command_ == 50) {
            if (control_ == kCtrlSingle) {
                // The terminal learns from which packet to continue.
                text = QString::number(rec.orderAck);
            } else if (control_ == kCtrlItem || control_ == kCtrlPacket) {
                // Both stay as they were when line 1 is not a packet number, so the cached
                // reply always belongs to the acknowledged packet.
                bool ok = false;
                // For example, a reply whose first line is "7" makes 7 the acknowledged packet,
                // and the whole text becomes the stored order reply.
                const int ack = splitLines(text).first().trimmed().toInt(&ok);
                if (ok) {
                    rec.orderAck = ack;
                    rec.orderReply = text;
                }
            }
        }
        QStringList lines = splitLines(text);
        // A failed base parameter check returns before caching or sending anything.
        if (command_ == 23 && !checkBaseParameters(lines))
            return;
        bool modified = false;
        if (!checkFields(lines, rec, modified)) {
            text = QStringLiteral("字段超长！");
            // A refused reply keeps the terminal's control but carries the refused command, so
            // transactional's next comparison fails.
            command_ = refused(command_);
        } else if (modified) {
            text = joinLines(lines);
        }
    }

    QByteArray data = toWireData(text);
    if (data.size() > kMaxReplyData) {
        data = toWireData(QStringLiteral("数据包超长!"));
        command_ = refused(command_);
    }

    const Output out = host_.output();
    // Base station commands 23 and 24 on the serial output leave the terminal record untouched.
    if (!(out == Output::Serial && (command_ == 23 || command_ == 24))) {
        rec.address = palm_;
        rec.lastControl = control_;
        rec.baseAddress = base_;
        rec.replyCache = text;
        rec.replyCached = true;
    }
    // With no output, the reply is still cached, so a repeated request can be answered later.
    if (out == Output::None)
        return;
    // Address 0 goes out as 255 on the serial link.
    const int address = out == Output::Serial && palm_ == 0 ? 255 : palm_;
    const QByteArray frame = buildFrame(address, control_, command_, data);
    host_.send(frame, out);
    if (debug_) {
        QString hex = QStringLiteral("Send :");
        hex.reserve(6 + frame.size() * 3);
        for (char c : frame)
            hex += QString::asprintf("%.2x ", static_cast<quint8>(c));
        host_.log(hex, out == Output::Serial ? 100 : 1000);
    }
}

} // namespace padform
