# The start-game menu and play in a real X window: one CTest test per scenario of play_scenarios.py.
set(E2E_PLAY_SCENARIOS
  play_quit_with_escape_then_y
  play_escape_then_n_goes_on
  play_escape_in_menu_returns_to_title
  play_pause_then_continue
  play_pause_lasts_until_c
  play_f10_writes_pcx
  play_game_over_returns_to_menu)

foreach(scenario ${E2E_PLAY_SCENARIOS})
  add_test(NAME e2e_${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/play_scenarios.py
      --game $<TARGET_FILE:rockfall> --data ${ROCKFALL_DATA_DIR}
      --close-helper $<TARGET_FILE:send_close_request> ${scenario})
  # One game at a time: each spins a core while it polls.
  set_tests_properties(e2e_${scenario} PROPERTIES TIMEOUT 300 RESOURCE_LOCK rockfall_e2e)
endforeach()
