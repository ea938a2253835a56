// A graphics backend for tests: creates a device that draws nothing and logs every call, with
// failure injection for the entry object, the device and individual files.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "render/platform/device_backend.h"
#include "tests/support/call_log.h"

namespace fake {

class RecordingGraphics : public GraphicsBackend {
 public:
  IDirect3D9* CreateDirect3D() override;

  bool failDirect3D = false;        // Direct3DCreate9 yields null
  bool failDevice = false;          // CreateDevice fails with a negative result
  std::set<std::string> failFiles;  // loads of these paths ('/' separators) fail
  bool failVertexBuffers = false;   // CreateVertexBuffer fails
  int liveObjects = 0;              // objects handed out and not yet released to zero

  // The device's instance stream, which the meshes' draws read.
  struct Streams {
    const unsigned char* instances = nullptr;  // stream 1's bytes from its offset on; null: none
    std::size_t bytes = 0;                     // how many of them there are
    UINT geometryFreq = 1;
    UINT instanceFreq = 1;
  };
  Streams streams;
};

// Installs a RecordingGraphics for the lifetime of the guard and clears the log.
class ScopedRecordingGraphics {
 public:
  ScopedRecordingGraphics();
  ~ScopedRecordingGraphics();
  RecordingGraphics& operator*() { return graphics_; }
  RecordingGraphics* operator->() { return &graphics_; }

 private:
  RecordingGraphics graphics_;
};

}  // namespace fake
