# The title theme heard through ALSA's file plugin: one CTest test per scenario of audio_scenarios.py.
set(E2E_AUDIO_SCENARIOS
  theme_plays_on_the_title_and_escape_leaves
  close_button_leaves_while_the_theme_plays)

foreach(scenario ${E2E_AUDIO_SCENARIOS})
  add_test(NAME e2e_${scenario}
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/audio_scenarios.py
      --game $<TARGET_FILE:rockfall> --data ${ROCKFALL_DATA_DIR}
      --close-helper $<TARGET_FILE:send_close_request> ${scenario})
  # One game at a time: each spins a core while it polls.
  set_tests_properties(e2e_${scenario} PROPERTIES TIMEOUT 300 RESOURCE_LOCK rockfall_e2e)
endforeach()
