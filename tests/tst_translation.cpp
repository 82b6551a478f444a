// The window in English for English desktops: which locale gets which texts,
// and the English window itself, driven through its widgets: no Chinese left
// but a name the player wrote, and every text inside its widget's geometry.
#include "session/translation.h"
#include "windowsupport.h"

#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTranslator>

#include <memory>

namespace {

using namespace windowsupport;

// Han characters and the full-width punctuation the Chinese texts use.
const QRegularExpression kChinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}“”]"));

// A translation installed for the lifetime of the object.
class ScopedTranslation {
public:
    explicit ScopedTranslation(const QString &language) : m_translator(loadTranslation(language, nullptr))
    {
        if (m_translator)
            QCoreApplication::installTranslator(m_translator.get());
    }
    ~ScopedTranslation()
    {
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
    }
    bool loaded() const { return bool(m_translator); }

private:
    std::unique_ptr<QTranslator> m_translator;
};

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        QTextDocument document;
        document.setHtml(label->text());
        return label->textFormat() == Qt::PlainText ? label->text() : document.toPlainText();
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *browser = qobject_cast<const QTextBrowser *>(widget))
        return browser->toPlainText();
    return QString();
}

// The delivered folder with the name of family 10 as the player wrote it.
bool copyWithEditedName(const QString &folder, const QString &name)
{
    QDir source(QStringLiteral(OSKENDA_DELIVERED_DIR));
    for (const char *file : {"cvqxdic.json", "mpqxdic.json", "muti_mpqxdic.json"}) {
        if (!QFile::copy(source.filePath(QLatin1String(file)), folder + QLatin1Char('/') + QLatin1String(file)))
            return false;
    }
    QFile cvqx(folder + QStringLiteral("/cvqxdic.json"));
    if (!cvqx.open(QIODevice::ReadOnly))
        return false;
    QJsonObject object = QJsonDocument::fromJson(cvqx.readAll()).object();
    cvqx.close();
    object.insert(QStringLiteral("10"), name);
    return cvqx.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        && cvqx.write(QJsonDocument(object).toJson()) > 0
        && testsupport::copyTree(source.filePath(QStringLiteral("workspace")), folder + QStringLiteral("/workspace"));
}

}  // namespace

class tst_Translation : public QObject {
    Q_OBJECT
private slots:
    void chosenTranslation_data();
    void chosenTranslation();
    void englishIsBuiltIn();
    void englishWindowShowsNoChinese();
    void englishMessagesShowNoChinese_data();
    void englishMessagesShowNoChinese();
    void englishTextsFitTheirWidgets();
    void packLanguageFollowsItsBox_data();
    void packLanguageFollowsItsBox();
};

void tst_Translation::chosenTranslation_data()
{
    QTest::addColumn<QString>("messagesLocale");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("expected");

    const QString english = QStringLiteral("en");
    QTest::newRow("English desktop") << "en_US.UTF-8" << QStringList{"en-US"} << english;
    QTest::newRow("British English, written with an underscore") << "en_GB.UTF-8" << QStringList{"en_GB"} << english;
    QTest::newRow("Chinese desktop") << "zh_CN.UTF-8" << QStringList{"zh-CN"} << QString();
    QTest::newRow("Taiwanese Chinese desktop") << "zh_TW.UTF-8" << QStringList{"zh-TW"} << QString();
    QTest::newRow("C locale") << "C.UTF-8" << QStringList{"C"} << QString();
    QTest::newRow("C locale, LANGUAGE asks for English") << "C.UTF-8" << QStringList{"en"} << QString();
    QTest::newRow("POSIX locale") << "POSIX" << QStringList{"en-US"} << QString();
    QTest::newRow("no locale set") << "" << QStringList{"en-US"} << QString();
    QTest::newRow("German desktop, no German translation") << "de_DE.UTF-8" << QStringList{"de-DE"} << QString();
    QTest::newRow("German first, English second") << "de_DE.UTF-8" << QStringList{"de-DE", "en"} << english;
    QTest::newRow("English desktop, LANGUAGE prefers Chinese")
        << "en_US.UTF-8" << QStringList{"zh-CN", "en-US"} << QString();
}

void tst_Translation::chosenTranslation()
{
    QFETCH(QString, messagesLocale);
    QFETCH(QStringList, languages);
    QFETCH(QString, expected);
    QCOMPARE(chooseTranslation(messagesLocale, languages, {QStringLiteral("en")}), expected);
}

void tst_Translation::englishIsBuiltIn()
{
    QCOMPARE(builtInTranslations(), QStringList{QStringLiteral("en")});
    const ScopedTranslation english(QStringLiteral("en"));
    QVERIFY(english.loaded());
}

