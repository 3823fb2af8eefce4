/*
 * Turns a custom id into a player row and a signed session ticket, and a ticket back into that
 * row's id for later calls. Login looks the id up on a pooled connection and answers from there
 * when nothing has to be written; otherwise a write transaction looks it up again, creates or
 * updates the player, and the reply is built after the commit. Ticket and Authenticate must agree
 * byte for byte on what is signed, because no ticket is stored to compare with. The account views
 * and the name change take a row id and the caller's connection.
 */
#include "Accounts.h"

#include "Crypto.h"
#include "Statistics.h"
#include "TimeFormat.h"
#include "engine/core/Log.h"

namespace kfb {

using fields::json;

namespace {

constexpr size_t kMaxCustomIdBytes = 100;
constexpr size_t kStampBytes = 8;  // a ticket's issue time, ms since the epoch, big-endian
// A login within this long of the recorded one records nothing: the last-login time is kept
// to the hour, so a player's repeated logins stay off the writer.
constexpr int64_t kLoginRecordMs = 3600 * 1000;

// Eight random bytes make 16 hex digits. The id must stay free of '-', since Authenticate cuts a
// ticket at its first dash.
std::string NewPlayFabId() { return crypto::Hex(crypto::RandomBytes(8), true); }

void CheckCustomId(const std::string& id) {
  if (id.empty() || id.size() > kMaxCustomIdBytes)
    throw ApiError::InvalidParams("CustomId", "The CustomId field must be 1 to 100 characters long.");
  // Read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall below 0x20.
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7f) throw ApiError::InvalidParams("CustomId", "The CustomId field contains control characters.");
}

}  // namespace

// Returns the sentence shown to the player. Length is counted in code points, so three two-byte
// letters pass the minimum.
std::string Accounts::ValidateDisplayName(const std::string& name) {
  const auto points = fields::VisibleLength(name);
  if (!points) return "The DisplayName must be valid UTF-8 without control, zero-width or direction characters.";
  if (*points < 3 || *points > 25) return "The DisplayName must be 3 to 25 characters long.";
  // front() and back() need a non-empty string, which the length check above has ensured.
  if (name.front() == ' ' || name.back() == ' ') return "The DisplayName must not begin or end with a space.";
  return {};
}

// Only A to Z change, so "KeepFall" and "keepfall" collide while "Ä" and "ä" stay apart. Stored
// keys were made with this folding: changing it would break lookups of names already saved.
std::string Accounts::NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// Each caller offers a fresh key, the first insert wins, and the select reads back the winner.
// Servers starting together on an empty database therefore end up with the same key.
std::string Accounts::TicketKey(SqlConnection& conn) {
  const std::string fresh = crypto::RandomBytes(32);
  Transaction tx(conn);
  conn.Prepare("INSERT INTO server_secrets(name, secret) VALUES('ticketKey', ?) ON CONFLICT(name) DO NOTHING")
      .BindBlob(1, fresh)
      .Run();
  std::string key;
  {
    auto st = conn.Prepare("SELECT secret FROM server_secrets WHERE name = 'ticketKey'");
    if (st.Step()) key = st.Text(0);
  }
  tx.Commit();
  // A row that was not found leaves key empty and ends here too.
  if (key.size() < 32) throw DbError(0, "the stored ticket key is too short");
  return key;
}

// The last login stays empty when the column is NULL, which Login takes as "record this one" and
// LoginReply as "leave the time out".
std::optional<Accounts::Known> Accounts::Find(SqlConnection& conn, const std::string& customId) {
  auto st = conn.Prepare(
      "SELECT p.id, p.playfab_id, p.last_login_ms FROM custom_ids c JOIN players p ON p.id = c.player_id "
      "WHERE c.custom_id = ?");
  st.Bind(1, customId);
  if (!st.Step()) return std::nullopt;
  Known known{st.Int(0), st.Text(1), std::nullopt};
  if (!st.IsNull(2)) known.lastLogin = st.Int(2);
  return known;
}

