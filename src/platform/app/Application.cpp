/*
 * Holds process-wide state in file-level variables and passes quit and focus queries to the
 * current engine, if there is one. Without an engine, Quit does nothing and the app counts as
 * focused. The screen wish is stored apart from the keeper that carries it out, so either may be
 * set first. A signal only raises a flag, which stays up until ResetSignal and ends nothing by
 * itself.
 */
#include "platform/app/Application.h"

#include <atomic>
#include <csignal>

#include "platform/app/Engine.h"
#include "platform/app/SystemBrowser.h"
#include "platform/log/Log.h"

namespace tq {

namespace {
std::atomic<bool> g_signal{false};
bool g_screenOn = false;
std::vector<std::string> g_opened;
Application::UrlOpener g_opener;

// Only an atomic flag is stored here, because logging or allocating is not allowed inside a signal
// handler.
void OnSignal(int) { g_signal.store(true); }
}  // namespace

namespace {
int g_exitCode = 0;
Application::ScreenKeeper& ScreenKeeperNow() {
  static Application::ScreenKeeper keeper;
  return keeper;
}
}  // namespace

void Application::Quit() {
  if (Engine* e = Engine::CurrentOrNull()) e->RequestQuit();
}

void Application::SetExitCode(int code) { g_exitCode = code; }

int Application::exitCode() { return g_exitCode; }

bool Application::isFocused() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->focused() : true;
}

void Application::SetScreenAlwaysOn(bool on) {
  g_screenOn = on;
  if (ScreenKeeperNow()) ScreenKeeperNow()(on);
}

void Application::SetScreenKeeper(ScreenKeeper keeper) {
  ScreenKeeperNow() = std::move(keeper);
  if (ScreenKeeperNow()) ScreenKeeperNow()(g_screenOn);
}
bool Application::screenAlwaysOn() { return g_screenOn; }

bool Application::IsOpenableUrl(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (!(starts("http://") || starts("https://"))) return false;
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would read as -61, fall below
  // 0x20 and be refused.
  for (const char ch : url)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f || ch == ' ') return false;
  return url.find("://") + 3 < url.size();
}

bool Application::OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("OpenURL refused an address that is not http or https: '" + url + "'");
    return false;
  }
  g_opened.push_back(url);
  Log::Info("Opening " + url);
  if (g_opener) return g_opener(url);
  return OpenInSystemBrowser(url);
}

void Application::SetUrlOpener(UrlOpener opener) { g_opener = std::move(opener); }
const std::vector<std::string>& Application::openedUrls() { return g_opened; }
void Application::ClearOpenedUrls() { g_opened.clear(); }

void Application::InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // A closed terminal or session ends the game like a request to quit.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  // Under a file-size limit a write then fails (and is logged) instead of
  // killing the game before it can save.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool Application::SignalReceived() { return g_signal.load(); }
void Application::ResetSignal() { g_signal.store(false); }

}  // namespace tq
