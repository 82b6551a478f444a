// The desktop notification after a generation, read back from a fake
// notification service on a private session bus: the archive's full path in
// its body, the action that opens its folder, and a generation that goes on
// as before where no service answers.
#include "desktopnotifier.h"
#include "windowsupport.h"

#include <QtTest>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>
#include <QTextBrowser>

namespace {

using windowsupport::WindowFixture;

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kFakeConnection = QStringLiteral("fake-notification-service");

struct Notification {
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// The server side of org.freedesktop.Notifications, as far as a client sees it.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList capabilities;
    QList<Notification> received;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        received.append({summary, body, actions, hints});
        return uint(received.size() + 40);
    }
};

// Receives what QDesktopServices::openUrl would hand the file manager.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

struct Fixture : WindowFixture {
    Fixture() : WindowFixture(QStringLiteral(OSKENDA_DELIVERED_DIR), Base::Copied) { announceArchivesOf(w); }
    QString archive() const { return QFileInfo(path(QStringLiteral("Oskenda0by_Velmaro.zip"))).absoluteFilePath(); }
};

}  // namespace

class tst_Notification : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void notificationNamesTheArchive_data();
    void notificationNamesTheArchive();
    void actionOpensTheFolder_data();
    void actionOpensTheFolder();
    void noServiceChangesNothing();
    void bodyIsMarkupOnlyWhereTheServerReadsIt_data();
    void bodyIsMarkupOnlyWhereTheServerReadsIt();

private:
    bool registerService();
    void invokeAction(uint id, const QString &action);

    QTemporaryDir m_busDir;
    QProcess m_bus;
    FakeNotifications m_fake;
    UrlCatcher m_urls;
};

// A bus of the test's own, with no service files: nothing is activated, and
// the desktop the test may run on sees nothing.
void tst_Notification::initTestCase()
{
    QVERIFY(m_busDir.isValid());
    const QString config = m_busDir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                   .arg(m_busDir.path())
                   .toUtf8());
    file.close();
    m_bus.start(QStringLiteral(OSKENDA_DBUS_DAEMON),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                 QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(), qPrintable(m_bus.errorString()));
    while (!m_bus.canReadLine())
        QVERIFY2(m_bus.waitForReadyRead(10000), "dbus-daemon printed no address");
    const QByteArray address = m_bus.readLine().trimmed();
    // Read when the window's side first connects, which no test has done yet.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::connectToBus(QString::fromLatin1(address), kFakeConnection).isConnected());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void tst_Notification::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDBusConnection::disconnectFromBus(kFakeConnection);
    m_bus.kill();
    m_bus.waitForFinished();
}

void tst_Notification::init()
{
    m_fake.received.clear();
    m_fake.capabilities = QStringList{QStringLiteral("body"), QStringLiteral("actions")};
    m_urls.opened.clear();
}

void tst_Notification::cleanup()
{
    QDBusConnection fake = QDBusConnection(kFakeConnection);
    fake.unregisterObject(kPath);
    fake.unregisterService(kService);
}

bool tst_Notification::registerService()
{
    QDBusConnection fake = QDBusConnection(kFakeConnection);
    return fake.registerObject(kPath, &m_fake, QDBusConnection::ExportAllSlots) && fake.registerService(kService);
}

void tst_Notification::invokeAction(uint id, const QString &action)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    QVERIFY(QDBusConnection(kFakeConnection).send(signal));
}

void tst_Notification::notificationNamesTheArchive_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QStringList>("actions");
    const QString open = QStringLiteral("打开文件夹");
    QTest::newRow("server that shows actions")
        << QStringList{"body", "actions"} << QStringList{"default", open, "open-folder", open};
    QTest::newRow("server without actions") << QStringList{"body"} << QStringList{};
}

void tst_Notification::notificationNamesTheArchive()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QStringList, actions);
    m_fake.capabilities = capabilities;
    QVERIFY(registerService());
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));

    f.generate();
    QTRY_COMPARE(m_fake.received.size(), 1);
    const Notification &shown = m_fake.received.first();
    QCOMPARE(shown.summary, QStringLiteral("数据包已生成"));
    QCOMPARE(shown.body, f.archive());
    QCOMPARE(shown.actions, actions);
    QCOMPARE(shown.hints.value(QStringLiteral("category")).toString(), QStringLiteral("transfer.complete"));
    // The form's own report is the same as without a notification.
    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成成功!\n您的合约等级为0"));
    QVERIFY(QFileInfo::exists(f.archive()));
}

void tst_Notification::actionOpensTheFolder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("opens");
    QTest::newRow("open-folder button") << "open-folder" << true << true;
    QTest::newRow("click on the notification") << "default" << true << true;
    QTest::newRow("another program's notification") << "open-folder" << false << false;
    QTest::newRow("unknown action") << "reply" << true << false;
}

void tst_Notification::actionOpensTheFolder()
{
    QFETCH(QString, action);
    QFETCH(bool, ours);
    QFETCH(bool, opens);
    QVERIFY(registerService());
    Fixture f;
    f.generate();
    QTRY_COMPARE(m_fake.received.size(), 1);

    // The id the fake gave the notification, or one it never gave.
    const uint id = ours ? uint(m_fake.received.size() + 40) : 7;
    invokeAction(id, action);
    // A second, known action marks when the first has surely been delivered.
    invokeAction(uint(m_fake.received.size() + 40), QStringLiteral("open-folder"));
    QTRY_COMPARE(m_urls.opened.size(), opens ? 2 : 1);
    for (const QUrl &url : m_urls.opened)
        QCOMPARE(url, QUrl::fromLocalFile(QFileInfo(f.archive()).absolutePath()));
}

void tst_Notification::noServiceChangesNothing()
{
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
    Fixture f;
    QSignalSpy written(&f.w, &mywindow::archiveWritten);
    f.generate();
    QCOMPARE(written.count(), 1);
    QVERIFY(f.w.lastGenerationSucceeded());
    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成成功!\n您的合约等级为0"));
    QVERIFY(QFileInfo::exists(f.archive()));
    // The unanswered request has come back by the time a round trip to the bus has.
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
    QCoreApplication::processEvents();
    QCOMPARE(m_fake.received.size(), 0);
}

// A folder name with "&" or "<" would be taken for markup, and cut, by a
// server that reads the body as markup.
void tst_Notification::bodyIsMarkupOnlyWhereTheServerReadsIt_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    QTest::newRow("plain-text server") << QStringList{"body"} << "/tmp/Tom & <Jerry>/Oskenda0by_Velmaro.zip";
    QTest::newRow("markup server") << QStringList{"body", "body-markup"}
                                   << "/tmp/Tom &amp; &lt;Jerry&gt;/Oskenda0by_Velmaro.zip";
}

void tst_Notification::bodyIsMarkupOnlyWhereTheServerReadsIt()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    m_fake.capabilities = capabilities;
    QVERIFY(registerService());
    DesktopNotifier notifier;
    notifier.announceArchive(QStringLiteral("/tmp/Tom & <Jerry>/Oskenda0by_Velmaro.zip"));
    QTRY_COMPARE(m_fake.received.size(), 1);
    QCOMPARE(m_fake.received.first().body, body);
}

QTEST_MAIN(tst_Notification)
#include "tst_notification.moc"