// The player id is signed along with the stamp, so the sealed part of one ticket does not verify
// behind another player's id.
std::string Accounts::Ticket(const std::string& playfabId, int64_t issuedMs) const {
  std::string stamp(kStampBytes, '\0');
  // Most significant byte first: i = 0 takes bits 56 to 63, i = 7 the lowest eight. Authenticate
  // folds them back in the same order.
  for (size_t i = 0; i < kStampBytes; ++i) stamp[i] = static_cast<char>(static_cast<uint64_t>(issuedMs) >> (8 * (kStampBytes - 1 - i)));
  return playfabId + "-" + crypto::Base64Url(stamp + crypto::HmacSha256(_ticketKey, playfabId + "-" + stamp));
}

json Accounts::Login(const json& request) {
  const std::string titleId = fields::RequireString(request, "TitleId");
  // With no title id configured, any title is accepted.
  if (!_ctx.options.titleId.empty() && titleId != _ctx.options.titleId)
    throw ApiError(400, "InvalidTitleId", 1004, "Invalid title id");
  const std::string customId = fields::RequireString(request, "CustomId");
  CheckCustomId(customId);
  const bool create = fields::OptionalBool(request, "CreateAccount", false);
  // Stays empty when the request has no parameters or null, and LoginReply then sends no info
  // payload.
  json info = json::object();
  if (auto it = request.find("InfoRequestParameters"); it != request.end() && !it->is_null()) {
    if (!it->is_object()) throw ApiError::InvalidParams("InfoRequestParameters", "Must be an object.");
    info = *it;
  }
  const int64_t now = _ctx.clock.NowMs();
  {
    // The block hands this connection back before the login waits for the writer.
    auto conn = _ctx.db.Acquire();
    const std::optional<Known> known = Find(*conn, customId);
    if (!known && !create) throw ApiError::AccountNotFound();
    // A login recorded 20 minutes ago (1,200,000 ms) is answered here; at exactly 3,600,000 ms it
    // goes on to the writer.
    if (known && known->lastLogin && now - *known->lastLogin < kLoginRecordMs) return LoginReply(*conn, *known, false, titleId, info);
  }
  // Drawn before the writer takes the request.
  const std::string newId = NewPlayFabId();
  auto [known, created] = _ctx.db.Write([&](SqlConnection& conn) {
    Transaction tx(conn);
    // Looked up again because another login with the same custom id may have created the player
    // since the read above. Without this both would try to insert one.
    std::optional<Known> found = Find(conn, customId);
    const bool fresh = !found;
    if (fresh) {
      auto st = conn.Prepare("INSERT INTO players(playfab_id, created_ms, last_login_ms) VALUES(?, ?, ?) RETURNING id");
      st.Bind(1, newId).Bind(2, now).Bind(3, now);
      if (!st.Step()) throw DbError(DbError::Kind::Other, "a new player got no id");
      // No last login is passed on, so a new player's first reply carries no LastLoginTime
      // although the row has one.
      found = Known{st.Int(0), newId, std::nullopt};
      conn.Prepare("INSERT INTO custom_ids(custom_id, player_id) VALUES(?, ?)").Bind(1, customId).Bind(2, found->player).Run();
    } else {
      // found still holds the time from before this update, so the reply tells the player about
      // the previous recorded login.
      conn.Prepare("UPDATE players SET last_login_ms = ? WHERE id = ?").Bind(1, now).Bind(2, found->player).Run();
    }
    tx.Commit();
    return std::make_pair(*found, fresh);
  });
  // The reply is read after the commit, off the writer.
  auto conn = _ctx.db.Acquire();
  return LoginReply(*conn, known, created, titleId, info);
}

