// Tuning of one kind of AI (content/ai/*.json): how often it thinks, attacks, chains and falls
// back, how far it attacks from and, for allies, how it looks for enemies and keeps to its
// leader. Read-only once loaded; a controller may switch between several (SetAiData).
//
// Every "distance" here is a squared distance, as the controller compares squared lengths.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <cstdint>

enum class aiState : int32_t { Idle = 0, Chase = 1, Attack = 2, Fallback = 3 };

class AiControllerData final : public eng::Asset {
 public:
  float _thinkRate = 0.5f;       // decisions every uniform [0.5, 1] x this seconds
  bool _neutral = false;         // without a leader, never goes for the player on its own
  float _detectionRange = 10;    // radius around the leader scanned for enemies (allies)
  float _detectionRate = 1;      // seconds between those scans
  float _leaderDistance = 4;     // squared distance to the leader beyond which an ally walks back
  float _followRate = 2;         // seconds between follow checks
  float _attackRate = 1;         // attacks start at most every uniform [0.5, 1] x this seconds
  float _comboEfficiency = 0.5f; // chance per decision that follow-ups are tried
  float _comboSpeed = 0.3f;      // follow-ups are tried at most every uniform [0.5, 1] x this seconds
  float _revengeChance = 0.5f;   // chance that a hit makes the attacker the enemy
  float _attackDistance = 4;     // squared distance within which attacking is considered
  bool _fallback = false;        // falling back is allowed
  float _fallbackFactor = 0.5f;  // falls back below _attackDistance x this
  float _fallbackRate = 1;       // seconds between fall-backs
  ENG_FIELDS(_thinkRate, _neutral, _detectionRange, _detectionRate, _leaderDistance, _followRate, _attackRate,
             _comboEfficiency, _comboSpeed, _revengeChance, _attackDistance, _fallback, _fallbackFactor, _fallbackRate)
};
