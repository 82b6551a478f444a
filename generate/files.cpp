#include "generate/files.h"

#include <QDir>
#include <QFile>

namespace generate {

Status writeTextFile(const QString &path, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', "\r\n");

    const auto failed = [&path](const QFile &file) {
        return Error{QStringLiteral("无法写入文件 \"%1\"：%2")
                         .arg(QDir::toNativeSeparators(path), file.errorString())};
    };

    // Written in place, not through a temporary file and a rename: whatever
    // stands at the path (a link, a device) is written to, never replaced.
    // Unbuffered, so a full disk shows in write() and not only at close.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failed(file);
    if (file.write(bytes) != bytes.size())
        return failed(file);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed(file);
    return success();
}

}  // namespace generate
