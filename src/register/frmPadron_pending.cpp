// Members of other concerns of the register window that the frame already calls. Each one moves
// to the file of its concern, with its behaviour, when that concern is written; until then they
// load and change nothing.

#include "register/frmPadron.h"

