#pragma once
// Hands an address to the system's browser: xdg-open on the desktop, a new
// tab in the browser build (each back end defines it). False, with a log
// line, when it could not be handed on. Application::OpenURL checks the
// address first.

#include <string>

namespace tq {

bool OpenInSystemBrowser(const std::string& url);

}  // namespace tq
