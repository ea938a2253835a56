// Cairo's output streams into a FILE the recorder opened itself, so that a path is checked before
// the run and standard output can be written to as well.
#pragma once

#include <cairo.h>

#include <cstdio>

namespace headless {

// A cairo_write_func_t: writes `length` bytes to the FILE* in `closure`.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length);

}  // namespace headless
