#!/bin/sh
# doc_comments.sh HEADER: the header as Doxygen should read it. Our headers
# comment in plain // lines: a comment line becomes documentation (///), and
# a comment after a member describes that member (///<). Section rules
# ("// --- Mode selection") stay plain comments.
exec sed -e '/^ *\/\/ ---/!s|^\( *\)// |\1/// |' -e 's|\([;,]\) *// |\1 ///< |' "$1"
