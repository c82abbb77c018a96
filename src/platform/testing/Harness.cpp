/*
 * Steps an engine it owns frame by frame, with log echo off from before its creation until after
 * its destruction.
 */
#include "platform/testing/Harness.h"

namespace tq {

Harness::Harness(Engine::Config config) {
  Log::SetEcho(false);
  engine_ = std::make_unique<Engine>(std::move(config));
}

Harness::~Harness() {
  engine_.reset();
  Log::SetEcho(true);
}

void Harness::RunFrames(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame();
}

bool Harness::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine_->Frame();
  }
  return done();
}

void Harness::RunSeconds(double seconds) {
  const double ft = engine_->config().frameTime;
  // Rounds to the nearest frame: 1 s at 0.0167 s gives 59.88 + 0.5, cut to 60.
  const int n = static_cast<int>(seconds / ft + 0.5);
  RunFrames(n);
}

void Harness::TapKey(KeyCode k) {
  PressKey(k);
  engine_->Frame();
  ReleaseKey(k);
}

}  // namespace tq
