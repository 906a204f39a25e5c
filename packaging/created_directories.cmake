# Run by `cmake --install` before anything is copied: lists in the manifest, beside the files,
# each directory the install is about to make, and those the last install from this build listed
# that are still there, so that `make uninstall` removes the directories the install made and
# never one that was there before it (share/man/man6, say).
# vyr_directories: where the install writes, relative to the prefix; the data set's own
# directories from vyr_data_from go below vyr_data_dir.
set(destinations ${vyr_directories})
file(GLOB_RECURSE data_entries LIST_DIRECTORIES true RELATIVE "${vyr_data_from}" "${vyr_data_from}/*")
foreach(entry ${data_entries})
  if(IS_DIRECTORY "${vyr_data_from}/${entry}")
    list(APPEND destinations "${vyr_data_dir}/${entry}")
  endif()
endforeach()

set(made "")
foreach(destination ${destinations})
  string(REPLACE "/" ";" parts "${CMAKE_INSTALL_PREFIX}/${destination}")
  set(path "")
  foreach(part ${parts})
    string(APPEND path "/${part}")
    if(NOT IS_DIRECTORY "$ENV{DESTDIR}${path}")
      list(APPEND made "${path}")
    endif()
  endforeach()
endforeach()

if(CMAKE_INSTALL_COMPONENT)
  set(last_manifest "${vyr_build_dir}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(last_manifest "${vyr_build_dir}/install_manifest.txt")
endif()
if(EXISTS "${last_manifest}")
  file(STRINGS "${last_manifest}" listed)
  foreach(path ${listed})
    if(IS_DIRECTORY "$ENV{DESTDIR}${path}")
      list(APPEND made "${path}")
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES made)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${made})
