# The options, credits and high-score screens in a real X window: one CTest test per scenario of
# front_end_scenarios.py.
set(E2E_FRONT_END_SCENARIOS
  front_end_menu_buttons_and_back
  front_end_options_toggles_and_volume_bounds
  front_end_music_toggled_leaks_nothing
  front_end_credits_scroll_until_a_key
  front_end_reset_table_is_saved_as_defaults
  front_end_finished_game_enters_the_name)

add_e2e_scenarios(front_end_scenarios.py ${E2E_FRONT_END_SCENARIOS})
