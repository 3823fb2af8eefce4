/*
 * Calls go in vector order, and every pointer must be valid.
 */
#include "PlainLoop.h"

void PlainUpdateLoop(const std::vector<IUpdateable*>& objects) {
  for (IUpdateable* u : objects) u->ManagedUpdate();
}
