// A program that crashes: under the project's Wine prefix it must end at once with a failure, so
// that a test program that crashes fails its test instead of waiting for the time-out.
#include <cstdio>

int main() {
  std::puts("writing through a null pointer");
  std::fflush(stdout);
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  std::puts("still running after the fault");
  return 0;
}
