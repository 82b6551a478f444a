#include "headless.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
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
QString installUsage()
{
    return QCoreApplication::translate(
        "Cli",
        "oskenda-cli [--report FILE] TOKEN... generate --install WORLD [--yes]，或 oskenda-cli --install WORLD [--yes]");
}
const QString kListUsage = QStringLiteral("oskenda-cli --list-worlds [--json]");
const QString kCodesUsage = QStringLiteral("oskenda-cli --list [--json]");

Error usageError(const QString &reason, const QString &usage = kUsage)
{
    return Error{QCoreApplication::translate("Cli", "%1。用法：%2").arg(reason, usage)};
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
        return usageError(QCoreApplication::translate(
                              "Cli", "无法识别的参数“%1”：应为选项代码（十进制数字，无符号、无前导零）或 generate")
                              .arg(shownArgument(argument)));
    bool ok = false;
    const int code = argument.toInt(&ok);
    const contracts::OptionWidget *option = ok ? contracts::findOption(code) : nullptr;
    if (!option)
        return usageError(QCoreApplication::translate("Cli", "没有选项绑定到代码 %1").arg(argument));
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
    // The English and any other language are the translation files'.
    return QCoreApplication::translate(
               "Cli",
               "用法：%1\n"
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
               "  --list                   列出每个选项代码及其合约族、等级、名称和倍率，以及不能同时选择的组合\n"
               "  --list-worlds            列出找到的存档，每行一个：名称、来源、版本、上次游玩、判定、"
               "是否打开、文件夹\n"
               "  --json                   与 --list 或 --list-worlds 一起：改为输出 JSON\n"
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
            return usageError(
                QCoreApplication::translate("Cli", "无法使用参数“%1”：它不是有效的 %2 文本，程序无法表示它")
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
        if (argument == QLatin1String("--list")) {
            invocation.listCodes = true;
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
                return usageError(QCoreApplication::translate("Cli", "--install 只能给出一次"), installUsage());
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return usageError(QCoreApplication::translate("Cli", "--install 后缺少存档"), installUsage());
            installGiven = true;
            invocation.installWorld = arguments.at(++i);
            continue;
        }
        if (argument == QLatin1String("--report")) {
            if (reportGiven)
                return usageError(QCoreApplication::translate("Cli", "--report 只能给出一次"));
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return usageError(QCoreApplication::translate("Cli", "--report 后缺少文件名"));
            reportGiven = true;
            invocation.reportPath = arguments.at(++i);
            continue;
        }
        auto token = parseToken(argument);
        if (!token)
            return token.error();
        invocation.tokens.append(token.value());
    }
    if (invocation.listCodes) {
        if (invocation.listWorlds || !invocation.tokens.isEmpty() || reportGiven || installGiven || invocation.yes
            || packLanguageGiven)
            return usageError(QCoreApplication::translate("Cli", "--list 只能单独使用，或者加上 --json"), kCodesUsage);
        return invocation;
    }
    if (invocation.listWorlds) {
        if (!invocation.tokens.isEmpty() || reportGiven || installGiven || invocation.yes || packLanguageGiven)
            return usageError(QCoreApplication::translate("Cli", "--list-worlds 只能单独使用，或者加上 --json"),
                              kListUsage);
        return invocation;
    }
    if (invocation.json)
        return usageError(QCoreApplication::translate("Cli", "--json 只能与 --list 或 --list-worlds 一起使用"),
                          kListUsage);
    if (invocation.yes && !installGiven)
        return usageError(QCoreApplication::translate("Cli", "--yes 只能与 --install 一起使用"), installUsage());
    if (installGiven) {
        // Tokens without a generation would install an archive the run did not write.
        const bool generates = std::any_of(invocation.tokens.begin(), invocation.tokens.end(),
                                           [](const Token &token) { return token.generate; });
        if (!invocation.tokens.isEmpty() && !generates)
            return usageError(
                QCoreApplication::translate("Cli", "--install 与 TOKEN 一起给出时，TOKEN 里要有 generate"),
                installUsage());
        return invocation;
    }
    if (invocation.tokens.isEmpty())
        return usageError(QCoreApplication::translate("Cli", "没有给出 TOKEN"));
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

Result<QByteArray> codeList(const Dictionaries &dictionaries, bool json)
{
    QJsonArray options;
    QByteArray lines;
    for (const contracts::OptionWidget &option : contracts::kOptionWidgets) {
        const int code = option.code;
        const bool multiplier = contracts::isMultiplier(code);
        const auto name = contracts::optionName(code, dictionaries);
        if (!name)
            return name.error();
        QJsonValue factor;
        QString factorText = QStringLiteral("-");
        if (multiplier) {
            const auto value = dictionaries.factors.factor(code);
            if (!value)
                return value.error();
            factor = value.value().toDouble();
            factorText = numberforms::levelText(value.value());
        }
        const bool cancel = contracts::isCancel(code);
        const QJsonValue family = multiplier ? QJsonValue() : QJsonValue(contracts::familyKey(code));
        const QJsonValue level = multiplier || cancel ? QJsonValue() : QJsonValue(contracts::levelOf(code));
        options.append(QJsonObject{{QStringLiteral("code"), code},
                                   {QStringLiteral("family"), family},
                                   {QStringLiteral("level"), level},
                                   {QStringLiteral("cancels"), cancel},
                                   {QStringLiteral("name"), name.value()},
                                   {QStringLiteral("multiplier"), factor}});
        const auto shown = [](const QJsonValue &value) {
            return value.isNull() ? QStringLiteral("-") : QString::number(value.toInt());
        };
        const QString levelText = cancel ? QCoreApplication::translate("Cli", "取消") : shown(level);
        lines += QStringList{QString::number(code), shown(family), levelText, field(name.value()), factorText}
                     .join(QLatin1Char('\t'))
                     .toUtf8()
            + '\n';
    }
    QJsonArray conflicts;
    for (const contracts::ConflictRule &rule : contracts::conflictRules()) {
        const auto first = contracts::optionName(rule.first.constFirst(), dictionaries);
        if (!first)
            return first.error();
        const auto second = contracts::optionName(rule.second.constFirst(), dictionaries);
        if (!second)
            return second.error();
        QStringList firstCodes;
        QStringList secondCodes;
        for (int code : rule.first)
            firstCodes << QString::number(code);
        for (int code : rule.second)
            secondCodes << QString::number(code);
        conflicts.append(QJsonObject{{QStringLiteral("first"), toJson(rule.first)},
                                     {QStringLiteral("second"), toJson(rule.second)},
                                     {QStringLiteral("names"), QJsonArray{first.value(), second.value()}}});
        lines += QStringList{QCoreApplication::translate("Cli", "冲突"), firstCodes.join(QLatin1Char(',')),
                             secondCodes.join(QLatin1Char(',')), field(first.value()), field(second.value())}
                     .join(QLatin1Char('\t'))
                     .toUtf8()
            + '\n';
    }
    if (!json)
        return lines;
    return QJsonDocument(QJsonObject{{QStringLiteral("options"), options}, {QStringLiteral("conflicts"), conflicts}})
        .toJson(QJsonDocument::Indented);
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
    return Error{QCoreApplication::translate("Cli", "无法写入报告文件“%1”：%2").arg(path, reason), ErrorKind::Io};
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
