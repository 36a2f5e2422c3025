#pragma once

#include "desktop/posix/UniqueFd.h"
#include "desktop/wayland/ScreenMap.h"
#include "desktop/wayland/VirtualPointer.h"

#include <QSocketNotifier>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct ei;
struct ei_device;
struct ei_event;
struct ei_ping;
struct ei_seat;

// libei's objects are reference counted; each handle drops its reference.
struct EiUnref {
  void operator()(ei* context) const;
  void operator()(ei_device* device) const;
  void operator()(ei_event* event) const;
  void operator()(struct ei_ping* ping) const;  // libei has a function of that name too
  void operator()(ei_seat* seat) const;
};

// The desktop's own pointer, through libei on a socket the desktop handed
// out (the RemoteDesktop portal's ConnectToEIS): absolute moves in the
// coordinates of the device's regions (the desktop's layout: logical pixels,
// or physical ones where the desktop lays its screens out so) and left and
// right buttons. The desktop, not this
// program, decides which session the input reaches. Runs on the thread of
// Qt's loop, which reads the socket. Move and Button write and return; Flush
// returns once the desktop has taken what they wrote, or after a bound when
// it does not answer.
//
// While our session is not in front the device takes no move or press and
// stops emulating once told (SessionChanged), but a button it holds is
// released first, or as soon as the release comes: the desktop's pointer
// reaches our session alone, and whether the desktop lets go of a button
// held when emulation stops is up to the desktop. A button left held would
// drag the user's real pointer on the way back.
class EiPointer : public VirtualPointer {
 public:
  // `ready` is told once a device can be written for the first time; `lost`
  // once the desktop ends the connection. Neither is told from within the
  // constructor. `in_front` tells whether the program's session is the one
  // in front, asked at each move and press; without it, it always is.
  // Throws std::system_error when the socket cannot be used.
  EiPointer(UniqueFd socket, std::function<void()> ready, std::function<void()> lost,
            std::function<bool()> in_front = {});
  ~EiPointer() override;
  EiPointer(const EiPointer&) = delete;
  EiPointer& operator=(const EiPointer&) = delete;

  bool Move(ScreenPoint point) override;
  void Button(MouseButton transition) override;
  void Flush() override;
  void SessionChanged() override;
  std::uint64_t Stretch() const override { return sequence_; }
  std::vector<ScreenRect> Regions() const override;

  // Whether events written now reach the desktop.
  bool Writable() const { return emulating_; }

 private:
  void Dispatch();
  void HandleQueued();
  void Handle(ei_event* event);
  void Take(ei_device* device);
  void Drop();
  // Emulates exactly while the desktop lets the device be written and our
  // session is in front.
  void Emulate();
  void StopEmulating();
  // The device no longer emulates, and holds nothing.
  void Stopped();
  bool InFront() const { return !in_front_ || in_front_(); }
  void WriteButton(bool left, bool down);
  bool& Held(bool left) { return left ? left_held_ : right_held_; }
  void Frame();
  void AwaitTaken();

  std::unique_ptr<ei, EiUnref> context_;
  std::unique_ptr<ei_seat, EiUnref> seat_;
  std::unique_ptr<ei_device, EiUnref> device_;
  // One per screen, in the desktop's pixels.
  std::vector<ScreenRect> regions_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> ready_;
  std::function<void()> lost_;
  std::function<bool()> in_front_;
  bool resumed_ = false;
  bool emulating_ = false;
  // Pressed on the device as it emulates now, and not released yet.
  bool left_held_ = false;
  bool right_held_ = false;
  // From the desktop's answer to the handshake until the connection ends.
  bool connected_ = false;
  // Until the desktop answers the handshake or ends the connection.
  bool handshaking_ = true;
  // Written since the desktop last answered a round trip.
  bool unflushed_ = false;
  // Counts the starts of emulation.
  std::uint32_t sequence_ = 0;
  // The round trip being waited for; null once its answer came.
  struct ei_ping* awaited_ = nullptr;
};
