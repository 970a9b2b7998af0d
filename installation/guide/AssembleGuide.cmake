# cmake -DTEMPLATE=<page.html.in> -DBODY=<language fragment> -DLANG=<code>
#       -DTITLE=<title> -DTAGLINE=<tagline> -DOUTPUT=<page> -P AssembleGuide.cmake
# Puts one language's sections into the guide's page, so that every
# language's page carries the same styles and logo and stands on its own.
file(READ ${BODY} GUIDE_BODY)
set(GUIDE_LANG ${LANG})
set(GUIDE_TITLE ${TITLE})
set(GUIDE_TAGLINE ${TAGLINE})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
