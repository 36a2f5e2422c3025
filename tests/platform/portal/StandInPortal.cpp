#include "StandInPortal.h"

#include <QDBusObjectPath>
#include <QJsonDocument>
#include <QList>
#include <QVariant>

StandInPortal::StandInPortal()
    : service_(QStringLiteral("org.freedesktop.portal.Desktop"),
               QStringLiteral(VARDELIN_PORTAL_TESTS "/stand-in-portal.py")) {}

testing::AssertionResult StandInPortal::Start(Kind kind) {
  if (testing::AssertionResult bus = service_.StartBus(); !bus || kind == Kind::Nothing) {
    return bus;
  }
  return Arrive(kind);
}

testing::AssertionResult StandInPortal::Arrive(Kind kind) {
  QStringList arguments;
  if (kind == Kind::NameOnly) {
    arguments << QStringLiteral("--name-only");
  } else if (kind == Kind::Registry) {
    arguments << QStringLiteral("--registry");
  }
  return service_.StartService(arguments);
}

QString StandInPortal::SessionPath(const QString& token) const {
  return QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
      .arg(Bus().baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_')), token);
}

void StandInPortal::Answer(const QString& method, int code) {
  EXPECT_TRUE(service_.Control(QStringLiteral("Answer"), {method, code}));
}

void StandInPortal::BindOnly(const QStringList& ids, bool listed) {
  EXPECT_TRUE(service_.Control(QStringLiteral("BindOnly"), {listed, ids}));
}

void StandInPortal::Release(int code) {
  EXPECT_TRUE(service_.Control(QStringLiteral("Release"), {code}));
}

void StandInPortal::Activate(const QString& session, const QString& shortcut_id) {
  EXPECT_TRUE(service_.Control(QStringLiteral("Activate"),
                               {QVariant::fromValue(QDBusObjectPath(session)), shortcut_id}));
}

void StandInPortal::CloseSession(const QString& session) {
  EXPECT_TRUE(service_.Control(QStringLiteral("CloseSession"),
                               {QVariant::fromValue(QDBusObjectPath(session))}));
}

QJsonObject StandInPortal::Received() {
  QList<QVariant> reply;
  EXPECT_TRUE(service_.Control(QStringLiteral("Received"), {}, &reply));
  return reply.isEmpty() ? QJsonObject()
                         : QJsonDocument::fromJson(reply.first().toString().toUtf8()).object();
}

void StandInPortal::Leave() {
  service_.StopService();
}
