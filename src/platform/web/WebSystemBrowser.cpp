// Addresses open in a new tab of the browser the game runs in.

#include <emscripten/emscripten.h>

#include "platform/app/SystemBrowser.h"
#include "platform/log/Log.h"

namespace tq {

bool OpenInSystemBrowser(const std::string& url) {
  // The page's own code opens it: a new tab that cannot reach back to the game.
  const int opened = EM_ASM_INT(return Module['torquella'].openTab(UTF8ToString($0)), url.c_str());
  if (!opened) Log::Warning("OpenURL: the browser blocked the new tab for " + url);
  return opened != 0;
}

}  // namespace tq
