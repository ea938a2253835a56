// The window tests' main: GoogleTest's, after the start the program's own main makes, so that the
// SDL backend's message boxes are shown by a process of this binary as they are by the program's.
#include <gtest/gtest.h>

#include <optional>

#include "app/platform/sdl/sdl_window.h"

int main(int argc, char** argv) {
  if (const std::optional<int> boxStatus = SdlWindowBackend::PrepareProcess(argc, argv))
    return *boxStatus;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
