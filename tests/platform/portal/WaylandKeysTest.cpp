#include "program/qt/WaylandKeys.h"

#include "StandInPortal.h"
#include "TestFolder.h"

#include "desktop/HotKeyTable.h"
#include "desktop/ProgramAppId.h"
#include "program/qt/PostToLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Ids = std::vector<std::uint16_t>;

// One copy of the program's keys: the window's four, as it registers them,
// with the status bar and what reaches the window.
class ProgramCopy {
 public:
  explicit ProgramCopy(WaylandKeysPlaces places)
      : inbox_(PostToLoop,
               [this](std::uint16_t id) {
                 delivered_.push_back(id);
                 if (handler_) {
                   handler_(id);
                 }
               }),
        keys_(hot_keys_, notices_, inbox_, std::move(places)) {
    for (const HotKeySlot& slot : kHotKeySlots) {
      const std::uint16_t id = hot_keys_.NewAtom(slot.atom_name);
      hot_keys_.Register(id, slot.modifiers, slot.virtual_key);
      ids_.push_back(id);
    }
  }

  WaylandKeys& Keys() { return keys_; }
  const NoticeBoard& Notices() const { return notices_; }
  const Ids& Delivered() const { return delivered_; }
  // What the window does with each key it is handed.
  void OnKey(std::function<void(std::uint16_t)> handler) { handler_ = std::move(handler); }
  // The id of the key in this row of kHotKeySlots.
  std::uint16_t IdOf(std::size_t slot) const { return ids_.at(slot); }
  // Lets the choice made once the keys are registered run.
  void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

 private:
  ChordHotKeys hot_keys_;
  NoticeBoard notices_;
  Ids delivered_;
  Ids ids_;
  std::function<void(std::uint16_t)> handler_;
  KeyInbox inbox_;
  WaylandKeys keys_;
};

// The session's owner, as the test has it.
struct SessionFlag : ActiveSession {
  bool Active() override { return active; }
  bool active = true;
};

// The shortcut ids the portal knows the keys by, in kHotKeySlots' order.
const QString kF8 = QStringLiteral("F8");
const QString kF9 = QStringLiteral("F9");
const QString kCtrlS = QStringLiteral("CTRL+s");
const QString kCtrlA = QStringLiteral("CTRL+a");
constexpr std::size_t kSlotF8 = 0;
constexpr std::size_t kSlotF9 = 1;

// A keyboard folder with no keyboard in it (none can be made here), a lock
// file of the test's own, and the stand-in's bus.
class WaylandKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("vardelin-keys-");
    fs::create_directory(folder_ / "input");
  }
  void TearDown() override { fs::remove_all(folder_); }

  WaylandKeysPlaces Places(std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    return {stand_in_.Bus(), folder_ / "input", folder_ / "keys.lock", patience};
  }

  bool Asked(const char* what, qsizetype times = 1) {
    return QTest::qWaitFor([&] { return stand_in_.Received()[what].toArray().size() >= times; },
                           kPatienceMs);
  }

  fs::path folder_;
  StandInPortal stand_in_;
};

TEST_F(WaylandKeysTest, WhileTheDesktopAsksTheKeyboardsServeAndOnceBoundOnlyThePortal) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), StandInPortal::kNever);
  stand_in_.BindOnly({kF8, kCtrlS});
  ProgramCopy copy(Places());
  ASSERT_TRUE(Asked("bind"));
  EXPECT_TRUE(copy.Keys().ReadsKeyboards()) << "never without keys while the dialog is up";
  EXPECT_EQ(copy.Notices().Text(), kKeysAskingNotice) << "the user is told where to answer";

  stand_in_.Release(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Keys().ReadsKeyboards(); }, kPatienceMs));
  EXPECT_EQ(copy.Notices().Text(), std::string(kUnboundNotice) + "F9、Ctrl+A");

  // A key the desktop did not bind is not acted on, whatever it sends.
  const QString session = stand_in_.SessionPath(QStringLiteral("vardelin"));
  stand_in_.Activate(session, kF9);
  stand_in_.Activate(session, kF8);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Delivered().empty(); }, kPatienceMs));
  EXPECT_EQ(copy.Delivered(), Ids{copy.IdOf(kSlotF8)});
}

