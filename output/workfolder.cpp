#include "output/workfolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace workfolder {

namespace {

// "SHA256 PATH" pairs.
using Sums = QSet<QString>;

QString sumOf(const QString &path, QString *error)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        *error = QCoreApplication::translate("workfolder", "无法读取 %1：%2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Through a temporary name, so an interrupted copy never leaves a partial
// file that a later start would take for the player's own.
bool copyFile(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("workfolder", "无法读取 %1：%2")
                     .arg(QDir::toNativeSeparators(from), source.errorString());
        return false;
    }
    const QByteArray bytes = source.readAll();
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
        *error = QCoreApplication::translate("workfolder", "无法写入 %1：%2")
                     .arg(QDir::toNativeSeparators(to), target.errorString());
        return false;
    }
    return true;
}

}  // namespace

Seeded seed(const QString &delivered, const QString &released, const QString &work)
{
    Seeded result;
    if (!QFileInfo(delivered).isDir()) {
        result.error = QCoreApplication::translate("workfolder", "找不到随程序安装的数据文件夹 %1")
                           .arg(QDir::toNativeSeparators(delivered));
        return result;
    }
    QFile manifest(released);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.error = QCoreApplication::translate("workfolder", "无法读取 %1：%2")
                           .arg(QDir::toNativeSeparators(released), manifest.errorString());
        return result;
    }
    Sums releasedSums;
    QSet<QString> recorded;
    QHash<QString, QStringList> releasedByPath;
    for (const QByteArray &raw : manifest.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 3 || fields.at(0).startsWith(QLatin1Char('#')))
            continue;
        releasedSums.insert(fields.at(1) + QLatin1Char(' ') + fields.at(2));
        recorded.insert(fields.at(2));
        releasedByPath[fields.at(2)] << fields.at(1);
    }

    result.created = !QFileInfo::exists(work);
    const QDir workDir(work);
    if (!QDir().mkpath(work)) {
        result.error =
            QCoreApplication::translate("workfolder", "无法创建文件夹 %1").arg(QDir::toNativeSeparators(work));
        return result;
    }
    const QString seenPath = workDir.filePath(QLatin1String(kSeenFile));
    QFile seenFile(seenPath);
    const bool haveSeen = seenFile.open(QIODevice::ReadOnly | QIODevice::Text);
    Sums seen;
    if (haveSeen) {
        for (const QByteArray &line : seenFile.readAll().split('\n'))
            if (!line.isEmpty())
                seen.insert(QString::fromUtf8(line));
    }

    const QDir from(delivered);
    QStringList files;
    // Folders first: the template pack's function folder may hold no file yet.
    QDirIterator it(delivered, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = from.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!workDir.mkpath(rel)) {
                result.error = QCoreApplication::translate("workfolder", "无法创建文件夹 %1")
                                   .arg(QDir::toNativeSeparators(workDir.filePath(rel)));
                return result;
            }
        } else {
            files << rel;
        }
    }
    files.sort();

    QString newSeen;
    for (const QString &rel : files) {
        const QString src = from.filePath(rel);
        const QString dst = workDir.filePath(rel);
        QString sum;
        if (recorded.contains(rel)) {
            sum = sumOf(src, &result.error);
            if (sum.isEmpty())
                return result;
            newSeen += sum + QLatin1Char(' ') + rel + QLatin1Char('\n');
        }
        const QFileInfo existing(dst);
        if (!existing.exists() && !existing.isSymLink()) {
            if (!copyFile(src, dst, &result.error))
                return result;
            continue;
        }
        if (existing.isSymLink() || !existing.isFile() || !recorded.contains(rel))
            continue;
        const QString own = sumOf(dst, &result.error);
        if (own.isEmpty())
            return result;
        if (own == sum)
            continue;
        if (releasedSums.contains(own + QLatin1Char(' ') + rel)) {
            if (!copyFile(src, dst, &result.error))
                return result;
            result.replaced << dst;
            continue;
        }
        // Named where the delivered file changed since the player's copy was
        // made; without a record of the last start, where any other released
        // version of it differs.
        const bool news = haveSeen ? !seen.contains(sum + QLatin1Char(' ') + rel)
                                   : releasedByPath.value(rel).size() > releasedByPath.value(rel).count(sum);
        if (news)
            result.keptEdited << dst;
    }

    QSaveFile record(seenPath);
    const QByteArray bytes = newSeen.toUtf8();
    if (!record.open(QIODevice::WriteOnly) || record.write(bytes) != bytes.size() || !record.commit())
        result.error = QCoreApplication::translate("workfolder", "无法写入 %1：%2")
                           .arg(QDir::toNativeSeparators(seenPath), record.errorString());
    return result;
}

}  // namespace workfolder
