#pragma once

#include "ui/Control.h"

#include <string>
#include <vector>

// A single-selection, unsorted list of texts. The items are kept here; the
// selection is the user's and is read back from the native list.
class TListBox : public TControl {
 public:
  TListBox(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::ListBox, std::move(name), parent) {}

  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }

  // Throws AppError "Unable to insert a line" when the native list refuses
  // the item; the items added before stay.
  void Add(std::string text);
  void Delete(int index);
  void Clear();

  // -1 when nothing is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  int AssignedItemIndex() const { return item_index_; }

  // Holds the list's redrawing while many items go in.
  class UpdateScope {
   public:
    explicit UpdateScope(TListBox& list);
    ~UpdateScope();
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

   private:
    TListBox& list_;
  };

  int ItemHeight() const { return item_height_; }
  void SetItemHeight(int height) { item_height_ = height; }

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  int item_height_ = 13;
};
