#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

// A private bus standing in for the session bus, and on it a stand-in of the
// desktop's RemoteDesktop portal served from the test's own process, on a
// connection of its own. It answers as told and writes down what it was
// asked; the socket ConnectToEIS hands out comes from `eis_socket`.
class StandInRemoteDesktop : public QDBusVirtualObject {
 public:
  enum class Kind {
    Portal,     // version 2, pointer offered, ConnectToEIS there
    Version1,   // an older portal: no ConnectToEIS
    NoEis,      // says version 2 but has no ConnectToEIS
    Interface,  // owns the portal's name, without the RemoteDesktop interface
    Nothing,    // nobody owns the name
  };
  // Besides the portal's codes: the call is answered, its Response held back
  // (a dialog left open); or not even the call is answered (a hung backend).
  static constexpr int kNever = -1;
  static constexpr int kHang = -2;

  explicit StandInRemoteDesktop(std::function<int()> eis_socket);
  ~StandInRemoteDesktop() override;

  // Starts the bus and the stand-in; false when the bus would not start.
  bool Start(Kind kind);
  // The connection the program's side uses.
  QDBusConnection ClientBus() const { return client_; }

  // The Response code for this method (CreateSession, SelectDevices, Start),
  // or kNever or kHang; 0 unless told.
  void Answer(const QString& method, int code) { answers_[method] = code; }
  // What Start's Response hands back.
  void StartGives(QVariantMap results) { start_results_ = std::move(results); }
  // Sends the Responses held back so far, with this code.
  void Release(int code);
  // The desktop closes the session.
  void CloseSessions();
  // The portal leaves the bus, as when it ends.
  void Leave();

  // Each call received, as "Method" or "Method restore_token=..." for
  // SelectDevices, and "Close" for a session closed.
  const QStringList& Calls() const { return calls_; }
  // The options SelectDevices received last.
  const QVariantMap& SelectOptions() const { return select_options_; }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void Respond(const QString& request, int code, const QVariantMap& results);

  std::function<int()> eis_socket_;
  Kind kind_ = Kind::Portal;
  QProcess daemon_;
  QString address_;
  QDBusConnection client_{QString()};
  QDBusConnection portal_{QString()};
  QMap<QString, int> answers_;
  QVariantMap start_results_;
  struct Held {
    QString request;
    QVariantMap results;
  };
  std::vector<Held> held_;
  QStringList sessions_;
  QStringList calls_;
  QVariantMap select_options_;
};
