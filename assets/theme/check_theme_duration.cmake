# Writes the theme and asks a peer player, openmpt123, about it: the file must load as an XM
# with eight channels and all its samples, play for at least a minute, and last as long as the composer says.
# Usage: cmake -DWRITE_THEME=... -DOPENMPT123=... -DOUTPUT=file.xm -P check_theme_duration.cmake

execute_process(COMMAND ${WRITE_THEME} ${OUTPUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE expected OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "write_theme failed with status ${status}")
endif()
if(NOT expected MATCHES "^([0-9]+)\\.([0-9][0-9][0-9])$")
  message(FATAL_ERROR "write_theme printed no duration: '${expected}'")
endif()
math(EXPR expected_ms "${CMAKE_MATCH_1} * 1000 + ${CMAKE_MATCH_2}")

# openmpt123 exits with 0 even when it cannot load a file, so its report is what counts.
execute_process(COMMAND ${OPENMPT123} --info ${OUTPUT} OUTPUT_VARIABLE info ERROR_VARIABLE errors)
if(NOT info MATCHES "Type\\.+: xm ")
  message(FATAL_ERROR "openmpt123 did not load the theme as XM:\n${info}${errors}")
endif()
if(NOT info MATCHES "Channels\\.+: 8\n")
  message(FATAL_ERROR "openmpt123 does not see eight channels:\n${info}")
endif()
# Each instrument has one sample; a file cut short loses its samples first.
if(NOT info MATCHES "Instruments: ([1-9][0-9]*)\n")
  message(FATAL_ERROR "openmpt123 found no instruments:\n${info}")
endif()
if(NOT info MATCHES "Samples\\.+: ${CMAKE_MATCH_1}\n")
  message(FATAL_ERROR "openmpt123 did not find one sample per instrument:\n${info}")
endif()
if(NOT info MATCHES "Duration\\.+: ([0-9]+):([0-9][0-9])\\.([0-9][0-9][0-9])")
  message(FATAL_ERROR "openmpt123 reported no duration:\n${info}${errors}")
endif()
math(EXPR measured_ms "${CMAKE_MATCH_1} * 60000 + ${CMAKE_MATCH_2} * 1000 + ${CMAKE_MATCH_3}")

math(EXPR difference_ms "${measured_ms} - ${expected_ms}")
if(difference_ms LESS 0)
  math(EXPR difference_ms "-${difference_ms}")
endif()
message(STATUS "theme: openmpt123 ${measured_ms} ms, composer ${expected_ms} ms")
if(measured_ms LESS 60000)
  message(FATAL_ERROR "the theme plays for only ${measured_ms} ms before it loops")
endif()
if(difference_ms GREATER 1000)
  message(FATAL_ERROR "openmpt123 plays ${measured_ms} ms, the composer expects ${expected_ms} ms")
endif()
