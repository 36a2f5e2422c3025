#include "FakePointers.h"
#include "StandInEis.h"
#include "StandInRemoteDesktop.h"
#include "TestFolder.h"
#include "desktop/ei/EiClickRoute.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = StandInRemoteDesktop::Kind;
using Log = std::vector<std::string>;
using Route = WaylandDesktopInput::Route;
using namespace std::chrono_literals;

constexpr int kPatienceMs = 30000;
constexpr DesktopBox kOneScreen{0, 0, 1280, 800};

// The program's side (the desktop with its uinput factory observed, the
// route, the notices) against a stand-in portal and a stand-in EIS. Each
// start makes a new route, as a new start of the program does; the token
// file stays.
class EiClickRouteTest : public testing::Test {
 protected:
  EiClickRouteTest()
      : token_file_((FreshTestFolder("ei-route") / "vardelin" / "remote-desktop-token").string()) {}

  void SetUp() override {
    notices_.Listen([this](const std::string& text) { shown_.push_back(text); });
  }

  bool StartPortal(Kind kind) { return portal_.Start(kind); }

  void StartProgram(std::chrono::milliseconds patience = 30s) {
    route_.reset();
    desktop_ = std::make_unique<WaylandDesktopInput>(
        kOneScreen, notices_,
        [](std::function<void()> task) {
          QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        },
        uinput_.Factory(), Route::Undecided, &session_);
    route_ =
        std::make_unique<EiClickRoute>(*desktop_, notices_, portal_.ClientBus(),
                                       RemoteDesktopToken(token_file_), PortalGate(), patience);
  }

  bool AwaitRoute(Route route) {
    return QTest::qWaitFor([&] { return desktop_->CurrentRoute() == route; }, kPatienceMs);
  }
  bool AwaitNotice(const char* text) {
    return QTest::qWaitFor([&] { return notices_.Stands(text); }, kPatienceMs);
  }

  StandInEis eis_{{{0, 0, 1280, 800}}};
  StandInRemoteDesktop portal_{[this] { return eis_.AddClient(); }};
  FakePointers uinput_;
  // The session's owner, as the test has it.
  struct SessionFlag : ActiveSession {
    bool Active() override { return active; }
    bool active = true;
  } session_;
  NoticeBoard notices_;
  std::vector<std::string> shown_;
  std::string token_file_;
  std::unique_ptr<WaylandDesktopInput> desktop_;
  std::unique_ptr<EiClickRoute> route_;
};

TEST_F(EiClickRouteTest, TheFirstStartAsksAndKeepsTheTokenTheSecondPassesIt) {
  ASSERT_TRUE(StartPortal(Kind::Portal));
  portal_.Answer("Start", StandInRemoteDesktop::kNever);  // the dialog stays open
  portal_.StartGives({{"devices", uint{2}}, {"restore_token", "token-1"}});
  StartProgram();
  ASSERT_TRUE(AwaitNotice(kClicksAskedNotice)) << "the status bar says the desktop asks";
  EXPECT_EQ(desktop_->CurrentRoute(), Route::Undecided);
  desktop_->MoveCursor({1, 2});  // while asking: goes nowhere, and does not wait
  EXPECT_EQ(portal_.SelectOptions().value("types").toUInt(), 2u) << "a pointer only";
  EXPECT_EQ(portal_.SelectOptions().value("persist_mode").toUInt(), 2u);

  portal_.Release(0);  // the user allowed it
  ASSERT_TRUE(AwaitRoute(Route::Desktop));
  EXPECT_FALSE(notices_.Stands(kClicksAskedNotice)) << "withdrawn once answered";
  desktop_->MoveCursor({100, 200});
  desktop_->SendButton(MouseButton::LeftDown);
  desktop_->SendButton(MouseButton::LeftUp);
  desktop_->Wait(0);  // the wait after a click starts once the desktop has it
  EXPECT_EQ(eis_.TakeLog(), (Log{"start", "move 100,200", "frame", "button 272 down", "frame",
                                 "button 272 up", "frame"}));
  EXPECT_TRUE(uinput_.Log().empty()) << "no uinput device beside the desktop's pointer";

  std::ifstream kept(token_file_);
  std::string token;
  kept >> token;
  EXPECT_EQ(token, "token-1");
  struct stat status {};
  ASSERT_EQ(stat(token_file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // The next start: the desktop answers at once, and no dialog is said.
  portal_.Answer("Start", 0);
  StartProgram();
  ASSERT_TRUE(AwaitRoute(Route::Desktop));
  EXPECT_EQ(portal_.Calls().filter("SelectDevices").value(1),
            "SelectDevices restore_token=token-1");
  EXPECT_EQ(std::count(shown_.begin(), shown_.end(), kClicksAskedNotice), 1);
}

// A refusal stays a refusal: no uinput device behind the user's back.
TEST_F(EiClickRouteTest, ARefusalIsSaidAndNoUinputDeviceIsMade) {
  const struct {
    const char* what;
    int code;
    QVariantMap results;
  } rows[] = {
      {"cancelled in the dialog", 1, {}},
      {"shared, without the pointer", 0, {{"devices", uint{1}}}},
  };
  ASSERT_TRUE(StartPortal(Kind::Portal));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    portal_.Answer("Start", row.code);
    portal_.StartGives(row.results);
    notices_.Withdraw(kClicksRefusedNotice);
    StartProgram();
    ASSERT_TRUE(AwaitRoute(Route::Nowhere));
    EXPECT_TRUE(notices_.Stands(kClicksRefusedNotice));
    desktop_->MoveCursor({1, 2});
    EXPECT_FALSE(desktop_->HasPointer());
    EXPECT_TRUE(uinput_.Log().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal_.Calls().endsWith("Close"); }, kPatienceMs))
        << "the session is closed";
  }
}

