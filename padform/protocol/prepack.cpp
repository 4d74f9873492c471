/*
 * Writes the persisted terminal records as eleven CR LF lines each and reads them back in the same
 * field order. Both functions must keep that order in step. readPrepack reads purely by position,
 * so one extra or missing line shifts every later field of every later terminal.
 */
#include "prepack.h"

#include "frame.h"

namespace padform {

QByteArray writePrepack(const std::array<TerminalRecord, kTerminalCount>& records)
{
    QByteArray out;
    out.reserve(kPersistedTerminals * 32);
    auto add = [&out](const QByteArray& field) {
        out += field;
        out += "\r\n";
    };
    auto num = [&add](int n) { add(QByteArray::number(n)); };
    for (int i = 0; i < kPersistedTerminals; ++i) {
        const TerminalRecord& r = records[i];
        num(r.address);
        add(toGbk(r.version));
        add(toGbk(r.waiterId));
        num(r.lastCommand);
        num(r.lastControl);
        num(r.baseAddress);
        num(r.lastSequence);
        add(toGbk(r.account));
        add(toGbk(r.vacancyType));
        add(toGbk(r.palmTable));
        QByteArray cache = toGbk(r.replyCache);
        // CR and LF inside the cached reply become 0x0E and 0x0B. The reply then stays on one line
        // and cannot throw off the positional reading.
        cache.replace('\r', '\x0E').replace('\n', '\x0B');
        add(cache);
    }
    return out;
}

void readPrepack(QByteArrayView text, std::array<TerminalRecord, kTerminalCount>& records)
{
    if (text.isEmpty())
        return;
    qsizetype pos = 0;
    // Missing lines at the end read as empty, as a short file would.
    auto next = [&]() -> QByteArrayView {
        if (pos >= text.size())
            return {};
        // Lines are split on LF and a trailing CR is chopped, so a file with bare LF endings reads
        // the same way.
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArrayView l = text.sliced(pos, end - pos);
        pos = end + 1;
        if (l.endsWith('\r'))
            l.chop(1);
        return l;
    };
    for (int i = 0; i < kPersistedTerminals; ++i) {
        TerminalRecord& r = records[i];
        bool ok = false;
        // The leading "0" makes an empty line read as address 0. "12" becomes "012", which still
        // reads as 12 in base 10, and any text toInt rejects also falls back to 0.
        const int address = ("0" + next().toByteArray()).trimmed().toInt(&ok);
        r.address = ok ? address : 0;
        r.version = fromGbk(next());
        r.waiterId = fromGbk(next());
        // The four numeric fields are stepped over but not restored; the fields below are reset to
        // zero instead.
        for (int skip = 0; skip < 4; ++skip)  // command, control, base, sequence
            next();
        r.lastCommand = 0;
        r.lastControl = 0;
        r.baseAddress = 0;
        r.lastSequence = 0;
        r.account = fromGbk(next());
        r.vacancyType = fromGbk(next());
        r.palmTable = fromGbk(next());
        next();  // the cached reply is not trusted across a restart
        r.replyCache.clear();
        r.replyCached = false;
        r.orderPacketMark = 0;
    }
}

} // namespace padform
