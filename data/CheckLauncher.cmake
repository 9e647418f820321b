# The menu entry's Exec value and the command's shell word for a table of awkward paths. Each
# expected value is worked out by hand from the desktop entry rules: quotes around a path with a
# reserved character, a backslash before " ` $ \ inside them, %% for %, then every backslash
# doubled for the string escape. Called by the test data.LauncherQuoting with LAUNCHER set.
include("${LAUNCHER}")

set(failures 0)
function(expect what got wanted)
  if(NOT got STREQUAL wanted)
    message(SEND_ERROR "${what}: got [${got}], wanted [${wanted}]")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# Rows of path | Exec value, with ; and the bracket-quoted rows kept apart by a list of pairs.
set(rows
  [==[/usr/bin/thrown-body]==]                [==[/usr/bin/thrown-body]==]
  # No reserved character: = , + [ ] @ and letters beyond ASCII stand as they are.
  [==[/opt/a=b,c+d[1]@x/ünï/bin/p]==]          [==[/opt/a=b,c+d[1]@x/ünï/bin/p]==]
  [==[/opt/my apps/bin/p]==]                   [==["/opt/my apps/bin/p"]==]
  [==[/opt/a&b/bin/p]==]                       [==["/opt/a&b/bin/p"]==]
  [==[/opt/it's/bin/p]==]                      [==["/opt/it's/bin/p"]==]
  [==[/opt/say "hi"/bin/p]==]                  [==["/opt/say \\"hi\\"/bin/p"]==]
  # % alone needs no quotes, only its doubling, which keeps it from being a field code.
  [==[/opt/100%/bin/p]==]                      [==[/opt/100%%/bin/p]==]
  [==[/opt/100% sure/bin/p]==]                 [==["/opt/100%% sure/bin/p"]==]
  [==[/opt/$HOME/bin/p]==]                     [==["/opt/\\$HOME/bin/p"]==]
  # One backslash: \\ inside the quotes, then each of those doubled for the string escape.
  [==[/opt/back\slash/bin/p]==]                [==["/opt/back\\\\slash/bin/p"]==]
  [==[/opt/`id`/bin/p]==]                      [==["/opt/\\`id\\`/bin/p"]==]
  [==[/opt/~user/bin/p]==]                     [==["/opt/~user/bin/p"]==]
  [==[/opt/a|b<c>d/bin/p]==]                   [==["/opt/a|b<c>d/bin/p"]==]
  [==[/opt/#1 (new)/bin/p]==]                  [==["/opt/#1 (new)/bin/p"]==]
  [==[/opt/a*b?/bin/p]==]                      [==["/opt/a*b?/bin/p"]==]
)
# A semicolon cannot stand in a CMake list, so its row stands alone.
string(ASCII 59 semicolon)
launcher_desktop_exec(exec "/opt/semi${semicolon}colon/bin/p")
expect("Exec of /opt/semi${semicolon}colon/bin/p" "${exec}" "\"/opt/semi${semicolon}colon/bin/p\"")

list(LENGTH rows count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rows ${i} path)
  list(GET rows ${j} wanted)
  launcher_desktop_exec(exec "${path}")
  expect("Exec of ${path}" "${exec}" "${wanted}")
endforeach()

# The command's shell word: single quotes, each ' closed, escaped and reopened.
launcher_shell_word(word [==[/usr/libexec/thrown-body/Project1]==])
expect("shell word" "${word}" [==['/usr/libexec/thrown-body/Project1']==])
launcher_shell_word(word [==[/opt/it's "$x" `y` \z/p]==])
expect("shell word" "${word}" [==['/opt/it'\''s "$x" `y` \z/p']==])

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} launcher values wrong")
endif()
message(STATUS "every launcher value as worked out")
