# Installation: the libraries with their headers, the programs with their desktop entries,
# and a package configuration, so that another project writes find_package(mathpic) and
# links mathpic::mathpic.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(NOT TARGET mathpic_picture)
  return()
endif()

set(MATHPIC_LIBRARIES mathpic_surface mathpic_engine mathpic_translator mathpic_picture)
# Inside the package the libraries carry the names of their aliases here: mathpic::surface ...
foreach(lib ${MATHPIC_LIBRARIES})
  string(REPLACE "mathpic_" "" short ${lib})
  # Static archives that a user's shared library may take in whole.
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${short} POSITION_INDEPENDENT_CODE ON)
endforeach()

# The one target a user links: the picture service and everything below it.
add_library(mathpic_all INTERFACE)
add_library(mathpic::mathpic ALIAS mathpic_all)
set_target_properties(mathpic_all PROPERTIES EXPORT_NAME mathpic)
target_link_libraries(mathpic_all INTERFACE mathpic_picture)

install(TARGETS ${MATHPIC_LIBRARIES} mathpic_all EXPORT mathpicTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Headers keep their folders, so "picture/picture.h" names the same file for users as here.
# Every header of the surface and the engine is reached from the public ones; of the
# translator only the builder is public (its parser header is shared by its own sources).
set(MATHPIC_HEADER_ROOT include/mathpic) # as in the libraries' INSTALL_INTERFACE
install(DIRECTORY ${PROJECT_SOURCE_DIR}/surface ${PROJECT_SOURCE_DIR}/engine
        DESTINATION ${MATHPIC_HEADER_ROOT}
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/translator/expr_builder.h
        DESTINATION ${MATHPIC_HEADER_ROOT}/translator)
install(FILES ${PROJECT_SOURCE_DIR}/picture/picture.h DESTINATION ${MATHPIC_HEADER_ROOT}/picture)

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
foreach(program mathpic fractor mirrix)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(program fractor mirrix)
  if(TARGET ${program})
    install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endforeach()
