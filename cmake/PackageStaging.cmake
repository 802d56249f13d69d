# Run by cpack on the files it is about to package. The data folder is
# made when the package is configured, never shipped: a shipped folder is
# one that dpkg tries to remove (and complains about when the program has
# written in it) on every removal and upgrade.
file(REMOVE_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/var")
