#include "program/qt/EvdevHotKeyPump.h"

#include "program/qt/PostToLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QTest>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::uint16_t>;

// Keyboards that are pipes: a byte on a pipe stands for the next chord queued
// for it, so the pump waits on real descriptors.
class PipeKeyboards : public ChordSource {
 public:
  ~PipeKeyboards() override {
    while (!pipes_.empty()) {
      Unplug(pipes_.begin()->first);
    }
  }

  int Plug() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const int keyboard = next_++;
    pipes_[keyboard] = {ends[0], ends[1], {}};
    return keyboard;
  }
  void Unplug(int keyboard) {
    close(pipes_.at(keyboard).read);
    close(pipes_.at(keyboard).write);
    pipes_.erase(keyboard);
  }
  void Press(int keyboard, Chord chord) {
    pipes_.at(keyboard).chords.push_back(chord);
    EXPECT_EQ(write(pipes_.at(keyboard).write, "k", 1), 1);
  }
  // Done inside the next read, as a keyboard comes or goes while keys are read.
  void DuringNextRead(std::function<void()> change) { change_ = std::move(change); }

  std::vector<int> Fds() const override {
    std::vector<int> fds;
    for (const auto& [keyboard, pipe] : pipes_) {
      fds.push_back(pipe.read);
    }
    return fds;
  }
  std::vector<Chord> Read() override {
    ++reads_;
    std::vector<Chord> chords;
    for (auto& [keyboard, pipe] : pipes_) {
      for (; !pipe.chords.empty(); pipe.chords.pop_front()) {
        char byte = 0;
        EXPECT_EQ(read(pipe.read, &byte, 1), 1);
        chords.push_back(pipe.chords.front());
      }
    }
    if (change_) {
      std::exchange(change_, nullptr)();
    }
    return chords;
  }
  void Close() override {
    closed_ = true;
    while (!pipes_.empty()) {
      Unplug(pipes_.begin()->first);
    }
  }
  bool Closed() const override { return closed_; }
  int Reads() const { return reads_; }

 private:
  struct Pipe {
    int read;
    int write;
    std::deque<Chord> chords;
  };
  std::map<int, Pipe> pipes_;
  int next_ = 0;
  std::function<void()> change_;
  bool closed_ = false;
  int reads_ = 0;
};

// The session's owner, as the test has it.
struct SessionFlag : ActiveSession {
  bool Active() override { return active; }
  std::uint64_t Departures() const override { return departures; }
  void Leave() {
    active = false;
    ++departures;
  }
  bool active = true;
  std::uint64_t departures = 0;
};

class EvdevHotKeyPumpTest : public ::testing::Test {
 protected:
  EvdevHotKeyPumpTest() {
    f8_ = keys_.NewAtom("1");
    f9_ = keys_.NewAtom("2");
    ctrl_s_ = keys_.NewAtom("11");
    keys_.Register(f8_, 0, kVirtualKeyF8);
    keys_.Register(f9_, 0, kVirtualKeyF9);
    keys_.Register(ctrl_s_, kModControl, kVirtualKeyS);
    warnings_.clear();
    previous_handler_ =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type != QtDebugMsg && type != QtInfoMsg) {
            warnings_.push_back(text.toStdString());
          }
        });
  }
  // Qt complains of a notifier left on a closed descriptor (and disables it).
  ~EvdevHotKeyPumpTest() override {
    qInstallMessageHandler(previous_handler_);
    EXPECT_EQ(warnings_, std::vector<std::string>{});
  }

  bool WaitForDelivered(std::size_t count) {
    return QTest::qWaitFor([&] { return delivered_.size() >= count; }, 10000);
  }

  int argc_ = 1;
  char name_[11] = "evdev_test";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication application_{argc_, argv_};
  ChordHotKeys keys_;
  std::uint16_t f8_ = 0;
  std::uint16_t f9_ = 0;
  std::uint16_t ctrl_s_ = 0;
  PipeKeyboards keyboards_;
  Ids delivered_;
  // What each key does once it is handed on; by default nothing more.
  std::function<void(std::uint16_t)> handler_;
  KeyInbox inbox_{PostToLoop, [this](std::uint16_t id) {
                    delivered_.push_back(id);
                    if (handler_) {
                      handler_(id);
                    }
                  }};
  static inline std::vector<std::string> warnings_;
  QtMessageHandler previous_handler_ = nullptr;
};

TEST_F(EvdevHotKeyPumpTest, TheLoopHandsOnTheIdsOfRegisteredChordsOnly) {
  const int keyboard = keyboards_.Plug();
  EvdevHotKeyPump pump(keyboards_, keys_, inbox_);
  keyboards_.Press(keyboard, {0, kVirtualKeyF8});
  keyboards_.Press(keyboard, {kModShift, kVirtualKeyF8});
  keyboards_.Press(keyboard, {kModControl, kVirtualKeyS});
  ASSERT_TRUE(WaitForDelivered(2));
  EXPECT_EQ(delivered_, (Ids{f8_, ctrl_s_}));
}

// The form's input drain reads before a tick, with no loop turning, and then
// hands on from the inbox: a read alone runs no handler.
TEST_F(EvdevHotKeyPumpTest, AReadOnlyFillsTheInbox) {
  const int keyboard = keyboards_.Plug();
  EvdevHotKeyPump pump(keyboards_, keys_, inbox_);
  keyboards_.Press(keyboard, {kModControl, kVirtualKeyS});
  pump.Read();
  EXPECT_EQ(delivered_, Ids{}) << "handed on from inside the read";
  inbox_.HandOn();
  EXPECT_EQ(delivered_, Ids{ctrl_s_});
  pump.Read();
  inbox_.HandOn();
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered_, Ids{ctrl_s_}) << "nothing twice";
}

