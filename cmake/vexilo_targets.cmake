# One static library per layer; sources are picked up by folder so that a new
# file needs no edit here.
function(vexilo_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A static library from the given sources; a layer that has no sources yet is an
# interface library, so the tree builds while it grows.
function(vexilo_library name)
  set(srcs ${ARGN})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    set(${name}_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# base/: shared vocabulary (colours, rectangles, sets, rounding, settings).
vexilo_sources(BASE_SRC base)
vexilo_library(vexilo_base ${BASE_SRC})
target_include_directories(vexilo_base ${vexilo_base_KIND} ${PROJECT_SOURCE_DIR})

# gdi/: the GDI-style canvas (pens, brushes, raster modes, GDI pixel
# rules) over plain rows of memory. It knows no bitmap class, so that the
# bitmap can lend it out as its canvas.
vexilo_sources(GDI_SRC gdi)
vexilo_library(vexilo_gdi ${GDI_SRC})
target_link_libraries(vexilo_gdi ${vexilo_gdi_KIND} vexilo_base)

# image/: the bitmap, its storage, compositing, resampling and drawing canvas.
vexilo_sources(IMAGE_SRC image)
vexilo_library(vexilo_image ${IMAGE_SRC})
target_link_libraries(vexilo_image ${vexilo_image_KIND} vexilo_gdi vexilo_base PkgConfig::CAIRO PkgConfig::PNG Threads::Threads)

# platform/: the host interface and the headless host.
vexilo_sources(PLATFORM_SRC platform platform/headless)
vexilo_library(vexilo_platform ${PLATFORM_SRC})
target_link_libraries(vexilo_platform ${vexilo_platform_KIND} vexilo_image)

# The core: view, tools and undo form one library (the view owns its tools and
# the tools call back into the view).
vexilo_sources(CORE_SRC view tools proc)
vexilo_library(vexilo_core ${CORE_SRC})
target_link_libraries(vexilo_core ${vexilo_core_KIND} vexilo_platform)

# pad/: the pointer pad's canvas and paint options without widgets; session/:
# recording pen sessions and replaying them (headless, or into a window).
vexilo_sources(SESSION_SRC pad session)
vexilo_library(vexilo_session ${SESSION_SRC})
target_link_libraries(vexilo_session ${vexilo_session_KIND} vexilo_core)

# The headless replay of a recorded session into a PNG file: no display, no Qt.
add_executable(vexilo_replay ${PROJECT_SOURCE_DIR}/replay/main.cpp)
target_link_libraries(vexilo_replay PRIVATE vexilo_session)

if(VEXILO_WITH_QT)
  set(CMAKE_AUTOMOC ON)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
  # platform/qt and the application's window (everything in app/ and app/monitor/ but main.cpp).
  vexilo_sources(QT_SRC platform/qt app app/monitor)
  list(FILTER QT_SRC EXCLUDE REGEX ".*/app/main\\.cpp$")
  file(GLOB QT_HDR CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/qt/*.h ${PROJECT_SOURCE_DIR}/app/*.h
                    ${PROJECT_SOURCE_DIR}/app/monitor/*.h)
  if(QT_SRC)
    add_library(vexilo_qt STATIC ${QT_SRC} ${QT_HDR})
    target_link_libraries(vexilo_qt PUBLIC vexilo_session Qt6::Widgets)
  else()
    add_library(vexilo_qt INTERFACE)
    target_link_libraries(vexilo_qt INTERFACE vexilo_session Qt6::Widgets)
  endif()

  if(EXISTS ${PROJECT_SOURCE_DIR}/app/main.cpp)
    add_executable(vexilo_pad ${PROJECT_SOURCE_DIR}/app/main.cpp)
    target_link_libraries(vexilo_pad PRIVATE vexilo_qt)
    # One name everywhere the desktop looks: the program, its .desktop entry,
    # its icon and the window's class.
    set_target_properties(vexilo_pad PROPERTIES OUTPUT_NAME vexilo-pad)
  endif()
  # The window icon travels inside the program, so a build that is not
  # installed has it too.
  qt_add_resources(vexilo_qt vexilo_pad_icon PREFIX /icons BASE ${PROJECT_SOURCE_DIR}/app/data
                   FILES ${PROJECT_SOURCE_DIR}/app/data/vexilo-pad.svg)
endif()

if(VEXILO_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # One test program per folder of tests/, linked against its layer.
  function(vexilo_test_folder name lib)
    file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
    if(NOT srcs)
      return()
    endif()
    add_executable(test_${name} ${srcs})
    target_link_libraries(test_${name} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endfunction()
  vexilo_test_folder(base vexilo_base)
  vexilo_test_folder(image vexilo_image)
  vexilo_test_folder(gdi vexilo_gdi)
  vexilo_test_folder(platform vexilo_platform)
  vexilo_test_folder(view vexilo_core)
  vexilo_test_folder(proc vexilo_core)
  vexilo_test_folder(session vexilo_session)
  if(TARGET test_session)
    # The replay program is run as a user runs it.
    target_compile_definitions(test_session PRIVATE VEXILO_REPLAY_PROGRAM="$<TARGET_FILE:vexilo_replay>")
    add_dependencies(test_session vexilo_replay)
  endif()
  if(VEXILO_WITH_QT)
    vexilo_test_folder(app vexilo_qt)
    # The pen tests feed tablet events through Qt's window system interface
    # (its private headers come with qt6-base-private-dev).
    target_link_libraries(test_app PRIVATE Qt6::GuiPrivate)
    # The view in device pixels, once per scale factor: Qt takes the factor
    # when the application starts, so each is a process of its own. Scale 1
    # runs with the discovered tests.
    foreach(scale 1.25 1.5 2)
      add_test(NAME HiDpi.at_scale_${scale}
               COMMAND test_app --gtest_filter=HiDpi*:MainFormSqueeze.PanelControlsNeverOverlap)
      set_tests_properties(HiDpi.at_scale_${scale} PROPERTIES
                           ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale}")
    endforeach()
    # The end-to-end session test runs the headless replay program.
    target_compile_definitions(test_app PRIVATE VEXILO_REPLAY_PROGRAM="$<TARGET_FILE:vexilo_replay>")
    add_dependencies(test_app vexilo_replay)
  endif()
endif()

if(VEXILO_BUILD_BENCH)
  # The peers the benchmark measures us against (scripts/setup bench installs
  # them). OpenCV's Debian dev packages ship no CMake package or pkg-config
  # file per module, so its two libraries are found directly.
  find_package(benchmark REQUIRED)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
  pkg_check_modules(MYPAINT REQUIRED IMPORTED_TARGET libmypaint)
  pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips)
  find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
  find_library(OPENCV_CORE_LIB opencv_core REQUIRED)
  find_library(OPENCV_IMGPROC_LIB opencv_imgproc REQUIRED)
  file(GLOB BENCH_SRC CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  if(BENCH_SRC)
    add_executable(vexilo_bench ${BENCH_SRC})
    target_include_directories(vexilo_bench SYSTEM PRIVATE ${OPENCV_INCLUDE_DIR})
    target_link_libraries(vexilo_bench PRIVATE vexilo_core benchmark::benchmark PkgConfig::PIXMAN
                          PkgConfig::MYPAINT PkgConfig::VIPS ${OPENCV_IMGPROC_LIB} ${OPENCV_CORE_LIB})
    if(VEXILO_BUILD_TESTS)
      # The test build compiles the benchmark program and runs every row's
      # output check once, timing nothing. libvips and GLib keep caches
      # until exit, which the leak checker would report as leaks.
      add_test(NAME bench_output_checks COMMAND vexilo_bench)
      set_tests_properties(bench_output_checks PROPERTIES
        ENVIRONMENT "VEXILO_BENCH_CHECK_ONLY=1;ASAN_OPTIONS=detect_leaks=0")
    endif()
  endif()
endif()
