// bench_configopen: time to open the configuration dialog over a settings object with many
// bindings, against the same with none: ConfigWnd built, shown, its queue pumped until empty after
// UpdateWindow (every control has painted), then destroyed and the queue pumped again. The two
// sizes alternate run by run (ABBA), so machine noise falls on both alike. By default it runs as a
// copy of itself started at 144 dpi (--dpi N for another; --dpi 0 measures at the screen's own).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "base/widetext_win.h"
#include "config_ui/configwnd_win.h"
#include "settings/commtypes.h"
#include "settings/config.h"
#include "settings/hotkeyinfo.h"
#include "settings/system_win.h"
#include "testhost/winampsim.h"
#include "tests/support/benchstats.h"
#include "tests/win/ui/dpichild_win.h"
#include "ui/dpi_win.h"

namespace {

using namespace lyrane;

struct Options {
  int bindings = 500;
  int runs = 20;
  int warmup = 3;
  bool breakdown = false;
  int dpi = 144;
};

double gTicksPerMs = 1;

long long Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// Distinct shortcuts: every key of the list with one modifier set after another, commands spread
// over the whole catalogue, the ones that take an argument given a file or folder.
bool FillBindings(Settings& settings, int count) {
  std::vector<int> keys;
  for (int k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (int k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (int k = VK_F1; k <= VK_F12; ++k) keys.push_back(k);
  const HotkeyModifiers ctrl = ModifierBit(hmCtrl), alt = ModifierBit(hmAlt), shift = ModifierBit(hmShift),
                        win = ModifierBit(hmWin);
  const HotkeyModifiers mods[] = {ctrl,       alt,        shift,     win,         ctrl | alt, ctrl | shift,
                                  alt | shift, win | ctrl, win | alt, win | shift, ctrl | alt | shift};
  if (count > static_cast<int>(keys.size() * std::size(mods))) return false;
  for (int i = 0; i < count; ++i) {
    HotkeyInfo b;
    b.SetKey(keys[static_cast<size_t>(i) % keys.size()]);
    b.SetMods(mods[static_cast<size_t>(i) / keys.size()]);
    // 7 is prime to the catalogue's size: consecutive bindings take commands far apart.
    const auto command = static_cast<WinampCommand>(i * 7 % kCommandCount);
    b.SetCommand(command);
    const std::string n = std::to_string(i);
    switch (CommandProps(command)) {
      case CommandPropsKind::PlaylistFile: b.SetProps("C:\\Music\\Lists\\list " + n + ".m3u"); break;
      case CommandPropsKind::SkinFile: b.SetProps("C:\\Program Files\\Winamp\\Skins\\skin" + n + ".wsz"); break;
      case CommandPropsKind::Folder: b.SetProps("C:\\Music\\Albums\\Album " + n); break;
      case CommandPropsKind::None: break;
    }
    if (!settings.Hotkeys.IsUnique(b)) return false;
    settings.Hotkeys.AddCopy(b);
  }
  return settings.Hotkeys.Count() == count;
}

// Dispatches every message waiting, WM_PAINT of each invalid window among them.
void Drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

struct Sample {
  double builtMs;  // ConfigWnd constructed: window, controls, rows
  double shownMs;  // and shown and painted
  double totalMs;  // and destroyed
};

// One opening; false when the dialog did not show every binding.
bool OpenOnce(Settings& settings, Sample& s) {
  const long long start = Now();
  long long built = 0, shown = 0;
  bool rows = false;
  {
    ConfigWnd wnd(settings);
    built = Now();
    wnd.form().Show();
    UpdateWindow(wnd.form().hwnd());
    Drain();
    shown = Now();
    rows = wnd.list().Count() == settings.Hotkeys.Count() && IsWindowVisible(wnd.form().hwnd());
  }
  Drain();
  const long long end = Now();
  s.builtMs = static_cast<double>(built - start) / gTicksPerMs;
  s.shownMs = static_cast<double>(shown - start) / gTicksPerMs;
  s.totalMs = static_cast<double>(end - start) / gTicksPerMs;
  return rows;
}

// --breakdown: the parts of building the rows on their own.

// The three texts of every row, as the dialog makes them.
double TextsMs(const Settings& settings) {
  const long long start = Now();
  size_t chars = 0;
  for (int i = 0; i < settings.Hotkeys.Count(); ++i) {
    const HotkeyInfo& b = settings.Hotkeys[i];
    chars += CommandName(static_cast<int>(b.Command())).size() + ShortcutText(b.GetSignature()).size() +
             b.GetProps().size();
  }
  const double ms = static_cast<double>(Now() - start) / gTicksPerMs;
  return chars ? ms : -1;
}

LRESULT CALLBACK PassOn(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  return DefSubclassProc(wnd, msg, wParam, lParam);
}

// The same rows put straight into a report-style list view of a plain window, which is then
// destroyed: what the system's list view costs without the dialog. `subclassed` puts a
// pass-through procedure on it with SetWindowSubclass, as the dialog's controls have.
double BareListMs(const Settings& settings, bool subclassed) {
  const long long start = Now();
  HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr, nullptr, nullptr,
                             nullptr);
  HWND lv = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 265, 209, top,
                            nullptr, nullptr, nullptr);
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  if (subclassed) SetWindowSubclass(lv, PassOn, 1, 0);
  for (int c = 0; c < 3; ++c) {
    char caption[] = "Column";
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.cx = 87;
    col.pszText = caption;
    col.iSubItem = c;
    SendMessageA(lv, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
  }
  SendMessageA(lv, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < settings.Hotkeys.Count(); ++i) {
    const HotkeyInfo& b = settings.Hotkeys[i];
    std::string texts[3] = {CommandName(static_cast<int>(b.Command())), ShortcutText(b.GetSignature()),
                            b.GetProps()};
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = &texts[0][0];
    const int row = static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
    for (int c = 1; c < 3; ++c) {
      LVITEMA sub = {};
      sub.iSubItem = c;
      sub.pszText = &texts[c][0];
      SendMessageA(lv, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
    }
  }
  SendMessageA(lv, WM_SETREDRAW, TRUE, 0);
  UpdateWindow(top);
  Drain();
  const bool filled = SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0) == settings.Hotkeys.Count();
  DestroyWindow(top);
  Drain();
  const double ms = static_cast<double>(Now() - start) / gTicksPerMs;
  return filled ? ms : -1;
}

using lyrane_test::Percentile;

struct Figures {
  double median = 0, p90 = 0, min = 0, max = 0, builtMedian = 0, shownMedian = 0;
};

Figures FiguresOf(const std::vector<Sample>& samples) {
  std::vector<double> total, built, shown;
  for (const Sample& s : samples) {
    total.push_back(s.totalMs);
    built.push_back(s.builtMs);
    shown.push_back(s.shownMs);
  }
  const lyrane_test::Spread t = lyrane_test::SpreadOf(total);
  Figures f;
  f.median = t.median;
  f.p90 = t.p90;
  f.min = t.min;
  f.max = t.max;
  f.builtMedian = Percentile(built, 0.5);
  f.shownMedian = Percentile(shown, 0.5);
  return f;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  const bool parsed = lyrane_test::Options()
                          .Int("--bindings", o.bindings)
                          .Int("--runs", o.runs)
                          .Int("--warmup", o.warmup)
                          .Flag("--breakdown", o.breakdown)
                          .Int("--dpi", o.dpi)
                          .Parse(argc, argv);
  return parsed && o.bindings > 0 && o.runs > 0 && o.warmup >= 0 && o.dpi >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    fprintf(stderr,
            "usage: bench_configopen [--bindings N] [--runs N] [--warmup N] [--breakdown]\n"
            "  --bindings  bindings in the loaded settings (500; at most 528)\n"
            "  --runs      measured openings per size (20)\n"
            "  --warmup    openings per size discarded first (3)\n"
            "  --breakdown also time the rows' texts alone and the same rows in a bare list view\n"
            "  --dpi       the screen's dpi to measure at, in a copy of this program started at it (144);\n"
            "              0 measures here, at the dpi this program has\n");
    return 2;
  }
  if (o.dpi && !dpichild::ChildDpi()) {
    // Wine reads the dpi when a process starts: the measuring is done by a copy started at it.
    std::wstring args;
    for (int i = 1; i < argc; ++i) args += L"\"" + Widen(argv[i]) + L"\" ";
    const int code = dpichild::RunAtDpi(o.dpi, args, 30 * 60 * 1000, true);
    if (code < 0) fprintf(stderr, "bench_configopen: the copy at %d dpi did not run\n", o.dpi);
    return code < 0 ? 1 : code;
  }
  testhost::MakeProcessDpiAware();  // as Winamp 5
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  gTicksPerMs = static_cast<double>(freq.QuadPart) / 1e3;
  InstallSystemTextConversions();

  Settings loaded, empty;
  if (!FillBindings(loaded, o.bindings)) {
    fprintf(stderr, "bench_configopen: cannot make %d distinct bindings\n", o.bindings);
    return 1;
  }
  Settings* const sizes[2] = {&loaded, &empty};
  std::vector<Sample> samples[2];
  try {
    for (int round = 0; round < o.warmup + o.runs; ++round) {
      for (int k = 0; k < 2; ++k) {
        const int which = round % 2 ? 1 - k : k;
        Sample s;
        if (!OpenOnce(*sizes[which], s)) {
          fprintf(stderr, "bench_configopen: the dialog did not show its %d rows\n", sizes[which]->Hotkeys.Count());
          return 1;
        }
        if (round >= o.warmup) samples[which].push_back(s);
      }
    }
  } catch (const std::exception& e) {
    fprintf(stderr, "bench_configopen: %s\n", e.what());
    return 1;
  }

  using WineVersionFn = const char*(CDECL*)();
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  auto wineVersion = ntdll ? reinterpret_cast<WineVersionFn>(GetProcAddress(ntdll, "wine_get_version")) : nullptr;
  printf("configuration dialog built, shown, painted and destroyed, %s%s\n", wineVersion ? "Wine " : "Windows",
         wineVersion ? wineVersion() : "");
  printf("at %d dpi (the dialog %d x %d)\n", ScreenDpi(), ScaleToDpi(526, ScreenDpi()), ScaleToDpi(402, ScreenDpi()));
  printf("%d measured openings per size after %d discarded, sizes alternating\n\n", o.runs, o.warmup);
  printf("%-9s %10s %10s %10s %10s %10s %10s\n", "bindings", "median ms", "p90 ms", "min ms", "max ms", "built at",
         "painted at");
  Figures fig[2];
  for (int k = 0; k < 2; ++k) {
    fig[k] = FiguresOf(samples[k]);
    printf("%-9d %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n", sizes[k]->Hotkeys.Count(), fig[k].median,
           fig[k].p90, fig[k].min, fig[k].max, fig[k].builtMedian, fig[k].shownMedian);
  }
  printf("\n  median ms: ConfigWnd built, shown, painted, destroyed (the queue empty after each)\n"
         "  built at, painted at: medians of the time from the start to the end of those steps\n");
  printf("\nmedian %d / 0 bindings: %.2f, difference %.1f ms (%.3f ms per binding)\n", o.bindings,
         fig[0].median / fig[1].median, fig[0].median - fig[1].median,
         (fig[0].median - fig[1].median) / o.bindings);
  printf("median with %d bindings: %.1f ms (target under 300 ms: %s)\n", o.bindings, fig[0].median,
         fig[0].median < 300 ? "met" : "not met");
  if (o.breakdown) {
    std::vector<double> texts, bare, subclassed;
    for (int round = 0; round < o.warmup + o.runs; ++round) {
      const double t = TextsMs(loaded), b = BareListMs(loaded, false), c = BareListMs(loaded, true);
      if (t < 0 || b < 0 || c < 0) {
        fprintf(stderr, "bench_configopen: the breakdown did not make its %d rows\n", o.bindings);
        return 1;
      }
      if (round < o.warmup) continue;
      texts.push_back(t);
      bare.push_back(b);
      subclassed.push_back(c);
    }
    printf("\nbreakdown with %d bindings (medians):\n", o.bindings);
    printf("  %-52s %8.1f ms\n", "the rows' texts (command name, shortcut text)", Percentile(texts, 0.5));
    printf("  %-52s %8.1f ms\n", "a bare list view filled, painted, destroyed", Percentile(bare, 0.5));
    printf("  %-52s %8.1f ms\n", "the same, subclassed with SetWindowSubclass", Percentile(subclassed, 0.5));
  }
  return 0;
}
