// One world-time read awaited inside a routine:
//
//   WorldTimeWait read;   // sends the read
//   co_await read;
//   if (read.Result().ok) ...
//
// Keep it a named local: g++ 12 mishandles owning captures in a temporary awaited, so the wait
// holds a plain pointer to the reply, which this object and the pending read share. Without
// running online services the read fails at once with that reason.
#pragma once

#include "engine/core/Routine.h"
#include "engine/net/WebServiceClient.h"

#include <memory>
#include <optional>

class WorldTimeWait final : public eng::WaitUntil {
 public:
  WorldTimeWait();

  // The reply; valid once the wait is over.
  const eng::WorldTime& Result() const { return **_reply; }

 private:
  using Reply = std::shared_ptr<std::optional<eng::WorldTime>>;
  explicit WorldTimeWait(Reply reply);

  Reply _reply;
};
