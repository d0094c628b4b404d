"""What each of the 26 clips sounds like: clip number → recipe. A recipe takes the clip's
catalogue entry and returns one float list per channel at the clip's rate."""

import jingles
import loops
import noises
import people

RECIPES = {
    1: noises.fly,
    2: people.monkey_reinforcements,
    3: people.chop_you,
    4: people.buy_seeds,
    5: people.no_temper,
    6: people.real_guts,
    7: jingles.credits,
    8: loops.drum_08,
    9: people.despise,
    10: people.man_shout,
    11: noises.dog,
    12: noises.phone_keys,
    13: jingles.news_jingle,
    14: people.oh_on,
    15: loops.drum_15,
    16: noises.crow,
    17: loops.drum_17,
    18: people.wow_not_bad,
    19: people.please_stop,
    20: people.child_laugh,
    21: noises.busy_tone,
    22: people.man_scream,
    23: loops.drum_23,
    24: loops.drum_24,
    25: noises.applause,
    26: people.crowd_laughter,
}
