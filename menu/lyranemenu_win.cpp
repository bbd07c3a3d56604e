#include "menu/lyranemenu_win.h"

#include <stdexcept>
#include <vector>

#include "base/errors_win.h"
#include "base/info.h"
#include "base/tr.h"
#include "guard/guardmenu_win.h"
#include "menu/aboutwnd_win.h"
#include "player/winampapi_win.h"
#include "power/powercontrol_win.h"
#include "power/policy.h"
#include "power/powernames.h"
#include "settings/commtypes.h"
#include "settings/config.h"
#include "ui/help_win.h"

namespace lyrane {

namespace {

const MenuItemDecl kLmm[] = {
    {"Enable1", "", "&Enabled"},
    {"Configure1", "", "&Configure..."},
    {"N1", "", "-"},
    {"PowerControl1", "", "Power Control"},
    {"OnStop1", "PowerControl1", "&On stop"},
    {"Sleep1", "PowerControl1", "&Timer"},
    {"WinampGuard1", "", "&Winamp Guard"},
    {"Enable2", "WinampGuard1", "Enabled"},
    {"Setpassword1", "WinampGuard1", "Set password"},
    {"Configure2", "WinampGuard1", "Configure..."},
    {"Language1", "", "Language"},
    {"N2", "", "-"},
    {"Help1", "", "&Help"},
    {"About1", "", "&About"},
};

const MenuItemDecl kLmSort[] = {
    {"lmiSort", "", "Sort list..."},
    {"lmiSortByTitle", "", "Sort list by artist"},
    {"lmiSortByAlbum", "", "Sort list by album"},
};

template <size_t N>
std::vector<std::string> Texts(const std::array<std::string, N>& a) {
  return std::vector<std::string>(a.begin(), a.end());
}

}  // namespace

std::string LanguagesFolder() { return JoinPath(WinampDir, "Plugins\\Lyrane\\Languages\\"); }

DataModule::DataModule(Settings& settings, std::function<void()> configure)
    : settings_(settings),
      configure_(std::move(configure)),
      lmm("Tdm", kLmm, sizeof kLmm / sizeof kLmm[0]),
      sdTimer(60000, false),
      sdOnStop(1000, false),
      scCommandNames("scCommandNames", Texts(BuiltInCommandTexts().names)),
      scCommandHints("scCommandHints", Texts(BuiltInCommandTexts().hints)),
      scCommandTypes("scCommandTypes", Texts(BuiltInCommandTexts().categories)),
      lmSort("Tdm", kLmSort, sizeof kLmSort / sizeof kLmSort[0]) {
  lmm["Enable1"].onClick = [this](MenuItem& s) { Enable1Click(s); };
  lmm["Configure1"].onClick = [this](MenuItem& s) { Configure1Click(s); };
  lmm["Help1"].onClick = [this](MenuItem& s) { Help1Click(s); };
  lmm["About1"].onClick = [this](MenuItem& s) { About1Click(s); };
  // The power control works the timers and items through the parts lent to it. Each handler
  // holds it for its call: the plug-in may quit inside the prompt or the countdown it opens.
  powerControl_ = std::make_shared<PowerControl>(settings_, PowerControlParts{sdTimer, sdOnStop, lmm["Sleep1"], lmm["OnStop1"]});
  const std::weak_ptr<PowerControl> power = powerControl_;
  lmm["Sleep1"].onClick = [power](MenuItem&) {
    if (const auto p = power.lock()) p->Sleep1Click();
  };
  lmm["OnStop1"].onClick = [power](MenuItem&) {
    if (const auto p = power.lock()) p->OnStop1Click();
  };
  sdTimer.onTimer = [power](Timer&) {
    if (const auto p = power.lock()) p->sdTimerTimer();
  };
  sdOnStop.onTimer = [power](Timer&) {
    if (const auto p = power.lock()) p->sdOnStopTimer();
  };
  lmm["Enable2"].onClick = [this](MenuItem& s) { Enable2Click(settings_.winampGuard, s, lmm["Setpassword1"]); };
  lmm["Setpassword1"].onClick = [this](MenuItem&) { Setpassword1Click(settings_.winampGuard); };
  lmm["Configure2"].onClick = [this](MenuItem&) { Configure2Click(settings_.winampGuard); };
  lmm["Enable1"].SetChecked(settings_.Enabled.load());
  const bool guardOn = settings_.winampGuard.Enabled;
  lmm["Enable2"].SetChecked(guardOn);
  lmm["Setpassword1"].SetEnabled(!guardOn);  // the password is set only while the guard is off
  SetUpLanguages();
}

// The parts lent to the power control go with the module: a handler still running (a countdown
// the plug-in quit under) finds it stopped.
DataModule::~DataModule() { powerControl_->Stop(); }

void DataModule::SetUpLanguages() {
  PolyglotManager.SetLangsDir(LanguagesFolder());
  MenuItem& language = lmm["Language1"];
  for (int i = 0; i < PolyglotManager.Count(); ++i) {
    MenuItem& item = language.Add("Language" + std::to_string(i), PolyglotManager.Name(i));
    item.translated = false;  // the check marks compare these captions with the language names
    item.tag = i;
    item.onClick = [this](MenuItem& sender) { LanguageItemClick(sender); };
  }
  language.SetVisible(PolyglotManager.Count() > 0);
  PolyglotManager.onChange = [this] { LanguageChanged(); };
  // A setting that names no language on offer, or a file that cannot be used, leaves the
  // built-in texts; the setting keeps its value until the user picks a language.
  PolyglotManager.SetCurrentLang(settings_.Language);
}

void DataModule::LanguageChanged() {
  lmm.Retranslate();
  lmSort.Retranslate();
  // CommandName and the others read the lists as now translated.
  CommandTexts texts;
  for (size_t i = 0; i < texts.names.size(); ++i) texts.names[i] = scCommandNames[i];
  for (size_t i = 0; i < texts.hints.size(); ++i) texts.hints[i] = scCommandHints[i];
  for (size_t i = 0; i < texts.categories.size(); ++i) texts.categories[i] = scCommandTypes[i];
  SetCommandTexts(texts);
  RetranslateForms();
}

bool DataModule::ExecuteMenuCommand(uint16_t id) {
  MenuItem* item = lmm.FindById(id);
  if (!item) return false;
  item->Click();
  return true;
}

void DataModule::UpdateMenu() {
  try {
    // Until the power control supplies the power button's action, the declared captions stay.
    const Settings& s = settings_;
    if (s.PowerAction != LyranePowerAction::lpaPowerButtonAction || s.GetPowerInfo()) {
      std::string name;
      try {
        name = PowerActionName(s.EffectivePowerAction());
      } catch (const EPower&) {
        // A policy that cannot be read is reported when the action starts, not on every opening
        // of Winamp's menu: the items then go without the action's name.
      }
      // Made of translated parts: not looked up again as a whole.
      lmm["OnStop1"].translated = lmm["Sleep1"].translated = false;
      lmm["OnStop1"].SetCaption(name.empty() ? Tr("Tdm", "&On stop") : name + " " + Tr("Tdm", "on stop"));
      std::string timer = name.empty() ? Tr("Tdm", "&Timer") : name + " " + Tr("Tdm", "Timer");
      if (sdTimer.Enabled()) timer += " " + TrCount("Tdm", "(minutes left: %d)", sdTimer.tag);
      lmm["Sleep1"].SetCaption(timer);
    }
    MenuItem& language = lmm["Language1"];
    for (size_t i = 0; i < language.Count(); ++i)
      language[i].SetChecked(language[i].Caption() == PolyglotManager.CurrentLang());
  } catch (const std::exception& e) {
    ReportException(e, "Tdm.UpdateMenu");
  }
}

void DataModule::Enable1Click(MenuItem& sender) {
  // Only the main thread writes the flag, so reading it and storing the opposite loses nothing.
  const bool on = !settings_.Enabled.load();
  settings_.Enabled.store(on);
  sender.SetChecked(on);
}

void DataModule::Configure1Click(MenuItem&) {
  try {
    if (configure_) configure_();
  } catch (const std::exception& e) {
    ReportException(e, "Tdm.Configure1Click");
  }
}

void DataModule::Help1Click(MenuItem&) {
  try {
    ShowHelpTopic(0);
  } catch (const std::exception& e) {
    ReportException(e, "Help1Click");
  }
}

void DataModule::About1Click(MenuItem&) {
  try {
    ShowAboutWnd();
  } catch (const std::exception& e) {
    ReportException(e, "Tdm.About1Click");
  }
}

void DataModule::LanguageItemClick(MenuItem& sender) {
  const std::string name = PolyglotManager.Name(sender.tag);
  if (!PolyglotManager.SetCurrentLang(name))
    ReportError(TrFormat("Strings", "The language file \"%s\" cannot be used: %s",
                         {name + ".lng", Tr("Strings", PolyglotManager.LastError())}),
                "Tdm.LanguageItemClick", WinampWnd);
  settings_.Language = PolyglotManager.CurrentLang();
}

}  // namespace lyrane
