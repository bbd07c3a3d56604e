// winamp.exe: the Winamp stand-in as a program. Loads Plugins\gen_*.dll like Winamp and runs
// until its main window is closed, or for --exit-after SECONDS and then closes itself.
#include <cstdlib>
#include <cstring>

#include "testhost/winampsim.h"

int main(int argc, char** argv) {
  int exitAfter = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (!strcmp(argv[i], "--exit-after")) exitAfter = atoi(argv[i + 1]);

  testhost::WinampSim sim;
  const char* demo[] = {"Nightfall Drive.ogg", "Harbour Lights.mp3", "Paper Satellites.ogg", "Slow Orbit.mp3",
                        "The Long Field.ogg"};
  int len = 200;
  for (const char* f : demo) sim.AddFile(sim.folder() + "Music\\" + f, len += 17);
  sim.LoadPlugins();
  SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON2, 0);

  if (exitAfter > 0) SetTimer(nullptr, 0, static_cast<UINT>(exitAfter) * 1000, nullptr);
  MSG m;
  while (!sim.closed() && GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (m.message == WM_TIMER && m.hwnd == nullptr) {
      sim.Close();
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    sim.Shutdown();  // once the main window was asked to close
  }
  return 0;
}
