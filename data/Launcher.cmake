# How the installed program is started: the command in the prefix's bin folder and the menu entry
# that runs it. Included at install time, when the prefix is known (`cmake --install --prefix`
# may name another one than the build was configured with), and by the data tests.

# The menu entry's Exec value that runs the program at `path` with no arguments, by the desktop
# entry rules: a path with a reserved character (space, tab, newline, " ' \ > < ~ | & ; $ * ? #
# ( ) `) is put in double quotes, inside which " ` $ \ take a backslash; a literal % is written
# %%; and since Exec is also a string value, whose own escapes start with a backslash, every
# backslash of the result is doubled.
function(launcher_desktop_exec out path)
  set(value "${path}")
  if(value MATCHES "[ \t\n\"'\\\\<>~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "%" "%%" value "${value}")
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# `path` as one word of a POSIX shell: in single quotes, each ' written as '\''.
function(launcher_shell_word out path)
  string(REPLACE "'" "'\\''" word "${path}")
  set(${out} "'${word}'" PARENT_SCOPE)
endfunction()

# Writes the command `command` (a shell script that execs `program`, so that the program runs
# under its own file name, whatever name it was started by) and the menu entry made from
# `entry_source`, whose Exec then starts that command, into the folder `stage`.
function(launcher_write stage command program entry_source app_id)
  string(ASCII 1 first_control)
  string(ASCII 31 last_control)
  string(ASCII 127 delete)
  if(command MATCHES "[${first_control}-${last_control}${delete}]")
    message(FATAL_ERROR "'${command}' has a control character (a line break or a tab, say), "
                        "which a menu entry cannot hold; install into another prefix")
  endif()
  get_filename_component(name "${command}" NAME)
  launcher_shell_word(word "${program}")
  file(WRITE "${stage}/${name}"
       "#!/bin/sh\n"
       "# Starts the program by its own file name, which gives its window class and the\n"
       "# caption of its message boxes.\n"
       "exec ${word} \"$@\"\n")
  launcher_desktop_exec(exec "${command}")
  file(READ "${entry_source}" entry)
  string(FIND "${entry}" "\nExec=${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${entry_source} has no line Exec=${name}")
  endif()
  string(REPLACE "\nExec=${name}\n" "\nExec=${exec}\n" entry "${entry}")
  file(WRITE "${stage}/${app_id}.desktop" "${entry}")
endfunction()
