# Project-wide compile options, applied through bimo_target_defaults().

set(BIMO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(BIMO_WERROR)
    list(APPEND BIMO_WARNINGS -Werror)
endif()

# GCC's "undefined" leaves out float-cast-overflow, which catches a float
# turned into an integer it does not fit (a touch far off the screen, a
# number from a file): undefined behaviour like any other here.
if(BIMO_SANITIZE)
    set(BIMO_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow
                             -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${BIMO_SANITIZER_FLAGS})
    add_link_options(${BIMO_SANITIZER_FLAGS})
endif()

# The compositor's four-pixel loops become WebAssembly SIMD instructions
# (Chromium, Firefox and Safari 16.4 on run them); without, they would be
# left out. Older browsers cannot compile such a module at all, so the page
# also ships one built with this OFF and picks between them.
option(BIMO_WEB_SIMD "WebAssembly build: compile with WebAssembly SIMD" ON)
# Every browser that runs the vector module also runs the other features
# finished before it: memcpy and memset as single instructions instead of
# byte loops and calls into JavaScript, float to integer casts without the
# range checks around each one, and sign extension in one instruction.
# The module without SIMD stays on the first WebAssembly, for the browsers
# it is there for.
set(BIMO_WEB_FEATURES -msimd128 -mbulk-memory -mnontrapping-fptoint -msign-ext -mmutable-globals)
if(EMSCRIPTEN AND BIMO_WEB_SIMD)
    add_compile_options(${BIMO_WEB_FEATURES})
    add_link_options(${BIMO_WEB_FEATURES})
    # The module has one thread; stb_image's thread-local failure reason
    # would need shared memory once the module has bulk memory.
    add_compile_definitions(STBI_NO_THREAD_LOCALS)
endif()

# The expensive tier of engine/core/Check.h: on where the tests are built.
option(BIMO_EXPENSIVE_CHECKS "Run the checks that walk data (BIMO_CHECK_EXPENSIVE)" ${BIMO_TESTS})
if(BIMO_EXPENSIVE_CHECKS)
    add_compile_definitions(BIMO_EXPENSIVE_CHECKS)
endif()

# Third-party single-header libraries, by their own folders (never -I/usr/include,
# so the same include lines work for the WebAssembly build).
set(BIMO_STB_INCLUDE "/usr/include/stb" CACHE PATH "stb headers")
set(BIMO_RAPIDXML_INCLUDE "/usr/include/rapidxml" CACHE PATH "rapidxml headers")

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# The targets above the layers (hosts, tools, benchmarks, tests) include by
# repository path.
function(bimo_target_defaults target)
    target_compile_options(${target} PRIVATE ${BIMO_WARNINGS})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
