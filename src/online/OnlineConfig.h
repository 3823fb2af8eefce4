// Addresses and identifiers of the online layer, read from content/config/online.json.
// An address of "local" means the service served by the game backend in use: the in-process
// backend when `backendUrl` is "local", or the server named by `backendUrl` / --backend.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <string>

class OnlineConfig final : public eng::Asset {
 public:
  static constexpr const char* kLocal = "local";

  std::string titleId = "KEEPF";                // the backend title
  // "local": start the backend in-process on 127.0.0.1; "": the hosted title's address;
  // otherwise a full "http(s)://host[:port]" base.
  std::string backendUrl = kLocal;
  std::string localDatabase = "backend.db";     // in the data directory
  std::string walletUserExistsUrl = kLocal;     // ends in "?address="
  std::string worldTimeUrl = kLocal;
  std::string paymentBaseUrl = kLocal;          // ends in "/"
  std::string paymentClientId = "keepfall";
  std::string paymentRedirectUrl = "keepfall://zbd-callback";
  std::string walletAppStoreUrl;                // store page of the companion wallet app
  double timeoutSeconds = 15;                   // per backend call
  ENG_FIELDS(titleId, backendUrl, localDatabase, walletUserExistsUrl, worldTimeUrl, paymentBaseUrl, paymentClientId,
             paymentRedirectUrl, walletAppStoreUrl, timeoutSeconds)
};
