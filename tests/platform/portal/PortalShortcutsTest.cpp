#include "desktop/portal/PortalShortcuts.h"
#include "desktop/portal/ShortcutsOffer.h"

#include "StandInPortal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

#include <chrono>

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
std::optional<PortalShortcuts::Report> BindAndReport(PortalShortcuts& client) {
  std::optional<PortalShortcuts::Report> report;
  client.Bind(kKeys, [&report](const PortalShortcuts::Report& r) { report = r; });
  // A missing report shows in the result.
  (void)QTest::qWaitFor([&report] { return report.has_value(); }, kPatienceMs);
  return report;
}

std::optional<Outcome> BindAndWait(PortalShortcuts& client) {
  const auto report = BindAndReport(client);
  return report ? std::optional(report->outcome) : std::nullopt;
}

std::vector<std::string> AllIds() {
  std::vector<std::string> ids;
  for (const PortalShortcut& key : kKeys) {
    ids.push_back(key.id);
  }
  return ids;
}

// Whether the bus offers the shortcuts, once told; nothing when nothing came.
std::optional<ShortcutsOffer> OfferOf(QDBusConnection bus) {
  QObject context;
  std::optional<ShortcutsOffer> offer;
  AskShortcutsOffered(
      std::move(bus), &context, [&offer](ShortcutsOffer told) { offer = told; },
      PortalShortcuts::kDefaultPatience);
  (void)QTest::qWaitFor([&offer] { return offer.has_value(); }, kPatienceMs);
  return offer;
}

// Long enough for a stand-in that answers at once on a loaded machine, short
// enough to wait out where it never answers.
constexpr std::chrono::milliseconds kShortPatience{1500};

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
  EXPECT_EQ(OfferOf(stand_in_.Bus()), ShortcutsOffer::Offered);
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

// The user's no (1) is told apart from the desktop's own (2): only the
// first keeps the program from reading the keyboards instead. A 2 that lists
// the keys bound is no failure: GNOME 48 answers so after the user's "Add",
// and its keys fire.
TEST_F(PortalShortcutsTest, ARefusalByTheUserIsToldApartFromOneByTheDesktop) {
  struct Case {
    const char* method;
    int code;
    Outcome outcome;
  };
  for (const Case& c :
       {Case{"CreateSession", 1, Outcome::Refused}, Case{"CreateSession", 2, Outcome::Failed},
        Case{"BindShortcuts", 1, Outcome::Refused}, Case{"BindShortcuts", 2, Outcome::Failed},
        Case{"BindShortcuts", StandInPortal::kFailedListing, Outcome::Bound}}) {
    SCOPED_TRACE(std::string(c.method) + " answered " + std::to_string(c.code));
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(StandInPortal::Kind::Portal));
    stand_in.Answer(QString::fromLatin1(c.method), c.code);
    PortalShortcuts client(stand_in.Bus(), kToken, [](const std::string&) {});
    EXPECT_EQ(BindAndWait(client), c.outcome);
  }
}

TEST_F(PortalShortcutsTest, TheKeysBoundAreTheOnesTheDesktopLists) {
  struct Case {
    const char* what;
    std::optional<QStringList> only;  // nothing: the stand-in binds all it is given
    bool with_list;
    std::vector<std::string> bound;
  };
  const Case cases[] = {
      {"all four listed", std::nullopt, true, AllIds()},
      {"two of four", QStringList{"F8", "CTRL+S"}, true, {"F8", "CTRL+S"}},
      {"none", QStringList{}, true, {}},
      {"no list in the answer: taken as all", QStringList{}, false, AllIds()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(StandInPortal::Kind::Portal));
    if (c.only) {
      stand_in.BindOnly(*c.only, c.with_list);
    }
    PortalShortcuts client(stand_in.Bus(), kToken, [](const std::string&) {});
    const auto report = BindAndReport(client);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->outcome, Outcome::Bound);
    EXPECT_EQ(report->bound, c.bound);
  }
}

