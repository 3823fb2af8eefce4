// The cloud functions that move money: limits, refusals, fees, cash-out cap and day rollover.
#include "BackendFixture.h"

#include <sqlite3.h>

namespace kfb::test {
namespace {

// Drives the cloud functions of a running server as a client would, then checks replies, balances
// and database rows against worked amounts. SetUp has already started the server when a test body
// begins, so a test that needs other limits stops it, changes options and calls Start again before
// logging its players in. Day and week changes come from moving the test clock, not from waiting.
// ExpectLedgerMatches then compares the stored balances with the ledger, which catches a change
// written to one and not the other.
class EconomyFixture : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    // Tests keep using a ticket after moving the clock by days; the 90-day lifetime keeps it from
    // expiring on the way.
    options.limits.ticketLifetimeSeconds = 90 * 86400;
    Start();
  }
  // Every balance equals the sum of its ledger rows and no row ever showed a negative balance.
  void ExpectLedgerMatches(const Player& p) {
    DbReader db(options.dbPath);
    for (const char* currency : {"PT", "SR", "KELTO"}) {
      SCOPED_TRACE(currency);
      // A column name can't be a bound parameter, so it is spliced into the SQL from this fixed
      // list. The ledger holds the upper-case code, the players table a lower-case column.
      const std::string column = std::string(currency) == "KELTO" ? "kelto" : std::string(currency) == "PT" ? "pt" : "sr";
      const int64_t balance = db.Int("SELECT " + column + " FROM players WHERE playfab_id = ?", p.id);
      // COALESCE turns the NULL that SUM gives for no rows into 0, which is what a currency the
      // player never touched must show.
      const int64_t sum = db.Int("SELECT COALESCE(SUM(delta),0) FROM ledger l JOIN players p ON p.id = l.player_id "
                                 "WHERE p.playfab_id = ? AND currency = '" + std::string(currency) + "'", p.id);
      EXPECT_EQ(balance, sum);
      EXPECT_EQ(db.Int("SELECT COUNT(*) FROM ledger l JOIN players p ON p.id = l.player_id WHERE p.playfab_id = ? AND balance < 0", p.id), 0);
    }
  }
};

// Run on each storage.
class EconomyTest : public OnEachStorage<EconomyFixture> {};
// Each TEST_P of this suite runs once for every value EachStorage() yields, and StorageName
// supplies the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Storage, EconomyTest, EachStorage(), StorageName);
// What only the SQLite file shows.
using EconomyFileTest = EconomyFixture;

TEST_P(EconomyTest, AddPointHonoursThePerCallAndPerDayLimits) {
  server->Stop();
  options.economy.addPointMaxPerCall = 100;
  options.economy.addPointMaxPerDay = 250;
  Start();
  const Player p = Login("wheel");
  struct Case {
    json amount;
    bool ok;
    int64_t after;
  };
  // The rows build on each other, so their order matters. 101 is refused outright, not cut to 100;
  // the accepted 50 + 100 + 100 uses up the 250 of the day, after which even 1 is refused.
  const Case cases[] = {{50, true, 50}, {0, false, 50}, {-5, false, 50}, {101, false, 50},
                        {100, true, 150}, {100, true, 250}, {1, false, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount.dump());
    const json r = Call(p, "addPoint", {{"amount", c.amount}});
    EXPECT_EQ(r["type"], "addPoint");
    EXPECT_EQ(r["success"], c.ok) << r.dump();
    EXPECT_EQ(Points(p), c.after);
  }
  clock->AdvanceSeconds(86400);
  EXPECT_TRUE(Call(p, "addPoint", {{"amount", 100}})["success"]);
  ExpectLedgerMatches(p);
}

