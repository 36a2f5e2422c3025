#include "desktop/wayland/UinputPointer.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr char kDeviceName[] = "Vardelin virtual pointer";
// A compositor opens a new device within milliseconds of udev announcing it;
// past this bound the device is used anyway rather than never. The window's
// wait for a device in the making (kDeviceBound) allows for this and the
// settle below.
constexpr auto kOpenedBound = std::chrono::seconds(2);
constexpr auto kOpenedPoll = std::chrono::milliseconds(5);
// The first to hold the node may be the seat daemon that opens it for the
// compositor, and libinput throws away what waits on a device it has just
// opened: the first events go only once the compositor has had this long.
constexpr auto kSettle = std::chrono::milliseconds(250);

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void Control(int fd, unsigned long request, int value, const char* what) {
  if (ioctl(fd, request, value) < 0) {
    ThrowErrno(what);
  }
}

void SetUpAxis(int fd, std::uint16_t code, std::int32_t max) {
  uinput_abs_setup setup{};
  setup.code = code;
  setup.absinfo.minimum = 0;
  setup.absinfo.maximum = max;
  if (ioctl(fd, UI_ABS_SETUP, &setup) < 0) {
    ThrowErrno("UI_ABS_SETUP");
  }
}

std::string EventNodeOf(int fd) {
  char sysname[64] = {};
  if (ioctl(fd, UI_GET_SYSNAME(sizeof sysname - 1), sysname) < 0) {
    return {};
  }
  const std::filesystem::path folder =
      std::filesystem::path("/sys/devices/virtual/input") / sysname;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("event")) {
      return "/dev/input/" + name;
    }
  }
  return {};
}

input_event Event(std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event event{};
  event.type = type;
  event.code = code;
  event.value = value;
  return event;
}

// A report is written whole or, when the kernel's buffer is full because
// nobody reads the device, dropped: the cursor is not worth blocking for.
bool WriteWhole(int fd, const void* events, std::size_t bytes) {
  const char* data = static_cast<const char*>(events);
  while (bytes > 0) {
    const ssize_t written = write(fd, data, bytes);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    bytes -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

UinputPointer::UinputPointer(DesktopBox box, const std::string& device_path) : axes_(box) {
  fd_ = open(device_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    ThrowErrno(device_path.c_str());
  }
  try {
    Control(fd_, UI_SET_EVBIT, EV_KEY, "UI_SET_EVBIT");
    Control(fd_, UI_SET_KEYBIT, BTN_LEFT, "UI_SET_KEYBIT");
    Control(fd_, UI_SET_KEYBIT, BTN_RIGHT, "UI_SET_KEYBIT");
    // Without a middle button some stacks do not take the device for a mouse.
    Control(fd_, UI_SET_KEYBIT, BTN_MIDDLE, "UI_SET_KEYBIT");
    Control(fd_, UI_SET_EVBIT, EV_ABS, "UI_SET_EVBIT");
    Control(fd_, UI_SET_ABSBIT, ABS_X, "UI_SET_ABSBIT");
    Control(fd_, UI_SET_ABSBIT, ABS_Y, "UI_SET_ABSBIT");
    Control(fd_, UI_SET_PROPBIT, INPUT_PROP_POINTER, "UI_SET_PROPBIT");
    SetUpAxis(fd_, ABS_X, axes_.MaxX());
    SetUpAxis(fd_, ABS_Y, axes_.MaxY());
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x1;
    setup.id.product = 0x1;
    std::strncpy(setup.name, kDeviceName, UINPUT_MAX_NAME_SIZE - 1);
    if (ioctl(fd_, UI_DEV_SETUP, &setup) < 0) {
      ThrowErrno("UI_DEV_SETUP");
    }
    if (ioctl(fd_, UI_DEV_CREATE) < 0) {
      ThrowErrno("UI_DEV_CREATE");
    }
  } catch (...) {
    close(fd_);
    throw;
  }
  event_node_ = EventNodeOf(fd_);
  made_ = std::chrono::steady_clock::now();
}

UinputPointer::~UinputPointer() {
  ioctl(fd_, UI_DEV_DESTROY);
  close(fd_);
}

bool UinputPointer::Move(ScreenPoint point) {
  return WriteMove(fd_, axes_, point);
}

void UinputPointer::Button(MouseButton transition) {
  const ButtonChange change = ChangeOf(transition);
  const input_event events[] = {Event(EV_KEY, change.left ? BTN_LEFT : BTN_RIGHT, change.down),
                                Event(EV_SYN, SYN_REPORT, 0)};
  // A lost button is not retried: a late press would land wherever the
  // cursor is by then.
  WriteWhole(fd_, events, sizeof events);
}

PointerFactory UinputPointerFactory(std::string device_path) {
  return [device_path = std::move(device_path)](DesktopBox box, const PointerPause& pause) {
    auto pointer = std::make_unique<UinputPointer>(box, device_path);
    WaitUntilHeld(pointer->EventNode(), pointer->Made(), pause);
    return std::unique_ptr<VirtualPointer>(std::move(pointer));
  };
}

void WaitUntilHeld(const std::string& node, std::chrono::steady_clock::time_point made,
                   const PointerPause& pause, const std::string& proc_root) {
  if (node.empty()) {
    return;  // the kernel did not say which node: nothing to watch
  }
  const auto deadline = made + kOpenedBound;
  while (!SomeoneElseHolds(node, proc_root) && std::chrono::steady_clock::now() < deadline) {
    if (!pause(kOpenedPoll)) {
      return;
    }
  }
  pause(kSettle);
}

bool WriteMove(int fd, PointerAxes& axes, ScreenPoint point) {
  std::vector<input_event> events;
  for (const AxisWrite& write : axes.MoveTo(point)) {
    events.push_back(Event(EV_ABS, write.axis == Axis::X ? ABS_X : ABS_Y, write.value));
  }
  events.push_back(Event(EV_SYN, SYN_REPORT, 0));
  if (WriteWhole(fd, events.data(), events.size() * sizeof(input_event))) {
    return true;
  }
  axes.Forget();
  return false;
}

bool SomeoneElseHolds(const std::string& node, const std::string& proc_root) {
  const std::string self = std::to_string(getpid());
  // Processes come and go while we look: every step takes its error instead of throwing.
  std::error_code error;
  for (std::filesystem::directory_iterator process(proc_root, error), end; !error && process != end;
       process.increment(error)) {
    const std::string pid = process->path().filename().string();
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::error_code fd_error;
    for (std::filesystem::directory_iterator fd(process->path() / "fd", fd_error);
         !fd_error && fd != end; fd.increment(fd_error)) {
      std::error_code link_error;
      if (std::filesystem::read_symlink(fd->path(), link_error) == node) {
        return true;
      }
    }
  }
  return false;
}
