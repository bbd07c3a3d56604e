// Files per second reading title, artist, album, genre, year and track (plus, for Ogg, the
// duration and bitrate ours computes) over 1 000 Ogg Vorbis and 1 000 MP3 files, ours against
// TagLib. Also the peak heap use of one read. The corpus is made on first use by
// scripts/make-media --corpus.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "plugins/common/bytesource.h"
#include "plugins/id3info/tagreader.h"
#include "plugins/vorbinfo/oggvorbis.h"

// --- heap accounting: bytes live and their peak, for "memory per read" ---------------------
// Only while `g_counting` is set, in a pass of its own after the timed loop, so the accounting
// costs the timed reads nothing (TagLib, which allocates more, would pay more for it).
namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_live{0}, g_peak{0};
void Note(size_t n) {
  size_t now = g_live += n;
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

// The 16 bytes in front of each block hold its size when it was counted, else 0.
void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  const bool counted = g_counting.load(std::memory_order_relaxed);
  *static_cast<size_t*>(p) = counted ? n : 0;
  if (counted) Note(n);
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  if (const size_t n = *reinterpret_cast<size_t*>(base)) g_live -= n;
  std::free(base);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void* operator new[](size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace lyrane {
namespace {

// A file through POSIX calls: the native counterpart of the plug-ins' Windows file source.
class PosixFile : public ByteSource {
 public:
  explicit PosixFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) ::close(fd_), fd_ = -1;
    if (fd_ >= 0) size_ = uint64_t(st.st_size);
  }
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* dst, size_t n) override {
    ssize_t got = fd_ >= 0 ? ::pread(fd_, dst, n, off_t(offset)) : -1;
    return got > 0 ? size_t(got) : 0;
  }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

struct Corpus {
  std::vector<std::string> ogg, mp3;
  Corpus() {
    namespace fs = std::filesystem;
    const std::string dir = LYRANE_TAG_CORPUS;
    auto scan = [&] {
      ogg.clear(), mp3.clear();
      if (!fs::is_directory(dir)) return;
      for (const auto& e : fs::directory_iterator(dir)) {
        auto ext = e.path().extension();
        if (ext == ".ogg") ogg.push_back(e.path());
        if (ext == ".mp3") mp3.push_back(e.path());
      }
    };
    scan();
    if (ogg.size() + mp3.size() < 2000) {
      std::string cmd = std::string("'") + LYRANE_MAKE_MEDIA + "' --corpus '" + dir + "' 2000";
      if (std::system(cmd.c_str()) != 0) std::abort();
      scan();
    }
    std::sort(ogg.begin(), ogg.end());
    std::sort(mp3.begin(), mp3.end());
  }
};
const Corpus& Files() {
  static Corpus c;
  return c;
}

// Every field the host asks for, so nothing is optimised away.
size_t Touch(const TagFields& f) {
  return f.title.size() + f.artist.size() + f.album.size() + f.genre.size() + f.year.size() +
         f.track.size() + f.bitrate.size() + size_t(f.duration);
}
size_t Touch(TagLib::Tag* t) {
  if (!t) return 0;
  return t->title().size() + t->artist().size() + t->album().size() + t->genre().size() +
         t->year() + t->track();
}

size_t OursOgg(const std::string& path) {
  PosixFile file(path);
  if (!file.IsOpen()) return 0;
  BufferedSource src(file);
  OggVorbis ogg;
  ogg.Load(src);
  return Touch(VorbisTagFields(ogg));
}
size_t OursMp3(const std::string& path) {
  PosixFile file(path);
  if (!file.IsOpen()) return 0;
  BufferedSource src(file);
  return Touch(ReadMpegTags(src, CodePage1252()));
}
size_t TagLibOgg(const std::string& path) {
  TagLib::Ogg::Vorbis::File f(path.c_str(), true, TagLib::AudioProperties::Fast);
  size_t n = Touch(f.tag());
  if (auto* p = f.audioProperties()) n += p->lengthInMilliseconds() + p->bitrate();
  return n;
}
size_t TagLibMp3(const std::string& path) {
  TagLib::MPEG::File f(path.c_str(), false);
  return Touch(f.tag());
}

// The largest heap use of one read over `files`, counted in a pass of its own.
template <size_t (*Read)(const std::string&)>
size_t PeakHeapPerRead(const std::vector<std::string>& files) {
  size_t sink = 0, peak = 0;
  g_counting = true;
  for (const auto& path : files) {
    const size_t base = g_live;
    g_peak = base;
    sink += Read(path);
    peak = std::max(peak, g_peak - base);
  }
  g_counting = false;
  benchmark::DoNotOptimize(sink);
  return peak;
}

template <size_t (*Read)(const std::string&)>
void Run(benchmark::State& state, const std::vector<std::string>& files) {
  size_t sink = 0;
  for (auto _ : state)
    for (const auto& path : files) sink += Read(path);
  benchmark::DoNotOptimize(sink);
  const size_t peak = PeakHeapPerRead<Read>(files);
  state.SetItemsProcessed(int64_t(state.iterations() * files.size()));
  state.counters["files"] = double(files.size());
  state.counters["peak_heap_per_read"] = double(peak);
}

void BM_Ours_Ogg(benchmark::State& s) { Run<OursOgg>(s, Files().ogg); }
void BM_TagLib_Ogg(benchmark::State& s) { Run<TagLibOgg>(s, Files().ogg); }
void BM_Ours_Mp3(benchmark::State& s) { Run<OursMp3>(s, Files().mp3); }
void BM_TagLib_Mp3(benchmark::State& s) { Run<TagLibMp3>(s, Files().mp3); }
void BM_Ours_All(benchmark::State& s) {
  for (auto _ : s) {
    size_t sink = 0;
    for (const auto& p : Files().ogg) sink += OursOgg(p);
    for (const auto& p : Files().mp3) sink += OursMp3(p);
    benchmark::DoNotOptimize(sink);
  }
  s.SetItemsProcessed(int64_t(s.iterations() * (Files().ogg.size() + Files().mp3.size())));
}
void BM_TagLib_All(benchmark::State& s) {
  for (auto _ : s) {
    size_t sink = 0;
    for (const auto& p : Files().ogg) sink += TagLibOgg(p);
    for (const auto& p : Files().mp3) sink += TagLibMp3(p);
    benchmark::DoNotOptimize(sink);
  }
  s.SetItemsProcessed(int64_t(s.iterations() * (Files().ogg.size() + Files().mp3.size())));
}

BENCHMARK(BM_Ours_Ogg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagLib_Ogg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Mp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagLib_Mp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_All)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagLib_All)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lyrane

BENCHMARK_MAIN();
