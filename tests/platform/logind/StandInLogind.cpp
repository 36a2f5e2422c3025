#include "StandInLogind.h"

StandInLogind::StandInLogind()
    : service_(QStringLiteral("org.freedesktop.login1"),
               QStringLiteral(VARDELIN_LOGIND_TESTS "/stand-in-logind.py")) {}

testing::AssertionResult StandInLogind::Start(const QStringList& arguments) {
  if (testing::AssertionResult bus = service_.StartBus(); !bus || arguments.isEmpty()) {
    return bus;
  }
  return service_.StartService(arguments);
}

void StandInLogind::SetActive(const QString& session_id, bool active, bool invalidate_only) {
  EXPECT_TRUE(service_.Control(QStringLiteral("SetActive"), {session_id, active, invalidate_only}));
}
