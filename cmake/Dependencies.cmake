# The libraries and tools the build needs, each found once and named with the Debian package that
# provides it, so that a missing one stops the configure step with what to install instead of
# leaving a part out. tools/install-deps is the list that installs them all.

# The packages tools/install-deps installs, without its comments.
file(READ ${PROJECT_SOURCE_DIR}/tools/install-deps KZ_INSTALL_DEPS)
string(REGEX REPLACE "#[^\n]*" "" KZ_INSTALL_DEPS "${KZ_INSTALL_DEPS}")

# Stops the configure step: `what` was not found; the Debian package `package` provides it.
function(kz_missing what package)
  message(FATAL_ERROR "${what} was not found: install the Debian package ${package} "
                      "(tools/install-deps --test installs every package the project needs)")
endfunction()

# Stops the configure step when the package named here is not one tools/install-deps installs,
# so that the two cannot drift apart.
function(kz_listed package)
  if(NOT KZ_INSTALL_DEPS MATCHES "[ (\n]${package}[ )\n]")
    message(FATAL_ERROR "${package} is not among the packages tools/install-deps installs")
  endif()
endfunction()

# The pkg-config module `module` as the imported target PkgConfig::<prefix>.
macro(kz_require_module prefix module package)
  kz_listed(${package})
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    kz_missing("The library ${module} (pkg-config)" ${package})
  endif()
endmacro()

# The CMake package `name` with the imported targets it defines.
macro(kz_require_package name package)
  kz_listed(${package})
  find_package(${name} QUIET)
  if(NOT ${name}_FOUND)
    kz_missing("The CMake package ${name}" ${package})
  endif()
endmacro()

# The program `name`, its path in the cache variable `var`.
function(kz_require_program var name package)
  kz_listed(${package})
  find_program(${var} ${name})
  if(NOT ${var})
    kz_missing("The program ${name}" ${package})
  endif()
endfunction()

# What building the program needs.
find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  kz_missing("The program pkg-config" pkg-config)
endif()
kz_require_package(Threads build-essential)
kz_require_package(CLI11 libcli11-dev)
kz_require_module(SDL2 sdl2 libsdl2-dev)
kz_require_module(X11 x11 libx11-dev)
kz_require_module(EPOXY epoxy libepoxy-dev)
kz_require_module(TURBOJPEG libturbojpeg libturbojpeg0-dev)
kz_require_module(FREETYPE freetype2 libfreetype-dev)
kz_require_module(FONTCONFIG fontconfig libfontconfig-dev)
kz_require_module(ZLIB zlib zlib1g-dev)
kz_require_module(CAIRO cairo libcairo2-dev)
# The reader of signal program files uses its headers only (programs/CMakeLists.txt).
kz_require_package(tomlplusplus libtomlplusplus-dev)

# What the tests and the benchmarks need.
if(KZ_TESTS)
  kz_require_package(GTest libgtest-dev)
  kz_require_module(LIBXML2 libxml-2.0 libxml2-dev)
  # valgrind runs the memcheck test and lintian checks the Debian package; the sanitizer build
  # leaves both tests out.
  if(NOT KZ_SANITIZE)
    kz_require_program(KZ_VALGRIND valgrind valgrind)
    kz_require_program(KZ_LINTIAN lintian lintian)
  endif()
  if(KZ_BENCH)
    kz_require_package(benchmark libbenchmark-dev)
  endif()
endif()
