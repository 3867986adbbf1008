# The title theme heard through ALSA's file plugin: one CTest test per scenario of audio_scenarios.py.
set(E2E_AUDIO_SCENARIOS
  theme_plays_on_the_title_and_escape_leaves
  close_button_leaves_while_the_theme_plays)

add_e2e_scenarios(audio_scenarios.py ${E2E_AUDIO_SCENARIOS})
