# Collects the .cpp files below the given top-level folders (sorted, so
# builds are reproducible).
function(korvane_collect out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${KORVANE_ROOT}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()
