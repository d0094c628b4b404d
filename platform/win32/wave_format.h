/*
 * Turns a PcmFormat into a WAVEFORMATEX without checking it, so byte rate and block alignment must
 * already agree.
 */
#pragma once
#include <windows.h>
#include <mmreg.h>

#include "platform/audio_output.h"

namespace qelvo::platform::win32 {

// The system's descriptor of a PCM format.
inline WAVEFORMATEX waveFormat(const PcmFormat& f) {
  WAVEFORMATEX w{};
  w.wFormatTag = f.formatTag;
  w.nChannels = f.channels;
  w.nSamplesPerSec = f.samplesPerSecond;
  w.nAvgBytesPerSec = f.averageBytesPerSecond;
  w.nBlockAlign = f.blockAlign;
  w.wBitsPerSample = f.bitsPerSample;
  // Zero: no extra format bytes follow.
  w.cbSize = 0;
  return w;
}

}  // namespace qelvo::platform::win32
