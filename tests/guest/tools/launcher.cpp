// Runs weston as an ordinary user on the guest's DRM and input devices.
// Debian's weston 10 opens them as root, through logind, or through a
// privileged launcher on a socket named by WESTON_LAUNCHER_SOCK; the guest has
// no logind, and a weston running as root would hide its open devices from
// the test user's /proc. So this process stays root and opens the devices on
// request, while the command (setpriv ... weston ...) runs as the user.
//   vardelin_launcher COMMAND [ARGS...]
// The command keeps this process's pid, so a script's $! names it: the
// opener is the child, and ends when the command's end of the socket closes.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "../../../desktop/posix/UniqueFd.h"

namespace {

// The launcher protocol as weston 10's drm backend speaks it: a request is
// {int opcode = 0 (open); int flags; char path[]}, the answer {int event = 3
// (open reply); int result} with the descriptor attached when result is 0.
constexpr int kOpenRequest = 0;
constexpr int kOpenReply = 3;
constexpr unsigned kInputMajor = 13;
constexpr unsigned kDrmMajor = 226;

struct OpenReply {
  int event;
  int result;
};

// Only what a compositor needs: evdev nodes and DRM cards.
bool allowed(int fd) {
  struct stat node {};
  return fstat(fd, &node) == 0 && S_ISCHR(node.st_mode) &&
         (major(node.st_rdev) == kInputMajor || major(node.st_rdev) == kDrmMajor);
}

UniqueFd openDevice(const char* path, int flags, int& error) {
  UniqueFd fd(open(path, flags | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    error = errno;
  } else if (!allowed(fd.get())) {
    error = EPERM;
    fd.reset();
  }
  return fd;
}

void reply(int socket, const UniqueFd& device, int error) {
  OpenReply answer{kOpenReply, device ? 0 : -error};
  iovec part{&answer, sizeof answer};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
  if (device) {
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    const int descriptor = device.get();
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof descriptor);
  }
  while (sendmsg(socket, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

// Our copy of each descriptor closes once sent: the compositor's copy is the
// same open file, so it stays DRM master and keeps its evdev queue.
int serve(int socket) {
  std::array<char, 4096> request{};
  while (true) {
    const ssize_t length = recv(socket, request.data(), request.size() - 1, 0);
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length <= 0) {
      return 0;  // the compositor has gone
    }
    int opcode = 0;
    int flags = 0;
    if (static_cast<std::size_t>(length) < 2 * sizeof(int) + 1) {
      std::fprintf(stderr, "vardelin_launcher: short request\n");
      continue;
    }
    std::memcpy(&opcode, request.data(), sizeof opcode);
    std::memcpy(&flags, request.data() + sizeof opcode, sizeof flags);
    request[static_cast<std::size_t>(length)] = '\0';
    const char* path = request.data() + 2 * sizeof(int);
    if (opcode != kOpenRequest) {
      std::fprintf(stderr, "vardelin_launcher: unknown request %d\n", opcode);
      continue;
    }
    int error = 0;
    const UniqueFd device = openDevice(path, flags, error);
    if (!device) {
      std::fprintf(stderr, "vardelin_launcher: %s: %s\n", path, std::strerror(error));
    }
    reply(socket, device, error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vardelin_launcher COMMAND [ARGS...]\n");
    return 2;
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) < 0) {
    std::perror("vardelin_launcher: socketpair");
    return 1;
  }
  UniqueFd opener_end(ends[0]);
  UniqueFd command_end(ends[1]);
  const pid_t command = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("vardelin_launcher: fork");
    return 1;
  }
  if (child == 0) {
    command_end.reset();
    // Should the command end without closing its socket (killed outright),
    // the opener goes with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != command) {
      return 0;
    }
    return serve(opener_end.get());
  }
  opener_end.reset();
  // The command's end survives exec; weston marks it close-on-exec itself.
  fcntl(command_end.get(), F_SETFD, 0);
  setenv("WESTON_LAUNCHER_SOCK", std::to_string(command_end.get()).c_str(), 1);
  execvp(argv[1], argv + 1);
  std::fprintf(stderr, "vardelin_launcher: %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
