#pragma once
// Where recordings live: "录音文件" under the program folder. The log stores a
// recording relative to the program folder; nothing outside the folder is played.
#include "common/result.h"

#include <QString>

namespace fd {
class Session;
}

namespace fd::phone {

QString recordingsFolder(const QString& programFolder);

// A new recording's stored path ("录音文件/<key>.wav"); the key is the session's
// tick key, so two recordings never share a name.
QString newRecordingName(Session& session);

// The file to play for a stored recording path: inside the recordings folder
// and present, else the reason in the operator's words.
Result<QString> playableRecording(const QString& programFolder, const QString& stored);

} // namespace fd::phone
