# Debian's librecast-dev ships neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)

add_library(Recast::Recast UNKNOWN IMPORTED)
set_target_properties(Recast::Recast PROPERTIES IMPORTED_LOCATION "${RECAST_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
add_library(Recast::Detour UNKNOWN IMPORTED)
set_target_properties(Recast::Detour PROPERTIES IMPORTED_LOCATION "${DETOUR_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
add_library(Recast::DetourCrowd UNKNOWN IMPORTED)
set_target_properties(Recast::DetourCrowd PROPERTIES IMPORTED_LOCATION "${DETOUR_CROWD_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "Recast::Detour;Recast::Recast")
