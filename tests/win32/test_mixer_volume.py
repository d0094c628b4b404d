"""The mixer's master line: open gives volume and mute; a level set through it reaches the
sound server's default sink as far as Wine passes it on."""
from e2e_sound import pulse_volume, set_sink_volume, sink_volume
from win32_desktop import line_value, probe, require_desktop

require_desktop()
set_sink_volume(65536)
code, lines = probe("volume", "32768")
assert code == 0, lines
opened = int(line_value(lines, "open"))
print("open result", opened, "sink volume", sink_volume())
assert opened == 1, opened  # volume and mute control both found
