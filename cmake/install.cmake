# Installation: the libraries with their headers, the programs with their desktop entries,
# and a package configuration, so that another project writes find_package(mathpic) and
# links mathpic::mathpic.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MATHPIC_LIBRARIES mathpic_surface mathpic_engine mathpic_translator mathpic_picture mathpic_widgets)
# Inside the package the libraries carry the names of their aliases here: mathpic::surface ...
foreach(lib ${MATHPIC_LIBRARIES})
  string(REPLACE "mathpic_" "" short ${lib})
  # Static archives that a user's shared library may take in whole.
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${short} POSITION_INDEPENDENT_CODE ON)
endforeach()

# The one target a user links: the picture service and everything below it (the formula
# widget, over Qt Widgets, is mathpic::widgets beside it).
add_library(mathpic_all INTERFACE)
add_library(mathpic::mathpic ALIAS mathpic_all)
set_target_properties(mathpic_all PROPERTIES EXPORT_NAME mathpic)
target_link_libraries(mathpic_all INTERFACE mathpic_picture)

install(TARGETS ${MATHPIC_LIBRARIES} mathpic_all EXPORT mathpicTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Headers keep their folders under include/mathpic, so users write <mathpic/picture/renderer.h>;
# the installed headers name each other by folder ("surface/canvas.h"), so include/mathpic is
# on the interface include path too. Only the public headers go: the surface's rasteriser and
# font realisation and the translator's parser stay inside the libraries.
foreach(lib ${MATHPIC_LIBRARIES})
  target_include_directories(${lib} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()
set(MATHPIC_HEADER_ROOT ${CMAKE_INSTALL_INCLUDEDIR}/mathpic) # as in the libraries' INSTALL_INTERFACE
set(MATHPIC_PUBLIC_HEADERS
    surface/canvas.h surface/codec.h surface/color.h surface/device.h surface/font.h surface/metrics.h
    engine/engine.h engine/expr_node.h engine/expr_bigops.h engine/expr_brackets.h engine/expr_codes.h
    engine/expr_dump.h engine/expr_fractions.h engine/expr_scripts.h engine/expr_stacks.h
    engine/expr_symbols.h engine/expr_text.h
    translator/expr_builder.h translator/tex_reader.h translator/unicode_input.h
    picture/picture.h picture/renderer.h
    widgets/formula_view.h widgets/formula_text_object.h)
foreach(header ${MATHPIC_PUBLIC_HEADERS})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
    message(FATAL_ERROR "public header ${header} is missing")
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${MATHPIC_HEADER_ROOT}/${folder})
endforeach()

set(MATHPIC_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/mathpic)
install(EXPORT mathpicTargets NAMESPACE mathpic:: DESTINATION ${MATHPIC_CONFIG_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/mathpicConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/mathpicConfig.cmake
                              INSTALL_DESTINATION ${MATHPIC_CONFIG_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/mathpicConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/mathpicConfig.cmake ${PROJECT_BINARY_DIR}/mathpicConfigVersion.cmake
        DESTINATION ${MATHPIC_CONFIG_DIR})

# The programs, and for the two windows a menu entry and an icon each.
install(TARGETS mathpic fractor mirrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program fractor mirrix)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()
