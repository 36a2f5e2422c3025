#include "ui/ListBox.h"

#include "base/AppError.h"
#include "ui/UiTexts.h"

void TListBox::Add(std::string text) {
  if (Peer() != nullptr && !Peer()->InsertItem(Count(), text)) {
    throw AppError(std::string(ui_texts::kUnableToInsertLine));
  }
  items_.push_back(std::move(text));
}

void TListBox::Delete(int index) {
  if (index < 0 || index >= Count()) {
    return;
  }
  items_.erase(items_.begin() + index);
  if (Peer() != nullptr) {
    Peer()->DeleteItem(index);
  }
  if (item_index_ == index) {
    item_index_ = -1;
  } else if (item_index_ > index) {
    --item_index_;
  }
}

void TListBox::Clear() {
  items_.clear();
  item_index_ = -1;
  if (Peer() != nullptr) {
    Peer()->ClearItems();
  }
}

int TListBox::ItemIndex() const {
  if (Peer() != nullptr) {
    if (auto native = Peer()->ReadItemIndex()) {
      return *native;
    }
  }
  return item_index_;
}

void TListBox::SetItemIndex(int index) {
  item_index_ = (index >= 0 && index < Count()) ? index : -1;
  Notify(Property::ItemIndex);
}

TListBox::UpdateScope::UpdateScope(TListBox& list) : list_(list) {
  if (list_.Peer() != nullptr) {
    list_.Peer()->SetRedraw(false);
  }
}

TListBox::UpdateScope::~UpdateScope() {
  if (list_.Peer() != nullptr) {
    list_.Peer()->SetRedraw(true);
  }
}
