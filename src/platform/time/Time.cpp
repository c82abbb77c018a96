/*
 * Forwards each call to the clock of the current engine, looked up afresh every time, so no clock
 * is cached here.
 */
#include "platform/time/Time.h"

#include "platform/app/Engine.h"

namespace tq {

namespace {
Clock& C() { return Engine::Current().clock(); }
}  // namespace

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
double Time::time() { return C().time; }
double Time::unscaledTime() { return C().unscaledTime; }
float Time::timeScale() { return C().timeScale; }
// A negative scale is stored as 0: game time can stop but not be set to run backwards.
void Time::setTimeScale(float scale) { C().timeScale = scale < 0.f ? 0.f : scale; }
std::int64_t Time::frameCount() { return C().frameCount; }

}  // namespace tq
