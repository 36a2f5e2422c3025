# Every target of ours builds with the same warnings on both compilers.
function(vardelin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
