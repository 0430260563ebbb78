/*
 * Takes a snapshot of PipeWire's nodes by running a private main loop on the calling thread until
 * PipeWire has answered or a timer runs out. The registry's events fill the caller's vector
 * through a Listing that the callbacks share, and the reply to a sync request marks the end of the
 * list. Filtering the cameras and naming the socket for messages need no connection.
 */
#include "tools/vxa-camera/PipeWireNodes.h"

#include <pipewire/pipewire.h>
#include <spa/utils/result.h>

#include <cstdlib>
#include <cstring>

namespace vxa::camera {

namespace {

constexpr int kAnswerSeconds = 5;

// Lives on the stack of ListPipeWireNodes, so the callbacks can use it only during that call. done
// tells a full answer from a timeout, since both quit the loop.
struct Listing {
  pw_main_loop* loop = nullptr;
  std::vector<PipeWireNode>* nodes = nullptr;
  int syncSeq = 0;
  bool done = false;
};

std::string Property(const spa_dict* properties, const char* key) {
  const char* value = properties != nullptr ? spa_dict_lookup(properties, key) : nullptr;
  return value != nullptr ? value : "";
}

void OnGlobal(void* data, uint32_t id, uint32_t /*permissions*/, const char* type,
              uint32_t /*version*/, const spa_dict* properties) {
  if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) return;
  PipeWireNode node;
  node.id = id;
  node.name = Property(properties, PW_KEY_NODE_NAME);
  node.description = Property(properties, PW_KEY_NODE_DESCRIPTION);
  node.mediaClass = Property(properties, PW_KEY_MEDIA_CLASS);
  node.mediaRole = Property(properties, PW_KEY_MEDIA_ROLE);
  static_cast<Listing*>(data)->nodes->push_back(node);
}

void OnDone(void* data, uint32_t id, int seq) {
  auto* listing = static_cast<Listing*>(data);
  // Both the object and the sequence number must match, so only the reply to our own sync ends the
  // listing.
  if (id == PW_ID_CORE && seq == listing->syncSeq) {
    listing->done = true;
    pw_main_loop_quit(listing->loop);
  }
}

void OnTimeout(void* data, uint64_t /*expirations*/) {
  pw_main_loop_quit(static_cast<Listing*>(data)->loop);
}

}  // namespace

std::vector<std::string> CameraNames(const std::vector<PipeWireNode>& nodes,
                                     const std::string& name) {
  std::vector<std::string> names;
  for (const PipeWireNode& node : nodes) {
    // A prefix test on 12 characters: "Video/Source/Virtual" passes as well, an empty class does
    // not.
    if (node.mediaClass.compare(0, 12, "Video/Source") != 0) continue;
    if (name.empty() || node.name == name) names.push_back(node.name);
  }
  return names;
}

// An absolute PIPEWIRE_REMOTE stands alone, any other is joined to the folder. With only
// XDG_RUNTIME_DIR=/run/user/1000 set, the result is /run/user/1000/pipewire-0.
std::string PipeWireSocket() {
  const char* folder = std::getenv("PIPEWIRE_RUNTIME_DIR");
  if (folder == nullptr || folder[0] == '\0') folder = std::getenv("XDG_RUNTIME_DIR");
  const char* remote = std::getenv("PIPEWIRE_REMOTE");
  if (remote == nullptr || remote[0] == '\0') remote = "pipewire-0";
  if (remote[0] == '/') return remote;
  return std::string(folder != nullptr ? folder : "(XDG_RUNTIME_DIR unset)") + "/" + remote;
}

bool ListPipeWireNodes(std::vector<PipeWireNode>* nodes, std::string* error) {
  pw_init(nullptr, nullptr);
  nodes->clear();
  Listing listing;
  listing.nodes = nodes;
  listing.loop = pw_main_loop_new(nullptr);
  pw_context* context = pw_context_new(pw_main_loop_get_loop(listing.loop), nullptr, 0);
  pw_core* core = context != nullptr ? pw_context_connect(context, nullptr, 0) : nullptr;
  if (core == nullptr) {
    *error = "PipeWire is not running for this user (cannot connect to " + PipeWireSocket() + ")";
    if (context != nullptr) pw_context_destroy(context);
    pw_main_loop_destroy(listing.loop);
    return false;
  }
  pw_registry* registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
  spa_hook registryListener{};
  pw_registry_events registryEvents{};
  registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
  registryEvents.global = OnGlobal;
  pw_registry_add_listener(registry, &registryListener, &registryEvents, &listing);
  spa_hook coreListener{};
  pw_core_events coreEvents{};
  coreEvents.version = PW_VERSION_CORE_EVENTS;
  coreEvents.done = OnDone;
  pw_core_add_listener(core, &coreListener, &coreEvents, &listing);
  // PipeWire handles requests in order, so this reply follows the globals that the registry
  // request brings. The loop is not running yet, so syncSeq is set before OnDone compares it.
  listing.syncSeq = pw_core_sync(core, PW_ID_CORE, 0);

  pw_loop* loop = pw_main_loop_get_loop(listing.loop);
  spa_source* timer = pw_loop_add_timer(loop, OnTimeout, &listing);
  timespec timeout{kAnswerSeconds, 0};
  // Relative time and no interval: it fires once, after five seconds.
  pw_loop_update_timer(loop, timer, &timeout, nullptr, false);
  pw_main_loop_run(listing.loop);
  pw_loop_destroy_source(loop, timer);

  // The hooks lie on this stack and are linked into the listener lists of registry and core, so
  // they are taken out before those go.
  spa_hook_remove(&coreListener);
  spa_hook_remove(&registryListener);
  pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
  pw_core_disconnect(core);
  pw_context_destroy(context);
  pw_main_loop_destroy(listing.loop);
  if (!listing.done) {
    *error = "PipeWire at " + PipeWireSocket() + " did not answer";
    return false;
  }
  return true;
}

}  // namespace vxa::camera
