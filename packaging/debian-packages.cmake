# The Debian packages that CPack makes of the install, included at the end
# of the top folder's CMakeLists.txt (packaging/CMakeLists.txt defers it
# there), so that every install component of the project is known.
include(GNUInstallDirs)

# Each package carries copyright and changelog in its own doc folder.
function(pellwick_package_docs component package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

# The Debian packages, one per install component, so that a server or a
# container takes the converter without Qt:
# - pellwick-convert: the command line, its manual page and completion
#   (the C and C++ runtime only);
# - pellwick-preview: the --preview painter, the one part of the converter
#   that needs Qt (Gui only); pellwick-convert suggests it;
# - pellwick: the Qt dialog and its desktop files, with the converter;
# - python3-pellwick: the Python module, when the build has one (no Qt).
# Library dependencies come from the binaries (dpkg-shlibdeps); those on
# each other are written here, at the same version.
get_cmake_property(components COMPONENTS)
set(CPACK_COMPONENTS_ALL)
set(package_components convert preview pellwick python)
set(package_names pellwick-convert pellwick-preview pellwick python3-pellwick)
foreach(component package IN ZIP_LISTS package_components package_names)
  if(component IN_LIST components)
    list(APPEND CPACK_COMPONENTS_ALL ${component})
    pellwick_package_docs(${component} ${package})
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's own description below starts with its synopsis; CPack puts
# a summary line before it unless the summary is CPack's default text.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_VENDOR "The Pellwick developers")
set(CPACK_PACKAGE_CONTACT "${PELLWICK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELLWICK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(same_version "(= ${PROJECT_VERSION})")
set(about "Pellwick converts motion-capture takes from the ASF/AMC format pair (an ASF
skeleton and an AMC motion) to BVH, byte for byte by fixed rules, so that
the result opens correctly in Blender, game engines and viewers.")

set(CPACK_DEBIAN_CONVERT_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_CONVERT_PACKAGE_SUGGESTS "pellwick-preview ${same_version}")
set(CPACK_DEBIAN_CONVERT_DESCRIPTION "convert ASF/AMC motion capture to BVH on the command line
${about}

This package holds pellwick-convert, the converter for the command line and
scripts (batches on several threads, frame rate and scale, files from other
writers, a check of the output), with its manual page and Tab completion.
It needs no graphical toolkit; the contact sheets of --preview come with
pellwick-preview.")

set(CPACK_DEBIAN_PREVIEW_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PREVIEW_PACKAGE_DEPENDS "pellwick-convert ${same_version}")
set(CPACK_DEBIAN_PREVIEW_DESCRIPTION "contact sheets of motion-capture takes for pellwick-convert
${about}

This package holds the painter of pellwick-convert --preview, which draws a
PNG contact sheet of a converted take (stick figures at eight frames, front
and side view). It needs Qt's Gui library, without widgets or a display.")

set(CPACK_DEBIAN_PELLWICK_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PELLWICK_PACKAGE_DEPENDS "pellwick-convert ${same_version}")
set(CPACK_DEBIAN_PELLWICK_PACKAGE_RECOMMENDS "pellwick-preview ${same_version}")
set(CPACK_DEBIAN_PELLWICK_DESCRIPTION "convert ASF/AMC motion capture to BVH in a desktop dialog
${about}

This package holds Pellwick, a desktop dialog (Qt) that converts one take
or a batch, with its menu entry; the command line pellwick-convert comes
with it.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "convert ASF/AMC motion capture to BVH from Python
The Python 3 module of Pellwick: it converts ASF/AMC motion-capture takes
(an ASF skeleton and an AMC motion) to BVH with the bytes of
pellwick-convert, and reads them into Python.")
if("python" IN_LIST components)
  # An extension module is built for one version of Python 3: a Debian
  # package for the system's own interpreter, whatever python3 comes first
  # on PATH (the package preset names /usr/bin/python3).
  get_property(python_executable GLOBAL PROPERTY PELLWICK_PYTHON_EXECUTABLE)
  get_property(python_version GLOBAL PROPERTY PELLWICK_PYTHON_VERSION)
  set(PELLWICK_DEBIAN_PYTHON /usr/bin/python3 CACHE FILEPATH
      "The interpreter python3-pellwick must be built for")
  file(REAL_PATH "${python_executable}" built_for)
  file(REAL_PATH "${PELLWICK_DEBIAN_PYTHON}" system_python)
  # Only a build meant for the packages (the package preset) must hold
  # to it; another build (dev, with whatever python3 comes first) says so.
  if(NOT built_for STREQUAL system_python)
    if(PELLWICK_DEBIAN_PACKAGES)
      message(FATAL_ERROR "python3-pellwick would hold a module built for ${python_executable}, "
              "not for the system's ${PELLWICK_DEBIAN_PYTHON}: configure with "
              "-DPython_EXECUTABLE=${PELLWICK_DEBIAN_PYTHON} (the package preset does)")
    endif()
    message(STATUS "The Python module is built for ${python_executable}, not for "
            "${PELLWICK_DEBIAN_PYTHON}: this build makes no Debian packages of it")
  endif()
  string(REPLACE "." ";" parts "${python_version}")
  list(GET parts 0 major)
  list(GET parts 1 minor)
  math(EXPR next_minor "${minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${major}.${minor}~), python3 (<< ${major}.${next_minor}), python3-numpy")
  # Byte-compiled on install and cleaned on removal (Debian's Python policy).
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
      ${PROJECT_SOURCE_DIR}/packaging/python3-pellwick/postinst
      ${PROJECT_SOURCE_DIR}/packaging/python3-pellwick/prerm)
endif()

include(CPack)