TEST_F(WaylandKeysTest, ADesktopThatDoesNotAnswerInTimeIsToldAndALateBindingTakesOver) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), StandInPortal::kHang);
  ProgramCopy copy(Places(std::chrono::milliseconds(500)));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return copy.Notices().Stands(kPortalSilentNotice); }, kPatienceMs));
  EXPECT_TRUE(copy.Keys().ReadsKeyboards()) << "falls back as for a portal that fails";
  EXPECT_TRUE(copy.Notices().Stands(kNoHotKeysNotice)) << "and there is no keyboard either";
  EXPECT_FALSE(copy.Notices().Stands(kKeysAskingNotice)) << "no answer replaces the waiting";

  stand_in_.Release(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Keys().ReadsKeyboards(); }, kPatienceMs));
  EXPECT_EQ(copy.Notices().Text(), "") << "every key bound: nothing stands against the keys";
  stand_in_.Activate(stand_in_.SessionPath(QStringLiteral("vardelin")), kF9);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Delivered().empty(); }, kPatienceMs));
  EXPECT_EQ(copy.Delivered(), Ids{copy.IdOf(kSlotF9)});
}

// The window's thread never waits on the portal: while a hung one says
// nothing, the loop runs and the keyboards stand in; its late answer is used.
TEST_F(WaylandKeysTest, AHungPortalIsNotWaitedForAndItsLateAnswerCounts) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("version"), StandInPortal::kHang);
  WaylandKeysPlaces places = Places();
  places.offer_patience = std::chrono::milliseconds(200);
  ProgramCopy copy(std::move(places));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return copy.Notices().Stands(kPortalSilentNotice); }, kPatienceMs));
  EXPECT_TRUE(copy.Keys().ReadsKeyboards()) << "the keyboards stand in meanwhile";

  stand_in_.Release(0);
  ASSERT_TRUE(Asked("bind")) << "the answer came late, and still counts";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Keys().ReadsKeyboards(); }, kPatienceMs));
  EXPECT_EQ(copy.Notices().Text(), "");
  stand_in_.Activate(stand_in_.SessionPath(QStringLiteral("vardelin")), kF9);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Delivered().empty(); }, kPatienceMs));
  EXPECT_EQ(copy.Delivered(), Ids{copy.IdOf(kSlotF9)});
}

// The user's no stands: no keyboard is read instead. Only a desktop that
// cannot or will not serve leaves the keys to the keyboards.
TEST_F(WaylandKeysTest, ARefusalByTheUserReadsNoKeyboardWhereAFailureFallsBack) {
  struct Case {
    const char* what;
    StandInPortal::Kind kind;
    const char* method;
    int code;
    bool reads_keyboards;
    const char* notice;
  };
  const Case cases[] = {
      {"user cancels the session", StandInPortal::Kind::Portal, "CreateSession", 1, false,
       kKeysRefusedNotice},
      {"user cancels the binding", StandInPortal::Kind::Portal, "BindShortcuts", 1, false,
       kKeysRefusedNotice},
      {"desktop refuses the binding", StandInPortal::Kind::Portal, "BindShortcuts", 2, true,
       kNoHotKeysNotice},
      {"a portal without the interface", StandInPortal::Kind::NameOnly, "", 0, true,
       kNoHotKeysNotice},
      {"no portal at all", StandInPortal::Kind::Nothing, "", 0, true, kNoHotKeysNotice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(c.kind));
    if (c.method[0] != '\0') {
      stand_in.Answer(QString::fromLatin1(c.method), c.code);
    }
    ProgramCopy copy({stand_in.Bus(), folder_ / "input", folder_ / "keys.lock"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy.Notices().Stands(c.notice); }, kPatienceMs));
    EXPECT_EQ(copy.Notices().Text(), c.notice) << "the question is answered";
    EXPECT_EQ(copy.Keys().ReadsKeyboards(), c.reads_keyboards);
  }
}

TEST_F(WaylandKeysTest, KeyboardsReadWhileTheDialogWasUpAreClosedWhenTheUserRefuses) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), StandInPortal::kNever);
  ProgramCopy copy(Places());
  ASSERT_TRUE(Asked("bind"));
  ASSERT_TRUE(copy.Keys().ReadsKeyboards());

  stand_in_.Release(1);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return copy.Notices().Stands(kKeysRefusedNotice); }, kPatienceMs));
  EXPECT_FALSE(copy.Keys().ReadsKeyboards());
  EXPECT_EQ(copy.Notices().Text(), kKeysRefusedNotice);
}

// A second copy in the same session would replay the clicks a second time
// on every key: it reads no key at all, and says nothing, as on X11.
TEST_F(WaylandKeysTest, OnlyOneCopyPerSessionReadsKeys) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("BindShortcuts"), StandInPortal::kNever);
  auto first = std::make_unique<ProgramCopy>(Places());
  ASSERT_TRUE(Asked("bind"));
  ASSERT_TRUE(first->Keys().ReadsKeyboards());

  ProgramCopy second(Places());
  second.Settle();
  EXPECT_FALSE(second.Keys().ReadsKeyboards());
  EXPECT_EQ(second.Notices().Text(), "");
  // Its calls would come in before this question on the same connection.
  EXPECT_EQ(stand_in_.Received()["create_session"].toArray().size(), 1) << "nor asks the desktop";

  first.reset();
  ProgramCopy third(Places());
  ASSERT_TRUE(Asked("create_session", 2)) << "the keys are free once the first copy ends";
  EXPECT_TRUE(QTest::qWaitFor([&] { return third.Keys().ReadsKeyboards(); }, kPatienceMs));
}

