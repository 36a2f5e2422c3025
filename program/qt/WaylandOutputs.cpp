#include "program/qt/WaylandOutputs.h"
#include "program/qt/WaylandOwned.h"

#include "xdg-output-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <utility>

namespace {

// Version 4 names the output; version 3 of xdg-output leaves its done to
// wl_output's. Nothing newer is used.
constexpr std::uint32_t kOutputVersion = 4;
constexpr std::uint32_t kXdgOutputVersion = 3;

template <typename T, void (*Free)(T*)>
using Owned = WaylandOwned<T, Free>;
void FreeOutput(wl_output* output) {
  if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output);
  } else {
    wl_output_destroy(output);
  }
}

// One output as xdg-output describes it; `news` is raised when it changes.
struct Output {
  bool* news = nullptr;
  std::uint32_t global = 0;
  Owned<wl_output, FreeOutput> output;
  Owned<zxdg_output_v1, zxdg_output_v1_destroy> xdg;
  ScreenRect pending;
  ScreenRect told;
  bool whole = false;
};

// An output is whole once xdg-output has told its geometry and the
// compositor its done: before version 3 xdg-output's own, since then
// wl_output's.
void Done(Output& output) {
  if (!output.xdg || output.pending.width <= 0 || output.pending.height <= 0) {
    return;
  }
  if (!output.whole || !(output.told == output.pending)) {
    output.told = output.pending;
    output.whole = true;
    *output.news = true;
  }
}

}  // namespace

struct WaylandOutputs::Objects {
  Owned<zxdg_output_manager_v1, zxdg_output_manager_v1_destroy> manager;
  // A list: each output's listeners hold its address.
  std::list<Output> outputs;

  void Describe(Output& output);

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name);

  static const wl_registry_listener kRegistryListener;
  static const wl_output_listener kOutputListener;
  static const zxdg_output_v1_listener kXdgOutputListener;
};

namespace {

Output& Of(void* data) {
  return *static_cast<Output*>(data);
}

void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
              std::int32_t, const char*, const char*, std::int32_t) {}
void Mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void Scale(void*, wl_output*, std::int32_t) {}
void OutputDone(void* data, wl_output*) {
  Done(Of(data));
}
void OutputName(void* data, wl_output*, const char* name) {
  if (Of(data).pending.name.empty()) {
    Of(data).pending.name = name;
  }
}
void Description(void*, wl_output*, const char*) {}

void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  Of(data).pending.x = x;
  Of(data).pending.y = y;
}
void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
  Of(data).pending.width = width;
  Of(data).pending.height = height;
}
void XdgDone(void* data, zxdg_output_v1*) {
  Done(Of(data));
}
// The toolkit names its screens as xdg-output does, where it can.
void XdgName(void* data, zxdg_output_v1*, const char* name) {
  Of(data).pending.name = name;
}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}

}  // namespace

const wl_registry_listener WaylandOutputs::Objects::kRegistryListener = {Global, GlobalRemove};
const wl_output_listener WaylandOutputs::Objects::kOutputListener = {
    Geometry, Mode, OutputDone, Scale, OutputName, Description};
const zxdg_output_v1_listener WaylandOutputs::Objects::kXdgOutputListener = {
    LogicalPosition, LogicalSize, XdgDone, XdgName, XdgDescription};

void WaylandOutputs::Objects::Describe(Output& output) {
  if (!manager || output.xdg) {
    return;
  }
  output.xdg.reset(zxdg_output_manager_v1_get_xdg_output(manager.get(), output.output.get()));
  zxdg_output_v1_add_listener(output.xdg.get(), &kXdgOutputListener, &output);
}

void WaylandOutputs::Objects::Global(void* data, wl_registry* registry, std::uint32_t name,
                                     const char* interface, std::uint32_t version) {
  auto* owner = static_cast<WaylandOutputs*>(data);
  Objects& objects = *owner->objects_;
  if (std::strcmp(interface, wl_output_interface.name) == 0) {
    Output& output = objects.outputs.emplace_back();
    output.news = &owner->news_;
    output.global = name;
    output.output.reset(static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, kOutputVersion))));
    wl_output_add_listener(output.output.get(), &kOutputListener, &output);
    objects.Describe(output);
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
             !objects.manager) {
    objects.manager.reset(static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
        registry, name, &zxdg_output_manager_v1_interface, std::min(version, kXdgOutputVersion))));
    for (Output& output : objects.outputs) {
      objects.Describe(output);
    }
  }
}

void WaylandOutputs::Objects::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* owner = static_cast<WaylandOutputs*>(data);
  if (owner->objects_->outputs.remove_if(
          [name](const Output& output) { return output.global == name; }) > 0) {
    owner->news_ = true;
  }
}

WaylandOutputs::WaylandOutputs(wl_display* display, std::function<void()> changed)
    : changed_(std::move(changed)),
      queue_(display, Objects::kRegistryListener, this, [this] { Taken(); }),
      objects_(std::make_unique<Objects>()) {}

WaylandOutputs::~WaylandOutputs() = default;

std::vector<ScreenRect> WaylandOutputs::Screens() {
  queue_.Take();
  std::vector<ScreenRect> screens;
  for (const Output& output : objects_->outputs) {
    if (output.whole) {
      screens.push_back(output.told);
    }
  }
  return screens;
}

void WaylandOutputs::Taken() {
  if (std::exchange(news_, false) && changed_) {
    changed_();
  }
}
