# pellwick_windows_icon(output target): makes the Windows icon file output
# (16 and 32 pixels, from the Qt dialog's PNG images) and a target of that
# name that builds it, for the resource scripts that name the icon.
function(pellwick_windows_icon output target)
  add_custom_command(OUTPUT ${output}
    COMMAND python3 ${PROJECT_SOURCE_DIR}/win/png_to_ico.py ${output}
            ${PROJECT_SOURCE_DIR}/app/resources/pellwick-16.png
            ${PROJECT_SOURCE_DIR}/app/resources/pellwick-32.png
    DEPENDS ${PROJECT_SOURCE_DIR}/win/png_to_ico.py ${PROJECT_SOURCE_DIR}/app/resources/pellwick-16.png
            ${PROJECT_SOURCE_DIR}/app/resources/pellwick-32.png
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
endfunction()
