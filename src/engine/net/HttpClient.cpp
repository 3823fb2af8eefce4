/*
 * Passes replies from the transport to the polling thread: Send hands a job over, its reply comes
 * back through Finish into the ready queue, and Poll empties that queue and runs the completions.
 * One mutex guards the queue and the pending count, and it is released before a completion runs.
 * While a tap plays back, Send instead parks the completion under its send number, and
 * PollPlayback pairs it with the recorded answer.
 */
#include "engine/net/HttpClient.h"

#include <atomic>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/net/HttpClientImpl.h"

namespace eng {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string HttpResponse::Header(const std::string& name) const {
  const std::string wanted = Lower(name);
  for (const auto& [k, v] : headers)
    if (Lower(k) == wanted) return v;
  return {};
}

void HttpClient::Impl::Finish(Ready item) {
  {
    std::lock_guard lock(mutex);
    ready.push_back(std::move(item));
  }
  readyChanged.notify_all();
}

void HttpClient::Impl::Run(Ready& item) {
  try {
    if (item.deferred) item.deferred();
    else if (item.done) item.done(item.response);
  } catch (const std::exception& e) {
    Log::Error("HTTP completion failed: ", e.what());
  } catch (...) {
    Log::Error("HTTP completion failed with an unknown exception");
  }
}

HttpClient::HttpClient(HttpClientOptions options) : _impl(std::make_shared<Impl>(std::move(options))) {}

// Stopping comes first because the desktop's workers use the Impl's mutex and queue until they are
// joined.
HttpClient::~HttpClient() { _impl->StopTransport(); }

uint64_t HttpClient::Send(HttpRequest request, Completion done) {
  static std::atomic<uint64_t> nextId{1};
  const uint64_t id = nextId++;
  // Counts this client's own sends from 0, whereas the id is shared by all clients; playback finds
  // a request by this number.
  const int64_t sent = _impl->sentCount++;
  if (_impl->tap && _impl->tap->PlayingBack()) {
    std::lock_guard lock(_impl->mutex);
    _impl->awaitingPlayback.emplace(sent, std::move(done));
    ++_impl->pending;
    return id;
  }
  {
    std::lock_guard lock(_impl->mutex);
    // Counted before Submit, since a worker may finish, and a Poll subtract the reply, as soon as
    // the job is queued.
    ++_impl->pending;
  }
  _impl->Submit({std::move(request), std::move(done), sent});
  return id;
}

void HttpClient::SetTap(HttpTap* tap) { _impl->tap = tap; }

void HttpClient::Defer(std::function<void()> done) {
  {
    std::lock_guard lock(_impl->mutex);
    ++_impl->pending;
  }
  _impl->Finish({-1, {}, {}, std::move(done)});
}

// The recorded answers due in this frame, in their recorded order; deferred answers wait in the
// ready queue for their turn.
int HttpClient::Impl::PollPlayback() {
  int ran = 0;
  int64_t sent;
  HttpResponse response;
  while (tap->Due(sent, response)) {
    Ready item;
    {
      std::lock_guard lock(mutex);
      // During playback Send submits nothing, so the queue holds deferred answers, taken oldest
      // first.
      if (sent < 0 && !ready.empty()) {
        item = std::move(ready.front());
        ready.pop_front();
      } else if (auto it = awaitingPlayback.find(sent); sent >= 0 && it != awaitingPlayback.end()) {
        item.done = std::move(it->second);
        item.response = std::move(response);
        awaitingPlayback.erase(it);
      } else {
        // The replayed run went another way than the recorded one; its end will not match.
        Log::Error("Replay: an answer is due for ", sent < 0 ? "a deferred call" : "request " + std::to_string(sent),
                   " that this run has not made");
        // Skips just this answer: neither the pending count nor the returned count changes.
        continue;
      }
      --pending;
    }
    Run(item);
    ++ran;
  }
  return ran;
}

int HttpClient::Poll() {
  if (_impl->tap && _impl->tap->PlayingBack()) return _impl->PollPlayback();
  {
    std::lock_guard lock(_impl->mutex);
    if (_impl->ready.empty()) return 0;  // most frames: no batch to build
  }
  std::deque<Impl::Ready> batch;
  {
    std::lock_guard lock(_impl->mutex);
    // Taking the whole queue at once lets completions call Send or Defer freely; what they queue
    // waits for the next Poll.
    batch.swap(_impl->ready);
    _impl->pending -= static_cast<int>(batch.size());
  }
  for (auto& item : batch) {
    if (_impl->tap) _impl->tap->Delivered(item.sent, item.response);
    Impl::Run(item);
  }
  return static_cast<int>(batch.size());
}

int HttpClient::Pending() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->pending;
}

bool HttpClient::WaitForCompletion(double seconds) const {
  std::unique_lock lock(_impl->mutex);
  // The condition is tested before waiting, so a reply already queued returns true at once.
  return _impl->readyChanged.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !_impl->ready.empty(); });
}

}  // namespace eng
