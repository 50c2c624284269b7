gridracer_test(game_shell_text_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_float_test.cpp ${CMAKE_CURRENT_LIST_DIR}/method_extensions_test.cpp
  LIBS game_shell_text)
