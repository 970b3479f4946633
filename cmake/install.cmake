# The installed library, its headers and package files, and the programs with their desktop
# entries. Another project writes find_package(mathpic 0.3) and links mathpic::mathpic (the
# renderer, over Qt Gui) or mathpic::widgets (the formula widget, over Qt Widgets); or it asks
# pkg-config for mathpic and mathpic-widgets.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MATHPIC_LAYERS mathpic_surface mathpic_engine mathpic_translator mathpic_picture)
foreach(lib ${MATHPIC_LAYERS} mathpic_widgets)
  # The layers go whole into the shared objects, or into a user's shared library.
  set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endforeach()

set(MATHPIC_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(MATHPIC_INSTALL_INCLUDE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
if(MATHPIC_SHARED)
  # libmathpic.so.0.3: the surface, engine, translator and picture layers; only names of
  # namespace mathpic leave it (the version script hides the standard library's instances).
  set(MATHPIC_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/mathpic.map)
  add_library(mathpic_lib SHARED $<TARGET_OBJECTS:mathpic_surface> $<TARGET_OBJECTS:mathpic_engine>
                                 $<TARGET_OBJECTS:mathpic_translator> $<TARGET_OBJECTS:mathpic_picture>)
  target_link_libraries(mathpic_lib PUBLIC Qt6::Gui)
  add_library(mathpic_widgets_lib SHARED $<TARGET_OBJECTS:mathpic_widgets>)
  target_link_libraries(mathpic_widgets_lib PUBLIC mathpic_lib Qt6::Widgets)
  # libmathpic beside it is found wherever the prefix is, also by a program whose own search
  # path (a RUNPATH) does not reach the libraries it loads.
  set_target_properties(mathpic_widgets_lib PROPERTIES INSTALL_RPATH "\$ORIGIN")
  set_target_properties(mathpic_lib PROPERTIES OUTPUT_NAME mathpic EXPORT_NAME mathpic)
  set_target_properties(mathpic_widgets_lib PROPERTIES OUTPUT_NAME mathpic-widgets EXPORT_NAME widgets)
  foreach(lib mathpic_lib mathpic_widgets_lib)
    set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${MATHPIC_SOVERSION}
                                            LINK_DEPENDS ${MATHPIC_VERSION_SCRIPT})
    target_link_options(${lib} PRIVATE -Wl,--version-script=${MATHPIC_VERSION_SCRIPT})
    target_include_directories(${lib} INTERFACE $<BUILD_INTERFACE:${MATHPIC_INCLUDE_ROOT}>
                                                ${MATHPIC_INSTALL_INCLUDE})
    # The headers need C++20 (std::span among others), whatever the user's default is.
    target_compile_features(${lib} INTERFACE cxx_std_20)
  endforeach()
  set(MATHPIC_RENDERER_TARGETS mathpic_lib)
  set(MATHPIC_WIDGETS_TARGETS mathpic_widgets_lib)
  set(MATHPIC_PC_LIBS "-lmathpic")
  set(MATHPIC_PC_WIDGETS_LIBS "-lmathpic-widgets")
  # the shared objects name what they need themselves
  set(MATHPIC_PC_LIBS_PRIVATE "")
else()
  # The static layer libraries, with mathpic::mathpic over the picture layer.
  add_library(mathpic_lib INTERFACE)
  target_link_libraries(mathpic_lib INTERFACE mathpic_picture)
  target_include_directories(mathpic_lib INTERFACE $<BUILD_INTERFACE:${MATHPIC_INCLUDE_ROOT}>
                                                   ${MATHPIC_INSTALL_INCLUDE})
  target_compile_features(mathpic_lib INTERFACE cxx_std_20)
  set_target_properties(mathpic_lib PROPERTIES EXPORT_NAME mathpic)
  foreach(lib ${MATHPIC_LAYERS} mathpic_widgets)
    string(REPLACE "mathpic_" "" short ${lib})
    set_target_properties(${lib} PROPERTIES EXPORT_NAME ${short})
    target_compile_features(${lib} INTERFACE cxx_std_20)
  endforeach()
  set(MATHPIC_RENDERER_TARGETS mathpic_lib ${MATHPIC_LAYERS})
  set(MATHPIC_WIDGETS_TARGETS mathpic_widgets)
  set(MATHPIC_PC_LIBS "-lmathpic_picture -lmathpic_translator -lmathpic_engine -lmathpic_surface")
  set(MATHPIC_PC_WIDGETS_LIBS "-lmathpic_widgets")
  # What the archives take from the system beyond Qt, for pkg-config --static and linkers of C.
  # Qt Gui and Widgets stay in Requires: the headers include theirs.
  set(MATHPIC_PC_LIBS_PRIVATE "Libs.private: -lm -pthread")
endif()
add_library(mathpic::mathpic ALIAS mathpic_lib)

install(TARGETS ${MATHPIC_RENDERER_TARGETS} EXPORT mathpicTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ${MATHPIC_WIDGETS_TARGETS} EXPORT mathpicWidgetsTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Headers keep their folders under include/mathpic and name each other as <mathpic/...>, so
# users write <mathpic/mathpic.h> or <mathpic/picture/renderer.h> with include/ on the path.
# Only the public headers go: the surface's rasteriser and font realisation and the
# translator's parser stay inside the libraries.
set(MATHPIC_HEADER_ROOT ${CMAKE_INSTALL_INCLUDEDIR}/mathpic)
set(MATHPIC_PUBLIC_HEADERS
    surface/canvas.h surface/codec.h surface/color.h surface/device.h surface/font.h surface/metrics.h
    engine/engine.h engine/expr_node.h engine/expr_bigops.h engine/expr_brackets.h engine/expr_codes.h
    engine/expr_dump.h engine/expr_fences.h engine/expr_fractions.h engine/expr_scripts.h engine/expr_stacks.h
    engine/expr_symbols.h engine/expr_text.h engine/expr_boxes.h engine/expr_marks.h
    translator/expr_builder.h translator/expr_error.h translator/tex_reader.h
    translator/unicode_input.h
    picture/picture.h picture/renderer.h
    widgets/formula_view.h widgets/formula_text_object.h)
foreach(header ${MATHPIC_PUBLIC_HEADERS})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
    message(FATAL_ERROR "public header ${header} is missing")
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${MATHPIC_HEADER_ROOT}/${folder})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/picture/mathpic.h DESTINATION ${MATHPIC_HEADER_ROOT})

set(MATHPIC_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/mathpic)
install(EXPORT mathpicTargets NAMESPACE mathpic:: DESTINATION ${MATHPIC_CONFIG_DIR})
install(EXPORT mathpicWidgetsTargets NAMESPACE mathpic:: DESTINATION ${MATHPIC_CONFIG_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/mathpicConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/mathpicConfig.cmake
                              INSTALL_DESTINATION ${MATHPIC_CONFIG_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/mathpicConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/mathpicConfig.cmake ${PROJECT_BINARY_DIR}/mathpicConfigVersion.cmake
        DESTINATION ${MATHPIC_CONFIG_DIR})

# pkg-config files that find the prefix from their own place, so an installed tree may move.
file(RELATIVE_PATH MATHPIC_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" MATHPIC_PC_TO_PREFIX ${MATHPIC_PC_TO_PREFIX})
foreach(pc mathpic mathpic-widgets)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# The programs, and for the two windows a menu entry and an icon each.
install(TARGETS mathpic fractor mirrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program fractor mirrix)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()
