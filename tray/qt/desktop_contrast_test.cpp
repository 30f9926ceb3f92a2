// The desktop's high-contrast request, read from a stand-in desktop portal on a private bus.
#include "tray/qt/desktop_contrast.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <map>
#include <memory>

namespace tellora::tray::qt {

// Answers Settings.ReadOne (unless `oldPortal`) and Settings.Read from `values`, with the
// portal's error for a setting it does not have.
class StandInPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // The two parts of the key are joined by one space, as in kAppearance and kGnome below; Value
  // builds the same string to look it up.
  std::map<QString, QVariant> values;  // "namespace key" -> value
  bool oldPortal = false;

 public slots:
  QDBusVariant ReadOne(const QString& space, const QString& key) {
    if (oldPortal) {
      // Once an error reply is sent, Qt drops the slot's return value, so the empty variant
      // returned next never reaches the caller.
      sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne"));
      return {};
    }
    return Value(space, key);
  }
  QDBusVariant Read(const QString& space, const QString& key) {
    // Wraps the variant from Value in a second one, as the real Read does, so that the unwrapping
    // loop under test has two layers to remove.
    return QDBusVariant(QVariant::fromValue(Value(space, key)));
  }

 private:
  QDBusVariant Value(const QString& space, const QString& key) {
    const auto it = values.find(space + QLatin1Char(' ') + key);
    if (it == values.end()) {
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                     QStringLiteral("Requested setting not found"));
      return {};
    }
    return QDBusVariant(it->second);
  }
};

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance contrast");
const QString kGnome = QStringLiteral("org.gnome.desktop.a11y.interface high-contrast");

// A private bus with the stand-in portal on it, served from a thread of its own so that the
// blocking call under test gets its answer.
class PortalBus {
 public:
  // Each early return leaves client_ null, which makes up() false and the tests skip instead of
  // failing.
  PortalBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) return;
    // Without forking, the daemon stays the child that process_ holds, so the destructor can kill
    // it. The address it prints is the only way to find the bus.
    process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address")});
    if (!process_.waitForReadyRead(10000)) return;
    const QString address = QString::fromUtf8(process_.readLine()).trimmed();
    // Server and client are separate connections, so the call under test really crosses the bus.
    server_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("portal-server")));
    client_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("portal-client")));
    thread_.start();
    // Qt runs an exported object's slots in the thread the object lives in. Left on the main
    // thread, the portal could not answer while that thread blocks in the call, and the call would
    // time out.
    portal_.moveToThread(&thread_);
  }
  ~PortalBus() {
    // The thread stops first, so no slot runs while the rest is torn down. The connection names
    // must be released too: connectToBus hands back an existing connection of the same name, and
    // the next PortalBus would get one to a dead daemon.
    thread_.quit();
    thread_.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-client"));
    process_.kill();
    process_.waitForFinished();
  }
  // server_ is set before client_, so a client_ that is not null means both exist.
  bool up() const { return client_ && client_->isConnected() && server_->isConnected(); }
  // Puts the portal on the bus.
  void Publish() {
    // The object goes up before the name, so a caller who finds the name also finds the object.
    server_->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal_,
                            QDBusConnection::ExportAllSlots);
    server_->registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
  }
  StandInPortal& portal() { return portal_; }
  const QDBusConnection& client() const { return *client_; }

 private:
  QProcess process_;
  QThread thread_;
  StandInPortal portal_;
  std::unique_ptr<QDBusConnection> server_;
  std::unique_ptr<QDBusConnection> client_;
};

TEST(DesktopContrast, FollowsThePortalsContrastAndGnomesHighContrast) {
  struct Case {
    const char* name;
    std::map<QString, QVariant> values;
    bool oldPortal;
    bool expected;
  };
  const Case cases[] = {
      {"appearance asks for more contrast", {{kAppearance, 1u}}, false, true},
      {"appearance asks for none", {{kAppearance, 0u}}, false, false},
      {"GNOME's switch on", {{kAppearance, 0u}, {kGnome, true}}, false, true},
      {"GNOME's switch off", {{kGnome, false}}, false, false},
      {"an older portal, Read only", {{kGnome, true}}, true, true},
      {"neither setting known", {}, false, false},
  };
  for (const Case& c : cases) {
    PortalBus bus;
    if (!bus.up()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    // Filled in before Publish, while no call can reach the portal's thread and read the map at
    // the same time.
    bus.portal().values = c.values;
    bus.portal().oldPortal = c.oldPortal;
    bus.Publish();
    EXPECT_EQ(DesktopAsksForHighContrast(bus.client()), c.expected) << c.name;
  }
}

TEST(DesktopContrast, NoPortalOrNoBusMeansNoAndAHighContrastGtkThemeMeansYes) {
  PortalBus bus;
  if (!bus.up()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  EXPECT_FALSE(DesktopAsksForHighContrast(bus.client()));  // nothing owns the portal's name
  // A name that was never connected gives a connection that is not open.
  const QDBusConnection none(QStringLiteral("no bus"));
  EXPECT_FALSE(DesktopAsksForHighContrast(none));
  // Matches by its prefix, and the variable is read before the connection is checked, so the
  // answer is yes even without a bus.
  qputenv("GTK_THEME", "HighContrastInverse");
  EXPECT_TRUE(DesktopAsksForHighContrast(none));
  qputenv("GTK_THEME", "Adwaita:dark");
  EXPECT_FALSE(DesktopAsksForHighContrast(none));
  // The environment belongs to the whole process; a leftover value would reach later tests.
  qunsetenv("GTK_THEME");
}

}  // namespace
}  // namespace tellora::tray::qt

#include "desktop_contrast_test.moc"
