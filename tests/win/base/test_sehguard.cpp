// Calls into a foreign library under the guard: a tag-reader plug-in built with MinGW that fails
// as LYRANE_PLUGIN_FAULT says, in its LoadPlugin. Whatever leaves its code (a structured exception,
// an access violation, a C++ exception of its own runtime) ends the call as its fault; an
// exception of our own code inside the call goes on as itself.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "api/lplugin.h"
#include "base/handles_win.h"
#include "base/sehguard_win.h"

namespace lyrane {
namespace {

class ForeignLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library_.reset(LoadLibraryA("Plugins\\faulty.dll"));
    ASSERT_TRUE(library_);
    load_ = ProcAddress<LoadPluginProc>(library_.get(), kLoadPluginExport);
    ASSERT_NE(load_, nullptr);
  }
  void TearDown() override { SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", nullptr); }

  // The plug-in's LoadPlugin under the guard, failing as `fault` says ("" for not at all).
  bool Load(const char* fault, DWORD* code) {
    SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", *fault ? fault : nullptr);
    IPlugin* plugin = nullptr;
    const bool returned = CallForeign([&] { load_(&plugin); }, code);
    if (returned && plugin) plugin->vtbl->Release(plugin);
    return returned;
  }

  UniqueModule library_;
  LoadPluginProc load_ = nullptr;
};

TEST_F(ForeignLibrary, WhatLeavesItsCodeEndsTheCallAsItsFault) {
  struct Case {
    const char* fault;
    bool returned;
    DWORD code;
  };
  const Case cases[] = {
      {"", true, 0},
      {"LoadPlugin=raise", false, 0x0EEDFADE},
      {"LoadPlugin=access", false, EXCEPTION_ACCESS_VIOLATION},
      {"LoadPlugin=throw", false, kForeignCppException},
  };
  // Twice over: a call after a fault is guarded as well as the first.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.fault) + ", round " + std::to_string(round));
      DWORD code = 12345;
      EXPECT_EQ(Load(c.fault, &code), c.returned);
      // Under the emulated 32-bit Wine an access violation arrives as an illegal instruction.
      if (c.code == EXCEPTION_ACCESS_VIOLATION && code == EXCEPTION_ILLEGAL_INSTRUCTION) continue;
      EXPECT_EQ(code, c.code);
    }
  }
}

// The same type as the plug-in throws, but from our own code: it is ours, and goes on.
TEST_F(ForeignLibrary, OurOwnExceptionInsideTheCallGoesOn) {
  for (const char* fault : {"", "LoadPlugin=throw"}) {
    SCOPED_TRACE(fault);
    SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", *fault ? fault : nullptr);
    DWORD code = 12345;
    bool returned = true;
    try {
      CallForeign(
          [&] {
            IPlugin* plugin = nullptr;
            returned = CallForeign([&] { load_(&plugin); });
            if (plugin) plugin->vtbl->Release(plugin);
            throw std::runtime_error("ours");
          },
          &code);
      ADD_FAILURE() << "our exception was lost";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "ours");
    }
    // The inner call took the plug-in's exception as its fault; ours passed the outer guard.
    EXPECT_EQ(returned, !*fault);
    EXPECT_EQ(code, 0u);
  }
}

}  // namespace
}  // namespace lyrane
