/*
 * Drives coroutines in steps, with one entry per routine. Start takes over the coroutine handle
 * and runs the first step; a co_await inside the routine reaches an await_transform overload,
 * which records the wait in the promise and suspends. ResumeReady stores the clocks, asks Ready
 * about the recorded wait and resumes through RunStep. Stopping sets a flag that Sweep acts on
 * later, so entries keep their place while a step is on the stack.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace tq {

// Rethrows the exception in flight to tell its type. It is swallowed after logging, so it does not
// leave resume(), and Done makes RunStep flag the entry as stopped.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) { Log::Error("Routine ended by an unknown exception"); }
  wait = WaitKind::Done;
}

coro::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = WaitKind::GameTime;
  // The deadline is absolute: a wait of 2 seconds begun at gameTime 10 is over once gameTime
  // reaches 12.
  until = (scheduler ? scheduler->gameTime : 0.0) + static_cast<double>(w.seconds);
  frame = scheduler ? scheduler->frame : 0;
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = WaitKind::RealTime;
  until = (scheduler ? scheduler->realTime : 0.0) + static_cast<double>(w.seconds);
  frame = scheduler ? scheduler->frame : 0;
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  frame = scheduler ? scheduler->frame : 0;
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Predicate;
  predicate = std::move(w.predicate);
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(Routine nested) {
  RoutineScheduler* s = scheduler;
  auto* comp = static_cast<Component*>(Object::Resolve(owner));
  // The nested routine runs to its first wait inside this call, on the same owner. Its entry lies
  // behind the waiting one, so the waiting routine notices the end one pass later.
  const RoutineId id = (s && comp) ? s->Start(comp, std::move(nested)) : 0;
  wait = WaitKind::Predicate;
  // A null `s` gives id 0, so testing the id first keeps `s` from being dereferenced.
  predicate = [s, id] { return id == 0 || !s->IsRunning(id); };
  return {};
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner || !owner->alive()) return 0;
  if (!owner->sceneObject()->activeInHierarchy()) {
    Log::Warning("Routine couldn't be started because the scene object '" + owner->sceneObject()->name() +
                 "' is inactive");
    return 0;
  }
  Entry e;
  e.id = nextId_++;
  e.owner = owner->handle();
  e.handle = routine.release();
  // Both must be set before the first step, because await_transform reads them as soon as the
  // routine waits.
  e.handle.promise().scheduler = this;
  e.handle.promise().owner = owner->handle();
  entries_.push_back(std::move(e));
  const RoutineId id = entries_.back().id;
  RunStep(entries_.size() - 1);
  return IsRunning(id) ? id : 0;
}

void RoutineScheduler::RunStep(std::size_t index) {
  // `entries_` may grow while the routine runs; never hold a reference across resume().
  Routine::Handle h = entries_[index].handle;
  const RoutineId id = entries_[index].id;
  entries_[index].running = true;
  ++resumeDepth_;
  h.resume();
  --resumeDepth_;
  // Looked up again by id, since routines started during the step may have moved the entries.
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return;
  it->running = false;
  if (h.done() || h.promise().wait == Routine::WaitKind::Done) it->stopped = true;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e.id == id) e.stopped = true;
}

void RoutineScheduler::StopAllOf(const Object* owner) {
  if (!owner) return;
  // MarkDead leaves an object's own handle unchanged, so this also matches entries of an owner
  // that is already dead.
  const ObjectHandle h = owner->handle();
  for (auto& e : entries_)
    if (e.owner == h) e.stopped = true;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const auto& e : entries_)
    if (e.id == id) return !e.stopped;
  return false;
}

bool RoutineScheduler::Ready(const Entry& e) const {
  const auto& p = e.handle.promise();
  switch (p.wait) {
    case Routine::WaitKind::None: return true;
    // A timed wait lasts at least until the next frame, even at 0 seconds.
    case Routine::WaitKind::GameTime: return frame > p.frame && gameTime >= p.until;
    case Routine::WaitKind::RealTime: return frame > p.frame && realTime >= p.until;
    case Routine::WaitKind::Frame: return frame > p.frame;
    // An empty predicate counts as met. No frame is compared here, so the test is made on the next
    // pass.
    case Routine::WaitKind::Predicate: return !p.predicate || p.predicate();
    case Routine::WaitKind::Done: return false;
  }
  return false;
}

void RoutineScheduler::ResumeReady(double game, double real, std::int64_t frameNo) {
  gameTime = game;
  realTime = real;
  frame = frameNo;
  Sweep();
  // Routines started during this pass wait for the next one.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // `running` is set if this pass was entered from inside a routine; resuming a coroutine that
    // is not suspended is undefined behaviour.
    if (e.stopped || e.running) continue;
    auto* owner = static_cast<Component*>(Object::Resolve(e.owner));
    // Checked again after Sweep, because a routine earlier in this pass may have hidden or
    // destroyed the owner.
    if (!owner || !owner->sceneObject()->activeInHierarchy()) {
      e.stopped = true;
      continue;
    }
    if (!Ready(e)) continue;
    RunStep(i);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  // Destroying frames has to wait until no step is on the stack, as the routine being run may be
  // among the stopped ones.
  if (resumeDepth_ > 0) return;
  for (auto& e : entries_) {
    if (e.stopped) continue;
    auto* owner = static_cast<Component*>(Object::Resolve(e.owner));
    if (!owner || !owner->sceneObject()->activeInHierarchy()) e.stopped = true;
  }
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (!e.stopped || e.running) return false;
    e.handle.destroy();
    e.handle = {};
    return true;
  });
  entries_.erase(it, entries_.end());
}

}  // namespace tq
