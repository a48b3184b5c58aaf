# The game's layers, lowest first: engine <- state <- screens <- app <- hosts
# (tools, benchmarks and tests above them all). A layer target reaches the
# headers of a layer only through that layer's include root, a folder in the
# build tree holding nothing but a link to the layer's sources, and gets the
# roots of exactly the layers it links. So a screen that includes an app
# header does not compile. (The fuzz project includes this file too.)
get_filename_component(BIMO_REPO_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Called from the layer's own folder: bimo_layer(game_state state) makes
# <build>/layers/state/app/state -> <repo>/app/state the target's public root.
function(bimo_layer target layer)
    file(RELATIVE_PATH prefix "${BIMO_REPO_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(root "${CMAKE_BINARY_DIR}/layers/${layer}")
    get_filename_component(parent "${root}/${prefix}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${prefix}" SYMBOLIC)
    target_compile_options(${target} PRIVATE ${BIMO_WARNINGS})
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