// Where the desktop has no such portal, uinput serves as before, silently.
TEST_F(EiClickRouteTest, WithoutTheDesktopsPointerUinputServes) {
  const struct {
    const char* what;
    Kind kind;
  } rows[] = {
      {"nobody owns the portal's name", Kind::Nothing},
      {"a portal without RemoteDesktop", Kind::Interface},
      {"a portal too old to hand out a socket", Kind::Version1},
      {"a portal without ConnectToEIS", Kind::NoEis},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    StandInRemoteDesktop portal([] { return -1; });
    ASSERT_TRUE(portal.Start(row.kind));
    FakePointers uinput;
    NoticeBoard notices;
    WaylandDesktopInput desktop(
        kOneScreen, notices,
        [](std::function<void()> task) {
          QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        },
        uinput.Factory(), Route::Undecided);
    const EiClickRoute route(desktop, notices, portal.ClientBus(), RemoteDesktopToken(token_file_));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return desktop.CurrentRoute() == Route::Uinput; }, kPatienceMs));
    ASSERT_TRUE(uinput.WaitFor("made 1280x800"));
    EXPECT_EQ(notices.Text(), "");
  }
}

// A portal that says nothing never holds up the window; after the bound it
// counts as failed, is said, and uinput serves.
TEST_F(EiClickRouteTest, ACallNotAnsweredWithinTheBoundFailsToUinput) {
  const char* const methods[] = {"CreateSession", "SelectDevices", "Start"};
  ASSERT_TRUE(StartPortal(Kind::Portal));
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    portal_.Answer("CreateSession", 0);
    portal_.Answer("SelectDevices", 0);
    portal_.Answer("Start", 0);
    portal_.Answer(method, StandInRemoteDesktop::kHang);
    notices_.Withdraw(kClicksFailedNotice);
    StartProgram(300ms);
    desktop_->MoveCursor({1, 2});  // returns at once: nothing is in the making
    EXPECT_EQ(desktop_->CurrentRoute(), Route::Undecided);
    ASSERT_TRUE(AwaitRoute(Route::Uinput));
    EXPECT_TRUE(notices_.Stands(kClicksFailedNotice));
    EXPECT_FALSE(notices_.Stands(kClicksAskedNotice));
  }
}

TEST_F(EiClickRouteTest, ADesktopErrorIsSaidAndUinputServes) {
  ASSERT_TRUE(StartPortal(Kind::Portal));
  portal_.Answer("Start", 2);
  StartProgram();
  ASSERT_TRUE(AwaitRoute(Route::Uinput));
  EXPECT_TRUE(notices_.Stands(kClicksFailedNotice));
  ASSERT_TRUE(uinput_.WaitFor("made 1280x800"));
}

// The user allowed the desktop's pointer, but it does not come: the desktop
// offers its own pointer, so no uinput device is made behind it.
TEST_F(EiClickRouteTest, ADesktopPointerFailingAsItConnectsLeavesNoClicksAndSaysSo) {
  const struct {
    const char* what;
    bool socket_closed;
  } rows[] = {
      {"the desktop ends the connection before the pointer comes", true},
      {"the pointer does not come within the bound", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    StandInRemoteDesktop portal([this, &row] {
      if (!row.socket_closed) {
        eis_.Hold();
        return eis_.AddClient();
      }
      int ends[2] = {-1, -1};
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
      close(ends[1]);
      return ends[0];
    });
    ASSERT_TRUE(portal.Start(Kind::Portal));
    FakePointers uinput;
    NoticeBoard notices;
    WaylandDesktopInput desktop(
        kOneScreen, notices,
        [](std::function<void()> task) {
          QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        },
        uinput.Factory(), Route::Undecided);
    const EiClickRoute route(desktop, notices, portal.ClientBus(), RemoteDesktopToken(token_file_),
                             PortalGate(), 500ms);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return desktop.CurrentRoute() == Route::Nowhere; }, kPatienceMs));
    EXPECT_EQ(notices.Text(), kClicksNotConnectedNotice);
    desktop.MoveCursor({1, 2});
    EXPECT_TRUE(uinput.Log().empty()) << "no uinput device";
    eis_.Resume();
  }
}

