// Players, custom ids, session tickets and display names: LoginWithCustomID, GetAccountInfo,
// UpdateUserTitleDisplayName, and the ticket check every other call goes through.
//
// A ticket is "<PlayFabId>-<issue time and HMAC-SHA256 signature, URL-safe Base64>", signed
// with the database's ticket key: it is checked by its signature and age alone, so issuing
// one writes nothing and every server on the same database accepts it. A returning login
// therefore writes only when the recorded last-login time is an hour old or more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Context.h"
#include "JsonFields.h"

namespace kfb {

class Statistics;

class Accounts {
 public:
  // ticketKey: from TicketKey().
  Accounts(Context& ctx, Statistics& stats, std::string ticketKey)
      : _ctx(ctx), _stats(stats), _ticketKey(std::move(ticketKey)) {}

  // The key tickets are signed with: made once per database, the same for every server on it.
  static std::string TicketKey(SqlConnection& conn);

  // Reads on a pooled connection; goes to the writer only to create the player or to record
  // the login time.
  fields::json Login(const fields::json& request);
  // The player a ticket belongs to; throws InvalidSessionTicket when its signature is not this
  // database's for the player it names, when it is expired, or the player is unknown.
  int64_t Authenticate(SqlConnection& conn, const std::string& ticket) const;
  fields::json GetAccountInfo(SqlConnection& conn, int64_t player, const fields::json& request);
  fields::json UpdateDisplayName(SqlConnection& conn, int64_t player, const fields::json& request);

  // 3..25 printable characters (UTF-8 code points), not blank at either end. Empty = valid.
  static std::string ValidateDisplayName(const std::string& name);
  // Names compare without regard to ASCII case.
  static std::string NameKey(const std::string& name);

 private:
  struct Known {
    int64_t player = 0;
    std::string playfabId;
    std::optional<int64_t> lastLogin;
  };

  static std::optional<Known> Find(SqlConnection& conn, const std::string& customId);
  std::string Ticket(const std::string& playfabId, int64_t issuedMs) const;
  fields::json LoginReply(SqlConnection& conn, const Known& known, bool created, const std::string& titleId,
                          const fields::json& info) const;
  fields::json AccountInfo(SqlConnection& conn, int64_t player, bool self) const;

  Context& _ctx;
  Statistics& _stats;
  const std::string _ticketKey;
};

}  // namespace kfb
