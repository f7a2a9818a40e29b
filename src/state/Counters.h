// Steps on the shared counters. Scripts and content set them as freely as the game does, so
// a step never wraps past the int limits and a wrapped queue position starts over in range.
#pragma once

// a + b, held at the int limits instead of wrapping.
int saturatingAdd(int a, int b);
// Adds one to `counter`, held at the int limit; returns the new value.
int countUp(int& counter);
// The position after `k` in a ring of `length` places; a `k` outside the ring starts at 0.
int nextInRing(int k, int length);
// The position before `k` in a ring of `length` places, or -1 for a `k` outside the ring.
int previousInRing(int k, int length);
