/*
 * Formats a failed call as text; the details come out in field-name order because ErrorDetails is
 * a sorted map.
 */
#include "engine/net/BackendError.h"

namespace eng::backend {

std::string BackendError::GenerateErrorReport() const {
  std::string report = ApiEndpoint + ": " + ErrorMessage;
  for (const auto& [field, messages] : ErrorDetails)
    for (const auto& message : messages) report += "\n" + field + ": " + message;
  return report;
}

}  // namespace eng::backend
