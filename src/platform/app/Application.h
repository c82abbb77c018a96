#pragma once
// The app as the operating system sees it: quitting, focus, screen sleep,
// opening addresses in the system browser, signals.

#include <functional>
#include <string>
#include <vector>

namespace tq {

class Application {
 public:
  // Ends the app after the current frame (the settings store is saved).
  static void Quit();
  // What the process ends with (0 unless a job failed).
  static void SetExitCode(int code);
  static int exitCode();
  static bool isFocused();

  // Keep the screen awake (true) or let it sleep as the system decides.
  static void SetScreenAlwaysOn(bool on);
  static bool screenAlwaysOn();
  // What does it on this platform (the window sets one, told the current
  // wish at once; headless runs have none). Null to drop it.
  using ScreenKeeper = std::function<void(bool on)>;
  static void SetScreenKeeper(ScreenKeeper keeper);

  // Opens an http or https address in the system browser (xdg-open, started
  // without a shell; a new tab in the browser build). Anything else is
  // refused with a log line. Returns whether the address was handed on.
  static bool OpenURL(const std::string& url);
  // Replaces the browser launcher (headless runs and tests record instead).
  using UrlOpener = std::function<bool(const std::string& url)>;
  static void SetUrlOpener(UrlOpener opener);
  // Addresses accepted by OpenURL since start (newest last).
  static const std::vector<std::string>& openedUrls();
  static void ClearOpenedUrls();

  // SIGINT, SIGTERM and SIGHUP end the main loop normally, so the store is
  // saved; SIGXFSZ is ignored.
  static void InstallSignalHandlers();
  static bool SignalReceived();
  static void ResetSignal();

  // True for addresses OpenURL would accept.
  static bool IsOpenableUrl(const std::string& url);
};

}  // namespace tq
