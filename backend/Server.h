// The local game backend: an HTTP(S) server speaking the hosted game backend's client
// protocol (/Client/...), with SQLite or PostgreSQL storage (Storage.h), the title's cloud
// functions, and the three outside services the game uses (wallet check, world time,
// payment-service OAuth).
//
//   kfb::ServerOptions options;
//   options.dbPath = dataDir + "/backend.db";
//   kfb::Server server(options);
//   int port = server.Start("127.0.0.1", 0);    // 0 = any free port; -1 on failure (logged)
//   ... point the client at server.BaseUrl() ...
//   server.Stop();                               // also done by the destructor
//
// Requests are served on the server's own worker threads; Start and Stop are for one
// owner thread.
#pragma once

#include <memory>
#include <string>

#include "ServerOptions.h"

namespace kfb {

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens (or creates and migrates) the database and starts listening. Returns the bound
  // port, or -1 when the database, the certificate or the address cannot be used.
  int Start(const std::string& host = "127.0.0.1", int port = 0);
  void Stop();
  bool Running() const;
  int Port() const;

  // "http://127.0.0.1:PORT" (https with TLS): the backend client's base address.
  std::string BaseUrl() const;
  // The outside services' base addresses, in the forms the game's configuration takes.
  std::string WalletUserExistsUrl() const;  // ends in "?address="
  std::string WorldTimeUrl() const;         // the "/api/ip" address
  std::string PaymentBaseUrl() const;       // ends in "/"

  const ServerOptions& Options() const;
  // Blocks until every posted tournament replay has been checked and its score decided.
  void WaitForReplayChecks();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace kfb
