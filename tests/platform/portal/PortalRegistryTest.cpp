#include "desktop/portal/PortalRegistry.h"

#include "StandInPortal.h"
#include "desktop/ProgramAppId.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// What the stand-in was asked to register, as [app_id, ...].
QJsonArray Registered(StandInPortal& stand_in) {
  return stand_in.Received()["register"].toArray();
}

// The portal clients wait for the registration's answer, and for no more
// than the bound when none comes.
TEST(PortalRegistry, PortalCallsWaitForTheRegistrationWithinItsBound) {
  struct Case {
    const char* what;
    bool released;
  };
  for (const Case& c : {Case{"answered", true}, Case{"never answered", false}}) {
    SCOPED_TRACE(c.what);
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(StandInPortal::Kind::Registry));
    stand_in.Answer(QStringLiteral("Register"), StandInPortal::kHang);
    PortalRegistry registry(stand_in.Bus(), kProgramAppId, std::chrono::milliseconds(500));
    int called = 0;
    registry.WhenReady(&registry, [&called] { ++called; });
    EXPECT_FALSE(registry.Ready());
    EXPECT_EQ(called, 0);
    ASSERT_EQ(Registered(stand_in).size(), 1);
    EXPECT_EQ(Registered(stand_in).first().toArray().first().toString(), kProgramAppId);

    if (c.released) {
      stand_in.Release(0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return registry.Ready(); }, kPatienceMs));
    EXPECT_EQ(called, 1);
    registry.WhenReady(&registry, [&called] { ++called; });
    EXPECT_EQ(called, 2) << "at once once ready";
  }
}

// Without a portal, or with one that has no registry, the calls go ahead.
TEST(PortalRegistry, APortalWithoutTheRegistryDoesNotHoldTheCallsUp) {
  for (const auto kind : {StandInPortal::Kind::Nothing, StandInPortal::Kind::Portal}) {
    SCOPED_TRACE(kind == StandInPortal::Kind::Nothing ? "no portal" : "an older portal");
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(kind));
    // Long enough to fail the test, were it waited out.
    PortalRegistry registry(stand_in.Bus(), kProgramAppId, std::chrono::hours(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return registry.Ready(); }, kPatienceMs));
  }
}

// A portal that starts late or restarts knows nothing of the program: it is
// named again before those who wait for its arrival are told.
TEST(PortalRegistry, APortalThatArrivesIsRegisteredWithBeforeItsClientsAreTold) {
  StandInPortal stand_in;
  ASSERT_TRUE(stand_in.Start(StandInPortal::Kind::Nothing));
  PortalRegistry registry(stand_in.Bus(), kProgramAppId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return registry.Ready(); }, kPatienceMs));
  std::vector<qsizetype> registered_when_told;
  registry.OnArrival(&registry,
                     [&] { registered_when_told.push_back(Registered(stand_in).size()); });

  for (int arrival = 1; arrival <= 2; ++arrival) {
    SCOPED_TRACE(arrival);
    ASSERT_TRUE(stand_in.Arrive(StandInPortal::Kind::Registry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registered_when_told.size() == std::size_t(arrival); },
                                kPatienceMs));
    EXPECT_EQ(registered_when_told.back(), 1);
    EXPECT_TRUE(registry.Ready());
    stand_in.Leave();
  }
}

}  // namespace
