"""Helpers for end-to-end tests of the real programs inside tests/desktop-session.

One name space for the tests (`import qelvo_e2e as e`); the helpers live in modules by
concern:
  e2e_common  where the programs are, running commands, waiting, artifacts
  e2e_x11     windows, pointer, keys, tray, x11_probe
  e2e_sound   the monitor recording, clips, sink volumes, private sound servers, qelvo_play_clip
  e2e_layout  the windows' layouts, read from the programs' own tables
  e2e_images  screenshots and pixels
  e2e_board   the board process, its settings file and message boxes
"""
from e2e_common import *  # noqa: F401,F403
from e2e_x11 import *  # noqa: F401,F403
from e2e_sound import *  # noqa: F401,F403
from e2e_layout import *  # noqa: F401,F403
from e2e_images import *  # noqa: F401,F403
from e2e_board import *  # noqa: F401,F403