TEST_F(WaylandKeysTest, NoKeyboardIsOpenWhileTheSessionIsNotTheActiveOne) {
  struct Case {
    const char* what;
    StandInPortal::Kind kind;
    bool reads_when_active;
  };
  for (const Case& c : {Case{"the keyboards are the way", StandInPortal::Kind::Nothing, true},
                        Case{"the portal bound the keys", StandInPortal::Kind::Portal, false}}) {
    SCOPED_TRACE(c.what);
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(c.kind));
    SessionFlag session;
    WaylandKeysPlaces places{stand_in.Bus(), folder_ / "input", folder_ / "keys.lock"};
    places.session = &session;
    ProgramCopy copy(std::move(places));
    if (c.reads_when_active) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return copy.Keys().ReadsKeyboards(); }, kPatienceMs));
    } else {
      // The keyboards stand in from the request on, until the binding.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !stand_in.Received()["bind"].toArray().isEmpty(); },
                                  kPatienceMs));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Keys().ReadsKeyboards(); }, kPatienceMs));
    }
    session.active = false;
    copy.Keys().SessionChanged();
    EXPECT_FALSE(copy.Keys().ReadsKeyboards());
    session.active = true;
    copy.Keys().SessionChanged();
    EXPECT_EQ(copy.Keys().ReadsKeyboards(), c.reads_when_active);
  }
}

// A switch the loop has not heard of yet (a tick holds it): the read before
// the next tick asks the session's owner itself and closes the keyboards
// unread; once back in front, they open again.
TEST_F(WaylandKeysTest, TheReadBeforeATickClosesTheKeyboardsOfASessionNotInFront) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Nothing));
  SessionFlag session;
  WaylandKeysPlaces places = Places();
  places.session = &session;
  ProgramCopy copy(std::move(places));
  ASSERT_TRUE(QTest::qWaitFor([&] { return copy.Keys().ReadsKeyboards(); }, kPatienceMs));

  session.active = false;
  copy.Keys().Read();
  EXPECT_FALSE(copy.Keys().ReadsKeyboards()) << "read while another session is in front";
  session.active = true;
  copy.Keys().SessionChanged();
  EXPECT_TRUE(copy.Keys().ReadsKeyboards()) << "back in front after a switch away and back";
}

// A key whose handler opens a message box, and while its loop runs the
// portal the key came from goes (the desktop closes the session; the
// keyboards take over and the portal object is dropped). The box closes,
// later keys still come, and the sanitizer sees nothing freed in use.
TEST_F(WaylandKeysTest, AKeyThatOpensABoxWhileItsRouteChangesLeavesNothingDangling) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  ProgramCopy copy(Places());
  ASSERT_TRUE(Asked("bind"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Keys().ReadsKeyboards(); }, kPatienceMs));
  const QString session = stand_in_.SessionPath(QStringLiteral("vardelin"));
  bool box_saw_the_change = false;
  copy.OnKey([&](std::uint16_t) {
    if (copy.Delivered().size() > 1) {
      return;
    }
    stand_in_.CloseSession(session);
    QEventLoop box;
    QTimer::singleShot(kPatienceMs, &box, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
      // The portal is dropped from a task of the loop after it failed.
      if (copy.Keys().ReadsKeyboards()) {
        QTimer::singleShot(50, &box, &QEventLoop::quit);
        box_saw_the_change = true;
        poll.stop();
      }
    });
    poll.start(10);
    box.exec();
  });
  stand_in_.Activate(session, kF8);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Delivered().empty(); }, kPatienceMs));
  EXPECT_TRUE(box_saw_the_change);
  EXPECT_EQ(copy.Delivered(), Ids{copy.IdOf(kSlotF8)});
}

