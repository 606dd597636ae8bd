# Warnings apply to our own targets only; call zavri_warnings(target) on each.
function(zavri_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
