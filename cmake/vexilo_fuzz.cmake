# fuzz/: one harness per <name>_fuzz.cpp. The ordinary test build links each
# with a replay driver and runs the saved inputs of fuzz/corpus/<name> as a
# test; the fuzz preset (clang, VEXILO_FUZZ) links them with libFuzzer.
file(GLOB FUZZ_HARNESSES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)

foreach(src IN LISTS FUZZ_HARNESSES)
  get_filename_component(stem ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${stem})
  if(VEXILO_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE vexilo_session)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
  if(VEXILO_BUILD_TESTS)
    add_executable(replay_${name} ${src} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(replay_${name} PRIVATE vexilo_session)
    file(GLOB saved CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}/*)
    if(saved)
      add_test(NAME fuzz_corpus.${name} COMMAND replay_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
  endif()
endforeach()
