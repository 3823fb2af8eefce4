// A page cannot run a backend: it talks to the keepfall-backend that serves it (its own origin,
// or the one its address names with ?backend=), handed over as the backend address.
#include "online/OnlineServices.h"

#include "engine/core/Log.h"

bool OnlineServices::StartLocalBackend(const OnlineOptions&, const std::string&, LocalAddresses&) {
  eng::Log::Error("A page cannot start a backend of its own; it needs the address of one");
  return false;
}

void OnlineServices::StopLocalBackend() {}

bool OnlineServices::LocalBackendRunning() const { return false; }
