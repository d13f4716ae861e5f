// The host's configuration of the syntax: the special-character list and the
// four class strings that the compiler reads (compile/syntax.h). A class
// string is its built-in default (never released) or a library-owned copy.
#ifndef REGEXP_API_CHAR_CLASSES_H
#define REGEXP_API_CHAR_CLASSES_H

#include "compile/syntax.h"

// Puts the four class strings back to their defaults, releasing copies.
void RestoreDefaultClasses();

#endif
