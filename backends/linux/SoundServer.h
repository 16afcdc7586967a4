// The desktop's sound server for the tones: PulseAudio, or PipeWire through
// its pulse service. One playback stream is kept for the whole game, corked
// while it has nothing to play, so a tone starts without a new stream and an
// idle game costs neither it nor the server anything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::sound_server {

// Connects in the background, a moment later, and returns at once.
void Connect();
// Ends the connection and its thread.
void Disconnect();

// False once the first connection has failed: there is no server to play on.
// Waits for the first connection's outcome if it is still being made.
bool Present();

// Appends samples (48 kHz mono) to the stream, right after what it already
// holds. False while the server is gone: the tone is then silent, and the
// connection is tried again in the background until the server is back.
bool Play(const std::int16_t* samples, std::size_t count);

// Until the last tone appended is over by the game's clock, which the sound
// trails by a few ms: a tone appended then follows on without a gap.
bool StillPlaying();

}  // namespace platform::sound_server
