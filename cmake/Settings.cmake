# Settings of the build that are compiled into the program (src/platform/build_settings.h.in).
# The application version is project(VERSION) in the top CMakeLists.txt, and only there: its three
# numbers, which the update check compares one by one, and its text, which the program shows.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "project(VERSION) is \"${PROJECT_VERSION}\": it needs three numbers, major.minor.bug")
endif()
set(QUIZMERE_UPDATE_HOST "updates.quizmere.invalid" CACHE STRING "Host name of the web server that publishes the update document")
set(QUIZMERE_WEB_SITE "http://${QUIZMERE_UPDATE_HOST}" CACHE STRING "The product's web site")
set(QUIZMERE_DOWNLOAD_URL "http://${QUIZMERE_UPDATE_HOST}/Downloads/quizmere" CACHE STRING "Where the upgrade offer sends the browser")
set(QUIZMERE_AUTHOR_EMAIL "author@quizmere.invalid" CACHE STRING "The author's e-mail address")
