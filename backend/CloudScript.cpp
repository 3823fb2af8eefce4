/*
 * Runs named functions that read and change a player's balances, caps, enrolments and payouts.
 * Execute finds the handler in the table built by the constructor, rolls the statistics that are
 * due, and calls it inside one transaction. A handler that returns is committed even when its
 * reply says success false, while one that throws is rolled back, so a handler that has to undo a
 * write must throw. Money moves through ApplyChange in whole units, with DailyRoom asked before
 * and AddDaily told after wherever a daily cap applies.
 */
#include "CloudScript.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <regex>
#include <vector>

#include "Crypto.h"
#include "Ledger.h"
#include "PaymentService.h"
#include "Statistics.h"
#include "TimeFormat.h"

namespace kfb {

using fields::json;

namespace {

// success is the handler's own verdict; the call as a whole still counts as executed. data differs
// by function: getKelto sends a number, getPoints a decimal string.
json Reply(const char* type, bool success, json data) {
  return {{"type", type}, {"success", success}, {"data", std::move(data)}};
}

// Returns the error for the caller to throw, so the throw stays visible where the check is made.
ScriptError BadParameter(const std::string& key, const std::string& what) {
  return ScriptError("JavascriptException", "Invalid argument: " + key + " " + what);
}

// An explicit null counts as missing. The reference points into the call's parameters, so it must
// not outlive them.
const json& Param(const CloudScript::Call& c, const char* key) {
  if (!c.params.is_object()) throw ScriptError("JavascriptException", "FunctionParameter must be an object");
  auto it = c.params.find(key);
  if (it == c.params.end() || it->is_null()) throw BadParameter(key, "is required");
  return *it;
}

// Integers pass through a double too, which holds whole numbers exactly only up to 2^53.
double Number(const CloudScript::Call& c, const char* key) {
  const json& v = Param(c, key);
  if (!v.is_number()) throw BadParameter(key, "must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw BadParameter(key, "must be finite");
  return d;
}

// A whole number within [min, max]; floats with a fraction are refused.
int64_t Whole(const CloudScript::Call& c, const char* key, int64_t min, int64_t max) {
  const double d = Number(c, key);
  // Compared as doubles before the cast, because converting a double outside the int64_t range is
  // undefined. 5.0 passes, 5.5 does not.
  if (d != std::floor(d) || d < static_cast<double>(min) || d > static_cast<double>(max))
    throw BadParameter(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  return static_cast<int64_t>(d);
}

std::string Text(const CloudScript::Call& c, const char* key) {
  const json& v = Param(c, key);
  if (!v.is_string()) throw BadParameter(key, "must be a string");
  return v.get<std::string>();
}

bool Flag(const CloudScript::Call& c, const char* key) {
  const json& v = Param(c, key);
  if (!v.is_boolean()) throw BadParameter(key, "must be a boolean");
  return v.get<bool>();
}

// For replies only; balances and arithmetic stay in whole micro units.
double Kelto(int64_t micro) { return static_cast<double>(micro) / kMicroPerKelto; }

// Who shares a daily cap with this player: the player, and the linked payment account
// (the satoshi payout destination) when there is one, so fresh accounts gain no extra cap.
std::vector<std::string> PaymentCapHolders(const CloudScript::Call& c) {
  // The prefixes keep the two kinds of holder apart. Player 7 linked to account "abc" gives
  // "player:7" and "payment:abc"; without a link only the first.
  std::vector<std::string> holders = {"player:" + std::to_string(c.player)};
  auto st = c.conn.Prepare("SELECT account_id FROM payment_links WHERE player_id = ?");
  st.Bind(1, c.player);
  if (st.Step()) holders.push_back("payment:" + st.Text(0));
  return holders;
}

// An enrolment belongs to one version of a board: once the version moves on, the old row no longer
// matches and a new fee is due.
bool Enrolled(const CloudScript::Call& c, const std::string& board, int64_t version) {
  auto st = c.conn.Prepare("SELECT 1 FROM enrolments WHERE player_id = ? AND stat = ? AND version = ?");
  st.Bind(1, c.player).Bind(2, board).Bind(3, version);
  return st.Step();
}

std::string KeltoText(int64_t micro) {
  char buf[64];
  // Six significant digits: 1.5 prints as "1.5", 1234567 as "1.23457e+06". This is for messages,
  // not for reading an amount back.
  std::snprintf(buf, sizeof buf, "%.6g", Kelto(micro));
  return buf;
}

}  // namespace

// Each entry holds this object's address, so the table of a copied CloudScript would still call
// the original. Names must match a request exactly, including their case.
CloudScript::CloudScript(Context& ctx, Statistics& stats) : _ctx(ctx), _stats(stats) {
  auto bind = [this](json (CloudScript::*f)(Call&)) { return [this, f](Call& c) { return (this->*f)(c); }; };
  _functions = {
      {"createUser", bind(&CloudScript::CreateUser)},
      {"hasDayPassed", bind(&CloudScript::HasDayPassed)},
      {"getPoints", bind(&CloudScript::GetPoints)},
      {"getsatRedeemed", bind(&CloudScript::GetSatRedeemed)},
      {"addPoint", bind(&CloudScript::AddPoint)},
      {"UpdateHighScore", bind(&CloudScript::UpdateHighScore)},
      {"isEnrolledInTournament", bind(&CloudScript::IsEnrolledInTournament)},
      {"subtractKeltoForTournament", bind(&CloudScript::SubtractKeltoForTournament)},
      {"startTournamentRun", bind(&CloudScript::StartTournamentRun)},
      {"tournamentScoreCheck", bind(&CloudScript::TournamentScoreCheck)},
      {"getKelto", bind(&CloudScript::GetKelto)},
      {"addKelto", bind(&CloudScript::AddKelto)},
      {"withdrawKelto", bind(&CloudScript::WithdrawKelto)},
      {"conversionRates", bind(&CloudScript::ConversionRates)},
      {"conversionToKelto", bind(&CloudScript::ConversionToKelto)},
      {"conversionToSatoshi", bind(&CloudScript::ConversionToSatoshi)},
      {"withdraw", bind(&CloudScript::Withdraw)},
      {"setsatRedeemed", bind(&CloudScript::SetSatRedeemed)},
      {"getUserData", bind(&CloudScript::GetUserData)},
  };
}

json CloudScript::Execute(SqlConnection& conn, int64_t player, const json& request) {
  // Read outside the try block: a malformed request raises its error to the caller, while a
  // ScriptError thrown below is reported inside the reply.
  const std::string name = fields::RequireString(request, "FunctionName");
  fields::OptionalBool(request, "GeneratePlayStreamEvent", false);  // accepted; this server keeps no event stream
  // Without a parameter this is null. Functions that read none still run, and the others are
  // refused by Param.
  const json params = request.contains("FunctionParameter") ? request["FunctionParameter"] : json();
  const auto started = std::chrono::steady_clock::now();
  json data = {{"FunctionName", name}, {"Revision", 1}, {"Logs", json::array()}, {"MemoryConsumedBytes", 0},
               {"APIRequestsIssued", 0}, {"HttpRequestsIssued", 0}};
  try {
    if (params.dump().size() > _ctx.options.limits.maxFunctionArgumentBytes)
      throw ScriptError("CloudScriptFunctionArgumentSizeExceeded", "The function argument is too large");
    auto it = _functions.find(name);
    if (it == _functions.end()) throw ScriptError("CloudScriptNotFound", "No function named " + name + " was found to execute");
    // Done before the handler reads a board's version, so enrolments and fees are matched against
    // the current one.
    _stats.RollDue(conn);
    // One reading of the clock serves the whole call, so day checks and recorded times agree even
    // if midnight passes meanwhile.
    Call call{conn, player, params, _ctx.clock.NowMs()};
    Transaction tx(conn);
    json result = it->second(call);
    // Committed before the result is put in the reply, so a result is reported only for work that
    // was kept.
    tx.Commit();
    data["FunctionResult"] = std::move(result);
  } catch (const ScriptError& e) {
    // By now the handler's transaction has gone out of scope uncommitted, and its writes with it.
    data["Error"] = {{"Error", e.name}, {"Message", e.what()}, {"StackTrace", name + "\n    at handlers." + name}};
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  data["ExecutionTimeSeconds"] = seconds;
  data["ProcessorTimeSeconds"] = seconds;
  return data;
}

// Creates nothing: the player's row was made at login, and this just reports its balances.
json CloudScript::CreateUser(Call& c) {
  const Balances b = ReadBalances(c.conn, c.player);
  return Reply("createUser", true, "Wallet ready: " + KeltoText(b.kelto) + " Kelto, " + std::to_string(b.pt) + " sats");
}

// SR counts the satoshi cashed out on the day in sr_day. On the first call of a later day this
// empties the counter, moves the day forward and returns true. It must run before a cash-out adds
// to SR, or the new amount would land on top of an earlier day's.
bool CloudScript::RollCashOutDay(Call& c) {
  const Balances b = ReadBalances(c.conn, c.player);
  const int32_t today = timefmt::DayKey(c.now);
  // Greater counts as well as equal, so a clock set back does not open a day a second time.
  if (b.srDay >= today) return false;
  if (b.sr > 0) ApplyChange(c.conn, c.player, Currency::SR, -b.sr, "cashOutDayReset", c.now);
  c.conn.Prepare("UPDATE players SET sr_day = ? WHERE id = ?").Bind(1, today).Bind(2, c.player).Run();
  return true;
}

// Asking also starts the new day: the first call after the change gets true, the next gets false
// and the time of the following change.
json CloudScript::HasDayPassed(Call& c) {
  if (RollCashOutDay(c)) return Reply("hasDayPassed", true, "0");
  const int64_t next = timefmt::StartOfDay(c.now) + timefmt::kDayMs;
  return Reply("hasDayPassed", false, "The next cash-out day begins at " + timefmt::IsoUtc(next));
}

// Takes no value from the request. It does the same roll as hasDayPassed and answers with the
// counter, which is 0 right after a roll.
json CloudScript::SetSatRedeemed(Call& c) {
  const bool rolled = RollCashOutDay(c);
  return Reply("setsatRedeemed", rolled, std::to_string(ReadBalances(c.conn, c.player).sr));
}

json CloudScript::GetPoints(Call& c) { return Reply("getPoints", true, std::to_string(ReadBalances(c.conn, c.player).pt)); }

json CloudScript::GetSatRedeemed(Call& c) {
  const Balances b = ReadBalances(c.conn, c.player);
  // A counter from an earlier day is not today's redemption.
  const int64_t sr = b.srDay == timefmt::DayKey(c.now) ? b.sr : 0;
  return Reply("getsatRedeemed", true, std::to_string(sr));
}

json CloudScript::AddPoint(Call& c) {
  const auto& rules = _ctx.options.economy;
  // The wide range lets an amount outside the rules get a plain reply naming the limits; a
  // fraction or a number beyond 32 bits is a ScriptError.
  const int64_t amount = Whole(c, "amount", INT32_MIN, INT32_MAX);
  if (amount < 1 || amount > rules.addPointMaxPerCall)
    return Reply("addPoint", false, "The amount must be from 1 to " + std::to_string(rules.addPointMaxPerCall));
  const auto holders = PaymentCapHolders(c);
  // All or nothing, unlike the withdrawals: with room for 30 left today, a reward of 50 is refused
  // rather than cut.
  if (DailyRoom(c.conn, holders, "addPoint", c.now, rules.addPointMaxPerDay) < amount)
    return Reply("addPoint", false, "Daily reward limit reached");
  const auto pt = ApplyChange(c.conn, c.player, Currency::PT, amount, "addPoint", c.now);
  if (!pt) return Reply("addPoint", false, "Balance limit reached");
  // Counted after the credit went through, so a refused one uses up none of the day's room.
  AddDaily(c.conn, holders, "addPoint", c.now, amount);
  return Reply("addPoint", true, std::to_string(*pt));
}

json CloudScript::UpdateHighScore(Call& c) {
  const int64_t score = Whole(c, "amount", 0, _ctx.options.economy.maxScore);
  // Stays empty while the column is NULL, so a first score of 0 is still saved.
  std::optional<int64_t> best;
  {
    auto st = c.conn.Prepare("SELECT high_score FROM players WHERE id = ?");
    st.Bind(1, c.player);
    if (st.Step() && !st.IsNull(0)) best = st.Int(0);
  }
  // A lower or equal score is no error: nothing is written and the client is told the best it
  // already has.
  if (best && *best >= score) return Reply("UpdateHighScore", true, "Best score stays " + std::to_string(*best));
  c.conn.Prepare("UPDATE players SET high_score = ? WHERE id = ?").Bind(1, score).Bind(2, c.player).Run();
  return Reply("UpdateHighScore", true, "New best score " + std::to_string(score));
}

json CloudScript::IsEnrolledInTournament(Call& c) {
  const std::string board = Text(c, "leaderBoard");
  const auto def = _stats.IsTournament(board) ? _stats.Find(c.conn, board) : std::nullopt;
  if (!def) return Reply("isEnrolledInTournament", false, "Unknown tournament " + board);
  // Here success is the answer to the question, and data is the board's current version either
  // way.
  return Reply("isEnrolledInTournament", Enrolled(c, board, def->version), std::to_string(def->version));
}

// The server's configured fee decides. The amount in the request is just compared with it, so a
// client showing another price is refused instead of charged a sum the player did not see.
json CloudScript::SubtractKeltoForTournament(Call& c) {
  const std::string board = Text(c, "leaderBoard");
  const int64_t amount = Whole(c, "amount", INT32_MIN, INT32_MAX);
  const bool isFee = Flag(c, "isTournamentFee");
  const auto& fees = _ctx.options.economy.tournamentFeeKelto;
  auto fee = fees.find(board);
  // A board without a configured fee is not looked up and gets the same answer as an unknown one.
  const auto def = fee == fees.end() ? std::nullopt : _stats.Find(c.conn, board);
  if (!def) return Reply("subtractKeltoForTournament", false, "Unknown tournament " + board);
  if (!isFee) return Reply("subtractKeltoForTournament", false, "Only tournament fees are taken here");
  if (amount != fee->second)
    return Reply("subtractKeltoForTournament", false, "The entry fee is " + std::to_string(fee->second) + " Kelto");
  // Makes a repeated request harmless: a client that lost the first reply is told it is enrolled
  // and does not pay twice.
  if (Enrolled(c, board, def->version)) return Reply("subtractKeltoForTournament", true, "Already enrolled");
  const int64_t micro = fee->second * kMicroPerKelto;
  if (!ApplyChange(c.conn, c.player, Currency::Kelto, -micro, "tournamentFee", c.now, board + " v" + std::to_string(def->version)))
    return Reply("subtractKeltoForTournament", false, "Not enough Kelto");
  // Shares the transaction with the fee above, so there is no payment without an entry and no
  // entry without a payment.
  c.conn.Prepare("INSERT INTO enrolments(player_id, stat, version, fee, at_ms) VALUES(?, ?, ?, ?, ?)")
      .Bind(1, c.player).Bind(2, board).Bind(3, def->version).Bind(4, micro).Bind(5, c.now).Run();
  return Reply("subtractKeltoForTournament", true, "Enrolled");
}

// Each run of the week gets its own seed: one seed for the whole week would let a player search
// that one dungeon offline, with a bot, for the best inputs and post the result. The seed is spent
// by the score its run posts (ReplayChecks::Hold) and lapses after replays.runSeedSeconds.
json CloudScript::StartTournamentRun(Call& c) {
  const std::string board = Text(c, "leaderBoard");
  const auto def = _stats.IsTournament(board) ? _stats.Find(c.conn, board) : std::nullopt;
  if (!def) return Reply("startTournamentRun", false, "Unknown tournament " + board);
  if (!Enrolled(c, board, def->version)) return Reply("startTournamentRun", false, "Pay this week's entry fee first");
  const auto& replays = _ctx.options.replays;
  uint32_t seed = 0;
  // When set, runSeeds replaces the random source, which makes the seeds predictable to whoever
  // configured it.
  if (replays.runSeeds) {
    seed = replays.runSeeds();
  } else {
    const std::string bytes = crypto::RandomBytes(sizeof seed);
    // The bytes are taken as they come, so each 32-bit value can occur, 0 included.
    std::memcpy(&seed, bytes.data(), sizeof seed);
  }
  // Starting again overwrites the seed and its time, so a player has one open run per board and
  // version, and the earlier seed is gone.
  c.conn.Prepare("UPDATE enrolments SET run_seed = ?, run_seed_ms = ? WHERE player_id = ? AND stat = ? AND version = ?")
      .Bind(1, static_cast<int64_t>(seed)).Bind(2, c.now).Bind(3, c.player).Bind(4, board).Bind(5, def->version).Run();
  return Reply("startTournamentRun", true, std::to_string(seed));
}

// The check of the player's last tournament score: "pending", "counted", or refused with the reason.
json CloudScript::TournamentScoreCheck(Call& c) {
  const std::string board = Text(c, "leaderBoard");
  // The highest id is the latest post. Earlier ones are not reported, even if they are still
  // pending.
  auto st = c.conn.Prepare("SELECT state, reason FROM pending_scores WHERE player_id = ? AND stat = ? ORDER BY id DESC LIMIT 1");
  st.Bind(1, c.player).Bind(2, board);
  if (!st.Step()) return Reply("tournamentScoreCheck", false, "No score was posted");
  const std::string state = st.Text(0);
  // A refusal stored without a reason gives an empty text.
  if (state == "refused") return Reply("tournamentScoreCheck", false, st.IsNull(1) ? "" : st.Text(1));
  return Reply("tournamentScoreCheck", true, state);
}

json CloudScript::GetKelto(Call& c) { return Reply("getKelto", true, Kelto(ReadBalances(c.conn, c.player).kelto)); }

// Pays the daily login credit. The score and timestamp must have the right type but are otherwise
// ignored: the sum comes from the server's rules and the day from its clock.
json CloudScript::AddKelto(Call& c) {
  Number(c, "score");
  const std::string type = Text(c, "type");
  // Halved because INT64_MAX rounds up to 2^63 as a double, which would pass the range test and
  // then overflow the cast. Half of it rounds to 2^62, which still fits.
  Whole(c, "timestamp", INT64_MIN / 2, INT64_MAX / 2);
  const bool isFee = Flag(c, "isTournamentFee");
  if (type != "MyKelto" || isFee) return Reply("addKelto", false, "Unknown credit " + type);
  const Balances b = ReadBalances(c.conn, c.player);
  const int32_t today = timefmt::DayKey(c.now);
  if (b.loginCreditDay >= today) return Reply("addKelto", false, "The login credit was already paid today");
  if (!ApplyChange(c.conn, c.player, Currency::Kelto, _ctx.options.economy.loginCreditMicro, "loginCredit", c.now))
    return Reply("addKelto", false, "Balance limit reached");
  // Marked after the credit succeeded, so a player refused at the balance limit can try again the
  // same day.
  c.conn.Prepare("UPDATE players SET login_credit_day = ? WHERE id = ?").Bind(1, today).Bind(2, c.player).Run();
  return Reply("addKelto", true, "Credited " + KeltoText(_ctx.options.economy.loginCreditMicro) + " Kelto");
}

// The request is checked first, then the amount is settled against balance and caps, and the
// debit, daily count and payout row are written last, all in one transaction.
json CloudScript::WithdrawKelto(Call& c) {
  static const std::regex kAddress("0x[0-9a-fA-F]{40}");
  const auto& rules = _ctx.options.economy;
  const std::string address = Text(c, "address");
  const std::string symbol = Text(c, "symbol");
  const std::string market = Text(c, "market");
  Whole(c, "timestamp", INT64_MIN / 2, INT64_MAX / 2);
  if (!std::regex_match(address, kAddress)) return Reply("withdrawKelto", false, "Invalid wallet address");
  if (symbol != "KELTO" || market != "ethereum") return Reply("withdrawKelto", false, "Unsupported token or market");
  std::string wallet = address;
  // Ethereum addresses name the same account in either case of their hex letters. Without this,
  // each spelling of one wallet would have its own daily cap. The payout keeps the address as
  // sent.
  for (char& ch : wallet) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::vector<std::string> holders = {"player:" + std::to_string(c.player), "wallet:" + wallet};
  // Read once: the same balance is the default amount and the bound for a requested one.
  const Balances b = ReadBalances(c.conn, c.player);
  // The amount the player asked for; old clients send none and withdraw the whole balance.
  int64_t asked = b.kelto;
  if (c.params.is_object() && c.params.contains("amount") && !c.params["amount"].is_null()) {
    const double kelto = Number(c, "amount");
    // The upper bound keeps the product below within a quarter of the int64_t range, where llround
    // gives a defined result.
    if (kelto <= 0 || kelto > static_cast<double>(INT64_MAX / 4 / kMicroPerKelto))
      return Reply("withdrawKelto", false, "The amount must be above 0");
    asked = std::llround(kelto * kMicroPerKelto);
    // More than the balance is refused outright; only the caps below reduce a request.
    if (asked > b.kelto) return Reply("withdrawKelto", false, "Not enough Kelto");
  }
  const int64_t room = DailyRoom(c.conn, holders, "withdrawKelto", c.now, rules.keltoWithdrawMaxPerDayMicro);
  // Above what the caps leave, the request is cut down to it, as for satoshi cash-outs.
  const int64_t amount = std::min({asked, rules.keltoWithdrawMaxPerCallMicro, room});
  // Reached in two ways, which the message tells apart: the player asked for too little, or the
  // caps left less than the minimum.
  if (amount < rules.keltoWithdrawMinMicro)
    return Reply("withdrawKelto", false,
                 asked < rules.keltoWithdrawMinMicro ? "Minimum Amount Should be 1 kelto!" : "Daily withdrawal limit reached");
  if (!ApplyChange(c.conn, c.player, Currency::Kelto, -amount, "withdrawKelto", c.now, address))
    return Reply("withdrawKelto", false, "Not enough Kelto");
  AddDaily(c.conn, holders, "withdrawKelto", c.now, amount);
  c.conn.Prepare("INSERT INTO payouts(player_id, kind, amount, destination, at_ms) VALUES(?, 'kelto', ?, ?, ?)")
      .Bind(1, c.player).Bind(2, amount).Bind(3, address).Bind(4, c.now).Run();
  return Reply("withdrawKelto", true, KeltoText(amount) + " KELTO sent to " + address);
}

json CloudScript::ConversionRates(Call& c) {
  const Balances b = ReadBalances(c.conn, c.player);
  // A double, so that the inverse below is not an integer division: 200 satoshi per Kelto gives
  // 0.005.
  const double rate = static_cast<double>(_ctx.options.economy.satoshiPerKelto);
  return Reply("conversionRates", true,
               {{"satoshi", static_cast<double>(b.pt)}, {"kelto", Kelto(b.kelto)},
                {"conversionRateKeltoToSatoshi", rate}, {"conversionRateSatoshiToKelto", 1.0 / rate}});
}

json CloudScript::ConversionToKelto(Call& c) {
  const auto& rules = _ctx.options.economy;
  const double requested = Number(c, "satoshi");
  // Tested here rather than with Whole, so a bad amount gets a plain reply and not a ScriptError.
  if (requested != std::floor(requested) || requested < 1 || requested > static_cast<double>(rules.conversionMaxSatoshiPerCall))
    return Reply("conversionToKelto", false, "The satoshi amount must be a whole number from 1 to " +
                                                 std::to_string(rules.conversionMaxSatoshiPerCall));
  const auto sats = static_cast<int64_t>(requested);
  // Multiplied first, since dividing first would turn amounts below the rate into 0. The remainder
  // is dropped: at 1,000,000 micro per Kelto and 3 satoshi per Kelto, 1 satoshi buys 333,333
  // micro.
  const int64_t micro = sats * kMicroPerKelto / rules.satoshiPerKelto;
  if (!ApplyChange(c.conn, c.player, Currency::PT, -sats, "conversionToKelto", c.now))
    return Reply("conversionToKelto", false, "Not enough satoshi");
  if (!ApplyChange(c.conn, c.player, Currency::Kelto, micro, "conversionToKelto", c.now))
    throw ScriptError("JavascriptException", "Kelto balance limit reached");  // rolls back the satoshi side too
  return Reply("conversionToKelto", true, KeltoText(micro));
}

json CloudScript::ConversionToSatoshi(Call& c) {
  const auto& rules = _ctx.options.economy;
  const double requested = Number(c, "kelto");
  if (requested <= 0 || requested > static_cast<double>(rules.conversionMaxKeltoPerCall))
    return Reply("conversionToSatoshi", false, "The Kelto amount must be above 0 and at most " +
                                                   std::to_string(rules.conversionMaxKeltoPerCall));
  const auto micro = static_cast<int64_t>(std::llround(requested * kMicroPerKelto));
  // Rounds down to whole satoshi; an amount that comes to none is refused before anything is
  // taken.
  const int64_t sats = micro * rules.satoshiPerKelto / kMicroPerKelto;
  if (sats < 1) return Reply("conversionToSatoshi", false, "The amount is worth less than 1 satoshi");
  // Only the Kelto that buys whole satoshi is taken.
  const int64_t cost = (sats * kMicroPerKelto + rules.satoshiPerKelto - 1) / rules.satoshiPerKelto;
  if (!ApplyChange(c.conn, c.player, Currency::Kelto, -cost, "conversionToSatoshi", c.now))
    return Reply("conversionToSatoshi", false, "Not enough Kelto");
  if (!ApplyChange(c.conn, c.player, Currency::PT, sats, "conversionToSatoshi", c.now))
    throw ScriptError("JavascriptException", "Satoshi balance limit reached");
  return Reply("conversionToSatoshi", true, std::to_string(sats));
}

// Cashes out satoshi to the linked payment account; a player without a link is turned away before
// any balance is read.
json CloudScript::Withdraw(Call& c) {
  const int64_t requested = Whole(c, "amount", INT32_MIN, INT32_MAX);
  std::string account, gamertag;
  {
    auto st = c.conn.Prepare("SELECT account_id, gamertag FROM payment_links WHERE player_id = ?");
    st.Bind(1, c.player);
    if (!st.Step()) return Reply("withdraw", false, "please login with ZEBEDEE");
    account = st.Text(0);
    gamertag = st.Text(1);
  }
  if (requested < 1) return Reply("withdraw", false, "The amount must be at least 1 satoshi");
  // Comes before the balances are read, so b has the counter of today. The roll is kept even when
  // the request is refused further down, since a plain reply still commits.
  RollCashOutDay(c);
  const Balances b = ReadBalances(c.conn, c.player);
  // With the account among the holders, two players linked to the same one draw on a single daily
  // cap.
  const std::vector<std::string> holders = {"player:" + std::to_string(c.player), "payment:" + account};
  const int64_t left = DailyRoom(c.conn, holders, "withdraw", c.now, _ctx.options.economy.dailyCashOutCapSatoshi);
  if (left <= 0) return Reply("withdraw", false, "Daily cash-out limit reached, come back tomorrow");
  if (b.pt <= 0) return Reply("withdraw", false, "NOT ENOUGH BALANCE!");
  // The cap is the server's: a request above what is left today is cut down to it.
  const int64_t pay = std::min({requested, left, b.pt});
  ApplyChange(c.conn, c.player, Currency::PT, -pay, "withdraw", c.now, account);
  // SR is the counter shown to the player. The cap itself is measured by DailyRoom and AddDaily,
  // which also cover the shared account.
  ApplyChange(c.conn, c.player, Currency::SR, pay, "withdraw", c.now, account);
  AddDaily(c.conn, holders, "withdraw", c.now, pay);
  c.conn.Prepare("INSERT INTO payouts(player_id, kind, amount, destination, at_ms) VALUES(?, 'satoshi', ?, ?, ?)")
      .Bind(1, c.player).Bind(2, pay).Bind(3, account).Bind(4, c.now).Run();
  return Reply("withdraw", true, std::to_string(pay) + " sats sent to " + gamertag);
}

// Links a payment account to the player by redeeming the sign-in the client completed, then stores
// the account that withdraw pays to and PaymentCapHolders counts against.
json CloudScript::GetUserData(Call& c) {
  PaymentService::Params form;
  // All five fields must be strings; a missing one raises a ScriptError before Redeem is called.
  for (const char* key : {"client_id", "code_verifier", "grant_type", "redirect_uri", "code"}) form[key] = Text(c, key);
  const PaymentService::Exchange e = _ctx.payment.Redeem(c.conn, form);
  if (!e.ok) {
    json reply = Reply("getUserData", false, {{"email", ""}, {"gamertag", ""}});
    // The reason goes beside data, which keeps its two fields, blank, so the client can read the
    // same shape either way.
    reply["message"] = e.error + ": " + e.description;
    return reply;
  }
  // One link per player: signing in with another account replaces the row, and later cash-outs go
  // to the new one.
  c.conn.Prepare("INSERT INTO payment_links(player_id, account_id, email, gamertag, linked_ms) VALUES(?, ?, ?, ?, ?) "
                 "ON CONFLICT(player_id) DO UPDATE SET account_id = excluded.account_id, email = excluded.email, "
                 "gamertag = excluded.gamertag, linked_ms = excluded.linked_ms")
      .Bind(1, c.player).Bind(2, e.account.id).Bind(3, e.account.email).Bind(4, e.account.gamertag).Bind(5, c.now).Run();
  return Reply("getUserData", true, {{"email", e.account.email}, {"gamertag", e.account.gamertag}});
}

}  // namespace kfb
