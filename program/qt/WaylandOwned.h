#pragma once

#include <wayland-client.h>

#include <memory>

// A Wayland object owned as a unique_ptr, freed by the function its protocol
// gives for it (release where the server knows it, else destroy).
template <typename T, void (*Free)(T*)>
struct WaylandFreer {
  void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using WaylandOwned = std::unique_ptr<T, WaylandFreer<T, Free>>;

// The display wrapper that sends a reader's requests to its own queue.
inline void FreeWaylandWrapper(wl_display* wrapper) {
  wl_proxy_wrapper_destroy(wrapper);
}

// wl_registry_destroy as one function for every file: the protocol header
// gives each file a copy of its own, which a class in a header cannot hold.
inline void FreeWaylandRegistry(wl_registry* registry) {
  wl_proxy_destroy(reinterpret_cast<wl_proxy*>(registry));
}