// The desktop's dialog has no bound, but a portal that leaves the bus while
// it is open answers no more: the route is decided, and said.
TEST_F(EiClickRouteTest, APortalLeavingWhileItsDialogIsOpenFailsTheRoute) {
  ASSERT_TRUE(StartPortal(Kind::Portal));
  portal_.Answer("Start", StandInRemoteDesktop::kNever);
  StartProgram();
  ASSERT_TRUE(AwaitNotice(kClicksAskedNotice));
  portal_.Leave();
  ASSERT_TRUE(AwaitRoute(Route::Uinput));
  EXPECT_TRUE(notices_.Stands(kClicksFailedNotice));
  EXPECT_FALSE(notices_.Stands(kClicksAskedNotice));
}

// The user stopped it in the desktop: said, and no uinput instead.
TEST_F(EiClickRouteTest, AConnectionTheDesktopEndsIsSaidAndNotReplaced) {
  ASSERT_TRUE(StartPortal(Kind::Portal));
  StartProgram();
  ASSERT_TRUE(AwaitRoute(Route::Desktop));
  eis_.Disconnect();
  ASSERT_TRUE(AwaitRoute(Route::Nowhere));
  EXPECT_TRUE(notices_.Stands(kClicksLostNotice));
  desktop_->MoveCursor({1, 2});
  EXPECT_TRUE(uinput_.Log().empty());
}

// While our session is not in front, the desktop's pointer is not written.
// Back in front, the cursor may have been moved meanwhile: a button goes only
// where a move went since.
TEST_F(EiClickRouteTest, AnInactiveSessionStopsTheDesktopsPointer) {
  ASSERT_TRUE(StartPortal(Kind::Portal));
  StartProgram();
  ASSERT_TRUE(AwaitRoute(Route::Desktop));
  ASSERT_TRUE(QTest::qWaitFor([&] { return eis_.Log() == Log{"start"}; }, kPatienceMs));
  desktop_->MoveCursor({1, 2});
  session_.active = false;
  desktop_->SessionChanged();
  desktop_->MoveCursor({5, 6});
  session_.active = true;
  desktop_->SessionChanged();
  desktop_->SendButton(MouseButton::LeftDown);
  desktop_->SendButton(MouseButton::LeftUp);
  desktop_->MoveCursor({7, 8});
  desktop_->SendButton(MouseButton::LeftDown);
  desktop_->SendButton(MouseButton::LeftUp);
  desktop_->Wait(0);
  EXPECT_EQ(eis_.Log(), (Log{"start", "move 1,2", "frame", "stop", "start", "move 7,8", "frame",
                             "button 272 down", "frame", "button 272 up", "frame"}));
}

// A click that a switch cuts in two still ends on the desktop's pointer, be
// the release written before the desktop is told of the switch (within the
// tick) or after: the user's mouse must not find the button held on return.
TEST_F(EiClickRouteTest, APressBeforeASwitchIsReleasedOnTheDesktopsPointer) {
  ASSERT_TRUE(StartPortal(Kind::Portal));
  StartProgram();
  ASSERT_TRUE(AwaitRoute(Route::Desktop));
  ASSERT_TRUE(QTest::qWaitFor([&] { return eis_.Log() == Log{"start"}; }, kPatienceMs));
  desktop_->MoveCursor({1, 2});
  desktop_->SendButton(MouseButton::LeftDown);
  session_.active = false;
  desktop_->SendButton(MouseButton::LeftUp);
  desktop_->SessionChanged();

  session_.active = true;
  desktop_->SessionChanged();
  desktop_->MoveCursor({3, 4});
  desktop_->SendButton(MouseButton::LeftDown);
  session_.active = false;
  desktop_->SessionChanged();
  desktop_->SendButton(MouseButton::LeftUp);
  desktop_->Wait(0);
  EXPECT_EQ(eis_.Log(), (Log{"start", "move 1,2", "frame", "button 272 down", "frame",
                             "button 272 up", "frame", "stop", "start", "move 3,4", "frame",
                             "button 272 down", "frame", "button 272 up", "frame", "stop"}));
}

}  // namespace
