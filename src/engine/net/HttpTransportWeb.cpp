// The browser's transport: each request is a fetch the page runs by itself; its reply arrives
// between frames on the page's one thread and waits in the queue for Poll() like any other.
#include "engine/net/HttpClientImpl.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace eng {

struct HttpClient::Impl::Transport {
  struct InFlight {
    Impl* impl = nullptr;
    Job job;
    std::vector<std::string> headerText;   // owns what `headers` points at
    std::vector<const char*> headers;      // name, value, ..., null
    double startedMs = 0;
    emscripten_fetch_t* fetch = nullptr;
  };
  std::vector<InFlight*> inFlight;
  bool stopping = false;

  static void Done(emscripten_fetch_t* fetch);
};

HttpClient::Impl::Impl(HttpClientOptions clientOptions)
    : options(std::move(clientOptions)), transport(std::make_unique<Transport>()) {}

HttpClient::Impl::~Impl() = default;

namespace {

std::vector<std::pair<std::string, std::string>> ResponseHeaders(emscripten_fetch_t* fetch) {
  std::vector<std::pair<std::string, std::string>> headers;
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return headers;
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
  for (char** p = pairs; p && p[0] && p[1]; p += 2) headers.emplace_back(p[0], p[1]);
  emscripten_fetch_free_unpacked_response_headers(pairs);
  return headers;
}

}  // namespace

// Success and failure both land here: fetch reports every status outside 200..299 as an error,
// yet a 4xx or 5xx is a reply like any other. Status 0 means no reply reached the page.
void HttpClient::Impl::Transport::Done(emscripten_fetch_t* fetch) {
  auto* flight = static_cast<InFlight*>(fetch->userData);
  Impl& impl = *flight->impl;
  std::erase(impl.transport->inFlight, flight);
  const bool canceled = impl.transport->stopping;
  if (!canceled) {
    HttpResponse response;
    const bool replied = fetch->status != 0 && fetch->status != static_cast<unsigned short>(-1);
    if (replied) {
      response.status = fetch->status;
      response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
      response.headers = ResponseHeaders(fetch);
    } else {
      const double elapsedMs = emscripten_get_now() - flight->startedMs;
      response.timedOut = elapsedMs >= flight->job.request.timeoutSeconds * 1000 * 0.9;
      response.error = response.timedOut ? "Read" : "Connection";
    }
    impl.Finish({flight->job.sent, std::move(response), std::move(flight->job.done), {}});
  }
  // Closing a finished fetch frees it; while stopping, StopTransport closes it instead.
  if (!canceled) emscripten_fetch_close(fetch);
  delete flight;
}

void HttpClient::Impl::Submit(Job job) {
  auto flight = std::make_unique<Transport::InFlight>();
  flight->impl = this;
  flight->job = std::move(job);
  const HttpRequest& request = flight->job.request;
  for (const auto& [name, value] : request.headers) {
    flight->headerText.push_back(name);
    flight->headerText.push_back(value);
  }
  if (request.method == "POST") {
    flight->headerText.push_back("Content-Type");
    flight->headerText.push_back(request.contentType);
  }
  for (const std::string& text : flight->headerText) flight->headers.push_back(text.c_str());
  flight->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.0, request.timeoutSeconds) * 1000);
  attr.requestHeaders = flight->headers.data();
  if (request.method == "POST") {
    attr.requestData = request.body.data();
    attr.requestDataSize = request.body.size();
  }
  attr.onsuccess = &Transport::Done;
  attr.onerror = &Transport::Done;
  attr.userData = flight.get();
  flight->startedMs = emscripten_get_now();
  Transport::InFlight* raw = flight.release();
  transport->inFlight.push_back(raw);
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
  // A request the page refuses outright has already ended (and its flight with it).
  if (std::find(transport->inFlight.begin(), transport->inFlight.end(), raw) != transport->inFlight.end())
    raw->fetch = fetch;
}

void HttpClient::Impl::StopTransport() {
  transport->stopping = true;
  // Closing a fetch in flight aborts it and calls Done at once, which drops its completion.
  while (!transport->inFlight.empty()) {
    Transport::InFlight* flight = transport->inFlight.back();
    emscripten_fetch_close(flight->fetch);
    if (!transport->inFlight.empty() && transport->inFlight.back() == flight) {
      transport->inFlight.pop_back();
      delete flight;
    }
  }
}

}  // namespace eng
