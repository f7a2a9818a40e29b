// Keys and gamepad buttons stand for the on-screen buttons a finger would press, so a
// keyboard or gamepad player can play every panel without the pointer.
#pragma once

namespace sm {

class World;

// Presses, for each name in the world's Input::keysPressed, the shown button it stands for,
// then empties the list. Returns how many buttons took a press. Under a panel that holds the
// play a key presses only a button on it or drawn above it (platform/Panel.h).
//   E, Space                     the pick-up button
//   Enter                        OK on the panel shown, else the calculator's "="
//   PadA                         pick up, else as Enter
//   0-9 + - . x /                the calculator's or the cash machine's key of that caption
//   Backspace                    the calculator's "c", else the cash machine's Clear
//   Back (Escape, pad B, Start)  close the top-most panel up (none if it has no way to close),
//                                else the cash machine, else pause, else back; nothing while
//                                an ad or the review sheet holds the scene
int pressBoundButtons(World& world);

}  // namespace sm
