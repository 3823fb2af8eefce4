#include "Accounts.h"

#include "Crypto.h"
#include "Statistics.h"
#include "TimeFormat.h"
#include "engine/core/Log.h"

namespace kfb {

using fields::json;

namespace {

constexpr size_t kMaxCustomIdBytes = 100;

std::string NewPlayFabId() { return crypto::Hex(crypto::RandomBytes(8), true); }

void CheckCustomId(const std::string& id) {
  if (id.empty() || id.size() > kMaxCustomIdBytes)
    throw ApiError::InvalidParams("CustomId", "The CustomId field must be 1 to 100 characters long.");
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7f) throw ApiError::InvalidParams("CustomId", "The CustomId field contains control characters.");
}

}  // namespace

std::string Accounts::ValidateDisplayName(const std::string& name) {
  const auto points = fields::VisibleLength(name);
  if (!points) return "The DisplayName must be valid UTF-8 without control, zero-width or direction characters.";
  if (*points < 3 || *points > 25) return "The DisplayName must be 3 to 25 characters long.";
  if (name.front() == ' ' || name.back() == ' ') return "The DisplayName must not begin or end with a space.";
  return {};
}

std::string Accounts::NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

json Accounts::Login(Connection& conn, const json& request) {
  const std::string titleId = fields::RequireString(request, "TitleId");
  if (!_ctx.options.titleId.empty() && titleId != _ctx.options.titleId)
    throw ApiError(400, "InvalidTitleId", 1004, "Invalid title id");
  const std::string customId = fields::RequireString(request, "CustomId");
  CheckCustomId(customId);
  const bool create = fields::OptionalBool(request, "CreateAccount", false);
  json info = json::object();
  if (auto it = request.find("InfoRequestParameters"); it != request.end() && !it->is_null()) {
    if (!it->is_object()) throw ApiError::InvalidParams("InfoRequestParameters", "Must be an object.");
    info = *it;
  }
  auto flag = [&](const char* key) { return fields::OptionalBool(info, key, false); };

  // Secrets are drawn before the write lock is taken.
  const std::string newId = NewPlayFabId();
  const std::string secret = crypto::RandomToken(32);
  const int64_t now = _ctx.clock.NowMs();

  Transaction tx(conn);
  int64_t player = 0;
  std::string playfabId;
  bool created = false;
  std::optional<int64_t> lastLogin;
  {
    auto st = conn.Prepare(
        "SELECT p.id, p.playfab_id, p.last_login_ms FROM custom_ids c JOIN players p ON p.id = c.player_id "
        "WHERE c.custom_id = ?");
    st.Bind(1, customId);
    if (st.Step()) {
      player = st.Int(0);
      playfabId = st.Text(1);
      if (!st.IsNull(2)) lastLogin = st.Int(2);
    }
  }
  if (player == 0) {
    if (!create) throw ApiError::AccountNotFound();
    playfabId = newId;
    conn.Prepare("INSERT INTO players(playfab_id, created_ms) VALUES(?, ?)").Bind(1, playfabId).Bind(2, now).Run();
    player = conn.LastInsertId();
    conn.Prepare("INSERT INTO custom_ids(custom_id, player_id) VALUES(?, ?)").Bind(1, customId).Bind(2, player).Run();
    created = true;
  }
  const std::string ticket = playfabId + "-" + secret;
  const int64_t expires = now + _ctx.options.limits.ticketLifetimeSeconds * 1000;
  conn.Prepare("DELETE FROM tickets WHERE player_id = ? AND expires_ms <= ?").Bind(1, player).Bind(2, now).Run();
  conn.Prepare("INSERT INTO tickets(ticket_hash, player_id, expires_ms) VALUES(?, ?, ?)")
      .BindBlob(1, crypto::Sha256(ticket)).Bind(2, player).Bind(3, expires).Run();
  conn.Prepare("UPDATE players SET last_login_ms = ? WHERE id = ?").Bind(1, now).Bind(2, player).Run();

  json data = {{"SessionTicket", ticket}, {"PlayFabId", playfabId}, {"NewlyCreated", created},
               {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", false}, {"GatherFocusInfo", false}}}};
  if (lastLogin) data["LastLoginTime"] = timefmt::IsoUtc(*lastLogin);
  if (!info.empty()) {
    json payload = {{"UserDataVersion", 0}, {"UserReadOnlyDataVersion", 0}};
    if (flag("GetUserAccountInfo")) payload["AccountInfo"] = AccountInfo(conn, player, true);
    if (flag("GetUserVirtualCurrency")) {
      auto st = conn.Prepare("SELECT pt, sr FROM players WHERE id = ?");
      st.Bind(1, player);
      st.Step();
      payload["UserVirtualCurrency"] = {{"PT", st.Int(0)}, {"SR", st.Int(1)}};
      payload["UserVirtualCurrencyRechargeTimes"] = json::object();
    }
    if (flag("GetPlayerStatistics")) payload["PlayerStatistics"] = _stats.PlayerStatistics(conn, player);
    if (flag("GetPlayerProfile")) {
      json account = AccountInfo(conn, player, false);
      json profile = {{"PlayerId", playfabId}, {"TitleId", titleId}};
      if (account["TitleInfo"].contains("DisplayName")) profile["DisplayName"] = account["TitleInfo"]["DisplayName"];
      payload["PlayerProfile"] = profile;
    }
    data["InfoResultPayload"] = std::move(payload);
  }
  tx.Commit();
  return data;
}

int64_t Accounts::Authenticate(Connection& conn, const std::string& ticket) const {
  const size_t dash = ticket.find('-');
  if (dash == std::string::npos || ticket.size() > 256) throw ApiError::InvalidSessionTicket();
  auto st = conn.Prepare(
      "SELECT t.player_id, t.expires_ms, p.playfab_id FROM tickets t JOIN players p ON p.id = t.player_id "
      "WHERE t.ticket_hash = ?");
  st.BindBlob(1, crypto::Sha256(ticket));
  if (!st.Step()) {
    eng::Log::Warning("Rejected unknown session ticket ", eng::Log::Redact(ticket));
    throw ApiError::InvalidSessionTicket();
  }
  if (!crypto::SafeEquals(st.Text(2), std::string_view(ticket).substr(0, dash))) {
    eng::Log::Warning("Rejected session ticket of another player ", eng::Log::Redact(ticket));
    throw ApiError::InvalidSessionTicket();
  }
  if (st.Int(1) <= _ctx.clock.NowMs()) {
    ApiError e = ApiError::InvalidSessionTicket();
    throw ApiError(e.http, e.name, e.code, "Session ticket expired");
  }
  return st.Int(0);
}

json Accounts::AccountInfo(Connection& conn, int64_t player, bool self) const {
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

json Accounts::GetAccountInfo(Connection& conn, int64_t player, const json& request) {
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
  return {{"AccountInfo", AccountInfo(conn, target, target == player)}};
}

json Accounts::UpdateDisplayName(Connection& conn, int64_t player, const json& request) {
  const std::string name = fields::RequireString(request, "DisplayName");
  if (const std::string problem = ValidateDisplayName(name); !problem.empty())
    throw ApiError::InvalidParams("DisplayName", problem);
  Transaction tx(conn);
  {
    auto st = conn.Prepare("SELECT id FROM players WHERE display_name_key = ? AND id <> ?");
    st.Bind(1, NameKey(name)).Bind(2, player);
    if (st.Step()) throw ApiError::NameNotAvailable();
  }
  conn.Prepare("UPDATE players SET display_name = ?, display_name_key = ? WHERE id = ?")
      .Bind(1, name).Bind(2, NameKey(name)).Bind(3, player).Run();
  tx.Commit();
  return {{"DisplayName", name}};
}

}  // namespace kfb
