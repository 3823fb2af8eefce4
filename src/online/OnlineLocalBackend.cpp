// The desktop's in-process backend: the game's own keepfall-backend on 127.0.0.1, so the online
// layer works with nothing else running.
#include "online/OnlineServices.h"

#include "backend/Server.h"
#include "engine/storage/DataDirectory.h"

bool OnlineServices::StartLocalBackend(const OnlineOptions& options, const std::string& databaseName,
                                       LocalAddresses& addresses) {
  const auto path = eng::DataDirectory::Join(databaseName);
  if (!path) return false;
  kfb::ServerOptions serverOptions;
  serverOptions.dbPath = path->string();
  serverOptions.threads = 2;  // one player; each thread serves many connections
  if (options.tuneLocalServer) options.tuneLocalServer(serverOptions);
  auto server = std::make_shared<kfb::Server>(serverOptions);
  if (server->Start("127.0.0.1", 0) <= 0) return false;
  _localBackend = std::move(server);
  addresses = {_localBackend->BaseUrl(), _localBackend->WalletUserExistsUrl(), _localBackend->WorldTimeUrl(),
               _localBackend->PaymentBaseUrl()};
  return true;
}

void OnlineServices::StopLocalBackend() {
  if (_localBackend) _localBackend->Stop();
}

bool OnlineServices::LocalBackendRunning() const { return _localBackend && _localBackend->Running(); }
