// Request and result records of the game-backend client calls. Field names are the
// protocol's own; optional fields the server may leave out are std::optional. JSON values
// whose shape belongs to the title (cloud-function parameters and results) travel as text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng::backend {

struct GetPlayerCombinedInfoRequestParams {
  bool GetUserAccountInfo = false;
  bool GetUserVirtualCurrency = false;
  bool GetUserInventory = false;
  bool GetUserData = false;
  bool GetUserReadOnlyData = false;
  bool GetCharacterInventories = false;
  bool GetCharacterList = false;
  bool GetTitleData = false;
  bool GetPlayerStatistics = false;
  bool GetPlayerProfile = false;
};

struct UserTitleInfo {
  std::optional<std::string> DisplayName;  // absent until the player sets one
  std::string Created;
  std::optional<std::string> LastLogin;
  bool isBanned = false;
};

struct UserAccountInfo {
  std::string PlayFabId;
  std::string Created;
  UserTitleInfo TitleInfo;
  std::optional<std::string> CustomId;  // CustomIdInfo.CustomId, own account only
};

struct StatisticValue {
  std::string StatisticName;
  int32_t Value = 0;
  uint32_t Version = 0;
};

struct PlayerProfileModel {
  std::string PlayerId;
  std::optional<std::string> DisplayName;
};

struct GetPlayerCombinedInfoResultPayload {
  std::optional<UserAccountInfo> AccountInfo;
  std::map<std::string, int32_t> UserVirtualCurrency;
  std::vector<StatisticValue> PlayerStatistics;
  std::optional<PlayerProfileModel> PlayerProfile;
};

struct LoginWithCustomIDRequest {
  std::string CustomId;
  bool CreateAccount = false;
  std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
  std::string TitleId;  // empty = the configured title
};

struct LoginResult {
  std::string SessionTicket;
  std::string PlayFabId;
  bool NewlyCreated = false;
  std::optional<std::string> LastLoginTime;
  std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload;
};

struct GetAccountInfoRequest {
  std::string PlayFabId, Username, Email, TitleDisplayName;  // empty = not sent; none = the caller
};

struct GetAccountInfoResult {
  UserAccountInfo AccountInfo;
};

struct UpdateUserTitleDisplayNameRequest {
  std::string DisplayName;
};

struct UpdateUserTitleDisplayNameResult {
  std::string DisplayName;
};

struct StatisticUpdate {
  std::string StatisticName;
  int32_t Value = 0;
  std::optional<uint32_t> Version;
};

struct UpdatePlayerStatisticsRequest {
  std::vector<StatisticUpdate> Statistics;
  std::optional<std::string> Replay;  // a tournament score's replay file, base64
};

struct UpdatePlayerStatisticsResult {};

struct PlayerProfileViewConstraints {
  bool ShowDisplayName = false;
};

struct PlayerLeaderboardEntry {
  std::string PlayFabId;
  std::optional<std::string> DisplayName;
  int32_t StatValue = 0;
  int32_t Position = 0;  // 0-based rank in the whole board
  std::optional<PlayerProfileModel> Profile;
};

struct GetLeaderboardRequest {
  std::string StatisticName;
  int32_t StartPosition = 0;
  int32_t MaxResultsCount = 10;
  std::optional<PlayerProfileViewConstraints> ProfileConstraints;
  bool UseSpecificVersion = false;
  int32_t Version = 0;
};

struct GetLeaderboardAroundPlayerRequest {
  std::string StatisticName;
  std::string PlayFabId;  // empty = the caller
  int32_t MaxResultsCount = 10;
  std::optional<PlayerProfileViewConstraints> ProfileConstraints;
  bool UseSpecificVersion = false;
  int32_t Version = 0;
};

struct GetLeaderboardResult {
  std::vector<PlayerLeaderboardEntry> Leaderboard;
  int32_t Version = 0;
  std::optional<std::string> NextReset;      // ISO-8601 UTC; absent when it never resets
  std::optional<int64_t> NextResetUnixMs;    // the same instant, parsed
};

using GetLeaderboardAroundPlayerResult = GetLeaderboardResult;

struct ExecuteCloudScriptRequest {
  std::string FunctionName;
  std::string FunctionParameter;  // JSON text; empty = none
  bool GeneratePlayStreamEvent = false;
};

struct LogStatement {
  std::string Level, Message;
  std::string Data;  // JSON text, may be empty
};

struct ScriptExecutionError {
  std::string Error, Message, StackTrace;
};

struct ExecuteCloudScriptResult {
  std::string FunctionName;
  int32_t Revision = 0;
  std::optional<std::string> FunctionResult;  // JSON text of what the function returned
  std::vector<LogStatement> Logs;
  double ExecutionTimeSeconds = 0;
  // A failure inside the script: the call itself succeeded, so check this first.
  std::optional<ScriptExecutionError> Error;
};

// Milliseconds since the epoch of "YYYY-MM-DDTHH:MM:SS[.fff](Z|+hh:mm|-hh:mm)"; none if malformed.
std::optional<int64_t> ParseIsoTimeMs(const std::string& text);

}  // namespace eng::backend
