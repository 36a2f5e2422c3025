#pragma once

#include "desktop/HotKeys.h"
#include "desktop/Shell.h"

#include <map>
#include <string>
#include <vector>

// The shell for the headless form tests: it records what it is asked and
// answers with the registry value a test sets.
class RecordingShell : public Shell {
 public:
  struct Shortcut {
    std::string target, link, description;
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
  };

  ShellFolderValue desktop{ShellFolderValue::Kind::Text, "C:\\Users\\me\\Desktop"};
  bool saves_fail = false;
  std::vector<std::string> opened;
  std::vector<Shortcut> shortcuts;  // every save asked for, failed ones too
  std::vector<std::string> folders_read;

  void OpenAddress(const std::string& address) override { opened.push_back(address); }
  ShellFolderValue ReadShellFolderValue(const std::string& name) override {
    folders_read.push_back(name);
    return desktop;
  }
  bool SaveShortcut(const std::string& target, const std::string& link,
                    const std::string& description) override {
    shortcuts.push_back({target, link, description});
    return !saves_fail;
  }
  char PathSeparator() const override { return '\\'; }
  std::string ShortcutExtension() const override { return ".lnk"; }
  std::string ExePath() override { return "C:\\Program Files\\Vardelin\\Vardelin.exe"; }
};

// Hot keys for the headless form tests: atoms are numbered from 0xC000 as the
// system numbers string atoms; a test may make registrations fail.
class RecordingHotKeys : public HotKeys {
 public:
  struct Registration {
    std::uint16_t id;
    std::uint32_t modifiers, virtual_key;
    friend bool operator==(const Registration&, const Registration&) = default;
  };

  std::map<std::string, std::uint16_t> atoms;
  std::vector<Registration> registered;
  std::vector<std::uint16_t> unregistered, deleted;
  bool refuse = false;

  std::uint16_t NewAtom(const std::string& name) override {
    const auto [it, added] = atoms.emplace(name, static_cast<std::uint16_t>(0xC000 + atoms.size()));
    return it->second;
  }
  void ReleaseAtom(std::uint16_t atom) override { deleted.push_back(atom); }
  bool Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) override {
    if (refuse) {
      return false;
    }
    registered.push_back({id, modifiers, virtual_key});
    return true;
  }
  void Unregister(std::uint16_t id) override { unregistered.push_back(id); }
};
