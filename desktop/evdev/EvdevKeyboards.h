#pragma once

#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/KeyChordReader.h"
#include "desktop/evdev/KeyLayout.h"
#include "desktop/posix/UniqueFd.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Where a hot key pump reads chords from: descriptors to wait on, and a read
// of whatever waits behind them.
class ChordSource {
 public:
  virtual ~ChordSource() = default;
  // The descriptors to wait on for reading; they change as keyboards come and go.
  virtual std::vector<int> Fds() const = 0;
  // Every chord that waits, oldest first, without blocking. Nothing is handed
  // on during the read: a handler that reads again (a message box's loop) would
  // take newer keys before older ones.
  virtual std::vector<Chord> Read() = 0;
  // Closes every descriptor for good: nothing more is read or opened.
  virtual void Close() = 0;
  virtual bool Closed() const = 0;
};

// Every keyboard under a folder of evdev nodes that this user may read, read
// without a grab, so the focused program still gets the keys. Keyboards
// plugged in later, or that become readable once udev has set their
// permissions, are opened as the folder reports them; one unplugged is dropped.
class EvdevKeyboards : public ChordSource {
 public:
  explicit EvdevKeyboards(std::filesystem::path folder = "/dev/input");
  ~EvdevKeyboards() override;
  EvdevKeyboards(const EvdevKeyboards&) = delete;
  EvdevKeyboards& operator=(const EvdevKeyboards&) = delete;

  // True while at least one keyboard is open.
  bool Any() const { return !keyboards_.empty(); }
  // The open keyboards, and the watch on the folder.
  std::vector<int> Fds() const override;
  // Reads every keyboard's waiting events, then the folder's changes.
  std::vector<Chord> Read() override;
  void Close() override;
  bool Closed() const override { return closed_; }
  // Keys read from now on name what the desktop's layout gives them; without
  // a source, or until it knows, they read by their US places.
  void FollowLayout(KeyLayoutSource* layout) { layout_ = layout; }

 private:
  struct Keyboard;
  struct KeyEvent {
    std::int64_t microseconds;
    int source;
    unsigned int code;
    int value;
  };
  // Opens the node of that name when it is a readable keyboard not yet open.
  void Consider(const std::string& name);
  void Rescan();
  void Drop(const std::string& name);
  // Appends the keyboard's key events; false when the keyboard is gone.
  bool ReadKeyboard(Keyboard& keyboard, std::vector<KeyEvent>& events);
  void Resync(Keyboard& keyboard);
  void ReadFolderChanges();

  std::filesystem::path folder_;
  UniqueFd watch_;
  std::vector<std::unique_ptr<Keyboard>> keyboards_;
  KeyChordReader reader_;
  KeyLayoutSource* layout_ = nullptr;
  int next_source_ = 0;
  bool closed_ = false;
};
