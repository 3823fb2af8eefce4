// Multicast events. Handlers run in subscription order. A handler added while the event is
// being raised runs from the next raise on; a handler removed while it is being raised is not
// called after its removal. Member-function handlers unsubscribe with the same object and
// method; other handlers with the token that Subscribe returned.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Subscribe(Handler handler) { return Add(std::move(handler), nullptr, {}); }

  template <class T>
  Token Subscribe(T* object, void (T::*method)(Args...)) {
    return Add([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); }, object,
               KeyOf(method));
  }

  void Unsubscribe(Token token) {
    for (auto& slot : _slots)
      if (slot->token == token && slot->alive) return Kill(*slot);
  }

  // Removes the most recent matching subscription, as a repeated subscription is removed one at a time.
  template <class T>
  void Unsubscribe(T* object, void (T::*method)(Args...)) {
    const MethodKey key = KeyOf(method);
    for (auto it = _slots.rbegin(); it != _slots.rend(); ++it)
      if ((*it)->alive && (*it)->object == object && (*it)->method == key) return Kill(**it);
  }

  // Drops every subscription of one object (for components ending).
  void UnsubscribeAll(const void* object) {
    for (auto& slot : _slots)
      if (slot->alive && slot->object == object) MarkDead(*slot);
    if (_depth == 0) Compact();
  }

  void Invoke(Args... args) {
    ++_depth;
    const size_t count = _slots.size();
    for (size_t i = 0; i < count; ++i) {
      // Slots are heap-held so that one stays put while handlers subscribe (growing the vector)
      // or unsubscribe (only marking it) during the call.
      Slot* slot = _slots[i].get();
      if (slot->alive) slot->handler(args...);
    }
    if (--_depth == 0 && _dead > 0) Compact();
  }

  bool HasSubscribers() const { return _slots.size() > _dead; }
  size_t SubscriberCount() const { return _slots.size() - _dead; }
  void Clear() {
    for (auto& slot : _slots)
      if (slot->alive) MarkDead(*slot);
    if (_depth == 0) Compact();
  }

 private:
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

  struct Slot {
    Token token;
    Handler handler;
    const void* object;
    MethodKey method;
    bool alive;
  };

  template <class M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey));
    MethodKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  Token Add(Handler handler, const void* object, MethodKey method) {
    const Token token = ++_nextToken;
    _slots.push_back(std::make_unique<Slot>(Slot{token, std::move(handler), object, method, true}));
    return token;
  }

  void MarkDead(Slot& slot) {
    slot.alive = false;
    ++_dead;
  }

  // Only for a single removal: compacting invalidates iterators over the slots.
  void Kill(Slot& slot) {
    MarkDead(slot);
    if (_depth == 0) Compact();
  }

  void Compact() {
    std::erase_if(_slots, [](const std::unique_ptr<Slot>& s) { return !s->alive; });
    _dead = 0;
  }

  std::vector<std::unique_ptr<Slot>> _slots;
  Token _nextToken = 0;
  size_t _dead = 0;
  int _depth = 0;
};

}  // namespace eng
