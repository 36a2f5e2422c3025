#include "program/qt/KeyboardKeys.h"

bool KeyboardKeys::Open() {
  if (keyboards_ != nullptr && keyboards_->Closed()) {
    Close();
  }
  if (keyboards_ == nullptr) {
    keyboards_ = std::make_unique<EvdevKeyboards>(folder_);
    keyboards_->FollowLayout(layout_);
    pump_ = std::make_unique<EvdevHotKeyPump>(*keyboards_, keys_, inbox_, session_);
  }
  return keyboards_->Any();
}

void KeyboardKeys::Close() {
  pump_.reset();
  keyboards_.reset();
}

void KeyboardKeys::Read() {
  if (pump_ != nullptr) {
    pump_->Read();
  }
}
