// Shared helpers of the padform tests: request frames as terminals send them, and a host
// double for the protocol engine.
#pragma once

#include "protocol/engine.h"
#include "protocol/frame.h"
#include "support/printers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace padtest {

using namespace padform;

inline QByteArray request(int palm, int control, int command, const QStringList& lines,
                          int base = -1, bool upper = false)
{
    return buildFrame(palm, control, command, toWireData(joinLines(lines)), base, upper);
}

inline QByteArray replyFrame(int palm, int control, int command, const QString& text)
{
    return buildFrame(palm, control, command, toWireData(text));
}

struct FakeHost : EngineHost {
    Output out = Output::Tcp;
    std::set<Event> listening;  // empty: every event has a listener
    bool noListener = false;
    std::function<void(Event)> onEvent;
    std::vector<Event> events;
    std::vector<QByteArray> sent;
    QStringList logLines, statusLines, alerts;
    MenuLayout menu;
    int saves = 0;

    bool raise(Event e) override
    {
        if (noListener || (!listening.empty() && !listening.count(e)))
            return false;
        events.push_back(e);
        if (onEvent)
            onEvent(e);
        return true;
    }
    Output output() const override { return out; }
    void send(const QByteArray& frame, Output) override { sent.push_back(frame); }
    void log(const QString& line, int) override { logLines << line; }
    void status(const QString& line) override { statusLines << line; }
    void alert(const QString&, const QString& text) override { alerts << text; }
    bool handled() override
    {
        ++saves;
        return true;
    }
    MenuLayout menuLayout() override { return menu; }
    // The data folder: file name to its bytes.
    std::map<QString, QByteArray> files;
    DataFile readDataFile(const QString& name, qint64 maxBytes) override
    {
        const auto it = files.find(name);
        if (it == files.end())
            return {};
        if (maxBytes > 0 && it->second.size() > maxBytes)
            return {DataFile::TooLarge, {}};
        return {DataFile::Ok, it->second};
    }
};

// A fixed-width record: each field padded with blanks to its width in characters.
inline QString record(std::initializer_list<std::pair<QString, int>> fields)
{
    QString out;
    for (const auto& [text, width] : fields)
        out += text.leftJustified(width, u' ');
    return out;
}

// A data file as the control reads it: GBK lines ending in CR LF.
inline QByteArray gbkFile(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += toGbk(l) + "\r\n";
    return out;
}

} // namespace padtest
