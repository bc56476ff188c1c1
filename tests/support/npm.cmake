# oxbeam_npm_fixture(KIND kind COMMAND program args...)
# Registers the CTest test npm_install_<kind> that runs the command, which
# installs the npm project of that kind (see npm_project.hpp), as the setup of
# the fixture npm_<kind>. Tests that use the install require it with
#   oxbeam_test(... PROPERTIES FIXTURES_REQUIRED npm_<kind>)
# so that a parallel ctest installs once, before them.
function(oxbeam_npm_fixture)
  cmake_parse_arguments(ARG "" "KIND" "COMMAND" ${ARGN})
  add_test(NAME npm_install_${ARG_KIND} COMMAND ${ARG_COMMAND})
  # A cold install downloads every package; the deadline inside the test
  # (installNpmProject) ends it first.
  set_tests_properties(npm_install_${ARG_KIND} PROPERTIES FIXTURES_SETUP npm_${ARG_KIND} TIMEOUT 900 LABELS npm)
endfunction()
