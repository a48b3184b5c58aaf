#pragma once
// The two entries a host activity calls, as plain C functions.
extern "C" {

// The library was loaded. `hostHandle` is the host runtime's opaque handle
// (kept for the host bridge); returns the host interface version 0x00010004.
int bimoLibraryLoaded(void* hostHandle);

// The renderer started on a surface of `widthPixels` x `heightPixels`. The
// first call creates the one GameApp and launches it; a call made while a
// view is attached (a recreated surface) leaves the running game alone.
void bimoRendererStarted(int widthPixels, int heightPixels);

// The handle the last load entry was given.
void* bimoHostHandle();
}
