#pragma once
// Owns every running routine and resumes those whose wait is over, once per
// frame. Routines are kept in start order, so resumption order is
// deterministic. Stopping a routine only marks it; its coroutine frame is
// destroyed at the end of the resumption pass, so a routine may stop itself
// (or its own component) safely.

#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

namespace tq {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes the routine, runs it to its first wait. Returns 0 if it finished at once.
  RoutineId Start(Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAllOf(const Object* owner);
  bool IsRunning(RoutineId id) const;

  // Resumes every routine whose wait is over. `gameTime` and `realTime` are
  // the engine clocks, `frame` the frame counter.
  void ResumeReady(double gameTime, double realTime, std::int64_t frame);
  // Cancels routines whose owner is gone or hidden; then frees stopped ones.
  void Sweep();
  std::size_t count() const { return entries_.size(); }

  // Clocks as seen by the awaitables while a routine runs.
  double gameTime = 0.0;
  double realTime = 0.0;
  std::int64_t frame = 0;

 private:
  struct Entry {
    RoutineId id;
    ObjectHandle owner;
    Routine::Handle handle;
    bool stopped = false;
    bool running = false;
  };
  void RunStep(std::size_t index);
  bool Ready(const Entry& e) const;

  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  int resumeDepth_ = 0;
};

}  // namespace tq
