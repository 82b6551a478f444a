// The install into a world through the window's own button and dialog, over
// a fixture tree of worlds with level.dat files written here, the settings in
// a temporary folder: what is listed, when install can be pressed, what is
// asked, and what the world and the working folder hold afterwards.
#include "nbtwriter.h"
#include "session/worldinstall.h"
#include "windowsupport.h"
#include "worldsdialog.h"

#include <QtTest>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

using namespace windowsupport;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeWorld(const QString &folder, const QString &name)
{
    nbtwriter::Level level;
    level.name = name;
    return writeFile(folder + QStringLiteral("/level.dat"), nbtwriter::levelDat(level));
}

// The files of this tool's name in a folder.
QStringList archivesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Oskenda*by_Velmaro.zip")}, QDir::Files, QDir::Name);
}

// Answers each message box the window shows with its button of `role`,
// keeping its text; the box is modal, so the answer is given from the event
// loop it runs.
class Answerer : public QObject {
public:
    explicit Answerer(QMessageBox::ButtonRole role) : m_role(role)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_questions << box->text();
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == m_role) {
                    button->click();
                    return;
                }
            }
            box->reject();
            m_questions << QStringLiteral("(no button of that role)");
        });
        m_poll.start(0);
    }
    const QStringList &questions() const { return m_questions; }

private:
    QMessageBox::ButtonRole m_role;
    QTimer m_poll;
    QStringList m_questions;
};

}  // namespace

class tst_WorldInstallWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonOpensTheListOfWorlds();
    void installNeedsAnArchiveAndAFittingWorld_data();
    void installNeedsAnArchiveAndAFittingWorld();
    void secondGenerationReplacesTheFirstInTheWorld();
    void declinedFirstInstallChangesNothing();
    void addedFolderIsListedAndRemembered();
    void escapeClosesAndInstallIsTheDefault();

private:
    WorldsDialog *openDialog();
    QTreeWidgetItem *row(WorldsDialog *dialog, const QString &name);
    void generate(const QList<int> &codes);
    QString world() const { return m_worlds->path() + QStringLiteral("/home/.minecraft/saves/Challenge"); }

    QTemporaryDir m_settings;
    std::unique_ptr<QTemporaryDir> m_worlds;
    std::unique_ptr<WindowFixture> m_fixture;
};

