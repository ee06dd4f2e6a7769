#pragma once

namespace platform {

// Keeps freed buffers of up to a few megabytes in the process for the next use. A file goes to
// and from the computer in pieces of up to 16 MiB, each read, encoded and sealed into fresh
// buffers several times a second; glibc's defaults hand such buffers back to the kernel on every
// free and fault their pages in again on the next piece, which at megabyte pieces costs as much
// time as sealing them. Called once at the start of main(), before any thread starts.
void keepLargeBuffers();

// Hands the heap's free pages back to the kernel, wherever in the heap they lie: what a screen
// let go of (its rows, its pictures) is otherwise kept by the process, as keepLargeBuffers() asks.
void giveBackFreeMemory();

} // namespace platform
