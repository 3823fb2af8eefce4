// The cloud functions that move money: limits, refusals, fees, cash-out cap and day rollover.
#include "BackendFixture.h"

namespace kfb::test {
namespace {

class EconomyTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    // Ninety days in seconds, well beyond the longest clock move in these tests, from 5 to 10
    // March, so that tickets outlast it.
    options.limits.ticketLifetimeSeconds = 90 * 86400;
    Start();
  }
  // Every balance equals the sum of its ledger rows and no row ever showed a negative balance.
  void ExpectLedgerMatches(const Player& p) {
    // Opens its own read-only connection while the server is still running, so it sees what was
    // stored and not what the server reports.
    DbReader db(options.dbPath);
    for (const char* currency : {"PT", "SR", "KELTO"}) {
      SCOPED_TRACE(currency);
      const std::string column = std::string(currency) == "KELTO" ? "kelto" : std::string(currency) == "PT" ? "pt" : "sr";
      const int64_t balance = db.Int("SELECT " + column + " FROM players WHERE playfab_id = ?", p.id);
      const int64_t sum = db.Int("SELECT COALESCE(SUM(delta),0) FROM ledger l JOIN players p ON p.id = l.player_id "
                                 "WHERE p.playfab_id = ? AND currency = '" + std::string(currency) + "'", p.id);
      EXPECT_EQ(balance, sum);
      EXPECT_EQ(db.Int("SELECT COUNT(*) FROM ledger l JOIN players p ON p.id = l.player_id WHERE p.playfab_id = ? AND balance < 0", p.id), 0);
    }
  }
};

TEST_F(EconomyTest, AddPointHonoursThePerCallAndPerDayLimits) {
  // SetUp has already started a server with the generous limits. It is stopped, and a second one
  // is built on the same database with the lower ones.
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
  // Traces both limits. 101 is over the per-call limit of 100, while 100 itself is accepted. 50 +
  // 100 + 100 reaches the daily 250 exactly, after which even 1 is refused. Refused calls leave
  // the total as it was.
  const Case cases[] = {{50, true, 50}, {0, false, 50}, {-5, false, 50}, {101, false, 50},
                        {100, true, 150}, {100, true, 250}, {1, false, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount.dump());
    const json r = Call(p, "addPoint", {{"amount", c.amount}});
    EXPECT_EQ(r["type"], "addPoint");
    EXPECT_EQ(r["success"], c.ok) << r.dump();
    EXPECT_EQ(Points(p), c.after);
  }
  // Moves to 10:00 on the next day, where the daily allowance is available again.
  clock->AdvanceSeconds(86400);
  EXPECT_TRUE(Call(p, "addPoint", {{"amount", 100}})["success"]);
  ExpectLedgerMatches(p);
}

TEST_F(EconomyTest, ConversionsUseTheRatesAndNeverOverdraw) {
  const Player p = Login("convert");
  const json rates = Call(p, "conversionRates");
  EXPECT_EQ(rates["type"], "conversionRates");
  EXPECT_DOUBLE_EQ(rates["data"]["conversionRateKeltoToSatoshi"].get<double>(), 400.0);
  // The two rates are inverses: 1 / 400 = 0.0025.
  EXPECT_DOUBLE_EQ(rates["data"]["conversionRateSatoshiToKelto"].get<double>(), 0.0025);

  Fund(p, 1000);
  // One more than the balance is refused outright and not cut down to 1000; a fraction of a
  // satoshi is refused as well.
  EXPECT_FALSE(Call(p, "conversionToKelto", {{"satoshi", 1001}})["success"]);
  EXPECT_FALSE(Call(p, "conversionToKelto", {{"satoshi", 10.5}})["success"]);
  EXPECT_EQ(Points(p), 1000);
  const json toKelto = Call(p, "conversionToKelto", {{"satoshi", 1000}});
  EXPECT_EQ(toKelto["type"], "conversionToKelto");
  EXPECT_TRUE(toKelto["success"]);
  EXPECT_EQ(Points(p), 0);
  // 1000 / 400 = 2.5 Kelto.
  EXPECT_DOUBLE_EQ(Kelto(p), 2.5);

  // More than the 2.5 Kelto held.
  EXPECT_FALSE(Call(p, "conversionToSatoshi", {{"kelto", 2.6}})["success"]);
  EXPECT_FALSE(Call(p, "conversionToSatoshi", {{"kelto", 0.001}})["success"]);  // under one satoshi
  // 1.0026 Kelto buys 401 satoshi; only the 1.0025 they cost is taken.
  EXPECT_TRUE(Call(p, "conversionToSatoshi", {{"kelto", 1.0026}})["success"]);
  EXPECT_EQ(Points(p), 401);
  // 1.0026 * 400 = 401.04 is rounded down to 401, and 2.5 - 1.0025 leaves 1.4975. The remainder
  // too small for a satoshi stays with the player.
  EXPECT_DOUBLE_EQ(Kelto(p), 1.4975);
  const json rates2 = Call(p, "conversionRates");
  // The rates reply also carries the player's current satoshi balance.
  EXPECT_DOUBLE_EQ(rates2["data"]["satoshi"].get<double>(), 401);
  ExpectLedgerMatches(p);
}