// Checks both directions at 400 satoshi to the Kelto. 1000 satoshi become 2.5 Kelto, and buying
// 401 satoshi back costs 1.0025, which leaves 1.4975. An amount above the balance, a fraction of a
// satoshi or a sum worth less than one satoshi is refused, and the balance stays as it was.
TEST_P(EconomyTest, ConversionsUseTheRatesAndNeverOverdraw) {
  const Player p = Login("convert");
  const json rates = Call(p, "conversionRates");
  EXPECT_EQ(rates["type"], "conversionRates");
  EXPECT_DOUBLE_EQ(rates["data"]["conversionRateKeltoToSatoshi"].get<double>(), 400.0);
  EXPECT_DOUBLE_EQ(rates["data"]["conversionRateSatoshiToKelto"].get<double>(), 0.0025);

  Fund(p, 1000);
  EXPECT_FALSE(Call(p, "conversionToKelto", {{"satoshi", 1001}})["success"]);
  EXPECT_FALSE(Call(p, "conversionToKelto", {{"satoshi", 10.5}})["success"]);
  EXPECT_EQ(Points(p), 1000);
  const json toKelto = Call(p, "conversionToKelto", {{"satoshi", 1000}});
  EXPECT_EQ(toKelto["type"], "conversionToKelto");
  EXPECT_TRUE(toKelto["success"]);
  EXPECT_EQ(Points(p), 0);
  EXPECT_DOUBLE_EQ(Kelto(p), 2.5);

  EXPECT_FALSE(Call(p, "conversionToSatoshi", {{"kelto", 2.6}})["success"]);
  // 0.001 Kelto times 400 is 0.4 satoshi, which rounds down to nothing.
  EXPECT_FALSE(Call(p, "conversionToSatoshi", {{"kelto", 0.001}})["success"]);  // under one satoshi
  // 1.0026 Kelto buys 401 satoshi; only the 1.0025 they cost is taken.
  EXPECT_TRUE(Call(p, "conversionToSatoshi", {{"kelto", 1.0026}})["success"]);
  EXPECT_EQ(Points(p), 401);
  EXPECT_DOUBLE_EQ(Kelto(p), 1.4975);
  const json rates2 = Call(p, "conversionRates");
  // This field of the rates reply carries the player's own point balance, here the 401 just
  // bought.
  EXPECT_DOUBLE_EQ(rates2["data"]["satoshi"].get<double>(), 401);
  ExpectLedgerMatches(p);
}

TEST_P(EconomyTest, LoginCreditPaysOncePerUtcDay) {
  const Player p = Login("credit");
  // The timestamp is 5 March 2025, 10:00 UTC, and stays the same in every call. The credit is
  // still paid again once the clock moves, so the server's clock decides the day, not the request.
  const json credit = {{"score", 1}, {"type", "MyKelto"}, {"timestamp", 1741168800}, {"isTournamentFee", false}};
  EXPECT_TRUE(Call(p, "addKelto", credit)["success"]);
  EXPECT_FALSE(Call(p, "addKelto", credit)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 1.0);
  json other = credit;
  other["type"] = "Jackpot";
  EXPECT_FALSE(Call(p, "addKelto", other)["success"]);
  // One second into the next UTC date is enough; the test does not wait for a full 24 hours after
  // the first credit.
  clock->SetMs(timefmt::FromCivil(2025, 3, 6, 0, 0, 1));
  EXPECT_TRUE(Call(p, "addKelto", credit)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 2.0);
  const json reply = Call(p, "getKelto");
  EXPECT_EQ(reply["type"], "getKelto");
  EXPECT_TRUE(reply["data"].is_number());
}

TEST_P(EconomyTest, TournamentFeeIsChargedOncePerEnrolmentPeriod) {
  const Player p = Login("entrant");
  auto enrolled = [&](const char* board) { return Call(p, "isEnrolledInTournament", {{"leaderBoard", board}})["success"].get<bool>(); };
  auto pay = [&](const char* board, int amount) {
    return Call(p, "subtractKeltoForTournament", {{"amount", amount}, {"isTournamentFee", true}, {"leaderBoard", board}});
  };
  // Returns the raw HTTP reply, because the checks need the status and the error code, which
  // Call's result would not show.
  auto score = [&] {
    return Post("UpdatePlayerStatistics", json{{"Statistics", {{{"StatisticName", "PlayerScore"}, {"Value", 7}}}}}, p.ticket);
  };
  EXPECT_FALSE(enrolled("PlayerScore"));
  EXPECT_EQ(score().body["errorCode"], 1089);  // no entry, no score
  EXPECT_FALSE(pay("PlayerScore", 10)["success"]);  // 0 Kelto
  FundKelto(p, 15);
  EXPECT_FALSE(pay("PlayerScore", 1)["success"]);   // not the fee
  EXPECT_FALSE(pay("Nowhere", 10)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 15);
  EXPECT_TRUE(pay("PlayerScore", 10)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 5);
  EXPECT_TRUE(enrolled("PlayerScore"));
  // The balance of 5 would not cover another fee of 10, so this succeeds only if the existing
  // entry is looked up before the balance is judged.
  EXPECT_TRUE(pay("PlayerScore", 10)["success"]);   // already in: nothing more taken
  EXPECT_DOUBLE_EQ(Kelto(p), 5);
  EXPECT_EQ(score().http, 200);
  // An entry counts for its own board only: paying for PlayerScore leaves Daily closed.
  EXPECT_FALSE(enrolled("Daily"));
  EXPECT_FALSE(pay("Monthly", 500)["success"]);

  clock->SetMs(timefmt::FromCivil(2025, 3, 10, 0, 0, 0));  // a new week: a new entry
  EXPECT_FALSE(enrolled("PlayerScore"));
  EXPECT_FALSE(pay("PlayerScore", 10)["success"]);  // 5 left
  // 5 + 500 makes 505, so the Monthly fee of 500 leaves the 5 expected below.
  FundKelto(p, 500);
  EXPECT_TRUE(pay("Monthly", 500)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 5);
  ExpectLedgerMatches(p);
}

