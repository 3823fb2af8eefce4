/*
 * Changes player balances and keeps daily totals through SQL on the caller's connection, opening
 * no transaction itself. ApplyChange reads the balance, tests the limits, then updates the player
 * row and appends the ledger row. DailyRoom and AddDaily work on a separate table that ApplyChange
 * does not consult, so a capped payout has to ask for room first and record the amount itself, in
 * the same transaction.
 */
#include "Ledger.h"

#include <algorithm>
#include <climits>

#include "TimeFormat.h"

namespace kfb {

const char* CurrencyCode(Currency c) {
  switch (c) {
    case Currency::PT: return "PT";
    case Currency::SR: return "SR";
    case Currency::Kelto: return "KELTO";
  }
  return "PT";
}

Balances ReadBalances(SqlConnection& conn, int64_t player) {
  auto st = conn.Prepare("SELECT pt, sr, sr_day, kelto, login_credit_day FROM players WHERE id = ?");
  st.Bind(1, player);
  // A player without a row reads as all zeros, not as an error.
  Balances b;
  if (st.Step()) b = {st.Int(0), st.Int(1), st.Int(2), st.Int(3), st.Int(4)};
  return b;
}

std::optional<int64_t> ApplyChange(SqlConnection& conn, int64_t player, Currency currency, int64_t delta,
                                   const std::string& reason, int64_t nowMs, const std::string& note) {
  const Balances b = ReadBalances(conn, player);
  const int64_t current = currency == Currency::PT ? b.pt : currency == Currency::SR ? b.sr : b.kelto;
  const int64_t ceiling = currency == Currency::Kelto ? INT64_MAX / 4 : INT32_MAX;
  if (delta < 0 && current + delta < 0) return std::nullopt;
  // Subtracting from the ceiling keeps the test itself from overflowing. For PT a delta of 100 is
  // refused once current exceeds 2147483547. A delta of 0 passes both tests and still writes a
  // ledger row.
  if (delta > 0 && current > ceiling - delta) return std::nullopt;
  const int64_t next = current + delta;
  // A column name cannot be a bound parameter, so each currency has its own fixed statement.
  const char* update = currency == Currency::PT   ? "UPDATE players SET pt = ? WHERE id = ?"
                       : currency == Currency::SR ? "UPDATE players SET sr = ? WHERE id = ?"
                                                  : "UPDATE players SET kelto = ? WHERE id = ?";
  conn.Prepare(update).Bind(1, next).Bind(2, player).Run();
  auto st = conn.Prepare(
      "INSERT INTO ledger(player_id, currency, delta, balance, reason, day, at_ms, note) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  st.Bind(1, player).Bind(2, CurrencyCode(currency)).Bind(3, delta).Bind(4, next).Bind(5, reason);
  st.Bind(6, timefmt::DayKey(nowMs)).Bind(7, nowMs);
  if (note.empty()) st.BindNull(8);
  else st.Bind(8, note);
  st.Run();
  return next;
}

int64_t DailyRoom(SqlConnection& conn, const std::vector<std::string>& holders, const std::string& kind, int64_t nowMs,
                  int64_t cap) {
  int64_t room = cap;
  for (const std::string& holder : holders) {
    auto st = conn.Prepare("SELECT total FROM daily_totals WHERE holder = ? AND kind = ? AND day = ?");
    st.Bind(1, holder).Bind(2, kind).Bind(3, timefmt::DayKey(nowMs));
    // The tightest holder decides: with a cap of 100 and totals of 30 and 80, room falls to 70 and
    // then 20. A holder with no row today leaves it unchanged.
    if (st.Step()) room = std::min(room, cap - st.Int(0));
  }
  return std::max<int64_t>(room, 0);
}

void AddDaily(SqlConnection& conn, const std::vector<std::string>& holders, const std::string& kind, int64_t nowMs,
              int64_t amount) {
  const int32_t day = timefmt::DayKey(nowMs);
  for (const std::string& holder : holders) {
    conn.Prepare("DELETE FROM daily_totals WHERE holder = ? AND kind = ? AND day < ?").Bind(1, holder).Bind(2, kind).Bind(3, day).Run();
    // The first amount of a day inserts the row and later ones add to it, so 30 followed by 20
    // leaves 50.
    conn.Prepare("INSERT INTO daily_totals(holder, kind, day, total) VALUES(?, ?, ?, ?) "
                 "ON CONFLICT(holder, kind, day) DO UPDATE SET total = daily_totals.total + excluded.total")
        .Bind(1, holder).Bind(2, kind).Bind(3, day).Bind(4, amount).Run();
  }
}

}  // namespace kfb