void tst_Translation::englishWindowShowsNoChinese()
{
    const ScopedTranslation english(QStringLiteral("en"));
    QVERIFY(english.loaded());
    WindowFixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));

    QCOMPARE(f.w.windowTitle(), QStringLiteral("Oskenda Generator-Velmaro"));
    QCOMPARE(f.w.pushButton->text(), QStringLiteral("Generate"));
    int texts = 0;
    for (const QWidget *widget : f.w.findChildren<QWidget *>()) {
        const QString text = shownText(widget);
        texts += !text.trimmed().isEmpty();
        QVERIFY2(!text.contains(kChinese), qPrintable(widget->objectName() + QStringLiteral(": ") + text));
    }
    // The labels, the 71 option widgets and the button.
    QVERIFY2(texts > 90, qPrintable(QString::number(texts)));
}

void tst_Translation::englishMessagesShowNoChinese_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("generate");
    QTest::addColumn<QString>("editedName");     // family 10's name as the player wrote it, unless empty
    QTest::addColumn<QString>("selectionView");  // contains
    QTest::addColumn<QString>("statusView");     // begins with
    QTest::addColumn<QByteArray>("packMeta");    // replaces the copied pack.mcmeta unless empty

    QTest::newRow("a contract and a multiplier, generated")
        << QList<int>{11, 1000} << true << QString()
        << "Contracts\nYou chose:\nWorld: Endurance+1\n\nMultipliers\nYou chose:\nNight*1.5"
        << "Generated!\nYour contract level is 1.5\nIn-game texts: English" << QByteArray();
    QTest::newRow("a conflict, previewed and refused")
        << QList<int>{121, 1000} << true << QString() << "<Night> and <Debuff: Insomnia> cannot be chosen together!"
        << "Cannot generate: <Night> and <Debuff: Insomnia> cannot be chosen together!" << QByteArray();
    QTest::newRow("a row cancelled, nothing chosen")
        << QList<int>{19} << false << QString() << "Contracts\nYou chose:\n\nMultipliers\nYou chose:\n"
        << "" << QByteArray();
    // A message made of several: the failure, the file, what it lacks.
    QTest::newRow("a generation that fails on the pack's pack.mcmeta")
        << QList<int>{11} << true << QString() << "Contracts\nYou chose:\nWorld: Endurance+1"
        << "Generation failed: \"" << QByteArray(R"({"pack": {"pack_format": 6}})");
    // The player's name has no translation: it is shown as written.
    QTest::newRow("an edited name, shown as written")
        << QList<int>{11, 1000} << true << QStringLiteral("环境:耐力（改）")
        << "Contracts\nYou chose:\n环境:耐力（改）+1\n\nMultipliers\nYou chose:\nNight*1.5"
        << "Generated!" << QByteArray();
}

void tst_Translation::englishMessagesShowNoChinese()
{
    QFETCH(QList<int>, codes);
    QFETCH(bool, generate);
    QFETCH(QString, editedName);
    QFETCH(QString, selectionView);
    QFETCH(QString, statusView);
    QFETCH(QByteArray, packMeta);

    const ScopedTranslation english(QStringLiteral("en"));
    QVERIFY(english.loaded());
    QTemporaryDir edited;
    QVERIFY(edited.isValid());
    if (!editedName.isEmpty())
        QVERIFY(copyWithEditedName(edited.path(), editedName));
    WindowFixture f(editedName.isEmpty() ? QStringLiteral(OSKENDA_DELIVERED_DIR) : edited.path(),
                    WindowFixture::Base::Copied);
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    if (!packMeta.isEmpty()) {
        QFile meta(f.path(QStringLiteral("workspace/datapack/pack.mcmeta")));
        QVERIFY(meta.open(QIODevice::WriteOnly | QIODevice::Truncate));
        meta.write(packMeta);
    }
    QVERIFY(f.clickCodes(codes));
    if (generate)
        f.generate();

    const QString selection = f.w.textBrowser->toPlainText();
    const QString status = f.w.textBrowser_2->toPlainText();
    QVERIFY2(selection.contains(selectionView), qPrintable(selection));
    QVERIFY2(status.startsWith(statusView), qPrintable(status));
    // The status box cuts a long message; its tooltip holds it whole.
    QTextDocument tip;
    tip.setHtml(f.w.textBrowser_2->toolTip());
    QCOMPARE(tip.toPlainText(), status);
    for (QString text : {selection, status}) {
        if (!editedName.isEmpty())
            text.remove(editedName);
        QVERIFY2(!text.contains(kChinese), qPrintable(text));
    }
}

