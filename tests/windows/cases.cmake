# Scripted sessions of setup_tess.exe under Wine. Each case: the keys (TESS_KEYS), the exit code,
# and transcript lines that must appear in this order (exact lines; a leading "~" makes the rest a
# regular expression matched against a whole line). Start-up and quitting only: these sessions
# write nothing, so they can share the run's Wine prefix with tests running beside them.
set(windows_cases)

set(language_line
    "choose  Select Language/Elegir Idioma |  English/Inglés |  Spanish/Castellano |  Quit/Salir")

list(APPEND windows_cases quit_in_language_chooser)
set(quit_in_language_chooser_KEYS "Down Down Enter")
set(quit_in_language_chooser_CODE 0)
set(quit_in_language_chooser_LINES "${language_line}" "chosen 2")

list(APPEND windows_cases escape_asks_language_again)
set(escape_asks_language_again_KEYS "Esc End Enter")
set(escape_asks_language_again_CODE 0)
set(escape_asks_language_again_LINES "${language_line}" "chosen -1" "${language_line}" "chosen 2")

# The built-in package 0 decodes in the Windows build: the title carries the build stamp, and
# Quit right away exits 0 (a failed decoding would leave a failure text and exit 1).
list(APPEND windows_cases english_menu_then_quit)
set(english_menu_then_quit_KEYS "Enter End Enter")
set(english_menu_then_quit_CODE 0)
set(english_menu_then_quit_LINES
    "chosen 0"
    "~choose  Tesselora Installation Menu \\(Build [0-9][0-9][0-9][0-9]\\.[0-9][0-9]\\.[0-9][0-9]\\) \\|  Install TESSELORA \\|.* \\|  Quit\\."
    "chosen 8")

# Code page 437 back to UTF-8 on the Spanish side.
list(APPEND windows_cases spanish_menu_then_quit)
set(spanish_menu_then_quit_KEYS "Down Enter End Enter")
set(spanish_menu_then_quit_CODE 0)
set(spanish_menu_then_quit_LINES
    "chosen 1"
    "~choose  Menú de instalación de Tesselora \\(Build [0-9.]+\\) \\|  Instalar TESSELORA \\|.* \\|  Salir\\."
    "chosen 8")

list(APPEND windows_cases keys_run_out)
set(keys_run_out_KEYS "Down")
set(keys_run_out_CODE 3)
set(keys_run_out_LINES "${language_line}" "end of keys")

list(APPEND windows_cases unknown_key_name)
set(unknown_key_name_KEYS "Down Sideways")
set(unknown_key_name_CODE 2)
set(unknown_key_name_LINES)

# Windows has no terminal display: asking for one stops the start, before any window opens, with
# exit code 2 and a line naming the displays there.
list(APPEND windows_cases terminal_is_refused)
set(terminal_is_refused_DISPLAY terminal)
set(terminal_is_refused_KEYS "Enter")
set(terminal_is_refused_CODE 2)
set(terminal_is_refused_LINES
    "TESS_DISPLAY: \"terminal\" is not a display on Windows: use window or script")
