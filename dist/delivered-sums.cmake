# OSKENDA_DELIVERED_SUMS, the lines of the manifest of delivered checksums
# that oskenda-launch (and the Windows window) upgrade a working folder by: the released
# versions' from delivered.sha256.in, and this build's. Every generation
# rewrites the generated function files (layout/packlayout.h names them; an
# earlier release also wrote their copies into overlay folders), so no
# version records them.
file(GLOB_RECURSE pack_files LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/delivered
    ${CMAKE_SOURCE_DIR}/delivered/workspace/*)
set(delivered_files ${OSKENDA_DICTIONARIES} ${pack_files})
string(REPLACE ";" "|" generated "${OSKENDA_GENERATED_FILES}")
string(REPLACE "." "\\." generated "${generated}")
list(FILTER delivered_files EXCLUDE REGEX "^workspace/datapack/(overlay_[^/]+/)?data/common/functions?/(${generated})$")
list(SORT delivered_files)
set(OSKENDA_DELIVERED_SUMS "")
foreach(rel IN LISTS delivered_files)
    if(rel MATCHES "[ \t\n]")
        message(FATAL_ERROR "delivered/${rel}: the launcher's manifest cannot hold a name with white space")
    endif()
    file(SHA256 ${CMAKE_SOURCE_DIR}/delivered/${rel} sum)
    string(APPEND OSKENDA_DELIVERED_SUMS "${PROJECT_VERSION} ${sum} ${rel}\n")
    # A changed file changes the manifest.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/delivered/${rel})
endforeach()
