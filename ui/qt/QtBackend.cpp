#include "ui/qt/QtBackend.h"

#include "desktop/posix/ProgramPath.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Timer.h"
#include "ui/qt/AccessibleListLabel.h"
#include "ui/qt/AccessibleName.h"
#include "ui/qt/AccessiblePageTabs.h"
#include "ui/qt/AccessibleWindow.h"
#include "ui/qt/GroupFrame.h"
#include "ui/qt/QtPeer.h"
#include "ui/qt/QtText.h"
#include "ui/qt/StatusPanel.h"
#include "ui/qt/WorkAreaCentring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

std::vector<unsigned char> ResourceBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray bytes = file.readAll();
  return {bytes.begin(), bytes.end()};
}

QColor ToColor(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The main window: its close box closes the form as "退出程序" does.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(QtBackend& backend) : backend_(backend) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    backend_.FormClosing();
    event->accept();
  }

 private:
  QtBackend& backend_;
};

}  // namespace

QtBackend::QtBackend() {
  InstallPageTabsAccessibility();
  InstallWindowAccessibility();
  InstallListLabelAccessibility();
}

QtBackend::~QtBackend() {
  delete form_widget_.data();
}

std::string QtBackend::ExePath() {
  return ProgramPath();
}

std::vector<NamedResource> QtBackend::StyleResources() {
  std::vector<NamedResource> styles;
  const QDir folder(":/styles");
  for (const QString& name : folder.entryList(QDir::Files)) {
    // Named as on Windows, without the file's extension.
    styles.push_back(
        {QFileInfo(name).completeBaseName().toStdString(), ResourceBytes(folder.filePath(name))});
  }
  return styles;
}

std::vector<unsigned char> QtBackend::BannerPicture() {
  return ResourceBytes(":/banner.jpg");
}

void QtBackend::ApplyStyle(const StylePalette& palette) {
  QPalette colours = QApplication::palette();
  colours.setColor(QPalette::Window, ToColor(palette.window));
  colours.setColor(QPalette::Base, ToColor(palette.control));
  colours.setColor(QPalette::Text, ToColor(palette.text));
  colours.setColor(QPalette::WindowText, ToColor(palette.text));
  colours.setColor(QPalette::ButtonText, ToColor(palette.text));
  colours.setColor(QPalette::Highlight, ToColor(palette.selection));
  colours.setColor(QPalette::HighlightedText, ToColor(palette.selection_text));
  QApplication::setPalette(colours);
  frame_colours_ = EtchColours{ToColor(palette.frame_shadow), ToColor(palette.frame_light)};
}

int QtBackend::Scaled(int pixels) const {
  return static_cast<int>(std::lround(pixels * scale_));
}

QWidget* QtBackend::WidgetOf(const TControl& control) const {
  const auto found = widgets_.find(&control);
  return found == widgets_.end() ? nullptr : found->second;
}

void QtBackend::Realize(TForm& form) {
  form_ = &form;
  if (const QScreen* screen = QApplication::primaryScreen()) {
    scale_ = screen->logicalDotsPerInch() / 96.0;
  }
  auto* window = new FormWindow(*this);
  form_widget_ = window;
  window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window->setWindowIcon(QIcon(":/window.ico"));
  // Its accessible name is its title, as for any window.
  window->setObjectName(ToQt(form.Name()));
  window->setAutoFillBackground(true);
  // "宋体" where it is installed, else a CJK face that is.
  QFont font;
  font.setFamilies({"宋体", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC"});
  text_height_ = Scaled(form.FontHeight());
  font.setPixelSize(text_height_);
  window->setFont(font);
  widgets_[&form] = window;
  form.Attach(std::make_unique<QtPeer>(*this, form, window));
  form.Peer()->Update(Property::Text);
  form.Peer()->Update(Property::Bounds);
  CreateChildren(form, window);
}

void QtBackend::CreateChildren(TControl& parent, QWidget* parent_widget) {
  // Qt stacks a later sibling over an earlier one: the controls without a tab
  // stop (the labels) go first, so the fields cover a label's run of spaces as
  // on Windows. The tab order is set apart from the stacking.
  std::vector<TControl*> children = parent.Children();
  std::stable_sort(children.begin(), children.end(), [](TControl* a, TControl* b) {
    return (a->TabOrder() >= 0 ? a->TabOrder() : -1) < (b->TabOrder() >= 0 ? b->TabOrder() : -1);
  });
  QWidget* previous = nullptr;
  for (TControl* child : children) {
    QWidget* widget = Create(*child, parent_widget);
    // The tab order within a parent follows the controls' tab order.
    if (previous != nullptr && child->TabOrder() >= 0 && widget->focusPolicy() != Qt::NoFocus) {
      QWidget::setTabOrder(previous, widget);
    }
    if (child->TabOrder() >= 0) {
      previous = widget;
    }
    CreateChildren(*child, widget);
  }
}

QWidget* QtBackend::Create(TControl& control, QWidget* parent) {
  QWidget* widget = nullptr;
  switch (control.Kind()) {
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(control.Edges() != EdgeStyle::None);
      widget = edit;
      break;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      if (control.FontColor()) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, ToColor(*control.FontColor()));
        label->setPalette(colours);
      }
      widget = label;
      break;
    }
    case ControlKind::Button:
      widget = new QPushButton(parent);
      break;
    case ControlKind::RadioButton:
      widget = new QRadioButton(parent);
      break;
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      widget = list;
      break;
    }
    case ControlKind::GroupBox:
      widget = new GroupFrame(parent, text_height_, frame_colours_);
      break;
    case ControlKind::PageControl: {
      auto* pages = new QFrame(parent);
      auto* bar = new QTabBar(pages);
      for (TControl* page : control.Children()) {
        if (page->Kind() == ControlKind::TabSheet) {
          bar->addTab(ToQt(page->AssignedText()));
        }
      }
      bar->move(2, 0);
      bar->adjustSize();
      auto& page_control = static_cast<TPageControl&>(control);
      QObject::connect(bar, &QTabBar::currentChanged, pages,
                       [&page_control](int index) { page_control.SetActivePageIndex(index); });
      QObject::connect(bar, &QTabBar::currentChanged, bar,
                       [bar, previous = bar->currentIndex()](int index) mutable {
                         AnnouncePageTabChange(*bar, previous, index);
                         previous = index;
                       });
      widget = pages;
      break;
    }
    case ControlKind::TabSheet: {
      widget = new QWidget(parent);
      widget->setAutoFillBackground(true);
      break;
    }
    case ControlKind::Image: {
      auto* picture = new QLabel(parent);
      picture->setScaledContents(true);
      widget = picture;
      break;
    }
    case ControlKind::StatusBar: {
      // A real status bar, so screen readers know it by its role.
      widget = new StatusPanel(parent);
      break;
    }
    case ControlKind::Form:
      return form_widget_;
  }
  // The identifier is for programs; screen readers read the name.
  widget->setObjectName(ToQt(control.Name()));
  if (const TControl* label = NamingLabelOf(control)) {
    // Screen readers also offer the label's relation to the field it names.
    if (auto* caption = qobject_cast<QLabel*>(WidgetOf(*label));
        caption != nullptr && caption->buddy() == nullptr) {
      caption->setBuddy(widget);
    }
  }
  if (control.Cursor() == CursorShape::HandPoint) {
    widget->setCursor(Qt::PointingHandCursor);
  }
  if (!control.TabStop() && control.Kind() != ControlKind::RadioButton) {
    widget->setFocusPolicy(widget->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus);
  }
  widgets_[&control] = widget;
  auto peer = std::make_unique<QtPeer>(*this, control, widget);
  QtPeer& attached = *peer;
  control.Attach(std::move(peer));
  attached.Update(Property::Text);
  attached.Update(Property::Bounds);
  attached.Update(Property::Visible);
  switch (control.Kind()) {
    case ControlKind::RadioButton:
      attached.Update(Property::Checked);
      break;
    case ControlKind::Image:
      attached.Update(Property::Picture);
      break;
    case ControlKind::ListBox: {
      const auto& list = static_cast<TListBox&>(control);
      for (int i = 0; i < list.Count(); ++i) {
        attached.InsertItem(i, list.Items()[static_cast<std::size_t>(i)]);
      }
      break;
    }
    default:
      break;
  }
  return widget;
}

