/*
 * Sets the volume of a mixer line through the system's mixer functions. open() looks up the volume
 * and the mute control separately, each with a handle of its own, and reports which of the two it
 * got. set() then writes its levels through the volume handle, and close() gives both handles
 * back. A null handle marks a control that is not open, so set() without a volume control does
 * nothing.
 */
#include "platform/win32/mixer_master_volume.h"

#include <windows.h>
#include <mmsystem.h>

#include <vector>

namespace qelvo::platform {

MixerMasterVolume::~MixerMasterVolume() { close(MasterControls::VolumeAndMute); }

// Opens mixer device 0 and finds the control of `controlType` on the destination line of
// `componentType`. The handle stays open only when the control was found.
bool MixerMasterVolume::openControl(Control& control, unsigned long componentType, unsigned long controlType) {
  // An earlier handle is released first, so a failure below leaves the control empty.
  closeControl(control);
  HMIXER mixer = nullptr;
  if (::mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return false;
  MIXERLINEW line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = componentType;
  MIXERCONTROLW found{};
  found.cbStruct = sizeof found;
  MIXERLINECONTROLSW controls{};
  controls.cbStruct = sizeof controls;
  controls.dwControlType = controlType;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof found;
  controls.pamxctrl = &found;
  const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
  // The line has to be found first, because the control query needs its dwLineID; the comma
  // expression copies it between the two calls.
  if (::mixerGetLineInfoW(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR ||
      (controls.dwLineID = line.dwLineID,
       ::mixerGetLineControlsW(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
           MMSYSERR_NOERROR)) {
    ::mixerClose(mixer);
    return false;
  }
  control.mixer = mixer;
  control.id = found.dwControlID;
  control.channels = line.cChannels;
  return true;
}

void MixerMasterVolume::closeControl(Control& control) {
  if (control.mixer) ::mixerClose(static_cast<HMIXER>(control.mixer));
  // Clearing the handle makes a second close do nothing.
  control = Control{};
}

MasterOpen MixerMasterVolume::open(MasterLine line) {
  // A value other than Speakers is itself the component type number.
  const unsigned long component =
      line == MasterLine::Speakers ? MIXERLINE_COMPONENTTYPE_DST_SPEAKERS : static_cast<unsigned long>(line);
  if (::mixerGetNumDevs() == 0) {
    close(MasterControls::VolumeAndMute);
    return MasterOpen::Neither;
  }
  const bool volume = openControl(volume_, component, MIXERCONTROL_CONTROLTYPE_VOLUME);
  const bool mute = openControl(mute_, component, MIXERCONTROL_CONTROLTYPE_MUTE);
  if (volume && mute) return MasterOpen::VolumeAndMute;
  if (volume) return MasterOpen::VolumeOnly;
  if (mute) return MasterOpen::MuteOnly;
  return MasterOpen::Neither;
}

void MixerMasterVolume::set(unsigned left, unsigned right) {
  if (!volume_.mixer) return;
  // A channel count of 0 still gives one level. For 4 channels with left 10 and right 20 the
  // levels are 10, 20, 20, 20.
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> levels(volume_.channels > 1 ? volume_.channels : 1);
  levels[0].dwValue = left;
  if (levels.size() > 1) levels[1].dwValue = right;
  // Further channels (a surround line) take the right level too.
  for (std::size_t i = 2; i < levels.size(); ++i) levels[i].dwValue = right;
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = volume_.id;
  details.cChannels = static_cast<DWORD>(levels.size());
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
  details.paDetails = levels.data();
  ::mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(static_cast<HMIXER>(volume_.mixer)), &details,
                           MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

void MixerMasterVolume::close(MasterControls) {
  closeControl(volume_);
  closeControl(mute_);
}

}  // namespace qelvo::platform
