// The music and sound switch buttons of the main menu, the store level and the cashier
// level share these bodies. Each button of a pair is shown while its state holds:
// `musicOn` while music plays, `musicOff` while it is off (the same for sound). Any of the
// pointers may be null; the switch is stored regardless.
#pragma once

#include "platform/GameObject.h"
#include "platform/World.h"

class AudioManager;

// Music off. Only the menu music is stopped: in the store level its own music plays on.
void musicOnPressed(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                    sm::GameObject* musicOff);
// Music on. Starts the menu music, in every scene.
void musicOffPressed(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                     sm::GameObject* musicOff);
// Button sounds off, silently.
void soundOnPressed(sm::World& world, AudioManager* audio, sm::GameObject* soundOn,
                    sm::GameObject* soundOff);
// Button sounds on, with one click as feedback.
void soundOffPressed(sm::World& world, AudioManager* audio, sm::GameObject* soundOn,
                     sm::GameObject* soundOff);

// At a scene's start: each pair shows the button of the stored state (only a stored 1 is
// off, as the controller reads it), and music stored off stops the menu music, the one the
// switches govern, which a fresh controller starts without asking.
void showStoredSwitches(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                        sm::GameObject* musicOff, sm::GameObject* soundOn,
                        sm::GameObject* soundOff);
