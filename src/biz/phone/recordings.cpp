/*
 * Resolves where recordings live and which stored recording may be played. New recordings get a
 * relative name under "录音文件" built from the session's tick key. A stored path is resolved against
 * the program folder and played only when it resolves inside the recordings folder.
 */
#include "recordings.h"

#include "biz/session.h"

#include <QDir>
#include <QFileInfo>

namespace fd::phone {

QString recordingsFolder(const QString& programFolder)
{
    return QDir(programFolder).absoluteFilePath(QStringLiteral("录音文件"));
}

QString newRecordingName(Session& session)
{
    return QStringLiteral("录音文件/%1.wav").arg(session.tickKey());
}

Result<QString> playableRecording(const QString& programFolder, const QString& stored)
{
    const QString rel = stored.trimmed();
    if (rel.isEmpty())
        return refuse(Refusal::Code::NotFound, QStringLiteral("该通话没有被录音"));
    // Older rows may carry Windows separators.
    QString path = rel;
    path.replace(u'\\', u'/');
    const QFileInfo file(QDir(programFolder).absoluteFilePath(path));
    // Empty when the recordings folder does not exist, and then every recording is refused below.
    const QString folder = QFileInfo(recordingsFolder(programFolder)).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath resolves links and "..", and is empty for a file that is not there.
    if (canonical.isEmpty())
        return refuse(Refusal::Code::NotFound, QStringLiteral("录音文件不存在：") + rel);
    // The trailing '/' keeps a sibling such as "录音文件2/a.wav" from passing as inside the folder.
    if (folder.isEmpty() || !canonical.startsWith(folder + u'/'))
        return refuse(Refusal::Code::Invalid, QStringLiteral("录音文件不在录音文件夹中，不能播放：") + rel);
    return canonical;
}

} // namespace fd::phone