// Walks one player through two days under a cap of 200. The first day pays 200 of the 350 asked
// for and the second pays the remaining 150. A request above the cap or the balance is cut down
// and still succeeds; it is refused only when nothing is left to pay or no payment account is
// linked.
TEST_P(EconomyTest, CashOutNeedsALinkedAccountAndKeepsTheDailyCap) {
  const Player p = Login("cashout");
  Fund(p, 350);
  const json unlinked = Call(p, "withdraw", {{"amount", 200}});
  EXPECT_EQ(unlinked["type"], "withdraw");
  EXPECT_FALSE(unlinked["success"]);
  EXPECT_EQ(unlinked["data"], "please login with ZEBEDEE");
  EXPECT_EQ(Points(p), 350);

  const json link = LinkPayment(p);
  EXPECT_TRUE(link["success"]) << link.dump();
  EXPECT_FALSE(link["data"]["gamertag"].get<std::string>().empty());

  // The server cuts any request to what is left of today's cap.
  EXPECT_TRUE(Call(p, "withdraw", {{"amount", 350}})["success"]);
  EXPECT_EQ(Points(p), 150);
  EXPECT_EQ(Call(p, "getsatRedeemed")["data"], "200");
  EXPECT_FALSE(Call(p, "withdraw", {{"amount", 1}})["success"]);
  EXPECT_FALSE(Call(p, "hasDayPassed")["success"]);
  // The client can't clear its own counter: the call is refused and the 200 still stands
  // afterwards.
  EXPECT_FALSE(Call(p, "setsatRedeemed")["success"]);
  EXPECT_EQ(Call(p, "getsatRedeemed")["data"], "200");

  clock->SetMs(timefmt::FromCivil(2025, 3, 6, 0, 0, 0));
  // Read before hasDayPassed is called, so the count falls to 0 through the date alone and does
  // not depend on that call.
  EXPECT_EQ(Call(p, "getsatRedeemed")["data"], "0");
  const json passed = Call(p, "hasDayPassed");
  EXPECT_EQ(passed["type"], "hasDayPassed");
  EXPECT_TRUE(passed["success"]);
  EXPECT_FALSE(Call(p, "hasDayPassed")["success"]);  // the new day has begun once
  // The cap allows 200 but only 150 points are left, so 150 are paid and the balance ends at 0.
  EXPECT_TRUE(Call(p, "withdraw", {{"amount", 200}})["success"]);
  EXPECT_EQ(Points(p), 0);
  EXPECT_EQ(Call(p, "withdraw", {{"amount", 200}})["success"], false);
  ExpectLedgerMatches(p);
  DbReader db(options.dbPath);
  // 200 on the first day and 150 on the second; refused requests must add nothing to the payouts.
  EXPECT_EQ(db.Int("SELECT SUM(amount) FROM payouts WHERE kind = 'satoshi'"), 350);
}

