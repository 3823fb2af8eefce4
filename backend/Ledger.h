// The only way a balance changes: the new balance and its ledger row are written together,
// inside the caller's transaction. A change that would go below zero or past a currency's
// ceiling is refused and nothing is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Database.h"

namespace kfb {

enum class Currency { PT, SR, Kelto };

const char* CurrencyCode(Currency c);

struct Balances {
  int64_t pt = 0, sr = 0, srDay = 0, kelto = 0, loginCreditDay = 0;
};

Balances ReadBalances(Connection& conn, int64_t player);

// Returns the new balance, or none (nothing written) when the change is refused.
std::optional<int64_t> ApplyChange(Connection& conn, int64_t player, Currency currency, int64_t delta,
                                   const std::string& reason, int64_t nowMs, const std::string& note = {});

// Sum of today's ledger deltas of one reason (for per-day limits).
int64_t SumToday(Connection& conn, int64_t player, Currency currency, const std::string& reason, int64_t nowMs);

}  // namespace kfb