// A dialog left open or a hung desktop: the binding counts as not answered
// once the patience is out, and an answer that comes after all still counts.
TEST_F(PortalShortcutsTest, ARequestNotAnsweredInTimeIsToldSoAndALateAnswerStillCounts) {
  struct Case {
    const char* method;
    int silence;
  };
  for (const Case& c :
       {Case{"CreateSession", StandInPortal::kNever}, Case{"CreateSession", StandInPortal::kHang},
        Case{"BindShortcuts", StandInPortal::kNever},
        Case{"BindShortcuts", StandInPortal::kHang}}) {
    SCOPED_TRACE(std::string(c.method) +
                 (c.silence == StandInPortal::kHang ? " hangs" : " leaves its dialog open"));
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(StandInPortal::Kind::Portal));
    stand_in.Answer(QString::fromLatin1(c.method), c.silence);
    PortalShortcuts client(
        stand_in.Bus(), kToken, [](const std::string&) {}, {}, kShortPatience);
    std::vector<PortalShortcuts::Report> reports;
    client.Bind(kKeys, [&reports](const PortalShortcuts::Report& r) { reports.push_back(r); });
    ASSERT_TRUE(QTest::qWaitFor([&reports] { return !reports.empty(); }, kPatienceMs));
    EXPECT_EQ(reports.front().outcome, Outcome::NoAnswer);

    stand_in.Answer(QString::fromLatin1(c.method), 0);
    stand_in.Release(0);
    ASSERT_TRUE(QTest::qWaitFor([&reports] { return reports.size() > 1; }, kPatienceMs));
    EXPECT_EQ(reports.back().outcome, Outcome::Bound);
    EXPECT_EQ(reports.back().bound, AllIds());
  }
}

TEST_F(PortalShortcutsTest, ALaterBindingDoesNotWaitBehindOneNeverAnswered) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), StandInPortal::kHang);
  PortalShortcuts client(
      stand_in_.Bus(), kToken, [](const std::string&) {}, {}, kShortPatience);
  std::vector<Outcome> first;
  std::optional<Outcome> second;
  client.Bind(kKeys, [&first](const PortalShortcuts::Report& r) { first.push_back(r.outcome); });
  client.Bind(kKeys, [&second](const PortalShortcuts::Report& r) { second = r.outcome; });
  ASSERT_TRUE(QTest::qWaitFor([this] { return !stand_in_.Received()["bind"].toArray().isEmpty(); },
                              kPatienceMs));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), 0);

  ASSERT_TRUE(QTest::qWaitFor([&second] { return second.has_value(); }, kPatienceMs));
  EXPECT_EQ(first, std::vector<Outcome>{Outcome::NoAnswer});
  EXPECT_EQ(second, Outcome::Bound);
  // The first one's answer comes now, and is in Qt's queue once Release
  // returns: the later binding has taken its place, so nobody is told.
  stand_in_.Release(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(first, std::vector<Outcome>{Outcome::NoAnswer});
}

// The session asked for first may still be made by the desktop after it was
// given up on: the one asked for again must not claim the same path.
TEST_F(PortalShortcutsTest, ASessionAskedForAgainAfterAnOverdueOneHasATokenOfItsOwn) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("CreateSession"), StandInPortal::kNever);
  std::vector<std::string> activated;
  PortalShortcuts client(
      stand_in_.Bus(), kToken, [&activated](const std::string& id) { activated.push_back(id); }, {},
      kShortPatience);
  EXPECT_EQ(BindAndWait(client), Outcome::NoAnswer);
  stand_in_.Answer(QStringLiteral("CreateSession"), 0);
  EXPECT_EQ(BindAndWait(client), Outcome::Bound);

  const QJsonArray asked = stand_in_.Received()["create_session"].toArray();
  ASSERT_EQ(asked.size(), 2);
  const QString first = asked[0].toObject()["session_handle_token"].toString();
  const QString second = asked[1].toObject()["session_handle_token"].toString();
  EXPECT_EQ(first, kToken) << "the lasting token goes first";
  EXPECT_NE(second, first);
  stand_in_.Activate(stand_in_.SessionPath(second), QStringLiteral("F9"));
  ASSERT_TRUE(QTest::qWaitFor([&activated] { return !activated.empty(); }, kPatienceMs));
  EXPECT_EQ(activated, std::vector<std::string>{"F9"});
}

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
    EXPECT_EQ(OfferOf(stand_in.Bus()), ShortcutsOffer::Absent);
    PortalShortcuts client(stand_in.Bus(), kToken, [](const std::string&) {});
    EXPECT_EQ(BindAndWait(client), Outcome::NoPortal);
  }
}

TEST_F(PortalShortcutsTest, APortalLeavingDuringABindingEndsItAndIsReported) {
  ASSERT_TRUE(Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), StandInPortal::kNever);
  std::optional<Outcome> outcome;
  client_->Bind(kKeys, [&outcome](const PortalShortcuts::Report& r) { outcome = r.outcome; });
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

// The test buses end as asked, taking their sockets out of /tmp; killed,
// each left one there for good.
TEST(PrivateBus, ABusThatEndsLeavesNoSocketBehind) {
  QString socket;
  {
    PrivateBusService bus(QStringLiteral("org.freedesktop.portal.Desktop"), QString());
    ASSERT_TRUE(bus.StartBus());
    socket = bus.SocketPath();
    ASSERT_TRUE(QFileInfo::exists(socket)) << "no socket at \"" << socket.toStdString() << '"';
  }
  EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
}

}  // namespace
