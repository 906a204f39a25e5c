# Run by `cmake --install`: the manual page, naming the data directory of the prefix it is
# installed under, which only the install knows. Written straight to its place, so that an
# install by root leaves nothing new in the build tree.
set(page "${CMAKE_INSTALL_PREFIX}/${vyr_man_dir}/vyr.6")
set(VYR_DATA_DIR "${CMAKE_INSTALL_PREFIX}/${vyr_data_dir}")
message(STATUS "Installing: $ENV{DESTDIR}${page}")
configure_file("${vyr_page_from}" "$ENV{DESTDIR}${page}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}")
