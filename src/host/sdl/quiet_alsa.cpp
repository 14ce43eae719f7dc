#include "host/sdl/quiet_alsa.h"

#include <dlfcn.h>

namespace zv {
namespace {

// The shape of alsa-lib's error handler and of the call that installs it (a null handler puts
// back the library's own, which prints to standard error).
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void Drop(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler Setter(void* library) {
  return library ? reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}

}  // namespace

// SDL opens the same library with dlopen, so the handler set here is the one it meets.
QuietAlsa::QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
  if (SetErrorHandler set = Setter(library_)) set(&Drop);
}

QuietAlsa::~QuietAlsa() {
  if (SetErrorHandler set = Setter(library_)) set(nullptr);
  if (library_) dlclose(library_);
}

}  // namespace zv
