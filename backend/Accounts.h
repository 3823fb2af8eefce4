// Players, custom ids, session tickets and display names: LoginWithCustomID, GetAccountInfo,
// UpdateUserTitleDisplayName, and the ticket check every other call goes through.
#pragma once

#include <cstdint>
#include <string>

#include "Context.h"
#include "JsonFields.h"

namespace kfb {

class Statistics;

class Accounts {
 public:
  Accounts(Context& ctx, Statistics& stats) : _ctx(ctx), _stats(stats) {}

  fields::json Login(Connection& conn, const fields::json& request);
  // The player a ticket belongs to; throws InvalidSessionTicket when it is unknown, expired,
  // or does not name its own player.
  int64_t Authenticate(Connection& conn, const std::string& ticket) const;
  fields::json GetAccountInfo(Connection& conn, int64_t player, const fields::json& request);
  fields::json UpdateDisplayName(Connection& conn, int64_t player, const fields::json& request);

  // 3..25 printable characters (UTF-8 code points), not blank at either end. Empty = valid.
  static std::string ValidateDisplayName(const std::string& name);
  // Names compare without regard to ASCII case.
  static std::string NameKey(const std::string& name);

 private:
  fields::json AccountInfo(Connection& conn, int64_t player, bool self) const;

  Context& _ctx;
  Statistics& _stats;
};

}  // namespace kfb
