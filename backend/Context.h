// What every part of the backend's request handling shares: settings, storage, clock.
#pragma once

#include "Clock.h"
#include "Database.h"
#include "ServerOptions.h"

namespace kfb {

class PaymentService;

struct Context {
  const ServerOptions& options;
  Database& db;
  const Clock& clock;
  PaymentService& payment;
};

}  // namespace kfb
