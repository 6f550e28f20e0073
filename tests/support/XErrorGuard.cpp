// Kept apart from the framework's headers: Xlib's type names and macros clash with them.
#include <X11/Xlib.h>

namespace vessin::test
{
// Without a window manager, Xvfb answers some of the framework's window requests with
// errors; the default handler would end the process, so carry on as hosts do.
static int ignoreXError (Display*, XErrorEvent*) { return 0; }

void ignoreXErrors() { XSetErrorHandler (ignoreXError); }
} // namespace vessin::test