void tst_WorldInstallWindow::initTestCase()
{
    // Never the user's own settings file: every QSettings below reads this folder.
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_WorldInstallWindow::init()
{
    QFile::remove(m_settings.filePath(QStringLiteral("Velmaro/Oskenda.conf")));
    m_worlds = std::make_unique<QTemporaryDir>();
    QVERIFY(m_worlds->isValid());
    QVERIFY(writeWorld(world(), QStringLiteral("Challenge")));
    QVERIFY(writeFile(m_worlds->path() + QStringLiteral("/home/.minecraft/saves/Broken/level.dat"), "not gzip"));
    m_fixture = std::make_unique<WindowFixture>(QStringLiteral(OSKENDA_DELIVERED_DIR), WindowFixture::Base::Copied);
    QVERIFY2(m_fixture->problem().isEmpty(), qPrintable(m_fixture->problem()));
    worlds::Places places;
    places.home = m_worlds->path() + QStringLiteral("/home");
    m_fixture->w.setWorldPlaces(places);
}

void tst_WorldInstallWindow::cleanup()
{
    // A dialog still open goes with its window; its listing ends unseen.
    m_fixture.reset();
    m_worlds.reset();
}

WorldsDialog *tst_WorldInstallWindow::openDialog()
{
    m_fixture->w.installButton->click();
    auto *dialog = m_fixture->w.findChild<WorldsDialog *>();
    if (!dialog)
        return nullptr;
    auto *view = dialog->findChild<QTreeWidget *>(QStringLiteral("worldsView"));
    auto *state = dialog->findChild<QLabel *>(QStringLiteral("searchState"));
    // The listing's result comes through the event loop, never before the dialog shows.
    if (state->text() != QStringLiteral("正在查找存档…"))
        return nullptr;
    QSignalSpy listed(dialog->findChild<session::WorldListing *>(), &session::WorldListing::finished);
    if (!listed.wait(20000))
        return nullptr;
    return view ? dialog : nullptr;
}

QTreeWidgetItem *tst_WorldInstallWindow::row(WorldsDialog *dialog, const QString &name)
{
    const auto found = dialog->findChild<QTreeWidget *>()->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

void tst_WorldInstallWindow::generate(const QList<int> &codes)
{
    QVERIFY(m_fixture->clickCodes(codes));
    m_fixture->generate();
    QVERIFY2(m_fixture->w.lastGenerationSucceeded(), qPrintable(m_fixture->w.textBrowser_2->toPlainText()));
}

void tst_WorldInstallWindow::buttonOpensTheListOfWorlds()
{
    WorldsDialog *dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    auto *view = dialog->findChild<QTreeWidget *>();
    QCOMPARE(view->topLevelItemCount(), 2);
    QTreeWidgetItem *challenge = row(dialog, QStringLiteral("Challenge"));
    QVERIFY(challenge);
    QCOMPARE(challenge->text(4), QStringLiteral("未打开"));
    QCOMPARE(challenge->text(5), QStringLiteral("可以安装"));
    QCOMPARE(challenge->toolTip(0), QDir::toNativeSeparators(world()));
    QTreeWidgetItem *broken = row(dialog, QStringLiteral("Broken"));
    QVERIFY(broken);
    QVERIFY2(broken->text(5).startsWith(QStringLiteral("不提供：")), qPrintable(broken->text(5)));
}

void tst_WorldInstallWindow::installNeedsAnArchiveAndAFittingWorld_data()
{
    QTest::addColumn<bool>("generated");
    QTest::addColumn<QString>("chosen");  // empty: none
    QTest::addColumn<bool>("enabled");

    QTest::newRow("archive and a fitting world") << true << "Challenge" << true;
    QTest::newRow("no archive yet") << false << "Challenge" << false;
    QTest::newRow("an unreadable world") << true << "Broken" << false;
    QTest::newRow("no world chosen") << true << "" << false;
}

void tst_WorldInstallWindow::installNeedsAnArchiveAndAFittingWorld()
{
    QFETCH(bool, generated);
    QFETCH(QString, chosen);
    QFETCH(bool, enabled);

    if (generated)
        generate({13});
    WorldsDialog *dialog = openDialog();
    QVERIFY(dialog);
    if (!chosen.isEmpty()) {
        QTreeWidgetItem *item = row(dialog, chosen);
        QVERIFY(item);
        dialog->findChild<QTreeWidget *>()->setCurrentItem(item);
    }
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("installButton"))->isEnabled(), enabled);
}

