#include "session/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

// Q_INIT_RESOURCE declares a function, so it cannot stand in a namespace.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(oskenda_translations);
}

namespace {

const QString kSourceLanguage = QStringLiteral("zh");
const QString kFolder = QStringLiteral(":/translations");

QString languageOf(const QString &name)
{
    return name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

// The locale the messages are shown in, as the C library picks it. Windows
// sets none of these variables, so there the texts stay Chinese.
QString messagesLocale()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

}  // namespace

QString chooseTranslation(const QString &messagesLocale, const QStringList &languages, const QStringList &available)
{
    // As gettext does: LANGUAGE has no say under the C locale.
    const QString base = messagesLocale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX"))
        return QString();
    for (const QString &entry : languages) {
        const QString language = languageOf(entry);
        // A user who prefers Chinese to a language we have gets the Chinese.
        if (language == kSourceLanguage)
            return QString();
        if (available.contains(language))
            return language;
    }
    return QString();
}

QStringList builtInTranslations()
{
    initTranslationResources();
    QStringList languages;
    for (const QString &file : QDir(kFolder).entryList({QStringLiteral("oskenda_*.qm")}, QDir::Files))
        languages << file.mid(8, file.size() - 8 - 3);
    return languages;
}

QTranslator *loadTranslation(const QString &language, QObject *parent)
{
    initTranslationResources();
    auto *translator = new QTranslator(parent);
    if (!translator->load(QStringLiteral("oskenda_") + language, kFolder)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QString environmentTranslation()
{
    // QLocale's languages follow LANGUAGE, then the messages locale.
    return chooseTranslation(messagesLocale(), QLocale::system().uiLanguages(), builtInTranslations());
}

QString installTranslation(QCoreApplication &app)
{
    const QString language = environmentTranslation();
    if (language.isEmpty())
        return QString();
    QTranslator *translator = loadTranslation(language, &app);
    if (!translator || !QCoreApplication::installTranslator(translator))
        return QString();
    return language;
}

QString messagesLanguage()
{
    // Translated in each .ts file into that file's own language code.
    return QCoreApplication::translate("Translation", "zh");
}

QStringList packLanguages()
{
    return QStringList{kSourceLanguage} + builtInTranslations();
}

QString languageName(const QString &language)
{
    if (language == QLatin1String("en"))
        return QCoreApplication::translate("Translation", "英语");
    if (language == kSourceLanguage)
        return QCoreApplication::translate("Translation", "中文");
    return language;
}
