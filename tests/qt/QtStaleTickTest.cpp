// A hot key read at the start of a timer's callback (the X keys Xlib already
// holds) is handled before the tick, as on Windows, and a tick the key made
// stale does not run. The keys come through a stand-in key reader; the runner
// replays one entry, a move the recording desktop logs.
#include "QtFormFixture.h"
#include "outreach/Unit_CreateSoftLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The atoms the recording hot keys hand out, in the order the form registers.
constexpr std::uint16_t kF8 = 0xC000, kF9 = 0xC001, kCtrlS = 0xC002;

QMessageBox* OpenBox() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

// The runner started with F8 at a 20 ms period and the tracker held with
// Ctrl+S, so the runner's timer is the only one left. The stand-in reader
// hands the keys over at its first read and logs, at every read, the replays
// since the read before: each tick has a read of its own just before it.
class StaleTickFixture : public QtFormFixture {
 public:
  explicit StaleTickFixture(std::vector<std::uint16_t> keys) : keys_(std::move(keys)) {
    form->ListBoxXY.Add("5|5|movemouse");
    form->EditClickTime.SetText("20");
    backend.DeliverHotKey(kCtrlS);
    backend.DeliverHotKey(kF8);
    backend.SetInputDrain([this] { Read(); });
    // A fault must fail the test, not hang it.
    QTimer::singleShot(10000, &loop_, [this] {
      ADD_FAILURE() << "timed out";
      if (QMessageBox* box = OpenBox()) {
        box->reject();
      }
      loop_.quit();
    });
  }

  // Runs Qt's loop until Stop; what is left after the last read goes in the log.
  void Run() {
    loop_.exec();
    per_read_.push_back(Replays() - replays_at_read_);
  }
  // Ends the loop once the callback running now has returned.
  void Stop() { QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection); }

  int Replays() const {
    return static_cast<int>(std::ranges::count(world.desktop.Calls(), RecordingDesktop::Kind::Move,
                                               &RecordingDesktop::Call::kind));
  }
  // Replays between a read and the next; the first entry is the replays before the keys.
  const std::vector<int>& ReplaysPerRead() const { return per_read_; }

  // Runs at every read after the keys were handed over (a box they opened
  // may still be open), with the replays since the keys went in.
  std::function<void(int)> after_keys;

 private:
  void Read() {
    per_read_.push_back(Replays() - replays_at_read_);
    replays_at_read_ = Replays();
    if (keys_read_) {
      if (after_keys) {
        after_keys(Replays() - replays_at_keys_);
      }
      return;
    }
    keys_read_ = true;
    replays_at_keys_ = Replays();
    for (const std::uint16_t key : keys_) {
      backend.DeliverHotKey(key);  // a box a key opens is open in here
    }
    Stop();
  }

  std::vector<std::uint16_t> keys_;
  QEventLoop loop_;
  std::vector<int> per_read_;
  int replays_at_read_ = 0;
  int replays_at_keys_ = 0;
  bool keys_read_ = false;
};

TEST(QtStaleTick, AKeyThatRestartsOrStopsTheRunnerTakesItsPendingTick) {
  struct Case {
    const char* what;
    const char* period;  // in the field when the keys are read
    std::vector<std::uint16_t> keys;
  } const cases[] = {
      // The new period is far beyond the test: no tick is due after the key.
      {"F8 with a new period restarts the runner", "60000", {kF8}},
      {"F9 stops the runner", "20", {kF9}},
      {"F9 then F8 stop it and start it again", "60000", {kF9, kF8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StaleTickFixture fixture(c.keys);
    fixture.form->EditClickTime.SetText(c.period);
    fixture.Run();
    EXPECT_EQ(fixture.ReplaysPerRead(), (std::vector<int>{0, 0}))
        << "no replay before the keys, nor after them";
  }
}

TEST(QtStaleTick, ATickDeliveredInsideABoxTheKeyOpenedDoesNotRunAgainAfterIt) {
  // F8 with a new period restarts the runner, then its site shortcut fails
  // and a box says so; the restarted runner ticks under the box.
  StaleTickFixture fixture({kF8});
  fixture.world.shell.saves_fail = true;
  fixture.form->EditClickTime.SetText("30");
  std::string box_text;
  fixture.after_keys = [&](int replays) {
    // Closed once the runner has replayed under it: the box's loop ends when
    // this callback has returned, then the callback that opened it goes on.
    if (QMessageBox* box = OpenBox(); box != nullptr && replays > 0) {
      box_text = box->text().toStdString();
      box->defaultButton()->click();
    }
  };
  fixture.Run();
  EXPECT_EQ(box_text, kShortcutFailed);
  const std::vector<int>& replays = fixture.ReplaysPerRead();
  ASSERT_GE(replays.size(), 3u) << "the runner replayed under the box";
  EXPECT_LE(std::ranges::max(replays), 1) << "a replay without a read of its own";
}

}  // namespace
