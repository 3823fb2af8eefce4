// The only way a balance changes: the new balance and its ledger row are written together,
// inside the caller's transaction. A change that would go below zero or past a currency's
// ceiling is refused and nothing is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Storage.h"

namespace kfb {

enum class Currency { PT, SR, Kelto };

const char* CurrencyCode(Currency c);

struct Balances {
  int64_t pt = 0, sr = 0, srDay = 0, kelto = 0, loginCreditDay = 0;
};

Balances ReadBalances(SqlConnection& conn, int64_t player);

// Returns the new balance, or none (nothing written) when the change is refused.
std::optional<int64_t> ApplyChange(SqlConnection& conn, int64_t player, Currency currency, int64_t delta,
                                   const std::string& reason, int64_t nowMs, const std::string& note = {});

// Daily caps are running totals per holder ("player:<id>", "payment:<account>",
// "wallet:<address>"), kind (the function) and UTC day, written in the caller's transaction
// beside the ledger row they count, so one cap is shared by every player with one payout
// destination and no call re-sums the ledger.
// What is left today of cap for every one of holders (the smallest room; never below 0).
int64_t DailyRoom(SqlConnection& conn, const std::vector<std::string>& holders, const std::string& kind, int64_t nowMs,
                  int64_t cap);
// Adds amount (> 0) to today's total of every one of holders; earlier days' rows are dropped.
void AddDaily(SqlConnection& conn, const std::vector<std::string>& holders, const std::string& kind, int64_t nowMs,
              int64_t amount);

}  // namespace kfb
