#include "headless.h"

#include "contracts/catalogue.h"
#include "contracts/selection.h"
#include "session/commandline.h"
#include "session/session.h"
#include "session/translation.h"
#include "session/worldinstall.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextCodec>
#include <QtMath>

#include <algorithm>

namespace cli {

namespace {

const QString kUsage = QStringLiteral("oskenda-cli [--report FILE] TOKEN...");
const QString kGenerate = QStringLiteral("generate");
const QString kInstallUsage = QStringLiteral(
    "oskenda-cli [--report FILE] TOKEN... generate --install WORLD [--yes]，或 oskenda-cli --install WORLD [--yes]");
const QString kListUsage = QStringLiteral("oskenda-cli --list-worlds [--json]");

Error usageError(const QString &reason, const QString &usage = kUsage)
{
    return Error{QStringLiteral("%1。用法：%2").arg(reason, usage)};
}

// The argument as a one-line text: a control character shows as its escape.
QString shownArgument(const QString &argument)
{
    QString shown;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

Result<Token> parseToken(const QString &argument)
{
    if (argument == kGenerate)
        return Token{true, 0};
    // Plain decimal digits only: "+13", "013" or "13\n" would each be a
    // second spelling of 13, and "$" alone would let the line break through.
    static const QRegularExpression plainDecimal(QRegularExpression::anchoredPattern(QStringLiteral("0|[1-9][0-9]*")));
    if (!plainDecimal.match(argument).hasMatch())
        return usageError(QStringLiteral("无法识别的参数“%1”：应为选项代码（十进制数字，无符号、无前导零）或 generate")
                              .arg(shownArgument(argument)));
    bool ok = false;
    const int code = argument.toInt(&ok);
    const contracts::OptionWidget *option = ok ? contracts::findOption(code) : nullptr;
    if (!option)
        return usageError(QStringLiteral("没有选项绑定到代码 %1").arg(argument));
    return Token{false, option->code};
}

// --pack-language's value: a language the pack speaks.
Result<QString> packLanguageArgument(const QStringList &arguments, int at, bool given)
{
    if (given)
        return usageError(QCoreApplication::translate("Cli", "--pack-language 只能给出一次"));
    if (at + 1 >= arguments.size() || arguments.at(at + 1).isEmpty())
        return usageError(QCoreApplication::translate("Cli", "--pack-language 后缺少语言"));
    const QString &language = arguments.at(at + 1);
    const QStringList known = packLanguages();
    if (!known.contains(language))
        return usageError(QCoreApplication::translate("Cli", "无法识别的游戏内语言“%1”：应为 %2")
                              .arg(shownArgument(language), known.join(QLatin1String(", "))));
    return language;
}

QJsonArray toJson(const QList<int> &codes)
{
    QJsonArray array;
    for (int code : codes)
        array.append(code);
    return array;
}

// One value as compact JSON text; QJsonObject would sort the keys.
QByteArray compact(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

QString helpText()
{
    if (commandline::englishMessages())
        return QStringLiteral(
                   "Usage: %1\n"
                   "Takes the current folder as the base folder and, without showing the window, carries out each "
                   "TOKEN in turn:\n"
                   "  option code (such as 13, 1000)  clicks the option bound to that code\n"
                   "  generate                        clicks the generate button\n"
                   "  --report FILE                   at the end, writes the selection, both views, the level display "
                   "and the checked options as JSON into FILE\n"
                   "  --install WORLD                 after the tokens, installs the archive of their last generation "
                   "into WORLD; without tokens, the newest Oskenda*by_Velmaro.zip of the current folder (WORLD: a "
                   "world's folder, or the folder name of one world --list-worlds lists)\n"
                   "  --yes                           agrees to what the install asks (the first install into a world, "
                   "an earlier pack the world has disabled); without it only a terminal is asked\n"
                   "  --pack-language en|zh           the language of the pack's texts in the game: en English, zh "
                   "Chinese (the default)\n"
                   "  --list-worlds                   lists the worlds found, one per line: name, source, release, "
                   "last played, verdict, open or not, folder\n"
                   "  --json                          with --list-worlds: a JSON array of objects instead\n"
                   "  --help                          show this help and exit\n"
                   "  --version                       show the version and exit\n"
                   "Exit status: 0 the last generation and the install succeeded or none was asked for; "
                   "1 the last generation or the install was refused or failed (its message goes to standard error); "
                   "2 a usage error, a failed start-up, memory that ran out or a report that cannot be written.\n")
            .arg(kUsage);
    return QStringLiteral("用法：%1\n"
                          "以当前目录为基础文件夹，不显示窗口，依次执行每个 TOKEN：\n"
                          "  选项代码（如 13、1000）  点击绑定该代码的选项\n"
                          "  generate                 点击生成按钮\n"
                          "  --report FILE            最后把选择、两个视图、等级显示和已选中的选项以 JSON 写入 FILE\n"
                          "  --install WORLD          执行完 TOKEN 后把最后一次生成的压缩包安装到存档 WORLD；"
                          "没有 TOKEN 时安装当前目录里最新的 Oskenda*by_Velmaro.zip"
                          "（WORLD：存档文件夹，或 --list-worlds 列出的某个存档的文件夹名）\n"
                          "  --yes                    同意安装要确认的事（第一次安装到一个存档、存档停用了较早的包）；"
                          "不加时只在终端上询问\n"
                          "  --pack-language en|zh    数据包在游戏里显示的文字所用的语言：en 英语，zh 中文（默认）\n"
                          "  --list-worlds            列出找到的存档，每行一个：名称、来源、版本、上次游玩、判定、"
                          "是否打开、文件夹\n"
                          "  --json                   与 --list-worlds 一起：改为输出 JSON 对象数组\n"
                          "  --help                   显示本说明\n"
                          "  --version                显示版本\n"
                          "退出状态：0 最后一次生成和安装成功或未要求；"
                          "1 最后一次生成或安装被拒绝或失败（原因写到标准错误）；"
                          "2 用法错误、启动失败、内存不足或报告无法写入。\n")
        .arg(kUsage);
}

QString answer(const Invocation &invocation)
{
    return invocation.help ? helpText() : commandline::versionText(QStringLiteral("oskenda-cli"));
}

Result<QStringList> decodeArguments(const QList<QByteArray> &arguments)
{
    QStringList decoded;
    for (const QByteArray &argument : arguments) {
        const QString text = QFile::decodeName(argument);
        // A file name the text cannot hold would name another file.
        if (QFile::encodeName(text) != argument)
            return usageError(QStringLiteral("无法使用参数“%1”：它不是有效的 %2 文本，程序无法表示它")
                                  .arg(shownArgument(text), QString::fromLatin1(QTextCodec::codecForLocale()->name())));
        decoded.append(text);
    }
    return decoded;
}

Result<Invocation> parseArguments(const QStringList &arguments)
{
    Invocation invocation;
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        invocation.help = true;
        return invocation;
    }
    if (arguments.contains(QLatin1String("--version"))) {
        invocation.version = true;
        return invocation;
    }
    bool reportGiven = false;
    bool installGiven = false;
    bool packLanguageGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--pack-language")) {
            const auto language = packLanguageArgument(arguments, i, packLanguageGiven);
            if (!language)
                return language.error();
            packLanguageGiven = true;
            invocation.packLanguage = language.value();
            ++i;
            continue;
        }
        if (argument == QLatin1String("--list-worlds")) {
            invocation.listWorlds = true;
            continue;
        }
        if (argument == QLatin1String("--json")) {
            invocation.json = true;
            continue;
        }
        if (argument == QLatin1String("--yes")) {
            invocation.yes = true;
            continue;
        }
        if (argument == QLatin1String("--install")) {
            if (installGiven)
                return usageError(QStringLiteral("--install 只能给出一次"), kInstallUsage);
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return usageError(QStringLiteral("--install 后缺少存档"), kInstallUsage);
            installGiven = true;
            invocation.installWorld = arguments.at(++i);
            continue;
        }
        if (argument == QLatin1String("--report")) {
            if (reportGiven)
                return usageError(QStringLiteral("--report 只能给出一次"));
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return usageError(QStringLiteral("--report 后缺少文件名"));
            reportGiven = true;
            invocation.reportPath = arguments.at(++i);
            continue;
        }
        auto token = parseToken(argument);
        if (!token)
            return token.error();
        invocation.tokens.append(token.value());
    }
    if (invocation.listWorlds) {
        if (!invocation.tokens.isEmpty() || reportGiven || installGiven || invocation.yes || packLanguageGiven)
            return usageError(QStringLiteral("--list-worlds 只能单独使用，或者加上 --json"), kListUsage);
        return invocation;
    }
    if (invocation.json)
        return usageError(QStringLiteral("--json 只能与 --list-worlds 一起使用"), kListUsage);
    if (invocation.yes && !installGiven)
        return usageError(QStringLiteral("--yes 只能与 --install 一起使用"), kInstallUsage);
    if (installGiven) {
        // Tokens without a generation would install an archive the run did not write.
        const bool generates = std::any_of(invocation.tokens.begin(), invocation.tokens.end(),
                                           [](const Token &token) { return token.generate; });
        if (!invocation.tokens.isEmpty() && !generates)
            return usageError(QStringLiteral("--install 与 TOKEN 一起给出时，TOKEN 里要有 generate"), kInstallUsage);
        return invocation;
    }
    if (invocation.tokens.isEmpty())
        return usageError(QStringLiteral("没有给出 TOKEN"));
    return invocation;
}

bool run(session::Session &session, const QList<Token> &tokens)
{
    bool generated = false;
    for (const Token &token : tokens) {
        if (!token.generate) {
            session.click(token.code);
            continue;
        }
        // The window's click on the hard difficulty, without its pause.
        session.generate([&session] { session.click(contracts::option::kHardDifficulty); });
        generated = true;
    }
    return generated;
}

namespace {

QString verdictKey(worlds::Verdict verdict)
{
    switch (verdict) {
    case worlds::Verdict::Fits:
        return QStringLiteral("fits");
    case worlds::Verdict::FitsWithWarning:
        return QStringLiteral("fits_with_warning");
    case worlds::Verdict::Refused:
        return QStringLiteral("refused");
    case worlds::Verdict::NotOffered:
        break;
    }
    return QStringLiteral("not_offered");
}

QString openKey(worlds::OpenState open)
{
    switch (open) {
    case worlds::OpenState::Open:
        return QStringLiteral("open");
    case worlds::OpenState::Closed:
        return QStringLiteral("closed");
    case worlds::OpenState::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// A field of a line: a tab or line break inside would split it.
QString field(const QString &text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat.isEmpty() ? QStringLiteral("-") : flat;
}

}  // namespace

QByteArray worldList(const QVector<worlds::World> &found, bool json)
{
    if (json) {
        QJsonArray array;
        for (const worlds::World &world : found) {
            QJsonArray packs;
            for (const worlds::PackOfThisTool &pack : world.packs)
                packs.append(pack.name);
            const bool read = world.level.failure == worlds::LevelReadFailure::None;
            array.append(QJsonObject{
                {QStringLiteral("name"), session::worldName(world)},
                {QStringLiteral("folder"), QDir::toNativeSeparators(world.folder)},
                {QStringLiteral("source"), world.source},
                {QStringLiteral("game_release"), world.gameRelease},
                {QStringLiteral("saved_by"), read ? world.level.data.versionName : QString()},
                {QStringLiteral("data_version"), read ? world.level.data.dataVersion : -1},
                {QStringLiteral("last_played"), read ? double(world.level.data.lastPlayed) : 0.0},
                {QStringLiteral("hardcore"), read && world.level.data.hardcore},
                {QStringLiteral("verdict"), verdictKey(world.verdict)},
                {QStringLiteral("reason"), world.verdictReason},
                {QStringLiteral("open"), openKey(world.open)},
                {QStringLiteral("packs"), packs},
            });
        }
        return QJsonDocument(array).toJson(QJsonDocument::Indented);
    }
    QByteArray lines;
    for (const worlds::World &world : found) {
        const QStringList fields{session::worldName(world),
                                 world.source,
                                 session::releaseText(world),
                                 session::lastPlayedText(world),
                                 session::verdictText(world),
                                 session::openText(world.open),
                                 QDir::toNativeSeparators(world.folder)};
        QStringList shown;
        for (const QString &text : fields)
            shown << field(text);
        lines += shown.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    return lines;
}

QByteArray report(const session::Session &session)
{
    QJsonArray checked;
    for (const contracts::OptionWidget *option : contracts::checkedOptions(session.selection()))
        checked.append(QString::fromLatin1(option->objectName));
    // The display's value: 0 before a level and for "--".
    const QString &shown = session.levelDisplay();
    const int display = shown == QLatin1String("--") ? 0 : qRound(shown.toDouble());
    const Selection &selection = session.selection();
    const QList<QPair<const char *, QJsonValue>> members = {
        {"cvqx", toJson(selection.cvqx)},
        {"mpqx", toJson(selection.mpqx)},
        {"selection_view", session.selectionView()},
        {"status_view", session.statusView()},
        {"level_display", display},
        {"checked", checked},
    };
    QByteArray json = "{";
    for (const auto &member : members) {
        if (json.size() > 1)
            json += ", ";
        json += compact(QString::fromLatin1(member.first)) + ": " + compact(member.second);
    }
    return json + "}\n";
}

namespace {

Error reportError(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("无法写入报告文件“%1”：%2").arg(path, reason), ErrorKind::Io};
}

}  // namespace

Status writeReport(const QString &path, const QByteArray &json)
{
    // A device, FIFO or socket (/dev/stdout, a pipe a script reads) is written
    // where it is: replacing it would put a regular file in its place.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile special(path);
        if (!special.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || special.write(json) != json.size())
            return reportError(path, special.errorString());
        return success();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        return reportError(path, file.errorString());
    return success();
}

}  // namespace cli