TEST_F(EconomyTest, LoginCreditPaysOncePerUtcDay) {
  const Player p = Login("credit");
  // The timestamp is the starting time in seconds. The same value is sent again on the next day
  // and is paid then, so the server's clock decides the day, not this field.
  const json credit = {{"score", 1}, {"type", "MyKelto"}, {"timestamp", 1741168800}, {"isTournamentFee", false}};
  EXPECT_TRUE(Call(p, "addKelto", credit)["success"]);
  EXPECT_FALSE(Call(p, "addKelto", credit)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 1.0);
  json other = credit;
  // A different type does not bring a second payment on the same day.
  other["type"] = "Jackpot";
  EXPECT_FALSE(Call(p, "addKelto", other)["success"]);
  // One second past midnight, only about 14 hours after the first credit: what counts is the
  // calendar day in UTC, not 24 elapsed hours.
  clock->SetMs(timefmt::FromCivil(2025, 3, 6, 0, 0, 1));
  EXPECT_TRUE(Call(p, "addKelto", credit)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 2.0);
  const json reply = Call(p, "getKelto");
  EXPECT_EQ(reply["type"], "getKelto");
  EXPECT_TRUE(reply["data"].is_number());
}

TEST_F(EconomyTest, TournamentFeeIsChargedOncePerEnrolmentPeriod) {
  const Player p = Login("entrant");
  // Asks for the enrolment without paying, so it can be called between the steps without changing
  // a balance.
  auto enrolled = [&](const char* board) { return Call(p, "isEnrolledInTournament", {{"leaderBoard", board}})["success"].get<bool>(); };
  auto pay = [&](const char* board, int amount) {
    return Call(p, "subtractKeltoForTournament", {{"amount", amount}, {"isTournamentFee", true}, {"leaderBoard", board}});
  };
  // Posts the same score before and after the fee is paid; only the enrolment differs between the
  // two attempts.
  auto score = [&] {
    return Post("UpdatePlayerStatistics", json{{"Statistics", {{{"StatisticName", "PlayerScore"}, {"Value", 7}}}}}, p.ticket);
  };
  EXPECT_FALSE(enrolled("PlayerScore"));
  EXPECT_EQ(score().body["errorCode"], 1089);  // no entry, no score
  EXPECT_FALSE(pay("PlayerScore", 10)["success"]);  // 0 Kelto
  FundKelto(p, 15);
  EXPECT_FALSE(pay("PlayerScore", 1)["success"]);   // not the fee
  EXPECT_FALSE(pay("Nowhere", 10)["success"]);
  // The wrong amount and the unknown board were both refused without taking anything.
  EXPECT_DOUBLE_EQ(Kelto(p), 15);
  EXPECT_TRUE(pay("PlayerScore", 10)["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 5);
  EXPECT_TRUE(enrolled("PlayerScore"));
  // Paying again reports success although only 5 Kelto are left, so a client may repeat the call
  // after a lost reply without being charged twice.
  EXPECT_TRUE(pay("PlayerScore", 10)["success"]);   // already in: nothing more taken
  EXPECT_DOUBLE_EQ(Kelto(p), 5);
  EXPECT_EQ(score().http, 200);
  // Enrolment belongs to one board: the entry for PlayerScore does not count for Daily.
  EXPECT_FALSE(enrolled("Daily"));
  EXPECT_FALSE(pay("Monthly", 500)["success"]);

  clock->SetMs(timefmt::FromCivil(2025, 3, 10, 0, 0, 0));  // a new week: a new entry
  // The first instant of Monday already belongs to the new period, so last week's entry has
  // lapsed.
  EXPECT_FALSE(enrolled("PlayerScore"));
  EXPECT_FALSE(pay("PlayerScore", 10)["success"]);  // 5 left
  FundKelto(p, 500);
  EXPECT_TRUE(pay("Monthly", 500)["success"]);
  // 5 + 500 - 500 = 5. The funding takes two rounds of 250 Kelto in FundKelto.
  EXPECT_DOUBLE_EQ(Kelto(p), 5);
  ExpectLedgerMatches(p);
}

TEST_F(EconomyTest, CashOutNeedsALinkedAccountAndKeepsTheDailyCap) {
  const Player p = Login("cashout");
  Fund(p, 350);
  const json unlinked = Call(p, "withdraw", {{"amount", 200}});
  EXPECT_EQ(unlinked["type"], "withdraw");
  EXPECT_FALSE(unlinked["success"]);
  EXPECT_EQ(unlinked["data"], "please login with ZEBEDEE");
  // The refusal came before anything was taken from the balance.
  EXPECT_EQ(Points(p), 350);

  const json link = LinkPayment(p);
  EXPECT_TRUE(link["success"]) << link.dump();
  EXPECT_FALSE(link["data"]["gamertag"].get<std::string>().empty());

  // The server cuts any request to what is left of today's cap.
  EXPECT_TRUE(Call(p, "withdraw", {{"amount", 350}})["success"]);
  // With a daily cap of 200, the request for 350 pays 200 and leaves 150. The request still
  // succeeds, so a client must read the amount from the balance, not from its own request.
  EXPECT_EQ(Points(p), 150);
  EXPECT_EQ(Call(p, "getsatRedeemed")["data"], "200");
  // The cap is used up, so even 1 satoshi is refused although 150 remain.
  EXPECT_FALSE(Call(p, "withdraw", {{"amount", 1}})["success"]);
  EXPECT_FALSE(Call(p, "hasDayPassed")["success"]);
  // The client cannot clear the redeemed amount itself; it still reads 200 afterwards.
  EXPECT_FALSE(Call(p, "setsatRedeemed")["success"]);
  EXPECT_EQ(Call(p, "getsatRedeemed")["data"], "200");

  clock->SetMs(timefmt::FromCivil(2025, 3, 6, 0, 0, 0));
  // The amount reads as zero from midnight on, before hasDayPassed has been called.
  EXPECT_EQ(Call(p, "getsatRedeemed")["data"], "0");
  const json passed = Call(p, "hasDayPassed");
  EXPECT_EQ(passed["type"], "hasDayPassed");
  EXPECT_TRUE(passed["success"]);
  EXPECT_FALSE(Call(p, "hasDayPassed")["success"]);  // the new day has begun once
  EXPECT_TRUE(Call(p, "withdraw", {{"amount", 200}})["success"]);
  // The request for 200 is cut to the 150 that were left, this time by the balance and not by the
  // cap.
  EXPECT_EQ(Points(p), 0);
  EXPECT_EQ(Call(p, "withdraw", {{"amount", 200}})["success"], false);
  ExpectLedgerMatches(p);
  DbReader db(options.dbPath);
  // The payouts record what was really paid: 200 on the first day and 150 on the second, not the
  // 350 and 200 requested.
  EXPECT_EQ(db.Int("SELECT SUM(amount) FROM payouts WHERE kind = 'satoshi'"), 350);
}

TEST_F(EconomyTest, KeltoWithdrawalMovesTheWholeBalanceToAValidAddress) {
  const Player p = Login("kelto-out");
  const std::string address = "0x52908400098527886E0F7030069857D2E4169EE7";
  // The request names no amount; the server takes the whole balance.
  auto withdraw = [&](const std::string& to, const char* symbol = "KELTO") {
    return Call(p, "withdrawKelto", {{"address", to}, {"symbol", symbol}, {"market", "ethereum"}, {"timestamp", 1741168800}});
  };
  EXPECT_FALSE(withdraw(address)["success"]);  // below the 1 Kelto minimum
  FundKelto(p, 3);
  // A malformed address and an unexpected symbol are each refused, and the 3 Kelto stay in place.
  EXPECT_FALSE(withdraw("0xnope")["success"]);
  EXPECT_FALSE(withdraw(address, "BTC")["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 3);
  const json done = withdraw(address);
  EXPECT_EQ(done["type"], "withdrawKelto");
  EXPECT_TRUE(done["success"]);
  EXPECT_DOUBLE_EQ(Kelto(p), 0);
  ExpectLedgerMatches(p);
}

TEST_F(EconomyTest, SmallFunctionsAnswerWithTheirOwnType) {
  const Player p = Login("small");
  struct Case {
    const char* name;
    json params;
  };
  // The order matters: the score of 12 sent here is the best score that the two checks after the
  // loop compare against.
  const Case cases[] = {{"createUser", nullptr}, {"getPoints", nullptr}, {"getsatRedeemed", nullptr},
                        {"UpdateHighScore", {{"amount", 12}}}, {"getKelto", nullptr}};
  for (const auto& c : cases) {
    const json r = Call(p, c.name, c.params);
    EXPECT_EQ(r["type"], c.name);
    EXPECT_TRUE(r["success"]);
  }
  // A lower score still gets an answer but leaves the best at 12, which the next call then beats
  // with 20.
  EXPECT_EQ(Call(p, "UpdateHighScore", {{"amount", 5}})["data"], "Best score stays 12");
  EXPECT_EQ(Call(p, "UpdateHighScore", {{"amount", 20}})["data"], "New best score 20");
}

}  // namespace
}  // namespace kfb::test
