#include "Storage.h"

#include "Database.h"
#include "PgDatabase.h"

namespace kfb {

bool IsPostgresUrl(const std::string& dbPath) {
  return dbPath.starts_with("postgresql://") || dbPath.starts_with("postgres://");
}

std::string StorageName(const std::string& dbPath) {
  if (!IsPostgresUrl(dbPath)) return dbPath;
  // postgresql://user:password@host/...: the password stays out of every log.
  const size_t scheme = dbPath.find("://") + 3;
  const size_t at = dbPath.find('@', scheme);
  const size_t colon = dbPath.find(':', scheme);
  if (at == std::string::npos || colon == std::string::npos || colon > at) return dbPath;
  return dbPath.substr(0, colon) + ":***" + dbPath.substr(at);
}

std::unique_ptr<Storage> OpenStorage(const std::string& dbPath, int poolSize, bool fullSync) {
  if (IsPostgresUrl(dbPath)) return std::make_unique<PgDatabase>(dbPath, poolSize);
  return std::make_unique<Database>(dbPath, poolSize, fullSync);
}

}  // namespace kfb