void QtBackend::Show(TForm& form) {
  form_widget_->adjustSize();
  CentreInWorkAreaWhenFramed(*form_widget_);
  // Taken once the window is active, so the keyboard starts on a control.
  form.FocusFirstTabStop();
  form_widget_->show();
}

void QtBackend::FormClosing() {
  if (closed_) {
    return;
  }
  closed_ = true;
  if (form_ != nullptr) {
    form_->App().Dispatch([this] { form_->FormDestroy(); });
  }
  QApplication::quit();
}

void QtBackend::Close(TForm&) {
  if (form_widget_ && !closed_) {
    form_widget_->close();
  }
}

int QtBackend::Run(TForm&) {
  return QApplication::exec();
}

bool QtBackend::StartTimer(TTimer& timer) {
  TimerSlot& slot = timers_[&timer];
  if (slot.native == nullptr) {
    slot.native = new QTimer(this);
    // Coarse timers may fire up to 5 % early: a period means that period.
    slot.native->setTimerType(Qt::PreciseTimer);
    QObject::connect(slot.native, &QTimer::timeout, this,
                     [this, &timer, &slot] { Fired(timer, slot); });
  }
  ++slot.events;
  slot.native->start(static_cast<int>(std::min<std::uint32_t>(timer.Interval(), INT_MAX)));
  return slot.native->isActive();
}

void QtBackend::StopTimer(TTimer& timer) {
  if (const auto found = timers_.find(&timer); found != timers_.end()) {
    ++found->second.events;
    found->second.native->stop();
  }
}

void QtBackend::Fired(TTimer& timer, TimerSlot& slot) {
  const std::uint64_t seen = slot.events;
  if (drain_) {
    drain_();
  }
  // On Windows the key's message comes before the timer's: a key that
  // restarted or stopped the timer takes its pending tick with it, and a
  // tick that came under a box the key opened took this one's place.
  if (slot.events != seen) {
    return;
  }
  ++slot.events;
  timer.Tick();
}

void QtBackend::ShowBox(const MessageBoxRequest& box) {
  QMessageBox message(box.icon == BoxIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                      ToQt(box.caption), ToQt(box.text), QMessageBox::NoButton, form_widget_);
  QPushButton* button = box.button.empty()
                            ? message.addButton(QMessageBox::Ok)
                            : message.addButton(ToQt(box.button), QMessageBox::AcceptRole);
  message.setDefaultButton(button);
  message.setEscapeButton(button);
  // Modal for the main window only; the nested loop keeps timers and hot keys going.
  message.setWindowModality(form_widget_ ? Qt::WindowModal : Qt::ApplicationModal);
  message.adjustSize();
  CentreInWorkAreaWhenFramed(message);
  message.exec();
}

void QtBackend::DeliverHotKey(std::uint16_t id) {
  if (form_ != nullptr && !closed_) {
    form_->App().Dispatch([this, id] { form_->HotKey(id); });
  }
}
