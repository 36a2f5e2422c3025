// The kernel's keyboards made with uinput, read as an ordinary user reads
// them. Needs root and /dev/uinput: it runs in the test machine
// (guest-keyboards.sh), and skips elsewhere.
#include "desktop/evdev/EvdevKeyboards.h"

#include "KeymapText.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kF8 = 0x77;
constexpr std::uint32_t kF9 = 0x78;
constexpr std::uint32_t kS = 0x53;
constexpr std::uint32_t kA = 0x41;
constexpr uid_t kUser = 1000;

std::string Show(const std::vector<Chord>& chords) {
  std::string text;
  for (const auto& chord : chords) {
    text += "(" + std::to_string(chord.modifiers) + "," + std::to_string(chord.virtual_key) + ")";
  }
  return text;
}

// A device made through uinput; its node appears owned by root, mode 0600, as
// before udev has seen it.
class VirtualDevice {
 public:
  static std::unique_ptr<VirtualDevice> Keyboard() {
    return Make([](libevdev* device) {
      libevdev_enable_event_type(device, EV_KEY);
      for (unsigned int code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) {
        libevdev_enable_event_code(device, EV_KEY, code, nullptr);
      }
    });
  }
  // Like the program's own virtual pointer: absolute axes and buttons.
  static std::unique_ptr<VirtualDevice> Pointer() {
    return Make([](libevdev* device) {
      const input_absinfo axis{0, 0, 2559, 0, 0, 0};
      libevdev_enable_event_code(device, EV_ABS, ABS_X, &axis);
      libevdev_enable_event_code(device, EV_ABS, ABS_Y, &axis);
      libevdev_enable_event_code(device, EV_KEY, BTN_LEFT, nullptr);
      libevdev_enable_event_code(device, EV_KEY, BTN_RIGHT, nullptr);
    });
  }
  ~VirtualDevice() {
    libevdev_uinput_destroy(uinput_);
    libevdev_free(device_);
  }

  void Key(unsigned int code, int value) {
    ASSERT_EQ(libevdev_uinput_write_event(uinput_, EV_KEY, code, value), 0);
    ASSERT_EQ(libevdev_uinput_write_event(uinput_, EV_SYN, SYN_REPORT, 0), 0);
  }
  void Tap(unsigned int code) {
    Key(code, 1);
    Key(code, 0);
  }
  // What udev does for a user of the input group.
  void LetUsersRead() { ASSERT_EQ(chmod(Node().c_str(), 0644), 0); }
  std::string Node() const { return libevdev_uinput_get_devnode(uinput_); }

 private:
  static std::unique_ptr<VirtualDevice> Make(const std::function<void(libevdev*)>& codes) {
    auto made = std::make_unique<VirtualDevice>();
    made->device_ = libevdev_new();
    libevdev_set_name(made->device_, "vardelin test device");
    codes(made->device_);
    if (libevdev_uinput_create_from_device(made->device_, LIBEVDEV_UINPUT_OPEN_MANAGED,
                                           &made->uinput_) != 0) {
      return nullptr;
    }
    return made;
  }

  libevdev* device_ = nullptr;
  libevdev_uinput* uinput_ = nullptr;
};

// Opens and reads as an ordinary user (not in the input group) while it lives;
// root again after, to make devices and set their permissions.
class AsUser {
 public:
  AsUser() { EXPECT_EQ(seteuid(kUser), 0); }
  ~AsUser() { EXPECT_EQ(seteuid(0), 0); }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
};

class RealKeyboards : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0 || access("/dev/uinput", W_OK) != 0) {
      GTEST_SKIP() << "needs root and /dev/uinput (the test machine has them)";
    }
  }

  std::unique_ptr<VirtualDevice> ReadableKeyboard() {
    auto keyboard = VirtualDevice::Keyboard();
    EXPECT_TRUE(keyboard);
    keyboard->LetUsersRead();
    return keyboard;
  }

  // Reads as the user until the condition holds; the kernel queues events and
  // the folder's changes as they are written, so this rarely waits at all.
  bool ReadUntil(EvdevKeyboards& keyboards, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    AsUser user;
    for (;;) {
      const std::vector<Chord> read = keyboards.Read();
      chords_.insert(chords_.end(), read.begin(), read.end());
      if (done()) {
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::vector<pollfd> waiting;
      for (const int fd : keyboards.Fds()) {
        waiting.push_back({fd, POLLIN, 0});
      }
      poll(waiting.data(), waiting.size(), 100);
    }
  }
  bool ReadChords(EvdevKeyboards& keyboards, std::size_t count) {
    return ReadUntil(keyboards, [&] { return chords_.size() >= count; });
  }
  bool ReadUntilWatching(EvdevKeyboards& keyboards, std::size_t fds) {
    return ReadUntil(keyboards, [&] { return keyboards.Fds().size() == fds; });
  }

  std::unique_ptr<EvdevKeyboards> Open() {
    AsUser user;
    return std::make_unique<EvdevKeyboards>();
  }

  std::vector<Chord> chords_;
};

