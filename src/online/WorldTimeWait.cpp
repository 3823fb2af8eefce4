/*
 * Sends one time read and lets a routine wait until the callback has filled the shared reply.
 */
#include "online/WorldTimeWait.h"

#include "online/OnlineServices.h"

WorldTimeWait::WorldTimeWait() : WorldTimeWait(std::make_shared<std::optional<eng::WorldTime>>()) {}

// The base is initialised before _reply, so reply.get() is read before the move empties reply.
WorldTimeWait::WorldTimeWait(Reply reply)
    : eng::WaitUntil([arrived = reply.get()] { return arrived->has_value(); }), _reply(std::move(reply)) {
  if (OnlineServices* services = OnlineServices::Instance()) {
    services->GetWorldTime([reply = _reply](const eng::WorldTime& t) { *reply = t; });
    return;
  }
  eng::WorldTime failed;
  failed.error = "the online services are not running";
  *_reply = failed;
}
