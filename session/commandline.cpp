#include "session/commandline.h"

#include "session/translation.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace commandline {

QString versionText(const QString &program)
{
    return program + QLatin1Char(' ') + QStringLiteral(OSKENDA_VERSION) + QLatin1Char('\n');
}

std::optional<QString> windowAnswer(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -style).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options are Qt's, so a parse error means nothing here.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        // Before the window's application: one for the translation alone.
        int count = 1;
        QCoreApplication messages(count, argv);
        installTranslation(messages);
        return QCoreApplication::translate(
            "Window",
            "用法：oskenda [--help] [--version] [Qt 选项...]\n"
            "打开“Oskenda生成器-Velmaro”窗口：选择合约，在当前文件夹里生成 Minecraft 生存挑战数据包。\n"
            "  --help       显示本说明后退出\n"
            "  --version    显示版本后退出\n"
            "  Qt 选项      交给 Qt，例如 -platform offscreen\n"
            "退出状态：0 窗口已关闭；1 词典文件缺失、无法读取、不是普通文件或不是 JSON 对象，或者内存不足以启动。\n");
    }
    if (parser.isSet(version))
        return versionText(QStringLiteral("oskenda"));
    return std::nullopt;
}

}  // namespace commandline
