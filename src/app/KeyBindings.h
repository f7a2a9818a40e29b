// Keys and gamepad buttons stand for the on-screen buttons a finger would press, so a
// keyboard or gamepad player can play every panel without the pointer.
#pragma once

namespace sm {

class World;

// Presses, for each name in the world's Input::keysPressed, the shown button it stands for,
// then empties the list. Returns how many buttons took a press.
//   E, Space                     the pick-up button
//   Enter                        OK on the panel shown, else the calculator's "="
//   PadA                         pick up, else as Enter
//   0-9 + - . x /                the calculator's or the cash machine's key of that caption
//   Backspace                    the calculator's "c", else the cash machine's Clear
//   Back (Escape, pad B, Start)  resume or close the panel shown, else pause, else back
int pressBoundButtons(World& world);

}  // namespace sm
