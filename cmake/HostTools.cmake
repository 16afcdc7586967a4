# The tools of tools/ run during the build, so they are built for the machine
# that builds: as targets of this build when it is native, otherwise by
# tools/CMakeLists.txt as a project of its own in host-tools/, whose programs
# are imported under the same names.

# spritegen, and textgen where SDL2_ttf is there (only the browser's build
# needs it).
function(pomuru_tool_targets)
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  add_executable(spritegen ${root}/tools/spritegen.cpp)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TEXTGEN_TTF IMPORTED_TARGET SDL2_ttf)
  if(TEXTGEN_TTF_FOUND)
    add_executable(textgen ${root}/tools/textgen.cpp)
    # The texts' constants only: the headers are read, nothing is linked.
    target_include_directories(textgen PRIVATE ${root})
    target_link_libraries(textgen PRIVATE PkgConfig::TEXTGEN_TTF)
  endif()
endfunction()

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_PROJECT_NAME STREQUAL "pomuru_tools")
  include(ExternalProject)
  set(host_tools ${CMAKE_BINARY_DIR}/host-tools)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
    BINARY_DIR ${host_tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPOMURU_WERROR=${POMURU_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host_tools}/spritegen ${host_tools}/textgen)
  foreach(tool spritegen textgen)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${host_tools}/${tool})
    add_dependencies(${tool} host_tools)
  endforeach()
elseif(NOT CMAKE_PROJECT_NAME STREQUAL "pomuru_tools")
  pomuru_tool_targets()
endif()
