# Libraries that scripts/setup unpacks under build/_deps; compiled here for both builds.
set(PELLORA_DEPS ${CMAKE_SOURCE_DIR}/build/_deps CACHE PATH "Unpacked third-party sources")
if(NOT EXISTS ${PELLORA_DEPS}/imgui/imgui.h)
  message(FATAL_ERROR "Third-party sources missing under ${PELLORA_DEPS}: run scripts/setup")
endif()

set(IMGUI_DIR ${PELLORA_DEPS}/imgui)
add_library(imgui STATIC
  ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp
  ${IMGUI_DIR}/imgui_tables.cpp ${IMGUI_DIR}/imgui_widgets.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${IMGUI_DIR})
target_compile_definitions(imgui PUBLIC IMGUI_USE_WCHAR32 IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
# Font atlases are built on a worker thread. With the debug tools every allocation is recorded
# into the current context (GImGui, a plain global), which is the GUI thread's; without them an
# atlas build touches no context. The define changes only the toolkit's own sources.
target_compile_definitions(imgui PRIVATE IMGUI_DISABLE_DEBUG_TOOLS)
if(WIN32)
  target_compile_definitions(imgui PUBLIC IMGUI_ENABLE_WIN32_DEFAULT_IME_FUNCTIONS)
  target_link_libraries(imgui PUBLIC imm32)
  add_library(imgui_backends STATIC
    ${IMGUI_DIR}/backends/imgui_impl_win32.cpp ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp
    ${IMGUI_DIR}/backends/imgui_impl_opengl2.cpp)
  target_include_directories(imgui_backends SYSTEM PUBLIC ${IMGUI_DIR}/backends)
  target_link_libraries(imgui_backends PUBLIC imgui opengl32 dwmapi gdi32)
endif()

set(UTF8PROC_DIR ${PELLORA_DEPS}/utf8proc)
add_library(utf8proc STATIC ${UTF8PROC_DIR}/utf8proc.c)
target_include_directories(utf8proc SYSTEM PUBLIC ${UTF8PROC_DIR})
target_compile_definitions(utf8proc PUBLIC UTF8PROC_STATIC)

# Header-only libraries, copied by setup so the cross build never sees /usr/include.
add_library(json_headers INTERFACE)
target_include_directories(json_headers SYSTEM INTERFACE ${PELLORA_DEPS}/include)
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${PELLORA_DEPS}/include)

if(PELLORA_BUILD_TESTS)
  if(WIN32)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${PELLORA_DEPS}/googletest-src ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
    find_package(benchmark QUIET)
  endif()
endif()
