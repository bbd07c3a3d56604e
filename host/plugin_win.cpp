#include "host/plugin_win.h"

#include <memory>
#include <stdexcept>

#include "base/errors_win.h"
#include "base/exclog_win.h"
#include "base/faultpoint.h"
#include "base/info_win.h"
#include "host/context_win.h"

namespace lyrane {

namespace {

// The one object the library keeps between Winamp's calls, which carry no argument to find it
// by: made by Init, freed by Init's failure or by Quit.
std::unique_ptr<PluginContext> context;

// Every way out of the plug-in: the context's one teardown, then the context itself, then the
// handler that logs the library's faults.
void End() noexcept {
  if (context) context->Teardown();
  context.reset();
  StopFaultLog();
}

}  // namespace

int __cdecl Init() {
  bool started = false;
  try {
    AddFaultLogModule(ThisModule());
    context = std::make_unique<PluginContext>();
    // A start-up that fails part-way leaves nothing behind: Winamp unloads the library, and a
    // window or thread of it that lived on would run code that is gone.
    if (!context->Build()) {
      End();
      return 1;
    }
    started = true;  // from here on nothing can make start-up fail
    context->Run();
  } catch (...) {
    try {
      LYRANE_FAULT_POINT("Init.Report");
      ReportCurrentException("InitP");
    } catch (...) {
      ExceptionLog();
    }
    if (!started) End();
  }
  return started ? 0 : 1;
}

void __cdecl Config() {
  try {
    if (!context) throw std::runtime_error("The settings are not loaded");
    context->Configure();
  } catch (...) {
    ReportCurrentException("ShowConfigWnd");
  }
}

void __cdecl Quit() {
  if (context) context->Quit();
  End();
}

}  // namespace lyrane
