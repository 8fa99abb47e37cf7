# The flags that make every frame the same bytes on every build, in one place.
# Every target links bezier_exactness, so nothing builds without them.
add_library(bezier_exactness INTERFACE)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # No fused multiply-adds and no value-changing optimisations: each float operation
  # rounds once, in the order the source gives.
  target_compile_options(bezier_exactness INTERFACE
    -ffp-contract=off -fno-fast-math -Wall -Wextra)
  # (Emscripten calls its WebAssembly target x86 too; it has no x87 to avoid.)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "86|X86|x86" AND NOT EMSCRIPTEN)
    # 32-bit x86: SSE2 arithmetic, never the x87 unit and its wider intermediates.
    target_compile_options(bezier_exactness INTERFACE -msse2 -mfpmath=sse)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12's vectorizer at -O3 can drop the rounding of a double to float when the float
    # is widened again (a sine stored as float, then used in double arithmetic), changing
    # results. The vector paths are written out with intrinsics, so nothing is lost.
    target_compile_options(bezier_exactness INTERFACE -fno-tree-vectorize)
  endif()
  if(BEZIER_WERROR)
    target_compile_options(bezier_exactness INTERFACE -Werror)
  endif()
elseif(MSVC)
  target_compile_options(bezier_exactness INTERFACE /fp:precise /W4)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_options(bezier_exactness INTERFACE /arch:SSE2)
  endif()
endif()

if(BEZIER_PORTABLE)
  target_compile_definitions(bezier_exactness INTERFACE BEZIER_PORTABLE=1)
endif()

if(BEZIER_SANITIZE OR BEZIER_FUZZ)
  target_compile_options(bezier_exactness INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(bezier_exactness INTERFACE -fsanitize=address,undefined)
endif()
if(BEZIER_FUZZ)
  # Every target is instrumented for coverage; the fuzzers link libFuzzer's main.
  target_compile_options(bezier_exactness INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The program's own code uses neither exceptions nor run-time type information; tests and
# the libraries they use keep both.
add_library(bezier_program_code INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(bezier_program_code INTERFACE -fno-exceptions -fno-rtti)
elseif(MSVC)
  target_compile_options(bezier_program_code INTERFACE /GR- /EHs-c-)
endif()
