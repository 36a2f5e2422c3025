#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

// The last part of the portal's request and session paths that stands for us:
// the bus's unique name without the ':' and with '.' as '_'.
QString PortalSenderPart(const QDBusConnection& bus);

// A token for a request or a session path: `prefix`, then random hex. Unique
// per call and not guessable, so no other client can answer in our name or
// claim the same path.
QString NewPortalToken(const QString& prefix = QStringLiteral("vardelin"));

// Whether a call failed by getting no answer at all (a portal that hangs),
// rather than by an answer that it cannot be made.
bool IsSilence(const QDBusError& error);

// The session handle in a CreateSession Response; empty without one. The
// portal's documentation gives it as a string, its interface description as
// an object path; either may come.
QString SessionHandleOf(const QVariantMap& results);

// One call of a portal method whose answer comes later, in the Response signal
// of a request object. Reports once, then deletes itself; its parent deletes it
// sooner, without a report. It sets no limit of its own on the wait: a call the
// bus gives up on still listens for the Response, and the caller decides how
// long that may take.
class PortalRequest : public QObject {
  Q_OBJECT

 public:
  // The Response code (0 done, 1 cancelled by the user, 2 refused otherwise),
  // or nothing when the call itself failed: no portal there, or no such method.
  using Done = std::function<void(std::optional<uint> code, const QVariantMap& results)>;

  // `arguments` come before the options, which receive our handle_token.
  PortalRequest(QDBusConnection bus, const QString& interface, const QString& method,
                QVariantList arguments, QVariantMap options, Done done, QObject* parent);
  ~PortalRequest() override;

  // The portal left the bus: no Response will come.
  void Abandon();
  // Told once the portal has taken the call, so what remains is the wait for
  // the desktop (or its user) to answer, not for the bus.
  void OnAccepted(std::function<void()> accepted) { accepted_ = std::move(accepted); }

 private Q_SLOTS:
  void OnResponse(uint code, const QVariantMap& results);

 private:
  void Listen(const QString& path);
  void Forget();
  void Finish(std::optional<uint> code, const QVariantMap& results);

  QDBusConnection bus_;
  QString path_;
  Done done_;
  std::function<void()> accepted_;
};
