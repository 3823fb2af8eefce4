// The title's cloud functions, run by ExecuteCloudScript. Each runs in one write transaction:
// every balance change and its ledger row commit together or not at all. A refusal (short
// balance, limit reached) is a normal reply with success false; a broken call (unknown
// function, parameter of the wrong type) is a script error under data.Error.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Context.h"
#include "JsonFields.h"

namespace kfb {

class Statistics;

class CloudScript {
 public:
  CloudScript(Context& ctx, Statistics& stats);

  // The data object of ExecuteCloudScript's reply.
  fields::json Execute(SqlConnection& conn, int64_t player, const fields::json& request);

  struct Call {
    SqlConnection& conn;
    int64_t player;
    const fields::json& params;
    int64_t now;
  };
  using Function = std::function<fields::json(Call&)>;

 private:
  fields::json CreateUser(Call& c);
  fields::json HasDayPassed(Call& c);
  fields::json GetPoints(Call& c);
  fields::json GetSatRedeemed(Call& c);
  fields::json AddPoint(Call& c);
  fields::json UpdateHighScore(Call& c);
  fields::json IsEnrolledInTournament(Call& c);
  fields::json SubtractKeltoForTournament(Call& c);
  fields::json StartTournamentRun(Call& c);
  fields::json TournamentScoreCheck(Call& c);
  fields::json GetKelto(Call& c);
  fields::json AddKelto(Call& c);
  fields::json WithdrawKelto(Call& c);
  fields::json ConversionRates(Call& c);
  fields::json ConversionToKelto(Call& c);
  fields::json ConversionToSatoshi(Call& c);
  fields::json Withdraw(Call& c);
  fields::json SetSatRedeemed(Call& c);
  fields::json GetUserData(Call& c);

  // Starts a new cash-out day when the player's counter belongs to an earlier one.
  bool RollCashOutDay(Call& c);

  Context& _ctx;
  Statistics& _stats;
  std::map<std::string, Function> _functions;
};

}  // namespace kfb