TEST_P(EconomyTest, KeltoWithdrawalMovesTheWholeBalanceToAValidAddress) {
  const Player p = Login("kelto-out");
  const std::string address = "0x52908400098527886E0F7030069857D2E4169EE7";
  // Sends no amount, which asks for the whole balance.
  auto withdraw = [&](const std::string& to, const char* symbol = "KELTO") {
    return Call(p, "withdrawKelto", {{"address", to}, {"symbol", symbol}, {"market", "ethereum"}, {"timestamp", 1741168800}});
  };
  EXPECT_FALSE(withdraw(address)["success"]);  // below the 1 Kelto minimum
  FundKelto(p, 3);
  EXPECT_FALSE(withdraw("0xnope")["success"]);
  EXPECT_FALSE(withdraw(address, "BTC")["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 3);
  const json done = withdraw(address);
  EXPECT_EQ(done["type"], "withdrawKelto");
  EXPECT_TRUE(done["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 0);
  ExpectLedgerMatches(p);
}

TEST_P(EconomyTest, PlayersOnOnePaymentAccountShareItsDailyCaps) {
  server->Stop();
  options.payment.autoApprove = false;
  options.economy.addPointMaxPerCall = 100;
  options.economy.addPointMaxPerDay = 250;
  Start();
  // Players a and b will share one payment account, other gets an account of its own, and unlinked
  // has none and so is limited alone.
  const Player a = Login("farm-a"), b = Login("farm-b"), other = Login("honest"), unlinked = Login("unlinked");
  ASSERT_TRUE(LinkPayment(a, "farmer")["success"]);
  ASSERT_TRUE(LinkPayment(b, "farmer")["success"]);
  ASSERT_TRUE(LinkPayment(other, "honest")["success"]);
  auto addPoint = [&](const Player& p, int amount) { return Call(p, "addPoint", {{"amount", amount}})["success"].get<bool>(); };
  struct Step {
    const Player* player;
    int amount;
    bool ok;
  };
  // The shared 250 runs 100, 200, then b's 100 would make 300 and is refused whole, while 50 fits
  // exactly. After that a can't add even 1. The last two players are untouched by this.
  const Step credits[] = {{&a, 100, true}, {&a, 100, true}, {&b, 100, false}, {&b, 50, true}, {&a, 1, false},
                          {&other, 100, true}, {&unlinked, 100, true}, {&unlinked, 100, true}};
  for (const auto& step : credits) {
    SCOPED_TRACE(step.player->id + " " + std::to_string(step.amount));
    EXPECT_EQ(addPoint(*step.player, step.amount), step.ok);
  }
  EXPECT_EQ(Points(a) + Points(b), 250);

  // The cash-out cap (200) is the account's too: b finds it used up by a.
  EXPECT_EQ(Call(a, "withdraw", {{"amount", 200}})["data"], "200 sats sent to farmer");
  // b still holds 50 points, so only the shared cap can be the reason for this refusal.
  const json refused = Call(b, "withdraw", {{"amount", 50}});
  EXPECT_FALSE(refused["success"]) << refused.dump();
  EXPECT_EQ(Points(b), 50);
  EXPECT_TRUE(Call(other, "withdraw", {{"amount", 100}})["success"]);

  clock->AdvanceSeconds(86400);
  EXPECT_TRUE(Call(b, "withdraw", {{"amount", 50}})["success"]);
  EXPECT_TRUE(addPoint(b, 100));
  for (const Player* p : {&a, &b, &other, &unlinked}) ExpectLedgerMatches(*p);
  // The running totals agree with the ledger rows they count.
  DbReader db(options.dbPath);
  // b earned 50 on the first day and 100 on the second. The ledger side names the second day, so
  // both sides must come to 100.
  EXPECT_EQ(db.Int("SELECT total FROM daily_totals t JOIN players p ON t.holder = 'player:' || p.id "
                   "WHERE p.playfab_id = ? AND kind = 'addPoint'", b.id),
            db.Int("SELECT SUM(delta) FROM ledger l JOIN players p ON p.id = l.player_id "
                   "WHERE p.playfab_id = ? AND reason = 'addPoint' AND day = 20250306", b.id));
}

// Winds a database back to schema version 1 and starts the server on it, so that Start has to
// upgrade it. The caps used earlier that day must then be rebuilt from what the old schema kept; a
// total restarted at 0 would let the whole 100 through and leave 150 points instead of 200.
TEST_F(EconomyFileTest, ADatabaseFromBeforeTheRunningTotalsKeepsTodaysUsedCaps) {
  Player p = Login("upgraded");
  ASSERT_TRUE(LinkPayment(p)["success"]);
  Fund(p, 400);
  ASSERT_TRUE(Call(p, "withdraw", {{"amount", 150}})["success"]);
  // The file is edited directly below, so the server has to let go of it first.
  server->Stop();
  {
    // Back to the first schema: no running totals, stored ticket hashes instead of a ticket key.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(options.dbPath.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE daily_totals; DROP TABLE server_secrets; DROP TABLE payment_entries; "
                               "CREATE TABLE tickets(ticket_hash BLOB);"
                               "ALTER TABLE enrolments DROP COLUMN run_seed; ALTER TABLE enrolments DROP COLUMN run_seed_ms;"
                               "PRAGMA user_version = 1;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  Start();
  // The ticket key was dropped with server_secrets, so the player needs a new ticket.
  p = Login("upgraded");
  // 150 of today's 200 were cashed out before the upgrade: 50 are left.
  EXPECT_TRUE(Call(p, "withdraw", {{"amount", 100}})["success"]);
  EXPECT_EQ(Points(p), 200);
  ExpectLedgerMatches(p);
}

TEST_P(EconomyTest, KeltoWithdrawalTakesTheAskedAmountWithinBalanceAndCaps) {
  server->Stop();
  options.economy.keltoWithdrawMaxPerCallMicro = 4 * kMicroPerKelto;
  options.economy.keltoWithdrawMaxPerDayMicro = 8 * kMicroPerKelto;
  Start();
  const Player p = Login("asks"), q = Login("asks-too");
  FundKelto(p, 10);
  FundKelto(q, 10);
  const std::string address = "0x52908400098527886E0F7030069857D2E4169EE7";
  auto withdraw = [&](const Player& who, json amount, const std::string& to) {
    json params = {{"address", to}, {"symbol", "KELTO"}, {"market", "ethereum"}, {"timestamp", 1741168800}};
    // A null amount leaves the field out of the request instead of sending null, which is how the
    // last case asks for the whole balance.
    if (!amount.is_null()) params["amount"] = std::move(amount);
    return Call(who, "withdrawKelto", params);
  };
  struct Case {
    const Player* who;
    json amount;
    const char* to;
    bool ok;
    double after;  // the player's Kelto afterwards
  };
  const std::string lower = "0x52908400098527886e0f7030069857d2e4169ee7";
  // The rows share running totals, so order matters. p takes 2.5, then 4, then 1.5, which fills
  // the cap of 8 for both the player and the address. q has taken nothing yet, so its first
  // refusal can only come from the address. Its later 3 and 4 go to other addresses and stay under
  // its own 8.
  const Case cases[] = {
      {&p, 0, address.c_str(), false, 10},
      {&p, -2, address.c_str(), false, 10},
      {&p, 0.5, address.c_str(), false, 10},  // below the 1 Kelto minimum
      {&p, 11, address.c_str(), false, 10},   // more than the balance
      {&p, 2.5, address.c_str(), true, 7.5},
      {&p, 5, address.c_str(), true, 3.5},    // cut to the per-call cap of 4
      {&p, 3, address.c_str(), true, 2},      // cut to the 1.5 left of the day cap of 8
      {&p, 1, address.c_str(), false, 2},     // the player's day cap is used up
      {&q, 3, lower.c_str(), false, 10},      // so is the address's, whatever its letter case
      {&q, 3, "0x0000000000000000000000000000000000000001", true, 7},
      {&q, nullptr, "0x0000000000000000000000000000000000000002", true, 3},  // no amount: the whole balance, capped at 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount.dump() + " to " + c.to);
    const json r = withdraw(*c.who, c.amount, c.to);
    EXPECT_EQ(r["success"], c.ok) << r.dump();
    EXPECT_DOUBLE_EQ(Kelto(*c.who), c.after);
  }
  // An amount sent as text is a script error, not an ordinary refusal with success false, so the
  // test reads the full script reply.
  const json script = Script(p, "withdrawKelto", {{"address", address}, {"symbol", "KELTO"}, {"market", "ethereum"},
                                                  {"timestamp", 1741168800}, {"amount", "2"}});
  EXPECT_EQ(script["Error"]["Error"], "JavascriptException");
  ExpectLedgerMatches(p);
  ExpectLedgerMatches(q);
}

TEST_P(EconomyTest, SmallFunctionsAnswerWithTheirOwnType) {
  const Player p = Login("small");
  struct Case {
    const char* name;
    json params;
  };
  // The UpdateHighScore row does more than check the type: it sets the best score of 12 that the
  // last two checks start from. 5 must not lower it, and 20 replaces it.
  const Case cases[] = {{"createUser", nullptr}, {"getPoints", nullptr}, {"getsatRedeemed", nullptr},
                        {"UpdateHighScore", {{"amount", 12}}}, {"getKelto", nullptr}};
  for (const auto& c : cases) {
    const json r = Call(p, c.name, c.params);
    EXPECT_EQ(r["type"], c.name);
    EXPECT_TRUE(r["success"]);
  }
  EXPECT_EQ(Call(p, "UpdateHighScore", {{"amount", 5}})["data"], "Best score stays 12");
  EXPECT_EQ(Call(p, "UpdateHighScore", {{"amount", 20}})["data"], "New best score 20");
}

}  // namespace
}  // namespace kfb::test
