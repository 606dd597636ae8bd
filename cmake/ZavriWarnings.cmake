# Warnings apply to our own targets only; call zavri_warnings(target) on each.
function(zavri_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Adds every listed sub-folder that has a CMakeLists.txt, so a folder joins the
# build by appearing and nobody has to edit the parent file.
function(zavri_add_existing_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
