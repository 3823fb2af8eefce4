// The device identifier: a random 128-bit id (32 lowercase hex characters) made on first use and
// kept in the data directory ("device-id", owner-only), so it stays the same across runs. It signs
// the device in to the game backend, so treat it as a secret: never log it in full (Log::Redact).
#pragma once

#include <string>
#include <string_view>

namespace eng {

class DeviceId {
 public:
  // The id of this device for the current data directory. Reads the stored id (recovering a
  // damaged file from its last good copy); creates and stores a new one when none is usable.
  // If it cannot be stored, the new id is still returned for this run (error logged) and a later
  // run will get another id.
  static std::string Get();

  // Drops the id remembered in memory; the next Get() reads the file again (tests).
  static void ForgetCache();

  static bool IsWellFormed(std::string_view id);  // exactly 32 lowercase hex characters
};

}  // namespace eng
