// The release build as Winamp runs it: this program, the plug-in and the key-hook library that
// the stand-in loads are 32-bit x86 code, run by a 32-bit system with no WoW64 layer between.
// Built only in the i686 preset; a 64-bit build of it fails every check.
#include <windows.h>

#include <gtest/gtest.h>

#include "testhost/winampsim.h"

namespace {

struct Image {
  WORD machine = 0;
  WORD magic = 0;
};

Image ImageOf(HMODULE module) {
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
  // The file header and the optional header's magic sit at the same place in PE32 and PE32+.
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return {};
  return {nt->FileHeader.Machine, nt->OptionalHeader.Magic};
}

TEST(Machine, ThisProgramIs32BitX86OnA32BitSystem) {
  EXPECT_EQ(sizeof(void*), 4u);
  const Image self = ImageOf(GetModuleHandleA(nullptr));
  EXPECT_EQ(self.machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(self.magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  SYSTEM_INFO info = {};
  GetNativeSystemInfo(&info);
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
  BOOL wow64 = TRUE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64) << "a 32-bit program on a 64-bit system";
}

TEST(Machine, TheLibrariesTheStandInLoadsAre32BitX86) {
  testhost::WinampSim sim;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  ASSERT_EQ(sim.plugins[0].initResult, 0);
  // The plug-in loads the key-hook library from its own folder at start-up.
  for (const char* name : {"gen_lyrane.dll", "lyranehk.dll"}) {
    SCOPED_TRACE(name);
    HMODULE module = GetModuleHandleA(name);
    ASSERT_NE(module, nullptr) << "not loaded";
    const Image image = ImageOf(module);
    EXPECT_EQ(image.machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(image.magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  }
  EXPECT_EQ(sim.plugins[0].module, GetModuleHandleA("gen_lyrane.dll"));
  sim.QuitPlugins();
}

}  // namespace