TEST_F(RealKeyboards, KeysFromTwoKeyboardsMakeChordsAndThePointerIsLeftAlone) {
  const auto first = ReadableKeyboard();
  const auto second = ReadableKeyboard();
  const auto pointer = VirtualDevice::Pointer();
  ASSERT_TRUE(pointer);
  pointer->LetUsersRead();
  const auto keyboards = Open();
  EXPECT_TRUE(keyboards->Any());
  // The two keyboards and the watch; the machine's own keyboards are root's.
  EXPECT_EQ(keyboards->Fds().size(), 3u) << "the pointer is no keyboard";

  first->Tap(KEY_F8);
  first->Key(KEY_F9, 1);
  first->Key(KEY_F9, 2);
  first->Key(KEY_F9, 0);
  first->Key(KEY_LEFTCTRL, 1);
  second->Tap(KEY_S);
  first->Key(KEY_LEFTCTRL, 0);
  second->Key(KEY_LEFTSHIFT, 1);
  first->Tap(KEY_F8);
  second->Key(KEY_LEFTSHIFT, 0);
  second->Key(KEY_RIGHTCTRL, 1);
  second->Tap(KEY_A);
  second->Key(KEY_RIGHTCTRL, 0);
  pointer->Key(BTN_LEFT, 1);
  first->Tap(KEY_S);
  ASSERT_TRUE(ReadChords(*keyboards, 7)) << Show(chords_);
  EXPECT_EQ(Show(chords_), Show({{0, kF8},
                                 {0, kF9},
                                 {0, kF9},
                                 {kModControl, kS},
                                 {kModShift, kF8},
                                 {kModControl, kA},
                                 {0, kS}}));
}

// The layout the desktop names, as the compositor's keymap gives it.
class FixedLayout : public KeyLayoutSource {
 public:
  explicit FixedLayout(std::shared_ptr<const KeyLayout> keys) : active_{std::move(keys), 0} {}
  ActiveLayout Active() override { return active_; }

 private:
  ActiveLayout active_;
};

// On a French board the key where the US board has Q is marked A: with Ctrl it
// is the stop key, and the key marked Q is not.
TEST_F(RealKeyboards, KeysFollowTheDesktopsLayout) {
  const auto keyboard = ReadableKeyboard();
  const auto keyboards = Open();
  const auto french = KeyLayout::FromText(KeymapTextOf("fr"));
  ASSERT_TRUE(french);
  FixedLayout layout(french);
  keyboards->FollowLayout(&layout);

  keyboard->Key(KEY_LEFTCTRL, 1);
  keyboard->Tap(KEY_Q);
  keyboard->Tap(KEY_A);
  keyboard->Key(KEY_LEFTCTRL, 0);
  ASSERT_TRUE(ReadChords(*keyboards, 2)) << Show(chords_);
  EXPECT_EQ(Show(chords_), Show({{kModControl, kA}, {kModControl, 'Q'}}));
}

// udev makes a new node readable a moment after it appears.
TEST_F(RealKeyboards, AKeyboardPluggedInLaterIsReadOnceItIsReadable) {
  const auto first = ReadableKeyboard();
  const auto keyboards = Open();
  ASSERT_EQ(keyboards->Fds().size(), 2u);

  const auto later = VirtualDevice::Keyboard();
  ASSERT_TRUE(later);
  ASSERT_TRUE(ReadUntil(*keyboards, [] { return true; }));
  EXPECT_EQ(keyboards->Fds().size(), 2u) << "not readable yet";
  later->LetUsersRead();
  ASSERT_TRUE(ReadUntilWatching(*keyboards, 3));

  later->Tap(KEY_F9);
  ASSERT_TRUE(ReadChords(*keyboards, 1));
  EXPECT_EQ(Show(chords_), Show({{0, kF9}}));
}

TEST_F(RealKeyboards, AnUnpluggedKeyboardIsDroppedWithTheModifiersItHeld) {
  const auto first = ReadableKeyboard();
  auto second = ReadableKeyboard();
  const auto keyboards = Open();
  ASSERT_EQ(keyboards->Fds().size(), 3u);
  second->Key(KEY_LEFTCTRL, 1);
  ASSERT_TRUE(ReadUntil(*keyboards, [] { return true; }));

  second.reset();
  ASSERT_TRUE(ReadUntilWatching(*keyboards, 2));
  first->Tap(KEY_S);
  ASSERT_TRUE(ReadChords(*keyboards, 1));
  EXPECT_EQ(Show(chords_), Show({{0, kS}})) << "Ctrl went with its keyboard";
}

// More events than the kernel's buffer holds: it drops them and says so.
// The state is learnt again, but a press that was dropped is not made up.
TEST_F(RealKeyboards, DroppedEventsAreResyncedWithoutInventingPresses) {
  const auto keyboard = ReadableKeyboard();
  const auto keyboards = Open();
  keyboard->Key(KEY_LEFTCTRL, 1);
  keyboard->Key(KEY_F9, 1);
  for (int i = 0; i < 2000; ++i) {
    keyboard->Tap(KEY_F8);
  }
  ASSERT_TRUE(ReadUntil(*keyboards, [] { return true; }));
  EXPECT_LT(chords_.size(), 2000u) << "the kernel dropped events";
  for (const auto& chord : chords_) {
    EXPECT_EQ(chord.virtual_key, kF8) << "F9's press was dropped, so it does not act";
  }

  chords_.clear();
  keyboard->Tap(KEY_S);
  ASSERT_TRUE(ReadChords(*keyboards, 1));
  EXPECT_EQ(Show(chords_), Show({{kModControl, kS}})) << "Ctrl, learnt again, is held";
}

}  // namespace