// A portal that starts after the program (KDE's, seconds after login), or
// restarts: the keyboards serve meanwhile, and the portal takes over once it
// has bound the keys, the program named to it first.
TEST_F(WaylandKeysTest, APortalThatComesOnlyLaterTakesOverTheKeys) {
  struct Case {
    const char* what;
    StandInPortal::Kind at_start;
  };
  for (const Case& c : {Case{"not there at start", StandInPortal::Kind::Nothing},
                        Case{"there without the shortcuts", StandInPortal::Kind::NameOnly},
                        Case{"bound, then gone and back", StandInPortal::Kind::Portal}}) {
    SCOPED_TRACE(c.what);
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(c.at_start));
    ProgramCopy copy({stand_in.Bus(), folder_ / "input", folder_ / "keys.lock"});
    if (c.at_start == StandInPortal::Kind::Portal) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !stand_in.Received()["bind"].toArray().isEmpty(); },
                                  kPatienceMs));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Keys().ReadsKeyboards(); }, kPatienceMs));
    }
    stand_in.Leave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy.Keys().ReadsKeyboards(); }, kPatienceMs));
    EXPECT_EQ(copy.Notices().Text(), kNoHotKeysNotice);

    ASSERT_TRUE(stand_in.Arrive(StandInPortal::Kind::Registry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Keys().ReadsKeyboards(); }, kPatienceMs));
    EXPECT_EQ(copy.Notices().Text(), "");
    const QJsonArray calls = stand_in.Received()["calls"].toArray();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first().toString(), "Register") << "named before it is asked";
    stand_in.Activate(stand_in.SessionPath(QStringLiteral("vardelin")), kF9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.Delivered().empty(); }, kPatienceMs));
    EXPECT_EQ(copy.Delivered(), Ids{copy.IdOf(kSlotF9)});
  }
}

TEST_F(WaylandKeysTest, ARefusalStandsWhenThePortalComesBack) {
  ASSERT_TRUE(stand_in_.Start(StandInPortal::Kind::Portal));
  stand_in_.Answer(QStringLiteral("CreateSession"), 1);
  PortalRegistry registry(stand_in_.Bus(), kProgramAppId);
  WaylandKeysPlaces places = Places();
  places.registry = &registry;
  ProgramCopy copy(std::move(places));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return copy.Notices().Stands(kKeysRefusedNotice); }, kPatienceMs));

  stand_in_.Leave();
  bool arrived = false;
  // Told after the keys, which subscribed first.
  registry.OnArrival(&registry, [&arrived] { arrived = true; });
  ASSERT_TRUE(stand_in_.Arrive(StandInPortal::Kind::Portal));
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived; }, kPatienceMs));
  // Anything the keys sent on the arrival is in by now. Were they to ask
  // whether the shortcuts are offered, the session would follow that answer.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QJsonArray calls = stand_in_.Received()["calls"].toArray();
        return calls.isEmpty() || calls.contains("CreateSession");
      },
      kPatienceMs));
  copy.Settle();
  EXPECT_EQ(stand_in_.Received()["create_session"].toArray().size(), 0);
  EXPECT_FALSE(copy.Keys().ReadsKeyboards());
  EXPECT_EQ(copy.Notices().Text(), kKeysRefusedNotice);
}

// The desktop learns who asks from the app id: a program started from a
// terminal names itself where the portal lets it, before anything else, and
// waits for the answer.
TEST_F(WaylandKeysTest, TheProgramIsNamedToThePortalBeforeItAsksForTheKeys) {
  struct Case {
    const char* what;
    StandInPortal::Kind kind;
    bool late;
    bool named;
  };
  const Case cases[] = {
      {"a portal with the registry", StandInPortal::Kind::Registry, false, true},
      {"one whose registry answers late", StandInPortal::Kind::Registry, true, true},
      {"an older portal", StandInPortal::Kind::Portal, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInPortal stand_in;
    ASSERT_TRUE(stand_in.Start(c.kind));
    if (c.late) {
      stand_in.Answer(QStringLiteral("Register"), StandInPortal::kHang);
    }
    PortalRegistry registry(stand_in.Bus(), kProgramAppId);
    ProgramCopy copy({stand_in.Bus(), folder_ / "input", folder_ / "keys.lock",
                      PortalShortcuts::kDefaultPatience, nullptr, &registry});
    if (c.late) {
      copy.Settle();
      EXPECT_EQ(stand_in.Received()["calls"].toArray(), QJsonArray{"Register"})
          << "nothing else is asked before the answer";
      stand_in.Release(0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stand_in.Received()["bind"].toArray().isEmpty(); },
                                kPatienceMs))
        << "the keys are asked for, named or not";
    const QJsonObject received = stand_in.Received();
    const QJsonArray calls = received["calls"].toArray();
    EXPECT_EQ(calls.first().toString() == "Register", c.named);
    EXPECT_EQ(std::ranges::count(calls, QJsonValue("Register")), c.named ? 1 : 0);
    if (c.named) {
      EXPECT_EQ(received["register"].toArray().first().toArray().first().toString(), kProgramAppId);
    }
  }
}

}  // namespace
