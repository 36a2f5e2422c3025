#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TApplication;

// Positions and sizes at 96 dots per inch; backends scale them.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class ControlKind {
  Form,
  Edit,
  Label,
  Button,
  RadioButton,
  ListBox,
  GroupBox,
  PageControl,
  TabSheet,
  Image,
  StatusBar,
};

enum class Align { None, Top };
enum class CursorShape { Default, HandPoint };
enum class EdgeStyle { Border, BevelOnly, None };

// What changed on a control, so its native peer can catch up.
enum class Property { Bounds, Text, Visible, Checked, Items, ItemIndex, Picture, ActivePage };

// The native side of one control, made by a backend. A peer reads what it
// needs from its control; what the user can change natively (edit text, list
// selection, checked option) the control reads back from the peer.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void Update(Property changed) = 0;
  virtual std::optional<std::string> ReadText() { return std::nullopt; }
  virtual std::optional<int> ReadItemIndex() { return std::nullopt; }
  virtual std::optional<bool> ReadChecked() { return std::nullopt; }
  // False when the native list refuses the item.
  virtual bool InsertItem(int /*index*/, const std::string& /*text*/) { return true; }
  virtual void DeleteItem(int /*index*/) {}
  virtual void ClearItems() {}
  virtual void SetRedraw(bool /*on*/) {}
  virtual void Focus() {}
};

// One control of a form. Controls are owned by their form and live as long as it.
class TControl {
 public:
  TControl(TApplication& app, ControlKind kind, std::string name, TControl* parent);
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  TApplication& App() const { return app_; }
  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Children() const { return children_; }

  Rect Bounds() const { return bounds_; }
  void SetBounds(Rect bounds);

  // The caption of most controls, the content of an edit.
  std::string Text() const;
  void SetText(std::string text);
  // The text the program last set, for the peer to show.
  const std::string& AssignedText() const { return text_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Tab order among the siblings; lower comes first. -1: not a tab stop.
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }
  virtual bool TabStop() const { return tab_order_ >= 0; }

  Align Alignment() const { return align_; }
  void SetAlign(Align align) { align_ = align; }
  CursorShape Cursor() const { return cursor_; }
  void SetCursor(CursorShape cursor) { cursor_ = cursor; }
  EdgeStyle Edges() const { return edges_; }
  void SetEdges(EdgeStyle edges) { edges_ = edges; }
  // 0xRRGGBB, or nothing for the style's text colour.
  std::optional<std::uint32_t> FontColor() const { return font_color_; }
  void SetFontColor(std::uint32_t rgb) { font_color_ = rgb; }

  std::function<void()> OnClick;
  std::function<void()> OnMouseMove;

  // A click as the user makes it: runs OnClick (used by buttons and by F8).
  virtual void Click();
  void SetFocus();

  void Attach(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }
  ControlPeer* Peer() const { return peer_.get(); }

 protected:
  void Notify(Property changed);

 private:
  TApplication& app_;
  ControlKind kind_;
  std::string name_;
  TControl* parent_;
  std::vector<TControl*> children_;
  Rect bounds_;
  std::string text_;
  bool visible_ = true;
  int tab_order_ = -1;
  Align align_ = Align::None;
  CursorShape cursor_ = CursorShape::Default;
  EdgeStyle edges_ = EdgeStyle::Border;
  std::optional<std::uint32_t> font_color_;
  std::unique_ptr<ControlPeer> peer_;
};
