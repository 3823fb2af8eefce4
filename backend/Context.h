// What every part of the backend's request handling shares: settings, storage, clock.
#pragma once

#include "Clock.h"
#include "Storage.h"
#include "ServerOptions.h"

namespace kfb {

class PaymentService;

struct Context {
  const ServerOptions& options;
  Storage& db;
  const Clock& clock;
  PaymentService& payment;
};

}  // namespace kfb
