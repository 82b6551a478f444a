#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;
class QObject;
class QTranslator;

// The window's texts are written in Chinese; a translation replaces them only
// where the user's languages ask for one before Chinese.

// The translation to load for the languages in order of preference (as
// QLocale::uiLanguages gives them, "en-US" or "en_US"), out of the available
// ones ("en"); empty for the Chinese texts as written. A C or POSIX messages
// locale keeps the Chinese texts whatever the list says.
QString chooseTranslation(const QString &messagesLocale, const QStringList &languages, const QStringList &available);

// The translations built into the program, by language ("en").
QStringList builtInTranslations();

// The built-in translation into a language of builtInTranslations(), or
// null when there is none.
QTranslator *loadTranslation(const QString &language, QObject *parent);

// The translation the environment's locale asks for (LC_ALL, LC_MESSAGES,
// LANG and LANGUAGE); empty for Chinese. Needs no application object, so a
// text shown before there is one (--help) can follow the same choice.
QString environmentTranslation();

// Installs the translation the environment's locale asks for on the
// application; returns its language, or empty when the texts stay Chinese.
// Call once the application object exists and before any widget does.
QString installTranslation(QCoreApplication &app);

// The language the installed translation speaks ("en"), or "zh" for the
// texts as written: each translation names its own language.
QString messagesLanguage();

// The languages the pack can speak in the game: "zh", its texts as written,
// then every built-in translation's.
QStringList packLanguages();

// The name of a language of packLanguages() in the messages' language.
QString languageName(const QString &language);
