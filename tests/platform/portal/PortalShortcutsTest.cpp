#include "desktop/portal/PortalShortcuts.h"

#include "StandInPortal.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Outcome = PortalShortcuts::Outcome;

const QString kToken = QStringLiteral("vardelin");

const std::vector<PortalShortcut> kKeys = {
    {"F8", "Start clicking", "F8"},
    {"F9", "Stop clicking", "F9"},
    {"CTRL+S", "Hold the point under the pointer", "CTRL+s"},
    {"CTRL+A", "Add the point under the pointer", "CTRL+a"},
};

// Binds the four keys and waits for the report; nothing when none came.
std::optional<Outcome> BindAndWait(PortalShortcuts& client) {
  std::optional<Outcome> outcome;
  client.Bind(kKeys, [&outcome](Outcome o) { outcome = o; });
  // A missing report shows in the result.
  (void)QTest::qWaitFor([&outcome] { return outcome.has_value(); }, kPatienceMs);
  return outcome;
}

// A client on the stand-in's bus that records what it is told.
class PortalShortcutsTest : public testing::Test {
 protected:
  testing::AssertionResult Start(StandInPortal::Kind kind) {
    const testing::AssertionResult started = stand_in_.Start(kind);
    if (started) {
      client_ = std::make_unique<PortalShortcuts>(
          stand_in_.Bus(), kToken, [this](const std::string& id) { activated_.push_back(id); },
          [this] { ++lost_; });
    }
    return started;
  }

  std::optional<Outcome> Bind() { return BindAndWait(*client_); }

  StandInPortal stand_in_;
  std::unique_ptr<PortalShortcuts> client_;
  std::vector<std::string> activated_;
  int lost_ = 0;
};

TEST_F(PortalShortcutsTest, BindsTheFourKeysWithTheirTriggersInTheFixedSession) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  EXPECT_TRUE(PortalShortcuts::Offered(stand_in_.Bus()));
  EXPECT_EQ(Bind(), Outcome::Bound);

  const QJsonObject received = stand_in_.Received();
  const QJsonArray sessions = received["create_session"].toArray();
  ASSERT_EQ(sessions.size(), 1);
  EXPECT_EQ(sessions[0]["session_handle_token"].toString(), kToken);
  const QJsonArray binds = received["bind"].toArray();
  ASSERT_EQ(binds.size(), 1);
  EXPECT_EQ(binds[0]["session_handle"].toString(), stand_in_.SessionPath(kToken));
  const QJsonArray shortcuts = binds[0]["shortcuts"].toArray();
  ASSERT_EQ(shortcuts.size(), static_cast<qsizetype>(kKeys.size()));
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    SCOPED_TRACE(kKeys[i].id);
    const QJsonArray shortcut = shortcuts[i].toArray();
    EXPECT_EQ(shortcut[0].toString().toStdString(), kKeys[i].id);
    EXPECT_EQ(shortcut[1]["description"].toString().toStdString(), kKeys[i].description);
    EXPECT_EQ(shortcut[1]["preferred_trigger"].toString().toStdString(),
              kKeys[i].preferred_trigger);
  }
}

TEST_F(PortalShortcutsTest, ActsOnActivationsOfItsOwnSessionOnly) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  ASSERT_EQ(Bind(), Outcome::Bound);

  // Another program's session first; signals from one sender keep their order.
  stand_in_.Activate(stand_in_.SessionPath(QStringLiteral("someone_else")), QStringLiteral("F8"));
  stand_in_.Activate(stand_in_.SessionPath(kToken), QStringLiteral("F9"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !activated_.empty(); }, kPatienceMs));
  EXPECT_EQ(activated_, std::vector<std::string>{"F9"});
}

// A key pressed while a handler runs waits in Qt's queue; Drain hands it on
// without the loop running.
TEST_F(PortalShortcutsTest, DrainHandsOnActivationsThatWaitInTheQueue) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  ASSERT_EQ(Bind(), Outcome::Bound);

  stand_in_.Activate(stand_in_.SessionPath(kToken), QStringLiteral("F9"));
  EXPECT_TRUE(activated_.empty()) << "handed on without the loop or Drain";
  client_->Drain();
  EXPECT_EQ(activated_, std::vector<std::string>{"F9"});
}

TEST_F(PortalShortcutsTest, ARefusedRequestIsReportedAsRefused) {
  struct Case {
    const char* method;
    int code;
  };
  for (const Case& c : {Case{"CreateSession", 1}, Case{"CreateSession", 2},
                        Case{"BindShortcuts", 1}, Case{"BindShortcuts", 2}}) {
    SCOPED_TRACE(std::string(c.method) + " answered " + std::to_string(c.code));
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(StandInPortal::Kind::Portal));
    stand_in.Answer(QString::fromLatin1(c.method), c.code);
    PortalShortcuts client(stand_in.Bus(), kToken, [](const std::string&) {});
    EXPECT_EQ(BindAndWait(client), Outcome::Refused);
  }
}

// Once the user has refused the keys, asking again keeps the session made.
TEST_F(PortalShortcutsTest, BindingAgainAfterARefusalReusesTheSession) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), 1);
  ASSERT_EQ(Bind(), Outcome::Refused);
  stand_in_.Answer(QStringLiteral("BindShortcuts"), 0);
  EXPECT_EQ(Bind(), Outcome::Bound);

  const QJsonObject received = stand_in_.Received();
  EXPECT_EQ(received["create_session"].toArray().size(), 1);
  EXPECT_EQ(received["bind"].toArray().size(), 2);
}

TEST_F(PortalShortcutsTest, WithoutAPortalNothingIsOfferedAndBindingSaysSo) {
  for (const auto kind : {StandInPortal::Kind::Nothing, StandInPortal::Kind::NameOnly}) {
    SCOPED_TRACE(kind == StandInPortal::Kind::Nothing ? "nobody owns the name"
                                                      : "the name without the interface");
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(kind));
    EXPECT_FALSE(PortalShortcuts::Offered(stand_in.Bus()));
    PortalShortcuts client(stand_in.Bus(), kToken, [](const std::string&) {});
    EXPECT_EQ(BindAndWait(client), Outcome::NoPortal);
  }
}

TEST_F(PortalShortcutsTest, APortalLeavingDuringABindingEndsItAndIsReported) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), -1);
  std::optional<Outcome> outcome;
  client_->Bind(kKeys, [&outcome](Outcome o) { outcome = o; });
  ASSERT_TRUE(QTest::qWaitFor([this] { return !stand_in_.Received()["bind"].toArray().isEmpty(); },
                              kPatienceMs));

  stand_in_.Leave();
  EXPECT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, kPatienceMs));
  EXPECT_EQ(outcome, Outcome::NoPortal);
  EXPECT_EQ(lost_, 1);
}

TEST_F(PortalShortcutsTest, ASessionTheDesktopClosesIsReported) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  ASSERT_EQ(Bind(), Outcome::Bound);

  stand_in_.CloseSession(stand_in_.SessionPath(kToken));
  EXPECT_TRUE(QTest::qWaitFor([this] { return lost_ > 0; }, kPatienceMs));
  EXPECT_EQ(lost_, 1);
}

TEST_F(PortalShortcutsTest, TheClientClosesItsSessionWhenItGoes) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  ASSERT_EQ(Bind(), Outcome::Bound);

  client_.reset();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !stand_in_.Received()["close"].toArray().isEmpty(); },
                              kPatienceMs));
  EXPECT_EQ(stand_in_.Received()["close"].toArray(), QJsonArray{stand_in_.SessionPath(kToken)});
  EXPECT_EQ(lost_, 0);
}

}  // namespace