// A handler that shows a message box runs a loop that reads the keys again,
// and the keys go on working while the box is open: the keys read before the
// box are handed on first, then those pressed while it is open, each once.
TEST_F(EvdevHotKeyPumpTest, ABoxOpenedByAKeyKeepsTheKeysInTheirOrder) {
  const int keyboard = keyboards_.Plug();
  EvdevHotKeyPump pump(keyboards_, keys_, inbox_);
  Ids while_box_open;
  handler_ = [&](std::uint16_t id) {
    if (id == f8_ && delivered_.size() == 1) {
      keyboards_.Press(keyboard, {0, kVirtualKeyF9});
      pump.Read();
      inbox_.HandOn();
      while_box_open = delivered_;
    }
  };
  keyboards_.Press(keyboard, {0, kVirtualKeyF8});
  keyboards_.Press(keyboard, {kModControl, kVirtualKeyS});
  pump.Read();
  inbox_.HandOn();
  EXPECT_EQ(while_box_open, (Ids{f8_, ctrl_s_, f9_}));
  EXPECT_EQ(delivered_, (Ids{f8_, ctrl_s_, f9_}));
}

// A key's handler may close the route its key came from: a box's loop sees
// the session switch, or the desktop answer its dialog. The keys read with it
// still go, and nothing returns into the pump that is gone (the sanitizer
// watches), whether the key came by the loop or by the read before a tick.
TEST_F(EvdevHotKeyPumpTest, AHandlerThatClosesTheRouteLeavesNothingDangling) {
  for (const bool by_the_loop : {true, false}) {
    SCOPED_TRACE(by_the_loop ? "read by the loop" : "read before a tick");
    delivered_.clear();
    const int keyboard = keyboards_.Plug();
    auto pump = std::make_unique<EvdevHotKeyPump>(keyboards_, keys_, inbox_);
    handler_ = [&](std::uint16_t) { pump.reset(); };
    keyboards_.Press(keyboard, {0, kVirtualKeyF8});
    keyboards_.Press(keyboard, {kModControl, kVirtualKeyS});
    if (by_the_loop) {
      ASSERT_TRUE(WaitForDelivered(2));
    } else {
      pump->Read();
      inbox_.HandOn();
    }
    EXPECT_EQ(pump, nullptr);
    EXPECT_EQ(delivered_, (Ids{f8_, ctrl_s_}));
    handler_ = {};
    keyboards_.Unplug(keyboard);
  }
}

// Once another session is in front at the seat, what is typed is theirs:
// the next read, by the loop or before a tick, closes the keyboards unread,
// before the loop has heard of the switch; so it does when our session is
// back in front by then, as the keys waiting may be the other one's.
TEST_F(EvdevHotKeyPumpTest, ASessionNotInFrontHasTheKeyboardsClosedUnread) {
  for (const bool by_the_loop : {true, false}) {
    for (const bool back_in_front : {false, true}) {
      SCOPED_TRACE(testing::Message() << (by_the_loop ? "read by the loop" : "read before a tick")
                                      << (back_in_front ? ", back in front" : ", still away"));
      PipeKeyboards keyboards;
      const int keyboard = keyboards.Plug();
      SessionFlag session;
      EvdevHotKeyPump pump(keyboards, keys_, inbox_, &session);
      keyboards.Press(keyboard, {0, kVirtualKeyF8});
      pump.Read();
      inbox_.HandOn();
      ASSERT_EQ(delivered_, Ids{f8_});

      session.Leave();
      keyboards.Press(keyboard, {0, kVirtualKeyF9});
      session.active = back_in_front;
      const int reads = keyboards.Reads();
      if (by_the_loop) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyboards.Closed(); }, 10000));
      } else {
        pump.Read();
      }
      inbox_.HandOn();
      QCoreApplication::processEvents();
      EXPECT_TRUE(keyboards.Closed());
      EXPECT_EQ(keyboards.Reads(), reads) << "read after the switch";
      EXPECT_EQ(delivered_, Ids{f8_}) << "the other session's F9 was acted on";
      delivered_.clear();
    }
  }
}

// A keyboard plugged in while keys are read is waited on from then on; one
// unplugged is no longer, even when the next one gets its descriptor's number.
TEST_F(EvdevHotKeyPumpTest, KeyboardsThatComeAndGoAreFollowed) {
  const int first = keyboards_.Plug();
  EvdevHotKeyPump pump(keyboards_, keys_, inbox_);
  int second = -1;
  keyboards_.DuringNextRead([&] {
    second = keyboards_.Plug();
    keyboards_.Unplug(first);
  });
  keyboards_.Press(first, {0, kVirtualKeyF8});
  ASSERT_TRUE(WaitForDelivered(1));
  ASSERT_GE(second, 0);

  keyboards_.Press(second, {kModControl, kVirtualKeyS});
  ASSERT_TRUE(WaitForDelivered(2)) << "the keyboard plugged in later";

  int third = -1;
  keyboards_.DuringNextRead([&] {
    keyboards_.Unplug(second);
    third = keyboards_.Plug();
  });
  keyboards_.Press(second, {0, kVirtualKeyF8});
  ASSERT_TRUE(WaitForDelivered(3));
  keyboards_.Press(third, {0, kVirtualKeyF8});
  ASSERT_TRUE(WaitForDelivered(4)) << "a keyboard on a reused descriptor number";
  EXPECT_EQ(delivered_, (Ids{f8_, ctrl_s_, f8_, f8_}));
}

}  // namespace
