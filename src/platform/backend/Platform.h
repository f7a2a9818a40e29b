// The window and device services of the build: the desktop's (SDL2) or the browser's
// (canvas and WebGL2), chosen by the compiler the game is built with.
#pragma once

#ifdef __EMSCRIPTEN__
#include "platform/backend/BrowserServices.h"
#include "platform/backend/BrowserWindow.h"
namespace sm {
using GameWindow = BrowserWindow;
using PlatformServices = BrowserServices;
}  // namespace sm
#else
#include "platform/backend/DesktopServices.h"
#include "platform/backend/Window.h"
namespace sm {
using GameWindow = Window;
using PlatformServices = DesktopServices;
}  // namespace sm
#endif
