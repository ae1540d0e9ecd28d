# fontio (tests/support/fontio.cpp), built with the tests and with the
# benchmarks: the engine without the window layer or the interpreter's
# library, which it loads with the feature compiler's module
# (korvane_fealib) on its first compile. Linked static, the program holds
# every part of the engine and exports it, since the module's calls into
# the engine are answered by the program's copy.
function(korvane_add_fontio)
  add_executable(fontio ${KORVANE_ROOT}/tests/support/fontio.cpp)
  target_compile_definitions(fontio PRIVATE KORVANE_SOURCE_DIR="${KORVANE_ROOT}"
    KORVANE_FEALIB_MODULE="$<TARGET_FILE:korvane_fealib>")
  set_target_properties(fontio PROPERTIES AUTOMOC OFF)
  add_dependencies(fontio korvane_fealib)
  if(KORVANE_SHARED_LIBS)
    target_link_libraries(fontio PRIVATE korvane_engine)
  else()
    target_link_libraries(fontio PRIVATE
      -Wl,--whole-archive $<TARGET_FILE:korvane_engine> $<TARGET_FILE:korvane_model>
      -Wl,--no-whole-archive korvane_engine)
    set_target_properties(fontio PROPERTIES ENABLE_EXPORTS ON)
    # The C++ library linked in as well: loading and relocating its shared
    # copy was two thirds of the work of starting the program. The module
    # loads the shared copy when it comes; the program's exported copy
    # answers its calls, as it answers those into the engine. Linked at a
    # fixed address, the program's own tables need no relocation at start
    # (some 11,000 entries, and the pages they are on copied). A sanitized
    # build keeps the shared library, whose allocation calls the sanitizer
    # answers.
    if(NOT KORVANE_SANITIZE AND NOT KORVANE_FUZZ)
      target_link_options(fontio PRIVATE -static-libstdc++ -no-pie)
    endif()
  endif()
endfunction()