// The ticket is stamped with the time of this reply, even when the login itself was not recorded,
// so its lifetime starts now.
json Accounts::LoginReply(SqlConnection& conn, const Known& known, bool created, const std::string& titleId,
                          const json& info) const {
  json data = {{"SessionTicket", Ticket(known.playfabId, _ctx.clock.NowMs())}, {"PlayFabId", known.playfabId}, {"NewlyCreated", created},
               {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", false}, {"GatherFocusInfo", false}}}};
  if (known.lastLogin) data["LastLoginTime"] = timefmt::IsoUtc(*known.lastLogin);
  // An empty object gets no payload at all; one whose flags are all false still gets the two
  // version numbers.
  if (info.empty()) return data;
  auto flag = [&](const char* key) { return fields::OptionalBool(info, key, false); };
  json payload = {{"UserDataVersion", 0}, {"UserReadOnlyDataVersion", 0}};
  if (flag("GetUserAccountInfo")) payload["AccountInfo"] = AccountInfo(conn, known.player, true);
  if (flag("GetUserVirtualCurrency")) {
    auto st = conn.Prepare("SELECT pt, sr FROM players WHERE id = ?");
    st.Bind(1, known.player);
    st.Step();
    payload["UserVirtualCurrency"] = {{"PT", st.Int(0)}, {"SR", st.Int(1)}};
    payload["UserVirtualCurrencyRechargeTimes"] = json::object();
  }
  if (flag("GetPlayerStatistics")) payload["PlayerStatistics"] = _stats.PlayerStatistics(conn, known.player);
  if (flag("GetPlayerProfile")) {
    json account = AccountInfo(conn, known.player, false);
    json profile = {{"PlayerId", known.playfabId}, {"TitleId", titleId}};
    // Tested first because operator[] on a missing key would insert a null.
    if (account["TitleInfo"].contains("DisplayName")) profile["DisplayName"] = account["TitleInfo"]["DisplayName"];
    payload["PlayerProfile"] = profile;
  }
  data["InfoResultPayload"] = std::move(payload);
  return data;
}

// Checks run from shape to signature to age to player. The id and the stamp come from the ticket
// itself and mean nothing until the signature has matched.
int64_t Accounts::Authenticate(SqlConnection& conn, const std::string& ticket) const {
  const size_t dash = ticket.find('-');
  if (dash == std::string::npos || ticket.size() > 256) throw ApiError::InvalidSessionTicket();
  const std::string playfabId = ticket.substr(0, dash);
  const std::optional<std::string> sealed = crypto::FromBase64Url(std::string_view(ticket).substr(dash + 1));
  // The length test comes before the substr calls and leaves at least one byte of signature to
  // compare.
  if (!sealed || sealed->size() <= kStampBytes ||
      !crypto::SafeEquals(sealed->substr(kStampBytes),
                          crypto::HmacSha256(_ticketKey, playfabId + "-" + sealed->substr(0, kStampBytes)))) {
    eng::Log::Warning("Rejected session ticket with a bad signature ", eng::Log::Redact(ticket));
    throw ApiError::InvalidSessionTicket();
  }
  uint64_t issued = 0;
  // Without the unsigned cast a byte of 0x80 or more would be sign-extended and set all the higher
  // bits.
  for (size_t i = 0; i < kStampBytes; ++i) issued = (issued << 8) | static_cast<unsigned char>((*sealed)[i]);
  // With a lifetime of 3600 seconds, a ticket issued at 1,000,000 ms passes at 4,599,999 and is
  // expired at 4,600,000.
  if (static_cast<int64_t>(issued) + _ctx.options.limits.ticketLifetimeSeconds * 1000 <= _ctx.clock.NowMs()) {
    // Built anew because the message is fixed at construction; status, name and code stay those of
    // any other bad ticket.
    ApiError e = ApiError::InvalidSessionTicket();
    throw ApiError(e.http, e.name, e.code, "Session ticket expired");
  }
  auto st = conn.Prepare("SELECT id FROM players WHERE playfab_id = ?");
  st.Bind(1, playfabId);
  if (!st.Step()) throw ApiError::InvalidSessionTicket();
  return st.Int(0);
}

// self adds the custom id. Login asks for nothing more than that id to sign a player in, so it
// must not reach other players.
json Accounts::AccountInfo(SqlConnection& conn, int64_t player, bool self) const {
  auto st = conn.Prepare("SELECT playfab_id, created_ms, last_login_ms, display_name FROM players WHERE id = ?");
  st.Bind(1, player);
  if (!st.Step()) throw ApiError::AccountNotFound();
  const std::string playfabId = st.Text(0);
  const std::string created = timefmt::IsoUtc(st.Int(1));
  json title = {{"Created", created}, {"FirstLogin", created}, {"isBanned", false}, {"Origination", "CustomId"},
                {"TitlePlayerAccount", {{"Id", playfabId}, {"Type", "title_player_account"}}}};
  if (!st.IsNull(2)) title["LastLogin"] = timefmt::IsoUtc(st.Int(2));
  if (!st.IsNull(3)) title["DisplayName"] = st.Text(3);
  json account = {{"PlayFabId", playfabId}, {"Created", created}, {"TitleInfo", std::move(title)}, {"PrivateInfo", json::object()}};
  if (self) {
    auto ids = conn.Prepare("SELECT custom_id FROM custom_ids WHERE player_id = ? LIMIT 1");
    ids.Bind(1, player);
    if (ids.Step()) account["CustomIdInfo"] = {{"CustomId", ids.Text(0)}};
  }
  return account;
}

// The first non-empty selector decides: PlayFabId, then Username or Email, then TitleDisplayName.
// With none of them the caller gets their own account.
json Accounts::GetAccountInfo(SqlConnection& conn, int64_t player, const json& request) {
  int64_t target = player;
  if (auto id = fields::OptionalString(request, "PlayFabId"); id && !id->empty()) {
    auto st = conn.Prepare("SELECT id FROM players WHERE playfab_id = ?");
    st.Bind(1, *id);
    if (!st.Step()) throw ApiError::AccountNotFound();
    target = st.Int(0);
  } else if (fields::OptionalString(request, "Username").value_or("") != "" ||
             fields::OptionalString(request, "Email").value_or("") != "") {
    throw ApiError::AccountNotFound();  // players here have neither
  } else if (auto name = fields::OptionalString(request, "TitleDisplayName"); name && !name->empty()) {
    auto st = conn.Prepare("SELECT id FROM players WHERE display_name_key = ?");
    st.Bind(1, NameKey(*name));
    if (!st.Step()) throw ApiError::AccountNotFound();
    target = st.Int(0);
  }
  // Players who look themselves up by id or name still get the fuller view of their own account.
  return {{"AccountInfo", AccountInfo(conn, target, target == player)}};
}

json Accounts::UpdateDisplayName(SqlConnection& conn, int64_t player, const json& request) {
  const std::string name = fields::RequireString(request, "DisplayName");
  if (const std::string problem = ValidateDisplayName(name); !problem.empty())
    throw ApiError::InvalidParams("DisplayName", problem);
  Transaction tx(conn);
  {
    // Leaving out the player's own row lets them change just the case, "bob" to "Bob".
    auto st = conn.Prepare("SELECT id FROM players WHERE display_name_key = ? AND id <> ?");
    st.Bind(1, NameKey(name)).Bind(2, player);
    if (st.Step()) throw ApiError::NameNotAvailable();
  }
  // Both columns must change together: the key is what searches and the check above use, the name
  // is what is shown.
  conn.Prepare("UPDATE players SET display_name = ?, display_name_key = ? WHERE id = ?")
      .Bind(1, name).Bind(2, NameKey(name)).Bind(3, player).Run();
  tx.Commit();
  return {{"DisplayName", name}};
}

}  // namespace kfb
