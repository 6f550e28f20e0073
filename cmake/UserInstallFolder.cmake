# Included by the install scripts of a user install: resolves a folder for whoever installs,
# when installing. "~" is $HOME, "$XDG_DATA_HOME" is that variable when it is an absolute path
# (else ~/.local/share), a relative folder is below the install prefix; $DESTDIR goes in front.
function(vessin_user_install_folder result folder)
    if(folder MATCHES "^\\$XDG_DATA_HOME(/.*)?$")
        set(rest "${CMAKE_MATCH_1}")
        if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
            set(folder "$ENV{XDG_DATA_HOME}${rest}")
        else()
            set(folder "$ENV{HOME}/.local/share${rest}")
        endif()
    elseif(folder MATCHES "^~(/.*)?$")
        set(folder "$ENV{HOME}${CMAKE_MATCH_1}")
    elseif(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    set(${result} "$ENV{DESTDIR}${folder}" PARENT_SCOPE)
endfunction()
