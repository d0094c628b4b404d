/*
 * Reads the name of the first wave output device, cut to kDeviceNameCharacters; empty without a
 * device or when the query fails.
 */
#include "platform/win32/wave_output_devices.h"

#include <windows.h>
#include <mmsystem.h>

#include <cwchar>

#include "platform/device_name.h"
#include "platform/win32/wide_text.h"

namespace qelvo::platform {

std::string WaveOutputDevices::firstDeviceName() {
  if (::waveOutGetNumDevs() == 0) return {};
  WAVEOUTCAPSW caps{};
  if (::waveOutGetDevCapsW(0, &caps, sizeof caps) != MMSYSERR_NOERROR) return {};
  // Bounded, so a name that fills szPname needs no terminator.
  const std::size_t length = ::wcsnlen(caps.szPname, MAXPNAMELEN);
  return firstCharacters(win32::narrow(std::wstring_view(caps.szPname, length)), kDeviceNameCharacters);
}

}  // namespace qelvo::platform
