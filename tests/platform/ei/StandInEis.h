#pragma once

#include "desktop/posix/UniqueFd.h"
#include "desktop/wayland/ScreenMap.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct eis;
struct eis_client;
struct eis_device;
struct eis_event;
struct eis_seat;

// A desktop's emulated input server (libeis) in the test's own process, on
// a thread of its own as a compositor is a process of its own: a client that
// waits for it to answer is answered while the test's thread waits. It offers
// one seat with an absolute pointer and buttons, a device with the regions
// given once the client binds them, and writes what the client sends into a
// log: "start", "stop", "move 100,200", "button 272 down", "frame". Every
// member may be called from the test's thread.
class StandInEis {
 public:
  explicit StandInEis(std::vector<ScreenRect> regions);
  ~StandInEis();
  StandInEis(const StandInEis&) = delete;
  StandInEis& operator=(const StandInEis&) = delete;

  // A socket for one client, as the portal's ConnectToEIS hands it out.
  int AddClient();
  // The desktop ends what it gave.
  void Disconnect();
  // A desktop busy elsewhere: what the client writes, its round trips too,
  // stays unread until Resume.
  void Hold();
  void Resume();

  std::vector<std::string> Log() const;
  // The entries since the last call.
  std::vector<std::string> TakeLog();

 private:
  struct Unref {
    void operator()(eis* context) const;
    void operator()(eis_client* client) const;
    void operator()(eis_device* device) const;
    void operator()(eis_event* event) const;
    void operator()(eis_seat* seat) const;
  };

  void Run();
  void Wake();
  // Called with mutex_ held, as is everything below that touches libeis.
  void Dispatch();
  void Handle(eis_event* event);
  void AddDevice(eis_seat* seat);

  std::vector<ScreenRect> regions_;
  std::unique_ptr<eis, Unref> context_;
  std::unique_ptr<eis_client, Unref> client_;
  std::unique_ptr<eis_seat, Unref> seat_;
  std::unique_ptr<eis_device, Unref> device_;
  int socket_ = -1;  // libeis's own, watched by the thread
  UniqueFd wake_;

  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  std::size_t taken_ = 0;
  bool held_ = false;
  bool stopping_ = false;
  std::thread thread_;
};