namespace {

// What the window's labels and buttons need, by object name.
QHash<QString, QSize> sizeHints(const QWidget &window)
{
    QHash<QString, QSize> hints;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget))
            hints.insert(widget->objectName(), widget->sizeHint());
    }
    return hints;
}

}  // namespace

// The form places every widget at a fixed size; an English text longer than
// its Chinese one must still fit there, or it is cut off. In height the form's
// own Chinese texts need more than some of their widgets have (a check box
// 16 pixels high), so there the English may need no more than the Chinese.
void tst_Translation::englishTextsFitTheirWidgets()
{
    QHash<QString, QSize> chinese;
    {
        WindowFixture f;
        QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
        chinese = sizeHints(f.w);
    }
    const ScopedTranslation english(QStringLiteral("en"));
    QVERIFY(english.loaded());
    WindowFixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    f.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
    QCOMPARE(f.w.size(), QSize(960, 480));

    QStringList cut;
    int checked = 0;
    for (const QWidget *widget : f.w.findChildren<QWidget *>()) {
        if (!qobject_cast<const QLabel *>(widget) && !qobject_cast<const QAbstractButton *>(widget))
            continue;
        if (shownText(widget).trimmed().isEmpty())
            continue;
        ++checked;
        const QSize hint = widget->sizeHint();
        const QSize size = widget->size();
        if (hint.width() > size.width()
            || hint.height() > qMax(size.height(), chinese.value(widget->objectName()).height()))
            cut << QStringLiteral("%1 (\"%2\"): needs %3×%4, has %5×%6")
                       .arg(widget->objectName(), shownText(widget).replace(QLatin1Char('\n'), QLatin1Char('|')))
                       .arg(hint.width())
                       .arg(hint.height())
                       .arg(size.width())
                       .arg(size.height());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    QVERIFY2(checked > 90, qPrintable(QString::number(checked)));
}

void tst_Translation::packLanguageFollowsItsBox_data()
{
    QTest::addColumn<QString>("window");  // the installed translation; empty for the texts as written
    QTest::addColumn<QString>("chosen");  // the pack language chosen in the box; empty to leave it
    QTest::addColumn<QString>("shown");   // the box's text
    QTest::addColumn<QString>("firstChatLine");
    QTest::addColumn<QString>("statusEnd");  // the status view's last line

    const QString chinese = QStringLiteral(R"(tellraw @s {"text":"当前选择的合约有:","color":"aqua"})");
    const QString english = QStringLiteral(R"(tellraw @s {"text":"The contracts chosen:","color":"aqua"})");
    QTest::newRow("Chinese window, Chinese pack: as always")
        << QString() << QString() << "游戏内：中文" << chinese << "您的合约等级为1";
    QTest::newRow("Chinese window, English chosen") << QString() << "en"
                                                    << "游戏内：英语" << english << "游戏内文字：英语";
    QTest::newRow("English window, English by default")
        << "en" << QString() << "In game: English" << english << "In-game texts: English";
    QTest::newRow("English window, Chinese chosen") << "en"
                                                    << "zh"
                                                    << "In game: Chinese" << chinese << "In-game texts: Chinese";
}

void tst_Translation::packLanguageFollowsItsBox()
{
    QFETCH(QString, window);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    QFETCH(QString, firstChatLine);
    QFETCH(QString, statusEnd);

    std::unique_ptr<ScopedTranslation> translation;
    if (!window.isEmpty())
        translation = std::make_unique<ScopedTranslation>(window);
    WindowFixture f(QStringLiteral(OSKENDA_DELIVERED_DIR), WindowFixture::Base::Copied);
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QComboBox *box = f.w.packLanguageBox;
    if (!chosen.isEmpty()) {
        // As the player picks it: the list opened, the entry taken with the keyboard.
        const int index = box->findData(chosen);
        QVERIFY(index >= 0);
        box->setFocus();
        while (box->currentIndex() != index)
            QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    QCOMPARE(box->currentText(), shown);
    QVERIFY(f.clickCodes({11}));
    f.generate();
    QVERIFY(f.w.lastGenerationSucceeded());
    QFile chat(f.path(QStringLiteral("workspace/datapack/data/common/functions/qx.mcfunction")));
    QVERIFY(chat.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(chat.readAll()).section(QStringLiteral("\r\n"), 0, 0), firstChatLine);
    QCOMPARE(f.w.textBrowser_2->toPlainText().section(QLatin1Char('\n'), -1), statusEnd);
}

QTEST_MAIN(tst_Translation)
#include "tst_translation.moc"