void tst_WorldInstallWindow::secondGenerationReplacesTheFirstInTheWorld()
{
    QSignalSpy installed(&m_fixture->w, &mywindow::archiveInstalled);
    const QString datapacks = world() + QStringLiteral("/datapacks");

    generate({13});
    const QString first = QFileInfo(m_fixture->path(QStringLiteral("Oskenda3by_Velmaro.zip"))).fileName();
    QCOMPARE(archivesIn(m_fixture->baseFolder()), QStringList{first});
    {
        WorldsDialog *dialog = openDialog();
        QVERIFY(dialog);
        dialog->findChild<QTreeWidget *>()->setCurrentItem(row(dialog, QStringLiteral("Challenge")));
        Answerer yes(QMessageBox::AcceptRole);
        dialog->findChild<QPushButton *>(QStringLiteral("installButton"))->click();
        // The first install into the world asks, saying what the first run's start resets and where the backups go.
        QCOMPARE(yes.questions().size(), 1);
        QVERIFY(yes.questions().first().contains(QStringLiteral("13 个计分项")));
        QVERIFY(yes.questions().first().contains(QDir::toNativeSeparators(m_fixture->path(QStringLiteral("backups")))));
        QTRY_VERIFY(!m_fixture->w.findChild<WorldsDialog *>());
    }
    QCOMPARE(archivesIn(datapacks), QStringList{first});
    QCOMPARE(testsupport::readAll(datapacks + QLatin1Char('/') + first), testsupport::readAll(m_fixture->path(first)));
    QVERIFY2(m_fixture->w.textBrowser_2->toPlainText().startsWith(QStringLiteral("已安装到存档“Challenge”")),
             qPrintable(m_fixture->w.textBrowser_2->toPlainText()));
    QCOMPARE(installed.size(), 1);
    QCOMPARE(installed.first().first().toString(), datapacks + QLatin1Char('/') + first);

    generate({13, 23});
    const QString second = QStringLiteral("Oskenda6by_Velmaro.zip");
    QCOMPARE(archivesIn(m_fixture->baseFolder()), (QStringList{first, second}));
    {
        WorldsDialog *dialog = openDialog();
        QVERIFY(dialog);
        dialog->findChild<QTreeWidget *>()->setCurrentItem(row(dialog, QStringLiteral("Challenge")));
        Answerer yes(QMessageBox::AcceptRole);
        dialog->findChild<QPushButton *>(QStringLiteral("installButton"))->click();
        // A world that runs a pack of this tool already: nothing to ask.
        QCOMPARE(yes.questions(), QStringList());
        QTRY_VERIFY(!m_fixture->w.findChild<WorldsDialog *>());
    }
    // Exactly one pack of this tool in the world, the new one; the earlier kept in the working folder.
    QCOMPARE(QDir(datapacks).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{second});
    const QString kept = worlds::replacedFolder(m_fixture->baseFolder(), world()) + QLatin1Char('/') + first;
    QCOMPARE(testsupport::readAll(kept), testsupport::readAll(m_fixture->path(first)));
    const QString status = m_fixture->w.textBrowser_2->toPlainText();
    QVERIFY2(status.contains(QDir::toNativeSeparators(kept)), qPrintable(status));
    QCOMPARE(installed.size(), 2);
}

void tst_WorldInstallWindow::declinedFirstInstallChangesNothing()
{
    generate({13});
    const QString before = m_fixture->w.textBrowser_2->toPlainText();
    WorldsDialog *dialog = openDialog();
    QVERIFY(dialog);
    dialog->findChild<QTreeWidget *>()->setCurrentItem(row(dialog, QStringLiteral("Challenge")));
    Answerer no(QMessageBox::RejectRole);
    dialog->findChild<QPushButton *>(QStringLiteral("installButton"))->click();
    QCOMPARE(no.questions().size(), 1);
    QVERIFY(dialog->isVisible());
    QVERIFY(!QFileInfo::exists(world() + QStringLiteral("/datapacks")));
    QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("backups"))));
    QCOMPARE(m_fixture->w.textBrowser_2->toPlainText(), before);
}

void tst_WorldInstallWindow::addedFolderIsListedAndRemembered()
{
    const QString elsewhere = m_worlds->path() + QStringLiteral("/server/world");
    QVERIFY(writeWorld(elsewhere, QStringLiteral("Elsewhere")));
    WorldsDialog *dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(!row(dialog, QStringLiteral("Elsewhere")));

    dialog->findChild<QPushButton *>(QStringLiteral("addFolderButton"))->click();
    auto *picker = dialog->findChild<QFileDialog *>(QStringLiteral("addFolderPicker"));
    QVERIFY(picker);
    QSignalSpy listed(dialog->findChild<session::WorldListing *>(), &session::WorldListing::finished);
    picker->setDirectory(elsewhere);
    picker->selectFile(elsewhere);
    static_cast<QDialog *>(picker)->accept();  // the picker's own accept, as its Choose button calls it
    QVERIFY(listed.wait(20000));
    QVERIFY(row(dialog, QStringLiteral("Elsewhere")));
    QCOMPARE(session::addedFolders(), QStringList{elsewhere});

    // Remembered: a dialog opened anew lists it without being told.
    dialog->close();
    QTRY_VERIFY(!m_fixture->w.findChild<WorldsDialog *>());
    dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(row(dialog, QStringLiteral("Elsewhere")));
}

void tst_WorldInstallWindow::escapeClosesAndInstallIsTheDefault()
{
    WorldsDialog *dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("installButton"))->isDefault());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(tst_WorldInstallWindow)
#include "tst_worldinstall_window.moc"
