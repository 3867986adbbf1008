# The title theme, under the options and during a game, heard through ALSA's file plugin: one CTest test per scenario of audio_scenarios.py.
set(E2E_AUDIO_SCENARIOS
  theme_plays_on_the_title_and_escape_leaves
  close_button_leaves_while_the_theme_plays
  options_switch_and_arrows_control_the_theme
  theme_plays_on_through_a_game)

add_e2e_scenarios(audio_scenarios.py ${E2E_AUDIO_SCENARIOS})
