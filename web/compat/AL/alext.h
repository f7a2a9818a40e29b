/* The browser's OpenAL has no extension header; the game asks for the one extension it
   uses (ALC_SOFT_pause_device) at run time, finds it missing there and pauses its sources
   one by one, so only the function types are needed to compile. */
#pragma once
#include <AL/al.h>
#include <AL/alc.h>
typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void (*LPALCDEVICERESUMESOFT)(ALCdevice* device);
