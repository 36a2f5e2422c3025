#include "desktop/logind/SessionWatch.h"

#include "StandInLogind.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Reports = std::vector<bool>;

QString OurPid() {
  return QString::number(QCoreApplication::applicationPid());
}

// A watch that records what it is told.
struct Watched {
  Watched(QDBusConnection bus, const QString& session_id,
          int timeout_ms = SessionWatch::kCallTimeoutMs)
      : watch(bus, session_id, timeout_ms) {
    watch.Listen([this](bool active) { reports.push_back(active); });
  }

  // Waits until `count` reports have come; what came is the result.
  Reports WaitFor(std::size_t count) {
    (void)QTest::qWaitFor([&] { return reports.size() >= count; }, kPatienceMs);
    return reports;
  }

  Reports reports;
  SessionWatch watch;
};

TEST(SessionWatch, TheFirstAnswerIsOurSessionsStateOrActiveWhenLogindCannotTell) {
  const struct {
    const char* what;
    QStringList logind;  // the stand-in's arguments; none: no logind on the bus
    QString session_id;
    int timeout_ms;
    bool active;
  } rows[] = {
      {"XDG_SESSION_ID names an inactive session",
       {"--session", "c2=inactive", "--session", "c3=active"},
       "c2",
       SessionWatch::kCallTimeoutMs,
       false},
      {"XDG_SESSION_ID names an active session",
       {"--session", "c2=active"},
       "c2",
       SessionWatch::kCallTimeoutMs,
       true},
      {"no XDG_SESSION_ID: the session of our process",
       {"--session", "5=inactive", "--pid", OurPid() + "=5"},
       "",
       SessionWatch::kCallTimeoutMs,
       false},
      {"XDG_SESSION_ID unknown to logind: the session of our process",
       {"--session", "5=inactive", "--pid", OurPid() + "=5"},
       "c9",
       SessionWatch::kCallTimeoutMs,
       false},
      {"no session of ours anywhere",
       {"--session", "5=inactive", "--pid", "1=5"},
       "",
       SessionWatch::kCallTimeoutMs,
       true},
      {"no logind on the bus", {}, "c2", SessionWatch::kCallTimeoutMs, true},
      {"a logind that never answers", {"--session", "c2=inactive", "--silent"}, "c2", 300, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    StandInLogind logind;
    ASSERT_TRUE(logind.Start(row.logind));
    Watched watched(logind.Bus(), row.session_id, row.timeout_ms);
    EXPECT_EQ(watched.WaitFor(1), Reports{row.active});
    EXPECT_EQ(watched.watch.Active(), row.active);
  }
}

TEST(SessionWatch, WithoutASystemBusTheSessionIsActive) {
  Watched watched(QDBusConnection(QStringLiteral("no such bus")), QStringLiteral("c2"));
  EXPECT_EQ(watched.WaitFor(1), Reports{true});
}

// logind sends the new value; a service may also send only the property's
// name, and the value is then read again.
TEST(SessionWatch, FollowsOurSessionAsTheUserSwitchesAwayAndBack) {
  for (const bool invalidate_only : {false, true}) {
    SCOPED_TRACE(invalidate_only ? "only the name sent" : "the value sent");
    StandInLogind logind;
    ASSERT_TRUE(logind.Start({"--session", "c2=active", "--session", "c3=inactive"}));
    Watched watched(logind.Bus(), QStringLiteral("c2"));
    ASSERT_EQ(watched.WaitFor(1), Reports{true});

    // Another session's change first; signals from one sender keep their order.
    logind.SetActive(QStringLiteral("c3"), true, invalidate_only);
    logind.SetActive(QStringLiteral("c2"), false, invalidate_only);
    EXPECT_EQ(watched.WaitFor(2), (Reports{true, false}));
    EXPECT_FALSE(watched.watch.Active());

    logind.SetActive(QStringLiteral("c2"), true, invalidate_only);
    EXPECT_EQ(watched.WaitFor(3), (Reports{true, false, true}));
  }
}

// A tick holds the window's loop for seconds: a switch during it is seen by
// the next write's question, not only once the loop runs again; and the
// listeners, who drop devices, are told from the loop, not from within it.
TEST(SessionWatch, ASwitchIsSeenWithoutTheLoopAndToldFromIt) {
  StandInLogind logind;
  ASSERT_TRUE(logind.Start({"--session", "c2=active"}));
  Watched watched(logind.Bus(), QStringLiteral("c2"));
  ASSERT_EQ(watched.WaitFor(1), Reports{true});

  logind.SetActive(QStringLiteral("c2"), false, false);  // in Qt's queue now
  EXPECT_FALSE(watched.watch.Active()) << "asked mid-tick";
  EXPECT_EQ(watched.reports, Reports{true}) << "not told from within the question";
  EXPECT_EQ(watched.WaitFor(2), (Reports{true, false}));

  // Only the name sent: nothing counts as ours until the value is read again.
  logind.SetActive(QStringLiteral("c2"), true, true);
  EXPECT_FALSE(watched.watch.Active());
  EXPECT_EQ(watched.WaitFor(3), (Reports{true, false, true}));
  EXPECT_TRUE(watched.watch.Active());
}

// Away and back again while a tick held the loop: in front at both looks,
// and the departure still counted, so keys typed meanwhile can be told apart.
TEST(SessionWatch, ADepartureBetweenTwoLooksIsCounted) {
  StandInLogind logind;
  ASSERT_TRUE(logind.Start({"--session", "c2=active"}));
  Watched watched(logind.Bus(), QStringLiteral("c2"));
  ASSERT_EQ(watched.WaitFor(1), Reports{true});
  EXPECT_EQ(watched.watch.Departures(), 0u);

  logind.SetActive(QStringLiteral("c2"), false, false);
  logind.SetActive(QStringLiteral("c2"), true, false);
  EXPECT_TRUE(watched.watch.Active());
  EXPECT_EQ(watched.watch.Departures(), 1u);
}

}  // namespace
