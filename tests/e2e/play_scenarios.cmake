# The start-game menu and play in a real X window: one CTest test per scenario of play_scenarios.py.
set(E2E_PLAY_SCENARIOS
  play_quit_with_escape_then_y
  play_escape_then_n_goes_on
  play_escape_in_menu_returns_to_title
  play_pause_then_continue
  play_pause_lasts_until_c
  play_f10_writes_pcx
  play_game_over_returns_to_menu)

add_e2e_scenarios(play_scenarios.py ${E2E_PLAY_SCENARIOS})
