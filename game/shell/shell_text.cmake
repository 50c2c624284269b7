# Number text helpers and shared constants (GameFloat, MethodExtensions, GameUtils).
add_library(game_shell_text
  ${CMAKE_CURRENT_LIST_DIR}/game_float.cpp
  ${CMAKE_CURRENT_LIST_DIR}/method_extensions.cpp
)
target_link_libraries(game_shell_text PUBLIC codec_number_text engine_math PRIVATE gridracer_warnings)
